// CWizardMail proposes tabs for a mail folder: its frequent senders, the frequent words of its
// subjects, the user's own subject keywords, the mail states (unread, flagged, ...) or its views.
// The subject and keyword pieces are shared with CWizardSentItems and declared at the end.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/Cdo.h"
#include "host/Folder.h"
#include "model/CTab.h"
#include "wizard/CWizard.h"

namespace kov {

class CWizardMail : public CWizard {
 public:
  // Mode numbers as ActionAnalize takes them; any number from ModeViews on runs the views mode.
  enum Mode : int16_t {
    ModeSenders = 0,
    ModeSubjectWords = 1,
    ModeKeywords = 2,
    ModeStatus = 3,
    ModeViews = 4,
  };

  // On the 2002 host the senders are read through the safe mail item, made here once and reused
  // for every item.
  CWizardMail();

  void SetFolder(const host::FolderPtr& folder) override { folder_ = folder; }
  void SetCTab(const CTabPtr& bar) override { bar_ = bar; }
  StepContent StepInfo(int16_t step) override;
  std::string PicPrefix() const override { return "M"; }
  // False with an empty table when no folder is set or the folder does not hold mail. Never
  // raises: failures are logged.
  bool ActionAnalize(int16_t mode, forms::Label* label, forms::ProgressBar* progress) override;
  // The table is cleared through the base at the start of every analysis; clearing it from
  // outside would drop what the dialog is editing.
  void ClearResults() override {}

  // The mode procedures. Each returns false when there was nothing to analyse or the analysis
  // was cancelled; the rows found until then stay in the table.
  bool PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                    const std::string& valueField, const std::string& tooltipField);
  bool PrepareSubject(forms::ProgressBar* progress, const std::string& filterTemplate,
                      const std::vector<std::string>& fields);
  bool PreparePredefinedSubject(forms::ProgressBar* progress, const std::string& filterTemplate,
                                const std::vector<std::string>& fields);
  bool PrepareSpecial(forms::ProgressBar* progress);

 private:
  host::FolderPtr folder_;
  Ref<host::SafeMailItem> safeItem_;
};

// Pieces of the mail analyses shared by CWizardMail and CWizardSentItems.
namespace mailwizard {

inline constexpr const char* kSenderTemplate =
    "\"urn:schemas:httpmail:fromname\" LIKE '%#%' OR "
    "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%#%'";
inline constexpr const char* kRecipientTemplate =
    "\"urn:schemas:httpmail:displayto\" LIKE '%#%' OR "
    "\"urn:schemas:httpmail:displaycc\" LIKE '%#%'";
inline constexpr const char* kSubjectTemplate = "\"urn:schemas:httpmail:subject\" LIKE '%#%'";

// The words-to-ignore entries as the subject analysis matches them: trimmed, empty ones left out.
std::vector<std::string> IgnoreEntries(const std::vector<std::string>& wordsToIgnore);

// The words of one subject that the frequent-words mode counts: the subject's separators become
// blanks, every ignored entry standing as a whole word is removed (letter case ignored), and the
// remaining pieces of two characters or more are the words, in subject order.
std::vector<std::string> SubjectWords(const std::string& subject,
                                      const std::vector<std::string>& ignoreEntries);

// The ignore entries made ready once per analysis, so that each subject costs a look-up per
// word instead of a pass over the whole list.
struct IgnoreList {
  std::vector<std::string> entries;
  // The entries in folded letter case; used only when no entry holds a blank.
  std::unordered_set<std::string> folded;
  bool singleWords = true;
};
IgnoreList PrepareIgnoreList(const std::vector<std::string>& ignoreEntries);
std::vector<std::string> SubjectWords(const std::string& subject, const IgnoreList& ignore);

// The first `maxLines` lines of a keyword list beside the add-in (its name matched without regard
// to letter case, as Windows does), trimmed. A missing list is created empty. Raises when the
// list cannot be read.
std::vector<std::string> ReadKeywordList(const std::string& fileName, size_t maxLines);

// The filter of one keyword line: a line naming alternatives ("Invoice/Bill") tests the subject
// for any of them; a single keyword gets the template back for AddResult to fill.
std::string KeywordFilter(const std::string& line, const std::string& filterTemplate);

// Runs the frequent-words mode over `folder`: one count per word of every item's subject, read by
// `readSubject` from the item and the field name.
bool AddSubjectRows(CWizard& analyzer, const host::FolderPtr& folder, forms::ProgressBar* progress,
                    const std::string& filterTemplate, const std::vector<std::string>& fields,
                    std::string (*readSubject)(const host::Item& item, const std::string& field),
                    const std::string& logName);

// Runs the user-defined keyword mode: one row per line of the list, in file order.
bool AddKeywordRows(CWizard& analyzer, forms::ProgressBar* progress, const std::string& fileName,
                    const std::string& filterTemplate, const std::string& logName);

// Logs the exception being handled under `point`; safe when no process state is installed.
void LogFailure(const std::string& point);

}  // namespace mailwizard
}  // namespace kov
