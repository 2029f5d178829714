/*
 * Proposes tabs for a contact folder in four ways: one tab per letter A to Z over the full name,
 * or the most frequent companies, countries or cities. ActionAnalize hands the chosen mode to
 * RunAnalysis with the contact item class and four as the mode count. RunAnalysis then calls back
 * into the lambda, which picks PrepareAlphabet or PrepareField. Each filter template holds a #
 * where AddResult puts the row's value.
 */
#include "wizard/CWizardContacts.h"

#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/ProcessState.h"
#include "wizard/ItemAnalysis.h"

namespace kov {
namespace {

// Splitting on "|" gives 26 single letters, and each becomes one tab, in this order.
constexpr const char* kAlphabet = "A|B|C|D|E|F|G|H|I|J|K|L|M|N|O|P|Q|R|S|T|U|V|W|X|Y|Z";
// The pattern is '#%' with no leading %, so a tab matches full names that start with its letter
// rather than names that merely contain it.
constexpr const char* kFullNameStartsWith = "\"urn:schemas:contacts:cn\" LIKE '#%'";
constexpr const char* kCompany = "\"urn:schemas:contacts:o\" LIKE '%#%'";
// Four country properties joined by OR, one for each of the four address fields that mode 2 reads,
// so the tab's filter can find a country in any address that counted it.
constexpr const char* kCountry =
    "\"urn:schemas:contacts:co\" LIKE '%#%' OR \"urn:schemas:contacts:mailingcountry\" LIKE "
    "'%#%' OR \"urn:schemas:contacts:homeCountry\" LIKE '%#%' OR "
    "\"urn:schemas:contacts:othercountry\" LIKE '%#%'";
constexpr const char* kCity =
    "\"urn:schemas:contacts:l\" LIKE '%#%' OR \"urn:schemas:contacts:mailingcity\" LIKE '%#%' "
    "OR \"urn:schemas:contacts:homeCity\" LIKE '%#%' OR \"urn:schemas:contacts:othercity\" LIKE "
    "'%#%'";

}  // namespace

StepContent CWizardContacts::StepInfo(int16_t step) {
  return AnalyzerStepContent(
      step,
      {AnalysisMode(
           "Alphabet Tabs",
           "Sets English alphabet as Tabs (i.e. sets the filters by first letter of Full Name)",
           false),
       AnalysisMode("Frequent Companies", "Analyzes Contacts by frequent Companies", true),
       AnalysisMode("Frequent Countries", "Analyzes Contacts by frequent Countries", true),
       AnalysisMode("Frequent Cities", "Analyzes Contacts by frequent Cities", true)});
}

bool CWizardContacts::ActionAnalize(int16_t mode, forms::Label* /*label*/,
                                    forms::ProgressBar* progress) {
  return RunAnalysis(folder_, host::olContactItem, mode, 4, "CWizardContacts.ActionAnalize",
                     progress, [&] {
                       // The default branch covers mode 3 (cities) and any other mode that
                       // RunAnalysis passes into this lambda.
                       switch (mode) {
                         case 0:
                           return PrepareAlphabet(progress);
                         case 1:
                           return PrepareField(progress, kCompany, {"CompanyName"});
                         case 2:
                           return PrepareField(progress, kCountry,
                                               {"BusinessAddressCountry", "HomeAddressCountry",
                                                "MailingAddressCountry", "OtherAddressCountry"});
                         default:
                           return PrepareField(progress, kCity,
                                               {"BusinessAddressCity", "HomeAddressCity",
                                                "MailingAddressCity", "OtherAddressCity"});
                       }
                     });
}

// No handler of its own: a failure is the analysis's, logged by ActionAnalize.
bool CWizardContacts::PrepareAlphabet(forms::ProgressBar* progress) {
  AnalysisProgress steps(progress, *this);
  const auto letters = Split(kAlphabet, "|");
  steps.Start(static_cast<int32_t>(letters.size()));
  for (const auto& letter : letters) {
    std::string value = letter;
    std::string tooltip;
    AddResult(value, kFullNameStartsWith, steps.Rank(), tooltip);
    // When Advance returns true, the loop stops and the method returns false; the letters already
    // added are not taken out here.
    if (steps.Advance()) return false;
  }
  return true;
}

bool CWizardContacts::PrepareField(forms::ProgressBar* progress, const std::string& filterTemplate,
                                   const std::vector<std::string>& fields) {
  AnalysisProgress steps(progress, *this);
  auto items = folder_->Items();
  const int32_t count = items->Count();
  // An empty folder gives false with no rows, before the progress bar is touched.
  if (count == 0) return false;
  try {
    // The bar gets count + 1 steps. A failure here is logged and the scan goes on without it.
    steps.Start(count + 1);
  } catch (...) {
    HandleError(G().gobjLib.get(), "CWizardContacts.PrepareField");
  }
  CacheColumns(*items, fields);
  ItemFields texts(items, fields);
  // Contacts that lack a field, or whose field cannot be read, are simply not counted for it.
  for (size_t field = 0; field < fields.size(); ++field) {
    // Restart resets the bar for each field. With 10 contacts and the four country fields, the bar
    // runs from 0 to 10 four times, for 40 reads in all.
    steps.Restart();
    // Item indexes are 1-based, running from 1 to count inclusive.
    for (int32_t index = 1; index <= count; ++index) {
      try {
        std::string value = texts.Text(index, field);
        std::string tooltip;
        // Each read passes weight 1 to AddResult, once per field, so a contact with the same city
        // in two address fields is passed twice.
        AddResult(value, filterTemplate, 1, tooltip);
      } catch (...) {
      }
      if (steps.Advance()) return false;
    }
  }
  return true;
}

}  // namespace kov
