// What the analyzers of contact, calendar, task and note folders have in common: the texts of the
// dialog steps, the progress of one analysis loop, and the three item procedures they share
// (linked contacts, categories, and a numbered list of fixed values). Each analyzer gives its own
// template and log text, and says whether a failing item ends the analysis or is skipped.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "host/Folder.h"
#include "host/Items.h"
#include "wizard/CWizard.h"

namespace kov {

// The texts of dialog steps 0, 2, 3 and 4, which every analyzer shares, and for step 1 the
// question followed by the analyzer's `modes`. Any other step is empty.
StepContent AnalyzerStepContent(int16_t step, const std::vector<StepInfo>& modes);

// One mode of step 1. These analyzers have no keyword lists, so "Customize..." stays disabled.
StepInfo AnalysisMode(const char* caption, const char* tooltip, bool counted);

// What an item procedure does when reading or adding one item fails, after logging it.
enum class OnItemFailure {
  EndAnalysis,  // the procedure returns false, keeping the rows found so far
  SkipItem,     // the procedure goes on with the next item
};

// One analysis loop's progress. The dialog may pass no bar, so the count is kept here as well:
// fixed lists rank their entries by what is left of it.
class AnalysisProgress {
 public:
  AnalysisProgress(forms::ProgressBar* bar, const CWizard& analyzer)
      : bar_(bar), analyzer_(analyzer) {}

  // Maximum `max`, value 0.
  void Start(int32_t max);
  // Value 0 again, for the next field of a field list.
  void Restart();
  // The rank of the list entry now due: the highest for the first entry, 1 for the last.
  int32_t Rank() const { return max_ - value_; }
  int32_t Value() const { return value_; }
  // One item or list entry done: the bar advances, pending messages run so Cancel can be
  // pressed. True when the person cancelled.
  bool Advance();

 private:
  forms::ProgressBar* bar_;
  const CWizard& analyzer_;
  int32_t max_ = 0;
  int32_t value_ = 0;
};

// Every host read of an item is a call into the mail client, and opens the item unless the
// collection caches the property: a loop tells the host the properties it reads before it starts,
// and reads each once per item.

// Items.SetColumns with `fields`, the properties a loop reads by name. Only for properties the
// host can cache: never Categories, nor an object such as an item's links. A host that refuses is
// only slower, so a refusal is no failure of the analysis.
void CacheColumns(host::Items& items, const std::vector<std::string>& fields);

// The texts of several fields of each item, read together on the first pass over the items and
// handed out pass by pass: a loop over fields then items reads every item once, not once per
// field. What a read raised is raised again when its text is asked for, so a pass meets it where
// it would have met the read.
class ItemFields {
 public:
  ItemFields(Ref<host::Items> items, std::vector<std::string> fields);
  // Field `field` (its position in the list) of item `index` (1-based). The last field of an item
  // is asked for last; the item's texts go then.
  std::string Text(int32_t index, size_t field);

 private:
  struct Read {
    std::string text;
    std::exception_ptr failure;
  };
  Ref<host::Items> items_;
  std::vector<std::string> fields_;
  std::vector<std::vector<Read>> reads_;  // by item, filled on the first pass
};

// One row per contact linked to an item, counted once per item that links it; other links are
// ignored. False for a folder without items or when cancelled.
bool PrepareLinkedContacts(CWizard& analyzer, const host::FolderPtr& folder,
                           forms::ProgressBar* bar, const std::string& filterTemplate,
                           const std::string& logText, OnItemFailure onFailure);

// One row per category: each field's text is split at the user's list separator and every
// trimmed part counts once. False for a folder without items or when cancelled.
bool PrepareCategoryValues(CWizard& analyzer, const host::FolderPtr& folder,
                           forms::ProgressBar* bar, const std::string& filterTemplate,
                           const std::vector<std::string>& fields, const std::string& logText,
                           OnItemFailure onFailure);

// One row per caption of the "|"-separated list, in list order, whatever the folder holds; the
// "#" of the "= #" template becomes the caption's 0-based position. False when cancelled.
bool PrepareNumberedList(CWizard& analyzer, forms::ProgressBar* bar, const std::string& captions,
                         const std::string& filterTemplate, const std::string& logText,
                         OnItemFailure onFailure);

}  // namespace kov
