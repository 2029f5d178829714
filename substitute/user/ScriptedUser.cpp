/*
 * Plays the person at the screen from a queue of entries, each a window caption with the actions
 * to perform on it. Type, PressWhileBusy and Look append to the last open entry for a caption, and
 * Answer appends a press and closes that entry. ShowModal, MessageBox, FileDialog and PickFolder
 * each take the first closed entry for their caption, or through AwaitAnswer one queued while they
 * wait, carry it out and report it through Transcript. Delayed presses run as posted message-loop
 * tasks that check a flag kept alive only while their window's ShowModal runs. The first failure
 * is kept in failure_, and the window is dismissed.
 */
#include "user/ScriptedUser.h"

#include <filesystem>

#include "base/MessageLoop.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/Menu.h"
#include "os/OsServices.h"

namespace kov::substitute {

using namespace kov::forms;

namespace {

// HTML Help's command for a help context, as a message box's Help button sends it.
constexpr uint32_t kHhHelpContext = 0x0F;

// Resolves what an empty control name stands for: the first ListView among the form's controls in
// their listed order, or null when there is none.
Control* FirstListView(const Form& form) {
  for (Control* control : form.Controls()) {
    if (dynamic_cast<ListView*>(control) != nullptr) return control;
  }
  return nullptr;
}

}  // namespace

// Adds to the last entry for `title` that no press has closed yet, or opens a new one at the back,
// so typing queued before Answer lands on the same showing of the window.
void ScriptedUser::Type(const std::string& title, const std::string& control,
                        const std::string& text) {
  Entry* entry = nullptr;
  for (auto& queued : queue_) {
    if (!queued.complete && queued.title == title) entry = &queued;
  }
  if (entry == nullptr) entry = &queue_.emplace_back(Entry{title, {}, false});
  entry->actions.push_back({Action::TypeText, control, text});
}

// Closing the entry means the next call for the same title opens a new entry, meant for the
// window's next showing.
void ScriptedUser::Answer(const std::string& title, const std::string& button) {
  Entry* entry = nullptr;
  for (auto& queued : queue_) {
    if (!queued.complete && queued.title == title) entry = &queued;
  }
  if (entry == nullptr) entry = &queue_.emplace_back(Entry{title, {}, false});
  entry->actions.push_back({Action::Press, "", button});
  entry->complete = true;
}

// The entry stays open, so a later Answer closes it; the delayed press is posted only when Perform
// reaches it, just before the press whose work it interrupts.
void ScriptedUser::PressWhileBusy(const std::string& title, const std::string& button, int turns) {
  Entry* entry = nullptr;
  for (auto& queued : queue_) {
    if (!queued.complete && queued.title == title) entry = &queued;
  }
  if (entry == nullptr) entry = &queue_.emplace_back(Entry{title, {}, false});
  entry->actions.push_back({Action::PressLater, "", button, turns});
}

// Like Type, it leaves the entry open; Perform turns the action into the window's description in
// the transcript.
void ScriptedUser::Look(const std::string& title) {
  Entry* entry = nullptr;
  for (auto& queued : queue_) {
    if (!queued.complete && queued.title == title) entry = &queued;
  }
  if (entry == nullptr) entry = &queue_.emplace_back(Entry{title, {}, false});
  entry->actions.push_back({Action::Look, "", ""});
}

// Each posted task gives up, re-posts itself with one turn fewer, or presses; with turns 3 the
// button is pressed on the third run. `shown` expires once the ShowModal that queued it returns,
// so a press left over after the window closed does nothing.
void ScriptedUser::PressAfter(Form& form, const std::string& button, int turns,
                              const std::weak_ptr<bool>& shown) {
  MessageLoop::Current().Post([this, &form, button, turns, shown] {
    // The window may be gone by now; then the press has nothing to reach.
    if (shown.expired() || !form.IsShown()) return;
    if (turns > 1) return PressAfter(form, button, turns - 1, shown);
    // Close goes by the frame rather than a button; a missing or disabled button is recorded
    // through Fail rather than thrown as FormError.
    if (TextEquals(button, "Close")) {
      Say("-> Close (while busy)");
      form.CloseByFrame();
      return;
    }
    Button* target = form.FindButton(button);
    if (target == nullptr || !target->Enabled) {
      Fail("\"" + form.Caption + "\" has no enabled button \"" + button + "\" while busy");
      return;
    }
    Say("-> " + button + " (while busy)");
    target->PerformClick();
  });
}

// Queues an empty press through Answer, then marks the newest entry for the title, so ShowModal
// asks ChoosePress for the button only when that action comes up.
void ScriptedUser::AnswerWhenDue(const std::string& title) {
  Answer(title, "");
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
    if (it->title == title) {
      it->actions.back().kind = Action::PressWhenDue;
      return;
    }
  }
}

