// The wizard's AddResult against result tables of growing size. An analysis calls it once per
// occurrence of a value, so its cost must not grow with the rows already found: the fitted
// complexity should come out as O(1) for both a value seen before and a new one.
//
//   build/bench/result_table_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>

#include "wizard/CWizard.h"

namespace {

const std::string kTemplate = "\"urn:schemas:httpmail:fromname\" LIKE '%#%'";

void Fill(kov::CWizard& wizard, int64_t rows) {
  for (int64_t i = 0; i < rows; ++i) {
    std::string value = "Sender " + std::to_string(i);
    std::string tooltip;
    wizard.AddResult(value, kTemplate, 1, tooltip);
  }
}

void BM_AddResultSeenValue(benchmark::State& state) {
  kov::CWizard wizard;
  Fill(wizard, state.range(0));
  int64_t i = 0;
  for (auto _ : state) {
    std::string value = "SENDER " + std::to_string(i++ % state.range(0));
    std::string tooltip = "to";
    wizard.AddResult(value, kTemplate, 1, tooltip);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddResultSeenValue)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity();

void BM_AddResultNewValue(benchmark::State& state) {
  kov::CWizard wizard;
  Fill(wizard, state.range(0));
  int64_t i = 0;
  for (auto _ : state) {
    std::string value = "Other " + std::to_string(i++);
    std::string tooltip;
    wizard.AddResult(value, kTemplate, 1, tooltip);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AddResultNewValue)->RangeMultiplier(8)->Range(64, 1 << 18)->Complexity();

}  // namespace

BENCHMARK_MAIN();
