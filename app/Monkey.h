// A monkey: random sequences of what a person does at Outlook with the add-in loaded, drawn from
// a seeded generator. Every step is printed as the script line that does the same, so that a
// failure replays with `kovelin-sim --virtual-clock script`. Windows that show up are answered
// with a random one of their buttons, printed as the `answer` (and `type`) lines that queue it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ScriptRunner.h"
#include "Simulator.h"

namespace kov::forms {
class Form;
class Menu;
}  // namespace kov::forms

namespace kov::sim {

// What carries over from one Outlook process to the next: the generator and the count.
struct MonkeyProgress {
  uint64_t seed = 0;
  int steps = 0;
  int done = 0;
  bool verbose = false;
  bool running = false;
  // The folder the active window showed when Outlook was killed; the next start opens on it.
  std::string killedFolder;
  std::mt19937 random;

  std::string Save() const;
  static MonkeyProgress Load(const std::string& text);
};

class Monkey {
 public:
  // `transcript` is where `runner` prints; `out` receives the script; `inFlight` hears each
  // line before it runs, so that whoever outlives a crash can name it.
  Monkey(Simulator& simulator, ScriptRunner& runner, std::ostringstream& transcript,
         MonkeyProgress& progress, std::ostream& out,
         std::function<void(const std::string&)> inFlight);
  // kRunPassed when every step ran clean, kRunFailed at the first failure, kRunKilled when a
  // step killed Outlook (the caller goes on in a fresh process).
  int Run();

 private:
  std::vector<std::string> NextStep();
  std::optional<std::vector<std::string>> Action(int kind);
  // Runs one line and checks that the program is alive and the profile's files load.
  int Step(const std::string& text);
  bool ProfileLoads(bool withStore, std::string& problem);

  int Pick(int count);
  template <typename T>
  const T& PickOf(const std::vector<T>& from) {
    return from[static_cast<size_t>(Pick(static_cast<int>(from.size())))];
  }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::vector<std::string> FolderPaths() const;
  std::shared_ptr<BrastowTabs> Tabs();
  std::vector<std::string> ClickableCaptions();
  // The typing a window gets (at most one `type` line), then the button it is pressed with,
  // chosen from the enabled ones when the press is due.
  std::vector<std::string> FormTyping(const forms::Form& form);
  std::string FormPress(const forms::Form& form, int attempt);
  std::optional<std::string> MenuPick();

  Simulator& sim_;
  ScriptRunner& runner_;
  std::ostringstream& transcript_;
  MonkeyProgress& progress_;
  std::ostream& out_;
  std::function<void(const std::string&)> inFlight_;
  // Buttons of the forms seen in this process, by title: answers to queue beforehand.
  std::map<std::string, std::vector<std::string>> seen_;
};

}  // namespace kov::sim
