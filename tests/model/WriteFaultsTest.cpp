// Every write the folder's settings make, to the registry and to the hidden messages, failing in
// turn: what was stored before is never lost, and a refused hidden-message write is logged.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/ComError.h"
#include "core/ProcessState.h"
#include "model/FolderCommonSettings.h"
#include "model/FolderTabStore.h"
#include "support/AddinSession.h"
#include "support/WriteFaults.h"
#include "windows/DlModules.h"

namespace kov {
namespace {

class WriteFaultsTest : public testing::AddinSession {
 protected:
  WriteFaultsTest() {
    outlook_->RegisterClasses(inner_);
    testing::InstallCdoFaults(classes_, inner_, faults_);
    services_ = os::Os();
    services_.registry = &registry_;
  }

  // One pass of what a person's changes to a folder store: its common switches and two bars.
  void Store(const FolderSettings& settings, CTab bar0, CTab bar1) {
    G().gobjCDO.reset();  // a fresh session, so that it is made through the wrappers
    const auto inbox = Folder("\\\\Mailbox\\Inbox");
    SetFolderCommonSettings(inbox->EntryID(), settings);
    SaveMySettings(inbox, bar0, 0);
    SaveMySettings(inbox, bar1, 1);
  }

  std::string Stored() {
    const auto inbox = Folder("\\\\Mailbox\\Inbox");
    std::string text = EncodeFolderSettings(GetFolderCommonSettings(inbox->EntryID()));
    for (int16_t position = 0; position < 2; ++position) {
      const CTabPtr bar = GetMySettings(inbox, position);
      text += " |" + std::to_string(bar->Enable()) + std::to_string(bar->Index);
      for (const auto& tab : *bar->tabs) text += " " + tab.TabCaption + "=" + tab.TabFilter;
    }
    return text;
  }

  static CTab Bar(int16_t index, std::vector<std::pair<std::string, std::string>> tabs) {
    CTab bar;
    bar.SetEnable(1);
    bar.Index = index;
    for (const auto& [caption, filter] : tabs) bar.AddNewTab({caption, filter, ""});
    return bar;
  }

  // Saves four bars as one save: bar i has the given Index and one tab whose filter is the tag
  // followed by i.
  bool StoreFour(int16_t index, const std::string& tag) {
    G().gobjCDO.reset();
    std::vector<CTab> bars;
    for (int i = 0; i < 4; ++i) {
      bars.push_back(Bar(index, {{"T" + std::to_string(i), tag + std::to_string(i)}}));
    }
    std::vector<BarToSave> save;
    for (int16_t i = 0; i < 4; ++i) save.push_back({i, bars[i]});
    return SaveBars(Folder("\\\\Mailbox\\Inbox"), save);
  }

  std::string StoredFour() {
    std::string text;
    for (int16_t position = 0; position < 4; ++position) {
      const CTabPtr bar = GetMySettings(Folder("\\\\Mailbox\\Inbox"), position);
      text += " |" + std::to_string(bar->Enable()) + std::to_string(bar->Index);
      for (const auto& tab : *bar->tabs) text += " " + tab.TabCaption + "=" + tab.TabFilter;
    }
    return text;
  }

  // The writes of a save of four bars before it deletes the old messages.
  int WritesBeforeDeleting() {
    StoreFour(1, "old");
    faults_.made.clear();
    StoreFour(1, "old");
    const auto firstDelete =
        std::find_if(faults_.made.begin(), faults_.made.end(),
                     [](const std::string& what) { return what.starts_with("delete"); });
    return static_cast<int>(firstDelete - faults_.made.begin());
  }

