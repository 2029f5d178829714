/*
 * Wraps one host explorer window: it adds the add-in's menu items, "Tab&s" button and context
 * sub-menu, and keeps the window's folder in step with the add-in's home page and the folder tab
 * set. SetExplorer connects the window's events through weak pointers, so a handler firing after
 * the wrapper is gone does nothing. Activation adds the menus and does the first-folder setup, at
 * most once each. Folder switches, toggles and context-menu clicks change process-wide state in
 * G() (active key, pending, reselect and toggling flags) and queue reloads or dialogs on the
 * registry's deferral timer rather than running them inside the event. Each listener is recorded
 * so that Disconnect, called from Close and the destructor, can undo it.
 */
#include "explorer/cExplorer.h"

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "core/Boundary.h"
#include "core/ProcessState.h"
#include "explorer/mdlShare.h"
#include "host/ClassRegistry.h"
#include "host/NameSpace.h"
#include "model/FolderCommonSettings.h"
#include "options/frmOptions.h"
#include "wizard/CWizard.h"
#include "wizard/RunFolderWizard.h"

namespace kov {
namespace {

// Tag used to find the Tabs button again on the Standard bar, so that a window which already has
// one reuses it instead of adding a second.
constexpr const char* kTabEnableTag = "KovelinEnable";
// The bit of a bar's Protection value that ProtectContextMenu clears while controls are added and
// sets again afterwards.
constexpr int32_t kProtectionNoCustomize = 1;

// One context sub-menu entry: its caption, its tag, and the index of the tab set's bar that
// AddFilter receives. For example, "On &Left Tab Bar" passes 3.
struct ContextEntry {
  const char* caption;
  const char* tag;
  int16_t position;
};
// In the order they are added.
constexpr ContextEntry kContextEntries[] = {{"On &Left Tab Bar", "On Left Tab Bar", 3},
                                            {"On &Upper Tab Bar", "On Upper Tab Bar", 0},
                                            {"On &Right Tab Bar", "On Right Tab Bar", 1},
                                            {"On Lo&wer Tab Bar", "On Lower Tab Bar", 2}};

// AddFilter replaces each "#%" with the value's pattern text plus "%", so each LIKE term matches
// the value anywhere in either property.
constexpr const char* kSenderTemplate =
    "\"urn:schemas:httpmail:fromname\" LIKE '%#%' OR "
    "\"http://schemas.microsoft.com/mapi/proptag/0x0065001f\" LIKE '%#%'";
// Used when the current folder's name contains the Sent Items name; it matches the value in the To
// or the Cc display.
constexpr const char* kRecipientTemplate =
    "\"urn:schemas:httpmail:displayto\" LIKE '%#%' OR \"urn:schemas:httpmail:displaycc\" LIKE "
    "'%#%'";

// A pop-up of the bar with that caption, added (temporary) when it is missing.
host::CommandBarControlPtr PopupOf(const host::CommandBarPtr& bar, const std::string& caption) {
  // Item throws when no control has that caption, so the catch is the path that creates the
  // pop-up.
  try {
    return bar->Controls()->Item(caption);
  } catch (...) {
    auto popup = bar->Controls()->Add(host::msoControlPopup, true);
    popup->SetCaption(caption);
    popup->SetEnabled(true);
    popup->SetTag(caption);
    return popup;
  }
}

// A button of the pop-up with that caption, added (temporary) when it is missing.
host::CommandBarControlPtr ButtonOf(const host::CommandBarControlPtr& popup,
                                    const std::string& caption, bool* added) {
  // Reset before the lookup, so a caller sees false whenever the button was found.
  try {
    *added = false;
    return popup->Controls()->Item(caption);
  } catch (...) {
    *added = true;
    // A new button comes back bare; the caller sets its caption and look when *added is true.
    return popup->Controls()->Add(host::msoControlButton, true);
  }
}

void SetPictures(const host::CommandBarControlPtr& button) {
  button->SetPicture("MAIN_ICON");
  button->SetMask("MAIN_ICON_MASK");
}

// Only the wrapper whose key equals the process-wide active key acts on clicks and updates; the
// others return early.
bool IsActive(const std::string& key) { return key == G().ActiveExplorerKey; }

}  // namespace

// The handler is wrapped by Guarded under the name `where`, and a closure that disconnects by id
// is recorded. The closure holds the event by reference, so the event's owner must still exist
// when Disconnect runs.
template <typename... Args, typename F>
int cExplorer::Listen(host::Event<Args...>& event, const char* where, F handler) {
  const int id = event.Connect(Guarded(where, std::move(handler)));
  disconnects_.push_back([&event, id] { event.Disconnect(id); });
  return id;
}

// The timer starts off. About 2 s after InitFirstFolder enables it, its tick switches itself off
// and clears ReselectPending, so a later ScheduleReselect starts a new reselect instead of
// bringing one forward.
cExplorer::cExplorer() {
  mvarTimer_.SetEnabled(false);
  mvarTimer_.SetInterval(2000);
  mvarTimer_.OnTimer = Guarded("cExplorer.mvarTimer_Timer", [this](int32_t) {
    mvarTimer_.SetEnabled(false);
    G().ReselectPending = false;
  });
}

cExplorer::~cExplorer() { Disconnect(); }

// Each recorded disconnect runs once and the list is emptied, so the second call (Close, then the
// destructor) does nothing.
void cExplorer::Disconnect() {
  for (auto& disconnect : disconnects_) disconnect();
  disconnects_.clear();
}

void cExplorer::SetExplorerKey(const std::string& key) {
  key_ = key;
  G().ActiveExplorerKey = key;
}

// Disconnect runs first so that a second call leaves no handlers on the earlier window.
// weak_from_this requires the wrapper to be owned by a shared_ptr.
void cExplorer::SetExplorer(const host::ExplorerPtr& explorer) {
  try {
    Disconnect();
    olExplorer_ = explorer;
    std::weak_ptr<cExplorer> self = weak_from_this();
    Listen(explorer->Activate, "olExplorer_Activate", [self] {
      if (auto wrapper = self.lock()) wrapper->olExplorer_Activate();
    });
    Listen(explorer->BeforeFolderSwitch, "olExplorer_BeforeFolderSwitch",
           [self](host::FolderPtr folder, bool& cancel) {
             if (auto wrapper = self.lock()) wrapper->olExplorer_BeforeFolderSwitch(folder, cancel);
           });
    Listen(explorer->ViewSwitch, "olExplorer_ViewSwitch", [self] {
      if (auto wrapper = self.lock()) wrapper->olExplorer_ViewSwitch();
    });
    Listen(explorer->Close, "olExplorer_Close", [self] {
      if (auto wrapper = self.lock()) wrapper->olExplorer_Close();
    });
    if (!FirstFolderDone_) InitFirstFolder(true);
  } catch (...) {
    HandleError(G().gobjLib.get(), "cExplorer_Set Explorer, Line:0");
  }
}

void cExplorer::AddMenuAbout() {
  std::weak_ptr<cExplorer> self = weak_from_this();
  // Builds a Click handler that calls the given member function and ignores the control and cancel
  // arguments.
  auto clicked = [self](void (cExplorer::*handler)()) {
    return [self, handler](host::CommandBarControlPtr, bool&) {
      if (auto wrapper = self.lock()) ((*wrapper).*handler)();
    };
  };
  auto bars = olExplorer_->CommandBars();
  try {
    // Each bar has its own try, so a missing "help" bar skips only the About item.
    auto popup = PopupOf(bars->Item("help"), "Zenquor About");
    bool added = false;
    oAbout_ = ButtonOf(popup, "About &Kovelin Organizer", &added);
    // Only a newly added button is given its caption, icon and tag; one found by its caption
    // already has them.
    if (added) {
      SetPictures(oAbout_);
      oAbout_->SetCaption("About &Kovelin Organizer");
      oAbout_->SetStyle(host::msoButtonIconAndCaption);
      oAbout_->SetEnabled(true);
      oAbout_->SetTag("About &Kovelin Organizer");
    }
    Listen(oAbout_->Click, "oAbout_Click", clicked(&cExplorer::oAbout_Click));
  } catch (...) {
    // A window without the bar goes without the item.
  }
  try {
    auto standard = bars->Item("Standard");
    // FindControl by tag yields null when the button is missing, and one is then added. Its
    // properties are set again either way.
    oTabEnable_ = standard->FindControl(host::msoControlButton, kTabEnableTag);
    if (!oTabEnable_) oTabEnable_ = standard->Controls()->Add(host::msoControlButton, true);
    SetPictures(oTabEnable_);
    oTabEnable_->SetCaption("Tab&s");
    oTabEnable_->SetStyle(host::msoButtonIconAndCaption);
    oTabEnable_->SetEnabled(true);
    oTabEnable_->SetTag(kTabEnableTag);
    oTabEnable_->SetTooltipText("Kovelin Organizer(Alt+S)");
    Listen(oTabEnable_->Click, "oTabEnable_Click", clicked(&cExplorer::oTabEnable_Click));
  } catch (...) {
    // A window without the bar goes without the button.
  }
  try {
    auto popup = PopupOf(bars->Item("Tools"), "Zenquor Options");
    bool added = false;
    // Unlike About, these properties are set whether or not the button was found, and no tag is
    // set.
    oOptions_ = ButtonOf(popup, "&Kovelin Organizer Options...", &added);
    SetPictures(oOptions_);
    oOptions_->SetCaption("&Kovelin Organizer Options...");
    oOptions_->SetStyle(host::msoButtonIconAndCaption);
    oOptions_->SetEnabled(true);
    Listen(oOptions_->Click, "oOptions_Click", clicked(&cExplorer::oOptions_Click));
  } catch (...) {
    // A window without the bar goes without the item.
  }
  // Set even when all three parts failed, so Activate does not try again.
  MenusAdded_ = true;
}

void cExplorer::InitFirstFolder(bool schedule) {
  ProcessState& g = G();
  // With a tab bar attached and at least two wrappers, setup is marked done without the OnUpdate
  // listener or a folder.
  if (eToolBar_.lock() && g.gcolExplorers.Count() >= 2) {
    FirstFolderDone_ = true;
    return;
  }
  host::FolderPtr folder = olExplorer_ ? olExplorer_->CurrentFolder() : nullptr;
  // With no current folder it returns without marking done, so a later Activate or SetExplorer
  // tries again.
  if (!folder || FirstFolderDone_) return;
  FirstFolderDone_ = true;
  // Kept in a member because the OnUpdate listener refers to an event of this object.
  ActiveExplorerCBars_ = olExplorer_->CommandBars();
  std::weak_ptr<cExplorer> self = weak_from_this();
  Listen(ActiveExplorerCBars_->OnUpdate, "ActiveExplorerCBars_OnUpdate", [self] {
    if (auto wrapper = self.lock()) wrapper->ActiveExplorerCBars_OnUpdate();
  });
  mvarCurentTab->SetFolder(folder);
  if (schedule && IsFolderEnabled(folder)) {
    // Reselect after 1.5 s, with the wrapper's timer clearing the pending flag after 2 s. A switch
    // in between calls ScheduleReselect again and only brings the reselect forward to 100 ms.
    ScheduleReselect(1500);
    mvarTimer_.SetEnabled(true);
  }
}

void cExplorer::olExplorer_Activate() {
  G().ActiveExplorerKey = key_;
  if (!MenusAdded_) AddMenuAbout();
  if (!FirstFolderDone_) InitFirstFolder(true);
}

bool cExplorer::CanHaveTabs(const host::FolderPtr& folder) const {
  if (!folder) return false;
  if (dynamic_pointer_cast<host::NameSpace>(folder->Parent())) return false;
  const std::string path = folder->FolderPath();
  if (InStr(path, "Search Folders", Compare::Text) > 0) return false;
  return UCase(Left(path, 10)) != "\\\\HOTMAIL\\";
}

void cExplorer::ShowTabButton(bool visible) {
  if (oTabEnable_) oTabEnable_->SetVisible(visible);
}

// cancel is never set, so a switch is never blocked. step names the stage for the error text.
void cExplorer::olExplorer_BeforeFolderSwitch(const host::FolderPtr& newFolder, bool& /*cancel*/) {
  ProcessState& g = G();
  int step = 0;
  try {
    step = 1;
    // The tab bar link is dropped at every switch; ViewSwitch then does nothing until SeteToolBar
    // is called again.
    eToolBar_.reset();
    step = 2;
    // A first-entry prompt for the folder this window is leaving, not shown yet, would ask about
    // a folder the person has left and keep this switch from binding the window's bars to the
    // new one: it is dropped (it comes again on the next entry) and the switch goes on. Once the
    // prompt is showing, its own folder switches are held off as before.
    if (g.PromptPending && g.DeferredActionCode == kActionFirstEntryPrompt && IsActive(key_) &&
        mvarCurentTab->Folder() && mvarCurentTab->Folder()->EntryID() == g.gstrQuickEntryID) {
      // Replacing the prompt's code also clears PromptPending, which lets the next check pass.
      SetDeferredAction(kActionNone);
    }
    // While a prompt shows or a reselect runs, switches change nothing; ReselectFolder's own two
    // SetCurrentFolder calls arrive here.
    if (g.PromptPending || g.ReselectInProgress) return;
    step = 3;
    if (!FirstFolderDone_) InitFirstFolder(false);
    step = 4;
    // A folder that cannot have tabs hides the button, loses the add-in's page and leaves the tab
    // set without a folder.
    if (!CanHaveTabs(newFolder)) {
      ShowTabButton(false);
      RestoreFolder(newFolder);
      mvarCurentTab->SetFolder(nullptr);
      return;
    }
    step = 5;
    ShowTabButton(true);
    mvarCurentTab->SetFolder(newFolder);
    step = 6;
    if (!IsFolderEnabled(newFolder)) {
      RestoreFolder(newFolder);
      // The first-entry check is skipped while a toggle's reload runs and when the folder shows a
      // home page.
      if (!newFolder->WebViewOn() && !g.TabsToggling) {
        try {
          CheckForQuickStart(newFolder);
        } catch (...) {
          // The first-entry check is optional here.
        }
      }
    } else {
      step = 7;
      // ApplyFolder is true only when it turned the page on and the host is not 2003; the reload
      // follows after 100 ms.
      if (ApplyFolder(newFolder)) ScheduleReselect(100);
    }
    step = 8;
    if (oTabEnable_) {
      // The button's pressed state follows the folder's enabled state.
      oTabEnable_->SetState(IsFolderEnabled(newFolder) ? host::msoButtonDown : host::msoButtonUp);
    }
  } catch (...) {
    HandleError(g.gobjLib.get(), "olExplorer_BeforeFolderSwitch, Line:" + std::to_string(step));
  }
}

void cExplorer::olExplorer_ViewSwitch() {
  if (auto toolBar = eToolBar_.lock()) toolBar->SetView(olExplorer_->CurrentView());
}

void cExplorer::olExplorer_Close() {
  ProcessState& g = G();
  int step = 0;
  // The collection may hold the last reference to this wrapper.
  auto keepAlive = shared_from_this();
  try {
    step = 1;
    if (g.gcolExplorersCreated && g.gobjOLApp && g.gcolExplorers.Contains(key_)) {
      g.gcolExplorers.Remove(key_);
    }
    step = 2;
    // Once the last window is gone, every folder of every store is walked and loses the add-in's
    // page.
    if (g.gcolExplorers.Count() == 0 && g.gobjOLApp) {
      RestoreAllFolders(g.gobjOLApp->GetNamespace("MAPI")->Folders(), false);
    }
  } catch (...) {
    HandleError(g.gobjLib.get(), "olExplorer_Close, Line:" + std::to_string(step));
  }
  // Outside the try, so the handlers go even when the removal failed.
  Disconnect();
}

void cExplorer::oAbout_Click() {
  try {
    if (IsActive(key_)) G().gobjLib->ShowAbout();
  } catch (...) {
    HandleError(G().gobjLib.get(), "oAbout_Click");
  }
}

void cExplorer::oOptions_Click() {
  try {
    // The dialog is not shown inside the click; the registry timer's next tick opens it.
    ScheduleOptions();
  } catch (...) {
    HandleError(G().gobjLib.get(), "oOptions_Click");
  }
}

void cExplorer::oTabEnable_Click() {
  ProcessState& g = G();
  try {
    // Set for the whole toggle so the switches caused by ReselectFolder skip the first-entry
    // check; each of the three exits clears it.
    g.TabsToggling = true;
    const host::FolderPtr folder = olExplorer_->CurrentFolder();
    if (!CanHaveTabs(folder) || !IsActive(key_)) {
      g.TabsToggling = false;
      return;
    }
    FolderSettings settings = GetFolderCommonSettings(folder->EntryID());
    // 1 becomes 0; any other stored value becomes 1.
    if (settings.Enabled == 1) {
      settings.Enabled = 0;
      if (oTabEnable_) oTabEnable_->SetState(host::msoButtonUp);
    } else {
      settings.Enabled = 1;
      if (oTabEnable_) oTabEnable_->SetState(host::msoButtonDown);
    }
    // Stored before the reload, so the reselect's ApplyFolder sees the new state.
    SetFolderCommonSettings(folder->EntryID(), settings);
    try {
      if (settings.Enabled == 1) {
        CheckFolderQuickStart(settings);
      } else {
        RestoreFolder(folder);
      }
      ReselectFolder(folder, olExplorer_);
    } catch (...) {
      // The reload is best effort; the switch itself is stored.
    }
    g.TabsToggling = false;
  } catch (...) {
    g.TabsToggling = false;
    HandleError(g.gobjLib.get(), "oTabEnable_Click");
  }
}

bool cExplorer::CheckFolderQuickStart(FolderSettings& settings) {
  try {
    const Ctab4::Bars bars = mvarCurentTab->tabs();
    for (size_t i = 0; i < 4; ++i) {
      const CTabPtr& bar = bars[i];
      // The wizard is skipped when some bar that exists, is enabled (in the settings or on the
      // bar) and holds at least one tab. An enabled bar with no tabs does not count.
      if ((settings.TabEnabled[i] > 0 || (bar && bar->Enable() > 0)) && bar &&
          bar->tabs->Count() > 0) {
        return false;
      }
    }
    // The person has just switched the tabs on, so a wizard left without finishing still leaves
    // the folder enabled with all four bars shown; the wizard itself changed no bar.
    FolderSettings chosen = settings;
    // The wizard works on a copy, so Cancel leaves the caller's settings to the fallback below.
    const bool finished = RunFolderWizard(*mvarCurentTab, 60, chosen, true);
    if (finished) {
      settings = chosen;
    } else {
      settings.Enabled = 1;
      for (size_t i = 0; i < 4; ++i) settings.TabEnabled[i] = 1;
    }
    mvarCurentTab->SaveSettings(settings, true);
    return finished;
  } catch (...) {
    HandleError(G().gobjLib.get(), "CheckFolderQuickStart");
    return false;
  }
}

// ---- the item context menu ----

void cExplorer::ActiveExplorerCBars_OnUpdate() {
  // Adding controls can raise OnUpdate again; BuildingContextMenu_ stops that re-entry.
  if (!IsActive(key_) || BuildingContextMenu_) return;
  host::CommandBarPtr bar;
  try {
    // A window without the context menu bar returns quietly.
    bar = olExplorer_->CommandBars()->Item("Context Menu");
  } catch (...) {
    return;
  }
  AddContextButton(bar);
}

// Call with restore false before changing the bar and true after. The saved fields carry the state
// between the two calls, and the bit is put back only if it was set.
void cExplorer::ProtectContextMenu(const host::CommandBarPtr& bar, bool restore) {
  try {
    if (!restore) {
      savedBuilding_ = BuildingContextMenu_;
      BuildingContextMenu_ = true;
      protectionWasSet_ = (bar->Protection() & kProtectionNoCustomize) != 0;
      if (protectionWasSet_) bar->SetProtection(bar->Protection() & ~kProtectionNoCustomize);
    } else {
      BuildingContextMenu_ = savedBuilding_;
      if (protectionWasSet_) bar->SetProtection(bar->Protection() | kProtectionNoCustomize);
    }
  } catch (...) {
    HandleError(G().gobjLib.get(), "AddContextButton");
  }
}

void cExplorer::AddContextButton(const host::CommandBarPtr& bar) {
  try {
    // The sub-menu stays on the bar once added; where it does not apply (another folder, or the
    // command switched off) it is hidden rather than offered for items it cannot serve.
    for (const char* added : {"Create &Tab by Recipient", "Create &Tab by Sender"}) {
      if (auto existing = bar->FindControl(host::msoControlPopup, added))
        existing->SetVisible(false);
    }
    const host::FolderPtr folder = olExplorer_->CurrentFolder();
    if (!IsFolderEnabled(folder) || folder->DefaultItemType() != host::olMailItem) return;
    // The command follows its switch in the general options (second character of "AllFolders"),
    // read each time so that a change shows at the next right click.
    if (Mid(ReadAllFolders(), 2, 1) != "1") return;
    const std::string caption =
        folder->Name() == G().gstrSentItems ? "Create &Tab by Recipient" : "Create &Tab by Sender";
    // A sub-menu built before is shown again and no buttons are added.
    if (auto existing = bar->FindControl(host::msoControlPopup, caption)) {
      existing->SetPriority(1);
      existing->SetVisible(true);
      return;
    }
    ProtectContextMenu(bar, false);
    auto popup = bar->Controls()->Add(host::msoControlPopup, true);
    popup->SetCaption(caption);
    popup->SetEnabled(true);
    popup->SetTag(caption);
    std::weak_ptr<cExplorer> self = weak_from_this();
    // Buttons follow kContextEntries' order, and each click passes its own bar index by value.
    for (size_t i = 0; i < 4; ++i) {
      const ContextEntry& entry = kContextEntries[i];
      auto button = popup->Controls()->Add(host::msoControlButton, true);
      button->SetTag(entry.tag);
      button->SetCaption(entry.caption);
      button->SetPriority(1);
      const int16_t position = entry.position;
      Listen(button->Click, "AddFilter", [self, position](host::CommandBarControlPtr, bool&) {
        if (auto wrapper = self.lock()) wrapper->AddFilter(position);
      });
      contextButtons_[i] = button;
    }
    ProtectContextMenu(bar, true);
  } catch (...) {
    HandleError(G().gobjLib.get(), "AddContextButton");
  }
}

// Returns "" whenever no tab was added.
std::string cExplorer::AddFilter(int16_t position) {
  ProcessState& g = G();
  int step = 0;
  try {
    step = 1;
    if (!IsActive(key_)) return "";
    step = 2;
    // Creates the object by its ProgID; a null result raises object-not-set, reported as step 2.
    auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
    if (!safe) throw ComError::Vb(vberr::ObjectNotSet);
    step = 3;
    const host::FolderPtr folder = olExplorer_->CurrentFolder();
    const bool sent = InStr(folder->Name(), g.gstrSentItems, Compare::Text) > 0;
    const std::string templateText = sent ? kRecipientTemplate : kSenderTemplate;
    const std::string property = sent ? "To" : "SenderName";
    step = 4;
    std::string filter;
    std::string caption;
    auto selection = olExplorer_->Selection();
    for (int32_t i = 1; i <= selection->Count(); ++i) {
      safe->SetItem(selection->Item(i));
      std::string value = safe->Property(property).ToString();
      // The item is released before the next one is read.
      safe->SetItem(nullptr);
      value = Left(value, 100);
      // The caption loses apostrophes and "|" (which would split the stored tab); the pattern
      // keeps the value as the mail has it, apostrophes doubled and "%" for a "|", or the tab
      // would not show the very mails it was made from.
      const std::string shown = Replace(Replace(value, "'", ""), "|", "");
      // An empty value would make a term that matches every item.
      if (shown.empty()) continue;
      filter +=
          "(" + Replace(templateText, "#%", LikePatternText(value) + "%", Compare::Text) + ") OR  ";
      caption += shown + " ";
    }
    if (filter.empty()) return "";
    step = 5;
    filter = Left(filter, Len(filter) - 5);
    caption = Trim(caption);
    step = 6;
    FolderSettings settings = GetFolderCommonSettings(folder->EntryID());
    CTabPtr bar = mvarCurentTab->tabs()[static_cast<size_t>(position)];
    // A missing bar or one whose Views() is set gets no tab, and nothing is stored.
    if (!bar || bar->Views()) return "";
    step = 7;
    // The bar is enabled both on the object and in the stored settings.
    bar->SetEnable(1);
    settings.TabEnabled[static_cast<size_t>(position)] = 1;
    step = 8;
    bar->AddNewTab({caption, filter, ""});
    mvarCurentTab->SaveSettings(settings, true);
    step = 9;
    // The reload that shows the new tab runs on the registry timer's next tick.
    SetDeferredAction(kActionReselect);
    g.gobjRegistry->Timer().SetEnabled(true);
    return filter;
  } catch (...) {
    HandleError(g.gobjLib.get(), "cExplorer.AddFilter, Line:" + std::to_string(step));
    return "";
  }
}

}  // namespace kov
