// The faces of a command-bar button as the host takes them: its Picture and Mask properties are
// IPictureDisp objects over bitmaps, the Mask a monochrome one in which white marks the pixels
// where the bar shows through.
#pragma once

#include <windows.h>

#include "win32/host/Dispatch.h"

namespace kov::win32 {

// A picture object over a copy of the bitmap (the caller keeps its own); Nothing when the bitmap
// is null or no picture can be made of it.
Dispatch PictureFace(HBITMAP bitmap);
// A monochrome picture object made from the bitmap: white where the bitmap is white, black
// everywhere else.
Dispatch MaskFace(HBITMAP bitmap);

}  // namespace kov::win32
