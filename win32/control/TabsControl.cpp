#include "win32/control/TabsControl.h"

#include <commctrl.h>

#include <iterator>
#include <memory>

#include "forms/Control.h"
#include "tabbar/BrastowTabs.h"
#include "win32/WideText.h"
#include "win32/control/DragFeedback.h"
#include "win32/control/DualControl.h"
#include "win32/control/TabsInput.h"
#include "win32/control/TabsPainter.h"
#include "win32/control/WindowedControl.h"
#include "win32/dialogs/CommonControls.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/dialogs/ThisModule.h"
#include "win32/host/DispatchPage.h"

#include "Kovelin_h.h"

namespace kov::win32 {
namespace {

// {17EA5145-A19B-4481-9E30-186E5714B856}, Kovelin.BrastowTabs.
constexpr CLSID kTabsClassId = {
    0x17ea5145, 0xa19b, 0x4481, {0x9e, 0x30, 0x18, 0x6e, 0x57, 0x14, 0xb8, 0x56}};
constexpr wchar_t kWindowClass[] = L"KovelinTabsControl";
// How often the window takes up what the bars show (a count, a selection made by a key).
constexpr UINT kRepaintTimer = 1;
constexpr UINT kRepaintMs = 250;
// The keys the control answers to with Alt held: the numeric keypad's "*" (show all) and "/"
// (the folders menu).
constexpr ACCEL kMnemonics[] = {{FALT | FVIRTKEY, VK_MULTIPLY, 1}, {FALT | FVIRTKEY, VK_DIVIDE, 2}};

// The DLL's pictures, for as long as it is loaded (GDI+ must not be shut down while it unloads).
const PictureSource& Pictures() {
  static const ResourcePictures* pictures = new ResourcePictures;
  return *pictures;
}

// Whether a point lies on a 16 x 16 picture box.
bool OnPicture(const forms::PictureBox& box, int x, int y) {
  return box.Visible && x >= box.Left && y >= box.Top && x < box.Left + 16 && y < box.Top + 16;
}

class TabsControl final : public DualControl<_BrastowTabs> {
 public:
  explicit TabsControl(TabsLogic logic) : logic_(std::move(logic)) {}
  ~TabsControl() override {
    Detach();
    DestroyOwnWindow();
    if (mnemonics_ != nullptr) DestroyAcceleratorTable(mnemonics_);
  }

