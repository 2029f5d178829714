// Where the wizard's controls sit, in dialog units. The dialog keeps one size for every step:
// each step's panel has its picture down the left side and its controls in the area to the
// right of it, and the panels take turns in that same space (only the current step's controls
// are visible). The button row is shared by all steps and stays at the bottom right.
#include "wizard/frmWizard.h"

namespace kov {
namespace {

using forms::DialogRect;

constexpr int kWidth = 330;
constexpr int kHeight = 200;
constexpr int kMargin = 7;
constexpr int kGap = 4;    // between related controls
constexpr int kGroup = 7;  // between groups
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kLine = 8;  // one line of a label
constexpr int kBox = 10;  // a check box or an option button
constexpr int kEdit = 14;
constexpr int kSpinWidth = 10;

// The button row and, above it, the part of the dialog the step panels share.
constexpr int kButtonTop = kHeight - kMargin - kButtonHeight;
constexpr int kPanelBottom = kButtonTop - kGroup;
constexpr int kPictureWidth = 64;
// The area right of each panel's picture.
constexpr int kLeft = kMargin + kPictureWidth + kGroup;
constexpr int kRight = kWidth - kMargin;
constexpr int kAreaWidth = kRight - kLeft;

// Lines of label text in dialog units (a line of the dialog font is 13 pixels, 8 units).
constexpr int Lines(int lines) { return lines * kLine; }

}  // namespace

void frmWizard::LayOut() {
  DialogWidth = kWidth;
  DialogHeight = kHeight;

  // Each panel's picture, the wizard's side band, in the same place on every step.
  for (forms::PictureBox* picture : {&PicW0, &PicW1, &PicW2, &PicW3, &PicW4}) {
    picture->Bounds = {kMargin, kMargin, kPictureWidth, kPanelBottom - kMargin};
    picture->Picture = "WIZARD";
  }

  // Every step after the first opens with its step line and the text that explains it.
  for (forms::Label* steps : {&lblSteps1, &lblSteps2, &lblSteps3, &lblSteps4}) {
    steps->Bounds = {kLeft, kMargin, kAreaWidth, kLine};
  }
  const int textTop = kMargin + kLine + kGap;

  // Step 0: the greeting (a long folder name takes a second line), what the wizard can do, and
  // the bars to set up, listed under their question.
  lblCommon.Bounds = {kLeft, kMargin, kAreaWidth, Lines(2)};
  int y = kMargin + Lines(2) + kGroup;
  // Three lines and the line break after the last; the long second one wraps.
  lblExplain.Bounds = {kLeft, y, kAreaWidth, Lines(5)};
  y += Lines(5) + kGroup;
  Label1.Bounds = {kLeft, y, kAreaWidth, kLine};
  y += kLine + 3;
  for (forms::CheckBox& box : chkTabs) {
    box.Bounds = {kLeft, y, 60, kBox};
    y += kBox + 3;
  }

  // Step 1: the question, the modes in a column with the chosen mode's illustration beside
  // them, then the limit with its spinner, the keyword lists' button and the removal switch.
  lblText1.Bounds = {kLeft, textTop, kAreaWidth, kLine};
  const int modesTop = textTop + kLine + 3;  // the question names the modes under it
  constexpr int kModeWidth = 136;
  y = modesTop;
  for (int i = 0; i < 6; ++i) {
    optMode[i].Bounds = {kLeft, y, kModeWidth, kBox};
    y += kBox + 3;
  }
  const int modesBottom = y - 3;
  // "Blank" is never shown; it only takes the selection away from the others.
  optMode[6].Bounds = optMode[5].Bounds;
  const int pictureLeft = kLeft + kModeWidth + kGroup;
  PicCriteria.Bounds = {pictureLeft, modesTop, kRight - pictureLeft, modesBottom - modesTop};
  y = modesBottom + kGroup;
  constexpr int kMaxBoxWidth = 62;
  chkMax.Bounds = {kLeft, y + 2, kMaxBoxWidth, kBox};
  const int maxLeft = kLeft + kMaxBoxWidth + kGap;
  txtMax.Bounds = {maxLeft, y, 24, kEdit};
  // The spinner sits against the right edge of the box it steps.
  UpDownMax.Bounds = {maxLeft + 24, y, kSpinWidth, kEdit};
  cmdPWords.Bounds = {kRight - kButtonWidth, y, kButtonWidth, kButtonHeight};
  y += kEdit + kGroup;
  chkRemoveTabs.Bounds = {kLeft, y, 100, kBox};

  // Step 2: what runs, the notice that it may take a while, and the progress.
  lblText2.Bounds = {kLeft, textTop, kAreaWidth, kLine};
  y = textTop + kLine + kGroup;
  Label2.Bounds = {kLeft, y, kAreaWidth, Lines(2)};
  y += Lines(2) + kGroup;
  pBar.Bounds = {kLeft, y, kAreaWidth, kEdit};

  // Step 3: what to do with the proposals (two lines), then the list, which scrolls within a
  // fixed size however many tabs were proposed, with its commands in a column at its right:
  // moving, then changing, then taking one more from the rows held back.
  lblText3.Bounds = {kLeft, textTop, kAreaWidth, Lines(2)};
  const int listTop = textTop + Lines(2) + 3;
  const int commandLeft = kRight - kButtonWidth;
  lsvResult.Bounds = {kLeft, listTop, commandLeft - kGap - kLeft, kPanelBottom - listTop};
  y = listTop;
  for (forms::Button* command : {&cmdUP, &cmdDown}) {
    command->Bounds = {commandLeft, y, kButtonWidth, kButtonHeight};
    y += kButtonHeight + kGap;
  }
  y += kGroup - kGap;
  for (forms::Button* command : {&cmdEdit, &cmdRemove, &cmdMerge}) {
    command->Bounds = {commandLeft, y, kButtonWidth, kButtonHeight};
    y += kButtonHeight + kGap;
  }
  y += kGroup - kGap;
  cmdAdd.Bounds = {commandLeft, y, kButtonWidth, kButtonHeight};

  // Step 4: what Finish will do, then the three ways on from here.
  lblText4.Bounds = {kLeft, textTop, kAreaWidth, Lines(2)};
  y = textTop + Lines(2) + kGroup;
  // Three lines and the line break after the last, with room for two of them to wrap.
  lblText5.Bounds = {kLeft, y, kAreaWidth, Lines(6)};

  // The buttons every step shares, right-aligned in one row.
  int x = kRight - kButtonWidth;
  for (forms::Button* button : {&cmdHelp, &cmdCancel, &cmdNext, &cmdBack}) {
    button->Bounds = {x, kButtonTop, kButtonWidth, kButtonHeight};
    x -= kButtonWidth + kGap;
  }
}

}  // namespace kov
