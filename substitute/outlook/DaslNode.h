// The parsed form of a DASL filter, shared by the tree walk in DaslFilter.cpp and the compiled
// plan in DaslPlan.cpp: both must read a comparison the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outlook/DaslFilter.h"
#include "outlook/DaslProperties.h"

namespace kov::outlook {

enum class Op { Like, Eq, Ne, Lt, Gt, Le, Ge };

struct DaslFilter::Node {
  enum Kind { And, Or, Not, Compare } kind;
  std::vector<std::shared_ptr<const Node>> children;

  // Compare only.
  DaslProperty property;
  Op op = Op::Eq;
  enum LiteralKind { Text, Integer, Boolean } literal = Text;
  std::string text;    // the literal, folded
  int64_t number = 0;  // Integer literal, or 0/1 for a Boolean
  bool textIsNumber = false;
  // LIKE: the pattern's pieces between '%', and whether it is anchored at either end.
  std::vector<std::string> pieces;
  bool anchoredStart = false;
  bool anchoredEnd = false;
  bool matchesNothing = false;

  // Compare only: the comparison as the filter wrote it.
  std::string source;

  bool Eval(const ItemData& item, int32_t itemType) const;
  std::string Key() const;
  const Node* Decider(const ItemData& item, int32_t itemType, bool* matches) const;
  bool CompareText(std::string_view value) const;
  // As CompareText, for a value already folded.
  bool CompareFolded(std::string_view value) const;
  bool CompareNumber(int64_t value) const;
};

}  // namespace kov::outlook
