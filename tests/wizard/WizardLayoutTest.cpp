/*
 * Drives the folder wizard with a scripted person and checks its layout each time the person would
 * see it. The fixture's constructor hooks the person's window and transcript callbacks, so every
 * transcript line checks the shown frmWizard against a default-constructed one: layout problems,
 * dialog size and result list bounds go into a set tagged with caption and step, and the largest
 * result count is kept. WalkEveryBar queues the answers before Run starts the wizard, which
 * consumes them; Run then requires no scripted failure and no unused answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "model/Ctab4.h"
#include "support/LayoutCheck.h"
#include "wizard/MailWizardFixture.h"
#include "wizard/RunFolderWizard.h"
#include "wizard/frmWizard.h"

namespace kov {
namespace {

using outlook::Prop;

// Walks the wizard with a scripted person and looks at its layout every time the person sees
// it: when it shows, after every press, and while the analysis runs.
class WizardLayoutTest : public testing::MailWizardTest {
 protected:
  WizardLayoutTest() {
    // A transcript line after each press gives Check a call after every press, not only when a
    // window appears.
    user_.DescribeAfterEachPress = true;
    user_.WindowShown = [this](forms::Form* form, bool shown) {
      // wizard_ is cleared when the wizard hides, so a closed dialog is never checked.
      if (auto* wizard = dynamic_cast<frmWizard*>(form)) wizard_ = shown ? wizard : nullptr;
    };
    user_.Transcript = [this](const std::string& text) {
      transcript_ += text + "\n";
      if (wizard_ != nullptr && wizard_->IsShown()) Check(*wizard_);
    };
  }

  void Check(const frmWizard& wizard) {
    const std::string where =
        "\"" + wizard.Caption + "\" step " + std::to_string(wizard.CurrentStep()) + ": ";
    // Every step seen is recorded; each folder kind must show steps 0 through 4.
    steps_.insert(wizard.CurrentStep());
    for (const std::string& problem : testing::LayoutProblems(wizard))
      problems_.insert(where + problem);
    // The dialog must keep the size of a newly constructed frmWizard at every step.
    if (wizard.DialogWidth != designed_.DialogWidth ||
        wizard.DialogHeight != designed_.DialogHeight) {
      problems_.insert(where + "the dialog is " + std::to_string(wizard.DialogWidth) + " x " +
                       std::to_string(wizard.DialogHeight));
    }
    if (wizard.lsvResult.Bounds != designed_.lsvResult.Bounds)
      problems_.insert(where + "the result list moved or grew");
    // The largest list count seen at any check, so the 210-proposal test can see that all rows
    // were listed.
    rows_ = std::max(rows_, wizard.lsvResult.Count());
  }

  // Every bar the wizard offers for the folder, each through all its steps: the analysis is
  // looked at through a Help press while it runs.
  void WalkEveryBar(const std::string& folder, const std::vector<std::string>& positions,
                    bool limit = true) {
    const std::string start = "Kovelin Organizer - Folder Wizard (" + folder + ")";
    user_.Answer(start, "Next>");
    for (const std::string& position : positions) {
      const std::string title = "Kovelin Organizer - " + position + " Tabs Setup (" + folder + ")";
      if (!limit) user_.Type(title, "chkMax", "0");
      // One Help press while the analysis is busy gives a check during the run; the two Next>
      // presses and Finish that follow walk the later steps.
      user_.PressWhileBusy(title, "Help", 1);
      user_.Answer(title, "Next>");
      user_.Answer(title, "Next>");
      user_.Answer(title, "Finish");
    }
  }

  void Run(const std::string& path, int16_t bars) {
    Ctab4 tabs;
    tabs.SetFolder(Folder(path));
    FolderSettings settings;
    EXPECT_TRUE(RunFolderWizard(tabs, bars, settings, true));
    EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure() << transcript_;
    EXPECT_TRUE(user_.Unused().empty());
  }

  std::string Problems() const {
    std::string text;
    for (const std::string& problem : problems_) text += problem + "\n";
    return text;
  }

  // Built once and never shown; its size and result list bounds are the layout every step is held
  // to.
  const frmWizard designed_;
  frmWizard* wizard_ = nullptr;
  std::set<int16_t> steps_;
  std::set<std::string> problems_;
  int32_t rows_ = 0;
};

TEST_F(WizardLayoutTest, EveryStepOfEveryFolderKindFitsOneFixedSize) {
  ASSERT_GT(designed_.DialogWidth, 0);
  ASSERT_GT(designed_.DialogHeight, 0);
  // Each analyzer offers its own modes (with "All Views" after them) and its own bars: a notes
  // folder has no Left bar.
  const std::vector<std::string> all = {"Top", "Right", "Bottom", "Left"};
  struct Case {
    const char* path;
    const char* name;
    std::vector<std::string> positions;
  };
  const Case cases[] = {
      {"\\\\Mailbox\\Inbox", "Inbox", all},
      {"\\\\Mailbox\\Sent Items", "Sent Items", all},
      {"\\\\Mailbox\\Contacts", "Contacts", all},
      {"\\\\Mailbox\\Calendar", "Calendar", all},
      {"\\\\Mailbox\\Tasks", "Tasks", all},
      {"\\\\Mailbox\\Notes", "Notes", {"Top", "Right", "Bottom"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps_.clear();
    WalkEveryBar(c.name, c.positions);
    Run(c.path, 60);
    EXPECT_EQ(steps_, (std::set<int16_t>{0, 1, 2, 3, 4}));
  }
  EXPECT_EQ(Problems(), "");
}

TEST_F(WizardLayoutTest, TwoHundredProposalsScrollInTheList) {
  std::vector<testing::MailSpec> mails;
  // 210 mails from 210 distinct senders, so the mail analysis has that many different senders to
  // propose.
  for (int i = 0; i < 210; ++i) {
    const std::string sender = "Sender " + std::to_string(i);
    mails.push_back(
        {"m" + std::to_string(i),
         {{Prop::Subject, Variant("note " + std::to_string(i))},
          {Prop::SenderName, Variant(sender)},
          {Prop::SenderEmailAddress, Variant("s" + std::to_string(i) + "@example.com")}}});
  }
  Fill("\\\\Mailbox\\Inbox", mails);
  WalkEveryBar("Inbox", {"Top"}, false);
  Run("\\\\Mailbox\\Inbox", 0);
  EXPECT_EQ(rows_, 210);
  EXPECT_EQ(Problems(), "");
}

}  // namespace
}  // namespace kov
