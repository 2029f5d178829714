// The wizard's two counting analyses, "Frequent words in subject" and "Frequent Senders", over
// generated mail folders of 10k, 100k and 1M items read through the stand-in's object model, side
// by side with what the same counting costs elsewhere:
//   Product   CWizardMail::ActionAnalize, as the dialog runs it (no progress bar);
//   Python    collections.Counter doing the same tokenisation and ignore-list removal; the time
//             is the script's own counting loop (not its start or the reading of the file);
//   ScanTable the same reading and tokenisation, but every occurrence looks its value up by a
//             linear scan over the table's rows (10k and 100k only: it grows with rows x words);
//   RawBytes  one pass over the subjects' (or senders') bytes that only splits and hashes: the
//             floor any counting can reach.
// Every size runs all four before the next size is built, so one folder is in memory at a time.
// The Python and scan variants check their distinct values and occurrences against the
// product's table and stop with an error when they differ.
//
//   build-release/bench/wizard_analysis_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "base/MessageLoop.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "core/ProcessState.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/StoreModel.h"
#include "windows/SubstituteOs.h"
#include "wizard/CWizardMail.h"

namespace {

using namespace kov;
using namespace kov::outlook;

constexpr int kVocabulary = 10000;
constexpr int kSenders = 5000;
constexpr int kIgnored = 200;
constexpr const char* kInbox = "\\\\Bench\\Inbox";

// ---- the generated mail ----

// Zipf (s = 1) over `n` ranks, drawn by binary search on the cumulative weights.
class Zipf {
 public:
  explicit Zipf(int n) : cumulative_(static_cast<size_t>(n)) {
    double sum = 0;
    for (int i = 0; i < n; ++i) cumulative_[static_cast<size_t>(i)] = sum += 1.0 / (i + 1);
  }
  size_t operator()(std::mt19937& dice) const {
    const double x = std::uniform_real_distribution<double>(0, cumulative_.back())(dice);
    const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), x);
    return std::min(static_cast<size_t>(at - cumulative_.begin()), cumulative_.size() - 1);
  }

 private:
  std::vector<double> cumulative_;
};

std::vector<std::string> MakeVocabulary(std::mt19937& dice) {
  static const char* kSyllables[] = {"ka", "lo", "mi", "ne", "ro", "ta",  "vi",  "su", "pe", "da",
                                     "fo", "gu", "hi", "ja", "ze", "bri", "str", "on", "el", "ar"};
  std::set<std::string> seen;
  std::vector<std::string> words;
  while (words.size() < kVocabulary) {
    std::string word;
    const int syllables = 1 + static_cast<int>(dice() % 4);
    for (int i = 0; i < syllables; ++i) word += kSyllables[dice() % std::size(kSyllables)];
    if (seen.insert(word).second) words.push_back(word);
  }
  return words;
}

struct Corpus {
  std::vector<std::string> subjects;
  std::vector<std::string> senders;
  std::vector<std::string> emails;
  std::vector<std::string> ignore;
};

