// The add-in as an in-process COM server: the class objects the mail client asks for, the
// connection object it loads, and the entry points regsvr32 and COM call. Every method here is
// called by the platform, so each one answers an HRESULT and lets no C++ exception out.
#include <windows.h>

#include <olectl.h>

#include <atomic>
#include <cwchar>
#include <string>

#include "addin/ClassFactory.h"
#include "addin/dsrBrastow.h"
#include "base/ComError.h"
#include "base/Variant.h"
#include "host/AddIn.h"
#include "host/PropertyPage.h"
#include "options/BrastowOptions.h"
#include "tabbar/BrastowTabs.h"
#include "win32/Win32Services.h"
#include "win32/com/AddinRuntime.h"
#include "win32/com/Extensibility.h"
#include "win32/com/ServerObject.h"
#include "win32/com/ServerRegistration.h"
#include "win32/control/OptionsPageControl.h"
#include "win32/control/TabsControl.h"
#include "win32/host/DispatchHost.h"
#include "win32/host/VariantBridge.h"
#include "win32/host/WithoutTypeInfo.h"

namespace kov::win32 {
namespace {

// Server locks: while any is held the DLL must stay loaded, as while any object lives.
std::atomic<long> gLocks{0};
// Connections that hold the add-in: the add-in's timers run while one does.
std::atomic<long> gLiveConnections{0};

// The add-in's own default interface: its one method, for programs that reach the add-in through
// the client's COMAddIn.Object.
constexpr DISPID kDispCreateTimerTerminate = 0x60030000;

// An integer argument as the client passes it, by value or by reference; `otherwise` when it
// is missing or is no number.
int IntArgument(VARIANT& arg, int otherwise) {
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, &arg, 0, VT_I4))) return otherwise;
  return static_cast<int>(number.lVal);
}

// Any other object of the add-in's that the client is handed or creates by ProgID: it keeps the
// add-in's object alive for as long as the client holds it. It has no members, so holding one
// succeeds and using a member fails cleanly.
class AddinObject final : public WithoutTypeInfo<IDispatch>, private Counted {
 public:
  explicit AddinObject(host::ObjectPtr object = nullptr) : object_(std::move(object)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    if (ids != nullptr) {
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // A new object for `object`, held by the returned reference only.
  static Dispatch Handing(host::ObjectPtr object) {
    auto* handed = new AddinObject(std::move(object));
    Dispatch held(static_cast<IDispatch*>(handed));
    handed->Release();
    return held;
  }

 private:
  host::ObjectPtr object_;
};

// A page control over `page`, held by the returned reference only.
Dispatch PageControl(Ref<host::PropertyPage> page) {
  IUnknown* control = NewOptionsPageControl(std::move(page));
  IDispatch* automation = nullptr;
  control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&automation));
  control->Release();
  Dispatch held(automation);
  if (automation != nullptr) automation->Release();
  return held;
}

