// The wizard's result table: one row per value an analysis found, with its rank (how often it was
// found, or an order key for fixed lists), its insertion order, a scratch order for the editing
// commands, the tooltip and the filter of the proposed tab.
//
// Rows are kept in insertion order and indexed on Value, so that finding a value is one look-up
// and an analysis costs one look-up per occurrence. Value equality ignores letter case (the view
// filter ignores it too, so "smith" and "Smith" would be two tabs showing the same items); a row
// keeps the spelling it was first added with. Every row has an Id that stays the same when the
// row is renamed or reordered, so the dialog's list can refer to rows while they are edited.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kov {

// The rank that marks a row standing for a tab the bar already has.
inline constexpr int32_t ExistingRank = 9999999;

struct ResultRow {
  int64_t Id = 0;
  std::string Value;
  int32_t Rank = 0;
  int32_t Sort = 0;
  int32_t Sort2 = 0;
  std::string ToolTip;
  std::string Filter;
  std::string FilterTemplate;
  std::string FilterPattern;
};

class ResultTable {
 public:
  ResultTable() = default;
  ResultTable(const ResultTable&) = delete;
  ResultTable& operator=(const ResultTable&) = delete;

  int32_t Count() const { return static_cast<int32_t>(rows_.size()); }

  // The row whose Value equals `value` without regard to letter case; null when there is none.
  ResultRow* Find(const std::string& value);
  const ResultRow* Find(const std::string& value) const;
  // The row with that Id; null when there is none (removed, or never there).
  ResultRow* ById(int64_t id);

  // Appends a row (its Id is assigned here and returned in the row). The caller guarantees that
  // no row has an equal Value yet; a second one raises (ComError 457, as a duplicate key does).
  ResultRow& Append(ResultRow row);
  // Appends a row that the Value look-up never finds: a tab the bar already has comes back as
  // it is, even when its caption equals a found value or another tab's.
  ResultRow& AppendUnlisted(ResultRow row);
  // Gives a row another Value (the result editing renames rows); raises ComError 457 when
  // another row already has an equal one. Renaming a row to a different spelling of its own
  // Value is allowed.
  void Rename(int64_t id, const std::string& value);
  // Gives a row another Value even when another row has an equal one, as a person renaming a
  // proposal may; the look-up by Value keeps finding the row that had it first, and finds this
  // one when none had it. When the found row goes or is renamed, the next listed row holding the
  // Value, in insertion order, is found.
  void RenameSharing(int64_t id, const std::string& value);
  // Removes the row; false when there was none with that Id.
  bool Remove(int64_t id);
  void Clear();

  // Every row in insertion order.
  std::vector<ResultRow*> Rows();
  std::vector<const ResultRow*> Rows() const;
  // The orders the dialog uses: "Rank DESC,Sort" (the proposals, most found first) and
  // "Sort ASC" (the list order after editing).
  std::vector<ResultRow*> ByRankThenSort();
  std::vector<ResultRow*> BySort();

 private:
  static std::string Key(const std::string& value);
  void Forget(const ResultRow* row);

  std::vector<std::unique_ptr<ResultRow>> rows_;
  std::unordered_map<std::string, ResultRow*> byValue_;
  std::unordered_set<const ResultRow*> unlisted_;
  // Whether a rename has made two listed rows share a Value; until then none can take over a
  // Value that goes.
  bool sharing_ = false;
  int64_t nextId_ = 1;
};

}  // namespace kov
