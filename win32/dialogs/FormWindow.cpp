#include "win32/dialogs/FormWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/TabStrip.h"
#include "win32/WideText.h"
#include "win32/dialogs/CommonControls.h"
#include "win32/dialogs/PictureSource.h"
#include "win32/dialogs/ThisModule.h"

namespace kov::win32 {
namespace {

enum class Kind {
  Label,
  Button,
  CheckBox,
  OptionButton,
  TextBox,
  ListBox,
  Frame,
  Picture,
  Progress,
  UpDown,
  ListView,
  TabStrip
};

// While the add-in works inside a handler (the wizard's analysis yields to the message loop), the
// window follows the toolkit's state at this pace.
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 100;

// A check box's state image in a list view: 1 unchecked, 2 checked.
bool IsCheckedState(UINT state) { return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2; }

// An in-memory dialog template without items: the frame, its caption and the dialog font, MS
// Shell Dlg 8 pt, the font the layouts' dialog units are measured in. With `within`, a page
// inside another dialog at that place instead: a control parent the dialog's keys pass through.
// With `child`, the whole form is such a page, hidden until its host shows it.
std::vector<DWORD> DialogTemplate(const std::string& caption, int width, int height,
                                  const forms::DialogRect* within = nullptr, bool child = false) {
  std::vector<WORD> words;
  const auto put = [&words](const void* data, size_t bytes) {
    const auto* begin = static_cast<const WORD*>(data);
    words.insert(words.end(), begin, begin + bytes / sizeof(WORD));
  };
  DLGTEMPLATE header{};
  header.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  if (within != nullptr) {
    header.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_VISIBLE;
    header.x = static_cast<short>(within->x);
    header.y = static_cast<short>(within->y);
  }
  if (child) {
    header.style = DS_SETFONT | DS_CONTROL | WS_CHILD | WS_CLIPSIBLINGS;
    header.dwExtendedStyle = WS_EX_CONTROLPARENT;
  }
  header.cdit = 0;
  header.cx = static_cast<short>(width);
  header.cy = static_cast<short>(height);
  put(&header, sizeof header);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  const std::wstring title = ToWide(caption);
  put(title.c_str(), (title.size() + 1) * sizeof(wchar_t));
  words.push_back(8);  // points
  const wchar_t face[] = L"MS Shell Dlg";
  put(face, sizeof face);
  std::vector<DWORD> aligned((words.size() + 1) / 2, 0);
  std::memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
  return aligned;
}

// A form laid out before its size was set still gets a frame around everything it placed.
void FrameSize(const forms::Form& form, int& width, int& height) {
  width = form.DialogWidth;
  height = form.DialogHeight;
  if (width > 0 && height > 0) return;
  for (const forms::Control* control : form.Controls()) {
    width = std::max(width, control->Bounds.x + control->Bounds.w + 7);
    height = std::max(height, control->Bounds.y + control->Bounds.h + 7);
  }
  width = std::max(width, 120);
  height = std::max(height, 40);
}

}  // namespace

struct FormWindow::Bound {
  forms::Control* control = nullptr;
  Kind kind = Kind::Label;
  HWND window = nullptr;
  int id = 0;
  // What the window was last given, to rewrite only what changed.
  std::vector<std::string> rows;
  std::vector<std::string> headers;
  std::string picture;
  std::string tip;
};

FormWindow::FormWindow(forms::Form& form, HWND owner, const PictureSource* pictures, Frame frame)
    : form_(form), pictures_(pictures), frame_(frame) {
  static const bool registered =
      RegisterCommonControls(ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS |
                             ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES);
  (void)registered;
  int width = 0;
  int height = 0;
  FrameSize(form, width, height);
  const bool child = frame == Frame::Child;
  if (child && owner == nullptr) return;
  const std::vector<DWORD> dialogTemplate =
      DialogTemplate(child ? std::string() : form.Caption, width, height, nullptr, child);
  dialog_ = CreateDialogIndirectParamW(
      ThisModule(), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()), owner,
      &FormWindow::DialogProc, reinterpret_cast<LPARAM>(this));
  if (dialog_ == nullptr) return;
  font_ = reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0));
  toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_,
                              nullptr, ThisModule(), nullptr);
  CreateControls();
  Refresh();
  SetTimer(dialog_, kRefreshTimer, kRefreshMs, nullptr);
}

