#include "MailWindow.h"

#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>
#include <windowsx.h>

#include <cstdlib>
#include <functional>

#include "ControlSite.h"
#include "PageContainer.h"
#include "StandInAutomation.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "host/CommandBars.h"
#include "host/Items.h"
#include "host/NameSpace.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/StandInCommandBars.h"
#include "outlook/StandInExplorer.h"
#include "outlook/StandInPage.h"
#include "outlook/StandInViewControl.h"
#include "win32/WideText.h"

namespace kov::wintest {

namespace {

// Class names registered once by RegisterClasses; the pane's class differs from the main one only
// in its window-coloured background.
constexpr wchar_t kWindowClass[] = L"KovelinTestMailWindow";
constexpr wchar_t kPaneClass[] = L"KovelinTestViewPane";
// Height of the strip above tree and pane that holds the bar buttons; SyncBars draws each button 3
// pixels down and 6 pixels shorter than the strip.
constexpr int kBarHeight = 30;
constexpr int kTreeWidth = 180;
constexpr UINT_PTR kSyncTimer = 1;
// Bar buttons and Tools items take command ids counting up from here. That keeps them apart from
// kPropertiesCommand, which only the folder menu's TrackPopupMenu returns.
constexpr int kFirstCommand = 2000;
constexpr int kPropertiesCommand = 1;

void RegisterClasses() {
  // The static local runs the registration once per process, however many windows are made. Both
  // classes start with DefWindowProcW because WindowProc can only be installed after `this` is
  // stored in the new window.
  static const bool registered = [] {
    WNDCLASSW main{};
    main.lpfnWndProc = &DefWindowProcW;
    main.hInstance = GetModuleHandleW(nullptr);
    main.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = kWindowClass;
    RegisterClassW(&main);
    WNDCLASSW pane = main;
    pane.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    pane.lpszClassName = kPaneClass;
    RegisterClassW(&pane);
    // Without this call the tree-view and list-view window classes used by the constructor need
    // not exist.
    INITCOMMONCONTROLSEX common{sizeof(common), ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&common);
    return true;
  }();
  (void)registered;
}

// A length of an inline style: "12px" or "12", or "50%" of `whole`; `otherwise` when absent.
int Length(const std::string& text, int whole, int otherwise) {
  // For example, ("50%", 400, 0) gives 200 and ("12px", 400, 0) gives 12, since atof stops at 'p';
  // a percent result is truncated toward zero.
  if (text.empty()) return otherwise;
  const double number = std::atof(text.c_str());
  if (text.back() == '%') return static_cast<int>(whole * number / 100);
  return static_cast<int>(number);
}

// Returns empty when the classid attribute lacks the "clsid:" prefix, which ShowPage takes as no
// control to site. Otherwise Mid(text, 7) is wrapped in braces unless it already starts with one,
// the form CLSIDFromString expects.
std::string ClassIdOf(const outlook::StandInElement& element) {
  const std::string text = element.GetAttribute("classid", 0).ToString();
  if (!TextEquals(Left(text, 6), "clsid:")) return "";
  std::string id = Mid(text, 7);
  if (!id.empty() && id.front() != '{') id = "{" + id + "}";
  return id;
}

// A property that cannot be read becomes an empty cell, so one bad item does not stop SyncList
// from filling the rest.
std::string TextOf(const Variant& value) {
  try {
    return value.ToString();
  } catch (const ComError&) {
    return "";
  }
}

// Runs a person's action on the host; the host reports a failure as an error the window shows
// nowhere, as the client's own commands do when an add-in refuses them.
void Acting(const std::function<void()>& action) {
  // Only ComError is swallowed here; any other exception still reaches the catch-all in
  // WindowProc.
  try {
    action();
  } catch (const ComError&) {
  }
}

}  // namespace

// One control created for a page's object element. `element` points into page_'s elements and is
// valid while page_ is held. `object` carries the one reference that ClosePage releases, and
// `site` is the client site handed to it.
struct MailWindow::Sited {
  const outlook::StandInElement* element;
  std::string classId;
  std::unique_ptr<ControlSite> site;
  IOleObject* object = nullptr;
};

MailWindow::MailWindow(outlook::OutlookStandIn& standIn, StandInAutomation& automation,
                       std::shared_ptr<outlook::StandInExplorer> explorer)
    : standIn_(standIn), automation_(automation), explorer_(std::move(explorer)) {
  RegisterClasses();
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 900,
                            600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The pointer is stored before the procedure is swapped in, so the first message WindowProc
  // receives already finds this object.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT |
                              TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                          0, 0, 0, 0, window_, nullptr, instance, nullptr);
  pane_ =
      CreateWindowExW(WS_EX_CLIENTEDGE, kPaneClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                      0, 0, 0, window_, nullptr, instance, nullptr);
  // The list is a child of the pane, like the sited controls, so BoxOf's pane-client rectangles
  // apply to both.
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                          0, 0, pane_, nullptr, instance, nullptr);
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (HWND child : {tree_, list_}) SendMessageW(child, WM_SETFONT, WPARAM(font), FALSE);
  int column = 0;
  // Column order is From, Subject, Received; SyncList fills cells in this order and ListedSubjects
  // reads subitem 1.
  for (const auto& [title, width] :
       {std::pair{L"From", 150}, {L"Subject", 300}, {L"Received", 140}}) {
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT | LVCF_WIDTH;
    header.pszText = const_cast<wchar_t*>(title);
    header.cx = width;
    SendMessageW(list_, LVM_INSERTCOLUMNW, column++, reinterpret_cast<LPARAM>(&header));
  }
  // FillTree must run before Sync, which maps tree entries to folders through folders_. LayOut
  // gives the pane a size before Sync lays out a page against it.
  FillTree();
  LayOut();
  Sync();
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  // Started last, after the first Sync, so ticks only ever see a fully built window.
  SetTimer(window_, kSyncTimer, 100, nullptr);
}

