#include "outlook/StandInCdo.h"

#include <algorithm>

#include "base/ComError.h"
#include "base/Text.h"
#include "outlook/StandInFolder.h"

namespace kov::outlook {
namespace {

// Raises the not-found error used by the lookups in this file; `what` is appended to the fixed
// prefix.
[[noreturn]] void RaiseCdo(const std::string& what) {
  throw ComError(static_cast<int32_t>(0x8004010F), "Collaboration Data Objects",
                 "[Collaboration Data Objects - [MAPI_E_NOT_FOUND(8004010F)]] " + what);
}

}  // namespace

StandInCdoMessage::StandInCdoMessage(WorldPtr world, FolderData* folder, std::string entryId,
                                     std::string subject, std::string body)
    : world_(std::move(world)),
      folder_(folder),
      entryId_(std::move(entryId)),
      subject_(std::move(subject)),
      body_(std::move(body)) {}

// Linear search by exact entry id. Gives null for an unsaved message (empty id) and for one
// deleted since it was wrapped. The pointer is good only until the hidden list changes.
HiddenMessageData* StandInCdoMessage::Record() const {
  for (auto& message : folder_->hidden) {
    if (message.entryId == entryId_) return &message;
  }
  return nullptr;
}

void StandInCdoMessage::Update() {
  // The hook runs before anything changes, so if it throws, the folder is neither changed nor
  // persisted.
  if (world_->writeHook) world_->writeHook("update");
  if (HiddenMessageData* record = Record()) {
    record->subject = subject_;
    record->body = body_;
  } else {
    // No record under this id (a new message, or one deleted meanwhile): a fresh id is issued and
    // the message is appended. A deleted message that is saved again comes back at the end of the
    // list under a new id.
    entryId_ = world_->stores.NewEntryId();
    folder_->hidden.push_back({entryId_, subject_, body_});
  }
  world_->Persist();
}

void StandInCdoMessage::Delete() {
  // Both cases raise before the hook runs, so the hook only hears of deletions that take place.
  if (entryId_.empty() || Record() == nullptr) RaiseCdo("the message no longer exists");
  if (world_->writeHook) world_->writeHook("delete");
  std::erase_if(folder_->hidden,
                [&](const HiddenMessageData& message) { return message.entryId == entryId_; });
  world_->Persist();
}

host::CdoMessagePtr StandInCdoMessages::Add(const std::string& subject) {
  // The empty entry id marks the message as unsaved; nothing is stored until Update.
  return std::make_shared<StandInCdoMessage>(world_, folder_, "", subject, "");
}

std::vector<const HiddenMessageData*> StandInCdoMessages::Matching() const {
  std::vector<const HiddenMessageData*> matching;
  for (const auto& message : folder_->hidden) {
    // Matching is by case-insensitive substring, and InStr gives a 1-based position. For example,
    // the filter "log" matches "Backlog". The collected pointers point into folder_->hidden.
    if (!filter_ || InStr(message.subject, *filter_, Compare::Text) > 0)
      matching.push_back(&message);
  }
  // The folder keeps its messages in the order they were first saved.
  switch (world_->hiddenListing) {
    case StandInWorld::HiddenListing::AsSaved:
      break;
    case StandInWorld::HiddenListing::BySubject:
      // A stable sort keeps the saved order among subjects that compare equal.
      std::stable_sort(matching.begin(), matching.end(), [](const auto* a, const auto* b) {
        return TextCompare(a->subject, b->subject) < 0;
      });
      break;
    case StandInWorld::HiddenListing::NewestFirst:
      // Reversing the saved order puts the last-saved message first.
      std::reverse(matching.begin(), matching.end());
      break;
  }
  return matching;
}

host::CdoMessagePtr StandInCdoMessages::Wrap(const HiddenMessageData& record) const {
  return std::make_shared<StandInCdoMessage>(world_, folder_, record.entryId, record.subject,
                                             record.body);
}

host::CdoMessagePtr StandInCdoMessages::GetFirst() {
  // The entry ids are captured now, so Update or Delete during the walk cannot invalidate it. The
  // order is fixed at this point, and messages added later are not visited.
  walk_.clear();
  for (const auto* message : Matching()) walk_.push_back(message->entryId);
  next_ = 0;
  return GetNext();
}

host::CdoMessagePtr StandInCdoMessages::GetNext() {
  // Skips ids whose record has since gone. Returns null when the captured list runs out, including
  // when GetFirst was never called.
  while (next_ < walk_.size()) {
    const std::string& id = walk_[next_++];
    for (const auto& message : folder_->hidden) {
      if (message.entryId == id) return Wrap(message);
    }
  }
  return nullptr;
}

host::CdoMessagePtr StandInCdoMessages::Item(int32_t index) const {
  // Matching is recomputed on each call, so positions shift when the filter or the list changes.
  // With 3 matches, Item(3) is matching[2], and Item(0) or Item(4) raises.
  const auto matching = Matching();
  if (index < 1 || index > static_cast<int32_t>(matching.size())) RaiseCdo("no such message");
  return Wrap(*matching[index - 1]);
}

Ref<host::CdoMessages> StandInCdoFolder::HiddenMessages() const {
  return std::make_shared<StandInCdoMessages>(world_, folder_);
}

void StandInCdoSession::Logon(const std::string&, const std::string&, bool, bool, int32_t) {
  // The arguments are ignored, and any logon succeeds.
  loggedOn_ = true;
}

Ref<host::CdoFolder> StandInCdoSession::GetFolder(const std::string& entryId,
                                                  const std::string& storeId) {
  // GetFolder before Logon raises the logon-failed error instead of looking anything up.
  if (!loggedOn_) {
    throw ComError(static_cast<int32_t>(0x80040111), "Collaboration Data Objects",
                   "[Collaboration Data Objects - [MAPI_E_LOGON_FAILED(80040111)]]");
  }
  FolderData* folder = world_->stores.FindFolder(entryId, storeId);
  if (folder == nullptr) RaiseCdo("no folder has that entry id");
  return std::make_shared<StandInCdoFolder>(world_, folder);
}

std::string StandInSafeMailItem::Body() const {
  if (auto message = dynamic_pointer_cast<StandInCdoMessage>(item_)) return message->Body();
  if (auto item = dynamic_pointer_cast<StandInItem>(item_)) {
    return item->ItemProperty("Body").ToString();
  }
  throw ComError::Vb(vberr::ObjectNotSet, "Redemption");
}

void StandInSafeMailItem::SetText(const std::string& text) {
  // Only a CDO message takes text, and the change stays in memory until that message's Update.
  if (auto message = dynamic_pointer_cast<StandInCdoMessage>(item_)) {
    message->SetBody(text);
    return;
  }
  throw ComError::Vb(vberr::ObjectNotSet, "Redemption");
}

Variant StandInSafeMailItem::Property(const std::string& name) const {
  if (auto item = dynamic_pointer_cast<host::Item>(item_)) return item->ItemProperty(name);
  throw ComError::Vb(vberr::ObjectNotSet, "Redemption");
}

}  // namespace kov::outlook
