/*
 * Compiles a DASL filter text into a tree of nodes and answers it, either by walking that tree for
 * one item or by running the plan built from it over a folder's columns. Tokenize turns the text
 * into tokens that always end with an End token. Parser turns those tokens into an OR of ANDs of
 * NOTs of comparisons, resolving property names and cutting LIKE patterns into pieces while it
 * parses. SetRoot pairs every tree with a DaslPlan, so Matches, MatchingRows and CountMatches read
 * the same tree. Each comparison folds its literal once at parse time and lowers the item's ASCII
 * letters as it compares them.
 */
#include "outlook/DaslFilter.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

#include "base/Text.h"
#include "outlook/CaseFold.h"
#include "outlook/DaslNode.h"
#include "outlook/DaslPlan.h"
#include "outlook/DaslProperties.h"

namespace kov::outlook {

namespace {

// End marks the end of the input, and Tokenize also uses it as a placeholder kind before it
// recognizes a word.
enum class Tok { Name, String, Integer, True, False, Like, And, Or, Not, LParen, RParen, Op, End };

// How deep parentheses and NOT may nest. The parser and the evaluator recurse once per level, so
// a hostile text must be refused before it can exhaust the stack; filters the host and the
// add-in write stay a handful of levels deep.
constexpr int kMaxNesting = 100;

struct Token {
  Tok kind;
  std::string text;
  size_t at;  // offset in the filter, for error messages
};

// Scans the text byte by byte and throws DaslError with a 1-based position. The list it returns
// always ends with an End token, which Parser::Peek and Next rely on.
std::vector<Token> Tokenize(const std::string& s) {
  std::vector<Token> tokens;
  size_t i = 0;
  auto fail = [&](const std::string& what, size_t at) -> void {
    throw DaslError(what + " at position " + std::to_string(at + 1));
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '"') {
      // A property name takes no escape: the next '"' closes it, so a name can never hold a '"'.
      const size_t close = s.find('"', i + 1);
      if (close == std::string::npos) fail("unterminated property name", i);
      tokens.push_back({Tok::Name, s.substr(i + 1, close - i - 1), i});
      i = close + 1;
    } else if (c == '\'') {
      std::string text;
      size_t j = i + 1;
      for (;; ++j) {
        if (j >= s.size()) fail("unterminated string", i);
        if (s[j] == '\'') {
          // Two quotes in a row stand for one quote in the text, so 'O''Neil' yields O'Neil, and
          // the scan goes on past the second quote.
          if (j + 1 < s.size() && s[j + 1] == '\'') {
            text += '\'';
            ++j;
            continue;
          }
          break;
        }
        text += s[j];
      }
      tokens.push_back({Tok::String, text, i});
      i = j + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '-' && i + 1 < s.size() &&
                std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      // A '-' starts a number only when a digit follows it, so -5 is one Integer token. Only
      // digits are read, so 1.5 gives the Integer 1 and then fails on the printable '.'.
      size_t j = i + 1;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      tokens.push_back({Tok::Integer, s.substr(i, j - i), i});
      i = j;
    } else if (c == '(' || c == ')') {
      tokens.push_back({c == '(' ? Tok::LParen : Tok::RParen, std::string(1, c), i});
      ++i;
    } else if (c == '=' || c == '<' || c == '>') {
      std::string op(1, c);
      // "<>", "<=" and ">=" are taken as one operator. Any other '<', '>' or '=' stands alone.
      if (c == '<' && i + 1 < s.size() && (s[i + 1] == '>' || s[i + 1] == '=')) op += s[i + 1];
      if (c == '>' && i + 1 < s.size() && s[i + 1] == '=') op += s[i + 1];
      tokens.push_back({Tok::Op, op, i});
      i += op.size();
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      size_t j = i;
      while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
      // Keywords match in any case ("like", "Like"), because the word is compared in its UCase
      // form. That form is also the token's text.
      const std::string word = UCase(s.substr(i, j - i));
      // An unknown word throws before the token is pushed, so End never stays the kind of a pushed
      // word.
      Tok kind = Tok::End;
      if (word == "LIKE")
        kind = Tok::Like;
      else if (word == "AND")
        kind = Tok::And;
      else if (word == "OR")
        kind = Tok::Or;
      else if (word == "NOT")
        kind = Tok::Not;
      else if (word == "TRUE")
        kind = Tok::True;
      else if (word == "FALSE")
        kind = Tok::False;
      else
        fail("unknown word \"" + s.substr(i, j - i) + "\"", i);
      tokens.push_back({kind, word, i});
      i = j;
    } else if (std::isprint(static_cast<unsigned char>(c))) {
      fail(std::string("unexpected character '") + c + "'", i);
    } else {
      // A control character or a byte of a character outside ASCII: named by its value, so the
      // message stays printable text.
      static constexpr char kHex[] = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(c);
      // Worked example: byte 0xC3 gives kHex[12] and then kHex[3], so the message reads "0xC3".
      fail(std::string("unexpected byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF], i);
    }
  }
  // The End token sits at s.size(), so an error at the end of the text reports position size+1.
  tokens.push_back({Tok::End, "", s.size()});
  return tokens;
}

// Folds letter case for comparison.
std::string Fold(std::string_view text) { return FoldCase(text); }

}  // namespace

namespace {

// A recursive-descent parser. OR binds loosest, then AND, then NOT, then a parenthesized group or
// a single comparison. It keeps a reference to the filter text so that it can cut each
// comparison's source, so that text must outlive it.
class Parser {
 public:
  Parser(std::vector<Token> tokens, const std::string& text)
      : tokens_(std::move(tokens)), text_(text) {}

