/*
 * Plays a script of a person's actions against the dialogs of this process, on a thread of its
 * own. The constructor parses each line into a verb, a window caption and the verb's arguments,
 * then starts Play. Each line waits for a visible dialog of that caption, writes what it shows
 * into the transcript, and performs the action through Act, which sends the messages from a
 * detached thread so that the person can go on while the window's owner is busy. Once the script
 * ends, any window still up is recorded as a failure and closed. Finish stops the player while
 * pumping this thread's messages, and answers the failures.
 */
#include "ScriptedPerson.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <sstream>

#include "WindowRobot.h"
#include "forms/Control.h"
#include "win32/WideText.h"
#include "win32/dialogs/FormWindow.h"

namespace kov::testing {
namespace {

// One polling step, and how long a ready window is looked at before it is taken.
constexpr int kStepMs = 20;
constexpr int kReadMs = 150;
// The file name box of the system's open and save dialogs (cmb13, or edt1 in the old style).
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;

// Class names longer than 63 characters come back cut.
std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return win32::ToUtf8(name, wcslen(name));
}

// The dialogs of this process on the screen: the add-in's forms, message boxes, file dialogs.
std::vector<HWND> DialogsUp() {
  std::vector<HWND> up;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
            ClassOf(window) == "#32770") {
          reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&up));
  return up;
}

bool SameCaption(const std::string& a, const std::string& b) {
  return forms::WithoutAccelerator(a) == forms::WithoutAccelerator(b);
}

// The low style bits say what kind of button it is.
LONG ButtonType(HWND button) { return GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK; }

// A control of the window by the form's name for it, else by its caption; visible ones first.
HWND ControlNamed(HWND window, const std::string& name) {
  HWND hidden = nullptr;
  for (HWND child : Controls(window)) {
    // A control matches by its form name or by its caption. The first hidden match is kept in case
    // no visible one follows.
    if (win32::FormWindow::ControlName(child) != name && !SameCaption(TextOf(child), name)) {
      continue;
    }
    if (IsWindowVisible(child)) return child;
    if (hidden == nullptr) hidden = child;
  }
  return hidden;
}

HWND ButtonCaptioned(HWND window, const std::string& caption) {
  for (HWND child : Controls(window)) {
    if (IsWindowVisible(child) && ClassOf(child) == "Button" && SameCaption(TextOf(child), caption))
      return child;
  }
  return nullptr;
}

HWND FirstVisible(HWND window, const char* className) {
  for (HWND child : Controls(window)) {
    if (IsWindowVisible(child) && ClassOf(child) == className) return child;
  }
  return nullptr;
}

// Sends synchronously the WM_COMMAND a control would send to its parent.
void Command(HWND window, int id, int code, HWND control) {
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)),
               reinterpret_cast<LPARAM>(control));
}

