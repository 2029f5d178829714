/*
 * Loads an XHTML page into a flat list of elements in document order, each with its attributes,
 * its parsed inline style and a pointer to the element it sits in. Load reads the bytes on a
 * detached thread and waits at most a timeout for them, then parses them with pugixml and walks
 * the tree. Once the page is held by a shared_ptr, CreateObjects makes every object element's
 * object and then tells each object of its page. Unload tells each object the page is going and
 * only then releases them.
 */
#include "outlook/StandInPage.h"

#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <pugixml.hpp>
#include <thread>

#include "base/BoundedFile.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "host/ClassRegistry.h"

namespace kov::outlook {

StandInStyle::StandInStyle(const std::string& inlineStyle) {
  // Example: "color: Red; LEFT:0px;bad" gives color=Red and left=0px; "bad" has no colon and is
  // skipped, and a name given twice keeps its later value.
  for (const auto& declaration : Split(inlineStyle, ";")) {
    const size_t colon = declaration.find(':');
    if (colon == std::string::npos) continue;
    const std::string name = LCase(Trim(declaration.substr(0, colon)));
    if (!name.empty()) Set(name, Trim(declaration.substr(colon + 1)));
  }
}

// Names are compared without regard to case; a property never set gives "".
std::string StandInStyle::Get(const std::string& property) const {
  for (const auto& [name, value] : properties_) {
    if (TextEquals(name, property)) return value;
  }
  return "";
}

// A replaced value keeps its first position in the text, and a new name is stored lower-cased.
void StandInStyle::Set(const std::string& property, const std::string& value) {
  for (auto& [name, existing] : properties_) {
    if (TextEquals(name, property)) {
      existing = value;
      return;
    }
  }
  properties_.emplace_back(LCase(property), value);
}

std::string StandInStyle::Text() const {
  std::string out;
  for (const auto& [name, value] : properties_) {
    if (!out.empty()) out += ";";
    out += name + ":" + value;
  }
  return out;
}

StandInElement::StandInElement(std::string tag, std::string id,
                               std::map<std::string, std::string> attributes)
    : tag_(std::move(tag)), id_(std::move(id)), attributes_(std::move(attributes)) {
  const auto style = attributes_.find("style");
  // Every element gets a style object, empty when there is no style attribute, so Style() is never
  // null.
  style_ = std::make_shared<StandInStyle>(style == attributes_.end() ? "" : style->second);
}

// The map's keys are case-sensitive, so the lookup scans them and compares without case. A missing
// attribute gives Null, not "". Flags are ignored.
Variant StandInElement::GetAttribute(const std::string& name, int32_t /*flags*/) const {
  for (const auto& [key, value] : attributes_) {
    if (TextEquals(key, name)) return Variant(value);
  }
  return Variant::Null();
}

namespace {

[[noreturn]] void RaisePageError(const std::string& path, const std::string& what) {
  throw ComError(static_cast<int32_t>(0x800C0005), "Microsoft Office Outlook",
                 "The page \"" + path + "\" " + what);
}

std::string ReadPageFile(const std::string& path) {
  // Only a plain file of bounded size is read: a device such as /dev/zero never ends and a pipe
  // may never answer, and either would hold the host's start-up for good.
  constexpr uint64_t kMaxPageBytes = 4 << 20;
  // The limit is 4 << 20 bytes, that is 4 MiB.
  FileBytes file = ReadBoundedFile(path, kMaxPageBytes);
  if (file.fault == FileFault::TooLarge) RaisePageError(path, "is too large.");
  if (file.fault != FileFault::None) RaisePageError(path, "cannot be opened.");
  return std::move(file.bytes);
}

}  // namespace

std::shared_ptr<StandInPage> StandInPage::Load(const std::string& path) {
  return Load(path, ReadPageFile, kReadTimeout);
}

std::shared_ptr<StandInPage> StandInPage::Load(const std::string& path, const Reader& read,
                                               std::chrono::milliseconds timeout) {
  // The bytes are read on a thread of their own: a read that never returns is left behind (it
  // owns everything it uses) and the page is given up on.
  struct Reading {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string text;
    std::exception_ptr error;
  };
  auto reading = std::make_shared<Reading>();
  // The thread captures copies of the reader and the path and a share of the state, so it uses
  // nothing from this call's frame even after the caller has given up.
  std::thread([reading, read, path] {
    std::string text;
    std::exception_ptr error;
    try {
      text = read(path);
    } catch (...) {
      error = std::current_exception();
    }
    // Results are stored under the lock. The finished flag is the wait's predicate, so a notify
    // sent before the caller starts waiting is not lost.
    const std::lock_guard lock(reading->mutex);
    reading->text = std::move(text);
    reading->error = error;
    reading->finished = true;
    reading->done.notify_all();
  }).detach();
  std::string text;
  {
    std::unique_lock lock(reading->mutex);
    // With a predicate, wait_for returns false only when the timeout passes with finished still
    // false.
    if (!reading->done.wait_for(lock, timeout, [&] { return reading->finished; })) {
      RaisePageError(path, "did not answer in time.");
    }
    // The reader's own exception, such as ReadPageFile's ComError, is rethrown on the caller's
    // thread.
    if (reading->error) std::rethrow_exception(reading->error);
    text = std::move(reading->text);
  }
  pugi::xml_document doc;
  // The text is passed through c_str, so parsing stops at the first NUL byte in the file.
  const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
  if (!parsed) {
    throw ComError(static_cast<int32_t>(0x800C0005), "Microsoft Office Outlook",
                   "The page \"" + path + "\" is not well-formed: " + parsed.description());
  }
  auto page = std::shared_ptr<StandInPage>(new StandInPage());
  page->path_ = path;
  struct Walker : pugi::xml_tree_walker {
    StandInPage* page;
    // Maps each pugixml node to the element made for it. The walk is depth-first, so a parent is
    // always recorded before its children. The document node itself is never recorded, so the
    // outermost element gets no container.
    std::map<pugi::xml_node_struct*, const StandInElement*> made;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() != pugi::node_element) return true;
      std::map<std::string, std::string> attributes;
      for (const auto& attribute : node.attributes())
        attributes[attribute.name()] = attribute.value();
      // Only the tag is lower-cased; attribute names are kept as written, which GetAttribute
      // allows for by comparing without case.
      std::string tag = LCase(node.name());
      auto element = std::make_shared<StandInElement>(tag, node.attribute("id").value(),
                                                      std::move(attributes));
      const auto container = made.find(node.parent().internal_object());
      if (container != made.end()) element->SetContainer(container->second);
      made[node.internal_object()] = element.get();
      page->elements_.push_back(element);
      // When the page has several body elements, the first in document order is kept.
      if (tag == "body" && !page->body_) page->body_ = element;
      return true;
    }
  } walker;
  walker.page = page.get();
  doc.traverse(walker);
  return page;
}

