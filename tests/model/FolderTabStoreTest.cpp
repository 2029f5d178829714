#include "model/FolderTabStore.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "base/ComError.h"
#include "core/ProcessState.h"
#include "outlook/StandInCdo.h"
#include "outlook/StandInFolder.h"
#include "outlook/StandInWorld.h"
#include "support/AddinSession.h"

namespace kov {
namespace {

using Lines = std::vector<std::string>;

std::string Describe(const CTabPtr& bar) {
  if (!bar) return "null";
  std::string text = std::to_string(bar->Enable()) + "/" + std::to_string(bar->Index) + ":";
  for (const auto& tab : *bar->tabs) text += " " + tab.TabCaption + "=" + tab.TabFilter;
  return text;
}

CTab Bar(int16_t enable, int16_t index, std::vector<std::pair<std::string, std::string>> tabs) {
  CTab bar;
  bar.SetEnable(enable);
  bar.Index = index;
  for (const auto& [caption, filter] : tabs) bar.AddNewTab({caption, filter, ""});
  return bar;
}

using Listing = outlook::StandInWorld::HiddenListing;
constexpr Listing kListings[] = {Listing::AsSaved, Listing::BySubject, Listing::NewestFirst};

// The save a header names, after its Enable and Index.
const std::regex kSaveMark(";[0-9]+,[0-9a-f]{16},[0-9a-f]{16},[0-9]+$");

// "subject=body" lines with each header's save mark taken off: what the format always held.
Lines WithoutSaveMarks(Lines lines) {
  for (auto& line : lines) line = std::regex_replace(line, kSaveMark, "");
  return lines;
}

class FolderTabStoreTest : public testing::AddinSession {};

TEST_F(FolderTabStoreTest, ABarRoundTripsThroughItsThreeMessages) {
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  CTab bar = Bar(1, 2, {{"A", "x"}, {"B", "y"}});
  SaveMySettings(inbox, bar, 0);
  // The header last, once the texts it stands for are stored.
  EXPECT_EQ(WithoutSaveMarks(Hidden("\\\\Mailbox\\Inbox")),
            (Lines{"Kovelin Organizer0Captions=A|B", "Kovelin Organizer0Filters=x|y",
                   "Kovelin Organizer0=12"}));
  EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "1/2: A=x B=y");
  // Saved again, the position still has exactly three messages.
  CTab hidden = Bar(0, 0, {});
  SaveMySettings(inbox, hidden, 0);
  EXPECT_EQ(hidden.Index, 1);  // 0 is stored as 1, on the bar too
  EXPECT_EQ(WithoutSaveMarks(Hidden("\\\\Mailbox\\Inbox")),
            (Lines{"Kovelin Organizer0Captions=", "Kovelin Organizer0Filters=",
                   "Kovelin Organizer0=01"}));
  EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "0/1:");
}

TEST_F(FolderTabStoreTest, AHeaderNamesItsSaveWhereEnableAndIndexAreReadAsBefore) {
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  CTab first = Bar(1, 2, {{"A", "x"}, {"B", "y"}});
  SaveMySettings(inbox, first, 0);
  const std::string header = Data("\\\\Mailbox\\Inbox").hidden.at(2).body;
  EXPECT_TRUE(std::regex_match(header, std::regex("12;1,[0-9a-f]{16},[0-9a-f]{16},0"))) << header;
  // The header alone, read as the format always read it: Enable, then the number after it.
  EXPECT_EQ(Describe(RestoreMySettingsFromString(0, FolderSettings{}, header, "A|B", "x|y")),
            "1/2: A=x B=y");
  // The next save numbers itself past the one it replaces, and names its own texts.
  CTab second = Bar(0, 12, {{"A", "x"}});
  SaveMySettings(inbox, second, 0);
  const std::string next = Data("\\\\Mailbox\\Inbox").hidden.at(2).body;
  EXPECT_EQ(next.substr(0, 6), "012;2,") << next;
  EXPECT_NE(next.substr(6), header.substr(5));
}