MailWindow::~MailWindow() {
  // The timer stops first so no Sync runs during teardown. Page controls are released while the
  // pane still exists. Clearing the user data sends the messages DestroyWindow causes to
  // DefWindowProcW.
  KillTimer(window_, kSyncTimer);
  ClosePage();
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  if (menu_ != nullptr) DestroyMenu(menu_);
}

// Null when the page shown has no control with this class id, or when that control does not answer
// IOleWindow.
HWND MailWindow::ControlWindow(const std::string& classId) const {
  IOleObject* control = Control(classId);
  if (control == nullptr) return nullptr;
  IOleWindow* placed = nullptr;
  HWND window = nullptr;
  if (SUCCEEDED(control->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&placed)))) {
    placed->GetWindow(&window);
    placed->Release();
  }
  return window;
}

// Returns the first match without AddRef; the pointer stays valid only until ClosePage releases
// the control, so a caller that keeps it must add its own reference.
IOleObject* MailWindow::Control(const std::string& classId) const {
  for (const auto& sited : sited_) {
    if (TextEquals(sited->classId, classId)) return sited->object;
  }
  return nullptr;
}

// The caption is compared exactly, ampersand included, against at most 127 characters of each
// button's text.
HWND MailWindow::Button(const std::string& caption) const {
  for (HWND button : buttons_) {
    wchar_t text[128] = {};
    const int length = GetWindowTextW(button, text, 128);
    if (win32::ToUtf8(text, length) == caption) return button;
  }
  return nullptr;
}

// Searches depth first in tree order, descending into each entry's children before moving to its
// next sibling, and stops at the first exact name. TRUE asks for the rectangle of the entry's text
// only.
bool MailWindow::FolderEntry(const std::string& name, RECT& entry) const {
  std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM item) -> HTREEITEM {
    for (; item != nullptr; item = TreeView_GetNextSibling(tree_, item)) {
      wchar_t text[256] = {};
      TVITEMW read{};
      read.mask = TVIF_TEXT;
      read.hItem = item;
      read.pszText = text;
      read.cchTextMax = 256;
      SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
      if (win32::ToUtf8(text, wcslen(text)) == name) return item;
      if (HTREEITEM inner = find(TreeView_GetChild(tree_, item))) return inner;
    }
    return nullptr;
  };
  const HTREEITEM item = find(TreeView_GetRoot(tree_));
  return item != nullptr && TreeView_GetItemRect(tree_, item, &entry, TRUE);
}

