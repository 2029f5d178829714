/*
 * Tests the form toolkit through a Sample form whose event handlers each append a token and a
 * space to clicks, so a test checks which events fired, and in what order, by comparing one
 * string. Values set from code raise the same events a person's actions do, but only a person is
 * refused by a disabled or hidden control. ShowModal hands the form to a scripted user, either the
 * session's user_ or a person installed with ScopedModalDriver. That user applies queued typing,
 * then a press, and records the form in the transcript. List views and menus are checked through
 * their Describe text.
 */
#include <gtest/gtest.h>

#include "base/ComError.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/ListView.h"
#include "forms/Menu.h"
#include "support/AddinSession.h"
#include "user/ScriptedUser.h"

namespace kov::forms {
namespace {

// OK and Cancel unload the form; every other handler only records its token.
class Sample : public Form {
 public:
  Sample() : Form("Sample") {
    cmdOK.Caption = "&OK";
    cmdOK.Default = true;
    cmdCancel.Caption = "Cancel";
    cmdCancel.Cancel = true;
    chk.Caption = "Check";
    opt1.Caption = "One";
    opt2.Caption = "Two";
    cmdOK.Click = [this] {
      clicks += "ok ";
      Unload();
    };
    cmdCancel.Click = [this] {
      clicks += "cancel ";
      Unload();
    };
    chk.Click = [this] { clicks += "chk" + std::to_string(chk.Value()) + " "; };
    txt.Change = [this] { clicks += "txt "; };
    opt1.Click = [this] { clicks += "opt1 "; };
    opt2.Click = [this] { clicks += "opt2 "; };
  }
  Label lbl{this, "lbl"};
  CheckBox chk{this, "chk"};
  OptionButton opt1{this, "opt1"};
  OptionButton opt2{this, "opt2"};
  TextBox txt{this, "txt"};
  Button cmdOK{this, "cmdOK"};
  Button cmdCancel{this, "cmdCancel"};
  std::string clicks;
  int32_t hwndWhileShown = 0;
  bool liveWhileShown = false;

