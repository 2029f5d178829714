// The store file reader: any text is either refused with StoreFileError or read into stores that
// write back to a file reading as the same stores.
#include "FuzzCheck.h"
#include "outlook/StoreFile.h"

using kov::outlook::FormatStore;
using kov::outlook::ParseStore;
using kov::outlook::StoreFileError;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = kov::fuzz::Text(data, size);
  std::string written;
  try {
    written = FormatStore(ParseStore(text, "fuzz.json"));
  } catch (const StoreFileError&) {
    return 0;
  }
  std::string again;
  try {
    again = FormatStore(ParseStore(written, "written.json"));
  } catch (const StoreFileError& e) {
    kov::fuzz::Check(false, "a written store file reads back", e.what() + ("\n" + written));
  }
  kov::fuzz::Check(again == written, "a written store file reads back as the same stores",
                   written + "\n----\n" + again);
  return 0;
}
