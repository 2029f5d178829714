/*
 * Lets a test register COM classes inside its own process. Register writes the ProgID's CLSID key
 * under HKEY_CLASSES_ROOT and registers a Factory class object for the CLSID. The destructor
 * revokes each class object and deletes each ProgID key, in registration order. Each creation
 * through a Factory calls the stored function once.
 */
#include "ProcessClasses.h"

#include "win32/host/VariantBridge.h"

namespace kov::wintest {
namespace {

using win32::Dispatch;
using win32::GuidText;

// A class factory that makes each object with its stored function and refuses aggregation.
class Factory final : public IClassFactory {
 public:
  explicit Factory(std::function<Dispatch()> make) : make_(std::move(make)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory)) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    try {
      const Dispatch object = make_();
      if (object.IsNothing()) return E_FAIL;
      // The caller's reference comes from this QueryInterface, so a riid the made object lacks
      // answers that object's own failure code.
      return object.Get()->QueryInterface(riid, out);
    } catch (...) {
      return E_FAIL;  // a class that cannot be made, as a broken installation answers
    }
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::function<Dispatch()> make_;
  // Starts at 1 for the creator. Register releases that reference once CoRegisterClassObject has
  // taken its own, so the registration alone keeps the factory until it is revoked.
  ULONG refs_ = 1;
};

}  // namespace

ProcessClasses::~ProcessClasses() {
  for (const Registered& r : registered_) {
    CoRevokeClassObject(r.cookie);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, r.progId.c_str());
  }
}

void ProcessClasses::Register(const std::string& progId, const GUID& clsid,
                              std::function<Dispatch()> make) {
  const std::string key = progId + "\\CLSID";
  const std::string id = GuidText(clsid);
  // The length counts the terminating null, as REG_SZ data must.
  RegSetKeyValueA(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, id.c_str(),
                  static_cast<DWORD>(id.size() + 1));
  auto* factory = new Factory(std::move(make));
  Registered r{progId, 0};
  CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &r.cookie);
  factory->Release();
  registered_.push_back(r);
}

}  // namespace kov::wintest
