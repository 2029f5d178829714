// The mail client's main window as the Windows tests show it to a person: the folder tree, the
// window's command bars as a row of buttons and a Tools menu, and the view pane. A folder whose
// home page is on shows the page in the pane. There is no HTML engine here, so the window lays
// the page's elements out itself (inline left, top, width and height in pixels or percent of the
// element's container), sites each object element's control by its class id with the page's
// document as the control's container, and shows the page's View Control as a list of the items
// its filter selects. A folder without a page shows all its items in the same list.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/Folder.h"

struct IOleObject;

namespace kov::outlook {
class OutlookStandIn;
class StandInControl;
class StandInElement;
class StandInExplorer;
class StandInPage;
class StandInViewControl;
}  // namespace kov::outlook

namespace kov::wintest {

class ControlSite;
class PageContainer;
class StandInAutomation;

class MailWindow {
 public:
  // Shows the explorer's folder; the window follows the explorer (its folder, page and bars) on
  // a timer, as the client repaints between a person's actions.
  MailWindow(outlook::OutlookStandIn& standIn, StandInAutomation& automation,
             std::shared_ptr<outlook::StandInExplorer> explorer);
  // Closes the page's controls and lets go of them, then the window.
  ~MailWindow();
  MailWindow(const MailWindow&) = delete;
  MailWindow& operator=(const MailWindow&) = delete;

  HWND Handle() const { return window_; }
  HWND Tree() const { return tree_; }
  HWND Pane() const { return pane_; }
  // The list of the folder's items: the page's View Control when the page has one.
  HWND List() const { return list_; }
  // The in-place window of the page's control with that class id ("{…}", any case); null when
  // the page shown has none.
  HWND ControlWindow(const std::string& classId) const;
  // The page's control with that class id, or null; the window keeps its reference.
  IOleObject* Control(const std::string& classId) const;
  // The button of a command bar control, by the caption the add-in gave it ("Tab&s").
  HWND Button(const std::string& caption) const;
  // A folder's entry in the tree, in the tree's client coordinates; false when not there.
  bool FolderEntry(const std::string& name, RECT& entry) const;
  // The subject of each row of the list, top to bottom.
  std::vector<std::string> ListedSubjects() const;

  // Called when the person picks "Properties" on a folder's entry.
  std::function<void(const host::FolderPtr&)> OnProperties;

  // Brings the window up to date with the explorer now.
  void Sync();

 private:
  struct Sited;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void LayOut();
  void FillTree();
  void SyncBars();
  void SyncPage();
  void SyncList();
  void PlaceChildren();
  void ShowPage(const std::shared_ptr<outlook::StandInPage>& page);
  void ClosePage();
  RECT BoxOf(const outlook::StandInElement* element) const;
  void FolderPicked(const NMTREEVIEWW& change);
  void FolderMenu();
  void Command(int id);

  outlook::OutlookStandIn& standIn_;
  StandInAutomation& automation_;
  std::shared_ptr<outlook::StandInExplorer> explorer_;
  HWND window_ = nullptr;
  HWND tree_ = nullptr;
  HWND pane_ = nullptr;
  HWND list_ = nullptr;
  HMENU menu_ = nullptr;
  std::vector<HWND> buttons_;
  std::map<int, std::shared_ptr<outlook::StandInControl>> commands_;
  std::string barsShown_;
  std::vector<host::FolderPtr> folders_;  // an entry's lParam is its index here
  std::string listShown_;
  bool syncing_ = false;

  std::shared_ptr<outlook::StandInPage> page_;
  std::unique_ptr<PageContainer> container_;
  std::vector<std::unique_ptr<Sited>> sited_;
  const outlook::StandInElement* viewElement_ = nullptr;
  std::shared_ptr<outlook::StandInViewControl> view_;
};

}  // namespace kov::wintest
