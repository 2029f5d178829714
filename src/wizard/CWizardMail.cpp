#include "wizard/CWizardMail.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "core/ProcessState.h"
#include "forms/Controls.h"
#include "host/ClassRegistry.h"
#include "os/OsServices.h"
#include "wizard/ItemAnalysis.h"

namespace kov {
namespace {

constexpr const char* kMailKeywords = "WordsMailItems.txt";

// The status tabs: captions and filters in the same order, "|" between entries.
constexpr const char* kStatusCaptions =
    "Unread|Unread flagged|Flagged|Flagged uncompleted|Completed|With attachments";
constexpr const char* kStatusFilters =
    "\"urn:schemas:httpmail:read\" = 0|"
    "\"urn:schemas:httpmail:read\" = 0 AND "
    "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" > 0|"
    "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" = 2|"
    "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" = 2|"
    "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" = 1|"
    "\"urn:schemas:httpmail:hasattachment\" = 1";

// Characters that end a word of a subject. The second set goes only after the first pass over
// the ignore list, so that entries written with brackets or a colon ("Re[2]:") still match.
constexpr const char* kFirstSeparators = "( ) , ! . / \\ \" & ' ; ?";
constexpr const char* kSecondSeparators = "[ ] :";

std::string SubjectOf(const host::Item& item, const std::string& /*field*/) {
  return item.Subject();
}

void StartProgress(forms::ProgressBar* progress, int32_t max) {
  if (progress == nullptr) return;
  progress->Max = max;
  progress->Value = 0;
}

// Removes every whole-word occurrence of every entry, again and again until nothing changes: one
// left-to-right pass leaves the second of two adjacent occurrences, and removing one entry can
// bring two occurrences of another together.
void RemoveIgnored(std::string& s, const std::vector<std::string>& entries) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (const auto& entry : entries) {
      const std::string word = " " + entry + " ";
      for (;;) {
        std::string next = Replace(s, word, " ", Compare::Text);
        if (next == s) break;
        s = std::move(next);
        changed = true;
      }
    }
  }
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

// What the replacements give when no ignore entry holds a blank. Such an entry can only match a
// whole piece between blanks, and taking a piece out never joins two others into a new one, so
// the repeated replacements end with exactly the pieces whose folded spelling is not listed.
// The separators are single ASCII bytes, which valid UTF-8 holds only as themselves; text that
// is not valid UTF-8 is first made what the replacements would have made of it.
std::vector<std::string> SubjectWordsByPiece(const std::string& subject,
                                             const std::unordered_set<std::string>& folded) {
  std::string s = " " + subject + " ";
  if (!IsAscii(s)) s = FromCodePoints(ToCodePoints(s));
  std::string first = kFirstSeparators;
  std::erase(first, ' ');
  std::string second = kSecondSeparators;
  std::erase(second, ' ');
  auto listed = [&folded](std::string_view piece) { return folded.contains(LCase(piece)); };
  // Calls `visit` for every non-empty piece of `text` between blanks.
  auto pieces = [](std::string_view text, auto&& visit) {
    while (!text.empty()) {
      const size_t end = std::min(text.find(' '), text.size());
      if (end > 0) visit(text.substr(0, end));
      text.remove_prefix(std::min(end + 1, text.size()));
    }
  };
  for (auto& c : s) {
    if (first.find(c) != std::string::npos) c = ' ';
  }
  std::vector<std::string> words;
  pieces(s, [&](std::string_view piece) {
    if (listed(piece)) return;
    std::string part(piece);
    for (auto& c : part) {
      if (second.find(c) != std::string::npos) c = ' ';
    }
    pieces(part, [&](std::string_view word) {
      if (Len(word) > 1 && !listed(word)) words.emplace_back(word);
    });
  });
  return words;
}

void BlankOut(std::string& s, const char* separators) {
  for (const auto& c : Split(separators, " ")) s = Replace(s, c, " ");
}

// The keyword list's path: its exact name beside the add-in, or another spelling of it there.
std::string KeywordListPath(const std::string& fileName) {
  const std::string folder = os::AddinFolder();
  // Without the add-in's folder the bare name would land wherever the host runs.
  if (folder.empty()) throw ComError::Vb(vberr::PathNotFound);
  const std::string exact = os::JoinPath(folder, fileName);
  std::error_code ec;
  if (std::filesystem::exists(FsPath(exact), ec)) return exact;
  for (std::filesystem::directory_iterator it(FsPath(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::u8string name = it->path().filename().u8string();
    if (TextEquals(std::string(name.begin(), name.end()), fileName)) {
      return os::JoinPath(folder, std::string(name.begin(), name.end()));
    }
  }
  return exact;
}

}  // namespace

namespace mailwizard {

void LogFailure(const std::string& point) {
  ProcessState* state = CurrentProcessState();
  try {
    HandleError(state != nullptr ? state->gobjLib.get() : nullptr, point);
  } catch (...) {
    // The log itself failed; the analysis goes on without the line.
  }
}

std::vector<std::string> IgnoreEntries(const std::vector<std::string>& wordsToIgnore) {
  std::vector<std::string> entries;
  for (const auto& line : wordsToIgnore) {
    std::string entry = Trim(line);
    // An empty entry would only merge blanks, and would never stop "changing" nothing.
    if (!entry.empty()) entries.push_back(std::move(entry));
  }
  return entries;
}

IgnoreList PrepareIgnoreList(const std::vector<std::string>& ignoreEntries) {
  IgnoreList list;
  list.entries = ignoreEntries;
  for (const auto& entry : ignoreEntries) {
    if (entry.find(' ') != std::string::npos) list.singleWords = false;
    list.folded.insert(LCase(entry));
  }
  return list;
}

std::vector<std::string> SubjectWords(const std::string& subject,
                                      const std::vector<std::string>& ignoreEntries) {
  return SubjectWords(subject, PrepareIgnoreList(ignoreEntries));
}

std::vector<std::string> SubjectWords(const std::string& subject, const IgnoreList& ignore) {
  if (ignore.singleWords) return SubjectWordsByPiece(subject, ignore.folded);
  const std::vector<std::string>& ignoreEntries = ignore.entries;
  std::string s = " " + subject + " ";
  BlankOut(s, kFirstSeparators);
  RemoveIgnored(s, ignoreEntries);
  BlankOut(s, kSecondSeparators);
  RemoveIgnored(s, ignoreEntries);
  std::vector<std::string> words;
  for (const auto& piece : Split(Trim(s), " ")) {
    std::string word = Trim(piece);
    if (Len(word) > 1) words.push_back(std::move(word));
  }
  return words;
}

std::vector<std::string> ReadKeywordList(const std::string& fileName, size_t maxLines) {
  const std::string path = KeywordListPath(fileName);
  std::error_code ec;
  if (!std::filesystem::exists(FsPath(path), ec)) {
    // Created empty so that the keyword editor finds the list where the wizard looks for it.
    const std::string temporary = TemporaryNameFor(path);
    WriteTextLines(temporary, {});
    std::filesystem::rename(FsPath(temporary), FsPath(path), ec);
    if (ec) {
      std::filesystem::remove(FsPath(temporary), ec);
      throw ComError::Vb(vberr::PathFileAccessError);
    }
  }
  std::vector<std::string> lines = ReadTextLines(path);
  if (lines.size() > maxLines) lines.resize(maxLines);
  for (auto& line : lines) line = Trim(line);
  return lines;
}

std::string KeywordFilter(const std::string& line, const std::string& filterTemplate) {
  const std::vector<std::string> parts = Split(line, "/");
  if (parts.size() <= 1) return filterTemplate;
  // A keyword goes into the pattern as written, made safe for it: an apostrophe doubled so that it
  // stays part of the pattern instead of ending it, a "|" made "%" so that the stored tab keeps it.
  auto fill = [&](const std::string& part) {
    return Replace(filterTemplate, "#%", LikePatternText(part) + "%");
  };
  std::string filter = fill(parts[0]);
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!Trim(parts[i]).empty()) filter += " OR " + fill(parts[i]);
  }
  return filter;
}

bool AddSubjectRows(CWizard& analyzer, const host::FolderPtr& folder, forms::ProgressBar* progress,
                    const std::string& filterTemplate, const std::vector<std::string>& fields,
                    std::string (*readSubject)(const host::Item& item, const std::string& field),
                    const std::string& logName) {
  const auto items = folder->Items();
  const int32_t count = items->Count();
  if (count == 0) return false;
  // Read once per analysis, not per item.
  const IgnoreList ignore = PrepareIgnoreList(IgnoreEntries(GetArrayWithWordForEliminate()));
  CacheColumns(*items, fields);
  const auto all = items->All();
  StartProgress(progress, count);
  for (const auto& field : fields) {
    if (progress != nullptr) progress->Value = 0;
    for (const auto& item : all) {
      int step = 4;
      try {
        const std::string subject = readSubject(*item, field);
        step = 6;
        for (std::string word : SubjectWords(subject, ignore)) {
          std::string tooltip;
          analyzer.AddResult(word, filterTemplate, 1, tooltip);
        }
      } catch (...) {
        // This item's words are lost; the others still count.
        LogFailure(logName + ", Line:" + std::to_string(step));
      }
      if (StepProgress(progress, analyzer)) return false;
    }
  }
  return true;
}

bool AddKeywordRows(CWizard& analyzer, forms::ProgressBar* progress, const std::string& fileName,
                    const std::string& filterTemplate, const std::string& logName) {
  try {
    const std::vector<std::string> lines = ReadKeywordList(fileName, 99);
    const int32_t max = static_cast<int32_t>(lines.size()) + 1;
    StartProgress(progress, max);
    int32_t done = 0;
    for (const auto& line : lines) {
      std::string value = line;
      std::string tooltip;
      // The first keyword comes out on top and the list keeps its own order by rank.
      analyzer.AddResult(value, KeywordFilter(line, filterTemplate), max - done, tooltip);
      ++done;
      if (StepProgress(progress, analyzer)) return false;
    }
    return true;
  } catch (...) {
    LogFailure(logName);
    return false;
  }
}

}  // namespace mailwizard

