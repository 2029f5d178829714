// A user's session with the add-in inside Kovelin.dll: the mail client loads it at start-up with
// its dispatch-exposed object model and the messaging components installed, the person enters a
// folder, answers the first-entry prompt, turns tabs on with the "Tab&s" button, and quits. The
// add-in's windows are answered by a person at the desktop, played from a script; the add-in keeps
// its state for the life of the process, as in the client, so the session is one story.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "FakeMailHost.h"
#include "FakeMessaging.h"
#include "MailClient.h"
#include "PictureFace.h"
#include "PngFile.h"
#include "ScriptedPerson.h"
#include "SessionFiles.h"
#include "host/CommandBars.h"

namespace {

using kov::Variant;
using kov::win32::AutoValue;
using kov::win32::Dispatch;
using kov::wintest::FakeAutomation;
using kov::wintest::FakeMailHost;
using kov::wintest::FolderSetting;
using kov::wintest::Logged;

// How a button's Picture or Mask reached the host.
std::string FaceOf(const Dispatch& button, const char* face) {
  return kov::wintest::DescribeFace(FakeMailHost::Prop(button, face));
}

// The button as a bar shows it, eight times its size, into the artifacts folder: the picture
// where the mask is black, the bar's grey where it is white.
bool SaveFace(const Dispatch& button, const std::string& name) {
  constexpr int kSize = 16, kScale = 8;
  const AutoValue picture = FakeAutomation::Of(button).properties["picture"];
  const AutoValue mask = FakeAutomation::Of(button).properties["mask"];
  std::vector<uint8_t> rgb(static_cast<size_t>(kSize * kScale) * kSize * kScale * 3);
  for (int y = 0; y < kSize * kScale; ++y) {
    for (int x = 0; x < kSize * kScale; ++x) {
      const bool shows = kov::wintest::FacePixel(mask, x / kScale, y / kScale) == RGB(0, 0, 0);
      const COLORREF pixel =
          shows ? kov::wintest::FacePixel(picture, x / kScale, y / kScale) : RGB(212, 208, 200);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * kSize * kScale + x) * 3];
      out[0] = GetRValue(pixel);
      out[1] = GetGValue(pixel);
      out[2] = GetBValue(pixel);
    }
  }
  const char* folder = std::getenv("KOVELIN_ARTIFACTS");
  return kov::testing::WritePng(
      (folder != nullptr && *folder != 0 ? std::string(folder) + "\\" : "") + name + ".png",
      kSize * kScale, kSize * kScale, rgb);
}

// The line the maker's library logged for the add-in's Init.
std::string InitLine(const std::string& log) {
  const size_t at = log.rfind("\tInit\t");
  return at == std::string::npos ? "" : log.substr(at, log.find('\r', at) - at);
}

std::vector<std::string> Tags(const FakeMailHost& host) {
  std::vector<std::string> tags;
  for (const Dispatch& control : *host.controls) {
    tags.push_back(FakeMailHost::Prop(control, "tag").AsVariant().ToString());
  }
  return tags;
}

