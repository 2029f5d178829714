// Kovelin.dll as regsvr32 and the mail client see it: registering writes every key the client
// needs, the classes can then be created by ProgID, and unregistering takes out exactly what
// registering wrote.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MailClient.h"
#include "SessionFiles.h"

#include "win32/WideText.h"
#include "win32/com/Extensibility.h"
#include "win32/com/ServerRegistration.h"

namespace {

using kov::win32::kServerClasses;
using kov::wintest::Logged;
using kov::wintest::ProgramFolder;

// Any root other than kHKeyCurrentUser maps to HKEY_CLASSES_ROOT, so each OwnedKeys entry is
// checked under one of these two roots.
HKEY Root(kov::os::RegKey root) {
  return root == kov::os::kHKeyCurrentUser ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
}

// Presence is tested by opening for reading, so a key that exists but refuses KEY_READ counts as
// absent; the handle is closed before returning true.
bool KeyExists(HKEY root, const std::string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// The value as text ("3" for a DWORD 3), or "<missing>".
std::string ReadValue(HKEY root, const std::string& key, const std::string& name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return "<missing>";
  char data[1024] = {};
  // One byte less than the buffer, so a REG_SZ stored without its terminator still ends on the
  // zeroed last byte; a value longer than 1023 bytes fails the query and reads as "<missing>".
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  // An empty name passes null, which reads the key's default value, as the ProgID\CLSID and
  // InprocServer32 checks need.
  const LONG status = RegQueryValueExA(opened, name.empty() ? nullptr : name.c_str(), nullptr,
                                       &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS) return "<missing>";
  // A DWORD comes back as its decimal text (LoadBehavior 3 gives "3"); any type other than DWORD
  // or REG_SZ gives "<type N>", so such a value never equals an expected string.
  if (type == REG_DWORD) return std::to_string(*reinterpret_cast<DWORD*>(data));
  return type == REG_SZ ? std::string(data) : "<type " + std::to_string(type) + ">";
}

// SetUp only loads the DLL, so each test registers for itself; TearDown always unregisters, which
// leaves no keys behind even when a test stops early.
class ComServerWine : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(dll_.Loaded()) << dll_.Path();
  }
  void TearDown() override {
    dll_.Call("DllUnregisterServer");
    CoUninitialize();
  }
  const kov::wintest::KovelinDll dll_;
};

TEST_F(ComServerWine, RegistrationWritesEveryKeyAndUnregistrationLeavesNothing) {
  // Someone else's add-in beside ours must survive our removal.
  const std::string other = std::string(kov::win32::kAddinKey) + "\\Other.Connect";
  // The foreign add-in key is made before registering so unregistering has to leave a sibling of
  // ours in place.
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, other.c_str(), &created), ERROR_SUCCESS);
  RegCloseKey(created);

  ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  // For each served class the ProgID and CLSID keys must point at each other, and InprocServer32
  // must name the loaded DLL; equivalent compares file identity, so a different spelling of the
  // same path still passes.
  for (const kov::win32::ServerClass& c : kServerClasses) {
    const std::string clsid = std::string("CLSID\\") + c.clsid;
    SCOPED_TRACE(c.progId);
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, std::string(c.progId) + "\\CLSID", ""), c.clsid);
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, clsid + "\\ProgID", ""), c.progId);
    const std::string server = ReadValue(HKEY_CLASSES_ROOT, clsid + "\\InprocServer32", "");
    EXPECT_TRUE(std::filesystem::equivalent(server, dll_.Path())) << server;
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, clsid + "\\InprocServer32", "ThreadingModel"),
              "Apartment");
  }
  const std::string addin = std::string(kov::win32::kAddinKey) + "\\Kovelin.dsrBrastow";
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, addin, "FriendlyName"), "Kovelin Organizer");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, addin, "Description"), "Kovelin Organizer");
  // LoadBehavior is stored as a DWORD; ReadValue turns a DWORD 3 into "3".
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, addin, "LoadBehavior"), "3");

  // Registering twice is what an update does; it must not fail or duplicate anything.
  EXPECT_EQ(dll_.Call("DllRegisterServer"), S_OK);

  ASSERT_EQ(dll_.Call("DllUnregisterServer"), S_OK);
  // Every key the DLL claims as its own must be gone, while the foreign add-in key and the shared
  // CLSID root stay.
  for (const auto& [root, key] : kov::win32::OwnedKeys()) {
    EXPECT_FALSE(KeyExists(Root(root), key)) << key;
  }
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, other));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "CLSID"));
  // Unregistering what is not there is not an error.
  EXPECT_EQ(dll_.Call("DllUnregisterServer"), S_OK);
  // Removes the foreign key this test made.
  RegDeleteKeyA(HKEY_CURRENT_USER, other.c_str());
}

