#include "wizard/CWizardSentItems.h"

#include "base/Text.h"
#include "core/ProcessState.h"
#include "forms/Controls.h"
#include "host/ClassRegistry.h"
#include "wizard/CWizardMail.h"
#include "wizard/ItemAnalysis.h"

namespace kov {
namespace {

constexpr const char* kSentKeywords = "WordsSentItems.txt";

std::string SubjectProperty(const host::Item& item, const std::string& field) {
  return item.ItemProperty(field).ToString();
}

}  // namespace

CWizardSentItems::CWizardSentItems() {
  ProcessState* state = CurrentProcessState();
  if (state == nullptr || state->gboolOutlook2003) return;
  try {
    safeItem_ = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
  } catch (...) {
    // Without it no recipient can be read: each item is skipped, as an unreadable one is.
  }
}

StepContent CWizardSentItems::StepInfo(int16_t step) {
  static const std::vector<kov::StepInfo> kModes = {
      {"Frequent Recipients", "Analyzes Sent items by frequent Recipients", true, false, 0},
      {"Frequent words in subject",
       "Analyzes Sent items by frequent words in subject (except for \"Words to ignore\")", true,
       true, 2},
      {"User-defined keywords in subject", "Sets user-defined keywords in subject as Tabs ", false,
       true, 1},
  };
  return AnalyzerStepContent(step, kModes);
}

bool CWizardSentItems::ActionAnalize(int16_t mode, forms::Label* /*label*/,
                                     forms::ProgressBar* progress) {
  return RunAnalysis(
      folder_, host::olMailItem, mode, 3, "CSentItemsWizard.ActionAnalize", progress, [&] {
        switch (mode) {
          case 0:
            return PrepareField(progress, mailwizard::kRecipientTemplate, {"To"});
          case 1:
            return PrepareSubject(progress, mailwizard::kSubjectTemplate, {"Subject"});
          default:
            return PreparePredefinedSubject(progress, mailwizard::kSubjectTemplate, {"Subject"});
        }
      });
}

bool CWizardSentItems::PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                                    const std::vector<std::string>& fields) {
  const auto items = folder_->Items();
  const int32_t count = items->Count();
  if (count == 0) return false;
  const std::string separator = GetUserLocaleInfo(LOCALE_SLIST);
  const bool outlook2003 = G().gboolOutlook2003;
  // The older host's recipients come from the whole item, which a cached collection does not give.
  if (outlook2003) CacheColumns(*items, fields);
  const auto all = items->All();
  if (progress != nullptr) progress->Max = count;
  for (const auto& field : fields) {
    if (progress != nullptr) progress->Value = 0;
    for (const auto& item : all) {
      std::string value;
      bool read = true;
      try {
        if (outlook2003) {
          value = item->ItemProperty(field).ToString();
        } else {
          safeItem_->SetItem(item);
          value = safeItem_->Property("To").ToString();
          safeItem_->SetItem(nullptr);
        }
      } catch (...) {
        // Not a mail or not readable: no recipients to count.
        read = false;
      }
      if (read) {
        try {
          // Recipients come as one text with the list separator between them; the host itself
          // writes "; " between the recipients of its To line, so that separates them too (taken
          // as one, "Anna Berger; Dan O'Brien" would be a tab that shows nobody's mail).
          const std::vector<std::string> parts =
              Split(separator.empty() ? value : Replace(value, ";", separator), separator);
          if (parts.size() > 1) {
            for (const auto& part : parts) {
              if (part.empty()) continue;
              std::string one = part;
              std::string tooltip;
              AddResult(one, filterTemplate, 1, tooltip);
            }
          } else {
            std::string tooltip;
            AddResult(value, filterTemplate, 1, tooltip);
          }
        } catch (...) {
          mailwizard::LogFailure("CSentItemsWizard.PrepareField");
        }
      }
      if (StepProgress(progress, *this)) return false;
    }
  }
  return true;
}

bool CWizardSentItems::PrepareSubject(forms::ProgressBar* progress,
                                      const std::string& filterTemplate,
                                      const std::vector<std::string>& fields) {
  return mailwizard::AddSubjectRows(*this, folder_, progress, filterTemplate, fields,
                                    SubjectProperty, "CSentItemsWizard.PrepareSubject");
}

bool CWizardSentItems::PreparePredefinedSubject(forms::ProgressBar* progress,
                                                const std::string& filterTemplate,
                                                const std::vector<std::string>& /*fields*/) {
  return mailwizard::AddKeywordRows(*this, progress, kSentKeywords, filterTemplate,
                                    "CSentItemsWizard.PreparePredefinedSubject");
}

}  // namespace kov
