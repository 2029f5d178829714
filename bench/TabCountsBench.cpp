// Counts on tabs: four bars of ten tabs over a million mails, each tab counted with the other
// bars' selections. Side by side in one run: one pass of the combined filter the view control
// gets (what showing the list costs anyway), the batch count that answers all tabs in one pass,
// and forty separate passes, one per tab (what a host without the batch call would cost). A
// batch whose counts differ from the separate passes stops the run with an error.
// `SearchesOfFortyTabs` is the refresh as the add-in asks for it: forty tagged background
// searches of the stand-in's application, answered from its message loop; each repetition times
// the direct batch right beside it, and `ratio` is searches over batch.
//
//   build-release/bench/tab_counts_bench
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/MessageLoop.h"
#include "outlook/DaslBatch.h"
#include "outlook/DaslFilter.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/StoreModel.h"
#include "tabbar/CountSearches.h"

namespace {

using namespace kov;
using namespace kov::outlook;

constexpr int kItems = 1000000;
constexpr int kTabs = 10;

FolderData MakeInbox() {
  static const char* kFirst[] = {"Anna", "Bruno", "Carla", "Daniel", "Elena", "Felix", "Greta",
                                 "Hugo", "Ines",  "Jonas", "Karin",  "Lukas", "Maria", "Nils"};
  static const char* kLast[] = {"Berger", "Conrad", "Dorn",   "Eckert", "Fischer", "Gruber",
                                "Hansen", "Jansen", "Keller", "Lorenz", "Maier",   "Novak"};
  static const char* kWords[] = {"budget",   "meeting", "report", "invoice",  "travel",   "release",
                                 "contract", "review",  "launch", "security", "update",   "lunch",
                                 "training", "holiday", "server", "customer", "schedule", "sales"};
  std::mt19937 dice(42);
  FolderData out;
  out.itemType = 0;
  out.items.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    const std::string first = kFirst[dice() % std::size(kFirst)];
    const std::string last = kLast[dice() % std::size(kLast)];
    std::string subject = (dice() % 4 == 0) ? "Re: " : "";
    for (int w = 0; w < 4; ++w) {
      std::string word = kWords[dice() % std::size(kWords)];
      if (w == 0) word[0] = static_cast<char>(word[0] - 32);
      subject += (w ? " " : "") + word;
    }
    auto item = std::make_shared<ItemData>();
    item->Set(Prop::Subject, Variant(subject));
    item->Set(Prop::SenderName, Variant(first + " " + last));
    item->Set(Prop::SenderEmailAddress, Variant(first + "." + last + "@example.com"));
    item->Set(Prop::UnRead, Variant(dice() % 3 == 0));
    item->Set(Prop::FlagStatus, Variant(int32_t{dice() % 10 < 2 ? 2 : 0}));
    item->Set(Prop::Attachments, Variant(int32_t{dice() % 5 == 0 ? 1 : 0}));
    out.items.push_back(std::move(item));
  }
  return out;
}

// The host holding the folder, so that its searches run over the same items as the rest.
outlook::OutlookStandIn& Host() {
  static outlook::OutlookStandIn* host = [] {
    StoreSet stores;
    auto store = std::make_shared<StoreData>();
    store->name = "Bench";
    store->storeId = "STORE-BENCH";
    store->root = std::make_shared<FolderData>();
    store->root->name = "Bench";
    auto inbox = std::make_shared<FolderData>();
    *inbox = MakeInbox();
    inbox->name = "Inbox";
    store->root->folders.push_back(inbox);
    stores.stores.push_back(store);
    stores.Link();
    return new outlook::OutlookStandIn(std::move(stores), {});
  }();
  return *host;
}

const FolderData& Inbox() {
  static const FolderData* folder =
      Host().World().stores.stores.front()->root->folders.front().get();
  return *folder;
}

// Tab terms of the four bars: senders, subject words, mail domains' names, and flags.
using Bars = std::array<std::vector<std::string>, 4>;
const Bars& Terms() {
  static const Bars bars = [] {
    const std::string from = "\"urn:schemas:httpmail:fromname\" LIKE ";
    const std::string subject = "\"urn:schemas:httpmail:subject\" LIKE ";
    const std::string email = "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE ";
    const std::string read = "\"urn:schemas:httpmail:read\" = ";
    const std::string flag = "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" = ";
    const std::string attached = "\"urn:schemas:httpmail:hasattachment\" = ";
    Bars out;
    for (const char* name :
         {"Anna", "Bruno", "Carla", "Daniel", "Elena", "Felix", "Greta", "Hugo", "Ines", "Jonas"}) {
      out[0].push_back(from + "'%" + name + "%'");
    }
    for (const char* word : {"budget", "meeting", "report", "invoice", "travel", "release",
                             "contract", "review", "launch", "security"}) {
      out[1].push_back(subject + "'%" + word + "%'");
    }
    for (const char* name : {"berger", "conrad", "dorn", "eckert", "fischer", "gruber", "hansen",
                             "jansen", "keller", "lorenz"}) {
      out[2].push_back(email + "'%." + name + "@%'");
    }
    out[3] = {read + "0",
              read + "1",
              flag + "2",
              flag + "0",
              attached + "1",
              attached + "0",
              subject + "'Re:%'",
              "(" + read + "0) AND (" + flag + "2)",
              "(" + read + "0) OR (" + attached + "1)",
              "NOT " + subject + "'Re:%'"};
    return out;
  }();
  return bars;
}

