/*
 * Plays the mail client's part toward COM add-ins: it reads the add-in list from the current
 * user's registry, creates each listed add-in by ProgID, connects and disconnects it through
 * IExtensibility2 and logs the HRESULT of every call. Start connects add-ins and Quit shuts them
 * down; the destructor calls Quit, so connected add-ins are shut down and released before the
 * application's reference is let go. PumpUntil runs the message loop between steps and records
 * which message is being dispatched.
 */
#include "MailClient.h"

#include <windows.h>

#include <cstdio>

#include "win32/com/ServerRegistration.h"

namespace kov::wintest {
namespace {

// Names of the subkeys under the add-in key whose LoadBehavior is the DWORD 3; a missing key gives
// an empty list, and enumeration stops at the first failure, whether no more subkeys or a name too
// long for the buffer.
std::vector<std::string> ListedAddins() {
  std::vector<std::string> names;
  HKEY list = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, win32::kAddinKey, 0, KEY_READ, &list) != ERROR_SUCCESS) {
    return names;
  }
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumKeyExA(list, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    DWORD behavior = 0;
    DWORD bytes = sizeof behavior;
    // Reads LoadBehavior from the subkey `name`; a missing or non-DWORD value skips that add-in.
    if (RegGetValueA(list, name, "LoadBehavior", RRF_RT_REG_DWORD, nullptr, &behavior, &bytes) ==
            ERROR_SUCCESS &&
        behavior == 3) {
      names.emplace_back(name);
    }
  }
  RegCloseKey(list);
  return names;
}

}  // namespace

MailClient::MailClient(IDispatch* application) : application_(application) {
  application_->AddRef();
}

MailClient::~MailClient() {
  Quit();
  application_->Release();
}

void MailClient::Note(const std::string& progId, const char* step, HRESULT hr) {
  char code[16];
  // The HRESULT as eight hex digits, so S_OK is logged as 00000000.
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
  log_.push_back(progId + " " + step + " " + code);
}

bool MailClient::PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  // The deadline is checked only after `done`, so a condition already true returns true even with
  // a zero timeout.
  const ULONGLONG until = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() >= until) return false;
    MSG message;
    // Drains every queued message, then waits up to 20 ms for new input before asking `done`
    // again.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      dispatching_ = &message;
      DispatchMessageA(&message);
      dispatching_ = nullptr;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

void MailClient::Start() {
  for (const std::string& progId : ListedAddins()) {
    const std::wstring wide(progId.begin(), progId.end());
    CLSID clsid{};
    win32::IExtensibility2* connection = nullptr;
    HRESULT hr = CLSIDFromProgID(wide.c_str(), &clsid);
    if (SUCCEEDED(hr)) {
      hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, win32::kIidExtensibility2,
                            reinterpret_cast<void**>(&connection));
    }
    Note(progId, "create", hr);
    if (FAILED(hr)) continue;
    hr = connection->OnConnection(application_, win32::kExtCmStartup, nullptr, nullptr);
    Note(progId, "OnConnection", hr);
    // A refused connection is released and never listed, so Quit does not call it.
    if (FAILED(hr)) {
      connection->Release();
      continue;
    }
    loaded_.push_back({progId, connection});
  }
  // OnStartupComplete goes out only after every add-in has been connected; its failure is logged
  // but the add-in stays connected.
  for (const Loaded& addin : loaded_) {
    Note(addin.progId, "OnStartupComplete", addin.connection->OnStartupComplete(nullptr));
  }
}

void MailClient::Quit() {
  // Every add-in hears OnBeginShutdown before any is disconnected.
  for (const Loaded& addin : loaded_) {
    Note(addin.progId, "OnBeginShutdown", addin.connection->OnBeginShutdown(nullptr));
  }
  for (const Loaded& addin : loaded_) {
    Note(addin.progId, "OnDisconnection",
         addin.connection->OnDisconnection(win32::kExtDmHostShutdown, nullptr));
    addin.connection->Release();
  }
  // Cleared so that a second Quit, such as the destructor's after an explicit one, calls nothing.
  loaded_.clear();
}

std::vector<std::string> MailClient::Connected() const {
  std::vector<std::string> names;
  for (const Loaded& addin : loaded_) names.push_back(addin.progId);
  return names;
}

}  // namespace kov::wintest
