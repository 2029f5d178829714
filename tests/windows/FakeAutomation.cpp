/*
 * Implements a reference-counted automation object for tests. Invoke reads or writes the public
 * property map, calls test-supplied methods, or falls back to anyProperty, but only for names
 * GetIDsOfNames has already turned into ids. When built with events, it creates an in-memory type
 * library holding an empty object interface and an events interface. It then answers
 * IConnectionPointContainer and acts as its own single connection point. That point holds at most
 * one advised sink, which Fire calls through IDispatch::Invoke.
 */
#include "FakeAutomation.h"

#include <windows.h>

#include <oleauto.h>
#include <olectl.h>

#include "base/ComError.h"
#include "base/Text.h"
#include "win32/host/VariantBridge.h"

namespace kov::wintest {
namespace {

// {2B7E4C10-8D3A-4F6B-A1C2-5E9F0A1B2C01}: the fake's own events and object interfaces.
constexpr IID kEvents = {
    0x2b7e4c10, 0x8d3a, 0x4f6b, {0xa1, 0xc2, 0x5e, 0x9f, 0x0a, 0x1b, 0x2c, 0x01}};
// The object's dispatch interface carries no functions; it exists so GetTypeInfo has something to
// return whose containing library also holds the events interface.
constexpr IID kObject = {
    0x2b7e4c10, 0x8d3a, 0x4f6b, {0xa1, 0xc2, 0x5e, 0x9f, 0x0a, 0x1b, 0x2c, 0x02}};

// The type library describes this process's own pointer size.
constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

// Builds a type library in memory and returns the object interface's type info, with one reference
// owned by the caller, or null when the library cannot be created. Each event becomes a function
// whose parameters are all VARIANT. So an event declared with Ctrl and CancelDefault gets two
// VARIANT parameters and three names: the event's, then the two parameters'.
ITypeInfo* MakeTypeInfo(const std::vector<FakeEvent>& events) {
  ICreateTypeLib2* creator = nullptr;
  if (FAILED(CreateTypeLib2(kSysKind, L"fake.tlb", &creator))) return nullptr;
  creator->SetName(const_cast<LPOLESTR>(L"FakeLib"));
  ICreateTypeInfo* object = nullptr;
  creator->CreateTypeInfo(const_cast<LPOLESTR>(L"FakeObject"), TKIND_DISPATCH, &object);
  object->SetGuid(kObject);
  // Laid out with no functions of its own.
  object->LayOut();
  object->Release();
  ICreateTypeInfo* source = nullptr;
  creator->CreateTypeInfo(const_cast<LPOLESTR>(L"FakeEvents"), TKIND_DISPATCH, &source);
  source->SetGuid(kEvents);
  UINT index = 0;
  for (const FakeEvent& e : events) {
    // The vector keeps the parameter descriptions alive across the AddFuncDesc call;
    // value-initialisation zeroes each ELEMDESC before only its type is set.
    std::vector<ELEMDESC> params(e.params.size());
    for (ELEMDESC& p : params) p.tdesc.vt = VT_VARIANT;
    FUNCDESC function{};
    // The dispatch id is the one the test declared, so the ids a sink reads from the type info are
    // the ones Fire uses.
    function.memid = e.id;
    function.funckind = FUNC_DISPATCH;
    function.invkind = INVOKE_FUNC;
    function.callconv = CC_STDCALL;
    function.cParams = static_cast<SHORT>(params.size());
    // An event with no parameters passes a null array instead of a pointer into an empty vector.
    function.lprgelemdescParam = params.empty() ? nullptr : params.data();
    function.elemdescFunc.tdesc.vt = VT_VOID;
    source->AddFuncDesc(index, &function);
    // The function's name comes first, then its parameters' names, matching the count passed
    // below.
    std::vector<LPOLESTR> names{const_cast<LPOLESTR>(e.name)};
    for (const wchar_t* p : e.params) names.push_back(const_cast<LPOLESTR>(p));
    source->SetFuncAndParamNames(index, names.data(), static_cast<UINT>(names.size()));
    ++index;
  }
  source->LayOut();
  source->Release();
  ITypeLib* library = nullptr;
  // The creator's ITypeLib view gives read access to the interfaces just defined; the creator
  // reference is dropped once it is obtained.
  creator->QueryInterface(IID_ITypeLib, reinterpret_cast<void**>(&library));
  creator->Release();
  ITypeInfo* info = nullptr;
  if (library != nullptr) {
    // Only the object interface's info is kept; the events interface stays reachable through the
    // same library.
    library->GetTypeInfoOfGuid(kObject, &info);
    library->Release();
  }
  return info;
}

}  // namespace

// Without events, info_ stays null, so the object offers no type info and QueryInterface refuses
// IConnectionPointContainer.
FakeAutomation::FakeAutomation(const std::vector<FakeEvent>& events) {
  if (!events.empty()) {
    eventsIid_ = kEvents;
    info_ = MakeTypeInfo(events);
  }
}

// Private and reached only through Release when the count reaches zero; drops the advised sink and
// the type info.
FakeAutomation::~FakeAutomation() {
  if (sink_ != nullptr) sink_->Release();
  if (info_ != nullptr) info_->Release();
}

// The object's initial reference is released after the Dispatch holds it, leaving the returned
// reference as the sole owner.
win32::Dispatch FakeAutomation::Make(const std::vector<FakeEvent>& events) {
  auto* object = new FakeAutomation(events);
  win32::Dispatch held(static_cast<IDispatch*>(object));
  object->Release();
  return held;
}

// Precondition: the object must be one made by this class; the IDispatch pointer is cast straight
// back to the class with no check.
FakeAutomation& FakeAutomation::Of(const win32::Dispatch& object) {
  return *static_cast<FakeAutomation*>(object.Get());
}

// Deletes the object when the last reference goes; the returned count is then zero.
ULONG FakeAutomation::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT FakeAutomation::QueryInterface(REFIID riid, void** out) {
  *out = nullptr;
  // IUnknown and IDispatch share the IDispatch base pointer, so identity comparisons agree. The
  // other interfaces are offered only when configured: connection points when events exist,
  // IOleWindow once a window is set.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
  } else if (IsEqualIID(riid, IID_IConnectionPointContainer) && info_ != nullptr) {
    *out = static_cast<IConnectionPointContainer*>(this);
  } else if (IsEqualIID(riid, IID_IOleWindow) && window != nullptr) {
    *out = static_cast<IOleWindow*>(this);
  } else {
    return E_NOINTERFACE;
  }
  // Each successful answer adds one reference that the caller must release.
  AddRef();
  return S_OK;
}

