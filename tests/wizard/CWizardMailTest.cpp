#include "wizard/CWizardMail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "forms/Controls.h"
#include "model/FolderTabStore.h"
#include "wizard/MailWizardFixture.h"

namespace kov {
namespace {

using outlook::Prop;
using testing::MailSpec;
using testing::Row;
using V = std::vector<std::string>;

const char* const kInbox = "\\\\Mailbox\\Inbox";

// Sender name and address are set only when given, so a mail built with both empty has no sender
// properties at all. The read, flag and attachment values are always set.
MailSpec Mail(const std::string& name, const std::string& subject, const std::string& sender,
              const std::string& email, bool unread = false, int32_t flag = 0,
              int32_t attachments = 0) {
  MailSpec mail{name, {{Prop::Subject, Variant(subject)}}};
  if (!sender.empty()) mail.props.emplace_back(Prop::SenderName, Variant(sender));
  if (!email.empty()) mail.props.emplace_back(Prop::SenderEmailAddress, Variant(email));
  mail.props.emplace_back(Prop::UnRead, Variant(unread));
  mail.props.emplace_back(Prop::FlagStatus, Variant(flag));
  mail.props.emplace_back(Prop::Attachments, Variant(attachments));
  return mail;
}

// Built once on the first call and shared by every test that fills the inbox with it.
const std::vector<MailSpec>& Inbox() {
  static const std::vector<MailSpec> mails = {
      Mail("i1", "Re: Budget (plan) - Q3", "Anna Berger", "anna@contoso.example", true, 2, 1),
      Mail("i2", "Invoice 4711", "anna berger", "anna@home.example", false, 1),
      Mail("i3", "the the report", "Dan O'Brien", "dan@obrien.example", true),
      // The list separator of the locale is "," here: this sender names two people.
      Mail("i4", "Bill for March", "Dorn, Carla", "carla@dorn.example", false, 2, 2),
      Mail("i5", "Café a b", "Élise Vogt", "elise@vogt.example"),
      Mail("i6", "Re[2]: Budget review", "Anna Berger", "anna@contoso.example"),
      // No sender at all: counted for nobody.
      Mail("i7", "Call O'Neil", "", ""),
  };
  return mails;
}

class CWizardMailTest : public testing::MailWizardTest {
 protected:
  CWizardMailTest() {
    Fill(kInbox, Inbox());
    WriteList("Wordstoignoreinsubject.txt", {"Re:", "the", "Re[2]:"});
  }

  // Setting the folder on each call points a wizard back at the inbox after it was given another
  // folder, and a null progress bar is accepted.
  bool Analyze(CWizardMail& wizard, int16_t mode, forms::ProgressBar* progress = nullptr) {
    wizard.SetFolder(Folder(kInbox));
    return wizard.ActionAnalize(mode, nullptr, progress);
  }
};

TEST_F(CWizardMailTest, FrequentSendersCountEachSenderAndTheirFiltersShowThoseMails) {
  struct Case {
    const char* version;
    std::vector<Row> rows;
  };
  // Differently cased names merge into the first spelling with rank 3. A sender holding the list
  // separator makes one row per part, each selecting i4. i7 has no sender and is counted for
  // nobody.
  const Case cases[] = {
      {"11.0",
       {{"Anna Berger", 3, "anna@contoso.example,anna@home.example", {"i1", "i2", "i6"}},
        {"Dan OBrien", 1, "dan@obrien.example", {"i3"}},
        {"Dorn", 1, "Dorn", {"i4"}},
        {"Carla", 1, "Carla", {"i4"}},
        {"Élise Vogt", 1, "elise@vogt.example", {"i5"}}}},
      // The 2002 host reads the sender through the safe mail item and no address.
      {"10.0",
       {{"Anna Berger", 3, "", {"i1", "i2", "i6"}},
        {"Dan OBrien", 1, "", {"i3"}},
        {"Dorn", 1, "Dorn", {"i4"}},
        {"Carla", 1, "Carla", {"i4"}},
        {"Élise Vogt", 1, "", {"i5"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // The host is restarted with the version and the inbox is filled again before the analysis
    // reads it.
    StartOutlook(c.version);
    Fill(kInbox, Inbox());
    CWizardMail wizard;
    forms::ProgressBar progress(nullptr, "prgAnalyze");
    EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeSenders, &progress));
    EXPECT_EQ(Rows(wizard, kInbox), c.rows);
    EXPECT_EQ(progress.Max, 8);
    EXPECT_EQ(progress.Value, 7);
    EXPECT_EQ(FilterOf(wizard, "Anna Berger"),
              "\"urn:schemas:httpmail:fromname\" LIKE '%Anna Berger%' OR "
              "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%Anna Berger%'");
    // The apostrophe is dropped from the row value but doubled inside the filter's quoted string,
    // so the LIKE still meets i3's sender.
    EXPECT_NE(FilterOf(wizard, "Dan OBrien").find("'%Dan O''Brien%'"), std::string::npos);
  }
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos) << LibraryLogText();
}

TEST_F(CWizardMailTest, WithoutTheSafeMailItemThe2002HostSkipsEverySenderQuietly) {
  StartOutlook("10.0");
  Fill(kInbox, Inbox());
  // With the class unregistered, the 10.0 host still returns true, unlike an empty folder, but it
  // gives no rows and logs nothing.
  classes_.Unregister("Redemption.SafeMailItem");
  CWizardMail wizard;
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeSenders));
  EXPECT_EQ(wizard.Results().Count(), 0);
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos) << LibraryLogText();
}

