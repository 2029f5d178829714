// The add-in inside Kovelin.dll, loaded by the mail client as at a user's start-up: the client
// reads the add-in key, creates the connection by ProgID and connects it with an Application
// that it exposes through IDispatch, with type information and connection points. The add-in's
// windows are answered by a person at the desktop, played from a script.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FakeMailHost.h"
#include "MailClient.h"
#include "ScriptedPerson.h"
#include "SessionFiles.h"

namespace {

using kov::win32::AutoValue;
using kov::win32::Dispatch;
using kov::wintest::FakeAutomation;
using kov::wintest::FakeMailHost;
using kov::wintest::Logged;

class AddinWine : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_TRUE(dll_.Loaded()) << dll_.Path();
    ASSERT_EQ(dll_.Call("DllRegisterServer"), S_OK);
  }
  void TearDown() override {
    dll_.Call("DllUnregisterServer");
    CoUninitialize();
  }
  const kov::wintest::KovelinDll dll_;
};

// Without the messaging library's session and the safe mail item the add-in cannot keep tabs:
// it says so once, publishes itself all the same, and leaves the window's bars alone.
TEST_F(AddinWine, StartUpWithoutTheMessagingComponentsSaysSoAndAddsNothing) {
  kov::testing::ScriptedPerson person("answer \"Kovelin Organizer warning\" OK\n");
  FakeMailHost host;
  {
    kov::wintest::MailClient client(host.application.Get());
    client.Start();
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnConnection 00000000"));
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnStartupComplete 00000000"));
    AutoValue published = FakeMailHost::Prop(host.addIn, "object");
    ASSERT_EQ(published.GetKind(), AutoValue::Kind::Object);
    EXPECT_FALSE(published.AsObject().IsNothing());
    EXPECT_NE(person.Transcript().find("Some necessary components are missing or corrupted."),
              std::string::npos)
        << person.Transcript();
    EXPECT_TRUE(host.controls->empty());
    // Other programs reach the add-in's own method through the published object.
    EXPECT_NO_THROW(published.AsObject().Call("CreateTimerTerminate"));
    EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_FALSE);

    // The client still holds the add-in's event sink after the add-in let go of it (a client
    // may release late): the module must stay loaded until the sink is gone.
    Dispatch sink = FakeAutomation::Of(host.explorers).Sink();
    ASSERT_FALSE(sink.IsNothing());
    client.Quit();
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnBeginShutdown 00000000"));
    EXPECT_TRUE(Logged(client.Log(), "Kovelin.dsrBrastow OnDisconnection 00000000"));
    // As the client does at unload, it lets go of the published object too.
    published = AutoValue();
    FakeAutomation::Of(host.addIn).properties["object"] = Dispatch();
    EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_FALSE);
    sink = Dispatch();
    EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_OK);
  }
  EXPECT_EQ(person.Finish(), "") << person.Transcript();
  // The add-in let go of the client's events.
  EXPECT_FALSE(FakeAutomation::Of(host.explorers).HasSink());
  EXPECT_FALSE(FakeAutomation::Of(host.explorer).HasSink());
}

}  // namespace
