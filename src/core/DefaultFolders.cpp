/*
 * Fills the process state's folder-name fields from the host's namespace. The first five lookups
 * call the host directly and so raise. Junk and the four extra excluded folders go through
 * NameOrEmpty, which turns any failure into an empty name.
 */
#include "core/DefaultFolders.h"

#include "core/ProcessState.h"

namespace kov {
namespace {

std::string NameOrEmpty(const Ref<host::NameSpace>& nameSpace, int32_t folder) {
  // Any exception, whether from the lookup or from Name, counts as a missing folder.
  try {
    return nameSpace->GetDefaultFolder(folder)->Name();
  } catch (...) {
    return "";  // a folder this host does not have adds nothing
  }
}

}  // namespace

void ReadDefaultFolderNames(const Ref<host::NameSpace>& nameSpace) {
  ProcessState& g = G();
  // A raise part-way leaves the names read before it already stored in the state.
  g.gstrSentItems = nameSpace->GetDefaultFolder(host::olFolderSentMail)->Name();
  g.gstrDeletedItems = nameSpace->GetDefaultFolder(host::olFolderDeletedItems)->Name();
  g.gstrDrafts = nameSpace->GetDefaultFolder(host::olFolderDrafts)->Name();
  g.gstrInbox = nameSpace->GetDefaultFolder(host::olFolderInbox)->Name();
  g.gstrOutbox = nameSpace->GetDefaultFolder(host::olFolderOutbox)->Name();
  g.gstrJunk = NameOrEmpty(nameSpace, host::olFolderJunk);
  // An empty Junk name adds nothing to the joined list.
  g.gstrExcludedFolders = g.gstrDeletedItems + g.gstrDrafts + g.gstrJunk + g.gstrOutbox;
  for (int32_t folder : {host::olFolderJournal, host::olFolderConflicts, host::olFolderSyncIssues,
                         host::olFolderServerFailures}) {
    g.gstrExcludedFolders += NameOrEmpty(nameSpace, folder);
  }
}

}  // namespace kov
