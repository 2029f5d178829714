#include "win32/control/OptionsPageControl.h"

#include <cwchar>
#include <memory>
#include <string>

#include "base/ComError.h"
#include "forms/Form.h"
#include "options/BrastowOptions.h"
#include "win32/control/OutlookPropertyPage.h"
#include "win32/control/WindowedControl.h"
#include "win32/dialogs/FormWindow.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/host/DispatchHost.h"
#include "win32/host/VariantBridge.h"
#include "win32/host/WithoutTypeInfo.h"

namespace kov::win32 {
namespace {

// {380E2030-289D-4EAF-A549-47AF61F1B8F7}, Kovelin.BrastowOptions.
constexpr CLSID kOptionsClassId = {
    0x380e2030, 0x289d, 0x4eaf, {0xa5, 0x49, 0x47, 0xaf, 0x61, 0xf1, 0xb8, 0xf7}};
constexpr wchar_t kWindowClass[] = L"KovelinOptionsPage";
// A new control's size until its container sets one: about the area a Properties dialog leaves
// its pages (the page's layout is 252 by 218 dialog units), in HIMETRIC.
constexpr SIZEL kDefaultExtent = {10000, 9400};

// The control's members by name; the ids are the control's own.
constexpr DISPID kDispName = 1;
constexpr DISPID kDispFolder = 2;
constexpr DISPID kDispApply = 3;
constexpr DISPID kDispDirty = 4;

// The DLL's pictures, for as long as it is loaded (GDI+ must not be shut down while it unloads).
const PictureSource& Pictures() {
  static const ResourcePictures* pictures = new ResourcePictures;
  return *pictures;
}

template <typename T>
void ReleaseAndClear(T*& held) {
  if (held != nullptr) held->Release();
  held = nullptr;
}

// The dialog's site as the page knows it: the client's PropertyPageSite through its vtable, or
// the page's parent object reached by name.
class PageSite final : public host::PropertyPageSite {
 public:
  explicit PageSite(OutlookPropertyPageSite* site) : site_(site) { site_->AddRef(); }
  explicit PageSite(Dispatch parent) : parent_(std::move(parent)) {}
  ~PageSite() override { ReleaseAndClear(site_); }
  PageSite(const PageSite&) = delete;
  PageSite& operator=(const PageSite&) = delete;

  void OnStatusChange() override {
    if (site_ == nullptr) {
      parent_.Call("OnStatusChange");
      return;
    }
    const HRESULT hr = site_->OnStatusChange();
    if (FAILED(hr)) throw FromFailure(hr, nullptr, "OnStatusChange");
  }

 private:
  OutlookPropertyPageSite* site_ = nullptr;
  Dispatch parent_;
};

class OptionsPageControl final : public WindowedControl, public OutlookPropertyPage {
 public:
  explicit OptionsPageControl(Ref<host::PropertyPage> page) : page_(std::move(page)) {
    SIZEL extent = kDefaultExtent;
    SetExtent(DVASPECT_CONTENT, &extent);
  }
  ~OptionsPageControl() override {
    ForgetPageSite();
    DestroyOwnWindow();
  }

  // IUnknown and IDispatch, shared by the control's own interfaces and the client's PropertyPage.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return WindowedControl::QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return WindowedControl::AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return WindowedControl::Release(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return WindowedControl::GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return WindowedControl::GetTypeInfo(index, locale, info);
  }

  // IDispatch: the page's Name, Folder (set by reference), Apply and Dirty, bound by name.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    static const NamedMember kMembers[] = {{L"Name", kDispName},
                                           {L"Folder", kDispFolder},
                                           {L"Apply", kDispApply},
                                           {L"Dirty", kDispDirty}};
    return IdsOfNames(kMembers, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* info, UINT*) override {
    return Guarded([&]() -> HRESULT {
      if (result != nullptr) VariantInit(result);
      const UINT argc = params != nullptr ? params->cArgs : 0;
      try {
        switch (id) {
          case kDispName: {
            if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
            if (argc != 0) return DISP_E_BADPARAMCOUNT;
            if (result != nullptr) {
              result->vt = VT_BSTR;
              result->bstrVal = ToBstr(Options().Name());
            }
            return S_OK;
          }
          case kDispFolder:
            if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
              if (argc != 1) return DISP_E_BADPARAMCOUNT;
              return PutFolder(params->rgvarg[0]);
            }
            if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
            if (argc != 0) return DISP_E_BADPARAMCOUNT;
            if (result != nullptr) {
              const Dispatch folder = DispatchOf(Options().Folder);
              result->vt = VT_DISPATCH;
              result->pdispVal = folder.Get();
              if (result->pdispVal != nullptr) result->pdispVal->AddRef();
            }
            return S_OK;
          case kDispApply:
            if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
            if (argc != 0) return DISP_E_BADPARAMCOUNT;
            Page().PropertyPage_Apply();
            if (form_ != nullptr) form_->Refresh();
            return S_OK;
          case kDispDirty:
            if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
            if (argc != 0) return DISP_E_BADPARAMCOUNT;
            if (result != nullptr) {
              result->vt = VT_BOOL;
              result->boolVal = Page().PropertyPage_Dirty() ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
          default:
            return DISP_E_MEMBERNOTFOUND;
        }
      } catch (...) {
        return ToFailure(ComError::FromCurrentException(), info);
      }
    });
  }

