// CWizard is what every analyzer of the folder wizard is: it is given the folder to analyse and
// the bar to fill, describes its dialog steps and analysis modes, runs one mode into its result
// table, and turns the table's rows into the bar's tabs. The base class owns the result table and
// its one writer, AddResult; the analyzers (CWizardMail, CWizardSentItems, CWizardContacts,
// CWizardAppointment, CWizardTasks, CWizardNotes) derive from it and supply the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Folder.h"
#include "model/CTab.h"
#include "wizard/ResultTable.h"

namespace kov {
namespace forms {
class Label;
class ProgressBar;
}  // namespace forms

// One analysis mode as step 1 of the dialog offers it.
struct StepInfo {
  std::string Caption;
  std::string ToolTipText;
  // The mode counts values, so the "Limit Tab qnt." maximum applies to it.
  bool Parameter = false;
  // "Customize..." is enabled for the mode and opens keyword list PredefinedWordIndex
  // (0 mail keywords, 1 Sent Items keywords, 2 words to ignore).
  bool PredefinedWord = false;
  int16_t PredefinedWordIndex = 0;
};

// What one dialog step shows: its texts (steps 0, 2, 3, 4) or, for step 1, the question in
// Records[0].Caption followed by one record per mode, in mode order.
struct StepContent {
  std::vector<std::string> Texts;
  std::vector<StepInfo> Records;
};

class CWizard {
 public:
  CWizard();
  virtual ~CWizard() = default;
  CWizard(const CWizard&) = delete;
  CWizard& operator=(const CWizard&) = delete;

  // The folder to analyse and the bar that will receive the tabs; the base keeps neither.
  virtual void SetFolder(const host::FolderPtr& /*folder*/) {}
  virtual void SetCTab(const CTabPtr& /*bar*/) {}
  virtual StepContent StepInfo(int16_t /*step*/) { return {}; }
  virtual std::string PicPrefix() const { return ""; }
  // Runs mode `mode` into a new result table; true when it ran to the end and was not cancelled.
  // The label is not used; the progress bar may be null (no progress is shown).
  virtual bool ActionAnalize(int16_t /*mode*/, forms::Label* /*label*/,
                             forms::ProgressBar* /*progress*/) {
    return false;
  }
  // Replaces the tabs of `bar` (the bar given to SetCTab when null) by the rows of the result
  // table in `order` (the rows' insertion order when empty), and shows the bar.
  virtual void ActionCreateFilters(const CTabPtr& bar = nullptr,
                                   const std::vector<int64_t>& order = {});

  ResultTable& Results() { return *results_; }
  // Empties the result table (the same table object, so a reference to it stays good). Analyzers
  // clear through the base at the start of every analysis; their own ClearResults does nothing.
  virtual void ClearResults();
  // Adds one found value (see the .cpp for the cleaning and the counting); `value` and `tooltip`
  // come back cleaned.
  void AddResult(std::string& value, const std::string& filter, int32_t rank, std::string& tooltip);

  bool AnalizeInterrupt() const { return interrupt_; }
  void SetAnalizeInterrupt(bool value) { interrupt_ = value; }

 protected:
  // The frame every analysis runs in: a new empty table, the cancel request cleared, nothing for
  // a folder that is not set or not of the analyzer's item type (or a negative mode), the
  // analyzer's `modes` own modes by `runMode` and any later one as "All Views"; a failure is
  // logged as `logText`. True when the mode ran to its end and was not cancelled.
  bool RunAnalysis(const host::FolderPtr& folder, int32_t itemType, int16_t mode, int16_t modes,
                   const std::string& logText, forms::ProgressBar* progress,
                   const std::function<bool()>& runMode);

  // The bar given to SetCTab, for ActionCreateFilters with no bar; analyzers set it.
  CTabPtr bar_;

 private:
  std::unique_ptr<ResultTable> results_;
  bool interrupt_ = false;
};

// A text as a LIKE pattern of a proposed tab holds it: apostrophes doubled (the filter language's
// escape) and "%" for every "|". The bar takes "|" out of every filter, since it separates the
// stored tabs; "%" in its place still meets the text it stood in.
std::string LikePatternText(std::string_view text);

// The "All Views" mode shared by every analyzer: one row per view of the folder, in the folder's
// order, ranked from the top. False when cancelled.
bool PrepareViews(forms::ProgressBar* progress, const host::FolderPtr& folder, CWizard& analyzer);

// The words-to-ignore file's entries: index 0 empty, the file's first 999 lines at 1..n; a missing
// file is created empty. Empty (no entries at all) when the file cannot be read.
std::vector<std::string> GetArrayWithWordForEliminate();

// One locale text of the user's default locale; type 12 is the list separator.
std::string GetUserLocaleInfo(int32_t infoType);
inline constexpr int32_t LOCALE_SLIST = 12;

// The progress convention of every analysis: after each item or list entry the bar advances,
// pending window messages run (so Cancel can be pressed), and the cancel request is read.
// Returns true when the analysis must stop.
bool StepProgress(forms::ProgressBar* progress, const CWizard& analyzer);

}  // namespace kov
