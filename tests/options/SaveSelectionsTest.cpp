// "Save current Tab selections" on the folder options page, with the folder shown in a window.
#include <gtest/gtest.h>

#include "core/ProcessState.h"
#include "options/BrastowOptions.h"
#include "tabbar/TabBarSession.h"

namespace kov {
namespace {

constexpr const char* kInbox = "\\\\Mailbox\\Inbox";

class SaveSelectionsTest : public TabBarSession {
 protected:
  // Each stored bar as "E/I:caption,…" (switch, selected tab, captions).
  std::string Stored() {
    std::string text;
    for (int16_t position = 0; position < 2; ++position) {
      const CTabPtr bar = GetMySettings(Folder(kInbox), position);
      if (!bar) return "unreadable";
      text += std::to_string(bar->Enable()) + "/" + std::to_string(bar->Index) + ":";
      for (const auto& tab : *bar->tabs) text += tab.TabCaption + ",";
      text += " ";
    }
    return text;
  }
};

TEST_F(SaveSelectionsTest, SavesTheSelectionsAndNeverEmptiesABarItCouldNotRead) {
  // Both bars on; tab selections are not restored, so the page offers to save them.
  Open("100110000000", {{{"A", "a"}, {"B", "b"}}, {{"C", "c"}, {"D", "d"}}});
  Click(0, 2);
  Click(1, 3);
  BrastowOptions page;
  page.Folder = Folder(kInbox);
  page.Show();
  ASSERT_TRUE(page.cmdSaveSettings.Enabled);

  // While the window reselects its folder the store hands out no bars: nothing is written.
  state_.ReselectInProgress = true;
  user_.Answer("Kovelin Organizer", "OK");
  page.cmdSaveSettings.PerformClick();
  state_.ReselectInProgress = false;
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
  EXPECT_TRUE(user_.Unused().empty());
  EXPECT_EQ(Stored(), "1/1:A,B, 1/1:C,D, ");

  page.cmdSaveSettings.PerformClick();
  EXPECT_EQ(Stored(), "1/2:A,B, 1/3:C,D, ");
}

}  // namespace
}  // namespace kov
