#include "win32/control/TabsControl.h"

#include <commctrl.h>
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>

#include "forms/Control.h"
#include "tabbar/BrastowTabs.h"
#include "win32/WideText.h"
#include "win32/com/ServerObject.h"
#include "win32/control/TabsPainter.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/dialogs/ThisModule.h"
#include "win32/host/DispatchPage.h"
#include "win32/host/WithoutTypeInfo.h"

namespace kov::win32 {
namespace {

// {17EA5145-A19B-4481-9E30-186E5714B856}, Kovelin.BrastowTabs.
constexpr CLSID kTabsClassId = {
    0x17ea5145, 0xa19b, 0x4481, {0x9e, 0x30, 0x18, 0x6e, 0x57, 0x14, 0xb8, 0x56}};
constexpr wchar_t kWindowClass[] = L"KovelinTabsControl";
// A new control's size until its container sets one: 8 by 6 cm.
constexpr SIZEL kDefaultExtent = {8000, 6000};
// How often the window takes up what the bars show (a count, a selection made by a key).
constexpr UINT kRepaintTimer = 1;
constexpr UINT kRepaintMs = 250;

// The DLL's pictures, for as long as it is loaded (GDI+ must not be shut down while it unloads).
const PictureSource& Pictures() {
  static const ResourcePictures* pictures = new ResourcePictures;
  return *pictures;
}

// Whether a point lies on a 16 x 16 picture box.
bool OnPicture(const forms::PictureBox& box, int x, int y) {
  return box.Visible && x >= box.Left && y >= box.Top && x < box.Left + 16 && y < box.Top + 16;
}

template <typename T>
void ReleaseAndClear(T*& held) {
  if (held != nullptr) held->Release();
  held = nullptr;
}

class TabsControl final : public WithoutTypeInfo<IDispatch>,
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
  explicit TabsControl(TabsLogic logic) : logic_(std::move(logic)) {}
  ~TabsControl() override {
    Detach();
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
    } else if (IsEqualIID(riid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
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

  // IDispatch: the control's public members come with its type library; until then none.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    if (ids != nullptr) {
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    if (site != nullptr) site->AddRef();
    ReleaseAndClear(site_);
    site_ = site;
    return S_OK;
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
      Detach();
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
    return OleRegEnumVerbs(kTabsClassId, verbs);
  }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override {
    if (id == nullptr) return E_POINTER;
    *id = kTabsClassId;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override {
    return OleRegGetUserType(kTabsClassId, form, type);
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
    if (uiActive_ && inPlaceSite_ != nullptr) {
      uiActive_ = false;
      inPlaceSite_->OnUIDeactivate(FALSE);
    }
    return S_OK;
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

  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // IOleControl: no mnemonics of its own; Alt+* and Alt+/ reach it as keys while it has focus.
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
    if (info == nullptr) return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

  // IViewObject2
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
      PaintTabs(dc, area, Strips(), PlacedPictures());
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

  // IPersistStreamInit and IPersistPropertyBag: the control keeps nothing; what a page or a
  // stream hands it is read past, and it saves nothing.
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
    // Asked to be anything but safe is asked for what it cannot be less of.
    return (mask & ~kSafe) == 0 && (enabled & ~kSafe) == 0 ? S_OK : E_FAIL;
  }

  // IConnectionPointContainer: the control raises no events.
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points != nullptr) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    return CONNECT_E_NOCONNECTION;
  }

  // The window took the keyboard focus (a click, a tab key of the container's): the control
  // becomes the page's active object, as its container expects of one that takes keys.
  void Focused() {
    if (uiActive_ || inPlaceSite_ == nullptr) return;
    uiActive_ = true;
    inPlaceSite_->OnUIActivate();
  }

  // The window's own drawing.
  void Paint(HDC dc) {
    RECT area{};
    GetClientRect(window_, &area);
    PaintTabs(dc, area, Strips(), PlacedPictures());
  }

