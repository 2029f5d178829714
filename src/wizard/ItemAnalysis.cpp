#include "wizard/ItemAnalysis.h"

#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "forms/Controls.h"
#include "host/Items.h"

namespace kov {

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

bool AnalysisProgress::Advance() {
  ++value_;
  return StepProgress(bar_, analyzer_);
}

namespace {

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
    if (count == 0) return false;
    progress.Start(count);
    for (int32_t index = 1; index <= count; ++index) {
      try {
        for (const auto& link : items->Item(index)->Links()) {
          if (link.Type == host::olContact) AddCounted(analyzer, link.Name, filterTemplate);
        }
      } catch (...) {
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
    const std::string separator = GetUserLocaleInfo(LOCALE_SLIST);
    progress.Start(count);
    for (const auto& field : fields) {
      progress.Restart();
      for (int32_t index = 1; index <= count; ++index) {
        try {
          const std::string text = items->Item(index)->ItemProperty(field).ToString();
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
      if (progress.Advance()) return false;
    }
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), logText);
    return false;
  }
}

}  // namespace kov
