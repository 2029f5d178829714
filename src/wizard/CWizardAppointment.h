// The analyzer of calendar folders: tabs for the contacts linked to appointments and meetings, for
// their most frequent locations and categories, and one tab per calendar label.
#pragma once

#include <string>
#include <vector>

#include "wizard/CWizard.h"

namespace kov {

class CWizardAppointment : public CWizard {
 public:
  CWizardAppointment() = default;

  void SetFolder(const host::FolderPtr& folder) override { folder_ = folder; }
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
  StepContent StepInfo(int16_t step) override;
  std::string PicPrefix() const override { return "A"; }
  // Modes: 0 contacts, 1 locations, 2 categories, 3 labels; any other runs "All Views".
  bool ActionAnalize(int16_t mode, forms::Label* label, forms::ProgressBar* progress) override;
  // The analysis clears the table itself when it starts.
  void ClearResults() override {}

 private:
  bool PrepareContacts(forms::ProgressBar* progress);
  bool PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                    const std::vector<std::string>& fields);
  bool PrepareCategories(forms::ProgressBar* progress, const std::string& filterTemplate,
                         const std::vector<std::string>& fields);
  bool PrepareLabels(forms::ProgressBar* progress);

  host::FolderPtr folder_;
};

}  // namespace kov