CWizardMail::CWizardMail() {
  ProcessState* state = CurrentProcessState();
  if (state == nullptr || state->gboolOutlook2003) return;
  try {
    safeItem_ = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
  } catch (...) {
    // Without it no sender can be read: each item is skipped, as an unreadable one is.
  }
}

StepContent CWizardMail::StepInfo(int16_t step) {
  static const std::vector<kov::StepInfo> kModes = {
      {"Frequent Senders", "Analyzes mail by frequent Senders", true, false, 0},
      {"Frequent words in subject",
       "Analyzes mail by frequent words in subject (except for \"Words to ignore\")", true, true,
       2},
      {"User-defined keywords in subject", "Sets user-defined keywords in subject as Tabs", false,
       true, 0},
      {"Unread, Flagged, With Attachments",
       "Sets status of mail (i.e. Unread, Flagged, etc.) as Tabs", false, false, 0},
  };
  return AnalyzerStepContent(step, kModes);
}

bool CWizardMail::ActionAnalize(int16_t mode, forms::Label* /*label*/,
                                forms::ProgressBar* progress) {
  return RunAnalysis(
      folder_, host::olMailItem, mode, 4, "CWizardMail.ActionAnalize", progress, [&] {
        switch (mode) {
          case 0:
            return PrepareField(progress, mailwizard::kSenderTemplate, "SenderName",
                                "SenderEmailAddress");
          case 1:
            return PrepareSubject(progress, mailwizard::kSubjectTemplate, {"Subject"});
          case 2:
            return PreparePredefinedSubject(progress, mailwizard::kSubjectTemplate, {"Subject"});
          default:
            return PrepareSpecial(progress);
        }
      });
}

