#include "WindowRobot.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "PngFile.h"
#include "forms/Control.h"
#include "win32/WideText.h"

namespace kov::testing {
namespace {

struct Search {
  std::wstring caption;
  HWND found = nullptr;
};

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

void Notify(HWND control, WORD code) {
  SendMessageW(GetParent(control), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
               reinterpret_cast<LPARAM>(control));
}

}  // namespace

HWND AwaitWindow(const std::string& caption, int timeoutMs) {
  Search search{win32::ToWide(caption)};
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    EnumWindows(&MatchTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    Sleep(50);
  }
  return nullptr;
}

bool AwaitGone(HWND window, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 50) {
    if (!IsWindow(window)) return true;
    Sleep(50);
  }
  return false;
}

HWND ChildByText(HWND parent, const std::string& text) {
  for (HWND child : Children(parent)) {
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
    if (lstrcmpiW(name, win32::ToWide(className).c_str()) == 0 && n-- == 0) return child;
  }
  return nullptr;
}

std::string TextOf(HWND window) { return win32::WindowText(window); }

void Click(HWND button) { Notify(button, BN_CLICKED); }

void ClickAndGoOn(HWND button) {
  PostMessageW(GetParent(button), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

void TypeInto(HWND edit, const std::string& text) {
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::ToWide(text).c_str()));
  Notify(edit, EN_CHANGE);
}

void SelectRow(HWND listBox, int index) {
  SendMessageW(listBox, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Notify(listBox, LBN_SELCHANGE);
}

void PressKey(HWND control, WPARAM key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 0xC0000001);
}

bool SaveScreenshot(HWND window, const std::string& name) {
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
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::set<uint32_t> colours;
  const auto* pixels = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
    const uint32_t pixel = pixels[i] & 0xFFFFFF;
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
  const std::string path =
      (folder != nullptr && *folder != 0 ? std::string(folder) + "\\" : "") + name + ".png";
  return WritePng(path, width, height, rgb) && colours.size() >= 3;
}

}  // namespace kov::testing
