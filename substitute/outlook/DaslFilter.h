// The view control's filter engine: a DASL filter text is compiled once (tokenized, parsed, its
// property names resolved, then planned: see DaslPlan.h) and then run over a folder's columns of
// values (DaslColumns.h), or walked item by item. Text comparisons and LIKE ignore letter
// case. LIKE matches as the host does: '%x%' contains, 'x%' starts with, '%x' ends with, 'x'
// equals, and a pattern made only of '%' has nothing to match and matches no item.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "outlook/StoreModel.h"

namespace kov::outlook {

class DaslPlan;

class DaslError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DaslFilter {
 public:
  // Raises DaslError with what is wrong and where, and nothing else, whatever the text: numbers
  // beyond 64 bits and nesting deeper than 100 levels of parentheses or NOT are refused too. An
  // empty text, or one of blanks, tabs and line breaks only, lets every item through.
  static DaslFilter Compile(const std::string& text);

  // One item, by walking the parsed filter: the reference the plan is held to.
  bool Matches(const ItemData& item, int32_t itemType) const;
  bool Empty() const { return root_ == nullptr; }

  // The positions in folder.items of the items that match, in order: the plan run over the
  // folder's columns, with the same answers as Matches on every item.
  std::vector<size_t> MatchingRows(const FolderData& folder) const;
  int64_t CountMatches(const FolderData& folder) const;
  // The compiled plan; a filter made without Compile has one that lets every item through.
  const DaslPlan& Plan() const;

  // The filter's terms: the operands of its outermost AND, or the whole filter when it is no
  // AND; none for an empty filter. An item matches exactly when it matches every term.
  std::vector<DaslFilter> Terms() const;
  // The filter written out in one canonical way (comparisons as they were written, groups in
  // parentheses): two filters with the same key select the same items, so a batch evaluates a
  // term that several filters share only once. "" for an empty filter.
  std::string Key() const;

  // Why an item matches or not: the comparison that settled the answer (the first failing
  // operand of an AND, the first matching one of an OR, the last one looked at otherwise).
  struct Decision {
    bool matches = true;
    std::string term;  // as written in the filter; "" for an empty filter
  };
  Decision Explain(const ItemData& item, int32_t itemType) const;

  struct Node;

 private:
  void SetRoot(std::shared_ptr<const Node> root);

  std::shared_ptr<const Node> root_;
  std::shared_ptr<const DaslPlan> plan_;
};

}  // namespace kov::outlook
