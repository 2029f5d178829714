// Loading the registry file: a key with 1k, 10k and 100k values, and a key with as many sub-keys,
// each read by RegFileRegistry from a file as the program reads its profile. Every run reports
// the load time and, as "x_read", that time divided by the time of reading the same file's bytes
// into memory once: the figure stays flat from 1k to 100k when loading is linear.
//
//   build-release/bench/registry_load_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "windows/RegFileRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string TemporaryFile(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("kovelin-bench-" + name + ".reg")).string();
}

// Names a .reg export would hold: mixed case, in no sorted order for the values.
std::string ManyValues(int count) {
  std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Bench]\r\n";
  for (int i = 0; i < count; ++i) {
    const int n = (i * 7919) % count;
    text += "\"Value" + std::to_string(n) + "\"=\"Data of value " + std::to_string(n) + "\"\r\n";
  }
  return text + "\r\n";
}

std::string ManyKeys(int count) {
  std::string text = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Bench]\r\n\r\n";
  for (int i = 0; i < count; ++i) {
    text += "[HKEY_CURRENT_USER\\Software\\Bench\\Key" + std::to_string(i) +
            "]\r\n\"n\"=dword:" + "0000002a\r\n\r\n";
  }
  return text;
}

double ReadOnce(const std::string& path) {
  const auto start = Clock::now();
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  benchmark::DoNotOptimize(bytes.data());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Load(benchmark::State& state, std::string (*make)(int), const char* name) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = TemporaryFile(name + std::to_string(count));
  {
    std::ofstream out(path, std::ios::binary);
    out << make(count);
  }
  {
    // Once untimed: the largest sizes run a single timed load, which would otherwise pay for
    // the process's first touch of that much memory.
    kov::substitute::RegFileRegistry warm(path, false);
    benchmark::DoNotOptimize(&warm);
    ReadOnce(path);
  }
  double load = 0;
  double read = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    kov::substitute::RegFileRegistry registry(path, false);
    benchmark::DoNotOptimize(&registry);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    load += seconds;
    read += ReadOnce(path);
  }
  state.counters["x_read"] = load / read;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_LoadValues(benchmark::State& state) { Load(state, ManyValues, "values"); }
void BM_LoadKeys(benchmark::State& state) { Load(state, ManyKeys, "keys"); }

BENCHMARK(BM_LoadValues)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadKeys)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
