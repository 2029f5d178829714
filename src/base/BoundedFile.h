// Reading a file someone handed the program (a settings file, a keyword list, the home page, mail
// to import): only a plain file is read, and only up to a size the caller names. A named pipe may
// never answer and a device such as /dev/zero never ends; either, reached directly or through a
// link, would hold the program for good or fill its memory.
#pragma once

#include <cstdint>
#include <string>

namespace kov {

enum class FileFault {
  None,
  Missing,     // nothing at the path, or a link to nothing
  NotAFile,    // a folder, a pipe, a device or a socket
  TooLarge,    // more bytes than the caller's limit
  Unreadable,  // no permission, or a read failed
};

struct FileBytes {
  FileFault fault = FileFault::None;
  std::string bytes;  // the whole file when `fault` is None, else empty
};

// Reads the whole file at the UTF-8 `path` when it is a plain file of at most `limit` bytes.
// Never blocks on a pipe and never reads more than `limit` + 1 bytes, also when the file grows
// while it is read.
FileBytes ReadBoundedFile(const std::string& path, uint64_t limit);

// What a person reads after the path: "does not exist", "is not a file", "is larger than 16 MB",
// "cannot be read"; empty for None.
std::string FileFaultText(FileFault fault, uint64_t limit);

}  // namespace kov
