/*
 * A static table, kProps, holds one row per Prop: the object-model name, the value kind and a mask
 * of the item types that carry the property. Each lookup reads the row whose index is the Prop's
 * value. The static_assert ties the table's length to Prop::Count, but not its order, so rows must
 * follow the enum's order.
 */
#include "outlook/ItemSchema.h"

#include <unordered_map>

#include "base/Text.h"
#include "host/Items.h"

namespace kov::outlook {
namespace {

struct PropInfo {
  const char* name;
  PropKind kind;
  // Bit n set: items of DefaultItemType n have the property.
  uint8_t types;
};

// Bit n of a types mask stands for DefaultItemType n, so kMail is type 0 and kNote is type 5.
constexpr uint8_t kMail = 1 << 0;
constexpr uint8_t kAppt = 1 << 1;
constexpr uint8_t kContact = 1 << 2;
constexpr uint8_t kTask = 1 << 3;
constexpr uint8_t kJournal = 1 << 4;
constexpr uint8_t kNote = 1 << 5;
// The six low bits together mean every type from mail to note.
constexpr uint8_t kAll = 0x3F;

// The row at index i describes Prop i.
constexpr PropInfo kProps[] = {
    {"Subject", PropKind::Text, kAll},
    {"Body", PropKind::Text, kAll},
    {"Categories", PropKind::Text, kAll},
    {"SenderName", PropKind::Text, kMail},
    {"SenderEmailAddress", PropKind::Text, kMail},
    {"To", PropKind::Text, kMail},
    {"CC", PropKind::Text, kMail},
    {"UnRead", PropKind::Boolean, kMail | kAppt | kContact | kTask | kJournal},
    {"FlagStatus", PropKind::Integer, kMail},
    {"Attachments", PropKind::Integer, kMail | kAppt | kContact | kTask | kJournal},
    {"FullName", PropKind::Text, kContact},
    {"CompanyName", PropKind::Text, kContact},
    {"Email1Address", PropKind::Text, kContact},
    {"BusinessAddressCountry", PropKind::Text, kContact},
    {"HomeAddressCountry", PropKind::Text, kContact},
    {"MailingAddressCountry", PropKind::Text, kContact},
    {"OtherAddressCountry", PropKind::Text, kContact},
    {"BusinessAddressCity", PropKind::Text, kContact},
    {"HomeAddressCity", PropKind::Text, kContact},
    {"MailingAddressCity", PropKind::Text, kContact},
    {"OtherAddressCity", PropKind::Text, kContact},
    {"Location", PropKind::Text, kAppt},
    {"Label", PropKind::Integer, kAppt},
    {"Status", PropKind::Integer, kTask},
    {"Color", PropKind::Integer, kNote},
    {"ReceivedTime", PropKind::Text, kMail},
    {"SentOn", PropKind::Text, kMail},
    {"Start", PropKind::Text, kAppt},
    {"End", PropKind::Text, kAppt},
    {"Importance", PropKind::Integer, kMail | kAppt | kTask},
    {"IsRecurring", PropKind::Boolean, kAppt},
};
static_assert(std::size(kProps) == static_cast<size_t>(Prop::Count));

// prop must be below Prop::Count, because the table has no row for Count.
const PropInfo& Info(Prop prop) { return kProps[static_cast<size_t>(prop)]; }

}  // namespace

const char* PropName(Prop prop) { return Info(prop).name; }

PropKind PropKindOf(Prop prop) { return Info(prop).kind; }

std::optional<Prop> PropByName(const std::string& name) {
  // Every property read by name comes through here, once per item and property: one look-up.
  static const std::unordered_map<std::string, Prop> byName = [] {
    std::unordered_map<std::string, Prop> map;
    for (size_t i = 0; i < std::size(kProps); ++i)
      map.emplace(LCase(kProps[i].name), static_cast<Prop>(i));
    return map;
  }();
  // The input is lowercased too, so "subject" and "SUBJECT" both find Subject.
  const auto found = byName.find(LCase(name));
  if (found == byName.end()) return std::nullopt;
  return found->second;
}

bool TypeHasProp(int32_t itemType, Prop prop) {
  // Types outside 0 to 5 carry no property.
  if (itemType < 0 || itemType > 5) return false;
  // For example, with itemType 2 and FullName, the mask is kContact = 4 and 1 << 2 = 4, so the
  // answer is true.
  return (Info(prop).types & (1 << itemType)) != 0;
}

Variant EmptyValue(Prop prop) {
  // An item nobody marked is of normal importance (olImportanceNormal).
  if (prop == Prop::Importance) return Variant(int32_t{1});
  // Integers default to 0, Booleans to False, and Text falls through to "".
  switch (PropKindOf(prop)) {
    case PropKind::Integer:
      return Variant(int32_t{0});
    case PropKind::Boolean:
      return Variant(false);
    case PropKind::Text:
      break;
  }
  return Variant("");
}

int32_t ItemClassOf(int32_t itemType) {
  static constexpr int32_t kClasses[] = {host::olMail, host::olAppointment, host::olContact,
                                         host::olTask, host::olJournal,     host::olNote};
  // An itemType outside 0 to 5 falls back to the mail class.
  return itemType >= 0 && itemType <= 5 ? kClasses[itemType] : host::olMail;
}

}  // namespace kov::outlook
