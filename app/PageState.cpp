// The desktop as the page of `kovelin-sim serve` (and a snapshot) draws it, as JSON. Everything
// here runs on the UI thread and only reads.
#include <nlohmann/json.hpp>

#include "PageSession.h"
#include "Pictures.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/Menu.h"
#include "forms/TabStrip.h"
#include "host/NameSpace.h"
#include "outlook/StandInCommandBars.h"
#include "outlook/StandInExplorer.h"
#include "outlook/StandInFolder.h"
#include "outlook/StandInViewControl.h"
#include "tabbar/BrastowTabs.h"

namespace kov::sim {
namespace {

using Json = nlohmann::json;

// The rows a page draws of one folder; a larger folder says how many it left out.
constexpr size_t kMostRows = 2000;

// A column of the item list: the heading the page shows and the item property whose value fills
// its cells, read through ItemProperty by CellText and CellKey.
struct Column {
  const char* title;
  const char* property;
};

// The columns the mail client shows for a folder of each item type; sent mail shows To.
std::vector<Column> ColumnsOf(const outlook::FolderData& folder) {
  // Folders whose item type is 1 to 5 get a fixed list each, with 4 and 5 sharing one; any other
  // type falls through to the list below.
  switch (folder.itemType) {
    case 1:
      return {{"Subject", "Subject"}, {"Location", "Location"},     {"Start", "Start"},
              {"End", "End"},         {"Recurring", "IsRecurring"}, {"Categories", "Categories"}};
    case 2:
      return {{"Full Name", "FullName"},
              {"Company", "CompanyName"},
              {"E-mail", "Email1Address"},
              {"Business City", "BusinessAddressCity"},
              {"Country", "BusinessAddressCountry"},
              {"Categories", "Categories"}};
    case 3:
      return {{"!", "Importance"},
              {"Subject", "Subject"},
              {"Status", "Status"},
              {"Categories", "Categories"}};
    case 4:
    case 5:
      return {{"Subject", "Subject"}, {"Color", "Color"}, {"Categories", "Categories"}};
    default:
      break;
  }
  // The folder's default-folder kind picks between To/Sent and From/Received, so only the sent
  // folder shows recipients and send times.
  const bool sent = folder.defaultFolder == host::olFolderSentMail;
  return {
      {"!", "Importance"},    {"@", "Attachments"},
      {"Flag", "FlagStatus"}, sent ? Column{"To", "To"} : Column{"From", "SenderName"},
      {"Subject", "Subject"}, sent ? Column{"Sent", "SentOn"} : Column{"Received", "ReceivedTime"}};
}

// A store's folders in the tree's order, each with its depth below the root (0): a flat list, so
// that neither this program nor the page walks the tree by recursion.
Json DescribeFolders(const outlook::StoreData& store) {
  // Walks the tree with an explicit stack instead of recursion, so the list comes out in pre-order
  // with each folder before its subfolders.
  Json folders = Json::array();
  std::vector<std::pair<const outlook::FolderData*, int>> pending{{store.root.get(), 0}};
  while (!pending.empty()) {
    const auto [folder, depth] = pending.back();
    pending.pop_back();
    folders.push_back({{"name", folder->name},
                       {"path", folder->Path()},
                       {"type", folder->itemType},
                       {"depth", depth}});
    // Children are pushed in reverse so the first child is popped first. For a root with children
    // A and B, B then A go on the stack, A is emitted with depth 1, and all of A's subfolders
    // follow before B.
    for (auto child = folder->folders.rbegin(); child != folder->folders.rend(); ++child) {
      pending.emplace_back(child->get(), depth + 1);
    }
  }
  return folders;
}

// One entry per control, in the order the bar holds them; a popup carries its own controls nested
// under "controls", described by the same function.
Json DescribeControls(const outlook::StandInControls& controls) {
  Json list = Json::array();
  for (const auto& control : controls.Entries()) {
    // "down" is true only for a button whose state is down; every other control type reports
    // false.
    Json entry{{"caption", control->Caption()},
               {"enabled", control->Enabled()},
               {"visible", control->Visible()},
               {"down", control->Type() == host::msoControlButton &&
                            control->State() == host::msoButtonDown}};
    if (control->Type() == host::msoControlButton) entry["picture"] = control->Picture();
    if (control->Type() == host::msoControlPopup) {
      entry["controls"] =
          DescribeControls(*dynamic_pointer_cast<outlook::StandInControls>(control->Controls()));
    }
    list.push_back(entry);
  }
  return list;
}

// Hidden items are left out together with any submenu under them. A submenu is added as "items"
// only when the item has children, so a plain item has no "items" key.
Json DescribeMenu(const forms::Menu& menu) {
  Json items = Json::array();
  for (const auto& item : menu.Items()) {
    if (!item->Visible) continue;
    Json entry{{"caption", item->Caption}, {"enabled", item->Enabled}, {"checked", item->Checked}};
    if (!item->Items().empty()) entry["items"] = DescribeMenu(*item);
    items.push_back(entry);
  }
  return items;
}

// The geometry shape shared by strips, tabs, arrows, pictures and the view area, so the page reads
// every box the same way.
Json Box(double left, double top, double width, double height) {
  return {{"left", left}, {"top", top}, {"width", width}, {"height", height}};
}

// Drops every "px" from a style value and reads the rest with Val, so "120px" gives 120.
double Pixels(const std::string& css) { return Val(Replace(css, "px", "")); }

Json DescribeTabs(BrastowTabs& tabs, host::HtmlDocument& page) {
  Json strips = Json::array();
  // Four strips are always described, hidden ones included, so the page gets the same number of
  // entries every time.
  for (int i = 0; i < 4; ++i) {
    forms::TabStrip& strip = tabs.Strip(i);
    Json entry = Box(strip.Left, strip.Top, strip.Width, strip.Height);
    entry["visible"] = strip.Visible;
    Json list = Json::array();
    // Tabs are indexed from 1. The Visible test in the loop condition leaves a hidden strip with
    // an empty tab list.
    for (int32_t t = 1; strip.Visible && t <= strip.Tabs().Count(); ++t) {
      auto& tab = strip.Tabs().Item(t);
      Json item = Box(tab.Left(), tab.Top(), tab.Width(), tab.Height());
      item["caption"] = tab.ShownCaption();
      item["selected"] = tab.Selected();
      // A tab cut short shows its whole caption when pointed at.
      item["tooltip"] = tab.CaptionCut() ? forms::WithoutAccelerator(tab.Caption) : tab.ToolTipText;
      list.push_back(item);
    }
    entry["tabs"] = list;
    // A row that does not fit: the two arrows at its end, back and forward.
    Json arrows = nullptr;
    // "arrows" stays null unless the strip is visible and scrolls; when present it holds exactly
    // two boxes, back (-1) first, then forward (1).
    if (strip.Visible && strip.Scrolls()) {
      arrows = Json::array();
      for (const int direction : {-1, 1}) {
        const forms::ScrollArrow arrow = strip.Arrow(direction);
        Json box = Box(arrow.left, arrow.top, arrow.width, arrow.height);
        box["enabled"] = arrow.enabled;
        arrows.push_back(box);
      }
    }
    entry["arrows"] = arrows;
    strips.push_back(entry);
  }
  Json pictures = Json::array();
  // The two PicAll pictures and the PicMNU picture are drawn as 16 by 16 boxes at their own Left
  // and Top.
  for (int i = 0; i < 2; ++i) {
    Json picture = Box(tabs.PicAll(i).Left, tabs.PicAll(i).Top, 16, 16);
    picture["visible"] = tabs.PicAll(i).Visible;
    picture["tooltip"] = tabs.PicAll(i).ToolTipText;
    picture["picture"] = tabs.PicAll(i).Picture;
    pictures.push_back(picture);
  }
  Json menu = Box(tabs.PicMNU().Left, tabs.PicMNU().Top, 16, 16);
  menu["visible"] = tabs.PicMNU().Visible;
  menu["tooltip"] = tabs.PicMNU().ToolTipText;
  menu["picture"] = tabs.PicMNU().Picture;
  Json view = nullptr;
  // The view area comes from the page element "DV" and its inline style; without that element
  // "view" is null.
  if (auto dv = page.GetElementById("DV")) {
    auto style = dv->Style();
    view = Box(Pixels(style->Get("left")), Pixels(style->Get("top")), Pixels(style->Get("width")),
               Pixels(style->Get("height")));
  }
  return {{"width", tabs.Width()}, {"height", tabs.Height()}, {"strips", strips},
          {"picAll", pictures},    {"picMNU", menu},          {"view", view}};
}

// Any std::exception from reading the property, and an empty value, both give an empty cell, so
// one unreadable property blanks a single cell and never the whole list.
std::string CellText(const host::Item& item, const char* property) {
  try {
    const Variant value = item.ItemProperty(property);
    return value.IsEmpty() ? std::string() : value.ToString();
  } catch (const std::exception&) {
    return "";
  }
}

// What a column sorts by: a number by its value, where its text would sort 10 before 9; null
// for a text (times are texts that sort as the times do).
Json CellKey(const host::Item& item, const char* property) {
  // Only a Double or an integer value gives a number. Any other kind, or a read that throws,
  // leaves the key null, and the page then sorts that column by the cell text.
  try {
    const Variant value = item.ItemProperty(property);
    if (value.GetKind() == Variant::Kind::Double) return value.AsDouble();
    if (value.IsInteger()) return value.ToLong();
  } catch (const std::exception&) {
  }
  return nullptr;
}

void DescribeFolderView(const Ref<host::ViewControl>& view, outlook::StandInExplorer& explorer,
                        Json& state) {
  const outlook::FolderData& folder = *explorer.Folder();
  const auto columns = ColumnsOf(folder);
  Json titles = Json::array();
  for (const auto& column : columns) titles.push_back(column.title);
  state["columns"] = titles;
  // Maps each entry ID to its place in the folder's own item order, counting from 1. A visible row
  // whose ID is not found gets position 0.
  std::map<std::string, int32_t> positions;
  for (size_t i = 0; i < folder.items.size(); ++i) {
    positions[folder.items[i]->entryId] = static_cast<int32_t>(i + 1);
  }
  // A set of the selected entry IDs, so each row's "selected" flag is a lookup and does not scan
  // the selection again.
  std::set<std::string> selected;
  auto selection = explorer.Selection();
  for (int32_t i = 1; selection && i <= selection->Count(); ++i) {
    selected.insert(selection->Item(i)->EntryID());
  }
  if (auto standIn = dynamic_pointer_cast<outlook::StandInViewControl>(view)) {
    state["notice"] = standIn->Notice();
  }
  const auto items = view->VisibleItems();
  Json rows = Json::array();
  // At most kMostRows rows are sent, while "itemCount" below holds the full count. A view of 2500
  // items sends 2000 rows with itemCount 2500, which is how the page tells that 500 were left out.
  for (size_t i = 0; i < items.size() && i < kMostRows; ++i) {
    const host::Item& item = *items[i];
    Json cells = Json::array();
    Json keys = Json::array();
    for (const auto& column : columns) {
      cells.push_back(CellText(item, column.property));
      keys.push_back(CellKey(item, column.property));
    }
    const auto position = positions.find(item.EntryID());
    rows.push_back({{"position", position == positions.end() ? 0 : position->second},
                    {"cells", cells},
                    {"keys", keys},
                    {"unread", CellText(item, "UnRead") == "True"},
                    {"selected", selected.count(item.EntryID()) > 0}});
  }
  state["items"] = rows;
  state["itemCount"] = items.size();
}

// The tests run in this order and the first match wins, which decides the type of a control that
// matches more than one class. Anything not matched is reported as "label".
std::string ControlType(const forms::Control* control) {
  if (dynamic_cast<const forms::Button*>(control)) return "button";
  if (dynamic_cast<const forms::CheckBox*>(control)) return "checkbox";
  if (dynamic_cast<const forms::OptionButton*>(control)) return "option";
  if (dynamic_cast<const forms::TextBox*>(control)) return "textbox";
  if (dynamic_cast<const forms::ListBox*>(control)) return "listbox";
  if (dynamic_cast<const forms::ListView*>(control)) return "listview";
  if (dynamic_cast<const forms::ProgressBar*>(control)) return "progress";
  if (dynamic_cast<const forms::UpDown*>(control)) return "updown";
  if (dynamic_cast<const forms::Frame*>(control)) return "frame";
  if (dynamic_cast<const forms::PictureBox*>(control)) return "picture";
  if (dynamic_cast<const forms::TabStrip*>(control)) return "tabstrip";
  return "label";
}

Json DescribeControl(const forms::Control* control) {
  Json entry{{"type", ControlType(control)},
             {"name", control->Name()},
             {"caption", control->Caption},
             {"tooltip", control->ToolTipText},
             {"enabled", control->Enabled}};
  // Same order as ControlType, so the extra fields always match the reported type. A frame or
  // label carries only the common fields.
  if (const auto* button = dynamic_cast<const forms::Button*>(control)) {
    entry["default"] = button->Default;
    entry["cancel"] = button->Cancel;
  } else if (const auto* check = dynamic_cast<const forms::CheckBox*>(control)) {
    entry["value"] = check->Value();
  } else if (const auto* option = dynamic_cast<const forms::OptionButton*>(control)) {
    entry["value"] = option->Value();
    entry["group"] = option->Group();
  } else if (const auto* text = dynamic_cast<const forms::TextBox*>(control)) {
    entry["text"] = text->Text();
    entry["multiline"] = text->MultiLine;
  } else if (const auto* list = dynamic_cast<const forms::ListBox*>(control)) {
    Json items = Json::array();
    // List box entries are indexed from 0 here, while the list view rows below and the tab strip
    // tabs are indexed from 1.
    for (int32_t i = 0; i < list->ListCount(); ++i) items.push_back(list->List(i));
    entry["items"] = items;
    entry["index"] = list->ListIndex();
  } else if (const auto* view = dynamic_cast<const forms::ListView*>(control)) {
    entry["checkboxes"] = view->Checkboxes;
    entry["columns"] = view->ColumnHeaders;
    Json rows = Json::array();
    for (int32_t i = 1; i <= view->Count(); ++i) {
      const auto& item = view->Item(i);
      // The first cell is the item's own Text and its sub-items follow, so cells line up with the
      // column headers.
      Json cells = Json::array({item.Text});
      for (const auto& sub : item.SubItems) cells.push_back(sub);
      rows.push_back({{"cells", cells}, {"checked", item.Checked}, {"tooltip", item.ToolTipText}});
    }
    entry["rows"] = rows;
    entry["selected"] = view->SelectedIndex();
  } else if (const auto* progress = dynamic_cast<const forms::ProgressBar*>(control)) {
    entry["min"] = progress->Min;
    entry["max"] = progress->Max;
    entry["value"] = progress->Value;
  } else if (const auto* updown = dynamic_cast<const forms::UpDown*>(control)) {
    entry["min"] = updown->Min;
    entry["max"] = updown->Max;
    entry["value"] = updown->Value();
  } else if (const auto* picture = dynamic_cast<const forms::PictureBox*>(control)) {
    entry["picture"] = picture->Picture;
  } else if (const auto* strip = dynamic_cast<const forms::TabStrip*>(control)) {
    Json tabs = Json::array();
    for (int32_t t = 1; t <= strip->Tabs().Count(); ++t) {
      tabs.push_back(
          forms::WithoutAccelerator(const_cast<forms::TabStrip*>(strip)->Tabs().Item(t).Caption));
    }
    entry["tabs"] = tabs;
  }
  return entry;
}

// Controls with their place in dialog units from the top left of the dialog's client area; an
// embedded page's controls are moved into the dialog's page area.
void DescribeFormControls(const forms::Form& form, Json& controls, int left = 0, int top = 0) {
  for (const forms::Control* control : form.Controls()) {
    // A hidden control is skipped, but the loop over pages below still runs, so embedded pages are
    // described whatever their controls' visibility.
    if (!control->Visible) continue;
    Json entry = DescribeControl(control);
    const forms::DialogRect& b = control->Bounds;
    entry["bounds"] = Json::array({left + b.x, top + b.y, b.w, b.h});
    controls.push_back(std::move(entry));
  }
  for (const forms::Form* page : form.Pages()) {
    // Each nesting level adds its form's PageArea to the offset. With a page area at (10, 20), a
    // page control at (5, 5) is placed at (15, 25).
    DescribeFormControls(*page, controls, left + form.PageArea.x, top + form.PageArea.y);
  }
}

}  // namespace

Json PageSession::DescribeWindow(const substitute::ScriptedUser::Waiting& window,
                                 Simulator& simulator) {
  // The waiting window is tested as a form, then a message box, then a file dialog. Anything else
  // is drawn as the folder picker.
  if (window.form != nullptr) {
    Json controls = Json::array();
    DescribeFormControls(*window.form, controls);
    return {{"kind", "form"},
            {"title", window.form->Caption},
            {"size", Json::array({window.form->DialogWidth, window.form->DialogHeight})},
            {"controls", controls}};
  }
  if (window.box != nullptr) {
    return {{"kind", "box"},
            {"title", window.title},
            {"text", window.box->text},
            {"picture", MessageBoxPicture(window.box->style)},
            {"buttons", window.box->Buttons()}};
  }
  if (window.file != nullptr) {
    return {{"kind", "file"},
            {"title", window.title},
            {"save", window.file->save},
            {"filter", window.file->filter},
            {"fileName", window.file->fileName},
            {"initialDir", window.file->initialDir}};
  }
  // The picker offers the path of every folder in every store, so the page can answer with any of
  // them.
  Json paths = Json::array();
  simulator.Outlook().World().stores.ForEachFolder(
      [&](const outlook::FolderData& folder) { paths.push_back(folder.Path()); });
  return {{"kind", "folder"}, {"title", window.title}, {"folders", paths}};
}

Json PageSession::DescribeDesktop(ScriptRunner& runner, Simulator& simulator, const Json& windows) {
  // Stores, windows and the open menu are described even when Outlook is not running. The
  // explorers, folder, tabs and menu keys are set to empty or null first, so the page finds them
  // whichever early return is taken.
  Json state;
  auto& outlook = simulator.Outlook();
  state["running"] = outlook.Running();
  Json stores = Json::array();
  for (const auto& store : outlook.World().stores.stores) {
    stores.push_back({{"name", store->name}, {"folders", DescribeFolders(*store)}});
  }
  state["stores"] = stores;
  state["windows"] = windows;
  state["explorers"] = Json::array();
  state["folder"] = nullptr;
  state["tabs"] = nullptr;
  state["menu"] = nullptr;
  if (forms::Menu* menu = simulator.User().OpenMenu()) state["menu"] = DescribeMenu(*menu);
  // With Outlook stopped, only the stores, windows and menu are filled in.
  if (!outlook.Running()) return state;
  auto active =
      dynamic_pointer_cast<outlook::StandInExplorer>(outlook.Application()->ActiveExplorer());
  // "active" marks the explorer that is the same object as the application's active explorer.
  for (const auto& explorer : outlook.World().explorers) {
    state["explorers"].push_back(
        {{"folder", explorer->Folder()->Path()}, {"active", explorer == active}});
  }
  // With no active explorer, the folder, its command bars and its item list are left out.
  if (!active) return state;
  try {
    const outlook::FolderData& folder = *active->Folder();
    Json views = Json::array();
    for (const auto& view : folder.views) views.push_back(view.name);
    state["folder"] = {
        {"path", folder.Path()},           {"name", folder.name}, {"type", folder.itemType},
        {"view", active->CurrentView()},   {"views", views},      {"homePage", folder.webViewOn},
        {"pageError", active->PageError()}};
    Json bars = Json::array();
    for (const auto& bar : active->Bars()->Bars()) {
      bars.push_back({{"name", bar->Name()}, {"controls", DescribeControls(*bar->Entries())}});
    }
    // "commandbars" is not set beforehand, so it is absent whenever the function returns before
    // this point or a ComError is thrown first.
    state["commandbars"] = bars;
    DescribeFolderView(runner.ShownView(), *active, state);
    // Tabs are drawn only when the folder's page has an element "Tabs" whose object is a
    // BrastowTabs; otherwise "tabs" stays null.
    if (auto page = active->Page()) {
      auto element = page->GetElementById("Tabs");
      auto tabs = element ? dynamic_pointer_cast<BrastowTabs>(element->Object()) : nullptr;
      if (tabs) state["tabs"] = DescribeTabs(*tabs, *page);
    }
  } catch (const ComError& e) {
    // A window half torn down (a folder being left) is drawn as far as it can be.
    state["drawError"] = e.Description();
  }
  return state;
}

}  // namespace kov::sim
