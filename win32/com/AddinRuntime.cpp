#include "win32/com/AddinRuntime.h"

#include <windows.h>

#include <objbase.h>
#include <oleidl.h>

#include <memory>
#include <string>

#include "addin/ClassFactory.h"
#include "base/Clock.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "forms/ModalDriver.h"
#include "host/ClassRegistry.h"
#include "os/OsServices.h"
#include "win32/Win32Services.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/dialogs/Win32ModalDriver.h"
#include "win32/host/DispatchCommandBars.h"
#include "win32/host/DispatchHost.h"

namespace kov::win32 {
namespace {

// An object of another COM server by its ProgID, as CreateObject makes it; Nothing when the class
// is not registered or will not start.
Dispatch CreateByProgId(const std::string& progId) {
  const std::wstring wide(progId.begin(), progId.end());  // ProgIDs are plain ASCII
  CLSID clsid{};
  if (FAILED(CLSIDFromProgID(wide.c_str(), &clsid))) return Dispatch();
  IDispatch* object = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, reinterpret_cast<void**>(&object)))) {
    return Dispatch();
  }
  Dispatch held(object);
  object->Release();
  return held;
}

// The classes of other servers the add-in creates, each seen through its backend wrapper.
host::ClassRegistry::Factory ForeignClass(const std::string& progId) {
  host::ObjectPtr (*wrap)(const Dispatch&) = nullptr;
  if (TextEquals(progId, "Mapi.session")) wrap = CdoSessionOver;
  if (TextEquals(progId, "Redemption.SafeMailItem")) wrap = SafeMailItemOver;
  if (wrap == nullptr) return nullptr;
  return [progId, wrap]() -> host::ObjectPtr {
    const Dispatch object = CreateByProgId(progId);
    return object.IsNothing() ? nullptr : wrap(object);
  };
}

// While the add-in yields inside its work (the wizard's analysis, a page that waits for its
// folder), the client's window messages are dispatched as VB's DoEvents dispatches them. Not
// re-entered: a message dispatched here that yields again leaves the rest to this loop.
void PumpClientMessages() {
  static bool pumping = false;
  if (pumping) return;
  pumping = true;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // The client's own loop must still see it to end.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  pumping = false;
}

// The add-in's timers (the deferred reselection, the registry's deferral, the terminate timer) run
// in our message loop; a thread timer of the UI thread lets that loop run whenever the client
// dispatches its window messages, as the add-in's own windows' timers would. A tick runs the
// timers only: the client's queued messages stay for the client's loop, which hands its dialogs'
// keys to the dialog (and to a page control in it) before dispatching them; a tick that pumped
// them would let a Tab or an Esc slip past. A timer's handler that yields still lets them run. A
// tick dispatched by the add-in's own yield inside a run is skipped: that run goes on firing the
// timers.
// A run whose timer opened a modal window (a deferred action's dialog) waits inside it, so the
// ticks that window's loop dispatches run the timers a level deeper, and they keep running while
// it is up.
void CALLBACK RunAddinTimers(HWND, UINT, UINT_PTR, DWORD) {
  static int runningAt = -1;
  const int depth = Win32ModalDriver::ModalDepth();
  if (runningAt >= depth) return;
  const int outer = runningAt;
  runningAt = depth;
  try {
    MessageLoop::Current().RunDue();
  } catch (...) {
    // Every timer handler guards itself; nothing may reach the client's message loop.
  }
  runningAt = outer;
}

constexpr UINT kTimerPeriodMs = 50;

// The mail client's window the add-in's dialogs belong to: its active explorer's, as the host
// hands it out through IOleWindow; null when it offers none (the thread's active window owns
// them then).
HWND ExplorerWindow() {
  try {
    const host::ApplicationPtr& application = G().gobjOLApp;
    if (!application) return nullptr;
    const Dispatch explorer = DispatchOf(application->ActiveExplorer());
    if (explorer.IsNothing()) return nullptr;
    IOleWindow* ole = nullptr;
    if (FAILED(explorer.Get()->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&ole))) ||
        ole == nullptr) {
      return nullptr;
    }
    HWND window = nullptr;
    if (FAILED(ole->GetWindow(&window))) window = nullptr;
    ole->Release();
    return window;
  } catch (...) {
    return nullptr;  // no explorer to ask: a client still starting or already closing
  }
}

struct Runtime {
  Win32Os os;
  os::OsServices services = os.Services();
  RealClock clock;
  MessageLoop loop{clock};
  host::ClassRegistry classes;
  ResourcePictures pictures;
  Win32ModalDriver person{ExplorerWindow, &pictures};
  ProcessState state;
  std::unique_ptr<ScopedProcessState> installed;

  Runtime() {
    // The add-in's own classes are made in this module; those of other servers through COM,
    // so that one not installed fails as a missing component does.
    for (const KovelinClass& c : kKovelinClasses) {
      classes.Register(c.progId, [id = std::string(c.progId)] { return CreateKovelinObject(id); });
      classes.SetClassId(c.progId, c.clsid);
    }
    classes.SetFallback(ForeignClass);
    os::InstallOs(&services);
    host::InstallClassRegistry(&classes);
    loop.SetPlatformPump(PumpClientMessages);
    MessageLoop::Install(&loop);
    // The add-in's windows are real dialogs a person answers.
    forms::InstallModalDriver(&person);
    // The command-bar buttons show the add-in's own pictures.
    InstallButtonPictures(&pictures);
    installed = std::make_unique<ScopedProcessState>(state);
  }
};

// The thread timer that runs the add-in's timers; 0 while none is set.
UINT_PTR gPump = 0;

}  // namespace

void EnsureAddinRuntime() {
  static Runtime* runtime = new Runtime;  // lives as long as the DLL: the host may call late
  (void)runtime;
  if (gPump == 0) gPump = SetTimer(nullptr, 0, kTimerPeriodMs, &RunAddinTimers);
}

void StopAddinTimers() {
  // The timer's procedure is in this DLL, which the client may unload once nothing of it is
  // connected: a timer left set would then call into freed code.
  if (gPump != 0) KillTimer(nullptr, gPump);
  gPump = 0;
}

bool AddinTimersSet() { return gPump != 0; }

}  // namespace kov::win32