TEST(AddinScenarioWine, StartEnterAFolderTurnTabsOnAndQuit) {
  CoInitialize(nullptr);
  const kov::wintest::KovelinDll dll;
  ASSERT_TRUE(dll.Loaded()) << dll.Path();
  ASSERT_EQ(dll.Call("DllRegisterServer"), S_OK);
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zenquor");  // a first start for this user
  // "No" for Tasks; in the Inbox the prompt comes over the wizard "Tab&s" opened: "Cancel" to
  // both.
  kov::testing::ScriptedPerson person(
      "answer \"Kovelin Organizer - Activation\" No\n"
      "answer \"Kovelin Organizer - Activation\" Cancel\n"
      "answer \"Kovelin Organizer - Folder Wizard (Inbox)\" Cancel\n");

  const std::string makerLog = kov::wintest::ProgramFolder() + "\\LibZenquor.log";
  std::filesystem::remove(makerLog);
  kov::wintest::FakeMessaging messaging;
  FakeMailHost host;
  {
    kov::wintest::MailClient client(host.application.Get());
    client.Start();
    ASSERT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnConnection 00000000"))
        << ::testing::PrintToString(client.Log());

    // Start-up: the window's bars get the add-in's button and menu items.
    const auto tags = Tags(host);
    for (const char* tag :
         {"KovelinEnable", "About &Kovelin Organizer", "Zenquor About", "Zenquor Options"}) {
      EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
    }
    const Dispatch tabs = host.ControlByTag("KovelinEnable");
    ASSERT_FALSE(tabs.IsNothing());
    EXPECT_TRUE(FakeMailHost::Prop(tabs, "caption") == AutoValue("Tab&s"));
    // Every button of the add-in shows its picture, handed over as a bitmap picture with a
    // one-bit mask.
    int buttons = 0;
    for (const Dispatch& control : *host.controls) {
      if (!(FakeMailHost::Prop(control, "type") == AutoValue(kov::host::msoControlButton)))
        continue;
      ++buttons;
      const std::string picture = FaceOf(control, "picture");
      EXPECT_TRUE(picture.starts_with("bitmap 16x16, ") && picture != "bitmap 16x16, 1 bit")
          << picture;
      EXPECT_EQ(FaceOf(control, "mask"), "bitmap 16x16, 1 bit");
    }
    EXPECT_EQ(buttons, 3);
    EXPECT_TRUE(SaveFace(tabs, "AddinScenario-TabsButtonFace"));
    // The maker's library was given the client's own Application, which it read late-bound.
    EXPECT_NE(InitLine(kov::wintest::ReadAll(makerLog)).find("\tapplication 11.0.5608\t"),
              std::string::npos)
        << kov::wintest::ReadAll(makerLog);

    // Entering a folder the first time asks; "No" is written for that folder.
    EXPECT_TRUE(host.SwitchTo("Tasks"));
    EXPECT_TRUE(client.PumpUntil([&] {
      return person.Transcript().find("\"Tasks\" folder?") != std::string::npos;
    })) << person.Transcript();
    EXPECT_TRUE(client.PumpUntil([] { return FolderSetting("EID-TasksQuick") == "0"; }))
        << FolderSetting("EID-TasksQuick");

    // "Tab&s" in the Inbox turns its home page on.
    EXPECT_TRUE(host.SwitchTo("Inbox"));
    EXPECT_TRUE(host.ClickControl("KovelinEnable"));
    const Dispatch inbox = host.Folder("Inbox");
    EXPECT_TRUE(client.PumpUntil(
        [&] { return FakeMailHost::Prop(inbox, "webviewon") == AutoValue(Variant(true)); }));
    EXPECT_NE(FakeMailHost::Prop(inbox, "webviewurl")
                  .AsVariant()
                  .ToString()
                  .find("KovelinOrganizer.html"),
              std::string::npos);
    EXPECT_EQ(host.CurrentFolderName(), "Inbox");
    EXPECT_TRUE(FakeMailHost::Prop(tabs, "state") == AutoValue(-1));  // shown pressed
    EXPECT_EQ(FolderSetting("EID-Inbox").substr(0, 1), "1");

    // The Inbox's Properties dialog gets the add-in's options page as a COM object of its own.
    auto added = std::make_shared<std::vector<AutoValue>>();
    const Dispatch pages = FakeAutomation::Make();
    FakeAutomation::Of(pages).methods["add"] = [added](auto& args) {
      added->push_back(args.at(0));
      return AutoValue();
    };
    VARIANT args[2];  // last first: Folder, then Pages
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = inbox.Get();
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = pages.Get();
    EXPECT_EQ(FakeAutomation::Of(host.nameSpace).Fire(kov::wintest::kOptionsPagesAddId, args, 2),
              S_OK);
    ASSERT_EQ(added->size(), 1u);
    ASSERT_EQ(added->at(0).GetKind(), AutoValue::Kind::Object);
    EXPECT_FALSE(added->at(0).AsObject().IsNothing());
    added->clear();  // the dialog is closed

    // Quitting closes the window, which gives the folder its plain item list back, then
    // disconnects the add-in.
    host.CloseWindow();
    EXPECT_TRUE(FakeMailHost::Prop(inbox, "webviewon") == AutoValue(Variant(false)));
    client.Quit();
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnBeginShutdown 00000000"));
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
  }
  EXPECT_EQ(person.Finish(), "");
  if (::testing::Test::HasFailure()) std::cout << "What the person saw:\n" << person.Transcript();
  dll.Call("DllUnregisterServer");
  CoUninitialize();
}

}  // namespace
