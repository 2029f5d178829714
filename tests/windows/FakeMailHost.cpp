/*
 * Builds the fake mail client out of FakeAutomation objects wired together with lambdas.
 * Collections answer Count and Item, folders carry fixed properties and nested collections, and
 * command bars create controls on demand. The constructor links the application, namespace, store
 * with subfolders, explorer, command bars and add-ins list. Several lambdas capture this, so the
 * host must stay at its address for as long as its objects are called. SwitchTo, ClickControl and
 * CloseWindow play the person's actions through the same hooks and events a sink sees.
 */
#include "FakeMailHost.h"

#include <oleauto.h>

#include "PictureFace.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "host/CommandBars.h"
#include "host/NameSpace.h"

namespace kov::wintest {
namespace {

using win32::AutoValue;
using win32::Dispatch;
using List = std::shared_ptr<std::vector<Dispatch>>;

// A 1-based collection answering Count and Item(index) or Item(name).
Dispatch Collection(const List& items) {
  // The items vector is shared, so items added to it later, as a bar's Add does, show up in Count
  // and Item.
  Dispatch collection = FakeAutomation::Make();
  auto& c = FakeAutomation::Of(collection);
  c.methods["count"] = [items](auto&) { return AutoValue(static_cast<int32_t>(items->size())); };
  c.methods["item"] = [items](auto& args) {
    const Variant& key = args.at(0).AsVariant();
    // A string key matches each item's name property; any other key is read as a 1-based number,
    // so Item(1) is the first item and Item(0) or Item(size + 1) raises invalid procedure call.
    if (key.GetKind() == Variant::Kind::String) {
      for (const Dispatch& item : *items) {
        // Prop uses at(), so an item with no name property throws out of the lookup.
        if (TextEquals(FakeMailHost::Prop(item, "name").AsVariant().ToString(), key.ToString())) {
          return AutoValue(item);
        }
      }
      throw ComError::Vb(vberr::InvalidProcedureCall);
    }
    const int32_t index = key.ToLong();
    if (index < 1 || index > static_cast<int32_t>(items->size())) {
      throw ComError::Vb(vberr::InvalidProcedureCall);
    }
    return AutoValue(items->at(static_cast<size_t>(index - 1)));
  };
  return collection;
}

// Each folder gets empty Folders and Items collections and one table view. The entry id is built
// from the name, so Inbox gets EID-Inbox, and every folder reports the same store id.
Dispatch MakeFolder(const std::string& name, const std::string& path, int32_t itemType,
                    const Dispatch& parent) {
  Dispatch folder = FakeAutomation::Make();
  auto& p = FakeAutomation::Of(folder).properties;
  p["class"] = 2;  // olFolder
  p["name"] = name;
  p["entryid"] = "EID-" + name;
  p["storeid"] = "SID-1";
  p["folderpath"] = path;
  p["defaultitemtype"] = itemType;
  p["parent"] = parent;
  p["webviewon"] = Variant(false);
  p["webviewurl"] = "";
  p["folders"] = Collection(std::make_shared<std::vector<Dispatch>>());
  p["items"] = Collection(std::make_shared<std::vector<Dispatch>>());
  Dispatch view = FakeAutomation::Make();
  FakeAutomation::Of(view).properties["name"] = "Messages";
  FakeAutomation::Of(view).properties["xml"] = "<view type=\"table\"><filter/></view>";
  p["views"] = Collection(std::make_shared<std::vector<Dispatch>>(std::vector<Dispatch>{view}));
  return folder;
}

// Builds a command bar whose Controls.Add creates a control, records it both in this bar's own
// list and in all, and returns it. FindControl searches all, so it sees controls from every bar
// sharing that list.
Dispatch MakeBar(const std::string& name, const List& all) {
  Dispatch bar = FakeAutomation::Make();
  auto mine = std::make_shared<std::vector<Dispatch>>();
  Dispatch controls = Collection(mine);
  FakeAutomation::Of(controls).methods["add"] = [mine, all](auto& args) {
    // Add's first argument is the control type; a fifth argument, when given, becomes Temporary,
    // otherwise false.
    const int32_t type = args.at(0).AsVariant().ToLong();
    // Only buttons source Click, with Ctrl and CancelDefault as its parameters.
    Dispatch control =
        type == host::msoControlButton
            ? FakeAutomation::Make({{L"Click", kClickId, {L"Ctrl", L"CancelDefault"}}})
            : FakeAutomation::Make();
    auto& p = FakeAutomation::Of(control).properties;
    p["type"] = type;
    p["temporary"] = args.size() > 4 ? args.at(4) : AutoValue(Variant(false));
    for (const char* text : {"caption", "tag", "tooltiptext", "name"}) p[text] = "";
    for (const char* number : {"state", "style", "priority"}) p[number] = 0;
    p["enabled"] = Variant(true);
    p["visible"] = Variant(true);
    if (type == host::msoControlButton) {
      // A button's faces are picture objects, assigned by reference; the host takes nothing else.
      auto& f = FakeAutomation::Of(control);
      f.byReference.insert({"picture", "mask"});
      for (const char* face : {"picture", "mask"}) {
        p[face] = Dispatch();
        // A face write is kept only when DescribeFace reports a bitmap; any other value is dropped
        // while the put still succeeds.
        f.puts[face] = [](const AutoValue& value) {
          return DescribeFace(value).starts_with("bitmap ");
        };
      }
    }
    if (type == host::msoControlPopup) {
      // A popup's Controls comes from a nameless bar sharing the same all list, so its children
      // are found by FindControl and ControlByTag too.
      Dispatch inside = MakeBar("", all);
      p["controls"] = FakeMailHost::Prop(inside, "controls");
    }
    mine->push_back(control);
    all->push_back(control);
    return AutoValue(control);
  };
  auto& p = FakeAutomation::Of(bar).properties;
  p["name"] = name;
  p["controls"] = controls;
  p["protection"] = 0;
  FakeAutomation::Of(bar).methods["findcontrol"] = [all](auto& args) {
    for (const Dispatch& control : *all) {
      // Matches the tag given as the third argument; with no match it answers Nothing instead of
      // raising.
      if (FakeMailHost::Prop(control, "tag") == args.at(2)) return AutoValue(control);
    }
    return AutoValue(Dispatch());
  };
  return bar;
}

}  // namespace

// Reads a stored property and throws std::out_of_range when the object has no such key; the name
// must be lower case to match.
AutoValue FakeMailHost::Prop(const Dispatch& object, const char* name) {
  return FakeAutomation::Of(object).properties.at(name);
}

FakeMailHost::FakeMailHost() {
  application = FakeAutomation::Make();
  nameSpace =
      FakeAutomation::Make({{L"OptionsPagesAdd", kOptionsPagesAddId, {L"Pages", L"Folder"}}});
  explorers = FakeAutomation::Make({{L"NewExplorer", kNewExplorerId, {L"Explorer"}}});
  explorer = FakeAutomation::Make(
      {{L"Activate", kActivateId, {}},
       {L"BeforeFolderSwitch", kBeforeFolderSwitchId, {L"NewFolder", L"Cancel"}},
       {L"ViewSwitch", kViewSwitchId, {}},
       {L"Close", kCloseId, {}}});
  commandBars = FakeAutomation::Make({{L"OnUpdate", kOnUpdateId, {}}});
  addIn = FakeAutomation::Make();
  FakeAutomation::Of(addIn).properties["progid"] = "Kovelin.dsrBrastow";
  FakeAutomation::Of(addIn).properties["object"] = Dispatch();
  // The collection reads each item's name only when Item is called, so setting the name after the
  // collection is built still works.
  addIns = Collection(std::make_shared<std::vector<Dispatch>>(std::vector<Dispatch>{addIn}));
  FakeAutomation::Of(addIn).properties["name"] = "Kovelin.dsrBrastow";

  FakeAutomation::Of(nameSpace).properties["class"] = 1;  // olNamespace
  // The store's parent is the namespace, and each subfolder's parent is the store; a subfolder's
  // path is the store path, a backslash and its name.
  store = MakeFolder("Personal Folders", "\\\\Personal Folders", host::olMailItem, nameSpace);
  auto subfolders = std::make_shared<std::vector<Dispatch>>();
  for (const auto& [name, type] :
       std::vector<std::pair<std::string, int32_t>>{{"Inbox", host::olMailItem},
                                                    {"Tasks", host::olTaskItem},
                                                    {"Contacts", host::olContactItem},
                                                    {"Sent Items", host::olMailItem},
                                                    {"Deleted Items", host::olMailItem},
                                                    {"Drafts", host::olMailItem},
                                                    {"Outbox", host::olMailItem}}) {
    subfolders->push_back(MakeFolder(name, "\\\\Personal Folders\\" + name, type, store));
  }
  // Replaces the empty Folders collection MakeFolder gave the store.
  FakeAutomation::Of(store).properties["folders"] = Collection(subfolders);
  auto& ns = FakeAutomation::Of(nameSpace);
  ns.properties["folders"] =
      Collection(std::make_shared<std::vector<Dispatch>>(std::vector<Dispatch>{store}));
  // Maps each default-folder constant to a subfolder through Folder; any other constant raises
  // invalid procedure call.
  ns.methods["getdefaultfolder"] = [this](auto& args) {
    switch (args.at(0).AsVariant().ToLong()) {
      case host::olFolderInbox:
        return AutoValue(Folder("Inbox"));
      case host::olFolderTasks:
        return AutoValue(Folder("Tasks"));
      case host::olFolderContacts:
        return AutoValue(Folder("Contacts"));
      case host::olFolderSentMail:
        return AutoValue(Folder("Sent Items"));
      case host::olFolderDeletedItems:
        return AutoValue(Folder("Deleted Items"));
      case host::olFolderDrafts:
        return AutoValue(Folder("Drafts"));
      case host::olFolderOutbox:
        return AutoValue(Folder("Outbox"));
      default:
        throw ComError::Vb(vberr::InvalidProcedureCall);
    }
  };
  // PickFolder always answers Nothing.
  ns.methods["pickfolder"] = [](auto&) { return AutoValue(Dispatch()); };

  // Every bar shares the host's controls list, so ControlByTag and any bar's FindControl see every
  // control added anywhere.
  auto allBars = std::make_shared<std::vector<Dispatch>>();
  for (const char* name : {"Standard", "Tools", "Help", "Context Menu"})
    allBars->push_back(MakeBar(name, controls));
  // Bars are found by name only; an unknown name raises invalid procedure call.
  FakeAutomation::Of(commandBars).methods["item"] = [allBars](auto& args) {
    for (const Dispatch& bar : *allBars) {
      if (TextEquals(Prop(bar, "name").AsVariant().ToString(), args.at(0).AsVariant().ToString())) {
        return AutoValue(bar);
      }
    }
    throw ComError::Vb(vberr::InvalidProcedureCall);
  };

  auto& e = FakeAutomation::Of(explorer);
  e.properties["application"] = application;
  e.properties["commandbars"] = commandBars;
  e.properties["currentfolder"] = Folder("Inbox");
  e.properties["currentview"] = "Messages";
  e.properties["selection"] = Collection(std::make_shared<std::vector<Dispatch>>());
  // CurrentFolder accepts Set; its hook decides whether the stored folder changes.
  e.byReference.insert("currentfolder");
  // Fires BeforeFolderSwitch with a by-reference Cancel the handler can set, and the write takes
  // effect only while cancel stays false.
  e.puts["currentfolder"] = [this](const AutoValue& value) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2];  // last first: Cancel, then NewFolder
    args[0].vt = VT_BOOL | VT_BYREF;
    args[0].pboolVal = &cancel;
    args[1].vt = VT_DISPATCH;
    // The folder pointer is only borrowed for the call; no reference is added.
    args[1].pdispVal = value.AsObject().Get();
    FakeAutomation::Of(explorer).Fire(kBeforeFolderSwitchId, args, 2);
    return cancel == VARIANT_FALSE;
  };
  // Count and Item follow windowOpen_, so after CloseWindow the explorers list is empty and Item
  // raises.
  FakeAutomation::Of(explorers).methods["count"] = [this](auto&) {
    return AutoValue(windowOpen_ ? 1 : 0);
  };
  FakeAutomation::Of(explorers).methods["item"] = [this](auto&) {
    if (!windowOpen_) throw ComError::Vb(vberr::InvalidProcedureCall);
    return AutoValue(explorer);
  };

  auto& a = FakeAutomation::Of(application);
  a.properties["version"] = "11.0.5608";
  a.properties["explorers"] = explorers;
  a.properties["activeexplorer"] = explorer;
  a.properties["comaddins"] = addIns;
  // Only the one namespace type string is accepted; any other string raises invalid procedure
  // call.
  a.methods["getnamespace"] = [this](auto& args) {
    if (args.at(0).AsVariant().ToString() != "MAPI")
      throw ComError::Vb(vberr::InvalidProcedureCall);
    return AutoValue(nameSpace);
  };
}

