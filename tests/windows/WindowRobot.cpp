/*
 * Test-side helpers that act on real windows from a thread other than the one running them. They
 * find top-level windows, children, form controls and menus by caption, class or name, polling
 * every 50 ms until a timeout. They drive controls by sending or posting the same WM_COMMAND
 * notifications, key and mouse messages a person's input would produce. They also inspect a
 * dialog's layout for stray, overlapping or clipped controls, copy a window's screen pixels into a
 * PNG, and read tooltips. Enumeration callbacks get their search state through the LPARAM, so no
 * state outlives a call.
 */
#include "WindowRobot.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "PngFile.h"
#include "forms/Control.h"
#include "win32/WideText.h"
#include "win32/dialogs/FormWindow.h"

namespace kov::testing {
namespace {

// The caption sought and the first match, passed to MatchTopLevel through EnumWindows' LPARAM.
struct Search {
  std::wstring caption;
  HWND found = nullptr;
};

// Windows of other processes and hidden ones are skipped. Returning FALSE stops the enumeration at
// the first exact match. A caption longer than 511 characters is cut by the buffer, so it can
// never match.
BOOL CALLBACK MatchTopLevel(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  if (search.caption != text) return TRUE;
  search.found = window;
  return FALSE;
}

// Names past 63 characters are cut. Callers compare against short names such as "#32770", "Button"
// and "Static".
std::string ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return win32::ToUtf8(name, wcslen(name));
}

// EnumChildWindows visits descendants at every depth, not only direct children. Callers that want
// a dialog's own controls filter by parent, as Controls does.
std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// SendMessageW waits, so Notify returns only after the parent's handler has run. The id is cut to
// a WORD, as WM_COMMAND carries it.
void Notify(HWND control, WORD code) {
  SendMessageW(GetParent(control), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

}  // namespace

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND child : Children(dialog)) {
    HWND parent = GetParent(child);
    // A child counts when its parent is the dialog or a nested "#32770" page. The page dialogs
    // themselves are dropped, and so are windows whose parent is a control, such as a list's
    // header.
    const bool onAPage = parent != dialog && ClassName(parent) == "#32770";
    if (ClassName(child) != "#32770" && (parent == dialog || onAPage)) controls.push_back(child);
  }
  // In the order the dialog made them (their ids), not in the z-order showing and focus change.
  std::stable_sort(controls.begin(), controls.end(), [](HWND a, HWND b) {
    // The unsigned cast puts negative ids (say -1) after all positive ones. stable_sort keeps
    // enumeration order among equal ids.
    return static_cast<unsigned>(GetDlgCtrlID(a)) < static_cast<unsigned>(GetDlgCtrlID(b));
  });
  return controls;
}

HWND AwaitWindow(const std::string& caption, int timeoutMs) {
  Search search{win32::ToWide(caption)};
  // The loop makes timeoutMs/50 + 1 searches: 201 for 10000 ms, and one even for 0.
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(50);
  }
  return nullptr;
}

bool AwaitGone(HWND window, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    // IsWindow is false for a destroyed handle, so a window already gone returns true on the first
    // check.
    if (!IsWindow(window)) return true;
    Sleep(50);
  }
  return false;
}

HWND ChildByText(HWND parent, const std::string& text) {
  for (HWND child : Children(parent)) {
    // Both sides lose their "&" marks, so "&Yes" matches "Yes". The first child in enumeration
    // order wins, at any depth, whether visible or not.
    if (forms::WithoutAccelerator(win32::WindowText(child)) == forms::WithoutAccelerator(text))
      return child;
  }
  return nullptr;
}

HWND AwaitVisibleChild(HWND parent, const std::string& prefix, const std::string& other,
                       int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    for (HWND child : Children(parent)) {
      if (!IsWindowVisible(child)) continue;
      const std::string text = win32::WindowText(child);
      // rfind(prefix, 0) == 0 is a starts-with test. Passing the previous text as `other` waits
      // for a label to change, for example from "Step 1" to "Step 2".
      if (text.rfind(prefix, 0) == 0 && text != other) return child;
    }
    Sleep(50);
  }
  return nullptr;
}

