#include "outlook/import/ContactImport.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <variant>

extern "C" {
#include <vf_iface.h>
}

#include "base/Text.h"
#include "outlook/import/Charset.h"

namespace kov::outlook::import {
namespace {

struct Card {
  std::string bytes;
  int line = 0;
  bool closed = false;
  int badLine = 0;   // the first line that is no property, from 1; 0 when there is none
  int longLine = 0;  // the first line of a property too long to hand over, from 1; 0 for none
};

// The library takes time in proportion to the square of a property's length, and a photo's value
// runs to hundreds of kilobytes. So it is handed only the properties ReadCard looks at (and
// VERSION, which says how to read them, and the card's BEGIN and END), and none of those longer
// than this: a name, an address or a list of categories is never near it.
constexpr size_t kLongestProperty = 16 * 1024;

bool IsUsedProperty(std::string_view property) {
  std::string_view name = property.substr(0, property.find_first_of(";:"));
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) {
    name.remove_prefix(dot + 1);
  }
  for (const std::string_view used :
       {"BEGIN", "END", "VERSION", "FN", "N", "ORG", "EMAIL", "CATEGORIES", "ADR"}) {
    if (TextEquals(name, used)) return true;
  }
  return false;
}

std::string_view LineContent(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// The line without its line end and the blanks and tabs around it.
std::string_view Stripped(std::string_view line) {
  line = LineContent(line);
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

bool LineIs(std::string_view line, std::string_view what) {
  return TextEquals(Stripped(line), what);
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// "[group.]NAME[;params]:value", with the group and name made of letters, digits and dashes.
// libvformat reads a line with an empty group or name through a null pointer, and so it does a
// line whose parameters hold more than one dot, so such a card never reaches it.
bool IsPropertyLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const size_t semicolon = std::min(colon, line.find(';'));
  const std::string_view params = line.substr(semicolon, colon - semicolon);
  if (std::count(params.begin(), params.end(), '.') > 1) return false;
  std::string_view name = line.substr(0, semicolon);
  for (;;) {
    const size_t dot = name.find('.');
    const std::string_view part = name.substr(0, dot);
    if (part.empty() || !std::all_of(part.begin(), part.end(), IsNameChar)) return false;
    if (dot == std::string_view::npos) return true;
    name.remove_prefix(dot + 1);
  }
}

// The lines of one card as the library is given them: each property whole on one line.
class CardLines {
 public:
  explicit CardLines(Card& card) : card_(card) {}

  // Takes the next line of the card (without its line end). The first line of a property the
  // library could not read safely is remembered as the card's bad line.
  void Add(std::string_view content, int lineNumber) {
    const bool inValue = colon_ != std::string::npos;
    // A 2.1 quoted-printable value whose line ended in "=" goes on, on the next line.
    const bool softBreak = inValue && quotedPrintable_ && property_.back() == '=';
    if (content.empty()) {
      // An empty line is the end of a value that went on; elsewhere the library passes over it.
      if (softBreak) Flush();
      return;
    }
    if (softBreak) {
      // The soft break is taken out, as decoding the value would.
      property_.pop_back();
      Append(content);
    } else if (!property_.empty() && (content[0] == ' ' || content[0] == '\t')) {
      // Unfolded as the library unfolds (the line break and one blank go), except where a blank
      // is part of the text: in a 2.1 card, and in a quoted-printable value, which the library
      // does not unfold but reads as a property line of its own (and read some through a null
      // pointer).
      Append(version21_ || (inValue && quotedPrintable_) ? content : content.substr(1));
    } else {
      Flush();
      firstLine_ = lineNumber;
      Append(content);
    }
  }

  void Flush() {
    if (property_.empty()) return;
    // A soft break with nothing after it: the library would take the next property for the
    // rest of the value.
    if (quotedPrintable_ && colon_ != std::string::npos) {
      while (property_.size() > colon_ + 1 && property_.back() == '=') property_.pop_back();
    }
    // The library ends a line at a lone carriage return too, which would make the rest a
    // property of its own that was never checked; and it drops NUL bytes, so that the line it
    // reads is not the one checked ("QUOTED-PRIN\0TABLE" is an encoding to it).
    const bool readOtherwise =
        property_.find_first_of(std::string_view("\r\0", 2)) != std::string::npos;
    if ((readOtherwise || !IsPropertyLine(property_)) && card_.badLine == 0) {
      card_.badLine = firstLine_;
    }
    if (TextEquals(property_, "VERSION:2.1")) version21_ = true;
    if (IsUsedProperty(property_)) {
      if (property_.size() > kLongestProperty && card_.longLine == 0) card_.longLine = firstLine_;
      card_.bytes.append(property_);
      card_.bytes.append("\r\n");
    }
    property_.clear();
    colon_ = std::string::npos;
    quotedPrintable_ = false;
  }

 private:
  // Adds to the property, and looks in what was added for the end of its name and parameters
  // and for the encoding among them, so a long property is looked through once.
  void Append(std::string_view text) {
    const size_t from = property_.size();
    property_.append(text);
    if (colon_ != std::string::npos) return;
    colon_ = property_.find(':', from);
    const size_t end = colon_ == std::string::npos ? property_.size() : colon_;
    // Spelled as the library spells it: it does not read "quoted-printable" as that encoding.
    constexpr std::string_view kEncoding = "QUOTED-PRINTABLE";
    const size_t start = from - std::min(from, kEncoding.size() - 1);
    if (std::string_view(property_).substr(start, end - start).find(kEncoding) !=
        std::string_view::npos) {
      quotedPrintable_ = true;
    }
  }

  Card& card_;
  std::string property_;
  int firstLine_ = 0;
  size_t colon_ = std::string::npos;  // the first ':' of the property
  bool quotedPrintable_ = false;      // its name and parameters say so
  bool version21_ = false;            // the card said so
};

// Cards are cut apart before the library sees them, so that a card it cannot read is skipped
// alone and named by where it starts; and each is handed over with its properties put together,
// one to a line, so the library never reads a line break inside a property, where it is fragile.
std::vector<Card> SplitCards(std::string_view bytes) {
  std::vector<Card> cards;
  std::optional<CardLines> lines;  // of the card being read
  int lineNumber = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t end = bytes.find('\n', pos);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(pos, next - pos);
    pos = next;
    ++lineNumber;
    const bool begins = LineIs(line, "BEGIN:VCARD");
    const bool ends = LineIs(line, "END:VCARD");
    // Never part of the property before it, even when indented; flushed before a new card is
    // added, which may move the one being read.
    if ((begins || ends) && lines) lines->Flush();
    if (begins) {
      // Even when the card before never ended: a card starts afresh.
      cards.push_back(Card{"", lineNumber, false});
      lines.emplace(cards.back());
    }
    if (!lines) continue;
    lines->Add(begins || ends ? Stripped(line) : LineContent(line), lineNumber);
    if (ends) {
      lines->Flush();
      lines.reset();
      cards.back().closed = true;
    }
  }
  if (lines) lines->Flush();
  return cards;
}

// vCard 3.0 and 4.0 escape commas, semicolons, backslashes and line breaks in values.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      out += next == 'n' || next == 'N' ? '\n' : next;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The parameters of a property, upper-cased, with TYPE lists spread out: "ADR;TYPE=home,pref"
// and 2.1's "ADR;HOME;PREF" both give HOME and PREF. CHARSET is returned on its own.
struct Params {
  std::vector<std::string> types;
  std::string charset;
  bool Has(std::string_view type) const {
    for (const auto& t : types) {
      if (t == type) return true;
    }
    return false;
  }
};

Params ParamsOf(VF_PROP_T* prop) {
  Params params;
  for (uint32_t i = 1;; ++i) {
    const char* name = vf_get_prop_name_string(prop, i);
    if (name == nullptr) break;
    const std::string text = UCase(name);
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
      params.types.push_back(text);
      continue;
    }
    const std::string key = Trim(text.substr(0, equals));
    const std::string value = text.substr(equals + 1);
    if (key == "CHARSET") {
      params.charset = value;
    } else if (key == "TYPE") {
      for (const auto& type : Split(value, ","))
        params.types.push_back(Trim(Replace(type, "\"", "")));
    } else if (key == "PREF") {
      params.types.push_back("PREF");
    }
  }
  return params;
}

// A value as UTF-8: 2.1 cards name their charset (KOI8-R, Shift_JIS, ...), later ones are UTF-8.
std::string Value(VF_PROP_T* prop, uint32_t index, const Params& params) {
  const char* raw = vf_get_prop_value_string(prop, index);
  if (raw == nullptr) return "";
  return Trim(Unescape(ToUtf8(raw, params.charset)));
}

struct Address {
  std::string city;
  std::string country;
  bool preferred = false;
};

std::optional<ItemData> ReadCard(VF_OBJECT_T* card, bool version4) {
  ItemData item;
  std::string fullName, family, given, company, email, categories;
  bool emailPreferred = false;
  std::optional<Address> business, home, other, first, preferred;
  VF_PROP_T* prop = nullptr;
  if (!vf_get_property(&prop, card, VFGP_FIND, nullptr, "*", nullptr)) return std::nullopt;
  do {
    const char* rawName = vf_get_prop_name_string(prop, 0);
    if (rawName == nullptr) continue;
    const std::string name = UCase(rawName);
    const Params params = ParamsOf(prop);
    if (name == "FN" && fullName.empty()) {
      fullName = Value(prop, 0, params);
    } else if (name == "N") {
      family = Value(prop, 0, params);
      given = Value(prop, 1, params);
    } else if (name == "ORG" && company.empty()) {
      company = Value(prop, 0, params);
    } else if (name == "EMAIL") {
      const std::string address = Value(prop, 0, params);
      const bool pref = params.Has("PREF");
      if (!address.empty() && (email.empty() || (pref && !emailPreferred))) {
        email = address;
        emailPreferred = pref;
      }
    } else if (name == "CATEGORIES") {
      // Every value of the list; 2.1 writers separate them with semicolons.
      for (uint32_t i = 0;; ++i) {
        if (vf_get_prop_value_string(prop, i) == nullptr) break;
        for (const auto& word : Split(Value(prop, i, params), ",")) {
          const std::string category = Trim(word);
          if (category.empty()) continue;
          if (!categories.empty()) categories += ", ";
          categories += category;
        }
      }
    } else if (name == "ADR") {
      Address address{Value(prop, 3, params), Value(prop, 6, params), params.Has("PREF")};
      // Without a type, 2.1 and 3.0 mean a work address; 4.0 gives no default.
      const bool work =
          params.Has("WORK") || (!version4 && !params.Has("HOME") && !params.Has("OTHER"));
      auto& slot = work ? business : params.Has("HOME") ? home : other;
      if (!slot) slot = address;
      if (!first) first = address;
      if (address.preferred && !preferred) preferred = address;
    }
  } while (vf_get_next_property(&prop));

  if (fullName.empty()) fullName = Trim(given + " " + family);
  if (fullName.empty() && company.empty() && email.empty()) return std::nullopt;
  item.Set(Prop::FullName, Variant(fullName));
  if (!company.empty()) item.Set(Prop::CompanyName, Variant(company));
  if (!email.empty()) item.Set(Prop::Email1Address, Variant(email));
  if (!categories.empty()) item.Set(Prop::Categories, Variant(categories));
  const auto place = [&](const std::optional<Address>& address, Prop city, Prop country) {
    if (!address) return;
    if (!address->city.empty()) item.Set(city, Variant(address->city));
    if (!address->country.empty()) item.Set(country, Variant(address->country));
  };
  place(business, Prop::BusinessAddressCity, Prop::BusinessAddressCountry);
  place(home, Prop::HomeAddressCity, Prop::HomeAddressCountry);
  place(other, Prop::OtherAddressCity, Prop::OtherAddressCountry);
  // The host's mailing address is a copy of one of the others: the preferred one, else the first.
  place(preferred ? preferred : first, Prop::MailingAddressCity, Prop::MailingAddressCountry);
  item.Set(Prop::UnRead, Variant(false));
  return item;
}

struct ObjectRelease {
  void operator()(VF_OBJECT_T* object) const {
    if (object != nullptr) vf_delete_object(object, TRUE);
  }
};

// The item one card makes, or why it was skipped.
std::variant<ItemData, std::string> ReadCardBytes(const Card& card) {
  if (!card.closed) return std::string("no END:VCARD line");
  if (card.badLine != 0) {
    return "line " + std::to_string(card.badLine) + " is not a vCard property";
  }
  if (card.longLine != 0) {
    return "line " + std::to_string(card.longLine) +
           " holds a name, address, e-mail address or categories longer than 16 KB";
  }
  VF_PARSER_T* parser = nullptr;
  VF_OBJECT_T* raw = nullptr;
  if (!vf_parse_init(&parser, &raw)) return std::string("out of memory");
  std::string text = card.bytes;
  const bool read = vf_parse_text(parser, text.data(), static_cast<uint32_t>(text.size()));
  const bool ended = vf_parse_end(parser);
  std::unique_ptr<VF_OBJECT_T, ObjectRelease> object(raw);
  if (!read || !ended || !object) return std::string("the card cannot be read");
  const bool version4 = text.find("\nVERSION:4") != std::string::npos ||
                        text.find("\nversion:4") != std::string::npos;
  auto item = ReadCard(object.get(), version4);
  if (!item) return std::string("no name, company or e-mail address");
  return std::move(*item);
}

}  // namespace

ImportedItems ParseVCards(std::string_view bytes,
                          const std::function<void(size_t done, size_t total)>& progress) {
  const std::vector<Card> cards = SplitCards(bytes);
  if (cards.empty()) throw ImportFormatError("not a vCard file: it has no \"BEGIN:VCARD\" line");
  ImportedItems result;
  for (size_t i = 0; i < cards.size(); ++i) {
    const Card& card = cards[i];
    const std::string where =
        "card " + std::to_string(i + 1) + " (line " + std::to_string(card.line) + ")";
    std::variant<ItemData, std::string> read = ReadCardBytes(card);
    if (progress) progress(i + 1, cards.size());
    if (auto* why = std::get_if<std::string>(&read)) {
      result.skipped.push_back({where, std::move(*why)});
    } else {
      result.items.push_back(std::move(std::get<ItemData>(read)));
    }
  }
  return result;
}

}  // namespace kov::outlook::import