// Subjects of two to six words, a quarter of them answers or forwards, some with punctuation;
// senders of which one in fifty is written "Last, First" (two people for the analysis).
Corpus MakeCorpus(int items) {
  std::mt19937 dice(20240611);
  const std::vector<std::string> words = MakeVocabulary(dice);
  const Zipf wordRank(kVocabulary);
  const Zipf senderRank(kSenders);
  static const char* kFirst[] = {"Anna", "Bruno", "Carla", "Daniel", "Elena", "Felix", "Greta",
                                 "Hugo", "Ines",  "Jonas", "Karin",  "Lukas", "Maria", "Nils",
                                 "Olga", "Paul",  "Rita",  "Sven",   "Tina",  "Uwe"};
  std::vector<std::string> names;
  std::vector<std::string> addresses;
  for (int i = 0; names.size() < kSenders; ++i) {
    const std::string first = kFirst[i % std::size(kFirst)];
    const std::string last = words[static_cast<size_t>(kVocabulary - 1 - i / 20)];
    std::string name = i % 50 == 7 ? last + ", " + first : first + " " + last;
    name[name.find_first_of("abcdefghijklmnopqrstuvwxyz")] -= 32;
    names.push_back(name);
    addresses.push_back(first + "." + last + "@example.com");
  }
  static const char* kPrefixes[] = {"Re: ", "Fw: ", "Re[2]: ", "RE: "};
  static const char* kJoints[] = {" ", " ", " ", " ", " ", " ", ", ", " - ", " / ", ": "};
  Corpus corpus;
  corpus.subjects.reserve(static_cast<size_t>(items));
  for (int i = 0; i < items; ++i) {
    std::string subject;
    if (dice() % 4 == 0) subject = kPrefixes[dice() % std::size(kPrefixes)];
    const int count = 2 + static_cast<int>(dice() % 5);
    for (int w = 0; w < count; ++w) {
      std::string word = words[wordRank(dice)];
      if (w == 0) word[0] = static_cast<char>(word[0] - 32);
      if (w > 0) subject += kJoints[dice() % std::size(kJoints)];
      subject += dice() % 40 == 0 ? "(" + word + ")" : word;
    }
    if (dice() % 10 == 0) subject += dice() % 2 ? "?" : "!";
    const size_t sender = senderRank(dice);
    corpus.subjects.push_back(std::move(subject));
    corpus.senders.push_back(names[sender]);
    corpus.emails.push_back(addresses[sender]);
  }
  // What a user ignores: the prefixes, the hundred most frequent words and others at random.
  corpus.ignore = {"Re:", "Fw:", "Re[2]:"};
  for (int i = 0; i < 100; ++i) corpus.ignore.push_back(words[static_cast<size_t>(i)]);
  while (corpus.ignore.size() < kIgnored) {
    corpus.ignore.push_back(words[100 + dice() % (kVocabulary - 100)]);
  }
  return corpus;
}

// ---- the add-in's world: profile folder, substitutes, process state, stand-in ----

class Session {
 public:
  explicit Session(int items) : items_(items), corpus_(MakeCorpus(items)) {
    char pattern[] = "/tmp/kovelin-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "addin");
    substitute::SubstituteOsOptions options;
    options.addinPath = (folder_ / "addin" / "Kovelin.so").string();
    os_ = std::make_unique<substitute::SubstituteOs>(options);
    scopedOs_ = std::make_unique<os::ScopedOs>(os_->Services());
    WriteTextLines((folder_ / "addin" / "Wordstoignoreinsubject.txt").string(), corpus_.ignore);

    StoreSet set;
    auto store = std::make_shared<StoreData>();
    store->name = "Bench";
    store->storeId = "STORE-BENCH";
    store->root = std::make_shared<FolderData>();
    store->root->name = "Bench";
    store->root->entryId = "EF-ROOT";
    auto inbox = std::make_shared<FolderData>();
    inbox->name = "Inbox";
    inbox->entryId = "EF-INBOX";
    inbox->defaultFolder = host::olFolderInbox;
    inbox->items.reserve(static_cast<size_t>(items));
    for (size_t i = 0; i < static_cast<size_t>(items); ++i) {
      auto item = std::make_shared<ItemData>();
      item->entryId = "EI-" + std::to_string(i);
      item->Set(Prop::Subject, Variant(corpus_.subjects[i]));
      item->Set(Prop::SenderName, Variant(corpus_.senders[i]));
      item->Set(Prop::SenderEmailAddress, Variant(corpus_.emails[i]));
      item->Set(Prop::UnRead, Variant(i % 3 == 0));
      inbox->items.push_back(std::move(item));
    }
    store->root->folders.push_back(inbox);
    set.stores.push_back(store);
    set.Link();
    state_.gboolOutlook2003 = true;
    outlook_ = std::make_unique<OutlookStandIn>(std::move(set), OutlookStandInOptions{});
    state_.gobjOLApp = outlook_->Application();
  }

