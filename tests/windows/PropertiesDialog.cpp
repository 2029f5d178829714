#include "PropertiesDialog.h"

#include <commctrl.h>
#include <ocidl.h>
#include <olectl.h>

#include <cstring>
#include <cwchar>

#include "StandInAutomation.h"
#include "base/ComError.h"
#include "host/Application.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/StandInApplication.h"
#include "win32/WideText.h"
#include "win32/control/OutlookPropertyPage.h"
#include "win32/host/Dispatch.h"
#include "win32/host/VariantBridge.h"

namespace kov::wintest {
namespace {

using win32::Dispatch;
using win32::kIidPropertyPage;
using win32::kIidPropertyPageSite;
using win32::OutlookPropertyPage;
using win32::OutlookPropertyPageSite;

// The Apply button's id, as a property sheet gives it.
constexpr int kApplyId = 0x3021;
constexpr int kTabsId = 0x3020;
// The dialog in dialog units: the tab strip around the pages' area (a page's layout takes 252 by
// 218), the buttons in a row beneath it at the right.
constexpr int kMargin = 6;
constexpr int kTabsWidth = 260;
constexpr int kTabsHeight = 238;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
// 6 + 260 + 6 = 272 units wide.
constexpr int kWidth = kMargin + kTabsWidth + kMargin;
// 6 + 238 + 6 + 14 + 6 = 270 units high.
constexpr int kHeight = kMargin + kTabsHeight + kMargin + kButtonHeight + kMargin;
// olPropertyPageSite in the object model's object classes.
constexpr long kPropertyPageSiteClass = 70;

// Releases once and nulls the pointer, so a second call on the same pointer does nothing.
template <typename T>
void ReleaseAndClear(T*& held) {
  if (held != nullptr) held->Release();
  held = nullptr;
}

// An empty dialog frame with a caption in the dialog font; the controls are made at WM_INITDIALOG.
std::vector<DWORD> FrameTemplate(const std::wstring& caption) {
  // The template is built as WORDs because every field after the fixed header is a WORD array.
  std::vector<WORD> words;
  const auto put = [&words](const void* data, size_t bytes) {
    const auto* begin = static_cast<const WORD*>(data);
    // Whole WORDs only: the 18-byte DLGTEMPLATE header puts 9 words. Its control count stays 0
    // because the controls are made at WM_INITDIALOG.
    words.insert(words.end(), begin, begin + bytes / sizeof(WORD));
  };
  DLGTEMPLATE header{};
  header.style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  header.cx = kWidth;
  header.cy = kHeight;
  put(&header, sizeof header);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  // The caption together with its terminating null.
  put(caption.c_str(), (caption.size() + 1) * sizeof(wchar_t));
  // DS_SETFONT requires a point size (8) right after the caption, followed by the typeface name.
  words.push_back(8);
  const wchar_t face[] = L"MS Shell Dlg";
  put(face, sizeof face);
  // Rounds up to whole DWORDs, padding with a zero word: for example, 25 words give 13 DWORDs. A
  // dialog template must be DWORD-aligned, and DWORD storage gives that.
  std::vector<DWORD> aligned((words.size() + 1) / 2, 0);
  std::memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
  return aligned;
}

// A page's extended control, as far as a page asks it: its "Parent", the dialog's site.
class ExtendedControl final : public IDispatch {
 public:
  explicit ExtendedControl(IDispatch* parent) : parent_(parent) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  // Counting only; the object lives as long as the PageSite that holds it, and Held reads `refs`
  // back.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    // Every slot starts as DISPID_UNKNOWN. Only a request for the single name "Parent" (compared
    // without regard to case) gets an id.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (count == 1 && _wcsicmp(names[0], L"Parent") == 0) {
      ids[0] = kParent;
      return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    // Only a property get of Parent answers. The variant carries parent_ with an added reference
    // for the caller; parent_ is the owning PageSite as its PropertyPageSite face.
    if (id != kParent || (flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
    if (result == nullptr) return E_POINTER;
    VariantInit(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = parent_;
    parent_->AddRef();
    return S_OK;
  }
  long refs = 0;

 private:
  static constexpr DISPID kParent = 1;
  IDispatch* parent_;
};

// One tab's page: the control the add-in handed the client and the site the dialog gives it,
// which is also the page's PropertyPageSite.
class PageSite final : public IOleClientSite,
                       public IOleInPlaceSite,
                       public IOleControlSite,
                       public OutlookPropertyPageSite {
 public:
  PageSite(PropertiesDialog::State& dialog, Dispatch application, Dispatch session,
           PropertiesDialog::SiteRoute route)
      : dialog_(dialog),
        application_(std::move(application)),
        session_(std::move(session)),
        route_(route),
        extended_(static_cast<OutlookPropertyPageSite*>(this)) {}

  // The route decides how a page finds its site. With Direct the PropertyPageSite interface is
  // answered here; with ThroughParent it is refused, and the page must go through
  // GetExtendedControl and that control's Parent. IDispatch is answered either way.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (IsEqualIID(riid, IID_IOleControlSite)) {
      *out = static_cast<IOleControlSite*>(this);
    } else if (IsEqualIID(riid, IID_IDispatch) || (IsEqualIID(riid, kIidPropertyPageSite) &&
                                                   route_ == PropertiesDialog::SiteRoute::Direct)) {
      *out = static_cast<OutlookPropertyPageSite*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  // Counting only; the Page's unique_ptr owns the site, and Held reads `refs` after Close.
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleInPlaceSite: the page sits on the tab strip's body.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                             LPRECT position, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleControlSite: the extended control names the site as the page's Parent.
  HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return S_OK; }
  // Hands out the member extended control. Its references are counted apart from the site's own,
  // so Held adds both.
  HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** extended) override {
    if (extended == nullptr) return E_POINTER;
    *extended = &extended_;
    extended_.AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDispatch of the PropertyPageSite: its members by name.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (count == 1 && _wcsicmp(names[0], L"OnStatusChange") == 0) {
      ids[0] = win32::kDispOnStatusChange;
      return S_OK;
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != win32::kDispOnStatusChange || (flags & DISPATCH_METHOD) == 0) {
      return DISP_E_MEMBERNOTFOUND;
    }
    // Reached by late-bound callers as OnStatusChange, and only as a method call.
    if (result != nullptr) VariantInit(result);
    return OnStatusChange();
  }

