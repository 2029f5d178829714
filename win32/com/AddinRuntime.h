// What the add-in runs on inside Kovelin.dll: the Windows services, the UI thread's message
// loop, the class registry, the process state and whatever answers its modal windows. Made once,
// when the mail client first connects the add-in, and kept until the DLL is unloaded.
#pragma once

namespace kov::win32 {

// Installs everything on first use; later calls do nothing. Raises when a service cannot be
// made (the caller turns that into an HRESULT).
void EnsureAddinRuntime();

}  // namespace kov::win32
