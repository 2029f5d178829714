// The analyzer of contact folders: alphabet tabs over the contacts' full names, and tabs for the
// most frequent companies, countries and cities.
#pragma once

#include <string>
#include <vector>

#include "wizard/CWizard.h"

namespace kov {

class CWizardContacts : public CWizard {
 public:
  CWizardContacts() = default;

  void SetFolder(const host::FolderPtr& folder) override { folder_ = folder; }
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
  StepContent StepInfo(int16_t step) override;
  std::string PicPrefix() const override { return "C"; }
  // Modes: 0 alphabet, 1 companies, 2 countries, 3 cities; any other runs "All Views".
  bool ActionAnalize(int16_t mode, forms::Label* label, forms::ProgressBar* progress) override;
  // The analysis clears the table itself when it starts.
  void ClearResults() override {}

 private:
  bool PrepareAlphabet(forms::ProgressBar* progress);
  bool PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                    const std::vector<std::string>& fields);

  host::FolderPtr folder_;
};

}  // namespace kov