HRESULT FakeAutomation::GetTypeInfoCount(UINT* count) {
  *count = info_ != nullptr ? 1 : 0;
  return S_OK;
}

// The index and locale are ignored; with no type library the out pointer is null and the call
// fails.
HRESULT FakeAutomation::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  *info = info_;
  if (info_ == nullptr) return DISP_E_BADINDEX;
  info_->AddRef();
  return S_OK;
}

// Accepts one name per call. The name is narrowed character by character and lowered, so Caption
// and CAPTION get the same id. A name seen before keeps its id. A new name known to properties or
// methods, or any name when anyProperty is set, is appended and gets its position from 1: the
// first name asked gets 1, the second 2.
HRESULT FakeAutomation::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count != 1) return DISP_E_UNKNOWNNAME;
  std::string name;
  for (const wchar_t* c = names[0]; *c != 0; ++c) name += static_cast<char>(*c);
  name = LCase(name);
  for (size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == name) {
      ids[0] = static_cast<DISPID>(i + 1);
      return S_OK;
    }
  }
  if (properties.count(name) == 0 && methods.count(name) == 0 && !anyProperty) {
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  names_.push_back(name);
  ids[0] = static_cast<DISPID>(names_.size());
  return S_OK;
}

HRESULT FakeAutomation::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* info, UINT*) {
  // Ids outside 1 to names_.size() were never handed out by GetIDsOfNames.
  if (id < 1 || static_cast<size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
  const std::string& name = names_[static_cast<size_t>(id) - 1];
  if (params == nullptr) return E_INVALIDARG;
  try {
    const UINT argc = params->cArgs;
    std::vector<win32::AutoValue> args;
    // DISPPARAMS holds arguments last first; reversing puts the first declared argument at
    // args[0], so for Item(3, "x") args[0] is 3.
    for (UINT i = 0; i < argc; ++i)
      args.push_back(win32::FromVariant(params->rgvarg[argc - 1 - i]));
    // A Set on a property not listed in byReference fails as an unknown member before any hook or
    // store runs.
    if ((flags & DISPATCH_PROPERTYPUTREF) != 0 && byReference.count(name) == 0) {
      return DISP_E_MEMBERNOTFOUND;
    }
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
      // A hook that answers false leaves the stored value unchanged yet still reports success. A
      // put with no argument throws from at() and is returned as a failure by the catch below.
      if (const auto hook = puts.find(name); hook != puts.end() && !hook->second(args.at(0))) {
        return S_OK;
      }
      properties[name] = args.at(0);
      return S_OK;
    }
    win32::AutoValue answer;
    // Reads and calls look first for a test method, then for a stored property, then for
    // anyProperty; a method therefore shadows a property of the same name.
    if (const auto method = methods.find(name); method != methods.end()) {
      answer = method->second(args);
    } else if (const auto property = properties.find(name); property != properties.end()) {
      answer = property->second;
    } else if (anyProperty) {
      answer = anyProperty(name);
    } else {
      return DISP_E_MEMBERNOTFOUND;
    }
    // A caller that passes no result slot still runs the method, and its answer is discarded.
    if (result != nullptr) win32::ToVariant(answer, result);
    return S_OK;
  } catch (...) {
    // What a method raises goes back as the host's own exception, number and text; nothing of
    // C++ crosses into the caller's frames.
    return win32::ToFailure(ComError::FromCurrentException(), info);
  }
}

