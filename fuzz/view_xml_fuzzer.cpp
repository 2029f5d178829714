// The view XML: any document reads without an error escaping, the add-in's cleaning of its
// filter gives a filter (or none) under either host version, and a view the stand-in writes
// reads back with the filter it was written with.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "explorer/mdlShare.h"
#include "outlook/StandInFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto itemType = input.ConsumeIntegralInRange<int32_t>(-1, 7);
  const std::string filter = input.ConsumeRandomLengthString(1024);
  const std::string xml = input.ConsumeRemainingBytesAsString();

  kov::ProcessState state;
  kov::ScopedProcessState installed(state);

  const std::string stored = kov::outlook::ViewFilterOf(xml);
  for (const bool outlook2003 : {false, true}) {
    state.gboolOutlook2003 = outlook2003;
    const std::string cleaned = kov::CleanViewFilter(stored);
    kov::fuzz::Check(
        cleaned.empty() || kov::Len(cleaned) >= 3 || cleaned == kov::kFolderFilterGuard,
        "a cleaned filter is empty, the guard or three characters long", cleaned);
  }

  // The XML parser folds line ends and drops text made only of blanks; filters never hold a
  // line break, and a blank filter is no filter.
  const bool keepsAsWritten = filter.find_first_of("\r\n") == std::string::npos &&
                              filter.find('\0') == std::string::npos &&
                              filter.find_first_not_of(" \t") != std::string::npos;
  if (keepsAsWritten) {
    const std::string written = kov::outlook::MakeViewXml("Fuzz", itemType, filter);
    kov::fuzz::Check(kov::outlook::ViewFilterOf(written) == filter,
                     "a written view reads back with its filter", filter + "\n" + written);
  }
  return 0;
}
