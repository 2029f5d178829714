/*
 * Proposes tabs for a notes folder, either from its most frequent categories or from a fixed list
 * of note colours. ActionAnalize hands the mode to RunAnalysis with the note item class and two as
 * the mode count. Mode 0 scans categories, and every other mode the lambda sees builds the colour
 * tabs. Both paths go to shared helpers and differ in the OnItemFailure policy they pass.
 */
#include "wizard/CWizardNotes.h"

#include "base/ErrorHandler.h"
#include "core/ProcessState.h"
#include "wizard/ItemAnalysis.h"

namespace kov {
namespace {

constexpr const char* kCategories =
    "\"urn:schemas-microsoft-com:office:office#Keywords\" LIKE '%#%'";
// The # stands unquoted, so the filled value is compared with the colour property by equality, not
// matched as a LIKE pattern.
constexpr const char* kColor =
    "\"http://schemas.microsoft.com/mapi/id/{0006200E-0000-0000-C000-000000000046}/8b000003\" "
    "= #";
// Five captions separated by "|", handed to PrepareNumberedList together with the colour filter.
constexpr const char* kColors = "Blue|Green|Pink|Yellow|White";

}  // namespace

StepContent CWizardNotes::StepInfo(int16_t step) {
  // The colour mode is offered to the 2002 host too; the dialog's defaults take the version
  // into account.
  return AnalyzerStepContent(
      step, {AnalysisMode("Frequent Categories", "Analyzes Notes by frequent Categories", true),
             AnalysisMode("Colors", "Sets Note Colors as Tabs (Outlook® 2003 only)", false)});
}

bool CWizardNotes::ActionAnalize(int16_t mode, forms::Label* /*label*/,
                                 forms::ProgressBar* progress) {
  return RunAnalysis(folder_, host::olNoteItem, mode, 2, "CWizardNotes.ActionAnalize", progress,
                     [&] {
                       switch (mode) {
                         case 0:
                           return PrepareCategories(progress, kCategories, {"Categories"});
                         default:
                           return PrepareLabels(progress);
                       }
                     });
}

bool CWizardNotes::PrepareCategories(forms::ProgressBar* progress,
                                     const std::string& filterTemplate,
                                     const std::vector<std::string>& fields) {
  // Passes SkipItem, while the colour list passes EndAnalysis.
  return PrepareCategoryValues(*this, folder_, progress, filterTemplate, fields,
                               "CWizardNotes.PrepareCategories", OnItemFailure::SkipItem);
}

bool CWizardNotes::PrepareLabels(forms::ProgressBar* progress) {
  return PrepareNumberedList(*this, progress, kColors, kColor, "CWizardNotes.PrepareLabels",
                             OnItemFailure::EndAnalysis);
}

}  // namespace kov
