#include "wizard/CWizard.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "core/ProcessState.h"
#include "forms/Controls.h"
#include "os/OsServices.h"

namespace kov {
namespace {

constexpr int32_t kValueChars = 100;
constexpr const char* kWordsToIgnoreFile = "Wordstoignoreinsubject.txt";
constexpr size_t kWordsToIgnoreLines = 999;

// The caption of a tab carries no apostrophes (they broke the old filter text) and no question
// marks, and is cut before cleaning so that the stored caption never grows past the cap.
std::string CleanCaption(const std::string& found) {
  std::string value = Trim(Replace(Left(found, kValueChars), "'", ""));
  return Trim(Replace(Left(value, kValueChars), "?", ""));
}

// What the filter looks for: the text the caption is made from, so that it meets every sighting
// counted for the caption. The apostrophes, question marks and blanks that the caption loses at
// its ends go here too: a name first seen as 'Joe Perches' must still find the mail that says
// Joe Perches. Inside, an apostrophe stays (doubled, the filter language's escape), so that a tab
// captioned "Dan OBrien" selects the items that say "Dan O'Brien"; a question mark becomes "%",
// which meets it and the sightings without it.
std::string FilterValue(const std::string& found) {
  const std::string cut = Left(found, kValueChars);
  const auto dropped = [](char c) { return c == ' ' || c == '\'' || c == '?'; };
  size_t first = 0;
  size_t last = cut.size();
  while (first < last && dropped(cut[first])) ++first;
  while (last > first && dropped(cut[last - 1])) --last;
  return LikePatternText(Replace(cut.substr(first, last - first), "?", "%"));
}

// A LIKE pattern of FilterValue laid out against the caption it stands for: the caption's
// characters as the pattern writes them (a "|" as "%") and, before each of them and after the
// last, the extras the sighting had there ("''" for an apostrophe, "%" for a question mark).
struct PatternLayout {
  std::vector<std::u32string> characters;
  std::vector<std::u32string> extras;  // one more than characters
};

// Letter case is compared as the look-up of the caption compares it (LIKE ignores it too).
// Nothing when the pattern is not made of the caption's characters, as for a row renamed since.
std::optional<PatternLayout> LayOutPattern(const std::string& pattern, const std::string& caption) {
  const std::u32string text = ToCodePoints(pattern);
  const std::u32string folded = ToCodePoints(LCase(pattern));
  const std::u32string key = ToCodePoints(LCase(caption));
  if (folded.size() != text.size()) return std::nullopt;
  PatternLayout layout;
  layout.extras.emplace_back();
  size_t at = 0;
  size_t next = 0;
  while (at < text.size()) {
    if (folded[at] == U'\'' && at + 1 < text.size() && folded[at + 1] == U'\'') {
      layout.extras.back() += U"''";
      at += 2;
      continue;
    }
    // A "%" is the caption's own character when the caption has a "|" or "%" there, and an
    // extra otherwise; either way it is the same wildcard in the filter.
    const bool wild = next < key.size() && (key[next] == U'|' || key[next] == U'%');
    if (next < key.size() && (wild ? folded[at] == U'%' : folded[at] == key[next])) {
      layout.characters.push_back(text.substr(at, 1));
      layout.extras.emplace_back();
      ++next;
    } else if (folded[at] == U'%') {
      layout.extras.back() += U'%';
    } else {
      return std::nullopt;
    }
    ++at;
  }
  if (next != key.size()) return std::nullopt;
  return layout;
}

// One pattern that meets what both patterns of a caption meet: where the two sightings had the
// same extras they stay, elsewhere "%" stands for either. Written with the first one's letters.
std::optional<std::string> MergePatterns(const std::string& kept, const std::string& seen,
                                         const std::string& caption) {
  const auto first = LayOutPattern(kept, caption);
  const auto second = LayOutPattern(seen, caption);
  if (!first || !second) return std::nullopt;
  std::u32string merged;
  for (size_t i = 0; i < first->extras.size(); ++i) {
    merged += first->extras[i] == second->extras[i] ? first->extras[i] : U"%";
    if (i < first->characters.size()) merged += first->characters[i];
  }
  return FromCodePoints(merged);
}

// The words file is created empty when missing, through a temporary name so that a file another
// process writes at the same moment is never left half-made.
void CreateEmptyFile(const std::string& path) {
  const std::string temporary = TemporaryNameFor(path);
  WriteTextLines(temporary, {});
  std::error_code ec;
  if (std::filesystem::exists(FsPath(path), ec)) {
    std::filesystem::remove(FsPath(temporary), ec);
    return;
  }
  std::filesystem::rename(FsPath(temporary), FsPath(path), ec);
  if (ec) {
    std::filesystem::remove(FsPath(temporary), ec);
    throw ComError::Vb(vberr::PathFileAccessError);
  }
}

}  // namespace

CWizard::CWizard() : results_(std::make_unique<ResultTable>()) {}

void CWizard::ClearResults() {
  // Emptied in place rather than swapped for a new object: the dialog keeps a reference to the
  // table across a second analysis (Back, then Next), and that reference must stay good.
  results_->Clear();
}

void CWizard::AddResult(std::string& value, const std::string& filter, int32_t rank,
                        std::string& tooltip) {
  int step = 0;
  std::string filled = filter;
  try {
    step = 1;
    const std::string found = value;
    value = CleanCaption(found);
    step = 2;
    // A value of nothing but "|" would be a tab without a caption that shows nothing: the bar
    // takes every "|" out.
    if (value.find_first_not_of('|') == std::string::npos) return;
    step = 4;
    tooltip = Trim(tooltip);
    step = 5;
    ResultRow* row = results_->Find(value);
    step = 6;
    if (row == nullptr) {
      step = 3;
      const std::string pattern = FilterValue(found);
      filled = Replace(filter, "#%", pattern + "%");
      step = 6;
      ResultRow added;
      added.Value = value;
      added.Rank = rank;
      added.Sort = results_->Count() + 1;
      added.Sort2 = 0;
      added.ToolTip = tooltip;
      added.Filter = filled;
      added.FilterTemplate = filter;
      added.FilterPattern = pattern;
      results_->Append(std::move(added));
      return;
    }
    step = 3;
    // A repeat counted for the caption must be shown by the tab too: when it had other
    // characters around the caption's than the pattern allows for ("Dan O'Brien" after
    // "Dan OBrien"), the pattern is widened there and the filter made again from the template.
    // A tab the bar already has is no sighting and leaves the filter as it was found.
    if (rank != ExistingRank && row->FilterTemplate.find("#%") != std::string::npos) {
      const std::string pattern = FilterValue(found);
      // A repeat in other letter case leaves the pattern as it is: patterns match without case.
      if (!TextEquals(pattern, row->FilterPattern)) {
        const auto merged = MergePatterns(row->FilterPattern, pattern, value);
        if (merged && *merged != row->FilterPattern) {
          row->FilterPattern = *merged;
          filled = Replace(row->FilterTemplate, "#%", *merged + "%");
          row->Filter = filled;
        }
      }
    }
    step = 7;
    // The rank passed in only seeds a new row; a repeat counts one more occurrence, unless it
    // stands for a tab the bar already has, which marks the row instead.
    if (rank == ExistingRank) {
      row->Rank = ExistingRank;
    } else if (row->Rank < std::numeric_limits<int32_t>::max()) {
      row->Rank += 1;
    }
    step = 8;
    // A tooltip already contained in the row's text, in any letter case, adds nothing.
    if (!tooltip.empty() && InStr(row->ToolTip, tooltip, Compare::Text) == 0) {
      if (!row->ToolTip.empty()) row->ToolTip += ",";
      row->ToolTip += tooltip;
    }
  } catch (...) {
    HandleError(G().gobjLib.get(), "CWizard.AddResult, Line:" + std::to_string(step) +
                                       " ,Filter:" + filled + " ,Value:" + value);
  }
}

bool CWizard::RunAnalysis(const host::FolderPtr& folder, int32_t itemType, int16_t mode,
                          int16_t modes, const std::string& logText, forms::ProgressBar* progress,
                          const std::function<bool()>& runMode) {
  try {
    CWizard::ClearResults();
    SetAnalizeInterrupt(false);
    // A negative mode is no option of the dialog: nothing to run.
    if (!folder || folder->DefaultItemType() != itemType || mode < 0) return false;
    const bool done = mode < modes ? runMode() : PrepareViews(progress, folder, *this);
    return done && !AnalizeInterrupt();
  } catch (...) {
    try {
      HandleError(G().gobjLib.get(), logText);
    } catch (...) {
      // The log itself failed; the analysis answers "not finished" all the same.
    }
    return false;
  }
}

void CWizard::ActionCreateFilters(const CTabPtr& bar, const std::vector<int64_t>& order) {
  const CTabPtr& target = bar ? bar : bar_;
  target->RemoveTabs();
  std::vector<const ResultRow*> rows;
  if (order.empty()) {
    for (const ResultRow* row : results_->Rows()) rows.push_back(row);
  } else {
    // Rows deleted while the list was edited are no longer in the table and make no tab.
    for (int64_t id : order) {
      if (const ResultRow* row = results_->ById(id)) rows.push_back(row);
    }
  }
  for (const ResultRow* row : rows) {
    TabDescription tab;
    tab.TabCaption = row->Value;
    tab.TabFilter = row->Filter;
    target->AddNewTab(tab);
  }
  target->SetEnable(1);
}

std::string LikePatternText(std::string_view text) {
  return Replace(Replace(text, "'", "''"), "|", "%");
}

bool PrepareViews(forms::ProgressBar* progress, const host::FolderPtr& folder, CWizard& analyzer) {
  const auto views = folder->Views();
  const int32_t maximum = views->Count() + 1;
  int32_t done = 0;
  if (progress != nullptr) {
    progress->Max = maximum;
    progress->Value = 0;
  }
  for (const auto& view : views->All()) {
    // A views bar selects a view by its name, so the name is both caption and filter.
    std::string name = view->Name();
    std::string tooltip;
    analyzer.AddResult(name, view->Name(), maximum - (done + 1), tooltip);
    ++done;
    if (StepProgress(progress, analyzer)) return false;
  }
  return true;
}

std::vector<std::string> GetArrayWithWordForEliminate() {
  try {
    // With no folder known for the add-in the name alone would land in whatever folder the host
    // runs in; that is a failure like any other, not a place to create the file.
    const std::string folder = os::AddinFolder();
    if (folder.empty()) throw ComError::Vb(vberr::PathNotFound);
    const std::string path = os::JoinPath(folder, kWordsToIgnoreFile);
    std::error_code ec;
    if (!std::filesystem::exists(FsPath(path), ec)) CreateEmptyFile(path);
    const std::vector<std::string> lines = ReadTextLines(path);
    std::vector<std::string> words;
    words.reserve(std::min(lines.size(), kWordsToIgnoreLines) + 1);
    words.emplace_back();
    for (size_t i = 0; i < lines.size() && i < kWordsToIgnoreLines; ++i) words.push_back(lines[i]);
    return words;
  } catch (...) {
    HandleError(G().gobjLib.get(), "GetArrayWithWordForEliminate");
    return {};
  }
}

std::string GetUserLocaleInfo(int32_t infoType) {
  // The list separator is the only locale text the analyzers read.
  if (infoType != LOCALE_SLIST) return "";
  const os::LocaleApi* locale = os::Os().locale;
  if (locale == nullptr) throw ComError::Vb(vberr::ObjectNotSet);
  std::string text = locale->ListSeparator();
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

bool StepProgress(forms::ProgressBar* progress, const CWizard& analyzer) {
  if (progress != nullptr) progress->Value += 1;
  MessageLoop::Current().DoEvents();
  return analyzer.AnalizeInterrupt();
}

}  // namespace kov
