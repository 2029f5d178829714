// Events from a host object through its connection point: the sink finds the event interface
// in the source's type library (built here at run time), reads each event's dispatch id from
// it, and calls the handler of that name; a Cancel passed by reference goes back to the source.
#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ComError.h"
#include "win32/host/EventSink.h"

namespace {

using kov::ComError;
using kov::Variant;
using kov::win32::AutoValue;
using kov::win32::Dispatch;
using kov::win32::EventSink;

// {6C1B2A60-3F0E-4D55-9E2B-7A1C0D4E5F01} and neighbours: the test library's own ids.
constexpr GUID kLibrary = {
    0x6c1b2a60, 0x3f0e, 0x4d55, {0x9e, 0x2b, 0x7a, 0x1c, 0x0d, 0x4e, 0x5f, 0x01}};
// The source object's own dispatch interface, which has no members and exists so that the source's
// type information belongs to the test library.
constexpr IID kPantry = {
    0x6c1b2a60, 0x3f0e, 0x4d55, {0x9e, 0x2b, 0x7a, 0x1c, 0x0d, 0x4e, 0x5f, 0x02}};
// The event interface the connection point offers and the sink must answer in QueryInterface.
constexpr IID kPantryEvents = {
    0x6c1b2a60, 0x3f0e, 0x4d55, {0x9e, 0x2b, 0x7a, 0x1c, 0x0d, 0x4e, 0x5f, 0x03}};

// Dispatch ids deliberately far from 1, 2, 3: the sink must read them, not count them.
constexpr DISPID kOpened = 0xF001;
constexpr DISPID kBeforeClose = 0xF00A;
constexpr DISPID kEmptied = 0xF011;

// One declared event, with at most one parameter, described by its name, id, parameter name and
// parameter type.
struct Event {
  const wchar_t* name;
  DISPID id;
  const wchar_t* param;  // null for none
  VARTYPE type;
};

// The type library describes this process's own pointer size.
constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

ITypeLib* MakeLibrary() {
  ICreateTypeLib2* creator = nullptr;
  // The library is built in memory; the file name is set, but nothing here saves the library to
  // disk.
  if (FAILED(CreateTypeLib2(kSysKind, L"pantry.tlb", &creator))) return nullptr;
  creator->SetGuid(kLibrary);
  creator->SetName(const_cast<LPOLESTR>(L"PantryLib"));

  ICreateTypeInfo* pantry = nullptr;
  creator->CreateTypeInfo(const_cast<LPOLESTR>(L"Pantry"), TKIND_DISPATCH, &pantry);
  pantry->SetGuid(kPantry);
  // LayOut completes the Pantry description, so GetTypeInfoOfGuid can find it later.
  pantry->LayOut();
  pantry->Release();

  ICreateTypeInfo* events = nullptr;
  creator->CreateTypeInfo(const_cast<LPOLESTR>(L"PantryEvents"), TKIND_DISPATCH, &events);
  events->SetGuid(kPantryEvents);
  const Event declared[] = {{L"Opened", kOpened, L"Name", VT_BSTR},
                            {L"BeforeClose", kBeforeClose, L"Cancel", VT_BOOL},
                            {L"Emptied", kEmptied, nullptr, VT_EMPTY}};
  UINT index = 0;
  for (const Event& e : declared) {
    // One parameter description is enough because each event has at most one parameter.
    ELEMDESC param{};
    param.tdesc.vt = e.type;
    FUNCDESC function{};
    function.memid = e.id;
    function.funckind = FUNC_DISPATCH;
    function.invkind = INVOKE_FUNC;
    function.callconv = CC_STDCALL;
    // An event without a parameter gets zero parameters and no parameter array.
    function.cParams = e.param != nullptr ? 1 : 0;
    function.lprgelemdescParam = e.param != nullptr ? &param : nullptr;
    function.elemdescFunc.tdesc.vt = VT_VOID;
    events->AddFuncDesc(index, &function);
    LPOLESTR names[] = {const_cast<LPOLESTR>(e.name), const_cast<LPOLESTR>(e.param)};
    // The name list is the function's name followed by its parameter's name, and the count leaves
    // out the null entry when there is no parameter.
    events->SetFuncAndParamNames(index, names, e.param != nullptr ? 2 : 1);
    // index is the function's slot in the interface, while memid carries the dispatch id the sink
    // must read.
    ++index;
  }
  events->LayOut();
  events->Release();

  ITypeLib* library = nullptr;
  // The creator also acts as the finished library, and the reference returned through
  // QueryInterface is the caller's to release.
  creator->QueryInterface(IID_ITypeLib, reinterpret_cast<void**>(&library));
  creator->Release();
  return library;
}

// A host object with one connection point for PantryEvents, which the test fires by hand.
class Pantry final : public IDispatch, public IConnectionPointContainer, public IConnectionPoint {
 public:
  // If the lookup fails, info_ stays null and GetTypeInfo reports E_FAIL.
  explicit Pantry(ITypeLib* library) { library->GetTypeInfoOfGuid(kPantry, &info_); }
  ~Pantry() {
    if (sink_ != nullptr) sink_->Release();
    if (info_ != nullptr) info_->Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    // IConnectionPoint is not answered here; it is reached only through FindConnectionPoint.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
    } else if (IsEqualIID(riid, IID_IConnectionPointContainer)) {
      *out = static_cast<IConnectionPointContainer*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    *info = info_;
    if (info_ == nullptr) return E_FAIL;
    info_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    // The source resolves no names and answers no calls, so the sink can learn nothing about the
    // events by calling the source.
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
    *point = nullptr;
    // Only the PantryEvents interface has a connection point; any other interface id gives
    // CONNECT_E_NOCONNECTION.
    if (!IsEqualIID(riid, kPantryEvents)) return CONNECT_E_NOCONNECTION;
    *point = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    *iid = kPantryEvents;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** c) override {
    *c = this;
    AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    // Only one sink may be connected at a time; a second Advise is refused.
    if (sink_ != nullptr) return CONNECT_E_ADVISELIMIT;
    // The sink must answer the event interface id itself; the reference obtained is held in sink_
    // until Unadvise or destruction.
    if (FAILED(sink->QueryInterface(kPantryEvents, reinterpret_cast<void**>(&sink_)))) {
      return CONNECT_E_CANNOTCONNECT;
    }
    *cookie = 42;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    if (cookie != 42 || sink_ == nullptr) return CONNECT_E_NOCONNECTION;
    sink_->Release();
    sink_ = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

  bool Connected() const { return sink_ != nullptr; }

  // Raises an event as the host does; S_OK when nobody listens.
  HRESULT Fire(DISPID id, VARIANT* args, UINT count, EXCEPINFO* info = nullptr) {
    // With no sink connected an event is dropped and reported as success.
    if (sink_ == nullptr) return S_OK;
    // The arguments are passed positionally with no named arguments, and the caller lists them
    // last-first.
    DISPPARAMS params{args, nullptr, count, 0};
    // When the caller gives no EXCEPINFO, one is lent to the sink and its strings are freed
    // afterwards so none leak.
    EXCEPINFO ignored{};
    const HRESULT hr = sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                                     info != nullptr ? info : &ignored, nullptr);
    if (info == nullptr) {
      SysFreeString(ignored.bstrSource);
      SysFreeString(ignored.bstrDescription);
    }
    return hr;
  }

