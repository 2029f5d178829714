// A folder's tab bars stored inside the folder as hidden messages: for each bar position n a
// header ("Kovelin Organizer" + prefix + n, body Enable then Index), its captions (+ "Captions")
// and its filters (+ "Filters"), both joined by "|". A contacts folder keeps its messages in the
// default Outbox under a prefix made from its name. The formats are the contract with data
// already in users' folders; they are kept byte for byte, but for one addition: after its Enable
// and Index digits a header names its save (";", the save's number, fingerprints of its captions
// and filters and the positions it wrote), which a reader taking Index as the leading number of
// the rest passes over, and which lets this one tell saves apart whatever order the store lists
// them in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Cdo.h"
#include "host/Folder.h"
#include "model/CTab.h"
#include "model/FolderSettings.h"

namespace kov {

inline constexpr const char* kSettingsSubject = "Kovelin Organizer";

// The bar stored for a position, or null when the folder is being reselected or on failure.
// Of the position's messages (exact subjects) it reads the newest save whose header, captions and
// filters are all there and which has a header at every position it wrote, by the save number in
// its header, whatever order the store lists them in. Without one, messages that name no save (an
// earlier release's) are read as that release read them: the last run of header, captions and
// filters in listing order, else one message of each subject; otherwise the position reads as
// never saved. A failure reading a body is
// logged as GetKeySetting's; the captions and filters then both read as empty (no tabs).
CTabPtr GetMySettings(const host::FolderPtr& Folder, int16_t Index);
// GetMySettings for the four positions, the folder's stored messages read once for all.
std::array<CTabPtr, 4> GetAllMySettings(const host::FolderPtr& Folder);
CTabPtr RestoreMySettingsFromString(int16_t Index, const FolderSettings& settings,
                                    const std::string& header, const std::string& captions,
                                    const std::string& filters);

struct SerializedBar {
  std::string header;
  std::string captions;
  std::string filters;
};
// Also turns the bar's Index 0 into 1, on the bar itself.
SerializedBar SerializeBar(CTab& bar);

// One bar to store, and its position.
struct BarToSave {
  int16_t position;
  CTab& bar;
};

// Stores the bars as one save: writes every new message of every position first (captions,
// filters and then the header, which names the save, its captions and filters and its positions)
// and only then deletes the messages the positions had. A failed write takes back what the save
// wrote, so the positions keep exactly their old bars; what it cannot take back lacks a header
// at the position that failed, so that no position reads it. A failed delete of an old message
// leaves one that loses to the new save and goes with the next one. So GetMySettings reads
// either every new bar or every old one, never a mix. True when the new bars are stored; every
// failure is logged (a log that fails raises to the caller once the save is taken back).
bool SaveBars(const host::FolderPtr& Folder, const std::vector<BarToSave>& bars);
// SaveBars for one position.
bool SaveMySettings(const host::FolderPtr& Folder, CTab& bar, int16_t Index);

// The body of the first hidden message whose subject is exactly `key`; "" when there is none.
std::string GetKeySetting(const std::string& key, const Ref<host::CdoFolder>& cdoFolder);
// Deletes every hidden message whose subject contains `key`.
void DeleteKeySetting(const std::string& key, const Ref<host::CdoMessages>& hiddenMessages);

// The storage prefix of a folder ("" for most; name without spaces + "Contacts" for contacts).
std::string SettingsPrefix(const host::FolderPtr& Folder);

}  // namespace kov