// Default choice for a press queued by AnswerWhenDue: the Escape key, which Perform handles as
// "Esc".
std::string ScriptedUser::ChoosePress(Form&) { return "Esc"; }

// Entries for one title are taken in the order they were queued, and each is removed as it is
// returned. An open entry is skipped unless `partial` is set, so typing not yet followed by a
// press stays waiting.
std::optional<ScriptedUser::Entry> ScriptedUser::Take(const std::string& title, bool partial) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->title == title && (it->complete || partial)) {
      Entry entry = *it;
      queue_.erase(it);
      return entry;
    }
  }
  return std::nullopt;
}

// Only a form takes an open entry after waiting, so it can act on typing before its press arrives;
// a message box, file dialog or folder picker still needs a closed entry. Without AwaitAnswer, or
// when it returns false, the empty first result stands.
std::optional<ScriptedUser::Entry> ScriptedUser::TakeOrAwait(const Waiting& waiting) {
  std::optional<Entry> entry = Take(waiting.title);
  if (entry || !AwaitAnswer || !AwaitAnswer(waiting)) return entry;
  return Take(waiting.title, waiting.form != nullptr);
}

// Only the first failure is kept, so Failure reports what went wrong first; each one still goes to
// the transcript, marked with "! ".
void ScriptedUser::Fail(const std::string& what) {
  if (!failure_) failure_ = what;
  Say("! " + what);
}

void ScriptedUser::Say(const std::string& text) {
  if (Transcript) Transcript(text);
}

// Open entries count too, so typing queued with no press after it shows up here.
std::vector<std::string> ScriptedUser::Unused() const {
  std::vector<std::string> titles;
  for (const auto& entry : queue_) titles.push_back(entry.title);
  return titles;
}

// Handles delayed presses, looks and presses by kind. Everything else is a TypeText, whose effect
// depends on the control's class, tried in a fixed order; a refusal throws FormError for ShowModal
// to record.
void ScriptedUser::Perform(Form& form, const Action& action) {
  if (action.kind == Action::PressLater) {
    PressAfter(form, action.text, action.turns, shown_);
    return;
  }
  if (action.kind == Action::Look) {
    Say(form.Describe());
    return;
  }
  if (action.kind == Action::Press) {
    const std::string& button = action.text;
    if (TextEquals(button, "Esc")) return form.PressEscape();
    if (TextEquals(button, "Enter")) return form.PressEnter();
    if (TextEquals(button, "Close")) return form.CloseByFrame();
    Button* target = form.FindButton(button);
    if (target == nullptr)
      throw FormError("\"" + form.Caption + "\" has no button \"" + button + "\"");
    return target->PerformClick();
  }
  // An empty control name can only resolve to a list view, so the list view branch below is the
  // one that receives it.
  Control* control =
      action.control.empty() ? FirstListView(form) : form.FindControl(action.control);
  if (control == nullptr) {
    throw FormError(
        "\"" + form.Caption + "\" has no " +
        (action.control.empty() ? std::string("list") : "control \"" + action.control + "\""));
  }
  if (auto* text = dynamic_cast<TextBox*>(control)) return text->Type(action.text);
  if (auto* check = dynamic_cast<CheckBox*>(control)) {
    // Clicks only when the box differs from the wanted value, so typing "1" into a checked box
    // leaves it checked.
    if (check->Value() != Val(action.text)) check->PerformClick();
    return;
  }
  if (auto* option = dynamic_cast<OptionButton*>(control)) return option->PerformClick();
  if (auto* updown = dynamic_cast<UpDown*>(control)) {
    if (!updown->Enabled) throw FormError("\"" + action.control + "\" is disabled");
    return updown->SetValue(Val(action.text));
  }
  if (auto* view = dynamic_cast<ListView*>(control)) {
    if (!view->Enabled) throw FormError("\"" + action.control + "\" is disabled");
    // The text is a verb and an optional row number. On a view of 3 rows, "select 2" gives row 2,
    // which is known; "select 4", or a missing number (row 0), is unknown and ends in the
    // FormError below.
    const std::vector<std::string> words = Split(Trim(action.text), " ");
    const int32_t row = words.size() > 1 ? Val(words[1]) : 0;
    const bool known = row >= 1 && row <= view->Count();
    if (words[0] == "dblclick" && known) view->Select(row);
    // With a known row, that row is selected first. "dblclick" without one double-clicks the
    // current selection, and does so only when SelectedIndex is above 0.
    if (words[0] == "dblclick" && view->SelectedIndex() > 0) return view->PerformDblClick();
    if (words[0] == "check" && known) return view->SetChecked(row, true);
    if (words[0] == "uncheck" && known) return view->SetChecked(row, false);
    if (words[0] == "select" && known) return view->Select(row);
    throw FormError("\"" + action.control + "\" cannot take \"" + action.text + "\"");
  }
  if (auto* list = dynamic_cast<ListBox*>(control)) {
    // Picks the first entry whose text equals the typed text exactly.
    for (int32_t i = 0; i < list->ListCount(); ++i) {
      if (list->List(i) == action.text) return list->SetListIndex(i);
    }
    throw FormError("\"" + action.control + "\" has no entry \"" + action.text + "\"");
  }
  throw FormError("\"" + action.control + "\" cannot be typed into");
}

