#include "Pictures.h"

#include "forms/ModalDriver.h"

namespace kov::sim {

std::string MessageBoxPicture(int32_t style) {
  // The icon is one value in bits 4 to 6 of the style, not a set of flags: 48 is the
  // exclamation mark, not a stop and a question.
  switch (style & 0x70) {
    case forms::vbCritical:
      return "vbCritical";
    case forms::vbQuestion:
      return "vbQuestion";
    case forms::vbExclamation:
      return "vbExclamation";
    case forms::vbInformation:
      return "vbInformation";
    default:
      return "";
  }
}

}  // namespace kov::sim