TEST_F(CWizardMailTest, FrequentWordsLeaveOutSeparatorsShortPiecesAndIgnoredWords) {
  CWizardMail wizard;
  forms::ProgressBar progress(nullptr, "prgAnalyze");
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeSubjectWords, &progress));
  // Pieces of one letter are dropped: that removes a and b from i5 and the O left when the
  // apostrophe splits i7's name, while three-letter words such as for stay. Budget leads with rank
  // 2, and the rest keep the order they were found in.
  const std::vector<Row> expected = {
      {"Budget", 2, "", {"i1", "i6"}}, {"plan", 1, "", {"i1"}},   {"Q3", 1, "", {"i1"}},
      {"Invoice", 1, "", {"i2"}},      {"4711", 1, "", {"i2"}},   {"report", 1, "", {"i3"}},
      {"Bill", 1, "", {"i4"}},         {"for", 1, "", {"i4"}},    {"March", 1, "", {"i4"}},
      {"Café", 1, "", {"i5"}},         {"review", 1, "", {"i6"}}, {"Call", 1, "", {"i7"}},
      {"Neil", 1, "", {"i7"}},
  };
  EXPECT_EQ(Rows(wizard, kInbox), expected);
  EXPECT_EQ(FilterOf(wizard, "Budget"), "\"urn:schemas:httpmail:subject\" LIKE '%Budget%'");
  EXPECT_EQ(progress.Max, 7);
  EXPECT_EQ(progress.Value, 7);
}

