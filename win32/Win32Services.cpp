/*
 * Implements the operating-system services the add-in asks for on top of Win32: registry access,
 * environment expansion, file search and copy, message-only windows, HTML Help, the list
 * separator, module paths and library loading, and the OS version. Each os:: interface gets a
 * private class that turns the integer keys and handles of the os:: layer into Win32 handles,
 * makes the call and hands back the Win32 status code or result. Win32Os owns one instance of
 * each, and Services returns non-owning pointers to them, so an OsServices value must not outlive
 * the Win32Os that made it.
 */
#include "win32/Win32Services.h"

#include <windows.h>

#include <string>

#include "base/Text.h"

namespace kov::win32 {
namespace {

// The three os:: root constants map to the predefined Win32 roots; any other value is a key handle
// an earlier CreateKey or OpenKey returned, cast back.
HKEY ToHkey(os::RegKey key) {
  switch (key) {
    case os::kHKeyClassesRoot:
      return HKEY_CLASSES_ROOT;
    case os::kHKeyCurrentUser:
      return HKEY_CURRENT_USER;
    case os::kHKeyLocalMachine:
      return HKEY_LOCAL_MACHINE;
    default:
      return reinterpret_cast<HKEY>(key);
  }
}

// Values in this range are treated as roots, so CloseKey never passes them to RegCloseKey.
bool IsRoot(os::RegKey key) { return key >= 0x80000000u && key <= 0x80000002u; }

class Win32Registry : public os::RegistryApi {
 public:
  int32_t CreateKey(os::RegKey parent, const std::string& subKey, uint32_t access,
                    os::RegKey* result) override {
    HKEY key = nullptr;
    char noClass[] = "";
    const LONG status = RegCreateKeyExA(ToHkey(parent), subKey.c_str(), 0, noClass,
                                        REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    // The result is written only on success; on failure the caller's value is left as it was and
    // the Win32 status is returned.
    if (status == ERROR_SUCCESS) *result = reinterpret_cast<os::RegKey>(key);
    return status;
  }
  int32_t OpenKey(os::RegKey parent, const std::string& subKey, uint32_t access,
                  os::RegKey* result) override {
    HKEY key = nullptr;
    const LONG status = RegOpenKeyExA(ToHkey(parent), subKey.c_str(), 0, access, &key);
    if (status == ERROR_SUCCESS) *result = reinterpret_cast<os::RegKey>(key);
    return status;
  }
  int32_t CloseKey(os::RegKey key) override {
    if (IsRoot(key)) return ERROR_SUCCESS;
    return RegCloseKey(ToHkey(key));
  }
  int32_t DeleteSubKey(os::RegKey parent, const std::string& subKey) override {
    return RegDeleteKeyA(ToHkey(parent), subKey.c_str());
  }
  int32_t DeleteValue(os::RegKey key, const std::string& valueName) override {
    return RegDeleteValueA(ToHkey(key), valueName.c_str());
  }
  int32_t QueryValue(os::RegKey key, const std::string& valueName, uint32_t* type, uint8_t* data,
                     uint32_t* size) override {
    DWORD valueType = 0;
    // Size is in and out: the buffer size going in, the bytes stored or needed coming out; with a
    // null size no length is passed, so only the type can be asked for.
    DWORD bytes = size != nullptr ? *size : 0;
    const LONG status = RegQueryValueExA(ToHkey(key), valueName.c_str(), nullptr, &valueType, data,
                                         size != nullptr ? &bytes : nullptr);
    if (type != nullptr) *type = valueType;
    if (size != nullptr) *size = bytes;
    return status;
  }
  int32_t SetValue(os::RegKey key, const std::string& valueName, uint32_t type, const uint8_t* data,
                   uint32_t size) override {
    return RegSetValueExA(ToHkey(key), valueName.c_str(), 0, type, data, size);
  }
  int32_t EnumKey(os::RegKey key, uint32_t index, char* name, uint32_t* nameChars) override {
    // nameChars goes in as the buffer's capacity and comes back as the characters written, as
    // RegEnumKeyExA reports them.
    DWORD chars = *nameChars;
    const LONG status =
        RegEnumKeyExA(ToHkey(key), index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    *nameChars = chars;
    return status;
  }
  int32_t EnumValue(os::RegKey key, uint32_t index, char* name, uint32_t* nameChars) override {
    DWORD chars = *nameChars;
    const LONG status =
        RegEnumValueA(ToHkey(key), index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    *nameChars = chars;
    return status;
  }
  int32_t QueryInfoKey(os::RegKey key, uint32_t* subKeys, uint32_t* maxSubKeyChars,
                       uint32_t* values, uint32_t* maxValueNameChars) override {
    // Each count is copied out only where the caller passed a pointer, so any of them may be null.
    DWORD keys = 0, keyChars = 0, valueCount = 0, valueChars = 0;
    const LONG status =
        RegQueryInfoKeyA(ToHkey(key), nullptr, nullptr, nullptr, &keys, &keyChars, nullptr,
                         &valueCount, &valueChars, nullptr, nullptr, nullptr);
    if (subKeys != nullptr) *subKeys = keys;
    if (maxSubKeyChars != nullptr) *maxSubKeyChars = keyChars;
    if (values != nullptr) *values = valueCount;
    if (maxValueNameChars != nullptr) *maxValueNameChars = valueChars;
    return status;
  }
};

class Win32Environment : public os::EnvironmentApi {
 public:
  uint32_t ExpandEnvironment(const char* source, char* buffer, uint32_t bufferChars) override {
    return ExpandEnvironmentStringsA(source, buffer, bufferChars);
  }
};

class Win32Files : public os::FileApi {
 public:
  os::FindHandle FindFirst(const std::string& pattern) override {
    WIN32_FIND_DATAA data;
    const HANDLE search = FindFirstFileA(ToAnsi(pattern).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return os::kInvalidFindHandle;
    return reinterpret_cast<os::FindHandle>(search);
  }
  bool FindClose(os::FindHandle handle) override {
    return ::FindClose(reinterpret_cast<HANDLE>(handle)) != 0;
  }
  char PathSeparator() const override { return '\\'; }
  uint32_t CopyOver(const std::string& from, const std::string& to) override {
    if (CopyFileA(ToAnsi(from).c_str(), ToAnsi(to).c_str(), FALSE)) return 0;
    return GetLastError();
  }
};

class Win32Windows : public os::WindowApi {
 public:
  bool IsWindow(int32_t hwnd) const override {
    return ::IsWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(hwnd))) != 0;
  }
  int32_t CreateHandle() override {
    // A message-only window: a real handle, never shown.
    const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
  }
  void DestroyHandle(int32_t hwnd) override {
    DestroyWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(hwnd)));
  }
};

// HtmlHelpA, resolved from hhctrl.ocx when first used; without it no help window opens.
class Win32HtmlHelp : public os::HtmlHelpApi {
 public:
  int32_t Call(int32_t hwndCaller, const std::string& file, uint32_t command,
               const os::HhData& data) override {
    using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    // The function-local static resolves HtmlHelpA once, on the first call; the library is never
    // freed, so the pointer stays valid, and a failed lookup stays null for every later call.
    static const HtmlHelpFn htmlHelp = [] {
      const HMODULE library = LoadLibraryA("hhctrl.ocx");
      return library == nullptr ? nullptr
                                : reinterpret_cast<HtmlHelpFn>(reinterpret_cast<void*>(
                                      GetProcAddress(library, "HtmlHelpA")));
    }();
    if (htmlHelp == nullptr) return 0;
    // The full-text search record as HH_FTS_QUERY lays it out.
    struct FtsQuery {
      int cbStruct;
      BOOL fUniCodeStrings;
      LPCSTR pszSearchQuery;
      LONG iProximity;
      BOOL fStemmedSearch;
      BOOL fTitleOnly;
      BOOL fExecute;
      LPCSTR pszWindow;
    } query{};
    DWORD_PTR argument = 0;
    // The argument is chosen by which alternative data holds: a number is passed as is, a topic as
    // a pointer to its text, and a search query as a pointer to the filled record.
    if (const auto* number = std::get_if<std::uintptr_t>(&data)) {
      argument = *number;
    } else if (const auto* topic = std::get_if<std::string>(&data)) {
      argument = reinterpret_cast<DWORD_PTR>(topic->c_str());
    } else {
      const auto& fts = std::get<os::HhFtsQuery>(data);
      query = {static_cast<int>(sizeof(FtsQuery)),
               fts.fUniCodeStrings,
               fts.pszSearchQuery.c_str(),
               fts.iProximity,
               fts.fStemmedSearch,
               fts.fTitleOnly,
               fts.fExecute,
               fts.pszWindow.c_str()};
      argument = reinterpret_cast<DWORD_PTR>(&query);
    }
    const HWND window = htmlHelp(reinterpret_cast<HWND>(static_cast<intptr_t>(hwndCaller)),
                                 file.empty() ? nullptr : file.c_str(), command, argument);
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(window));
  }
};

class Win32Locale : public os::LocaleApi {
 public:
  std::string ListSeparator() const override {
    char separator[8] = {};
    // Falls back to a comma when the locale cannot be read.
    if (GetLocaleInfoA(GetUserDefaultLCID(), LOCALE_SLIST, separator, sizeof separator) == 0) {
      return ",";
    }
    return FromAnsi(separator);
  }
};

// The module this code is linked into, found from an address inside it: the add-in's DLL when
// the host loaded the add-in, the program itself when the services are linked into a program.
// Asking for the module of the process image instead would name the host (the mail client).
HMODULE OwnModule() {
  // The address of this static lies inside the module's own image, which is what the FROM_ADDRESS
  // lookup needs; UNCHANGED_REFCOUNT means the handle is not released afterwards.
  static const char anchor = 0;
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          &anchor, &module)) {
    return nullptr;
  }
  return module;
}