// The tab selected on each bar (0-based into Terms()); every bar restricts.
constexpr std::array<size_t, 4> kSelected = {1, 2, 3, 0};

std::string Joined(const std::vector<std::string>& terms) {
  std::string text;
  for (const auto& term : terms) text += (text.empty() ? "(" : " AND (") + term + ")";
  return text;
}

// Per bar, per tab: the tab's term AND the other bars' selections, as the add-in asks for them.
std::vector<std::string> TabFilters() {
  std::vector<std::string> filters;
  for (size_t bar = 0; bar < 4; ++bar) {
    for (size_t tab = 0; tab < kTabs; ++tab) {
      std::vector<std::string> terms = {Terms()[bar][tab]};
      for (size_t other = 0; other < 4; ++other) {
        if (other != bar) terms.push_back(Terms()[other][kSelected[other]]);
      }
      filters.push_back(Joined(terms));
    }
  }
  return filters;
}

// One restriction as the view control runs it: the compiled plan over the folder's columns.
int64_t CountOne(const std::string& filter) {
  return DaslFilter::Compile(filter).CountMatches(Inbox());
}

void OneCombinedPass(benchmark::State& state) {
  std::vector<std::string> selected;
  for (size_t bar = 0; bar < 4; ++bar) selected.push_back(Terms()[bar][kSelected[bar]]);
  // The filter the view control receives, marker clause and all.
  const std::string filter =
      "(\"urn:schemas:httpmail:subject\" LIKE '%'OR " + Joined(selected) + ")";
  // The folder's columns are made by the first filter and kept: made here, outside the timing.
  int64_t count = CountOne(filter);
  for (auto _ : state) benchmark::DoNotOptimize(count = CountOne(filter));
  state.counters["shown"] = static_cast<double>(count);
}

void BatchOfFortyTabs(benchmark::State& state) {
  const std::vector<std::string> filters = TabFilters();
  std::vector<int64_t> counts = CountFilters(Inbox(), filters, "");  // columns made, untimed
  for (auto _ : state) {
    counts = CountFilters(Inbox(), filters, "");
    benchmark::DoNotOptimize(counts.data());
  }
  for (size_t i = 0; i < filters.size(); i += 7) {
    if (counts[i] != CountOne(filters[i])) {
      state.SkipWithError(("the batch counts " + std::to_string(counts[i]) + " for filter " +
                           std::to_string(i) + ", one pass " + std::to_string(CountOne(filters[i])))
                              .c_str());
      return;
    }
  }
}

void FortySeparatePasses(benchmark::State& state) {
  const std::vector<std::string> filters = TabFilters();
  for (const auto& filter : filters) CountOne(filter);  // columns made, untimed
  for (auto _ : state) {
    for (const auto& filter : filters) benchmark::DoNotOptimize(CountOne(filter));
  }
}

void SearchesOfFortyTabs(benchmark::State& state) {
  using Ms = std::chrono::duration<double, std::milli>;
  const std::vector<std::string> filters = TabFilters();
  const std::vector<int64_t> expected = CountFilters(Inbox(), filters, "");  // columns made
  VirtualClock clock;
  MessageLoop loop(clock);
  ScopedMessageLoop scoped(loop);
  const host::FolderPtr inbox = Host().FolderByPath("\\\\Bench\\Inbox");
  CountSearches searches(Host().Application());
  double batchMs = 0;
  double searchesMs = 0;
  std::vector<int64_t> counts;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CountFilters(Inbox(), filters, "").data());
    const double batch = Ms(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    bool done = false;
    searches.Run(inbox, filters, [&](const std::vector<int64_t>& all) {
      counts = all;
      done = true;
    });
    while (!done) loop.DoEvents();
    const double refresh = Ms(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(refresh / 1000);
    batchMs += batch;
    searchesMs += refresh;
  }
  if (counts != expected) {
    state.SkipWithError("the searches count otherwise than the batch");
    return;
  }
  state.counters["batch_ms"] = batchMs / static_cast<double>(state.iterations());
  state.counters["searches_ms"] = searchesMs / static_cast<double>(state.iterations());
  state.counters["ratio"] = searchesMs / batchMs;
}

BENCHMARK(OneCombinedPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BatchOfFortyTabs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FortySeparatePasses)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SearchesOfFortyTabs)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
