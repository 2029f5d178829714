// The maker's support library, as a stand-in: every function appends one line naming itself and
// its arguments to "LibZenquor.log" and returns 0. The log lies in the folder the add-in passes
// to LibZenquorInit, or beside the library until then. The About box and the problem report are
// recorded the same way; they show nothing. On Windows the application object is the client's
// IDispatch, which the library calls late-bound for the application's version, as the maker's
// library reads its host.
#if defined(_WIN32)
#include <windows.h>

#include <oleauto.h>
// Exported by name and unmangled (the functions are extern "C"), so the client can find each entry
// point.
#define LIBZENQUOR_EXPORT __declspec(dllexport)
#else
#include <dlfcn.h>
// Keeps the entry points visible even when the rest of the library is built with hidden
// visibility.
#define LIBZENQUOR_EXPORT __attribute__((visibility("default")))
#endif

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "os/LibZenquorApi.h"

namespace {

// The log folder for each module handle, as given to LibZenquorInit; a function-local static, so
// it exists before its first use whatever the static initialisation order.
std::map<uint32_t, std::string>& Folders() {
  static std::map<uint32_t, std::string> folders;
  return folders;
}

// Finds the library's own file by asking which module holds the address of OwnPath itself;
// UNCHANGED_REFCOUNT leaves no handle to release. Returns "" on any failure.
std::string OwnPath() {
#if defined(_WIN32)
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&OwnPath), &self)) {
    return "";
  }
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(self, path, sizeof path);
  // GetModuleFileNameA returns the buffer size when it truncates, so a length equal to the buffer
  // size yields "" rather than a cut-off path.
  return length < sizeof path ? std::string(path, length) : "";
#else
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&OwnPath), &info) == 0 || info.dli_fname == nullptr) return "";
  return info.dli_fname;
#endif
}

// Cuts at the last slash of either kind: "C:\addin\LibZenquor.dll" gives "C:\addin". A path with
// no slash, including "", gives ".", which puts the log in the current directory.
std::string OwnFolder() {
  const std::string path = OwnPath();
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A null pointer is logged as "", just like an empty string, and quotes inside the text are not
// escaped.
std::string Quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

// Opens, appends and closes the file on each call. Binary mode keeps the CRLF exactly as written.
// If the file cannot be opened the call is silently skipped, and 0 comes back either way.
int32_t Record(uint32_t hModule, const std::string& call) {
  const auto it = Folders().find(hModule);
  const std::string folder = it != Folders().end() ? it->second : OwnFolder();
  const std::string path = folder + "/LibZenquor.log";
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#if defined(_WIN32)
  // The argument order differs: localtime_s takes the tm first, and localtime_r takes the time
  // first.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // 32 bytes hold the 19-character stamp and its NUL.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(file, "%s\t%s\r\n", stamp, call.c_str());
  std::fclose(file);
  return 0;
}

// A long long prints both the unsigned handle and signed arguments in decimal without wrapping.
std::string Num(long long value) { return std::to_string(value); }

// How the log names the application object: on Windows with the version the client's IDispatch
// answers late-bound ("application 11.0"), elsewhere only whether there is one.
std::string ApplicationText(void* objOLAppDisp) {
  if (objOLAppDisp == nullptr) return "null";
  std::string text = "application";
#if defined(_WIN32)
  auto* application = static_cast<IDispatch*>(objOLAppDisp);
  // GetIDsOfNames takes non-const name pointers, so the name is a writable array.
  OLECHAR name[] = L"Version";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  DISPPARAMS none{};
  VARIANT version;
  VariantInit(&version);
  // Each step must succeed in turn. VariantChangeType converts in place, so a numeric version also
  // prints. If any step fails, the text stays plain "application".
  if (SUCCEEDED(application->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)) &&
      SUCCEEDED(application->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                    &version, nullptr, nullptr)) &&
      SUCCEEDED(VariantChangeType(&version, &version, 0, VT_BSTR)) && version.bstrVal != nullptr) {
    // SysStringLen excludes the terminator, so no NUL is converted. The first call only measures
    // and the second fills, both in the ANSI code page.
    const int wide = static_cast<int>(SysStringLen(version.bstrVal));
    const int size =
        WideCharToMultiByte(CP_ACP, 0, version.bstrVal, wide, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, version.bstrVal, wide, narrow.data(), size, nullptr, nullptr);
    text += " " + narrow;
  }
  // Frees the BSTR if one was made; on a variant that stayed empty it does nothing harmful.
  VariantClear(&version);
