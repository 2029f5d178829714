#include "outlook/DaslPlan.h"

#include <string.h>  // memmem

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <tuple>

#include "outlook/DaslNode.h"

namespace kov::outlook {

using Node = DaslFilter::Node;
using Step = DaslPlan::Step;

RowBits AllRows(size_t rows) {
  RowBits bits((rows + 63) / 64, ~uint64_t{0});
  if (rows % 64 != 0) bits.back() = (uint64_t{1} << (rows % 64)) - 1;
  return bits;
}

int64_t CountRows(const RowBits& bits) {
  int64_t n = 0;
  for (uint64_t word : bits) n += std::popcount(word);
  return n;
}

namespace {

bool NoRows(const RowBits& bits) {
  return std::all_of(bits.begin(), bits.end(), [](uint64_t w) { return w == 0; });
}

bool Has(const RowBits& bits, size_t row) { return (bits[row / 64] >> (row % 64)) & 1; }
void Mark(RowBits& bits, size_t row) { bits[row / 64] |= uint64_t{1} << (row % 64); }

bool ReadsNumber(const DaslProperty& property) {
  switch (property.source) {
    case DaslSource::Read:
    case DaslSource::HasAttachment:
    case DaslSource::False:
      return true;
    case DaslSource::Property:
      return EmptyValue(property.prop).GetKind() != Variant::Kind::String;
    default:
      return false;
  }
}

Step Constant(bool value) {
  Step step;
  step.kind = value ? Step::True : Step::False;
  return step;
}

Step CompileCompare(const Node& node) {
  // Comparisons whose answer is the same for every item are settled here, once.
  if (node.property.source == DaslSource::Absent) return Constant(false);
  if (node.op == Op::Like && node.matchesNothing) return Constant(false);
  if (node.property.source == DaslSource::False) return Constant(node.CompareNumber(0));
  Step step;
  step.kind = Step::Leaf;
  step.compare = &node;
  if (ReadsNumber(node.property)) {
    step.cost = 1;
  } else if (node.property.source == DaslSource::LinkNameList) {
    step.cost = 40;
  } else {
    step.cost = node.op == Op::Like ? 10 : 20;
  }
  return step;
}

// A "LIKE '%text%'" test whose text is long enough to be looked for by its first two bytes.
bool PlainContains(const Step& step) {
  if (step.kind != Step::Leaf) return false;
  const Node& node = *step.compare;
  return node.op == Op::Like && node.pieces.size() == 1 && !node.anchoredStart &&
         !node.anchoredEnd && node.pieces.front().size() >= 2;
}

bool SameProperty(const Step& a, const Step& b) {
  return a.compare->property.source == b.compare->property.source &&
         a.compare->property.prop == b.compare->property.prop;
}

// The operands of an OR, with every run of plain contains tests of one property made one AnyOf.
std::vector<Step> Grouped(std::vector<Step> operands) {
  std::vector<Step> grouped;
  for (size_t i = 0; i < operands.size();) {
    size_t end = i + 1;
    if (PlainContains(operands[i])) {
      while (end < operands.size() && PlainContains(operands[end]) &&
             SameProperty(operands[i], operands[end])) {
        ++end;
      }
    }
    if (end - i < 2) {
      grouped.push_back(std::move(operands[i++]));
      continue;
    }
    Step group;
    group.kind = Step::AnyOf;
    for (; i < end; ++i) {
      group.cost += operands[i].cost;
      group.children.push_back(std::move(operands[i]));
    }
    grouped.push_back(std::move(group));
  }
  return grouped;
}

Step Compile(const Node& node) {
  switch (node.kind) {
    case Node::Compare:
      return CompileCompare(node);
    case Node::Not: {
      Step inner = Compile(*node.children[0]);
      if (inner.kind == Step::True || inner.kind == Step::False) {
        return Constant(inner.kind == Step::False);
      }
      Step step;
      step.kind = Step::Not;
      step.cost = inner.cost;
      step.children.push_back(std::move(inner));
      return step;
    }
    case Node::And:
    case Node::Or:
      break;
  }
  const Step::Kind kind = node.kind == Node::And ? Step::And : Step::Or;
  // The constant that settles this operator, and the one it ignores.
  const Step::Kind settles = kind == Step::And ? Step::False : Step::True;
  const Step::Kind neutral = kind == Step::And ? Step::True : Step::False;
  Step step;
  step.kind = kind;
  for (const auto& child : node.children) {
    Step operand = Compile(*child);
    if (operand.kind == settles) return operand;
    if (operand.kind == neutral) continue;
    if (operand.kind == kind) {
      for (auto& inner : operand.children) step.children.push_back(std::move(inner));
    } else {
      step.children.push_back(std::move(operand));
    }
  }
  if (step.children.empty()) return Constant(kind == Step::And);
  if (step.children.size() == 1) return std::move(step.children.front());
  // Cheap tests first; among equals, the tests of one property side by side.
  auto order = [](const Step& s) {
    const bool leaf = s.kind == Step::Leaf;
    return std::make_tuple(s.cost, leaf ? static_cast<int>(s.compare->property.source) : -1,
                           leaf ? static_cast<int>(s.compare->property.prop) : -1);
  };
  std::stable_sort(step.children.begin(), step.children.end(),
                   [&](const Step& a, const Step& b) { return order(a) < order(b); });
  if (kind == Step::Or) step.children = Grouped(std::move(step.children));
  if (step.children.size() == 1) return std::move(step.children.front());
  for (const auto& child : step.children) step.cost += child.cost;
  return step;
}

// glibc's memmem is the fast scan; a C library without it (the Windows test host's) searches
// with the standard library's own.
const char* FindBytes(const char* from, size_t size, const std::string& needle) {
#if defined(__GLIBC__)
  return static_cast<const char*>(memmem(from, size, needle.data(), needle.size()));
#else
  const size_t at = std::string_view(from, size).find(needle);
  return at == std::string_view::npos ? nullptr : from + at;
#endif
}

// Marks the rows among `within` whose text holds `needle`, by one memmem pass over the column;
// with `verify`, a row is marked only when the whole comparison holds for it.
void SearchColumn(const DaslColumn& column, const std::string& needle, const Node* verify,
                  const RowBits& within, RowBits& hit) {
  const char* base = column.bytes.data();
  const size_t size = column.bytes.size();
  size_t from = 0;
  size_t segment = 0;
  while (from < size) {
    const char* found = FindBytes(base + from, size - from, needle);
    if (found == nullptr) break;
    const size_t at = static_cast<size_t>(found - base);
    while (column.segmentStart[segment + 1] <= at) ++segment;
    const size_t next = column.segmentStart[segment + 1];
    if (at + needle.size() >= next) {
      // Runs into the next value (the needle holds a NUL): not a hit, but one may start later.
      from = at + 1;
      continue;
    }
    const uint32_t row = column.segmentRow[segment];
    if (row != DaslColumn::kDead && Has(within, row) &&
        (verify == nullptr || verify->CompareFolded(column.Text(row)))) {
      Mark(hit, row);
    }
    from = next;
  }
}

template <typename Test>
void SweepNumbers(const DaslColumn& column, const RowBits& within, RowBits& hit, Test test) {
  const size_t rows = column.cells.size();
  for (size_t w = 0; w < within.size(); ++w) {
    if (within[w] == 0) continue;
    uint64_t bits = 0;
    const size_t first = w * 64;
    const size_t last = std::min(rows, first + 64);
    for (size_t row = first; row < last; ++row) {
      const bool match = column.cells[row] == DaslCell::Number && test(column.numbers[row]);
      bits |= uint64_t{match} << (row - first);
    }
    hit[w] |= bits & within[w];
  }
}

void SweepNumbers(const Node& node, const DaslColumn& column, const RowBits& within, RowBits& hit) {
  const int64_t n = node.number;
  switch (node.op) {
    case Op::Eq:
      return SweepNumbers(column, within, hit, [n](int64_t v) { return v == n; });
    case Op::Ne:
      return SweepNumbers(column, within, hit, [n](int64_t v) { return v != n; });
    case Op::Lt:
      return SweepNumbers(column, within, hit, [n](int64_t v) { return v < n; });
    case Op::Gt:
      return SweepNumbers(column, within, hit, [n](int64_t v) { return v > n; });
    case Op::Le:
      return SweepNumbers(column, within, hit, [n](int64_t v) { return v <= n; });
    case Op::Ge:
      return SweepNumbers(column, within, hit, [n](int64_t v) { return v >= n; });
    case Op::Like:
      break;
  }
}

RowBits RunLeaf(const Node& node, DaslColumns& columns, const RowBits& within) {
  const DaslColumn& column = columns.Column(node.property);
  RowBits hit(within.size(), 0);
  const int64_t live = CountRows(within);
  if (live == 0) return hit;
  // Most rows still in question: whole columns. A few: those rows one by one.
  const bool sweep = static_cast<size_t>(live) * 8 > columns.Rows();

  const bool textDirect = node.op == Op::Like || node.literal == Node::Text;
  const bool numberDirect =
      node.op != Op::Like && (node.literal != Node::Text || node.textIsNumber);
  bool textDone = column.textCells == 0;
  bool numberDone = column.numberCells == 0;
  if (sweep && !textDone && textDirect && node.op == Op::Like && !node.pieces.empty()) {
    const std::string* needle = &node.pieces.front();
    for (const auto& piece : node.pieces) {
      if (piece.size() > needle->size()) needle = &piece;
    }
    const bool containsOnly = node.pieces.size() == 1 && !node.anchoredStart && !node.anchoredEnd;
    SearchColumn(column, *needle, containsOnly ? nullptr : &node, within, hit);
    textDone = true;
  }
  if (sweep && !numberDone && numberDirect) {
    SweepNumbers(node, column, within, hit);
    numberDone = true;
  }
  if (textDone && numberDone && column.otherCells == 0) return hit;

  // Reading a row's text on its own costs a chain of cache misses (its segment, the segment's
  // start, the bytes), which the rows in question, scattered over the folder, would pay one after
  // the other. Their loads are started some rows ahead, so that many are under way at once.
  std::vector<uint32_t> rows;
  rows.reserve(static_cast<size_t>(live));
  for (size_t w = 0; w < within.size(); ++w) {
    for (uint64_t bits = within[w]; bits != 0; bits &= bits - 1) {
      rows.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
  }
  const bool readsText = !textDone && textDirect;
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (readsText) {
      if (i + kAhead < rows.size()) __builtin_prefetch(&column.rowSegment[rows[i + kAhead]]);
      // A row's segment means something for text cells only.
      if (i + kAhead / 2 < rows.size() && column.cells[rows[i + kAhead / 2]] == DaslCell::Text) {
        __builtin_prefetch(&column.segmentStart[column.rowSegment[rows[i + kAhead / 2]]]);
      }
      if (i + kAhead / 4 < rows.size() && column.cells[rows[i + kAhead / 4]] == DaslCell::Text) {
        __builtin_prefetch(column.bytes.data() +
                           column.segmentStart[column.rowSegment[rows[i + kAhead / 4]]]);
      }
    }
    {
      const size_t row = rows[i];
      bool match = false;
      switch (column.cells[row]) {
        case DaslCell::Never:
          continue;
        case DaslCell::Text:
          if (textDone) continue;
          match = textDirect ? node.CompareFolded(column.Text(row))
                             : node.Eval(columns.Item(row), columns.ItemType());
          break;
        case DaslCell::Number:
          if (numberDone) continue;
          match = node.CompareNumber(column.numbers[row]);
          break;
        case DaslCell::Other:
          match = node.Eval(columns.Item(row), columns.ItemType());
          break;
      }
      if (match) Mark(hit, row);
    }
  }
  return hit;
}

// Marks the rows among `within` whose text holds any of the tests' texts: one pass over the
// column, each position looked up by its first two bytes, a row left at its first hit.
void SearchColumnForAny(const DaslColumn& column, const std::vector<Step>& tests,
                        const RowBits& within, RowBits& hit) {
  std::vector<bool> starts(65536, false);
  size_t shortest = SIZE_MAX;
  for (const auto& test : tests) {
    const std::string& text = test.compare->pieces.front();
    starts[static_cast<uint8_t>(text[0]) | static_cast<uint8_t>(text[1]) << 8] = true;
    shortest = std::min(shortest, text.size());
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(column.bytes.data());
  for (size_t segment = 0; segment + 1 < column.segmentStart.size(); ++segment) {
    const uint32_t row = column.segmentRow[segment];
    if (row == DaslColumn::kDead || !Has(within, row)) continue;
    const size_t begin = column.segmentStart[segment];
    const size_t end = column.segmentStart[segment + 1] - 1;
    bool found = false;
    for (size_t at = begin; !found && at + shortest <= end; ++at) {
      if (!starts[bytes[at] | bytes[at + 1] << 8]) continue;
      for (const auto& test : tests) {
        const std::string& text = test.compare->pieces.front();
        if (at + text.size() <= end && std::memcmp(bytes + at, text.data(), text.size()) == 0) {
          found = true;
          break;
        }
      }
    }
    if (found) Mark(hit, row);
  }
}

RowBits RunStep(const Step& step, DaslColumns& columns, const RowBits& within);

RowBits RunAny(const std::vector<Step>& operands, DaslColumns& columns, const RowBits& within) {
  // Each operand looks only at the rows no earlier one matched.
  RowBits matched(within.size(), 0);
  RowBits rest = within;
  for (const auto& child : operands) {
    if (NoRows(rest)) break;
    const RowBits hit = RunStep(child, columns, rest);
    for (size_t w = 0; w < hit.size(); ++w) {
      matched[w] |= hit[w];
      rest[w] &= ~hit[w];
    }
  }
  return matched;
}

RowBits RunAnyOf(const Step& step, DaslColumns& columns, const RowBits& within) {
  const DaslColumn& column = columns.Column(step.children.front().compare->property);
  // Texts only, and most rows in question: one pass. Otherwise the tests one by one.
  if (column.numberCells != 0 || column.otherCells != 0 ||
      static_cast<size_t>(CountRows(within)) * 8 <= columns.Rows()) {
    return RunAny(step.children, columns, within);
  }
  RowBits hit(within.size(), 0);
  SearchColumnForAny(column, step.children, within, hit);
  return hit;
}

RowBits RunStep(const Step& step, DaslColumns& columns, const RowBits& within) {
  switch (step.kind) {
    case Step::True:
      return within;
    case Step::False:
      return RowBits(within.size(), 0);
    case Step::Leaf:
      return RunLeaf(*step.compare, columns, within);
    case Step::Not: {
      RowBits hit = RunStep(step.children.front(), columns, within);
      for (size_t w = 0; w < hit.size(); ++w) hit[w] = within[w] & ~hit[w];
      return hit;
    }
    case Step::And: {
      // Each operand looks only at the rows every earlier one let through.
      RowBits rows = within;
      for (const auto& child : step.children) {
        if (NoRows(rows)) break;
        rows = RunStep(child, columns, rows);
      }
      return rows;
    }
    case Step::Or:
      return RunAny(step.children, columns, within);
    case Step::AnyOf:
      return RunAnyOf(step, columns, within);
  }
  return RowBits(within.size(), 0);
}

void CollectReads(const Step& step, std::vector<DaslProperty>& reads) {
  if (step.kind == Step::Leaf) {
    const DaslProperty& property = step.compare->property;
    const bool known = std::any_of(reads.begin(), reads.end(), [&](const DaslProperty& p) {
      return p.source == property.source && p.prop == property.prop;
    });
    if (!known) reads.push_back(property);
  }
  for (const auto& child : step.children) CollectReads(child, reads);
}

}  // namespace

DaslPlan::DaslPlan(std::shared_ptr<const DaslFilter::Node> root) : root_(std::move(root)) {
  if (root_ != nullptr) step_ = Compile(*root_);
  CollectReads(step_, reads_);
}

RowBits DaslPlan::Run(DaslColumns& columns, const RowBits& within) const {
  columns.Prepare(reads_);
  return RunStep(step_, columns, within);
}

}  // namespace kov::outlook
