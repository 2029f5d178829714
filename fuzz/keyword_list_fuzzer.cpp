// The keyword lists and the words-to-ignore list as the wizard reads them: any file reads into
// lines; the subject words found with the ignore entries looked up one piece at a time are those
// the repeated whole-word replacements find; and every keyword line gives a tab filter that the
// view control accepts.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FuzzCheck.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "core/ProcessState.h"
#include "outlook/DaslFilter.h"
#include "wizard/CWizard.h"
#include "wizard/CWizardMail.h"

namespace {

// The list file; one per process, so that parallel fuzzing jobs do not share it.
const std::string& ListPath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("kovelin-fuzz-keywords-" + std::to_string(getpid()) + ".txt"))
                                      .string();
  return path;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += "[" + word + "]";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string subject = input.ConsumeRandomLengthString(512);
  const std::string file = input.ConsumeRemainingBytesAsString();
  {
    std::ofstream out(ListPath(), std::ios::binary | std::ios::trunc);
    out << file;
  }
  kov::ProcessState state;
  kov::ScopedProcessState installed(state);

  const std::vector<std::string> lines = kov::ReadTextLines(ListPath());

  const std::vector<std::string> entries = kov::mailwizard::IgnoreEntries(lines);
  const kov::mailwizard::IgnoreList ignore = kov::mailwizard::PrepareIgnoreList(entries);
  const std::vector<std::string> words = kov::mailwizard::SubjectWords(subject, ignore);
  for (const auto& word : words) {
    kov::fuzz::Check(kov::Len(word) > 1, "a subject word has two characters or more", word);
    kov::fuzz::Check(!ignore.folded.contains(kov::LCase(word)), "an ignored word is not counted",
                     word);
  }
  if (ignore.singleWords) {
    kov::mailwizard::IgnoreList replacing = ignore;
    replacing.singleWords = false;
    const std::vector<std::string> slow = kov::mailwizard::SubjectWords(subject, replacing);
    kov::fuzz::Check(
        words == slow, "looking pieces up finds the words the replacements find",
        "subject: " + subject + "\nby piece: " + Join(words) + "\nby replacement: " + Join(slow));
  }

  kov::CWizard analyzer;
  for (size_t i = 0; i < lines.size() && i < 999; ++i) {
    std::string value = kov::Trim(lines[i]);
    if (value.empty()) continue;
    const std::string filter =
        kov::mailwizard::KeywordFilter(value, kov::mailwizard::kSubjectTemplate);
    std::string tooltip;
    analyzer.AddResult(value, filter, 0, tooltip);
  }
  for (const auto* row : analyzer.Results().Rows()) {
    try {
      kov::outlook::DaslFilter::Compile(row->Filter);
    } catch (const kov::outlook::DaslError& e) {
      kov::fuzz::Check(false, "a keyword's tab filter is one the view control accepts",
                       row->Value + "\n" + row->Filter + "\n" + e.what());
    }
  }
  return 0;
}