 protected:
  // Runs only when the form is closed through its frame: unloading from OK or Cancel leaves just
  // "ok " or "cancel ".
  void Form_QueryUnload() override { clicks += "frame "; }
};

class ControlsTest : public testing::AddinSession {};

TEST_F(ControlsTest, ValuesSetFromCodeRaiseTheSameEventsAsAPerson) {
  Sample form;
  form.chk.SetValue(1);
  form.chk.SetValue(1);  // no change, no event
  // A person's click on a checked box clears it, hence chk0.
  form.chk.PerformClick();
  form.txt.SetText("a");
  // Setting the same text again raises no second Change.
  form.txt.SetText("a");
  form.opt1.SetValue(true);
  // The option buttons exclude each other, so choosing opt2 clears opt1.
  form.opt2.PerformClick();
  // Traced: chk1 from the first SetValue, chk0 from the click, txt once, then opt1 and opt2.
  EXPECT_EQ(form.clicks, "chk1 chk0 txt opt1 opt2 ");
  EXPECT_FALSE(form.opt1.Value());
  EXPECT_TRUE(form.opt2.Value());
}

TEST_F(ControlsTest, AMultiLineBoxTakesTypedLineBreaksAndAOneLineBoxKeepsTheText) {
  struct Case {
    bool multiLine;
    std::string typed;
    std::string text;
  };
  // A multi-line box turns typed \r and \n escapes into real breaks, but a backslash followed by
  // anything else, or at the end, stays as typed; a one-line box keeps every character.
  const Case cases[] = {
      {true, "Quote\\r\\nTender", "Quote\r\nTender"},
      {true, "a\\nb\\", "a\nb\\"},
      {true, "C:\\temp", "C:\\temp"},
      {false, "Quote\\r\\nTender", "Quote\\r\\nTender"},
  };
  for (const auto& c : cases) {
    Sample form;
    form.txt.MultiLine = c.multiLine;
    form.txt.Type(c.typed);
    EXPECT_EQ(form.txt.Text(), c.text) << c.typed;
  }
}

TEST_F(ControlsTest, DisabledOrHiddenControlsRefuseAPerson) {
  Sample form;
  form.cmdOK.Enabled = false;
  EXPECT_THROW(form.cmdOK.PerformClick(), FormError);
  form.cmdOK.SetValue(true);  // code still can
  form.chk.Visible = false;
  EXPECT_THROW(form.chk.PerformClick(), FormError);
  form.txt.Enabled = false;
  EXPECT_THROW(form.txt.Type("x"), FormError);
  // Only the button's SetValue raised an event; the refused person actions raised none.
  EXPECT_EQ(form.clicks, "ok ");
}

TEST_F(ControlsTest, AShownFormHasALiveWindowAndPrintsItself) {
  Sample form;
  form.lbl.Caption = "Line one\r\nline two";
  int32_t hwnd = 0;
  form.cmdCancel.Click = [&] {
    hwnd = form.hWnd();
    EXPECT_TRUE(Os().Windows().IsWindow(hwnd));
    form.Unload();
  };
  user_.Type("Sample", "txt", "typed");
  user_.Type("Sample", "Check", "1");
  user_.Answer("Sample", "Esc");
  form.ShowModal();
  // Unload destroys the window the handler saw live.
  EXPECT_FALSE(Os().Windows().IsWindow(hwnd));
  EXPECT_FALSE(user_.Failure().has_value());
  // The form is printed before the queued typing is applied, so the box and the check still show
  // their starting values. The caption's breaks are escaped, and the default and cancel buttons
  // are tagged. Esc then presses the cancel button.
  EXPECT_EQ(transcript_,
            "Sample\n"
            "  Line one\\r\\nline two\n"
            "  [ ] Check\n"
            "  ( ) One\n"
            "  ( ) Two\n"
            "  txt: \"\"\n"
            "  [OK] (default)\n"
            "  [Cancel] (cancel)\n"
            "\n"
            "-> Esc\n");
  EXPECT_EQ(form.txt.Text(), "typed");
  EXPECT_EQ(form.chk.Value(), 1);
}

TEST_F(ControlsTest, TheDriverAnswersByCaptionEnterAndFrame) {
  struct Case {
    const char* answer;
    const char* clicks;
  };
  // An answer matches a caption with or without its & marker. Enter presses the default button,
  // and Close shuts the frame, which runs only QueryUnload.
  const Case cases[] = {{"OK", "ok "}, {"&OK", "ok "}, {"Enter", "ok "}, {"Close", "frame "}};
  for (const auto& c : cases) {
    Sample form;
    user_.Answer("Sample", c.answer);
    form.ShowModal();
    EXPECT_EQ(form.clicks, c.clicks) << c.answer;
  }
}

// A person who decides which button to press only when the press is due.
class ChoosingUser : public substitute::ScriptedUser {
 public:
  std::vector<std::string> offered;

