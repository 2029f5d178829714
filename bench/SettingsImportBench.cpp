// A ".cfg" settings file with one bar of N tabs, read and shown as the tab bar shows it: the file
// parsed, then every caption added to a tab strip at the end, as the bar fills its strip. The
// whole should grow in proportion to the tabs (the fitted complexity O(N)); a strip that
// numbered all its tabs at each add made 200,000 tabs take minutes.
//
//   build/bench/settings_import_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "forms/TabStrip.h"
#include "options/SettingsFile.h"

namespace {

std::string SettingsFileOf(int64_t tabs) {
  std::string captions, filters;
  for (int64_t i = 0; i < tabs; ++i) {
    if (i > 0) {
      captions += '|';
      filters += '|';
    }
    captions += "Tab " + std::to_string(i);
    filters += "\"urn:schemas:httpmail:subject\" LIKE '%word" + std::to_string(i) + "%'";
  }
  return "0Kovelin OrganizerInbox\r\n100100010101\r\n11\r\n" + captions + "\r\n" + filters + "\r\n";
}

void BM_ReadAndShowOneBar(benchmark::State& state) {
  const std::string bytes = SettingsFileOf(state.range(0));
  for (auto _ : state) {
    const auto read = kov::ReadSettingsFile(bytes, {0, "Inbox", "Sent Items"});
    const auto* content = std::get_if<kov::SettingsFileContent>(&read);
    if (content == nullptr || !content->bars[0]) {
      state.SkipWithError("the file was refused");
      return;
    }
    kov::forms::TabStrip strip(nullptr, "ssaTabs");
    int32_t position = 0;
    for (const auto& tab : content->bars[0]->tabs) {
      ++position;
      strip.Tabs().Add(position, std::to_string(position), tab.TabCaption, 0);
    }
    benchmark::DoNotOptimize(strip.Tabs().Count());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadAndShowOneBar)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
