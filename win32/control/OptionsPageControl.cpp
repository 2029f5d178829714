#include "win32/control/OptionsPageControl.h"

#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>

#include <cwchar>
#include <memory>
#include <string>

#include "base/ComError.h"
#include "forms/Form.h"
#include "options/BrastowOptions.h"
#include "win32/com/ServerObject.h"
#include "win32/control/OutlookPropertyPage.h"
#include "win32/dialogs/FormWindow.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/dialogs/ThisModule.h"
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

class OptionsPageControl final : public WithoutTypeInfo<OutlookPropertyPage>,
                                 public IOleObject,
                                 public IOleInPlaceObject,
                                 public IOleInPlaceActiveObject,
                                 public IOleControl,
                                 public IViewObject2,
                                 public IPersistStreamInit,
                                 public IPersistPropertyBag,
                                 public IObjectSafety,
                                 public IConnectionPointContainer,
                                 private Counted {
 public:
  explicit OptionsPageControl(Ref<host::PropertyPage> page) : page_(std::move(page)) {}
  ~OptionsPageControl() override {
    ForgetPageSite();
    DestroyOwnWindow();
    ReleaseAndClear(inPlaceSite_);
    ReleaseAndClear(site_);
    ReleaseAndClear(adviseHolder_);
    ReleaseAndClear(viewSink_);
  }

  IUnknown* Unknown() { return static_cast<IOleObject*>(this); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject)) {
      *out = static_cast<IOleObject*>(this);
    } else if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidPropertyPage)) {
      *out = static_cast<OutlookPropertyPage*>(this);
    } else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject)) {
      *out = static_cast<IOleInPlaceObject*>(this);
    } else if (IsEqualIID(riid, IID_IOleInPlaceActiveObject)) {
      *out = static_cast<IOleInPlaceActiveObject*>(this);
    } else if (IsEqualIID(riid, IID_IOleControl)) {
      *out = static_cast<IOleControl*>(this);
    } else if (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2)) {
      *out = static_cast<IViewObject2*>(this);
    } else if (IsEqualIID(riid, IID_IPersist) || IsEqualIID(riid, IID_IPersistStreamInit)) {
      *out = static_cast<IPersistStreamInit*>(this);
    } else if (IsEqualIID(riid, IID_IPersistPropertyBag)) {
      *out = static_cast<IPersistPropertyBag*>(this);
    } else if (IsEqualIID(riid, IID_IObjectSafety)) {
      *out = static_cast<IObjectSafety*>(this);
    } else if (IsEqualIID(riid, IID_IConnectionPointContainer)) {
      *out = static_cast<IConnectionPointContainer*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  // IDispatch: the page's Name, Folder (set by reference), Apply and Dirty, bound by name.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    static const struct {
      const wchar_t* name;
      DISPID id;
    } kMembers[] = {{L"Name", kDispName},
                    {L"Folder", kDispFolder},
                    {L"Apply", kDispApply},
                    {L"Dirty", kDispDirty}};
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (count == 0) return S_OK;
    for (const auto& member : kMembers) {
      if (names[0] != nullptr && _wcsicmp(names[0], member.name) == 0) ids[0] = member.id;
    }
    return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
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

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    return Guarded([&]() -> HRESULT {
      ForgetPageSite();
      if (site != nullptr) site->AddRef();
      ReleaseAndClear(site_);
      site_ = site;
      FindPageSite();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    if (site == nullptr) return E_POINTER;
    *site = site_;
    if (site_ != nullptr) site_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Close(DWORD) override {
    return Guarded([&]() -> HRESULT {
      InPlaceDeactivate();
      ForgetPageSite();
      if (adviseHolder_ != nullptr) adviseHolder_->SendOnClose();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker != nullptr) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override {
    if (data != nullptr) *data = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                   LPCRECT position) override {
    return Guarded([&]() -> HRESULT {
      switch (verb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_UIACTIVATE:
          return Activate(site != nullptr ? site : site_, parent, position,
                          verb == OLEIVERB_UIACTIVATE);
        case OLEIVERB_HIDE:
          if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
          return S_OK;
        default:
          return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override {
    return OleRegEnumVerbs(kOptionsClassId, verbs);
  }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override {
    if (id == nullptr) return E_POINTER;
    *id = kOptionsClassId;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override {
    return OleRegGetUserType(kOptionsClassId, form, type);
  }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size == nullptr) return E_POINTER;
    extent_ = *size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (size == nullptr) return E_POINTER;
    *size = extent_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override {
    if (adviseHolder_ == nullptr && FAILED(CreateOleAdviseHolder(&adviseHolder_))) {
      return E_OUTOFMEMORY;
    }
    return adviseHolder_->Advise(sink, connection);
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override {
    return adviseHolder_ != nullptr ? adviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
  }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advises) override {
    if (advises == nullptr) return E_POINTER;
    *advises = nullptr;
    return adviseHolder_ != nullptr ? adviseHolder_->EnumAdvise(advises) : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
    if (status == nullptr) return E_POINTER;
    *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
              OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow, through both in-place interfaces
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = window_;
    return window_ != nullptr ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
    return Guarded([&]() -> HRESULT {
      if (inPlaceSite_ == nullptr) return S_OK;
      UIDeactivate();
      DestroyOwnWindow();
      IOleInPlaceSite* site = inPlaceSite_;
      inPlaceSite_ = nullptr;
      site->OnInPlaceDeactivate();
      site->Release();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override {
    return Guarded([&]() -> HRESULT {
      if (uiActive_ && inPlaceSite_ != nullptr) {
        uiActive_ = false;
        inPlaceSite_->OnUIDeactivate(FALSE);
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override {
    if (position == nullptr) return E_POINTER;
    if (window_ != nullptr) {
      MoveWindow(window_, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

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
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // IOleControl: the page's mnemonics reach it through TranslateAccelerator while it has the
  // focus; the control lists none for its container.
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
    if (info == nullptr) return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* message) override {
    return Guarded([&]() -> HRESULT {
      if (message != nullptr && form_ != nullptr && form_->Handle() != nullptr) {
        IsDialogMessageW(form_->Handle(), message);
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

  // IViewObject2: the page's face, and its controls as they are on the screen while it is
  // active.
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                                 LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                                 ULONG_PTR) override {
    return Guarded([&]() -> HRESULT {
      if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
      if (dc == nullptr) return E_INVALIDARG;
      RECT area{};
      if (bounds != nullptr) {
        area = {bounds->left, bounds->top, bounds->right, bounds->bottom};
      } else if (window_ != nullptr) {
        GetClientRect(window_, &area);
      } else {
        return E_INVALIDARG;
      }
      FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
      if (form_ != nullptr && form_->Handle() != nullptr) {
        POINT origin{};
        SetViewportOrgEx(dc, area.left, area.top, &origin);
        SendMessageW(form_->Handle(), WM_PRINT, reinterpret_cast<WPARAM>(dc),
                     PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
      }
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                        LOGPALETTE** colors) override {
    if (colors != nullptr) *colors = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
    if (sink != nullptr) sink->AddRef();
    ReleaseAndClear(viewSink_);
    viewSink_ = sink;
    viewAspects_ = aspects;
    viewFlags_ = flags;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    if (aspects != nullptr) *aspects = viewAspects_;
    if (flags != nullptr) *flags = viewFlags_;
    if (sink != nullptr) {
      *sink = viewSink_;
      if (viewSink_ != nullptr) viewSink_->AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    return GetExtent(aspect, size);
  }

  // IPersistStreamInit and IPersistPropertyBag: the page keeps its settings in the folder and
  // the registry, not in its container; what a container hands it is read past.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override { return GetUserClassID(id); }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
    if (size == nullptr) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag*, IErrorLog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag*, BOOL, BOOL) override { return S_OK; }

  // IObjectSafety: safe for scripting and for initialization, through every interface it has.
  HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID riid, DWORD* supported,
                                                      DWORD* enabled) override {
    if (supported == nullptr || enabled == nullptr) return E_POINTER;
    void* probe = nullptr;
    if (FAILED(QueryInterface(riid, &probe))) return E_NOINTERFACE;
    Release();
    *supported = *enabled = kSafe;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID riid, DWORD mask,
                                                      DWORD enabled) override {
    void* probe = nullptr;
    if (FAILED(QueryInterface(riid, &probe))) return E_NOINTERFACE;
    Release();
    return (mask & ~kSafe) == 0 && (enabled & ~kSafe) == 0 ? S_OK : E_FAIL;
  }

  // IConnectionPointContainer: the page raises no events; it reports through its site.
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    return CONNECT_E_NOCONNECTION;
  }

  // The window took the focus (the container's Tab, a click on its face): the first of the
  // page's controls takes it, and the control becomes the container's active object.
  void Focused() {
    if (form_ != nullptr && form_->Handle() != nullptr) {
      if (HWND first = GetNextDlgTabItem(form_->Handle(), nullptr, FALSE)) SetFocus(first);
    }
    if (uiActive_ || inPlaceSite_ == nullptr) return;
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
  }

 private:
  static constexpr DWORD kSafe =
      INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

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
    if (site_ == nullptr || page_ == nullptr) return;
    OutlookPropertyPageSite* direct = nullptr;
    if (SUCCEEDED(site_->QueryInterface(kIidPropertyPageSite, reinterpret_cast<void**>(&direct))) &&
        direct != nullptr) {
      pageSite_ = std::make_unique<PageSite>(direct);
      direct->Release();
    } else {
      IOleControlSite* controlSite = nullptr;
      if (FAILED(
              site_->QueryInterface(IID_IOleControlSite, reinterpret_cast<void**>(&controlSite))) ||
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

  HRESULT Activate(IOleClientSite* site, HWND parent, LPCRECT position, bool ui) {
    if (site == nullptr) return E_UNEXPECTED;
    if (inPlaceSite_ == nullptr) {
      IOleInPlaceSite* inPlace = nullptr;
      if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) {
        return E_NOINTERFACE;
      }
      if (inPlace->CanInPlaceActivate() != S_OK) {
        inPlace->Release();
        return E_FAIL;
      }
      inPlace->OnInPlaceActivate();
      inPlaceSite_ = inPlace;
      HWND container = parent;
      if (container == nullptr) inPlaceSite_->GetWindow(&container);
      RECT place = position != nullptr ? *position : RECT{0, 0, 0, 0};
      IOleInPlaceFrame* frame = nullptr;
      IOleInPlaceUIWindow* document = nullptr;
      RECT pos{}, clip{};
      OLEINPLACEFRAMEINFO info{};
      info.cb = sizeof(info);
      if (SUCCEEDED(inPlaceSite_->GetWindowContext(&frame, &document, &pos, &clip, &info))) {
        if (position == nullptr) place = pos;
      }
      ReleaseAndClear(frame);
      ReleaseAndClear(document);
      if (!CreateOwnWindow(container, place)) {
        InPlaceDeactivate();
        return E_FAIL;
      }
      ShowPage();
    }
    ShowWindow(window_, SW_SHOWNA);
    if (ui && !uiActive_) {
      uiActive_ = true;
      inPlaceSite_->OnUIActivate();
      Focused();
    }
    return S_OK;
  }

  // The page's controls in a window inside the control's; then the page learns it is shown,
  // which reads the folder's settings into them.
  void ShowPage() {
    if (page_ == nullptr || window_ == nullptr) return;
    form_ = std::make_unique<FormWindow>(page_->PageWindow(), window_, &Pictures(),
                                         FormWindow::Frame::Child);
    if (form_->Handle() == nullptr) {
      form_.reset();
      return;
    }
    ShowWindow(form_->Handle(), SW_SHOWNA);
    page_->Show();
    if (form_ != nullptr) form_->Refresh();
  }

  bool CreateOwnWindow(HWND container, const RECT& place);
  void DestroyOwnWindow() {
    form_.reset();
    if (window_ == nullptr) return;
    HWND window = window_;
    window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }

  Ref<host::PropertyPage> page_;
  std::unique_ptr<PageSite> pageSite_;
  std::unique_ptr<FormWindow> form_;
  IOleClientSite* site_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;
  SIZEL extent_ = kDefaultExtent;
  HWND window_ = nullptr;
  bool uiActive_ = false;
};

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    auto* control = reinterpret_cast<OptionsPageControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_SETFOCUS && control != nullptr) {
      control->Focused();
      return 0;
    }
  } catch (...) {
    // Nothing thrown may reach the container's message loop.
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool OptionsPageControl::CreateOwnWindow(HWND container, const RECT& place) {
  static const ATOM registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.lpfnWndProc = ControlProc;
    type.hInstance = ThisModule();
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kWindowClass;
    return RegisterClassExW(&type);
  }();
  if (registered == 0 || container == nullptr) return false;
  // A control parent, so that the container's dialog keys reach the page's controls.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kWindowClass, L"",
                            WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, container, nullptr,
                            ThisModule(), nullptr);
  if (window_ == nullptr) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

}  // namespace

IUnknown* NewOptionsPageControl(Ref<host::PropertyPage> page) {
  return (new OptionsPageControl(std::move(page)))->Unknown();
}

}  // namespace kov::win32
