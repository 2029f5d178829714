// The least a container's site does for a control it hosts: it names its window, lets the control
// activate in place there, hands out its container (the page, when it has one) and counts what
// the control told it.
#pragma once

#include <windows.h>

#include <ocidl.h>

namespace kov::wintest {

// One object serves as both the client site and the in-place site, so a control that starts from
// the client site reaches the in-place interface through QueryInterface. AddRef and Release only
// count and never delete: the site lives as long as its owner, and `refs` shows how many
// references the control still holds.
class ControlSite final : public IOleClientSite, public IOleInPlaceSite {
 public:
  // `container` may be null: the site then has none to give.
  explicit ControlSite(HWND window, IOleContainer* container = nullptr)
      : window_(window), container_(container) {}
  // Only the four interfaces tested below are given out. IUnknown returns the IOleClientSite
  // pointer, so every identity query gets the same address.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleClientSite)) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceSite)) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    // A successful QueryInterface hands out a reference, so it is counted here as COM requires.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Nothing is freed when the count reaches zero, so a test may read `refs` after the control has
  // let go.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  // With no container the out pointer is set to null and E_NOINTERFACE is returned. With a
  // container the caller receives an added reference that it must release.
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    *container = container_;
    if (container_ == nullptr) return E_NOINTERFACE;
    container_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
    ++activations;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override {
    ++uiActivations;
    return S_OK;
  }
  // There is no frame or document window, so both come back null. Position and clip are both the
  // window's whole client area, so the control fills the window. The frame info is left as the
  // caller passed it.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                             LPRECT position, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO) override {
    *frame = nullptr;
    *doc = nullptr;
    GetClientRect(window_, position);
    GetClientRect(window_, clip);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
    ++deactivations;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

  // Net references the control holds, as counted by AddRef and Release above.
  long refs = 0;
  // Counts of the control's calls to OnInPlaceActivate, OnUIActivate and OnInPlaceDeactivate.
  int activations = 0;
  int uiActivations = 0;
  int deactivations = 0;

 private:
  HWND window_;
  IOleContainer* container_;
};

}  // namespace kov::wintest