  // PropertyPageSite
  HRESULT STDMETHODCALLTYPE get_Application(IDispatch** application) override {
    return Hand(application_, application);
  }
  HRESULT STDMETHODCALLTYPE get_Class(long* objectClass) override {
    *objectClass = kPropertyPageSiteClass;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Session(IDispatch** session) override {
    return Hand(session_, session);
  }
  HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** parent) override {
    // Parent hands the application, just as get_Application does.
    return Hand(application_, parent);
  }
  HRESULT STDMETHODCALLTYPE OnStatusChange() override;

  long refs = 0;
  // References still held to the site and to its extended control.
  long Held() const { return refs + extended_.refs; }

 private:
  // A Dispatch that holds nothing still answers S_OK, with *out null and no reference added.
  static HRESULT Hand(const Dispatch& object, IDispatch** out) {
    if (out == nullptr) return E_POINTER;
    *out = object.Get();
    if (*out != nullptr) (*out)->AddRef();
    return S_OK;
  }

  PropertiesDialog::State& dialog_;
  Dispatch application_;
  Dispatch session_;
  PropertiesDialog::SiteRoute route_;
  ExtendedControl extended_;
};

// One tab. `control` and `page` hold the references that the constructor's QueryInterface calls
// gave; `active` is set once DoVerb has succeeded; `window` is the in-place window the control
// reported.
struct Page {
  IOleObject* control = nullptr;
  OutlookPropertyPage* page = nullptr;  // null for a control without the client's interface
  std::string title;
  std::unique_ptr<PageSite> site;
  bool active = false;
  HWND window = nullptr;
};

}  // namespace

// Shared by the dialog procedure and every PageSite. `shown` is -1 while no page is shown; `open`
// keeps Run's loop going; `pageArea` is in the dialog's client coordinates.
struct PropertiesDialog::State {
  HWND owner = nullptr;
  HWND dialog = nullptr;
  HWND tabs = nullptr;
  HWND apply = nullptr;
  RECT pageArea{};
  std::shared_ptr<outlook::StandInPropertyPages> collection;
  std::vector<Page> pages;
  int shown = -1;
  bool open = false;