 private:
  // Collects the caption of each button that is visible and enabled at the moment of the press,
  // then presses the first one, or closes the frame if there are none.
  std::string ChoosePress(Form& form) override {
    for (Control* control : form.Controls()) {
      auto* button = dynamic_cast<Button*>(control);
      if (button != nullptr && button->Visible && button->Enabled)
        offered.push_back(button->Caption);
    }
    return offered.empty() ? "Close" : offered.front();
  }
};

TEST_F(ControlsTest, APressChosenWhenDueSeesWhatTheTypingBeforeItChanged) {
  ChoosingUser person;
  ScopedModalDriver driver{person};
  Sample form;
  // This handler replaces the recording one, tying OK's Enabled to the box.
  form.chk.Click = [&form] { form.cmdOK.Enabled = form.chk.Value() == 1; };
  form.chk.SetValue(1);
  person.Type("Sample", "chk", "0");  // greys OK out
  // The press is chosen after the typing has run, so OK is already greyed out and only Cancel is
  // offered.
  person.AnswerWhenDue("Sample");
  form.ShowModal();
  EXPECT_FALSE(person.Failure().has_value()) << *person.Failure();
  EXPECT_EQ(person.offered, std::vector<std::string>{"Cancel"});
  EXPECT_EQ(form.clicks, "cancel ");
  EXPECT_TRUE(person.Unused().empty());
}

TEST_F(ControlsTest, UnqueuedWindowsAndRefusedActionsAreTheScriptsFailure) {
  {
    Sample form;
    // With nothing queued, the script records a failure and closes the form through its frame.
    form.ShowModal();
    ASSERT_TRUE(user_.Failure().has_value());
    EXPECT_NE(user_.Failure()->find("nothing was queued for the window \"Sample\""),
              std::string::npos);
    EXPECT_EQ(form.clicks, "frame ");
  }
  // Clears the first failure so that the second block's failure is its own.
  user_.ClearFailure();
  {
    Sample form;
    form.cmdOK.Enabled = false;
    user_.Answer("Sample", "OK");
    form.ShowModal();
    ASSERT_TRUE(user_.Failure().has_value());
    EXPECT_NE(user_.Failure()->find("\"OK\" cannot be used: it is disabled"), std::string::npos);
  }
}

TEST_F(ControlsTest, ListViewRowsAndChecks) {
  Sample form;
  ListView list(&form, "lsvResult");
  std::string events;
  list.ItemCheck = [&](int32_t i) { events += "check" + std::to_string(i) + " "; };
  list.ItemClick = [&](int32_t i) { events += "click" + std::to_string(i) + " "; };
  // Rows are numbered from 1; a position of 0 appends. Traced: B, then A inserted at 1 gives A B,
  // then C appended gives A B C. Item 2 is B, the checked row is C, and removing A moves the
  // selection from 2 to 1.
  list.Add(0, "", "B");
  list.Add(1, "", "A");
  list.Add(0, "", "C");
  list.Item(2).SubItems = {"12"};
  list.Select(2);
  list.SetChecked(3, true);
  list.SetChecked(3, true);
  list.Remove(1);
  EXPECT_EQ(list.SelectedIndex(), 1);
  EXPECT_EQ(events, "click2 check3 ");
  // Only two rows remain, so index 3 is out of range.
  EXPECT_THROW(list.Item(3), ComError);
  std::string out;
  list.Describe(out);
  EXPECT_EQ(out, "  lsvResult:\n  > [ ] B | 12\n    [x] C\n");
}

TEST_F(ControlsTest, MenusFindAndPickVisibleEnabledItems) {
  Menu menu("mnuMainOptions");
  int picked = 0;
  auto& rename = menu.AddItem("mnuRename", "&Rename");
  rename.Click = [&] { ++picked; };
  auto& hidden = menu.AddItem("mnuHidden", "Hidden");
  hidden.Visible = false;
  menu.AddItem("mnubl", "-");
  auto& off = menu.AddItem("mnuOff", "Off");
  off.Enabled = false;
  // Find matches a caption with its & marker removed, or an item's name as on the next lines;
  // hidden items are never found.
  ASSERT_EQ(menu.Find("Rename"), &rename);
  EXPECT_EQ(menu.Find("Hidden"), nullptr);
  menu.Find("mnuRename")->Pick();
  EXPECT_THROW(off.Pick(), FormError);
  EXPECT_EQ(picked, 1);
  std::string out;
  menu.Describe(out);
  // The separator prints as dashes, the hidden item is left out, and the disabled one is marked.
  EXPECT_EQ(out, "  Rename\n  ----\n  Off [disabled]\n");
}

}  // namespace
}  // namespace kov::forms
