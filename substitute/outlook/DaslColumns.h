// A folder's item values as the filter engine reads them, column by column: for each property a
// filter names, one byte string of every item's folded text (each value ended by a NUL) and a
// plain array of its numbers. A LIKE then searches a whole column with memmem instead of every
// item's value on its own, and a number test is a loop over an array.
//
// The columns follow the items through their stamps (see StoreModel.h): nothing changed since the
// last look costs one comparison; changed items get their values folded again and appended (the
// stale bytes are dropped once they outweigh the live ones); a list whose items were added,
// removed or moved is laid out afresh, reusing the folded text of every item that stayed as it
// was.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outlook/DaslProperties.h"
#include "outlook/StoreModel.h"

namespace kov::outlook {

// What a comparison can learn of an item from a column.
enum class DaslCell : uint8_t {
  Never,   // no comparison on this property matches the item
  Text,    // a text, folded, in the column's bytes
  Number,  // a number (booleans as 0 and 1)
  Other,   // anything else: the comparison reads the item itself
};

struct DaslColumn {
  static constexpr uint32_t kDead = 0xFFFFFFFF;

  std::vector<DaslCell> cells;   // per row
  std::vector<int64_t> numbers;  // per row, for Number cells
  // Text cells: their folded values, each followed by a NUL, as segments in the order written.
  std::string bytes;
  std::vector<uint64_t> segmentStart;  // per segment, ascending, then bytes.size()
  std::vector<uint32_t> segmentRow;    // per segment: its row, or kDead once replaced
  std::vector<uint32_t> rowSegment;    // per row: its segment (Text cells only)
  size_t deadBytes = 0;
  size_t textCells = 0, numberCells = 0, otherCells = 0;

  std::string_view Text(size_t row) const {
    const uint32_t segment = rowSegment[row];
    return std::string_view(bytes).substr(segmentStart[segment],
                                          segmentStart[segment + 1] - segmentStart[segment] - 1);
  }
};

class DaslColumns {
 public:
  // The folder's columns, brought up to date with its items.
  static DaslColumns& Of(const FolderData& folder);

  size_t Rows() const { return rows_.size(); }
  int32_t ItemType() const { return itemType_; }
  const ItemData& Item(size_t row) const { return *rows_[row]; }
  // The column of a property, made on first use.
  const DaslColumn& Column(const DaslProperty& property);
  // Makes the columns of these properties not made yet, in one pass over the items: reading an
  // item is what costs, more than what is read of it.
  void Prepare(const std::vector<DaslProperty>& properties);

 private:
  using Key = std::pair<int, int>;
  void Refresh(const FolderData& folder);
  void Fill(DaslColumn& column, const DaslProperty& property) const;
  void Put(DaslColumn& column, size_t row, const DaslProperty& property) const;

  std::vector<const ItemData*> rows_;
  std::vector<uint64_t> stamps_;
  int32_t itemType_ = 0;
  uint64_t seen_ = 0;
  std::map<Key, std::pair<DaslProperty, DaslColumn>> columns_;
};

}  // namespace kov::outlook
