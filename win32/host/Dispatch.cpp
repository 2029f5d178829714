/*
 * Carries values between this program's AutoValue and Variant types and COM automation's VARIANTs
 * and SAFEARRAYs. It maps dispatch failures to ComError with VB's numbers, and maps a ComError
 * back to an HRESULT and EXCEPINFO. Call and Put go through InvokeMember, which resolves the name,
 * converts the arguments with ToVariant, invokes, then converts the result with FromVariant or the
 * failure with FromFailure. Each non-null Dispatch holds one COM reference and one count in the
 * shared module-user counter that ModuleUsers reports.
 */
#include "win32/host/Dispatch.h"

#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <atomic>

#include "base/ComError.h"
#include "win32/WideText.h"
#include "win32/host/VariantBridge.h"

namespace kov::win32 {
namespace {

// One count per live non-null Dispatch reference and per other AddModuleUser call; atomic so
// updates from any thread are kept.
std::atomic<long> gModuleUsers{0};

// VB's numbers for the dispatch failures a late-bound call can meet.
constexpr int32_t kOverflow = 6;
constexpr int32_t kObjectDoesNotSupport = 438;
constexpr int32_t kArgumentNotOptional = 449;
constexpr int32_t kWrongNumberOfArguments = 450;

}  // namespace

long ModuleUsers() { return gModuleUsers; }
void AddModuleUser() { ++gModuleUsers; }
void ReleaseModuleUser() { --gModuleUsers; }

// A null BSTR gives an empty string; the length comes from SysStringLen, so embedded NULs survive.
std::string FromBstr(BSTR text) { return ToUtf8(text, text != nullptr ? SysStringLen(text) : 0); }

std::string GuidText(REFGUID guid) {
  wchar_t wide[64] = {};
  // StringFromGUID2 counts the terminating NUL and returns 0 on failure; a braced GUID is 38
  // characters, well inside 64.
  const int chars = StringFromGUID2(guid, wide, 64);
  return chars > 1 ? ToUtf8(wide, static_cast<size_t>(chars - 1)) : "";
}

BSTR ToBstr(const std::string& utf8) {
  const std::wstring wide = ToWide(utf8);
  BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (text == nullptr) throw ComError::Vb(vberr::OutOfMemory);
  return text;
}

namespace {

// Errors this bridge makes itself carry "Kovelin" as their source.
ComError Raised(int32_t number, const std::string& description) {
  return ComError(number, "Kovelin", description);
}

// Errors a VB-written server raises travel as 0x800A0000 | number; VB reads them back as the
// number alone (91, not -2146828197).
constexpr uint32_t kVbFacility = 0x800A0000u;
// A code outside that facility is returned whole, so E_FAIL stays -2147467259.
int32_t VbNumber(HRESULT hr) {
  const auto code = static_cast<uint32_t>(hr);
  return (code & 0xFFFF0000u) == kVbFacility ? static_cast<int32_t>(code & 0xFFFFu)
                                             : static_cast<int32_t>(hr);
}

}  // namespace

// What VB makes of a failed dispatch call: the exception the object raised, or the number and
// text VB gives the dispatch failure itself.
ComError FromFailure(HRESULT hr, EXCEPINFO* info, const std::string& member) {
  if (hr == DISP_E_EXCEPTION && info != nullptr) {
    // An object may defer filling in its texts until asked; the callback must run before the
    // fields are read.
    if (info->pfnDeferredFillIn != nullptr) info->pfnDeferredFillIn(info);
    // A nonzero wCode wins; otherwise scode is reduced, so 0x800A005B gives 91.
    const int32_t number = info->wCode != 0 ? info->wCode : VbNumber(info->scode);
    std::string source = FromBstr(info->bstrSource);
    std::string description = FromBstr(info->bstrDescription);
    // An object that raised a bare number gets VB's standard text for it.
    if (description.empty()) description = ComError::VbDescription(number);
    return ComError(number, std::move(source), std::move(description));
  }
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
      return Raised(kObjectDoesNotSupport, "Object doesn't support this property or method");
    case DISP_E_TYPEMISMATCH:
      return ComError::Vb(vberr::TypeMismatch);
    case DISP_E_BADPARAMCOUNT:
      return Raised(kWrongNumberOfArguments,
                    "Wrong number of arguments or invalid property assignment");
    case DISP_E_PARAMNOTOPTIONAL:
      return Raised(kArgumentNotOptional, "Argument not optional");
    case DISP_E_OVERFLOW:
      return Raised(kOverflow, "Overflow");
    case E_OUTOFMEMORY:
      return ComError::Vb(vberr::OutOfMemory);
    default:
      // A VB-facility code not named above becomes that VB error; any other HRESULT keeps its full
      // negative value, with the member named in the text.
      if (VbNumber(hr) != static_cast<int32_t>(hr)) return ComError::Vb(VbNumber(hr));
      return Raised(static_cast<int32_t>(hr), "Automation error (" + member + ")");
  }
}

