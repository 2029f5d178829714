// An mbox file: refused as a whole with a reason, or cut into messages of which each is read
// into an item or left out with a reason, in order and none lost.
#include "FuzzCheck.h"
#include "outlook/import/MailImport.h"

using namespace kov::outlook::import;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = kov::fuzz::Text(data, size);
  std::vector<MboxMessage> messages;
  try {
    messages = SplitMbox(bytes);
  } catch (const ImportFormatError& e) {
    kov::fuzz::Check(*e.what() != '\0', "a refused mbox file says why");
    try {
      ParseMbox(bytes);
    } catch (const ImportFormatError&) {
      return 0;
    }
    kov::fuzz::Check(false, "the whole file is refused where splitting it is");
  }
  kov::fuzz::Check(!messages.empty(), "an accepted mbox file holds a message");
  int line = 0;
  for (const auto& message : messages) {
    kov::fuzz::Check(message.line > line, "messages are found in the order of their lines");
    line = message.line;
  }
  const ImportedItems items = ParseMbox(bytes);
  kov::fuzz::Check(items.items.size() + items.skipped.size() == messages.size(),
                   "every message is read or left out");
  for (const auto& skipped : items.skipped) {
    kov::fuzz::Check(!skipped.what.empty() && !skipped.why.empty(),
                     "a message left out is named with a reason");
  }
  return 0;
}
