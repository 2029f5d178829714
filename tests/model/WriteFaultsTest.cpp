// Every write the folder's settings make, to the registry and to the hidden messages, failing in
// turn: what was stored before is never lost, and a refused hidden-message write is logged.
#include <gtest/gtest.h>

#include "core/ProcessState.h"
#include "model/FolderCommonSettings.h"
#include "model/FolderTabStore.h"
#include "support/AddinSession.h"
#include "support/WriteFaults.h"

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

}  // namespace
}  // namespace kov
