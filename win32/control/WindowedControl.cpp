/*
 * Gives every windowed ActiveX control of the add-in its COM side. QueryInterface hands out each
 * base interface, the derived control's dual interface and its extras, each answer adding one
 * reference to the control. DoVerb leads to Activate, which takes the in-place site from the
 * client site and makes the child window through CreateOwnWindow. UI activation happens at once
 * for OLEIVERB_UIACTIVATE, or later when the window takes the focus; InPlaceDeactivate undoes
 * these steps in reverse order. The window procedure finds the control through the window's user
 * data, which CreateOwnWindow sets and DestroyOwnWindow clears, and passes painting, sizing, focus
 * and other messages to the derived hooks.
 */
#include "win32/control/WindowedControl.h"

#include <algorithm>

#include <set>
#include <string>

#include "win32/control/ModuleTypeLib.h"
#include "win32/dialogs/ThisModule.h"

namespace kov::win32 {
namespace {

// The two bits reported as both supported and enabled for every interface the control answers, and
// the only bits SetInterfaceSafetyOptions accepts.
constexpr DWORD kSafe = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

// Drops one reference and nulls the field, so a field released earlier (inPlaceSite_ after
// InPlaceDeactivate, for example) is skipped by the destructor instead of being released twice.
template <typename T>
void ReleaseAndClear(T*& held) {
  if (held != nullptr) held->Release();
  held = nullptr;
}

}  // namespace

// The derived part is already gone here, so OnWindowDestroying reaches only the base's empty hook.
// If a derived destructor already destroyed the window, window_ is null and only the releases
// below do anything.
WindowedControl::~WindowedControl() {
  DestroyOwnWindow();
  ReleaseAndClear(inPlaceSite_);
  ReleaseAndClear(site_);
  ReleaseAndClear(adviseHolder_);
  ReleaseAndClear(viewSink_);
  ReleaseAndClear(dualInfo_);
}

// Each match casts this to the base that carries that interface, so the caller gets that base's
// vtable. IUnknown goes through IOleObject, as Unknown() does, so every IUnknown answer is the
// same pointer. IOleWindow is answered by IOleInPlaceObject.
HRESULT WindowedControl::QueryInterface(REFIID riid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject)) {
    *out = static_cast<IOleObject*>(this);
  } else if (IsEqualIID(riid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
  } else if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2)) {
    *out = static_cast<IProvideClassInfo2*>(this);
  } else if (DualInterfaceId() != nullptr && IsEqualIID(riid, *DualInterfaceId())) {
    *out = DualInstance();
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
    *out = ExtraInterface(riid);
    // ExtraInterface hands back an uncounted pointer; the AddRef below counts it on the control,
    // as for every other answer.
    if (*out == nullptr) return E_NOINTERFACE;
  }
  // One reference per successful answer, whichever interface was given.
  AddRef();
  return S_OK;
}

// Loads the dual interface's type info from the module's type library on first use and keeps it in
// dualInfo_. The pointer it hands out is borrowed: GetTypeInfo, which passes it on, adds a
// reference, while GetIDsOfNames and Invoke only use it and must not release it.
HRESULT WindowedControl::DualTypeInfo(ITypeInfo** info) {
  *info = nullptr;
  if (DualInterfaceId() == nullptr) return E_NOTIMPL;
  if (dualInfo_ == nullptr) {
    const HRESULT loaded = ModuleTypeInfo(*DualInterfaceId(), &dualInfo_);
    if (FAILED(loaded)) return loaded;
  }
  *info = dualInfo_;
  return S_OK;
}

HRESULT WindowedControl::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = DualInterfaceId() != nullptr ? 1 : 0;
  return S_OK;
}

HRESULT WindowedControl::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  return Guarded([&]() -> HRESULT {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    // Index 0 is the only one there is, and only with a dual interface.
    if (index != 0 || DualInterfaceId() == nullptr) return DISP_E_BADINDEX;
    ITypeInfo* dual = nullptr;
    const HRESULT found = DualTypeInfo(&dual);
    if (FAILED(found)) return found;
    // dualInfo_ keeps its own reference; the caller gets a separate one.
    dual->AddRef();
    *info = dual;
    return S_OK;
  });
}

HRESULT WindowedControl::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                       DISPID* ids) {
  return Guarded([&]() -> HRESULT {
    // IDispatch accepts only IID_NULL here.
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    ITypeInfo* dual = nullptr;
    // Without type info no name is known, and every id slot is set so the caller never reads
    // garbage.
    if (FAILED(DualTypeInfo(&dual))) {
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
      return DISP_E_UNKNOWNNAME;
    }
    return DispGetIDsOfNames(dual, names, count, ids);
  });
}

