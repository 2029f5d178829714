#include "model/FolderTabStore.h"

#include <array>
#include <limits>
#include <optional>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "host/ClassRegistry.h"
#include "host/NameSpace.h"
#include "model/FolderCommonSettings.h"

namespace kov {
namespace {

struct Storage {
  Ref<host::CdoFolder> folder;
  std::string prefix;
};

Storage OpenStorage(const host::FolderPtr& Folder) {
  ProcessState& g = G();
  if (!g.gobjCDO) {
    auto session = host::CreateObjectAs<host::CdoSession>("Mapi.session");
    if (!session) throw ComError::Vb(vberr::ObjectNotSet);
    session->Logon("", "", false, false, 0);
    g.gobjCDO = session;
  }
  host::FolderPtr storage = Folder;
  if (Folder->DefaultItemType() == host::olContactItem) {
    storage = g.gobjOLApp->GetNamespace("MAPI")->GetDefaultFolder(host::olFolderOutbox);
  }
  return {g.gobjCDO->GetFolder(storage->EntryID(), storage->StoreID()), SettingsPrefix(Folder)};
}

std::string WithoutTrailingCrLf(const std::string& text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
    return text.substr(0, text.size() - 2);
  }
  return text;
}

// Lifts a collection's subject filter when it goes out of scope, whatever happened.
class FilterGuard {
 public:
  explicit FilterGuard(Ref<host::CdoMessages> messages) : messages_(std::move(messages)) {}
  FilterGuard(const FilterGuard&) = delete;
  FilterGuard& operator=(const FilterGuard&) = delete;
  ~FilterGuard() {
    try {
      if (messages_) messages_->ClearFilter();
    } catch (...) {
      // Clearing is best effort; the collection object goes away anyway.
    }
  }

 private:
  Ref<host::CdoMessages> messages_;
};

// The three messages of a bar position, in the order a save writes them.
enum Part : size_t { kHeader = 0, kCaptions = 1, kFilters = 2 };

std::array<std::string, 3> PartSubjects(const std::string& key) {
  return {key, key + "Captions", key + "Filters"};
}

struct PositionMessage {
  size_t part;
  host::CdoMessagePtr message;
};

// Every hidden message of the position (subject exactly one of its three keys), in the
// collection's order, which is the order the messages were first saved in.
std::vector<PositionMessage> PositionMessages(const std::string& key,
                                              const Ref<host::CdoFolder>& folder) {
  const std::array<std::string, 3> subjects = PartSubjects(key);
  Ref<host::CdoMessages> messages = folder->HiddenMessages();
  FilterGuard guard(messages);
  messages->SetFilterSubject(key);
  std::vector<PositionMessage> found;
  for (auto message = messages->GetFirst(); message; message = messages->GetNext()) {
    const std::string subject = message->Subject();
    for (size_t part = kHeader; part <= kFilters; ++part) {
      if (subject == subjects[part]) found.push_back({part, message});
    }
  }
  return found;
}

// The header, captions and filters messages of the one save a position reads back as, or
// nothing when it reads as never saved.
//
// A save writes its header, captions and filters (each stored at its Update, so appended in that
// order) and only then deletes the messages the position had before it. So every save whose
// three writes succeeded leaves a consecutive run header, captions, filters; an interrupted save
// leaves at most a header and captions after it, never a filters message, and deletes nothing.
// The last such run is therefore the latest save whose writes all succeeded.
std::optional<std::array<host::CdoMessagePtr, 3>> ChooseSave(
    const std::vector<PositionMessage>& found) {
  for (size_t end = found.size(); end >= 3; --end) {
    if (found[end - 3].part == kHeader && found[end - 2].part == kCaptions &&
        found[end - 1].part == kFilters) {
      return std::array{found[end - 3].message, found[end - 2].message, found[end - 1].message};
    }
  }
  // No run: nothing of this writer's saves completed, so the messages are those the store held
  // before it wrote (first) and leftovers of interrupted saves (after them, never a filters
  // message). A store of the plain algorithm in another order is read when its three messages,
  // one per subject, come first.
  std::array<host::CdoMessagePtr, 3> first;
  for (size_t i = 0; i < found.size() && i < 3; ++i) {
    if (first[found[i].part]) return std::nullopt;
    first[found[i].part] = found[i].message;
  }
  if (!first[kHeader] || !first[kCaptions] || !first[kFilters]) return std::nullopt;
  return first;
}

std::string GetKeySettingLog(int step, const std::string& key, const std::string& folderName) {
  return "GetKeySetting, Line:" + std::to_string(step) + ", Key:" + key + ",Folder:" + folderName;
}

// The body of one message of the position, read as GetKeySetting reads it. A failure is logged
// as GetKeySetting's and reads as empty text with `ok` false.
std::string ReadBody(const std::string& key, const host::CdoMessagePtr& message,
                     const std::string& folderName, bool& ok) {
  int step = 1;
  try {
    auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
    if (!safe) throw ComError::Vb(vberr::ObjectNotSet);
    step = 2;
    safe->SetItem(message);
    std::string body = safe->Body();
    safe->SetItem(nullptr);
    return body;
  } catch (...) {
    HandleError(G().gobjLib.get(), GetKeySettingLog(step, key, folderName));
    ok = false;
    return "";
  }
}

struct StoredBar {
  std::string header;
  std::string captions;
  std::string filters;
};

// What a position holds: the three texts of one save (see ChooseSave), or empty texts when it
// reads as never saved. A failure is logged as GetKeySetting's: the header then reads as empty,
// and the captions and filters both read as empty when either of them fails, so that no tab is
// ever read without its own filter.
StoredBar ReadPosition(const std::string& key, const Ref<host::CdoFolder>& folder) {
  int step = 1;
  std::string folderName;
  std::optional<std::array<host::CdoMessagePtr, 3>> save;
  try {
    folderName = folder->Name();
    step = 2;
    save = ChooseSave(PositionMessages(key, folder));
  } catch (...) {
    HandleError(G().gobjLib.get(), GetKeySettingLog(step, key, folderName));
    return {};
  }
  if (!save) return {};
  const std::array<std::string, 3> subjects = PartSubjects(key);
  bool headerOk = true;
  bool tabsOk = true;
  StoredBar bar;
  bar.header = ReadBody(subjects[kHeader], (*save)[kHeader], folderName, headerOk);
  bar.captions = ReadBody(subjects[kCaptions], (*save)[kCaptions], folderName, tabsOk);
  bar.filters = ReadBody(subjects[kFilters], (*save)[kFilters], folderName, tabsOk);
  if (!tabsOk) bar.captions = bar.filters = "";
  return bar;
}

}  // namespace

