/*
 * Checks the general options dialog and the first-entry activation prompt by scripting answers
 * before ShowModal, then reading the transcript and the registry. The fixture writes or deletes
 * the AllFolders value under the folders key, whose two characters the dialog shows in the ask box
 * and the command box, and reads it back as "(none)" when missing. TabCounts is stored beside it
 * and read through ReadShowTabCounts, and the tests check that writing one never changes the
 * other.
 */
#include <gtest/gtest.h>

#include "core/ProcessState.h"
#include "options/frmFirstEnableAsk.h"
#include "options/frmOptions.h"
#include "support/AddinSession.h"

namespace kov {
namespace {

class GeneralOptionsTest : public testing::AddinSession {
 protected:
  // A null value deletes AllFolders so the dialog finds it missing; any other value is stored as
  // given.
  void StoreAllFolders(const char* value) {
    if (value == nullptr) {
      state_.gobjRegistry->DeleteValue(state_.gstrRegFolders, "AllFolders");
      return;
    }
    int32_t type = 1;
    state_.gobjRegistry->SetValue(state_.gstrRegFolders, "AllFolders", value, type);
  }
  std::string AllFolders() {
    return state_.gobjRegistry->GetValue(state_.gstrRegFolders, "AllFolders", "(none)").ToString();
  }
};

TEST_F(GeneralOptionsTest, ShowsTheStoredSwitchesAndCancelWritesNothing) {
  struct Case {
    const char* stored;
    const char* ask;
    const char* command;
  };
  const std::string askBox =
      "] Ask whether to enable Kovelin Organizer when you enter the folder\n";
  const std::string commandBox = "] Enable \"Create Tab by Sender/Recipient\"\n";
  // A missing value reads as "10": asking on, the command off.
  const Case cases[] = {
      {nullptr, "x", " "}, {"1", "x", " "}, {"01", " ", "x"}, {"0", " ", " "}, {"11", "x", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    StoreAllFolders(c.stored);
    transcript_.clear();
    frmOptions dialog;
    // The person turns both boxes over, then thinks better of it.
    user_.Type("Kovelin Organizer Options", "chkAllFolder", std::string(c.ask) == "x" ? "0" : "1");
    user_.Type("Kovelin Organizer Options", "chkContextMenu",
               std::string(c.command) == "x" ? "0" : "1");
    user_.Answer("Kovelin Organizer Options", "Cancel");
    dialog.ShowModal();
    EXPECT_NE(transcript_.find("  [" + std::string(c.ask) + askBox), std::string::npos)
        << transcript_;
    EXPECT_NE(transcript_.find("  [" + std::string(c.command) + commandBox), std::string::npos)
        << transcript_;
    EXPECT_NE(transcript_.find("  [Apply] [disabled]\n"), std::string::npos) << transcript_;
    EXPECT_NE(transcript_.find("-> Cancel"), std::string::npos);
    EXPECT_FALSE(dialog.IsShown());
    // Cancel leaves the stored value exactly as seeded, even when it was missing.
    EXPECT_EQ(AllFolders(), c.stored ? c.stored : "(none)");
  }
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(GeneralOptionsTest, OkAndApplyWriteBothDigits) {
  StoreAllFolders("0");
  {
    frmOptions dialog;
    user_.Type("Kovelin Organizer Options", "chkContextMenu", "1");
    user_.Answer("Kovelin Organizer Options", "Apply");
    user_.Answer("Kovelin Organizer Options", "Cancel");
    dialog.ShowModal();
    // After Apply the button is disabled again.
    EXPECT_FALSE(dialog.cmdApply.Enabled);
  }
  // From "0", checking the command gives "01", so both digits are written.
  EXPECT_EQ(AllFolders(), "01");
  {
    frmOptions dialog;
    user_.Type("Kovelin Organizer Options", "chkAllFolder", "1");
    user_.Answer("Kovelin Organizer Options", "OK");
    dialog.ShowModal();
  }
  EXPECT_EQ(AllFolders(), "11");
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(GeneralOptionsTest, ItemCountsOnTabsAreOffUntilTurnedOnAndKeptApartFromAllFolders) {
  struct Case {
    const char* stored;  // "TabCounts" before the dialog
    const char* shown;
    const char* typed;
    const char* press;
    const char* after;
  };
  const Case cases[] = {
      {nullptr, " ", "1", "OK", "1"},
      {"1", "x", "0", "Apply", "0"},
      {"0", " ", "1", "Cancel", "0"},
      {"1", "x", "1", "Cancel", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "none") + " " + c.press);
    if (c.stored == nullptr) {
      state_.gobjRegistry->DeleteValue(state_.gstrRegFolders, "TabCounts");
    } else {
      int32_t type = 1;
      state_.gobjRegistry->SetValue(state_.gstrRegFolders, "TabCounts", c.stored, type);
    }
    // AllFolders is reseeded to "01" on each pass so each case can check that TabCounts alone
    // changed.
    StoreAllFolders("01");
    transcript_.clear();
    frmOptions dialog;
    user_.Type("Kovelin Organizer Options", "chkTabCounts", c.typed);
    user_.Answer("Kovelin Organizer Options", c.press);
    // Apply does not close the dialog, so a Cancel follows it.
    if (std::string(c.press) == "Apply") user_.Answer("Kovelin Organizer Options", "Cancel");
    dialog.ShowModal();
    EXPECT_NE(transcript_.find("  [" + std::string(c.shown) + "] Show item counts on tabs\n"),
              std::string::npos)
        << transcript_;
    EXPECT_EQ(ReadShowTabCounts(), std::string(c.after) == "1");
    EXPECT_EQ(AllFolders(), "01");
  }
  // The first-entry prompt's No to All rewrites "AllFolders" alone.
  StoreAllFolders("0");
  EXPECT_TRUE(ReadShowTabCounts());
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(GeneralOptionsTest, OptionsHelpAndKeywordListsButton) {
  frmOptions dialog;
  user_.Answer("Kovelin Organizer Options", "Help");
  user_.Answer("Kovelin Organizer - Customize Keyword Lists ", "Cancel");
  user_.Answer("Kovelin Organizer Options", "Customize keyword lists\u2026");
  user_.Answer("Kovelin Organizer Options", "Cancel");
  dialog.ShowModal();
  // Help calls the help API once with the options page's topic; the keyword lists button opens
  // that dialog, cancelled here.
  ASSERT_EQ(Os().HtmlHelp().Calls().size(), 1u);
  EXPECT_EQ(Os().HtmlHelp().Calls()[0].data,
            "Working_with_Kovelin_Organizer\\General_Kovelin_Organizer_Options.htm");
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
}

TEST_F(GeneralOptionsTest, ThePromptAnswersWithItsResult) {
  struct Case {
    const char* press;
    int16_t result;
  };
  // Esc gives the same result as No, the cancel button, Enter the same as Yes, the default, and
  // Close the same as Cancel.
  const Case cases[] = {{"Yes", 6}, {"No", 7},    {"No to All", 2}, {"Cancel", 5},
                        {"Esc", 7}, {"Enter", 6}, {"Close", 5}};
  for (const auto& c : cases) {
    user_.Answer("Kovelin Organizer - Activation", c.press);
    EXPECT_EQ(AskFirstEnable(Folder("\\\\Mailbox\\Inbox")), c.result) << c.press;
  }
  EXPECT_NE(transcript_.find("Do you want to enable Kovelin Organizer for \"Inbox\" folder?"),
            std::string::npos);
  EXPECT_NE(transcript_.find("[Yes] (default)"), std::string::npos);
  EXPECT_NE(transcript_.find("[No] (cancel)"), std::string::npos);
  EXPECT_FALSE(user_.Failure().has_value());
}

TEST_F(GeneralOptionsTest, ThePromptNamesTheFolderInEveryPlaceholder) {
  frmFirstEnableAsk prompt;
  prompt.Folder = Folder("\\\\Mailbox\\Sent Items");
  prompt.Label1.Caption = "# and # again";
  std::string shown;
  // The help handler runs while the prompt is up, so it sees the caption after every # was
  // replaced by the folder name.
  prompt.cmdHelp.Click = [&] { shown = prompt.Label1.Caption; };
  user_.Answer("Kovelin Organizer - Activation", "Help");
  user_.Answer("Kovelin Organizer - Activation", "No");
  prompt.ShowModal();
  EXPECT_EQ(shown, "Sent Items and Sent Items again");
  EXPECT_EQ(prompt.Folder, nullptr);  // forgotten on answering
}

}  // namespace
}  // namespace kov
