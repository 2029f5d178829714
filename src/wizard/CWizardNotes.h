// The analyzer of note folders: tabs for the most frequent categories of the notes, and one tab
// per note colour.
#pragma once

#include <string>
#include <vector>

#include "wizard/CWizard.h"

namespace kov {

class CWizardNotes : public CWizard {
 public:
  CWizardNotes() = default;

  void SetFolder(const host::FolderPtr& folder) override { folder_ = folder; }
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
  StepContent StepInfo(int16_t step) override;
  std::string PicPrefix() const override { return "N"; }
  // Modes: 0 categories, 1 colours; any other runs "All Views".
  bool ActionAnalize(int16_t mode, forms::Label* label, forms::ProgressBar* progress) override;
  // The analysis clears the table itself when it starts.
  void ClearResults() override {}

 private:
  bool PrepareCategories(forms::ProgressBar* progress, const std::string& filterTemplate,
                         const std::vector<std::string>& fields);
  bool PrepareLabels(forms::ProgressBar* progress);

  host::FolderPtr folder_;
};

}  // namespace kov
