// Where a dialog's pictures come from: a bitmap for a picture's name (the names forms, the tab
// bar and the command bars give their pictures), kept by the source for as long as it lives.
#pragma once

#include <windows.h>

#include <string>

namespace kov::win32 {

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Null when there is no picture of that name.
  virtual HBITMAP Bitmap(const std::string& name) const = 0;
};

}  // namespace kov::win32
