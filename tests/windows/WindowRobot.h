// The person at the desktop, played from a test's second thread against real windows: it finds a
// window by its caption, reads its controls and acts on them through window messages, as a click
// or a key press reaches them, while the dialog's own thread runs its modal loop.
#pragma once

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

namespace kov::testing {

// A visible top-level window of this process with that caption, waited for; null when none came.
HWND AwaitWindow(const std::string& caption, int timeoutMs = 10000);
// True once the window is gone.
bool AwaitGone(HWND window, int timeoutMs = 10000);
// A child window whose text, without its "&" marks, is `text`; null when there is none.
HWND ChildByText(HWND parent, const std::string& text);
// A visible child window whose text starts with `prefix` and is not `other`, waited for; null when
// none came.
HWND AwaitVisibleChild(HWND parent, const std::string& prefix, const std::string& other = "",
                       int timeoutMs = 10000);
// The n-th child of a window class ("Edit", "ListBox", "SysListView32"), in creation order.
HWND ChildOfClass(HWND parent, const std::string& className, int n = 0);
std::string TextOf(HWND window);
// The dialog's controls, those of a page it holds in a dialog of its own included, in the order
// the dialog made them; not the windows inside a control (a list's header).
std::vector<HWND> Controls(HWND dialog);
// A button clicked, as the button tells its dialog; returns once its handler has run.
void Click(HWND button);
// The same click, not waited for: its handler may open a window of its own and wait for the
// person there.
void ClickAndGoOn(HWND button);
// An edit box's text replaced, as typing does.
void TypeInto(HWND edit, const std::string& text);
// A list box's row selected, as a click on it does.
void SelectRow(HWND listBox, int index);
// A key pressed while the control has the keyboard.
void PressKey(HWND control, WPARAM key);
// What is wrong with the dialog's layout as it is now, one fault a line, empty when nothing is:
// a visible control outside the dialog, two visible controls that overlap (a group box or a
// tab strip holds others and overlaps none), or a caption its control clips, measured with the
// control's own font (the dialog font) as the control draws it.
std::string LayoutFaults(HWND dialog);
// The window as it is on the screen, saved as a PNG into the artifacts folder (the environment
// variable KOVELIN_ARTIFACTS, else the current folder). False when the picture is blank (one
// colour, or next to it) or cannot be saved.
bool SaveScreenshot(HWND window, const std::string& name);
// The tip the tooltip window of `control`'s top-level window (its dialog, or the window a hosted
// control sits in) holds for that control; "" when there is none.
std::string ToolTipOf(HWND control);
// Pixels of a system colour (the text colour unless named) in `box` of the window as it is on the
// screen, every second column.
int PixelsIn(HWND window, RECT box, int colour = COLOR_BTNTEXT);
// The visible window of a form's control of that name (FormWindow's control name, at any depth
// inside `dialog`), waited for; null when none came.
HWND AwaitFormControl(HWND dialog, const std::string& name);
// True once the window is enabled (or disabled, as asked).
bool AwaitEnabled(HWND window, bool enabled);
// A person's left click in the middle of a window, as the mouse delivers it: the pointer moved
// there first, since a button follows the pointer while it holds the mouse.
void ClickWithMouse(HWND window);
// The next pop-up menu that opens, played by the person on a thread of its own: its items read
// ("&Rename...|&Delete...|"), then the item whose text is `pick` chosen with the arrow keys and
// Enter, or, without one, the menu closed with Esc. Join the thread once the menu was opened.
std::thread PlayNextMenu(std::string& items, const std::string& pick = "");

}  // namespace kov::testing
