/*
 * Plays a random user against the simulator. Each step is a script line drawn by weight among the
 * actions that apply in the current state, run through the ScriptRunner and written out after the
 * fallback answers it needed, so the output replays as a script. The chooser set up in the
 * constructor answers windows that nothing was queued for, and FormPress records each form's
 * usable buttons for later answer lines. After each step the profile's registry must still load,
 * and at intervals and at the end its store must as well. MonkeyProgress holds the seed, the step
 * counts, the random engine and a killed explorer's folder, so that a run can be saved and
 * resumed.
 */
#include "Monkey.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/Text.h"
#include "base/TextFile.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Menu.h"
#include "outlook/StoreFile.h"
#include "tabbar/BrastowTabs.h"
#include "windows/RegFile.h"

namespace kov::sim {
namespace {

// Texts a person might type; none holds a double quote, which a script word cannot carry.
const std::vector<std::string> kTexts = {
    "",    "A",     "New Tab", "x&y",  "Ünïcødé",
    "a|b", "%",     "'",       "  ",   "0",
    "-1",  "99999", ";,",      "\\\\", "a very long caption that goes on and on and on and on",
};

// Indexed like the strips 0 to 3 that Action reads.
const std::vector<std::string> kBars = {"top", "right", "bottom", "left"};

// Every 25th step, besides the last one and any quit or kill, also checks that the store loads.
constexpr int kStoreCheckEvery = 25;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Captions are compared lower-cased and without ampersands, so "&Close" and "close" count as one.
std::string Bare(const std::string& caption) { return LCase(Replace(caption, "&", "")); }

}  // namespace

// Fields are separated by spaces, and the folder is written after its length because a path may
// hold blanks; the random engine goes last, in its own stream form.
std::string MonkeyProgress::Save() const {
  std::ostringstream out;
  out << seed << ' ' << steps << ' ' << done << ' ' << verbose << ' ' << running << ' '
      << killedFolder.size() << ' ' << killedFolder << ' ' << random;
  return out.str();
}

MonkeyProgress MonkeyProgress::Load(const std::string& text) {
  MonkeyProgress progress;
  std::istringstream in(text);
  size_t length = 0;
  in >> progress.seed >> progress.steps >> progress.done >> progress.verbose >> progress.running >>
      length;
  // Skips the single space after the length, so the read starts at the folder's first character.
  in.get();
  progress.killedFolder.resize(length);
  in.read(progress.killedFolder.data(), static_cast<std::streamsize>(length));
  in >> progress.random;
  return progress;
}

Monkey::Monkey(Simulator& simulator, ScriptRunner& runner, std::ostringstream& transcript,
               MonkeyProgress& progress, std::ostream& out,
               std::function<void(const std::string&)> inFlight)
    : sim_(simulator),
      runner_(runner),
      transcript_(transcript),
      progress_(progress),
      out_(out),
      inFlight_(std::move(inFlight)) {
  // The lambdas capture this, so the monkey must outlive the user's use of this chooser.
  FallbackUser::Chooser chooser;
  chooser.form = [this](const forms::Form& form, int) { return FormTyping(form); };
  chooser.press = [this](const forms::Form& form, int attempt) { return FormPress(form, attempt); };
  // A message box with no buttons gets Esc, while every file dialog is cancelled.
  chooser.messageBox = [this](const forms::MessageBoxRequest& request) {
    const auto buttons = request.Buttons();
    return buttons.empty() ? std::string("Esc") : PickOf(buttons);
  };
  chooser.fileDialog = [](const forms::FileDialogRequest&) { return std::string("Cancel"); };
  sim_.User().SetFallback(std::move(chooser));
}

// Pick(3) gives random() % 3, a number from 0 to 2.
int Monkey::Pick(int count) {
  // A choice among zero or one draws nothing from the engine, so such picks leave the sequence of
  // draws unchanged.
  if (count <= 1) return 0;
  return static_cast<int>(progress_.random() % static_cast<uint32_t>(count));
}

std::vector<std::string> Monkey::FolderPaths() const {
  std::vector<std::string> paths;
  sim_.Outlook().World().stores.ForEachFolder(
      [&](const outlook::FolderData& folder) { paths.push_back(folder.Path()); });
  return paths;
}

std::shared_ptr<BrastowTabs> Monkey::Tabs() {
  // With no explorer there is no tab bar to ask for.
  if (sim_.Outlook().World().explorers.empty()) return nullptr;
  try {
    return runner_.TabBar();
  } catch (...) {
    return nullptr;  // only a probe: no page, no control
  }
}

// Captions that `click` finds as a usable control: the first control of that caption, in the
// order the click searches, is visible, enabled and not a pop-up.
std::vector<std::string> Monkey::ClickableCaptions() {
  std::vector<std::string> captions;
  std::vector<std::string> found;
  std::function<void(const outlook::StandInControls&)> walk =
      [&](const outlook::StandInControls& controls) {
        for (const auto& control : controls.Entries()) {
          const std::string key = Bare(control->Caption());
          // Only the first control of each compared caption is judged, since a later one of the
          // same caption is never the one a click finds.
          if (std::find(found.begin(), found.end(), key) == found.end()) {
            found.push_back(key);
            if (control->Visible() && control->Enabled() &&
                control->Type() != host::msoControlPopup && !control->Caption().empty() &&
                control->Caption().find('"') == std::string::npos) {
              captions.push_back(control->Caption());
            }
          }
          // Pop-ups are searched into even when their own caption was seen before, because their
          // children carry captions of their own.
          if (control->Type() == host::msoControlPopup) {
            walk(*dynamic_pointer_cast<outlook::StandInControls>(control->Controls()));
          }
        }
      };
  for (const auto& bar : runner_.Active()->Bars()->Bars()) walk(*bar->Entries());
  return captions;
}

std::vector<std::string> Monkey::FormTyping(const forms::Form& form) {
  std::vector<const forms::Control*> typeable;
  for (const forms::Control* control : form.Controls()) {
    // A control with no name cannot be addressed by a type line.
    if (!control->Visible || !control->Enabled || control->Name().empty()) continue;
    if (dynamic_cast<const forms::TextBox*>(control) ||
        dynamic_cast<const forms::CheckBox*>(control) ||
        dynamic_cast<const forms::OptionButton*>(control) ||
        dynamic_cast<const forms::ListBox*>(control)) {
      typeable.push_back(control);
    }
  }
  // Unless Chance(35) holds, nothing is typed and the form is pressed as it stands.
  if (typeable.empty() || !Chance(35)) return {};
  const forms::Control* control = PickOf(typeable);
  std::optional<std::string> text;
  if (dynamic_cast<const forms::TextBox*>(control)) {
    text = PickOf(kTexts);
  } else if (dynamic_cast<const forms::CheckBox*>(control)) {
    // Check boxes get "1" or "0", option buttons only "1", and list boxes one of their entries.
    text = Chance(50) ? "1" : "0";
  } else if (dynamic_cast<const forms::OptionButton*>(control)) {
    text = "1";
  } else if (const auto* list = dynamic_cast<const forms::ListBox*>(control)) {
    if (list->ListCount() > 0) {
      const std::string& entry = list->List(Pick(list->ListCount()));
      // An entry holding a double quote leaves no typing, because the line quotes its text.
      if (entry.find('"') == std::string::npos) text = entry;
    }
  }
  if (!text) return {};
  return {"type " + ScriptWord(form.Caption) + " " + ScriptWord(control->Name()) + " " +
          Quoted(*text)};
}

std::string Monkey::FormPress(const forms::Form& form, int attempt) {
  std::vector<std::string> buttons;
  std::vector<std::string> seenCaptions;
  // Enter and Esc are keys a person presses only where the window has a usable button for them.
  bool hasDefault = false;
  bool hasCancel = false;
  for (const forms::Control* control : form.Controls()) {
    const auto* button = dynamic_cast<const forms::Button*>(control);
    if (button == nullptr || !button->Visible) continue;
    if (button->Default && button->Enabled) hasDefault = true;
    if (button->Cancel && button->Enabled) hasCancel = true;
    // A press finds the first button of its caption, so only that one counts.
    const std::string key = Bare(button->Caption);
    if (std::find(seenCaptions.begin(), seenCaptions.end(), key) != seenCaptions.end()) continue;
    seenCaptions.push_back(key);
    if (button->Enabled && !button->Caption.empty() &&
        button->Caption.find('"') == std::string::npos) {
      buttons.push_back(button->Caption);
    }
  }
  // Kept by caption for the answer action (case 20), and overwritten each time this window is
  // pressed.
  seen_[form.Caption] = buttons;
  std::vector<std::string> keys = {"Close"};
  if (hasCancel) keys.push_back("Esc");
  // From attempt 6 on, or with no usable button, the window is only closed or escaped rather than
  // pressed again.
  if (attempt >= 6 || buttons.empty()) return PickOf(keys);
  // Now and then a key is used instead of a button: Close, Esc where a Cancel button is enabled,
  // Enter where a Default one is.
  if (Chance(10)) {
    if (hasDefault) keys.push_back("Enter");
    return PickOf(keys);
  }
  return PickOf(buttons);
}

// A leaf of the open menu, by name (or caption when it has none).
std::optional<std::string> Monkey::MenuPick() {
  forms::Menu* open = sim_.User().OpenMenu();
  if (open == nullptr) return std::nullopt;
  std::vector<const forms::Menu*> leaves;
  std::function<void(const forms::Menu&)> walk = [&](const forms::Menu& menu) {
    for (const auto& item : menu.Items()) {
      // Hidden, disabled and separator items are skipped, and submenus are walked into rather than
      // picked.
      if (!item->Visible || !item->Enabled || item->Caption == "-") continue;
      if (item->Items().empty()) {
        leaves.push_back(item.get());
      } else {
        walk(*item);
      }
    }
  };
  walk(*open);
  if (leaves.empty()) return std::nullopt;
  const forms::Menu* leaf = PickOf(leaves);
  const std::string& word = leaf->Name().empty() ? leaf->Caption : leaf->Name();
  if (word.find('"') != std::string::npos) return std::nullopt;
  // The name must find this item; a caption elsewhere in the menu could shadow it.
  if (open->Find(word) != leaf) return std::nullopt;
  return "menu " + ScriptWord(word);
}

std::optional<std::vector<std::string>> Monkey::Action(int kind) {
  auto& world = sim_.Outlook().World();
  const int explorers = static_cast<int>(world.explorers.size());
  // Each case returns the line for its action, or nullopt when the action cannot apply now.
  const auto folders = FolderPaths();
  using Lines = std::vector<std::string>;
  switch (kind) {
    case 0:
      return Lines{"explorer open " + Quoted(PickOf(folders))};
    case 1:
      if (explorers < 2) return std::nullopt;
      // Explorers are numbered from 1, and activation is offered only when there is another
      // explorer to switch to.
      return Lines{"explorer activate " + std::to_string(Pick(explorers) + 1)};
    case 2:
      return Lines{"explorer close " + std::to_string(Pick(explorers) + 1)};
    case 3:
      return Lines{"enter " + Quoted(PickOf(folders))};
    case 4: {
      const auto& views = runner_.Active()->Folder()->views;
      if (views.empty()) return std::nullopt;
      return Lines{"view " + Quoted(PickOf(views).name)};
    }
    case 5: {
      const int items = static_cast<int>(runner_.Active()->Folder()->items.size());
      if (items == 0) return std::nullopt;
      std::string line = "select";
      // One to three item numbers counted from 1, which may repeat.
      for (int n = Pick(3) + 1; n > 0; --n) line += " " + std::to_string(Pick(items) + 1);
      return Lines{line};
    }
    case 6:
      return Lines{"context-menu"};
    case 7: {
      const auto captions = ClickableCaptions();
      if (captions.empty()) return std::nullopt;
      return Lines{"click " + Quoted(PickOf(captions))};
    }
    case 8:
    case 9: {
      auto tabs = Tabs();
      if (!tabs) return std::nullopt;
      std::vector<int> bars;
      for (int i = 0; i < 4; ++i) {
        // Only visible strips that hold tabs can be clicked; the tab number counts from 1 within
        // the chosen strip.
        if (tabs->Strip(i).Visible && tabs->Strip(i).Tabs().Count() > 0) bars.push_back(i);
      }
      if (bars.empty()) return std::nullopt;
      const int bar = PickOf(bars);
      const int tab = Pick(tabs->Strip(bar).Tabs().Count()) + 1;
      return Lines{std::string(kind == 8 ? "tab " : "tab-menu ") + kBars[bar] + " " +
                   std::to_string(tab)};
    }
    case 10:
      if (!Tabs()) return std::nullopt;
      return Lines{"control-menu"};
    case 11: {
      auto tabs = Tabs();
      if (!tabs || !tabs->PicMNU().Visible) return std::nullopt;
      return Lines{"folder-menu"};
    }
    case 12: {
      auto tabs = Tabs();
      if (!tabs || !(tabs->PicAll(0).Visible || tabs->PicAll(1).Visible)) return std::nullopt;
      // The action uses the second show-all picture when it is visible and the first otherwise,
      // and is offered only when that picture is enabled.
      if (!tabs->PicAll(tabs->PicAll(1).Visible ? 1 : 0).Enabled) return std::nullopt;
      return Lines{"showall"};
    }
    case 13:
      if (!Tabs()) return std::nullopt;
      return Lines{Chance(50) ? "key alt+*" : "key alt+/"};
    case 14: {
      auto tabs = Tabs();
      if (!tabs) return std::nullopt;
      std::vector<int> bars;
      for (int i = 0; i < 4; ++i) {
        if (tabs->Strip(i).Visible) bars.push_back(i);
      }
      if (bars.empty()) return std::nullopt;
      static const std::vector<std::string> kTargets = {
          "top", "right", "bottom", "left", "edge-left", "edge-top", "edge-right", "edge-bottom"};
      // Drags a visible bar onto one of the four bar positions or to a window edge.
      return Lines{"drag " + kBars[PickOf(bars)] + " " + PickOf(kTargets)};
    }
    case 15:
      if (!Tabs()) return std::nullopt;
      // Width from 100 to 1199 and height from 80 to 899.
      return Lines{"resize " + std::to_string(100 + Pick(1100)) + " " +
                   std::to_string(80 + Pick(820))};
    case 16:
      return Lines{"options"};
    case 17:
      return Lines{"properties " + Quoted(PickOf(folders))};
    case 18:
      return Lines{"prompt " + Quoted(PickOf(folders))};
    case 19: {
      static const std::vector<std::string> kWaits = {"10", "100", "250", "500", "1000", "3000"};
      return Lines{"wait " + PickOf(kWaits)};
    }
    case 20: {
      // Forms only: a message box title is shared by boxes with different buttons, and a
      // button seen enabled once may be disabled the next time.
      if (seen_.empty()) return std::nullopt;
      auto it = seen_.begin();
      // A caption drawn evenly from the forms whose buttons FormPress has recorded.
      std::advance(it, Pick(static_cast<int>(seen_.size())));
      static const std::vector<std::string> kLeave = {"Esc", "Close"};
      return Lines{"answer " + ScriptWord(it->first) + " " + PickOf(kLeave)};
    }
    case 21: {
      std::vector<std::string> shows = {"explorers", "folder", "commandbars",
                                        "items",     "filter", "log"};
      if (Tabs()) {
        shows.push_back("tabs");
        shows.push_back("layout");
      }
      return Lines{"show " + PickOf(shows)};
    }
    case 22:
      return Lines{"quit"};
    case 23:
      return Lines{"kill"};
    default:
      return std::nullopt;
  }
}

std::vector<std::string> Monkey::NextStep() {
  if (!progress_.running) {
    if (!progress_.killedFolder.empty()) {
      // A start after a kill reopens the folder the killed explorer showed, and clears it so that
      // only this start does.
      return {"start --folder " + Quoted(std::exchange(progress_.killedFolder, ""))};
    }
    return {Chance(10) ? "start --no-window" : "start"};
  }
  // With no explorer open, only quitting, killing or opening one is offered.
  if (sim_.Outlook().World().explorers.empty()) {
    if (Chance(5)) return {Chance(50) ? "quit" : "kill"};
    if (Chance(30)) return {"explorer open"};
    return *Action(0);
  }
  // How often each action comes, by its number in Action.
  static const std::vector<int> kWeights = {3, 3, 2, 16, 5, 6, 4, 12, 12, 6, 3, 3,
                                            3, 3, 4, 3,  2, 2, 1, 8,  3,  3, 1, 1};
  // The weights sum to 109. A draw of 7 passes case 0 (weight 3, leaving 4) and case 1 (weight 3,
  // leaving 1), then stops at case 2, whose weight 2 exceeds the 1 left.
  int total = 0;
  for (int weight : kWeights) total += weight;
  for (;;) {
    int draw = Pick(total);
    int kind = 0;
    while (draw >= kWeights[static_cast<size_t>(kind)])
      draw -= kWeights[static_cast<size_t>(kind++)];
    // An action that does not apply yields nothing, and the loop draws again.
    if (auto lines = Action(kind)) return *lines;
  }
}

bool Monkey::ProfileLoads(bool withStore, std::string& problem) {
  try {
    // Writing and reading the whole store costs far more than a step, so it is checked at
    // intervals and whenever the process ends; the registry is small and checked every time.
    if (withStore) {
      sim_.Persist();
      sim_.CheckStoreLoads();
    } else {
      sim_.Os().Registry().Save();
    }
    // The saved registry file is read back and parsed, so a file that no longer parses fails the
    // step.
    std::ifstream in(FsPath(sim_.RegistryFile()), std::ios::binary);
    if (!in) throw std::runtime_error(sim_.RegistryFile() + " cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    substitute::ParseRegFile(text, sim_.RegistryFile());
    return true;
  } catch (const std::exception& e) {
    problem = e.what();
  }
  return false;
}

int Monkey::Step(const std::string& text) {
  std::ostringstream parseErrors;
  auto parsed = ScriptRunner::Parse({text}, parseErrors);
  // A line the parser refuses ends the run before anything runs, with the parser's errors after it
  // as comment lines.
  if (!parsed || parsed->empty()) {
    out_ << "# the monkey made a malformed line: " << text << "\n# " << parseErrors.str();
    return kRunFailed;
  }
  ScriptRunner::Line line = parsed->front();
  line.number = progress_.done + 1;
  // Cleared so that the transcript holds only this step's output.
  transcript_.str("");
  // The line is reported before it runs, so the caller holds it while the run is under way.
  inFlight_(text);
  std::string failure;
  int result = kRunPassed;
  try {
    result = runner_.RunLine(line);
  } catch (const std::exception& e) {
    failure = std::string("an exception escaped: ") + e.what();
  } catch (...) {
    failure = "an exception of unknown type escaped";
  }
  // The answers chosen while the step ran go first, as a replay must queue them beforehand.
  for (const auto& answer : sim_.User().TakeFallbackLines()) out_ << answer << "\n";
  out_ << text << "\n";
  if (failure.empty() && result == kRunFailed) failure = "the line failed";
  if (failure.empty() && result == kRunBadInput) failure = "the line was refused as bad input";
  std::string problem;
  // The last step, a quit or a kill also checks the store, since the process ends there.
  const bool ends = text == "quit" || text == "kill" || progress_.done + 1 >= progress_.steps;
  if (failure.empty() &&
      !ProfileLoads(ends || (progress_.done + 1) % kStoreCheckEvery == 0, problem)) {
    failure = "the profile's store or registry no longer loads: " + problem;
  }
  // The transcript is printed as comment lines, so the output still replays as a script.
  if (progress_.verbose || !failure.empty()) {
    std::istringstream lines(transcript_.str());
    for (std::string shown; std::getline(lines, shown);) out_ << "#   " << shown << "\n";
  }
  out_.flush();
  if (!failure.empty()) {
    // The seed goes into the message, so the same run can be drawn again.
    out_ << "# FAILED at step " << progress_.done + 1 << " (seed " << progress_.seed
         << "): " << failure << "\n";
    return kRunFailed;
  }
  return result;
}

int Monkey::Run() {
  while (progress_.done < progress_.steps) {
    std::vector<std::string> lines;
    // A pop-up menu that showed is answered first with one of its items, when one can be named;
    // otherwise a fresh step is drawn.
    if (sim_.User().TakeMenuShown()) {
      if (auto pick = MenuPick()) lines.push_back(*pick);
    }
    if (lines.empty()) lines = NextStep();
    for (const auto& text : lines) {
      const bool kill = text == "kill";
      // The active explorer's folder is kept before the kill, for the next start to reopen; with
      // no active explorer it is empty.
      if (kill) {
        auto active = sim_.Outlook().Application()->ActiveExplorer();
        auto explorer = dynamic_pointer_cast<outlook::StandInExplorer>(active);
        progress_.killedFolder = explorer ? explorer->Folder()->Path() : "";
      }
      const int result = Step(text);
      // Counted even when the step fails, so done matches the steps written.
      ++progress_.done;
      // Whether the process runs follows the line that ran, not its result.
      if (text.rfind("start", 0) == 0) progress_.running = true;
      if (text == "quit" || kill) progress_.running = false;
      // The first step that does not pass ends the run with its result.
      if (result != kRunPassed) return result;
    }
  }
  // A clean shut-down at the end, so that it is exercised too.
  if (progress_.running) {
    const int result = Step("quit");
    progress_.running = false;
    // Only a failing final quit changes the run's result.
    if (result != kRunPassed) return result;
  }
  return kRunPassed;
}

}  // namespace kov::sim