// The connection object: the COM face of the add-in's own connection object (dsrBrastow), which
// reaches the client's Application through the late-binding backend. Every call is passed on
// inside a guard, so whatever the add-in does, the client gets an HRESULT back.
class Connection final : public WithoutTypeInfo<IExtensibility2>, private Counted {
 public:
  ~Connection() override { LetGo(); }  // released without a disconnection

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, kIidExtensibility2)) {
      *out = static_cast<IExtensibility2*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    static const NamedMember kMembers[] = {{L"OnConnection", kDispOnConnection},
                                           {L"OnDisconnection", kDispOnDisconnection},
                                           {L"OnAddInsUpdate", kDispOnAddInsUpdate},
                                           {L"OnStartupComplete", kDispOnStartupComplete},
                                           {L"OnBeginShutdown", kDispOnBeginShutdown},
                                           {L"CreateTimerTerminate", kDispCreateTimerTerminate}};
    return IdsOfNames(kMembers, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* info, UINT*) override {
    return Guarded([&]() -> HRESULT {
      if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
      const UINT argc = params != nullptr ? params->cArgs : 0;
      if (params != nullptr && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
      if (result != nullptr) VariantInit(result);
      // Arguments arrive last first; the custom array is never looked at.
      auto arg = [&](UINT position) -> VARIANT& { return params->rgvarg[argc - 1 - position]; };
      switch (id) {
        case kDispOnConnection: {
          if (argc != 4) return DISP_E_BADPARAMCOUNT;
          VARIANT& app = arg(0);
          IDispatch* application = nullptr;
          if (app.vt == VT_DISPATCH) application = app.pdispVal;
          if (app.vt == (VT_DISPATCH | VT_BYREF) && app.ppdispVal != nullptr) {
            application = *app.ppdispVal;
          }
          return Connect(application, IntArgument(arg(1), kExtCmStartup), info);
        }
        case kDispOnDisconnection:
          if (argc != 2) return DISP_E_BADPARAMCOUNT;
          return OnDisconnection(IntArgument(arg(0), kExtDmHostShutdown), nullptr);
        case kDispCreateTimerTerminate: {
          if (argc != 0) return DISP_E_BADPARAMCOUNT;
          auto* connection = dynamic_cast<dsrBrastow*>(addin_.get());
          if (connection == nullptr) return ToFailure(ComError::Vb(vberr::ObjectNotSet), info);
          try {
            connection->CreateTimerTerminate();
          } catch (...) {
            return ToFailure(ComError::FromCurrentException(), info);
          }
          return S_OK;
        }
        case kDispOnAddInsUpdate:
        case kDispOnStartupComplete:
        case kDispOnBeginShutdown:
          if (argc != 1) return DISP_E_BADPARAMCOUNT;
          return id == kDispOnBeginShutdown     ? OnBeginShutdown(nullptr)
                 : id == kDispOnStartupComplete ? OnStartupComplete(nullptr)
                                                : OnAddInsUpdate(nullptr);
        default:
          return DISP_E_MEMBERNOTFOUND;
      }
    });
  }

  HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* application, int mode, IDispatch*,
                                         SAFEARRAY**) override {
    return Connect(application, mode, nullptr);
  }
  HRESULT STDMETHODCALLTYPE OnDisconnection(int mode, SAFEARRAY**) override {
    return Guarded([&]() -> HRESULT {
      if (auto* extensibility = Extensibility()) extensibility->OnDisconnection(mode, Variant());
      LetGo();
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY**) override {
    return Guarded([&]() -> HRESULT {
      if (auto* extensibility = Extensibility()) extensibility->OnAddInsUpdate(Variant());
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY**) override {
    return Guarded([&]() -> HRESULT {
      if (auto* extensibility = Extensibility()) extensibility->OnStartupComplete(Variant());
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY**) override {
    return Guarded([&]() -> HRESULT {
      if (auto* extensibility = Extensibility()) extensibility->OnBeginShutdown(Variant());
      return S_OK;
    });
  }

 private:
  // The start-up, through the vtable (no `info`) or Invoke. A failure the add-in raises reaches
  // the client as the call's error, and the add-in lets go of everything: the client releases
  // an add-in whose connection failed without disconnecting it.
  HRESULT Connect(IDispatch* application, int mode, EXCEPINFO* info) {
    // Without an Application there is nothing to connect to; the client is told so instead of
    // the add-in failing later on a reference it never had.
    if (application == nullptr) return E_POINTER;
    return Guarded([&]() -> HRESULT {
      try {
        return ConnectAddin(application, mode, info);
      } catch (...) {
        // The timers were started before anything could fail.
        LetGo();
        throw;
      }
    });
  }

  HRESULT ConnectAddin(IDispatch* application, int mode, EXCEPINFO* info) {
    EnsureAddinRuntime();
    ReleaseAddin();
    ReleaseApplication();
    application->AddRef();
    application_ = application;
    HoldAddin(CreateKovelinObject("Kovelin.dsrBrastow"));
    auto* connection = dynamic_cast<dsrBrastow*>(addin_.get());
    if (connection == nullptr) {
      LetGo();
      return E_FAIL;
    }
    // The client's COMAddIn.Object is to hold this object: the connection is the add-in's
    // automation face. A page added to a Properties dialog becomes a page control over that same
    // page; any other object the add-in hands the client gets a face of its own.
    InstallHostFace([this, published = addin_.get()](const host::ObjectPtr& object) {
      if (object == nullptr) return Dispatch();
      if (object.get() == published) return Dispatch(static_cast<IDispatch*>(this));
      if (auto page = dynamic_pointer_cast<host::PropertyPage>(object)) return PageControl(page);
      return AddinObject::Handing(object);
    });
    try {
      connection->Connect(ApplicationOver(Dispatch(application)), mode, nullptr, Variant());
      return S_OK;
    } catch (...) {
      const HRESULT failed = ToFailure(ComError::FromCurrentException(), info);
      LetGo();
      return failed;
    }
  }

  // Lets go of the add-in and the client's Application. The timers stop with the last
  // connection that held the add-in: the client may unload the DLL once none is left.
  void LetGo() {
    ReleaseAddin();
    ReleaseApplication();
    if (gLiveConnections == 0) StopAddinTimers();
  }

  void ReleaseApplication() {
    if (application_ != nullptr) application_->Release();
    application_ = nullptr;
  }

  host::IDTExtensibility2* Extensibility() const {
    return dynamic_cast<host::IDTExtensibility2*>(addin_.get());
  }
  void HoldAddin(host::ObjectPtr addin) {
    ReleaseAddin();
    if (addin != nullptr) ++gLiveConnections;
    addin_ = std::move(addin);
  }
  void ReleaseAddin() {
    if (addin_ == nullptr) return;
    InstallHostFace(nullptr);
    addin_.reset();
    --gLiveConnections;
  }

  IDispatch* application_ = nullptr;
  host::ObjectPtr addin_;
};

class ClassFactory final : public IClassFactory, private Counted {
 public:
  explicit ClassFactory(const ServerClass& serverClass) : class_(serverClass) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    return Guarded([&]() -> HRESULT {
      if (out == nullptr) return E_POINTER;
      *out = nullptr;
      if (outer != nullptr) return CLASS_E_NOAGGREGATION;
      IUnknown* object = nullptr;
      if (std::string(class_.progId) == "Kovelin.dsrBrastow") {
        object = static_cast<IExtensibility2*>(new Connection);
      } else if (std::string(class_.progId) == "Kovelin.BrastowTabs") {
        // The bars exist for a page only while the add-in runs in the client.
        object = NewTabsControl([]() -> std::shared_ptr<BrastowTabs> {
          if (!AddinTimersSet()) return nullptr;
          return std::dynamic_pointer_cast<BrastowTabs>(
              CreateKovelinObject(BrastowTabs::kProgId).shared());
        });
      } else if (std::string(class_.progId) == BrastowOptions::kProgId) {
        // The page exists only while the add-in runs in the client; it is shown once the
        // container sets its Folder.
        Ref<host::PropertyPage> page;
        if (AddinTimersSet()) {
          page = dynamic_pointer_cast<host::PropertyPage>(
              CreateKovelinObject(BrastowOptions::kProgId));
        }
        object = NewOptionsPageControl(std::move(page));
      } else {
        object = static_cast<IDispatch*>(new AddinObject);
      }
      const HRESULT hr = object->QueryInterface(riid, out);
      object->Release();
      return hr;
    });
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      ++gLocks;
    } else {
      --gLocks;
    }
    return S_OK;
  }

 private:
  const ServerClass& class_;
};

std::string ServerPath(const Win32Os& os) {
  const os::ModuleApi& modules = *os.Services().modules;
  return modules.ModulePath(modules.AddinModule());
}

}  // namespace

std::atomic<long>& ServerObjects() {
  static std::atomic<long> objects{0};
  return objects;
}

}  // namespace kov::win32

extern "C" {

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** out) {
  using namespace kov::win32;
  return Guarded([&]() -> HRESULT {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    const std::string requested = GuidText(clsid);
    for (const ServerClass& serverClass : kServerClasses) {
      if (_stricmp(requested.c_str(), serverClass.clsid) != 0) continue;
      auto* factory = new ClassFactory(serverClass);
      const HRESULT hr = factory->QueryInterface(riid, out);
      factory->Release();
      return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  });
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  // Event sinks the client still holds and client objects the add-in's state still refers to
  // call into this module as surely as its own objects do.
  using namespace kov::win32;
  // So does the thread timer that runs the add-in's timers.
  return ServerObjects() == 0 && gLocks == 0 && ModuleUsers() == 0 && !AddinTimersSet() ? S_OK
                                                                                        : S_FALSE;
}

HRESULT STDAPICALLTYPE DllRegisterServer() {
  using namespace kov::win32;
  return Guarded([]() -> HRESULT {
    Win32Os os;
    const std::string path = ServerPath(os);
    if (path.empty()) return SELFREG_E_CLASS;
    return RegisterServer(*os.Services().registry, path) == kov::os::kErrorSuccess
               ? S_OK
               : SELFREG_E_CLASS;
  });
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  using namespace kov::win32;
  return Guarded([]() -> HRESULT {
    Win32Os os;
    return UnregisterServer(*os.Services().registry) == kov::os::kErrorSuccess ? S_OK
                                                                               : SELFREG_E_CLASS;
  });
}

}  // extern "C"