  // The window's size changed: the bars are laid out again and the view placed in what they
  // leave.
  void Resized(int width, int height) {
    if (tabs_ != nullptr) tabs_->Resize(width, height);
    InvalidateRect(window_, nullptr, FALSE);
  }

  // The tip for what is under the mouse: a tab's own tip, or its whole caption when the tab shows
  // it cut; a picture's tip.
  void MouseAt(int x, int y) {
    if (tabs_ == nullptr || tips_ == nullptr) return;
    std::string tip;
    for (forms::PictureBox* box : {&tabs_->PicAll(0), &tabs_->PicAll(1), &tabs_->PicMNU()}) {
      if (OnPicture(*box, x, y)) tip = box->ToolTipText;
    }
    for (int position = 0; position < 4 && tip.empty(); ++position) {
      forms::TabStrip& strip = tabs_->Strip(position);
      const double inX = x - strip.Left;
      const double inY = y - strip.Top;
      if (!strip.Visible || inX < 0 || inY < 0 || inX >= strip.Width || inY >= strip.Height) {
        continue;
      }
      const int32_t index = strip.HitTest(inX, inY);
      if (index <= 0) break;
      const forms::StripTab& tab = strip.Tabs().Item(index);
      tip = tab.CaptionCut() ? forms::WithoutAccelerator(tab.Caption) : tab.ToolTipText;
    }
    if (tip == tip_) return;
    tip_ = tip;
    std::wstring text = ToWide(tip);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(window_);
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
    for (int position = 0; position < 4; ++position) {
      forms::TabStrip& strip = tabs_->Strip(position);
      const double inX = x - strip.Left;
      const double inY = y - strip.Top;
      if (!strip.Visible || inX < 0 || inY < 0 || inX >= strip.Width || inY >= strip.Height) {
        continue;
      }
      tabs_->StripMouseUp(static_cast<int16_t>(position), 2, inX * kTwips, inY * kTwips);
      InvalidateRect(window_, nullptr, FALSE);
      return;
    }
    tabs_->ControlMouseUp(2, x * kTwips, y * kTwips);
    InvalidateRect(window_, nullptr, FALSE);
  }

  // A key let go while the control has the focus, with Alt (Alt+* shows all, Alt+/ the folders
  // menu).
  void KeyUp(int keyCode, bool alt) {
    if (tabs_ == nullptr) return;
    constexpr int kAltMask = 4;
    tabs_->ControlKeyUp(keyCode, alt ? kAltMask : 0);
    InvalidateRect(window_, nullptr, FALSE);
  }

