// The view control's filter engine over a million mails, with filters shaped like the ones the
// add-in writes, side by side in one run with:
//   - SQLite evaluating the equivalent SQL over the same rows in an in-memory table,
//   - SQLite's FTS5 full-text index (trigram tokenizer, MATCH form) over the text columns,
//   - a whole-column memmem baseline: each LIKE term of the shape searched with memmem over one
//     contiguous, already folded column of the values it reads, hits mapped to rows — about the
//     least any engine that scans can do.
// Every shape runs over ASCII data and over a variant whose names and subjects hold letters
// outside ASCII (é, ü, É, Ü), so that the cost of folding shows. Each figure is the median of
// several repetitions; the table at the end gives the ratios. A variant whose count differs from
// the engine's (where the two must agree) stops the run with an error.
//
//   build-release/bench/dasl_filter_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Text.h"
#include "outlook/DaslFilter.h"
#include "outlook/StoreModel.h"

namespace {

using namespace kov;
using namespace kov::outlook;

constexpr int kItems = 1000000;
constexpr int kRepetitions = 5;
const std::string kTag = "http://schemas.microsoft.com/mapi/proptag/";

// The non-ASCII variant of a text: e and u with accents, in either case.
std::string Accented(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case 'e':
        out += "\xC3\xA9";  // é
        break;
      case 'E':
        out += "\xC3\x89";  // É
        break;
      case 'u':
        out += "\xC3\xBC";  // ü
        break;
      case 'U':
        out += "\xC3\x9C";  // Ü
        break;
      default:
        out += c;
    }
  }
  return out;
}

struct Row {
  std::string subject, fromname, email;
  int unread, flag, attachments;
};

struct DataSet {
  std::vector<Row> rows;
  std::unique_ptr<FolderData> folder;
  sqlite3* db = nullptr;
  // Folded columns for the memmem baseline, each value followed by a NUL.
  std::map<std::string, std::string> columns;
  std::map<std::string, std::vector<size_t>> starts;
};

