#include "base/TextFile.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <fstream>
#include <random>

#include "base/BoundedFile.h"
#include "base/ComError.h"
#include "base/Text.h"

namespace kov {
namespace {

[[noreturn]] void RaiseOpenFailure(const std::filesystem::path& path) {
  std::error_code ec;
  const auto parent = path.parent_path();
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
    throw ComError::Vb(vberr::PathNotFound);
  }
  throw ComError::Vb(vberr::PathFileAccessError);
}

std::ofstream OpenForWriting(const std::string& path, std::ios::openmode mode) {
  const auto fsPath = FsPath(path);
  std::ofstream out(fsPath, std::ios::binary | mode);
  if (!out) RaiseOpenFailure(fsPath);
  return out;
}

void Finish(std::ofstream& out) {
  out.flush();
  if (!out) throw ComError::Vb(vberr::PathFileAccessError);
}

}  // namespace

std::filesystem::path FsPath(const std::string& utf8Path) {
  return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

std::vector<std::string> ReadTextLines(const std::string& path, uint64_t limit) {
  const FileBytes file = ReadBoundedFile(path, limit);
  if (file.fault == FileFault::Missing || file.fault == FileFault::NotAFile) {
    throw ComError::Vb(vberr::FileNotFound);
  }
  if (file.fault != FileFault::None) throw ComError::Vb(vberr::PathFileAccessError);
  const std::string& bytes = file.bytes;
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(FromAnsi(std::string_view(bytes).substr(start, i - start)));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.push_back(FromAnsi(std::string_view(bytes).substr(start)));
  return lines;
}

std::string TemporaryNameFor(const std::string& path) {
  // The process id tells apart programs running now, the random part a process from an earlier
  // one that had the same id; within a process the one user-interface thread writes a file at a
  // time.
  static const uint64_t random = [] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }();
#ifdef _WIN32
  const auto process = static_cast<uint64_t>(_getpid());
#else
  const auto process = static_cast<uint64_t>(::getpid());
#endif
  return path + "." + std::to_string(process) + "-" + std::to_string(random) + ".tmp";
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines) {
  // The lines go to a temporary file first, so that a failure half-way (a full disk, a killed
  // process) leaves the old file whole instead of cut short.
  const std::string temporary = TemporaryNameFor(path);
  {
    std::ofstream out = OpenForWriting(temporary, std::ios::trunc);
    for (const auto& line : lines) out << ToAnsi(line) << "\r\n";
    try {
      Finish(out);
    } catch (...) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(FsPath(temporary), ec);
      throw;
    }
  }
  std::error_code ec;
  std::filesystem::rename(FsPath(temporary), FsPath(path), ec);
  if (ec) {
    std::filesystem::remove(FsPath(temporary), ec);
    throw ComError::Vb(vberr::PathFileAccessError);
  }
}

void AppendTextLine(const std::string& path, const std::string& line) {
  std::ofstream out = OpenForWriting(path, std::ios::app);
  out << ToAnsi(line) << "\r\n";
  Finish(out);
}

}  // namespace kov