// One list-view row as text: a check mark when the list has checkboxes (state image 2 is checked),
// then the cells joined by " | ", as in "[x] a | b". Cells longer than 511 characters are cut.
std::string ListViewRow(HWND list, int row, int columns) {
  std::string text;
  const auto state = static_cast<UINT>(
      SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
  if ((SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES) != 0) {
    text = ((state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? "[x] " : "[ ] ";
  }
  for (int column = 0; column < columns; ++column) {
    wchar_t cell[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = cell;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (column > 0) text += " | ";
    text += win32::ToUtf8(cell, wcslen(cell));
  }
  return text;
}

}  // namespace

// An action in flight: the window it targets, and `done`, which the action's thread sets once its
// sends return.
struct ScriptedPerson::Pending {
  HWND window = nullptr;
  std::atomic<bool> done{false};
};

// Parses every line before the player starts. For example, `type "Options" txtName some text`
// gives verb "type", title "Options", control "txtName" and text "some text". `list "Find"
// dblclick 2` gives text "dblclick" and number 2. std::quoted also reads an unquoted word as it
// is.
ScriptedPerson::ScriptedPerson(const std::string& script, int patienceMs,
                               const std::string& screenshots)
    : patienceMs_(patienceMs), screenshots_(screenshots) {
  std::istringstream in(script);
  std::string source;
  while (std::getline(in, source)) {
    if (!source.empty() && source.back() == '\r') source.pop_back();
    std::istringstream words(source);
    Line line;
    line.source = source;
    words >> line.verb >> std::quoted(line.title);
    // Blank lines carry no verb and are skipped.
    if (line.verb.empty()) continue;
    // The last word may be quoted, as a scenario writes "Next>" or a text with blanks.
    const auto last = [&words] {
      std::string rest;
      words >> std::ws;
      if (words.peek() == '"') {
        words >> std::quoted(rest);
      } else {
        std::getline(words, rest);
      }
      return rest;
    };
    if (line.verb == "answer") {
      line.text = last();
    } else if (line.verb == "type" || line.verb == "spin") {
      words >> std::quoted(line.control);
      line.text = last();
    } else if (line.verb == "list") {
      words >> line.text;
      words >> line.number;
    } else if (line.verb == "answer-during") {
      words >> std::quoted(line.text) >> line.number;
    } else {
      // An unknown verb is reported and its line dropped; the lines after it are still parsed.
      Fail("the person does not know: " + source);
      continue;
    }
    lines_.push_back(std::move(line));
  }
  // Started last, so lines_ is complete and never changes while Play reads it.
  thread_ = std::thread([this] { Play(); });
}

ScriptedPerson::~ScriptedPerson() { Finish(); }

// stop_ makes Play leave its idle loop and close what is up. Once the thread has been joined,
// further calls only answer the failures; the destructor calls this too.
std::string ScriptedPerson::Finish() {
  if (thread_.joinable()) {
    stop_ = true;
    // The windows may be this thread's: they answer the person only while it pumps.
    while (!finished_) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(kStepMs);
    }
    thread_.join();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return failures_;
}

std::string ScriptedPerson::Transcript() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return transcript_;
}

// Stops at the first line that fails. `played_` is true only when every line ran and no stop came
// first.
void ScriptedPerson::Play() {
  bool failed = false;
  for (const Line& line : lines_) {
    if (stop_) break;
    if (!PlayLine(line)) {
      failed = true;
      break;
    }
  }
  played_ = !failed && !stop_;
  // Every window that comes now has nothing queued for it: one still up at a second look is
  // the script's failure (at the first it may be closing after the last press).
  while (!stop_) {
    // Looks every 200 ms (10 steps of 20 ms) until Finish asks to stop.
    Sleep(10 * kStepMs);
    if (!DialogsUp().empty()) {
      Sleep(10 * kStepMs);
      CloseWhatIsUp(true);
    }
  }
  // What the add-in under test still waits on is closed, so that its caller gets control back.
  for (int tries = 0; tries < 100; ++tries) {
    bool busy = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& pending : pending_) busy = busy || !pending->done;
    }
    if (!busy && DialogsUp().empty()) break;
    CloseWhatIsUp(false);
    Sleep(50);
  }
  finished_ = true;
}

bool ScriptedPerson::PlayLine(const Line& line) {
  // Only queued here; the next Press on a window of the same caption uses it.
  if (line.verb == "answer-during") {
    during_.push_back({line.title, line.text, line.number});
    return true;
  }
  HWND window = AwaitTurn(line.title);
  if (window == nullptr) {
    std::string up;
    for (HWND dialog : DialogsUp()) up += " \"" + TextOf(dialog) + "\"";
    Fail("no window \"" + line.title + "\" came for: " + line.source +
         (up.empty() ? " (none up)" : " (up:" + up + ")"));
    return false;
  }
  // A window is described again only when it changes, except that an answer always describes the
  // window first.
  if (window != described_ || line.verb == "answer") {
    Describe(window);
    described_ = window;
  }
  if (line.verb == "answer") return Press(window, line);
  if (line.verb == "list") {
    HWND list = FirstVisible(window, "SysListView32");
    if (list == nullptr) {
      Fail("\"" + line.title + "\" has no list for: " + line.source);
      return false;
    }
    return ListAction(window, list, line.text, line.number);
  }
  return TypeInto(window, line);
}

HWND ScriptedPerson::AwaitTurn(const std::string& title) {
  // Ready when seen so twice, a moment apart: a person reads a window before acting on it, and a
  // window closing after the last press is not taken for the next one of its caption.
  const auto ready = [this, &title](HWND window) {
    return !Busy(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
           TextOf(window) == title;
  };
  // Only the steps are counted, so the wait can run past patienceMs_ by the time the checks take.
  for (int waited = 0; waited <= patienceMs_ && !stop_; waited += kStepMs) {
    for (HWND window : DialogsUp()) {
      if (!ready(window)) continue;
      // Its thread back in its message loop: the window is built and drawn.
      DWORD_PTR ignored = 0;
      // Returns once the window's thread has handled a message, or after patienceMs_.
      SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(patienceMs_),
                          &ignored);
      Sleep(kReadMs);
      if (ready(window)) return window;
    }
    Sleep(kStepMs);
  }
  return nullptr;
}

