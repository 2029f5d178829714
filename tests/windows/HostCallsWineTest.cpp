// What an analysis of the folder wizard costs the mail client: every analyzer mode runs through
// the add-in's Windows backend against the stand-in's automation objects, which count the calls
// made into the folder's items. A mode tells the host the properties it reads (Items.SetColumns)
// and makes at most one call per item beyond one per property: the one that fetches the item.

// Ahead of <windows.h>, whose macro of the same name would replace the wizard's locale constant.
#include "wizard/AnalyzerFor.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "StandInAutomation.h"
#include "base/MessageLoop.h"
#include "core/ProcessState.h"
#include "os/OsServices.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/SampleStore.h"
#include "outlook/StandInFolder.h"
#include "win32/Win32Services.h"
#include "win32/host/DispatchHost.h"

namespace {

using kov::wintest::HostCalls;

struct ModeCost {
  const char* folder;
  int16_t mode;
  // The properties the mode reads of every item, as it names them to Items.SetColumns (empty
  // where the host cannot cache them: categories, an item's links).
  const char* columns;
  int properties;
};

// Every mode of every analyzer; a mode that reads no items (a fixed list, a keyword file) must
// make no call into them.
const ModeCost kModes[] = {
    {"Inbox", 0, "SenderName,SenderEmailAddress", 2},
    {"Inbox", 1, "Subject", 1},
    {"Inbox", 2, "", 0},
    {"Inbox", 3, "", 0},
    {"Sent Items", 0, "To", 1},
    {"Sent Items", 1, "Subject", 1},
    {"Sent Items", 2, "", 0},
    {"Contacts", 0, "", 0},
    {"Contacts", 1, "CompanyName", 1},
    {"Contacts", 2,
     "BusinessAddressCountry,HomeAddressCountry,MailingAddressCountry,OtherAddressCountry", 4},
    {"Contacts", 3, "BusinessAddressCity,HomeAddressCity,MailingAddressCity,OtherAddressCity", 4},
    {"Calendar", 0, "", 1},  // Links
    {"Calendar", 1, "Location", 1},
    {"Calendar", 2, "", 1},  // Categories
    {"Calendar", 3, "", 0},
    {"Tasks", 0, "", 1},  // Links
    {"Tasks", 1, "", 1},  // Categories
    {"Tasks", 2, "", 0},
    {"Notes", 0, "", 1},  // Categories
    {"Notes", 1, "", 0},
};

class HostCallsWine : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    state_.gboolOutlook2003 = true;
    state_.gstrSentItems = "Sent Items";
    automation_.emplace(standIn_);
  }
  void TearDown() override {
    automation_.reset();
    CoUninitialize();
  }
  std::string Path(const std::string& folder) const { return "\\\\Personal Folders\\" + folder; }
  kov::outlook::FolderData& Data(const std::string& folder) {
    return *std::dynamic_pointer_cast<kov::outlook::StandInFolder>(
                standIn_.FolderByPath(Path(folder)).shared())
                ->Data();
  }

  struct Run {
    bool finished = false;
    double seconds = 0;
  };
  // One mode of the folder's analyzer, reached through the add-in's late-bound backend.
  Run Analyze(const std::string& folder, int16_t mode) {
    const auto face = automation_->Face(standIn_.FolderByPath(Path(folder)));
    const auto analyzer = kov::AnalyzerFor(kov::win32::FolderOver(face));
    EXPECT_NE(analyzer, nullptr) << folder;
    if (analyzer == nullptr) return {};
    automation_->Calls().Clear();
    const auto start = std::chrono::steady_clock::now();
    Run run;
    run.finished = analyzer->ActionAnalize(mode, nullptr, nullptr);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
  }

  // The analyzers split senders and categories at the locale's list separator and read their
  // word lists beside the add-in.
  kov::win32::Win32Os os_;
  const kov::os::OsServices services_ = os_.Services();
  kov::os::ScopedOs scopedOs_{services_};
  kov::VirtualClock clock_;
  kov::MessageLoop loop_{clock_};
  kov::ScopedMessageLoop scopedLoop_{loop_};
  kov::ProcessState state_;
  kov::ScopedProcessState scopedState_{state_};
  kov::outlook::OutlookStandIn standIn_{kov::outlook::BuildSampleStore(), {}};
  std::optional<kov::wintest::StandInAutomation> automation_;
};

// Calls per item: those that fetch an item and those made on it. What the item hands out (its
// links and their fields) is shown beside them; a mode that reads properties gets none.
double PerItem(int64_t calls, size_t items) {
  return static_cast<double>(calls) / static_cast<double>(items);
}

TEST_F(HostCallsWine, EveryModeMakesOneCallPerPropertyAndOneForTheItem) {
  std::printf("%-11s %4s %-35s %5s %10s %10s %12s %12s\n", "folder", "mode", "columns", "props",
              "calls/item", "parts/item", "add-in us/it", "host us/item");
  for (const ModeCost& row : kModes) {
    const size_t items = Data(row.folder).items.size();
    ASSERT_GT(items, 0u) << row.folder;
    const Run run = Analyze(row.folder, row.mode);
    const HostCalls& calls = automation_->Calls();
    const int64_t itemCalls = calls.Of("Items.Item") + calls.Of("Item");
    const int64_t parts = calls.Of("Item part");
    const double host = calls.HostSeconds();
    std::printf("%-11s %4d %-35.35s %5d %10.2f %10.2f %12.2f %12.2f\n", row.folder, row.mode,
                row.columns, row.properties, PerItem(itemCalls, items), PerItem(parts, items),
                (run.seconds - host) * 1e6 / static_cast<double>(items),
                host * 1e6 / static_cast<double>(items));
    const std::string where = std::string(row.folder) + " mode " + std::to_string(row.mode);
    EXPECT_TRUE(run.finished || row.properties == 0) << where;
    EXPECT_EQ(calls.Columns(), row.columns) << where;
    if (row.properties == 0) {
      EXPECT_EQ(itemCalls + parts, 0) << where;
    } else {
      EXPECT_LE(itemCalls, static_cast<int64_t>(items) * (row.properties + 1)) << where;
      // Read by name, a property is one call on the item, never ItemProperties and its parts.
      if (std::string(row.columns) != "") {
        EXPECT_EQ(parts, 0) << where;
      }
    }
  }
}

// By hand only (it builds a folder of 100,000 items): the wizard's senders and subject words
// through late binding, with the add-in's time beside the host's.
//   t=standin_session_wine_tests runone.sh --gtest_also_run_disabled_tests
//     --gtest_filter=*HundredThousand*
TEST_F(HostCallsWine, DISABLED_HundredThousandMails) {
  auto& inbox = Data("Inbox").items;
  const auto sample = inbox;
  while (inbox.size() < 100000) inbox.push_back(sample[inbox.size() % sample.size()]);
  for (int16_t mode : {0, 1}) {
    const Run run = Analyze("Inbox", mode);
    const HostCalls& calls = automation_->Calls();
    const double host = calls.HostSeconds();
    std::printf("100k mails, mode %d: %.2f s in all, add-in %.2f s, host %.2f s, %lld calls\n",
                mode, run.seconds, run.seconds - host, host,
                static_cast<long long>(calls.Of("Items.Item") + calls.Of("Item")));
    EXPECT_TRUE(run.finished);
  }
}

}  // namespace
