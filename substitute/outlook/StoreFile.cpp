/*
 * Turns the store JSON document into a linked StoreSet and back, and writes it to disk. Reader
 * checks every member as it goes and throws StoreFileError at the first problem, naming the file
 * and the JSON path of the bad value. WriteFolderSettings and Reader::ReadFolderSettings handle a
 * folder's own settings alone, which FormatFolderSettings and ParseFolderSettings expose;
 * WriteFolder and ReadFolder add items and subfolders on top. SaveStoreFile formats the whole set
 * first, then writes a temporary file and renames it over the target, so a failure at any step
 * leaves the old file as it was.
 */
#include "outlook/StoreFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "base/TextFile.h"

namespace kov::outlook {

using nlohmann::json;

namespace {

// Read refuses any document whose "format" member is not exactly this text, and FormatStore writes
// it, so files this code writes always pass that check.
constexpr const char* kFormat = "kovelin-store/1";

// Holds only the file name used to prefix errors. Each check throws at once, so reading stops at
// the first problem and never returns a partly read set.
class Reader {
 public:
  explicit Reader(std::string fileName) : fileName_(std::move(fileName)) {}

  // Builds each store with its folder tree, then calls Link only after every store is in the set,
  // so parent and store pointers are set before anything uses them.
  StoreSet Read(const json& doc) {
    Expect(doc.is_object(), "", "the document must be an object");
    Expect(doc.contains("format") && doc["format"] == kFormat, "format",
           std::string("must be \"") + kFormat + "\"");
    const json& stores = Member(doc, "stores", "", json::value_t::array);
    // An empty "stores" array is refused, so a set read from a file always has at least one store.
    Expect(!stores.empty(), "stores", "must hold at least one store");
    StoreSet set;
    for (size_t i = 0; i < stores.size(); ++i) {
      const std::string at = "stores[" + std::to_string(i) + "]";
      const json& s = stores[i];
      Expect(s.is_object(), at, "must be an object");
      auto store = std::make_shared<StoreData>();
      store->name = Text(s, "name", at);
      store->storeId = Text(s, "storeId", at);
      store->root = ReadFolder(Member(s, "root", at, json::value_t::object), at + ".root", 1);
      // Example: a store named "Mail" whose root folder is named "Inbox" is refused at
      // "stores[0].root.name".
      Expect(store->root->name == store->name, at + ".root.name", "must be the store's name");
      set.stores.push_back(store);
    }
    set.Link();
    return set;
  }

  // A folder without its items and subfolders, as the database keeps it.
  std::shared_ptr<FolderData> ReadFolderSettings(const json& f) {
    // Settings text must not carry items or subfolders. Depth 1 means the depth check always
    // passes, and the folder's item list stays empty.
    Expect(f.is_object() && !f.contains("items") && !f.contains("folders"), "",
           "must be a folder's settings");
    return ReadFolder(f, "", 1);
  }

 private:
  // Example: file "a.json", at "stores[0].root", what "is missing" gives "a.json: stores[0].root:
  // is missing". An empty `at` drops the middle part.
  void Expect(bool ok, const std::string& at, const std::string& what) const {
    if (!ok) {
      throw StoreFileError(fileName_ + ": " + (at.empty() ? "" : at + ": ") + what);
    }
  }

  const json& Member(const json& object, const char* name, const std::string& at,
                     json::value_t type) const {
    // Example: at "stores[0]" and name "root" give "stores[0].root"; at "" and name "stores" give
    // just "stores".
    const std::string where = at.empty() ? name : at + "." + name;
    Expect(object.contains(name), where, "is missing");
    const json& value = object[name];
    // nlohmann keeps non-negative parsed integers as unsigned, so asking for number_integer
    // accepts both signed and unsigned integers. Every other type must match exactly.
    const bool fits =
        type == json::value_t::number_integer ? value.is_number_integer() : value.type() == type;
    Expect(fits, where, std::string("must be ") + json(type).type_name());
    return value;
  }

