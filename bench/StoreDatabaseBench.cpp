// A profile of a million mails in the store database: opening it and showing its 200k-item
// Inbox beside reading the database's bytes once, the memory a shown item takes, and what a run
// that changes one folder's settings writes. Everything is measured in one run and reported as
// ratios, so that other work on the machine moves both sides alike.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "outlook/StoreDatabase.h"
#include "outlook/StoreFile.h"
#include "outlook/StoreModel.h"

namespace {

using namespace kov;
using namespace kov::outlook;
using Clock = std::chrono::steady_clock;

constexpr int kInbox = 200'000;
constexpr int kOtherFolders = 8;
constexpr int kPerOtherFolder = 100'000;

const char* const kNames[] = {"Anna Berger",   "Hugo Zimmer",  "Carla Olsen", "Dieter Maas",
                              "Eva Lindqvist", "Farid Haddad", "Greta Novak", "Ivo Petrov"};

std::shared_ptr<ItemData> Mail(StoreSet& stores, int i) {
  auto item = std::make_shared<ItemData>();
  item->entryId = stores.NewEntryId();
  const std::string name = kNames[i % 8];
  item->Set(Prop::Subject, Variant("Re: quarterly figures for project " + std::to_string(i % 977)));
  item->Set(Prop::SenderName, Variant(name));
  item->Set(Prop::SenderEmailAddress, Variant("person" + std::to_string(i % 500) + "@example.org"));
  item->Set(Prop::To, Variant("Team Kovelin; " + name));
  item->Set(Prop::ReceivedTime, Variant("2026-03-14 09:26:53"));
  item->Set(Prop::UnRead, Variant(i % 3 == 0));
  item->Set(Prop::Importance, Variant(int32_t{1}));
  return item;
}

std::shared_ptr<FolderData> MailFolder(StoreSet& stores, const std::string& name, int count,
                                       int32_t defaultFolder) {
  auto folder = std::make_shared<FolderData>();
  folder->name = name;
  folder->entryId = stores.NewEntryId();
  folder->defaultFolder = defaultFolder;
  for (int i = 0; i < count; ++i) folder->items.push_back(Mail(stores, i));
  return folder;
}

struct Profile {
  std::filesystem::path folder;
  std::string path;
  size_t items = 0;
};

// Built once per process: a million inserts take a while.
const Profile& TheProfile() {
  static const Profile profile = [] {
    Profile p;
    p.folder = std::filesystem::temp_directory_path() / "kovelin-store-bench";
    std::filesystem::remove_all(p.folder);
    std::filesystem::create_directories(p.folder);
    p.path = (p.folder / "store.db").string();
    StoreSet stores;
    auto store = std::make_shared<StoreData>();
    store->name = "Personal Folders";
    store->storeId = "0000BENCH";
    store->root = std::make_shared<FolderData>();
    store->root->name = store->name;
    store->root->entryId = stores.NewEntryId();
    stores.stores.push_back(store);
    store->root->folders.push_back(MailFolder(stores, "Inbox", kInbox, 6));
    for (int f = 0; f < kOtherFolders; ++f) {
      store->root->folders.push_back(
          MailFolder(stores, "Archive " + std::to_string(f), kPerOtherFolder, 0));
    }
    stores.Link();
    StoreDatabase::Create(p.path, stores);
    p.items = kInbox + kOtherFolders * kPerOtherFolder;
    return p;
  }();
  return profile;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

size_t ReadBytesOnce(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 20);
  size_t total = 0;
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
    total += static_cast<size_t>(in.gcount());
  return total;
}

void BM_OpenProfileAndShowInbox(benchmark::State& state) {
  const Profile& profile = TheProfile();
  double read = 0;
  double open = 0;
  double perItem = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(ReadBytesOnce(profile.path));
    const auto t1 = Clock::now();
    const size_t heapBefore = mallinfo2().uordblks;
    {
      StoreSet stores;
      const auto db = StoreDatabase::Open(profile.path, stores);
      const FolderData& inbox = *stores.stores[0]->root->folders[0];
      // What a list shows of each item.
      size_t shown = 0;
      for (const auto& item : inbox.items) {
        shown += item->Find(Prop::Subject)->ToString().size();
        shown += item->Find(Prop::SenderName)->ToString().size();
      }
      benchmark::DoNotOptimize(shown);
      const auto t2 = Clock::now();
      perItem += static_cast<double>(mallinfo2().uordblks - heapBefore) / kInbox;
      read += Seconds(t1 - t0);
      open += Seconds(t2 - t1);
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = read / n * 1000;
  state.counters["open_show_ms"] = open / n * 1000;
  state.counters["x_read"] = open / read;
  state.counters["bytes_per_shown_item"] = perItem / n;
  state.counters["store_MB"] = static_cast<double>(std::filesystem::file_size(profile.path)) / 1e6;
}
BENCHMARK(BM_OpenProfileAndShowInbox)->Unit(benchmark::kMillisecond)->Iterations(3);

// A run that changes one folder's settings (a hidden message of the add-in's tabs): the bytes
// that reach the disk (the write-ahead log, copied into the database when it closes) beside the
// size of the store, which a save used to write whole.
void BM_SaveOneFolderSettings(benchmark::State& state) {
  const Profile& profile = TheProfile();
  double written = 0;
  int run = 0;
  for (auto _ : state) {
    StoreSet stores;
    const auto db = StoreDatabase::Open(profile.path, stores);
    FolderData& folder = *stores.stores[0]->root->folders[3];
    folder.hidden.push_back({stores.NewEntryId(), "Kovelin Organizer",
                             "Tabs of run " + std::to_string(++run) + std::string(400, ' ')});
    db->Save(stores);
    written += static_cast<double>(std::filesystem::file_size(profile.path + "-wal"));
  }
  const auto n = static_cast<double>(state.iterations());
  const double store = static_cast<double>(std::filesystem::file_size(profile.path));
  state.counters["written_bytes"] = written / n;
  state.counters["written_of_store"] = written / n / store;
}
BENCHMARK(BM_SaveOneFolderSettings)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