// The controls' type library: {AB9D7C18-7097-4AD5-99E2-0A16ED5AC6B8}, version 1.0.
constexpr GUID kLibraryId = {
    0xab9d7c18, 0x7097, 0x4ad5, {0x99, 0xe2, 0x0a, 0x16, 0xed, 0x5a, 0xc6, 0xb8}};
// The same library id as kLibraryId, in registry text form.
constexpr char kLibraryKey[] = "TypeLib\\{AB9D7C18-7097-4AD5-99E2-0A16ED5AC6B8}";

std::string NameOf(ITypeInfo* info, MEMBERID member = MEMBERID_NIL) {
  BSTR name = nullptr;
  if (FAILED(info->GetDocumentation(member, &name, nullptr, nullptr, nullptr))) return "<none>";
  const std::string text = kov::win32::ToUtf8(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

TEST_F(ComServerWine, TheRegisteredTypeLibraryDescribesBothControlsAndUnregisteringRemovesIt) {
  ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  // The file path lives under version 1.0, locale 0, and a platform subkey chosen by pointer size,
  // so a 64-bit build checks win64 and a 32-bit build win32.
  const std::string file = ReadValue(
      HKEY_CLASSES_ROOT,
      std::string(kLibraryKey) + "\\1.0\\0\\" + (sizeof(void*) == 8 ? "win64" : "win32"), "");
  EXPECT_TRUE(std::filesystem::equivalent(file, dll_.Path())) << file;
  ITypeLib* library = nullptr;
  // Loading through the registry succeeds only if the registered path leads to a readable library.
  ASSERT_EQ(LoadRegTypeLib(kLibraryId, 1, 0, LOCALE_NEUTRAL, &library), S_OK);

  const struct {
    const char* progId;
    const char* coclass;
    const char* dual;
    std::vector<std::string> members;
  } controls[] = {
      {"Kovelin.BrastowTabs",
       "BrastowTabs",
       "_BrastowTabs",
       {"SetView", "RefreshTabs", "ResetFilter"}},
      {"Kovelin.BrastowOptions", "BrastowOptions", "_BrastowOptions", {"Name", "Folder", "Apply"}},
  };
  for (const auto& control : controls) {
    SCOPED_TRACE(control.progId);
    // The CLSID is taken from kServerClasses by ProgID, so the library is checked against what
    // registration actually writes.
    const auto registered =
        std::find_if(std::begin(kServerClasses), std::end(kServerClasses),
                     [&](const auto& c) { return c.progId == std::string(control.progId); });
    ASSERT_NE(registered, std::end(kServerClasses));
    CLSID classId{};
    ASSERT_EQ(CLSIDFromString(kov::win32::ToWide(registered->clsid).c_str(), &classId), S_OK);
    ITypeInfo* coclass = nullptr;
    ASSERT_EQ(library->GetTypeInfoOfGuid(classId, &coclass), S_OK);
    EXPECT_EQ(NameOf(coclass), control.coclass);
    // Its default interface, a dual one with the control's public members.
    HREFTYPE reference = 0;
    // Implementation slot 0 is the coclass's default interface.
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &reference), S_OK);
    ITypeInfo* dual = nullptr;
    ASSERT_EQ(coclass->GetRefTypeInfo(reference, &dual), S_OK);
    EXPECT_EQ(NameOf(dual), control.dual);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(dual->GetTypeAttr(&attributes), S_OK);
    EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FDUAL);
    // The interface id is copied out because the TYPEATTR is invalid once released.
    const GUID interfaceId = attributes->guid;
    dual->ReleaseTypeAttr(attributes);
    // Each public member must resolve by name on the dual interface; a missing declaration makes
    // GetIDsOfNames fail.
    for (const std::string& member : control.members) {
      std::wstring wide = kov::win32::ToWide(member);
      LPOLESTR names[] = {wide.data()};
      MEMBERID id = MEMBERID_NIL;
      EXPECT_EQ(dual->GetIDsOfNames(names, 1, &id), S_OK) << member;
    }
    dual->Release();
    coclass->Release();
    // The class names its library, and its interface travels by the automation marshaller.
    EXPECT_EQ(
        ReadValue(HKEY_CLASSES_ROOT, std::string("CLSID\\") + registered->clsid + "\\TypeLib", ""),
        "{AB9D7C18-7097-4AD5-99E2-0A16ED5AC6B8}");
    // A braced GUID is 38 characters plus the terminator, so 40 holds it.
    wchar_t text[40] = {};
    StringFromGUID2(interfaceId, text, 40);
    EXPECT_EQ(
        ReadValue(HKEY_CLASSES_ROOT,
                  "Interface\\" + kov::win32::ToUtf8(std::wstring(text)) + "\\ProxyStubClsid32",
                  ""),
        "{00020424-0000-0000-C000-000000000046}");
  }
  library->Release();

  // After unregistering, the library key is gone and loading by id no longer succeeds.
  ASSERT_EQ(dll_.Call("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kLibraryKey));
  library = nullptr;
  EXPECT_NE(LoadRegTypeLib(kLibraryId, 1, 0, LOCALE_NEUTRAL, &library), S_OK);
  if (library != nullptr) library->Release();
}

// Only this build's platform subkey belongs to it; while the other bitness's subkey exists, the
// version's FLAGS key and the interface registration must survive.
TEST_F(ComServerWine, TheTypeLibrarysSharedKeysStayWhileTheOtherBitnessIsRegistered) {
  const std::string version = std::string(kLibraryKey) + "\\1.0";
  const bool wide = sizeof(void*) == 8;
  const std::string mine = version + (wide ? "\\0\\win64" : "\\0\\win32");
  const std::string other = version + (wide ? "\\0\\win32" : "\\0\\win64");
  const std::string tabsInterface = "Interface\\{BE93230B-F46D-4C2F-A67B-2DF27E865B33}";
  ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  HKEY created = nullptr;
  // Stands in for the other build's registration by creating its platform subkey.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, other.c_str(), &created), ERROR_SUCCESS);
  RegCloseKey(created);

  ASSERT_EQ(dll_.Call("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, mine));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, version + "\\FLAGS"));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, tabsInterface + "\\ProxyStubClsid32"));

  // The other build unregistered too: nothing of the library is left.
  RegDeleteKeyA(HKEY_CLASSES_ROOT, other.c_str());
  ASSERT_EQ(dll_.Call("DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kLibraryKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, tabsInterface));
}

// How many subkeys and values a key holds, or -1 when it does not exist.
int Entries(HKEY root, const std::string& key) {
  // Subkeys and values are summed, e.g. one subkey and one value give 2; 0 means the key exists
  // but is empty.
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return -1;
  DWORD keys = 0, values = 0;
  RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(opened);
  return static_cast<int>(keys + values);
}

TEST_F(ComServerWine, UnregisteringRemovesTheClientsAddinsKeyOnlyWhenItLeavesItEmpty) {
  const std::string addins = kov::win32::kAddinKey;
  const struct {
    const char* label;
    const char* otherAddin;  // a key beside ours, or null
    const char* value;       // a value in the add-ins key itself, or null
    bool kept;
  } cases[] = {
      {"a fresh profile", nullptr, nullptr, false},
      {"another add-in beside ours", "Other.Connect", nullptr, true},
      {"a value in the add-ins key", nullptr, "Note", true},
  };
  // Each case starts from no add-ins key, adds the case's content, then registers and unregisters
  // once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // An empty key left by an earlier story is as good as none; one that holds anything is not
    // the test's to remove.
    if (Entries(HKEY_CURRENT_USER, addins) == 0) RegDeleteKeyA(HKEY_CURRENT_USER, addins.c_str());
    if (Entries(HKEY_CURRENT_USER, addins) > 0) GTEST_SKIP() << "the profile has add-ins";
    HKEY created = nullptr;
    if (c.otherAddin != nullptr) {
      ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (addins + "\\" + c.otherAddin).c_str(), &created),
                ERROR_SUCCESS);
      RegCloseKey(created);
    }
    if (c.value != nullptr) {
      ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, addins.c_str(), &created), ERROR_SUCCESS);
      // Length 2 stores "x" with its terminator.
      RegSetValueExA(created, c.value, 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
      RegCloseKey(created);
    }

    ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
    ASSERT_EQ(dll_.Call("DllUnregisterServer"), S_OK);
    // Only the fresh profile loses the add-ins key; a sibling add-in or a value of its own keeps
    // it.
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, addins), c.kept);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, addins + "\\Kovelin.dsrBrastow"));
    if (c.otherAddin != nullptr) {
      EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, addins + "\\" + c.otherAddin));
      RegDeleteKeyA(HKEY_CURRENT_USER, (addins + "\\" + c.otherAddin).c_str());
    }
    if (c.value != nullptr) {
      EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, addins, c.value), "x");
    }
    // Clears the key so the next case again starts with none.
    RegDeleteKeyA(HKEY_CURRENT_USER, addins.c_str());
  }
}

