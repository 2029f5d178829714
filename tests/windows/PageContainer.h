// A home page's document as its controls' container: what a control's site hands out as the
// container is the document itself, so the control reaches the page's elements through it.
#pragma once

#include <windows.h>

#include <oleidl.h>

namespace kov::wintest {

class PageContainer final : public IOleContainer {
 public:
  explicit PageContainer(IDispatch* document) : document_(document) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IDispatch)) return document_->QueryInterface(riid, out);
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleContainer) ||
        IsEqualIID(riid, IID_IParseDisplayName)) {
      *out = static_cast<IOleContainer*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockContainer(BOOL) override { return S_OK; }
  long refs = 0;

 private:
  IDispatch* document_;
};

}  // namespace kov::wintest
