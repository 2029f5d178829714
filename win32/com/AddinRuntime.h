// What the add-in runs on inside Kovelin.dll: the Windows services, the UI thread's message
// loop, the class registry, the process state and whatever answers its modal windows. Made once,
// when the mail client first connects the add-in, and kept until the DLL is unloaded.
#pragma once

namespace kov::win32 {

// Installs everything on first use and (again) starts running the add-in's timers from the
// client's message loop. Raises when a service cannot be made (the caller turns that into an
// HRESULT). Must be called on the client's UI thread.
void EnsureAddinRuntime();
// Stops running the add-in's timers, once the add-in is disconnected.
void StopAddinTimers();
// Whether the thread timer that runs them is set: its procedure is in this DLL.
bool AddinTimersSet();

}  // namespace kov::win32
