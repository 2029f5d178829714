// The host's background searches and item events reached by late binding: the add-in's Windows
// backend calls Application.AdvancedSearch on the Outlook stand-in's automation objects, hears
// AdvancedSearchComplete and AdvancedSearchStopped through the application's connection point,
// and the folder's Items events through the collection's. The stand-in answers from its message
// loop, never inside the call.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "StandInAutomation.h"
#include "base/ComError.h"
#include "base/MessageLoop.h"
#include "outlook/DaslFilter.h"
#include "outlook/ItemChanges.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/SampleStore.h"
#include "outlook/StandInFolder.h"
#include "tabbar/CountSearches.h"
#include "win32/host/DispatchHost.h"

namespace {

using kov::ComError;
using kov::Variant;
using kov::host::SearchPtr;

const std::string kInboxPath = "\\\\Personal Folders\\Inbox";
const std::string kUnread = "\"urn:schemas:httpmail:read\" = 0";
const std::string kFromAnna = "\"urn:schemas:httpmail:fromname\" LIKE '%anna%'";

class SearchesLateBoundWine : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    automation_.emplace(standIn_);
    app_ = kov::win32::ApplicationOver(automation_->Application());
    app_->AdvancedSearchComplete.Connect(
        [this](const SearchPtr& search) { completed_.push_back(search->Tag()); });
    app_->AdvancedSearchStopped.Connect(
        [this](const SearchPtr& search) { stopped_.push_back(search->Tag()); });
  }
  void TearDown() override {
    app_.reset();
    automation_.reset();
    CoUninitialize();
  }
  kov::outlook::FolderData& Inbox() {
    return *std::dynamic_pointer_cast<kov::outlook::StandInFolder>(
                standIn_.FolderByPath(kInboxPath).shared())
                ->Data();
  }
  int64_t Matching(const std::string& filter) {
    return kov::outlook::DaslFilter::Compile(filter).CountMatches(Inbox());
  }

  kov::VirtualClock clock_;
  kov::MessageLoop loop_{clock_};
  kov::ScopedMessageLoop scopedLoop_{loop_};
  kov::outlook::OutlookStandIn standIn_{kov::outlook::BuildSampleStore(), {}};
  std::optional<kov::wintest::StandInAutomation> automation_;
  kov::host::ApplicationPtr app_;
  std::vector<std::string> completed_;
  std::vector<std::string> stopped_;
};

TEST_F(SearchesLateBoundWine, SearchesCompleteFromTheLoopAndAStoppedOneNever) {
  const std::string scope = "'" + kInboxPath + "'";
  const SearchPtr unread = app_->AdvancedSearch(scope, kUnread, false, "unread");
  const SearchPtr anna = app_->AdvancedSearch(scope, kFromAnna, false, "anna");
  const SearchPtr stale = app_->AdvancedSearch(scope, kUnread, false, "stale");
  EXPECT_EQ(unread->Tag(), "unread");
  EXPECT_EQ(unread->Filter(), kUnread);
  EXPECT_EQ(unread->Scope(), scope);
  EXPECT_FALSE(unread->SearchSubFolders());
  stale->Stop();
  EXPECT_EQ(stopped_, (std::vector<std::string>{"stale"}));
  EXPECT_TRUE(completed_.empty());  // nothing completes inside the calls

  loop_.DoEvents();
  EXPECT_EQ(completed_, (std::vector<std::string>{"unread", "anna"}));
  ASSERT_GT(Matching(kUnread), 0);
  EXPECT_EQ(unread->Results()->Count(), Matching(kUnread));
  EXPECT_EQ(anna->Results()->Count(), Matching(kFromAnna));
  EXPECT_EQ(stale->Results()->Count(), 0);
  stale->Stop();  // ended: nothing more
  EXPECT_EQ(stopped_.size(), 1u);

  // What the host refuses arrives as an error of the call.
  for (const auto& [what, scopeText, filter] :
       {std::tuple{"a filter the host cannot read", scope, std::string("\"urn:x\" LIKE")},
        std::tuple{"a folder the host does not have", std::string("'\\\\Nowhere\\Inbox'"),
                   kUnread}}) {
    EXPECT_THROW(app_->AdvancedSearch(scopeText, filter, false, what), ComError) << what;
  }
  loop_.DoEvents();
  EXPECT_EQ(completed_.size(), 2u);
}

TEST_F(SearchesLateBoundWine, TheFolderItemsTellOfAddedChangedAndRemovedItems) {
  auto items = kov::win32::FolderOver(
                   automation_->Face(kov::host::ObjectPtr(standIn_.FolderByPath(kInboxPath))))
                   ->Items();
  std::vector<std::string> heard;
  items->ItemAdd.Connect(
      [&](const kov::host::ItemPtr& item) { heard.push_back("add " + item->Subject()); });
  items->ItemChange.Connect(
      [&](const kov::host::ItemPtr& item) { heard.push_back("change " + item->Subject()); });
  items->ItemRemove.Connect([&] { heard.push_back("remove"); });
  const int32_t before = items->Count();

  auto item = std::make_shared<kov::outlook::ItemData>();
  item->Set(kov::outlook::Prop::Subject, Variant(std::string("Arrived")));
  kov::outlook::AddItem(standIn_.World(), Inbox(), item);
  EXPECT_EQ(items->Count(), before + 1);
  kov::outlook::ChangeItem(standIn_.World(), Inbox(), Inbox().items.size() - 1,
                           kov::outlook::Prop::Subject, Variant(std::string("Read")));
  kov::outlook::RemoveItem(standIn_.World(), Inbox(), Inbox().items.size() - 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"add Arrived", "change Read", "remove"}));
  EXPECT_EQ(items->Count(), before);
}

TEST_F(SearchesLateBoundWine, TheBarsCounterCountsThroughTheLateBoundSearches) {
  const auto inbox = kov::win32::FolderOver(
      automation_->Face(kov::host::ObjectPtr(standIn_.FolderByPath(kInboxPath))));
  kov::CountSearches counter(app_);
  std::vector<std::vector<int64_t>> answers;
  const auto keep = [&](const std::vector<int64_t>& counts) { answers.push_back(counts); };
  counter.Run(inbox, {kUnread, kFromAnna}, keep);
  EXPECT_EQ(counter.Pending(), 2u);
  // A second run before the completions: the first one's searches stop, and only it answers.
  counter.Run(inbox, {kFromAnna, "", "\"urn:x\" LIKE", kUnread}, keep);
  EXPECT_EQ(stopped_.size(), 2u);
  loop_.DoEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0],
            (std::vector<int64_t>{Matching(kFromAnna), static_cast<int64_t>(Inbox().items.size()),
                                  -1, Matching(kUnread)}));
}

}  // namespace
