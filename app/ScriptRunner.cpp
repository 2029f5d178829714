/*
 * Runs a script of test commands against the simulated Outlook and its add-in, one line at a time.
 * Parse checks every line against the command table before anything runs. Run hands each line to
 * RunLine, which clears the line's output, calls Execute to dispatch on the first word, pumps
 * events, and turns each kind of exception into a result code. Print both writes to the transcript
 * and gathers output_. Each passing line other than expect and expect-not keeps its output as
 * lastOutput_, which expect and expect-not search. The constructor routes the simulated user's
 * transcript through Print, and the destructor takes that route away again.
 */
#include "ScriptRunner.h"

#include "Analyze.h"
#include "PageSession.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "addin/dsrBrastow.h"
#include "base/ComError.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "forms/Control.h"
#include "forms/Form.h"
#include "forms/Menu.h"
#include "options/BrastowOptions.h"
#include "options/frmFirstEnableAsk.h"
#include "os/OsServices.h"
#include "outlook/DaslFilter.h"
#include "outlook/ItemChanges.h"
#include "outlook/ItemSchema.h"
#include "outlook/StandInFolder.h"
#include "outlook/StandInViewControl.h"
#include "outlook/StoreFile.h"
#include "outlook/import/Importer.h"
#include "tabbar/BrastowTabs.h"
#include "windows/RecordingHtmlHelp.h"

namespace kov::sim {
namespace {

// Bad input: the run stops with exit code 2 and the profile is left alone.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// A failing line: exit code 1.
struct LineFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The argument counts a command accepts, not counting the command word. For a restIsText command,
// the rest of the line counts as one argument, or as none when it is empty.
struct Syntax {
  size_t minArgs;
  size_t maxArgs;
  bool restIsText;  // the argument is the rest of the line as written
};

// Every command word a script may use, with its argument range. Parse refuses any other first
// word, and Execute dispatches on these same names. For example, "answer" takes exactly two words
// and "show" takes one or two.
const std::map<std::string, Syntax>& Commands() {
  static const std::map<std::string, Syntax> commands = {
      {"explorer", {1, 2, false}},      {"enter", {1, 1, false}},
      {"view", {1, 1, false}},          {"select", {0, 1000, false}},
      {"context-menu", {0, 0, false}},  {"click", {1, 1, false}},
      {"answer", {2, 2, false}},        {"type", {3, 3, false}},
      {"wait", {1, 1, false}},          {"show", {1, 2, false}},
      {"expect", {1, 1, true}},         {"expect-not", {1, 1, true}},
      {"options", {0, 0, false}},       {"prompt", {1, 1, false}},
      {"start", {0, 3, false}},         {"quit", {0, 0, false}},
      {"properties", {1, 1, false}},    {"reg", {2, 4, false}},
      {"tab", {2, 2, false}},           {"showall", {0, 0, false}},
      {"resize", {2, 2, false}},        {"tab-menu", {2, 2, false}},
      {"control-menu", {0, 0, false}},  {"folder-menu", {0, 0, false}},
      {"menu", {1, 1, false}},          {"key", {1, 1, false}},
      {"drag", {2, 2, false}},          {"snapshot", {1, 1, false}},
      {"kill", {0, 0, false}},          {"analyze", {2, 4, false}},
      {"list", {2, 3, false}},          {"spin", {3, 3, false}},
      {"answer-during", {3, 3, false}}, {"import", {3, 3, false}},
      {"explain", {1, 1, false}},       {"export", {1, 1, false}},
      {"scroll", {2, 2, false}},        {"item", {3, 5, false}},
  };
  return commands;
}

// Text counts as UTF-8 when decoding it to code points and encoding them again gives back the same
// bytes.
bool IsUtf8(const std::string& text) { return FromCodePoints(ToCodePoints(text)) == text; }

// Only ASCII digits, and at least one of them: "", "-1" and "+2" are refused, so callers check
// only the lower bound of 1 themselves.
bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Writes one line per control, prefixed by the bar and by any popups above it, so a nested entry
// reads "Bar/Menu/Item". A popup's children follow it, one level deeper in the path.
std::string ShowControls(const std::string& prefix, const outlook::StandInControls& controls) {
  std::string out;
  for (const auto& control : controls.Entries()) {
    out += prefix + control->Caption();
    if (!control->Enabled()) out += " [disabled]";
    if (!control->Visible()) out += " [hidden]";
    if (control->Type() == host::msoControlButton && control->State() == host::msoButtonDown) {
      out += " [down]";
    }
    out += "\n";
    if (control->Type() == host::msoControlPopup) {
      out += ShowControls(prefix + control->Caption() + "/",
                          *dynamic_pointer_cast<outlook::StandInControls>(control->Controls()));
    }
  }
  return out;
}

// Depth-first search in entry order, and the first match wins. Captions are compared as given,
// then again with every "&" removed from both sides, so "&Options..." is found by "Options...". A
// match on a popup returns the popup itself, before its children are searched.
std::shared_ptr<outlook::StandInControl> FindControl(const outlook::StandInControls& controls,
                                                     const std::string& caption) {
  for (const auto& control : controls.Entries()) {
    if (TextEquals(control->Caption(), caption) ||
        TextEquals(Replace(control->Caption(), "&", ""), Replace(caption, "&", ""))) {
      return control;
    }
    if (control->Type() == host::msoControlPopup) {
      auto inner = dynamic_pointer_cast<outlook::StandInControls>(control->Controls());
      if (auto found = FindControl(*inner, caption)) return found;
    }
  }
  return nullptr;
}

// 1 GiB, the size limit passed to ReadTextLines.
constexpr uint64_t kLargestLog = 1024ull * 1024 * 1024;

// A file that cannot be read gives empty text rather than failing the line. Each line gets its own
// "\n", so a non-empty result ends with a newline.
std::string FileText(const std::string& path) {
  try {
    std::string text;
    // A log that grew large must still be read whole, or `expect-not` would pass on a part.
    for (const auto& line : ReadTextLines(path, kLargestLog)) text += line + "\n";
    return text;
  } catch (const ComError&) {
    return "";
  }
}

}  // namespace

// Splits at blanks and tabs. A double quote at the start of a word opens a word that runs to the
// next quote; it is kept without its quotes and may be empty or hold blanks. There is no escape
// for a quote inside a quoted word. A quote in the middle of a word stays part of it: `a"b c`
// gives [a"b, c]. For example, `type "Find" "Look for" x` gives [type, Find, Look for, x].
std::vector<std::string> SplitScriptWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // Parse turns this into an error naming the line, and the script does not run.
      if (close == std::string::npos) throw std::invalid_argument("a quote is not closed");
      words.push_back(line.substr(i + 1, close - i - 1));
      // No blank is needed after the closing quote: `"a"b` gives two words, "a" and "b".
      i = close + 1;
      continue;
    }
    const size_t end = line.find_first_of(" \t", i);
    words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
    i = end == std::string::npos ? line.size() : end;
  }
  return words;
}

