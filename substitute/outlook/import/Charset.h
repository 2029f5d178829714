// Text from mail and address books arrives in whatever charset its writer used; inside the
// system it is UTF-8, and a store file refuses anything else, so every imported text passes here.
#pragma once

#include <string>
#include <string_view>

namespace kov::outlook::import {

// The bytes as UTF-8: converted from `charset` when one is named and known; otherwise kept when
// they already are UTF-8, and read as the Windows code page older writers used when they are not.
std::string ToUtf8(std::string_view bytes, std::string_view charset = {});

}  // namespace kov::outlook::import
