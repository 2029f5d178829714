/*
 * Keeps, per folder, one column per property that filters compare: each item's cell kind, its
 * number, and its case-folded text packed into one byte buffer as NUL-ended segments. Of attaches
 * the columns to the folder and refreshes them on every call, so callers always read the current
 * items. Refresh uses the item stamps, the folder's item type and the row list to choose between
 * doing nothing, re-reading only the changed rows, and laying every column out again. Column fills
 * one property on first request, and Prepare fills many properties in a single pass over the
 * items.
 */
#include "outlook/DaslColumns.h"

#include <unordered_map>

#include "outlook/CaseFold.h"

namespace kov::outlook {

namespace {

// Source and property together form the key, so one property read through two sources gets two
// columns.
std::pair<int, int> KeyOf(const DaslProperty& property) {
  return {static_cast<int>(property.source), static_cast<int>(property.prop)};
}

// The value a comparison on `property` reads of an item, as the tree walk reads it.
struct Cell {
  DaslCell kind = DaslCell::Never;
  int64_t number = 0;
  std::string_view text;  // the item's own text, or `joined`
  std::string joined;
};

Cell Read(const ItemData& item, const DaslProperty& property, int32_t itemType) {
  Cell cell;
  switch (property.source) {
    case DaslSource::Absent:
      return cell;
    case DaslSource::False:
      cell.kind = DaslCell::Number;
      return cell;
    // Joins the names of the type-40 links with "; ", so names "A" and "B" give "A; B". With no
    // such link the cell is still Text, but empty.
    case DaslSource::LinkNames:
      cell.kind = DaslCell::Text;
      for (const auto& link : item.links) {
        if (link.type != 40) continue;
        if (!cell.joined.empty()) cell.joined += "; ";
        cell.joined += link.name;
      }
      return cell;
    case DaslSource::LinkNameList:
      cell.kind = DaslCell::Other;
      return cell;
    case DaslSource::Property:
    case DaslSource::Read:
    case DaslSource::HasAttachment:
      break;
  }
  // A property the item's type lacks reads as Never.
  if (!TypeHasProp(itemType, property.prop)) return cell;
  const Variant* stored = item.Find(property.prop);
  Variant empty;
  // A missing stored value reads as the property's empty value. That value is local, which is why
  // its text is copied below.
  if (stored == nullptr) {
    empty = EmptyValue(property.prop);
    stored = &empty;
  }
  const Variant& v = *stored;
  const Variant::Kind kind = v.GetKind();
  const bool plainNumber = kind == Variant::Kind::Boolean || kind == Variant::Kind::Integer ||
                           kind == Variant::Kind::Long;
  if (property.source != DaslSource::Property) {
    // Read and HasAttachment of anything but a plain number are left to the tree walk.
    if (!plainNumber) {
      cell.kind = DaslCell::Other;
      return cell;
    }
    cell.kind = DaslCell::Number;
    cell.number =
        property.source == DaslSource::Read ? (v.ToLong() == 0 ? 1 : 0) : (v.ToLong() > 0 ? 1 : 0);
    return cell;
  }
  switch (kind) {
    case Variant::Kind::String:
      cell.kind = DaslCell::Text;
      // Points into the item, except for an empty value made here, which is copied.
      if (stored == &empty) {
        cell.joined = v.AsString();
      } else {
        cell.text = v.AsString();
      }
      break;
    case Variant::Kind::Boolean:
      cell.kind = DaslCell::Number;
      cell.number = v == Variant(true) ? 1 : 0;
      break;
    case Variant::Kind::Integer:
    case Variant::Kind::Long:
      cell.kind = DaslCell::Number;
      cell.number = v.ToLong();
      break;
    // Any other variant kind leaves the cell as Never.
    default:
      break;
  }
  return cell;
}

// Keeps each column's tally of cells per kind. A re-read row is first counted off with -1; Never
// is not counted.
void Count(DaslColumn& column, DaslCell kind, int delta) {
  switch (kind) {
    case DaslCell::Text:
      column.textCells += delta;
      break;
    case DaslCell::Number:
      column.numberCells += delta;
      break;
    case DaslCell::Other:
      column.otherCells += delta;
      break;
    case DaslCell::Never:
      break;
  }
}

// Links the row and its segment both ways. segmentStart always holds one more entry than there are
// segments, so segment s spans segmentStart[s] to segmentStart[s+1], NUL included. fold is false
// when the text was folded already.
void AppendSegment(DaslColumn& column, size_t row, std::string_view folded, bool fold) {
  column.rowSegment[row] = static_cast<uint32_t>(column.segmentRow.size());
  column.segmentRow.push_back(static_cast<uint32_t>(row));
  // segmentStart holds the start of every segment and, last, the end of the bytes.
  if (fold) {
    AppendFolded(column.bytes, folded);
  } else {
    column.bytes.append(folded);
  }
  column.bytes += '\0';
  column.segmentStart.push_back(column.bytes.size());
}

// The single 0 in segmentStart is where the first segment will begin; rows with no text stay
// kDead.
DaslColumn EmptyColumn(size_t rows) {
  DaslColumn column;
  column.cells.assign(rows, DaslCell::Never);
  column.numbers.assign(rows, 0);
  column.rowSegment.assign(rows, DaslColumn::kDead);
  column.segmentStart.push_back(0);
  return column;
}

}  // namespace

DaslColumns& DaslColumns::Of(const FolderData& folder) {
  // The columns live on the folder itself, made on first use, and are refreshed on every call.
  if (!folder.filterColumns) folder.filterColumns = std::make_shared<DaslColumns>();
  folder.filterColumns->Refresh(folder);
  return *folder.filterColumns;
}

void DaslColumns::Put(DaslColumn& column, size_t row, const DaslProperty& property) const {
  const Cell cell = Read(*rows_[row], property, itemType_);
  column.cells[row] = cell.kind;
  column.numbers[row] = cell.number;
  Count(column, cell.kind, 1);
  if (cell.kind == DaslCell::Text) {
    // Appends a new segment and never reuses an old one, so a caller re-putting a row must first
    // mark its old segment dead.
    AppendSegment(column, row, cell.text.empty() ? cell.joined : cell.text, true);
  }
}

void DaslColumns::Fill(DaslColumn& column, const DaslProperty& property) const {
  column = EmptyColumn(rows_.size());
  for (size_t row = 0; row < rows_.size(); ++row) Put(column, row, property);
}

const DaslColumn& DaslColumns::Column(const DaslProperty& property) {
  auto [at, added] = columns_.try_emplace(KeyOf(property), property, DaslColumn());
  // An existing column is returned as it is; only a new one is filled.
  if (added) Fill(at->second.second, property);
  return at->second.second;
}

// Every property not yet present is filled in one row-major pass. Duplicates in the list, and
// columns already made, are skipped because try_emplace does not add them.
void DaslColumns::Prepare(const std::vector<DaslProperty>& properties) {
  std::vector<std::pair<const DaslProperty*, DaslColumn*>> missing;
  for (const auto& property : properties) {
    auto [at, added] = columns_.try_emplace(KeyOf(property), property, DaslColumn());
    if (!added) continue;
    at->second.second = EmptyColumn(rows_.size());
    missing.emplace_back(&at->second.first, &at->second.second);
  }
  if (missing.empty()) return;
  for (size_t row = 0; row < rows_.size(); ++row) {
    for (const auto& [property, column] : missing) Put(*column, row, *property);
  }
}

void DaslColumns::Refresh(const FolderData& folder) {
  const auto& items = folder.items.All();  // reads the folder first if need be
  const uint64_t now = CurrentItemStamp();
  // Nothing has changed since the last refresh: same global stamp, same type, same row count.
  if (now == seen_ && itemType_ == folder.itemType && items.size() == rows_.size()) return;
  seen_ = now;
  if (itemType_ != folder.itemType) {
    // Which properties an item has depends on the folder's type: start over.
    itemType_ = folder.itemType;
    columns_.clear();
  }

  bool sameRows = items.size() == rows_.size();
  // The rows are unchanged only if every row points at the same item object as before.
  for (size_t row = 0; sameRows && row < items.size(); ++row) {
    sameRows = items[row].get() == rows_[row];
  }
  if (sameRows) {
    for (size_t row = 0; row < rows_.size(); ++row) {
      // A row whose stamp moved is re-read into every column. Its old text segment is marked dead
      // and its bytes are counted as waste.
      if (rows_[row]->stamp == stamps_[row]) continue;
      stamps_[row] = rows_[row]->stamp;
      for (auto& [key, entry] : columns_) {
        auto& [property, column] = entry;
        Count(column, column.cells[row], -1);
        if (column.cells[row] == DaslCell::Text) {
          const uint32_t segment = column.rowSegment[row];
          column.segmentRow[segment] = DaslColumn::kDead;
          column.deadBytes += column.segmentStart[segment + 1] - column.segmentStart[segment];
        }
        Put(column, row, property);
      }
    }
    // Stale text left behind by changes is dropped once it outweighs the live text.
    for (auto& [key, entry] : columns_) {
      DaslColumn& column = entry.second;
      // Compacts once dead bytes exceed half of the buffer plus 4096. With 10000 bytes, 7049 dead
      // compacts (14098 > 14096). Since dead bytes never exceed the buffer, a column of 4096 bytes
      // or fewer never compacts.
      if (column.deadBytes * 2 <= column.bytes.size() + 4096) continue;
      DaslColumn packed = EmptyColumn(rows_.size());
      for (size_t row = 0; row < rows_.size(); ++row) {
        packed.cells[row] = column.cells[row];
        packed.numbers[row] = column.numbers[row];
        Count(packed, column.cells[row], 1);
        if (column.cells[row] == DaslCell::Text) {
          AppendSegment(packed, row, column.Text(row), false);
        }
      }
      column = std::move(packed);
    }
    return;
  }

  // Items were added, removed or moved: lay the columns out again in the list's order, copying
  // the folded text of every item that is still as it was.
  std::unordered_map<const ItemData*, size_t> before;
  before.reserve(rows_.size());
  for (size_t row = 0; row < rows_.size(); ++row) before.emplace(rows_[row], row);
  std::vector<size_t> oldRow(items.size(), SIZE_MAX);
  std::vector<const ItemData*> rows(items.size());
  std::vector<uint64_t> stamps(items.size());
  for (size_t row = 0; row < items.size(); ++row) {
    rows[row] = items[row].get();
    stamps[row] = rows[row]->stamp;
    const auto at = before.find(rows[row]);
    // Reads the old stamps_ before they are replaced below. An item is copied only if it is the
    // same object with the same stamp; otherwise it is read afresh.
    if (at != before.end() && stamps_[at->second] == stamps[row]) oldRow[row] = at->second;
  }
  rows_ = std::move(rows);
  stamps_ = std::move(stamps);
  for (auto& [key, entry] : columns_) {
    auto& [property, column] = entry;
    DaslColumn fresh = EmptyColumn(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row) {
      const size_t old = oldRow[row];
      if (old == SIZE_MAX) {
        Put(fresh, row, property);
        continue;
      }
      fresh.cells[row] = column.cells[old];
      fresh.numbers[row] = column.numbers[old];
      Count(fresh, column.cells[old], 1);
      // Copying the live segments in the new row order also drops every dead one.
      if (column.cells[old] == DaslCell::Text) AppendSegment(fresh, row, column.Text(old), false);
    }
    column = std::move(fresh);
  }
}

}  // namespace kov::outlook
