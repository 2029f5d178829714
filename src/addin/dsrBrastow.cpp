/*
 * Implements the add-in's connection object. OnConnection runs Connect, which either cleans up for
 * an uninstaller and stops, or hooks the host's NewExplorer event, publishes this object as the
 * add-in's object and calls InitAll for the active window. InitAll checks that two required
 * classes can be made, runs the upgrade, fills the shared process state once, connects the
 * namespace's OptionsPagesAdd event and wraps the first window. Later windows get a wrapper
 * through eExplorers_NewExplorer, or a full InitAll when no wrapper is left. SetOjectsToNothing
 * disconnects both events and releases the shared objects at shut-down, at disconnection or from
 * the terminate timer.
 */
#include "addin/dsrBrastow.h"

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/Boundary.h"
#include "core/DefaultFolders.h"
#include "core/ProcessState.h"
#include "core/mUpgrade.h"
#include "explorer/cExplorer.h"
#include "explorer/mdlShare.h"
#include "forms/ModalDriver.h"
#include "host/ClassRegistry.h"
#include "options/BrastowOptions.h"
#include "os/OsServices.h"

namespace kov {
namespace {

// Pumps the current message loop's pending events between steps of start-up and shut-down.
void Yield() { MessageLoop::Current().DoEvents(); }

constexpr const char* kComponentsMissing =
    "Some necessary components are missing or corrupted.\r\nTo fix the problem please reinstall "
    "Kovelin Organizer";

// Creates an object of the class only to see that it can be made.
bool CanCreate(const char* progId) {
  // Any exception from the class registry counts as "cannot be made"; the object created is
  // dropped at once.
  try {
    return host::Classes().CreateObject(progId) != nullptr;
  } catch (...) {
    return false;
  }
}

}  // namespace

// Disconnects both events so that the host keeps no handler ids of a destroyed object.
dsrBrastow::~dsrBrastow() { Unlisten(); }

// An id of 0 means "not connected"; resetting both ids makes a second call do nothing.
void dsrBrastow::Unlisten() {
  if (eExplorers_ && newExplorerId_ != 0) eExplorers_->NewExplorer.Disconnect(newExplorerId_);
  if (olNS_ && optionsPagesId_ != 0) olNS_->OptionsPagesAdd.Disconnect(optionsPagesId_);
  newExplorerId_ = 0;
  optionsPagesId_ = 0;
}

void dsrBrastow::OnConnection(const host::ApplicationPtr& Application, int32_t ConnectMode,
                              const host::ObjectPtr& AddInInst, const Variant& custom) {
  AtBoundary("IDTExtensibility2_OnConnection",
             [&] { Connect(Application, ConnectMode, AddInInst, custom); });
}

void dsrBrastow::Connect(const host::ApplicationPtr& Application, int32_t /*ConnectMode*/,
                         const host::ObjectPtr& /*AddInInst*/, const Variant& /*custom*/) {
  ProcessState& g = G();
  // Records the last stage reached, so the final handler reports it: a failure in SetObject is
  // logged as "OnConnection, Line:4".
  int step = 0;
  try {
    step = 1;
    // The wrappers are cleared only once until SetOjectsToNothing resets the flag, so a second
    // connection keeps the existing wrappers.
    if (!g.gcolExplorersCreated) {
      g.gcolExplorers.Clear();
      g.gcolExplorersCreated = true;
    }
    step = 2;
    // An uninstaller asked for clean-up: errors are ignored, and whatever happens the add-in sets
    // nothing else up.
    bool uninstall = false;
    CRegistry registry;
    try {
      registry.SetRootKey(0x80000001u);
      // A missing value defaults to "0", so only an explicit "1" asks for clean-up.
      uninstall = registry.GetValue(kUninstallSection, kUninstallValue, "0").ToString() == "1";
    } catch (...) {
      // An unreadable flag is no request.
    }
    if (uninstall) {
      try {
        registry.DeleteKey(kUninstallSection);
      } catch (...) {
        // Ignored: the folders are cleaned up all the same.
      }
      try {
        RestoreAllFolders(Application->GetNamespace("MAPI")->Folders(), false);
      } catch (...) {
        // Ignored.
      }
      // Returning here skips the event hooks and InitAll, so the add-in stays inactive for the
      // rest of the session.
      return;
    }
    step = 3;
    try {
      eExplorers_ = Application->Explorers();
      // The handler holds only a weak pointer, so the event source does not keep this object
      // alive; once the object is gone the handler does nothing.
      std::weak_ptr<dsrBrastow> self = weak_from_this();
      newExplorerId_ = eExplorers_->NewExplorer.Connect(
          Guarded("eExplorers_NewExplorer", [self](host::ExplorerPtr explorer) {
            if (auto connection = self.lock()) connection->eExplorers_NewExplorer(explorer);
          }));
      Yield();
    } catch (...) {
      // Ignored: without the explorers' events only later windows go without wrappers.
    }
    step = 4;
    // Not wrapped in its own try, so a failure here reaches the outer handler with step 4 and is
    // raised.
    Application->COMAddIns()->Item(kProgId)->SetObject(shared_from_this());
    step = 5;
    // When the host starts with no window, InitAll waits for eExplorers_NewExplorer, which runs it
    // because the collection is still empty.
    if (auto active = Application->ActiveExplorer()) InitAll(Application, active);
    step = 6;
    Yield();
  } catch (...) {
    HandleError(g.gobjLib.get(), "OnConnection, Line:" + std::to_string(step), WhenNoLog::Raise);
  }
}

void dsrBrastow::InitAll(const host::ApplicationPtr& Application, host::ExplorerPtr Explorer) {
  ProcessState& g = G();
  // Sets gboolComponentsMissing, which makes eExplorers_NewExplorer ignore every later window.
  if (!CanCreate("Mapi.session") || !CanCreate("Redemption.SafeMailItem")) {
    forms::MsgBox(kComponentsMissing, forms::vbCritical, "Kovelin Organizer warning");
    g.gboolComponentsMissing = true;
    return;
  }
  try {
    Upgrade();
  } catch (...) {
    // The migration never stops the add-in; it runs again at the next start.
  }
  try {
    if (!Explorer) Explorer = Application->ActiveExplorer();
    // Each shared object is made only when it is absent, so a repeated InitAll reuses those that
    // still exist.
    if (!g.gobjLib) g.gobjLib = std::make_shared<CLibZenquor>();
    if (!g.gobjOLApp) g.gobjOLApp = Application;
    try {
      g.gobjLib->Init(os::Os().modules->AddinModule(), g.gobjOLApp->HostInterface(),
                      reinterpret_cast<std::uintptr_t>(&QuickStart));
    } catch (...) {
      try {
        HandleError(g.gobjLib.get(), "InitAll,Line:");
      } catch (...) {
        // Without its library the add-in runs on, unlogged.
      }
    }
    // Takes the numeric start of the version text: "11.0" gives 11, which is true, while "10.0"
    // gives false.
    g.gboolOutlook2003 = Val(g.gobjOLApp->Version()) > 10;
    // InitAll runs again when a window opens after the last one closed: the namespace's event
    // keeps one connection, or the Properties dialog would show the page twice.
    if (olNS_ && optionsPagesId_ != 0) olNS_->OptionsPagesAdd.Disconnect(optionsPagesId_);
    optionsPagesId_ = 0;
    olNS_ = g.gobjOLApp->GetNamespace("MAPI");
    std::weak_ptr<dsrBrastow> self = weak_from_this();
    optionsPagesId_ = olNS_->OptionsPagesAdd.Connect(Guarded(
        "olNS_OptionsPagesAdd", [self](Ref<host::PropertyPages> pages, host::FolderPtr folder) {
          if (auto connection = self.lock()) connection->olNS_OptionsPagesAdd(pages, folder);
        }));
    if (!g.gobjHelp) g.gobjHelp = std::make_shared<CHtmlHelp>();
    // The registry path, the folders path (path + "Folders\") and the deferred action are set only
    // together with a new registry object.
    if (!g.gobjRegistry) {
      g.gobjRegistry = std::make_shared<CRegistry>();
      g.gstrRegPath = g.gobjRegistry->RegInit();
      g.gstrRegFolders = g.gstrRegPath + "Folders\\";
      g.gobjRegistry->DeferredAction = [] { RunDeferredAction(); };
    }
    AddExplorer(Explorer)->AddMenuAbout();
    ReadDefaultFolderNames(olNS_);
  } catch (...) {
    HandleError(g.gobjLib.get(), "InitAll,Line:", WhenNoLog::Raise);
  }
}

Ref<cExplorer> dsrBrastow::AddExplorer(const host::ExplorerPtr& Explorer) {
  ProcessState& g = G();
  auto wrapper = std::make_shared<cExplorer>();
  // The counter is only ever raised here, so keys stay unique ("Exp1", "Exp2", …); at 32767 it
  // throws error 6 instead of wrapping.
  if (g.gintExplorerCount == 32767) throw ComError(6, "Kovelin", "Overflow");
  ++g.gintExplorerCount;
  const std::string key = "Exp" + std::to_string(g.gintExplorerCount);
  // The key is set before the wrapper enters the collection, so both agree on it; the window is
  // attached last.
  wrapper->SetExplorerKey(key);
  g.gcolExplorers.Add(wrapper, key);
  wrapper->SetExplorer(Explorer);
  return wrapper;
}

void dsrBrastow::eExplorers_NewExplorer(const host::ExplorerPtr& Explorer) {
  ProcessState& g = G();
  try {
    if (g.gboolComponentsMissing) return;
    // An empty collection means that everything was released or never set up, so the new window
    // rebuilds the shared state.
    if (g.gcolExplorers.Count() == 0) {
      InitAll(Explorer->Application(), Explorer);
    } else {
      AddExplorer(Explorer);
    }
  } catch (...) {
    HandleError(g.gobjLib.get(), "eExplorers_NewExplorer", WhenNoLog::Raise);
  }
}

void dsrBrastow::olNS_OptionsPagesAdd(const Ref<host::PropertyPages>& Pages,
                                      const host::FolderPtr& Folder) {
  ProcessState& g = G();
  try {
    // ShowPage defaults to "1"; only an explicit "0" hides the page in every folder.
    if (g.gobjRegistry->GetValue(g.gstrRegFolders, "ShowPage", "1").ToString() == "0") return;
    // A folder whose parent is the namespace itself is a store's top folder, and it gets no page.
    if (dynamic_pointer_cast<host::NameSpace>(Folder->Parent())) return;
    const std::string path = Folder->FolderPath();
    if (InStr(path, "Search Folders", Compare::Text) > 0) return;
    // Ten characters cover the leading backslashes and "HOTMAIL\", compared in any case.
    if (UCase(Left(path, 10)) == "\\\\HOTMAIL\\") return;
    auto page = host::CreateObjectAs<BrastowOptions>("Kovelin.BrastowOptions");
    if (!page) throw ComError::Vb(vberr::ObjectNotSet);
    page->Folder = Folder;
    Pages->Add(page, "");
    // The local reference is dropped once the page collection holds the page.
    page.reset();
    Yield();
  } catch (...) {
    HandleError(g.gobjLib.get(), "olNS_OptionsPagesAdd", WhenNoLog::Raise);
  }
}

void dsrBrastow::SetOjectsToNothing() {
  ProcessState& g = G();
  int step = 0;
  try {
    step = 1;
    Yield();
    step = 2;
    // Releases in a fixed order: timer, namespace event, helper objects, explorers event,
    // wrappers, and finally the library and the application.
    timerTerminate_.reset();
    if (olNS_ && optionsPagesId_ != 0) olNS_->OptionsPagesAdd.Disconnect(optionsPagesId_);
    optionsPagesId_ = 0;
    olNS_.reset();
    g.gobjCDO.reset();
    step = 3;
    g.gobjRegistry.reset();
    g.gobjHelp.reset();
    Yield();
    step = 4;
    if (eExplorers_ && newExplorerId_ != 0) eExplorers_->NewExplorer.Disconnect(newExplorerId_);
    newExplorerId_ = 0;
    eExplorers_.reset();
    Yield();
    step = 5;
    g.gcolExplorers.Clear();
    g.gcolExplorersCreated = false;
    g.gobjLib.reset();
    g.gobjOLApp.reset();
  } catch (...) {
    // Only a nonzero error number is logged, and only while the library still exists; a failing
    // log is swallowed.
    const ComError error = ComError::FromCurrentException();
    if (error.Number() != 0 && g.gobjLib) {
      try {
        HandleError(g.gobjLib.get(), "SetOjectsToNothing, Line=" + std::to_string(step));
      } catch (...) {
        // Shut-down goes on whatever the log does.
      }
    }
  }
  // The library is released even when a step threw, so the gobjLib checks in both shut-down
  // handlers make a second call do nothing.
  g.gobjLib.reset();
}

void dsrBrastow::OnBeginShutdown(const Variant& /*custom*/) {
  AtBoundary("IDTExtensibility2_OnBeginShutdown", [&] {
    try {
      // Both shut-down paths share this guard, so whichever runs first does the tear-down.
      if (G().gobjLib) SetOjectsToNothing();
    } catch (...) {
      HandleError(G().gobjLib.get(), "IDTExtensibility2_OnBeginShutdown");
    }
  });
}

void dsrBrastow::OnDisconnection(int32_t /*RemoveMode*/, const Variant& /*custom*/) {
  AtBoundary("IDTExtensibility2_OnDisconnection", [&] {
    try {
      if (G().gobjLib) SetOjectsToNothing();
    } catch (...) {
      HandleError(G().gobjLib.get(), "IDTExtensibility2_OnDisconnection");
    }
  });
}

void dsrBrastow::OnAddInsUpdate(const Variant& /*custom*/) {}

void dsrBrastow::OnStartupComplete(const Variant& /*custom*/) {}

// Function-try-block: a failure to start the timer is logged and never thrown to the caller.
void dsrBrastow::CreateTimerTerminate() try {
  timerTerminate_ = std::make_unique<Timer>();
  timerTerminate_->SetInterval(2000);
  timerTerminate_->OnTimer = Guarded("timerTerminate_Timer", [this](int32_t) {
    ProcessState& g = G();
    // Releases everything once the application has no active window; after that gobjOLApp is null,
    // so later ticks do nothing.
    if (g.gobjOLApp && !g.gobjOLApp->ActiveExplorer()) SetOjectsToNothing();
  });
  timerTerminate_->SetEnabled(true);
} catch (...) {
  LogAtBoundary("CreateTimerTerminate");
}

// A linear search that returns the first wrapper holding this exact explorer, or "" when none
// does.
std::string dsrBrastow::KeyOfExplorer(const host::ExplorerPtr& explorer) const {
  for (const auto& wrapper : G().gcolExplorers) {
    if (wrapper->Explorer() == explorer) return wrapper->ExplorerKey();
  }
  return "";
}

}  // namespace kov
