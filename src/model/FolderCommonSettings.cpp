#include "model/FolderCommonSettings.h"

#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "host/NameSpace.h"

namespace kov {
namespace {

// The numeric value of the character at a 1-based character position: 0 beyond the end and for
// anything but the digits 0 to 9.
int16_t DigitAt(const std::u32string& chars, size_t position) {
  if (position > chars.size()) return 0;
  const char32_t c = chars[position - 1];
  return c >= U'0' && c <= U'9' ? static_cast<int16_t>(c - U'0') : int16_t{0};
}

// One field of the digit text. A value that is not a single digit would shift every field after
// it, so it is written as the field's default (from kDefaultFolderSettings) instead.
std::string FieldDigit(int16_t value, size_t position) {
  if (value >= 0 && value <= 9) return std::string(1, static_cast<char>('0' + value));
  return std::string(1, kDefaultFolderSettings[position - 1]);
}

std::string FirstChar(const Variant& value) { return Left(value.ToString(), 1); }

// Search folders and Hotmail folders never have tab bars, whatever the registry holds.
bool NeverHasTabs(const std::string& path) {
  return InStr(path, "Search Folders", Compare::Text) > 0 ||
         UCase(Left(path, 10)) == "\\\\HOTMAIL\\";
}

}  // namespace

FolderSettings ParseFolderSettings(const std::string& text) {
  // Positions count characters: a non-ASCII character takes one position, as in VB.
  const std::u32string chars = ToCodePoints(text);
  FolderSettings settings;
  settings.Enabled = DigitAt(chars, 1);
  settings.WithViews = DigitAt(chars, 2);
  settings.ViewIndex = DigitAt(chars, 3);
  for (size_t i = 0; i < 4; ++i) settings.TabEnabled[i] = DigitAt(chars, 4 + i);
  settings.SaveLastClick = DigitAt(chars, 8);
  if (chars.size() > 8) {
    for (size_t i = 0; i < 4; ++i) settings.MultiLine[i] = DigitAt(chars, 9 + i);
  }
  return settings;
}

std::string EncodeFolderSettings(const FolderSettings& settings) {
  std::string text = FieldDigit(settings.Enabled, 1) + FieldDigit(settings.WithViews, 2) +
                     FieldDigit(settings.ViewIndex, 3);
  for (size_t i = 0; i < 4; ++i) text += FieldDigit(settings.TabEnabled[i], 4 + i);
  text += FieldDigit(settings.SaveLastClick, 8);
  for (size_t i = 0; i < 4; ++i) text += FieldDigit(settings.MultiLine[i], 9 + i);
  return text;
}

FolderSettings GetFolderCommonSettings(const std::string& EntryID) {
  try {
    std::string text =
        G().gobjRegistry->GetValue(G().gstrRegFolders, EntryID, kDefaultFolderSettings).ToString();
    if (Len(text) < 8) text = Left(text + "00000001", 8);
    return ParseFolderSettings(text);
  } catch (...) {
    HandleError(G().gobjLib.get(), "GetFolderCommonSettings");
    return FolderSettings{};
  }
}

void SetFolderCommonSettings(const std::string& EntryID, const FolderSettings& settings) {
  int32_t type = 1;
  G().gobjRegistry->SetValue(G().gstrRegFolders, EntryID, EncodeFolderSettings(settings), type);
  type = 2;
  G().gobjRegistry->SetValue(G().gstrRegFolders, EntryID + "Quick", "0", type);
}

bool IsFolderEnabled(const host::FolderPtr& Folder) {
  try {
    if (NeverHasTabs(Folder->FolderPath())) return false;
    return FirstChar(G().gobjRegistry->GetValue(G().gstrRegFolders, Folder->EntryID(), "0")) == "1";
  } catch (...) {
    HandleError(G().gobjLib.get(), "IsFolderEnabled");
    return false;
  }
}

bool CheckForQuickStart(const host::FolderPtr& Folder) {
  try {
    ProcessState& g = G();
    if (g.QuickStartRunning) return false;
    if (IsFolderEnabled(Folder)) return false;
    // Offering tab bars to a folder that can never show them would only ask in vain.
    if (NeverHasTabs(Folder->FolderPath())) return false;
    if (dynamic_pointer_cast<host::NameSpace>(Folder->Parent())) return false;
    if (InStr(g.gstrExcludedFolders, Folder->Name()) > 0) return false;
    if (FirstChar(g.gobjRegistry->GetValue(g.gstrRegFolders, "AllFolders", "1")) == "0") {
      return false;
    }
    if (FirstChar(g.gobjRegistry->GetValue(g.gstrRegFolders, Folder->EntryID() + "Quick", "1")) ==
        "0") {
      return false;
    }
    g.gstrQuickEntryID = Folder->EntryID();
    g.PromptPending = true;
    g.DeferredActionCode = 2;
    g.gstrQuickFolderName = Folder->Name();
    g.gobjRegistry->Timer().SetEnabled(true);
    return true;
  } catch (...) {
    HandleError(G().gobjLib.get(), "CheckForQuickStart");
    return false;
  }
}

}  // namespace kov
