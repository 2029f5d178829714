// The person at the desktop playing a scenario's answers against the add-in's real windows, from a
// thread of its own: the lines the Linux scenarios give the scripted user (`answer`, `type`,
// `list`, `spin`, `answer-during`), each acted on the window of that caption when it is up and
// ready, through window messages as a click or a key reaches it. What the person saw (each
// window's texts, rows and boxes as it was answered) is kept as a transcript. A window that shows
// after the last line, or a line whose window never comes, is the script's failure; the windows
// still up are then closed, so that the add-in under test gets back to its caller.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kov::testing {

class ScriptedPerson {
 public:
  // Starts playing at once. `patienceMs` is how long a line waits for its window. With
  // `screenshots`, each window the person looks at is saved as a PNG named after it and its
  // turn. Every form the person looks at is checked for layout faults, which are failures.
  explicit ScriptedPerson(const std::string& script, int patienceMs = 60000,
                          const std::string& screenshots = "");
  ~ScriptedPerson();
  ScriptedPerson(const ScriptedPerson&) = delete;
  ScriptedPerson& operator=(const ScriptedPerson&) = delete;

  // Stops watching and closes what is still up, pumping the calling thread's messages meanwhile
  // (the windows may be this thread's); the failures, one a line, empty when the script played
  // through and no other window came.
  std::string Finish();
  // What the person saw so far.
  std::string Transcript() const;
  bool Played() const { return played_; }

 private:
  struct Line {
    std::string verb;
    std::string title;
    std::string control;
    std::string text;
    int number = 0;
    std::string source;
  };
  struct Pending;

  void Play();
  bool PlayLine(const Line& line);
  // The window of that caption, up, enabled and done with what the person did to it before.
  HWND AwaitTurn(const std::string& title);
  bool Busy(HWND window) const;
  // Runs `action` (which sends to the window) on a thread of its own, so that a handler that
  // opens a window and waits for the person does not keep the person waiting.
  void Act(HWND window, std::function<void()> action);
  bool Press(HWND window, const Line& line);
  bool TypeInto(HWND window, const Line& line);
  bool ListAction(HWND window, HWND list, const std::string& action, int row);
  void Describe(HWND window);
  void Say(const std::string& text);
  void Fail(const std::string& text);
  // Every dialog of this process that is up, with nothing queued for it any more.
  void CloseWhatIsUp(bool asFailure);

  std::vector<Line> lines_;
  int patienceMs_;
  std::string screenshots_;
  int looks_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> played_{false};
  std::atomic<bool> finished_{false};
  mutable std::mutex mutex_;
  std::string transcript_;
  std::string failures_;
  std::vector<std::shared_ptr<Pending>> pending_;
  // A press queued by answer-during for the next press on its window's caption.
  struct During {
    std::string title;
    std::string button;
    int turns = 0;
  };
  std::vector<During> during_;
  HWND described_ = nullptr;
  std::thread thread_;
};

}  // namespace kov::testing
