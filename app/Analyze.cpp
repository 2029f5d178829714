#include "Analyze.h"

#include <stdexcept>

#include "base/Text.h"
#include "core/DefaultFolders.h"
#include "core/ProcessState.h"
#include "forms/Controls.h"
#include "outlook/DaslFilter.h"
#include "outlook/StandInFolder.h"
#include "wizard/AnalyzerFor.h"

namespace kov::sim {
namespace {

std::string WithoutAccelerator(const std::string& caption) { return Replace(caption, "&", ""); }

// The mode's number: given as a number, or found by its caption among the analyzer's modes.
int16_t ModeNumber(CWizard& analyzer, const std::string& mode, std::string* caption) {
  const std::vector<StepInfo> records = analyzer.StepInfo(1).Records;
  const int32_t modes = records.empty() ? 0 : static_cast<int32_t>(records.size()) - 1;
  int32_t number = -1;
  if (!mode.empty() && mode.find_first_not_of("0123456789") == std::string::npos &&
      mode.size() < 4) {
    number = Val(mode);
  } else if (TextEquals(mode, "All Views")) {
    number = modes;
  } else {
    for (int32_t k = 0; k < modes; ++k) {
      if (TextEquals(WithoutAccelerator(records[static_cast<size_t>(k) + 1].Caption),
                     WithoutAccelerator(mode))) {
        number = k;
      }
    }
  }
  if (number < 0 || number > modes) {
    std::string known;
    for (int32_t k = 0; k < modes; ++k) {
      known += std::to_string(k) + " \"" + records[static_cast<size_t>(k) + 1].Caption + "\", ";
    }
    throw std::invalid_argument("no analysis mode " + mode + " for this folder; its modes: " +
                                known + std::to_string(modes) + " \"All Views\"");
  }
  *caption = number == modes ? "All Views" : records[static_cast<size_t>(number) + 1].Caption;
  return static_cast<int16_t>(number);
}

// How many of the folder's items a proposed tab shows: a filter, or on a views bar the view of
// that name with its own filter.
std::string ItemsSelected(const outlook::FolderData& folder, const std::string& filter) {
  std::string text = filter;
  for (const auto& view : folder.views) {
    if (view.name == filter) text = outlook::ViewFilterOf(view.xml);
  }
  try {
    const outlook::DaslFilter compiled = outlook::DaslFilter::Compile(text);
    int32_t count = 0;
    for (const auto& item : folder.items) {
      if (compiled.Empty() || compiled.Matches(*item, folder.itemType)) ++count;
    }
    return std::to_string(count);
  } catch (const outlook::DaslError& e) {
    return std::string("filter refused: ") + e.what();
  }
}

}  // namespace

void Analyze(Simulator& simulator, const host::FolderPtr& folder, const std::string& mode,
             const std::string& bar, const std::function<void(const std::string&)>& print) {
  // The analyzers read the host's default folders and version from the process-wide state. The
  // add-in's own state lives in its module; this one exists only for the analysis and holds no
  // log and no registry, so the analysis leaves no trace in either.
  ProcessState state;
  ScopedProcessState scoped(state);
  state.gobjOLApp = simulator.Outlook().Application();
  state.gboolOutlook2003 = simulator.Outlook().Application()->Version() != "10.0";
  ReadDefaultFolderNames(simulator.Outlook().NameSpace());

  std::unique_ptr<CWizard> analyzer = AnalyzerFor(folder);
  if (!analyzer) throw std::invalid_argument("the wizard does not analyse this folder's items");
  auto target = std::make_shared<CTab>();
  analyzer->SetCTab(target);
  std::string caption;
  const int16_t number = ModeNumber(*analyzer, mode, &caption);
  forms::ProgressBar progress(nullptr, "pBar");
  const bool finished = analyzer->ActionAnalize(number, nullptr, &progress);
  print("analysis of " + folder->FolderPath() + " for the " + bar + " bar: mode " +
        std::to_string(number) + " \"" + caption + "\"" + (finished ? "" : " (not finished)"));
  const auto* data = dynamic_pointer_cast<outlook::StandInFolder>(folder)->Data();
  const auto rows = analyzer->Results().ByRankThenSort();
  print(std::to_string(rows.size()) + " proposed tabs (Value | Rank | Filter | ToolTip | items):");
  for (const ResultRow* row : rows) {
    print(row->Value + " | " + std::to_string(row->Rank) + " | " + row->Filter + " | " +
          row->ToolTip + " | " + ItemsSelected(*data, row->Filter));
  }
}

}  // namespace kov::sim
