#include "win32/host/ButtonFaces.h"

#include <olectl.h>

namespace kov::win32 {
namespace {

// A copy of the bitmap the picture object can own: the screen's format for the picture, one bit
// per pixel for the mask. Null when the bitmap cannot be copied.
HBITMAP CopyOf(HBITMAP source, bool monochrome) {
  BITMAP info{};
  if (source == nullptr || GetObjectW(source, sizeof info, &info) == 0) return nullptr;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP copy = monochrome ? CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr)
                            : CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
  if (copy != nullptr && from != nullptr && to != nullptr) {
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    // Into one bit per pixel, the source's background colour becomes white and every other
    // colour black.
    SetBkColor(from, RGB(255, 255, 255));
    const BOOL copied = BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(to, oldTo);
    SelectObject(from, oldFrom);
    if (!copied) {
      DeleteObject(copy);
      copy = nullptr;
    }
  }
  if (to != nullptr) DeleteDC(to);
  if (from != nullptr) DeleteDC(from);
  ReleaseDC(nullptr, screen);
  return copy;
}

Dispatch FaceOver(HBITMAP owned) {
  if (owned == nullptr) return Dispatch();
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_BITMAP;
  desc.bmp.hbitmap = owned;
  IPictureDisp* picture = nullptr;
  if (FAILED(OleCreatePictureIndirect(&desc, IID_IPictureDisp, TRUE,
                                      reinterpret_cast<void**>(&picture))) ||
      picture == nullptr) {
    DeleteObject(owned);
    return Dispatch();
  }
  Dispatch face(picture);
  picture->Release();
  return face;
}

}  // namespace

Dispatch PictureFace(HBITMAP bitmap) { return FaceOver(CopyOf(bitmap, false)); }

Dispatch MaskFace(HBITMAP bitmap) { return FaceOver(CopyOf(bitmap, true)); }

}  // namespace kov::win32
