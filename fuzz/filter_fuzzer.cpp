// The view control's filter engine against a slow reference written straight from its rules:
// on every text both refuse it at the same position, or both accept it and let the same items
// through, for every item type.
//
// Input: the filter text, then optionally a NUL byte and the bytes one more item is made from.
#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/uchar.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "base/Text.h"
#include "outlook/DaslFilter.h"
#include "outlook/DaslProperties.h"

namespace {

using kov::Variant;
using kov::outlook::DaslProperty;
using kov::outlook::DaslSource;
using kov::outlook::ItemData;
using kov::outlook::Prop;

// Refusal of a text, at a 1-based position.
struct Refused {
  // A 1-based character position in the filter text: a refused token's first character gives its
  // 0-based offset plus one, and a refusal at the end of the text gives the text's length plus
  // one.
  size_t position;
};

// ---- the reference ----

enum class T { Name, String, Integer, Word, LParen, RParen, Op, End };

struct Tok {
  T kind;
  std::string text;  // names and strings unquoted; words in upper case
  size_t at;
};

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits the text into tokens, or throws Refused naming the position of the first token it cannot
// read. The result always ends with an End token placed at the text's length, so a text of blanks
// alone yields exactly one token.
std::vector<Tok> Lex(const std::string& s) {
  std::vector<Tok> out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    const char c = s[i];
    if (Blank(c)) {
      ++i;
    } else if (c == '"') {
      std::string name;
      for (++i; i < s.size() && s[i] != '"'; ++i) name += s[i];
      // An unclosed double-quoted name is refused at its opening quote: for the text "abc with no
      // closing quote, start is 0, so the position is 1.
      if (i == s.size()) throw Refused{start + 1};
      ++i;
      out.push_back({T::Name, name, start});
    } else if (c == '\'') {
      std::string text;
      for (++i;; ++i) {
        if (i == s.size()) throw Refused{start + 1};
        if (s[i] != '\'') {
          text += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == '\'') {
          text += '\'';
          ++i;
        } else {
          break;
        }
      }
      ++i;
      out.push_back({T::String, text, start});
    } else if (Digit(c) || (c == '-' && i + 1 < s.size() && Digit(s[i + 1]))) {
      std::string digits(1, c);
      for (++i; i < s.size() && Digit(s[i]); ++i) digits += s[i];
      out.push_back({T::Integer, digits, start});
    } else if (c == '(' || c == ')') {
      out.push_back({c == '(' ? T::LParen : T::RParen, std::string(1, c), start});
      ++i;
    } else if (c == '=' || c == '<' || c == '>') {
      std::string op(1, c);
      const char next = i + 1 < s.size() ? s[i + 1] : '\0';
      // Only <>, <= and >= are two-character operators; "=<" lexes as "=" followed by "<".
      if ((c == '<' && (next == '>' || next == '=')) || (c == '>' && next == '=')) op += next;
      out.push_back({T::Op, op, start});
      i += op.size();
    } else if (Letter(c)) {
      std::string word;
      for (; i < s.size() && (Letter(s[i]) || Digit(s[i]) || s[i] == '_'); ++i) {
        // Upper-cases ASCII letters only, so keywords match in any letter case.
        word += static_cast<char>(s[i] >= 'a' && s[i] <= 'z' ? s[i] - 32 : s[i]);
      }
      // Any word other than these six keywords is refused at its first letter.
      if (word != "LIKE" && word != "AND" && word != "OR" && word != "NOT" && word != "TRUE" &&
          word != "FALSE") {
        throw Refused{start + 1};
      }
      out.push_back({T::Word, word, start});
    } else {
      throw Refused{start + 1};
    }
  }
  out.push_back({T::End, "", s.size()});
  return out;
}

