// An automation object of ours that publishes no type information: its callers bind by name or
// by the dispatch ids its interface fixes. The two type-information calls answer so.
#pragma once

#include <oaidl.h>

#include <cstddef>
#include <cwchar>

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

// A member such an object binds by name.
struct NamedMember {
  const wchar_t* name;
  DISPID id;
};

// GetIDsOfNames over a fixed table of members: the id of the member named (in any case). The
// members' arguments are positional only, so a call that also names arguments is refused.
template <std::size_t N>
HRESULT IdsOfNames(const NamedMember (&members)[N], LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 0) return S_OK;
  for (const NamedMember& member : members) {
    if (names[0] != nullptr && _wcsicmp(names[0], member.name) == 0) ids[0] = member.id;
  }
  return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

}  // namespace kov::win32