TEST_F(FolderTabStoreTest, ASaveWhoseOldMessagesStayIsReadWhateverTheListingOrder) {
  for (const Listing listing : kListings) {
    SCOPED_TRACE("listing " + std::to_string(static_cast<int>(listing)));
    StartOutlook("11.0");
    outlook_->World().hiddenListing = listing;
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    CTab first = Bar(1, 2, {{"A", "x"}, {"B", "y"}});
    SaveMySettings(inbox, first, 0);
    // The next save is stored, but none of the messages it replaces can be deleted.
    outlook_->World().writeHook = [](const std::string& what) {
      if (what == "delete") throw ComError(-2147467259, "MAPI", "The message is in use.");
    };
    CTab second = Bar(0, 3, {{"C", "p"}});
    EXPECT_TRUE(SaveMySettings(inbox, second, 0));
    outlook_->World().writeHook = nullptr;
    EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 6u);
    EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "0/3: C=p");
    // The save after it takes every older message away.
    CTab third = Bar(1, 1, {{"D", "q"}});
    EXPECT_TRUE(SaveMySettings(inbox, third, 0));
    EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "1/1: D=q");
    EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 3u);
  }
}

TEST_F(FolderTabStoreTest, NeverSavedFoldersReadAsShownEmptyBars) {
  for (int16_t position = 0; position < 4; ++position) {
    EXPECT_EQ(Describe(GetMySettings(Folder("\\\\Mailbox\\Inbox"), position)), "1/1:");
    // A notes folder starts with its Right and Left bars hidden.
    EXPECT_EQ(Describe(GetMySettings(Folder("\\\\Mailbox\\Notes"), position)),
              position == 1 || position == 3 ? "0/1:" : "1/1:");
  }
  EXPECT_TRUE(Hidden("\\\\Mailbox\\Inbox").empty());
}

TEST_F(FolderTabStoreTest, RestoreReadsCaptionsAndFiltersPositionally) {
  FolderSettings none;
  struct Case {
    const char* header;
    const char* captions;
    const char* filters;
    const char* bar;
  };
  const Case cases[] = {
      {"11", "A|B|C", "x|y", "1/1: A=x B=y C="},  // a tab without a filter part has none
      {"11", "A|B|C", "x", "1/1: A=x B= C="},
      {"11", "A", "x", "1/1: A=x"},  // a one-letter caption is a tab
      {"11", "", "x", "1/1:"},
      {"10", "A||C", "x||z", "1/1: A=x = C=z"},
      {"03", "A|B", "", "0/3: A= B="},
      {"112", "A", "x", "1/12: A=x"},
      {"x5", "A", "x", "0/5: A=x"},
      // Positions count characters; an Index no 16-bit number holds is bad data and reads as 1.
      {"\u00e97", "A", "x", "0/7: A=x"},
      {"132767", "A", "x", "1/32767: A=x"},
      {"132768", "A", "x", "1/1: A=x"},
      {"165537", "A", "x", "1/1: A=x"},
      {"1-32769", "A", "x", "1/1: A=x"},
      {"199999999999", "A", "x", "1/1: A=x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(RestoreMySettingsFromString(0, none, c.header, c.captions, c.filters)),
              c.bar)
        << c.header << " " << c.captions << " " << c.filters;
  }
  // What is written back holds only what was stored.
  auto restored = RestoreMySettingsFromString(0, none, "11", "Sales|North|South", "Sales");
  EXPECT_EQ(SerializeBar(*restored).filters, "Sales||");
  FolderSettings views;
  views.WithViews = 1;
  views.ViewIndex = 2;
  EXPECT_TRUE(RestoreMySettingsFromString(2, views, "11", "", "")->Views());
  EXPECT_FALSE(RestoreMySettingsFromString(1, views, "11", "", "")->Views());
}

TEST_F(FolderTabStoreTest, ShortHeadersAndTrailingLineEndsAreRead) {
  auto& inbox = Data("\\\\Mailbox\\Inbox");
  inbox.hidden = {{"id1", "Kovelin Organizer1", "0"},
                  {"id2", "Kovelin Organizer1Captions", "A|B\r\n"},
                  {"id3", "Kovelin Organizer1Filters", "x|y\r\n"},
                  {"id4", "Kovelin Organizer10", "05"}};
  EXPECT_EQ(Describe(GetMySettings(Folder("\\\\Mailbox\\Inbox"), 1)), "0/1: A=x B=y");
}