// Only the events interface built at construction is offered; the object is its own connection
// point, so the added reference is on this same object.
HRESULT FakeAutomation::FindConnectionPoint(REFIID riid, IConnectionPoint** point) {
  *point = nullptr;
  if (info_ == nullptr || !IsEqualIID(riid, eventsIid_)) return CONNECT_E_NOCONNECTION;
  *point = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

HRESULT FakeAutomation::GetConnectionInterface(IID* iid) {
  *iid = eventsIid_;
  return S_OK;
}

// Hands back this object as the container, with a reference for the caller.
HRESULT FakeAutomation::GetConnectionPointContainer(IConnectionPointContainer** c) {
  *c = this;
  AddRef();
  return S_OK;
}

// One sink at a time: a second Advise fails until Unadvise. The sink must answer the events
// interface, and the pointer it returns is kept in sink_ until Unadvise or destruction. The cookie
// handed out is always 1.
HRESULT FakeAutomation::Advise(IUnknown* sink, DWORD* cookie) {
  if (sink_ != nullptr) return CONNECT_E_ADVISELIMIT;
  if (FAILED(sink->QueryInterface(eventsIid_, reinterpret_cast<void**>(&sink_)))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  *cookie = 1;
  return S_OK;
}

HRESULT FakeAutomation::Unadvise(DWORD cookie) {
  // Any cookie other than 1 is refused, since Advise gives out no other.
  if (cookie != 1 || sink_ == nullptr) return CONNECT_E_NOCONNECTION;
  sink_->Release();
  sink_ = nullptr;
  return S_OK;
}

// With no sink the event goes nowhere and the call reports success. The caller keeps ownership of
// the arguments, which must already be last first.
HRESULT FakeAutomation::Fire(DISPID id, VARIANT* argsLastFirst, UINT count) {
  if (sink_ == nullptr) return S_OK;
  // As a source does, the sink is held for the call: its handler may unadvise it.
  const win32::Dispatch sink(sink_);
  // Positional arguments only, with the count taken straight from the caller.
  DISPPARAMS params{argsLastFirst, nullptr, count, 0};
  EXCEPINFO info{};
  const HRESULT hr =
      sink.Get()->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, &info, nullptr);
  // Frees any strings the sink put into the exception record; SysFreeString accepts null.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  return hr;
}

}  // namespace kov::wintest
