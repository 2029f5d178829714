#include "wizard/CWizardContacts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/Ctab4.h"
#include "wizard/AnalyzerFixture.h"

namespace kov {
namespace {

using outlook::Prop;
using S = std::string;

const std::string kContacts = "\\\\Mailbox\\Contacts";

class CWizardContactsTest : public testing::AnalyzerTest {
 protected:
  CWizardContactsTest() {
    // Company names differ in letter case, a city is both the business and the home city of
    // one contact, and one contact has no company or address at all.
    Fill(kContacts,
         {testing::FixtureItem("c1", {{Prop::FullName, Variant(S("Anna Berger"))},
                                      {Prop::CompanyName, Variant(S("Contoso Ltd"))},
                                      {Prop::BusinessAddressCountry, Variant(S("Germany"))},
                                      {Prop::BusinessAddressCity, Variant(S("Berlin"))},
                                      {Prop::HomeAddressCountry, Variant(S("Austria"))},
                                      {Prop::HomeAddressCity, Variant(S("Berlin"))}}),
          testing::FixtureItem("c2", {{Prop::FullName, Variant(S("bruno Conrad"))},
                                      {Prop::CompanyName, Variant(S("contoso ltd"))},
                                      {Prop::MailingAddressCountry, Variant(S("germany"))},
                                      {Prop::MailingAddressCity, Variant(S("Paris"))}}),
          testing::FixtureItem("c3", {{Prop::FullName, Variant(S("Dan O'Brien"))},
                                      {Prop::CompanyName, Variant(S("O'Brien & Sons"))},
                                      {Prop::OtherAddressCountry, Variant(S("France"))},
                                      {Prop::OtherAddressCity, Variant(S("Paris"))}}),
          testing::FixtureItem("c4", {{Prop::FullName, Variant(S("Zoe"))},
                                      {Prop::CompanyName, Variant(S("Pipe|Works"))}}),
          testing::FixtureItem("c5", {{Prop::FullName, Variant(S("Zack"))}})});
    analyzer_.SetFolder(Folder(kContacts));
  }