  std::string Text(const json& object, const char* name, const std::string& at) const {
    return Member(object, name, at, json::value_t::string).get<std::string>();
  }

  std::string OptionalText(const json& object, const char* name, const std::string& at) const {
    // An absent member reads as an empty string, but a present one must still be a string.
    return object.contains(name) ? Text(object, name, at) : std::string();
  }

  int32_t Integer(const json& object, const char* name, const std::string& at, int32_t low,
                  int32_t high) const {
    return InRange(Member(object, name, at, json::value_t::number_integer), at + "." + name, low,
                   high);
  }

  // An integer JSON value; one outside [low, high] is refused, never wrapped.
  int32_t InRange(const json& value, const std::string& at, int32_t low, int32_t high) const {
    // Unsigned values are compared against bounds clamped at zero. Example: 3000000000 parses as
    // unsigned and is refused against INT32_MAX instead of being wrapped to a negative int32.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::max(high, 0)) &&
                                value.get<uint64_t>() >= static_cast<uint64_t>(std::max(low, 0))
                          : value.get<int64_t>() >= low && value.get<int64_t>() <= high;
    Expect(fits, at, "must be from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int32_t>(value.get<int64_t>());
  }

  std::shared_ptr<FolderData> ReadFolder(const json& f, const std::string& at, int depth) {
    // Checked before anything else is read. The root is depth 1, so a chain of 101 folders is
    // refused here, and this also bounds the recursion.
    Expect(depth <= kMaxFolderDepth, at, TooDeepText());
    auto folder = std::make_shared<FolderData>();
    folder->name = Text(f, "name", at);
    folder->entryId = Text(f, "entryId", at);
    Expect(!folder->entryId.empty(), at + ".entryId", "must not be empty");
    folder->itemType = Integer(f, "itemType", at, 0, 5);
    // Absent optional members keep the FolderData defaults: defaultFolder 0 and webViewOn false.
    if (f.contains("defaultFolder")) folder->defaultFolder = Integer(f, "defaultFolder", at, 0, 99);
    if (f.contains("webViewOn"))
      folder->webViewOn = Member(f, "webViewOn", at, json::value_t::boolean).get<bool>();
    folder->webViewUrl = OptionalText(f, "webViewUrl", at);
    folder->currentView = OptionalText(f, "currentView", at);
    if (f.contains("views")) {
      const json& views = Member(f, "views", at, json::value_t::array);
      for (size_t i = 0; i < views.size(); ++i) {
        const std::string vat = at + ".views[" + std::to_string(i) + "]";
        Expect(views[i].is_object(), vat, "must be an object");
        folder->views.push_back({Text(views[i], "name", vat), Text(views[i], "xml", vat)});
      }
    }
    if (f.contains("hidden")) {
      const json& hidden = Member(f, "hidden", at, json::value_t::array);
      for (size_t i = 0; i < hidden.size(); ++i) {
        const std::string hat = at + ".hidden[" + std::to_string(i) + "]";
        Expect(hidden[i].is_object(), hat, "must be an object");
        folder->hidden.push_back({Text(hidden[i], "entryId", hat), Text(hidden[i], "subject", hat),
                                  Text(hidden[i], "body", hat)});
      }
    }
    // Items and subfolders are both optional; a folder without them reads as empty.
    if (f.contains("items")) {
      const json& items = Member(f, "items", at, json::value_t::array);
      for (size_t i = 0; i < items.size(); ++i) {
        folder->items.push_back(ReadItem(items[i], at + ".items[" + std::to_string(i) + "]"));
      }
    }
    if (f.contains("folders")) {
      const json& folders = Member(f, "folders", at, json::value_t::array);
      for (size_t i = 0; i < folders.size(); ++i) {
        const std::string cat = at + ".folders[" + std::to_string(i) + "]";
        Expect(folders[i].is_object(), cat, "must be an object");
        folder->folders.push_back(ReadFolder(folders[i], cat, depth + 1));
      }
    }
    return folder;
  }

  std::shared_ptr<ItemData> ReadItem(const json& i, const std::string& at) {
    Expect(i.is_object(), at, "must be an object");
    auto item = std::make_shared<ItemData>();
    item->entryId = Text(i, "entryId", at);
    if (i.contains("properties")) {
      const json& props = Member(i, "properties", at, json::value_t::object);
      for (const auto& [name, value] : props.items()) {
        const std::string pat = at + ".properties." + name;
        // The name must map to a known Prop, and the JSON value must match that property's kind. A
        // bad name or value throws at the path of that property.
        const auto prop = PropByName(name);
        Expect(prop.has_value(), pat, "is not a known item property");
        switch (PropKindOf(*prop)) {
          case PropKind::Text:
            Expect(value.is_string(), pat, "must be a string");
            item->Set(*prop, Variant(value.get<std::string>()));
            break;
          case PropKind::Integer:
            Expect(value.is_number_integer(), pat, "must be an integer");
            // Integer properties must fit in int32; anything outside that range is refused.
            item->Set(*prop, Variant(InRange(value, pat, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max())));
            break;
          case PropKind::Boolean:
            Expect(value.is_boolean(), pat, "must be true or false");
            item->Set(*prop, Variant(value.get<bool>()));
            break;
        }
      }
    }
    if (i.contains("links")) {
      const json& links = Member(i, "links", at, json::value_t::array);
      for (size_t k = 0; k < links.size(); ++k) {
        const std::string lat = at + ".links[" + std::to_string(k) + "]";
        Expect(links[k].is_object(), lat, "must be an object");
        // Link types are limited to 0 through 1000.
        item->links.push_back(
            {Integer(links[k], "type", lat, 0, 1000), Text(links[k], "name", lat)});
      }
    }
    return item;
  }

  std::string fileName_;
};

// defaultFolder is left out when it is 0, and the reader reads an absent member as 0, so it
// round-trips. The other settings are always written, even when empty. No items or folders are
// written, which ParseFolderSettings requires.
json WriteFolderSettings(const FolderData& folder) {
  json f;
  f["name"] = folder.name;
  f["entryId"] = folder.entryId;
  f["itemType"] = folder.itemType;
  if (folder.defaultFolder != 0) f["defaultFolder"] = folder.defaultFolder;
  f["webViewOn"] = folder.webViewOn;
  f["webViewUrl"] = folder.webViewUrl;
  f["currentView"] = folder.currentView;
  f["views"] = json::array();
  for (const auto& view : folder.views)
    f["views"].push_back({{"name", view.name}, {"xml", view.xml}});
  f["hidden"] = json::array();
  for (const auto& message : folder.hidden) {
    f["hidden"].push_back(
        {{"entryId", message.entryId}, {"subject", message.subject}, {"body", message.body}});
  }
  return f;
}

// Recursive, as the document is: FormatStore refuses stores deeper than kMaxFolderDepth first.
json WriteFolder(const FolderData& folder) {
  // Iterating the const item list reads a folder's unread items first, so whatever that reading
  // raises comes out of here.
  json f = WriteFolderSettings(folder);
  f["items"] = json::array();
  for (const auto& item : folder.items) {
    json i;
    i["entryId"] = item->entryId;
    json props = json::object();
    for (const auto& [prop, value] : item->props) {
      switch (value.GetKind()) {
        case Variant::Kind::Boolean:
          // A Boolean variant becomes a JSON bool by comparing it with true.
          props[PropName(prop)] = value == Variant(true);
          break;
        case Variant::Kind::Integer:
        // Integer and Long both become JSON numbers. Every other kind is written as its text.
        case Variant::Kind::Long:
          props[PropName(prop)] = value.ToLong();
          break;
        default:
          props[PropName(prop)] = value.ToString();
          break;
      }
    }
    i["properties"] = props;
    // Links are left out when there are none, and the reader reads an absent "links" member as
    // none.
    if (!item->links.empty()) {
      i["links"] = json::array();
      for (const auto& link : item->links)
        i["links"].push_back({{"type", link.type}, {"name", link.name}});
    }
    f["items"].push_back(i);
  }
  f["folders"] = json::array();
  for (const auto& child : folder.folders) f["folders"].push_back(WriteFolder(*child));
  return f;
}

}  // namespace

std::string FormatFolderSettings(const FolderData& folder) {
  // Compact, single-line JSON, unlike the indented output of FormatStore.
  return WriteFolderSettings(folder).dump();
}

std::shared_ptr<FolderData> ParseFolderSettings(const std::string& text, const std::string& where) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // Syntax errors come back as StoreFileError naming `where`, like every other refusal.
    throw StoreFileError(where + ": not valid JSON (" + e.what() + ")");
  }
  return Reader(where).ReadFolderSettings(doc);
}

