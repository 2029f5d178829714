// What a command-bar button's Picture or Mask was handed, as a host sees it: a picture object
// answers IPictureDisp and IPicture, of type PICTYPE_BITMAP, over a bitmap of some size and depth.
#pragma once

#include <olectl.h>

#include <string>

#include "win32/host/Dispatch.h"

namespace kov::wintest {

// "bitmap WxH, N bit" for a bitmap picture object; otherwise what it is instead.
inline std::string DescribeFace(const win32::AutoValue& value) {
  if (value.GetKind() != win32::AutoValue::Kind::Object || value.AsObject().IsNothing()) {
    return "no object";
  }
  IDispatch* object = value.AsObject().Get();
  IPictureDisp* disp = nullptr;
  if (FAILED(object->QueryInterface(IID_IPictureDisp, reinterpret_cast<void**>(&disp)))) {
    return "no IPictureDisp";
  }
  disp->Release();
  IPicture* picture = nullptr;
  if (FAILED(object->QueryInterface(IID_IPicture, reinterpret_cast<void**>(&picture)))) {
    return "no IPicture";
  }
  SHORT type = PICTYPE_UNINITIALIZED;
  OLE_HANDLE handle = 0;
  picture->get_Type(&type);
  picture->get_Handle(&handle);
  picture->Release();
  BITMAP bitmap{};
  if (type != PICTYPE_BITMAP || GetObjectW(reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)),
                                           sizeof bitmap, &bitmap) == 0) {
    return "picture of type " + std::to_string(type);
  }
  return "bitmap " + std::to_string(bitmap.bmWidth) + "x" + std::to_string(bitmap.bmHeight) + ", " +
         std::to_string(bitmap.bmBitsPixel * bitmap.bmPlanes) + " bit";
}

// The colour of a pixel of a bitmap picture object (CLR_INVALID for anything else).
inline COLORREF FacePixel(const win32::AutoValue& value, int x, int y) {
  if (value.GetKind() != win32::AutoValue::Kind::Object || value.AsObject().IsNothing()) {
    return CLR_INVALID;
  }
  IPicture* picture = nullptr;
  if (FAILED(value.AsObject().Get()->QueryInterface(IID_IPicture,
                                                    reinterpret_cast<void**>(&picture)))) {
    return CLR_INVALID;
  }
  OLE_HANDLE handle = 0;
  picture->get_Handle(&handle);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle)));
  const COLORREF pixel = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  picture->Release();
  return pixel;
}

}  // namespace kov::wintest