HRESULT WindowedControl::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
  return Guarded([&]() -> HRESULT {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    ITypeInfo* dual = nullptr;
    if (FAILED(DualTypeInfo(&dual))) return DISP_E_MEMBERNOTFOUND;
    // DispInvoke uses the type info to map the id to a member and convert the arguments, then
    // calls through DualInstance's vtable.
    return DispInvoke(DualInstance(), dual, id, flags, params, result, exception, badArgument);
  });
}

HRESULT WindowedControl::GetClassInfo(ITypeInfo** info) {
  return Guarded([&]() -> HRESULT { return ModuleTypeInfo(ClassId(), info); });
}

HRESULT WindowedControl::GetGUID(DWORD kind, GUID* id) {
  if (id == nullptr) return E_POINTER;
  *id = GUID_NULL;
  // The default source interface of a control that raises no events: none, and that is an
  // answer, not a failure.
  return kind == GUIDKIND_DEFAULT_SOURCE_DISP_IID ? S_OK : E_INVALIDARG;
}

// The new site is counted before the old one is released, so setting the same site again never
// drops its last reference in between.
HRESULT WindowedControl::SetClientSite(IOleClientSite* site) {
  if (site != nullptr) site->AddRef();
  ReleaseAndClear(site_);
  site_ = site;
  return S_OK;
}

// The caller gets its own reference; with no site it gets null and S_OK.
HRESULT WindowedControl::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = site_;
  if (site_ != nullptr) site_->AddRef();
  return S_OK;
}

// The window goes and the in-place site is told first, then the hook runs, then advise sinks hear
// of the close.
HRESULT WindowedControl::Close(DWORD) {
  return Guarded([&]() -> HRESULT {
    InPlaceDeactivate();
    OnClosed();
    if (adviseHolder_ != nullptr) adviseHolder_->SendOnClose();
    return S_OK;
  });
}

HRESULT WindowedControl::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT WindowedControl::GetClipboardData(DWORD, IDataObject** data) {
  if (data != nullptr) *data = nullptr;
  return E_NOTIMPL;
}

// The site passed here wins over the one from SetClientSite. Only OLEIVERB_UIACTIVATE asks for UI
// activation at once; the other activating verbs leave it to the window taking the focus.
HRESULT WindowedControl::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent,
                                LPCRECT position) {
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
        // Negative verbs are OLE's reserved ones not handled above, so E_NOTIMPL. A non-negative
        // verb other than 0 (OLEIVERB_PRIMARY), such as 1, is answered as invalid.
        return verb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
  });
}

HRESULT WindowedControl::EnumVerbs(IEnumOLEVERB** verbs) {
  // The verbs come from the registry entries of the control's class id.
  return OleRegEnumVerbs(ClassId(), verbs);
}

HRESULT WindowedControl::GetUserClassID(CLSID* id) {
  if (id == nullptr) return E_POINTER;
  *id = ClassId();
  return S_OK;
}

HRESULT WindowedControl::GetUserType(DWORD form, LPOLESTR* type) {
  return OleRegGetUserType(ClassId(), form, type);
}

HRESULT WindowedControl::SetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  // Stored as given, in HIMETRIC; the window's size comes only from SetObjectRects or activation.
  extent_ = *size;
  return S_OK;
}

HRESULT WindowedControl::GetExtent(DWORD aspect, SIZEL* size) {
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (size == nullptr) return E_POINTER;
  *size = extent_;
  return S_OK;
}

HRESULT WindowedControl::Advise(IAdviseSink* sink, DWORD* connection) {
  // The holder is made on the first Advise; any failure to make it is reported as E_OUTOFMEMORY.
  if (adviseHolder_ == nullptr && FAILED(CreateOleAdviseHolder(&adviseHolder_))) {
    return E_OUTOFMEMORY;
  }
  return adviseHolder_->Advise(sink, connection);
}

HRESULT WindowedControl::Unadvise(DWORD connection) {
  // With no holder no connection was ever made.
  return adviseHolder_ != nullptr ? adviseHolder_->Unadvise(connection) : OLE_E_NOCONNECTION;
}

HRESULT WindowedControl::EnumAdvise(IEnumSTATDATA** advises) {
  if (advises == nullptr) return E_POINTER;
  *advises = nullptr;
  // With no holder the answer is S_OK with a null enumerator, meaning no advises.
  return adviseHolder_ != nullptr ? adviseHolder_->EnumAdvise(advises) : S_OK;
}

HRESULT WindowedControl::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
            OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
  return S_OK;
}

