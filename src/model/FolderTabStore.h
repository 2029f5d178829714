// A folder's tab bars stored inside the folder as hidden messages: for each bar position n a
// header ("Kovelin Organizer" + prefix + n, body Enable then Index), its captions (+ "Captions")
// and its filters (+ "Filters"), both joined by "|". A contacts folder keeps its messages in the
// default Outbox under a prefix made from its name. The formats are the contract with data
// already in users' folders; they are kept byte for byte.
#pragma once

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
// Of the position's messages (exact subjects, in the collection's order) it reads the last
// consecutive run header, captions, filters; without one, a store whose first three messages are
// one of each subject (the plain algorithm's, in another order); otherwise never saved. A failure
// reading a body is logged as GetKeySetting's; the captions and filters then both read as empty (no
// tabs).
CTabPtr GetMySettings(const host::FolderPtr& Folder, int16_t Index);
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

// Writes the bar's three messages for the position: header, captions and filters in that order,
// and only then deletes the messages the position had before. Whatever write or delete fails,
// GetMySettings then reads the bar of exactly one save whose writes all succeeded (the latest),
// or the never-saved defaults when there is none; never a mix of two saves. False when the new
// save did not get stored.
bool SaveMySettings(const host::FolderPtr& Folder, CTab& bar, int16_t Index);

// The body of the first hidden message whose subject is exactly `key`; "" when there is none.
std::string GetKeySetting(const std::string& key, const Ref<host::CdoFolder>& cdoFolder);
// Deletes every hidden message whose subject contains `key`.
void DeleteKeySetting(const std::string& key, const Ref<host::CdoMessages>& hiddenMessages);

// The storage prefix of a folder ("" for most; name without spaces + "Contacts" for contacts).
std::string SettingsPrefix(const host::FolderPtr& Folder);

}  // namespace kov
