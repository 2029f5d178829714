#include "model/FolderTabStore.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>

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

std::string PositionKey(const Storage& storage, int16_t Index) {
  return kSettingsSubject + storage.prefix + std::to_string(Index);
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

// ---- Which save a message belongs to ----
//
// A save writes its new messages before it deletes the old ones, so a delete that fails leaves
// two saves of a position side by side; and a store lists a folder's hidden messages in an order
// of its own (by subject, newest first), not necessarily the order they were saved in. So each
// header names its save: after the Enable and Index digits come ";", the save's number, the
// fingerprints of the captions and filters bodies written with it and the positions the save
// wrote, as in "12;7,0123456789abcdef,fedcba9876543210,0123". A reader that takes Index as the
// number at the start of the rest of the header, as earlier releases do, still reads Enable 1
// and Index 2 from it; the captions and filters bodies stay exactly as they always were.
//
// A save writes each position's captions and filters before its header, position after
// position, so a save has a header at every one of its positions only when every write it made
// succeeded. A save that failed and could not take back all it wrote therefore lacks the header
// of at least one of its positions, and no position reads it, even where all its pieces are
// left, or where its captions and filters are the same texts as the old save's.

struct SaveMark {
  uint64_t save = 0;  // from 1; each save numbers itself past every save it finds
  uint64_t captions = 0;
  uint64_t filters = 0;
  // The positions the save wrote, one digit each. Headers written before saves named them have
  // none, and stand for their own position alone.
  std::string positions;
};

// FNV-1a: tells the captions (or filters) of one save from those of another.
uint64_t Fingerprint(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

constexpr size_t kFingerprintDigits = 16;

std::string Hex(uint64_t value) {
  std::string digits(kFingerprintDigits, '0');
  for (size_t i = kFingerprintDigits; i-- > 0; value >>= 4)
    digits[i] = "0123456789abcdef"[value & 15];
  return digits;
}

std::string MarkText(const SaveMark& mark) {
  return ";" + std::to_string(mark.save) + "," + Hex(mark.captions) + "," + Hex(mark.filters) +
         "," + mark.positions;
}

std::optional<uint64_t> ParseHex(std::string_view text) {
  if (text.size() != kFingerprintDigits) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

std::optional<SaveMark> ParseMark(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == 0 || comma == std::string_view::npos || comma > 18) return std::nullopt;
  SaveMark mark;
  for (const char c : text.substr(0, comma)) {
    if (c < '0' || c > '9') return std::nullopt;
    mark.save = mark.save * 10 + static_cast<uint64_t>(c - '0');
  }
  const std::string_view rest = text.substr(comma + 1);
  constexpr size_t kFingerprints = 2 * kFingerprintDigits + 1;
  if (rest.size() < kFingerprints || rest[kFingerprintDigits] != ',') return std::nullopt;
  if (rest.size() > kFingerprints) {
    const std::string_view positions = rest.substr(kFingerprints + 1);
    if (rest[kFingerprints] != ',' || positions.empty() || positions.size() > 10) {
      return std::nullopt;
    }
    for (const char c : positions) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    mark.positions = positions;
  }
  const auto captions = ParseHex(rest.substr(0, kFingerprintDigits));
  const auto filters = ParseHex(rest.substr(kFingerprintDigits + 1, kFingerprintDigits));
  if (mark.save == 0 || !captions || !filters) return std::nullopt;
  mark.captions = *captions;
  mark.filters = *filters;
  return mark;
}

// A stored header: what Enable and Index are read from, and the save it names, when it names one.
struct Header {
  std::string plain;
  std::optional<SaveMark> mark;
};

Header SplitHeader(const std::string& body) {
  const size_t semicolon = body.find(';');
  if (semicolon == std::string::npos) return {body, std::nullopt};
  return {body.substr(0, semicolon), ParseMark(WithoutTrailingCrLf(body.substr(semicolon + 1)))};
}

// Whether a captions or filters body read back is the one a mark's fingerprint was made of; the
// store may have added a line end.
bool Fits(const std::string& body, uint64_t fingerprint) {
  return Fingerprint(body) == fingerprint || Fingerprint(WithoutTrailingCrLf(body)) == fingerprint;
}

std::string GetKeySettingLog(int step, const std::string& key, const std::string& folderName) {
  return "GetKeySetting, Line:" + std::to_string(step) + ", Key:" + key + ",Folder:" + folderName;
}

struct PositionMessage {
  int16_t position = 0;
  size_t part = kHeader;
  std::string subject;
  host::CdoMessagePtr message;
  bool tried = false;  // its body was asked for
  bool read = false;   // the body below was read
  std::string body;
  std::optional<SaveMark> mark;  // a header's
};

// Every hidden message of every bar position stored under `base` (subject exactly base, the
// position and "", "Captions" or "Filters"), in the order the collection lists them, which says
// nothing about when they were saved.
std::vector<PositionMessage> ListPositions(const std::string& base,
                                           const Ref<host::CdoFolder>& folder) {
  Ref<host::CdoMessages> messages = folder->HiddenMessages();
  FilterGuard guard(messages);
  messages->SetFilterSubject(base);
  std::vector<PositionMessage> found;
  for (auto message = messages->GetFirst(); message; message = messages->GetNext()) {
    std::string subject = message->Subject();
    if (!subject.starts_with(base)) continue;
    size_t digits = base.size();
    while (digits < subject.size() && digits < base.size() + 5 && subject[digits] >= '0' &&
           subject[digits] <= '9') {
      ++digits;
    }
    if (digits == base.size()) continue;
    const int32_t number = std::stoi(subject.substr(base.size(), digits - base.size()));
    if (number > std::numeric_limits<int16_t>::max()) continue;
    const auto position = static_cast<int16_t>(number);
    const std::array<std::string, 3> subjects = PartSubjects(base + std::to_string(position));
    for (size_t part = kHeader; part <= kFilters; ++part) {
      if (subject == subjects[part]) {
        PositionMessage stored;
        stored.position = position;
        stored.part = part;
        stored.subject = std::move(subject);
        stored.message = message;
        found.push_back(std::move(stored));
        break;
      }
    }
  }
  return found;
}

// Reads the bodies of the listed messages that `wanted` names and that are not read yet, as
// GetKeySetting reads a body. A body that cannot be read is logged as GetKeySetting's and leaves
// its message unread.
template <typename Wanted>
void ReadBodies(std::vector<PositionMessage>& found, const std::string& folderName, Wanted wanted) {
  for (PositionMessage& stored : found) {
    if (stored.tried || !wanted(stored)) continue;
    stored.tried = true;
    int step = 1;
    try {
      auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
      if (!safe) throw ComError::Vb(vberr::ObjectNotSet);
      step = 2;
      safe->SetItem(stored.message);
      stored.body = safe->Body();
      safe->SetItem(nullptr);
      stored.read = true;
      if (stored.part == kHeader) stored.mark = SplitHeader(stored.body).mark;
    } catch (...) {
      HandleError(G().gobjLib.get(), GetKeySettingLog(step, stored.subject, folderName));
    }
  }
}

struct Choice {
  const PositionMessage* header;
  const PositionMessage* captions;
  const PositionMessage* filters;
};

// Whether the save a header names stands: it has a header at every position it wrote (the
// messages of earlier saves count as all there). Where a later save replaced that position's
// header, the later save must stand in its place. A header that could not be read is taken for
// the one looked for only when `takeUnread`.
bool Stands(const std::vector<PositionMessage>& all, const SaveMark& mark, bool takeUnread) {
  for (const char digit : mark.positions) {
    const auto position = static_cast<int16_t>(digit - '0');
    const bool there = std::any_of(all.begin(), all.end(), [&](const PositionMessage& stored) {
      if (stored.position != position || stored.part != kHeader) return false;
      if (!stored.read) return takeUnread;
      if (!stored.mark) return false;
      return stored.mark->save == mark.save ||
             (stored.mark->save > mark.save && Stands(all, *stored.mark, takeUnread));
    });
    if (!there) return false;
  }
  return true;
}

// The header, captions and filters of the one save position `index` reads back as, or nothing
// when it reads as never saved. `all` holds the messages of every position; the bodies of the
// position's own messages are read, and those of other positions' headers when a header here
// names them.
//
// The newest save that stands and whose three messages are all here wins, by the number in its
// header, whatever order the store lists them in: a save that did not complete lacks a header
// somewhere, and one whose old messages could not all be deleted is newer than they are. A body
// that could not be read is taken for the one a header names only when no save is whole without
// guessing; it then reads as empty.
std::optional<Choice> ChooseSave(const std::vector<PositionMessage>& all, int16_t index) {
  std::vector<const PositionMessage*> own;
  std::vector<const PositionMessage*> marked;
  for (const auto& stored : all) {
    if (stored.position != index) continue;
    own.push_back(&stored);
    if (stored.mark) marked.push_back(&stored);
  }
  std::stable_sort(marked.begin(), marked.end(),
                   [](const auto* a, const auto* b) { return a->mark->save > b->mark->save; });
  const auto named = [&](size_t part, uint64_t fingerprint,
                         bool takeUnread) -> const PositionMessage* {
    for (const PositionMessage* stored : own) {
      if (stored->part == part && stored->read && Fits(stored->body, fingerprint)) return stored;
    }
    for (const PositionMessage* stored : own) {
      if (takeUnread && stored->part == part && !stored->read) return stored;
    }
    return nullptr;
  };
  for (const bool takeUnread : {false, true}) {
    for (const PositionMessage* header : marked) {
      const PositionMessage* captions = named(kCaptions, header->mark->captions, takeUnread);
      const PositionMessage* filters = named(kFilters, header->mark->filters, takeUnread);
      if (captions && filters && Stands(all, *header->mark, takeUnread)) {
        return Choice{header, captions, filters};
      }
    }
  }
  // No save of this writer is whole: the position holds messages that name no save (written by
  // an earlier release, or by a writer that deletes before it writes), maybe beside pieces of
  // saves that did not complete. Those are read as the earlier release read them, so that a
  // folder's bars look the same after an upgrade as before it, and the next save keeps them.
  const auto claimed = [&](const PositionMessage& stored) {
    for (const PositionMessage* header : marked) {
      const uint64_t fingerprint =
          stored.part == kCaptions ? header->mark->captions : header->mark->filters;
      if (stored.read && Fits(stored.body, fingerprint)) return true;
    }
    return false;
  };
  // That release also wrote its header, captions and filters before deleting the old ones, and
  // took the last run of the three in listing order for its newest save: so two runs left by a
  // delete that failed read as the later one. Pieces of this writer's saves are left out.
  std::vector<const PositionMessage*> plain;
  for (const PositionMessage* stored : own) {
    if (stored->part == kHeader ? !stored->mark : !claimed(*stored)) plain.push_back(stored);
  }
  for (size_t end = plain.size(); end >= 3; --end) {
    if (plain[end - 3]->part == kHeader && plain[end - 2]->part == kCaptions &&
        plain[end - 1]->part == kFilters) {
      return Choice{plain[end - 3], plain[end - 2], plain[end - 1]};
    }
  }
  // Without such a run, one message of each subject reads as those (a store that lists them in
  // another order), preferring a header that names no save and captions and filters that no
  // header names.
  const auto first = [&](size_t part) -> const PositionMessage* {
    const PositionMessage* any = nullptr;
    for (const PositionMessage* stored : own) {
      if (stored->part != part) continue;
      const bool preferred = part == kHeader ? !stored->mark : !claimed(*stored);
      if (preferred) return stored;
      if (!any) any = stored;
    }
    return any;
  };
  Choice choice{first(kHeader), first(kCaptions), first(kFilters)};
  if (!choice.header || !choice.captions || !choice.filters) return std::nullopt;
  return choice;
}

struct StoredBar {
  std::string header;
  std::string captions;
  std::string filters;
};

// What each of the positions `indexes` holds, the folder's messages listed once for all: the
// three texts of one save (see ChooseSave), or empty texts when a position reads as never saved.
// A failure is logged as GetKeySetting's, once for each position: the header then reads as
// empty, and the captions and filters both read as empty when either of them fails, so that no
// tab is ever read without its own filter.
std::vector<StoredBar> ReadPositions(const Storage& storage, const std::vector<int16_t>& indexes) {
  const auto wanted = [&indexes](int16_t position) {
    return std::find(indexes.begin(), indexes.end(), position) != indexes.end();
  };
  int step = 1;
  std::string folderName;
  std::vector<PositionMessage> found;
  std::vector<std::optional<Choice>> saves;
  try {
    folderName = storage.folder->Name();
    step = 2;
    found = ListPositions(kSettingsSubject + storage.prefix, storage.folder);
    ReadBodies(found, folderName, [&](const auto& stored) { return wanted(stored.position); });
    // Whether a save of several positions stands shows in the other positions' headers.
    const bool spans = std::any_of(found.begin(), found.end(), [&](const auto& stored) {
      return stored.mark &&
             std::any_of(stored.mark->positions.begin(), stored.mark->positions.end(),
                         [&](char digit) { return !wanted(static_cast<int16_t>(digit - '0')); });
    });
    if (spans) {
      ReadBodies(found, folderName, [](const auto& stored) { return stored.part == kHeader; });
    }
    for (const int16_t index : indexes) saves.push_back(ChooseSave(found, index));
  } catch (...) {
    for (const int16_t index : indexes) {
      HandleError(G().gobjLib.get(),
                  GetKeySettingLog(step, PositionKey(storage, index), folderName));
    }
    return std::vector<StoredBar>(indexes.size());
  }
  std::vector<StoredBar> bars(indexes.size());
  for (size_t i = 0; i < indexes.size(); ++i) {
    const std::optional<Choice>& save = saves[i];
    if (!save) continue;
    if (save->header->read) bars[i].header = SplitHeader(save->header->body).plain;
    if (save->captions->read && save->filters->read) {
      bars[i].captions = save->captions->body;
      bars[i].filters = save->filters->body;
    }
  }
  return bars;
}

// The bar a position's stored texts describe; null on failure (logged as GetMySettings').
CTabPtr BarOf(const host::FolderPtr& Folder, int16_t Index, const FolderSettings& settings,
              StoredBar stored) {
  int step = 4;
  try {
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

// The bars of the positions `indexes`, each null when the folder is being reselected or on
// failure. What every position shares (the storage, the folder's settings, its stored messages)
// is read once.
std::vector<CTabPtr> ReadBars(const host::FolderPtr& Folder, const std::vector<int16_t>& indexes) {
  std::vector<CTabPtr> bars(indexes.size());
  int step = 0;
  try {
    step = 1;
    if (G().ReselectInProgress) return bars;
    step = 2;
    const Storage storage = OpenStorage(Folder);
    step = 3;
    const FolderSettings settings = GetFolderCommonSettings(Folder->EntryID());
    step = 4;
    std::vector<StoredBar> stored = ReadPositions(storage, indexes);
    for (size_t i = 0; i < indexes.size(); ++i) {
      bars[i] = BarOf(Folder, indexes[i], settings, std::move(stored[i]));
    }
  } catch (...) {
    HandleError(G().gobjLib.get(), "GetMySettings, Line:" + std::to_string(step));
  }
  return bars;
}

}  // namespace

std::string SettingsPrefix(const host::FolderPtr& Folder) {
  if (Folder->DefaultItemType() != host::olContactItem) return "";
  return Replace(Folder->Name(), " ", "") + "Contacts";
}

CTabPtr GetMySettings(const host::FolderPtr& Folder, int16_t Index) {
  return ReadBars(Folder, {Index}).front();
}

std::array<CTabPtr, 4> GetAllMySettings(const host::FolderPtr& Folder) {
  const std::vector<CTabPtr> read = ReadBars(Folder, {0, 1, 2, 3});
  return {read[0], read[1], read[2], read[3]};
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

bool SaveBars(const host::FolderPtr& Folder, const std::vector<BarToSave>& bars) {
  int step = 0;
  int16_t position = bars.empty() ? int16_t{0} : bars.front().position;
  const auto logFailure = [&] {
    HandleError(G().gobjLib.get(), "SaveMySettings,Line:" + std::to_string(step) +
                                       ",tabIndex:" + std::to_string(position));
  };
  struct Written {
    int16_t position;
    host::CdoMessagePtr message;
  };
  std::vector<Written> written;
  std::vector<Written> old;
  try {
    step = 1;
    const Storage storage = OpenStorage(Folder);
    step = 2;
    std::vector<SerializedBar> texts;
    std::string positions;  // as the headers name them, one digit each, as in their subjects
    for (const BarToSave& save : bars) {
      position = save.position;
      if (position < 0 || position > 9) throw ComError::Vb(vberr::InvalidProcedureCall);
      texts.push_back(SerializeBar(save.bar));
      positions += static_cast<char>('0' + position);
    }
    step = 3;
    // What the positions hold now, to be deleted once the new save is whole. The new save is
    // numbered past every save of the folder's bars, so that it wins over any left behind.
    const std::string folderName = storage.folder->Name();
    std::vector<PositionMessage> found =
        ListPositions(kSettingsSubject + storage.prefix, storage.folder);
    ReadBodies(found, folderName, [](const auto& stored) { return stored.part == kHeader; });
    uint64_t number = 0;
    for (const PositionMessage& stored : found) {
      if (stored.mark) number = std::max(number, stored.mark->save);
      if (positions.find(static_cast<char>('0' + stored.position)) != std::string::npos) {
        old.push_back({stored.position, stored.message});
      }
    }
    ++number;
    step = 4;
    auto messages = storage.folder->HiddenMessages();
    auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
    if (!safe) throw ComError::Vb(vberr::ObjectNotSet);
    for (size_t i = 0; i < bars.size(); ++i) {
      position = bars[i].position;
      const SerializedBar& text = texts[i];
      const std::array<std::string, 3> subjects = PartSubjects(PositionKey(storage, position));
      const SaveMark mark{number, Fingerprint(text.captions), Fingerprint(text.filters), positions};
      const std::array<std::string, 3> bodies = {text.header + MarkText(mark), text.captions,
                                                 text.filters};
      // The header last: it stands for the position's captions and filters being stored.
      for (const size_t part : {kCaptions, kFilters, kHeader}) {
        auto message = messages->Add(subjects[part]);
        safe->SetItem(message);
        safe->SetText(bodies[part]);
        safe->SetItem(nullptr);
        message->Update();
        written.push_back({position, message});
      }
    }
  } catch (...) {
    // The save takes back what it wrote, so that every position holds what it held before,
    // newest first, so that a header goes before the captions and filters it stands for. What
    // cannot be taken back belongs to a save that lacks the header of the position that failed,
    // which no position reads. A log that cannot take the failure does not stop the take-back;
    // its own failure reaches the caller afterwards, as a handler's does.
    std::exception_ptr unlogged;
    const auto log = [&] {
      try {
        logFailure();
      } catch (...) {
        if (!unlogged) unlogged = std::current_exception();
      }
    };
    log();
    step = 6;
    for (auto piece = written.rbegin(); piece != written.rend(); ++piece) {
      try {
        position = piece->position;
        piece->message->Delete();
      } catch (...) {
        log();
      }
    }
    if (unlogged) std::rethrow_exception(unlogged);
    return false;
  }
  // The new bars stand from here on. An old message that cannot be deleted loses to them (it
  // belongs to an older save) and goes with the next save.
  step = 5;
  for (const Written& stale : old) {
    try {
      position = stale.position;
      stale.message->Delete();
    } catch (...) {
      logFailure();
    }
  }
  return true;
}

bool SaveMySettings(const host::FolderPtr& Folder, CTab& bar, int16_t Index) {
  return SaveBars(Folder, {BarToSave{Index, bar}});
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