// LVM_GETITEMTEXTW returns the number of characters copied, which sets the length for the UTF-8
// conversion.
std::vector<std::string> MailWindow::ListedSubjects() const {
  std::vector<std::string> subjects;
  const int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) {
    wchar_t text[512] = {};
    LVITEMW read{};
    read.iSubItem = 1;
    read.pszText = text;
    read.cchTextMax = 512;
    const auto length = SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&read));
    subjects.push_back(win32::ToUtf8(text, static_cast<size_t>(length)));
  }
  return subjects;
}

void MailWindow::Sync() {
  // The add-in's dialogs run message loops of their own, which run this window's timer too.
  if (syncing_) return;
  syncing_ = true;
  try {
    const host::FolderPtr folder = explorer_->CurrentFolder();
    SetWindowTextW(window_, win32::ToWide(folder->Name() + " - Mail").c_str());
    // The tree is reselected only when its selection is missing or shows another folder path.
    // TreeView_SelectItem then reports TVC_UNKNOWN, which FolderPicked ignores, so following the
    // explorer never sets its folder back.
    const auto selected = TreeView_GetSelection(tree_);
    TVITEMW read{};
    read.mask = TVIF_PARAM;
    read.hItem = selected;
    if (selected == nullptr ||
        !SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)) ||
        folders_.at(read.lParam)->FolderPath() != folder->FolderPath()) {
      std::function<bool(HTREEITEM)> select = [&](HTREEITEM item) {
        for (; item != nullptr; item = TreeView_GetNextSibling(tree_, item)) {
          TVITEMW entry{};
          entry.mask = TVIF_PARAM;
          entry.hItem = item;
          SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
          if (folders_.at(entry.lParam)->FolderPath() == folder->FolderPath()) {
            TreeView_SelectItem(tree_, item);
            return true;
          }
          if (select(TreeView_GetChild(tree_, item))) return true;
        }
        return false;
      };
      select(TreeView_GetRoot(tree_));
    }
    // SyncPage runs before SyncList so that view_ already belongs to the current page when the
    // list chooses between the view's items and the folder's.
    SyncBars();
    SyncPage();
    SyncList();
  } catch (const ComError&) {
    // An explorer between folders answers nothing for a moment; the next tick catches up.
  }
  syncing_ = false;
}

