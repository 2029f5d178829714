// A control with a dual interface of the module's type library (Kovelin.idl): a late-bound
// caller's IDispatch calls reach the control's own implementation of the interface's methods
// through the interface's type information, and a caller bound early calls those methods directly.
// The derived control implements the interface's own methods only.
#pragma once

#include "win32/control/WindowedControl.h"

namespace kov::win32 {

template <typename Dual>
class DualControl : public WindowedControl, public Dual {
 public:
  // Dual's IUnknown and IDispatch are the control's.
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
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return WindowedControl::GetIDsOfNames(riid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    return WindowedControl::Invoke(id, riid, locale, flags, params, result, exception, badArgument);
  }

 protected:
  const IID* DualInterfaceId() const override { return &__uuidof(Dual); }
  IDispatch* DualInstance() override { return static_cast<Dual*>(this); }
};

}  // namespace kov::win32