class Win32Modules : public os::ModuleApi {
 public:
  uint32_t AddinModule() const override {
    // A 64-bit handle does not fit the 32-bit number. Its halves are folded so that the number
    // is never 0, which would name the running program; ModulePath looks the module up again
    // rather than rebuilding the handle from the number.
    const uint64_t handle = reinterpret_cast<uintptr_t>(OwnModule());
    return static_cast<uint32_t>(handle) | static_cast<uint32_t>(handle >> 32);
  }
  std::string ModulePath(uint32_t module) const override {
    HMODULE handle = nullptr;
    // Module 0 stays a null handle, for which GetModuleFileNameA gives the running program's path;
    // the folded number of the add-in is mapped back to the real handle, and any other number is
    // taken as a handle.
    if (module != 0) {
      handle = module == AddinModule() ? OwnModule()
                                       : reinterpret_cast<HMODULE>(static_cast<uintptr_t>(module));
    }
    std::string path(MAX_PATH, '\0');
    // A longer path than the buffer is read again into a larger one, never cut.
    for (;;) {
      const DWORD length = GetModuleFileNameA(handle, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return "";
      // A length equal to the buffer size means the path was cut, so the buffer is doubled and the
      // call repeated: MAX_PATH, then twice that, and so on.
      if (length < path.size()) return FromAnsi(path.substr(0, length));
      path.resize(path.size() * 2);
    }
  }
  // A library shipped beside the add-in is found there first: the standard search starts in the
  // host program's folder, which is not where the add-in is installed. A name with a path is
  // taken as it is.
  os::LibraryHandle OpenLibrary(const std::string& fileName) override {
    // A name with a backslash, slash or colon carries its own path and goes straight to
    // LoadLibraryA.
    if (fileName.find_first_of("\\/:") == std::string::npos) {
      const std::string folder = os::FolderOf(ModulePath(AddinModule()));
      if (!folder.empty()) {
        const std::string beside = folder + "\\" + fileName;
        // When nothing loads from beside the add-in, the plain name is loaded through the standard
        // search below.
        if (HMODULE library = LoadLibraryA(ToAnsi(beside).c_str())) {
          return reinterpret_cast<os::LibraryHandle>(library);
        }
      }
    }
    return reinterpret_cast<os::LibraryHandle>(LoadLibraryA(ToAnsi(fileName).c_str()));
  }
  void* FindSymbol(os::LibraryHandle library, const std::string& name) override {
    return reinterpret_cast<void*>(
        GetProcAddress(reinterpret_cast<HMODULE>(library), name.c_str()));
  }
};

class Win32Version : public os::VersionApi {
 public:
  uint32_t GetVersion(uint32_t* major, uint32_t* minor) override {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // GetVersionExA is deprecated, so its warning is silenced just around this call; on failure
    // the error code is returned and major and minor are left unwritten.
    if (!GetVersionExA(&info)) return GetLastError();
#pragma GCC diagnostic pop
    *major = info.dwMajorVersion;
    *minor = info.dwMinorVersion;
    return 0;
  }
};

}  // namespace

// Each service is created once and owned here for the object's whole life.
Win32Os::Win32Os()
    : registry_(std::make_unique<Win32Registry>()),
      environment_(std::make_unique<Win32Environment>()),
      files_(std::make_unique<Win32Files>()),
      windows_(std::make_unique<Win32Windows>()),
      htmlHelp_(std::make_unique<Win32HtmlHelp>()),
      locale_(std::make_unique<Win32Locale>()),
      modules_(std::make_unique<Win32Modules>()),
      version_(std::make_unique<Win32Version>()) {}

Win32Os::~Win32Os() = default;

// Copies out borrowed pointers; the objects stay owned by this Win32Os.
os::OsServices Win32Os::Services() const {
  os::OsServices services;
  services.registry = registry_.get();
  services.environment = environment_.get();
  services.files = files_.get();
  services.windows = windows_.get();
  services.htmlHelp = htmlHelp_.get();
  services.locale = locale_.get();
  services.modules = modules_.get();
  services.version = version_.get();
  return services;
}

}  // namespace kov::win32
