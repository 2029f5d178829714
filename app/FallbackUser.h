// The person at the screen as a script plays it, who can also be told what to do with a window
// that nothing was queued for: a fallback chooses the answer when the window shows, queues it as
// a script would have, and reports it as the script lines (`type`, `answer`) that, queued before
// the action, make a later run answer the same way.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "user/ScriptedUser.h"

namespace kov::forms {
class Form;
}

namespace kov::sim {

class FallbackUser : public substitute::ScriptedUser {
 public:
  // What a window nothing was queued for gets: `form` gives the `type` lines to queue for it,
  // and `press` the button it then gets, chosen only when the press is due so that it sees
  // what that typing enabled and disabled. Left empty, such a window fails the run as it does
  // for a plain script.
  struct Chooser {
    std::function<std::vector<std::string>(const forms::Form& form, int attempt)> form;
    std::function<std::string(const forms::Form& form, int attempt)> press;
    std::function<std::string(const forms::MessageBoxRequest& request)> messageBox;
    std::function<std::string(const forms::FileDialogRequest& request)> fileDialog;
  };
  void SetFallback(Chooser chooser) { chooser_ = std::move(chooser); }

  // The lines the fallback queued since the last call, in the order it queued them.
  std::vector<std::string> TakeFallbackLines();

  void ShowModal(forms::Form& form) override;
  int32_t MessageBox(const forms::MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(const forms::FileDialogRequest& request) override;
  // A folder picker nothing was queued for is cancelled (when a fallback is set).
  std::optional<std::string> PickFolder(const std::string& title) override;

  // What a window's transcript says; the fallback watches it for a press that left the window
  // open, since the window then takes the next queued answer at once.
  void Heard(const std::string& text);
  // Whether a pop-up menu showed since the last call.
  bool TakeMenuShown() { return std::exchange(menuShown_, false); }

 private:
  std::string ChoosePress(forms::Form& form) override;
  bool Queued(const std::string& title) const;
  void QueueFor(const forms::Form& form);
  void Queue(const std::string& line);

  struct Open {
    forms::Form* form;
    int attempts;
  };
  Chooser chooser_;
  std::vector<Open> forms_;
  int boxes_ = 0;  // message boxes and file dialogs showing: their presses are not the form's
  std::vector<std::string> lines_;
  bool menuShown_ = false;
};

// A script word: quoted when it has a blank or is empty.
std::string ScriptWord(const std::string& word);

}  // namespace kov::sim
