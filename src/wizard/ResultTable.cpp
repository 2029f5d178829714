#include "wizard/ResultTable.h"

#include <algorithm>

#include "base/ComError.h"
#include "base/Text.h"

namespace kov {

std::string ResultTable::Key(const std::string& value) { return LCase(value); }

ResultRow* ResultTable::Find(const std::string& value) {
  const auto found = byValue_.find(Key(value));
  return found == byValue_.end() ? nullptr : found->second;
}

const ResultRow* ResultTable::Find(const std::string& value) const {
  const auto found = byValue_.find(Key(value));
  return found == byValue_.end() ? nullptr : found->second;
}

ResultRow* ResultTable::ById(int64_t id) {
  // Only the editing commands ask by Id, a handful of times per command; the analysis path
  // goes through Find.
  for (const auto& row : rows_) {
    if (row->Id == id) return row.get();
  }
  return nullptr;
}

ResultRow& ResultTable::Append(ResultRow row) {
  const std::string key = Key(row.Value);
  if (byValue_.contains(key)) throw ComError::Vb(vberr::KeyAlreadyInCollection);
  row.Id = nextId_++;
  rows_.push_back(std::make_unique<ResultRow>(std::move(row)));
  ResultRow* added = rows_.back().get();
  byValue_.emplace(key, added);
  return *added;
}

ResultRow& ResultTable::AppendUnlisted(ResultRow row) {
  row.Id = nextId_++;
  rows_.push_back(std::make_unique<ResultRow>(std::move(row)));
  unlisted_.insert(rows_.back().get());
  return *rows_.back();
}

void ResultTable::Forget(const ResultRow* row) {
  // Rows that share a Value with an unlisted one must keep their own entry.
  const std::string key = Key(row->Value);
  const auto entry = byValue_.find(key);
  if (entry == byValue_.end() || entry->second != row) return;
  byValue_.erase(entry);
  if (!sharing_) return;
  // A row renamed to share this Value is found from now on, the one that took it first; an
  // unlisted row never is.
  for (const auto& other : rows_) {
    if (other.get() != row && !unlisted_.contains(other.get()) && Key(other->Value) == key) {
      byValue_.emplace(key, other.get());
      return;
    }
  }
}

void ResultTable::Rename(int64_t id, const std::string& value) {
  ResultRow* row = ById(id);
  if (row == nullptr) throw ComError::Vb(vberr::InvalidProcedureCall);
  const std::string key = Key(value);
  const auto holder = byValue_.find(key);
  if (holder != byValue_.end() && holder->second != row) {
    throw ComError::Vb(vberr::KeyAlreadyInCollection);
  }
  if (Key(row->Value) != key) Forget(row);  // another spelling keeps its place
  row->Value = value;
  byValue_[key] = row;
}

void ResultTable::RenameSharing(int64_t id, const std::string& value) {
  ResultRow* row = ById(id);
  if (row == nullptr) throw ComError::Vb(vberr::InvalidProcedureCall);
  const std::string key = Key(value);
  if (Key(row->Value) != key) Forget(row);  // another spelling keeps its place
  row->Value = value;
  if (!byValue_.try_emplace(key, row).second) sharing_ = true;
}

bool ResultTable::Remove(int64_t id) {
  const auto at =
      std::find_if(rows_.begin(), rows_.end(), [id](const auto& row) { return row->Id == id; });
  if (at == rows_.end()) return false;
  Forget(at->get());
  unlisted_.erase(at->get());
  rows_.erase(at);
  return true;
}

void ResultTable::Clear() {
  // Ids keep counting, so an Id the dialog still holds from before never names a new row.
  rows_.clear();
  byValue_.clear();
  unlisted_.clear();
  sharing_ = false;
}

std::vector<ResultRow*> ResultTable::Rows() {
  std::vector<ResultRow*> rows;
  rows.reserve(rows_.size());
  for (const auto& row : rows_) rows.push_back(row.get());
  return rows;
}

std::vector<const ResultRow*> ResultTable::Rows() const {
  std::vector<const ResultRow*> rows;
  rows.reserve(rows_.size());
  for (const auto& row : rows_) rows.push_back(row.get());
  return rows;
}

std::vector<ResultRow*> ResultTable::ByRankThenSort() {
  std::vector<ResultRow*> rows = Rows();
  std::stable_sort(rows.begin(), rows.end(), [](const ResultRow* a, const ResultRow* b) {
    if (a->Rank != b->Rank) return a->Rank > b->Rank;
    return a->Sort < b->Sort;
  });
  return rows;
}

std::vector<ResultRow*> ResultTable::BySort() {
  std::vector<ResultRow*> rows = Rows();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const ResultRow* a, const ResultRow* b) { return a->Sort < b->Sort; });
  return rows;
}

}  // namespace kov