  static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void MakeControls();
  void ShowPage(int index);
  void ApplyAll(bool onlyDirty);
  // Only hides the dialog and ends Run's loop. The window and the pages are destroyed by
  // PropertiesDialog::Close.
  void Close() {
    open = false;
    ShowWindow(dialog, SW_HIDE);
  }
  // A message the dialog takes before it is dispatched: the shown page's keys first, then the
  // dialog's own navigation.
  bool PreTranslate(MSG& message);
};

HRESULT PageSite::GetWindow(HWND* window) {
  *window = dialog_.dialog;
  return S_OK;
}

// No frame or document window is offered. Position and clip are both the tab body that
// MakeControls computed.
HRESULT PageSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                   LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO) {
  *frame = nullptr;
  *doc = nullptr;
  *position = dialog_.pageArea;
  *clip = dialog_.pageArea;
  return S_OK;
}

HRESULT PageSite::OnStatusChange() {
  // Before MakeControls has made the button there is nothing to enable.
  if (dialog_.apply != nullptr) EnableWindow(dialog_.apply, TRUE);
  return S_OK;
}

INT_PTR CALLBACK PropertiesDialog::State::Proc(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  // The lParam is the State passed to CreateDialogIndirectParamW. It is stored in DWLP_USER so
  // that later messages find it. Messages that arrive before it find null and return FALSE.
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<State*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    state->dialog = dialog;
    state->MakeControls();
    return TRUE;
  }
  auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // OK applies only the pages that report themselves dirty; Apply applies every page.
          state->ApplyAll(true);
          state->Close();
          return TRUE;
        case IDCANCEL:
          state->Close();
          return TRUE;
        case kApplyId:
          state->ApplyAll(false);
          // The button goes grey while it has the focus: the focus moves on to OK.
          SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDOK)),
                       TRUE);
          EnableWindow(state->apply, FALSE);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY: {
      const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
      // Tab indices match pages' indices because MakeControls inserts the tabs in page order.
      if (header.hwndFrom == state->tabs && header.code == TCN_SELCHANGE) {
        state->ShowPage(static_cast<int>(SendMessageW(state->tabs, TCM_GETCURSEL, 0, 0)));
      }
      return FALSE;
    }
    case WM_CLOSE:
      state->Close();
      return TRUE;
    default:
      return FALSE;
  }
}

void PropertiesDialog::State::MakeControls() {
  // The font the DS_SETFONT template gave the dialog, handed to each control, since controls made
  // with CreateWindowEx do not take it on their own.
  const auto font = static_cast<WPARAM>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  const auto make = [&](const wchar_t* type, const std::wstring& text, DWORD style, int id, int x,
                        int y, int w, int h) {
    RECT place{x, y, x + w, y + h};
    // Converts dialog units to pixels for this dialog's font.
    MapDialogRect(dialog, &place);
    HWND made = CreateWindowExW(0, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                                place.top, place.right - place.left, place.bottom - place.top,
                                dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(made, WM_SETFONT, font, FALSE);
    return made;
  };
  tabs = make(WC_TABCONTROLW, L"", WS_TABSTOP | WS_CLIPSIBLINGS, kTabsId, kMargin, kMargin,
              kTabsWidth, kTabsHeight);
  for (size_t i = 0; i < pages.size(); ++i) {
    std::wstring text = win32::ToWide(pages[i].title);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  const int y = kMargin + kTabsHeight + kMargin;
  // 272 - 6 - 150 - 8 = 108. OK starts at 108, Cancel at 162 and Apply at 216, so the row ends at
  // 266, one margin short of the edge.
  int x = kWidth - kMargin - 3 * kButtonWidth - 2 * kButtonGap;
  make(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, x, y, kButtonWidth, kButtonHeight);
  x += kButtonWidth + kButtonGap;
  make(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, x, y, kButtonWidth,
       kButtonHeight);
  x += kButtonWidth + kButtonGap;
  // Disabled until a page's OnStatusChange enables it.
  apply = make(L"BUTTON", L"Apply", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, kApplyId, x, y,
               kButtonWidth, kButtonHeight);
  // The pages' area: the strip's body, in the dialog's coordinates.
  GetClientRect(tabs, &pageArea);
  // FALSE shrinks the strip's client rectangle to its display area. The two points of the RECT are
  // then mapped into dialog coordinates.
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pageArea));
  MapWindowPoints(tabs, dialog, reinterpret_cast<POINT*>(&pageArea), 2);
}

