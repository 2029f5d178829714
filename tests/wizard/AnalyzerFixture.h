// What the analyzer tests share: a folder of the small store refilled with the items a test
// names, the rows an analysis left, which items a proposed filter selects in the stand-in's
// filter engine, a Cancel press after a given number of items, and a folder whose chosen items
// (or views) cannot be read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/ComError.h"
#include "base/MessageLoop.h"
#include "forms/Controls.h"
#include "host/Folder.h"
#include "outlook/DaslFilter.h"
#include "outlook/StandInFolder.h"
#include "outlook/StoreModel.h"
#include "support/AddinSession.h"
#include "wizard/CWizard.h"

namespace kov::testing {

using ItemList = std::vector<std::shared_ptr<outlook::ItemData>>;

// An item whose Subject is its name.
inline std::shared_ptr<outlook::ItemData> FixtureItem(
    const std::string& name, std::vector<std::pair<outlook::Prop, Variant>> props,
    std::vector<outlook::LinkData> links = {}) {
  auto item = std::make_shared<outlook::ItemData>();
  item->entryId = "EI-" + name;
  item->Set(outlook::Prop::Subject, Variant(name));
  for (auto& [prop, value] : props) item->Set(prop, std::move(value));
  item->links = std::move(links);
  return item;
}

// A row as a test expects it: the items are those the row was counted from, which its filter
// must select and nothing else. These analyzers give no row a tooltip.
struct ExpectedRow {
  std::string value;
  int32_t rank = 0;
  std::set<std::string> items;
};

// The folder as the add-in sees it, except that the items at the given 1-based positions raise
// when their links or properties are read, and the views raise when `viewsFail` is set.
class BrokenFolder : public host::Folder {
 public:
  BrokenFolder(host::FolderPtr inner, std::set<int32_t> broken, bool viewsFail = false)
      : inner_(std::move(inner)), broken_(std::move(broken)), viewsFail_(viewsFail) {}

  std::string Name() const override { return inner_->Name(); }
  std::string EntryID() const override { return inner_->EntryID(); }
  std::string StoreID() const override { return inner_->StoreID(); }
  std::string FolderPath() const override { return inner_->FolderPath(); }
  host::ObjectPtr Parent() const override { return inner_->Parent(); }
  int32_t DefaultItemType() const override { return inner_->DefaultItemType(); }
  Ref<host::Folders> Folders() const override { return inner_->Folders(); }
  Ref<host::Items> Items() const override {
    return std::make_shared<BrokenItems>(inner_->Items(), broken_);
  }
  Ref<host::Views> Views() const override {
    if (viewsFail_) throw ComError(-2147467259, "Outlook", "The views cannot be read.");
    return inner_->Views();
  }
  bool WebViewOn() const override { return inner_->WebViewOn(); }
  void SetWebViewOn(bool on) override { inner_->SetWebViewOn(on); }
  std::string WebViewURL() const override { return inner_->WebViewURL(); }
  void SetWebViewURL(const std::string& url) override { inner_->SetWebViewURL(url); }

 private:
  class BrokenItem : public host::Item {
   public:
    explicit BrokenItem(host::ItemPtr inner) : inner_(std::move(inner)) {}
    int32_t Class() const override { return inner_->Class(); }
    std::string EntryID() const override { return inner_->EntryID(); }
    std::string Subject() const override { return inner_->Subject(); }
    std::vector<host::Link> Links() const override { throw Unreadable(); }
    Variant ItemProperty(const std::string&) const override { throw Unreadable(); }

   private:
    static ComError Unreadable() {
      return ComError(-2147221233, "Outlook", "The item cannot be read.");
    }
    host::ItemPtr inner_;
  };

  class BrokenItems : public host::Items {
   public:
    BrokenItems(Ref<host::Items> inner, std::set<int32_t> broken)
        : inner_(std::move(inner)), broken_(std::move(broken)) {}
    int32_t Count() const override { return inner_->Count(); }
    host::ItemPtr Item(int32_t index) const override {
      auto item = inner_->Item(index);
      if (broken_.count(index) != 0) return std::make_shared<BrokenItem>(item);
      return item;
    }
    std::vector<host::ItemPtr> All() const override {
      std::vector<host::ItemPtr> all;
      for (int32_t index = 1; index <= Count(); ++index) all.push_back(Item(index));
      return all;
    }

   private:
    Ref<host::Items> inner_;
    std::set<int32_t> broken_;
  };

  host::FolderPtr inner_;
  std::set<int32_t> broken_;
  bool viewsFail_;
};

class AnalyzerTest : public AddinSession {
 protected:
  void Fill(const std::string& path, ItemList items) { Data(path).items = std::move(items); }

  // The names of the folder's items that the filter selects, as the view control would show
  // them; a filter the engine refuses fails the test.
  std::set<std::string> Selected(const std::string& path, const std::string& filter) {
    std::set<std::string> names;
    try {
      const auto compiled = outlook::DaslFilter::Compile(filter);
      const auto& folder = Data(path);
      for (const auto& item : folder.items) {
        if (compiled.Matches(*item, folder.itemType)) {
          names.insert(item->Find(outlook::Prop::Subject)->AsString());
        }
      }
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the filter engine refuses " << filter << ": " << error.what();
    }
    return names;
  }

  // The table's rows in the order the dialog proposes them (most found first) must be `expected`,
  // and each row's filter must select exactly the items it was counted from.
  void ExpectRows(CWizard& analyzer, const std::string& path,
                  const std::vector<ExpectedRow>& expected) {
    const auto rows = analyzer.Results().ByRankThenSort();
    std::string got;
    for (const auto* row : rows) got += row->Value + "/" + std::to_string(row->Rank) + " ";
    ASSERT_EQ(rows.size(), expected.size()) << got;
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(expected[i].value);
      EXPECT_EQ(rows[i]->Value, expected[i].value) << got;
      EXPECT_EQ(rows[i]->Rank, expected[i].rank);
      EXPECT_EQ(rows[i]->ToolTip, "");
      EXPECT_EQ(Selected(path, rows[i]->Filter), expected[i].items) << rows[i]->Filter;
    }
  }

  // The values of the rows in insertion order.
  static std::vector<std::string> Values(CWizard& analyzer) {
    std::vector<std::string> values;
    for (const auto* row : analyzer.Results().Rows()) values.push_back(row->Value);
    return values;
  }

  // The person presses Cancel while the analysis lets window messages run for the k-th time,
  // that is after its k-th item or list entry. Counts every time messages run.
  void CancelAfter(CWizard& analyzer, int k) {
    yields_ = 0;
    cancelAt_ = k;
    analyzer_ = &analyzer;
    MessageLoop::Current().Post([this] { Yielded(); });
  }
  // Only counts the times messages run.
  void CountYields() { CancelAfter(dummy_, 0); }
  int Yields() const { return yields_; }

  forms::ProgressBar progress_{nullptr, "prgWizard"};

 private:
  void Yielded() {
    ++yields_;
    if (cancelAt_ > 0 && yields_ == cancelAt_) {
      analyzer_->SetAnalizeInterrupt(true);
      return;
    }
    MessageLoop::Current().Post([this] { Yielded(); });
  }

  CWizard dummy_;
  CWizard* analyzer_ = nullptr;
  int yields_ = 0;
  int cancelAt_ = 0;
};

}  // namespace kov::testing
