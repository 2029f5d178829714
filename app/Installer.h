// Installs the add-in into a profile as its setup would: the module and its home page into the
// add-in's folder, its classes registered by ProgID, and its entry in the host's list of add-ins
// to load at start.
#pragma once

#include <string>

namespace kov::sim {

// Copies Kovelin.so and KovelinOrganizer.html from `programFolder` (where the build puts them)
// into `addinFolder` and registers them; writes example keyword lists where there are none yet.
// Returns "" when the add-in is installed, otherwise what failed (a file missing from the
// program's folder, a copy the disk refused, the registry), naming the file and the reason.
std::string InstallAddin(const std::string& programFolder, const std::string& addinFolder);

}  // namespace kov::sim