TEST(SubjectWordsTest, SplitsAtSeparatorsAndDropsIgnoredWholeWords) {
  struct Case {
    const char* subject;
    V ignore;
    V words;
  };
  // Entries are trimmed and compared without case, so " re: " drops RE:. Matching is by whole
  // word, so the entry the leaves Theatre and then. A subject of only short pieces or blanks gives
  // no words. In the last case only the run of out of office with single spaces is dropped, not
  // the one with two spaces.
  const Case cases[] = {
      {"Re: Budget (plan) - Q3", {"", "Re:"}, {"Budget", "plan", "Q3"}},
      {"a b c", {""}, {}},
      {"the the report", {"", "the"}, {"report"}},
      {"the the the the memo", {"", "the"}, {"memo"}},
      {"RE: FW: Status", {"", " re: ", "fw:"}, {"Status"}},
      // Entries with brackets match before the brackets go, plain ones after.
      {"Re[2]: Budget", {"", "Re[2]:"}, {"Budget"}},
      {"AW:[ext] Agenda", {"", "ext", "aw"}, {"Agenda"}},
      {"Meeting, Q3/Q4 & more?", {""}, {"Meeting", "Q3", "Q4", "more"}},
      {"Theatre then the end", {"", "the"}, {"Theatre", "then", "end"}},
      {"   ", {"", " "}, {}},
      // Letter case is ignored beyond ASCII too; a malformed byte counts as a character.
      {"ÄRGER über Café", {"", "ärger"}, {"über", "Café"}},
      {"x\xff Budget", {"", "budget"}, {"x\xEF\xBF\xBD"}},
      // An entry of several words matches them only where they stand side by side.
      {"Out of office back Monday, out  of office",
       {"", "out of office"},
       {"back", "Monday", "out", "of", "office"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.subject);
    EXPECT_EQ(mailwizard::SubjectWords(c.subject, mailwizard::IgnoreEntries(c.ignore)), c.words);
  }
}

TEST_F(CWizardMailTest, KeywordsBecomeRowsInFileOrderAndTheirAlternativesAllSelect) {
  WriteList("WordsMailItems.txt", {"Invoice/Bill/ ", " March ", "O'Neil", "", "Café", "Budget"});
  CWizardMail wizard;
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeKeywords));
  // Lines are trimmed and empty ones skipped, but each line still uses up a rank. With six lines
  // the rank is 8 minus the line position, so Café, the fifth line, gets 3.
  const std::vector<Row> expected = {
      {"Invoice/Bill/", 7, "", {"i2", "i4"}},
      {"March", 6, "", {"i4"}},
      {"ONeil", 5, "", {"i7"}},
      {"Café", 3, "", {"i5"}},
      {"Budget", 2, "", {"i1", "i6"}},
  };
  EXPECT_EQ(Rows(wizard, kInbox), expected);
  // Alternatives split at / become ORed LIKE clauses, and the empty one after the last / adds
  // none.
  EXPECT_EQ(FilterOf(wizard, "Invoice/Bill/"),
            "\"urn:schemas:httpmail:subject\" LIKE '%Invoice%' OR "
            "\"urn:schemas:httpmail:subject\" LIKE '%Bill%'");
}

TEST_F(CWizardMailTest, AKeywordAlternativeWithTheTabSeparatorStillSelectsOnceInABar) {
  Fill(kInbox, {Mail("k1", "Sales|EU figures", "", ""), Mail("k2", "Bill of O'Neil", "", ""),
                Mail("k3", "Sales figures", "", "")});
  CTab bar;
  bar.AddNewTab({"Sales|EU/O'Neil",
                 mailwizard::KeywordFilter("Sales|EU/O'Neil", mailwizard::kSubjectTemplate), ""});
  // Stored tab filters are joined with |, so the bar inside an alternative is what is at stake
  // here: the stored filter must still meet k1's Sales|EU, and k3's plain Sales figures must not
  // match.
  const std::string stored = bar.tabs->Item(1).TabFilter;
  EXPECT_EQ(Selected(kInbox, stored), (V{"k1", "k2"})) << stored;
}

TEST_F(CWizardMailTest, KeywordListsAreCutAt99LinesAndMadeWhenMissing) {
  V lines;
  for (int i = 1; i <= 150; ++i) lines.push_back("Keyword" + std::to_string(i));
  // Windows finds the list whatever the spelling of its name.
  WriteList("wordsmailitems.txt", lines);
  CWizardMail wizard;
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeKeywords));
  const auto rows = wizard.Results().Rows();
  // Only the first 99 lines become rows, and the rank is 101 minus the position, from 100 down to
  // 2.
  ASSERT_EQ(rows.size(), 99u);
  EXPECT_EQ(rows.front()->Value, "Keyword1");
  EXPECT_EQ(rows.front()->Rank, 100);
  EXPECT_EQ(rows.back()->Value, "Keyword99");
  EXPECT_EQ(rows.back()->Rank, 2);

  // Without the file, the analysis still succeeds with no rows and leaves an empty list under the
  // mixed-case name.
  std::filesystem::remove(AddinFolder() + "/wordsmailitems.txt");
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeKeywords));
  EXPECT_EQ(wizard.Results().Count(), 0);
  EXPECT_EQ(testing::ReadBytes(AddinFolder() + "/WordsMailItems.txt"), "");
}