  std::shared_ptr<const DaslFilter::Node> ParseAll() {
    auto node = ParseOr();
    // Tokens left over after a complete expression, such as a stray ")", are refused here.
    if (Peek().kind != Tok::End) Fail("unexpected \"" + Peek().text + "\"");
    return node;
  }

 private:
  using NodePtr = std::shared_ptr<const DaslFilter::Node>;
  using Node = DaslFilter::Node;

  const Token& Peek() const { return tokens_[pos_]; }
  // Never moves past the closing End token, which every token list has.
  const Token& Next() {
    const Token& token = tokens_[pos_];
    if (token.kind != Tok::End) ++pos_;
    return token;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    // The position reported is that of the token being looked at, not the token just consumed.
    throw DaslError(what + " at position " + std::to_string(Peek().at + 1));
  }

  // A single operand with no separator is returned as it is, so a lone comparison gets no And or
  // Or wrapper. "A AND B AND C" becomes one node with three children, which Terms and Key depend
  // on.
  NodePtr Join(Node::Kind kind, Tok separator, NodePtr (Parser::*operand)()) {
    NodePtr first = (this->*operand)();
    if (Peek().kind != separator) return first;
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->children.push_back(first);
    while (Peek().kind == separator) {
      Next();
      node->children.push_back((this->*operand)());
    }
    return node;
  }

  NodePtr ParseOr() { return Join(Node::Or, Tok::Or, &Parser::ParseAnd); }
  NodePtr ParseAnd() { return Join(Node::And, Tok::And, &Parser::ParseNot); }

  // Counts one level of nesting for as long as it lives.
  class Level {
   public:
    // Each NOT and each '(' counts one level, and level 101 throws. The destructor gives the level
    // back even while an exception unwinds.
    explicit Level(Parser& parser) : parser_(parser) {
      if (++parser_.depth_ > kMaxNesting) {
        parser_.Fail("nested deeper than " + std::to_string(kMaxNesting) + " levels");
      }
    }
    ~Level() { --parser_.depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    Parser& parser_;
  };

  NodePtr ParseNot() {
    // NOT takes only the next NOT or primary, so "NOT A AND B" parses as (NOT A) AND B.
    if (Peek().kind != Tok::Not) return ParsePrimary();
    Level level(*this);
    Next();
    auto node = std::make_shared<Node>();
    node->kind = Node::Not;
    // Recursing here lets "NOT NOT A" nest, and each NOT holds its own Level.
    node->children.push_back(ParseNot());
    return node;
  }