// When no error stream is given, messages go to out as well. The transcript hook captures this
// runner, so the destructor must replace it.
ScriptRunner::ScriptRunner(Simulator& simulator, std::ostream& out, std::ostream* errors,
                           std::string source)
    : sim_(simulator), out_(out), errors_(errors ? *errors : out), source_(std::move(source)) {
  // A dialog that walks through steps in one window (the wizard) shows each step as it comes.
  sim_.User().DescribeAfterEachPress = true;
  // Everything the simulated user sees goes through Print, so expect can search it, and it is
  // still passed to Heard.
  sim_.User().Transcript = [this](const std::string& text) {
    Print(text);
    sim_.User().Heard(text);
  };
}

// Swaps in a hook that holds only the simulator, so later messages never reach this runner once it
// is gone.
ScriptRunner::~ScriptRunner() {
  Simulator& sim = sim_;
  sim.User().Transcript = [&sim](const std::string& text) { sim.User().Heard(text); };
}

// Adds a newline when one is missing. Empty text adds nothing to either the stream or output_.
void ScriptRunner::Print(const std::string& text) {
  std::string line = text;
  if (!line.empty() && line.back() != '\n') line += "\n";
  output_ += line;
  out_ << line;
}

// Checks the whole script before any line runs and stops at the first fault with nullopt, so a
// script with bad syntax changes nothing. Line numbers are 1-based positions in the input,
// counting blank and comment lines, so messages point at the file's own line.
std::optional<std::vector<ScriptRunner::Line>> ScriptRunner::Parse(
    const std::vector<std::string>& lines, std::ostream& errors, const std::string& source) {
  std::vector<Line> script;
  for (size_t i = 0; i < lines.size(); ++i) {
    Line line;
    line.number = static_cast<int>(i + 1);
    line.text = Trim(lines[i]);
    // A file with CRLF endings leaves a carriage return on each line.
    if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
    // A "#" as the first character after trimming makes the line a comment.
    if (line.text.empty() || line.text[0] == '#') continue;
    const std::string where = source + ":" + std::to_string(line.number) + ": ";
    try {
      line.words = SplitScriptWords(line.text);
    } catch (const std::invalid_argument& e) {
      errors << where << e.what() << ": " << line.text << "\n";
      return std::nullopt;
    }
    // Blanks and tabs alone: an empty line.
    if (line.words.empty()) continue;
    const auto command = Commands().find(line.words[0]);
    if (command == Commands().end()) {
      errors << where << "unknown command \"" << line.words[0] << "\"\n";
      return std::nullopt;
    }
    const size_t space = line.text.find_first_of(" \t");
    // The text after the first blank or tab, with leading blanks removed and any quotes kept as
    // written; expect compares it literally. For `expect  items: 3`, rest is "items: 3".
    line.rest = space == std::string::npos ? "" : LTrim(line.text.substr(space + 1));
    // For example, "expect" alone has an empty rest, counts 0 arguments and fails its minimum of
    // 1. "answer a b" counts 2.
    const size_t args =
        command->second.restIsText ? (line.rest.empty() ? 0 : 1) : line.words.size() - 1;
    if (args < command->second.minArgs || args > command->second.maxArgs) {
      errors << where << "wrong number of arguments for \"" << line.words[0] << "\"\n";
      return std::nullopt;
    }
    script.push_back(std::move(line));
  }
  return script;
}

// Builds a line from words already split. The display text quotes every argument, and rest stays
// empty.
ScriptRunner::Line ScriptRunner::CommandLine(const std::vector<std::string>& words) {
  Line line;
  line.number = 1;
  line.words = words;
  // Shown as a person would type it; only `words` is run.
  for (size_t i = 0; i < words.size(); ++i) {
    line.text += i == 0 ? words[i] : " \"" + words[i] + "\"";
  }
  return line;
}

// Echoes each line with "> " before running it and returns the first result other than passed. A
// kill records the index after it in resumeAt_. Queued answers left unused only add notes; they do
// not fail the run.
int ScriptRunner::Run(const std::vector<Line>& script, size_t first) {
  for (size_t i = first; i < script.size(); ++i) {
    const Line& line = script[i];
    out_ << "> " << line.text << "\n";
    const int result = RunLine(line);
    if (result == kRunKilled) resumeAt_ = i + 1;
    if (result != kRunPassed) return result;
  }
  for (const auto& title : sim_.User().Unused()) {
    out_ << "note: an answer queued for \"" << title << "\" was not used\n";
  }
  return kRunPassed;
}

// output_ is cleared so each line's output is its own. A kill returns before DoEvents, since the
// process counts as ended. Other lines pump events here, so work queued by the line prints under
// it.
int ScriptRunner::RunLine(const Line& line) {
  output_.clear();
  const std::string where = source_ + ":" + std::to_string(line.number) + ": ";
  // What the line printed so far comes before why it stopped.
  const auto report = [&](const std::string& text) {
    out_.flush();
    errors_ << where << text << "\n";
    errors_.flush();
  };
  try {
    Execute(line);
    if (line.words[0] == "kill") return kRunKilled;
    sim_.Loop().DoEvents();
  } catch (const BadInput& e) {
    report(e.what());
    return kRunBadInput;
  } catch (const LineFailed& e) {
    report(std::string("failed: ") + e.what());
    return kRunFailed;
  } catch (const forms::FormError& e) {
    // A person's action the window refused, such as a click on a hidden picture.
    report(std::string("failed: ") + e.what());
    return kRunFailed;
  } catch (const ComError& e) {
    report("failed: " + e.Description() + " (" + std::to_string(e.Number()) + ")");
    return kRunFailed;
  } catch (const outlook::StoreFileError& e) {
    // Damage found in a folder's items when they were first read: bad input, nothing saved.
    report(e.what());
    return kRunBadInput;
  } catch (const std::exception& e) {
    // A fault of the program itself: the transcript so far is kept and the line named.
    report(std::string("failed: internal error: ") + e.what());
    return kRunFailed;
  }
  // A failure recorded by the simulated user during the line fails it even though no exception
  // came.
  if (sim_.User().Failure()) {
    report("failed: " + *sim_.User().Failure());
    return kRunFailed;
  }
  // expect lines leave lastOutput_ alone, so several expects in a row all search the output of the
  // last line that did something. A failed line never reaches this point.
  if (line.words[0] != "expect" && line.words[0] != "expect-not") lastOutput_ = output_;
  return kRunPassed;
}

