// The wizard analyses a folder with the analyzer of its item type; mail folders are analysed by
// sender, except the Sent Items folder, which is analysed by recipient.
#pragma once

#include <memory>

#include "host/Folder.h"
#include "wizard/CWizard.h"

namespace kov {

// The analyzer for the folder (its Folder already set), or null for an item type the wizard
// does not analyse (journal, or a folder that is not set).
std::unique_ptr<CWizard> AnalyzerFor(const host::FolderPtr& folder);

}  // namespace kov