  CWizardContacts analyzer_;
};

TEST_F(CWizardContactsTest, FrequentValuesAreCountedPerFieldAndFilterTheirContacts) {
  struct Case {
    int16_t mode;
    std::vector<testing::ExpectedRow> rows;
  };
  // Mode 1 merges c1 and c2 whatever their case and keeps c1's spelling. The apostrophe is dropped
  // from c3's value, yet its filter still selects c3, while c4 keeps its bar.
  const Case cases[] = {
      {1,
       {{"Contoso Ltd", 2, {"c1", "c2"}}, {"OBrien & Sons", 1, {"c3"}}, {"Pipe|Works", 1, {"c4"}}}},
      // Business, home, mailing and other addresses are walked one after the other.
      {2, {{"Germany", 2, {"c1", "c2"}}, {"Austria", 1, {"c1"}}, {"France", 1, {"c3"}}}},
      // Berlin counts twice for the one contact that has it as business and home city.
      {3, {{"Berlin", 2, {"c1"}}, {"Paris", 2, {"c2", "c3"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_TRUE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    ExpectRows(analyzer_, kContacts, c.rows);
  }
  EXPECT_EQ(analyzer_.Results().Find("Contoso Ltd"), nullptr);  // each analysis starts afresh
  // At equal rank the Sort field decides the order, and Berlin, the first city found, has Sort 1.
  EXPECT_EQ(analyzer_.Results().Find("Berlin")->Sort, 1);
  // The city filter ORs one LIKE per city field, so it selects a contact whichever address holds
  // the city.
  EXPECT_EQ(analyzer_.Results().Find("Paris")->Filter,
            "\"urn:schemas:contacts:l\" LIKE '%Paris%' OR \"urn:schemas:contacts:mailingcity\" "
            "LIKE '%Paris%' OR \"urn:schemas:contacts:homeCity\" LIKE '%Paris%' OR "
            "\"urn:schemas:contacts:othercity\" LIKE '%Paris%'");
}

TEST_F(CWizardContactsTest, AlphabetGivesTwentySixLettersRankedFromAWhateverTheFolderHolds) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty folder" : "five contacts");
    if (empty) Fill(kContacts, {});
    ASSERT_TRUE(analyzer_.ActionAnalize(0, nullptr, &progress_));
    std::vector<testing::ExpectedRow> rows;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      // Ranks fall from 26 for A to 1 for Z, and an empty folder still gets all 26 rows with
      // nothing selected.
      testing::ExpectedRow row{std::string(1, letter), 'Z' - letter + 1, {}};
      if (!empty) {
        if (letter == 'A') row.items = {"c1"};
        if (letter == 'B') row.items = {"c2"};  // the full name's case does not matter
        if (letter == 'D') row.items = {"c3"};
        if (letter == 'Z') row.items = {"c4", "c5"};
      }
      rows.push_back(row);
    }
    ExpectRows(analyzer_, kContacts, rows);
    // The letter filter is a prefix LIKE on the full name.
    EXPECT_EQ(analyzer_.Results().Find("A")->Filter, "\"urn:schemas:contacts:cn\" LIKE 'A%'");
  }
}

TEST_F(CWizardContactsTest, ProgressRunsOncePerFieldWithOneMessageCallPerContact) {
  // CountYields only counts message-loop runs. Mode 3 walks four address passes: the bar's maximum
  // is the contact count plus one, and the bar restarts each pass and ends at 5. Messages run once
  // per contact per pass, so 4 × 5 = 20.
  CountYields();
  ASSERT_TRUE(analyzer_.ActionAnalize(3, nullptr, &progress_));
  EXPECT_EQ(progress_.Max, 6);  // five contacts plus one
  EXPECT_EQ(progress_.Value, 5);
  EXPECT_EQ(Yields(), 4 * 5);
}

TEST_F(CWizardContactsTest, CancelKeepsTheRowsFoundSoFar) {
  struct Case {
    int16_t mode;
    int after;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {0, 3, {"A", "B", "C"}},
      {1, 2, {"Contoso Ltd"}},
      // The business pass is done after five contacts; the home pass counted c1's Austria.
      {2, 6, {"Germany", "Austria"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CancelAfter(analyzer_, c.after);
    EXPECT_FALSE(analyzer_.ActionAnalize(c.mode, nullptr, &progress_));
    EXPECT_EQ(Values(analyzer_), c.values);
    // The bar restarts each pass, so its value is the step count modulo five, or 5 at the end of a
    // pass: six steps leave it at 1.
    EXPECT_EQ(progress_.Value, c.after % 5 == 0 ? 5 : c.after % 5);
  }
  // The next analysis starts with the request cleared.
  EXPECT_TRUE(analyzer_.ActionAnalize(1, nullptr, &progress_));
  // Rank 2 shows that the fresh run counted both contacts instead of stopping at once.
  EXPECT_EQ(analyzer_.Results().Find("Contoso Ltd")->Rank, 2);
}

TEST_F(CWizardContactsTest, EmptyWrongOrMissingFolderGivesFalseAndNoRows) {
  Fill(kContacts, {});
  // Mode 0 is left out because it gives its letter rows, and true, even on an empty folder.
  for (int16_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    EXPECT_FALSE(analyzer_.ActionAnalize(mode, nullptr, &progress_));
    EXPECT_EQ(analyzer_.Results().Count(), 0);
  }
  CWizardContacts other;
  EXPECT_FALSE(other.ActionAnalize(0, nullptr, &progress_));  // no folder given
  other.SetFolder(Folder("\\\\Mailbox\\Inbox"));
  // A folder of another kind is refused like a missing one.
  EXPECT_FALSE(other.ActionAnalize(0, nullptr, &progress_));
  EXPECT_EQ(other.Results().Count(), 0);
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos);  // nothing failed
}

TEST_F(CWizardContactsTest, UnreadableContactsAreSkippedSilently) {
  // c1 and c3 raise when read, so the company row comes from c2 alone, in c2's spelling and with
  // rank 1. The engine reads the plain data, so the filter still selects c1 too.
  analyzer_.SetFolder(
      std::make_shared<testing::BrokenFolder>(Folder(kContacts), std::set<int32_t>{1, 3}));
  EXPECT_TRUE(analyzer_.ActionAnalize(1, nullptr, &progress_));
  ExpectRows(analyzer_, kContacts, {{"contoso ltd", 1, {"c1", "c2"}}, {"Pipe|Works", 1, {"c4"}}});
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos);
}

TEST_F(CWizardContactsTest, AnyOtherModeListsTheFolderViewsInTheirOrder) {
  // Modes beyond 3 list the views in order: ranks count down from the number of views, and each
  // filter is the view name itself.
  Data(kContacts).views = {{"Address Cards", outlook::MakeViewXml("Address Cards", 2, "")},
                           {"Phone List", outlook::MakeViewXml("Phone List", 2, "")}};
  for (int16_t mode : {4, 5, 99}) {
    SCOPED_TRACE(mode);
    EXPECT_TRUE(analyzer_.ActionAnalize(mode, nullptr, &progress_));
    EXPECT_EQ(Values(analyzer_), (std::vector<std::string>{"Address Cards", "Phone List"}));
    EXPECT_EQ(analyzer_.Results().Find("Address Cards")->Rank, 2);
    EXPECT_EQ(analyzer_.Results().Find("Phone List")->Filter, "Phone List");
  }
}

TEST_F(CWizardContactsTest, ProposedCompaniesBecomeStoredTabsWithCaptionsAndFiltersAligned) {
  {
    // The first bar of a Ctab4 bound to the contacts takes the proposed rows and is enabled by
    // ActionCreateFilters. Its settings are saved before the block ends, and a second Ctab4 made
    // afterwards reads the tabs back.
    Ctab4 set;
    set.SetFolder(Folder(kContacts));
    analyzer_.SetCTab(set.tabs()[0]);
    ASSERT_TRUE(analyzer_.ActionAnalize(1, nullptr, &progress_));
    analyzer_.ActionCreateFilters();
    EXPECT_EQ(set.tabs()[0]->Enable(), 1);
    FolderSettings settings;
    set.SaveSettings(settings, false);
  }
  Ctab4 again;
  again.SetFolder(Folder(kContacts));
  const auto& tabs = *again.tabs()[0]->tabs;
  ASSERT_EQ(tabs.Count(), 3);
  // Read back, each tab still shows the contacts it was counted from: the "|" the store cannot
  // keep is gone from the caption, and the filter meets the company that holds it all the same.
  const struct {
    const char* caption;
    std::set<std::string> shows;
  } expected[] = {{"Contoso Ltd", {"c1", "c2"}}, {"OBrien & Sons", {"c3"}}, {"PipeWorks", {"c4"}}};
  for (int32_t i = 1; i <= 3; ++i) {
    SCOPED_TRACE(expected[i - 1].caption);
    EXPECT_EQ(tabs.Item(i).TabCaption, expected[i - 1].caption);
    EXPECT_EQ(Selected(kContacts, tabs.Item(i).TabFilter), expected[i - 1].shows)
        << tabs.Item(i).TabFilter;
  }
}

}  // namespace
}  // namespace kov
