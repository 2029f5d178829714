/*
 * Imports one file or Maildir folder into a folder named "\\Store\Folder\Sub". It resolves the
 * path against the stores, reads and parses the whole input with the format's parser, and checks
 * the item type against an existing folder. Only after all of that does it create the missing
 * folders and add the items with new entry ids. Progress and Reporter turn the parsers' per-item
 * callbacks into an occasional text line.
 */
#include "outlook/import/Importer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "base/BoundedFile.h"
#include "base/Text.h"
#include "outlook/import/CalendarImport.h"
#include "outlook/import/ContactImport.h"
#include "outlook/import/MailImport.h"
#include "outlook/import/MaildirWalk.h"

namespace kov::outlook::import {
namespace {

namespace fs = std::filesystem;

// Item type codes, in the same order as the name table in ItemTypeName.
constexpr int32_t kMail = 0;
constexpr int32_t kAppointment = 1;
constexpr int32_t kContact = 2;
constexpr int32_t kTask = 3;

// Larger than any mailbox, address book or calendar a person imports in one go; the bound keeps a
// link to a device or an endless file from filling memory.
constexpr uint64_t kLargestImport = 1024ull * 1024 * 1024;

// Any fault from the bounded read becomes an ImportFormatError naming the path, so an unreadable
// or oversized file refuses the whole import before any store is touched.
std::string ReadFile(const std::string& path) {
  FileBytes file = ReadBoundedFile(path, kLargestImport);
  if (file.fault != FileFault::None) {
    throw ImportFormatError(path + " " + FileFaultText(file.fault, kLargestImport));
  }
  return std::move(file.bytes);
}

// Says how far a long import has come, at most once every thousand items.
class Progress {
 public:
  Progress(const std::function<void(const std::string&)>& print, std::string what, size_t total)
      : print_(print), what_(std::move(what)), total_(total) {}
  // Every call counts, but only multiples of 1000 print. The rate is items over seconds since
  // construction: 3000 items after 1.5 s prints "read 3000 of 9000 messages (2000 a second)". A
  // total of 0 drops the "of" part.
  void Step() {
    ++done_;
    if (!print_ || done_ % 1000 != 0) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const auto rate =
        static_cast<long long>(seconds > 0 ? static_cast<double>(done_) / seconds : 0);
    print_("read " + std::to_string(done_) + (total_ > 0 ? " of " + std::to_string(total_) : "") +
           " " + what_ + " (" + std::to_string(rate) + " a second)");
  }

 private:
  std::function<void(const std::string&)> print_;
  std::string what_;
  size_t total_;
  size_t done_ = 0;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// A parser's "done of total" said in Progress lines; the total is known only once the parser has
// split its input.
std::function<void(size_t, size_t)> Reporter(const std::function<void(const std::string&)>& print,
                                             const std::string& what) {
  // The Progress is shared so that every copy of the returned function counts into one object. It
  // is made on the first call, the first moment the total is known. The parser's "done" argument
  // is ignored because Step keeps its own count.
  auto shown = std::make_shared<std::optional<Progress>>();
  return [shown, print, what](size_t, size_t total) {
    if (!*shown) shown->emplace(print, what, total);
    (*shown)->Step();
  };
}

// The type stays mail for Maildir and mbox; the vCard and iCalendar branches set their own.
struct Parsed {
  int32_t itemType = kMail;
  ImportedItems items;
  std::vector<std::string> notes;
};

Parsed ReadMaildir(const std::string& path, const std::function<void(const std::string&)>& print) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) throw ImportFormatError(path + " is not a folder");
  // The iterator is opened only to learn whether the folder can be listed; a failure refuses the
  // import before the walk.
  if (fs::directory_iterator(path, ec); ec) {
    throw ImportFormatError("cannot read " + path + ": " + ec.message());
  }
  MaildirTree tree = WalkMaildir(path);
  if (!tree.maildir) {
    throw ImportFormatError("not a Maildir: " + path + " has no cur/ or new/ folder");
  }
  Parsed parsed;
  parsed.items.skipped = std::move(tree.skipped);
  const std::vector<MaildirFile>& files = tree.files;