DataSet MakeData(bool accented) {
  static const char* kFirst[] = {"Anna", "Bruno", "Carla", "Daniel", "Elena", "Felix", "Greta",
                                 "Hugo", "Ines",  "Jonas", "Karin",  "Lukas", "Maria", "Nils"};
  static const char* kLast[] = {"Berger", "Conrad", "Dorn",   "Eckert", "Fischer", "Gruber",
                                "Hansen", "Jansen", "Keller", "Lorenz", "Maier",   "Novak"};
  static const char* kWords[] = {"budget",   "meeting", "report", "invoice",  "travel",   "release",
                                 "contract", "review",  "launch", "security", "update",   "lunch",
                                 "training", "holiday", "server", "customer", "schedule", "sales"};
  auto text = [&](std::string s) { return accented ? Accented(s) : s; };
  DataSet data;
  std::mt19937 dice(42);
  data.rows.reserve(kItems);
  for (int i = 0; i < kItems; ++i) {
    const std::string first = kFirst[dice() % std::size(kFirst)];
    const std::string last = kLast[dice() % std::size(kLast)];
    std::string subject = (dice() % 4 == 0) ? "Re: " : "";
    for (int w = 0; w < 4; ++w) {
      std::string word = kWords[dice() % std::size(kWords)];
      if (w == 0) word[0] = static_cast<char>(word[0] - 32);
      subject += (w ? " " : "") + word;
    }
    data.rows.push_back({text(subject), text(first + " " + last),
                         first + "." + last + "@example.com", static_cast<int>(dice() % 3 == 0),
                         static_cast<int>(dice() % 10 < 2 ? 2 : 0),
                         static_cast<int>(dice() % 5 == 0)});
  }

  data.folder = std::make_unique<FolderData>();
  data.folder->itemType = 0;
  data.folder->items.reserve(kItems);
  for (const Row& row : data.rows) {
    auto item = std::make_shared<ItemData>();
    item->Set(Prop::Subject, Variant(row.subject));
    item->Set(Prop::SenderName, Variant(row.fromname));
    item->Set(Prop::SenderEmailAddress, Variant(row.email));
    item->Set(Prop::UnRead, Variant(row.unread != 0));
    item->Set(Prop::FlagStatus, Variant(int32_t{row.flag}));
    item->Set(Prop::Attachments, Variant(int32_t{row.attachments}));
    data.folder->items.push_back(std::move(item));
  }

  sqlite3_open(":memory:", &data.db);
  sqlite3_exec(data.db,
               "CREATE TABLE mail(subject TEXT, fromname TEXT, email TEXT, unread INT, flag INT,"
               " attachments INT);"
               "CREATE VIRTUAL TABLE mailfts USING fts5(subject, fromname, email,"
               " content='mail', tokenize='trigram')",
               nullptr, nullptr, nullptr);
  sqlite3_exec(data.db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(data.db, "INSERT INTO mail VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
  for (const Row& row : data.rows) {
    sqlite3_bind_text(insert, 1, row.subject.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, row.fromname.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 3, row.email.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 4, row.unread);
    sqlite3_bind_int(insert, 5, row.flag);
    sqlite3_bind_int(insert, 6, row.attachments);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(data.db, "INSERT INTO mailfts(mailfts) VALUES('rebuild')", nullptr, nullptr,
               nullptr);
  sqlite3_exec(data.db, "COMMIT", nullptr, nullptr, nullptr);

  for (const char* column : {"subject", "fromname", "email"}) {
    std::string& bytes = data.columns[column];
    std::vector<size_t>& at = data.starts[column];
    at.reserve(kItems + 1);
    for (const Row& row : data.rows) {
      at.push_back(bytes.size());
      const std::string& value =
          std::string(column) == "subject"
              ? row.subject
              : (std::string(column) == "fromname" ? row.fromname : row.email);
      bytes += LCase(value);
      bytes += '\0';
    }
    at.push_back(bytes.size());
  }
  return data;
}

DataSet& Data(bool accented) {
  static DataSet ascii = MakeData(false);
  static DataSet other = MakeData(true);
  return accented ? other : ascii;
}

struct Shape {
  std::string name;
  bool accented = false;
  std::string dasl;
  std::string sql;
  std::string fts;  // a query whose rows are the shape's, with the text terms as one MATCH
  std::vector<std::pair<std::string, std::string>> words;  // the memmem baseline: column, needle
  bool sqliteAgrees = true;                                // SQLite's LIKE folds ASCII letters only
};

std::vector<Shape> MakeShapes() {
  // The add-in's marker clause matches no item (a pattern of '%' alone has nothing to match), so
  // SQLite gets a clause that is false for every row and still costs a comparison per row.
  const std::string marker = "(\"urn:schemas:httpmail:subject\" LIKE '%'OR ";
  const std::string sqlMarker = "subject NOT LIKE '%' OR ";
  static const char* kEight[] = {"budget",   "invoice", "travel",   "launch",
                                 "security", "holiday", "customer", "sales"};
  std::vector<Shape> shapes;
  for (bool accented : {false, true}) {
    auto w = [&](const std::string& s) { return accented ? Accented(s) : s; };
    const std::string suffix = accented ? "/accented" : "/ascii";
    const std::string anna = w("Anna Berger");
    const std::string sender = "\"urn:schemas:httpmail:fromname\" LIKE '%" + anna + "%' OR \"" +
                               kTag + "0x0065001f\" LIKE '%" + anna + "%'";
    const std::string sqlSender = "(fromname LIKE '%" + anna + "%' OR email LIKE '%" + anna + "%')";
    const std::string ftsSender = "{fromname email}: \"" + anna + "\"";
    shapes.push_back({"Flags" + suffix,
                      accented,
                      "\"" + kTag + "0x10900003\" = 2 AND \"urn:schemas:httpmail:read\" = 0",
                      "flag = 2 AND unread = 1",
                      "",
                      {}});
    shapes.push_back(
        {"SenderTab" + suffix,
         accented,
         marker + "(" + sender + "))",
         sqlMarker + sqlSender,
         "rowid IN (SELECT rowid FROM mailfts WHERE mailfts MATCH '" + ftsSender + "')",
         {{"fromname", LCase(anna)}, {"email", LCase(anna)}}});
    const std::string budget = w("budget");
    shapes.push_back({"FourBars" + suffix,
                      accented,
                      marker + "(" + sender + ") AND (\"urn:schemas:httpmail:subject\" LIKE '%" +
                          budget +
                          "%') AND (\"urn:schemas:httpmail:read\" = 0) AND "
                          "(\"urn:schemas:httpmail:hasattachment\" = 1))",
                      sqlMarker + "(" + sqlSender + " AND subject LIKE '%" + budget +
                          "%' AND unread = 1 AND attachments > 0)",
                      "rowid IN (SELECT rowid FROM mailfts WHERE mailfts MATCH '(" + ftsSender +
                          ") AND subject: \"" + budget + "\"') AND unread = 1 AND attachments > 0",
                      {{"fromname", LCase(anna)}, {"email", LCase(anna)}, {"subject", budget}}});
    Shape eight{"EightWords" + suffix, accented, marker + "(", sqlMarker + "(", "", {}};
    std::string match;
    for (size_t i = 0; i < std::size(kEight); ++i) {
      const std::string word = w(kEight[i]);
      eight.dasl +=
          std::string(i ? " OR " : "") + "\"urn:schemas:httpmail:subject\" LIKE '%" + word + "%'";
      eight.sql += std::string(i ? " OR " : "") + "subject LIKE '%" + word + "%'";
      match += std::string(i ? " OR " : "") + "\"" + word + "\"";
      eight.words.push_back({"subject", word});
    }
    eight.dasl += "))";
    eight.sql += ")";
    eight.fts =
        "rowid IN (SELECT rowid FROM mailfts WHERE mailfts MATCH 'subject: (" + match + ")')";
    shapes.push_back(eight);
  }
  return shapes;
}

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = MakeShapes();
  return shapes;
}

// The engine's count for each shape, to check the others against.
std::map<std::string, int64_t>& EngineCounts() {
  static std::map<std::string, int64_t> counts;
  return counts;
}

void Check(benchmark::State& state, const Shape& shape, int64_t matched, bool mustAgree) {
  state.counters["matched"] = static_cast<double>(matched);
  const auto engine = EngineCounts().find(shape.name);
  if (mustAgree && engine != EngineCounts().end() && engine->second != matched) {
    state.SkipWithError(
        ("count " + std::to_string(matched) + ", the engine's " + std::to_string(engine->second))
            .c_str());
  }
}

// The engine as the view control runs it: the compiled plan over the folder's columns (made by
// the first run, kept for the others).
void Engine(benchmark::State& state, const Shape* shape) {
  const FolderData& folder = *Data(shape->accented).folder;
  const DaslFilter filter = DaslFilter::Compile(shape->dasl);
  int64_t matched = filter.CountMatches(folder);
  for (auto _ : state) benchmark::DoNotOptimize(matched = filter.CountMatches(folder));
  EngineCounts()[shape->name] = matched;
  state.counters["matched"] = static_cast<double>(matched);
  state.SetItemsProcessed(state.iterations() * kItems);
}

// The first filter on a folder: the columns it reads made from the items (folded, laid out).
void FirstFilter(benchmark::State& state, const Shape* shape) {
  const FolderData& folder = *Data(shape->accented).folder;
  const DaslFilter filter = DaslFilter::Compile(shape->dasl);
  int64_t matched = 0;
  for (auto _ : state) {
    folder.filterColumns.reset();
    benchmark::DoNotOptimize(matched = filter.CountMatches(folder));
  }
  Check(state, *shape, matched, true);
  state.SetItemsProcessed(state.iterations() * kItems);
}

// The parsed filter walked item by item: how the engine ran before it had plans and columns.
void Walk(benchmark::State& state, const Shape* shape) {
  const FolderData& folder = *Data(shape->accented).folder;
  const DaslFilter filter = DaslFilter::Compile(shape->dasl);
  int64_t matched = 0;
  for (auto _ : state) {
    matched = 0;
    for (const auto& item : folder.items) matched += filter.Matches(*item, 0) ? 1 : 0;
    benchmark::DoNotOptimize(matched);
  }
  Check(state, *shape, matched, true);
  state.SetItemsProcessed(state.iterations() * kItems);
}

int64_t RunCount(sqlite3* db, const std::string& where) {
  sqlite3_stmt* query = nullptr;
  const std::string sql = "SELECT count(*) FROM mail WHERE " + where;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
  }
  sqlite3_step(query);
  const int64_t matched = sqlite3_column_int64(query, 0);
  sqlite3_finalize(query);
  return matched;
}

void Sqlite(benchmark::State& state, const Shape* shape) {
  sqlite3* db = Data(shape->accented).db;
  int64_t matched = 0;
  for (auto _ : state) benchmark::DoNotOptimize(matched = RunCount(db, shape->sql));
  Check(state, *shape, matched, shape->sqliteAgrees);
  state.SetItemsProcessed(state.iterations() * kItems);
}

void Fts(benchmark::State& state, const Shape* shape) {
  sqlite3* db = Data(shape->accented).db;
  int64_t matched = 0;
  for (auto _ : state) benchmark::DoNotOptimize(matched = RunCount(db, shape->fts));
  Check(state, *shape, matched, true);
  state.SetItemsProcessed(state.iterations() * kItems);
}

// Marks the rows whose value in `column` holds `needle`, in one memmem pass over the column.
void MarkHits(const std::string& column, const std::vector<size_t>& starts,
              const std::string& needle, std::vector<char>& hit) {
  const char* base = column.data();
  size_t from = 0;
  size_t row = 0;
  while (from < column.size()) {
    const void* found = memmem(base + from, column.size() - from, needle.data(), needle.size());
    if (found == nullptr) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(found) - base);
    while (starts[row + 1] <= at) ++row;
    hit[row] = 1;
    from = starts[row + 1];
  }
}