TEST_F(CWizardMailTest, AnUnreadableKeywordListIsLoggedAndGivesNoRows) {
  // A directory in the file's place cannot be read as a list, so the mode fails and logs the
  // procedure.
  std::filesystem::create_directory(AddinFolder() + "/WordsMailItems.txt");
  CWizardMail wizard;
  EXPECT_FALSE(Analyze(wizard, CWizardMail::ModeKeywords));
  EXPECT_EQ(wizard.Results().Count(), 0);
  EXPECT_NE(LibraryLogText().find("\"CWizardMail.PreparePredefinedSubject\""), std::string::npos)
      << LibraryLogText();
}

TEST_F(CWizardMailTest, StatusModeListsSixStatesWhoseFiltersShowTheMatchingMails) {
  CWizardMail wizard;
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeStatus));
  // Ranks fall from 6 to 1 in this fixed order. i1 and i4, with flag 2, count as flagged; i2, with
  // flag 1, counts as completed; and i1 and i4 are the mails with attachments.
  const std::vector<Row> expected = {
      {"Unread", 6, "", {"i1", "i3"}},  {"Unread flagged", 5, "", {"i1"}},
      {"Flagged", 4, "", {"i1", "i4"}}, {"Flagged uncompleted", 3, "", {"i1", "i4"}},
      {"Completed", 2, "", {"i2"}},     {"With attachments", 1, "", {"i1", "i4"}},
  };
  EXPECT_EQ(Rows(wizard, kInbox), expected);
  // A combined state ANDs its conditions, here unread and a flag value above zero.
  EXPECT_EQ(FilterOf(wizard, "Unread flagged"),
            "\"urn:schemas:httpmail:read\" = 0 AND "
            "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" > 0");
}

TEST_F(CWizardMailTest, ModesBeyondTheOwnRunAllViews) {
  for (int16_t mode : {4, 9}) {
    SCOPED_TRACE(mode);
    CWizardMail wizard;
    EXPECT_TRUE(Analyze(wizard, mode));
    const auto rows = wizard.Results().Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Value, "Messages");
    EXPECT_EQ(rows[0]->Filter, "Messages");
    EXPECT_EQ(rows[0]->Rank, 2);
    EXPECT_EQ(rows[1]->Value, "Unread");
    EXPECT_EQ(rows[1]->Rank, 1);
  }
}

TEST_F(CWizardMailTest, AnEmptyFolderHasNoCountsButKeywordsAndStatesStillCome) {
  Fill(kInbox, {});
  WriteList("WordsMailItems.txt", {"Invoice", "Budget"});
  struct Case {
    int16_t mode;
    bool result;
    int32_t rows;
  };
  const Case cases[] = {{CWizardMail::ModeSenders, false, 0},
                        {CWizardMail::ModeSubjectWords, false, 0},
                        {CWizardMail::ModeKeywords, true, 2},
                        {CWizardMail::ModeStatus, true, 6}};
  // One wizard serves every case, so each analysis replaces the table. The counted modes fail when
  // there is no mail, while keywords come from the file and the states are fixed.
  CWizardMail wizard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(Analyze(wizard, c.mode), c.result);
    EXPECT_EQ(wizard.Results().Count(), c.rows);
  }
}

TEST_F(CWizardMailTest, NoMailFolderGivesFalseAndAnEmptyTable) {
  CWizardMail wizard;
  // The first analysis leaves six rows, so a count of zero after the refused analysis shows that a
  // refusal clears the table.
  EXPECT_TRUE(Analyze(wizard, CWizardMail::ModeStatus));
  wizard.SetFolder(Folder("\\\\Mailbox\\Contacts"));
  EXPECT_FALSE(wizard.ActionAnalize(CWizardMail::ModeStatus, nullptr, nullptr));
  EXPECT_EQ(wizard.Results().Count(), 0);

  CWizardMail unset;
  EXPECT_FALSE(unset.ActionAnalize(CWizardMail::ModeSenders, nullptr, nullptr));
  EXPECT_EQ(unset.Results().Count(), 0);
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos) << LibraryLogText();
}