// A whole text that is a 64-bit decimal number: an optional minus, then digits.
std::optional<int64_t> Number(std::string_view text) {
  // Reads the magnitude into a 128-bit integer so that the most negative 64-bit value, whose
  // magnitude exceeds INT64_MAX by one, can still be formed.
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  __int128 value = 0;
  for (char c : text) {
    if (!Digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    // Stops as soon as the magnitude passes 2^63, so long digit runs cannot overflow the 128-bit
    // accumulator.
    if (value > static_cast<__int128>(INT64_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Here "9223372036854775808" without a minus is rejected, while with a minus it yields
  // INT64_MIN.
  if (value > INT64_MAX || value < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(value);
}

struct RNode {
  enum { And, Or, Not, Compare } kind;
  std::vector<std::unique_ptr<RNode>> children;
  DaslProperty property;
  std::string op;                 // "LIKE", "=", "<>", "<", ">", "<=", ">="
  T literal{};                    // String, Integer or Word (TRUE/FALSE)
  std::string text;               // the literal as the text it compares as
  std::optional<int64_t> number;  // the literal as a number, when it is one
};

// Recursive descent over the tokens: OR binds loosest, then AND, and NOT binds tightest. p_
// indexes the current token, and the trailing End token keeps every lookahead in range.
class RParser {
 public:
  explicit RParser(std::vector<Tok> tokens) : t_(std::move(tokens)) {}

  // Parses one OR expression; any token left before End is refused at that token's position.
  std::unique_ptr<RNode> All() {
    auto node = Or();
    if (t_[p_].kind != T::End) Refuse();
    return node;
  }

 private:
  // At the End token this names the position just past the text.
  [[noreturn]] void Refuse() const { throw Refused{t_[p_].at + 1}; }
  bool IsWord(const char* word) const { return t_[p_].kind == T::Word && t_[p_].text == word; }
  void Enter() {
    // Counts nested NOTs and parentheses together; the 101st level is refused at the NOT or "("
    // that opens it, since p_ has not yet moved past that token.
    if (++depth_ > 100) Refuse();
  }

  // Always wraps its operands, even a single one; a one-child OR or AND evaluates the same as that
  // child.
  std::unique_ptr<RNode> Or() {
    auto node = std::make_unique<RNode>();
    node->kind = RNode::Or;
    node->children.push_back(And());
    while (IsWord("OR")) {
      ++p_;
      node->children.push_back(And());
    }
    return node;
  }
  std::unique_ptr<RNode> And() {
    auto node = std::make_unique<RNode>();
    node->kind = RNode::And;
    node->children.push_back(Not());
    while (IsWord("AND")) {
      ++p_;
      node->children.push_back(Not());
    }
    return node;
  }
  std::unique_ptr<RNode> Not() {
    if (!IsWord("NOT")) return Primary();
    Enter();
    ++p_;
    auto node = std::make_unique<RNode>();
    node->kind = RNode::Not;
    node->children.push_back(Not());
    // Depth is restored after the inner parse, so it measures nesting only, not how many NOTs
    // appear in sequence.
    --depth_;
    return node;
  }
  std::unique_ptr<RNode> Primary() {
    if (t_[p_].kind == T::LParen) {
      Enter();
      ++p_;
      auto inner = Or();
      if (t_[p_].kind != T::RParen) Refuse();
      ++p_;
      --depth_;
      return inner;
    }
    // A comparison must start with a quoted property name; a name that ResolveDaslName does not
    // know is refused at its opening quote.
    if (t_[p_].kind != T::Name) Refuse();
    auto node = std::make_unique<RNode>();
    node->kind = RNode::Compare;
    const auto property = kov::outlook::ResolveDaslName(t_[p_].text);
    if (!property) Refuse();
    node->property = *property;
    ++p_;
    if (IsWord("LIKE")) {
      node->op = "LIKE";
    } else if (t_[p_].kind == T::Op) {
      node->op = t_[p_].text;
    } else {
      Refuse();
    }
    // Moves from the operator to the literal; the literal's position is where a wrong literal is
    // refused.
    ++p_;
    const Tok& value = t_[p_];
    node->literal = value.kind;
    if (value.kind == T::String) {
      node->text = value.text;
      // A string literal that reads as a whole number also keeps that number: '42' yields the
      // number 42 for numeric comparisons.
      node->number = Number(value.text);
    } else if (value.kind == T::Integer) {
      node->text = value.text;
      node->number = Number(value.text);
      // An integer literal outside the 64-bit range is refused at the literal.
      if (!node->number) Refuse();
    } else if (IsWord("TRUE") || IsWord("FALSE")) {
      node->text = IsWord("TRUE") ? "true" : "false";
      // TRUE and FALSE compare as the text "true" or "false", or as the numbers 1 and 0.
      node->number = IsWord("TRUE") ? 1 : 0;
    } else {
      Refuse();
    }
    // LIKE accepts only a string literal; p_ still points at the literal, so a number after LIKE
    // is refused at that number.
    if (node->op == "LIKE" && value.kind != T::String) Refuse();
    ++p_;
    return node;
  }

  std::vector<Tok> t_;
  size_t p_ = 0;
  int depth_ = 0;
};

// '%' stands for any run of characters, every other character for itself: match[i][j] is
// whether the first i characters of the value match the first j of the pattern.
bool Glob(std::string_view value, std::string_view pattern) {
  // Each '%' cell takes the cell to its left (the run is empty) or the cell above (the run absorbs
  // one more value character). For example, "a%b" matches "axxb" through match[4][3].
  std::vector<std::vector<bool>> match(value.size() + 1,
                                       std::vector<bool>(pattern.size() + 1, false));
  match[0][0] = true;
  for (size_t i = 0; i <= value.size(); ++i) {
    for (size_t j = 1; j <= pattern.size(); ++j) {
      if (pattern[j - 1] == '%') {
        match[i][j] = match[i][j - 1] || (i > 0 && match[i - 1][j]);
      } else {
        match[i][j] = i > 0 && match[i - 1][j - 1] && value[i - 1] == pattern[j - 1];
      }
    }
  }
  return match[value.size()][pattern.size()];
}

// The parser produces only the seven operators, so any operator not tested above is treated as
// ">=".
template <typename V>
bool Order(const std::string& op, const V& a, const V& b) {
  if (op == "=") return a == b;
  if (op == "<>") return a != b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  return a >= b;
}

// Letter case ignored as the rules say: each character, decoded as the text functions decode,
// replaced by its Unicode simple case fold.
std::string Folded(const std::string& text) {
  std::u32string chars = kov::ToCodePoints(text);
  for (auto& c : chars)
    c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  return kov::FromCodePoints(chars);
}

bool CompareText(const RNode& n, const std::string& value) {
  const std::string v = Folded(value);
  const std::string lit = Folded(n.text);
  if (n.op == "LIKE") {
    // A pattern that is empty or made only of '%' matches no value, not even the empty one.
    if (lit.find_first_not_of('%') == std::string::npos) return false;
    return Glob(v, lit);
  }
  // Byte order, each byte unsigned.
  const std::basic_string_view<unsigned char> a(reinterpret_cast<const unsigned char*>(v.data()),
                                                v.size());
  const std::basic_string_view<unsigned char> b(reinterpret_cast<const unsigned char*>(lit.data()),
                                                lit.size());
  return Order(n.op, a, b);
}

bool CompareNumber(const RNode& n, int64_t value) {
  // Compares numerically only when the literal has a number; otherwise the value is written in
  // decimal and compared as text, so 42 = 'abc' compares "42" with "abc".
  if (n.op == "LIKE" || !n.number) return CompareText(n, std::to_string(value));
  return Order(n.op, value, *n.number);
}

bool CompareValue(const RNode& n, const Variant& v) {
  switch (v.GetKind()) {
    case Variant::Kind::String:
      // A string value is compared as a number only when the literal is not a string and the
      // operator is not LIKE. "007" = 7 holds, but "007" = '7' compares the texts "007" and "7"
      // and fails.
      if (n.literal != T::String && n.op != "LIKE") {
        if (const auto number = Number(v.AsString())) return CompareNumber(n, *number);
      }
      return CompareText(n, v.AsString());
    case Variant::Kind::Boolean:
      return CompareNumber(n, v == Variant(true) ? 1 : 0);
    case Variant::Kind::Integer:
    case Variant::Kind::Long:
      return CompareNumber(n, v.ToLong());
    default:
      // Values of any other kind never match, whatever the operator.
      return false;
  }
}

bool Eval(const RNode& n, const ItemData& item, int32_t type) {
  switch (n.kind) {
    case RNode::And:
      for (const auto& child : n.children) {
        if (!Eval(*child, item, type)) return false;
      }
      return true;
    case RNode::Or:
      for (const auto& child : n.children) {
        if (Eval(*child, item, type)) return true;
      }
      return false;
    case RNode::Not:
      return !Eval(*n.children[0], item, type);
    case RNode::Compare:
      break;
  }
  // Only links of type 40 contribute names; links of any other type are ignored.
  std::vector<std::string> names;
  for (const auto& link : item.links) {
    if (link.type == 40) names.push_back(link.name);
  }
  switch (n.property.source) {
    case DaslSource::Absent:
      return false;
    case DaslSource::False:
      return CompareNumber(n, 0);
    case DaslSource::LinkNames: {
      std::string joined;
      // Names are joined with "; ", so "a" and "b" give "a; b", and no names give the empty text.
      for (size_t i = 0; i < names.size(); ++i) joined += (i > 0 ? "; " : "") + names[i];
      return CompareText(n, joined);
    }
    case DaslSource::LinkNameList:
      for (const auto& name : names) {
        // Matches when any single name matches; with no names it never matches.
        if (CompareText(n, name)) return true;
      }
      return false;
    default:
      break;
  }
  // A property that the item type does not have never matches, so NOT around such a comparison
  // always matches.
  if (!kov::outlook::TypeHasProp(type, n.property.prop)) return false;
  const Variant* set = item.Find(n.property.prop);
  // An unset property is compared as the property's empty value.
  const Variant v = set != nullptr ? *set : kov::outlook::EmptyValue(n.property.prop);
  // Compares 1 when the stored value is zero and 0 otherwise, the reverse of the stored number.
  if (n.property.source == DaslSource::Read) return CompareNumber(n, v.ToLong() == 0 ? 1 : 0);
  // Compares 1 when the stored value is positive and 0 otherwise.
  if (n.property.source == DaslSource::HasAttachment) return CompareNumber(n, v.ToLong() > 0);
  return CompareValue(n, v);
}

// ---- the items ----

const char* const kTexts[] = {"",
                              "Hello World",
                              "42",
                              "-7",
                              "007",
                              ("\xC3\x84rger \xC3\xBC"
                               "ber"),
                              "a%b",
                              "it's",
                              "TRUE",
                              "9223372036854775808",
                              "hello",
                              "Z",
                              "\xCF\x82",   // final sigma: folds to the other sigma
                              "\xC0\xAF"};  // malformed: one U+FFFD
const int32_t kNumbers[] = {0, 1, -1, 42, 7, 2147483647, -2147483647 - 1};

// The property's kind decides which of the three inputs is used; any other kind yields a default
// Variant.
Variant ValueOf(Prop prop, const std::string& text, int32_t number, bool flag) {
  switch (kov::outlook::PropKindOf(prop)) {
    case kov::outlook::PropKind::Text:
      return Variant(text);
    case kov::outlook::PropKind::Integer:
      return Variant(number);
    case kov::outlook::PropKind::Boolean:
      return Variant(flag);
  }
  return Variant();
}

// Builds one fixed item per entry of kTexts, plus one more item when input bytes remain after the
// filter.
std::vector<ItemData> Items(FuzzedDataProvider& input) {
  std::vector<ItemData> items;
  const size_t props = static_cast<size_t>(Prop::Count);
  for (size_t k = 0; k < std::size(kTexts); ++k) {
    ItemData item;
    for (size_t i = 0; i < props; ++i) {
      // Skips every fifth property, shifted by one for each item, so each property is unset in
      // some items.
      if ((i + k) % 5 == 4) continue;  // left unset: reads as the empty value
      // Indexing the texts by i + k and the numbers by 3 * i + k gives each item a different mix
      // of values, and the flag alternates between neighbouring properties.
      item.Set(static_cast<Prop>(i),
               ValueOf(static_cast<Prop>(i), kTexts[(i + k) % std::size(kTexts)],
                       kNumbers[(3 * i + k) % std::size(kNumbers)], (i + k) % 2 == 0));
    }
    for (size_t l = 0; l < k % 3; ++l) {
      // Item k gets k % 3 links, and a second link has type 1 so it adds no name. For k = 2 the
      // links are {40, "-7"} and {1, "007"}.
      item.links.push_back({l == 1 ? 1 : 40, kTexts[(k + l + 1) % std::size(kTexts)]});
    }
    items.push_back(std::move(item));
  }
  if (input.remaining_bytes() > 0) {
    ItemData item;
    for (size_t i = 0; i < props && input.remaining_bytes() > 0; ++i) {
      // One byte decides whether each property is set; the loop stops early when the bytes run
      // out.
      if (!input.ConsumeBool()) continue;
      item.Set(static_cast<Prop>(i),
               ValueOf(static_cast<Prop>(i), input.ConsumeRandomLengthString(32),
                       input.ConsumeIntegral<int32_t>(), input.ConsumeBool()));
    }
    // All bytes left after the properties become links, each given type 40 or type 1 by one byte.
    while (input.remaining_bytes() > 0) {
      item.links.push_back({input.ConsumeBool() ? 40 : 1, input.ConsumeRandomLengthString(32)});
    }
    items.push_back(std::move(item));
  }
  return items;
}

// The position a refusal of the engine names ("... at position N"), or 0.
size_t PositionIn(const std::string& message) {
  // Uses the last marker in the message. A message without the marker gives 0, which never equals
  // a reference position, since those start at 1.
  const std::string marker = " at position ";
  const size_t at = message.rfind(marker);
  if (at == std::string::npos) return 0;
  return static_cast<size_t>(std::strtoull(message.c_str() + at + marker.size(), nullptr, 10));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all = kov::fuzz::Text(data, size);
  // The filter is the text up to the first NUL. Without a NUL the whole input is the filter, and
  // only the fixed items are built.
  const size_t nul = all.find('\0');
  const std::string filter = all.substr(0, nul);
  const std::string rest = nul == std::string::npos ? "" : all.substr(nul + 1);
  FuzzedDataProvider input(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());

  std::optional<kov::outlook::DaslFilter> engine;
  std::string refusal;
  try {
    // Compile throws DaslError to refuse a text; its message is kept so its position can be
    // compared.
    engine = kov::outlook::DaslFilter::Compile(filter);
  } catch (const kov::outlook::DaslError& e) {
    refusal = e.what();
  }
  std::unique_ptr<RNode> reference;
  bool referenceAll = false;
  std::optional<size_t> referenceRefusal;
  try {
    std::vector<Tok> tokens = Lex(filter);
    // Only the End token means a blank filter, which lets every item through.
    if (tokens.size() == 1) {
      referenceAll = true;
    } else {
      reference = RParser(std::move(tokens)).All();
    }
  } catch (const Refused& r) {
    referenceRefusal = r.position;
  }

  // When either side refuses, both must refuse. The position check below dereferences the
  // reference's position, which is reached only after the first check has passed, since a failed
  // Check aborts.
  if (referenceRefusal || !engine) {
    kov::fuzz::Check(
        referenceRefusal.has_value() && !engine, "both refuse the same texts",
        "filter: " + filter + "\nengine: " + (engine ? "accepted" : refusal) + "\nreference: " +
            (referenceRefusal ? "refused at " + std::to_string(*referenceRefusal) : "accepted"));
    kov::fuzz::Check(PositionIn(refusal) == *referenceRefusal,
                     "a refusal names the position the reference names",
                     "filter: " + filter + "\nengine: " + refusal +
                         "\nreference: " + std::to_string(*referenceRefusal));
    return 0;
  }
  kov::fuzz::Check(engine->Empty() == referenceAll, "both read a blank filter as no filter",
                   filter);
  const std::vector<ItemData> items = Items(input);
  for (size_t i = 0; i < items.size(); ++i) {
    for (int32_t type = 0; type <= 5; ++type) {
      // For a blank filter reference stays null, so referenceAll must be tested first to skip
      // Eval.
      const bool expected = referenceAll || Eval(*reference, items[i], type);
      kov::fuzz::Check(
          engine->Matches(items[i], type) == expected, "both let the same items through",
          "filter: " + filter + "\nitem " + std::to_string(i) + ", type " + std::to_string(type) +
              ": reference says " + (expected ? "match" : "no match"));
    }
  }
  return 0;
}
