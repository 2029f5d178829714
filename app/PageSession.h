// `kovelin-sim serve`: a person drives the simulated desktop from a page in a browser. The
// add-in and the Outlook stand-in run on one thread, the UI thread, exactly as under a script:
// every action of the page is turned into its script line and run by the script runner's own
// code, and a modal window waits for the person's answer while that thread keeps its message
// loop (timers) running. The server's threads only queue actions and read the last state.
//
// The session is kept as a scenario: the answers a window got are written before the line that
// opened it (as a script queues them), and time that passed between actions as `wait`, so that
// the transcript replays with `kovelin-sim script`.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "PageAction.h"
#include "PageServer.h"
#include "ScriptRunner.h"
#include "Simulator.h"
#include "user/ScriptedUser.h"

namespace kov::forms {
class Form;
}

namespace kov::sim {

class PageSession : public PageBackend {
 public:
  explicit PageSession(Simulator& simulator);
  ~PageSession() override;
  PageSession(const PageSession&) = delete;
  PageSession& operator=(const PageSession&) = delete;

  // The UI thread: starts Outlook with a window, then runs the page's actions and the message
  // loop until `stop` is set; then Outlook shuts down. Returns a run's exit code.
  int Run(const std::atomic<bool>& stop);

  // From any thread. An action refused before it runs changes nothing: 400 for one that is not
  // an action, 409 for one the desktop cannot take now (a window is open, or the window it
  // answers is not), 422 for one a window refuses (a disabled button, an unknown control) or
  // whose line failed, 503 when the UI thread did not get to it in time.
  PageReply Act(const std::string& actionJson) override;
  std::string State() override;
  std::string Transcript() override;

  // The state of the desktop as the page draws it (UI thread); also what `snapshot` writes.
  static nlohmann::json DescribeDesktop(ScriptRunner& runner, Simulator& simulator,
                                        const nlohmann::json& windows);
  // An open window as the page draws it: a form by its controls, a message box, a file dialog
  // or the folder picker.
  static nlohmann::json DescribeWindow(const substitute::ScriptedUser::Waiting& window,
                                       Simulator& simulator);

 private:
  struct Request {
    std::string line;
    bool forWindow = false;
    std::string title;
    std::promise<PageReply> reply;
    bool answered = false;
  };
  using RequestPtr = std::shared_ptr<Request>;

  // UI thread.
  RequestPtr Next(int timeoutMs);
  void Answer(const RequestPtr& request, int status, const std::string& text);
  void WaitPoint();
  void RunTopLevel(const RequestPtr& request);
  bool AwaitAnswer(const substitute::ScriptedUser::Waiting& waiting);
  // Why the open window cannot take the line; empty when it can.
  std::string WindowRefuses(const substitute::ScriptedUser::Waiting& waiting,
                            const std::vector<std::string>& words) const;
  // A press on a form starts work that lets window messages run (an analysis): each turn is
  // counted, and an answer to that form that the page sends meanwhile is pressed at once and
  // kept as `answer-during` with the turn it came in.
  void StartCountingTurns(forms::Form* form, size_t pressAt);
  void CountTurn(const std::weak_ptr<int>& token);
  void PressWhileBusy();
  std::string Output();
  // Makes the state the server hands out anew; without `force` at most four times a second.
  void Publish(bool force);

  Simulator& sim_;
  std::ostringstream out_;
  std::ostringstream errors_;
  ScriptRunner runner_;
  const std::atomic<bool>* stop_ = nullptr;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<RequestPtr> queue_;
  std::string state_;
  std::vector<std::string> transcript_;
  std::vector<std::string> pendingAnswers_;  // answers given since the last recorded line
  int64_t lastAction_ = 0;                   // when the last recorded line ended (ms)
  size_t lastActionAt_ = 0;                  // where in the transcript that line is

  // UI thread only.
  RequestPtr inFlight_;  // answered at the next wait point, once its line has run or waits
  // The open modal windows, the last one on top; the one waiting for the person's answer.
  std::vector<substitute::ScriptedUser::Waiting> windows_;
  const substitute::ScriptedUser::Waiting* awaiting_ = nullptr;
  bool dirty_ = true;
  std::shared_ptr<int> busy_;        // alive while a press's work runs
  forms::Form* busyForm_ = nullptr;  // the form whose press is at work
  int busyTurns_ = 0;
  size_t busyPressAt_ = 0;  // where the press is among the answers not yet recorded
  std::string published_;
  std::vector<std::string> log_;  // what the runner printed, the last lines
  std::string lastError_;
  int64_t lastPublish_ = -1;
  uint64_t version_ = 0;
};

}  // namespace kov::sim
