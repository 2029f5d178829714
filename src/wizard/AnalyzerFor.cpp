/*
 * Builds the wizard analyzer that matches a folder's default item type and gives it the folder
 * before returning it, so a caller gets either null or an analyzer whose SetFolder has already
 * run.
 */
#include "wizard/AnalyzerFor.h"

#include "core/ProcessState.h"
#include "host/Items.h"
#include "host/NameSpace.h"
#include "wizard/CWizardAppointment.h"
#include "wizard/CWizardContacts.h"
#include "wizard/CWizardMail.h"
#include "wizard/CWizardNotes.h"
#include "wizard/CWizardSentItems.h"
#include "wizard/CWizardTasks.h"

namespace kov {

std::unique_ptr<CWizard> AnalyzerFor(const host::FolderPtr& folder) {
  if (!folder) return nullptr;
  std::unique_ptr<CWizard> analyzer;
  switch (folder->DefaultItemType()) {
    case host::olMailItem:
      // Mail folders are split by name: only the folder whose name equals the process-wide Sent
      // Items name gets the Sent Items analyzer.
      if (folder->Name() == G().gstrSentItems) {
        analyzer = std::make_unique<CWizardSentItems>();
      } else {
        analyzer = std::make_unique<CWizardMail>();
      }
      break;
    case host::olAppointmentItem:
      analyzer = std::make_unique<CWizardAppointment>();
      break;
    case host::olContactItem:
      analyzer = std::make_unique<CWizardContacts>();
      break;
    case host::olTaskItem:
      analyzer = std::make_unique<CWizardTasks>();
      break;
    case host::olNoteItem:
      analyzer = std::make_unique<CWizardNotes>();
      break;
    default:
      // Any other item type returns here, before SetFolder, so no analyzer is built for it.
      return nullptr;
  }
  analyzer->SetFolder(folder);
  return analyzer;
}

}  // namespace kov