HRESULT ToFailure(const ComError& error, EXCEPINFO* info) noexcept {
  const int32_t number = error.Number();
  HRESULT hr = E_FAIL;
  // 91 becomes 0x800A005B, which VbNumber turns back into 91; zero and numbers of 0x10000 or more
  // fall to E_FAIL; negatives are already HRESULTs and pass through.
  if (number > 0 && number < 0x10000) {
    hr = static_cast<HRESULT>(kVbFacility | static_cast<uint32_t>(number));
  } else if (number < 0) {
    hr = static_cast<HRESULT>(number);
  }
  if (info == nullptr) return hr;
  *info = EXCEPINFO{};
  info->scode = hr;
  // Out of memory for the texts still leaves the number, which is what callers act on.
  try {
    info->bstrSource = ToBstr(error.Source());
    info->bstrDescription = ToBstr(error.Description());
  } catch (...) {
    // Only the description can have failed after the source was allocated; that source is freed so
    // neither text leaks.
    SysFreeString(info->bstrSource);
    info->bstrSource = nullptr;
    info->bstrDescription = nullptr;
  }
  // DISP_E_EXCEPTION tells the caller to read scode and the texts from info.
  return DISP_E_EXCEPTION;
}

namespace {

SAFEARRAY* ToSafeArray(const std::vector<AutoValue>& items) {
  // A zero-based vector of VARIANTs; no items gives a zero-length array.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size()));
  if (array == nullptr) throw ComError::Vb(vberr::OutOfMemory);
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    VariantHolder item;
    try {
      // An element that is itself an array recurses through ToVariant, so nested lists become
      // arrays of arrays.
      ToVariant(items[static_cast<size_t>(i)], &item.v);
    } catch (...) {
      SafeArrayDestroy(array);
      throw;
    }
    // SafeArrayPutElement stores a copy, so the array never shares the item's string or object
    // with it.
    if (FAILED(SafeArrayPutElement(array, &i, &item.v))) {
      SafeArrayDestroy(array);
      throw ComError::Vb(vberr::OutOfMemory);
    }
  }
  return array;
}

}  // namespace