 private:
  ULONG refs_ = 1;
  ITypeInfo* info_ = nullptr;
  IDispatch* sink_ = nullptr;
};

class EventSinkWine : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp ends the test before any Pantry is made.
  void SetUp() override {
    CoInitialize(nullptr);
    library_ = MakeLibrary();
    ASSERT_NE(library_, nullptr);
    // pantry_ keeps the creation reference, and source_ takes a second one.
    pantry_ = new Pantry(library_);
    source_ = Dispatch(static_cast<IDispatch*>(pantry_));
  }
  void TearDown() override {
    // References are released in reverse order of taking: the Dispatch, then the creation
    // reference, then the library.
    source_ = Dispatch();
    if (pantry_ != nullptr) pantry_->Release();
    if (library_ != nullptr) library_->Release();
    CoUninitialize();
  }

  ITypeLib* library_ = nullptr;
  Pantry* pantry_ = nullptr;
  Dispatch source_;
};

TEST_F(EventSinkWine, EachEventReachesTheHandlerOfItsNameAndCancelGoesBack) {
  std::vector<std::string> heard;
  EventSink sink;
  // The first argument, the name passed with Opened, is read as text.
  sink.On("Opened",
          [&](auto& args) { heard.push_back("Opened " + args.at(0).AsVariant().ToString()); });
  // The handler is registered as "beforeclose" and still receives BeforeClose, so handler names
  // are matched without regard to case.
  sink.On("beforeclose", [&](auto& args) {
    heard.push_back("BeforeClose");
    const AutoValue cancel(Variant(true));
    // Assigning to the argument writes through the by-reference Boolean back into the caller's
    // variable.
    args.at(0) = cancel;
  });
  sink.Connect(source_);
  ASSERT_TRUE(pantry_->Connected());

  VARIANT name;
  name.vt = VT_BSTR;
  name.bstrVal = SysAllocString(L"Posteingang");
  // The Opened event carries one String, freed by VariantClear once the call returns.
  EXPECT_EQ(pantry_->Fire(kOpened, &name, 1), S_OK);
  VariantClear(&name);

  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT byRef;
  // The by-reference Boolean points at a local VARIANT_BOOL, which the sink overwrites when the
  // handler sets Cancel.
  byRef.vt = VT_BOOL | VT_BYREF;
  byRef.pboolVal = &cancel;
  EXPECT_EQ(pantry_->Fire(kBeforeClose, &byRef, 1), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);

  // An event without a handler is let pass.
  EXPECT_EQ(pantry_->Fire(kEmptied, nullptr, 0), S_OK);
  EXPECT_EQ(heard, (std::vector<std::string>{"Opened Posteingang", "BeforeClose"}));

  sink.Disconnect();
  EXPECT_FALSE(pantry_->Connected());
  // After Disconnect the source has no sink, so firing does nothing and no handler runs.
  EXPECT_EQ(pantry_->Fire(kOpened, nullptr, 0), S_OK);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(EventSinkWine, AHandlersFailureReachesTheSourceAsAnExceptionNotACrash) {
  EventSink sink;
  // The handler's ComError for 91 must come back to the source as exception information instead of
  // escaping through the COM call.
  sink.On("Emptied", [](auto&) { throw ComError::Vb(kov::vberr::ObjectNotSet); });
  sink.Connect(source_);
  EXCEPINFO info{};
  // The failure arrives as DISP_E_EXCEPTION with the EXCEPINFO filled in.
  EXPECT_EQ(pantry_->Fire(kEmptied, nullptr, 0, &info), DISP_E_EXCEPTION);
  // VB's own number travels as 0x800A0000 | number, which VB reads back as 91.
  EXPECT_EQ(info.wCode, 0);
  EXPECT_EQ(static_cast<uint32_t>(info.scode), 0x800A005Bu);
  EXPECT_STREQ(info.bstrDescription, L"Object variable or With block variable not set");
  // The strings in the EXCEPINFO belong to the caller, who frees them.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
}

TEST_F(EventSinkWine, AHandlerMayDestroyItsOwnSinkAndStillFinish) {
  auto sink = std::make_unique<EventSink>();
  std::vector<std::string> heard;
  // The label is copied into the handler's closure, so reading it after sink.reset() checks that
  // the handler lives until it returns.
  const std::string label(64, 'x');  // a copy inside the handler, freed with it
  sink->On("BeforeClose", [&sink, &heard, label](auto& args) {
    // sink is captured by reference, so the reset destroys the very sink the source is calling and
    // disconnects it.
    sink.reset();  // disconnects: the source lets go of the sink it is calling
    heard.push_back(label);
    const AutoValue cancel(Variant(true));
    args.at(0) = cancel;
  });
  sink->Connect(source_);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT byRef;
  byRef.vt = VT_BOOL | VT_BYREF;
  byRef.pboolVal = &cancel;
  // The event still completes with S_OK, and the Cancel written after the reset still reaches the
  // caller.
  EXPECT_EQ(pantry_->Fire(kBeforeClose, &byRef, 1), S_OK);
  EXPECT_EQ(heard, std::vector<std::string>{label});
  EXPECT_EQ(cancel, VARIANT_TRUE);
  EXPECT_FALSE(pantry_->Connected());
}

TEST_F(EventSinkWine, ASourceWithoutTheEventsRaisesInsteadOfConnecting) {
  const struct {
    const char* label;
    const char* event;
    bool unset;
    int32_t number;
  } cases[] = {
      {"an event the source does not declare", "Exploded", false, 459},
      {"an unset source", "Opened", true, 91},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EventSink sink;
    sink.On(c.event, [](auto&) {});
    try {
      sink.Connect(c.unset ? Dispatch() : source_);
      ADD_FAILURE() << "connected";
    } catch (const ComError& e) {
      EXPECT_EQ(e.Number(), c.number);
    }
    // After a failed Connect neither the sink nor the source is left connected.
    EXPECT_FALSE(sink.IsConnected());
    EXPECT_FALSE(pantry_->Connected());
  }
}

}  // namespace
