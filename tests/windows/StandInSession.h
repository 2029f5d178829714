// A mail client's process with the Outlook stand-in served through automation objects and
// Kovelin.dll registered beside it, the messaging components being the stand-in's own, so that
// the add-in's settings land in its store as on Linux. The add-in keeps its state for the life of
// the process, so each story using this is a program of its own.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "ProcessClasses.h"
#include "SessionFiles.h"
#include "StandInAutomation.h"
#include "host/Cdo.h"
#include "host/ClassRegistry.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/SampleStore.h"
#include "outlook/StandInCdo.h"

namespace kov::wintest {

class StandInSession : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    standIn_.RegisterClasses(classes_);
    automation_.emplace(standIn_);
    // Class ids of the test's own, used only inside its process.
    constexpr GUID kSessionClass = {
        0x6b1f0e31, 0x3c55, 0x4d1a, {0x9e, 0x10, 0x51, 0x7a, 0x2b, 0x63, 0x01, 0xd1}};
    constexpr GUID kSafeItemClass = {
        0x6b1f0e32, 0x3c55, 0x4d1a, {0x9e, 0x10, 0x51, 0x7a, 0x2b, 0x63, 0x01, 0xd2}};
    processClasses_.emplace();
    for (const auto& [progId, standInProgId, clsid] :
         {std::tuple{"MAPI.Session", outlook::kCdoProgId, kSessionClass},
          std::tuple{"Redemption.SafeMailItem", "Redemption.SafeMailItem", kSafeItemClass}}) {
      processClasses_->Register(progId, clsid, [this, made = std::string(standInProgId)] {
        if (OnForeignObject) OnForeignObject();
        return automation_->Face(classes_.CreateObject(made));
      });
    }
    ASSERT_TRUE(dll_.Loaded()) << dll_.Path();
    ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zenquor");  // a first start for this user
    std::remove(makerLog_.c_str());
  }
  void TearDown() override {
    dll_.Call("DllUnregisterServer");
    processClasses_.reset();
    automation_.reset();
    CoUninitialize();
  }

  // Every hidden message of the folder, as the stand-in's messaging library keeps them.
  std::string HiddenText(const host::FolderPtr& folder) {
    auto session = host::CreateObjectAs<host::CdoSession>(outlook::kCdoProgId);
    session->Logon("", "", false, false, 0);
    auto messages = session->GetFolder(folder->EntryID(), folder->StoreID())->HiddenMessages();
    auto reader = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
    std::string all;
    for (auto message = messages->GetFirst(); message; message = messages->GetNext()) {
      reader->SetItem(message);
      all += message->Subject() + "\n" + reader->Body() + "\n";
    }
    return all;
  }
  host::FolderPtr Folder(const std::string& name) {
    return standIn_.FolderByPath("\\\\Personal Folders\\" + name);
  }

  // Runs whenever the add-in creates one of the messaging components.
  std::function<void()> OnForeignObject;
  const std::string folder_ = ProgramFolder();
  // The maker's library keeps its log in the folder the add-in gives it: the DLL's own.
  const std::string makerLog_ = folder_ + "/LibZenquor.log";
  const KovelinDll dll_;
  outlook::OutlookStandIn standIn_{outlook::BuildSampleStore(), {}};
  host::ClassRegistry classes_;
  host::ScopedClassRegistry scopedClasses_{classes_};
  std::optional<StandInAutomation> automation_;
  std::optional<ProcessClasses> processClasses_;  // after CoInitialize
};

}  // namespace kov::wintest