  // IOleControl: the container learns Alt+* and Alt+/, so that they reach the bars while the
  // focus is elsewhere in the page, and passes them back as mnemonics.
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
    if (info == nullptr) return E_POINTER;
    return Guarded([&]() -> HRESULT {
      if (mnemonics_ == nullptr) {
        mnemonics_ = CreateAcceleratorTableW(const_cast<ACCEL*>(kMnemonics),
                                             static_cast<int>(std::size(kMnemonics)));
        if (mnemonics_ == nullptr) return E_OUTOFMEMORY;
      }
      info->hAccel = mnemonics_;
      info->cAccel = static_cast<USHORT>(std::size(kMnemonics));
      info->dwFlags = 0;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* message) override {
    if (message == nullptr) return E_INVALIDARG;
    return Guarded([&]() -> HRESULT {
      // An accelerator matches the key going down; the key's release is not run a second time.
      const bool key = message->message == WM_SYSKEYDOWN || message->message == WM_KEYDOWN;
      const auto code = static_cast<int>(message->wParam);
      if (key && (code == VK_MULTIPLY || code == VK_DIVIDE)) KeyUp(code, true);
      return S_OK;
    });
  }

  // The control's public methods, for the page's scripts and any caller bound to the control; the
  // add-in's own explorer wrapper holds the same bars and calls them directly. Without bars (the
  // add-in not running) they do nothing.
  HRESULT STDMETHODCALLTYPE SetView(BSTR* viewName) override {
    return Guarded([&]() -> HRESULT {
      if (viewName == nullptr) return E_POINTER;
      if (tabs_ != nullptr) tabs_->SetView(ToUtf8(*viewName, SysStringLen(*viewName)));
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE RefreshTabs() override {
    return Guarded([&]() -> HRESULT {
      if (tabs_ != nullptr) {
        tabs_->RefreshTabs();
        InvalidateRect(Window(), nullptr, FALSE);
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE ResetFilter() override {
    return Guarded([&]() -> HRESULT {
      if (tabs_ != nullptr) tabs_->ResetFilter();
      return S_OK;
    });
  }

 protected:
  const CLSID& ClassId() const override { return kTabsClassId; }
  const wchar_t* WindowClassName() const override { return kWindowClass; }

  void Paint(HDC dc, const RECT& area) override {
    const bool focused = Window() != nullptr && GetFocus() == Window();
    const TabsOverlay overlay = input_ != nullptr ? input_->Overlay(focused) : TabsOverlay{};
    PaintTabs(dc, area, Strips(), PlacedPictures(), overlay);
    if (feedback_ != nullptr) feedback_->Show(overlay);
  }

  void OnWindowCreated() override;
  void OnWindowDestroying() override {
    if (tips_ != nullptr) DestroyWindow(tips_);
    tips_ = nullptr;
    tip_.clear();
    input_.reset();
    feedback_.reset();
  }
  // The focus shows on the bars.
  void OnFocused() override { InvalidateRect(Window(), nullptr, FALSE); }
  void OnActivated() override { Attach(); }
  void OnClosed() override { Detach(); }

  // The window's size changed: the bars are laid out again and the view placed in what they
  // leave.
  void OnResized(int width, int height) override {
    if (tabs_ != nullptr) tabs_->Resize(width, height);
  }

  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  // The tip for what is under the mouse: a tab's own tip, or its whole caption when the tab shows
  // it cut; a picture's tip.
  void MouseAt(int x, int y) {
    if (tabs_ == nullptr || tips_ == nullptr) return;
    std::string tip;
    for (forms::PictureBox* box : {&tabs_->PicAll(0), &tabs_->PicAll(1), &tabs_->PicMNU()}) {
      if (OnPicture(*box, x, y)) tip = box->ToolTipText;
    }
    double inX = 0, inY = 0;
    const int position = tip.empty() ? StripAt(*tabs_, x, y, inX, inY) : -1;
    if (position >= 0) {
      forms::TabStrip& strip = tabs_->Strip(position);
      if (const int32_t index = strip.HitTest(inX, inY); index > 0) {
        const forms::StripTab& tab = strip.Tabs().Item(index);
        tip = tab.CaptionCut() ? forms::WithoutAccelerator(tab.Caption) : tab.ToolTipText;
      }
    }
    if (tip == tip_) return;
    tip_ = tip;
    std::wstring text = ToWide(tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = Window();
    tool.uId = reinterpret_cast<UINT_PTR>(Window());
    tool.lpszText = text.data();
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // A tip that changed under a resting mouse shows anew.
    SendMessageW(tips_, TTM_POP, 0, 0);
  }

  // A right click: the bar menu over a strip, the control's menu elsewhere (positions in twips,
  // as the control's mouse events give them).
  void RightClickAt(int x, int y) {
    if (tabs_ == nullptr) return;
    constexpr double kTwips = 15;
    double inX = 0, inY = 0;
    if (const int position = StripAt(*tabs_, x, y, inX, inY); position >= 0) {
      tabs_->StripMouseUp(static_cast<int16_t>(position), 2, inX * kTwips, inY * kTwips);
      InvalidateRect(Window(), nullptr, FALSE);
      return;
    }
    tabs_->ControlMouseUp(2, x * kTwips, y * kTwips);
    InvalidateRect(Window(), nullptr, FALSE);
  }

  // A key let go while the control has the focus, with Alt (Alt+* shows all, Alt+/ the folders
  // menu).
  void KeyUp(int keyCode, bool alt) {
    if (tabs_ == nullptr) return;
    constexpr int kAltMask = 4;
    tabs_->ControlKeyUp(keyCode, alt ? kAltMask : 0);
    InvalidateRect(Window(), nullptr, FALSE);
  }

 private:
  std::vector<forms::TabStrip*> Strips() {
    std::vector<forms::TabStrip*> strips;
    if (tabs_ != nullptr) {
      for (int position = 0; position < 4; ++position) strips.push_back(&tabs_->Strip(position));
    }
    return strips;
  }

  std::vector<PlacedPicture> PlacedPictures() {
    std::vector<PlacedPicture> placed;
    if (tabs_ == nullptr) return placed;
    for (forms::PictureBox* box : {&tabs_->PicAll(0), &tabs_->PicAll(1), &tabs_->PicMNU()}) {
      if (!box->Visible) continue;
      placed.push_back({Pictures().Bitmap(box->Picture), static_cast<long>(box->Left),
                        static_cast<long>(box->Top)});
    }
    return placed;
  }

  // The page the control sits in is its site's container; once the add-in runs, the bars are
  // made for it and learn of the page, which places the View Control beside them.
  void Attach() {
    if (tabs_ != nullptr || ClientSite() == nullptr || !logic_ || Window() == nullptr) return;
    IOleContainer* container = nullptr;
    if (FAILED(ClientSite()->GetContainer(&container)) || container == nullptr) return;
    IDispatch* document = nullptr;
    container->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&document));
    container->Release();
    if (document == nullptr) return;
    const Dispatch page(document);
    document->Release();
    tabs_ = logic_();
    if (tabs_ == nullptr) return;
    // The page first, then the size: laying out places the page's view, which needs the page.
    tabs_->PageLoaded(HtmlDocumentOver(page));
    RECT area{};
    GetClientRect(Window(), &area);
    tabs_->Resize(area.right, area.bottom);
    if (input_ != nullptr) input_->SetTabs(tabs_.get());
    SetTimer(Window(), kRepaintTimer, kRepaintMs, nullptr);
  }
  void Detach() {
    if (tabs_ == nullptr) return;
    if (input_ != nullptr) input_->SetTabs(nullptr);
    std::shared_ptr<BrastowTabs> tabs = std::move(tabs_);
    tabs_ = nullptr;
    tabs->PageUnloaded();
  }

  HWND tips_ = nullptr;
  std::string tip_;                         // the tip shown now
  std::unique_ptr<TabsInput> input_;        // while the window is there
  std::unique_ptr<DragFeedback> feedback_;  // likewise
  HACCEL mnemonics_ = nullptr;
  TabsLogic logic_;
  std::shared_ptr<BrastowTabs> tabs_;
};

bool TabsControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_LBUTTONDOWN:
      SetFocus(Window());
      if (input_ != nullptr) input_->ButtonDown(x, y);
      break;
    case WM_MOUSEMOVE:
      if (input_ != nullptr && input_->Pressed()) {
        input_->MouseMove(x, y, (wParam & MK_LBUTTON) != 0);
      } else {
        MouseAt(x, y);
      }
      break;
    case WM_LBUTTONUP:
      if (input_ != nullptr) input_->ButtonUp(x, y);
      break;
    case WM_CAPTURECHANGED:
      if (input_ != nullptr && reinterpret_cast<HWND>(lParam) != Window()) input_->CaptureLost();
      break;
    case WM_KILLFOCUS:
      InvalidateRect(Window(), nullptr, FALSE);
      break;
    case WM_KEYDOWN:
      if (input_ == nullptr || !input_->KeyDown(static_cast<int>(wParam))) return false;
      break;
    case WM_RBUTTONUP:
      RightClickAt(x, y);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Bit 29 of a key message: Alt was down.
      KeyUp(static_cast<int>(wParam), (lParam & (1 << 29)) != 0);
      // Alt's key messages still go on to the default handling.
      if (message == WM_SYSKEYUP) return false;
      break;
    case WM_TIMER:
      if (wParam == kRepaintTimer) InvalidateRect(Window(), nullptr, FALSE);
      break;
    default:
      return false;
  }
  result = 0;
  return true;
}

// One tool over the whole window; its text follows the tab or picture under the mouse.
void TabsControl::OnWindowCreated() {
  input_ = std::make_unique<TabsInput>(Window());
  feedback_ = std::make_unique<DragFeedback>(Window());
  if (tabs_ != nullptr) input_->SetTabs(tabs_.get());
  static const bool tipsRegistered = RegisterCommonControls(ICC_BAR_CLASSES);
  (void)tipsRegistered;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Window(),
                          nullptr, ThisModule(), nullptr);
  if (tips_ == nullptr) return;
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Window();
  tool.uId = reinterpret_cast<UINT_PTR>(Window());
  tool.lpszText = const_cast<LPWSTR>(L"");
  SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

IUnknown* NewTabsControl(TabsLogic logic) { return (new TabsControl(std::move(logic)))->Unknown(); }

}  // namespace kov::win32