void PropertiesDialog::State::ShowPage(int index) {
  // The previous page is hidden unless it is the one asked for again.
  if (shown >= 0 && shown != index && pages[static_cast<size_t>(shown)].window != nullptr) {
    ShowWindow(pages[static_cast<size_t>(shown)].window, SW_HIDE);
  }
  shown = -1;
  // An index out of range leaves no page shown, with `shown` at -1.
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  Page& page = pages[static_cast<size_t>(index)];
  shown = index;
  if (page.active) {
    ShowWindow(page.window, SW_SHOW);
    return;
  }
  // As the client does when it shows a page: its help first, then its window on the tab.
  if (page.page != nullptr) {
    BSTR helpFile = nullptr;
    long helpContext = 0;
    // The help file and context are asked for and dropped; the help string is freed at once.
    page.page->GetPageInfo(&helpFile, &helpContext);
    SysFreeString(helpFile);
  }
  // On failure the page stays inactive, so its next showing tries again.
  if (SUCCEEDED(page.control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, page.site.get(), 0, dialog,
                                     &pageArea))) {
    page.active = true;
    IOleInPlaceObject* inPlace = nullptr;
    if (SUCCEEDED(page.control->QueryInterface(IID_IOleInPlaceObject,
                                               reinterpret_cast<void**>(&inPlace)))) {
      inPlace->GetWindow(&page.window);
      inPlace->Release();
    }
    // Over the strip, whose body it covers (its controls come first in the tab order).
    if (page.window != nullptr) {
      // Raised above the tab strip, which it overlaps.
      SetWindowPos(page.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

// Pages without the client's interface are skipped. With onlyDirty, a page whose get_Dirty fails
// counts as clean.
void PropertiesDialog::State::ApplyAll(bool onlyDirty) {
  for (Page& page : pages) {
    if (page.page == nullptr) continue;
    VARIANT_BOOL dirty = VARIANT_FALSE;
    if (onlyDirty && (FAILED(page.page->get_Dirty(&dirty)) || dirty == VARIANT_FALSE)) continue;
    page.page->Apply();
  }
}

// Only keyboard messages meant for the shown page's window or one of its descendants go to the
// page. An answer of S_OK means the page consumed the message. Anything else goes to
// IsDialogMessage for Tab, Enter and Esc.
bool PropertiesDialog::State::PreTranslate(MSG& message) {
  if (shown >= 0 && message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
    Page& page = pages[static_cast<size_t>(shown)];
    if (page.window != nullptr &&
        (message.hwnd == page.window || IsChild(page.window, message.hwnd))) {
      IOleInPlaceActiveObject* active = nullptr;
      if (SUCCEEDED(page.control->QueryInterface(IID_IOleInPlaceActiveObject,
                                                 reinterpret_cast<void**>(&active)))) {
        const HRESULT taken = active->TranslateAccelerator(&message);
        active->Release();
        if (taken == S_OK) return true;
      }
    }
  }
  return IsDialogMessageW(dialog, &message) != FALSE;
}

PropertiesDialog::PropertiesDialog(HWND owner, StandInAutomation& automation,
                                   outlook::OutlookStandIn& standIn, const host::FolderPtr& folder,
                                   SiteRoute route)
    : state_(std::make_unique<State>()) {
  // Runs once per process, on the first construction.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)registered;
  State& state = *state_;
  state.owner = owner;
  state.collection = standIn.OpenFolderProperties(folder);
  const Dispatch application = automation.Application();
  const Dispatch session = automation.Face(standIn.Application()->GetNamespace("MAPI"));
  // Each entry pairs a page object with the title given to Add.
  for (const auto& [object, title] : state.collection->pages_) {
    // The add-in's pages are its own automation objects; the stand-in's own have no window here.
    const Dispatch added = StandInAutomation::ForeignOf(object);
    if (added.IsNothing()) continue;
    Page page;
    // A page without IOleObject cannot be sited, so it gets no tab.
    if (FAILED(
            added.Get()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&page.control)))) {
      continue;
    }
    // When this fails, the out pointer stays null under COM's rules, and the page is shown without
    // GetPageInfo, Dirty or Apply.
    added.Get()->QueryInterface(kIidPropertyPage, reinterpret_cast<void**>(&page.page));
    page.title = title;
    if (page.title.empty()) {
      try {
        page.title = added.Call("Name").AsVariant().ToString();
      } catch (const ComError&) {
        // A page without a name gets an empty tab, as the client gives it.
      }
    }
    // The site lives on the heap, so its address stays valid when the Page moves into the vector.
    // SetClientSite hands that address to the control.
    page.site = std::make_unique<PageSite>(state, application, session, route);
    page.control->SetClientSite(page.site.get());
    state.pages.push_back(std::move(page));
  }
  const std::vector<DWORD> frame = FrameTemplate(win32::ToWide(folder->Name() + " Properties"));
  // A modeless dialog, hidden because the template lacks WS_VISIBLE. WM_INITDIALOG runs inside
  // this call, so state.dialog is set on return; if creation fails, it stays null and Run returns
  // at once.
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                             reinterpret_cast<const DLGTEMPLATE*>(frame.data()), owner,
                             &State::Proc, reinterpret_cast<LPARAM>(&state));
}