// A window is busy while an action sent to it has not returned.
bool ScriptedPerson::Busy(HWND window) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& pending : pending_) {
    if (pending->window == window && !pending->done) return true;
  }
  return false;
}

// The sends run on a detached thread, so a modal loop or long work started by the press does not
// block the player. The Pending entry is shared by pending_ and that thread.
void ScriptedPerson::Act(HWND window, std::function<void()> action) {
  auto pending = std::make_shared<Pending>();
  pending->window = window;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(pending);
  }
  std::thread([pending, action = std::move(action)] {
    action();
    pending->done = true;
  }).detach();
}

bool ScriptedPerson::Press(HWND window, const Line& line) {
  const std::string& button = line.text;
  Say("> " + button);
  // A file-name box without a form control name marks a system file dialog rather than one of the
  // add-in's forms.
  const auto fileBox = [window](int id) {
    HWND box = GetDlgItem(window, id);
    return box != nullptr && win32::FormWindow::ControlName(box).empty();
  };
  if (fileBox(kFileNameCombo) || fileBox(kFileNameEdit)) {
    // A file dialog takes the path into its name box, or Cancel.
    if (button == "Cancel") {
      Act(window,
          [window] { Command(window, IDCANCEL, BN_CLICKED, GetDlgItem(window, IDCANCEL)); });
      return true;
    }
    const int box = fileBox(kFileNameCombo) ? kFileNameCombo : kFileNameEdit;
    // The script's answer is the path itself, put into the name box before OK.
    SetDlgItemTextW(window, box, win32::ToWide(button).c_str());
    Act(window, [window] { Command(window, IDOK, BN_CLICKED, GetDlgItem(window, IDOK)); });
    return true;
  }
  std::function<void()> press;
  // "Esc", "Enter" and "Close" are keys or the close box. Any other answer is a button, found by
  // caption and then by control name; a disabled one counts as missing.
  if (button == "Esc") {
    press = [window] { Command(window, IDCANCEL, BN_CLICKED, nullptr); };
  } else if (button == "Enter") {
    press = [window] { Command(window, IDOK, BN_CLICKED, nullptr); };
  } else if (button == "Close") {
    press = [window] { SendMessageW(window, WM_CLOSE, 0, 0); };
  } else {
    HWND control = ButtonCaptioned(window, button);
    if (control == nullptr) control = ControlNamed(window, button);  // "cmdManage(0)"
    if (control == nullptr || IsWindowEnabled(control) == FALSE) {
      Fail("\"" + line.title + "\" has no button " + button + " to press for: " + line.source);
      return false;
    }
    const int id = GetDlgCtrlID(control);
    press = [window, id, control] { Command(window, id, BN_CLICKED, control); };
  }
  Act(window, press);
  // A press queued to come while this one's work is under way: the work yields to the message
  // loop, where the second press is handled.
  for (auto during = during_.begin(); during != during_.end(); ++during) {
    if (during->title != line.title) continue;
    const During queued = *during;
    during_.erase(during);
    // Waits up to turns × 20 ms for the first press's work to still be under way: for example, 5
    // turns wait at most 100 ms.
    for (int waited = 0; waited < queued.turns * kStepMs && Busy(window); waited += kStepMs) {
      Sleep(kStepMs);
    }
    if (!Busy(window)) break;  // the work ended sooner: nothing to press
    Say("> " + queued.button + " (while busy)");
    if (queued.button == "Close") {
      Act(window, [window] { SendMessageW(window, WM_CLOSE, 0, 0); });
    } else if (HWND second = ButtonCaptioned(window, queued.button)) {
      const int id = GetDlgCtrlID(second);
      Act(window, [window, id, second] { Command(window, id, BN_CLICKED, second); });
    } else {
      Fail("\"" + line.title + "\" has no button " + queued.button + " while busy");
      return false;
    }
    break;
  }
  return true;
}

