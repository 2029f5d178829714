/*
 * Implements the parts shared by the folder analyzers. AnalyzerStepContent builds the dialog
 * texts, and AnalysisProgress keeps its own count next to an optional bar. The three procedures
 * walk a folder's items by 1-based index, or a fixed caption list, and add rows through the
 * analyzer's AddResult. Each has two layers of catch: the inner one, per item, rethrows or logs
 * according to OnItemFailure, and the outer one logs and returns false. ItemFields lets a loop
 * with fields outside and items inside read each item only once.
 */
#include "wizard/ItemAnalysis.h"

#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "forms/Controls.h"
#include "host/Items.h"

namespace kov {

// Step 0 and step 3 texts keep their "#" as written. Step 1 puts a question record with Parameter
// true ahead of the modes.
StepContent AnalyzerStepContent(int16_t step, const std::vector<StepInfo>& modes) {
  StepContent content;
  switch (step) {
    case 0:
      content.Texts = {"This Wizard starts the setup of Kovelin Organizer for \"#\" folder:",
                       "Wizard will analyze the content of folder and create tabs with filters"};
      break;
    case 1: {
      StepInfo question;
      question.Caption = "What do you want to set on this Tab bar?";
      question.Parameter = true;
      content.Records.push_back(question);
      content.Records.insert(content.Records.end(), modes.begin(), modes.end());
      break;
    }
    case 2:
      content.Texts = {"Analyzing the contents of the folder..."};
      break;
    case 3:
      content.Texts = {
          "This Wizard proposes creating the following Tabs. You can arrange, merge, rename, and "
          "delete Tabs in the #"};
      break;
    case 4:
      content.Texts = {
          "Now all of the existing Tabs in this folder will be removed and new Tabs will be "
          "created."};
      break;
    default:
      break;
  }
  return content;
}

StepInfo AnalysisMode(const char* caption, const char* tooltip, bool counted) {
  StepInfo mode;
  mode.Caption = caption;
  mode.ToolTipText = tooltip;
  mode.Parameter = counted;
  return mode;
}

void AnalysisProgress::Start(int32_t max) {
  max_ = max;
  value_ = 0;
  if (bar_ != nullptr) {
    bar_->Max = max;
    bar_->Value = 0;
  }
}

void AnalysisProgress::Restart() {
  value_ = 0;
  if (bar_ != nullptr) bar_->Value = 0;
}

// The count goes up even when there is no bar, so Rank and Value stay right. Moving the bar and
// checking for Cancel are left to StepProgress, and its true result means stop.
bool AnalysisProgress::Advance() {
  ++value_;
  return StepProgress(bar_, analyzer_);
}

void CacheColumns(host::Items& items, const std::vector<std::string>& fields) {
  std::string columns;
  // A comma goes only before fields after the first, so {"To","CC"} becomes "To,CC".
  for (const auto& field : fields) columns += (columns.empty() ? "" : ",") + field;
  try {
    items.SetColumns(columns);
  } catch (...) {
    // An older host, or a property it will not cache: every item is opened, as without the cache.
  }
}

ItemFields::ItemFields(Ref<host::Items> items, std::vector<std::string> fields)
    : items_(std::move(items)), fields_(std::move(fields)) {}

// With one field, the item is read directly and `field` is ignored, since nothing would be reused.
std::string ItemFields::Text(int32_t index, size_t field) {
  if (fields_.size() == 1) return items_->Item(index)->ItemProperty(fields_[0]).ToString();
  const size_t at = static_cast<size_t>(index - 1);
  if (reads_.size() <= at) reads_.resize(at + 1);
  std::vector<Read>& reads = reads_[at];
  // An empty entry means the item has not been read yet. The first call reads every field and
  // keeps each failure with its own field. If the item itself cannot be got, every field carries
  // that failure.
  if (reads.empty()) {
    reads.resize(fields_.size());
    try {
      const auto item = items_->Item(index);
      for (size_t i = 0; i < fields_.size(); ++i) {
        try {
          reads[i].text = item->ItemProperty(fields_[i]).ToString();
        } catch (...) {
          reads[i].failure = std::current_exception();
        }
      }
    } catch (...) {
      for (auto& read : reads) read.failure = std::current_exception();
    }
  }
  // The text is moved out, so each field of an item is to be asked for once. With fields {A,B},
  // the A pass reads each item and keeps B; the B pass takes B and releases the item's entry.
  Read read = std::move(reads.at(field));
  if (field + 1 == fields_.size()) std::vector<Read>().swap(reads);
  if (read.failure) std::rethrow_exception(read.failure);
  return read.text;
}

namespace {

// Each call counts one occurrence with an empty tooltip.
void AddCounted(CWizard& analyzer, std::string value, const std::string& filterTemplate) {
  std::string tooltip;
  analyzer.AddResult(value, filterTemplate, 1, tooltip);
}

}  // namespace

bool PrepareLinkedContacts(CWizard& analyzer, const host::FolderPtr& folder,
                           forms::ProgressBar* bar, const std::string& filterTemplate,
                           const std::string& logText, OnItemFailure onFailure) {
  AnalysisProgress progress(bar, analyzer);
  try {
    auto items = folder->Items();
    const int32_t count = items->Count();
    // An empty folder returns before Start, leaving the bar untouched.
    if (count == 0) return false;
    progress.Start(count);
    for (int32_t index = 1; index <= count; ++index) {
      try {
        // Only links of contact type add a row; all other link types are ignored.
        for (const auto& link : items->Item(index)->Links()) {
          if (link.Type == host::olContact) AddCounted(analyzer, link.Name, filterTemplate);
        }
      } catch (...) {
        // Under EndAnalysis the outer catch logs the failure once and returns false.
        if (onFailure == OnItemFailure::EndAnalysis) throw;
        HandleError(G().gobjLib.get(), logText);
      }
      if (progress.Advance()) return false;
    }
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), logText);
    return false;
  }
}