StoreSet ParseStore(const std::string& text, const std::string& fileName) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    // Not only malformed text: a number too large for a double (1e400) is refused too.
    throw StoreFileError(fileName + ": not valid JSON (" + e.what() + ")");
  }
  return Reader(fileName).Read(doc);
}

StoreSet LoadStoreFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  // A missing or unreadable file fails here, before any parsing.
  if (!in) throw StoreFileError(path + ": the file cannot be read");
  // The whole file is read in binary mode, so the text reaches the parser byte for byte.
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return ParseStore(text, path);
}

std::string FormatStore(const StoreSet& stores) {
  // What this program would refuse to read back is not written.
  if (const FolderData* deep = FirstTooDeep(stores)) {
    throw StoreFileError(deep->Path() + ": " + TooDeepText());
  }
  json doc;
  doc["format"] = kFormat;
  doc["stores"] = json::array();
  for (const auto& store : stores.stores) {
    doc["stores"].push_back(
        {{"name", store->name}, {"storeId", store->storeId}, {"root", WriteFolder(*store->root)}});
  }
  // One-space indentation and a final newline.
  return doc.dump(1) + "\n";
}

void SaveStoreFile(const StoreSet& stores, const std::string& path) {
  auto target = FsPath(path);
  // A store file named through a link is written where the link points: renamed over the link,
  // the new file would take the link's place and the file it names would keep the old stores.
  std::error_code linkError;
  // When the link cannot be resolved, the error code is set and the path itself is written
  // instead.
  if (std::filesystem::is_symlink(target, linkError)) {
    const auto resolved = std::filesystem::weakly_canonical(target, linkError);
    if (!linkError) target = resolved;
  }
  std::string text;
  try {
    text = FormatStore(stores);
  } catch (const StoreFileError& e) {
    // Adds the path to the depth refusal, which already names the folder.
    throw StoreFileError(path + ": not written: " + e.what());
  }
  // The target is only replaced by the rename below, so it stays intact while this file is
  // written.
  const auto temporary = FsPath(TemporaryNameFor(target.string()));
  std::error_code ec;
  {
    // Cleared first, so that a nonzero value after a failure comes from this open or write.
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      // What the system said of the failed open or write: a full disk, a folder without
      // permission.
      const int error = errno;
      out.close();
      // A partly written temporary file is removed before the error is raised.
      std::filesystem::remove(temporary, ec);
      throw StoreFileError(path + ": the store could not be written" +
                           (error != 0 ? std::string(": ") + std::strerror(error) : ""));
    }
  }
  // The rename replaces the target in one step. On failure the temporary file is removed and the
  // old file stays.
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    // The reason is taken first, because remove reuses `ec` and would overwrite it.
    std::filesystem::remove(temporary, ec);
    throw StoreFileError(path + ": the store could not be written: " + reason);
  }
}

}  // namespace kov::outlook
