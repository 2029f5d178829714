// The late-binding bridge against a small automation object whose dispatch ids come from type
// information made with CreateDispTypeInfo: values of every kind both ways, optional arguments,
// objects and arrays, and each kind of failure arriving as the ComError a handler logs.
#include <windows.h>

#include <oleauto.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "win32/host/Dispatch.h"

namespace {

using kov::ByteArray;
using kov::ComError;
using kov::Variant;
using kov::win32::AutoValue;
using kov::win32::Dispatch;

// Dispatch ids start at 1 and count up; the Caption get and put rows in the type information share
// kCaption.
enum : DISPID {
  kEcho = 1,
  kAdd,
  kFail,
  kCaption,
  kChild,
  kNames,
  kCount,
  kBusy,
  kGone,
  kShelf,
  kPrices
};

// The members as the object's type information describes them.
ITypeInfo* MakeTypeInfo() {
  // Each PARAMDATA pairs a parameter name with its type: Echo and Count take one Variant, Add an
  // Integer A and a Variant B, the Caption put one String.
  static PARAMDATA value[] = {{const_cast<OLECHAR*>(L"Value"), VT_VARIANT}};
  static PARAMDATA add[] = {{const_cast<OLECHAR*>(L"A"), VT_I4},
                            {const_cast<OLECHAR*>(L"B"), VT_VARIANT}};
  static PARAMDATA text[] = {{const_cast<OLECHAR*>(L"Text"), VT_BSTR}};
  // Each row gives name, parameters, dispatch id, vtable slot, calling convention, parameter
  // count, kind of access and return type; Caption appears twice so it can be both read and
  // written under one id.
  static METHODDATA methods[] = {
      {const_cast<OLECHAR*>(L"Echo"), value, kEcho, 7, CC_STDCALL, 1, DISPATCH_METHOD, VT_VARIANT},
      {const_cast<OLECHAR*>(L"Add"), add, kAdd, 8, CC_STDCALL, 2, DISPATCH_METHOD, VT_I4},
      {const_cast<OLECHAR*>(L"Fail"), nullptr, kFail, 9, CC_STDCALL, 0, DISPATCH_METHOD, VT_EMPTY},
      {const_cast<OLECHAR*>(L"Caption"), nullptr, kCaption, 10, CC_STDCALL, 0, DISPATCH_PROPERTYGET,
       VT_BSTR},
      {const_cast<OLECHAR*>(L"Caption"), text, kCaption, 11, CC_STDCALL, 1, DISPATCH_PROPERTYPUT,
       VT_EMPTY},
      {const_cast<OLECHAR*>(L"Child"), nullptr, kChild, 12, CC_STDCALL, 0, DISPATCH_PROPERTYGET,
       VT_DISPATCH},
      {const_cast<OLECHAR*>(L"Names"), nullptr, kNames, 13, CC_STDCALL, 0, DISPATCH_PROPERTYGET,
       VT_ARRAY | VT_BSTR},
      {const_cast<OLECHAR*>(L"Count"), value, kCount, 14, CC_STDCALL, 1, DISPATCH_METHOD, VT_I4},
      {const_cast<OLECHAR*>(L"Busy"), nullptr, kBusy, 15, CC_STDCALL, 0, DISPATCH_METHOD, VT_EMPTY},
      {const_cast<OLECHAR*>(L"Gone"), nullptr, kGone, 16, CC_STDCALL, 0, DISPATCH_METHOD, VT_EMPTY},
      {const_cast<OLECHAR*>(L"Shelf"), nullptr, kShelf, 17, CC_STDCALL, 0, DISPATCH_METHOD,
       VT_EMPTY},
      {const_cast<OLECHAR*>(L"Prices"), nullptr, kPrices, 18, CC_STDCALL, 0, DISPATCH_PROPERTYGET,
       VT_ARRAY | VT_DECIMAL},
  };
  // The member count is taken from the array's size, so adding a row needs no other change.
  static INTERFACEDATA data = {methods, sizeof methods / sizeof methods[0]};
  ITypeInfo* info = nullptr;
  // A failed build returns null; the Larder then holds no type information.
  if (FAILED(CreateDispTypeInfo(&data, LOCALE_SYSTEM_DEFAULT, &info))) return nullptr;
  return info;
}

// The object: names resolved through its type information, calls answered by hand so that each
// failure can be raised exactly as a host raises it.
class Larder final : public IDispatch {
 public:
  // The reference count starts at 1, so whoever creates a Larder owns the first reference and must
  // release it.
  explicit Larder(std::wstring caption) : caption_(std::move(caption)), info_(MakeTypeInfo()) {}
  ~Larder() {
    if (info_ != nullptr) info_->Release();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    // Only IUnknown and IDispatch are answered; every other interface request is refused with a
    // null pointer.
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The object deletes itself when the last reference goes, so the returned count must be read
    // from the local, not from refs_.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    // The caller receives its own reference to the single type information and must release it.
    info_->AddRef();
    *info = info_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    // Names are resolved from the type information, which is why "cAPTION" and "caption" find
    // Caption's id in the tests.
    return DispGetIDsOfNames(info_, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* info, UINT*) override {
    const UINT argc = params->cArgs;
    // rgvarg holds arguments last-first, so position 0 is the last slot: with two arguments arg(0)
    // is rgvarg[1] and arg(1) is rgvarg[0].
    auto arg = [&](UINT position) -> VARIANT& { return params->rgvarg[argc - 1 - position]; };
    // An argument counts as missing when it lies beyond the count given or is the VT_ERROR marker
    // with DISP_E_PARAMNOTFOUND that stands for a skipped optional argument.
    auto missing = [&](UINT position) {
      return position >= argc ||
             (arg(position).vt == VT_ERROR && arg(position).scode == DISP_E_PARAMNOTFOUND);
    };
    switch (id) {
      case kEcho:
        // Echo requires exactly one argument; calling it with none gives DISP_E_BADPARAMCOUNT,
        // which the bridge reports as 450.
        if (argc != 1) return DISP_E_BADPARAMCOUNT;
        // VariantCopy copies the argument into the result, so arrays and texts go back as the
        // caller's own copies.
        return VariantCopy(result, &arg(0));
      case kAdd: {
        // A missing first argument of Add is refused with DISP_E_PARAMNOTOPTIONAL, reported as
        // 449.
        if (argc < 1 || missing(0)) return DISP_E_PARAMNOTOPTIONAL;
        VARIANT a;
        VariantInit(&a);
        // VariantChangeType converts the first argument, so the text "40" becomes 40 and "40" plus
        // 2 gives 42; text that cannot convert gives a type mismatch.
        if (FAILED(VariantChangeType(&a, &arg(0), 0, VT_I4))) return DISP_E_TYPEMISMATCH;
        // With B left off or marked missing the default 10 applies: Add(2) gives 12.
        LONG b = 10;  // the optional second argument's default
        // A given B is read as a Long without conversion: Add(2, 5) gives 7.
        if (!missing(1)) b = arg(1).lVal;
        result->vt = VT_I4;
        result->lVal = a.lVal + b;
        return S_OK;
      }
      case kFail:
        // Fail raises the server's own error: wCode 0 so scode carries the number, together with a
        // source and description, and DISP_E_EXCEPTION tells the caller to read the EXCEPINFO.
        info->wCode = 0;
        info->scode = static_cast<SCODE>(kov::vbObjectError + 513);
        info->bstrSource = SysAllocString(L"Larder.Store");
        info->bstrDescription = SysAllocString(L"The store is closed");
        return DISP_E_EXCEPTION;
      case kCaption:
        // The put flag selects writing; only a String is accepted, anything else is a type
        // mismatch.
        if ((flags & DISPATCH_PROPERTYPUT) != 0) {
          if (arg(0).vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
          caption_ = arg(0).bstrVal;
          return S_OK;
        }
        // The returned String is newly allocated and owned by the caller.
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(caption_.c_str());
        return S_OK;
      case kChild:
        result->vt = VT_DISPATCH;
        // The new Larder's starting reference is the one handed to the caller inside the result.
        result->pdispVal = new Larder(L"child");
        return S_OK;
      case kNames: {
        // The vector has lower bound 1 and two elements, so the loop runs over indexes 1 and 2.
        SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 1, 2);
        const wchar_t* texts[] = {L"Inbox", L"Sent Items"};
        for (LONG i = 1; i <= 2; ++i) {
          BSTR name = SysAllocString(texts[i - 1]);
          // SafeArrayPutElement stores its own copy of the String, which is why the local one is
          // freed right after.
          SafeArrayPutElement(names, &i, name);
          SysFreeString(name);
        }
        result->vt = VT_ARRAY | VT_BSTR;
        result->parray = names;
        return S_OK;
      }
      case kCount: {
        // Count needs exactly one argument and that argument must be an array; a plain number such
        // as 1 gives a type mismatch, reported as 13.
        if (argc != 1 || (arg(0).vt & VT_ARRAY) == 0) return DISP_E_TYPEMISMATCH;
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(arg(0).parray, 1, &lower);
        SafeArrayGetUBound(arg(0).parray, 1, &upper);
        result->vt = VT_I4;
        // The element count comes from the bounds: an array with bounds 0 and 2 has 2 - 0 + 1 = 3
        // elements.
        result->lVal = upper - lower + 1;
        return S_OK;
      }
      case kBusy:
        // Busy returns a plain failing HRESULT with no EXCEPINFO, so the bridge must supply the
        // source and description itself.
        return RPC_E_CALL_REJECTED;
      case kGone:  // a VB-written server's error 91, raised with its own text
        info->wCode = 0;
        // 0x800A005B is 0x800A0000 | 0x5B, and 0x5B is 91.
        info->scode = static_cast<SCODE>(0x800A005Bu);
        info->bstrSource = SysAllocString(L"Larder.Store");
        info->bstrDescription = SysAllocString(L"The shelf is gone");
        return DISP_E_EXCEPTION;
      case kShelf:  // the same kind of error as a bare HRESULT: 9, Subscript out of range
        // 0x800A0009 is 0x800A0000 | 9, returned without EXCEPINFO, so only the number comes from
        // the server and the text from the bridge.
        return static_cast<HRESULT>(0x800A0009u);
      case kPrices: {  // an array of a type wider than a variant's value slot
        // The vector has lower bound 0 and two elements; Lo64 1999 and 2000 with scale 2 are 19.99
        // and 20.00. The bridge refuses this element type with 13.
        SAFEARRAY* prices = SafeArrayCreateVector(VT_DECIMAL, 0, 2);
        for (LONG i = 0; i < 2; ++i) {
          DECIMAL price{};
          price.Lo64 = 1999 + static_cast<ULONGLONG>(i);
          price.scale = 2;
          SafeArrayPutElement(prices, &i, &price);
        }
        result->vt = VT_ARRAY | VT_DECIMAL;
        result->parray = prices;
        return S_OK;
      }
      default:
        // Any id not handled above gives DISP_E_MEMBERNOTFOUND.
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  // The count starts at 1 for the reference the creator holds.
  ULONG refs_ = 1;
  std::wstring caption_;
  ITypeInfo* info_;
};

class DispatchWine : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    // Dispatch takes a reference of its own, so releasing the creation reference leaves larder_ as
    // the object's only owner.
    auto* larder = new Larder(L"Inbox");
    larder_ = Dispatch(larder);
    larder->Release();
  }
  void TearDown() override {
    // The object is let go before CoUninitialize, while COM is still initialised on this thread.
    larder_ = Dispatch();
    CoUninitialize();
  }
  Dispatch larder_;
};

TEST_F(DispatchWine, ValuesCrossBothWays) {
  const ByteArray bytes = {1, 2, 255};
  const struct {
    const char* label;
    std::function<AutoValue(const Dispatch&)> call;
    AutoValue expected;
  } cases[] = {
      {"text with non-ASCII letters", [](auto& d) { return d.Call("Echo", {"Grüße €"}); },
       "Grüße €"},
      {"empty text", [](auto& d) { return d.Call("Echo", {""}); }, ""},
      {"Integer stays Integer",
       [](auto& d) { return d.Call("Echo", {Variant(static_cast<int16_t>(7))}); },
       Variant(static_cast<int16_t>(7))},
      {"Long", [](auto& d) { return d.Call("Echo", {-70000}); }, -70000},
      {"Double", [](auto& d) { return d.Call("Echo", {Variant(2.5)}); }, Variant(2.5)},
      {"Boolean", [](auto& d) { return d.Call("Echo", {Variant(true)}); }, Variant(true)},
      {"Null", [](auto& d) { return d.Call("Echo", {Variant::Null()}); }, Variant::Null()},
      {"Empty", [](auto& d) { return d.Call("Echo", {AutoValue()}); }, AutoValue()},
      {"byte array", [&](auto& d) { return d.Call("Echo", {Variant(bytes)}); }, Variant(bytes)},
      {"array of mixed values",
       [](auto& d) {
         return d.Call("Echo", {AutoValue(std::vector<AutoValue>{"a", 1, Variant(true)})});
       },
       std::vector<AutoValue>{"a", 1, Variant(true)}},
      {"array of texts from the host", [](auto& d) { return d.Call("Names"); },
       std::vector<AutoValue>{"Inbox", "Sent Items"}},
      {"array handed to the host",
       [](auto& d) {
         return d.Call("Count", {AutoValue(std::vector<AutoValue>{1, 2, 3})});
       },
       3},
      {"optional argument given",
       [](auto& d) {
         return d.Call("Add", {2, 5});
       },
       7},
      {"optional argument marked missing",
       [](auto& d) {
         return d.Call("Add", {2, AutoValue::Missing()});
       },
       12},
      {"a left-out argument handed back",
       [](auto& d) { return d.Call("Echo", {AutoValue::Missing()}); }, AutoValue::Missing()},
      {"optional argument left off", [](auto& d) { return d.Call("Add", {2}); }, 12},
      {"text converted by the host",
       [](auto& d) {
         return d.Call("Add", {"40", 2});
       },
       42},
      {"member names ignore case", [](auto& d) { return d.Call("cAPTION"); }, "Inbox"},
      {"an object's member", [](auto& d) { return d.Call("Child").AsObject().Call("Caption"); },
       "child"},
  };
  // A ComError from one case is recorded as a failure with its number and description, and the
  // loop goes on to the remaining cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      EXPECT_TRUE(c.call(larder_) == c.expected);
    } catch (const ComError& e) {
      ADD_FAILURE() << e.Number() << " " << e.Description();
    }
  }
}

