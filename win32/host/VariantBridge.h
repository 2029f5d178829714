// The conversions between automation's VARIANT and our values, and VB's reading of a failed
// dispatch call, shared by the late-binding calls and the event sinks of win32/host. Inside
// win32/host only: it needs the automation headers.
#pragma once

#include <oaidl.h>

#include <string>

#include "base/ComError.h"
#include "win32/host/Dispatch.h"

namespace kov::win32 {

// Holds a VARIANT and clears it on every path out, thrown or not.
struct VariantHolder {
  VARIANT v;
  VariantHolder() { VariantInit(&v); }
  ~VariantHolder() { VariantClear(&v); }
  VariantHolder(const VariantHolder&) = delete;
  VariantHolder& operator=(const VariantHolder&) = delete;
};

// Fills `out` (which the caller clears) from a value; error 7 when memory runs out.
void ToVariant(const AutoValue& value, VARIANT* out);
// Reads a VARIANT, by reference or not; error 13 for a kind that has no counterpart.
AutoValue FromVariant(const VARIANT& in);
// The ComError VB raises for a failed call of `member`: the object's own exception from
// `info` (may be null) or VB's number and text for the dispatch failure.
ComError FromFailure(HRESULT hr, EXCEPINFO* info, const std::string& member);
// The HRESULT a COM caller gets for an error the add-in raises: VB's own numbers as
// 0x800A0000 | number, HRESULT-style numbers as themselves. With `info` the error is described
// there and DISP_E_EXCEPTION is answered, as IDispatch::Invoke reports it. Never raises.
HRESULT ToFailure(const ComError& error, EXCEPINFO* info) noexcept;
// UTF-8 into a new BSTR the caller frees, and back.
BSTR ToBstr(const std::string& utf8);
std::string FromBstr(BSTR text);
// A GUID in registry form, "{8D4B06C2-...}"; empty when it cannot be written.
std::string GuidText(REFGUID guid);

}  // namespace kov::win32
