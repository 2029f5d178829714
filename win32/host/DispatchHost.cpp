#include "win32/host/DispatchHost.h"

#include <windows.h>

#include <oaidl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <typeindex>
#include <utility>

#include "base/ComError.h"
#include "host/Cdo.h"
#include "win32/host/DispatchCommandBars.h"
#include "win32/host/DispatchValues.h"
#include "win32/host/EventSink.h"

namespace kov::win32 {
namespace {

// OlObjectClass of the two kinds a folder's Parent can be.
constexpr int32_t olNamespace = 1;
constexpr int32_t kObjectDoesNotSupport = 438;

// Every member of a host collection once, in its order: item(1) to item(Count).
template <typename T, typename Collection, typename ItemAt>
std::vector<T> EachOf(const Collection& collection, ItemAt item) {
  std::vector<T> all;
  const int32_t count = collection.Count();
  for (int32_t i = 1; i <= count; ++i) all.push_back(item(i));
  return all;
}
template <typename T, typename Collection>
std::vector<T> EachOf(const Collection& collection) {
  return EachOf<T>(collection, [&collection](int32_t i) { return collection.Item(i); });
}

// Every wrapper of this backend knows its automation object.
class HostObject {
 public:
  explicit HostObject(Dispatch object) : object_(Checked(object)) {}
  virtual ~HostObject() = default;
  const Dispatch& Object() const { return object_; }
  // Told the wrapper's own reference once it is made; a wrapper with events holds it while
  // they are raised.
  virtual void Made(std::weak_ptr<const void>) {}

