#include <filesystem>
#include <fstream>

#include "base/BoundedFile.h"
#include "base/TextFile.h"

namespace kov {

FileBytes ReadBoundedFile(const std::string& path, uint64_t limit) {
  // Windows keeps pipes and devices out of the file system's folders, so a look before opening
  // tells a plain file from the rest.
  FileBytes result;
  const auto fsPath = FsPath(path);
  std::error_code ec;
  const auto status = std::filesystem::status(fsPath, ec);
  if (!std::filesystem::exists(status)) {
    result.fault = FileFault::Missing;
    return result;
  }
  if (!std::filesystem::is_regular_file(status)) {
    result.fault = FileFault::NotAFile;
    return result;
  }
  const auto size = std::filesystem::file_size(fsPath, ec);
  if (!ec && size > limit) {
    result.fault = FileFault::TooLarge;
    return result;
  }
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) {
    result.fault = FileFault::Unreadable;
    return result;
  }
  // Read in pieces up to one byte past the limit, also when the file grew since it was measured.
  std::string bytes;
  char piece[64 * 1024];
  while (bytes.size() <= limit) {
    in.read(piece, sizeof piece);
    bytes.append(piece, static_cast<size_t>(in.gcount()));
    if (!in) break;
  }
  if (in.bad()) {
    result.fault = FileFault::Unreadable;
    return result;
  }
  if (bytes.size() > limit) {
    result.fault = FileFault::TooLarge;
    return result;
  }
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace kov