// Goes through the store's Folders Item method, so an unknown name raises the same error a COM
// caller would get.
Dispatch FakeMailHost::Folder(const std::string& name) const {
  const Dispatch folders = Prop(store, "folders").AsObject();
  std::vector<AutoValue> args{AutoValue(name)};
  return FakeAutomation::Of(folders).methods.at("item")(args).AsObject();
}

// Runs the put hook directly instead of going through Invoke, then stores the folder only when the
// hook accepts. This matches what Invoke does for a put whose hook answers true.
bool FakeMailHost::SwitchTo(const std::string& name) {
  auto& e = FakeAutomation::Of(explorer);
  const AutoValue target(Folder(name));
  if (!e.puts.at("currentfolder")(target)) return false;
  e.properties["currentfolder"] = target;
  return true;
}

void FakeMailHost::CloseWindow() {
  // Close fires while the window still counts as open, so its handlers can still reach the
  // explorer through Explorers; only afterwards do Explorers and ActiveExplorer report none.
  FakeAutomation::Of(explorer).Fire(kCloseId, nullptr, 0);
  windowOpen_ = false;
  FakeAutomation::Of(application).properties["activeexplorer"] = Dispatch();
}

Dispatch FakeMailHost::ControlByTag(const std::string& tag) const {
  // Compares tags by value; the first control with that tag wins, and Nothing comes back when none
  // matches.
  for (const Dispatch& control : *controls) {
    if (Prop(control, "tag") == AutoValue(tag)) return control;
  }
  return Dispatch();
}

// Returns false when no control has the tag or the sink's Invoke fails. A button with no sink
// still returns true because Fire reports success. The cancel flag is offered to the handler but
// not read back here.
bool FakeMailHost::ClickControl(const std::string& tag) {
  const Dispatch control = ControlByTag(tag);
  if (control.IsNothing()) return false;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[2];
  args[0].vt = VT_BOOL | VT_BYREF;
  args[0].pboolVal = &cancel;
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = control.Get();
  return SUCCEEDED(FakeAutomation::Of(control).Fire(kClickId, args, 2));
}

// Reads the name of whatever CurrentFolder holds now, so after a cancelled SwitchTo it still names
// the old folder.
std::string FakeMailHost::CurrentFolderName() const {
  return Prop(Prop(explorer, "currentfolder").AsObject(), "name").AsVariant().ToString();
}

}  // namespace kov::wintest