  // The client's PropertyPage
  HRESULT STDMETHODCALLTYPE GetPageInfo(BSTR* helpFile, long* helpContext) override {
    return Guarded([&]() -> HRESULT {
      if (helpFile == nullptr || helpContext == nullptr) return E_POINTER;
      if (page_ == nullptr) return S_OK;
      std::string file = *helpFile != nullptr ? FromBstr(*helpFile) : std::string();
      int32_t context = *helpContext;
      const std::string before = file;
      page_->PropertyPage_GetPageInfo(file, context);
      // What the page leaves alone stays the caller's.
      if (file != before) {
        BSTR written = ToBstr(file);
        if (*helpFile != nullptr) SysFreeString(*helpFile);
        *helpFile = written;
      }
      *helpContext = context;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE get_Dirty(VARIANT_BOOL* dirty) override {
    return Guarded([&]() -> HRESULT {
      if (dirty == nullptr) return E_POINTER;
      *dirty = page_ != nullptr && page_->PropertyPage_Dirty() ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE Apply() override {
    return Guarded([&]() -> HRESULT {
      if (page_ == nullptr) return S_OK;
      page_->PropertyPage_Apply();
      if (form_ != nullptr) form_->Refresh();
      return S_OK;
    });
  }

  // IOleObject: a new site is also where the page reports its changes.
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    return Guarded([&]() -> HRESULT {
      ForgetPageSite();
      const HRESULT set = WindowedControl::SetClientSite(site);
      FindPageSite();
      return set;
    });
  }

  // IOleInPlaceActiveObject: the page's dialog takes the keys meant for it (Tab and the arrows
  // between its controls, its mnemonics); Enter and Esc are the Properties dialog's, and so is a
  // Tab that would leave the page.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override {
    return Guarded([&]() -> HRESULT {
      if (message == nullptr || form_ == nullptr) return S_FALSE;
      const HWND page = form_->Handle();
      if (page == nullptr || message->message < WM_KEYFIRST || message->message > WM_KEYLAST) {
        return S_FALSE;
      }
      if (message->hwnd != page && IsChild(page, message->hwnd) == FALSE) return S_FALSE;
      const WPARAM key = message->wParam;
      const bool keyDown = message->message == WM_KEYDOWN;
      if (keyDown && (key == VK_RETURN || key == VK_ESCAPE)) return S_FALSE;
      if (keyDown && key == VK_TAB && LeavesPage(page, GetKeyState(VK_SHIFT) < 0)) return S_FALSE;
      return IsDialogMessageW(page, message) != FALSE ? S_OK : S_FALSE;
    });
  }

  // IOleControl: the page's mnemonics reach it through TranslateAccelerator while it has the
  // focus; one the container passes on goes to the page's dialog.
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* message) override {
    return Guarded([&]() -> HRESULT {
      if (message != nullptr && form_ != nullptr && form_->Handle() != nullptr) {
        IsDialogMessageW(form_->Handle(), message);
      }
      return S_OK;
    });
  }

 protected:
  const CLSID& ClassId() const override { return kOptionsClassId; }
  const wchar_t* WindowClassName() const override { return kWindowClass; }

  // The page's face; drawn for a container elsewhere, the page's controls as they are on the
  // screen while it is active (in its own window they paint themselves).
  void Paint(HDC dc, const RECT& area) override {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (form_ == nullptr || form_->Handle() == nullptr || WindowFromDC(dc) == Window()) return;
    POINT origin{};
    SetViewportOrgEx(dc, area.left, area.top, &origin);
    SendMessageW(form_->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dc),
                 PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  }

  // A control parent, so that the container's dialog keys reach the page's controls; not a tab
  // stop of its own, the page's controls are.
  void OnWindowCreated() override {
    const HWND window = Window();
    SetWindowLongPtrW(window, GWL_EXSTYLE,
                      GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    SetWindowLongPtrW(window, GWL_STYLE,
                      (GetWindowLongPtrW(window, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_TABSTOP)) |
                          WS_CLIPCHILDREN);
  }
  void OnWindowDestroying() override { form_.reset(); }
  void OnActivated() override {
    // A container that sites its controls before it has made their extended controls answers
    // the page's parent only now.
    if (pageSite_ == nullptr) FindPageSite();
    if (form_ == nullptr) ShowPage();
  }
  void OnClosed() override { ForgetPageSite(); }
  // The focus moves on to the first of the page's controls.
  void OnFocused() override {
    if (form_ == nullptr || form_->Handle() == nullptr) return;
    if (HWND first = GetNextDlgTabItem(form_->Handle(), nullptr, FALSE)) SetFocus(first);
  }
  void* ExtraInterface(REFIID riid) override {
    if (IsEqualIID(riid, kIidPropertyPage)) return static_cast<OutlookPropertyPage*>(this);
    return nullptr;
  }

 private:
  host::PropertyPage& Page() const {
    if (page_ == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
    return *page_;
  }
  BrastowOptions& Options() const {
    auto* options = dynamic_cast<BrastowOptions*>(&Page());
    if (options == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
    return *options;
  }

  HRESULT PutFolder(const VARIANT& value) {
    const AutoValue folder = FromVariant(value);
    auto* page = dynamic_cast<host::FolderPage*>(&Page());
    if (page == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (folder.GetKind() == AutoValue::Kind::Object) {
      const Dispatch& object = folder.AsObject();
      page->SetFolder(object.IsNothing() ? host::FolderPtr() : FolderOver(object));
      return S_OK;
    }
    if (folder.GetKind() == AutoValue::Kind::Value && folder.AsVariant().IsEmpty()) {
      page->SetFolder(nullptr);
      return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
  }

  // The dialog's site for the page's reports: the client site itself when it is the client's
  // PropertyPageSite, else the page's parent object, which the extended control names.
  void FindPageSite() {
    IOleClientSite* const site = ClientSite();
    if (site == nullptr || page_ == nullptr) return;
    OutlookPropertyPageSite* direct = nullptr;
    if (FAILED(site->QueryInterface(kIidPropertyPageSite, reinterpret_cast<void**>(&direct)))) {
      direct = nullptr;
      // A container may be the page's site itself.
      IOleContainer* container = nullptr;
      if (SUCCEEDED(site->GetContainer(&container)) && container != nullptr) {
        if (FAILED(container->QueryInterface(kIidPropertyPageSite,
                                             reinterpret_cast<void**>(&direct)))) {
          direct = nullptr;
        }
        container->Release();
      }
    }
    if (direct != nullptr) {
      pageSite_ = std::make_unique<PageSite>(direct);
      direct->Release();
    } else {
      IOleControlSite* controlSite = nullptr;
      if (FAILED(
              site->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&controlSite))) ||
          controlSite == nullptr) {
        return;
      }
      IDispatch* extended = nullptr;
      const HRESULT got = controlSite->GetExtendedControl(&extended);
      controlSite->Release();
      if (FAILED(got) || extended == nullptr) return;
      const Dispatch extendedControl(extended);
      extended->Release();
      try {
        const AutoValue parent = extendedControl.Call("Parent");
        if (parent.GetKind() != AutoValue::Kind::Object || parent.AsObject().IsNothing()) return;
        pageSite_ = std::make_unique<PageSite>(parent.AsObject());
      } catch (const ComError&) {
        return;  // a container without a parent object: the page's changes go unreported
      }
    }
    page_->SetPageSite(pageSite_.get());
  }
  void ForgetPageSite() {
    if (pageSite_ == nullptr) return;
    if (page_ != nullptr) page_->SetPageSite(nullptr);
    pageSite_.reset();
  }

  // Whether Tab (Shift+Tab with `back`) from the focused control would wrap around the page.
  static bool LeavesPage(HWND page, bool back) {
    const HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    if (first == nullptr) return true;
    const HWND last = GetNextDlgTabItem(page, first, TRUE);
    const HWND focus = GetFocus();
    return back ? focus == first : focus == last;
  }

  // The page's controls in a window inside the control's. The page learns it is shown, which
  // reads the folder's settings into them, before the window shows them, so that no one sees or
  // clicks the controls before they hold the folder's settings.
  void ShowPage() {
    if (page_ == nullptr || Window() == nullptr) return;
    form_ = std::make_unique<FormWindow>(page_->PageWindow(), Window(), &Pictures(),
                                         FormWindow::Frame::Child);
    if (form_->Handle() == nullptr) {
      form_.reset();
      return;
    }
    page_->Show();
    if (form_ == nullptr) return;  // deactivated while the page yielded
    form_->Refresh();
    ShowWindow(form_->Handle(), SW_SHOWNA);
  }

  Ref<host::PropertyPage> page_;
  std::unique_ptr<PageSite> pageSite_;
  std::unique_ptr<FormWindow> form_;
};

}  // namespace

IUnknown* NewOptionsPageControl(Ref<host::PropertyPage> page) {
  return (new OptionsPageControl(std::move(page)))->Unknown();
}

}  // namespace kov::win32