PropertiesDialog::~PropertiesDialog() { Close(); }

long PropertiesDialog::Close() {
  State& state = *state_;
  // Each control is closed and unsited before any reference to it is released, so it can drop its
  // own references to the site.
  for (Page& page : state.pages) {
    page.control->Close(OLECLOSE_NOSAVE);
    page.control->SetClientSite(nullptr);
    ReleaseAndClear(page.page);
  }
  // The collection's face lives as long as the automation session; the pages in it go now.
  if (state.collection != nullptr) state.collection->pages_.clear();
  state.collection.reset();
  long held = 0;
  // Release answers the count left after this one, and Held adds what is still held on the site
  // and its extended control.
  for (Page& page : state.pages) {
    held += static_cast<long>(page.control->Release());
    page.control = nullptr;
    held += page.site->Held();
  }
  // After this a second Close finds no pages and no window and answers 0, as the destructor's call
  // does after an explicit one.
  state.pages.clear();
  if (state.dialog != nullptr) DestroyWindow(state.dialog);
  state.dialog = nullptr;
  return held;
}

HWND PropertiesDialog::Handle() const { return state_->dialog; }

std::vector<std::string> PropertiesDialog::Titles() const {
  std::vector<std::string> titles;
  for (const Page& page : state_->pages) titles.push_back(page.title);
  return titles;
}

void PropertiesDialog::Run() {
  State& state = *state_;
  if (state.dialog == nullptr) return;
  state.open = true;
  // The owner is re-enabled afterwards only if this call disabled it.
  const bool disableOwner = state.owner != nullptr && IsWindowEnabled(state.owner) != FALSE;
  if (disableOwner) EnableWindow(state.owner, FALSE);
  ShowWindow(state.dialog, SW_SHOW);
  if (!state.pages.empty()) state.ShowPage(0);
  MSG message;
  while (state.open) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    // 0 is WM_QUIT, which is posted again so that an outer loop also ends; -1 is an error. Either
    // way the dialog closes.
    if (got == 0 || got == -1) {
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      state.Close();
      break;
    }
    if (!state.PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (disableOwner) EnableWindow(state.owner, TRUE);
}

void ShowFolderProperties(HWND owner, StandInAutomation& automation,
                          outlook::OutlookStandIn& standIn, const host::FolderPtr& folder) {
  // Its destructor closes the pages after Run returns.
  PropertiesDialog dialog(owner, automation, standIn, folder);
  dialog.Run();
}

}  // namespace kov::wintest
