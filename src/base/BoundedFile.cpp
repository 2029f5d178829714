/*
 * Turns a FileFault from a bounded file read into the words shown after a path, naming the limit
 * for TooLarge.
 */
#include "base/BoundedFile.h"

namespace kov {

std::string FileFaultText(FileFault fault, uint64_t limit) {
  switch (fault) {
    case FileFault::None:
      return "";
    case FileFault::Missing:
      return "does not exist";
    case FileFault::NotAFile:
      return "is not a file";
    case FileFault::TooLarge: {
      constexpr uint64_t kMegabyte = 1024 * 1024;
      // Whole mebibytes read as MB: 16777216 gives "is larger than 16 MB", 1000 gives "1000
      // bytes".
      return "is larger than " + (limit % kMegabyte == 0 ? std::to_string(limit / kMegabyte) + " MB"
                                                         : std::to_string(limit) + " bytes");
    }
    case FileFault::Unreadable:
      break;
  }
  return "cannot be read";
}

}  // namespace kov
