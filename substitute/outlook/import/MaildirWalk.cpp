#include "outlook/import/MaildirWalk.h"

#include <algorithm>
#include <system_error>

namespace kov::outlook::import {
namespace {

namespace fs = std::filesystem;

// Whether `path` is `root` or inside it; both are canonical.
bool IsInside(const fs::path& path, const fs::path& root) {
  auto [end, at] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return end == root.end();
}

}  // namespace

MaildirTree WalkMaildir(const fs::path& given) {
  MaildirTree tree;
  std::error_code ec;
  // "mail/" and "mail" name the same tree, and its entries the same way.
  fs::path root = given.lexically_normal();
  if (!root.has_filename() && root.has_relative_path()) root = root.parent_path();
  const fs::path inside = fs::canonical(root, ec);
  // A name as the person finds it in the tree: never through a link, which would name its target.
  const auto shown = [&](const fs::path& path) { return path.lexically_relative(root).string(); };
  const auto skip = [&](const fs::path& path, std::string why) {
    tree.skipped.push_back({shown(path), std::move(why)});
  };
  // Folders still to read, one after the other, so that a deep tree takes no deep recursion.
  std::vector<fs::path> folders{root};
  while (!folders.empty()) {
    const fs::path folder = std::move(folders.back());
    folders.pop_back();
    fs::directory_iterator it(folder, ec);
    if (ec) {
      // A folder that cannot be read is named; the messages around it still come in.
      skip(folder / "", "cannot be read: " + ec.message());
      continue;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      const fs::path& path = it->path();
      const std::string name = path.filename().string();
      std::error_code entry;
      const fs::file_status status = it->symlink_status(entry);
      if (entry) {
        skip(path, "cannot be read: " + entry.message());
        continue;
      }
      if (fs::is_directory(status)) {
        if (name == "cur" || name == "new") tree.maildir = true;
        folders.push_back(path);
        continue;
      }
      if (name.starts_with(".")) continue;
      if (fs::is_regular_file(status)) {
        tree.files.push_back({path, shown(path), path});
        continue;
      }
      if (!fs::is_symlink(status)) {
        skip(path, "not a file");
        continue;
      }
      const fs::path target = fs::canonical(path, entry);
      if (entry) {
        skip(path, "a link to nothing");
      } else if (inside.empty() || !IsInside(target, inside)) {
        skip(path, "a link out of the Maildir");
      } else if (!fs::is_regular_file(target, entry)) {
        // A linked folder is not walked: it is in the tree already, or links could go round.
        skip(path, "a link to something other than a file");
      } else {
        tree.files.push_back({path, shown(path), target});
      }
    }
    if (ec) skip(folder / "", "cannot be read to the end: " + ec.message());
  }
  std::sort(tree.files.begin(), tree.files.end(),
            [](const MaildirFile& a, const MaildirFile& b) { return a.path < b.path; });
  return tree;
}

}  // namespace kov::outlook::import