// Runs only from the constructor, so the tree shows the folders that exist at construction. Each
// entry's lParam is the index its folder gets in folders_, because the push follows reading
// size().
void MailWindow::FillTree() {
  std::function<void(const Ref<host::Folders>&, HTREEITEM)> add =
      [&](const Ref<host::Folders>& folders, HTREEITEM parent) {
        for (const host::FolderPtr& folder : folders->All()) {
          const std::wstring name = win32::ToWide(folder->Name());
          TVINSERTSTRUCTW insert{};
          insert.hParent = parent;
          insert.hInsertAfter = TVI_LAST;
          insert.item.mask = TVIF_TEXT | TVIF_PARAM;
          insert.item.pszText = const_cast<wchar_t*>(name.c_str());
          insert.item.lParam = static_cast<LPARAM>(folders_.size());
          folders_.push_back(folder);
          const HTREEITEM item = reinterpret_cast<HTREEITEM>(
              SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
          add(folder->Folders(), item);
          TreeView_Expand(tree_, item, TVE_EXPAND);
        }
      };
  // Starts at the MAPI namespace's top-level folders, placed at the tree's root and expanded all
  // the way down.
  add(standIn_.Application()->GetNamespace("MAPI")->Folders(), TVI_ROOT);
}

void MailWindow::SyncBars() {
  const auto& bars = explorer_->Bars();
  // The Describe texts of both bars act as a snapshot; buttons, menu and commands_ are rebuilt
  // only when that snapshot changes.
  const std::string shown = bars->Describe("Standard") + bars->Describe("Tools");
  if (shown != barsShown_) {
    barsShown_ = shown;
    for (HWND button : buttons_) DestroyWindow(button);
    buttons_.clear();
    commands_.clear();
    int id = kFirstCommand;
    int left = 4;
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    for (const auto& bar : bars->Bars()) {
      if (bar->Name() != "Standard") continue;
      for (const auto& control : bar->Entries()->Entries()) {
        // Only visible plain buttons of the Standard bar become window buttons.
        if (!control->Visible() || control->Type() != host::msoControlButton) continue;
        const std::wstring caption = win32::ToWide(control->Caption());
        HDC dc = GetDC(window_);
        SelectObject(dc, font);
        RECT measured{};
        DrawTextW(dc, caption.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        ReleaseDC(window_, dc);
        // The text width plus 20 pixels of room; a 40-pixel caption gives a 60-pixel button, and
        // the next one starts at 4 + 60 + 4 = 68.
        const int width = measured.right + 20;
        HWND button = CreateWindowExW(
            0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | BS_PUSHLIKE,
            left, 3, width, kBarHeight - 6, window_, reinterpret_cast<HMENU>(INT_PTR(id)),
            GetModuleHandleW(nullptr), nullptr);
        SendMessageW(button, WM_SETFONT, WPARAM(font), FALSE);
        buttons_.push_back(button);
        commands_[id++] = control;
        left += width + 4;
      }
    }
    // The Tools menu holds the add-in's pop-up and its items, one level down each.
    HMENU menu = CreateMenu();
    HMENU tools = CreatePopupMenu();
    // Menu items keep counting from the last button id, so a single commands_ map serves both
    // WM_COMMAND sources. A disabled item still gets an id, but it is greyed.
    std::function<void(HMENU, const outlook::StandInControls&)> fill =
        [&](HMENU into, const outlook::StandInControls& controls) {
          for (const auto& control : controls.Entries()) {
            if (!control->Visible()) continue;
            const std::wstring caption = win32::ToWide(control->Caption());
            if (control->Type() == host::msoControlPopup) {
              HMENU inner = CreatePopupMenu();
              fill(inner, dynamic_cast<const outlook::StandInControls&>(*control->Controls()));
              AppendMenuW(into, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), caption.c_str());
            } else {
              AppendMenuW(into, MF_STRING | (control->Enabled() ? 0 : MF_GRAYED), id,
                          caption.c_str());
              commands_[id++] = control;
            }
          }
        };
    for (const auto& bar : bars->Bars()) {
      if (bar->Name() == "Tools") fill(tools, *bar->Entries());
    }
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"&Tools");
    // The new menu is attached before the old one is destroyed, so the window never holds a
    // destroyed menu.
    SetMenu(window_, menu);
    if (menu_ != nullptr) DestroyMenu(menu_);
    menu_ = menu;
    // Attaching a menu bar changes the client area's height, so tree and pane are laid out again.
    LayOut();
  }
  // Runs on every Sync, even without a rebuild: msoButtonDown shows as checked, and Enabled drives
  // the button's enabled state.
  for (HWND button : buttons_) {
    const auto& control = commands_.at(GetDlgCtrlID(button));
    SendMessageW(button, BM_SETCHECK, control->State() == host::msoButtonDown, 0);
    EnableWindow(button, control->Enabled());
  }
}

void MailWindow::SyncPage() {
  const auto shown = kov::dynamic_pointer_cast<outlook::StandInPage>(explorer_->Page());
  // Pages are compared by pointer. A different page, or none, closes the old page's controls
  // before any new ones are sited.
  if (shown != page_) {
    ClosePage();
    if (shown) ShowPage(shown);
  }
  // Runs on every tick, so a control that rewrites an element's inline style, such as the view's
  // size, moves the children within 100 ms.
  PlaceChildren();
}