HWND ChildOfClass(HWND parent, const std::string& className, int n) {
  for (HWND child : Children(parent)) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    // The class match ignores case. n counts down on each match, so n = 1 returns the second
    // match, and a negative n never matches.
    if (lstrcmpiW(name, win32::ToWide(className).c_str()) == 0 && n-- == 0) return child;
  }
  return nullptr;
}

std::string TextOf(HWND window) { return win32::WindowText(window); }

void Click(HWND button) { Notify(button, BN_CLICKED); }

void ClickAndGoOn(HWND button) {
  // PostMessageW returns at once and the handler runs later on the dialog's thread, so a modal
  // window it opens does not block the caller.
  PostMessageW(GetParent(button), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

void TypeInto(HWND edit, const std::string& text) {
  // The temporary wide string lives until SendMessageW returns. The parent is then told EN_CHANGE,
  // as after typing.
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::ToWide(text).c_str()));
  Notify(edit, EN_CHANGE);
}

void SelectRow(HWND listBox, int index) {
  SendMessageW(listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // LB_SETCURSEL does not notify the parent itself, so LBN_SELCHANGE is sent by hand. An index of
  // -1 clears the selection.
  Notify(listBox, LBN_SELCHANGE);
}

// Every window inside `window`, at any depth.
static std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> found;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The visible window that shows the page's control of that name, waited for; null when none came.
HWND AwaitFormControl(HWND dialog, const std::string& name) {
  // The wait is fixed at 10000 ms. The first visible descendant in enumeration order whose
  // FormWindow control name matches is returned.
  for (int waited = 0; waited <= 10000; waited += 50) {
    for (HWND child : Descendants(dialog)) {
      if (win32::FormWindow::ControlName(child) == name && IsWindowVisible(child)) {
        return child;
      }
    }
    Sleep(50);
  }
  return nullptr;
}

bool AwaitEnabled(HWND window, bool enabled) {
  for (int waited = 0; waited <= 10000; waited += 50) {
    // IsWindowEnabled's BOOL is turned into a bool before comparing, so any nonzero value counts
    // as enabled.
    if ((IsWindowEnabled(window) != FALSE) == enabled) return true;
    Sleep(50);
  }
  return false;
}

// A person's left click in the middle of a window, as the mouse delivers it. The pointer is
// moved there first: a button follows the pointer while it holds the mouse, and a pointer left
// elsewhere would take the press back.
void ClickWithMouse(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  // The mouse messages carry this client-coordinate point. Only the cursor needs the screen point.
  POINT middle{area.right / 2, area.bottom / 2};
  POINT onScreen = middle;
  ClientToScreen(window, &onScreen);
  SetCursorPos(onScreen.x, onScreen.y);
  const LPARAM at = MAKELPARAM(middle.x, middle.y);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  // Both messages are posted and arrive in order after this returns. The release carries no
  // MK_LBUTTON because the button is up by then.
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// `colour` is a COLOR_ index compared with GetSysColor. Only every second column is sampled: a 20
// x 10 box tests 100 pixels.
int PixelsIn(HWND window, RECT box, int colour) {
  HDC dc = GetDC(window);
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; x += 2)
      count += GetPixel(dc, x, y) == GetSysColor(colour);
  }
  ReleaseDC(window, dc);
  return count;
}