TEST_F(DispatchWine, PropertiesAreWrittenAndIdsComeFromTypeInformation) {
  // Put uses the property-put path, the only one on which the Larder changes its caption.
  larder_.Put("Caption", "Gelöschte Objekte");
  EXPECT_TRUE(larder_.Call("Caption") == AutoValue("Gelöschte Objekte"));
  // IdOfName returns the id listed in the type information, matched without regard to case.
  EXPECT_EQ(larder_.IdOfName("caption"), kCaption);
  EXPECT_EQ(larder_.IdOfName("Busy"), kBusy);
  // A copy shares the object; the last reference lets go of it.
  Dispatch copy = larder_;
  EXPECT_TRUE(copy == larder_);
}

// The log keeps one line per message, made of number, text and "@" followed by the point given.
class RecordingLog : public kov::MessageLog {
 public:
  int32_t LogMsg(const std::string& text, int32_t number, const std::string& point, kov::ELogType,
                 kov::eLogLevel) override {
    lines.push_back(std::to_string(number) + " " + text + " @" + point);
    return 0;
  }
  std::vector<std::string> lines;
};

TEST_F(DispatchWine, FailuresArriveAsTheErrorAHandlerLogs) {
  const struct {
    const char* label;
    std::function<void(const Dispatch&)> call;
    int32_t number;
    std::string source;
    std::string description;
  } cases[] = {
      {"the host raises its own error", [](auto& d) { d.Call("Fail"); }, kov::vbObjectError + 513,
       "Larder.Store", "The store is closed"},
      {"no such member", [](auto& d) { d.Call("Explode"); }, 438, "Kovelin",
       "Object doesn't support this property or method"},
      {"a required argument missing", [](auto& d) { d.Call("Add", {AutoValue::Missing()}); }, 449,
       "Kovelin", "Argument not optional"},
      {"wrong number of arguments", [](auto& d) { d.Call("Echo"); }, 450, "Kovelin",
       "Wrong number of arguments or invalid property assignment"},
      {"wrong type of argument", [](auto& d) { d.Call("Count", {1}); }, 13, "Kovelin",
       "Type mismatch"},
      {"an array of decimals from the host", [](auto& d) { d.Call("Prices"); }, 13, "Kovelin",
       "Type mismatch"},
      {"a VB server's error by number", [](auto& d) { d.Call("Gone"); }, 91, "Larder.Store",
       "The shelf is gone"},
      {"a VB server's error as a bare HRESULT", [](auto& d) { d.Call("Shelf"); }, 9, "Kovelin",
       "Subscript out of range"},
      {"a plain failing HRESULT", [](auto& d) { d.Call("Busy"); },
       static_cast<int32_t>(RPC_E_CALL_REJECTED), "Kovelin", "Automation error (Busy)"},
      {"an unset object", [](auto&) { Dispatch().Call("Caption"); }, 91, "Kovelin",
       "Object variable or With block variable not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      c.call(larder_);
      ADD_FAILURE() << "no error raised";
    } catch (const ComError& e) {
      EXPECT_EQ(e.Number(), c.number);
      EXPECT_EQ(e.Source(), c.source);
      EXPECT_EQ(e.Description(), c.description);
    }
  }
  // Through the handler convention the host's error is logged with its own number and text.
  RecordingLog log;
  // HandleError is called inside catch (...) so it can pick up the exception in flight and log it
  // with the point given.
  try {
    larder_.Call("Fail");
  } catch (...) {
    kov::HandleError(&log, "OnConnection, Line:4");
  }
  ASSERT_EQ(log.lines.size(), 1u);
  // The logged line carries the server's own number and description, not a generic automation
  // error.
  EXPECT_EQ(log.lines[0], std::to_string(kov::vbObjectError + 513) +
                              " The store is closed @OnConnection, Line:4");
}

}  // namespace