bool PrepareCategoryValues(CWizard& analyzer, const host::FolderPtr& folder,
                           forms::ProgressBar* bar, const std::string& filterTemplate,
                           const std::vector<std::string>& fields, const std::string& logText,
                           OnItemFailure onFailure) {
  AnalysisProgress progress(bar, analyzer);
  try {
    auto items = folder->Items();
    const int32_t count = items->Count();
    if (count == 0) return false;
    // The user's locale list separator splits the field, and each part is trimmed, so "Red, Blue"
    // with "," gives "Red" and "Blue".
    const std::string separator = GetUserLocaleInfo(LOCALE_SLIST);
    ItemFields texts(items, fields);
    progress.Start(count);
    for (size_t field = 0; field < fields.size(); ++field) {
      // Items sit inside fields, so the bar runs from 0 to count once for each field.
      progress.Restart();
      for (int32_t index = 1; index <= count; ++index) {
        try {
          const std::string text = texts.Text(index, field);
          for (const auto& part : Split(text, separator)) {
            AddCounted(analyzer, Trim(part), filterTemplate);
          }
        } catch (...) {
          if (onFailure == OnItemFailure::EndAnalysis) throw;
          HandleError(G().gobjLib.get(), logText);
        }
        if (progress.Advance()) return false;
      }
    }
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), logText);
    return false;
  }
}

bool PrepareNumberedList(CWizard& analyzer, forms::ProgressBar* bar, const std::string& captions,
                         const std::string& filterTemplate, const std::string& logText,
                         OnItemFailure onFailure) {
  AnalysisProgress progress(bar, analyzer);
  try {
    const auto list = Split(captions, "|");
    // Rank is max minus value. For five captions the first gets rank 5 and the last 1, while Value
    // gives positions 0 to 4. For "Completed", third in the list, this means "#" becomes 2 and its
    // rank is 3.
    progress.Start(static_cast<int32_t>(list.size()));
    for (const auto& caption : list) {
      try {
        std::string value = caption;
        std::string tooltip;
        const std::string filter = Replace(filterTemplate, "#", std::to_string(progress.Value()));
        analyzer.AddResult(value, filter, progress.Rank(), tooltip);
      } catch (...) {
        if (onFailure == OnItemFailure::EndAnalysis) throw;
        HandleError(G().gobjLib.get(), logText);
      }
      // A skipped entry still advances, so later captions keep their list position and rank.
      if (progress.Advance()) return false;
    }
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), logText);
    return false;
  }
}

}  // namespace kov
