// The add-in inside Kovelin.dll against the Outlook stand-in itself, cross-built and served
// through automation objects: the same object model the Linux scenarios play, reached by late
// binding as a user's mail client is. The client starts with a window on the Inbox and loads the
// add-in from its registry key by ProgID; the person enters Tasks and answers the first-entry
// prompt, turns tabs on in the Inbox with "Tab&s", opens a second window and the Inbox's
// Properties dialog, and quits. The add-in keeps its state for the life of the process, as in
// the client, so the session is one story.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>

#include "MailClient.h"
#include "ProcessClasses.h"
#include "ScriptedPerson.h"
#include "SessionFiles.h"
#include "StandInAutomation.h"
#include "StandInSession.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/StandInCommandBars.h"

namespace {

using kov::outlook::OutlookStandIn;
using kov::outlook::StandInControl;
using kov::outlook::StandInExplorer;
using kov::wintest::FolderSetting;
using kov::wintest::Logged;
using kov::wintest::ProgramFolder;
using kov::wintest::ReadAll;

// The person's answers, played against the add-in's windows in the order they come: "No" for Tasks;
// "Cancel" for the Inbox (ask again next time) and the wizard that "Tab&s" opens there cancelled;
// "Yes" for Projects and its wizard walked to the end, the Top bar from the four most frequent
// senders (read from each mail through the safe mail item), the Bottom bar with its default list.
constexpr const char* kAnswers =
    "answer \"Kovelin Organizer - Activation\" No\n"
    "answer \"Kovelin Organizer - Activation\" Cancel\n"
    "answer \"Kovelin Organizer - Folder Wizard (Inbox)\" Cancel\n"
    "answer \"Kovelin Organizer - Activation\" Yes\n"
    "type \"Kovelin Organizer - Folder Wizard (Projects)\" Right 0\n"
    "type \"Kovelin Organizer - Folder Wizard (Projects)\" Left 0\n"
    "answer \"Kovelin Organizer - Folder Wizard (Projects)\" \"Next>\"\n"
    "type \"Kovelin Organizer - Top Tabs Setup (Projects)\" UpDownMax 4\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Top Tabs Setup (Projects)\" Finish\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" \"Next>\"\n"
    "answer \"Kovelin Organizer - Bottom Tabs Setup (Projects)\" Finish\n";

// The control with that tag on any of the window's bars, as the stand-in holds it.
std::shared_ptr<StandInControl> ControlByTag(const StandInExplorer& window,
                                             const std::string& tag) {
  for (const auto& bar : window.Bars()->Bars()) {
    if (auto found = bar->FindControl(0, tag)) {
      return std::dynamic_pointer_cast<StandInControl>(found.shared());
    }
  }
  return nullptr;
}

// A message of the client's own, posted while the add-in works inside one of its calls: whether
// the add-in's yields dispatch it there, or it waits until the add-in returns.
struct Pings {
  static constexpr UINT kPing = WM_APP + 7;
  HWND window = nullptr;
  const kov::wintest::MailClient* client = nullptr;
  int posted = 0;
  int handledInsideTheAddIn = 0;

  void Post() {
    if (window != nullptr && PostMessageA(window, kPing, 0, 0)) ++posted;
  }
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
};
Pings gPings;

LRESULT CALLBACK Pings::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message != kPing) return DefWindowProcA(window, message, w, l);
  // Reached while the client dispatches another message (the add-in's timer), or while the
  // test itself is inside a call to the add-in: someone else's pump, which is the add-in's.
  const MSG* dispatching = gPings.client != nullptr ? gPings.client->Dispatching() : nullptr;
  if (dispatching == nullptr || dispatching->hwnd != window) ++gPings.handledInsideTheAddIn;
  return 0;
}

class StandInSessionWine : public kov::wintest::StandInSession {
 protected:
  void SetUp() override {
    OnForeignObject = [] { gPings.Post(); };
    StandInSession::SetUp();
    if (HasFatalFailure()) return;
    person_.emplace(kAnswers);
    WNDCLASSA pingClass{};
    pingClass.lpfnWndProc = &Pings::Procedure;
    pingClass.hInstance = GetModuleHandleA(nullptr);
    pingClass.lpszClassName = "KovelinTestPings";
    RegisterClassA(&pingClass);
    gPings = Pings{};
    gPings.window = CreateWindowExA(0, pingClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, pingClass.hInstance, nullptr);
  }
  void TearDown() override {
    if (person_) {
      EXPECT_EQ(person_->Finish(), "");
      if (HasFailure()) std::cout << "What the person saw:\n" << person_->Transcript();
    }
    DestroyWindow(gPings.window);
    gPings = Pings{};
    StandInSession::TearDown();
  }
  bool Saw(const std::string& text, kov::wintest::MailClient& client) {
    return client.PumpUntil([&] { return person_->Transcript().find(text) != std::string::npos; });
  }

  std::optional<kov::testing::ScriptedPerson> person_;
};

