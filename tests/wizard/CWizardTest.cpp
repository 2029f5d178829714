/*
 * Tests the shared CWizard base. AddResult cleans values, merges repeats regardless of case and
 * builds a filter that still matches every raw sighting. ClearResults keeps the table object that
 * callers hold, and ActionCreateFilters turns rows into tabs on a bar. PrepareViews ranks views
 * and stops on cancel, and two helpers read the words-to-ignore file and the locale's list
 * separator. The fixture is an add-in session. CountMessageCalls queues a task that reposts itself
 * on the message loop, so a test can act on the nth processing call.
 */
#include "wizard/CWizard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "base/Text.h"
#include "forms/Controls.h"
#include "model/FolderTabStore.h"
#include "outlook/DaslFilter.h"
#include "outlook/ItemSchema.h"
#include "support/AddinSession.h"
#include "support/ErrorNumber.h"

namespace kov {
namespace {

using testing::ErrorNumber;

const std::string kInbox = "\\\\Mailbox\\Inbox";
const std::string kFromLike = "\"urn:schemas:httpmail:fromname\" LIKE '%#%'";

// An analyzer that keeps its bar, as every real one does.
class BarKeepingWizard : public CWizard {
 public:
  // Keeps the bar so that ActionCreateFilters can be called without one. Plain CWizard keeps none,
  // so that call raises error 91.
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
};

// Renders each row as Value/Rank/Sort/ToolTip/Filter, one row per line, so a whole table compares
// as one string. A first row "Smith" added with rank 1 and filter f reads "Smith/1/1//f".
std::string Rows(const ResultTable& table) {
  std::string text;
  for (const ResultRow* row : table.Rows()) {
    text += row->Value + "/" + std::to_string(row->Rank) + "/" + std::to_string(row->Sort) + "/" +
            row->ToolTip + "/" + row->Filter + "\n";
  }
  return text;
}

// Lists the bar's tabs as caption=filter pairs, each followed by a space.
std::string Tabs(const CTab& bar) {
  std::string text;
  for (const auto& tab : *bar.tabs) text += tab.TabCaption + "=" + tab.TabFilter + " ";
  return text;
}

class CWizardTest : public testing::AddinSession {
 protected:
  std::string WordsFile() const { return AddinFolder() + "/Wordstoignoreinsubject.txt"; }

  // Counts the message-processing calls from now on: a task that posts itself again runs once
  // per call. `atCall` sees each call's number.
  void CountMessageCalls(std::function<void(int)> atCall) {
    // Reset before posting, so the first call the loop makes is number 1.
    calls_ = 0;
    atCall_ = std::move(atCall);
    counting_ = true;
    PostCounter();
  }
  void StopCounting() {
    // Clearing the flag first makes the queued task return without reposting when DoEvents runs
    // it. No counter is left behind for the next case.
    counting_ = false;
    loop_.DoEvents();
  }
  void PostCounter() {
    // Each run reposts itself, which keeps one counter queued for as long as counting lasts.
    loop_.Post([this] {
      if (!counting_) return;
      ++calls_;
      atCall_(calls_);
      PostCounter();
    });
  }

