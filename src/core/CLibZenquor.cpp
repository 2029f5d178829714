/*
 * Each method looks up its library function by name through Resolve at the moment of the call,
 * then passes the stored module handle plus its arguments, with UTF-8 text converted to
 * Windows-1252. Init and InitEx store that handle, so the other methods pass 0 until one of them
 * has run. Init also hands the library the errors kept in the process state before any log
 * existed.
 */
#include "core/CLibZenquor.h"

#include <utility>

#include "base/AppInfo.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "os/LibZenquorApi.h"
#include "os/OsServices.h"

namespace kov {

// The raised message names the library or the function, so the log shows which one was absent.
template <typename Fn>
Fn CLibZenquor::Resolve(const char* name) const {
  os::ModuleApi& modules = *os::Os().modules;
  const os::LibraryHandle library = modules.OpenLibrary(kLibraryFile);
  if (library == 0) {
    throw ComError(vberr::FileNotFound, kAppExeName,
                   std::string("File not found: ") + kLibraryFile);
  }
  void* address = modules.FindSymbol(library, name);
  if (address == nullptr) {
    throw ComError(vberr::DllEntryPointNotFound, kAppExeName,
                   std::string("Can't find DLL entry point ") + name + " in " + kLibraryFile);
  }
  return reinterpret_cast<Fn>(address);
}

int32_t CLibZenquor::AddAboutMenu(void* objExplorer) {
  return Resolve<LibZenquorAddAboutMenuFn>("LibZenquorAddAboutMenu")(moduleHandle_, objExplorer);
}

Variant CLibZenquor::CreateLog(bool bErr, const std::string& strFileName,
                               const std::string& strComponentName,
                               const std::string& strComponentVer, eLogLevel& level) {
  const auto fn = Resolve<LibZenquorCreateLogFn>("LibZenquorCreateLog");
  // The level is an in-out argument. It goes through a local int32_t the library writes via a
  // pointer, and that value is copied back into the caller's level.
  int32_t passedLevel = level;
  // A true bErr goes out as -1, VB's True. The ToAnsi temporaries live until the end of the full
  // expression, so their c_str pointers stay valid during the call.
  const int32_t result =
      fn(moduleHandle_, bErr ? -1 : 0, ToAnsi(strFileName).c_str(),
         ToAnsi(strComponentName).c_str(), ToAnsi(strComponentVer).c_str(), &passedLevel);
  level = static_cast<eLogLevel>(passedLevel);
  return Variant(result);
}

int32_t CLibZenquor::Init(uint32_t hModule, void* objOLAppDisp, std::uintptr_t lpQuickStartProc) {
  // Stored before Resolve, so the handle is kept even when resolution raises.
  moduleHandle_ = hModule;
  const auto fn = Resolve<LibZenquorInitFn>("LibZenquorInit");
  const std::string folder = ToAnsi(os::FolderOf(os::Os().modules->ModulePath(hModule)));
  const int32_t result = fn(hModule, objOLAppDisp, lpQuickStartProc, folder.c_str());
  // The library can write only from here on; errors of the start-up that came before it (the
  // settings migration) were kept for this moment and are logged once.
  // One that cannot be logged stays kept for a later start, and the others are logged all the
  // same: a library without the log function loses none of them and does not fail its start.
  if (ProcessState* state = CurrentProcessState()) {
    std::vector<UnloggedError> errors;
    // The swap empties the state's list before logging, so a failed error goes into a fresh list
    // rather than the one being walked. With three kept errors and the second refused, the list
    // holds one afterwards.
    errors.swap(state->UnloggedErrors);
    for (UnloggedError& error : errors) {
      try {
        // LogMsg resolves its own function, so a library without it makes every error land in the
        // catch and be kept.
        LogMsg(error.strText, error.nErrNo, error.strPoint, logtErr, loglMin);
      } catch (...) {
        state->UnloggedErrors.push_back(std::move(error));
      }
    }
  }
  return result;
}

int32_t CLibZenquor::InitComplete() {
  return Resolve<LibZenquorInitCompleteFn>("LibZenquorInitComplete")(moduleHandle_);
}

int32_t CLibZenquor::InitEx(uint32_t hModule, void* pParams) {
  // Unlike Init, this does not pass kept start-up errors to the library.
  moduleHandle_ = hModule;
  return Resolve<LibZenquorInitExFn>("LibZenquorInitEx")(hModule, pParams);
}

int32_t CLibZenquor::LogMsg(const std::string& strText, int32_t nErrNo, const std::string& strPoint,
                            ELogType eType, eLogLevel eLevel) {
  // A character outside Windows-1252 reaches the library as "?".
  return Resolve<LibZenquorLogMsgFn>("LibZenquorLogMsg")(
      moduleHandle_, ToAnsi(strText).c_str(), nErrNo, ToAnsi(strPoint).c_str(), eType, eLevel);
}

int32_t CLibZenquor::LogMsgEx(const std::string& strText, int32_t nErrNo,
                              const std::string& strPoint, ELogType eType, eLogLevel eLevel,
                              int32_t nIndex) {
  return Resolve<LibZenquorLogMsgExFn>("LibZenquorLogMsgEx")(moduleHandle_, ToAnsi(strText).c_str(),
                                                             nErrNo, ToAnsi(strPoint).c_str(),
                                                             eType, eLevel, nIndex);
}

int32_t CLibZenquor::ReportProblem() {
  return Resolve<LibZenquorReportProblemFn>("LibZenquorReportProblem")(moduleHandle_);
}

int32_t CLibZenquor::ShowAbout() {
  return Resolve<LibZenquorShowAboutFn>("LibZenquorShowAbout")(moduleHandle_);
}

}  // namespace kov
