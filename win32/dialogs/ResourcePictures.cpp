/*
 * Looks up a named picture in this module's resources and turns it into a bitmap. Each result is
 * cached in bitmaps_ under the UCase form of the name, a null result for a missing picture
 * included. A hit never touches GDI+. A miss starts GDI+ if needed, copies the resource into a
 * stream, decodes it and flattens it onto the button-face colour. The destructor deletes every
 * cached bitmap, then shuts GDI+ down.
 */
#include "win32/dialogs/ResourcePictures.h"

#include <objidl.h>

#include <gdiplus.h>

#include <cstring>

#include "base/Text.h"
#include "win32/WideText.h"
#include "win32/dialogs/ThisModule.h"

namespace kov::win32 {
namespace {

// The PNG resource as a stream GDI+ reads; null when there is no such resource.
IStream* ResourceStream(HMODULE module, const std::string& name) {
  const std::wstring id = ToWide("PICTURE_" + UCase(name));
  HRSRC found = FindResourceW(module, id.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (found == nullptr) return nullptr;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return nullptr;
  // CreateStreamOnHGlobal needs movable global memory it can own, so the resource bytes are copied
  // into a fresh block.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return nullptr;
  std::memcpy(GlobalLock(copy), bytes, size);
  GlobalUnlock(copy);
  IStream* stream = nullptr;
  // TRUE hands the copy to the stream, so Release frees it; when creation fails nothing took it,
  // hence the GlobalFree.
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, &stream))) {
    GlobalFree(copy);
    return nullptr;
  }
  return stream;
}

}  // namespace

ResourcePictures::ResourcePictures() : module_(ThisModule()) {}

ResourcePictures::~ResourcePictures() {
  for (const auto& [name, bitmap] : bitmaps_) {
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  if (gdiplus_ != 0) Gdiplus::GdiplusShutdown(gdiplus_);
}

HBITMAP ResourcePictures::Bitmap(const std::string& name) const {
  // An empty name returns null without being cached.
  if (name.empty()) return nullptr;
  const auto known = bitmaps_.find(UCase(name));
  if (known != bitmaps_.end()) return known->second;
  HBITMAP bitmap = nullptr;
  // Started on first use, never while the module is being loaded.
  if (gdiplus_ == 0) {
    Gdiplus::GdiplusStartupInput input;
    // A failed start leaves gdiplus_ at 0, so a later lookup of another name tries again.
    if (Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr) != Gdiplus::Ok) gdiplus_ = 0;
  }
  if (gdiplus_ != 0) {
    if (IStream* stream = ResourceStream(module_, name)) {
      Gdiplus::Bitmap* picture = Gdiplus::Bitmap::FromStream(stream);
      if (picture != nullptr && picture->GetLastStatus() == Gdiplus::Ok) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // GetHBITMAP fills transparent pixels with the given colour, so pictures blend into the
        // dialog face.
        picture->GetHBITMAP(Gdiplus::Color(GetRValue(face), GetGValue(face), GetBValue(face)),
                            &bitmap);
      }
      delete picture;
      stream->Release();
    }
  }
  // Nulls are cached too, so a missing picture is searched for once; the destructor skips them.
  bitmaps_[UCase(name)] = bitmap;
  return bitmap;
}

}  // namespace kov::win32