  int calls_ = 0;
  std::function<void(int)> atCall_;
  bool counting_ = false;
  BarKeepingWizard wizard_;
};

TEST_F(CWizardTest, AddResultCleansTheValueAndFillsTheFilterTemplate) {
  const std::string a99(99, 'a');
  struct Case {
    std::string value;
    std::string filter;
    std::string tooltip;
    std::string valueBack;  // also the row's Value; empty when no row is added
    std::string filterStored;
    std::string tooltipBack;
  };
  // Values are cut to 100 characters, then apostrophes and question marks are removed and spaces
  // trimmed. If nothing is left, no row is added and the tooltip comes back untouched; otherwise
  // the tooltip is trimmed too. In the filter, "#%" takes the value with its apostrophe doubled,
  // as in "Dan O''Brien".
  const Case cases[] = {
      {std::string(150, 'x'), "f", "", std::string(100, 'x'), "f", ""},
      // Cut first, cleaned after: the apostrophe at 100 goes, the text behind it never counted.
      {a99 + "'bbb", "f", "", a99, "f", ""},
      {"  ' ? ''  ", kFromLike, " t ", "", "", " t "},
      {"", kFromLike, "", "", "", ""},
      {" Dan O'Brien? ", kFromLike, "  tip ", "Dan OBrien",
       "\"urn:schemas:httpmail:fromname\" LIKE '%Dan O''Brien%'", "tip"},
      {"Smith", "\"urn:schemas:httpmail:subject\" LIKE '#%' OR x LIKE '%#%'", "", "Smith",
       "\"urn:schemas:httpmail:subject\" LIKE 'Smith%' OR x LIKE '%Smith%'", ""},
      // Only "#%" stands for the value; a template without it is stored as given.
      {"Smith", "\"urn:schemas:httpmail:fromname\" = '#'", "", "Smith",
       "\"urn:schemas:httpmail:fromname\" = '#'", ""},
  };
  for (const auto& c : cases) {
    CWizard wizard;
    std::string value = c.value;
    std::string tooltip = c.tooltip;
    // Value and tooltip are passed by reference and come back in their cleaned forms.
    wizard.AddResult(value, c.filter, 1, tooltip);
    EXPECT_EQ(value, c.valueBack) << c.value;
    EXPECT_EQ(tooltip, c.tooltipBack) << c.value;
    if (c.valueBack.empty()) {
      EXPECT_EQ(wizard.Results().Count(), 0) << c.value;
    } else {
      EXPECT_EQ(Rows(wizard.Results()),
                c.valueBack + "/1/1/" + c.tooltipBack + "/" + c.filterStored + "\n")
          << c.value;
    }
  }
}

// The filter must show every item counted for its caption, whatever the sightings keep that the
// caption drops and in whatever order they come.
TEST_F(CWizardTest, ARowsFilterShowsEverySightingCountedForItsCaption) {
  struct Case {
    std::vector<std::string> sightings;
    std::string caption;
    std::string pattern;  // the LIKE pattern the filter ends with; empty: not looked at
  };
  // The caption is the first sighting, cleaned. Where sightings differ the pattern lets in %: "Dan
  // OBrien" seen first and then " Dan O'Brien? " gives "Dan O%Brien". When the apostrophe is in
  // the first sighting it is doubled instead. A "|" always becomes %, and letters that differ only
  // in case count as equal.
  const Case cases[] = {
      {{"'Joe Perches'", "Joe Perches", "JOE PERCHES"}, "Joe Perches", "Joe Perches"},
      {{" Dan O'Brien? ", "Dan O'Brien"}, "Dan OBrien", "Dan O''Brien"},
      {{"Dan OBrien", " Dan O'Brien? "}, "Dan OBrien", "Dan O%Brien"},
      {{"Who?Knows", "Who?Knows", "WhoKnows"}, "WhoKnows", "Who%Knows"},
      {{"WhoKnows", "Who?Knows", "WHOKNOWS"}, "WhoKnows", "Who%Knows"},
      {{"?'Why'?", "Why"}, "Why", "Why"},
      {{"Pipe|Works", "Pipe|Works"}, "Pipe|Works", "Pipe%Works"},
      {{"Pipe|Works", "pipe|?works", "Pipe'|Works"}, "Pipe|Works", "Pipe%%%Works"},
      // Extras both sightings had in one place stay as they were; only where they differ is
      // anything let in.
      {{"O'Neil O'Hara", "O'Neil OHara", "O'Neil O?Hara"}, "ONeil OHara", "O''Neil O%Hara"},
      {{"ÉLISE OHARA", "élise o'hara"}, "ÉLISE OHARA", "ÉLISE O%HARA"},
      {{std::string(99, 'a') + "'bbb", std::string(99, 'a')}, std::string(99, 'a'), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sightings.front());
    CWizard wizard;
    for (const auto& sighting : c.sightings) {
      std::string value = sighting;
      std::string tooltip;
      wizard.AddResult(value, kFromLike, 1, tooltip);
    }
    ASSERT_EQ(wizard.Results().Count(), 1) << Rows(wizard.Results());
    const ResultRow& row = *wizard.Results().Rows().front();
    EXPECT_EQ(row.Value, c.caption);
    EXPECT_EQ(row.Rank, static_cast<int32_t>(c.sightings.size()));
    if (!c.pattern.empty()) {
      // The expected filter is the template with "#%" replaced by the pattern followed by %,
      // keeping the template's leading %.
      EXPECT_EQ(row.Filter, Replace(kFromLike, "#%", c.pattern + "%"));
    }
    // Every raw sighting, taken as a sender name, must pass the compiled filter.
    const auto filter = outlook::DaslFilter::Compile(row.Filter);
    for (const auto& sender : c.sightings) {
      outlook::ItemData item;
      item.Set(outlook::Prop::SenderName, Variant(sender));
      EXPECT_TRUE(filter.Matches(item, 0)) << sender << " not shown by " << row.Filter;
    }
    // Still the one value: another sender is not shown.
    outlook::ItemData other;
    other.Set(outlook::Prop::SenderName, Variant(std::string("Someone Else")));
    EXPECT_FALSE(filter.Matches(other, 0)) << row.Filter;
  }
  // A tab the bar already has is not a sighting: the row keeps the filter it was found with.
  CWizard wizard;
  // ExistingRank raises the row's rank to 9999999 but neither counts as a sighting nor widens the
  // filter.
  for (const auto& [sighting, rank] : {std::pair{"Dan OBrien", 1}, {"Dan O'Brien", ExistingRank}}) {
    std::string value = sighting;
    std::string tooltip;
    wizard.AddResult(value, kFromLike, rank, tooltip);
  }
  EXPECT_EQ(Rows(wizard.Results()),
            "Dan OBrien/9999999/1//\"urn:schemas:httpmail:fromname\" LIKE '%Dan OBrien%'\n");
}

TEST_F(CWizardTest, AFoundValueIsCountedOnceWhateverItsCaseAndCollectsTooltips) {
  struct Step {
    const char* value;
    const char* filter;
    int32_t rank;
    const char* tooltip;
    const char* rows;  // the table after the step
  };
  // The first casing and the first filter stay. Each ordinary sighting adds 1 to the rank even
  // when 5 is passed. Tooltips are joined with commas, but one already there regardless of case
  // ("ALPHA") or contained in one ("ph" inside alpha) is skipped. Sort is the position of a
  // value's first appearance.
  const Step steps[] = {
      {"Jones", "fj", 1, "", "Jones/1/1//fj\n"},
      {"Smith", "f1", 1, "alpha", "Jones/1/1//fj\nSmith/1/2/alpha/f1\n"},
      {"SMITH", "f2", 5, "beta", "Jones/1/1//fj\nSmith/2/2/alpha,beta/f1\n"},
      {"smith", "f3", 1, "ALPHA", "Jones/1/1//fj\nSmith/3/2/alpha,beta/f1\n"},
      {"Smith", "f4", 1, "ph", "Jones/1/1//fj\nSmith/4/2/alpha,beta/f1\n"},
      // Standing for a tab the bar already has: marked, and the found filter is kept.
      {"Smith", "existing", ExistingRank, "", "Jones/1/1//fj\nSmith/9999999/2/alpha,beta/f1\n"},
      {"Brown", "fb", ExistingRank, "",
       "Jones/1/1//fj\nSmith/9999999/2/alpha,beta/f1\n"
       "Brown/9999999/3//fb\n"},
  };
  for (const auto& s : steps) {
    std::string value = s.value;
    std::string tooltip = s.tooltip;
    wizard_.AddResult(value, s.filter, s.rank, tooltip);
    EXPECT_EQ(Rows(wizard_.Results()), s.rows) << s.value << " " << s.tooltip;
  }
}

TEST_F(CWizardTest, EachFoundFilterSelectsTheItemsItWasCountedFrom) {
  // Counted as an analysis counts senders; the apostrophe of O'Brien is gone from the caption
  // but the filter still has to find the item.
  const auto& inbox = Data(kInbox);
  // Keyed by the lower-cased cleaned value, because rows merge regardless of case.
  std::map<std::string, std::string> countedFrom;
  for (const auto& item : inbox.items) {
    std::string value = item->Find(outlook::Prop::SenderName)->ToString();
    std::string tooltip;
    wizard_.AddResult(value, kFromLike, 1, tooltip);
    countedFrom[LCase(value)] += item->Find(outlook::Prop::Subject)->ToString() + " ";
  }
  // The inbox's senders collapse to four rows, with Anna Berger seen twice.
  ASSERT_EQ(wizard_.Results().Count(), 4);
  EXPECT_EQ(wizard_.Results().Find("anna berger")->Rank, 2);
  ASSERT_NE(wizard_.Results().Find("OBrien Ltd"), nullptr);
  for (const ResultRow* row : wizard_.Results().Rows()) {
    const auto filter = outlook::DaslFilter::Compile(row->Filter);
    std::string matched;
    for (const auto& item : inbox.items) {
      if (filter.Matches(*item, inbox.itemType)) {
        matched += item->Find(outlook::Prop::Subject)->ToString() + " ";
      }
    }
    EXPECT_EQ(matched, countedFrom[LCase(row->Value)]) << row->Filter;
  }
}

TEST_F(CWizardTest, ClearingEmptiesTheTableCallersAlreadyHold) {
  // The dialog holds the table across a second analysis (Back, then Next).
  ResultTable& held = wizard_.Results();
  std::string value = "Smith";
  std::string tooltip;
  wizard_.AddResult(value, "f", 1, tooltip);
  const int64_t before = held.Find("Smith")->Id;
  wizard_.ClearResults();
  EXPECT_EQ(&held, &wizard_.Results());
  EXPECT_EQ(held.Count(), 0);
  value = "Smith";
  wizard_.AddResult(value, "f", 1, tooltip);
  EXPECT_EQ(Rows(held), "Smith/1/1//f\n");
  // The row added again gets a new Id, and the old Id no longer resolves.
  EXPECT_EQ(held.ById(before), nullptr);
}

TEST_F(CWizardTest, ActionCreateFiltersReplacesTheTabsByTheRows) {
  struct Case {
    std::vector<std::string> values;
    std::vector<int> order;  // 1-based positions of the added rows; empty for insertion order
    const char* tabs;
  };
  // Existing tabs are replaced, so "Old" goes even when there are no rows. An order list picks
  // rows by Id in its own order and leaves out the rows it does not name.
  const Case cases[] = {
      {{}, {}, ""},
      {{"b", "a", "c"}, {}, "b=fb a=fa c=fc "},
      {{"b", "a", "c"}, {3, 1}, "c=fc b=fb "},
  };
  for (const auto& c : cases) {
    BarKeepingWizard wizard;
    auto bar = std::make_shared<CTab>();
    bar->AddNewTab({"Old", "old", ""});
    wizard.SetCTab(bar);
    std::vector<int64_t> ids;
    for (std::string value : c.values) {
      std::string tooltip;
      wizard.AddResult(value, "f" + value, 1, tooltip);
      ids.push_back(wizard.Results().Find(value)->Id);
    }
    std::vector<int64_t> order;
    // Turns the 1-based positions into row Ids.
    for (int at : c.order) order.push_back(ids[at - 1]);
    wizard.ActionCreateFilters(nullptr, order);
    EXPECT_EQ(Tabs(*bar), c.tabs);
    EXPECT_EQ(bar->Enable(), 1);
  }
  // A bar passed in wins over the kept one; with neither there is nothing to fill.
  auto passed = std::make_shared<CTab>();
  std::string value = "v";
  std::string tooltip;
  CWizard plain;
  plain.AddResult(value, "fv", 1, tooltip);
  // A bar passed in is filled even though plain keeps none.
  plain.ActionCreateFilters(passed);
  EXPECT_EQ(Tabs(*passed), "v=fv ");
  // With no bar passed in and none kept, the call raises error 91.
  EXPECT_EQ(ErrorNumber([&] { plain.ActionCreateFilters(); }), 91);
}

TEST_F(CWizardTest, AValueWithTheTabSeparatorKeepsTheStoredBarAlignedAndItsItems) {
  auto bar = std::make_shared<CTab>();
  // "|" separates the stored captions and filters, so it is removed from captions and becomes % in
  // filters. A value made only of "|" gives no tab at all.
  for (std::string value : {"Sales|EU", "Other", "||"}) {
    std::string tooltip;
    wizard_.AddResult(value, "\"urn:schemas:httpmail:subject\" LIKE '%#%'", 1, tooltip);
  }
  wizard_.ActionCreateFilters(bar);
  const SerializedBar stored = SerializeBar(*bar);
  // Nothing but "|" makes no tab: it would have no caption and show nothing.
  EXPECT_EQ(stored.captions, "SalesEU|Other");
  const std::vector<std::string> filters = Split(stored.filters, "|");
  ASSERT_EQ(filters.size(), 2u);
  const std::vector<std::string> subjects = {"Sales|EU report", "SalesEU", "Other news",
                                             "Sales report EU"};
  const std::vector<std::vector<std::string>> shows = {
      {"Sales|EU report", "SalesEU", "Sales report EU"}, {"Other news"}};
  for (size_t i = 0; i < filters.size(); ++i) {
    const auto filter = outlook::DaslFilter::Compile(filters[i]);
    std::vector<std::string> selected;
    for (const auto& subject : subjects) {
      outlook::ItemData item;
      item.Set(outlook::Prop::Subject, Variant(subject));
      if (filter.Matches(item, 0)) selected.push_back(subject);
    }
    EXPECT_EQ(selected, shows[i]) << filters[i];
  }
}

TEST_F(CWizardTest, AllViewsRanksTheViewsFromTheTopAndStopsOnCancel) {
  auto& views = Data(kInbox).views;
  // Both added views copy the first view's XML, which makes four views in all.
  views.push_back({"Sent To", views[0].xml});
  views.push_back({"Last Seven Days", views[0].xml});
  struct Case {
    int cancelAtCall;  // 0: never
    bool result;
    const char* rows;
    int messageCalls;
  };
  // Ranks count down from the number of views and Sort counts up. A view row's filter is its name,
  // and each view takes one processing call. Cancelling at call 2 keeps two rows and returns
  // false.
  const Case cases[] = {
      {0, true,
       "Messages/4/1//Messages\nUnread/3/2//Unread\nSent To/2/3//Sent To\n"
       "Last Seven Days/1/4//Last Seven Days\n",
       4},
      {2, false, "Messages/4/1//Messages\nUnread/3/2//Unread\n", 2},
  };
  for (const auto& c : cases) {
    CWizard wizard;
    forms::ProgressBar progress(nullptr, "prgAnalize");
    CountMessageCalls([&](int call) {
      // The interrupt is set from inside a processing call while PrepareViews is running.
      if (call == c.cancelAtCall) wizard.SetAnalizeInterrupt(true);
    });
    EXPECT_EQ(PrepareViews(&progress, Folder(kInbox), wizard), c.result);
    EXPECT_EQ(Rows(wizard.Results()), c.rows);
    EXPECT_EQ(progress.Max, 5);
    EXPECT_EQ(progress.Value, c.messageCalls);
    EXPECT_EQ(calls_, c.messageCalls);
    StopCounting();
  }
}

TEST_F(CWizardTest, AllViewsOfAFolderWithoutViewsFindsNothingAndSucceeds) {
  Data(kInbox).views.clear();
  // A folder without views gives true and no rows, while a null folder raises error 91.
  EXPECT_TRUE(PrepareViews(nullptr, Folder(kInbox), wizard_));
  EXPECT_EQ(wizard_.Results().Count(), 0);
  EXPECT_EQ(ErrorNumber([&] { PrepareViews(nullptr, nullptr, wizard_); }), 91);
}

TEST_F(CWizardTest, WordsToIgnoreAreTheFilesFirstLinesBehindAnEmptyEntry) {
  std::string many;
  // 1200 lines show the limit: entry 0 is always the empty one, and only the next 999 lines are
  // read.
  for (int i = 1; i <= 1200; ++i) many += "w" + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    bool exists;
    std::string bytes;
    size_t size;
    std::string last;
  };
  // A missing or empty file gives just the empty entry. In the ANSI case the byte after "caf" is
  // read as é and the trailing space is kept.
  const Case cases[] = {
      {"missing", false, "", 1, ""},
      {"empty", true, "", 1, ""},
      {"ansi", true, "RE:\r\n[ext]\r\ncaf\xe9 ", 4, "café "},
      {"long", true, many, 1000, "w999"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(WordsFile());
    if (c.exists) testing::WriteBytes(WordsFile(), c.bytes);
    const auto words = GetArrayWithWordForEliminate();
    ASSERT_EQ(words.size(), c.size) << c.name;
    EXPECT_EQ(words[0], "") << c.name;
    EXPECT_EQ(words.back(), c.last) << c.name;
    // A missing file is created empty.
    EXPECT_TRUE(std::filesystem::is_regular_file(WordsFile())) << c.name;
    EXPECT_EQ(testing::ReadBytes(WordsFile()), c.bytes) << c.name;  // read, never rewritten
  }
  EXPECT_EQ(GetArrayWithWordForEliminate()[1], "w1");
}

TEST_F(CWizardTest, AnUnreadableWordsFileIsLoggedAndIgnoresNothing) {
  std::filesystem::remove(WordsFile());
  // A directory in place of the file cannot be read, so the list is empty, without even the
  // leading entry, and the failure is logged.
  std::filesystem::create_directory(WordsFile());
  EXPECT_TRUE(GetArrayWithWordForEliminate().empty());
  EXPECT_NE(LibraryLogText().find("\"GetArrayWithWordForEliminate\""), std::string::npos)
      << LibraryLogText();
}

TEST_F(CWizardTest, TheListSeparatorComesFromTheUsersLocale) {
  // The session's default separator is ",".
  EXPECT_EQ(GetUserLocaleInfo(LOCALE_SLIST), ",");
  Os().Locale().SetListSeparator(";");
  EXPECT_EQ(GetUserLocaleInfo(LOCALE_SLIST), ";");
  // Only the text before an embedded NUL is returned.
  Os().Locale().SetListSeparator(std::string(";\0x", 3));
  EXPECT_EQ(GetUserLocaleInfo(LOCALE_SLIST), ";");
}

}  // namespace
}  // namespace kov
