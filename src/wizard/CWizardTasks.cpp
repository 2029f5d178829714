/*
 * Proposes tabs for a task folder. ActionAnalize hands RunAnalysis the folder, the task item class
 * and the mode, and its callback picks one of the three shared procedures from ItemAnalysis. The
 * contact and category modes count values over the folder's items and skip an item that fails. The
 * status mode adds the fixed status list whatever the folder holds, and a failing entry ends it.
 * Each procedure gets its own filter template and log text.
 */
#include "wizard/CWizardTasks.h"

#include "base/ErrorHandler.h"
#include "core/ProcessState.h"
#include "wizard/ItemAnalysis.h"

namespace kov {
namespace {

// The OR lets a tab match an item through either of two properties, each compared with LIKE '%#%',
// which is a containment test rather than an equality.
constexpr const char* kLinkedContacts =
    "\"http://schemas.microsoft.com/mapi/id/{00062008-0000-0000-C000-000000000046}/8586001f\" "
    "LIKE  '%#%' OR "
    "\"http://schemas.microsoft.com/mapi/id/{00062008-0000-0000-C000-000000000046}/853a101f\" "
    "LIKE '%#%'";
// Used by the categories mode, which reads the item's Categories field and splits it into separate
// values.
constexpr const char* kCategories =
    "\"urn:schemas-microsoft-com:office:office#Keywords\" LIKE '%#%'";
// A task's status is a named property of the task property set; under any other set no task
// carries it and every status tab would show an empty list.
constexpr const char* kStatus =
    "\"http://schemas.microsoft.com/mapi/id/{00062003-0000-0000-C000-000000000046}/81010003\" "
    "= #";
// Order matters: PrepareNumberedList writes each caption's 0-based position into the "#" of
// kStatus, so "Not Started" gets 0 and "Completed" 2. Reordering or inserting here would point
// tabs at other status numbers.
constexpr const char* kStatuses =
    "Not Started|In Progress|Completed|Waiting on someone else|Deferred";

}  // namespace

// Listed in the order of the mode numbers ActionAnalize takes. The last flag, stored as Parameter,
// is false only for the status list, which counts nothing.
StepContent CWizardTasks::StepInfo(int16_t step) {
  return AnalyzerStepContent(
      step,
      {AnalysisMode("Frequent Contacts", "Analyzes Tasks by frequent Contacts", true),
       AnalysisMode("Frequent Categories", "Analyzes Tasks by frequent Categories", true),
       AnalysisMode("Status", "Sets Task Status (Not Started, In Progress, etc.) as Tabs", false)});
}

bool CWizardTasks::ActionAnalize(int16_t mode, forms::Label* /*label*/,
                                 forms::ProgressBar* progress) {
  return RunAnalysis(folder_, host::olTaskItem, mode, 3, "CWizardTasks.ActionAnalize", progress,
                     [&] {
                       switch (mode) {
                         case 0:
                           return PrepareContacts(progress);
                         case 1:
                           return PrepareCategories(progress, kCategories, {"Categories"});
                         // Every mode other than 0 and 1 that reaches this callback builds the
                         // status list.
                         default:
                           return PrepareLabels(progress);
                       }
                     });
}

// The log texts below keep the names the error log has always shown.
bool CWizardTasks::PrepareContacts(forms::ProgressBar* progress) {
  // SkipItem: an item whose links cannot be read is logged and the loop goes on with the next one.
  return PrepareLinkedContacts(*this, folder_, progress, kLinkedContacts,
                               "CWizardTask.PrepareContacts", OnItemFailure::SkipItem);
}

bool CWizardTasks::PrepareCategories(forms::ProgressBar* progress,
                                     const std::string& filterTemplate,
                                     const std::vector<std::string>& fields) {
  return PrepareCategoryValues(*this, folder_, progress, filterTemplate, fields,
                               "CWizardTasks.PrepareCategories", OnItemFailure::SkipItem);
}

bool CWizardTasks::PrepareLabels(forms::ProgressBar* progress) {
  // EndAnalysis: a failing entry is rethrown to the procedure's outer handler, which logs it and
  // returns false, keeping the rows already added.
  return PrepareNumberedList(*this, progress, kStatuses, kStatus, "CWizardTask.PrepareLabels",
                             OnItemFailure::EndAnalysis);
}

}  // namespace kov