void ScriptedUser::ShowModal(Form& form) {
  // Presses queued for later reach this window only while it is shown from here.
  auto shown = std::make_shared<bool>(true);
  // The new flag stands in shown_ while this window is shown. `restore` puts the outer window's
  // flag back on every way out and drops the new one, so delayed presses queued for this window
  // expire.
  std::swap(shown_, shown);
  struct Restore {
    std::shared_ptr<bool>& slot;
    std::shared_ptr<bool> previous;
    ~Restore() { slot = std::move(previous); }
  } restore{shown_, std::move(shown)};
  // Declared after `restore`, so it is destroyed first: WindowShown hears false before the outer
  // flag is back, on return and on exceptions alike.
  struct Closed {
    ScriptedUser& user;
    Form& form;
    ~Closed() {
      if (user.WindowShown) user.WindowShown(&form, false);
    }
  } closed{*this, form};
  if (WindowShown) WindowShown(&form, true);
  Say(form.Describe());
  // One showing can take several entries: a press that leaves the window open, such as a step of a
  // multi-step dialog, makes the loop take the next entry for the same caption.
  while (form.IsShown()) {
    std::optional<Entry> entry = TakeOrAwait({form.Caption, &form});
    if (!entry) {
      Fail("nothing was queued for the window \"" + form.Caption + "\":\n" + form.Describe());
      // Closing by the frame ends this loop, and the caller goes on after the failure.
      form.CloseByFrame();
      return;
    }
    try {
      for (auto action : entry->actions) {
        // An action may close the window; the rest of the entry is then dropped.
        if (!form.IsShown()) break;
        // The chosen button turns the action into an ordinary press, so it is performed and
        // reported with "-> " like any other.
        if (action.kind == Action::PressWhenDue) {
          action.kind = Action::Press;
          action.text = ChoosePress(form);
        }
        Perform(form, action);
        if (action.kind == Action::Press) {
          Say("-> " + action.text);
          if (DescribeAfterEachPress && form.IsShown()) Say(form.Describe());
        } else if (action.kind == Action::TypeText && DescribeAfterEachPress) {
          // Not "-> ": that marks a press, after which the window counts as answered.
          Say(action.control.empty() ? "list: " + action.text
                                     : "typed " + action.control + ": " + action.text);
        }
      }
    } catch (const FormError& e) {
      // A refused action ends this showing: the error is recorded, and the window is dismissed
      // unless the action already closed it.
      Fail(e.what());
      if (form.IsShown()) form.CloseByFrame();
      return;
    }
  }
}

