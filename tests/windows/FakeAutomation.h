// A host automation object for the Windows tests: properties kept by name, methods answered by
// the test, and optionally one connection point whose events are declared in a type library
// built at run time, so that sinks read the events' dispatch ids as they do from a real host.
#pragma once

#include <ocidl.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "win32/host/Dispatch.h"

namespace kov::wintest {

// One event of the source interface: its name, its dispatch id and its parameters' names.
struct FakeEvent {
  const wchar_t* name;
  DISPID id;
  std::vector<const wchar_t*> params;
};

class FakeAutomation final : public IDispatch,
                             public IConnectionPointContainer,
                             public IConnectionPoint,
                             public IOleWindow {
 public:
  using Method = std::function<win32::AutoValue(std::vector<win32::AutoValue>& args)>;

  // With events, the object sources them through one connection point.
  explicit FakeAutomation(const std::vector<FakeEvent>& events = {});

  // A new object held by the returned reference only.
  static win32::Dispatch Make(const std::vector<FakeEvent>& events = {});
  static FakeAutomation& Of(const win32::Dispatch& object);

  std::map<std::string, win32::AutoValue> properties;  // keyed in lower case
  std::map<std::string, Method> methods;               // keyed in lower case
  // A property write the test watches: the hook sees the value first and answers whether the
  // property takes it (a folder switch that an event handler cancelled does not).
  std::map<std::string, std::function<bool(const win32::AutoValue&)>> puts;  // lower case
  // The properties an object is assigned to by reference (Set); any other property answers a
  // by-reference write as a member it does not have, as a value-only property of a host does.
  std::set<std::string> byReference;  // lower case
  // Reads any other name as a property (an object whose members are another object's fields).
  std::function<win32::AutoValue(const std::string& name)> anyProperty;
  // The window the object answers through IOleWindow, as a host's explorer does; while unset it
  // offers no IOleWindow.
  HWND window = nullptr;
  bool HasSink() const { return sink_ != nullptr; }
  // The connected sink itself (unset when none), as the source holds it.
  win32::Dispatch Sink() const { return win32::Dispatch(sink_); }
  // Raises an event with arguments in declared order; by-reference ones are VARIANT_BOOL*.
  HRESULT Fire(DISPID id, VARIANT* argsLastFirst, UINT count);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override;
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** c) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    *out = window;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

 private:
  ~FakeAutomation();

  ULONG refs_ = 1;
  IID eventsIid_{};
  ITypeInfo* info_ = nullptr;
  IDispatch* sink_ = nullptr;
  std::vector<std::string> names_;  // dispatch id k is names_[k - 1]
};

}  // namespace kov::wintest