void Memmem(benchmark::State& state, const Shape* shape) {
  DataSet& data = Data(shape->accented);
  std::vector<char> hit(kItems);
  int64_t matched = 0;
  for (auto _ : state) {
    std::fill(hit.begin(), hit.end(), 0);
    for (const auto& [column, needle] : shape->words) {
      MarkHits(data.columns[column], data.starts[column], needle, hit);
    }
    matched = std::count(hit.begin(), hit.end(), 1);
    benchmark::DoNotOptimize(matched);
  }
  state.counters["matched"] = static_cast<double>(matched);
  state.SetItemsProcessed(state.iterations() * kItems);
}

// Keeps every run's median real time per iteration, for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred) {
        medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    // CPU time: the build machine runs other work beside, which real time would count too.
    std::printf("\nRatios (median CPU time; above 1 means the engine is faster):\n");
    std::printf("%-22s %10s %10s %10s %10s %14s\n", "shape", "engine ms", "x walk", "x SQLite",
                "x FTS5", "memmem/engine");
    for (const Shape& shape : Shapes()) {
      const double engine = Get("Engine/" + shape.name);
      if (engine <= 0) continue;
      auto ratio = [&](const std::string& other) {
        const double time = Get(other + "/" + shape.name);
        return time > 0 ? time / engine : 0.0;
      };
      std::printf("%-22s %10.2f %10.2f %10.2f %10.2f %14.2f\n", shape.name.c_str(), engine,
                  ratio("Walk"), ratio("SQLite"), ratio("FTS5"), ratio("Memmem"));
    }
    for (const char* base : {"Flags", "SenderTab", "FourBars", "EightWords"}) {
      const double ascii = Get(std::string("Engine/") + base + "/ascii");
      const double accented = Get(std::string("Engine/") + base + "/accented");
      if (ascii > 0 && accented > 0) {
        std::printf("%-22s accented/ascii %.2f\n", base, accented / ascii);
      }
    }
  }

 private:
  double Get(const std::string& name) const {
    const auto at = medians_.find(name);
    return at == medians_.end() ? 0.0 : at->second;
  }
  std::map<std::string, double> medians_;
};

void Register() {
  for (const auto& shape : Shapes()) {
    auto add = [&](const char* kind, void (*run)(benchmark::State&, const Shape*)) {
      benchmark::RegisterBenchmark((std::string(kind) + "/" + shape.name).c_str(), run, &shape)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(kRepetitions)
          ->ReportAggregatesOnly(true);
    };
    add("Engine", Engine);
    add("Walk", Walk);
    if (shape.name.starts_with("FourBars")) add("FirstFilter", FirstFilter);
    add("SQLite", Sqlite);
    if (!shape.fts.empty()) add("FTS5", Fts);
    if (!shape.words.empty()) add("Memmem", Memmem);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