Ref<host::HtmlElement> StandInPage::GetElementById(const std::string& id) const {
  for (const auto& element : elements_) {
    // An empty id matches nothing, so elements without an id are never found. Otherwise the first
    // match in document order is returned.
    if (!id.empty() && element->Id() == id) return element;
  }
  return nullptr;
}

void StandInPage::CreateObjects(const std::function<void(StandInElement&)>& created) {
  for (const auto& element : elements_) {
    if (element->Tag() != "object") continue;
    const Variant classId = element->GetAttribute("classid", 0);
    if (classId.IsNull()) continue;
    const std::string text = classId.ToString();
    // The prefix is matched without case and the text after it is passed on: "CLSID:{…}" goes to
    // CreateObjectByClassId as "{…}", and "progid:My.Class" goes to CreateObject as "My.Class".
    const bool byClassId = TextEquals(Left(text, 6), "clsid:");
    if (!byClassId && !TextEquals(Left(text, 7), "progid:")) continue;
    try {
      element->SetObject(byClassId ? host::Classes().CreateObjectByClassId(Mid(text, 7))
                                   : host::Classes().CreateObject(Mid(text, 8)));
    } catch (const ComError&) {
      // Only a ComError is caught here; any other exception leaves CreateObjects.
      continue;  // the page shows an empty box where the object failed
    }
    if (created) created(*element);
  }
  // This needs the page to be owned by a shared_ptr, which Load ensures.
  const auto self = shared_from_this();
  // The page is told only after every object exists and `created` has run for it, so a PageLoaded
  // handler can reach the other objects by id.
  for (const auto& element : elements_) {
    if (auto* hosted = dynamic_cast<host::PageObject*>(element->Object().get())) {
      hosted->PageLoaded(self);
    }
  }
}

void StandInPage::Unload() {
  for (const auto& element : elements_) {
    if (auto* hosted = dynamic_cast<host::PageObject*>(element->Object().get())) {
      hosted->PageUnloaded();
    }
  }
  // Objects are released only after all have been told, so a PageUnloaded handler can still reach
  // the others.
  for (const auto& element : elements_) element->SetObject(nullptr);
}

}  // namespace kov::outlook
