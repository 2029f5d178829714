// Reads a mailbox, address book or calendar from disk into a folder of the stand-in's stores:
// everything is parsed first, and only then are the items added, so that input refused as a
// whole changes nothing. The caller saves the stores once afterwards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "outlook/StoreModel.h"
#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

enum class ImportFormat { Maildir, Mbox, VCard, ICalendar };

// "maildir", "mbox", "vcard", "ical"; nullopt for any other word.
std::optional<ImportFormat> ImportFormatByName(const std::string& name);

struct ImportReport {
  std::string folderPath;
  bool created = false;  // the folder did not exist and was made
  int32_t itemType = 0;
  int32_t read = 0;  // items added
  std::vector<SkippedEntry> skipped;
  // What else a person should know: counts of things read but left out on purpose.
  std::vector<std::string> notes;
};

// The folder path is "\\Store\Folder\Sub"; the store must exist, missing folders on the way are
// made with the item type the format brings (calendar files: appointments, or tasks when the
// file has to-dos only). Raises ImportFormatError, with nothing changed, when the input is not of
// the format, cannot be read, or the folder holds another type of item. `progress` hears a line
// now and then on long imports.
ImportReport ImportInto(StoreSet& stores, ImportFormat format, const std::string& path,
                        const std::string& folderPath,
                        const std::function<void(const std::string&)>& progress = {});

// "Mail", "Calendar", "Contact", "Task" … for a DefaultItemType.
std::string ItemTypeName(int32_t itemType);

}  // namespace kov::outlook::import