namespace {

// "&" is escaped first, so the "&" in "&lt;" and "&gt;" is not escaped again: "a<b&c" becomes
// "a&lt;b&amp;c".
std::string Html(const std::string& text) {
  return Replace(Replace(Replace(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

// Reads folder/page/NAME whole as bytes. A file that cannot be opened leaves the stream failed,
// which fails the line.
std::string PageFile(const std::string& folder, const std::string& name) {
  std::ifstream file(FsPath(folder + "/page/" + name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) throw LineFailed("the page file " + name + " is missing beside the program");
  return text.str();
}

}  // namespace

// Builds one standalone HTML page with the page's CSS and script inline and the desktop state
// assigned to window.KOVELIN_SNAPSHOT. The state is dumped compactly with non-ASCII kept as is,
// and invalid UTF-8 is replaced rather than thrown on.
void ScriptRunner::Snapshot(const std::string& file) {
  // A window without tab bars has nothing of the add-in's to show.
  TabBar();
  // The picture is drawn by the live page's own code from the same state it is sent, so that
  // the two agree.
  std::string state = PageSession::DescribeDesktop(*this, sim_, nlohmann::json::array())
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Inside a script element "</" would end it early.
  state = Replace(state, "</", "<\\/");
  std::ostringstream out;
  out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
      << Html(Active()->Folder()->Path()) << "</title>\n<style>\n"
      << PageFile(sim_.ProgramFolder(), "page.css") << "</style></head>\n"
      << "<body class=\"snapshot\">\n<div id=\"app\"></div>\n<script>window.KOVELIN_SNAPSHOT = "
      << state << ";</script>\n<script>\n"
      << PageFile(sim_.ProgramFolder(), "page.js") << "</script>\n</body></html>\n";
  // The page is written under a temporary name and then renamed over the target, so the target
  // changes only after the whole page is written.
  const std::string temporary = TemporaryNameFor(file);
  {
    std::ofstream html(FsPath(temporary), std::ios::binary | std::ios::trunc);
    html << out.str();
    // Checked after writing, so both a failed open and a failed write end the line. The block
    // closes the file before the rename.
    if (!html) throw LineFailed("cannot write " + file);
  }
  std::error_code ec;
  std::filesystem::rename(FsPath(temporary), FsPath(file), ec);
  // If the rename fails, the temporary file is removed and the line fails.
  if (ec) {
    std::filesystem::remove(FsPath(temporary), ec);
    throw LineFailed("cannot write " + file);
  }
  Print("snapshot written to " + file);
}

// Maps a bar name to its strip index from 0 to 3. An unknown name throws rather than returning a
// value.
int ScriptRunner::BarNumber(const std::string& name) {
  static const std::map<std::string, int> kBars = {
      {"top", 0}, {"right", 1}, {"bottom", 2}, {"left", 3}};
  const auto bar = kBars.find(name);
  if (bar == kBars.end()) throw BadInput("a bar is top, right, bottom or left: " + name);
  return bar->second;
}

Ref<host::ViewControl> ScriptRunner::ShownView() {
  auto explorer = Active();
  Ref<host::ViewControl> view;
  if (auto page = explorer->Page()) {
    if (auto element = page->GetElementById("ViewCtlFolder")) {
      view = dynamic_pointer_cast<host::ViewControl>(element->Object());
    }
  }
  if (!view) {
    // Without a home page the folder shows its items through the view's own filter.
    auto plain = std::make_shared<outlook::StandInViewControl>(nullptr);
    plain->Bind(explorer->Folder());
    view = plain;
  }
  return view;
}

// N is the item's 1-based place in the visible list. For each tab of each visible bar, prints
// whether the item matches that tab's own filter and which term decided it, with "*" before the
// selected tab. If a tab's filter cannot be had or does not compile, that is printed and the other
// tabs still follow. Example: "explain 2" with one item shown fails with "the list shows 1 items,
// not item 2".
void ScriptRunner::Explain(const std::string& number) {
  if (!IsNumber(number)) throw BadInput("explain takes an item number");
  const auto items = ShownView()->VisibleItems();
  const size_t n = static_cast<size_t>(Val(number));
  if (n < 1 || n > items.size()) {
    throw LineFailed("the list shows " + std::to_string(items.size()) + " items, not item " +
                     number);
  }
  // A visible item that is not a store item cannot be explained.
  auto item = dynamic_pointer_cast<outlook::StandInItem>(items[n - 1]);
  if (!item) throw LineFailed("item " + number + " is not one of the store's items");
  Print("item " + number + ": " + item->Subject());
  auto tabs = TabBar();
  static const char* kBars[] = {"top", "right", "bottom", "left"};
  for (int16_t i = 0; i < 4; ++i) {
    forms::TabStrip& strip = tabs->Strip(i);
    if (!strip.Visible) continue;
    // Tabs are numbered from 1.
    for (int32_t t = 1; t <= strip.Tabs().Count(); ++t) {
      std::string line = std::string(kBars[i]) + ": " +
                         (strip.Tabs().Item(t).Selected() ? "*" : "") + tabs->BaseCaption(i, t) +
                         " - ";
      std::string filter;
      try {
        filter = tabs->TabOwnFilter(i, t);
      } catch (const std::exception&) {
        Print(line + "the folder has no such view");
        continue;
      }
      try {
        const auto decision =
            outlook::DaslFilter::Compile(filter).Explain(item->Data(), item->ItemType());
        line += decision.matches ? "matches" : "no match";
        line += decision.term.empty() ? " (no filter)" : ": " + decision.term;
      } catch (const outlook::DaslError& e) {
        line += std::string("filter not valid: ") + e.what();
      }
      Print(line);
    }
  }
}

// The add-in's tab control is the "Tabs" element of the active explorer's page. A missing page, a
// missing element or an object of another type all fail the line.
std::shared_ptr<BrastowTabs> ScriptRunner::TabBar() {
  auto page = Active()->Page();
  auto element = page ? page->GetElementById("Tabs") : nullptr;
  auto tabs = element ? dynamic_pointer_cast<BrastowTabs>(element->Object()) : nullptr;
  if (!tabs) throw LineFailed("the active explorer shows no tab bars");
  return tabs;
}

std::shared_ptr<outlook::StandInExplorer> ScriptRunner::Active() {
  auto active = dynamic_pointer_cast<outlook::StandInExplorer>(
      sim_.Outlook().Application()->ActiveExplorer());
  if (!active) throw BadInput("no explorer is open");
  return active;
}

// N is 1-based in World().explorers order, the same order show explorers numbers them. IsNumber
// runs first, so Val only ever sees digits.
std::shared_ptr<outlook::StandInExplorer> ScriptRunner::ExplorerNumber(const std::string& text) {
  const auto& explorers = sim_.Outlook().World().explorers;
  if (!IsNumber(text) || Val(text) < 1 || Val(text) > static_cast<int32_t>(explorers.size())) {
    throw BadInput("there is no explorer " + text);
  }
  return explorers[static_cast<size_t>(Val(text) - 1)];
}

// A format error in the source is bad input; other exceptions go on to RunLine. The target is
// looked up again through report.folderPath, since the import may have created the folder. A
// folder that did not exist before keeps before at 0, so all its items count as new.
void ScriptRunner::Import(const std::string& formatName, const std::string& path,
                          const std::string& folderPath) {
  const auto format = outlook::import::ImportFormatByName(formatName);
  if (!format) throw BadInput("import takes maildir, mbox, vcard or ical, then PATH FOLDERPATH");
  outlook::import::ImportReport report;
  // The items the folder had before, so that the host tells of the new ones as it adds them.
  size_t before = 0;
  if (auto existing =
          dynamic_pointer_cast<outlook::StandInFolder>(sim_.Outlook().FolderByPath(folderPath))) {
    before = existing->Data()->items.size();
  }
  try {
    // Progress goes beside the transcript, not into it: its rate differs from run to run.
    report = outlook::import::ImportInto(sim_.Outlook().World().stores, *format, path, folderPath,
                                         [this](const std::string& text) {
                                           errors_ << "import: " << text << "\n";
                                           errors_.flush();
                                         });
  } catch (const outlook::import::ImportFormatError& e) {
    throw BadInput(std::string("import refused: ") + e.what());
  }
  if (auto target = dynamic_pointer_cast<outlook::StandInFolder>(
          sim_.Outlook().FolderByPath(report.folderPath))) {
    outlook::ItemsAdded(sim_.Outlook().World(), *target->Data(), before);
  }
  const std::string type = outlook::import::ItemTypeName(report.itemType);
  Print("imported " + std::to_string(report.read) + " " + type + " items from " + path + " into " +
        report.folderPath + (report.created ? " (a new " + type + " folder)" : ""));
  // The skipped count is printed even when it is zero, followed by one indented line per skipped
  // entry.
  Print("skipped " + std::to_string(report.skipped.size()));
  for (const auto& skipped : report.skipped) Print("  " + skipped.what + ": " + skipped.why);
  for (const auto& note : report.notes) Print("note: " + note);
}

// Accepts `item F new SUBJECT`, `item F N remove` or `item F N set PROP VALUE`. N is the 1-based
// index into the folder's stored items, not the view's order. Each change goes through the world's
// add, remove or change call, and then Persist writes it out. Any other shape is bad input and
// changes nothing.
void ScriptRunner::ChangeItems(const std::vector<std::string>& words) {
  auto folder = dynamic_pointer_cast<outlook::StandInFolder>(FolderAt(words[1]));
  if (!folder) throw BadInput("there is no folder " + words[1]);
  outlook::FolderData& data = *folder->Data();
  outlook::StandInWorld& world = sim_.Outlook().World();
  const auto property = [&](const std::string& name) {
    const auto prop = outlook::PropByName(name);
    if (!prop) throw BadInput("no item property " + name);
    return *prop;
  };
  // The text as the property's kind of value: true or false, a whole number, or the text.
  const auto value = [](outlook::Prop prop, const std::string& text) {
    switch (outlook::PropKindOf(prop)) {
      case outlook::PropKind::Boolean:
        return Variant(TextEquals(text, "true") || text == "1");
      case outlook::PropKind::Integer:
        return Variant(Val(text));
      case outlook::PropKind::Text:
        break;
    }
    return Variant(text);
  };
  if (words[2] == "new" && words.size() == 4) {
    auto item = std::make_shared<outlook::ItemData>();
    item->Set(outlook::Prop::Subject, Variant(words[3]));
    outlook::AddItem(world, data, item);
    // Prints the folder's item count after the add as the new item's number.
    Print("added item " + std::to_string(data.items.size()) + " to " + words[1]);
  } else if (IsNumber(words[2]) && Val(words[2]) >= 1 &&
             static_cast<size_t>(Val(words[2])) <= data.items.size() &&
             (words.size() == 4 || words.size() == 6)) {
    const size_t index = static_cast<size_t>(Val(words[2])) - 1;
    if (words[3] == "remove" && words.size() == 4) {
      outlook::RemoveItem(world, data, index);
    } else if (words[3] == "set" && words.size() == 6) {
      const outlook::Prop prop = property(words[4]);
      outlook::ChangeItem(world, data, index, prop, value(prop, words[5]));
    } else {
      throw BadInput("item takes FOLDERPATH N set PROPERTY VALUE, N remove, or new SUBJECT");
    }
  } else {
    throw BadInput("item takes FOLDERPATH N set PROPERTY VALUE, N remove, or new SUBJECT");
  }
  // The change is persisted at once, which is what kill relies on to keep it.
  world.Persist();
}

host::FolderPtr ScriptRunner::FolderAt(const std::string& path) {
  auto folder = sim_.Outlook().FolderByPath(path);
  if (!folder) throw BadInput("there is no folder " + path);
  return folder;
}

// Accepts `reg set KEY NAME DATA` or `reg delete KEY [NAME]`, where KEY is ROOT\path and ROOT is
// one of three root names, and the name "@" means the default value. DATA of "dword:" and 8 hex
// digits is stored as a four-byte REG_DWORD, low byte first. Any other data is stored as an ANSI
// REG_SZ with its NUL. Example: dword:0000012c is 300, stored as bytes 2C 01 00 00.
void ScriptRunner::Registry(const Line& line) {
  const auto& words = line.words;
  const std::string verb = words[1];
  if (words.size() < 3) throw BadInput("reg takes set KEY NAME DATA or delete KEY [NAME]");
  const std::string& full = words[2];
  const size_t slash = full.find('\\');
  // Without a backslash, the whole word becomes rootName and path stays empty, which the check
  // below refuses.
  const std::string rootName = full.substr(0, slash);
  const std::string path = slash == std::string::npos ? "" : full.substr(slash + 1);
  os::RegKey root = 0;
  if (rootName == "HKEY_CURRENT_USER") root = os::kHKeyCurrentUser;
  if (rootName == "HKEY_LOCAL_MACHINE") root = os::kHKeyLocalMachine;
  if (rootName == "HKEY_CLASSES_ROOT") root = os::kHKeyClassesRoot;
  if (root == 0 || path.empty()) throw BadInput("reg needs a key under a root key: " + full);
  // path is not empty here, so back() is in range. Keys such as "A\\\\B" or "A\\" have an empty
  // part and are refused.
  if (path.find("\\\\") != std::string::npos || path.back() == '\\') {
    throw BadInput("a key name has an empty part: " + full);
  }
  // Every word from the key on must be UTF-8, since each is turned into ANSI.
  for (size_t i = 2; i < words.size(); ++i) {
    if (!IsUtf8(words[i])) throw BadInput("reg takes UTF-8 text: " + words[i]);
  }
  os::RegistryApi& registry = *os::Os().registry;
  const auto name = [&](size_t index) {
    return words[index] == "@" ? std::string() : ToAnsi(words[index]);
  };
  if (verb == "set" && words.size() == 5) {
    std::string data;
    uint32_t type = os::kRegSz;
    if (words[4].rfind("dword:", 0) == 0) {
      const std::string digits = words[4].substr(6);
      if (digits.size() != 8 ||
          digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        throw BadInput("a dword is dword: and 8 hexadecimal digits: " + words[4]);
      }
      const auto number = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
      type = os::kRegDword;
      // Bytes are stored low first, so 0x0000012c gives 2C 01 00 00.
      for (int i = 0; i < 4; ++i) data += static_cast<char>((number >> (8 * i)) & 0xFF);
    } else {
      // The terminating NUL counts in the data's size.
      data = ToAnsi(words[4]) + '\0';
    }
    os::RegKey key = 0;
    if (registry.CreateKey(root, ToAnsi(path), os::kKeyAllAccess, &key) != os::kErrorSuccess) {
      throw BadInput("cannot make the registry key " + full);
    }
    const int32_t result =
        registry.SetValue(key, name(3), type, reinterpret_cast<const uint8_t*>(data.data()),
                          static_cast<uint32_t>(data.size()));
    // The key is closed before the result is checked, so a failed set does not leave it open.
    registry.CloseKey(key);
    if (result != os::kErrorSuccess) throw BadInput("cannot set " + full + " " + words[3]);
    Print("set " + full + " " + words[3]);
  } else if (verb == "delete" && (words.size() == 3 || words.size() == 4)) {
    int32_t result = 0;
    if (words.size() == 4) {
      os::RegKey key = 0;
      result = registry.OpenKey(root, ToAnsi(path), os::kKeyAllAccess, &key);
      if (result == os::kErrorSuccess) {
        result = registry.DeleteValue(key, name(3));
        registry.CloseKey(key);
      }
    } else {
      result = registry.DeleteSubKey(root, ToAnsi(path));
    }
    if (result != os::kErrorSuccess) throw BadInput("nothing to delete at " + full);
    Print("deleted " + full + (words.size() == 4 ? " " + words[3] : ""));
  } else {
    throw BadInput("reg takes set KEY NAME DATA or delete KEY [NAME]");
  }
}

// open with no folder uses the default Inbox and prints the explorer count after opening as its
// number. close with no number closes the active explorer.
void ScriptRunner::Explorer(const Line& line) {
  const std::string& verb = line.words[1];
  if (verb == "open") {
    host::FolderPtr folder =
        line.words.size() > 2 ? FolderAt(line.words[2])
                              : sim_.Outlook().NameSpace()->GetDefaultFolder(host::olFolderInbox);
    sim_.Outlook().OpenExplorer(folder);
    Print("explorer " + std::to_string(sim_.Outlook().World().explorers.size()) + " shows " +
          folder->FolderPath());
  } else if (verb == "activate" && line.words.size() == 3) {
    sim_.Outlook().ActivateExplorer(ExplorerNumber(line.words[2]));
  } else if (verb == "close") {
    auto explorer = line.words.size() > 2 ? ExplorerNumber(line.words[2]) : Active();
    sim_.Outlook().CloseExplorer(explorer);
    Print("explorers open: " + std::to_string(sim_.Outlook().World().explorers.size()));
  } else {
    throw BadInput("explorer takes open [FOLDERPATH], activate N or close [N]");
  }
}

// Bars are searched in order, popups included, and the first match anywhere wins. The click is
// printed before the control runs, so what it triggers prints after it.
void ScriptRunner::Click(const std::string& caption) {
  auto explorer = Active();
  for (const auto& bar : explorer->Bars()->Bars()) {
    if (auto control = FindControl(*bar->Entries(), caption)) {
      Print("clicked " + bar->Name() + "/" + control->Caption());
      control->Execute();
      return;
    }
  }
  throw LineFailed("no command-bar control \"" + caption + "\" in the active explorer");
}

// Replaces only a leading "%ADDIN%": "%ADDIN%/Log.txt" becomes the add-in folder followed by
// "/Log.txt". Any other word is returned unchanged.
std::string ScriptRunner::InAddinFolder(const std::string& word) const {
  static const std::string kToken = "%ADDIN%";
  if (word.rfind(kToken, 0) != 0) return word;
  return sim_.AddinFolder() + word.substr(kToken.size());
}

void ScriptRunner::Show(const Line& line) {
  const std::string& what = line.words[1];
  const std::string argument = line.words.size() > 2 ? line.words[2] : "";
  if (what == "window") {
    if (argument.empty()) throw BadInput("show window takes a window title");
    sim_.User().Look(argument);
  } else if (what == "explorers") {
    const auto& explorers = sim_.Outlook().World().explorers;
    const auto active = sim_.Outlook().Application()->ActiveExplorer();
    // The add-in publishes its connection object; it knows which wrapper serves which window.
    std::shared_ptr<dsrBrastow> addIn;
    try {
      addIn = dynamic_pointer_cast<dsrBrastow>(
          sim_.Outlook().Application()->COMAddIns()->Item(dsrBrastow::kProgId)->Object());
    } catch (const ComError&) {
      // Not loaded: no keys to show.
    }
    for (size_t i = 0; i < explorers.size(); ++i) {
      const std::string key = addIn ? addIn->KeyOfExplorer(explorers[i]) : "";
      Print(std::to_string(i + 1) + ": " + explorers[i]->Folder()->Path() +
            (key.empty() ? "" : " [" + key + "]") + (explorers[i] == active ? " (active)" : ""));
    }
    if (explorers.empty()) Print("no explorers");
  } else if (what == "folder") {
    auto explorer = Active();
    const outlook::FolderData& folder = *explorer->Folder();
    Print("folder: " + folder.Path());
    // The item type is printed as its number.
    Print("type: " + std::to_string(folder.itemType));
    Print("view: " + folder.currentView);
    Print(folder.webViewOn ? "home page: on " + folder.webViewUrl : "home page: off");
  } else if (what == "commandbars") {
    std::string text;
    for (const auto& bar : Active()->Bars()->Bars())
      text += ShowControls(bar->Name() + "/", *bar->Entries());
    Print(text.empty() ? "no controls" : text);
  } else if (what == "registry") {
    const std::string text = sim_.Os().Registry().ExportKey(argument);
    if (text.empty()) throw BadInput("there is no registry key " + argument);
    Print(text);
  } else if (what == "hidden") {
    auto folder = dynamic_pointer_cast<outlook::StandInFolder>(FolderAt(argument));
    for (const auto& message : folder->Data()->hidden) {
      // Line breaks in the body are shown as "\r\n", so each message stays on one line.
      Print(message.subject + ": " + Replace(message.body, "\r\n", "\\r\\n"));
    }
    if (folder->Data()->hidden.empty()) Print("no hidden messages");
  } else if (what == "items") {
    const auto view = ShownView();
    const auto items = view->VisibleItems();
    if (auto standIn = dynamic_pointer_cast<outlook::StandInViewControl>(view)) {
      // The view's notice, when it has one, comes before the count.
      if (const std::string notice = standIn->Notice(); !notice.empty()) Print(notice);
    }
    Print("items: " + std::to_string(items.size()));
    // One line an item, so that the lines always add up to the count above.
    for (const auto& item : items) {
      Print(item->Subject().empty() ? "(no subject)" : item->Subject());
    }
  } else if (what == "filter") {
    auto page = Active()->Page();
    auto element = page ? page->GetElementById("ViewCtlFolder") : nullptr;
    auto view = element ? dynamic_pointer_cast<host::ViewControl>(element->Object()) : nullptr;
    // The filter is read only from the home page's view control, while items falls back to a plain
    // view.
    Print(view ? "filter: " + view->Filter() : "filter: (no view control)");
  } else if (what == "file") {
    if (argument.empty()) throw BadInput("show file takes a path");
    // A missing file prints "no file" instead of failing, so a script can expect that text. Errors
    // from the existence check count as missing.
    const std::string path = InAddinFolder(argument);
    std::error_code ec;
    if (!std::filesystem::exists(FsPath(path), ec)) {
      Print("no file " + argument);
    } else {
      Print(FileText(path));
    }
  } else if (what == "log") {
    // Both logs are printed, each under its name. A log that cannot be read gives an empty
    // section.
    Print("LibZenquor.log:\n" + FileText(sim_.AddinFolder() + "/LibZenquor.log") + "Log.txt:\n" +
          FileText(sim_.AddinFolder() + "/Log.txt"));
  } else if (what == "tabs") {
    // Counts come per bar from TabCounts, indexed by tab minus one, and a tab past the end of that
    // list shows "?". Example: counts {5, 0} with three tabs, the second selected, gives "A (5) |
    // *B (0) | C (?)".
    if (!argument.empty() && argument != "--counts") throw BadInput("show tabs takes --counts");
    auto tabs = TabBar();
    // The counts are asked for whether or not the tabs show them: the stored captions with the
    // counts of this moment after them.
    std::array<std::vector<int64_t>, 4> counts;
    if (argument == "--counts") counts = tabs->TabCounts();
    static const char* kBars[] = {"top", "right", "bottom", "left"};
    for (int i = 0; i < 4; ++i) {
      forms::TabStrip& strip = tabs->Strip(i);
      std::string line = std::string(kBars[i]) + ": ";
      if (!strip.Visible) {
        Print(line + "hidden");
        continue;
      }
      for (int32_t t = 1; t <= strip.Tabs().Count(); ++t) {
        if (t > 1) line += " | ";
        if (strip.Tabs().Item(t).Selected()) line += "*";
        if (argument == "--counts") {
          const auto& bar = counts[static_cast<size_t>(i)];
          const int64_t n =
              static_cast<size_t>(t) <= bar.size() ? bar[static_cast<size_t>(t) - 1] : -1;
          line += tabs->BaseCaption(static_cast<int16_t>(i), t) + " (" +
                  (n < 0 ? std::string("?") : std::to_string(n)) + ")";
        } else {
          // Without --counts, each tab's caption is printed as it stands.
          line += strip.Tabs().Item(t).Caption;
        }
      }
      Print(line);
    }
  } else if (what == "layout") {
    // Prints the view area as left, top, width and height, then each visible strip, each visible
    // picAll and picMNU. Doubles use the stream's default format, and DV's inline style values are
    // printed as stored.
    auto tabs = TabBar();
    const auto area = tabs->ViewArea();
    Print("view area: left " + std::to_string(area[0]) + ", top " + std::to_string(area[1]) +
          ", width " + std::to_string(area[2]) + ", height " + std::to_string(area[3]));
    static const char* kBars[] = {"top", "right", "bottom", "left"};
    auto number = [](double value) {
      std::ostringstream out;
      out << value;
      return out.str();
    };
    for (int i = 0; i < 4; ++i) {
      forms::TabStrip& strip = tabs->Strip(i);
      if (!strip.Visible) continue;
      Print(std::string(kBars[i]) + " strip: " + number(strip.Left) + ", " + number(strip.Top) +
            ", " + number(strip.Width) + " x " + number(strip.Height));
    }
    for (int i = 0; i < 2; ++i) {
      if (tabs->PicAll(i).Visible) {
        Print("picAll(" + std::to_string(i) + "): " + number(tabs->PicAll(i).Left) + ", " +
              number(tabs->PicAll(i).Top));
      }
    }
    if (tabs->PicMNU().Visible) {
      Print("picMNU: " + number(tabs->PicMNU().Left) + ", " + number(tabs->PicMNU().Top));
    }
    auto dv = Active()->Page()->GetElementById("DV");
    Print("DV: left " + dv->Style()->Get("left") + ", top " + dv->Style()->Get("top") + ", width " +
          dv->Style()->Get("width") + ", height " + dv->Style()->Get("height"));
  } else if (what == "helpcalls") {
    for (const auto& call : sim_.Os().HtmlHelp().Calls())
      Print(substitute::DescribeHtmlHelpCall(call));
    if (sim_.Os().HtmlHelp().Calls().empty()) Print("no help calls");
  } else {
    throw BadInput(
        "show takes window \"TITLE\", explorers, folder, commandbars, registry [KEY], hidden "
        "FOLDERPATH, items, filter, log or helpcalls");
  }
}

// --folder takes the next word, so a --folder with nothing after it is refused. A folder with
// --no-window is refused too. The running check comes after the options, so a bad option is
// reported first.
void ScriptRunner::Start(const Line& line) {
  bool window = true;
  host::FolderPtr folder;
  const auto& words = line.words;
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "--no-window") {
      window = false;
    } else if (words[i] == "--folder" && i + 1 < words.size()) {
      folder = FolderAt(words[++i]);
    } else {
      throw BadInput("start takes [--no-window] [--folder FOLDERPATH]");
    }
  }
  if (folder && !window) throw BadInput("start --folder needs a window");
  if (sim_.Outlook().Running()) throw BadInput("Outlook is running already: quit it first");
  for (const auto& report : sim_.Outlook().Start(window, folder)) Print(report);
  Print("explorers open: " + std::to_string(sim_.Outlook().World().explorers.size()));
}

// Parse has already checked the argument counts, so words[1] and on are in range up to each
// command's minimum.
void ScriptRunner::Execute(const Line& line) {
  const std::string& command = line.words[0];
  const auto& words = line.words;
  if (command == "explorer") {
    Explorer(line);
  } else if (command == "enter") {
    auto folder = FolderAt(words[1]);
    auto explorer = Active();
    explorer->SetCurrentFolder(folder);
    Print("folder: " + explorer->Folder()->Path());
  } else if (command == "view") {
    Active()->SetCurrentView(words[1]);
    Print("view: " + Active()->CurrentView());
  } else if (command == "select") {
    // Positions are passed as given. A ComError from Select, such as for a position past the end,
    // becomes bad input. With no numbers, nothing is selected.
    std::vector<int32_t> positions;
    for (size_t i = 1; i < words.size(); ++i) {
      if (!IsNumber(words[i])) throw BadInput("select takes item numbers");
      positions.push_back(Val(words[i]));
    }
    try {
      Active()->Select(positions);
    } catch (const ComError&) {
      throw BadInput("the folder has no such item");
    }
    Print("selected: " + std::to_string(positions.size()));
  } else if (command == "context-menu") {
    Print(sim_.Outlook().ShowItemContextMenu(Active()));
  } else if (command == "click") {
    Click(words[1]);
  } else if (command == "answer") {
    sim_.User().Answer(words[1], InAddinFolder(words[2]));
  } else if (command == "type") {
    sim_.User().Type(words[1], words[2], words[3]);
  } else if (command == "list") {
    const std::string& action = words[2];
    // check, uncheck and select need a row number, and dblclick may have one. The action goes to
    // Type with an empty field: `list "T" check 3` becomes Type("T", "", "check 3").
    const bool numbered = action == "check" || action == "uncheck" || action == "select";
    if (!numbered && action != "dblclick") {
      throw BadInput("list takes check, uncheck, select or dblclick");
    }
    if (words.size() == 4 && !IsNumber(words[3])) throw BadInput("list takes a row number");
    if (numbered && words.size() != 4) throw BadInput("list " + action + " takes a row number");
    sim_.User().Type(words[1], "", words.size() == 4 ? action + " " + words[3] : action);
  } else if (command == "spin") {
    if (!IsNumber(words[3])) throw BadInput("spin takes a number");
    sim_.User().Type(words[1], words[2], words[3]);
  } else if (command == "answer-during") {
    if (!IsNumber(words[3]) || Val(words[3]) < 1) {
      throw BadInput("answer-during takes a count of at least 1");
    }
    sim_.User().PressWhileBusy(words[1], words[2], Val(words[3]));
  } else if (command == "wait") {
    if (!IsNumber(words[1])) throw BadInput("wait takes milliseconds");
    sim_.Wait(Val(words[1]));
  } else if (command == "show") {
    Show(line);
  } else if (command == "explain") {
    Explain(words[1]);
  } else if (command == "expect") {
    // Searches for rest, quotes and all, in the output of the latest passing line that was not an
    // expect.
    if (lastOutput_.find(line.rest) == std::string::npos) {
      throw LineFailed("expected to see: " + line.rest);
    }
  } else if (command == "expect-not") {
    if (lastOutput_.find(line.rest) != std::string::npos) {
      throw LineFailed("expected not to see: " + line.rest);
    }
  } else if (command == "options") {
    // The general options open as a person opens them: through the add-in's own command, whose
    // dialog comes on the add-in's next timer tick.
    Click("&Kovelin Organizer Options...");
    // The wait gives that timer tick time to come within this line.
    sim_.Wait(200);
  } else if (command == "start") {
    Start(line);
  } else if (command == "kill") {
    // The process ends here: nothing of the add-in runs, and the profile keeps what the stores
    // and the registry held, as they write through on every change.
    sim_.Persist();
    Print("Outlook was killed");
  } else if (command == "quit") {
    sim_.Outlook().Quit();
    Print("Outlook has shut down");
  } else if (command == "properties") {
    // The dialog opens as Outlook opens it: the add-ins add their pages, then it shows and
    // takes what was queued for "FOLDER Properties".
    const host::FolderPtr folder = FolderAt(words[1]);
    auto pages = sim_.Outlook().OpenFolderProperties(folder);
    Print("pages added: " + std::to_string(pages->Count()));
    for (const auto& page : pages->pages_) {
      Print(std::string("page: ") + (dynamic_pointer_cast<BrastowOptions>(page.first)
                                         ? "Kovelin.BrastowOptions"
                                         : "another add-in's page"));
    }
    sim_.Outlook().ShowFolderProperties(folder, pages);
  } else if (command == "tab") {
    // N is 1-based and the strip must be visible. The caption is read after the click has run.
    static const std::map<std::string, int> kBars = {
        {"top", 0}, {"right", 1}, {"bottom", 2}, {"left", 3}};
    const auto bar = kBars.find(words[1]);
    if (bar == kBars.end() || !IsNumber(words[2]))
      throw BadInput("tab takes top|right|bottom|left N");
    forms::TabStrip& strip = TabBar()->Strip(bar->second);
    if (!strip.Visible || Val(words[2]) < 1 || Val(words[2]) > strip.Tabs().Count()) {
      throw LineFailed("the " + words[1] + " bar has no tab " + words[2]);
    }
    strip.ClickTab(Val(words[2]));
    Print("selected " + words[1] + " tab " + words[2] + ": " +
          strip.Tabs().Item(Val(words[2])).Caption);
  } else if (command == "tab-menu") {
    const int bar = BarNumber(words[1]);
    forms::TabStrip& strip = TabBar()->Strip(bar);
    if (!strip.Visible || !IsNumber(words[2]) || Val(words[2]) < 1 ||
        Val(words[2]) > strip.Tabs().Count()) {
      throw LineFailed("the " + words[1] + " bar has no tab " + words[2]);
    }
    auto& tab = strip.Tabs().Item(Val(words[2]));
    // A right click in the middle of the tab, in the strip's twips.
    TabBar()->StripMouseUp(static_cast<int16_t>(bar), 2, (tab.Left() + tab.Width() / 2) * 15,
                           (tab.Top() + tab.Height() / 2) * 15);
  } else if (command == "scroll") {
    // A click on one of the arrows of a bar whose tabs do not fit its length.
    const int bar = BarNumber(words[1]);
    forms::TabStrip& strip = TabBar()->Strip(bar);
    if (words[2] != "back" && words[2] != "forward")
      throw BadInput("scroll takes BAR back|forward");
    if (!strip.Visible || !strip.Scrolls()) {
      throw LineFailed("the " + words[1] + " bar shows all its tabs");
    }
    // back moves one tab toward the start and forward one toward the end. FirstShown is the
    // 1-based index of the first tab shown.
    strip.Scroll(words[2] == "back" ? -1 : 1);
    Print("the " + words[1] + " bar shows from tab " + std::to_string(strip.FirstShown()) + ": " +
          strip.Tabs().Item(strip.FirstShown()).Caption);
  } else if (command == "control-menu") {
    // A right-button release at the control's own origin.
    TabBar()->ControlMouseUp(2, 0, 0);
  } else if (command == "folder-menu") {
    TabBar()->picMNU_Click();
  } else if (command == "menu") {
    forms::Menu* open = sim_.User().OpenMenu();
    if (open == nullptr) throw LineFailed("no menu is open");
    // The menu is closed before the pick, so whatever the pick opens runs with no menu left open.
    // A form error from the pick fails the line with its message.
    forms::Menu* item = open->Find(words[1]);
    if (item == nullptr) throw LineFailed("the menu has no item \"" + words[1] + "\"");
    sim_.User().CloseMenu();
    try {
      item->Pick();
    } catch (const forms::FormError& e) {
      throw LineFailed(e.what());
    }
    Print("picked " + item->Caption);
  } else if (command == "key") {
    if (words[1] == "alt+*") {
      // 106 and 111 are the key codes of the keypad * and /, and shift 4 is Alt, as a KeyUp
      // handler receives them.
      TabBar()->ControlKeyUp(106, 4);
    } else if (words[1] == "alt+/") {
      TabBar()->ControlKeyUp(111, 4);
    } else {
      throw BadInput("key takes alt+* or alt+/");
    }
  } else if (command == "drag") {
    auto tabs = TabBar();
    const int from = BarNumber(words[1]);
    if (!tabs->Strip(from).Visible) throw LineFailed("the " + words[1] + " bar is hidden");
    // A move with no button, then one with the left button held 150 twips away, starts a drag of
    // the bar. edge-* targets drop on the control one unit in from that edge, centred along it;
    // any other target must be a bar name, and the drop goes on that strip.
    tabs->StripMouseMove(static_cast<int16_t>(from), 0, 0, 0);
    tabs->StripMouseMove(static_cast<int16_t>(from), 1, 150, 0);
    const std::string& to = words[2];
    const double w = tabs->Width();
    const double h = tabs->Height();
    if (to == "edge-left") {
      tabs->ControlDragDrop("ssaTabs", 1, h / 2);
    } else if (to == "edge-top") {
      tabs->ControlDragDrop("ssaTabs", w / 2, 1);
    } else if (to == "edge-right") {
      tabs->ControlDragDrop("ssaTabs", w - 1, h / 2);
    } else if (to == "edge-bottom") {
      tabs->ControlDragDrop("ssaTabs", w / 2, h - 1);
    } else {
      tabs->StripDragDrop(static_cast<int16_t>(BarNumber(to)));
    }
    Print("dragged the " + words[1] + " bar to " + to);
  } else if (command == "snapshot") {
    Snapshot(words[1]);
  } else if (command == "showall") {
    auto tabs = TabBar();
    // picAll(1) is clicked when it is visible, otherwise picAll(0).
    const int active = tabs->PicAll(1).Visible ? 1 : 0;
    tabs->PicAll(active).PerformClick();
    Print("clicked picAll(" + std::to_string(active) + ")");
  } else if (command == "resize") {
    if (!IsNumber(words[1]) || !IsNumber(words[2])) throw BadInput("resize takes WIDTH HEIGHT");
    TabBar()->Resize(Val(words[1]), Val(words[2]));
  } else if (command == "reg") {
    Registry(line);
  } else if (command == "item") {
    ChangeItems(words);
  } else if (command == "analyze") {
    std::string bar = "top";
    // BarNumber throws for an unknown bar, so only a valid name reaches bar. Any shape other than
    // three words, or five words with --bar, is refused. Analyze's invalid_argument becomes bad
    // input.
    if (words.size() == 5 && words[3] == "--bar" && BarNumber(words[4]) >= 0) {
      bar = words[4];
    } else if (words.size() != 3) {
      throw BadInput("analyze takes FOLDERPATH MODE [--bar top|right|bottom|left]");
    }
    try {
      Analyze(sim_, FolderAt(words[1]), words[2], bar,
              [this](const std::string& text) { Print(text); });
    } catch (const std::invalid_argument& e) {
      throw BadInput(e.what());
    }
  } else if (command == "import") {
    Import(words[1], words[2], words[3]);
  } else if (command == "export") {
    // All stores are written to the one file named.
    outlook::SaveStoreFile(sim_.Outlook().World().stores, words[1]);
    Print("stores written to " + words[1]);
  } else if (command == "prompt") {
    // Prints the number AskFirstEnable returns for the folder.
    Print("Result: " + std::to_string(AskFirstEnable(FolderAt(words[1]))));
  }
}

}  // namespace kov::sim
