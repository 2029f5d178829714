/*
 * Turns a folder's settings and tab bars into the lines of a settings file and back. The file
 * holds a header line (item type digit, header word, folder name), a line of 8 to 12 switch
 * digits, then three lines for each bar whose TabEnabled is 1: the enable digit followed by the
 * selected index, the captions joined by "|", and the filters joined by "|". ReadSettingsFile
 * checks every line and returns either the parsed content or one of the error texts.
 * WriteSettingsFile builds the lines from the settings and the live bars, and stops with a refusal
 * text at the first tab it cannot store. SettingsFileName gives the file name to save under.
 */
#include "options/SettingsFile.h"

#include <limits>

#include "base/Text.h"

namespace kov {

namespace {

// Written straight after the item type digit, with the folder name straight after it.
constexpr const char* kHeaderWord = "Kovelin Organizer";
// Files of the earlier release carry this word instead.
constexpr const char* kOlderHeaderWord = "Brastow";
// These names are swapped in pairs (fromname with displayto, the sender address with displaycc)
// when a file moves into or out of the sent items folder.
constexpr const char* kFromName = "urn:schemas:httpmail:fromname";
constexpr const char* kDisplayTo = "urn:schemas:httpmail:displayto";
constexpr const char* kDisplayCc = "urn:schemas:httpmail:displaycc";
constexpr const char* kSenderEmail = "http://schemas.microsoft.com/mapi/proptag/0x0065001f";
// Indexed by bar position 0 to 3, for refusal texts.
constexpr const char* kBarNames[4] = {"Upper", "Right", "Lower", "Left"};

// CR LF, a lone CR and a lone LF each end a line; the last line needs no end.
std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Each line is converted from ANSI on its own.
      lines.push_back(FromAnsi(line));
      line.clear();
      // Skips the LF of a CR LF pair, so the pair ends only one line.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Only a non-empty remainder is kept: "a\n" gives one line, but "a\n\n" gives "a" and an empty
  // line, which the final count check in ReadSettingsFile then refuses.
  if (!line.empty()) lines.push_back(FromAnsi(line));
  return lines;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  // substr clamps, so a text shorter than the prefix just compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

// Unlike VB's Split, an empty text is one empty part: a bar's only filter may be empty.
std::vector<std::string> Parts(const std::string& text) {
  // Starts with one part, so "a||b" gives "a", "" and "b", and "" gives one empty part.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == '|') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

bool SwitchesValid(const FolderSettings& s) {
  auto isSwitch = [](int16_t v) { return v == 0 || v == 1; };
  if (!isSwitch(s.Enabled) || !isSwitch(s.WithViews) || !isSwitch(s.SaveLastClick)) return false;
  // ViewIndex names the views bar's position, so it must be 0 to 3.
  if (s.ViewIndex < 0 || s.ViewIndex > 3) return false;
  for (int i = 0; i < 4; ++i) {
    if (!isSwitch(s.TabEnabled[i]) || !isSwitch(s.MultiLine[i])) return false;
  }
  return true;
}

FolderSettings ParseDigits(const std::string& text) {
  // Positions past the end read as 0, so an 8-digit line leaves all four MultiLine values 0.
  auto at = [&](size_t position) -> int16_t {
    return position < text.size() ? static_cast<int16_t>(text[position] - '0') : int16_t{0};
  };
  FolderSettings s;
  s.Enabled = at(0);
  s.WithViews = at(1);
  s.ViewIndex = at(2);
  for (size_t i = 0; i < 4; ++i) s.TabEnabled[i] = at(3 + i);
  s.SaveLastClick = at(7);
  for (size_t i = 0; i < 4; ++i) s.MultiLine[i] = at(8 + i);
  return s;
}

std::string ConvertFilter(std::string filter, bool toSent, bool fromSent) {
  // Moving into the sent items folder wins, since fromSent is only set when toSent is false.
  if (toSent) {
    filter = Replace(filter, kFromName, kDisplayTo);
    return Replace(filter, kSenderEmail, kDisplayCc);
  }
  if (fromSent) {
    filter = Replace(filter, kDisplayTo, kFromName);
    return Replace(filter, kDisplayCc, kSenderEmail);
  }
  return filter;
}

// CR LF first, so that the pair becomes one blank and not two.
std::string Flattened(const std::string& text) {
  std::string out = Replace(text, "\r\n", " ");
  out = Replace(out, "\r", " ");
  return Replace(out, "\n", " ");
}

std::string Refusal(int position, const std::string& caption, const std::string& why) {
  return "The tab \"" + Flattened(caption) + "\" of the " + kBarNames[position] +
         " Tab Bar cannot be exported: " + why;
}

}  // namespace

std::variant<SettingsFileContent, std::string> ReadSettingsFile(std::string_view bytes,
                                                                const SettingsFileTarget& target) {
  const std::vector<std::string> lines = Lines(bytes);
  size_t next = 0;
  // The first line must start with the item type digit; only that one digit is compared with
  // target.itemType.
  if (lines.empty() || lines[0].empty() || !AllDigits(lines[0].substr(0, 1))) {
    return std::string(kSettingsReadError);
  }
  const std::string& first = lines[next++];
  if (first[0] - '0' != target.itemType) return std::string(kSettingsTypeError);
  const std::string rest = first.substr(1);
  std::string word;
  if (StartsWith(rest, kHeaderWord)) {
    word = kHeaderWord;
  } else if (StartsWith(rest, kOlderHeaderWord)) {
    word = kOlderHeaderWord;
  } else {
    return std::string(kSettingsReadError);
  }
  SettingsFileContent content;
  // The folder name is whatever follows the header word, and may be empty.
  content.folderName = rest.substr(word.size());

  if (next >= lines.size()) return std::string(kSettingsReadError);
  const std::string& digits = lines[next++];
  if (digits.size() < 8 || digits.size() > 12 || !AllDigits(digits)) {
    return std::string(kSettingsReadError);
  }
  content.settings = ParseDigits(digits);
  if (!SwitchesValid(content.settings)) return std::string(kSettingsReadError);

  const bool toSent = target.folderName == target.sentItemsName;
  const bool fromSent = !toSent && content.folderName == target.sentItemsName;
  for (int position = 0; position < 4; ++position) {
    if (content.settings.TabEnabled[position] != 1) continue;
    // An enabled bar needs all three of its lines; a bar whose TabEnabled is 0 has none.
    if (next + 3 > lines.size()) return std::string(kSettingsReadError);
    const std::string& header = lines[next];
    const std::string& captions = lines[next + 1];
    const std::string& filters = lines[next + 2];
    next += 3;
    // At least two digits: the enable digit, then the selected index.
    if (header.size() < 2 || !AllDigits(header)) return std::string(kSettingsReadError);
    SettingsFileBar bar;
    bar.Enable = static_cast<int16_t>(header[0] - '0');
    if (bar.Enable > 1) return std::string(kSettingsReadError);
    // An empty captions line means a bar without tabs, and then the filters line must be empty
    // too.
    if (!captions.empty()) {
      const std::vector<std::string> captionParts = Parts(captions);
      const std::vector<std::string> filterParts = Parts(filters);
      if (captionParts.size() != filterParts.size()) return std::string(kSettingsReadError);
      for (size_t i = 0; i < captionParts.size(); ++i) {
        bar.tabs.push_back({captionParts[i], ConvertFilter(filterParts[i], toSent, fromSent), ""});
      }
    } else if (!filters.empty()) {
      return std::string(kSettingsReadError);
    }
    // A filter bar shows "All" before its tabs; a views bar shows its tabs alone.
    const bool views = content.settings.WithViews == 1 && content.settings.ViewIndex == position;
    // For example, 3 tabs on a filter bar allow indexes 1 to 4 ("All" plus 3); on the views bar
    // they allow 1 to 3.
    const size_t last = bar.tabs.size() + (views ? 0 : 1);
    const std::string selected = header.substr(1);
    size_t index = 0;
    // More than five digits is never parsed and falls back to 1 below; five digits always fit.
    if (selected.size() <= 5) index = static_cast<size_t>(std::stoul(selected));
    bar.Index = index >= 1 && index <= last && index <= std::numeric_limits<int16_t>::max()
                    ? static_cast<int16_t>(index)
                    : int16_t{1};
    content.bars[position] = std::move(bar);
  }
  // Lines left over after the last enabled bar make the file invalid.
  if (next != lines.size()) return std::string(kSettingsReadError);
  return content;
}

SettingsFileLines WriteSettingsFile(int32_t itemType, const std::string& folderName,
                                    const FolderSettings& settings, const Ctab4::Bars& bars) {
  SettingsFileLines out;
  // Flattened so that a line break in the folder name cannot split the header line.
  out.lines.push_back(std::to_string(itemType) + kHeaderWord + Flattened(folderName));
  std::string digits;
  auto digit = [&](int16_t value) {
    // A value outside 0 to 9 would take more than one character, so it is written as 0.
    digits += std::to_string(value >= 0 && value <= 9 ? value : 0);
  };
  digit(settings.Enabled);
  digit(settings.WithViews);
  digit(settings.ViewIndex);
  for (int i = 0; i < 4; ++i) digit(settings.TabEnabled[i]);
  digit(settings.SaveLastClick);
  for (int i = 0; i < 4; ++i) digit(settings.MultiLine[i]);
  out.lines.push_back(digits);
  for (int position = 0; position < 4; ++position) {
    if (settings.TabEnabled[position] != 1) continue;
    const CTabPtr& bar = bars[position];
    if (!bar) {
      // A bar that is missing is written as enabled, with index 1 and no tabs; this reads back as
      // valid on either kind of bar.
      out.lines.insert(out.lines.end(), {"11", "", ""});
      continue;
    }
    std::string captions;
    std::string filters;
    const int32_t count = bar->tabs->Count();
    for (int32_t i = 1; i <= count; ++i) {
      const TabDescription& tab = bar->tabs->Item(i);
      for (const std::string* text : {&tab.TabCaption, &tab.TabFilter}) {
        // A "|" would split the tab into two when the file is read.
        if (text->find('|') != std::string::npos) {
          out.error = Refusal(position, tab.TabCaption, "it holds \"|\".");
          return out;
        }
        // A text that does not survive the round trip through ANSI would read back different.
        if (FromAnsi(ToAnsi(*text)) != *text) {
          out.error =
              Refusal(position, tab.TabCaption, "it holds characters a settings file cannot hold.");
          return out;
        }
      }
      // A lone empty caption would read back as a bar without tabs.
      if (count == 1 && tab.TabCaption.empty()) {
        out.error = Refusal(position, tab.TabCaption, "its caption is empty.");
        return out;
      }
      captions += (i > 1 ? "|" : "") + Flattened(tab.TabCaption);
      filters += (i > 1 ? "|" : "") + Flattened(tab.TabFilter);
    }
    // As when the bar is stored: no tab selected is written, and kept, as the first one.
    if (bar->Index == 0) bar->Index = 1;
    // The enable digit directly followed by the index, e.g. an enabled bar on tab 12 gives "112".
    out.lines.push_back(std::to_string(bar->Enable() == 1 ? 1 : 0) +
                        std::to_string(bar->Index > 0 ? bar->Index : 1));
    out.lines.push_back(captions);
    out.lines.push_back(filters);
  }
  return out;
}

std::string SettingsFileName(const std::string& folderName) {
  std::string name;
  for (char c : folderName) {
    // Each path-forbidden or control character becomes "_", e.g. "A/B" gives "A_B.cfg".
    const bool forbidden = std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos ||
                           static_cast<unsigned char>(c) < 0x20;
    name += forbidden ? '_' : c;
  }
  return name + ".cfg";
}

}  // namespace kov
