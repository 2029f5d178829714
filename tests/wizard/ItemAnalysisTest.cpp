// What the contact, calendar, task and note analyzers share: their dialog texts and modes, their
// picture prefixes, and the log text of a failed analysis.
#include "wizard/ItemAnalysis.h"

#include <gtest/gtest.h>

#include <functional>

#include "wizard/AnalyzerFixture.h"
#include "wizard/CWizardAppointment.h"
#include "wizard/CWizardContacts.h"
#include "wizard/CWizardNotes.h"
#include "wizard/CWizardTasks.h"

namespace kov {
namespace {

// One analyzer's expectations: name labels the trace, folder is the mailbox path the second test
// breaks, picPrefix and modes are what the dialog should show, and logText must appear in the
// library log when its analysis fails.
struct Analyzer {
  const char* name;
  // A factory rather than an instance, so every check starts from a newly built analyzer that no
  // earlier analysis has touched.
  std::function<std::unique_ptr<CWizard>()> make;
  const char* folder;
  const char* picPrefix;
  // Caption, tooltip and whether the mode is counted, in mode order.
  std::vector<std::tuple<std::string, std::string, bool>> modes;
  const char* logText;
};

// Wraps std::make_unique<T> as the factory; T must be default-constructible and convertible to a
// CWizard pointer.
template <typename T>
std::function<std::unique_ptr<CWizard>()> Make() {
  return [] { return std::make_unique<T>(); };
}

// Built once on the first call, so every call returns the same elements at the same addresses; the
// second test relies on that to tell an analyzer from the others by address.
const std::vector<Analyzer>& Analyzers() {
  static const std::vector<Analyzer> analyzers = {
      {"contacts",
       Make<CWizardContacts>(),
       "\\\\Mailbox\\Contacts",
       "C",
       {{"Alphabet Tabs",
         "Sets English alphabet as Tabs (i.e. sets the filters by first letter of Full Name)",
         false},
        {"Frequent Companies", "Analyzes Contacts by frequent Companies", true},
        {"Frequent Countries", "Analyzes Contacts by frequent Countries", true},
        {"Frequent Cities", "Analyzes Contacts by frequent Cities", true}},
       "\"CWizardContacts.ActionAnalize\""},
      {"calendar",
       Make<CWizardAppointment>(),
       "\\\\Mailbox\\Calendar",
       "A",
       {{"Frequent Contacts", "Analyzes Appointments/Meetings by frequent Contacts", true},
        {"Frequent Locations", "Analyzes Appointments/Meetings by frequent Locations", true},
        {"Frequent Categories", "Analyzes Appointments/Meetings by frequent Categories", true},
        {"Labels", "Sets Labels as Tabs", false}},
       "\"CWizardAppoiintment.ActionAnalize\""},
      {"tasks",
       Make<CWizardTasks>(),
       "\\\\Mailbox\\Tasks",
       "T",
       {{"Frequent Contacts", "Analyzes Tasks by frequent Contacts", true},
        {"Frequent Categories", "Analyzes Tasks by frequent Categories", true},
        {"Status", "Sets Task Status (Not Started, In Progress, etc.) as Tabs", false}},
       "\"CWizardTasks.ActionAnalize\""},
      {"notes",
       Make<CWizardNotes>(),
       "\\\\Mailbox\\Notes",
       "N",
       {{"Frequent Categories", "Analyzes Notes by frequent Categories", true},
        {"Colors", "Sets Note Colors as Tabs (Outlook® 2003 only)", false}},
       "\"CWizardNotes.ActionAnalize\""},
  };
  return analyzers;
}

class ItemAnalysisTest : public testing::AnalyzerTest {};

TEST_F(ItemAnalysisTest, StepsShowTheSharedTextsAndEachAnalyzersModes) {
  for (const auto& a : Analyzers()) {
    SCOPED_TRACE(a.name);
    auto analyzer = a.make();
    EXPECT_EQ(analyzer->PicPrefix(), a.picPrefix);
    EXPECT_EQ(analyzer->StepInfo(0).Texts,
              (std::vector<std::string>{
                  "This Wizard starts the setup of Kovelin Organizer for \"#\" folder:",
                  "Wizard will analyze the content of folder and create tabs with filters"}));
    EXPECT_EQ(analyzer->StepInfo(2).Texts,
              std::vector<std::string>{"Analyzing the contents of the folder..."});
    EXPECT_EQ(analyzer->StepInfo(3).Texts,
              std::vector<std::string>{"This Wizard proposes creating the following Tabs. You "
                                       "can arrange, merge, rename, and delete Tabs in the #"});
    EXPECT_EQ(analyzer->StepInfo(4).Texts,
              std::vector<std::string>{"Now all of the existing Tabs in this folder will be "
                                       "removed and new Tabs will be created."});
    EXPECT_TRUE(analyzer->StepInfo(5).Texts.empty());
    // Step 1 holds a question record first and then one record per mode in table order, so
    // contacts with four modes gives five records.
    const auto records = analyzer->StepInfo(1).Records;
    // On a size mismatch the whole test body returns, not just this analyzer's pass, because the
    // loop below would otherwise index past the end.
    ASSERT_EQ(records.size(), a.modes.size() + 1);
    EXPECT_EQ(records[0].Caption, "What do you want to set on this Tab bar?");
    EXPECT_EQ(records[0].ToolTipText, "");
    for (size_t mode = 0; mode < a.modes.size(); ++mode) {
      const auto& record = records[mode + 1];
      EXPECT_EQ(record.Caption, std::get<0>(a.modes[mode]));
      EXPECT_EQ(record.ToolTipText, std::get<1>(a.modes[mode]));
      // Parameter must match the counted flag; the caption is streamed so a failure names the
      // mode.
      EXPECT_EQ(record.Parameter, std::get<2>(a.modes[mode])) << record.Caption;
      EXPECT_FALSE(record.PredefinedWord);
      EXPECT_EQ(record.PredefinedWordIndex, 0);
    }
  }
}

TEST_F(ItemAnalysisTest, ViewsThatCannotBeReadFailTheAnalysisUnderTheAnalyzersLogName) {
  for (const auto& a : Analyzers()) {
    SCOPED_TRACE(a.name);
    auto analyzer = a.make();
    analyzer->SetFolder(
        std::make_shared<testing::BrokenFolder>(Folder(a.folder), std::set<int32_t>{}, true));
    // Modes are numbered from zero in the order of a.modes, so a.modes.size() is the first number
    // past the listed ones: 4 for contacts, 2 for notes.
    const auto viewsMode = static_cast<int16_t>(a.modes.size());
    EXPECT_FALSE(analyzer->ActionAnalize(viewsMode, nullptr, &progress_));
    // The failure must be logged under this analyzer's own quoted name; the whole log is printed
    // when it is missing.
    EXPECT_NE(LibraryLogText().find(a.logText), std::string::npos) << LibraryLogText();
    // The other analyzers refuse this folder without a word.
    const auto logged = LibraryLogText();
    for (const auto& other : Analyzers()) {
      // Comparing addresses works only because Analyzers() hands back the same static vector on
      // every call.
      if (&other == &a) continue;
      auto wrong = other.make();
      // The other analyzers get the plain folder of this type and mode 0; each must refuse it and
      // leave its result table empty.
      wrong->SetFolder(Folder(a.folder));
      EXPECT_FALSE(wrong->ActionAnalize(0, nullptr, &progress_)) << other.name;
      EXPECT_EQ(wrong->Results().Count(), 0);
    }
    // The snapshot was taken after the expected failure, so this shows that the refusals above
    // added nothing to the log.
    EXPECT_EQ(LibraryLogText(), logged);
  }
}

}  // namespace
}  // namespace kov