  Progress progress(print, "messages", files.size());
  int replied = 0;
  for (const MaildirFile& found : files) {
    const fs::path& file = found.path;
    const std::string folder = file.parent_path().filename().string();
    const std::string& shown = found.name;
    if (folder != "cur" && folder != "new") {
      parsed.items.skipped.push_back({shown, folder == "tmp" ? "still being delivered (in tmp/)"
                                                             : "not in a cur/ or new/ folder"});
      continue;
    }
    const FileBytes bytes = ReadBoundedFile(found.read.string(), kLargestImport);
    if (bytes.fault != FileFault::None) {
      parsed.items.skipped.push_back({shown, FileFaultText(bytes.fault, kLargestImport)});
      continue;
    }
    ParsedMessage message = ParseMailMessage(bytes.bytes);
    progress.Step();
    if (!message.error.empty()) {
      parsed.items.skipped.push_back({shown, message.error});
      continue;
    }
    // The flags in the file name override the read and flagged state the parser took from the
    // Status headers. The call returns true when the name carries R.
    if (ApplyMaildirInfo(file.filename().string(), folder == "new", message.item)) ++replied;
    parsed.items.items.push_back(std::move(message.item));
  }
  if (replied > 0) {
    parsed.notes.push_back("messages marked replied (R), a mark the stand-in does not keep: " +
                           std::to_string(replied));
  }
  return parsed;
}

}  // namespace

std::optional<ImportFormat> ImportFormatByName(const std::string& name) {
  if (name == "maildir") return ImportFormat::Maildir;
  if (name == "mbox") return ImportFormat::Mbox;
  if (name == "vcard") return ImportFormat::VCard;
  if (name == "ical") return ImportFormat::ICalendar;
  return std::nullopt;
}

std::string ItemTypeName(int32_t itemType) {
  static const char* const kNames[] = {"mail", "calendar", "contact", "task", "journal", "note"};
  // Indexes 0 to 5 map to the table; for example, 3 gives "task". Any other value gives "unknown".
  return itemType >= 0 && itemType <= 5 ? kNames[itemType] : "unknown";
}

