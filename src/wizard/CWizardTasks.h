// The analyzer of task folders: tabs for the contacts linked to tasks, for their most frequent
// categories, and one tab per task status.
#pragma once

#include <string>
#include <vector>

#include "wizard/CWizard.h"

namespace kov {

class CWizardTasks : public CWizard {
 public:
  CWizardTasks() = default;

  void SetFolder(const host::FolderPtr& folder) override { folder_ = folder; }
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
  StepContent StepInfo(int16_t step) override;
  std::string PicPrefix() const override { return "T"; }
  // Modes: 0 contacts, 1 categories, 2 status; any other runs "All Views".
  bool ActionAnalize(int16_t mode, forms::Label* label, forms::ProgressBar* progress) override;
  // The analysis clears the table itself when it starts.
  void ClearResults() override {}

 private:
  bool PrepareContacts(forms::ProgressBar* progress);
  bool PrepareCategories(forms::ProgressBar* progress, const std::string& filterTemplate,
                         const std::vector<std::string>& fields);
  bool PrepareLabels(forms::ProgressBar* progress);

  host::FolderPtr folder_;
};

}  // namespace kov
