// What an importer hands back from one file or message: the items it read, in the stand-in's own
// item form, and what it left out with the reason. The parsers below this folder are pure (bytes
// in, items out) so that a fuzzer or a test can call them without a store or a file system.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "outlook/StoreModel.h"

namespace kov::outlook::import {

// The input is not of the format asked for at all (an mbox file without a "From " line, a file
// without a single card). Raised before anything is stored.
class ImportFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SkippedEntry {
  std::string what;  // the file, or "message 3 (line 120)", "VJOURNAL 2"
  std::string why;
};

struct ImportedItems {
  // Items carry properties only; entry ids are given when they are stored.
  std::vector<ItemData> items;
  std::vector<SkippedEntry> skipped;
};

}  // namespace kov::outlook::import