bool ScriptedPerson::TypeInto(HWND window, const Line& line) {
  HWND control = ControlNamed(window, line.control);
  if (control == nullptr) {
    Fail("\"" + line.title + "\" has no control " + line.control + " for: " + line.source);
    return false;
  }
  const std::string kind = ClassOf(control);
  const std::string text = line.text;
  const int id = GetDlgCtrlID(control);
  // For a list view the text holds the action and its row, as in "check 2".
  if (kind == "SysListView32") {
    std::istringstream words(text);
    std::string action;
    int row = 0;
    words >> action >> row;
    return ListAction(window, control, action, row);
  }
  if (kind == "msctls_updown32") {
    // Text that is not a number gives 0.
    const int target = std::atoi(text.c_str());
    Act(window, [window, control, id, target] {
      NMUPDOWN change{};
      change.hdr.hwndFrom = control;
      change.hdr.idFrom = static_cast<UINT_PTR>(id);
      change.hdr.code = UDN_DELTAPOS;
      change.iPos = static_cast<int>(SendMessageW(control, UDM_GETPOS32, 0, 0));
      // Sends the change the arrows would ask for: from 3 to 7 it asks +4. The dialog's handler
      // does the moving, and no change sends nothing.
      change.iDelta = target - change.iPos;
      if (change.iDelta != 0) {
        SendMessageW(window, WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change));
      }
    });
    return true;
  }
  if (kind == "ListBox") {
    const auto row =
        static_cast<int>(SendMessageW(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(win32::ToWide(text).c_str())));
    if (row < 0) {
      Fail("\"" + line.title + "\" has no row \"" + text + "\" in " + line.control);
      return false;
    }
    Act(window, [window, control, id, row] {
      SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      // LB_SETCURSEL does not notify the parent, so the change is sent as the list would send it.
      Command(window, id, LBN_SELCHANGE, control);
    });
    return true;
  }
  if (kind == "Edit") {
    Act(window, [window, control, id, text] {
      SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(win32::ToWide(text).c_str()));
      Command(window, id, EN_CHANGE, control);
    });
    return true;
  }
  if (kind == "Button") {
    const LONG type = ButtonType(control);
    const bool checkBox = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                          type == BS_AUTO3STATE;
    if (checkBox) {
      // A click steps the box; the person clicks until it shows the wanted state.
      const WPARAM wanted = text == "1" ? BST_CHECKED : BST_UNCHECKED;
      Act(window, [window, control, id, wanted] {
        // Three clicks at most are enough for a three-state box to come round to any state.
        for (int clicks = 0; clicks < 3; ++clicks) {
          if (static_cast<WPARAM>(SendMessageW(control, BM_GETCHECK, 0, 0)) == wanted) break;
          Command(window, id, BN_CLICKED, control);
        }
      });
      return true;
    }
    // Any other button is clicked, whatever the text.
    Act(window, [window, control, id] { Command(window, id, BN_CLICKED, control); });
    return true;
  }
  Fail("\"" + line.title + "\" cannot take typing into " + line.control + " (" + kind + ")");
  return false;
}

