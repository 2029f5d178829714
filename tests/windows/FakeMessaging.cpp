/*
 * Provides two creatable classes, a session and a safe item, each built from FakeAutomation
 * objects by a factory registered in the constructor. A session's GetFolder returns one folder per
 * entry id, made on first request and then cached. That folder's HiddenMessages collection is
 * backed by a shared list that only saved messages join. Tests read that list back through
 * HiddenMessages under the same entry id. The factories capture this, so the object must stay in
 * place while they can run.
 */
#include "FakeMessaging.h"

#include <algorithm>
#include <functional>

#include "base/ComError.h"
#include "base/Text.h"

namespace kov::wintest {
namespace {

using win32::AutoValue;
using win32::Dispatch;

// Class ids of the test's own, used only inside its process.
constexpr GUID kSessionClass = {
    0x6b1f0e21, 0x3c55, 0x4d1a, {0x9e, 0x10, 0x51, 0x7a, 0x2b, 0x63, 0x01, 0xc1}};
constexpr GUID kSafeItemClass = {
    0x6b1f0e22, 0x3c55, 0x4d1a, {0x9e, 0x10, 0x51, 0x7a, 0x2b, 0x63, 0x01, 0xc2}};

// Unlike FakeMailHost::Prop, operator[] creates a missing property as an empty value and returns a
// writable reference.
AutoValue& Prop(const Dispatch& object, const char* name) {
  return FakeAutomation::Of(object).properties[name];
}

}  // namespace

FakeMessaging::FakeMessaging() {
  // Each registration pairs a class name and class id with a factory that builds a fresh object on
  // every creation.
  classes_.Register("MAPI.Session", kSessionClass, [this] { return MakeSession(); });
  classes_.Register("Redemption.SafeMailItem", kSafeItemClass, [this] { return MakeSafeItem(); });
}

Dispatch FakeMessaging::MakeSession() {
  Dispatch session = FakeAutomation::Make();
  auto& s = FakeAutomation::Of(session);
  s.methods["logon"] = [](auto&) { return AutoValue(); };
  // The first argument is the entry id; repeated calls with the same id share one folder and its
  // messages.
  s.methods["getfolder"] = [this](auto& args) {
    return AutoValue(FolderOf(args.at(0).AsVariant().ToString()));
  };
  return session;
}

// A folder's hidden messages: a new message belongs to them from its first Update; the filter's
// subject restricts the walk, Count and Item to the subjects that contain it.
Dispatch FakeMessaging::FolderOf(const std::string& entryId) {
  if (const auto known = folders_.find(entryId); known != folders_.end()) return known->second;
  auto saved = std::make_shared<std::vector<Dispatch>>();
  saved_[entryId] = saved;
  Dispatch filter = FakeAutomation::Make();
  Prop(filter, "subject") = "";
  Dispatch messages = FakeAutomation::Make();
  // One cursor per folder, shared by GetFirst and GetNext.
  auto cursor = std::make_shared<size_t>(0);
  // Recomputed on every call from the saved list and the filter's current subject, so walks see
  // messages saved or deleted since. A message matches when InStr finds the wanted text in its
  // subject; an empty subject matches all.
  auto matching = [saved, filter] {
    std::vector<Dispatch> all;
    const std::string wanted = Prop(filter, "subject").AsVariant().ToString();
    for (const Dispatch& m : *saved) {
      if (InStr(Prop(m, "subject").AsVariant().ToString(), wanted, Compare::Text) > 0 ||
          wanted.empty()) {
        all.push_back(m);
      }
    }
    return all;
  };
  auto& m = FakeAutomation::Of(messages);
  m.properties["filter"] = filter;
  // Any write to Filter clears the subject and answers false, so the filter object itself stays in
  // place.
  m.puts["filter"] = [filter](const AutoValue&) {
    Prop(filter, "subject") = "";  // Filter = Nothing lifts it
    return false;
  };
  // A new message joins the saved list only when its Update runs; a second Update does not add it
  // again, and Delete removes it.
  m.methods["add"] = [saved](auto& args) {
    Dispatch message = FakeAutomation::Make();
    Prop(message, "subject") = args.empty() ? AutoValue("") : args.at(0);
    Prop(message, "text") = "";
    FakeAutomation::Of(message).methods["update"] = [saved, message](auto&) {
      if (std::find(saved->begin(), saved->end(), message) == saved->end()) {
        saved->push_back(message);
      }
      return AutoValue();
    };
    FakeAutomation::Of(message).methods["delete"] = [saved, message](auto&) {
      std::erase(*saved, message);
      return AutoValue();
    };
    return AutoValue(message);
  };
  // GetFirst sets the cursor to 1 so GetNext continues from the second match: with three matches,
  // GetNext answers the second, then the third, then Nothing.
  m.methods["getfirst"] = [matching, cursor](auto&) {
    const auto all = matching();
    *cursor = 1;
    return all.empty() ? AutoValue(Dispatch()) : AutoValue(all[0]);
  };
  m.methods["getnext"] = [matching, cursor](auto&) {
    const auto all = matching();
    return *cursor < all.size() ? AutoValue(all[(*cursor)++]) : AutoValue(Dispatch());
  };
  m.methods["count"] = [matching](auto&) {
    return AutoValue(static_cast<int32_t>(matching().size()));
  };
  // Indexes from 1 over the current matches, raising invalid procedure call outside that range.
  m.methods["item"] = [matching](auto& args) {
    const auto all = matching();
    const int32_t index = args.at(0).AsVariant().ToLong();
    if (index < 1 || index > static_cast<int32_t>(all.size())) {
      throw ComError::Vb(vberr::InvalidProcedureCall);
    }
    return AutoValue(all[static_cast<size_t>(index - 1)]);
  };
  Dispatch folder = FakeAutomation::Make();
  Prop(folder, "name") = entryId;
  Prop(folder, "hiddenmessages") = messages;
  folders_[entryId] = folder;
  return folder;
}

// The safe mail item reads and writes the attached message's text without asking the person.
Dispatch FakeMessaging::MakeSafeItem() {
  Dispatch item = FakeAutomation::Make();
  auto& i = FakeAutomation::Of(item);
  i.properties["item"] = Dispatch();
  // Body is answered as a method, and it raises object not set until an object is assigned to the
  // item property.
  i.methods["body"] = [item](auto&) {
    const AutoValue& attached = Prop(item, "item");
    if (attached.GetKind() != AutoValue::Kind::Object || attached.AsObject().IsNothing()) {
      throw ComError::Vb(vberr::ObjectNotSet);
    }
    return Prop(attached.AsObject(), "text");
  };
  // Writing Text copies the value to the attached message and answers false, so the safe item
  // keeps no text of its own; with no message attached the write is dropped.
  i.puts["text"] = [item](const AutoValue& text) {
    const AutoValue& attached = Prop(item, "item");
    if (attached.GetKind() == AutoValue::Kind::Object && !attached.AsObject().IsNothing()) {
      Prop(attached.AsObject(), "text") = text;
    }
    return false;
  };
  return item;
}

// Returns subjects and texts in save order; an entry id never requested gives an empty list.
std::vector<FakeMessaging::Message> FakeMessaging::HiddenMessages(
    const std::string& entryId) const {
  std::vector<Message> all;
  const auto saved = saved_.find(entryId);
  if (saved == saved_.end()) return all;
  for (const Dispatch& m : *saved->second) {
    all.push_back({FakeAutomation::Of(m).properties.at("subject").AsVariant().ToString(),
                   FakeAutomation::Of(m).properties.at("text").AsVariant().ToString()});
  }
  return all;
}

}  // namespace kov::wintest
