// The add-in's process-wide objects and values, gathered in one struct under the names the rest
// of the add-in knows them by. One instance is current at a time: the add-in's own from start-up
// to shut-down, or a fresh one that a test installs.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "base/Collection.h"
#include "core/CLibZenquor.h"
#include "host/Application.h"
#include "host/Cdo.h"
#include "platform/CHtmlHelp.h"
#include "platform/CRegistry.h"

namespace kov {

class cExplorer;

// An error that happened before the log object existed: the settings migration runs ahead of it
// at every start-up.
struct UnloggedError {
  std::string strText;
  int32_t nErrNo = 0;
  std::string strPoint;
};

struct ProcessState {
  // Shared objects, created at start-up and released at shut-down in a fixed order.
  host::ApplicationPtr gobjOLApp;
  // The CDO session for hidden messages, made and logged on at its first use.
  Ref<host::CdoSession> gobjCDO;
  Ref<CLibZenquor> gobjLib;
  Ref<CHtmlHelp> gobjHelp;
  Ref<CRegistry> gobjRegistry;
  // Errors waiting for the log; CLibZenquor::Init hands them to the library it starts.
  std::vector<UnloggedError> UnloggedErrors;

  // One wrapper per explorer window, keyed "Exp" and a running number.
  Collection<Ref<cExplorer>> gcolExplorers;
  bool gcolExplorersCreated = false;
  int16_t gintExplorerCount = 0;

  bool gboolOutlook2003 = false;
  bool gboolComponentsMissing = false;

  // The add-in's base key and its folders key, both ending in a backslash.
  std::string gstrRegPath;
  std::string gstrRegFolders;

  // Display names of the default folders, read at start-up.
  std::string gstrSentItems;
  std::string gstrDeletedItems;
  std::string gstrDrafts;
  std::string gstrInbox;
  std::string gstrOutbox;
  std::string gstrJunk;
  // Deleted Items, Drafts, Junk E-mail, Outbox, Journal, Conflicts, Sync Issues and Server
  // Failures, joined without a separator: folders never offered tab bars.
  std::string gstrExcludedFolders;

  // Explorer integration.
  std::string ActiveExplorerKey;
  // The strip position last clicked per bar (0..3 used).
  std::array<int16_t, 5> SelectedTabs{};
  bool ReselectInProgress = false;
  bool ReselectPending = false;
  bool PromptPending = false;
  bool QuickStartRunning = false;
  bool TabsToggling = false;

  // What the next tick of the deferral timer runs: 0 folder properties (of DeferredFolder),
  // 1 general options, 2 first-entry prompt, 3 reselect the active folder; -1 nothing (a tick
  // runs an action once, and a tick nobody asked for runs none).
  int16_t DeferredActionCode = -1;
  host::FolderPtr DeferredFolder;
  // The folder the first-entry prompt asks about.
  std::string gstrQuickEntryID;
  std::string gstrQuickFolderName;
};

// The current process state. Raises (std::logic_error) when none is installed.
ProcessState& G();
// The current process state, or null when none is installed.
ProcessState* CurrentProcessState();

// Installs a state for its lifetime (the add-in's, or a test's fresh one) and restores the
// previous one afterwards.
class ScopedProcessState {
 public:
  explicit ScopedProcessState(ProcessState& state);
  ~ScopedProcessState();
  ScopedProcessState(const ScopedProcessState&) = delete;
  ScopedProcessState& operator=(const ScopedProcessState&) = delete;

 private:
  ProcessState* previous_;
};

}  // namespace kov
