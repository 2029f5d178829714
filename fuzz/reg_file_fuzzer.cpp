// The registry file reader: any text is either refused with RegFileError or read into a tree
// that writes back to a file reading as the same tree.
#include "FuzzCheck.h"
#include "windows/RegFile.h"

using kov::substitute::FormatRegFile;
using kov::substitute::ParseRegFile;
using kov::substitute::RegFileError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = kov::fuzz::Text(data, size);
  std::string written;
  try {
    written = FormatRegFile(ParseRegFile(text, "fuzz.reg"));
  } catch (const RegFileError& e) {
    kov::fuzz::Check(e.Line() >= 0, "a refusal names a line");
    return 0;
  }
  std::string again;
  try {
    again = FormatRegFile(ParseRegFile(written, "written.reg"));
  } catch (const RegFileError& e) {
    kov::fuzz::Check(false, "a written registry file reads back", e.what() + ("\n" + written));
  }
  kov::fuzz::Check(again == written, "a written registry file reads back as the same tree",
                   written + "\n----\n" + again);
  return 0;
}
