/*
 * Checks CWizardSentItems across its modes: frequent recipients from the To line, words in
 * subjects, user-defined subject keywords from a word list, and all views from mode 3 on. Before
 * each test the fixture fills Sent Items with four mails and writes a words-to-ignore list.
 * Analyze points a fresh wizard at that folder and runs one mode. Further tests cover cancelling,
 * the empty folder and the step records the dialog shows.
 */
#include "wizard/CWizardSentItems.h"

#include <gtest/gtest.h>

#include "forms/Controls.h"
#include "outlook/StandInFolder.h"
#include "wizard/MailWizardFixture.h"

namespace kov {
namespace {

using outlook::Prop;
using testing::MailSpec;
using testing::Row;
using V = std::vector<std::string>;

const char* const kSent = "\\\\Mailbox\\Sent Items";

// CC defaults to empty so that every mail carries the property, even one sent without copies.
MailSpec Sent(const std::string& name, const std::string& subject, const std::string& to,
              const std::string& cc = "") {
  return {name,
          {{Prop::Subject, Variant(subject)}, {Prop::To, Variant(to)}, {Prop::CC, Variant(cc)}}};
}

const std::vector<MailSpec>& SentMails() {
  // Built once and copied by each test. s2's "RE:" prefix is on the ignore list, and s3's
  // apostrophe exercises value cleaning.
  static const std::vector<MailSpec> mails = {
      Sent("s1", "Budget plan", "Anna Berger, Bruno Conrad"),
      Sent("s2", "RE: budget", "Anna Berger", "Carla Dorn"),
      Sent("s3", "Invoice", "Dan O'Brien"),
      Sent("s4", "Lunch", "Erik Lund", "Bruno Conrad"),
  };
  return mails;
}

class CWizardSentItemsTest : public testing::MailWizardTest {
 protected:
  CWizardSentItemsTest() {
    Fill(kSent, SentMails());
    // "Re:" matches s2's "RE:" regardless of case, so only "budget" is taken from that subject.
    WriteList("Wordstoignoreinsubject.txt", {"Re:"});
  }