bool ScriptedPerson::ListAction(HWND window, HWND list, const std::string& action, int row) {
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  // Rows are counted from 1. A double click with row 0 acts on the current selection; every other
  // action needs a row from 1 to the count.
  const bool numbered = action != "dblclick" || row > 0;
  if (numbered && (row < 1 || row > count)) {
    Fail("the list has no row " + std::to_string(row) + " (" + std::to_string(count) + " rows)");
    return false;
  }
  const int id = GetDlgCtrlID(list);
  Act(window, [window, list, id, action, row] {
    const auto setState = [list](int index, UINT state, UINT mask) {
      LVITEMW change{};
      change.stateMask = mask;
      change.state = state;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&change));
    };
    if (action == "check" || action == "uncheck") {
      // State image 2 is the checked box and 1 the unchecked one.
      setState(row - 1, INDEXTOSTATEIMAGEMASK(action == "check" ? 2 : 1), LVIS_STATEIMAGEMASK);
      return;
    }
    if (row > 0) {
      setState(row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    if (action == "dblclick") {
      NMITEMACTIVATE click{};
      click.hdr.hwndFrom = list;
      click.hdr.idFrom = static_cast<UINT_PTR>(id);
      click.hdr.code = NM_DBLCLK;
      // The double click goes to the first selected row, or -1 when none is selected.
      click.iItem = static_cast<int>(
          SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      SendMessageW(window, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }
  });
  return true;
}

void ScriptedPerson::Describe(HWND window) {
  // The transcript shows the caption, then one line for each visible control: group boxes, radio
  // and check marks, buttons in brackets, "name: text" for edit boxes and spinners, and list rows
  // indented.
  std::string seen = "== " + TextOf(window) + "\n";
  for (HWND child : Controls(window)) {
    const std::string kind = ClassOf(child);
    if (!IsWindowVisible(child)) continue;
    const std::string text = TextOf(child);
    const std::string name = win32::FormWindow::ControlName(child);
    if (kind == "Button") {
      const LONG type = ButtonType(child);
      const auto check = SendMessageW(child, BM_GETCHECK, 0, 0);
      if (type == BS_GROUPBOX) {
        seen += "-- " + text + " --\n";
      } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        seen += std::string(check == BST_CHECKED ? "(o) " : "( ) ") + text + "\n";
      } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        seen += "[" + text + "]" + (IsWindowEnabled(child) ? "" : " (disabled)") + "\n";
      } else {
        seen += std::string(check == BST_CHECKED         ? "[x] "
                            : check == BST_INDETERMINATE ? "[-] "
                                                         : "[ ] ") +
                text + "\n";
      }
    } else if (kind == "Edit") {
      seen += (name.empty() ? std::string("text") : name) + ": " + text + "\n";
    } else if (kind == "msctls_updown32") {
      seen += name + ": " + std::to_string(SendMessageW(child, UDM_GETPOS32, 0, 0)) + "\n";
    } else if (kind == "ListBox") {
      const int rows = static_cast<int>(SendMessageW(child, LB_GETCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) {
        wchar_t cell[512] = {};
        // Rows of 512 characters or more are left out rather than cut.
        if (SendMessageW(child, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) >= 512) continue;
        SendMessageW(child, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(cell));
        seen += "  " + win32::ToUtf8(cell, wcslen(cell)) + "\n";
      }
    } else if (kind == "SysListView32") {
      const HWND header = reinterpret_cast<HWND>(SendMessageW(child, LVM_GETHEADER, 0, 0));
      const int columns =
          header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
      const int rows = static_cast<int>(SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) seen += "  " + ListViewRow(child, row, columns) + "\n";
    } else if (!text.empty()) {
      seen += text + "\n";
    }
  }
  Say(seen);
  ++looks_;
  if (!screenshots_.empty()) {
    std::string name;
    // The file name is the caption in lower case, with each run of other characters made one '-':
    // "Save As..." gives "save-as-". The turn is two digits, so the third look is "03".
    for (const char c : TextOf(window)) {
      if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else if (!name.empty() && name.back() != '-') {
        name += '-';
      }
    }
    char turn[8];
    std::snprintf(turn, sizeof turn, "%02d", looks_);
    if (!SaveScreenshot(window, "win32-" + screenshots_ + "-" + turn + "-" + name)) {
      Fail("the screenshot of \"" + TextOf(window) + "\" is blank");
    }
  }
  // The add-in's own forms name their controls; the system's boxes lay themselves out.
  bool form = false;
  // Layout is checked only for windows where at least one control has a form name.
  for (HWND child : Controls(window)) form = form || !win32::FormWindow::ControlName(child).empty();
  if (form) {
    const std::string faults = LayoutFaults(window);
    if (!faults.empty()) Fail("\"" + TextOf(window) + "\" as shown:\n" + faults);
  }
}

void ScriptedPerson::Say(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  transcript_ += text;
  // Each entry ends its own line.
  if (!text.empty() && text.back() != '\n') transcript_ += "\n";
}

void ScriptedPerson::Fail(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A window looked at again with the same fault says it once.
  if (failures_.find(text + "\n") == std::string::npos) failures_ += text + "\n";
}

void ScriptedPerson::CloseWhatIsUp(bool asFailure) {
  for (HWND window : DialogsUp()) {
    // The innermost first: a window a modal one disabled waits for that one.
    if (!IsWindowEnabled(window)) continue;
    if (asFailure) {
      if (Busy(window)) continue;  // still at the last press's work, about to close
      Describe(window);
      Fail("a window nobody answered: \"" + TextOf(window) + "\"");
    }
    // Both IDCANCEL and WM_CLOSE are posted, then it waits up to a second for the window to go.
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(window, WM_CLOSE, 0, 0);
    AwaitGone(window, 1000);
  }
}

}  // namespace kov::testing
