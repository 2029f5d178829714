// Runs a scenario: one command a line, '#' starts a comment, arguments with blanks in double
// quotes. Each command is printed with what it caused; `expect` and `expect-not` test the output
// of the command before them. The whole script is checked before anything runs, so that a
// malformed script changes nothing.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "Simulator.h"
#include "host/ViewControl.h"

namespace kov {
class BrastowTabs;
}

namespace kov::sim {

// Exit codes of a run.
inline constexpr int kRunPassed = 0;
inline constexpr int kRunFailed = 1;    // a failing line (expect, an unanswered window, …)
inline constexpr int kRunBadInput = 2;  // a malformed script, an unknown folder, …
// Not an exit code: the Outlook process was killed and the run goes on in a fresh one.
inline constexpr int kRunKilled = 3;

class ScriptRunner {
 public:
  struct Line {
    int number = 0;
    std::string text;
    std::vector<std::string> words;  // the command and its arguments, quotes removed
    std::string rest;                // the text after the command word, as written
  };

  // Checks every line: a malformed one is reported on `errors` as "SOURCE:LINE: what" and
  // nullopt returned.
  static std::optional<std::vector<Line>> Parse(const std::vector<std::string>& lines,
                                                std::ostream& errors,
                                                const std::string& source = "script");

  // One command whose words are split already, such as the program's own arguments: each is taken
  // as it is, quotes and all. The caller has checked the command and the number of its words.
  static Line CommandLine(const std::vector<std::string>& words);

  // The transcript goes to `out`; why a line failed goes to `errors` (by default `out` too),
  // naming `source` and the line.
  ScriptRunner(Simulator& simulator, std::ostream& out, std::ostream* errors = nullptr,
               std::string source = "script");
  // A dialog the host shows after the run (at its shut-down) must not print through a runner
  // that is gone.
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;
  // Runs the lines from `first` on. After kRunKilled, ResumeAt() is the line to go on with.
  int Run(const std::vector<Line>& script, size_t first = 0);
  size_t ResumeAt() const { return resumeAt_; }
  // Runs one line, printing why it failed; exceptions other than a failing line's escape.
  int RunLine(const Line& line);

 private:
  void Execute(const Line& line);
  void Explorer(const Line& line);
  void Registry(const Line& line);
  void Show(const Line& line);
  // A word that starts with "%ADDIN%" names a file in the profile's add-in folder.
  std::string InAddinFolder(const std::string& word) const;
  void Click(const std::string& caption);
  void Start(const Line& line);
  void Import(const std::string& format, const std::string& path, const std::string& folderPath);
  // `item FOLDERPATH ...`: an item added, changed or removed outside the add-in.
  void ChangeItems(const std::vector<std::string>& words);

  std::shared_ptr<outlook::StandInExplorer> Active();
  std::shared_ptr<BrastowTabs> TabBar();
  // The view control of the active window's page, or the folder through its view's own filter.
  Ref<host::ViewControl> ShownView();
  void Explain(const std::string& number);
  static int BarNumber(const std::string& name);
  void Snapshot(const std::string& file);
  std::shared_ptr<outlook::StandInExplorer> ExplorerNumber(const std::string& text);
  host::FolderPtr FolderAt(const std::string& path);
  void Print(const std::string& text);

  Simulator& sim_;
  std::ostream& out_;
  std::ostream& errors_;
  std::string source_;
  std::string output_;      // what the current command printed
  std::string lastOutput_;  // what the previous command printed, for expect
  size_t resumeAt_ = 0;
  friend class Monkey;
  friend class PageSession;
};

// Splits one line into words; raises std::invalid_argument for an unterminated quote.
std::vector<std::string> SplitScriptWords(const std::string& line);

}  // namespace kov::sim