TEST_F(ComServerWine, TheClientCreatesTheConnectionByProgIdAndConnects) {
  ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  for (const kov::win32::ServerClass& c : kServerClasses) {
    SCOPED_TRACE(c.progId);
    CLSID clsid{};
    // The ProgID is widened byte by byte, which holds for ASCII ProgIDs.
    std::wstring progId(c.progId, c.progId + std::string(c.progId).size());
    ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), S_OK);
    IDispatch* object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    object->Release();
  }

  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"Kovelin.dsrBrastow", &clsid), S_OK);
  kov::win32::IExtensibility2* connection = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, kov::win32::kIidExtensibility2,
                             reinterpret_cast<void**>(&connection)),
            S_OK);
  // Without an Application the call fails with an HRESULT; nothing crashes.
  EXPECT_EQ(connection->OnConnection(nullptr, kov::win32::kExtCmStartup, nullptr, nullptr),
            E_POINTER);
  // Late-bound, as a script host would call it: by name, with the slot's dispatch id.
  DISPID id = 0;
  // The name is given in lower case; it must still resolve to the OnStartupComplete slot.
  LPOLESTR name = const_cast<LPOLESTR>(L"onstartupcomplete");
  ASSERT_EQ(connection->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  EXPECT_EQ(id, kov::win32::kDispOnStartupComplete);
  VARIANT custom;
  VariantInit(&custom);
  // OnStartupComplete takes exactly one argument, an empty VARIANT here; the call without
  // arguments must be refused with DISP_E_BADPARAMCOUNT rather than run.
  DISPPARAMS params{&custom, nullptr, 1, 0};
  EXPECT_EQ(
      connection->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
      S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(connection->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  // Shutdown and disconnection succeed on a connection whose start-up was refused.
  EXPECT_EQ(connection->OnBeginShutdown(nullptr), S_OK);
  EXPECT_EQ(connection->OnDisconnection(kov::win32::kExtDmHostShutdown, nullptr), S_OK);
  connection->Release();

  auto getClassObject =
      dll_.Entry<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>("DllGetClassObject");
  ASSERT_NE(getClassObject, nullptr);
  void* factory = nullptr;
  // IID_IDispatch passed as a class id is not a class the DLL serves: the call fails and leaves
  // the out pointer null.
  EXPECT_EQ(getClassObject(IID_IDispatch, IID_IClassFactory, &factory), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
}

// The client's Application as the add-in receives it; only its references are looked at.
class Application final : public IDispatch {
 public:
  // Answers only IUnknown and IDispatch, so the add-in gets nothing more specific from it.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    *out = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch)) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Release never deletes, since the object lives on the test's stack; refs starts at 1 for that
  // owner, so any other value shows references still held.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  // No type information, names or members: every late-bound call the add-in makes on it fails.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override {
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  ULONG refs = 1;
};

// Creates the add-in's key if needed and writes LoadBehavior as a DWORD.
bool ListAddin(const std::string& progId, DWORD loadBehavior) {
  const std::string key = std::string(kov::win32::kAddinKey) + "\\" + progId;
  return RegSetKeyValueA(HKEY_CURRENT_USER, key.c_str(), "LoadBehavior", REG_DWORD, &loadBehavior,
                         sizeof loadBehavior) == ERROR_SUCCESS;
}

// A script host's late-bound start-up: an Application by reference to nothing is refused like
// none at all, and a failed start-up arrives described in the exception, as VB's error 91.
TEST_F(ComServerWine, ALateBoundStartUpFailsWithAnHresultAndTheErrorDescribed) {
  ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(L"Kovelin.dsrBrastow", &clsid), S_OK);
  IDispatch* connection = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&connection)),
            S_OK);
  Application application;
  IDispatch* nothing = nullptr;
  // Arguments run in reverse order; args[1], AddInInst, is VT_DISPATCH with the null pointer
  // VariantInit left.
  VARIANT args[4];  // last first: custom, AddInInst, ConnectMode, Application
  for (VARIANT& arg : args) VariantInit(&arg);
  args[1].vt = VT_DISPATCH;
  args[2].vt = VT_I4;
  args[2].lVal = kov::win32::kExtCmStartup;
  DISPPARAMS params{args, nullptr, 4, 0};
  const struct {
    const char* label;
    VARTYPE vt;
    void* application;
  } refused[] = {{"by reference to nothing", VT_DISPATCH | VT_BYREF, &nothing},
                 {"a null reference", VT_DISPATCH | VT_BYREF, nullptr},
                 {"no object", VT_DISPATCH, nullptr}};
  // Each way of passing no Application must end in E_POINTER.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    args[3].vt = c.vt;
    args[3].byref = c.application;
    EXPECT_EQ(connection->Invoke(kov::win32::kDispOnConnection, IID_NULL, 0, DISPATCH_METHOD,
                                 &params, nullptr, nullptr, nullptr),
              E_POINTER);
  }
  // A real but unresponsive Application gets past the null check, so the failure comes later as
  // DISP_E_EXCEPTION with the error code and description filled in.
  args[3].vt = VT_DISPATCH;
  args[3].pdispVal = &application;
  EXCEPINFO info{};
  EXPECT_EQ(connection->Invoke(kov::win32::kDispOnConnection, IID_NULL, 0, DISPATCH_METHOD, &params,
                               nullptr, &info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<uint32_t>(info.scode), 0x800A005Bu);
  EXPECT_STREQ(info.bstrDescription, L"Object variable or With block variable not set");
  // The callee allocated these strings in EXCEPINFO; the caller frees them.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  EXPECT_EQ(application.refs, 1u);  // nothing of the failed start-up holds the Application
  connection->Release();
  // With the connection released, no object of the DLL remains, so it may unload.
  EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_OK);
}