void ToVariant(const AutoValue& value, VARIANT* out) {
  // VariantInit first, so the Empty case needs no work and returns VT_EMPTY.
  VariantInit(out);
  switch (value.GetKind()) {
    case AutoValue::Kind::Missing:
      out->vt = VT_ERROR;
      // This is automation's marker for an omitted optional argument; FromVariant turns it back
      // into Missing.
      out->scode = DISP_E_PARAMNOTFOUND;
      return;
    case AutoValue::Kind::Object:
      out->vt = VT_DISPATCH;
      out->pdispVal = value.AsObject().Get();
      // The VARIANT gets its own reference, which VariantClear later releases.
      if (out->pdispVal != nullptr) out->pdispVal->AddRef();
      return;
    case AutoValue::Kind::Array:
      // parray is set before vt, so a throw from ToSafeArray leaves the output VT_EMPTY; the
      // string case keeps the same order.
      out->parray = ToSafeArray(value.AsArray());
      out->vt = VT_ARRAY | VT_VARIANT;
      return;
    case AutoValue::Kind::Value:
      break;
  }
  const Variant& v = value.AsVariant();
  switch (v.GetKind()) {
    case Variant::Kind::Empty:
      return;
    case Variant::Kind::Null:
      out->vt = VT_NULL;
      return;
    case Variant::Kind::Boolean:
      out->vt = VT_BOOL;
      out->boolVal = v.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case Variant::Kind::Integer:
      out->vt = VT_I2;
      // Integer goes out as a 16-bit value, so the Long is cut to SHORT.
      out->iVal = static_cast<SHORT>(v.ToLong());
      return;
    case Variant::Kind::Long:
      out->vt = VT_I4;
      out->lVal = v.ToLong();
      return;
    case Variant::Kind::Double:
      out->vt = VT_R8;
      out->dblVal = v.AsDouble();
      return;
    case Variant::Kind::String:
      out->bstrVal = ToBstr(v.AsString());
      out->vt = VT_BSTR;
      return;
    case Variant::Kind::Bytes: {
      const ByteArray& bytes = v.AsBytes();
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
      if (array == nullptr) throw ComError::Vb(vberr::OutOfMemory);
      void* data = nullptr;
      if (FAILED(SafeArrayAccessData(array, &data)) || data == nullptr) {
        SafeArrayDestroy(array);
        throw ComError::Vb(vberr::OutOfMemory);
      }
      // An empty byte array skips the copy and stays a valid zero-length array.
      if (!bytes.empty()) std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(data));
      SafeArrayUnaccessData(array);
      out->vt = VT_ARRAY | VT_UI1;
      out->parray = array;
      return;
    }
  }
}

namespace {

AutoValue FromSafeArray(SAFEARRAY* array, VARTYPE element) {
  // A null array reads as an empty list.
  if (array == nullptr) return AutoValue(std::vector<AutoValue>{});
  // Only one dimension is accepted; the loops run from the array's own lower bound, which need not
  // be 0.
  if (SafeArrayGetDim(array) != 1) throw ComError::Vb(vberr::TypeMismatch);
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  // Byte arrays come back as a single Bytes value, not as a list of numbers.
  if (element == VT_UI1) {
    ByteArray bytes;
    for (LONG i = lower; i <= upper; ++i) {
      uint8_t byte = 0;
      SafeArrayGetElement(array, &i, &byte);
      bytes.push_back(byte);
    }
    return AutoValue(Variant(std::move(bytes)));
  }
  std::vector<AutoValue> items;
  for (LONG i = lower; i <= upper; ++i) {
    VariantHolder item;
    if (element == VT_VARIANT) {
      if (FAILED(SafeArrayGetElement(array, &i, &item.v))) throw ComError::Vb(vberr::TypeMismatch);
    } else {
      // An array of one type: its element is read into a variant of that type, whose value
      // slot holds a BSTR, an object or a number of up to 8 bytes. A larger element (a
      // decimal, a record) would be written past it.
      if (SafeArrayGetElemsize(array) > sizeof item.v.llVal || element == VT_DECIMAL ||
          element == VT_RECORD) {
        throw ComError::Vb(vberr::TypeMismatch);
      }
      // vt is set before the read, so the slot is interpreted as the array's element type.
      item.v.vt = element;
      if (FAILED(SafeArrayGetElement(array, &i, &item.v.lVal))) {
        // On failure vt goes back to VT_EMPTY, so a slot that was never written is not treated as
        // a value.
        item.v.vt = VT_EMPTY;
        throw ComError::Vb(vberr::TypeMismatch);
      }
    }
    items.push_back(FromVariant(item.v));
  }
  return AutoValue(std::move(items));
}

}  // namespace