std::thread PlayNextMenu(std::string& items, const std::string& pick) {
  // `items` is captured by reference and must outlive the thread; `pick` is copied.
  return std::thread([&items, pick] {
    HWND menu = nullptr;
    // Looks up to 100 times, 50 ms apart (about 5 s), for a visible window of the menu class
    // "#32768".
    for (int waited = 0; menu == nullptr && waited < 100; ++waited) {
      menu = FindWindowW(L"#32768", nullptr);
      if (menu == nullptr || !IsWindowVisible(menu)) menu = nullptr, Sleep(50);
    }
    if (menu == nullptr) return;
    // MN_GETHMENU asks the menu window for its HMENU. A null handle leaves `items` unchanged and
    // the menu is closed with Esc.
    const auto popup = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    int picked = -1;
    for (int i = 0; popup != nullptr && i < GetMenuItemCount(popup); ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      const std::string item = win32::ToUtf8(text, wcslen(text));
      // With duplicate texts the last match wins. A separator reads as "", so it adds a bare "|".
      if (!pick.empty() && item == pick) picked = i;
      items += item + "|";
    }
    if (picked < 0) {
      PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      // Separators are skipped by the arrow keys as by a person's eye.
      for (int i = 0; i <= picked; ++i) {
        if ((GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) == 0)
          PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
      }
      PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    }
    // Waits up to 20 x 50 ms for the menu to close. If it is still up, WM_CANCELMODE to the
    // foreground window ends menu mode.
    for (int waited = 0; IsWindowVisible(menu) && waited < 20; ++waited) Sleep(50);
    if (IsWindowVisible(menu)) PostMessageW(GetForegroundWindow(), WM_CANCELMODE, 0, 0);
  });
}