  // The folder is set on every call because each test builds a new wizard. A null progress bar is
  // allowed.
  bool Analyze(CWizardSentItems& wizard, int16_t mode, forms::ProgressBar* progress = nullptr) {
    wizard.SetFolder(Folder(kSent));
    return wizard.ActionAnalize(mode, nullptr, progress);
  }
};

TEST_F(CWizardSentItemsTest, FrequentRecipientsCountTheToLineOnBothHosts) {
  // Only To is counted; the tab also shows the mails that had the person in copy (s4). The host
  // writes "; " between recipients (s5), the locale's list separator is ",".
  const std::vector<Row> expected = {{"Anna Berger", 2, "", {"s1", "s2"}},
                                     {"Bruno Conrad", 1, "", {"s1", "s4"}},
                                     {"Dan OBrien", 2, "", {"s3", "s5"}},
                                     {"Erik Lund", 2, "", {"s4", "s5"}}};
  std::vector<MailSpec> mails = SentMails();
  // s5 separates names with "; " instead of the locale's ",", so recipients have to be split on
  // both.
  mails.push_back(Sent("s5", "Minutes", "Erik Lund; Dan O'Brien"));
  // Both host versions must give the same rows. The folder is refilled after each start.
  for (const char* version : {"11.0", "10.0"}) {
    SCOPED_TRACE(version);
    StartOutlook(version);
    Fill(kSent, mails);
    CWizardSentItems wizard;
    forms::ProgressBar progress(nullptr, "prgAnalyze");
    EXPECT_TRUE(Analyze(wizard, CWizardSentItems::ModeRecipients, &progress));
    EXPECT_EQ(Rows(wizard, kSent), expected);
    // Max and Value both equal the five mails, one step per item.
    EXPECT_EQ(progress.Max, 5);
    EXPECT_EQ(progress.Value, 5);
    // The filter searches both the To and the CC display fields. That is why Bruno Conrad, counted
    // once from s1's To line, also lists s4, where he is only in copy.
    EXPECT_EQ(FilterOf(wizard, "Erik Lund"),
              "\"urn:schemas:httpmail:displayto\" LIKE '%Erik Lund%' OR "
              "\"urn:schemas:httpmail:displaycc\" LIKE '%Erik Lund%'");
  }
  // No LogMsg entry means no mail raised an error in either run.
  EXPECT_EQ(LibraryLogText().find("LogMsg"), std::string::npos) << LibraryLogText();
}

TEST_F(CWizardSentItemsTest, WordsAndKeywordsComeFromTheSubjectsAndTheSentItemsList) {
  // A "/" in a keyword joins alternatives: Budget/Lunch selects s1, s2 and s4. The mail-items list
  // holding "Never" is written to show that this mode does not read it.
  WriteList("WordsSentItems.txt", {"Budget/Lunch", "Invoice"});
  WriteList("WordsMailItems.txt", {"Never"});
  struct Case {
    int16_t mode;
    std::vector<Row> rows;
  };
  // Subject words: "Budget" and "budget" merge into rank 2, "plan" comes from s1, and s2's "RE:"
  // is dropped.
  const Case cases[] = {
      {CWizardSentItems::ModeSubjectWords,
       {{"Budget", 2, "", {"s1", "s2"}},
        {"plan", 1, "", {"s1"}},
        {"Invoice", 1, "", {"s3"}},
        {"Lunch", 1, "", {"s4"}}}},
      {CWizardSentItems::ModeKeywords,
       {{"Budget/Lunch", 3, "", {"s1", "s2", "s4"}}, {"Invoice", 2, "", {"s3"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    CWizardSentItems wizard;
    EXPECT_TRUE(Analyze(wizard, c.mode));
    EXPECT_EQ(Rows(wizard, kSent), c.rows);
  }
}

TEST_F(CWizardSentItemsTest, ModesFromThreeOnRunAllViews) {
  auto& views = Data(kSent).views;
  // A single view makes modes 3 and 4 each give one row, named after the view and ranked 1.
  views = {{"Sent To", outlook::MakeViewXml("Sent To", 0, "")}};
  for (int16_t mode : {3, 4}) {
    SCOPED_TRACE(mode);
    CWizardSentItems wizard;
    EXPECT_TRUE(Analyze(wizard, mode));
    ASSERT_EQ(wizard.Results().Count(), 1);
    EXPECT_EQ(wizard.Results().Rows()[0]->Value, "Sent To");
    EXPECT_EQ(wizard.Results().Rows()[0]->Rank, 1);
  }
  // With no views the views mode still succeeds, with no rows.
  views.clear();
  CWizardSentItems wizard;
  EXPECT_TRUE(Analyze(wizard, CWizardSentItems::ModeViews));
  EXPECT_EQ(wizard.Results().Count(), 0);
}

TEST_F(CWizardSentItemsTest, CancelAndEmptyFolderKeepWhatWasFound) {
  CWizardSentItems wizard;
  forms::ProgressBar progress(nullptr, "prgAnalyze");
  // Cancelling after the first mail keeps only s1's two recipients at rank 1. Their item lists
  // come from the filters, so s2 and s4 still show up.
  CancelAfter(wizard, 1);
  EXPECT_FALSE(Analyze(wizard, CWizardSentItems::ModeRecipients, &progress));
  const std::vector<Row> kept = {{"Anna Berger", 1, "", {"s1", "s2"}},
                                 {"Bruno Conrad", 1, "", {"s1", "s4"}}};
  EXPECT_EQ(Rows(wizard, kSent), kept);
  EXPECT_EQ(progress.Value, 1);

  // On an empty folder, recipients and subject words both return false and leave no rows.
  Fill(kSent, {});
  for (int16_t mode : {CWizardSentItems::ModeRecipients, CWizardSentItems::ModeSubjectWords}) {
    EXPECT_FALSE(Analyze(wizard, mode));
    EXPECT_EQ(wizard.Results().Count(), 0);
  }
}

TEST_F(CWizardSentItemsTest, DescribesItsModes) {
  CWizardSentItems wizard;
  EXPECT_EQ(wizard.PicPrefix(), "M");
  // Record 0 is the question and the later records are the modes. Only the keyword mode has
  // Parameter false, and PredefinedWord marks the two modes that read a word list.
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
      {"Frequent Recipients", "Analyzes Sent items by frequent Recipients", true, false, 0},
      {"Frequent words in subject",
       "Analyzes Sent items by frequent words in subject (except for \"Words to ignore\")", true,
       true, 2},
      {"User-defined keywords in subject", "Sets user-defined keywords in subject as Tabs ", false,
       true, 1},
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
  // Step 2 shows only the progress text.
  EXPECT_EQ(wizard.StepInfo(2).Texts, V{"Analyzing the contents of the folder..."});
}

}  // namespace
}  // namespace kov