bool CWizardMail::PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                               const std::string& valueField, const std::string& tooltipField) {
  const auto items = folder_->Items();
  const int32_t count = items->Count();
  if (count == 0) return false;
  const std::string separator = GetUserLocaleInfo(LOCALE_SLIST);
  const bool outlook2003 = G().gboolOutlook2003;
  // The older host's sender comes from the whole item, which a cached collection does not give.
  if (outlook2003) CacheColumns(*items, {valueField, tooltipField});
  StartProgress(progress, count + 1);
  for (const auto& item : items->All()) {
    std::string value;
    std::string tooltip;
    bool read = true;
    try {
      if (outlook2003) {
        value = item->ItemProperty(valueField).ToString();
        tooltip = item->ItemProperty(tooltipField).ToString();
      } else {
        safeItem_->SetItem(item);
        value = safeItem_->Property("SenderName").ToString();
        safeItem_->SetItem(nullptr);
      }
    } catch (...) {
      // Not a mail (a report, a meeting request) or not readable: no sender to count.
      read = false;
    }
    if (read) {
      int step = 4;
      try {
        const std::vector<std::string> parts = Split(value, separator);
        if (parts.size() > 1) {
          // A sender holding the list separator stands for several people.
          for (const auto& part : parts) {
            if (part.empty()) continue;
            std::string one = part;
            std::string tip = part;
            AddResult(one, filterTemplate, 1, tip);
          }
        } else {
          step = 5;
          AddResult(value, filterTemplate, 1, tooltip);
        }
      } catch (...) {
        mailwizard::LogFailure("CWizardMail.PrepareField, Line:" + std::to_string(step) + ",(" +
                               value + ")(" + tooltip + ")");
      }
    }
    if (StepProgress(progress, *this)) return false;
  }
  return true;
}

bool CWizardMail::PrepareSubject(forms::ProgressBar* progress, const std::string& filterTemplate,
                                 const std::vector<std::string>& fields) {
  return mailwizard::AddSubjectRows(*this, folder_, progress, filterTemplate, fields, SubjectOf,
                                    "CWizardMail.PrepareSubject");
}

bool CWizardMail::PreparePredefinedSubject(forms::ProgressBar* progress,
                                           const std::string& filterTemplate,
                                           const std::vector<std::string>& /*fields*/) {
  return mailwizard::AddKeywordRows(*this, progress, kMailKeywords, filterTemplate,
                                    "CWizardMail.PreparePredefinedSubject");
}

bool CWizardMail::PrepareSpecial(forms::ProgressBar* progress) {
  const std::vector<std::string> captions = Split(kStatusCaptions, "|");
  const std::vector<std::string> filters = Split(kStatusFilters, "|");
  const int32_t max = static_cast<int32_t>(captions.size());
  StartProgress(progress, max);
  for (int32_t done = 0; done < max; ++done) {
    try {
      std::string caption = captions[static_cast<size_t>(done)];
      std::string tooltip;
      AddResult(caption, filters[static_cast<size_t>(done)], max - done, tooltip);
    } catch (...) {
      mailwizard::LogFailure("CWizardMail.PrepareSpecial");
    }
    if (StepProgress(progress, *this)) return false;
  }
  return true;
}

}  // namespace kov