TEST_F(StandInSessionWine, StartEnterFoldersTurnTabsOnOpenAWindowAndQuit) {
  standIn_.Application()->AddIns()->Add("Kovelin.dsrBrastow");
  const auto window = standIn_.OpenExplorer(Folder("Inbox"));
  {
    kov::wintest::MailClient client(automation_->Application().Get());
    gPings.client = &client;
    client.Start();
    ASSERT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnConnection 00000000"))
        << ::testing::PrintToString(client.Log());
    standIn_.ActivateExplorer(window);  // the client shows its window once the add-ins are loaded
    EXPECT_TRUE(automation_->AnyListened());  // the window's, its bars' and its buttons' events

    // Start-up: the window's bars get the add-in's button and menu items, and the add-in
    // publishes its object on its entry of the add-in list.
    for (const char* tag :
         {"KovelinEnable", "About &Kovelin Organizer", "Zenquor About", "Zenquor Options"}) {
      EXPECT_NE(ControlByTag(*window, tag), nullptr) << tag;
    }
    const auto tabs = ControlByTag(*window, "KovelinEnable");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->Caption(), "Tab&s");
    // Its face arrived as a bitmap picture; the maker's library read the client's version
    // through the Application it was given.
    EXPECT_TRUE(tabs->Picture().starts_with("bitmap 16x16, ")) << tabs->Picture();
    EXPECT_NE(ReadAll(makerLog_).find("\tInit\t"), std::string::npos) << ReadAll(makerLog_);
    EXPECT_NE(ReadAll(makerLog_).find("\tapplication " + standIn_.Application()->Version() + "\t"),
              std::string::npos)
        << ReadAll(makerLog_);
    // The About menu item's click reaches the add-in, which shows the maker's About box.
    const auto about = ControlByTag(*window, "About &Kovelin Organizer");
    ASSERT_NE(about, nullptr);
    about->Execute();
    EXPECT_NE(ReadAll(makerLog_).find("\tShowAbout\t"), std::string::npos) << ReadAll(makerLog_);
    EXPECT_FALSE(kov::wintest::StandInAutomation::ForeignOf(
                     standIn_.Application()->AddIns()->Item("Kovelin.dsrBrastow")->Object())
                     .IsNothing());

    // Entering a folder the first time asks; "No" is written for that folder.
    const auto tasks = Folder("Tasks");
    window->SetCurrentFolder(tasks);
    EXPECT_TRUE(Saw("\"Tasks\" folder?", client)) << person_->Transcript();
    EXPECT_TRUE(client.PumpUntil([&] { return FolderSetting(tasks->EntryID() + "Quick") == "0"; }))
        << FolderSetting(tasks->EntryID() + "Quick");

    // "Tab&s" in the Inbox turns its home page on and the window shows it: the stand-in's view
    // control in it, and an empty box where the tab bar goes (the stand-in's page makes objects
    // from its own classes, not the DLL's; tab_control_wine_tests sites the DLL's control in a
    // window of its own).
    const auto inbox = Folder("Inbox");
    window->SetCurrentFolder(inbox);
    EXPECT_TRUE(Saw("\"Inbox\" folder?", client)) << person_->Transcript();
    tabs->Execute();
    EXPECT_TRUE(client.PumpUntil([&] { return Folder("Inbox")->WebViewOn(); }));
    EXPECT_NE(Folder("Inbox")->WebViewURL().find("KovelinOrganizer.html"), std::string::npos);
    EXPECT_EQ(window->CurrentFolder()->Name(), "Inbox");
    EXPECT_EQ(tabs->State(), kov::host::msoButtonDown);
    EXPECT_EQ(FolderSetting(inbox->EntryID()).substr(0, 1), "1");
    const auto page = window->Page();
    ASSERT_NE(page, nullptr) << window->PageError();
    EXPECT_NE(page->GetElementById("ViewCtlFolder")->Object(), nullptr);
    EXPECT_EQ(page->GetElementById("Tabs")->Object(), nullptr);

    // Entering Projects the first time, "Yes" starts the wizard, which analyses the folder's
    // mails over late binding and saves the tabs among the folder's hidden messages.
    const auto projects = Folder("Projects");
    window->SetCurrentFolder(projects);
    EXPECT_TRUE(Saw("Step 4 of 4 for Bottom Tabs:", client)) << person_->Transcript();
    EXPECT_TRUE(client.PumpUntil([&] { return Folder("Projects")->WebViewOn(); }));
    const std::string transcript = person_->Transcript();
    for (const char* row : {"Carla Olsen | 6", "Anna Albrecht | 4"}) {
      EXPECT_NE(transcript.find(row), std::string::npos) << row;
    }
    const std::string saved = HiddenText(projects);
    for (const char* tab : {"Carla Olsen", "Elena Dorn", "Hugo Zimmer", "Anna Albrecht"}) {
      EXPECT_NE(saved.find(tab), std::string::npos) << tab << " in\n" << saved;
    }
    // The client's messages posted meanwhile were dispatched by the add-in's yields, as the
    // client's windows must repaint during the analysis.
    EXPECT_GT(gPings.posted, 0);
    EXPECT_GT(gPings.handledInsideTheAddIn, 0);
    window->SetCurrentFolder(inbox);

    // A second window on Contacts gets the add-in's button too.
    const auto second = standIn_.OpenExplorer(Folder("Contacts"));
    EXPECT_NE(ControlByTag(*second, "KovelinEnable"), nullptr);
    standIn_.CloseExplorer(second);

    // The Inbox's Properties dialog gets the add-in's options page, an object of the DLL's.
    auto pages = standIn_.OpenFolderProperties(inbox);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->Count(), 1);
    pages.reset();  // the dialog is closed

    // Quitting closes the window, which gives the folder its plain item list back, then
    // disconnects the add-in.
    standIn_.CloseExplorer(window);
    for (const char* name : {"Inbox", "Projects", "Tasks"}) EXPECT_FALSE(Folder(name)->WebViewOn());
    client.Quit();
    // The add-in let go of every event of the host.
    EXPECT_FALSE(automation_->AnyListened());
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnBeginShutdown 00000000"));
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
    gPings.client = nullptr;
  }
  // Every call the add-in made over late binding was answered: no handler logged a failure.
  EXPECT_EQ(ReadAll(makerLog_).find("\tLogMsg"), std::string::npos) << ReadAll(makerLog_);
}

}  // namespace
