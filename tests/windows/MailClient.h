// The mail client's side of COM add-ins, as the Windows tests play it: the add-in list in the
// current user's registry, creation by ProgID, and the connection interface's calls in the order
// the client makes them at start-up and at quit.
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

#include "win32/com/Extensibility.h"

namespace kov::wintest {

class MailClient {
 public:
  // `application` is what the add-ins receive in OnConnection; the client holds a reference.
  explicit MailClient(IDispatch* application);
  ~MailClient();
  MailClient(const MailClient&) = delete;
  MailClient& operator=(const MailClient&) = delete;

  // Creates every listed add-in whose LoadBehavior is 3 and connects it at start-up, then
  // tells each connected one that start-up is complete. An add-in that cannot be created or
  // refuses the connection is noted in the log and left out, as the client does.
  void Start();
  // OnBeginShutdown to every connected add-in, then OnDisconnection, then lets go of them.
  void Quit();

  // Dispatches window messages, as the client's UI thread does between the person's actions,
  // until `done` answers true or `timeoutMs` passes; answers whether `done` was reached. The
  // default is long enough for an analysis under Wine on a busy machine.
  static constexpr unsigned kPatienceMs = 20000;
  bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = kPatienceMs);
  // The message the client is dispatching now, or null between messages: a window procedure
  // that runs while another message is being dispatched was reached by someone else's pump.
  const MSG* Dispatching() const { return dispatching_; }

  // One line per call: "<ProgID> <step> <HRESULT in hex>".
  const std::vector<std::string>& Log() const { return log_; }
  std::vector<std::string> Connected() const;

 private:
  struct Loaded {
    std::string progId;
    win32::IExtensibility2* connection;
  };
  void Note(const std::string& progId, const char* step, HRESULT hr);

  IDispatch* application_;
  std::vector<Loaded> loaded_;
  std::vector<std::string> log_;
  const MSG* dispatching_ = nullptr;
};

}  // namespace kov::wintest