AutoValue FromVariant(const VARIANT& in) {
  // By-reference arguments are dereferenced into a plain copy and converted from that copy.
  if ((in.vt & VT_BYREF) != 0) {
    VariantHolder copy;
    if (FAILED(VariantCopyInd(&copy.v, const_cast<VARIANT*>(&in))))
      throw ComError::Vb(vberr::TypeMismatch);
    return FromVariant(copy.v);
  }
  // Array types are tested before the switch because VT_ARRAY is combined with the element type.
  if ((in.vt & VT_ARRAY) != 0) {
    return FromSafeArray(in.parray, static_cast<VARTYPE>(in.vt & VT_TYPEMASK));
  }
  switch (in.vt) {
    case VT_EMPTY:
      return AutoValue();
    case VT_NULL:
      return AutoValue(Variant::Null());
    case VT_ERROR:
      // The one error value automation passes around is an optional argument left out.
      if (in.scode == DISP_E_PARAMNOTFOUND) return AutoValue::Missing();
      throw ComError::Vb(vberr::TypeMismatch);
    case VT_BOOL:
      return AutoValue(Variant(in.boolVal != VARIANT_FALSE));
    case VT_I2:
      return AutoValue(Variant(static_cast<int16_t>(in.iVal)));
    case VT_UI1:
      // A byte becomes a 16-bit Integer.
      return AutoValue(Variant(static_cast<int16_t>(in.bVal)));
    case VT_I4:
      return AutoValue(Variant(static_cast<int32_t>(in.lVal)));
    case VT_R8:
      return AutoValue(Variant(in.dblVal));
    case VT_BSTR:
      return AutoValue(FromBstr(in.bstrVal));
    case VT_DISPATCH:
      // Dispatch takes its own reference; the VARIANT keeps the caller's.
      return AutoValue(Dispatch(in.pdispVal));
    case VT_UNKNOWN: {
      // A null unknown is Nothing, not an error.
      if (in.punkVal == nullptr) return AutoValue(Dispatch());
      IDispatch* object = nullptr;
      if (FAILED(in.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object)))) {
        throw ComError::Vb(vberr::TypeMismatch);
      }
      Dispatch held(object);
      // QueryInterface added a reference and Dispatch added another; one is given back here.
      object->Release();
      return AutoValue(held);
    }
    default: {
      // Other numbers (single, currency, dates, unsigned and 8-byte integers) as VB's Double.
      VariantHolder number;
      // VariantChangeType with no flags; a value with no Double form raises Type mismatch.
      if (FAILED(VariantChangeType(&number.v, const_cast<VARIANT*>(&in), 0, VT_R8))) {
        throw ComError::Vb(vberr::TypeMismatch);
      }
      return AutoValue(Variant(number.v.dblVal));
    }
  }
}

namespace {

// The name is looked up again on every call; no DISPID is cached.
AutoValue InvokeMember(IDispatch* object, const std::string& name, WORD flags,
                       const std::vector<AutoValue>& args, bool isPut) {
  if (object == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
  std::wstring wide = ToWide(name);
  LPOLESTR names = wide.data();
  DISPID id = DISPID_UNKNOWN;
  const HRESULT found = object->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(found)) throw FromFailure(found, nullptr, name);

  // Arguments travel last first.
  std::vector<VARIANT> vargs(args.size());
  for (VARIANT& v : vargs) VariantInit(&v);
  struct Clear {
    std::vector<VARIANT>& v;
    ~Clear() {
      for (VARIANT& item : v) VariantClear(&item);
    }
  } clear{vargs};
  // Arguments {a, b, c} are stored as {c, b, a}.
  for (size_t i = 0; i < args.size(); ++i) ToVariant(args[i], &vargs[args.size() - 1 - i]);

  DISPID putId = DISPID_PROPERTYPUT;
  // A write passes DISPID_PROPERTYPUT as its one named argument, as IDispatch requires for
  // property puts, and asks for no result.
  DISPPARAMS params{vargs.empty() ? nullptr : vargs.data(), isPut ? &putId : nullptr,
                    static_cast<UINT>(vargs.size()), isPut ? 1u : 0u};
  VariantHolder result;
  EXCEPINFO info{};
  UINT badArg = 0;
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                    isPut ? nullptr : &result.v, &info, &badArg);
  // The texts are freed on both paths; FromFailure copies them into the ComError before the throw
  // unwinds.
  struct FreeInfo {
    EXCEPINFO& e;
    ~FreeInfo() {
      SysFreeString(e.bstrSource);
      SysFreeString(e.bstrDescription);
      SysFreeString(e.bstrHelpFile);
    }
  } freeInfo{info};
  if (FAILED(hr)) throw FromFailure(hr, &info, name);
  return FromVariant(result.v);
}

}  // namespace