std::string SettingsPrefix(const host::FolderPtr& Folder) {
  if (Folder->DefaultItemType() != host::olContactItem) return "";
  return Replace(Folder->Name(), " ", "") + "Contacts";
}

CTabPtr GetMySettings(const host::FolderPtr& Folder, int16_t Index) {
  int step = 0;
  try {
    step = 1;
    if (G().ReselectInProgress) return nullptr;
    step = 2;
    const Storage storage = OpenStorage(Folder);
    step = 3;
    const FolderSettings settings = GetFolderCommonSettings(Folder->EntryID());
    step = 4;
    const std::string key = kSettingsSubject + storage.prefix + std::to_string(Index);
    StoredBar stored = ReadPosition(key, storage.folder);
    std::string header = std::move(stored.header);
    if (header.empty()) {
      header =
          (Index == 1 || Index == 3) && Folder->DefaultItemType() == host::olNoteItem ? "01" : "11";
    }
    step = 5;
    const std::string captions = WithoutTrailingCrLf(stored.captions);
    const std::string filters = WithoutTrailingCrLf(stored.filters);
    step = 6;
    if (Len(header) < 2) header = Left(header, 1) + "1";
    step = 7;
    return RestoreMySettingsFromString(Index, settings, header, captions, filters);
  } catch (...) {
    HandleError(G().gobjLib.get(), "GetMySettings, Line:" + std::to_string(step));
    return nullptr;
  }
}

