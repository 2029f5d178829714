/*
 * Tests Ctab4, the four tab bars bound to one folder. SetFolder loads the bars stored for the
 * folder. SaveSettings writes them back together with the folder's twelve-digit settings record.
 * ChangeFolder carries the loaded bars to another folder and rewrites sender filters for Sent
 * Items. The fault fixture makes one chosen write fail and checks that a save lands whole or not
 * at all.
 */
#include "model/Ctab4.h"

#include <gtest/gtest.h>

#include "core/ProcessState.h"
#include "model/FolderCommonSettings.h"
#include "model/FolderTabStore.h"
#include "support/AddinSession.h"
#include "support/WriteFaults.h"

namespace kov {
namespace {

// These are sender conditions as they appear in a mail folder. kTo and kCc are what ChangeFolder
// puts in their place for Sent Items, with kEmail's address moving into the Cc condition.
const std::string kFrom = "\"urn:schemas:httpmail:fromname\" LIKE '%Anna%'";
const std::string kEmail =
    "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%anna@x%'";
const std::string kTo = "\"urn:schemas:httpmail:displayto\" LIKE '%Anna%'";
const std::string kCc = "\"urn:schemas:httpmail:displaycc\" LIKE '%anna@x%'";

// Reads one bar, by 0-based slot, back as its filters, each followed by ";".
std::string Filters(const Ctab4& set, int position) {
  std::string text;
  for (const auto& tab : *set.tabs()[position]->tabs) text += tab.TabFilter + ";";
  return text;
}

class Ctab4Test : public testing::AddinSession {};

TEST_F(Ctab4Test, BindingLoadsAndSaveSettingsWritesAllFourBars) {
  {
    Ctab4 set;
    set.SetFolder(Folder("\\\\Mailbox\\Inbox"));
    ASSERT_TRUE(set.tabs()[0]);
    set.tabs()[0]->AddNewTab({"Anna", kFrom, ""});
    Ctab4::Bars bars = set.tabs();
    // A null slot is saved as an empty, disabled bar. In the record below, this turns digit 6
    // (TabEnabled[2]) from 1 to 0.
    bars[2].reset();  // an empty slot is written as an empty, hidden bar
    set.SetTabs(bars);
    // Digits 4 to 7 are TabEnabled[0..3], here 1, 0, 1, 1. After the save the stored record reads
    // "100100110000".
    FolderSettings settings = ParseFolderSettings("100101110000");
    set.SaveSettings(settings, true);
    EXPECT_EQ(settings.TabEnabled[2], 0);
  }
  // The record is stored under the folder's entry ID, here "EF2-Inbox".
  EXPECT_EQ(state_.gobjRegistry->GetValue(state_.gstrRegFolders, "EF2-Inbox", "").ToString(),
            "100100110000");
  Ctab4 again;
  again.SetFolder(Folder("\\\\Mailbox\\Inbox"));
  const auto bars = again.tabs();
  EXPECT_EQ(Filters(again, 0), kFrom + ";");
  // Each bar's Enable comes back from its TabEnabled digit, giving 1, 0, 0, 1.
  EXPECT_EQ(bars[0]->Enable(), 1);
  EXPECT_EQ(bars[1]->Enable(), 0);
  EXPECT_EQ(bars[2]->Enable(), 0);
  EXPECT_EQ(bars[2]->tabs->Count(), 0);
  EXPECT_EQ(bars[3]->Enable(), 1);
}

TEST_F(Ctab4Test, SaveSettingsReadsTheStoredRecordUnlessGivenOne) {
  Ctab4 set;
  set.SetFolder(Folder("\\\\Mailbox\\Inbox"));
  int32_t type = 1;
  state_.gobjRegistry->SetValue(state_.gstrRegFolders, "EF2-Inbox", "101001010000", type);
  FolderSettings ignored = ParseFolderSettings("111111111111");
  // Passed false, SaveSettings overwrites the given record with the one stored for the folder. The
  // bars take their Enable from it: "101001010000" has TabEnabled 0, 0, 1, 0.
  set.SaveSettings(ignored, false);
  EXPECT_EQ(EncodeFolderSettings(ignored), "101001010000");
  EXPECT_EQ(set.tabs()[1]->Enable(), 0);
  EXPECT_EQ(set.tabs()[2]->Enable(), 1);
  Ctab4 unbound;
  FolderSettings untouched;
  // With no folder bound, the record passed in is left as it was.
  unbound.SaveSettings(untouched, false);
  EXPECT_EQ(untouched, FolderSettings{});
}

TEST_F(Ctab4Test, ChangeFolderConvertsSenderAndRecipientFiltersForSentItems) {
  Ctab4 set;
  set.SetFolder(Folder("\\\\Mailbox\\Inbox"));
  set.tabs()[0]->AddNewTab({"Anna", kFrom + " OR " + kEmail, ""});
  set.tabs()[3]->AddNewTab({"Other", "\"urn:schemas:httpmail:subject\" LIKE '%x%'", ""});
  // After the move the sender conditions become recipient conditions, while the subject condition
  // is left alone.
  set.ChangeFolder(Folder("\\\\Mailbox\\Sent Items"));
  EXPECT_EQ(set.Folder()->Name(), "Sent Items");
  EXPECT_EQ(Filters(set, 0), kTo + " OR " + kCc + ";");
  EXPECT_EQ(Filters(set, 3), "\"urn:schemas:httpmail:subject\" LIKE '%x%';");
  set.ChangeFolder(Folder("\\\\Mailbox\\Inbox"));
  EXPECT_EQ(Filters(set, 0), kFrom + " OR " + kEmail + ";");
  // Moving on to a folder that is neither Inbox nor Sent Items keeps the filters in their Inbox
  // form.
  set.ChangeFolder(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(Filters(set, 0), kFrom + " OR " + kEmail + ";");
  // Nothing was saved by the moves.
  EXPECT_TRUE(Hidden("\\\\Mailbox\\Sent Items").empty());
  EXPECT_TRUE(Hidden("\\\\Mailbox\\Tasks").empty());
}

TEST_F(Ctab4Test, BindingToNothingReleasesTheBarsAndSavesNothing) {
  Ctab4 set;
  set.SetFolder(Folder("\\\\Mailbox\\Inbox"));
  set.tabs()[0]->AddNewTab({"Anna", kFrom, ""});
  std::weak_ptr<CTab> bar = set.tabs()[0];
  set.SetFolder(nullptr);
  // The weak pointer expiring shows that Ctab4 held the only reference to the bar.
  EXPECT_TRUE(bar.expired());
  EXPECT_EQ(set.Folder(), nullptr);
  EXPECT_EQ(set.tabs(), Ctab4::Bars{});
  // Unbound, a save writes neither the folder's bars nor its switches.
  FolderSettings settings = ParseFolderSettings("100101110000");
  set.SaveSettings(settings, true);
  EXPECT_TRUE(Hidden("\\\\Mailbox\\Inbox").empty());
  EXPECT_EQ(state_.gobjRegistry->GetValue(state_.gstrRegFolders, "EF2-Inbox", "(none)").ToString(),
            "(none)");
  Ctab4 again;
  again.SetFolder(Folder("\\\\Mailbox\\Inbox"));
  EXPECT_EQ(Filters(again, 0), "");
}

// The folder's hidden messages refuse one write, as a full store would.
class Ctab4FaultTest : public Ctab4Test {
 protected:
  // inner_ receives the host's classes and the fault wrappers are installed around them. Dropping
  // the CDO session makes the next one go through the wrappers, so its writes are counted.
  Ctab4FaultTest() {
    outlook_->RegisterClasses(inner_);
    testing::InstallCdoFaults(classes_, inner_, faults_);
    state_.gobjCDO.reset();  // the session is made through the wrappers
  }

  // Saves four bars whose captions and filters carry the tag.
  bool Save(const std::string& tag) {
    // Each save starts from a freshly bound set, so only the bars given to TakeBars and the record
    // below are written. Index is set 1 to 4 so that Stored can show a bar landing in the wrong
    // slot.
    Ctab4 set;
    set.SetFolder(Folder("\\\\Mailbox\\Inbox"));
    Ctab4::Bars bars;
    for (int i = 0; i < 4; ++i) {
      bars[i] = std::make_shared<CTab>();
      bars[i]->Index = static_cast<int16_t>(i + 1);
      bars[i]->AddNewTab({tag + std::to_string(i), "f" + tag + std::to_string(i), ""});
    }
    set.TakeBars(bars);
    FolderSettings settings = ParseFolderSettings("100110110000");
    return set.SaveSettings(settings, true);
  }

  // The four bars as the folder reads them.
  std::string Stored() {
    Ctab4 set;
    set.SetFolder(Folder("\\\\Mailbox\\Inbox"));
    std::string text;
    for (int i = 0; i < 4; ++i) {
      const CTabPtr bar = set.tabs()[i];
      // Each bar is rendered as "Enable/Index:filters", so a mix of old and new bars, or a shifted
      // slot, gives a different string.
      text += std::to_string(bar->Enable()) + "/" + std::to_string(bar->Index) + ":" +
              Filters(set, i) + " ";
    }
    return text;
  }

  host::ClassRegistry inner_;
  testing::WriteFaults faults_;
};

TEST_F(Ctab4FaultTest, SaveSettingsStoresAllFourBarsOrNone) {
  ASSERT_TRUE(Save("New"));
  const std::string newBars = Stored();
  ASSERT_TRUE(Save("Old"));
  const std::string oldBars = Stored();
  // Clearing the list and saving once more without faults records every write a save makes, in
  // order. The loop then fails each of them in turn.
  faults_.made.clear();
  ASSERT_TRUE(Save("New"));
  const std::vector<std::string> writes = faults_.made;
  ASSERT_GE(writes.size(), 48u);  // four bars of three messages, each added, written, saved, and
                                  // the old twelve deleted
  for (size_t n = 1; n <= writes.size(); ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n) + ", " + writes[n - 1]);
    // failAt 0 lets every write through, so each round starts again from the old bars.
    faults_.failAt = 0;
    ASSERT_TRUE(Save("Old"));
    ASSERT_EQ(Stored(), oldBars);
    const size_t logged = LibraryLogText().size();
    // Counting restarts here so that failAt n refuses the nth write of the next save.
    faults_.writes = 0;
    faults_.failAt = static_cast<int>(n);
    const bool saved = Save("New");
    faults_.failAt = 0;
    // Only an old message that cannot be deleted leaves the new save standing, whole.
    EXPECT_EQ(saved, writes[n - 1].starts_with("delete"));
    EXPECT_EQ(Stored(), saved ? newBars : oldBars);
    // The search starts at the log length taken before the failing save, so only an entry from
    // that save counts.
    EXPECT_NE(LibraryLogText().find("SaveMySettings,Line:", logged), std::string::npos);
    // Whatever was left behind goes with the next save.
    ASSERT_TRUE(Save("New"));
    // Twelve is four bars of three hidden messages, so nothing from the failed attempt is left
    // over.
    EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 12u);
  }
}

}  // namespace
}  // namespace kov