  ~Session() {
    state_.gobjOLApp.reset();
    outlook_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  int Items() const { return items_; }
  const Corpus& Mail() const { return corpus_; }
  host::FolderPtr Inbox() const { return outlook_->FolderByPath(kInbox); }
  std::filesystem::path Folder() const { return folder_; }

 private:
  int items_;
  Corpus corpus_;
  std::filesystem::path folder_;
  VirtualClock clock_;
  MessageLoop loop_{clock_};
  ScopedMessageLoop scopedLoop_{loop_};
  ProcessState state_;
  ScopedProcessState scopedState_{state_};
  std::unique_ptr<substitute::SubstituteOs> os_;
  std::unique_ptr<os::ScopedOs> scopedOs_;
  std::unique_ptr<OutlookStandIn> outlook_;
};

// One folder at a time: a million items with their stand-in records take a few hundred MB.
Session& SessionOf(int items) {
  static std::unique_ptr<Session> session;
  if (!session || session->Items() != items) {
    session.reset();
    session = std::make_unique<Session>(items);
  }
  return *session;
}

// What the product's table holds after an analysis: distinct values and all occurrences.
struct Tally {
  int64_t distinct = 0;
  int64_t occurrences = 0;
  bool operator==(const Tally&) const = default;
};

std::string Describe(const Tally& tally) {
  return std::to_string(tally.distinct) + " values, " + std::to_string(tally.occurrences) +
         " occurrences";
}

Tally TallyOf(ResultTable& table) {
  Tally tally;
  for (const ResultRow* row : table.Rows()) {
    ++tally.distinct;
    tally.occurrences += row->Rank;
  }
  return tally;
}

// The product's tally of the folder, kept from its own benchmark when that ran first.
std::map<std::pair<int, int16_t>, Tally>& Tallies() {
  static std::map<std::pair<int, int16_t>, Tally> tallies;
  return tallies;
}

Tally ProductTally(Session& session, int16_t mode) {
  const auto known = Tallies().find({session.Items(), mode});
  if (known != Tallies().end()) return known->second;
  CWizardMail wizard;
  wizard.SetFolder(session.Inbox());
  wizard.ActionAnalize(mode, nullptr, nullptr);
  return TallyOf(wizard.Results());
}

// ---- Product ----

void Product(benchmark::State& state, int16_t mode) {
  Session& session = SessionOf(static_cast<int>(state.range(0)));
  const host::FolderPtr inbox = session.Inbox();
  CWizardMail wizard;
  wizard.SetFolder(inbox);
  for (auto _ : state) {
    if (!wizard.ActionAnalize(mode, nullptr, nullptr)) state.SkipWithError("analysis failed");
  }
  const Tally tally = TallyOf(wizard.Results());
  Tallies()[{session.Items(), mode}] = tally;
  state.counters["values"] = static_cast<double>(tally.distinct);
  state.counters["occurrences"] = static_cast<double>(tally.occurrences);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- Python ----

// Reads the subjects (or senders) and the ignore list, counts ten times and prints the best
// counting time, then the distinct values and the occurrences.
constexpr const char* kPythonScript = R"PY(
import sys, time
from collections import Counter

mode, data_path, ignore_path, separator = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
with open(data_path, encoding="utf-8", newline="\n") as f:
    lines = f.read().split("\n")[:-1]
with open(ignore_path, encoding="cp1252") as f:
    ignore = {e.strip(" ").lower() for e in f.read().splitlines()[:999] if e.strip(" ")}
first = str.maketrans({c: " " for c in "(),!./\\\"&';?"})
second = str.maketrans({c: " " for c in "[]:"})

def clean(value):
    return value[:100].replace("'", "").strip(" ")[:100].replace("?", "").strip(" ")

def words(lines):
    counts, spelling = Counter(), {}
    for subject in lines:
        kept = [w for w in subject.translate(first).split(" ") if w.lower() not in ignore]
        for w in " ".join(kept).translate(second).split(" "):
            if len(w) > 1 and w.lower() not in ignore:
                w = clean(w)
                key = w.lower()
                counts[key] += 1
                spelling.setdefault(key, w)
    return counts

def senders(lines):
    counts, tips = Counter(), {}
    for line in lines:
        name, _, address = line.partition("\t")
        parts = name.split(separator)
        pairs = [(p, p) for p in parts if p] if len(parts) > 1 else [(name, address)]
        for value, tip in pairs:
            value, tip = clean(value), tip.strip(" ")
            if not value:
                continue
            key = value.lower()
            counts[key] += 1
            have = tips.setdefault(key, "")
            if tip and tip.lower() not in have.lower():
                tips[key] = have + "," + tip if have else tip
    return counts

count = words if mode == "words" else senders
best = None
for _ in range(10 if len(lines) <= 100000 else 3):
    start = time.perf_counter()
    counts = count(lines)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(best, len(counts), sum(counts.values()))
)PY";

void Python(benchmark::State& state, int16_t mode) {
  Session& session = SessionOf(static_cast<int>(state.range(0)));
  const Corpus& mail = session.Mail();
  const bool words = mode == CWizardMail::ModeSubjectWords;
  const auto script = session.Folder() / "count.py";
  const auto data = session.Folder() / "lines.txt";
  {
    std::ofstream out(script, std::ios::binary);
    out << kPythonScript;
    std::ofstream lines(data, std::ios::binary);
    for (size_t i = 0; i < mail.subjects.size(); ++i) {
      if (words) {
        lines << mail.subjects[i] << "\n";
      } else {
        lines << mail.senders[i] << "\t" << mail.emails[i] << "\n";
      }
    }
  }
  const std::string command =
      "python3 '" + script.string() + "' " + (words ? "words" : "senders") + " '" + data.string() +
      "' '" + (session.Folder() / "addin" / "Wordstoignoreinsubject.txt").string() + "' ','";
  Tally counted;
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      state.SkipWithError("python3 did not start");
      return;
    }
    std::array<char, 256> buffer{};
    const std::string output = fgets(buffer.data(), buffer.size(), pipe) ? buffer.data() : "";
    pclose(pipe);
    std::istringstream in(output);
    double seconds = 0;
    if (!(in >> seconds >> counted.distinct >> counted.occurrences)) {
      state.SkipWithError(("python3 printed: " + output).c_str());
      return;
    }
    state.SetIterationTime(seconds);
  }
  const Tally product = ProductTally(session, mode);
  if (!(counted == product)) {
    state.SkipWithError(
        ("Python counted " + Describe(counted) + ", the product " + Describe(product)).c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- ScanTable: the row found by a linear scan on Value for every occurrence ----

struct ScanRow {
  std::string value;
  std::string key;
  int32_t rank = 0;
  std::string tooltip;
  std::string filter;
};

// AddResult's cleaning and counting, with the look-up done as the record set's filter
// "Value='…'" does it: every row is tested, so each occurrence costs the whole table.
void ScanAdd(std::vector<ScanRow>& rows, const std::string& found, const std::string& filter,
             const std::string& tooltip) {
  std::string value = Trim(Replace(Left(found, 100), "'", ""));
  value = Trim(Replace(Left(value, 100), "?", ""));
  if (value.empty()) return;
  // Filled for every occurrence, as AddResult does before it looks the value up.
  const std::string filled = Replace(
      filter, "#%", Replace(Trim(Replace(Trim(Left(found, 100)), "?", "")), "'", "''") + "%");
  const std::string key = LCase(value);
  ScanRow* match = nullptr;
  for (auto& row : rows) {
    if (row.key == key && match == nullptr) match = &row;
  }
  if (match != nullptr) {
    ++match->rank;
    if (!tooltip.empty() && InStr(match->tooltip, tooltip, Compare::Text) == 0) {
      if (!match->tooltip.empty()) match->tooltip += ",";
      match->tooltip += tooltip;
    }
    return;
  }
  rows.push_back({value, key, 1, tooltip, filled});
}

Tally ScanAnalysis(const host::FolderPtr& folder, int16_t mode) {
  std::vector<ScanRow> rows;
  const auto items = folder->Items();
  if (mode == CWizardMail::ModeSubjectWords) {
    const auto ignore = mailwizard::IgnoreEntries(GetArrayWithWordForEliminate());
    for (const auto& item : items->All()) {
      for (const auto& word : mailwizard::SubjectWords(item->Subject(), ignore)) {
        ScanAdd(rows, word, mailwizard::kSubjectTemplate, "");
      }
    }
  } else {
    const std::string separator = GetUserLocaleInfo(LOCALE_SLIST);
    for (const auto& item : items->All()) {
      const std::string value = item->ItemProperty("SenderName").ToString();
      const std::string tooltip = Trim(item->ItemProperty("SenderEmailAddress").ToString());
      const std::vector<std::string> parts = Split(value, separator);
      if (parts.size() > 1) {
        for (const auto& part : parts) {
          if (!part.empty()) ScanAdd(rows, part, mailwizard::kSenderTemplate, Trim(part));
        }
      } else {
        ScanAdd(rows, value, mailwizard::kSenderTemplate, tooltip);
      }
    }
  }
  Tally tally;
  for (const auto& row : rows) {
    ++tally.distinct;
    tally.occurrences += row.rank;
  }
  return tally;
}

void ScanTable(benchmark::State& state, int16_t mode) {
  Session& session = SessionOf(static_cast<int>(state.range(0)));
  const host::FolderPtr inbox = session.Inbox();
  Tally counted;
  for (auto _ : state) counted = ScanAnalysis(inbox, mode);
  const Tally product = ProductTally(session, mode);
  if (!(counted == product)) {
    state.SkipWithError(
        ("the scan counted " + Describe(counted) + ", the product " + Describe(product)).c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// ---- RawBytes: split at blanks and hash, nothing else ----

void RawBytes(benchmark::State& state, int16_t mode) {
  Session& session = SessionOf(static_cast<int>(state.range(0)));
  const auto& lines =
      mode == CWizardMail::ModeSubjectWords ? session.Mail().subjects : session.Mail().senders;
  std::string bytes;
  for (const auto& line : lines) (bytes += line) += '\n';
  const std::hash<std::string_view> hash;
  // Senders are whole lines; subject words end at a blank as well.
  const std::string_view ends = mode == CWizardMail::ModeSubjectWords ? " \n" : "\n";
  for (auto _ : state) {
    size_t sum = 0;
    const std::string_view all(bytes);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find_first_of(ends, start);
      if (end == std::string_view::npos) end = all.size();
      if (end > start) sum += hash(all.substr(start, end - start));
      start = end + 1;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Size by size, so that every variant of one size runs on the folder built for it.
void Register() {
  struct Mode {
    const char* name;
    int16_t mode;
  };
  const Mode modes[] = {{"Words", CWizardMail::ModeSubjectWords},
                        {"Senders", CWizardMail::ModeSenders}};
  for (int64_t size : {10000, 100000, 1000000}) {
    for (const Mode& m : modes) {
      const std::string name = m.name;
      benchmark::RegisterBenchmark((name + "/Product").c_str(), Product, m.mode)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((name + "/Python").c_str(), Python, m.mode)
          ->Arg(size)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
      if (size <= 100000) {
        benchmark::RegisterBenchmark((name + "/ScanTable").c_str(), ScanTable, m.mode)
            ->Arg(size)
            ->Unit(benchmark::kMillisecond);
      }
      benchmark::RegisterBenchmark((name + "/RawBytes").c_str(), RawBytes, m.mode)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