ImportReport ImportInto(StoreSet& stores, ImportFormat format, const std::string& path,
                        const std::string& folderPath,
                        const std::function<void(const std::string&)>& progress) {
  // The folder is found before the input is read, so that a mistyped path costs no parse.
  if (!folderPath.starts_with("\\\\")) {
    throw ImportFormatError("a folder path starts with \\\\ and the store's name: " + folderPath);
  }
  // For "\\\\Store\\Inbox\\Sub", dropping the two leading backslashes leaves {"Store", "Inbox",
  // "Sub"}. A doubled backslash yields an empty name, which is refused below.
  const std::vector<std::string> names = Split(folderPath.substr(2), "\\");
  if (names.empty() || names[0].empty()) {
    throw ImportFormatError("a folder path starts with \\\\ and the store's name: " + folderPath);
  }
  StoreData* store = nullptr;
  // The loop does not stop at a match, so when several stores match, the last one is used.
  for (const auto& candidate : stores.stores) {
    if (TextEquals(candidate->name, names[0])) store = candidate.get();
  }
  if (store == nullptr) throw ImportFormatError("there is no store " + names[0]);
  if (names.size() < 2 ||
      std::any_of(names.begin() + 1, names.end(), [](const std::string& n) { return n.empty(); })) {
    throw ImportFormatError("name a folder inside the store: " + folderPath);
  }
  // names includes the store, so "\\\\S\\A\\B" counts as 3 levels.
  if (names.size() > static_cast<size_t>(kMaxFolderDepth)) {
    // The store's own name counts as the first level, as in the store file.
    throw ImportFormatError("the folder path names " + std::to_string(names.size()) + " levels; " +
                            TooDeepText());
  }
  // Walks down while the names match existing folders; depth stops at the first level that is
  // missing. With {"Store", "Inbox", "New"} and only Inbox present, this ends with depth 2 and
  // existing set to Inbox, so exists is false.
  FolderData* existing = store->root.get();
  size_t depth = 1;
  for (; depth < names.size(); ++depth) {
    FolderData* child = nullptr;
    for (const auto& folder : existing->folders) {
      if (TextEquals(folder->name, names[depth])) child = folder.get();
    }
    if (child == nullptr) break;
    existing = child;
  }
  const bool exists = depth == names.size();

  Parsed parsed;
  switch (format) {
    case ImportFormat::Maildir:
      parsed = ReadMaildir(path, progress);
      break;
    case ImportFormat::Mbox:
      parsed.items = ParseMbox(ReadFile(path), Reporter(progress, "messages"));
      break;
    case ImportFormat::VCard:
      parsed.itemType = kContact;
      parsed.items = ParseVCards(ReadFile(path), Reporter(progress, "cards"));
      break;
    case ImportFormat::ICalendar: {
      CalendarItems calendar =
          ParseICalendar(ReadFile(path), Reporter(progress, "calendar entries"));
      // Events win unless the file holds to-dos and no events. A file with neither still picks
      // appointments. An existing folder's own type overrides this choice.
      const bool events = !calendar.events.items.empty() || calendar.tasks.items.empty();
      const int32_t wanted = exists ? existing->itemType : events ? kAppointment : kTask;
      if (wanted != kAppointment && wanted != kTask) {
        throw ImportFormatError(folderPath + " holds " + ItemTypeName(wanted) +
                                " items; events go into a calendar folder, to-dos into a task "
                                "folder");
      }
      parsed.itemType = wanted;
      // The kind not chosen keeps its skipped entries in the report. Its items are only counted in
      // a note.
      ImportedItems& taken = wanted == kAppointment ? calendar.events : calendar.tasks;
      ImportedItems& left = wanted == kAppointment ? calendar.tasks : calendar.events;
      parsed.items = std::move(taken);
      parsed.items.skipped.insert(parsed.items.skipped.end(), left.skipped.begin(),
                                  left.skipped.end());
      if (!left.items.empty()) {
        parsed.notes.push_back(
            std::string(wanted == kAppointment
                            ? "to-dos (VTODO) left out, for a task folder: "
                            : "events (VEVENT) left out, for a calendar folder: ") +
            std::to_string(left.items.size()));
      }
      if (calendar.journals > 0) {
        parsed.notes.push_back("journal entries (VJOURNAL) left out: " +
                               std::to_string(calendar.journals));
      }
      break;
    }
  }
  // This covers every format. For iCalendar, wanted already equals the existing folder's type, so
  // only the other formats can fail here, for example vCard into a mail folder.
  if (exists && existing->itemType != parsed.itemType) {
    throw ImportFormatError(folderPath + " holds " + ItemTypeName(existing->itemType) +
                            " items, not " + ItemTypeName(parsed.itemType) + " items");
  }

  // From here on nothing can be refused: the folders are made and the items added.
  ImportReport report;
  report.folderPath = folderPath;
  report.created = !exists;
  report.itemType = parsed.itemType;
  // Creation resumes at the first missing level left by the walk above. Each new folder takes the
  // parsed item type.
  FolderData* target = existing;
  for (; depth < names.size(); ++depth) {
    auto folder = std::make_shared<FolderData>();
    folder->name = names[depth];
    folder->entryId = stores.NewEntryId();
    folder->itemType = parsed.itemType;
    target->folders.push_back(folder);
    target = folder.get();
  }
  // Link runs only when folders were added.
  if (report.created) stores.Link();
  // Moving each item out leaves the vector's size unchanged, so report.read below still counts
  // every added item.
  for (ItemData& item : parsed.items.items) {
    auto stored = std::make_shared<ItemData>(std::move(item));
    stored->entryId = stores.NewEntryId();
    target->items.push_back(std::move(stored));
  }
  report.read = static_cast<int32_t>(parsed.items.items.size());
  report.skipped = std::move(parsed.items.skipped);
  report.notes = std::move(parsed.notes);
  return report;
}

}  // namespace kov::outlook::import