void MailWindow::ShowPage(const std::shared_ptr<outlook::StandInPage>& page) {
  page_ = page;
  // The page reaches the controls' container as an automation object made by StandInAutomation.
  const win32::Dispatch document = automation_.Face(host::ObjectPtr(page));
  container_ = std::make_unique<PageContainer>(document.Get());
  for (const auto& element : page->Elements()) {
    if (element->Tag() != "object") continue;
    // The View Control is not sited. Its element's box is recorded for the list, and if the page
    // has several, the last one wins.
    if (auto view = kov::dynamic_pointer_cast<outlook::StandInViewControl>(element->Object())) {
      viewElement_ = element.get();
      view_ = view;
      continue;
    }
    const std::string classId = ClassIdOf(*element);
    CLSID clsid{};
    if (classId.empty() || FAILED(CLSIDFromString(win32::ToWide(classId).c_str(), &clsid))) {
      continue;
    }
    auto sited = std::make_unique<Sited>();
    sited->element = element.get();
    sited->classId = classId;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(&sited->object)))) {
      continue;  // the page shows an empty box where its object failed
    }
    // The control is initialised as new, then given its client site, then activated in place at
    // its element's box inside the pane.
    IPersistStreamInit* persist = nullptr;
    if (SUCCEEDED(sited->object->QueryInterface(IID_IPersistStreamInit,
                                                reinterpret_cast<void**>(&persist)))) {
      persist->InitNew();
      persist->Release();
    }
    sited->site = std::make_unique<ControlSite>(pane_, container_.get());
    sited->object->SetClientSite(sited->site.get());
    RECT box = BoxOf(element.get());
    sited->object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, sited->site.get(), 0, pane_, &box);
    sited_.push_back(std::move(sited));
  }
  // The list stays above the controls, as the page's later element does.
  SetWindowPos(list_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void MailWindow::ClosePage() {
  // Each control is closed, cut off from its client site and released before sited_ and container_
  // are destroyed, since each site was handed container_.get().
  for (const auto& sited : sited_) {
    sited->object->Close(OLECLOSE_NOSAVE);
    sited->object->SetClientSite(nullptr);
    sited->object->Release();
  }
  sited_.clear();
  container_.reset();
  viewElement_ = nullptr;
  view_.reset();
  page_.reset();
}

// Recurses to the outermost element, whose box is the pane's client area; html and body take their
// container's box unchanged. In a 600x400 container, left "10%", top "20px", no width and height
// "50%" give 60,20 to 660,220, because a missing size takes the whole container's.
RECT MailWindow::BoxOf(const outlook::StandInElement* element) const {
  RECT outer{};
  if (element == nullptr || element->Container() == nullptr) {
    GetClientRect(pane_, &outer);
    return outer;
  }
  outer = BoxOf(element->Container());
  if (element->Tag() == "html" || element->Tag() == "body") return outer;
  const auto style = element->Style();
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  RECT box{};
  box.left = outer.left + Length(style->Get("left"), width, 0);
  box.top = outer.top + Length(style->Get("top"), height, 0);
  box.right = box.left + Length(style->Get("width"), width, width);
  box.bottom = box.top + Length(style->Get("height"), height, height);
  return box;
}

void MailWindow::PlaceChildren() {
  RECT pane{};
  GetClientRect(pane_, &pane);
  for (const auto& sited : sited_) {
    IOleInPlaceObject* placed = nullptr;
    if (SUCCEEDED(sited->object->QueryInterface(IID_IOleInPlaceObject,
                                                reinterpret_cast<void**>(&placed)))) {
      const RECT box = BoxOf(sited->element);
      HWND window = nullptr;
      placed->GetWindow(&window);
      RECT now{};
      if (window != nullptr) {
        GetWindowRect(window, &now);
        // Two points turn the control's screen rectangle into pane client coordinates, the space
        // BoxOf works in.
        MapWindowPoints(nullptr, pane_, reinterpret_cast<POINT*>(&now), 2);
      }
      // SetObjectRects is called only when the box changed, so steady ticks do not re-lay the
      // control; the whole pane serves as the clip rectangle.
      if (!EqualRect(&now, &box)) placed->SetObjectRects(&box, &pane);
      placed->Release();
    }
  }
  // Without a View Control the list fills the whole pane, as for a folder with no page.
  const RECT box = viewElement_ != nullptr ? BoxOf(viewElement_) : pane;
  RECT now{};
  GetWindowRect(list_, &now);
  MapWindowPoints(nullptr, pane_, reinterpret_cast<POINT*>(&now), 2);
  if (!EqualRect(&now, &box)) {
    MoveWindow(list_, box.left, box.top, box.right - box.left, box.bottom - box.top, TRUE);
  }
}

void MailWindow::SyncList() {
  const host::FolderPtr folder = explorer_->CurrentFolder();
  const std::vector<host::ItemPtr> items = view_ ? view_->VisibleItems() : folder->Items()->All();
  // The snapshot joins folder path, filter and entry ids; path P, filter F and items a and b give
  // "P\nF\na,b,", and an unchanged snapshot skips the refill.
  std::string shown = folder->FolderPath() + "\n" + (view_ ? view_->Filter() : "") + "\n";
  for (const auto& item : items) shown += item->EntryID() + ",";
  if (shown == listShown_) return;
  listShown_ = shown;
  // Redraw stays off while rows are deleted and inserted, and one invalidate repaints the list
  // afterwards.
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const auto& item : items) {
    const std::wstring cells[] = {win32::ToWide(TextOf(item->ItemProperty("SenderName"))),
                                  win32::ToWide(item->Subject()),
                                  win32::ToWide(TextOf(item->ItemProperty("ReceivedTime")))};
    LVITEMW entry{};
    entry.mask = LVIF_TEXT;
    entry.iItem = row;
    entry.pszText = const_cast<wchar_t*>(cells[0].c_str());
    // The insert creates the row with its From text; the other cells are set as subitems of that
    // row.
    SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    for (int cell = 1; cell < 3; ++cell) {
      entry.iSubItem = cell;
      entry.pszText = const_cast<wchar_t*>(cells[cell].c_str());
      SendMessageW(list_, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&entry));
    }
    ++row;
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

void MailWindow::LayOut() {
  RECT area{};
  GetClientRect(window_, &area);
  // With a 884x540 client area, the tree gets 0,30 at 180x510 and the pane gets 180,30 at 704x510.
  const int below = area.bottom - kBarHeight;
  MoveWindow(tree_, 0, kBarHeight, kTreeWidth, below, TRUE);
  MoveWindow(pane_, kTreeWidth, kBarHeight, area.right - kTreeWidth, below, TRUE);
  // Boxes given in percent depend on the pane's size, so children are placed again after each
  // resize.
  PlaceChildren();
}

void MailWindow::FolderPicked(const NMTREEVIEWW& change) {
  // Only a person's pick switches the folder; the window following the explorer does not.
  if (change.action != TVC_BYMOUSE && change.action != TVC_BYKEYBOARD) return;
  const host::FolderPtr folder = folders_.at(change.itemNew.lParam);
  // If the host refuses the folder, the Sync that follows selects the explorer's folder in the
  // tree again.
  Acting([&] { explorer_->SetCurrentFolder(folder); });
  Sync();
}

void MailWindow::FolderMenu() {
  // The position of the NM_RCLICK message in screen coordinates; it is hit-tested in tree client
  // coordinates and also used to place the menu.
  const DWORD at = GetMessagePos();
  TVHITTESTINFO hit{};
  hit.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  ScreenToClient(tree_, &hit.pt);
  const HTREEITEM item = TreeView_HitTest(tree_, &hit);
  if (item == nullptr) return;
  TVITEMW entry{};
  entry.mask = TVIF_PARAM;
  entry.hItem = item;
  SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
  const host::FolderPtr folder = folders_.at(entry.lParam);
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kPropertiesCommand, L"P&roperties");
  // TPM_RETURNCMD returns the pick instead of posting WM_COMMAND, so Command never sees
  // kPropertiesCommand; an unset OnProperties makes the pick do nothing.
  const int picked = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, GET_X_LPARAM(at),
                                    GET_Y_LPARAM(at), 0, window_, nullptr);
  DestroyMenu(menu);
  if (picked == kPropertiesCommand && OnProperties) OnProperties(folder);
}

void MailWindow::Command(int id) {
  const auto found = commands_.find(id);
  if (found == commands_.end()) return;
  // The control is copied out of commands_ because Execute can run dialogs whose message loops
  // tick the timer, and SyncBars may then rebuild commands_.
  const auto control = found->second;
  Acting([&] { control->Execute(); });
  Sync();
}

LRESULT CALLBACK MailWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MailWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Null before the constructor stores the pointer and after the destructor clears it.
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    return 0;  // nothing a handler raises leaves the window procedure
  }
}

LRESULT MailWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_TIMER:
      if (wParam == kSyncTimer) Sync();
      return 0;
    case WM_COMMAND:
      // Bar buttons report their control id and Tools items their menu id, both in the low word.
      Command(LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      if (header.hwndFrom == tree_ && header.code == TVN_SELCHANGEDW) {
        FolderPicked(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
      } else if (header.hwndFrom == tree_ && header.code == NM_RCLICK) {
        FolderMenu();
        // A nonzero result stops the tree's own right-click handling once the folder menu has been
        // shown.
        return 1;
      }
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace kov::wintest