HRESULT WindowedControl::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  // Null with E_FAIL while the control is not active in place.
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT WindowedControl::InPlaceDeactivate() {
  return Guarded([&]() -> HRESULT {
    // Calling it while not active does nothing. UI deactivation comes first, while the site is
    // still held. inPlaceSite_ is nulled before OnInPlaceDeactivate, so a call made again during
    // that notification returns at once.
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

HRESULT WindowedControl::UIDeactivate() {
  // The flag is cleared before the site is told, so a nested call cannot notify twice.
  if (uiActive_ && inPlaceSite_ != nullptr) {
    uiActive_ = false;
    inPlaceSite_->OnUIDeactivate(FALSE);
  }
  return S_OK;
}

// Only the position is used; the clip rectangle is ignored. With no window yet it only succeeds.
HRESULT WindowedControl::SetObjectRects(LPCRECT position, LPCRECT) {
  if (position == nullptr) return E_POINTER;
  if (window_ != nullptr) {
    MoveWindow(window_, position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  }
  return S_OK;
}

HRESULT WindowedControl::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->hAccel = nullptr;
  info->cAccel = 0;
  info->dwFlags = 0;
  return S_OK;
}

HRESULT WindowedControl::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc,
                              LPCRECTL bounds, LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR),
                              ULONG_PTR) {
  return Guarded([&]() -> HRESULT {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // The container's bounds, in its device context's coordinates, come first; without them the
    // window's own client area is used.
    if (dc == nullptr) return E_INVALIDARG;
    RECT area{};
    if (bounds != nullptr) {
      area = {bounds->left, bounds->top, bounds->right, bounds->bottom};
    } else if (window_ != nullptr) {
      GetClientRect(window_, &area);
    } else {
      return E_INVALIDARG;
    }
    Paint(dc, area);
    return S_OK;
  });
}

HRESULT WindowedControl::GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC,
                                     LOGPALETTE** colors) {
  if (colors != nullptr) *colors = nullptr;
  // S_FALSE: the control has no palette to report.
  return S_FALSE;
}

HRESULT WindowedControl::SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) {
  // Counted before the old sink is released, as in SetClientSite; aspects and flags are kept only
  // so GetAdvise can return them.
  if (sink != nullptr) sink->AddRef();
  ReleaseAndClear(viewSink_);
  viewSink_ = sink;
  viewAspects_ = aspects;
  viewFlags_ = flags;
  return S_OK;
}

HRESULT WindowedControl::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = viewAspects_;
  if (flags != nullptr) *flags = viewFlags_;
  if (sink != nullptr) {
    *sink = viewSink_;
    if (viewSink_ != nullptr) viewSink_->AddRef();
  }
  return S_OK;
}

HRESULT WindowedControl::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  // Saving writes nothing, so zero bytes is the most a save needs.
  size->QuadPart = 0;
  return S_OK;
}

HRESULT WindowedControl::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
  if (supported == nullptr || enabled == nullptr) return E_POINTER;
  void* probe = nullptr;
  // The probe only tests that the interface exists; its reference, counted on the control, goes
  // back at once.
  if (FAILED(QueryInterface(riid, &probe))) return E_NOINTERFACE;
  Release();
  *supported = *enabled = kSafe;
  return S_OK;
}

HRESULT WindowedControl::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
  void* probe = nullptr;
  if (FAILED(QueryInterface(riid, &probe))) return E_NOINTERFACE;
  Release();
  // Asked to be anything but safe is asked for what it cannot be less of.
  return (mask & ~kSafe) == 0 && (enabled & ~kSafe) == 0 ? S_OK : E_FAIL;
}

HRESULT WindowedControl::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points != nullptr) *points = nullptr;
  return E_NOTIMPL;
}

HRESULT WindowedControl::FindConnectionPoint(REFIID, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  // No events, so every lookup fails.
  return CONNECT_E_NOCONNECTION;
}

// The window took the keyboard focus (a click, a tab key of the container's): the control
// becomes the page's active object, as its container expects of one that takes keys.
void WindowedControl::Focused() {
  // Shares uiActive_ with Activate, so the site hears OnUIActivate only once, from whichever runs
  // first.
  if (!uiActive_ && inPlaceSite_ != nullptr) {
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
  }
  // Runs on every focus, even when the control was already UI-active.
  OnFocused();
}