  host::ClassRegistry inner_;
  testing::WriteFaults faults_;
  testing::FaultyRegistry registry_{*os::Os().registry, faults_};
  os::OsServices services_;
};

TEST_F(WriteFaultsTest, EveryWriteFailingInTurnLosesNothingStored) {
  const os::ScopedOs scoped(services_);
  FolderSettings before;
  before.Enabled = 1;
  FolderSettings after = before;
  after.SaveLastClick = 1;
  const auto storeBefore = [&] {
    Store(before, Bar(1, {{"A", "a"}}), Bar(2, {{"B", "b"}, {"C", "c"}}));
  };
  const auto storeAfter = [&] {
    Store(after, Bar(2, {{"X", "x"}, {"Y", "y"}}), Bar(1, {{"Z", "z"}}));
  };
  storeAfter();
  const std::string newState = Stored();
  storeBefore();
  const std::string oldState = Stored();
  faults_.writes = 0;
  storeAfter();
  const int writes = faults_.writes;
  ASSERT_GE(writes, 20);  // two registry values, two bars of three messages
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n));
    faults_.failAt = 0;
    storeBefore();
    ASSERT_EQ(Stored(), oldState);
    const size_t logged = LibraryLogText().size();
    faults_.failAt = n;
    faults_.writes = 0;
    faults_.failed.clear();
    storeAfter();
    faults_.failAt = 0;
    ASSERT_EQ(faults_.failed.size(), 1u);
    const std::string failed = faults_.failed.front();
    const std::string state = Stored();
    // Each of the three parts is either as it was or as it was meant to be, never gone.
    const auto part = [](const std::string& s, int i) {
      size_t start = 0;
      for (int k = 0; k < i; ++k) start = s.find(" |", start) + 2;
      return s.substr(start, s.find(" |", start) - start);
    };
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(part(state, i) == part(oldState, i) || part(state, i) == part(newState, i))
          << failed << ": " << state;
    }
    const std::string log = LibraryLogText().substr(logged);
    if (failed.rfind("set value", 0) == 0 || failed.rfind("create key", 0) == 0) {
      // A registry refusal is an answer, not an error: the refused value keeps what it held.
      const std::string settingsValue = "set value " + Folder("\\\\Mailbox\\Inbox")->EntryID();
      EXPECT_EQ(part(state, 0), part(failed == settingsValue ? oldState : newState, 0)) << failed;
    } else {
      EXPECT_NE(log.find("SaveMySettings,Line:"), std::string::npos) << failed << "\n" << log;
      EXPECT_NE(log.find("E_FAIL"), std::string::npos) << failed << "\n" << log;
    }
  }
}

// A save that fails and cannot take back what it wrote, because the store refuses every delete:
// no position reads it, whether its captions and filters are new texts or the same as the old
// ones (only the selected tab changed).
TEST_F(WriteFaultsTest, ASaveThatCannotBeTakenBackIsReadNowhere) {
  const os::ScopedOs scoped(services_);
  const int writes = WritesBeforeDeleting();
  ASSERT_GE(writes, 36);  // four bars of three messages, each added, written and saved
  for (const char* tag : {"new", "old"}) {
    for (int n = 1; n <= writes; ++n) {
      SCOPED_TRACE(std::string(tag) + ", failing write " + std::to_string(n));
      ASSERT_TRUE(StoreFour(1, "old"));
      const std::string oldState = StoredFour();
      faults_.writes = 0;
      faults_.failAt = n;
      faults_.refuse = [](const std::string& what) { return what.starts_with("delete"); };
      EXPECT_FALSE(StoreFour(2, tag));
      faults_.failAt = 0;
      faults_.refuse = nullptr;
      EXPECT_EQ(StoredFour(), oldState);
      // What was left behind goes with the next save.
      ASSERT_TRUE(StoreFour(2, tag));
      EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 12u);
      EXPECT_NE(StoredFour(), oldState);
    }
  }
}

// A log that cannot take the failure of a save raises to the caller, but only once the save has
// taken back what it wrote.
TEST_F(WriteFaultsTest, ALogThatFailsDoesNotKeepASaveFromBeingTakenBack) {
  const os::ScopedOs scoped(services_);
  const int writes = WritesBeforeDeleting();
  ASSERT_TRUE(StoreFour(1, "old"));
  const std::string oldState = StoredFour();
  substitute::DlModules noLibrary(folder_ / "empty/Kovelin.so", {folder_ / "empty"});
  os::OsServices withoutLog = services_;
  withoutLog.modules = &noLibrary;
  {
    const os::ScopedOs noLog(withoutLog);
    faults_.writes = 0;
    faults_.failAt = writes;  // the last write: every other piece is there to take back
    EXPECT_THROW(StoreFour(2, "new"), ComError);
    faults_.failAt = 0;
  }
  EXPECT_EQ(Hidden("\\\\Mailbox\\Inbox").size(), 12u);
  EXPECT_EQ(StoredFour(), oldState);
}

}  // namespace
}  // namespace kov
