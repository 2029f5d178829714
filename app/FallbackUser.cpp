/*
 * Wraps the scripted user so that a window, message box, file dialog or folder picker with no
 * queued answer gets one from the Chooser. Each answer goes through the script's own parser and is
 * also kept as a script line. ShowModal keeps a stack of open forms. QueueFor queues typing and a
 * due answer for the top form, and Heard queues again when a press leaves that form open.
 * ChoosePress picks the button only when it is due and records its line.
 */
#include "FallbackUser.h"

#include <algorithm>

#include "ScriptRunner.h"
#include "base/Text.h"
#include "forms/Form.h"

namespace kov::sim {
namespace {

// A window that keeps refusing to close would otherwise hold the run for good.
constexpr int kMostAttempts = 12;

}  // namespace

// A word with no blank, tab or # passes as it is; any other word, the empty one included, is put
// in double quotes.
std::string ScriptWord(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t#") == std::string::npos) return word;
  return "\"" + word + "\"";
}

// Swapping with an empty vector hands the lines back and leaves none behind, so each line is
// reported once.
std::vector<std::string> FallbackUser::TakeFallbackLines() {
  std::vector<std::string> lines;
  lines.swap(lines_);
  return lines;
}

bool FallbackUser::Queued(const std::string& title) const {
  const auto titles = Unused();
  return std::find(titles.begin(), titles.end(), title) != titles.end();
}

void FallbackUser::Queue(const std::string& line) {
  // The line goes through the script's own parser, so that it queues exactly what a replay
  // of the printed line queues.
  const std::vector<std::string> words = SplitScriptWords(line);
  // Only a four-word type line or a three-word answer line is queued; any other line is dropped
  // and not recorded.
  if (words.size() == 4 && words[0] == "type") {
    Type(words[1], words[2], words[3]);
  } else if (words.size() == 3 && words[0] == "answer") {
    Answer(words[1], words[2]);
  } else {
    return;
  }
  lines_.push_back(line);
}

void FallbackUser::QueueFor(const forms::Form& form) {
  Open& open = forms_.back();
  // Nothing is queued without both a form and a press chooser, from the twelfth attempt on this
  // window, or while an answer for its caption is still unused.
  if (!chooser_.form || !chooser_.press || open.attempts >= kMostAttempts || Queued(form.Caption)) {
    return;
  }
  for (const auto& line : chooser_.form(form, open.attempts)) Queue(line);
  AnswerWhenDue(form.Caption);
  ++open.attempts;
}

std::string FallbackUser::ChoosePress(forms::Form& form) {
  int attempt = 0;
  for (const Open& open : forms_) {
    // QueueFor counts an attempt only after queuing, so the press after the first queuing sees
    // attempts 1 and passes attempt 0.
    if (open.form == &form) attempt = std::max(open.attempts - 1, 0);
  }
  const std::string button = chooser_.press ? chooser_.press(form, attempt) : "Esc";
  lines_.push_back("answer " + ScriptWord(form.Caption) + " " + ScriptWord(button));
  return button;
}

void FallbackUser::ShowModal(forms::Form& form) {
  forms_.push_back({&form, 0});
  QueueFor(form);
  try {
    ScriptedUser::ShowModal(form);
  } catch (...) {
    // The form leaves the stack on the way out either way, so a later window never finds it on
    // top.
    forms_.pop_back();
    throw;
  }
  forms_.pop_back();
}

void FallbackUser::Heard(const std::string& text) {
  if (text.rfind("menu:", 0) == 0) menuShown_ = true;
  // Only a line starting with "-> " re-queues the top form, and only while no box or dialog is
  // over it and the form still shows.
  if (boxes_ > 0 || forms_.empty() || text.rfind("-> ", 0) != 0) return;
  forms::Form& form = *forms_.back().form;
  if (form.IsShown()) QueueFor(form);
}

int32_t FallbackUser::MessageBox(const forms::MessageBoxRequest& request) {
  if (chooser_.messageBox && !Queued(request.title)) {
    std::string pick = chooser_.messageBox(request);
    Queue("answer " + ScriptWord(request.title) + " " + ScriptWord(pick));
    // Help opens the help file and leaves the box waiting for another answer.
    for (int attempt = 1; TextEquals(pick, "Help"); ++attempt) {
      pick = attempt < kMostAttempts ? chooser_.messageBox(request) : std::string("Esc");
      Queue("answer " + ScriptWord(request.title) + " " + ScriptWord(pick));
    }
  }
  // While the box shows, boxes_ keeps Heard from taking its transcript lines as presses on the
  // form beneath.
  ++boxes_;
  const int32_t answer = ScriptedUser::MessageBox(request);
  --boxes_;
  return answer;
}

std::optional<std::string> FallbackUser::FileDialog(const forms::FileDialogRequest& request) {
  if (chooser_.fileDialog && !Queued(request.title)) {
    Queue("answer " + ScriptWord(request.title) + " " + ScriptWord(chooser_.fileDialog(request)));
  }
  ++boxes_;
  auto answer = ScriptedUser::FileDialog(request);
  --boxes_;
  return answer;
}

std::optional<std::string> FallbackUser::PickFolder(const std::string& title) {
  if (chooser_.fileDialog && !Queued(title)) Queue("answer " + ScriptWord(title) + " Cancel");
  ++boxes_;
  auto answer = ScriptedUser::PickFolder(title);
  --boxes_;
  return answer;
}

}  // namespace kov::sim
