// The rename question, the two confirmations and the keyword lists editor that several dialogs
// share.
#pragma once

#include <cstdint>
#include <string>

namespace kov {

// The new caption, or "" when the person cancelled.
std::string AskTabCaption(const std::string& caption);
// "Do you want to remove Tab "names"?"; true for Yes.
bool ConfirmRemoveTab(const std::string& names);
// True when the person agrees to merging the selected tabs.
bool ConfirmMergeTabs();
// Opens the keyword lists editor showing list `listIndex` (0 keywords for mail folders, 1 for the
// Sent Items folder, 2 words to ignore in subjects) first.
void ShowKeywordLists(int16_t listIndex);

}  // namespace kov
