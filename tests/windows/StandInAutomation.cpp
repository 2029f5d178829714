#include "StandInAutomation.h"

#include <windows.h>

#include <oleauto.h>

#include <algorithm>
#include <limits>
#include <string>

#include "FakeAutomation.h"
#include "PictureFace.h"
#include "base/ComError.h"
#include "host/Application.h"
#include "host/Cdo.h"
#include "host/HtmlDocument.h"
#include "host/ViewControl.h"
#include "outlook/OutlookStandIn.h"
#include "win32/host/DispatchValues.h"

namespace kov::wintest {
namespace {

using win32::AutoValue;
using win32::Dispatch;
using Args = std::vector<AutoValue>;

// One of the add-in's own objects, kept by the stand-in as it keeps any object handed to it.
class ForeignObject final : public host::ComObject {
 public:
  explicit ForeignObject(Dispatch object) : object(std::move(object)) {}
  const Dispatch object;
};

// The dispatch ids of the events. The add-in reads them from the type information, so they are
// deliberately not 1, 2, 3.
constexpr DISPID kActivate = 0xF101;
constexpr DISPID kBeforeFolderSwitch = 0xF103;
constexpr DISPID kViewSwitch = 0xF106;
constexpr DISPID kClose = 0xF108;
constexpr DISPID kNewExplorer = 0xF201;
constexpr DISPID kOptionsPagesAdd = 0xF305;
constexpr DISPID kClick = 0xF401;
constexpr DISPID kOnUpdate = 0xF501;
constexpr DISPID kAdvancedSearchComplete = 0xF0FA;
constexpr DISPID kAdvancedSearchStopped = 0xF0FB;
constexpr DISPID kItemAdd = 0xF601;
constexpr DISPID kItemChange = 0xF602;
constexpr DISPID kItemRemove = 0xF603;

// A call with too few arguments raises InvalidProcedureCall attributed to Outlook, rather than
// reading past the end of the arguments.
const Variant& Arg(const Args& args, size_t index) {
  if (index >= args.size()) throw ComError::Vb(vberr::InvalidProcedureCall, "Outlook");
  return args[index].AsVariant();
}

// Both helpers go through Arg, so a missing text or number argument raises the same error.
std::string TextArg(const Args& args, size_t index) { return Arg(args, index).ToString(); }
int32_t LongArg(const Args& args, size_t index) { return Arg(args, index).ToLong(); }

// An event whose last argument is a by-reference Boolean the sink may set (Cancel).
void FireCancellable(FakeAutomation& source, DISPID id, const Dispatch& first, bool& cancel) {
  VARIANT_BOOL flag = cancel ? VARIANT_TRUE : VARIANT_FALSE;
  // Invoke takes its arguments in reverse order: args[0] is the last parameter, Cancel, and
  // args[1] is the first, the object.
  VARIANT args[2];  // last first
  args[0].vt = VT_BOOL | VT_BYREF;
  args[0].pboolVal = &flag;
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = first.Get();
  source.Fire(id, args, 2);
  cancel = flag != VARIANT_FALSE;
}

// The same reversal for any number of objects: for {pages, folder}, args[1] holds pages and
// args[0] holds folder. The VARIANTs borrow the dispatch pointers, which the objects vector holds
// for the length of the call.
void FireObjects(FakeAutomation& source, DISPID id, const std::vector<Dispatch>& objects) {
  std::vector<VARIANT> args(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    args[objects.size() - 1 - i].vt = VT_DISPATCH;
    args[objects.size() - 1 - i].pdispVal = objects[i].Get();
  }
  source.Fire(id, args.data(), static_cast<UINT>(args.size()));
}

// A property the host lets the add-in read and write.
template <typename Get, typename Set>
void Property(FakeAutomation& face, const char* name, Get get, Set set) {
  // The getter goes into methods, so a property read and a call without arguments reach the same
  // handler, and any arguments are ignored.
  face.methods[name] = [get](Args&) { return AutoValue(get()); };
  face.puts[name] = [set](const AutoValue& value) {
    set(value);
    return false;  // the stand-in keeps the value, not the face
  };
}

template <typename Get>
void ReadOnly(FakeAutomation& face, const char* name, Get get) {
  // Registers only a getter; no put handler is added for the name.
  face.methods[name] = [get](Args&) { return AutoValue(get()); };
}

// A value-only object built per call (an item's link or property), not a host object.
Dispatch Record(std::map<std::string, AutoValue> properties) {
  // The properties are stored once when the record is made, so a record never shows later changes
  // to the item it was read from.
  Dispatch record = FakeAutomation::Make();
  FakeAutomation::Of(record).properties = std::move(properties);
  return record;
}

// Both handlers keep their own copy of the records. Item counts from 1: of three records, Item(1)
// is records[0], while Item(0) or Item(4) raises InvalidProcedureCall.
Dispatch RecordList(const std::vector<Dispatch>& records) {
  Dispatch list = FakeAutomation::Make();
  auto& face = FakeAutomation::Of(list);
  face.methods["count"] = [records](Args&) {
    return AutoValue(static_cast<int32_t>(records.size()));
  };
  face.methods["item"] = [records](Args& args) {
    const int32_t index = LongArg(args, 0);
    if (index < 1 || index > static_cast<int32_t>(records.size()))
      throw ComError::Vb(vberr::InvalidProcedureCall, "Outlook");
    return AutoValue(records[static_cast<size_t>(index - 1)]);
  };
  return list;
}

// True only for a plain value that holds a string; CollectionOf uses it to decide between Item by
// name and Item by position, so "3" as text is looked up as a name and 3 as a number as a
// position.
bool IsText(const AutoValue& value) {
  return value.GetKind() == AutoValue::Kind::Value &&
         value.AsVariant().GetKind() == Variant::Kind::String;
}

// A host collection's Count and Item: by position from 1, and by name where the collection
// names its members. One that only lists them is indexed over that list, as the host raises 5 for
// a position outside it.
template <typename Collection, typename Face>
void CollectionOf(FakeAutomation& face, Collection* collection, Face faceOf) {
  ReadOnly(face, "count", [collection] { return collection->Count(); });
  // The collection's member functions pick the lookup at compile time: a text argument goes to
  // Item(string) when the collection has one; otherwise the argument is read as a number and
  // passed to Item(int32_t); and failing that it indexes All() from 1. A collection with
  // Item(string) but no Item(int32_t) therefore serves Item("Inbox") by name and Item(2) as
  // all[1].
  face.methods["item"] = [collection, faceOf](Args& args) {
    if constexpr (requires { collection->Item(std::string()); }) {
      if (IsText(args.at(0))) return AutoValue(faceOf(collection->Item(TextArg(args, 0))));
    }
    if constexpr (requires { collection->Item(int32_t{1}); }) {
      return AutoValue(faceOf(collection->Item(LongArg(args, 0))));
    } else {
      // All() is fetched on each call, so a position reflects the collection's members at the time
      // of the call.
      const auto all = collection->All();
      const int32_t index = LongArg(args, 0);
      if (index < 1 || index > static_cast<int32_t>(all.size()))
        throw ComError::Vb(vberr::InvalidProcedureCall, "Outlook");
      return AutoValue(faceOf(all[static_cast<size_t>(index - 1)]));
    }
  };
}

}  // namespace

StandInAutomation::StandInAutomation(outlook::OutlookStandIn& standIn) : standIn_(standIn) {}

// The signal handlers capture references to their faces' FakeAutomation, so every handler is
// disconnected before objects_ and faces_ release the faces; otherwise a signal could fire into a
// face that no longer exists.
StandInAutomation::~StandInAutomation() {
  for (const auto& disconnect : disconnects_) disconnect();
  objects_.clear();
  faces_.clear();
}

// True as soon as any face built so far has an event sink attached.
bool StandInAutomation::AnyListened() const {
  for (const auto& [object, face] : faces_) {
    if (FakeAutomation::Of(face).HasSink()) return true;
  }
  return false;
}

// The application's face is built on the first call, and later calls return the same dispatch from
// faces_.
Dispatch StandInAutomation::Application() { return Face(host::ObjectPtr(standIn_.Application())); }

Dispatch StandInAutomation::ForeignOf(const host::ObjectPtr& object) {
  const auto* foreign = dynamic_cast<const ForeignObject*>(object.get());
  return foreign != nullptr ? foreign->object : Dispatch();
}

// A null object gives Nothing. A ForeignObject gives back the add-in's own dispatch, so an object
// the add-in handed in returns as the same pointer. Otherwise the cached face is used, or one is
// built and recorded in both maps, keyed by the object's raw pointer and by the face's dispatch
// pointer.
Dispatch StandInAutomation::Face(const host::ObjectPtr& object) {
  if (!object) return Dispatch();
  if (const Dispatch foreign = ForeignOf(object); !foreign.IsNothing()) return foreign;
  if (const auto known = faces_.find(object.get()); known != faces_.end()) return known->second;
  const Dispatch face = Build(object);
  faces_[object.get()] = face;
  objects_[face.Get()] = object;
  return face;
}

host::ObjectPtr StandInAutomation::ObjectOf(const AutoValue& value) {
  const Dispatch object = win32::MaybeObjectOf(value);
  if (object.IsNothing()) return nullptr;
  if (const auto known = objects_.find(object.Get()); known != objects_.end()) return known->second;
  return host::ObjectPtr(std::make_shared<ForeignObject>(object));
}

// Tries each host kind in turn and the first match builds the face; the const_casts let the
// handlers call the host objects' setters. The face lambda captures this, so the handlers rely on
// this object outliving the faces, which the destructor's order of steps keeps.
Dispatch StandInAutomation::Build(const host::ObjectPtr& object) {
  const auto face = [this](const auto& stood) { return Face(host::ObjectPtr(stood)); };
  const auto* const raw = object.get();

  if (auto app = dynamic_cast<const host::Application*>(raw)) {
    auto* a = const_cast<host::Application*>(app);
    // The events this face offers, each with its dispatch id and parameter names; the handlers
    // connected below fire these ids.
    Dispatch made = FakeAutomation::Make(
        {{L"AdvancedSearchComplete", kAdvancedSearchComplete, {L"SearchObject"}},
         {L"AdvancedSearchStopped", kAdvancedSearchStopped, {L"SearchObject"}}});
    auto& f = FakeAutomation::Of(made);
    // AdvancedSearch(Scope, Filter, SearchSubFolders, Tag): the last three may be left out.
    f.methods["advancedsearch"] = [a, face](Args& args) {
      // A trailing argument that is absent or passed as Missing takes its default, so
      // AdvancedSearch(scope) alone searches with an empty filter, without subfolders and with an
      // empty tag.
      const auto given = [&args](size_t i) {
        return i < args.size() && args[i].GetKind() != AutoValue::Kind::Missing;
      };
      // The returned face is the one that is cached for the search, so the face later passed by
      // the completion or stop event is the same dispatch the add-in got from this call.
      return AutoValue(face(a->AdvancedSearch(TextArg(args, 0), given(1) ? TextArg(args, 1) : "",
                                              given(2) && win32::AsBool(args[2]),
                                              given(3) ? TextArg(args, 3) : "")));
    };
    // Completion and stop are relayed as events of the application face, each carrying the
    // search's face.
    const int complete = a->AdvancedSearchComplete.Connect([&f, face](const host::SearchPtr& s) {
      FireObjects(f, kAdvancedSearchComplete, {face(s)});
    });
    const int stopped = a->AdvancedSearchStopped.Connect([&f, face](const host::SearchPtr& s) {
      FireObjects(f, kAdvancedSearchStopped, {face(s)});
    });
    disconnects_.push_back([a, complete, stopped] {
      a->AdvancedSearchComplete.Disconnect(complete);
      a->AdvancedSearchStopped.Disconnect(stopped);
    });
    ReadOnly(f, "version", [a] { return a->Version(); });
    ReadOnly(f, "explorers", [a, face] { return face(a->Explorers()); });
    ReadOnly(f, "activeexplorer", [a, face] { return face(a->ActiveExplorer()); });
    ReadOnly(f, "comaddins", [a, face] { return face(a->COMAddIns()); });
    f.methods["getnamespace"] = [a, face](Args& args) {
      return AutoValue(face(a->GetNamespace(TextArg(args, 0))));
    };
    return made;
  }

  if (auto list = dynamic_cast<const host::COMAddIns*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    // This collection is indexed by text only and offers no Count.
    FakeAutomation::Of(made).methods["item"] = [list, face](Args& args) {
      return AutoValue(face(list->Item(TextArg(args, 0))));
    };
    return made;
  }

  if (auto addIn = dynamic_cast<const host::COMAddIn*>(raw)) {
    auto* a = const_cast<host::COMAddIn*>(addIn);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "progid", [a] { return a->ProgId(); });
    Property(
        f, "object", [a, face] { return face(a->Object()); },
        [a, this](const AutoValue& value) { a->SetObject(ObjectOf(value)); });
    // Listed as by reference, like the other properties below that take an object.
    f.byReference.insert("object");
    return made;
  }

