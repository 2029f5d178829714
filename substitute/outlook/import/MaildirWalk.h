// The message files of a Maildir tree, found without ever leaving it: a link is followed only to
// a file inside the tree, and whatever is left out (a link elsewhere or to nothing, a folder that
// cannot be read, something that is no file) is named by its path inside the tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "outlook/import/ImportedItems.h"

namespace kov::outlook::import {

struct MaildirFile {
  std::filesystem::path path;  // where it stands in the tree, as found
  std::string name;            // that path inside the tree, as a person is told it
  std::filesystem::path read;  // what to read: the same, or the file a link inside names
};

struct MaildirTree {
  bool maildir = false;            // a cur/ or new/ folder was found
  std::vector<MaildirFile> files;  // in the order of their paths; names starting "." left out
  std::vector<SkippedEntry> skipped;
};

// Walks the folder `root` (a path as the person gave it), which the caller has found to be one.
// Raises nothing: what cannot be read is among `skipped`.
MaildirTree WalkMaildir(const std::filesystem::path& root);

}  // namespace kov::outlook::import
