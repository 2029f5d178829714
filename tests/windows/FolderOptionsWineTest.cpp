// The folder options page in the add-in's Properties dialog as real windows, the add-in's objects
// made in this process over the Outlook stand-in and the real (Wine) registry: a person switches
// the folder on, adds a tab in the Upper bar's management dialog, applies, edits a keyword list
// and asks for help. What is stored is read back as the Linux tests read it. Needs a desktop:
// run-under-wine.sh runs it on a virtual X server; a screenshot of each window goes to the
// artifacts folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "RecordingHelp.h"
#include "ScriptedPerson.h"
#include "base/Clock.h"
#include "base/MessageLoop.h"
#include "core/DefaultFolders.h"
#include "core/ProcessState.h"
#include "host/ClassRegistry.h"
#include "model/Ctab4.h"
#include "options/BrastowOptions.h"
#include "options/frmProperties.h"
#include "os/OsServices.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/SampleStore.h"
#include "win32/Win32Services.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/dialogs/Win32ModalDriver.h"

namespace kov {
namespace {

constexpr const char* kKeywords = "Kovelin Organizer - Customize Keyword Lists ";

class FolderOptionsWine : public ::testing::Test {
 protected:
  FolderOptionsWine() {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zenquor");  // a first start for this user
    standIn_.RegisterClasses(classes_);
    classes_.Register(BrastowOptions::kProgId,
                      [] { return host::ObjectPtr(std::make_shared<BrastowOptions>()); });
    // The add-in's shared objects as start-up makes them.
    state_.gobjLib = std::make_shared<CLibZenquor>();
    state_.gobjLib->Init(services_.modules->AddinModule(), nullptr, 0);
    state_.gobjRegistry = std::make_shared<CRegistry>();
    state_.gstrRegPath = state_.gobjRegistry->RegInit();
    state_.gstrRegFolders = state_.gstrRegPath + "Folders\\";
    state_.gobjOLApp = standIn_.Application();
    state_.gboolOutlook2003 = true;
    ReadDefaultFolderNames(standIn_.NameSpace());
    keywords_ = os::JoinPath(os::AddinFolder(), "WordsMailItems.txt");
    std::remove(keywords_.c_str());
  }
  ~FolderOptionsWine() override {
    state_.gobjCDO.reset();
    state_.gobjOLApp.reset();
    state_.DeferredFolder.reset();
    std::remove(keywords_.c_str());
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zenquor");
  }

  host::FolderPtr Inbox() { return standIn_.FolderByPath("\\\\Personal Folders\\Inbox"); }

  win32::Win32Os os_;
  testing::RecordingHelp help_;
  const os::OsServices services_ = [this] {
    os::OsServices services = os_.Services();
    services.htmlHelp = &help_;
    return services;
  }();
  os::ScopedOs scopedOs_{services_};
  RealClock clock_;
  MessageLoop loop_{clock_};
  ScopedMessageLoop scopedLoop_{loop_};
  ProcessState state_;
  ScopedProcessState scopedState_{state_};
  outlook::OutlookStandIn standIn_{outlook::BuildSampleStore(), {}};
  host::ClassRegistry classes_;
  host::ScopedClassRegistry scopedClasses_{classes_};
  win32::ResourcePictures pictures_;
  win32::Win32ModalDriver driver_{{}, &pictures_};
  forms::ScopedModalDriver installed_{driver_};
  std::string keywords_;
};

TEST_F(FolderOptionsWine, SwitchOnManageApplyKeywordListsAndHelpThroughRealWindows) {
  testing::ScriptedPerson person(
      std::string("type \"Inbox Properties\" chkEnabled 1\n"
                  "answer \"Inbox Properties\" cmdManage(0)\n"
                  "answer \"Kovelin Organizer - Manage Upper Tab Bar\" Add...\n"
                  "type \"Kovelin Organizer - Rename Tab\" txtNewCaption Open\n"
                  "answer \"Kovelin Organizer - Rename Tab\" OK\n"
                  "answer \"Kovelin Organizer - Manage Upper Tab Bar\" OK\n"
                  "answer \"Inbox Properties\" Apply\n"
                  "answer \"Inbox Properties\" cmdPWords\n") +
          "type \"" + kKeywords + "\" txtWords Invoice\n" + "answer \"" + kKeywords +
          "\" OK\n"
          "answer \"Inbox Properties\" Help\n"
          "answer \"Inbox Properties\" Cancel\n",
      60000, "folder-options");
  ShowFolderProperties(Inbox());
  EXPECT_EQ(person.Finish(), "") << person.Transcript();
  EXPECT_TRUE(person.Played());

  // The page as the person first saw it, then the management dialog with the new tab.
  const std::string seen = person.Transcript();
  for (const char* shown : {"[ ] Enable Kovelin Organizer for this folder", "Upper Tab Bar",
                            "[Manage...] (disabled)", "[Apply] (disabled)", "| Open\n"}) {
    EXPECT_NE(seen.find(shown), std::string::npos) << shown << " in\n" << seen;
  }
  // Applied before Cancel: the folder is on with the new tab on its Upper bar.
  const std::string record =
      state_.gobjRegistry->GetValue(state_.gstrRegFolders, Inbox()->EntryID(), "(none)").ToString();
  EXPECT_EQ(record.substr(0, 1), "1") << record;
  Ctab4 stored;
  stored.SetFolder(Inbox());
  ASSERT_EQ(stored.tabs()[0]->tabs->Count(), 1);
  EXPECT_EQ(stored.tabs()[0]->tabs->Item(1).TabCaption, "Open");
  // The keyword list written as lines; the page's help opened.
  std::ifstream words(keywords_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(words), {}), "Invoice\r\n");
  ASSERT_FALSE(help_.calls.empty());
  EXPECT_NE(
      help_.calls.back().find("\\Kovelin.chm 0 Working_with_Kovelin_Organizer\\Folder_Options\\"
                              "About_Folder_Options.htm"),
      std::string::npos)
      << help_.calls.back();
}

}  // namespace
}  // namespace kov
