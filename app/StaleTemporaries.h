// Temporary files of runs that died before renaming them: a file is written as
// "NAME.<process>-<random>.tmp" (TemporaryNameFor) and renamed over NAME, and SQLite keeps
// "-wal", "-shm" and "-journal" files beside a database it builds under such a name. A kill or a
// file-size limit in between leaves them behind; the next run on the profile removes them.
#pragma once

#include <string>
#include <vector>

namespace kov::sim {

// Removes the temporaries in `folder` whose process no longer runs: of the files named in `names`
// only, or of any file when `names` is empty. Temporaries of a running process, this one
// included, are left alone. Returns the paths removed; what cannot be removed is left.
std::vector<std::string> RemoveStaleTemporaries(const std::string& folder,
                                                const std::vector<std::string>& names = {});

}  // namespace kov::sim
