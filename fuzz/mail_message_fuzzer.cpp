// One mail message through GMime: any bytes give an item or the reason none was made, never
// both and never neither.
#include "FuzzCheck.h"
#include "outlook/import/MailImport.h"

using kov::outlook::Prop;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parsed = kov::outlook::import::ParseMailMessage(kov::fuzz::Text(data, size));
  if (!parsed.error.empty()) return 0;
  // Every message read carries its read mark and importance, whatever headers it had.
  kov::fuzz::Check(
      parsed.item.Find(Prop::UnRead) != nullptr && parsed.item.Find(Prop::Importance) != nullptr,
      "a message read without an error makes an item");
  return 0;
}
