// A filter compiled for running over a whole folder at once: constant comparisons folded away
// (a LIKE of '%' alone, a DAV:isfolder test, a property no item carries), nested ANDs and ORs
// flattened, cheap number tests first, and the LIKE terms of one OR that read the same property
// next to each other, so that they search its column one after the other. Run over a folder's
// columns, it answers with a bit per item.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "outlook/DaslColumns.h"
#include "outlook/DaslFilter.h"

namespace kov::outlook {

// One bit per row, rows in the folder's order.
using RowBits = std::vector<uint64_t>;

RowBits AllRows(size_t rows);
int64_t CountRows(const RowBits& bits);

class DaslPlan {
 public:
  struct Step {
    // AnyOf: an OR of "LIKE '%text%'" tests of one property, whose texts are searched for
    // together in one pass over the column; its children are the tests as leaves.
    enum Kind { True, False, And, Or, Not, Leaf, AnyOf } kind = True;
    std::vector<Step> children;
    const DaslFilter::Node* compare = nullptr;  // Leaf only
    int cost = 0;
  };

  // The plan of a parsed filter; `root` is kept alive by the plan. A null root lets every item
  // through.
  explicit DaslPlan(std::shared_ptr<const DaslFilter::Node> root);

  // The rows among `within` that match.
  RowBits Run(DaslColumns& columns, const RowBits& within) const;

  const Step& Root() const { return step_; }
  // The properties the plan's tests read, each once.
  const std::vector<DaslProperty>& Reads() const { return reads_; }

 private:
  std::shared_ptr<const DaslFilter::Node> root_;
  Step step_;
  std::vector<DaslProperty> reads_;
};

}  // namespace kov::outlook
