#include "win32/host/EventSink.h"

#include <windows.h>

#include <ocidl.h>
#include <oleauto.h>

#include <atomic>
#include <map>

#include "win32/host/VariantBridge.h"
#include "win32/host/WithoutTypeInfo.h"

namespace kov::win32 {

struct EventSink::Handlers {
  std::map<std::string, Handler> byName;  // keyed by the name in lower case
  std::map<DISPID, std::string> names;    // filled when connecting
  std::weak_ptr<const void> owner;
  bool owned = false;
};

namespace {

constexpr int32_t kEventsNotSupported = 459;

ComError NoSuchEvents() {
  return ComError(kEventsNotSupported, "Kovelin",
                  "Object or class does not support the set of events");
}

std::string Lower(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// The COM object the source calls. It shares the handler table with its EventSink, so a
// source that calls after the sink is gone finds an empty table, never freed memory.
class SinkObject final : public WithoutTypeInfo<IDispatch> {
 public:
  SinkObject(IID iid, std::shared_ptr<EventSink::Handlers> handlers)
      : iid_(iid), handlers_(std::move(handlers)) {
    // The source may call this object for as long as it holds it, even after the add-in let go.
    AddModuleUser();
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) &&
        !IsEqualIID(riid, iid_)) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO* info, UINT*) override {
    // A handler may let go of the last reference to the sink's owner, whose disconnection then
    // releases this object and clears the table: both, and the handler running, are kept until
    // the call is over.
    AddRef();
    const std::shared_ptr<EventSink::Handlers> handlers = handlers_;
    struct Releaser {
      SinkObject* self;
      ~Releaser() { self->Release(); }
    } releaser{this};
    std::shared_ptr<const void> owner;
    if (handlers->owned && !(owner = handlers->owner.lock())) return S_OK;  // going away
    try {
      const auto name = handlers->names.find(id);
      if (name == handlers->names.end()) return S_OK;  // an event nobody listens to
      const auto found = handlers->byName.find(name->second);
      if (found == handlers->byName.end() || !found->second) return S_OK;
      const EventSink::Handler handler = found->second;
      const UINT argc = params != nullptr ? params->cArgs : 0;
      std::vector<AutoValue> args;
      for (UINT i = 0; i < argc; ++i) args.push_back(FromVariant(params->rgvarg[argc - 1 - i]));
      handler(args);
      for (UINT i = 0; i < argc; ++i) WriteBack(args[i], params->rgvarg[argc - 1 - i]);
      return S_OK;
    } catch (...) {
      // A handler's failure goes back to the source as an exception, never as a C++ one.
      try {
        return ToFailure(ComError::FromCurrentException(), info);
      } catch (...) {
        return E_OUTOFMEMORY;  // not even the error could be copied
      }
    }
  }

 private:
  ~SinkObject() { ReleaseModuleUser(); }

  static void WriteBack(const AutoValue& value, VARIANT& arg) {
    if ((arg.vt & VT_BYREF) == 0 || arg.byref == nullptr) return;
    if (arg.vt == (VT_BOOL | VT_BYREF)) {
      const Variant& v = value.AsVariant();
      *arg.pboolVal = v.GetKind() == Variant::Kind::Boolean
                          ? (v.AsBoolean() ? VARIANT_TRUE : VARIANT_FALSE)
                          : (v.ToLong() != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    } else if (arg.vt == (VT_VARIANT | VT_BYREF)) {
      VARIANT fresh;
      ToVariant(value, &fresh);
      VariantClear(arg.pvarVal);
      *arg.pvarVal = fresh;
    }
  }

  std::atomic<ULONG> refs_{1};
  IID iid_;
  std::shared_ptr<EventSink::Handlers> handlers_;
};

// Releases a COM pointer on every path out.
template <typename T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p != nullptr) p->Release();
  }
};

// The dispatch ids of `names` in one event interface, or false when it lacks one of them.
bool IdsIn(ITypeInfo* events, const std::map<std::string, EventSink::Handler>& names,
           std::map<DISPID, std::string>* ids) {
  for (const auto& [name, handler] : names) {
    std::wstring wide(name.begin(), name.end());
    LPOLESTR text = wide.data();
    MEMBERID id = MEMBERID_NIL;
    if (FAILED(events->GetIDsOfNames(&text, 1, &id))) return false;
    (*ids)[id] = name;
  }
  return true;
}

}  // namespace

EventSink::EventSink() : handlers_(std::make_shared<Handlers>()) {}

EventSink::~EventSink() { Disconnect(); }

void EventSink::On(const std::string& eventName, Handler handler) {
  handlers_->byName[Lower(eventName)] = std::move(handler);
}

void EventSink::HoldWhileRaising(std::weak_ptr<const void> owner) {
  handlers_->owner = std::move(owner);
  handlers_->owned = true;
}

void EventSink::Connect(const Dispatch& source) {
  if (source.IsNothing()) throw ComError::Vb(vberr::ObjectNotSet);
  Disconnect();
  Held<IConnectionPointContainer> container;
  if (FAILED(source.Get()->QueryInterface(IID_IConnectionPointContainer,
                                          reinterpret_cast<void**>(&container.p)))) {
    throw NoSuchEvents();
  }
  Held<ITypeInfo> own;
  Held<ITypeLib> library;
  UINT index = 0;
  if (FAILED(source.Get()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &own.p)) || own.p == nullptr ||
      FAILED(own.p->GetContainingTypeLib(&library.p, &index)) || library.p == nullptr) {
    throw NoSuchEvents();
  }
  // The first interface of the library that declares every handled event and that the source
  // has a connection point for: a host that publishes newer event interfaces beside older ones
  // is connected through one that carries all the events asked for.
  for (UINT i = 0; i < library.p->GetTypeInfoCount(); ++i) {
    Held<ITypeInfo> events;
    if (FAILED(library.p->GetTypeInfo(i, &events.p))) continue;
    TYPEATTR* attributes = nullptr;
    if (FAILED(events.p->GetTypeAttr(&attributes))) continue;
    const IID iid = attributes->guid;
    const TYPEKIND kind = attributes->typekind;
    events.p->ReleaseTypeAttr(attributes);
    if (kind != TKIND_DISPATCH) continue;
    std::map<DISPID, std::string> ids;
    if (!IdsIn(events.p, handlers_->byName, &ids)) continue;
    Held<IConnectionPoint> point;
    if (FAILED(container.p->FindConnectionPoint(iid, &point.p)) || point.p == nullptr) continue;
    auto* sink = new SinkObject(iid, handlers_);
    DWORD cookie = 0;
    const HRESULT hr = point.p->Advise(sink, &cookie);
    sink->Release();
    if (FAILED(hr)) throw FromFailure(hr, nullptr, "Advise");
    handlers_->names = std::move(ids);
    point_ = point.p;
    point.p = nullptr;
    cookie_ = cookie;
    return;
  }
  throw NoSuchEvents();
}

void EventSink::Disconnect() {
  if (point_ == nullptr) return;
  point_->Unadvise(cookie_);
  point_->Release();
  point_ = nullptr;
  cookie_ = 0;
  handlers_->names.clear();
}

}  // namespace kov::win32