#endif
  return text;
}

}  // namespace

extern "C" {

// Each entry point logs its name, the handle and then its arguments, all tab-separated; object
// pointers appear only as present or "null".
LIBZENQUOR_EXPORT int32_t LibZenquorAddAboutMenu(uint32_t hModule, void* objExplorer) {
  return Record(hModule, "AddAboutMenu\t" + Num(hModule) + "\t" +
                             std::string(objExplorer ? "explorer" : "null"));
}

// A null logLevel is logged as -1; nothing is written back through the pointer.
LIBZENQUOR_EXPORT int32_t LibZenquorCreateLog(uint32_t hModule, int32_t bErr, const char* fileName,
                                              const char* componentName, const char* componentVer,
                                              int32_t* logLevel) {
  return Record(hModule, "CreateLog\t" + Num(hModule) + "\t" + Num(bErr) + "\t" + Quoted(fileName) +
                             "\t" + Quoted(componentName) + "\t" + Quoted(componentVer) + "\t" +
                             Num(logLevel ? *logLevel : -1));
}

LIBZENQUOR_EXPORT int32_t LibZenquorInit(uint32_t hModule, void* objOLAppDisp,
                                         std::uintptr_t lpQuickStartProc, const char* addinFolder) {
  // Registers the folder before recording, so this Init line already lands in it. A null or empty
  // folder keeps the previous choice, and a later Init replaces the folder.
  if (addinFolder != nullptr && *addinFolder != '\0') Folders()[hModule] = addinFolder;
  return Record(hModule, "Init\t" + Num(hModule) + "\t" + ApplicationText(objOLAppDisp) + "\t" +
                             std::string(lpQuickStartProc ? "routine" : "null") + "\t" +
                             Quoted(addinFolder));
}

LIBZENQUOR_EXPORT int32_t LibZenquorInitComplete(uint32_t hModule) {
  return Record(hModule, "InitComplete\t" + Num(hModule));
}

LIBZENQUOR_EXPORT int32_t LibZenquorInitEx(uint32_t hModule, void* pParams) {
  return Record(hModule,
                "InitEx\t" + Num(hModule) + "\t" + std::string(pParams ? "params" : "null"));
}

LIBZENQUOR_EXPORT int32_t LibZenquorLogMsg(uint32_t hModule, const char* text, int32_t errNo,
                                           const char* point, int32_t type, int32_t level) {
  return Record(hModule, "LogMsg\t" + Num(hModule) + "\t" + Quoted(text) + "\t" + Num(errNo) +
                             "\t" + Quoted(point) + "\t" + Num(type) + "\t" + Num(level));
}

LIBZENQUOR_EXPORT int32_t LibZenquorLogMsgEx(uint32_t hModule, const char* text, int32_t errNo,
                                             const char* point, int32_t type, int32_t level,
                                             int32_t index) {
  return Record(hModule, "LogMsgEx\t" + Num(hModule) + "\t" + Quoted(text) + "\t" + Num(errNo) +
                             "\t" + Quoted(point) + "\t" + Num(type) + "\t" + Num(level) + "\t" +
                             Num(index));
}

LIBZENQUOR_EXPORT int32_t LibZenquorReportProblem(uint32_t hModule) {
  return Record(hModule, "ReportProblem\t" + Num(hModule));
}

LIBZENQUOR_EXPORT int32_t LibZenquorShowAbout(uint32_t hModule) {
  return Record(hModule, "ShowAbout\t" + Num(hModule));
}

}  // extern "C"