 protected:
  Dispatch object_;
};

// COM identity is the IUnknown pointer; the same host object handed out twice (the active
// window, then the same window as an event's argument) maps to the wrapper already made.
IUnknown* IdentityOf(const Dispatch& object) {
  IUnknown* identity = nullptr;
  if (FAILED(object.Get()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) {
    return object.Get();
  }
  identity->Release();  // the Dispatch keeps the object alive while the wrapper lives
  return identity;
}

std::map<std::pair<IUnknown*, std::type_index>, std::weak_ptr<host::ComObject>>& Wrappers() {
  static std::map<std::pair<IUnknown*, std::type_index>, std::weak_ptr<host::ComObject>> wrappers;
  return wrappers;
}

// Drops the entries of wrappers gone once the table has doubled since the last sweep: a sweep
// at every wrap would make wrapping every item of a folder quadratic.
void SweepWrappers() {
  static size_t sweepAt = 64;
  auto& wrappers = Wrappers();
  if (wrappers.size() < sweepAt) return;
  std::erase_if(wrappers, [](const auto& entry) { return entry.second.expired(); });
  sweepAt = std::max<size_t>(64, wrappers.size() * 2);
}

template <typename Wrapper>
std::shared_ptr<Wrapper> Wrap(const Dispatch& object) {
  const Dispatch checked = Checked(object);
  auto& wrappers = Wrappers();
  SweepWrappers();
  const auto key = std::make_pair(IdentityOf(checked), std::type_index(typeid(Wrapper)));
  if (auto known = wrappers[key].lock()) return std::static_pointer_cast<Wrapper>(known);
  auto made = std::make_shared<Wrapper>(checked);
  made->Made(made);
  wrappers[key] = made;
  return made;
}

HostFace& InstalledFace() {
  static HostFace face;
  return face;
}

host::ObjectPtr ParentOver(const Dispatch& parent);

// ---- items ----------------------------------------------------------------------------------

class Item final : public host::Item, public HostObject {
 public:
  using HostObject::HostObject;
  int32_t Class() const override { return AsLong(object_.Call("Class")); }
  std::string EntryID() const override { return AsText(object_.Call("EntryID")); }
  std::string Subject() const override { return AsText(object_.Call("Subject")); }
  std::vector<host::Link> Links() const override {
    const Dispatch links = ObjectOf(object_.Call("Links"));
    std::vector<host::Link> all;
    const int32_t count = AsLong(links.Call("Count"));
    for (int32_t i = 1; i <= count; ++i) {
      const Dispatch link = ObjectOf(links.Call("Item", {i}));
      all.push_back({AsLong(link.Call("Type")), AsText(link.Call("Name"))});
    }
    return all;
  }
  // A built-in property by its own name is one call, and the only read an item given out under
  // Items.SetColumns answers from the cache; going through ItemProperties costs three. A name the
  // item does not know as a member (a user-defined property) takes the long way.
  Variant ItemProperty(const std::string& name) const override {
    try {
      return object_.Call(name).AsVariant();
    } catch (const ComError&) {
      const Dispatch property =
          ObjectOf(ObjectOf(object_.Call("ItemProperties")).Call("Item", {name}));
      return property.Call("Value").AsVariant();
    }
  }
};

class Items final : public host::Items, public HostObject {
 public:
  explicit Items(Dispatch object) : HostObject(std::move(object)) {
    sink_.On("ItemAdd", [this](std::vector<AutoValue>& args) {
      if (!args.empty()) ItemAdd.Raise(host::ItemPtr(Wrap<win32::Item>(ObjectOf(args[0]))));
    });
    sink_.On("ItemChange", [this](std::vector<AutoValue>& args) {
      if (!args.empty()) ItemChange.Raise(host::ItemPtr(Wrap<win32::Item>(ObjectOf(args[0]))));
    });
    sink_.On("ItemRemove", [this](std::vector<AutoValue>&) { ItemRemove.Raise(); });
    try {
      sink_.Connect(object_);
    } catch (const ComError&) {
      // A collection that sources no events: its changes go unseen until the next refresh.
    }
  }
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
  host::ItemPtr Item(int32_t index) const override {
    return host::ItemPtr(Wrap<win32::Item>(ObjectOf(object_.Call("Item", {index}))));
  }
  std::vector<host::ItemPtr> All() const override { return EachOf<host::ItemPtr>(*this); }
  void SetColumns(const std::string& columns) override { object_.Call("SetColumns", {columns}); }

  void Made(std::weak_ptr<const void> self) override { sink_.HoldWhileRaising(std::move(self)); }

 private:
  EventSink sink_;
};

class Selection final : public host::Selection, public HostObject {
 public:
  using HostObject::HostObject;
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
  host::ItemPtr Item(int32_t index) const override {
    return host::ItemPtr(Wrap<win32::Item>(ObjectOf(object_.Call("Item", {index}))));
  }
};

// ---- views ----------------------------------------------------------------------------------

class View final : public host::View, public HostObject {
 public:
  using HostObject::HostObject;
  std::string Name() const override { return AsText(object_.Call("Name")); }
  std::string XML() const override { return AsText(object_.Call("XML")); }
  void SetXML(const std::string& xml) override { object_.Put("XML", xml); }
  host::ViewPtr Copy(const std::string& name, int32_t saveOption) override {
    return host::ViewPtr(Wrap<View>(ObjectOf(object_.Call("Copy", {name, saveOption}))));
  }
  void Save() override { object_.Call("Save"); }
  void Delete() override { object_.Call("Delete"); }
};

class Views final : public host::Views, public HostObject {
 public:
  using HostObject::HostObject;
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
  host::ViewPtr Item(int32_t index) const override {
    return host::ViewPtr(Wrap<View>(ObjectOf(object_.Call("Item", {index}))));
  }
  host::ViewPtr Item(const std::string& name) const override {
    return host::ViewPtr(Wrap<View>(ObjectOf(object_.Call("Item", {name}))));
  }
  std::vector<host::ViewPtr> All() const override { return EachOf<host::ViewPtr>(*this); }
};

// ---- folders --------------------------------------------------------------------------------

class Folder final : public host::Folder, public HostObject {
 public:
  using HostObject::HostObject;
  std::string Name() const override { return AsText(object_.Call("Name")); }
  std::string EntryID() const override { return AsText(object_.Call("EntryID")); }
  std::string StoreID() const override { return AsText(object_.Call("StoreID")); }
  std::string FolderPath() const override { return AsText(object_.Call("FolderPath")); }
  host::ObjectPtr Parent() const override { return ParentOver(ObjectOf(object_.Call("Parent"))); }
  int32_t DefaultItemType() const override { return AsLong(object_.Call("DefaultItemType")); }
  Ref<host::Folders> Folders() const override;
  Ref<host::Items> Items() const override {
    return Ref<host::Items>(Wrap<win32::Items>(ObjectOf(object_.Call("Items"))));
  }
  Ref<host::Views> Views() const override {
    return Ref<host::Views>(Wrap<win32::Views>(ObjectOf(object_.Call("Views"))));
  }
  bool WebViewOn() const override { return AsBool(object_.Call("WebViewOn")); }
  void SetWebViewOn(bool on) override { object_.Put("WebViewOn", Variant(on)); }
  std::string WebViewURL() const override { return AsText(object_.Call("WebViewURL")); }
  void SetWebViewURL(const std::string& url) override { object_.Put("WebViewURL", url); }
};

class Folders final : public host::Folders, public HostObject {
 public:
  using HostObject::HostObject;
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
  host::FolderPtr Item(int32_t index) const override {
    return FolderOver(ObjectOf(object_.Call("Item", {index})));
  }
  host::FolderPtr Item(const std::string& name) const override {
    return FolderOver(ObjectOf(object_.Call("Item", {name})));
  }
  std::vector<host::FolderPtr> All() const override { return EachOf<host::FolderPtr>(*this); }
};

Ref<host::Folders> Folder::Folders() const {
  return Ref<host::Folders>(Wrap<win32::Folders>(ObjectOf(object_.Call("Folders"))));
}

// ---- the namespace --------------------------------------------------------------------------

// A folder's Properties dialog's pages. The page is handed to the host through the face the COM
// server installs: a page control over the same page, which the host sites on the dialog's tab.
// Without a face installed (no COM server behind the add-in) adding a page fails with 438, and
// the add-in's handler logs it.
class PropertyPages final : public host::PropertyPages, public HostObject {
 public:
  using HostObject::HostObject;
  void Add(const host::ObjectPtr& page, const std::string& title) override {
    const Dispatch face = InstalledFace() ? InstalledFace()(page) : Dispatch();
    if (face.IsNothing()) {
      throw ComError(kObjectDoesNotSupport, "Kovelin",
                     "Object doesn't support this property or method");
    }
    object_.Call("Add", {face, title});
  }
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
};

class NameSpace final : public host::NameSpace, public HostObject {
 public:
  explicit NameSpace(Dispatch object) : HostObject(std::move(object)) {
    sink_.On("OptionsPagesAdd", [this](std::vector<AutoValue>& args) {
      if (args.size() < 2) return;
      Ref<host::PropertyPages> pages(Wrap<PropertyPages>(ObjectOf(args[0])));
      OptionsPagesAdd.Raise(pages, FolderOver(ObjectOf(args[1])));
    });
    try {
      sink_.Connect(object_);
    } catch (const ComError&) {
      // A namespace that sources no events: the Properties dialog then shows no page of ours.
    }
  }
  Ref<host::Folders> Folders() const override {
    return Ref<host::Folders>(Wrap<win32::Folders>(ObjectOf(object_.Call("Folders"))));
  }
  host::FolderPtr GetDefaultFolder(int32_t folderType) const override {
    return FolderOver(ObjectOf(object_.Call("GetDefaultFolder", {folderType})));
  }
  host::FolderPtr PickFolder() override {
    const Dispatch picked = MaybeObjectOf(object_.Call("PickFolder"));
    return picked.IsNothing() ? nullptr : FolderOver(picked);
  }

  void Made(std::weak_ptr<const void> self) override { sink_.HoldWhileRaising(std::move(self)); }

 private:
  EventSink sink_;
};

host::ObjectPtr ParentOver(const Dispatch& parent) {
  if (AsLong(parent.Call("Class")) == olNamespace) {
    return host::ObjectPtr(Wrap<NameSpace>(parent));
  }
  return FolderOver(parent);
}

// ---- explorers ------------------------------------------------------------------------------

class Explorer final : public host::Explorer, public HostObject {
 public:
  explicit Explorer(Dispatch object) : HostObject(std::move(object)) {
    sink_.On("Activate", [this](std::vector<AutoValue>&) { Activate.Raise(); });
    sink_.On("BeforeFolderSwitch", [this](std::vector<AutoValue>& args) {
      // BeforeFolderSwitch(NewFolder, Cancel): a folder outside the stores arrives as Nothing.
      const Dispatch next = args.empty() ? Dispatch() : MaybeObjectOf(args[0]);
      bool cancel = args.size() > 1 && AsBool(args[1]);
      BeforeFolderSwitch.Raise(next.IsNothing() ? nullptr : FolderOver(next), cancel);
      if (args.size() > 1) args[1] = AutoValue(Variant(cancel));
    });
    sink_.On("ViewSwitch", [this](std::vector<AutoValue>&) { ViewSwitch.Raise(); });
    sink_.On("Close", [this](std::vector<AutoValue>&) { Close.Raise(); });
    try {
      sink_.Connect(object_);
    } catch (const ComError&) {
      // A window that sources no events is served as it is; the folder switch goes unseen.
    }
  }

  Ref<host::Application> Application() const override {
    return ApplicationOver(ObjectOf(object_.Call("Application")));
  }
  Ref<host::CommandBars> CommandBars() const override {
    return CommandBarsOver(ObjectOf(object_.Call("CommandBars")));
  }
  host::FolderPtr CurrentFolder() const override {
    const Dispatch folder = MaybeObjectOf(object_.Call("CurrentFolder"));
    return folder.IsNothing() ? nullptr : FolderOver(folder);
  }
  void SetCurrentFolder(const host::FolderPtr& folder) override {
    const Dispatch target = DispatchOf(host::ObjectPtr(folder.shared()));
    if (target.IsNothing()) {
      throw folder ? ComError::Vb(vberr::TypeMismatch) : ComError::Vb(vberr::ObjectNotSet);
    }
    object_.Put("CurrentFolder", target);
  }
  std::string CurrentView() const override { return AsText(object_.Call("CurrentView")); }
  void SetCurrentView(const std::string& view) override { object_.Put("CurrentView", view); }
  Ref<host::Selection> Selection() const override {
    return Ref<host::Selection>(Wrap<win32::Selection>(ObjectOf(object_.Call("Selection"))));
  }
  // The home page's document needs a browser control, which the Windows build does not host
  // yet: the window shows as one without a page.
  Ref<host::HtmlDocument> Page() const override { return nullptr; }

  void Made(std::weak_ptr<const void> self) override { sink_.HoldWhileRaising(std::move(self)); }

 private:
  EventSink sink_;
};

class Explorers final : public host::Explorers, public HostObject {
 public:
  explicit Explorers(Dispatch object) : HostObject(std::move(object)) {
    sink_.On("NewExplorer", [this](std::vector<AutoValue>& args) {
      if (!args.empty()) NewExplorer.Raise(ExplorerOver(ObjectOf(args[0])));
    });
    try {
      sink_.Connect(object_);
    } catch (const ComError&) {
      // Without the event only the windows open at start-up are served.
    }
  }
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
  std::vector<host::ExplorerPtr> All() const override {
    return EachOf<host::ExplorerPtr>(
        *this, [this](int32_t i) { return ExplorerOver(ObjectOf(object_.Call("Item", {i}))); });
  }

  void Made(std::weak_ptr<const void> self) override { sink_.HoldWhileRaising(std::move(self)); }

 private:
  EventSink sink_;
};

// ---- the application ------------------------------------------------------------------------

class COMAddIn final : public host::COMAddIn, public HostObject {
 public:
  using HostObject::HostObject;
  std::string ProgId() const override { return AsText(object_.Call("ProgId")); }
  host::ObjectPtr Object() const override { return published_; }
  void SetObject(const host::ObjectPtr& object) override {
    // Other programs reach the add-in through the host's COMAddIn.Object, so the host is handed
    // the object's automation face when the server gives it one.
    const Dispatch face = object && InstalledFace() ? InstalledFace()(object) : Dispatch();
    if (!face.IsNothing()) object_.Put("Object", face);
    published_ = object;
  }

 private:
  host::ObjectPtr published_;
};

class COMAddIns final : public host::COMAddIns, public HostObject {
 public:
  using HostObject::HostObject;
  Ref<host::COMAddIn> Item(const std::string& progId) const override {
    return Ref<host::COMAddIn>(Wrap<COMAddIn>(ObjectOf(object_.Call("Item", {progId}))));
  }
};

// ---- the application and its searches -------------------------------------------------------

class Results final : public host::Results, public HostObject {
 public:
  using HostObject::HostObject;
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
};

class Search final : public host::Search, public HostObject {
 public:
  using HostObject::HostObject;
  std::string Tag() const override { return AsText(object_.Call("Tag")); }
  std::string Filter() const override { return AsText(object_.Call("Filter")); }
  std::string Scope() const override { return AsText(object_.Call("Scope")); }
  bool SearchSubFolders() const override { return AsBool(object_.Call("SearchSubFolders")); }
  Ref<host::Results> Results() const override {
    return Ref<host::Results>(Wrap<win32::Results>(ObjectOf(object_.Call("Results"))));
  }
  void Stop() override { object_.Call("Stop"); }
};

host::SearchPtr SearchOver(const AutoValue& value) {
  return host::SearchPtr(Wrap<Search>(ObjectOf(value)));
}

class Application final : public host::Application, public HostObject {
 public:
  explicit Application(Dispatch object) : HostObject(std::move(object)) {
    sink_.On("AdvancedSearchComplete", [this](std::vector<AutoValue>& args) {
      if (!args.empty()) AdvancedSearchComplete.Raise(SearchOver(args[0]));
    });
    sink_.On("AdvancedSearchStopped", [this](std::vector<AutoValue>& args) {
      if (!args.empty()) AdvancedSearchStopped.Raise(SearchOver(args[0]));
    });
    try {
      sink_.Connect(object_);
    } catch (const ComError&) {
      // Without the events no search is heard of again: the counts stay off the tabs.
    }
  }
  std::string Version() const override { return AsText(object_.Call("Version")); }
  // The client's own IDispatch, the one it handed to OnConnection; valid while this wrapper lives.
  void* HostInterface() const override { return object_.Get(); }
  Ref<host::NameSpace> GetNamespace(const std::string& type) const override {
    return Ref<host::NameSpace>(Wrap<NameSpace>(ObjectOf(object_.Call("GetNamespace", {type}))));
  }
  Ref<host::Explorers> Explorers() const override {
    return Ref<host::Explorers>(Wrap<win32::Explorers>(ObjectOf(object_.Call("Explorers"))));
  }
  host::ExplorerPtr ActiveExplorer() const override {
    const Dispatch active = MaybeObjectOf(object_.Call("ActiveExplorer"));
    return active.IsNothing() ? nullptr : ExplorerOver(active);
  }
  Ref<host::COMAddIns> COMAddIns() const override {
    return Ref<host::COMAddIns>(Wrap<win32::COMAddIns>(ObjectOf(object_.Call("COMAddIns"))));
  }
  // A host without the call answers 438 from its dispatch, as the interface promises.
  Ref<host::Search> AdvancedSearch(const std::string& scope, const std::string& filter,
                                   bool searchSubFolders, const std::string& tag) override {
    return SearchOver(
        object_.Call("AdvancedSearch", {scope, filter, Variant(searchSubFolders), tag}));
  }

  void Made(std::weak_ptr<const void> self) override { sink_.HoldWhileRaising(std::move(self)); }

 private:
  EventSink sink_;
};

// ---- the messaging library's session and the safe mail item --------------------------------

class CdoMessage final : public host::CdoMessage, public HostObject {
 public:
  using HostObject::HostObject;
  std::string Subject() const override { return AsText(object_.Call("Subject")); }
  void SetSubject(const std::string& subject) override { object_.Put("Subject", subject); }
  void Delete() override { object_.Call("Delete"); }
  void Update() override { object_.Call("Update"); }
};

host::CdoMessagePtr MessageOrNull(const AutoValue& value) {
  const Dispatch message = MaybeObjectOf(value);
  return message.IsNothing() ? nullptr : host::CdoMessagePtr(Wrap<CdoMessage>(message));
}

class CdoMessages final : public host::CdoMessages, public HostObject {
 public:
  using HostObject::HostObject;
  host::CdoMessagePtr Add(const std::string& subject) override {
    return host::CdoMessagePtr(Wrap<CdoMessage>(ObjectOf(object_.Call("Add", {subject}))));
  }
  void SetFilterSubject(const std::string& subject) override {
    ObjectOf(object_.Call("Filter")).Put("Subject", subject);
  }
  // The library lifts a filter when Nothing is assigned to it.
  void ClearFilter() override { object_.Put("Filter", AutoValue(Dispatch())); }
  host::CdoMessagePtr GetFirst() override { return MessageOrNull(object_.Call("GetFirst")); }
  host::CdoMessagePtr GetNext() override { return MessageOrNull(object_.Call("GetNext")); }
  int32_t Count() const override { return AsLong(object_.Call("Count")); }
  host::CdoMessagePtr Item(int32_t index) const override {
    return host::CdoMessagePtr(Wrap<CdoMessage>(ObjectOf(object_.Call("Item", {index}))));
  }
};

class CdoFolder final : public host::CdoFolder, public HostObject {
 public:
  using HostObject::HostObject;
  std::string Name() const override { return AsText(object_.Call("Name")); }
  Ref<host::CdoMessages> HiddenMessages() const override {
    return Ref<host::CdoMessages>(Wrap<CdoMessages>(ObjectOf(object_.Call("HiddenMessages"))));
  }
};

class CdoSession final : public host::CdoSession, public HostObject {
 public:
  using HostObject::HostObject;
  void Logon(const std::string& profileName, const std::string& password, bool showDialog,
             bool newSession, int32_t parentWindow) override {
    object_.Call("Logon",
                 {profileName, password, Variant(showDialog), Variant(newSession), parentWindow});
  }
  Ref<host::CdoFolder> GetFolder(const std::string& entryId, const std::string& storeId) override {
    return Ref<host::CdoFolder>(
        Wrap<CdoFolder>(ObjectOf(object_.Call("GetFolder", {entryId, storeId}))));
  }
};

class SafeMailItem final : public host::SafeMailItem, public HostObject {
 public:
  using HostObject::HostObject;
  void SetItem(const host::ObjectPtr& item) override {
    // Only the host's own objects can be attached; detaching assigns Nothing.
    const Dispatch target = DispatchOf(item);
    if (item && target.IsNothing()) throw ComError::Vb(vberr::TypeMismatch);
    object_.Put("Item", AutoValue(target));
    item_ = item;
  }
  host::ObjectPtr Item() const override { return item_; }
  std::string Body() const override { return AsText(object_.Call("Body")); }
  void SetText(const std::string& text) override { object_.Put("Text", text); }
  Variant Property(const std::string& name) const override {
    return object_.Call(name).AsVariant();
  }

 private:
  host::ObjectPtr item_;
};

}  // namespace

host::ApplicationPtr ApplicationOver(const Dispatch& application) {
  return host::ApplicationPtr(Wrap<Application>(application));
}

host::ExplorerPtr ExplorerOver(const Dispatch& explorer) {
  return host::ExplorerPtr(Wrap<Explorer>(explorer));
}

host::FolderPtr FolderOver(const Dispatch& folder) { return host::FolderPtr(Wrap<Folder>(folder)); }

Dispatch DispatchOf(const host::ObjectPtr& object) {
  const auto* wrapper = dynamic_cast<const HostObject*>(object.get());
  return wrapper != nullptr ? wrapper->Object() : Dispatch();
}

host::ObjectPtr CdoSessionOver(const Dispatch& session) {
  return host::ObjectPtr(Wrap<CdoSession>(session));
}

host::ObjectPtr SafeMailItemOver(const Dispatch& item) {
  return host::ObjectPtr(Wrap<SafeMailItem>(item));
}

void InstallHostFace(HostFace face) { InstalledFace() = std::move(face); }

}  // namespace kov::win32