  // A person's click at a point of the window: the picture or the tab under it is clicked.
  void ClickAt(int x, int y) {
    if (tabs_ == nullptr) return;
    for (forms::PictureBox* box : {&tabs_->PicAll(0), &tabs_->PicAll(1), &tabs_->PicMNU()}) {
      if (!OnPicture(*box, x, y)) continue;
      box->PerformClick();
      InvalidateRect(window_, nullptr, FALSE);
      return;
    }
    for (int position = 0; position < 4; ++position) {
      forms::TabStrip& strip = tabs_->Strip(position);
      if (!strip.Visible) continue;
      const double inX = x - strip.Left;
      const double inY = y - strip.Top;
      if (inX < 0 || inY < 0 || inX >= strip.Width || inY >= strip.Height) continue;
      const int32_t index = strip.HitTest(inX, inY);
      if (index > 0) strip.ClickTab(index);
      break;
    }
    InvalidateRect(window_, nullptr, FALSE);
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
    if (tabs_ != nullptr || site_ == nullptr || !logic_ || window_ == nullptr) return;
    IOleContainer* container = nullptr;
    if (FAILED(site_->GetContainer(&container)) || container == nullptr) return;
    IDispatch* document = nullptr;
    container->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&document));
    container->Release();
    if (document == nullptr) return;
    const Dispatch page(document);
    document->Release();
    tabs_ = logic_();
    if (tabs_ == nullptr) return;
    RECT area{};
    GetClientRect(window_, &area);
    tabs_->Resize(area.right, area.bottom);
    tabs_->PageLoaded(HtmlDocumentOver(page));
    SetTimer(window_, kRepaintTimer, kRepaintMs, nullptr);
  }
  void Detach() {
    if (tabs_ == nullptr) return;
    std::shared_ptr<BrastowTabs> tabs = std::move(tabs_);
    tabs_ = nullptr;
    tabs->PageUnloaded();
  }

  static constexpr DWORD kSafe =
      INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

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
    }
    ShowWindow(window_, SW_SHOWNA);
    Attach();
    if (ui && !uiActive_) {
      uiActive_ = true;
      inPlaceSite_->OnUIActivate();
      SetFocus(window_);
    }
    return S_OK;
  }

  bool CreateOwnWindow(HWND container, const RECT& place);
  void DestroyOwnWindow() {
    if (tips_ != nullptr) DestroyWindow(tips_);
    tips_ = nullptr;
    tip_.clear();
    if (window_ == nullptr) return;
    HWND window = window_;
    window_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }

  IOleClientSite* site_ = nullptr;
  IOleInPlaceSite* inPlaceSite_ = nullptr;
  IOleAdviseHolder* adviseHolder_ = nullptr;
  IAdviseSink* viewSink_ = nullptr;
  DWORD viewAspects_ = 0;
  DWORD viewFlags_ = 0;
  SIZEL extent_ = kDefaultExtent;
  HWND window_ = nullptr;
  HWND tips_ = nullptr;
  std::string tip_;  // the tip shown now
  bool uiActive_ = false;
  TabsLogic logic_;
  std::shared_ptr<BrastowTabs> tabs_;
};

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    auto* control = reinterpret_cast<TabsControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (control != nullptr) control->Paint(dc);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // the painting covers it all
      case WM_SIZE:
        if (control != nullptr) control->Resized(LOWORD(lParam), HIWORD(lParam));
        return 0;
      case WM_SETFOCUS:
        if (control != nullptr) control->Focused();
        return 0;
      case WM_LBUTTONDOWN:
        SetFocus(window);
        if (control != nullptr) {
          control->ClickAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        }
        return 0;
      case WM_MOUSEMOVE:
        if (control != nullptr) {
          control->MouseAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        }
        return 0;
      case WM_RBUTTONUP:
        if (control != nullptr) {
          control->RightClickAt(static_cast<short>(LOWORD(lParam)),
                                static_cast<short>(HIWORD(lParam)));
        }
        return 0;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        if (control != nullptr) {
          // Bit 29 of a key message: Alt was down.
          control->KeyUp(static_cast<int>(wParam), (lParam & (1 << 29)) != 0);
        }
        if (message == WM_KEYUP) return 0;
        break;
      case WM_TIMER:
        if (wParam == kRepaintTimer) InvalidateRect(window, nullptr, FALSE);
        return 0;
      default:
        break;
    }
  } catch (...) {
    // Nothing thrown may reach the container's message loop.
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool TabsControl::CreateOwnWindow(HWND container, const RECT& place) {
  static const ATOM registered = [] {
    WNDCLASSEXW type{};
    type.cbSize = sizeof(type);
    type.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    type.lpfnWndProc = ControlProc;
    type.hInstance = ThisModule();
    type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.lpszClassName = kWindowClass;
    return RegisterClassExW(&type);
  }();
  if (registered == 0 || container == nullptr) return false;
  window_ = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP,
                            place.left, place.top, place.right - place.left,
                            place.bottom - place.top, container, nullptr, ThisModule(), nullptr);
  if (window_ == nullptr) return false;
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // One tool over the whole window; its text follows the tab or picture under the mouse.
  static const bool tipsRegistered = [] {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  (void)tipsRegistered;
  tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                          nullptr, ThisModule(), nullptr);
  if (tips_ != nullptr) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(window_);
    tool.lpszText = const_cast<LPWSTR>(L"");
    SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return true;
}

}  // namespace

IUnknown* NewTabsControl(TabsLogic logic) { return (new TabsControl(std::move(logic)))->Unknown(); }

}  // namespace kov::win32
