// An automation object of ours that publishes no type information: its callers bind by name or
// by the dispatch ids its interface fixes. The two type-information calls answer so.
#pragma once

#include <oaidl.h>

namespace kov::win32 {

template <typename Interface>
class WithoutTypeInfo : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
};

}  // namespace kov::win32