  if (auto windows = dynamic_cast<const host::Explorers*>(raw)) {
    auto* w = const_cast<host::Explorers*>(windows);
    // Its NewExplorer event passes the face of the new window.
    Dispatch made = FakeAutomation::Make({{L"NewExplorer", kNewExplorer, {L"Explorer"}}});
    auto& f = FakeAutomation::Of(made);
    CollectionOf(f, w, face);
    // f refers into the face's FakeAutomation, which lives for as long as faces_ holds the face.
    const int id = w->NewExplorer.Connect([&f, face](const host::ExplorerPtr& window) {
      FireObjects(f, kNewExplorer, {face(window)});
    });
    disconnects_.push_back([w, id] { w->NewExplorer.Disconnect(id); });
    return made;
  }

  if (auto window = dynamic_cast<const host::Explorer*>(raw)) {
    auto* w = const_cast<host::Explorer*>(window);
    Dispatch made = FakeAutomation::Make(
        {{L"Activate", kActivate, {}},
         {L"BeforeFolderSwitch", kBeforeFolderSwitch, {L"NewFolder", L"Cancel"}},
         {L"ViewSwitch", kViewSwitch, {}},
         {L"Close", kClose, {}}});
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "application", [w, face] { return face(w->Application()); });
    ReadOnly(f, "commandbars", [w, face] { return face(w->CommandBars()); });
    ReadOnly(f, "selection", [w, face] { return face(w->Selection()); });
    Property(
        f, "currentfolder", [w, face] { return face(w->CurrentFolder()); },
        [w, this](const AutoValue& value) {
          const host::FolderPtr folder = dynamic_pointer_cast<host::Folder>(ObjectOf(value));
          if (!folder) throw ComError::Vb(vberr::TypeMismatch, "Outlook");
          w->SetCurrentFolder(folder);
        });
    f.byReference.insert("currentfolder");
    Property(
        f, "currentview", [w] { return w->CurrentView(); },
        [w](const AutoValue& value) { w->SetCurrentView(value.AsVariant().ToString()); });
    // These events carry no arguments and are fired with none.
    const int activate = w->Activate.Connect([&f] { f.Fire(kActivate, nullptr, 0); });
    const int viewSwitch = w->ViewSwitch.Connect([&f] { f.Fire(kViewSwitch, nullptr, 0); });
    const int close = w->Close.Connect([&f] { f.Fire(kClose, nullptr, 0); });
    const int before =
        w->BeforeFolderSwitch.Connect([&f, face](const host::FolderPtr& next, bool& cancel) {
          FireCancellable(f, kBeforeFolderSwitch, face(next), cancel);
        });
    disconnects_.push_back([w, activate, viewSwitch, close, before] {
      w->Activate.Disconnect(activate);
      w->ViewSwitch.Disconnect(viewSwitch);
      w->Close.Disconnect(close);
      w->BeforeFolderSwitch.Disconnect(before);
    });
    return made;
  }

  if (auto ns = dynamic_cast<const host::NameSpace*>(raw)) {
    auto* n = const_cast<host::NameSpace*>(ns);
    Dispatch made =
        FakeAutomation::Make({{L"OptionsPagesAdd", kOptionsPagesAdd, {L"Pages", L"Folder"}}});
    auto& f = FakeAutomation::Of(made);
    // A fixed value read from properties; the comment names the class constant it stands for.
    f.properties["class"] = 1;  // olNamespace
    ReadOnly(f, "folders", [n, face] { return face(n->Folders()); });
    f.methods["getdefaultfolder"] = [n, face](Args& args) {
      // The folder kind is passed through as a number without any checks here.
      return AutoValue(face(n->GetDefaultFolder(LongArg(args, 0))));
    };
    f.methods["pickfolder"] = [n, face](Args&) { return AutoValue(face(n->PickFolder())); };
    const int id = n->OptionsPagesAdd.Connect(
        [&f, face](const Ref<host::PropertyPages>& pages, const host::FolderPtr& folder) {
          // Pages first and folder second, as the event declares them; FireObjects reverses them
          // for Invoke.
          FireObjects(f, kOptionsPagesAdd, {face(pages), face(folder)});
        });
    disconnects_.push_back([n, id] { n->OptionsPagesAdd.Disconnect(id); });
    return made;
  }

  if (auto pages = dynamic_cast<const host::PropertyPages*>(raw)) {
    auto* p = const_cast<host::PropertyPages*>(pages);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "count", [p] { return p->Count(); });
    f.methods["add"] = [p, this](Args& args) {
      // The page is the add-in's own control object, so ObjectOf wraps it as a ForeignObject. The
      // title is optional and empty when it is left out, and the call returns Empty.
      p->Add(ObjectOf(args.at(0)), args.size() > 1 ? TextArg(args, 1) : std::string());
      return AutoValue();
    };
    return made;
  }

  if (auto folders = dynamic_cast<const host::Folders*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    CollectionOf(f, folders, face);
    return made;
  }

  if (auto folder = dynamic_cast<const host::Folder*>(raw)) {
    auto* d = const_cast<host::Folder*>(folder);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    f.properties["class"] = 2;  // olFolder
    ReadOnly(f, "name", [d] { return d->Name(); });
    ReadOnly(f, "entryid", [d] { return d->EntryID(); });
    ReadOnly(f, "storeid", [d] { return d->StoreID(); });
    ReadOnly(f, "folderpath", [d] { return d->FolderPath(); });
    ReadOnly(f, "parent", [d, face] { return face(d->Parent()); });
    ReadOnly(f, "defaultitemtype", [d] { return d->DefaultItemType(); });
    ReadOnly(f, "folders", [d, face] { return face(d->Folders()); });
    ReadOnly(f, "items", [d, face] { return face(d->Items()); });
    ReadOnly(f, "views", [d, face] { return face(d->Views()); });
    // The Boolean is wrapped in a Variant for the getter, and an assigned value is read through
    // AsBool.
    Property(
        f, "webviewon", [d] { return Variant(d->WebViewOn()); },
        [d](const AutoValue& value) { d->SetWebViewOn(win32::AsBool(value)); });
    Property(
        f, "webviewurl", [d] { return d->WebViewURL(); },
        [d](const AutoValue& value) { d->SetWebViewURL(value.AsVariant().ToString()); });
    return made;
  }

  if (auto items = dynamic_cast<const host::Items*>(raw)) {
    auto* i = const_cast<host::Items*>(items);
    Dispatch made = FakeAutomation::Make({{L"ItemAdd", kItemAdd, {L"Item"}},
                                          {L"ItemChange", kItemChange, {L"Item"}},
                                          {L"ItemRemove", kItemRemove, {}}});
    auto& f = FakeAutomation::Of(made);
    CollectionOf(f, items, face);
    f.methods["setcolumns"] = [this, i](Args& args) {
      calls_.SetColumns(TextArg(args, 0));
      i->SetColumns(TextArg(args, 0));
      return AutoValue();
    };
    calls_.Count(f, "Items", nullptr, "item", "Items.Item");
    const int add = i->ItemAdd.Connect(
        [&f, face](const host::ItemPtr& item) { FireObjects(f, kItemAdd, {face(item)}); });
    const int change = i->ItemChange.Connect(
        [&f, face](const host::ItemPtr& item) { FireObjects(f, kItemChange, {face(item)}); });
    // ItemRemove carries no item, as the host's event does not.
    const int remove = i->ItemRemove.Connect([&f] { f.Fire(kItemRemove, nullptr, 0); });
    disconnects_.push_back([i, add, change, remove] {
      i->ItemAdd.Disconnect(add);
      i->ItemChange.Disconnect(change);
      i->ItemRemove.Disconnect(remove);
    });
    return made;
  }

  if (auto search = dynamic_cast<const host::Search*>(raw)) {
    auto* s = const_cast<host::Search*>(search);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "tag", [s] { return s->Tag(); });
    ReadOnly(f, "filter", [s] { return s->Filter(); });
    ReadOnly(f, "scope", [s] { return s->Scope(); });
    ReadOnly(f, "searchsubfolders", [s] { return Variant(s->SearchSubFolders()); });
    ReadOnly(f, "results", [s, face] { return face(s->Results()); });
    f.methods["stop"] = [s](Args&) {
      s->Stop();
      return AutoValue();
    };
    return made;
  }

  if (auto results = dynamic_cast<const host::Results*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    // Results offers only its count.
    ReadOnly(FakeAutomation::Of(made), "count", [results] { return results->Count(); });
    return made;
  }

  if (auto selection = dynamic_cast<const host::Selection*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    CollectionOf(f, selection, face);
    return made;
  }

  if (auto item = dynamic_cast<const host::Item*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "class", [item] { return item->Class(); });
    ReadOnly(f, "entryid", [item] { return item->EntryID(); });
    ReadOnly(f, "subject", [item] { return item->Subject(); });
    // The links are built afresh on each read, as records of Type and Name, so two reads return
    // different dispatches with equal contents.
    ReadOnly(f, "links", [item] {
      std::vector<Dispatch> links;
      for (const host::Link& link : item->Links())
        links.push_back(Record({{"type", link.Type}, {"name", link.Name}}));
      return RecordList(links);
    });
    ReadOnly(f, "itemproperties", [item] {
      Dispatch properties = FakeAutomation::Make();
      // Any name yields a record, with the value read at the time of the call; the item is not
      // looked up by position.
      FakeAutomation::Of(properties).methods["item"] = [item](Args& args) {
        const std::string name = TextArg(args, 0);
        return AutoValue(Record({{"name", name}, {"value", item->ItemProperty(name)}}));
      };
      return properties;
    });
    // Any other name reads the property of that name, as the host's items have one member per
    // built-in property.
    f.anyProperty = [item](const std::string& name) { return AutoValue(item->ItemProperty(name)); };
    calls_.Count(f, "Item", "Item part");
    return made;
  }

  if (auto views = dynamic_cast<const host::Views*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    CollectionOf(f, views, face);
    return made;
  }

  if (auto view = dynamic_cast<const host::View*>(raw)) {
    auto* v = const_cast<host::View*>(view);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "name", [v] { return v->Name(); });
    Property(
        f, "xml", [v] { return v->XML(); },
        [v](const AutoValue& value) { v->SetXML(value.AsVariant().ToString()); });
    f.methods["copy"] = [v, face](Args& args) {
      // The second argument is optional and defaults to 0 when it is left out.
      return AutoValue(face(v->Copy(TextArg(args, 0), args.size() > 1 ? LongArg(args, 1) : 0)));
    };
    f.methods["save"] = [v](Args&) {
      v->Save();
      return AutoValue();
    };
    f.methods["delete"] = [v](Args&) {
      v->Delete();
      return AutoValue();
    };
    return made;
  }

  if (auto bars = dynamic_cast<const host::CommandBars*>(raw)) {
    auto* b = const_cast<host::CommandBars*>(bars);
    Dispatch made = FakeAutomation::Make({{L"OnUpdate", kOnUpdate, {}}});
    auto& f = FakeAutomation::Of(made);
    // Bars are reached by name only.
    f.methods["item"] = [b, face](Args& args) {
      return AutoValue(face(b->Item(TextArg(args, 0))));
    };
    const int id = b->OnUpdate.Connect([&f] { f.Fire(kOnUpdate, nullptr, 0); });
    disconnects_.push_back([b, id] { b->OnUpdate.Disconnect(id); });
    return made;
  }

  if (auto bar = dynamic_cast<const host::CommandBar*>(raw)) {
    auto* b = const_cast<host::CommandBar*>(bar);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "name", [b] { return b->Name(); });
    ReadOnly(f, "controls", [b, face] { return face(b->Controls()); });
    Property(
        f, "protection", [b] { return b->Protection(); },
        [b](const AutoValue& value) { b->SetProtection(value.AsVariant().ToLong()); });
    // FindControl(Type, Id, Tag, Visible, Recursive)
    f.methods["findcontrol"] = [b, face](Args& args) {
      // A missing or absent Type becomes 0, meaning any type; Tag is the third argument and Id,
      // Visible and Recursive are not used. Because Tag is read through Arg, a call with fewer
      // than three arguments raises InvalidProcedureCall.
      const bool anyType = args.empty() || args[0].GetKind() == AutoValue::Kind::Missing;
      return AutoValue(face(b->FindControl(anyType ? 0 : LongArg(args, 0), TextArg(args, 2))));
    };
    return made;
  }

  if (auto controls = dynamic_cast<const host::CommandBarControls*>(raw)) {
    auto* c = const_cast<host::CommandBarControls*>(controls);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    CollectionOf(f, c, face);
    // Add(Type, Id, Parameter, Before, Temporary)
    f.methods["add"] = [c, face](Args& args) {
      // Type is required. Id, Parameter and Before are ignored, and Temporary counts only when it
      // is given and true.
      const bool temporary = args.size() > 4 && args[4].GetKind() != AutoValue::Kind::Missing &&
                             win32::AsBool(args[4]);
      return AutoValue(face(c->Add(LongArg(args, 0), temporary)));
    };
    return made;
  }

  if (auto control = dynamic_cast<const host::CommandBarControl*>(raw)) {
    auto* c = const_cast<host::CommandBarControl*>(control);
    // Only buttons offer the Click event; a face built for any other type of control has no
    // events.
    Dispatch made = c->Type() == host::msoControlButton
                        ? FakeAutomation::Make({{L"Click", kClick, {L"Ctrl", L"CancelDefault"}}})
                        : FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "type", [c] { return c->Type(); });
    ReadOnly(f, "controls", [c, face] { return face(c->Controls()); });
    // Registers a text property through a pair of member-function pointers; the number helper
    // below does the same for 32-bit numbers through ToLong.
    const auto text = [&f, c](const char* name, std::string (host::CommandBarControl::*get)() const,
                              void (host::CommandBarControl::*set)(const std::string&)) {
      Property(
          f, name, [c, get] { return (c->*get)(); },
          [c, set](const AutoValue& value) { (c->*set)(value.AsVariant().ToString()); });
    };
    text("caption", &host::CommandBarControl::Caption, &host::CommandBarControl::SetCaption);
    text("tag", &host::CommandBarControl::Tag, &host::CommandBarControl::SetTag);
    text("tooltiptext", &host::CommandBarControl::TooltipText,
         &host::CommandBarControl::SetTooltipText);
    const auto number = [&f, c](const char* name, int32_t (host::CommandBarControl::*get)() const,
                                void (host::CommandBarControl::*set)(int32_t)) {
      Property(
          f, name, [c, get] { return (c->*get)(); },
          [c, set](const AutoValue& value) { (c->*set)(value.AsVariant().ToLong()); });
    };
    number("priority", &host::CommandBarControl::Priority, &host::CommandBarControl::SetPriority);
    number("state", &host::CommandBarControl::State, &host::CommandBarControl::SetState);
    number("style", &host::CommandBarControl::Style, &host::CommandBarControl::SetStyle);
    // The host takes a button's faces as picture objects assigned by reference; the stand-in
    // keeps a description of what it was handed, not the picture, and answers Nothing.
    f.byReference.insert({"picture", "mask"});
    for (const char* face : {"picture", "mask"}) {
      f.methods[face] = [](Args&) { return AutoValue(Dispatch()); };
    }
    // What gets stored is DescribeFace's account of the assigned value, and returning false leaves
    // the face without it, so reads still give Nothing.
    f.puts["picture"] = [c](const AutoValue& value) {
      c->SetPicture(DescribeFace(value));
      return false;
    };
    f.puts["mask"] = [c](const AutoValue& value) {
      c->SetMask(DescribeFace(value));
      return false;
    };
    Property(
        f, "enabled", [c] { return Variant(c->Enabled()); },
        [c](const AutoValue& value) { c->SetEnabled(win32::AsBool(value)); });
    Property(
        f, "visible", [c] { return Variant(c->Visible()); },
        [c](const AutoValue& value) { c->SetVisible(win32::AsBool(value)); });
    const int id = c->Click.Connect(
        [&f, face](const host::CommandBarControlPtr& clicked, bool& cancelDefault) {
          FireCancellable(f, kClick, face(clicked), cancelDefault);
        });
    disconnects_.push_back([c, id] { c->Click.Disconnect(id); });
    return made;
  }

  if (auto session = dynamic_cast<const host::CdoSession*>(raw)) {
    auto* c = const_cast<host::CdoSession*>(session);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    // Logon(ProfileName, Password, ShowDialog, NewSession, ParentWindow)
    f.methods["logon"] = [c](Args& args) {
      // Every Logon argument is optional: the profile and password default to empty, ShowDialog
      // and NewSession to false, and ParentWindow to 0.
      const auto flag = [&args](size_t i) {
        return i < args.size() && args[i].GetKind() != AutoValue::Kind::Missing &&
               win32::AsBool(args[i]);
      };
      c->Logon(args.empty() ? "" : TextArg(args, 0), args.size() > 1 ? TextArg(args, 1) : "",
               flag(2), flag(3), args.size() > 4 ? LongArg(args, 4) : 0);
      return AutoValue();
    };
    f.methods["getfolder"] = [c, face](Args& args) {
      // Both the folder id and the store id are required.
      return AutoValue(face(c->GetFolder(TextArg(args, 0), TextArg(args, 1))));
    };
    return made;
  }

  if (auto cdoFolder = dynamic_cast<const host::CdoFolder*>(raw)) {
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "name", [cdoFolder] { return cdoFolder->Name(); });
    ReadOnly(f, "hiddenmessages", [cdoFolder, face] { return face(cdoFolder->HiddenMessages()); });
    return made;
  }

  if (auto messages = dynamic_cast<const host::CdoMessages*>(raw)) {
    auto* m = const_cast<host::CdoMessages*>(messages);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    // Filter.Subject = text restricts the walk; Filter = Nothing lifts it.
    Dispatch filter = FakeAutomation::Make();
    FakeAutomation::Of(filter).properties["subject"] = "";
    FakeAutomation::Of(filter).puts["subject"] = [m](const AutoValue& value) {
      m->SetFilterSubject(value.AsVariant().ToString());
      return true;
    };
    f.properties["filter"] = filter;
    // The assigned value is ignored: any assignment to Filter lifts the filter and empties the
    // subject, while the same filter object stays in place.
    f.puts["filter"] = [m, filter](const AutoValue&) {
      m->ClearFilter();
      FakeAutomation::Of(filter).properties["subject"] = "";
      return false;
    };
    f.byReference.insert("filter");
    CollectionOf(f, m, face);
    f.methods["add"] = [m, face](Args& args) {
      return AutoValue(face(m->Add(args.empty() ? "" : TextArg(args, 0))));
    };
    f.methods["getfirst"] = [m, face](Args&) { return AutoValue(face(m->GetFirst())); };
    f.methods["getnext"] = [m, face](Args&) { return AutoValue(face(m->GetNext())); };
    return made;
  }

  if (auto message = dynamic_cast<const host::CdoMessage*>(raw)) {
    auto* m = const_cast<host::CdoMessage*>(message);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    Property(
        f, "subject", [m] { return m->Subject(); },
        [m](const AutoValue& value) { m->SetSubject(value.AsVariant().ToString()); });
    f.methods["update"] = [m](Args&) {
      m->Update();
      return AutoValue();
    };
    f.methods["delete"] = [m](Args&) {
      m->Delete();
      return AutoValue();
    };
    return made;
  }

  if (auto safe = dynamic_cast<const host::SafeMailItem*>(raw)) {
    auto* m = const_cast<host::SafeMailItem*>(safe);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    Property(
        f, "item", [m, face] { return face(m->Item()); },
        [m, this](const AutoValue& value) { m->SetItem(ObjectOf(value)); });
    f.byReference.insert("item");
    ReadOnly(f, "body", [m] { return m->Body(); });
    Property(
        f, "text", [m] { return m->Body(); },
        [m](const AutoValue& value) { m->SetText(value.AsVariant().ToString()); });
    // Any other name is a property of the attached item ("SenderName", "To").
    f.anyProperty = [m](const std::string& name) { return AutoValue(m->Property(name)); };
    return made;
  }

  // The folder home page, as a browser's document object model offers it to a control the
  // page hosts: elements by id, their inline styles, the object an object element hosts.
  if (auto page = dynamic_cast<const host::HtmlDocument*>(raw)) {
    auto* p = const_cast<host::HtmlDocument*>(page);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    f.methods["getelementbyid"] = [p, face](Args& args) {
      const auto element = p->GetElementById(TextArg(args, 0));
      // An unknown id gives Null rather than Nothing, as a browser's document does.
      return element ? AutoValue(face(element)) : AutoValue(Variant::Null());
    };
    ReadOnly(f, "body", [p, face] { return face(p->Body()); });
    return made;
  }
  if (auto element = dynamic_cast<const host::HtmlElement*>(raw)) {
    auto* e = const_cast<host::HtmlElement*>(element);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "id", [e] { return e->Id(); });
    ReadOnly(f, "style", [e, face] { return face(e->Style()); });
    f.methods["getattribute"] = [e](Args& args) {
      // Both the name and the flags argument are required.
      return AutoValue(e->GetAttribute(TextArg(args, 0), LongArg(args, 1)));
    };
    // Decided once, when the face is built: an element that has no hosted object at that point
    // keeps a face without this property.
    if (e->Object()) ReadOnly(f, "object", [e, face] { return face(e->Object()); });
    return made;
  }
  if (auto style = dynamic_cast<const host::HtmlStyle*>(raw)) {
    auto* s = const_cast<host::HtmlStyle*>(style);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    // Only these six inline style names are offered, each read and written as text under its own
    // name.
    for (const char* name : {"left", "top", "width", "height", "position", "display"}) {
      Property(
          f, name, [s, name] { return s->Get(name); },
          [s, name](const AutoValue& value) { s->Set(name, value.AsVariant().ToString()); });
    }
    return made;
  }
  if (auto control = dynamic_cast<const host::ViewControl*>(raw)) {
    auto* c = const_cast<host::ViewControl*>(control);
    Dispatch made = FakeAutomation::Make();
    auto& f = FakeAutomation::Of(made);
    ReadOnly(f, "activefolder", [c, face] { return face(c->ActiveFolder()); });
    ReadOnly(f, "view", [c] { return c->View(); });
    Property(
        f, "filter", [c] { return c->Filter(); },
        [c](const AutoValue& value) { c->SetFilter(value.AsVariant().ToString()); });
    f.methods["customizeview"] = [c](Args&) {
      c->CustomizeView();
      return AutoValue();
    };
    return made;
  }

  // Any other object of the stand-in: the add-in reaches nothing of it by name.
  return FakeAutomation::Make();
}

}  // namespace kov::wintest
