// The person at the screen, played from a script: what each modal window gets is queued by its
// window caption beforehand (type text into controls, then press a button). A window that shows
// up with nothing queued for it, or an action the window refuses, is recorded as the script's
// failure and the window is dismissed, since the add-in's own handlers would otherwise swallow
// the error.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/ModalDriver.h"

namespace kov::substitute {

class ScriptedUser : public forms::ModalDriver {
 public:
  // Queues typing into a control of the next window titled `title` (a text box gets the text,
  // a check box is clicked to the value "0" or "1", an option button is clicked, an up-down
  // control is set to the number; a list view takes "check N", "uncheck N", "select N" or
  // "dblclick [N]", N counting its rows from 1; an empty control name means the window's first
  // list view).
  void Type(const std::string& title, const std::string& control, const std::string& text);
  // Queues the button that window gets: a caption ("OK", "No to All", with or without "&"), or
  // "Esc", "Enter", or "Close" (the window's frame). For a file dialog: the path, or "Cancel";
  // an open dialog that needs an existing file takes no other, and a save dialog that asks
  // before replacing a file asks in a message box of its own title ("Yes" or "No" queued).
  void Answer(const std::string& title, const std::string& button);
  // Queues a button the window gets while the next button's work is under way: it is pressed
  // when that work has let window messages run `turns` times (for example Cancel after the
  // analysis of the third item); "Close" closes the window by its frame instead. Nothing happens
  // when the work ends sooner.
  void PressWhileBusy(const std::string& title, const std::string& button, int turns);
  // Queues a look at the next window titled `title`: when its turn comes, the window is shown
  // as it now looks (after the typing and presses queued before it).
  void Look(const std::string& title);
  // Queues a press on the next window titled `title` whose button is chosen by ChoosePress only
  // when the press is due, so that it sees what the typing queued before it has changed.
  void AnswerWhenDue(const std::string& title);

  void ShowModal(forms::Form& form) override;
  int32_t MessageBox(const forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const forms::FileDialogRequest& request) override;
  // The folder picker: queued by its title ("Select Folder") with the folder's path, or
  // "Cancel".
  std::optional<std::string> PickFolder(const std::string& title) override;
  void PopupMenu(forms::Menu& menu) override;
  // The menu that popped up last, until an item of it is picked; null when none is open.
  forms::Menu* OpenMenu() const { return openMenu_; }
  void CloseMenu() { openMenu_ = nullptr; }

  // The first failure since the last Clear, with the window as it was shown.
  const std::optional<std::string>& Failure() const { return failure_; }
  void ClearFailure() { failure_.reset(); }
  // Titles of windows queued for but not shown yet.
  std::vector<std::string> Unused() const;

  // When set, a window that stays open after a button press is shown again as it now looks (a
  // dialog that walks through steps in one window).
  bool DescribeAfterEachPress = false;

  // Receives what a person would see: each window as it shows and the answer it got.
  std::function<void(const std::string&)> Transcript;

  // A window that shows up with nothing queued for it, as the person waiting on it sees it:
  // exactly one of form, box, file is set, or none for the folder picker.
  struct Waiting {
    std::string title;
    forms::Form* form = nullptr;
    const forms::MessageBoxRequest* box = nullptr;
    const forms::FileDialogRequest* file = nullptr;
  };
  // When set, such a window waits on this instead of failing: it returns true once something
  // was queued for the window's title (a form then takes it at once, even typing queued without
  // a press, so that a person sees each change as it happens), false to fail as without it.
  std::function<bool(const Waiting&)> AwaitAnswer;
  // Told when a form starts showing (true) and when it has closed (false), nested forms in
  // order; the form is not touched after the second call.
  std::function<void(forms::Form* form, bool shown)> WindowShown;

 private:
  struct Action {
    enum Kind { TypeText, Press, PressLater, Look, PressWhenDue } kind;
    std::string control;
    std::string text;
    int turns = 0;
  };
  struct Entry {
    std::string title;
    std::vector<Action> actions;
    bool complete = false;
  };

  // The button a press queued by AnswerWhenDue gets, as the window now is.
  virtual std::string ChoosePress(forms::Form& form);

  // The first complete entry for the title; with `partial`, the first one at all.
  std::optional<Entry> Take(const std::string& title, bool partial = false);
  // Take, or when nothing is queued and AwaitAnswer queues something, what it queued.
  std::optional<Entry> TakeOrAwait(const Waiting& waiting);
  void Fail(const std::string& what);
  void Say(const std::string& text);
  void Perform(forms::Form& form, const Action& action);

  void PressAfter(forms::Form& form, const std::string& button, int turns,
                  const std::weak_ptr<bool>& shown);

  std::deque<Entry> queue_;
  // Alive while a window is shown from ShowModal; delayed presses hold it weakly.
  std::shared_ptr<bool> shown_;
  forms::Menu* openMenu_ = nullptr;
  std::optional<std::string> failure_;
};

}  // namespace kov::substitute