// The Application here answers none of the add-in's calls, so start-up fails before anything
// exists that could log the failure: the client gets it as OnConnection's own error (VB's 91)
// and leaves the add-in out, and the add-in lets go of everything it had taken.
TEST_F(ComServerWine, TheMailClientLoadsTheAddinFromItsKeyAndHearsAFailedStartUp) {
  ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  ASSERT_TRUE(ListAddin("Broken.Connect", 3));  // listed to load, but no such class
  ASSERT_TRUE(ListAddin("Idle.Connect", 2));    // listed, not to be loaded at start-up
  Application application;
  {
    kov::wintest::MailClient client(&application);
    // Taken after the client is built, so only references added during start-up are compared.
    const ULONG before = application.refs;
    client.Start();
    const auto& log = client.Log();
    EXPECT_TRUE(Logged(log, "Kovelin.dsrBrastow create 00000000"));
    EXPECT_TRUE(Logged(log, "Kovelin.dsrBrastow OnConnection 800A005B"));
    EXPECT_TRUE(client.Connected().empty());
    EXPECT_FALSE(Logged(log, "Broken.Connect create 00000000"));
    // The broken entry is logged once, for its failed creation, and is never connected.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("Broken.", 0) == 0; }),
              1);
    // A LoadBehavior of 2 keeps the idle add-in from being touched at start-up.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(),
                             [](const std::string& l) { return l.rfind("Idle.", 0) == 0; }));
    EXPECT_EQ(application.refs, before);
    EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_OK);
  }
  // With the client gone, only the test's own reference is left.
  EXPECT_EQ(application.refs, 1u);
  // Removes the two listed add-in keys this test wrote.
  for (const char* name : {"Broken.Connect", "Idle.Connect"}) {
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kov::win32::kAddinKey) + "\\" + name).c_str());
  }
}

}  // namespace