  NodePtr ParsePrimary() {
    if (Peek().kind == Tok::LParen) {
      Level level(*this);
      Next();
      // A group adds no node of its own: the inner tree comes back, so "(A)" and "A" give the same
      // tree and the same key.
      NodePtr inner = ParseOr();
      if (Peek().kind != Tok::RParen) Fail("expected \")\"");
      Next();
      return inner;
    }
    if (Peek().kind != Tok::Name) Fail("expected a quoted property name");
    // This reference into tokens_ stays valid, because tokens_ is never changed after
    // construction.
    const Token& name = Next();
    const auto property = ResolveDaslName(name.text);
    if (!property) {
      throw DaslError("unknown property \"" + name.text + "\" at position " +
                      std::to_string(name.at + 1));
    }
    auto node = std::make_shared<Node>();
    node->kind = Node::Compare;
    node->property = *property;
    const Token& op = Peek();
    if (op.kind == Tok::Like) {
      node->op = Op::Like;
    } else if (op.kind == Tok::Op) {
      static const std::pair<const char*, Op> kOps[] = {{"=", Op::Eq},  {"<>", Op::Ne},
                                                        {"<", Op::Lt},  {">", Op::Gt},
                                                        {"<=", Op::Le}, {">=", Op::Ge}};
      for (const auto& [text, value] : kOps) {
        // Tokenize only makes Op tokens with these six texts, so one entry always matches.
        if (op.text == text) node->op = value;
      }
    } else {
      Fail("expected LIKE or a comparison after \"" + name.text + "\"");
    }
    Next();
    const Token& value = Peek();
    switch (value.kind) {
      case Tok::String:
        node->literal = Node::Text;
        // A text literal is also read as an integer, so '42' can be compared with numeric values.
        // textIsNumber is set only when the whole text parses: '42' qualifies, while '42a' and ''
        // do not.
        node->text = Fold(value.text);
        {
          int64_t parsed = 0;
          const auto* end = value.text.data() + value.text.size();
          auto [ptr, ec] = std::from_chars(value.text.data(), end, parsed);
          node->textIsNumber = ec == std::errc() && ptr == end && !value.text.empty();
          node->number = parsed;
        }
        break;
      case Tok::Integer: {
        node->literal = Node::Integer;
        const char* end = value.text.data() + value.text.size();
        // The token holds only digits and an optional '-', so this fails only on overflow, e.g.
        // 9223372036854775808.
        auto [ptr, ec] = std::from_chars(value.text.data(), end, node->number);
        if (ec != std::errc() || ptr != end) Fail("number out of range");
        node->text = value.text;
        break;
      }
      case Tok::True:
      case Tok::False:
        node->literal = Node::Boolean;
        node->number = value.kind == Tok::True ? 1 : 0;
        node->text = value.kind == Tok::True ? "true" : "false";
        break;
      default:
        Fail("expected a value");
    }
    // A LIKE with 5 or TRUE as its pattern is refused, because pieces come only from text.
    if (node->op == Op::Like && node->literal != Node::Text) Fail("LIKE needs a quoted pattern");
    Next();
    // The source runs from the name's opening quote to the start of the next token, with trailing
    // blanks dropped. In "\"p\" = 'a'  AND …" it becomes "\"p\" = 'a'".
    node->source = text_.substr(name.at, Peek().at - name.at);
    while (!node->source.empty() && std::isspace(static_cast<unsigned char>(node->source.back())))
      node->source.pop_back();
    if (node->op == Op::Like) {
      // An empty first part means the pattern starts with '%', so the start is free. An empty last
      // part frees the end in the same way.
      const std::vector<std::string> parts = Split(node->text, "%");
      node->anchoredStart = !parts.empty() && !parts.front().empty();
      node->anchoredEnd = !parts.empty() && !parts.back().empty();
      for (const auto& part : parts) {
        // Empty parts between adjacent '%' are dropped, so '%%a' works as '%a' does.
        if (!part.empty()) node->pieces.push_back(part);
      }
      // Only '%' (or nothing) leaves no token to match: no item matches.
      node->matchesNothing = node->pieces.empty();
    }
    return node;
  }