FormWindow::~FormWindow() {
  for (const auto& bound : bound_) {
    const auto atom = static_cast<ATOM>(
        reinterpret_cast<UINT_PTR>(RemovePropW(bound->window, kControlNameProperty)));
    if (atom != 0) DeleteAtom(atom);
  }
  if (dialog_ != nullptr) {
    KillTimer(dialog_, kRefreshTimer);
    SetWindowLongPtrW(dialog_, DWLP_USER, 0);
    DestroyWindow(dialog_);
  }
}

INT_PTR CALLBACK FormWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  return self->Handle(message, wParam, lParam);
}

INT_PTR FormWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may unwind through the system's frames of the window procedure.
  try {
    return HandleMessage(message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

INT_PTR FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      const LRESULT result = OnNotify(header);
      // To the dialog the control told: the form's, or the page's.
      SetWindowLongPtrW(GetParent(header.hwndFrom), DWLP_MSGRESULT, result);
      return TRUE;
    }
    case WM_CLOSE:
      Act([this] { form_.CloseByFrame(); });
      return TRUE;
    case WM_TIMER:
      if (wParam == kRefreshTimer && Follows()) Refresh();
      return TRUE;
    default:
      return FALSE;
  }
}

void FormWindow::CreateControls() {
  for (forms::Control* control : form_.Controls()) CreateControl(*control, dialog_);
  if (form_.Pages().empty()) return;
  // The pages sit in a dialog of their own, as a property page does, so that their controls are
  // drawn on the face of the tab strip around them.
  const forms::DialogRect& area = form_.PageArea;
  const std::vector<DWORD> pageTemplate = DialogTemplate("", area.w, area.h, &area);
  page_ = CreateDialogIndirectParamW(
      ThisModule(), reinterpret_cast<const DLGTEMPLATE*>(pageTemplate.data()), dialog_,
      &FormWindow::DialogProc, reinterpret_cast<LPARAM>(this));
  if (page_ == nullptr) return;
  if (HMODULE theme = LoadLibraryW(L"uxtheme.dll")) {
    using EnableTexture = HRESULT(WINAPI*)(HWND, DWORD);
    constexpr DWORD kEnableTab = 0x6;  // ETDT_ENABLETAB: the tab strip's face where themed
    if (auto enable = reinterpret_cast<EnableTexture>(
            reinterpret_cast<void*>(GetProcAddress(theme, "EnableThemeDialogTexture")))) {
      enable(page_, kEnableTab);
    }
  }
  // Over the strip, whose body it covers.
  SetWindowPos(page_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (forms::Form* page : form_.Pages()) {
    for (forms::Control* control : page->Controls()) CreateControl(*control, page_);
  }
}

void FormWindow::CreateControl(forms::Control& control, HWND parent) {
  if (control.Bounds.w <= 0 || control.Bounds.h <= 0) return;  // not placed: not drawn
  auto bound = std::make_unique<Bound>();
  bound->control = &control;
  bound->id = kFirstControlId + static_cast<int>(bound_.size());
  const wchar_t* windowClass = L"STATIC";
  DWORD style = WS_CHILD;
  DWORD exStyle = 0;
  std::string text = control.Caption;
  if (dynamic_cast<forms::Label*>(&control) != nullptr) {
    bound->kind = Kind::Label;
    style |= SS_LEFT;
  } else if (auto* button = dynamic_cast<forms::Button*>(&control)) {
    bound->kind = Kind::Button;
    windowClass = L"BUTTON";
    style |= WS_TABSTOP | (button->Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  } else if (dynamic_cast<forms::CheckBox*>(&control) != nullptr) {
    bound->kind = Kind::CheckBox;
    windowClass = L"BUTTON";
    style |= WS_TABSTOP | BS_3STATE;
  } else if (auto* option = dynamic_cast<forms::OptionButton*>(&control)) {
    bound->kind = Kind::OptionButton;
    windowClass = L"BUTTON";
    style |= WS_TABSTOP | BS_RADIOBUTTON;
    // A group of option buttons is one stop of the tab order, its arrows moving within it.
    const bool continuesGroup =
        !bound_.empty() && bound_.back()->kind == Kind::OptionButton &&
        static_cast<forms::OptionButton*>(bound_.back()->control)->Group() == option->Group();
    if (!continuesGroup) style |= WS_GROUP;
  } else if (auto* textBox = dynamic_cast<forms::TextBox*>(&control)) {
    bound->kind = Kind::TextBox;
    windowClass = L"EDIT";
    exStyle |= WS_EX_CLIENTEDGE;
    style |= WS_TABSTOP | ES_AUTOHSCROLL;
    if (textBox->MultiLine) style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;
    text = textBox->Text();
  } else if (dynamic_cast<forms::ListBox*>(&control) != nullptr) {
    bound->kind = Kind::ListBox;
    windowClass = L"LISTBOX";
    exStyle |= WS_EX_CLIENTEDGE;
    style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    text.clear();
  } else if (dynamic_cast<forms::Frame*>(&control) != nullptr) {
    bound->kind = Kind::Frame;
    windowClass = L"BUTTON";
    style |= BS_GROUPBOX;
  } else if (dynamic_cast<forms::PictureBox*>(&control) != nullptr) {
    bound->kind = Kind::Picture;
    style |= SS_BITMAP | SS_CENTERIMAGE | SS_NOTIFY;
    text.clear();
  } else if (dynamic_cast<forms::ProgressBar*>(&control) != nullptr) {
    bound->kind = Kind::Progress;
    windowClass = PROGRESS_CLASSW;
    text.clear();
  } else if (dynamic_cast<forms::UpDown*>(&control) != nullptr) {
    bound->kind = Kind::UpDown;
    windowClass = UPDOWN_CLASSW;
    style |= UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    text.clear();
  } else if (dynamic_cast<forms::ListView*>(&control) != nullptr) {
    bound->kind = Kind::ListView;
    windowClass = WC_LISTVIEWW;
    exStyle |= WS_EX_CLIENTEDGE;
    style |= WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    text.clear();
  } else if (dynamic_cast<forms::TabStrip*>(&control) != nullptr) {
    // A dialog's tab strip: the frame its pages sit in (the tab bar's strips draw in the tab
    // bar's own window, which places none of them on a dialog).
    bound->kind = Kind::TabStrip;
    windowClass = WC_TABCONTROLW;
    style |= WS_CLIPSIBLINGS | WS_TABSTOP;
    text.clear();
  } else {
    return;  // a control no dialog places
  }
  RECT rect{control.Bounds.x, control.Bounds.y, control.Bounds.x + control.Bounds.w,
            control.Bounds.y + control.Bounds.h};
  MapDialogRect(parent, &rect);
  bound->window = CreateWindowExW(exStyle, windowClass, ToWide(text).c_str(), style, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(bound->id)),
                                  ThisModule(), nullptr);
  if (bound->window == nullptr) return;
  SendMessageW(bound->window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (const ATOM name = AddAtomW(ToWide(control.Name()).c_str()); name != 0) {
    SetPropW(bound->window, kControlNameProperty,
             reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(name)));
  }
  // An up-down placed right after its text box is that box's buddy: the arrow keys typed in the
  // box step it, as in every Windows dialog (the toolkit writes the box's text itself).
  if (bound->kind == Kind::UpDown && !bound_.empty() && bound_.back()->kind == Kind::TextBox) {
    SendMessageW(bound->window, UDM_SETBUDDY, reinterpret_cast<WPARAM>(bound_.back()->window), 0);
  }
  // The first control after a group of option buttons starts a group of its own, so that the
  // arrow keys stay among the options.
  if (bound->kind != Kind::OptionButton && !bound_.empty() &&
      bound_.back()->kind == Kind::OptionButton && bound->window != nullptr) {
    SetWindowLongPtrW(bound->window, GWL_STYLE,
                      GetWindowLongPtrW(bound->window, GWL_STYLE) | WS_GROUP);
  }
  if (bound->kind == Kind::Button && static_cast<forms::Button&>(control).Default) {
    SendMessageW(dialog_, DM_SETDEFID, static_cast<WPARAM>(bound->id), 0);
  }
  if (bound->kind == Kind::TabStrip) {
    auto& strip = static_cast<forms::TabStrip&>(control);
    for (int32_t i = 1; i <= strip.Tabs().Count(); ++i) {
      std::wstring caption = ToWide(strip.Tabs().Item(i).Caption);
      TCITEMW tab{};
      tab.mask = TCIF_TEXT;
      tab.pszText = caption.data();
      SendMessageW(bound->window, TCM_INSERTITEMW, static_cast<WPARAM>(i - 1),
                   reinterpret_cast<LPARAM>(&tab));
    }
    // Under the page it frames.
    SetWindowPos(bound->window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (bound->kind == Kind::ListView) {
    auto& list = static_cast<forms::ListView&>(control);
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;
    if (list.Checkboxes) extended |= LVS_EX_CHECKBOXES;
    SendMessageW(bound->window, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // Every column as wide as its header (the first also holds the check box); the second, where
    // the lists show their captions, takes what the others leave, the scroll bar keeping its room.
    const int columns = static_cast<int>(list.ColumnHeaders.size());
    std::vector<std::wstring> headers;
    std::vector<int> widths;
    for (const std::string& header : list.ColumnHeaders) {
      headers.push_back(ToWide(header));
      widths.push_back(
          static_cast<int>(SendMessageW(bound->window, LVM_GETSTRINGWIDTHW, 0,
                                        reinterpret_cast<LPARAM>(headers.back().c_str()))) +
          16);
    }
    if (columns > 0 && list.Checkboxes) widths[0] += GetSystemMetrics(SM_CXSMICON);
    const int usable = (rect.right - rect.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
    const int stretched = columns > 1 ? 1 : 0;
    int others = 0;
    for (int i = 0; i < columns; ++i) others += i == stretched ? 0 : widths[static_cast<size_t>(i)];
    if (columns > 0) {
      widths[stretched] = std::max(widths[static_cast<size_t>(stretched)], usable - others);
    }
    bound->headers = list.ColumnHeaders;
    for (int i = 0; i < columns; ++i) {
      LVCOLUMNW column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.pszText = headers[static_cast<size_t>(i)].data();
      column.cx = widths[static_cast<size_t>(i)];
      column.iSubItem = i;
      SendMessageW(bound->window, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i),
                   reinterpret_cast<LPARAM>(&column));
    }
  }
  SetToolTip(*bound, control.ToolTipText);
  bound_.push_back(std::move(bound));
}

void FormWindow::SetToolTip(Bound& bound, const std::string& text) {
  if (toolTips_ == nullptr || text == bound.tip) return;
  std::wstring wide = ToWide(text);
  TTTOOLINFOW tool{};
  // The size comctl32 5.8 takes as well as 6.
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(bound.window);
  tool.uId = reinterpret_cast<UINT_PTR>(bound.window);
  tool.lpszText = wide.data();
  // A form may give a control its tip, change it or take it away after the window is made.
  const UINT message = bound.tip.empty() ? TTM_ADDTOOLW
                       : text.empty()    ? TTM_DELTOOLW
                                         : TTM_UPDATETIPTEXTW;
  SendMessageW(toolTips_, message, 0, reinterpret_cast<LPARAM>(&tool));
  bound.tip = text;
}

FormWindow::Bound* FormWindow::ById(int id) {
  const int index = id - kFirstControlId;
  if (index < 0 || index >= static_cast<int>(bound_.size())) return nullptr;
  return bound_[static_cast<size_t>(index)].get();
}

template <typename Action>
void FormWindow::Act(Action&& action) {
  try {
    action();
  } catch (...) {
    // A refused action (a control the toolkit has disabled meanwhile) or a fault its handler let
    // through: the person sees the window as the toolkit now has it.
  }
  if (Follows()) {
    Refresh();
  } else {
    // Closed: gone from the screen at once, as a dialog ended by its button, while the modal
    // loop winds down.
    ShowWindow(dialog_, SW_HIDE);
  }
}

bool FormWindow::Follows() const { return frame_ == Frame::Child || form_.IsShown(); }

void FormWindow::OnCommand(int id, int code) {
  if (refreshing_) return;
  // Enter and Esc in a page belong to the dialog around it, which has OK and Cancel.
  if (frame_ == Frame::Child && (id == IDOK || id == IDCANCEL)) return;
  if (id == IDOK) {
    // Enter where no button is the default: as the toolkit's Enter.
    Act([this] { form_.PressEnter(); });
    return;
  }
  if (id == IDCANCEL) {
    Act([this] { form_.PressEscape(); });
    return;
  }
  Bound* bound = ById(id);
  if (bound == nullptr) return;
  forms::Control& control = *bound->control;
  switch (bound->kind) {
    case Kind::Button:
      if (code == BN_CLICKED)
        Act([&control] { static_cast<forms::Button&>(control).PerformClick(); });
      break;
    case Kind::CheckBox:
      if (code == BN_CLICKED) {
        Act([&control] { static_cast<forms::CheckBox&>(control).PerformClick(); });
      }
      break;
    case Kind::OptionButton:
      if (code == BN_CLICKED) {
        Act([&control] { static_cast<forms::OptionButton&>(control).PerformClick(); });
      }
      break;
    case Kind::TextBox:
      if (code == EN_CHANGE) {
        const std::string text = WindowText(bound->window);
        Act([&control, &text] { static_cast<forms::TextBox&>(control).Type(text); });
      }
      break;
    case Kind::ListBox:
      if (code == LBN_SELCHANGE) {
        const auto index = static_cast<int32_t>(SendMessageW(bound->window, LB_GETCURSEL, 0, 0));
        Act([&control, index] { static_cast<forms::ListBox&>(control).SetListIndex(index); });
      }
      break;
    case Kind::Picture:
      if (code == STN_CLICKED) {
        Act([&control] { static_cast<forms::PictureBox&>(control).PerformClick(); });
      }
      break;
    default:
      break;
  }
}

LRESULT FormWindow::OnNotify(const NMHDR& header) {
  if (refreshing_) return 0;
  Bound* bound = ById(static_cast<int>(header.idFrom));
  if (bound == nullptr) return 0;
  if (bound->kind == Kind::UpDown && header.code == UDN_DELTAPOS) {
    auto& upDown = static_cast<forms::UpDown&>(*bound->control);
    const int delta = reinterpret_cast<const NMUPDOWN&>(header).iDelta;
    Act([&upDown, delta] { upDown.SetValue(upDown.Value() + delta); });
    return TRUE;  // the toolkit keeps the value; Refresh shows it
  }
  if (bound->kind != Kind::ListView) return 0;
  auto& list = static_cast<forms::ListView&>(*bound->control);
  switch (header.code) {
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) == 0 || change.iItem < 0) return 0;
      const int32_t row = change.iItem + 1;
      const UINT stateImage = change.uNewState & LVIS_STATEIMAGEMASK;
      if (stateImage != 0 && stateImage != (change.uOldState & LVIS_STATEIMAGEMASK)) {
        const bool checked = IsCheckedState(change.uNewState);
        Act([&list, row, checked] { list.SetChecked(row, checked); });
      }
      if ((change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0) {
        Act([&list, row] { list.Select(row); });
      }
      return 0;
    }
    case NM_DBLCLK: {
      const int item = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
      if (item >= 0) Act([&list] { list.PerformDblClick(); });
      return 0;
    }
    case LVN_GETINFOTIPW: {
      auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
      if (tip.iItem < 0 || tip.iItem >= list.Count() || tip.pszText == nullptr) return 0;
      const std::wstring text = ToWide(list.Item(tip.iItem + 1).ToolTipText);
      if (text.empty() || tip.cchTextMax <= 0) return 0;
      const size_t room = static_cast<size_t>(tip.cchTextMax) - 1;
      const size_t length = std::min(room, text.size());
      std::wmemcpy(tip.pszText, text.data(), length);
      tip.pszText[length] = L'\0';
      return 0;
    }
    default:
      return 0;
  }
}

void FormWindow::Refresh() {
  if (dialog_ == nullptr) return;
  // Set while the window takes the form's state, so that the notifications that raises are not
  // taken for a person's actions; cleared however the refresh ends.
  struct Refreshing {
    bool& flag;
    explicit Refreshing(bool& f) : flag(f) { flag = true; }
    ~Refreshing() { flag = false; }
  } refreshing{refreshing_};
  if (frame_ == Frame::TopLevel && WindowText(dialog_) != form_.Caption)
    SetWindowTextW(dialog_, ToWide(form_.Caption).c_str());
  for (auto& bound : bound_) RefreshControl(*bound);
}

void FormWindow::RefreshControl(Bound& bound) {
  forms::Control& control = *bound.control;
  HWND window = bound.window;
  const bool visible = control.Visible;
  if ((IsWindowVisible(window) != FALSE) != visible)
    ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
  if ((IsWindowEnabled(window) != FALSE) != control.Enabled) EnableWindow(window, control.Enabled);
  const auto setText = [window](const std::string& text) {
    if (WindowText(window) != text) SetWindowTextW(window, ToWide(text).c_str());
  };
  SetToolTip(bound, control.ToolTipText);
  switch (bound.kind) {
    case Kind::TabStrip:
      break;  // its tabs are the form's from the start
    case Kind::Label:
    case Kind::Button:
    case Kind::Frame:
      setText(control.Caption);
      break;
    case Kind::CheckBox: {
      setText(control.Caption);
      const int16_t value = static_cast<forms::CheckBox&>(control).Value();
      const WPARAM state = value == 1   ? BST_CHECKED
                           : value == 2 ? BST_INDETERMINATE
                                        : BST_UNCHECKED;
      if (static_cast<WPARAM>(SendMessageW(window, BM_GETCHECK, 0, 0)) != state) {
        SendMessageW(window, BM_SETCHECK, state, 0);
      }
      break;
    }
    case Kind::OptionButton: {
      setText(control.Caption);
      const WPARAM state =
          static_cast<forms::OptionButton&>(control).Value() ? BST_CHECKED : BST_UNCHECKED;
      if (static_cast<WPARAM>(SendMessageW(window, BM_GETCHECK, 0, 0)) != state) {
        SendMessageW(window, BM_SETCHECK, state, 0);
      }
      break;
    }
    case Kind::TextBox:
      setText(static_cast<forms::TextBox&>(control).Text());
      break;
    case Kind::ListBox: {
      auto& list = static_cast<forms::ListBox&>(control);
      std::vector<std::string> rows;
      for (int32_t i = 0; i < list.ListCount(); ++i) rows.push_back(list.List(i));
      if (rows != bound.rows) {
        SendMessageW(window, LB_RESETCONTENT, 0, 0);
        for (const auto& row : rows) {
          SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ToWide(row).c_str()));
        }
        bound.rows = std::move(rows);
      }
      if (SendMessageW(window, LB_GETCURSEL, 0, 0) != list.ListIndex()) {
        SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list.ListIndex()), 0);
      }
      break;
    }
    case Kind::Picture: {
      const std::string& name = static_cast<forms::PictureBox&>(control).Picture;
      if (name != bound.picture) {
        HBITMAP bitmap = pictures_ != nullptr ? pictures_->Bitmap(name) : nullptr;
        SendMessageW(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        bound.picture = name;
      }
      break;
    }
    case Kind::Progress: {
      auto& bar = static_cast<forms::ProgressBar&>(control);
      SendMessageW(window, PBM_SETRANGE32, static_cast<WPARAM>(bar.Min), bar.Max);
      SendMessageW(window, PBM_SETPOS, static_cast<WPARAM>(bar.Value), 0);
      break;
    }
    case Kind::UpDown: {
      auto& upDown = static_cast<forms::UpDown&>(control);
      SendMessageW(window, UDM_SETRANGE32, static_cast<WPARAM>(upDown.Min), upDown.Max);
      SendMessageW(window, UDM_SETPOS32, 0, upDown.Value());
      break;
    }
    case Kind::ListView: {
      auto& list = static_cast<forms::ListView&>(control);
      for (size_t i = 0; i < list.ColumnHeaders.size() && i < bound.headers.size(); ++i) {
        if (list.ColumnHeaders[i] == bound.headers[i]) continue;
        std::wstring header = ToWide(list.ColumnHeaders[i]);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = header.data();
        SendMessageW(window, LVM_SETCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
        bound.headers[i] = list.ColumnHeaders[i];
      }
      std::vector<std::string> rows;
      for (int32_t i = 1; i <= list.Count(); ++i) {
        const forms::ListItem& item = list.Item(i);
        std::string row = item.Text;
        for (const auto& sub : item.SubItems) row += '\x1f' + sub;
        rows.push_back(std::move(row));
      }
      if (rows != bound.rows) {
        SendMessageW(window, LVM_DELETEALLITEMS, 0, 0);
        for (int32_t i = 1; i <= list.Count(); ++i) {
          const forms::ListItem& item = list.Item(i);
          std::wstring text = ToWide(item.Text);
          LVITEMW row{};
          row.mask = LVIF_TEXT;
          row.iItem = i - 1;
          row.pszText = text.data();
          SendMessageW(window, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
          for (size_t sub = 0; sub < item.SubItems.size(); ++sub) {
            std::wstring subText = ToWide(item.SubItems[sub]);
            LVITEMW cell{};
            cell.iSubItem = static_cast<int>(sub) + 1;
            cell.pszText = subText.data();
            SendMessageW(window, LVM_SETITEMTEXTW, static_cast<WPARAM>(i - 1),
                         reinterpret_cast<LPARAM>(&cell));
          }
        }
        bound.rows = std::move(rows);
      }
      for (int32_t i = 1; i <= list.Count(); ++i) {
        const UINT state =
            static_cast<UINT>(SendMessageW(window, LVM_GETITEMSTATE, static_cast<WPARAM>(i - 1),
                                           LVIS_STATEIMAGEMASK | LVIS_SELECTED));
        UINT wanted = (list.SelectedIndex() == i) ? LVIS_SELECTED : 0;
        if (list.Checkboxes) wanted |= INDEXTOSTATEIMAGEMASK(list.Item(i).Checked ? 2 : 1);
        const UINT mask = LVIS_SELECTED | (list.Checkboxes ? LVIS_STATEIMAGEMASK : 0);
        if ((state & mask) != wanted) {
          LVITEMW change{};
          change.stateMask = mask;
          change.state = wanted;
          SendMessageW(window, LVM_SETITEMSTATE, static_cast<WPARAM>(i - 1),
                       reinterpret_cast<LPARAM>(&change));
        }
      }
      break;
    }
  }
}

}  // namespace kov::win32