// Each entry supplies one button, the text of its last action. A Help answer does not close the
// box, so the loop takes another entry.
int32_t ScriptedUser::MessageBox(const MessageBoxRequest& request) {
  Say(request.Describe());
  const std::vector<std::string> buttons = request.Buttons();
  for (;;) {
    std::optional<Entry> entry = TakeOrAwait({request.title, nullptr, &request});
    if (!entry) {
      Fail("nothing was queued for the message box \"" + request.title + "\":\n" +
           request.Describe());
      // With nothing queued, a box whose style masked with 7 equals vbOKOnly answers OK, and any
      // other answers Cancel.
      return (request.style & 7) == vbOKOnly ? vbOK : vbCancel;
    }
    const std::string& pressed = entry->actions.back().text;
    if (TextEquals(pressed, "Help") && (request.style & vbMsgBoxHelpButton) != 0) {
      os::Os().htmlHelp->Call(0, ToAnsi(request.helpFile), kHhHelpContext,
                              static_cast<std::uintptr_t>(request.helpContext));
      Say("-> Help");
      continue;
    }
    for (const auto& button : buttons) {
      // Buttons are compared through TextEquals, and "Esc" answers Cancel when the box has that
      // button; otherwise the pressed text must name a button.
      if (TextEquals(button, pressed) || (TextEquals(pressed, "Esc") && button == "Cancel")) {
        Say("-> " + button);
        return MessageBoxRequest::AnswerOf(button);
      }
    }
    Fail("the message box \"" + request.title + "\" has no button \"" + pressed + "\"");
    return vbCancel;
  }
}

std::optional<std::string> ScriptedUser::FileDialog(const FileDialogRequest& request) {
  Say(std::string(request.save ? "Save" : "Open") + " file: " + request.title);
  std::optional<Entry> entry = TakeOrAwait({request.title, nullptr, nullptr, &request});
  if (!entry) {
    Fail("nothing was queued for the file dialog \"" + request.title + "\"");
    return std::nullopt;
  }
  // The path is the text of the last action in the first closed entry for the title.
  std::string answer = entry->actions.back().text;
  Say("-> " + answer);
  if (TextEquals(answer, "Cancel")) return std::nullopt;
  // A name typed without an extension gets the dialog's default one.
  const size_t nameStart = answer.find_last_of("\\/");
  const std::string typedName = answer.substr(nameStart == std::string::npos ? 0 : nameStart + 1);
  if (!request.defaultExt.empty() && !typedName.empty() &&
      typedName.find('.') == std::string::npos) {
    answer += "." + request.defaultExt;
  }
  std::error_code ec;
  const bool exists = std::filesystem::exists(FsPath(answer), ec);
  if ((request.flags & forms::cdlOFNFileMustExist) != 0 && !request.save && !exists) {
    // The dialog refuses the name; the person gives up.
    Say(answer + "\nFile not found.\nCheck the file name and try again.");
    return std::nullopt;
  }
  // The replace question is a message box with the dialog's own title, so the script needs a
  // second entry for that title after the path; any answer but Yes cancels.
  if ((request.flags & forms::cdlOFNOverwritePrompt) != 0 && request.save && exists) {
    forms::MessageBoxRequest ask;
    ask.text = answer + " already exists.\r\nDo you want to replace it?";
    ask.title = request.title;
    ask.style = forms::vbYesNo | forms::vbExclamation;
    if (MessageBox(ask) != forms::vbYes) return std::nullopt;
  }
  return answer;
}

std::optional<std::string> ScriptedUser::PickFolder(const std::string& title) {
  Say("Pick folder: " + title);
  // The Waiting here carries only the title, so TakeOrAwait never takes an open entry for a folder
  // picker.
  std::optional<Entry> entry = TakeOrAwait({title});
  if (!entry) {
    Fail("nothing was queued for the folder picker \"" + title + "\"");
    return std::nullopt;
  }
  const std::string answer = entry->actions.back().text;
  Say("-> " + answer);
  if (TextEquals(answer, "Cancel")) return std::nullopt;
  return answer;
}

}  // namespace kov::substitute

namespace kov::substitute {

// Shows the menu in the transcript and remembers it as open until CloseMenu; no item is picked
// here.
void ScriptedUser::PopupMenu(forms::Menu& menu) {
  std::string text = "menu:\n";
  menu.Describe(text);
  Say(text);
  openMenu_ = &menu;
}

}  // namespace kov::substitute
