/*
 * Analyses an appointment folder for the folder wizard in four modes: frequent linked contacts,
 * frequent locations, frequent categories and a fixed list of labels. ActionAnalize passes each
 * mode through the base's RunAnalysis, which clears the results and checks the folder's item type
 * first. Each mode then feeds the values it finds into AddResult, together with one of the filter
 * templates below.
 */
#include "wizard/CWizardAppointment.h"

#include "base/ErrorHandler.h"
#include "core/ProcessState.h"
#include "wizard/ItemAnalysis.h"

namespace kov {
namespace {

// The log texts keep the spelling the error log has always had.
constexpr const char* kLogName = "CWizardAppoiintment";

// In each filter template, the "#%" is where AddResult writes the found value's LIKE pattern.
constexpr const char* kLinkedContacts =
    "\"http://schemas.microsoft.com/mapi/id/{00062008-0000-0000-C000-000000000046}/8586001f\" "
    "LIKE  '%#%'";
constexpr const char* kLocation = "\"urn:schemas:calendar:location\" LIKE '%#%'";
constexpr const char* kCategories =
    "\"urn:schemas-microsoft-com:office:office#Keywords\" LIKE '%#%'";
constexpr const char* kLabel =
    "\"http://schemas.microsoft.com/mapi/id/{00062002-0000-0000-C000-000000000046}/82140003\" "
    "= #";
// A "|"-separated list that is passed whole to PrepareNumberedList, together with kLabel's "= #"
// template.
constexpr const char* kLabels =
    "None|Important|Business|Personal|Vacation|Must Attend|Travel Required|Needs "
    "Preparation|Birthday|Anniversary|Phone Call";

std::string LogText(const char* procedure) { return std::string(kLogName) + "." + procedure; }

}  // namespace

StepContent CWizardAppointment::StepInfo(int16_t step) {
  return AnalyzerStepContent(
      step, {AnalysisMode("Frequent Contacts",
                          "Analyzes Appointments/Meetings by frequent Contacts", true),
             AnalysisMode("Frequent Locations",
                          "Analyzes Appointments/Meetings by frequent Locations", true),
             AnalysisMode("Frequent Categories",
                          "Analyzes Appointments/Meetings by frequent Categories", true),
             AnalysisMode("Labels", "Sets Labels as Tabs", false)});
}

bool CWizardAppointment::ActionAnalize(int16_t mode, forms::Label* /*label*/,
                                       forms::ProgressBar* progress) {
  // There are four modes of this analyzer's own. Modes 0 to 3 run the lambda, and mode 4 or higher
  // runs All Views instead. So the switch's default only ever sees mode 3.
  return RunAnalysis(folder_, host::olAppointmentItem, mode, 4, LogText("ActionAnalize"), progress,
                     [&] {
                       switch (mode) {
                         case 0:
                           return PrepareContacts(progress);
                         case 1:
                           return PrepareField(progress, kLocation, {"Location"});
                         case 2:
                           return PrepareCategories(progress, kCategories, {"Categories"});
                         default:
                           return PrepareLabels(progress);
                       }
                     });
}

bool CWizardAppointment::PrepareContacts(forms::ProgressBar* progress) {
  // A failing item ends the whole analysis. The labels mode differs: it skips a failing item and
  // goes on.
  return PrepareLinkedContacts(*this, folder_, progress, kLinkedContacts,
                               LogText("PrepareContacts"), OnItemFailure::EndAnalysis);
}

bool CWizardAppointment::PrepareField(forms::ProgressBar* progress,
                                      const std::string& filterTemplate,
                                      const std::vector<std::string>& fields) {
  const std::string logText = LogText("PrepareField");
  AnalysisProgress steps(progress, *this);
  try {
    auto items = folder_->Items();
    const int32_t count = items->Count();
    // An empty folder answers false, so the mode reports "not finished" rather than an empty
    // success.
    if (count == 0) return false;
    CacheColumns(*items, fields);
    ItemFields texts(items, fields);
    steps.Start(count);
    for (size_t field = 0; field < fields.size(); ++field) {
      // Each field gets its own full pass over every item.
      steps.Restart();
      for (int32_t index = 1; index <= count; ++index) {
        // An item that cannot give the field is logged and left out; the others still count.
        try {
          std::string value = texts.Text(index, field);
          std::string tooltip;
          // Rank 1 only seeds a new row. Each later sighting of the same cleaned value adds one to
          // that row's rank, so the rank ends up as the number of sightings.
          AddResult(value, filterTemplate, 1, tooltip);
        } catch (...) {
          HandleError(G().gobjLib.get(), logText);
        }
        // A true Advance stops the pass. The mode then answers false, so RunAnalysis reports it as
        // not finished.
        if (steps.Advance()) return false;
      }
    }
    return true;
  } catch (...) {
    // A failure outside a single item, such as reading the item collection, is logged and ends the
    // mode as not finished.
    HandleError(G().gobjLib.get(), logText);
    return false;
  }
}

bool CWizardAppointment::PrepareCategories(forms::ProgressBar* progress,
                                           const std::string& filterTemplate,
                                           const std::vector<std::string>& fields) {
  // As with contacts, a failing item ends the whole analysis.
  return PrepareCategoryValues(*this, folder_, progress, filterTemplate, fields,
                               LogText("PrepareCategories"), OnItemFailure::EndAnalysis);
}

bool CWizardAppointment::PrepareLabels(forms::ProgressBar* progress) {
  return PrepareNumberedList(*this, progress, kLabels, kLabel, LogText("PrepareLabels"),
                             OnItemFailure::SkipItem);
}

}  // namespace kov
