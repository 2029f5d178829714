// Dialog units: how forms place their controls. A horizontal unit is a quarter of the dialog
// font's average character width and a vertical unit an eighth of its height, so a layout keeps
// its proportions whatever the font; the Win32 renderer hands them to the dialog manager as they
// are, and everything else converts them with the dialog font's base units here (MS Shell Dlg
// 8 pt at 96 dots per inch: 6 by 13 pixels, as Windows 2000 and XP draw dialogs).
#pragma once

namespace kov::forms {

struct DialogRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool operator==(const DialogRect&) const = default;
};

inline constexpr int kDialogBaseUnitX = 6;
inline constexpr int kDialogBaseUnitY = 13;

// Pixels for a horizontal or vertical length in dialog units, rounded as MapDialogRect rounds.
inline int DialogUnitsToPixelsX(int units) { return (units * kDialogBaseUnitX + 2) / 4; }
inline int DialogUnitsToPixelsY(int units) { return (units * kDialogBaseUnitY + 4) / 8; }

}  // namespace kov::forms