// An earlier release also wrote a position's new messages before deleting its old ones, so a
// delete that failed under it left two saves side by side, listed in the order they were saved;
// it read the later one, and so must its successor, or an upgrade would bring the older bars
// back.
TEST_F(FolderTabStoreTest, AnEarlierReleasesSavesLeftSideBySideReadAsTheLaterOne) {
  using Messages = std::vector<outlook::HiddenMessageData>;
  const Messages older = {{"o0", "Kovelin Organizer0", "12"},
                          {"o1", "Kovelin Organizer0Captions", "A|B"},
                          {"o2", "Kovelin Organizer0Filters", "x|y"}};
  const Messages later = {{"l0", "Kovelin Organizer0", "03"},
                          {"l1", "Kovelin Organizer0Captions", "C"},
                          {"l2", "Kovelin Organizer0Filters", "z"}};
  // A save of that release cut short after its header and captions.
  const Messages cutShort = {{"c0", "Kovelin Organizer0", "14"},
                             {"c1", "Kovelin Organizer0Captions", "D"}};
  for (const Messages& leftover : {Messages{}, cutShort}) {
    SCOPED_TRACE(leftover.size());
    StartOutlook("11.0");
    auto& data = Data("\\\\Mailbox\\Inbox");
    data.hidden = older;
    data.hidden.insert(data.hidden.end(), later.begin(), later.end());
    data.hidden.insert(data.hidden.end(), leftover.begin(), leftover.end());
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    CTabPtr bar = GetMySettings(inbox, 0);
    EXPECT_EQ(Describe(bar), "0/3: C=z");
    // Saved back unchanged, it is all that is left.
    ASSERT_TRUE(bar);
    EXPECT_TRUE(SaveMySettings(inbox, *bar, 0));
    EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 3u);
    EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "0/3: C=z");
  }
}

TEST_F(FolderTabStoreTest, SavingOnePositionLeavesTheOthersAlone) {
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  for (int16_t position = 0; position < 4; ++position) {
    CTab bar = Bar(1, 1, {{"T" + std::to_string(position), "f" + std::to_string(position)}});
    SaveMySettings(inbox, bar, position);
  }
  CTab changed = Bar(1, 1, {{"New", "n"}});
  SaveMySettings(inbox, changed, 0);
  EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "1/1: New=n");
  for (int16_t position = 1; position < 4; ++position) {
    EXPECT_EQ(Describe(GetMySettings(inbox, position)),
              "1/1: T" + std::to_string(position) + "=f" + std::to_string(position));
  }
  EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 12u);
}

TEST_F(FolderTabStoreTest, ContactsFoldersKeepTheirBarsInTheOutboxByName) {
  // A second contacts folder whose name differs only by blanks shares the first one's messages.
  auto& second = Data("\\\\Second");
  auto extra = std::make_shared<outlook::FolderData>();
  extra->name = "Con tacts";
  extra->entryId = "EF-CONTACTS-2";
  extra->itemType = 2;
  second.folders.push_back(extra);
  outlook_->World().stores.Link();

  CTab bar = Bar(1, 1, {{"A", "\"urn:schemas:contacts:cn\" LIKE 'A%'"}});
  SaveMySettings(Folder("\\\\Mailbox\\Contacts"), bar, 1);
  EXPECT_TRUE(Hidden("\\\\Mailbox\\Contacts").empty());
  EXPECT_EQ(
      WithoutSaveMarks(Hidden("\\\\Mailbox\\Outbox")),
      (Lines{"Kovelin OrganizerContactsContacts1Captions=A",
             "Kovelin OrganizerContactsContacts1Filters=\"urn:schemas:contacts:cn\" LIKE 'A%'",
             "Kovelin OrganizerContactsContacts1=11"}));
  EXPECT_EQ(Describe(GetMySettings(Folder("\\\\Second\\Con tacts"), 1)),
            "1/1: A=\"urn:schemas:contacts:cn\" LIKE 'A%'");
  // The Outbox's own bars are apart from them.
  EXPECT_EQ(Describe(GetMySettings(Folder("\\\\Mailbox\\Outbox"), 1)), "1/1:");
}

// Every order in which saves of one position can fail. A run starts from a store (empty, or
// written by the plain algorithm in another order than its own), makes one to three saves of
// position 0, each with its own header, captions and filters, and fails the write or delete
// operations whose numbers (counted over the whole run) are in `fail`. After every save the
// position must read as exactly the latest save whose three writes succeeded (a failed delete
// leaves a save complete), or as never saved when there is none: never a mix. And so whatever
// order the store lists its hidden messages in.
class SaveFailureOrders : public FolderTabStoreTest {
 protected:
  struct Start {
    const char* name;
    std::vector<outlook::HiddenMessageData> hidden;  // position 0's messages before the run
    const char* reads;                               // what they read as
  };
  struct Run {
    int operations = 0;                 // writes and deletes made
    std::vector<std::string> failures;  // what went wrong, for the trace
  };

