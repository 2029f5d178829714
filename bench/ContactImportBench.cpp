// vCard import of one card with a photo of 10 KB to 1 MB, folded as writers fold it. The library
// that reads cards takes time in proportion to the square of a value's length, so the importer
// keeps values it does not use (a photo) from it: the fitted complexity should come out as O(N)
// in the photo's size.
//
//   build/bench/contact_import_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>

#include "outlook/import/ContactImport.h"

namespace {

std::string CardWithPhoto(int64_t bytes) {
  std::string card =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berger\r\nEMAIL:anna@example.at\r\n"
      "PHOTO;ENCODING=b;TYPE=JPEG:";
  for (int64_t i = 0; i < bytes / 74; ++i) {
    card += "\r\n " + std::string(74, static_cast<char>('A' + i % 26));
  }
  return card + "\r\nEND:VCARD\r\n";
}

void BM_CardWithPhoto(benchmark::State& state) {
  const std::string bytes = CardWithPhoto(state.range(0));
  for (auto _ : state) {
    const auto read = kov::outlook::import::ParseVCards(bytes);
    if (read.items.size() != 1) {
      state.SkipWithError("the card was not read");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CardWithPhoto)
    ->RangeMultiplier(10)
    ->Range(10 * 1024, 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
