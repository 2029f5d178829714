// The ".cfg" settings file that moves a folder's tab bars and common switches between folders:
// line 1 the folder's item type, the header word and the folder's name; line 2 the 12-digit
// common settings; then header, captions and filters of every bar whose switch is on. These are
// pure functions over text, so that every file a person may hand us can be tried on the reader
// without a folder, a registry or a dialog.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Ctab4.h"
#include "model/FolderSettings.h"
#include "model/TabDescription.h"

namespace kov {

inline constexpr const char* kSettingsReadError = "Error during reading folder settings!";
inline constexpr const char* kSettingsTypeError = "Must be the same folder type!";

// One bar as the file holds it.
struct SettingsFileBar {
  int16_t Enable = 1;
  int16_t Index = 1;
  std::vector<TabDescription> tabs;

  bool operator==(const SettingsFileBar&) const = default;
};

// A file read completely: nothing of it reaches a folder before the whole file was accepted.
struct SettingsFileContent {
  FolderSettings settings;
  // The name of the folder the file was written from.
  std::string folderName;
  // A bar for every position whose switch is on; the others hold none.
  std::array<std::optional<SettingsFileBar>, 4> bars;
};

// The folder a file is read into.
struct SettingsFileTarget {
  int32_t itemType = 0;
  std::string folderName;
  // The display name of the default Sent Items folder: filters on senders and on recipients
  // trade places when a file moves into or out of a folder of that name.
  std::string sentItemsName;
};

// Reads the file's bytes (Windows-1252). Returns the content, or the text to show the person
// when the file is refused: kSettingsTypeError for a file of another folder type, otherwise
// kSettingsReadError. A file is refused when anything is missing, a switch is not 0 or 1, the
// views bar is not 0 to 3, a bar's captions and filters differ in number, or lines follow the
// last bar. A selected tab outside the bar reads as the first.
std::variant<SettingsFileContent, std::string> ReadSettingsFile(std::string_view bytes,
                                                                const SettingsFileTarget& target);

// The lines of the file (UTF-8; the caller writes them as Windows-1252 with CR LF), or the text
// naming the tab that cannot be written: a caption or filter holding "|", or a character the
// code page cannot hold. Line breaks inside a caption or filter are written as blanks. A bar whose
// Index is 0 gets 1, as when it is stored.
struct SettingsFileLines {
  std::vector<std::string> lines;
  std::string error;
};
SettingsFileLines WriteSettingsFile(int32_t itemType, const std::string& folderName,
                                    const FolderSettings& settings, const Ctab4::Bars& bars);

// A name a file may carry for the folder: the characters a file name cannot hold become "_".
std::string SettingsFileName(const std::string& folderName);

}  // namespace kov