TEST_F(CWizardMailTest, CancelKeepsTheRowsOfTheItemsAlreadyAnalysed) {
  struct Case {
    int16_t mode;
    int after;
    V values;
  };
  // Senders after two mails have only i1 and i2, both from one sender. Words after one mail have
  // i1's three. The status mode yields once per state row.
  const Case cases[] = {
      {CWizardMail::ModeSenders, 2, {"Anna Berger"}},
      {CWizardMail::ModeSubjectWords, 1, {"Budget", "plan", "Q3"}},
      {CWizardMail::ModeStatus, 3, {"Unread", "Unread flagged", "Flagged"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CWizardMail wizard;
    forms::ProgressBar progress(nullptr, "prgAnalyze");
    CancelAfter(wizard, c.after);
    EXPECT_FALSE(Analyze(wizard, c.mode, &progress));
    V values;
    for (const ResultRow* row : wizard.Results().Rows()) values.push_back(row->Value);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(progress.Value, c.after);
  }
}

TEST_F(CWizardMailTest, ASenderWithABarKeepsTheStoredCaptionsAndFiltersAligned) {
  Fill(kInbox, {Mail("p1", "One", "Smith|Jones", "sj@example.test"),
                Mail("p2", "Two", "Anna Berger", "anna@contoso.example")});
  CWizardMail wizard;
  auto bar = std::make_shared<CTab>();
  wizard.SetCTab(bar);
  ASSERT_TRUE(Analyze(wizard, CWizardMail::ModeSenders));
  wizard.ActionCreateFilters();
  const SerializedBar stored = SerializeBar(*bar);
  // Captions and filters are each stored as one |-joined string, so two parts in each shows that
  // no bar survived to split a value.
  const V captions = Split(stored.captions, "|");
  const V filters = Split(stored.filters, "|");
  ASSERT_EQ(captions.size(), 2u);
  ASSERT_EQ(filters.size(), 2u);
  // Each stored tab shows its sender's mail: the caption lost the "|", the filter did not lose
  // the mail that holds it.
  EXPECT_EQ(captions[0], "SmithJones");
  EXPECT_EQ(Selected(kInbox, filters[0]), V{"p1"}) << filters[0];
  EXPECT_EQ(captions[1], "Anna Berger");
  EXPECT_EQ(Selected(kInbox, filters[1]), V{"p2"}) << filters[1];
  EXPECT_EQ(bar->Enable(), 1);
}

TEST_F(CWizardMailTest, DescribesItsStepsAndModes) {
  CWizardMail wizard;
  EXPECT_EQ(wizard.PicPrefix(), "M");
  // Record 0 is the question over the choices, and the other four describe senders, subject words,
  // keywords and status in that order. Only the subject-words record names a predefined list, 2.
  const auto records = wizard.StepInfo(1).Records;
  struct Case {
    const char* caption;
    const char* tooltip;
    bool parameter;
    bool predefined;
    int16_t list;
  };
  const Case cases[] = {
      {"What do you want to set on this Tab bar?", "", true, false, 0},
      {"Frequent Senders", "Analyzes mail by frequent Senders", true, false, 0},
      {"Frequent words in subject",
       "Analyzes mail by frequent words in subject (except for \"Words to ignore\")", true, true,
       2},
      {"User-defined keywords in subject", "Sets user-defined keywords in subject as Tabs", false,
       true, 0},
      {"Unread, Flagged, With Attachments",
       "Sets status of mail (i.e. Unread, Flagged, etc.) as Tabs", false, false, 0},
  };
  ASSERT_EQ(records.size(), std::size(cases));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].Caption, cases[i].caption);
    EXPECT_EQ(records[i].ToolTipText, cases[i].tooltip);
    EXPECT_EQ(records[i].Parameter, cases[i].parameter);
    EXPECT_EQ(records[i].PredefinedWord, cases[i].predefined);
    EXPECT_EQ(records[i].PredefinedWordIndex, cases[i].list);
  }
  EXPECT_EQ(wizard.StepInfo(0).Texts,
            (V{"This Wizard starts the setup of Kovelin Organizer for \"#\" folder:",
               "Wizard will analyze the content of folder and create tabs with filters"}));
  EXPECT_EQ(wizard.StepInfo(2).Texts, V{"Analyzing the contents of the folder..."});
  EXPECT_EQ(wizard.StepInfo(3).Texts,
            V{"This Wizard proposes creating the following Tabs. You can arrange, merge, rename, "
              "and delete Tabs in the #"});
  EXPECT_EQ(wizard.StepInfo(4).Texts,
            V{"Now all of the existing Tabs in this folder will be removed and new Tabs will be "
              "created."});
}

}  // namespace
}  // namespace kov