void PressKey(HWND control, WPARAM key) {
  // An lParam of 1 is a repeat count of one. 0xC0000001 sets the previous-state and transition
  // bits a key release carries.
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

namespace {

// A visible control, its rectangle in the dialog's client coordinates, and its text.
struct Placed {
  HWND window;
  RECT at;
  std::string text;
};

// The room a check box's or option button's box takes before its caption.
int BoxRoom() { return GetSystemMetrics(SM_CXMENUCHECK) + 4; }

// The caption's extent in the control's font: a single line, or wrapped at `width`.
SIZE TextExtent(HWND control, const std::string& text, int width, bool wrap) {
  // With DT_CALCRECT nothing is drawn: the rectangle is grown to what the text needs in the
  // control's font. Wrapping breaks lines at `width`.
  HDC dc = GetDC(control);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  std::wstring wide = win32::ToWide(text);
  RECT rect{0, 0, width, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect,
            DT_CALCRECT | DT_EXPANDTABS | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// The caption's fault, empty when it fits.
std::string Clipped(const Placed& control) {
  if (control.text.empty()) return "";
  const std::string kind = ClassName(control.window);
  const LONG style = GetWindowLongW(control.window, GWL_STYLE);
  RECT client{};
  GetClientRect(control.window, &client);
  const int width = client.right;
  const int height = client.bottom;
  // What the control draws: "&&" is one "&", a lone "&" marks the accelerator.
  const std::string shown = forms::WithoutAccelerator(control.text);
  SIZE need{};
  int room = width;
  if (kind == "Static") {
    // Bitmap and icon statics draw no caption.
    if ((style & SS_TYPEMASK) == SS_BITMAP || (style & SS_TYPEMASK) == SS_ICON) return "";
    // Statics are measured wrapped at their own width, so height usually decides. Two 16 px lines
    // in a 20 px-high static are a fault.
    need = TextExtent(control.window, shown, width, true);
  } else if (kind == "Button") {
    const LONG type = style & BS_TYPEMASK;
    need = TextExtent(control.window, shown, width, false);
    if (type == BS_GROUPBOX) {
      // A group box's caption gets its width less 16 px.
      room = width - 16;
      need.cy = 0;  // the frame's caption sits on its border
    } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      // A push button's caption gets its width less both edges and 2 px.
      room = width - 2 * GetSystemMetrics(SM_CXEDGE) - 2;
    } else {
      // Check boxes and option buttons lose BoxRoom() to the box. Their single line must also fit
      // the height.
      room = width - BoxRoom();
    }
  } else {
    // Other classes are not measured.
    return "";
  }
  if (need.cx <= room && need.cy <= height) return "";
  return "\"" + shown + "\" is clipped: it needs " + std::to_string(need.cx) + "x" +
         std::to_string(need.cy) + " px, its control has " + std::to_string(room) + "x" +
         std::to_string(height);
}

}  // namespace

std::string LayoutFaults(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  std::vector<Placed> placed;
  for (HWND child : Controls(dialog)) {
    if (!IsWindowVisible(child)) continue;
    Placed control{child, {}, TextOf(child)};
    GetWindowRect(child, &control.at);
    // With a count of 2, the RECT is treated as two POINTs and mapped from the screen into the
    // dialog's client area.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.at), 2);
    placed.push_back(control);
  }
  std::string faults;
  // A group box or a tab strip frames others.
  const auto isFrame = [](HWND window) {
    return ClassName(window) == "SysTabControl32" ||
           (ClassName(window) == "Button" &&
            (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX);
  };
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& a = placed[i];
    const std::string name = "\"" + a.text + "\" (" + ClassName(a.window) + ")";
    // Any edge past the client area counts, even when part of the control is still inside.
    if (a.at.left < 0 || a.at.top < 0 || a.at.right > client.right || a.at.bottom > client.bottom) {
      faults += name + " lies outside its dialog\n";
    }
    const std::string clipped = Clipped(a);
    if (!clipped.empty()) faults += clipped + "\n";
    // Frames are left out both as `a` and as `b`, and j > i tests each pair once. Rectangles that
    // only touch do not intersect, since right and bottom are exclusive.
    if (isFrame(a.window)) continue;
    for (size_t j = i + 1; j < placed.size(); ++j) {
      const Placed& b = placed[j];
      RECT both{};
      if (isFrame(b.window) || !IntersectRect(&both, &a.at, &b.at)) continue;
      faults += name + " overlaps \"" + b.text + "\" (" + ClassName(b.window) + ")\n";
    }
  }
  return faults;
}

bool SaveScreenshot(HWND window, const std::string& name) {
  // The window is raised and repainted synchronously before the wait. The copy comes from the
  // screen, so whatever lies on top is captured.
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Sleep(400);  // the dialog's thread paints
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
  GdiFlush();
  // Each 32-bit pixel reads as 0x00RRGGBB, so the shifts take out red, green and blue in that
  // order for the RGB buffer.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::set<uint32_t> colours;
  const auto* pixels = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const uint32_t pixel = pixels[i] & 0xFFFFFF;
    // At most 16 distinct colours are kept, which is enough for the three-colour test at the end.
    if (colours.size() < 16) colours.insert(pixel);
    rgb[i * 3] = static_cast<uint8_t>(pixel >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(pixel);
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  const char* folder = std::getenv("KOVELIN_ARTIFACTS");
  // An empty variable counts as unset, and the file goes to the current folder.
  const std::string path =
      (folder != nullptr && *folder != 0 ? std::string(folder) + "\\" : "") + name + ".png";
  // WritePng runs first, so the file is written even when the picture is judged blank.
  return WritePng(path, width, height, rgb) && colours.size() >= 3;
}

std::string ToolTipOf(HWND control) {
  // A tooltip window is a pop-up: its owner is the top-level window, whatever child made it.
  struct Search {
    HWND owner;
    HWND tips = nullptr;
  } search{GetAncestor(control, GA_ROOT)};
  // Only windows of the control's thread are searched. The first tooltips-class window owned by
  // the root window is used.
  EnumThreadWindows(
      GetWindowThreadProcessId(control, nullptr),
      [](HWND window, LPARAM found) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(found);
        wchar_t kind[64] = {};
        GetClassNameW(window, kind, 64);
        if (lstrcmpiW(kind, TOOLTIPS_CLASSW) != 0 || GetWindow(window, GW_OWNER) != s.owner) {
          return TRUE;
        }
        s.tips = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.tips == nullptr) return "";
  // A dialog names its tools by their parent window; a hosted control, by itself.
  for (HWND holder : {GetParent(control), control}) {
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = holder;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text;
    SendMessageW(search.tips, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    if (text[0] != 0) return win32::ToUtf8(text, wcslen(text));
  }
  return "";
}

}  // namespace kov::testing
