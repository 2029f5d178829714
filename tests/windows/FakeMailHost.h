// A mail client's object model for the Windows tests, built of automation objects with type
// information and connection points: the Application, its namespace with one store ("Personal
// Folders": Inbox, Tasks, Contacts and the default mail folders), one explorer window on the
// Inbox with its command bars, and the COM add-ins list. What the add-in does to it is read back
// from the objects' properties.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FakeAutomation.h"

namespace kov::wintest {

// The dispatch ids the fake declares for its events. The add-in never sees these: it reads them
// from the type information, so they are deliberately not 1, 2, 3.
inline constexpr DISPID kActivateId = 0xF001;
inline constexpr DISPID kBeforeFolderSwitchId = 0xF003;
inline constexpr DISPID kViewSwitchId = 0xF006;
inline constexpr DISPID kCloseId = 0xF008;
inline constexpr DISPID kNewExplorerId = 0xF001;
inline constexpr DISPID kOptionsPagesAddId = 0xF005;
inline constexpr DISPID kClickId = 0x0001;
inline constexpr DISPID kOnUpdateId = 0x0001;

struct FakeMailHost {
  FakeMailHost();

  win32::Dispatch application;
  win32::Dispatch nameSpace;
  win32::Dispatch explorers;
  win32::Dispatch explorer;
  win32::Dispatch commandBars;
  win32::Dispatch addIns;
  win32::Dispatch addIn;  // "Kovelin.dsrBrastow" in COMAddIns
  win32::Dispatch store;  // the store's top folder
  // Every control added to any bar, in order; buttons source Click.
  std::shared_ptr<std::vector<win32::Dispatch>> controls =
      std::make_shared<std::vector<win32::Dispatch>>();

  win32::Dispatch Folder(const std::string& name) const;
  // The person picks a folder in the window: BeforeFolderSwitch goes out first, and the window
  // stays where it is when a handler cancels. Answers whether the window switched.
  bool SwitchTo(const std::string& name);
  // The person clicks a button (found by its tag): Click(Ctrl, CancelDefault).
  bool ClickControl(const std::string& tag);
  // The person closes the window: Close goes out, and the client has no window left.
  void CloseWindow();
  win32::Dispatch ControlByTag(const std::string& tag) const;
  std::string CurrentFolderName() const;

  static win32::AutoValue Prop(const win32::Dispatch& object, const char* name);

 private:
  bool windowOpen_ = true;
};

}  // namespace kov::wintest
