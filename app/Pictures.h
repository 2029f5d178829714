// Names of the pictures the page draws that no control of the add-in carries itself. Every
// picture is served as /pictures/NAME.png, drawn from pictures/NAME.svg at build time.
#pragma once

#include <cstdint>
#include <string>

namespace kov::sim {

// The picture of a message box's icon ("vbCritical", "vbQuestion", "vbExclamation",
// "vbInformation"), empty when its style asks for none.
std::string MessageBoxPicture(int32_t style);

}  // namespace kov::sim