CTabPtr RestoreMySettingsFromString(int16_t Index, const FolderSettings& settings,
                                    const std::string& header, const std::string& captions,
                                    const std::string& filters) {
  auto bar = std::make_shared<CTab>();
  try {
    bar->SetEnable(static_cast<int16_t>(Val(Left(header, 1))));
    // 0, and a number no 16-bit Index can hold (bad data), read as the first tab.
    const int32_t selected = Val(Mid(header, 2));
    const bool usable = selected != 0 && selected >= std::numeric_limits<int16_t>::min() &&
                        selected <= std::numeric_limits<int16_t>::max();
    bar->Index = usable ? static_cast<int16_t>(selected) : int16_t{1};
    if (settings.WithViews == 1) bar->SetViews(settings.ViewIndex == Index);
    // Every non-empty captions text holds tabs; a single character is a one-letter caption.
    if (!captions.empty()) {
      const std::vector<std::string> captionParts = Split(captions, "|");
      const std::vector<std::string> filterParts = Split(filters, "|");
      TabDescription tab;
      for (size_t i = 0; i < captionParts.size(); ++i) {
        tab.TabCaption = captionParts[i];
        // A tab without its own filter part has none: taking the one before would write it
        // back on the next save as if it had been stored.
        tab.TabFilter = i < filterParts.size() ? filterParts[i] : std::string();
        bar->AddNewTab(tab);
      }
    }
  } catch (...) {
    HandleError(G().gobjLib.get(), "RestoreMySettingsFromString");
  }
  return bar;
}

SerializedBar SerializeBar(CTab& bar) {
  SerializedBar out;
  for (const auto& tab : *bar.tabs) {
    out.captions += tab.TabCaption + "|";
    out.filters += tab.TabFilter + "|";
  }
  if (bar.tabs->Count() > 0) {
    out.captions.pop_back();
    out.filters.pop_back();
  }
  if (bar.Index == 0) bar.Index = 1;
  out.header = std::to_string(bar.Enable()) + std::to_string(bar.Index);
  return out;
}

bool SaveMySettings(const host::FolderPtr& Folder, CTab& bar, int16_t Index) {
  int step = 0;
  try {
    step = 1;
    const Storage storage = OpenStorage(Folder);
    step = 2;
    const SerializedBar texts = SerializeBar(bar);
    const std::string key = kSettingsSubject + storage.prefix + std::to_string(Index);
    step = 3;
    // The position's messages as they are now. They are deleted only once the three new ones are
    // stored, header, captions and filters in that order, which makes the new ones the last
    // consecutive run of the three that the reader takes (ChooseSave).
    const std::vector<PositionMessage> old = PositionMessages(key, storage.folder);
    step = 4;
    auto messages = storage.folder->HiddenMessages();
    auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
    if (!safe) throw ComError::Vb(vberr::ObjectNotSet);
    const std::array<std::string, 3> subjects = PartSubjects(key);
    const std::array<std::string, 3> bodies = {texts.header, texts.captions, texts.filters};
    for (size_t part = kHeader; part <= kFilters; ++part) {
      auto message = messages->Add(subjects[part]);
      safe->SetItem(message);
      safe->SetText(bodies[part]);
      safe->SetItem(nullptr);
      message->Update();
    }
    step = 5;
    for (const auto& stale : old) stale.message->Delete();
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), "SaveMySettings,Line:" + std::to_string(step) +
                                       ",tabIndex:" + std::to_string(Index));
    // Old messages left behind by a failed delete lose to the new save, which stands.
    return step >= 5;
  }
}

std::string GetKeySetting(const std::string& key, const Ref<host::CdoFolder>& cdoFolder) {
  int step = 0;
  std::string folderName;
  try {
    step = 1;
    folderName = cdoFolder->Name();
    Ref<host::CdoMessages> messages = cdoFolder->HiddenMessages();
    FilterGuard guard(messages);  // step 3: the filter is cleared in every case
    auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
    if (!safe) throw ComError::Vb(vberr::ObjectNotSet);
    messages->SetFilterSubject(key);
    step = 2;
    for (auto message = messages->GetFirst(); message; message = messages->GetNext()) {
      if (message->Subject() != key) continue;
      safe->SetItem(message);
      std::string body = safe->Body();
      safe->SetItem(nullptr);
      return body;
    }
    return "";
  } catch (...) {
    HandleError(G().gobjLib.get(), GetKeySettingLog(step, key, folderName));
    return "";
  }
}

void DeleteKeySetting(const std::string& key, const Ref<host::CdoMessages>& hiddenMessages) {
  int step = 0;
  try {
    step = 1;
    hiddenMessages->SetFilterSubject(key);
    step = 2;
    for (auto message = hiddenMessages->GetFirst(); message; message = hiddenMessages->GetNext()) {
      message->Delete();
    }
    step = 3;
    hiddenMessages->ClearFilter();
  } catch (...) {
    HandleError(G().gobjLib.get(), "DeleteKeySetting, Line:" + std::to_string(step));
  }
}

}  // namespace kov
