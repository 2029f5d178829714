// The pictures built into a module's resources: each one a PNG (RCDATA named PICTURE_ and the
// picture's name),
// decoded with GDI+, which every Windows since XP has, onto the dialog face colour.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "win32/dialogs/PictureSource.h"

namespace kov::win32 {

class ResourcePictures : public PictureSource {
 public:
  // The pictures of the module this code is linked into.
  ResourcePictures();
  ~ResourcePictures() override;
  ResourcePictures(const ResourcePictures&) = delete;
  ResourcePictures& operator=(const ResourcePictures&) = delete;

  HBITMAP Bitmap(const std::string& name) const override;

 private:
  HMODULE module_;
  mutable ULONG_PTR gdiplus_ = 0;
  mutable std::map<std::string, HBITMAP> bitmaps_;
};

}  // namespace kov::win32
