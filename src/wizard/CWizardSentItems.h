// CWizardSentItems proposes tabs for the Sent Items folder: its frequent recipients, the frequent
// words of its subjects, the user's own Sent Items keywords, or its views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Cdo.h"
#include "host/Folder.h"
#include "model/CTab.h"
#include "wizard/CWizard.h"

namespace kov {

class CWizardSentItems : public CWizard {
 public:
  // Mode numbers as ActionAnalize takes them; any number from ModeViews on runs the views mode.
  enum Mode : int16_t {
    ModeRecipients = 0,
    ModeSubjectWords = 1,
    ModeKeywords = 2,
    ModeViews = 3,
  };

  // On the 2002 host the recipients are read through the safe mail item, made here once and
  // reused for every item.
  CWizardSentItems();

  void SetFolder(const host::FolderPtr& folder) override { folder_ = folder; }
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
  StepContent StepInfo(int16_t step) override;
  std::string PicPrefix() const override { return "M"; }
  // False with an empty table when no folder is set or the folder does not hold mail. Never
  // raises: failures are logged.
  bool ActionAnalize(int16_t mode, forms::Label* label, forms::ProgressBar* progress) override;
  // The table is cleared through the base at the start of every analysis.
  void ClearResults() override {}

  // The mode procedures; false when there was nothing to analyse or the analysis was cancelled.
  bool PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                    const std::vector<std::string>& fields);
  bool PrepareSubject(forms::ProgressBar* progress, const std::string& filterTemplate,
                      const std::vector<std::string>& fields);
  bool PreparePredefinedSubject(forms::ProgressBar* progress, const std::string& filterTemplate,
                                const std::vector<std::string>& fields);

 private:
  host::FolderPtr folder_;
  Ref<host::SafeMailItem> safeItem_;
};

}  // namespace kov
