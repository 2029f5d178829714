// A vCard file through libvformat: refused as a whole with a reason, or every card read into a
// contact or left out with a reason.
#include "FuzzCheck.h"
#include "outlook/import/ContactImport.h"

using namespace kov::outlook::import;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImportedItems items;
  try {
    items = ParseVCards(kov::fuzz::Text(data, size));
  } catch (const ImportFormatError& e) {
    kov::fuzz::Check(*e.what() != '\0', "a refused vCard file says why");
    return 0;
  }
  kov::fuzz::Check(!items.items.empty() || !items.skipped.empty(),
                   "an accepted vCard file gives a contact or a card left out");
  for (const auto& item : items.items) {
    kov::fuzz::Check(item.Find(kov::outlook::Prop::FullName) != nullptr,
                     "a contact has a full name");
  }
  for (const auto& skipped : items.skipped) {
    kov::fuzz::Check(!skipped.what.empty() && !skipped.why.empty(),
                     "a card left out is named with a reason");
  }
  return 0;
}