HRESULT WindowedControl::Activate(IOleClientSite* site, HWND parent, LPCRECT position, bool ui) {
  // With no site from either DoVerb or SetClientSite there is nothing to activate in.
  if (site == nullptr) return E_UNEXPECTED;
  // Already active in place: no second window, only showing it again and the hooks.
  if (inPlaceSite_ == nullptr) {
    IOleInPlaceSite* inPlace = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlace)))) {
      return E_NOINTERFACE;
    }
    // S_FALSE refuses activation, so only S_OK goes on.
    if (inPlace->CanInPlaceActivate() != S_OK) {
      inPlace->Release();
      return E_FAIL;
    }
    inPlace->OnInPlaceActivate();
    // Held before the window exists, so a failed window below reaches InPlaceDeactivate, which
    // tells the site and releases it.
    inPlaceSite_ = inPlace;
    HWND container = parent;
    // The parent from DoVerb, otherwise the site's own window.
    if (container == nullptr) inPlaceSite_->GetWindow(&container);
    RECT place = position != nullptr ? *position : RECT{0, 0, 0, 0};
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT pos{}, clip{};
    OLEINPLACEFRAMEINFO info{};
    info.cb = sizeof(info);
    // The site's position is used only when DoVerb gave none; frame and document are not kept and
    // are released at once.
    if (SUCCEEDED(inPlaceSite_->GetWindowContext(&frame, &document, &pos, &clip, &info))) {
      if (position == nullptr) place = pos;
    }
    ReleaseAndClear(frame);
    ReleaseAndClear(document);
    if (!CreateOwnWindow(container, place)) {
      InPlaceDeactivate();
      return E_FAIL;
    }
  }
  // SW_SHOWNA shows the window without activating it, so the container keeps activation.
  ShowWindow(window_, SW_SHOWNA);
  OnActivated();
  // SetFocus sends WM_SETFOCUS to Focused, which finds uiActive_ already true and so only runs
  // OnFocused.
  if (ui && !uiActive_) {
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
    SetFocus(window_);
  }
  return S_OK;
}

bool WindowedControl::CreateOwnWindow(HWND container, const RECT& place) {
  // Each control's window class, registered once for the module's life.
  static std::set<std::wstring> registered;
  const wchar_t* className = WindowClassName();
  if (registered.count(className) == 0) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    type.lpfnWndProc = WindowProc;
    type.hInstance = ThisModule();
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.lpszClassName = className;
    if (RegisterClassExW(&type) == 0) return false;
    registered.insert(className);
  }
  // The class stays registered even when there is no container to put a window in.
  if (container == nullptr) return false;
  // Made without WS_VISIBLE; Activate shows it. WS_TABSTOP lets the container's tab key reach it.
  window_ = CreateWindowExW(0, className, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, place.left,
                            place.top, place.right - place.left, place.bottom - place.top,
                            container, nullptr, ThisModule(), nullptr);
  if (window_ == nullptr) return false;
  // Set after creation, so messages CreateWindowExW sends find no control and get the default
  // handling.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  OnWindowCreated();
  return true;
}

void WindowedControl::DestroyOwnWindow() {
  // The hook runs even when there is no window, so it must cope with window_ being null.
  OnWindowDestroying();
  if (window_ == nullptr) return;
  HWND window = window_;
  // window_ and the user data are cleared before DestroyWindow, so messages sent during
  // destruction find no control.
  window_ = nullptr;
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
}

LRESULT CALLBACK WindowedControl::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  try {
    // Null before the pointer is set and after it is cleared; every branch checks for it.
    auto* control = reinterpret_cast<WindowedControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // What a message sets off (a folder reloaded from a dialog's loop) may make the container let
    // go of the control: it stays alive until its handler is done.
    struct Held {
      WindowedControl* control;
      ~Held() {
        if (control != nullptr) control->Unknown()->Release();
      }
    } held{control};
    // Balanced by Held's destructor on every way out, including unwinding to the catch below.
    if (control != nullptr) control->Unknown()->AddRef();
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (control != nullptr) {
          // Drawn off the screen and put there whole, so that a repaint never flickers.
          RECT area{};
          GetClientRect(window, &area);
          HDC memory = CreateCompatibleDC(dc);
          // At least 1 by 1, so an empty client area still gets a bitmap.
          HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(area.right, 1),
                                                  std::max<LONG>(area.bottom, 1));
          if (memory != nullptr && bitmap != nullptr) {
            HGDIOBJ previous = SelectObject(memory, bitmap);
            control->Paint(memory, area);
            BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
          } else {
            // If the memory context or bitmap could not be made, it paints straight to the screen.
            control->Paint(dc, area);
          }
          // The bitmap is already deselected from the memory context before it is deleted.
          if (bitmap != nullptr) DeleteObject(bitmap);
          if (memory != nullptr) DeleteDC(memory);
        }
        EndPaint(window, &paint);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // the painting covers it all
      case WM_SIZE:
        if (control != nullptr) {
          // lParam carries the new client width and height. The whole face is invalidated without
          // erasing, since WM_ERASEBKGND does nothing.
          control->OnResized(LOWORD(lParam), HIWORD(lParam));
          InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
      case WM_SETFOCUS:
        if (control != nullptr) control->Focused();
        return 0;
      default:
        if (control != nullptr) {
          LRESULT result = 0;
          // A false answer falls through to DefWindowProcW below.
          if (control->OnMessage(message, wParam, lParam, result)) return result;
        }
        break;
    }
  } catch (...) {
    // Nothing thrown may reach the container's message loop.
  }
  // Reached by every message not answered above, and after any exception, so a failed handler
  // still gets the default handling.
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kov::win32
