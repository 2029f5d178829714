// The folder's 12-digit settings text and the three hidden-message bodies of a bar (header,
// captions, filters): any texts read without an error escaping, and what is read writes back to
// texts that read the same way again.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzCheck.h"
#include "core/ProcessState.h"
#include "model/FolderCommonSettings.h"
#include "model/FolderTabStore.h"

namespace {

// Joins the three bodies into one labelled text, so that a failing check shows what was written.
std::string Describe(const kov::SerializedBar& bar) {
  return "header: " + bar.header + "\ncaptions: " + bar.captions + "\nfilters: " + bar.filters;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Fixed consumption order; the filters body takes every remaining byte, so one input feeds all
  // five values.
  const std::string settingsText = input.ConsumeRandomLengthString(64);
  const auto index = input.ConsumeIntegral<int16_t>();
  const std::string header = input.ConsumeRandomLengthString(64);
  const std::string captions = input.ConsumeRandomLengthString(4096);
  const std::string filters = input.ConsumeRemainingBytesAsString();

  // A fresh process state is installed for this input only, so nothing read carries over to the
  // next run.
  kov::ProcessState state;
  kov::ScopedProcessState installed(state);

  const kov::FolderSettings settings = kov::ParseFolderSettings(settingsText);
  const std::string encoded = kov::EncodeFolderSettings(settings);
  // Even empty or malformed text must parse to settings that encode to exactly 12 characters.
  kov::fuzz::Check(encoded.size() == 12, "the settings text has 12 digits", encoded);
  // Only the re-read settings have to match; the fuzzed text itself need not equal its encoding.
  kov::fuzz::Check(kov::ParseFolderSettings(encoded) == settings,
                   "the settings text reads back as the same settings", settingsText);

  const kov::CTabPtr bar =
      kov::RestoreMySettingsFromString(index, settings, header, captions, filters);
  kov::fuzz::Check(bar != nullptr, "a bar is read from any bodies");
  // The fuzzed bodies may hold any bytes, so the first write need not match them; stability is
  // demanded only from the written form on.
  const kov::SerializedBar first = kov::SerializeBar(*bar);
  const kov::CTabPtr again = kov::RestoreMySettingsFromString(index, settings, first.header,
                                                              first.captions, first.filters);
  kov::fuzz::Check(again != nullptr, "a written bar is read back");
  // Tab counts are compared before the texts, so a lost tab is reported on its own.
  kov::fuzz::Check(again->tabs->Count() == bar->tabs->Count(), "a written bar keeps its tabs",
                   Describe(first));
  const kov::SerializedBar second = kov::SerializeBar(*again);
  kov::fuzz::Check(second.header == first.header && second.captions == first.captions &&
                       second.filters == first.filters,
                   "a written bar reads back as the same bar",
                   Describe(first) + "\n----\n" + Describe(second));
  return 0;
}