Dispatch::Dispatch(IDispatch* object) : object_(object) {
  if (object_ == nullptr) return;
  object_->AddRef();
  AddModuleUser();
}

Dispatch::Dispatch(const Dispatch& other) : Dispatch(other.object_) {}

// The new object gains its reference before the old one is released, so self-assignment never
// drops the object.
Dispatch& Dispatch::operator=(const Dispatch& other) {
  if (other.object_ != nullptr) {
    other.object_->AddRef();
    AddModuleUser();
  }
  if (object_ != nullptr) {
    object_->Release();
    ReleaseModuleUser();
  }
  object_ = other.object_;
  return *this;
}

Dispatch::~Dispatch() {
  if (object_ == nullptr) return;
  object_->Release();
  ReleaseModuleUser();
}

int32_t Dispatch::IdOfName(const std::string& name) const {
  if (object_ == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
  std::wstring wide = ToWide(name);
  LPOLESTR names = wide.data();
  DISPID id = DISPID_UNKNOWN;
  const HRESULT hr = object_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) throw FromFailure(hr, nullptr, name);
  return id;
}

AutoValue Dispatch::Call(const std::string& name, const std::vector<AutoValue>& args) const {
  // Both flags are passed, so one call reads a property or runs a method, as VB's late binding
  // does.
  return InvokeMember(object_, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, false);
}

void Dispatch::Put(const std::string& name, const AutoValue& value) const {
  // Plain values are written with PROPERTYPUT; objects are first tried with PROPERTYPUTREF, VB's
  // Set.
  if (value.GetKind() != AutoValue::Kind::Object) {
    InvokeMember(object_, name, DISPATCH_PROPERTYPUT, {value}, true);
    return;
  }
  try {
    InvokeMember(object_, name, DISPATCH_PROPERTYPUTREF, {value}, true);
  } catch (const ComError& error) {
    // A member declared to take values only (a VARIANT property such as COMAddIn.Object) has no
    // by-reference write; it is given the object as its value instead.
    if (error.Number() != kObjectDoesNotSupport) throw;
    InvokeMember(object_, name, DISPATCH_PROPERTYPUT, {value}, true);
  }
}

AutoValue AutoValue::Missing() {
  AutoValue missing;
  missing.kind_ = Kind::Missing;
  return missing;
}

// Each accessor raises Type mismatch when the value holds another kind.
const Variant& AutoValue::AsVariant() const {
  if (kind_ != Kind::Value) throw ComError::Vb(vberr::TypeMismatch);
  return value_;
}

const Dispatch& AutoValue::AsObject() const {
  if (kind_ != Kind::Object) throw ComError::Vb(vberr::TypeMismatch);
  return object_;
}

const std::vector<AutoValue>& AutoValue::AsArray() const {
  if (kind_ != Kind::Array) throw ComError::Vb(vberr::TypeMismatch);
  return items_;
}

}  // namespace kov::win32