  size_t SaveFailuresLogged() const {
    const std::string log = LibraryLogText();
    size_t count = 0;
    for (size_t at = log.find("\"SaveMySettings,Line:"); at != std::string::npos;
         at = log.find("\"SaveMySettings,Line:", at + 1)) {
      ++count;
    }
    return count;
  }

  static std::vector<Start> Starts() {
    return {
        {"empty", {}, "1/1:"},
        // One message per subject, not in the order this writer uses.
        {"plain store",
         {{"p2", "Kovelin Organizer0Filters", "u|v"},
          {"p1", "Kovelin Organizer0Captions", "S|T"},
          {"p0", "Kovelin Organizer0", "04"}},
         "0/4: S=u T=v"},
    };
  }

  static std::vector<CTab> Saves() {
    std::vector<CTab> saves;
    saves.push_back(Bar(1, 2, {{"A", "x"}, {"B", "y"}}));
    saves.push_back(Bar(0, 3, {{"C", "p"}, {"D", "q"}, {"E", "r"}}));
    saves.push_back(Bar(1, 5, {{"F", "s"}}));
    return saves;
  }

  // Makes the run from a fresh stand-in; checks the reads after every save.
  Run Make(const Start& start, Listing listing, size_t saveCount, const std::set<int>& fail) {
    StartOutlook("11.0");
    outlook_->World().hiddenListing = listing;
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    // The other positions' messages, which no save of position 0 may touch.
    CTab other = Bar(1, 1, {{"O", "o"}});
    SaveMySettings(inbox, other, 1);
    auto& data = Data("\\\\Mailbox\\Inbox");
    data.hidden.push_back({"x0", "Kovelin Organizer10", "05"});
    for (const auto& message : start.hidden) data.hidden.push_back(message);

    const size_t loggedBefore = SaveFailuresLogged();
    Run run;
    bool writeFailed = false;
    outlook_->World().writeHook = [&](const std::string& what) {
      if (fail.count(++run.operations) == 0) return;
      run.failures.push_back(what + " " + std::to_string(run.operations));
      if (what == "update") writeFailed = true;
      throw ComError(-2147467259, "MAPI", "The store is full.");
    };
    std::string expected = start.reads;
    std::vector<CTab> saves = Saves();
    for (size_t i = 0; i < saveCount; ++i) {
      writeFailed = false;
      SaveMySettings(inbox, saves[i], 0);
      if (!writeFailed) expected = Describe(std::make_shared<CTab>(saves[i]));
      EXPECT_EQ(Describe(GetMySettings(inbox, 0)), expected) << "after save " << i + 1;
    }
    outlook_->World().writeHook = nullptr;
    // Each failure ends its save with one log entry.
    EXPECT_EQ(SaveFailuresLogged() - loggedBefore, run.failures.size());
    EXPECT_EQ(Describe(GetMySettings(inbox, 1)), "1/1: O=o");
    return run;
  }
};

TEST_F(SaveFailureOrders, EveryFailureReadsAsExactlyOneCompletedSave) {
  int runs = 0;
  for (const Start& start : Starts()) {
    for (const Listing listing : kListings) {
      for (size_t saveCount = 1; saveCount <= 3; ++saveCount) {
        SCOPED_TRACE(std::string(start.name) + ", listing " +
                     std::to_string(static_cast<int>(listing)) +
                     ", saves: " + std::to_string(saveCount));
        const int operations = Make(start, listing, saveCount, {}).operations;
        ASSERT_GE(operations, 3 * static_cast<int>(saveCount));
        // Every single point, and every two consecutive points (the second one may be the first
        // one's save taking back what it wrote, or a delete of the same save, or in the next save).
        for (int point = 1; point <= operations; ++point) {
          for (const std::set<int>& fail :
               {std::set<int>{point}, std::set<int>{point, point + 1}}) {
            SCOPED_TRACE("failing operation " + std::to_string(point) +
                         (fail.size() > 1 ? " and the next" : ""));
            Run run = Make(start, listing, saveCount, fail);
            ++runs;
            EXPECT_FALSE(run.failures.empty());
            // The next save cleans up whatever was left behind: one message per subject.
            auto inbox = Folder("\\\\Mailbox\\Inbox");
            CTab last = Bar(1, 7, {{"G", "g"}, {"H", "h"}});
            SaveMySettings(inbox, last, 0);
            EXPECT_EQ(Describe(GetMySettings(inbox, 0)), "1/7: G=g H=h");
            Lines position0;
            for (const auto& line : Hidden("\\\\Mailbox\\Inbox")) {
              if (line.starts_with("Kovelin Organizer0")) position0.push_back(line);
            }
            EXPECT_EQ(WithoutSaveMarks(position0),
                      (Lines{"Kovelin Organizer0Captions=G|H", "Kovelin Organizer0Filters=g|h",
                             "Kovelin Organizer0=17"}));
          }
        }
      }
    }
  }
  EXPECT_GT(runs, 50);
}