  std::vector<Token> tokens_;
  const std::string& text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

namespace {

// Lower-case ASCII letters; other bytes stay as they are.
struct LowerTable {
  // The table is filled at compile time and maps only 'A'..'Z' to their lower-case letters (+32).
  unsigned char map[256];
  constexpr LowerTable() : map() {
    for (int c = 0; c < 256; ++c)
      map[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
};
constexpr LowerTable kLower;

bool IsAscii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Whether `value` holds the folded `piece` at `at`, comparing ASCII letters without case.
bool FoldedAt(std::string_view value, size_t at, std::string_view piece) {
  // This check keeps value[at + i] inside the value for every i.
  if (at + piece.size() > value.size()) return false;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (kLower.map[static_cast<unsigned char>(value[at + i])] !=
        static_cast<unsigned char>(piece[i])) {
      return false;
    }
  }
  return true;
}

// Returns the first position at or after `from` where `piece` fits wholly before `limit`. `piece`
// must not be empty, which holds because only non-empty parts reach pieces.
size_t FoldedFind(std::string_view value, std::string_view piece, size_t from, size_t limit) {
  if (piece.size() > limit) return std::string_view::npos;
  const unsigned char first = static_cast<unsigned char>(piece[0]);
  for (size_t at = from; at + piece.size() <= limit; ++at) {
    if (kLower.map[static_cast<unsigned char>(value[at])] == first && FoldedAt(value, at, piece)) {
      return at;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool DaslFilter::Node::CompareText(std::string_view raw) const {
  // Without this check, a '%' pattern would have no pieces and no anchors, its loop would never
  // run, and it would match every value.
  if (op == Op::Like && matchesNothing) return false;
  // Text outside ASCII is folded as a whole first; ASCII text is compared in place, which keeps
  // the common case free of copies.
  if (IsAscii(raw)) return CompareFolded(raw);
  return CompareFolded(FoldCase(raw));
}

// ASCII letters of `value` may still be upper case: the comparisons below lower them as they go.
bool DaslFilter::Node::CompareFolded(std::string_view value) const {
  // The check is repeated here because CompareFolded is also called on its own, for values already
  // folded.
  if (op == Op::Like && matchesNothing) return false;
  if (op == Op::Like) {
    // A pattern without '%' must match the value's whole length: 'abc' matches "ABC" but not
    // "abcd".
    if (pieces.size() == 1 && anchoredStart && anchoredEnd) {
      return value.size() == pieces[0].size() && FoldedAt(value, 0, pieces[0]);
    }
    size_t from = 0;
    size_t limit = value.size();
    size_t first = 0;
    size_t last = pieces.size();
    if (anchoredStart) {
      if (!FoldedAt(value, 0, pieces[0])) return false;
      from = pieces[0].size();
      first = 1;
    }
    if (anchoredEnd) {
      const std::string& tail = pieces.back();
      // This refuses a tail that would overlap the head. For 'ab%b' on "ab", from is 2 and 1 > 0,
      // so the pattern fails.
      if (tail.size() > value.size() - from || !FoldedAt(value, value.size() - tail.size(), tail)) {
        return false;
      }
      limit = value.size() - tail.size();
      last = pieces.size() - 1;
    }
    // Middle pieces are taken in order at their leftmost match. Leftmost is enough, because it
    // leaves the most room for the pieces after it.
    for (size_t i = first; i < last; ++i) {
      const size_t at = FoldedFind(value, pieces[i], from, limit);
      if (at == std::string_view::npos) return false;
      from = at + pieces[i].size();
    }
    return true;
  }
  // Otherwise the value is compared byte by byte, lowered, against the folded literal, and a
  // proper prefix sorts first: "ab" < "abc".
  int order = 0;
  const size_t common = std::min(value.size(), text.size());
  for (size_t i = 0; i < common && order == 0; ++i) {
    const unsigned char a = kLower.map[static_cast<unsigned char>(value[i])];
    const unsigned char b = static_cast<unsigned char>(text[i]);
    order = a < b ? -1 : (a > b ? 1 : 0);
  }
  if (order == 0 && value.size() != text.size()) order = value.size() < text.size() ? -1 : 1;
  switch (op) {
    case Op::Eq:
      return order == 0;
    case Op::Ne:
      return order != 0;
    case Op::Lt:
      return order < 0;
    case Op::Gt:
      return order > 0;
    case Op::Le:
      return order <= 0;
    case Op::Ge:
      return order >= 0;
    case Op::Like:
      break;
  }
  return false;
}

bool DaslFilter::Node::CompareNumber(int64_t value) const {
  // A LIKE against a number matches the number's decimal text, so 123 LIKE '%2%' matches.
  if (op == Op::Like) return CompareText(std::to_string(value));
  // With 'abc', the value 5 compares as "5" against "abc", and 5 < 'abc' holds because '5' (0x35)
  // sorts below 'a' (0x61).
  if (literal == Text && !textIsNumber) {
    // A text literal that is no number compares with the number's decimal text.
    return CompareText(std::to_string(value));
  }
  switch (op) {
    case Op::Eq:
      return value == number;
    case Op::Ne:
      return value != number;
    case Op::Lt:
      return value < number;
    case Op::Gt:
      return value > number;
    case Op::Le:
      return value <= number;
    case Op::Ge:
      return value >= number;
    case Op::Like:
      break;
  }
  return false;
}

// AND and OR stop at the first child that settles them, left to right. A comparison first picks
// how to read the value from property.source.
bool DaslFilter::Node::Eval(const ItemData& item, int32_t itemType) const {
  switch (kind) {
    case And:
      for (const auto& child : children) {
        if (!child->Eval(item, itemType)) return false;
      }
      return true;
    case Or:
      for (const auto& child : children) {
        if (child->Eval(item, itemType)) return true;
      }
      return false;
    case Not:
      return !children[0]->Eval(item, itemType);
    case Compare:
      break;
  }
  switch (property.source) {
    case DaslSource::Absent:
      // An absent property matches no comparison, not even <>.
      return false;
    case DaslSource::False:
      return CompareNumber(0);
    case DaslSource::LinkNames: {
      // The names of all links of type 40 are joined with "; " and compared as one text, e.g. "A;
      // B".
      std::string names;
      for (const auto& link : item.links) {
        if (link.type != 40) continue;
        if (!names.empty()) names += "; ";
        names += link.name;
      }
      return CompareText(names);
    }
    case DaslSource::LinkNameList:
      // Matches when any one such link name matches, and never when there is none.
      for (const auto& link : item.links) {
        if (link.type == 40 && CompareText(link.name)) return true;
      }
      return false;
    case DaslSource::Property:
    case DaslSource::Read:
    case DaslSource::HasAttachment:
      break;
  }
  // A property that the item type does not carry fails every comparison.
  if (!TypeHasProp(itemType, property.prop)) return false;
  const Variant* value = item.Find(property.prop);
  Variant empty;
  // A missing value is replaced by the property's EmptyValue, so the comparison still has a value
  // to read.
  if (value == nullptr) empty = EmptyValue(property.prop);
  const Variant& v = value == nullptr ? empty : *value;
  switch (property.source) {
    case DaslSource::Read:
      // Compared as 1 when the stored value is 0, and as 0 otherwise.
      return CompareNumber(v.ToLong() == 0 ? 1 : 0);
    case DaslSource::HasAttachment:
      // Any positive count becomes 1, and zero or less becomes 0.
      return CompareNumber(v.ToLong() > 0 ? 1 : 0);
    default:
      break;
  }
  switch (v.GetKind()) {
    case Variant::Kind::String:
      // Against an Integer or Boolean literal, a string that is wholly an integer compares as a
      // number, so "42" = 42 matches. Any other string compares as text with the literal's text,
      // e.g. "yes" against "true".
      if (literal != Text && op != Op::Like) {
        int64_t parsed = 0;
        const std::string& s = v.AsString();
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) {
          return CompareNumber(parsed);
        }
      }
      return CompareText(v.AsString());
    case Variant::Kind::Boolean:
      return CompareNumber(v == Variant(true) ? 1 : 0);
    case Variant::Kind::Integer:
    case Variant::Kind::Long:
      return CompareNumber(v.ToLong());
    default:
      // Values of other kinds match no comparison.
      return false;
  }
}

// Each new root also gets a new plan, so root_ and plan_ always describe the same filter. A null
// root gets a plan as well.
void DaslFilter::SetRoot(std::shared_ptr<const Node> root) {
  root_ = std::move(root);
  plan_ = std::make_shared<const DaslPlan>(root_);
}

DaslFilter DaslFilter::Compile(const std::string& text) {
  DaslFilter filter;
  try {
    // Tokenize and Parser throw DaslError, which derives from runtime_error and so passes the
    // logic_error handler unchanged.
    std::vector<Token> tokens = Tokenize(text);
    // Blanks, tabs and line breaks alone restrict nothing.
    if (tokens.size() == 1) {
      filter.SetRoot(nullptr);
      return filter;
    }
    // `text` outlives this temporary Parser, which keeps a reference to it.
    filter.SetRoot(Parser(std::move(tokens), text).ParseAll());
  } catch (const std::logic_error& e) {
    // A library check tripped by text the parser should have refused itself: still the text's
    // fault, so it is reported as a filter error rather than escaping as something else.
    throw DaslError(std::string("the filter cannot be read: ") + e.what());
  }
  return filter;
}

bool DaslFilter::Matches(const ItemData& item, int32_t itemType) const {
  return root_ == nullptr || root_->Eval(item, itemType);
}

// RowBits packs 64 rows per word. `bits &= bits - 1` clears the lowest set bit on each step, so
// word 1 holding 0b1010 yields rows 65 and 67.
std::vector<size_t> DaslFilter::MatchingRows(const FolderData& folder) const {
  DaslColumns& columns = DaslColumns::Of(folder);
  const RowBits hit =
      plan_ ? plan_->Run(columns, AllRows(columns.Rows())) : AllRows(columns.Rows());
  std::vector<size_t> rows;
  rows.reserve(static_cast<size_t>(CountRows(hit)));
  for (size_t w = 0; w < hit.size(); ++w) {
    for (uint64_t bits = hit[w]; bits != 0; bits &= bits - 1) {
      rows.push_back(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
    }
  }
  return rows;
}

const DaslPlan& DaslFilter::Plan() const {
  // Filters never given a root share this one plan built from nullptr.
  static const DaslPlan kEverything(nullptr);
  return plan_ ? *plan_ : kEverything;
}

int64_t DaslFilter::CountMatches(const FolderData& folder) const {
  DaslColumns& columns = DaslColumns::Of(folder);
  // Without a plan every row counts, and no column is read.
  if (!plan_) return static_cast<int64_t>(columns.Rows());
  return CountRows(plan_->Run(columns, AllRows(columns.Rows())));
}

// Comparisons keep their written source, spacing and case included, so the same test written two
// ways gives two keys. A AND NOT B gives "(A AND NOT B)".
std::string DaslFilter::Node::Key() const {
  switch (kind) {
    case Not:
      return "NOT " + children[0]->Key();
    case And:
    case Or: {
      std::string key = "(";
      for (size_t i = 0; i < children.size(); ++i) {
        if (i > 0) key += kind == And ? " AND " : " OR ";
        key += children[i]->Key();
      }
      return key + ")";
    }
    case Compare:
      break;
  }
  return source;
}

// Fills *matches with this subtree's answer and returns the comparison that decided it. A NOT
// flips the answer but keeps its child's decider.
const DaslFilter::Node* DaslFilter::Node::Decider(const ItemData& item, int32_t itemType,
                                                  bool* matches) const {
  switch (kind) {
    case Not: {
      const Node* decider = children[0]->Decider(item, itemType, matches);
      *matches = !*matches;
      return decider;
    }
    case And:
    case Or: {
      // An AND is settled by its first failing operand, an OR by its first matching one.
      const bool settles = kind == Or;
      const Node* decider = nullptr;
      for (const auto& child : children) {
        decider = child->Decider(item, itemType, matches);
        // If no operand settles the node, the last operand's decider and result stand. That result
        // is the node's own: true for an AND whose operands all match, false for an OR whose
        // operands all fail.
        if (*matches == settles) break;
      }
      return decider;
    }
    case Compare:
      break;
  }
  *matches = Eval(item, itemType);
  return this;
}

// Operands of the outermost AND are split further when they are ANDs themselves. Each term is
// built through SetRoot, so each one gets its own plan.
std::vector<DaslFilter> DaslFilter::Terms() const {
  std::vector<DaslFilter> terms;
  if (root_ == nullptr) return terms;
  if (root_->kind != Node::And) {
    terms.push_back(*this);
    return terms;
  }
  for (const auto& child : root_->children) {
    DaslFilter term;
    term.SetRoot(child);
    // An AND nested in parentheses is flattened too, so that "(A) AND (B AND C)" shares C with
    // any other filter that holds it.
    for (auto& inner : term.Terms()) terms.push_back(std::move(inner));
  }
  return terms;
}

std::string DaslFilter::Key() const { return root_ == nullptr ? "" : root_->Key(); }

DaslFilter::Decision DaslFilter::Explain(const ItemData& item, int32_t itemType) const {
  Decision decision;
  if (root_ == nullptr) return decision;
  // The decider is never null here: the root exists, Join gives every And or Or at least two
  // children, and a comparison returns itself.
  const Node* decider = root_->Decider(item, itemType, &decision.matches);
  decision.term = decider->source;
  return decision;
}

}  // namespace kov::outlook