// A safe mail item that cannot read the body of the messages with one subject.
class UnreadableBody : public outlook::StandInSafeMailItem {
 public:
  explicit UnreadableBody(std::string subject) : subject_(std::move(subject)) {}
  std::string Body() const override {
    auto message = dynamic_pointer_cast<host::CdoMessage>(Item());
    if (message && message->Subject() == subject_) {
      throw ComError(-2147221233, "Redemption", "The body cannot be read.");
    }
    return StandInSafeMailItem::Body();
  }

 private:
  std::string subject_;
};

TEST_F(FolderTabStoreTest, AnUnreadableBodyIsLoggedAndReadsAsEmpty) {
  struct Case {
    const char* subject;  // the message whose body cannot be read
    const char* bar;
  };
  const Case cases[] = {
      // Without captions or without filters the bar keeps its header and has no tabs.
      {"Kovelin Organizer0Captions", "0/2:"},
      {"Kovelin Organizer0Filters", "0/2:"},
      // Without the header the defaults apply, as for a missing one.
      {"Kovelin Organizer0", "1/1: A=x B=y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    StartOutlook("11.0");
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    CTab bar = Bar(0, 2, {{"A", "x"}, {"B", "y"}});
    SaveMySettings(inbox, bar, 0);
    const std::string subject = c.subject;
    classes_.Register("Redemption.SafeMailItem",
                      [subject] { return std::make_shared<UnreadableBody>(subject); });
    EXPECT_EQ(Describe(GetMySettings(inbox, 0)), c.bar);
    const std::string logged = "\"GetKeySetting, Line:2, Key:" + subject + ",Folder:Inbox\"";
    EXPECT_NE(LibraryLogText().find(logged), std::string::npos) << LibraryLogText();
    // GetKeySetting itself answers the same way.
    auto cdo = host::CreateObjectAs<host::CdoSession>("Mapi.session");
    cdo->Logon("", "", false, false, 0);
    EXPECT_EQ(GetKeySetting(subject, cdo->GetFolder(inbox->EntryID(), inbox->StoreID())), "");
  }
}

TEST_F(FolderTabStoreTest, NothingIsReadWhileAFolderIsReselected) {
  state_.ReselectInProgress = true;
  EXPECT_EQ(GetMySettings(Folder("\\\\Mailbox\\Inbox"), 0), nullptr);
}

TEST_F(FolderTabStoreTest, FailuresAreLoggedAndAnswerSafely) {
  classes_.Unregister("Mapi.session");
  EXPECT_EQ(GetMySettings(Folder("\\\\Mailbox\\Inbox"), 0), nullptr);
  EXPECT_NE(LibraryLogText().find("\"GetMySettings, Line:2\""), std::string::npos);
  CTab bar = Bar(1, 1, {{"A", "x"}});
  SaveMySettings(Folder("\\\\Mailbox\\Inbox"), bar, 3);
  EXPECT_NE(LibraryLogText().find("\"SaveMySettings,Line:1,tabIndex:3\""), std::string::npos);
  EXPECT_TRUE(Hidden("\\\\Mailbox\\Inbox").empty());
}

TEST_F(FolderTabStoreTest, DeleteKeySettingRemovesEveryMessageContainingTheKey) {
  auto& inbox = Data("\\\\Mailbox\\Inbox");
  inbox.hidden = {{"i1", "Kovelin Organizer0", "11"},
                  {"i2", "Kovelin Organizer0Captions", "A"},
                  {"i3", "Kovelin Organizer1", "11"}};
  auto cdo = host::CreateObjectAs<host::CdoSession>("Mapi.session");
  cdo->Logon("", "", false, false, 0);
  auto folder = cdo->GetFolder(inbox.entryId, "");
  EXPECT_EQ(GetKeySetting("Kovelin Organizer0Captions", folder), "A");
  EXPECT_EQ(GetKeySetting("Kovelin Organizer0Filters", folder), "");
  DeleteKeySetting("Kovelin Organizer0", folder->HiddenMessages());
  EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox"), (Lines{"Kovelin Organizer1=11"}));
}

}  // namespace
}  // namespace kov
