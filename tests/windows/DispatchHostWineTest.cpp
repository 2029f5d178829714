// The host's object model reached by late binding, against a fake mail client: walking from the
// Application to folders and views, one wrapper per host object, the window's folder switch and
// its cancellation arriving through the connection point, and the errors a caller meets.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeMailHost.h"
#include "base/ComError.h"
#include "win32/host/DispatchHost.h"

namespace {

using kov::ComError;
using kov::Variant;
using kov::win32::AutoValue;
using kov::win32::Dispatch;
using kov::wintest::FakeAutomation;
using kov::wintest::FakeMailHost;

class DispatchHostWine : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
  FakeMailHost fake;
};

// ApplicationOver wraps the fake's Application dispatch object, and every object below is reached
// from it by late binding.
TEST_F(DispatchHostWine, TheAddInWalksFromTheApplicationToFoldersAndViews) {
  auto app = kov::win32::ApplicationOver(fake.application);
  EXPECT_EQ(app->Version(), "11.0.5608");
  auto ns = app->GetNamespace("MAPI");
  // Collections are indexed by number here and by name at the inbox lookup below.
  auto store = ns->Folders()->Item(1);
  EXPECT_EQ(store->Name(), "Personal Folders");
  // Parent comes back as the NameSpace wrapper type, not as a generic object, so callers can cast
  // to the host object's own kind.
  EXPECT_TRUE(dynamic_pointer_cast<kov::host::NameSpace>(store->Parent()));

  // The name is given in lower case, yet the folder found has the path and entry id of "Inbox".
  auto inbox = store->Folders()->Item("inbox");
  // In the C++ literal the path is two backslashes, the store name, one backslash and the folder
  // name.
  EXPECT_EQ(inbox->FolderPath(), "\\\\Personal Folders\\Inbox");
  EXPECT_EQ(inbox->EntryID(), "EID-Inbox");
  auto parent = dynamic_pointer_cast<kov::host::Folder>(inbox->Parent());
  ASSERT_TRUE(parent);
  // Comparing raw pointers shows the store wrapper handed out earlier is reused for the inbox's
  // parent rather than a new wrapper being made.
  EXPECT_EQ(parent.get(), store.get());  // the same host object is the same wrapper
  // GetDefaultFolder reaches a folder by its kind rather than by walking the tree, and
  // DefaultItemType reports that folder's item kind.
  EXPECT_EQ(ns->GetDefaultFolder(kov::host::olFolderTasks)->DefaultItemType(),
            kov::host::olTaskItem);
  EXPECT_EQ(inbox->Views()->Item("messages")->XML(), "<view type=\"table\"><filter/></view>");
  EXPECT_EQ(inbox->Items()->Count(), 0);

  inbox->SetWebViewURL("file://C:/Kovelin/KovelinOrganizer.html");
  inbox->SetWebViewOn(true);
  // The fake's own Inbox object is read directly to show that SetWebViewOn wrote through to the
  // host and did not just keep the value in the wrapper.
  const Dispatch host = fake.Folder("Inbox");
  EXPECT_TRUE(FakeMailHost::Prop(host, "webviewon") == AutoValue(Variant(true)));
  EXPECT_TRUE(inbox->WebViewOn());
  EXPECT_EQ(inbox->WebViewURL(), "file://C:/Kovelin/KovelinOrganizer.html");

  auto active = app->ActiveExplorer();
  ASSERT_EQ(app->Explorers()->All().size(), 1u);
  // Explorers() and ActiveExplorer follow the same one-wrapper-per-host-object rule, so the single
  // window is the same pointer both ways.
  EXPECT_EQ(app->Explorers()->All()[0].get(), active.get());
  // The window's current folder is the inbox wrapper already handed out, not a copy.
  EXPECT_EQ(active->CurrentFolder().get(), inbox.get());
  EXPECT_EQ(active->Application().get(), app.get());
  EXPECT_EQ(active->CommandBars()->Item("Standard")->Name(), "Standard");
}

TEST_F(DispatchHostWine, TheWindowsFolderSwitchArrivesAndCanBeCancelled) {
  auto app = kov::win32::ApplicationOver(fake.application);
  auto explorer = app->ActiveExplorer();
  std::vector<std::string> seen;
  bool cancelNext = false;
  // The handler records every folder it is told about and cancels or allows the switch according
  // to cancelNext at the moment the event arrives.
  explorer->BeforeFolderSwitch.Connect([&](kov::host::FolderPtr folder, bool& cancel) {
    seen.push_back(folder->Name());
    cancel = cancelNext;
  });

  // SwitchTo returns true when no handler cancelled the switch.
  EXPECT_TRUE(fake.SwitchTo("Tasks"));  // the person's click
  cancelNext = true;
  // A cancelled switch returns false and leaves the window on the previous folder, as the next
  // check shows.
  EXPECT_FALSE(fake.SwitchTo("Contacts"));
  EXPECT_EQ(fake.CurrentFolderName(), "Tasks");
  cancelNext = false;
  // A switch made by the add-in through SetCurrentFolder raises BeforeFolderSwitch too, which is
  // why "Inbox" is the last name recorded.
  explorer->SetCurrentFolder(app->GetNamespace("MAPI")->GetDefaultFolder(kov::host::olFolderInbox));
  EXPECT_EQ(fake.CurrentFolderName(), "Inbox");
  EXPECT_EQ(seen, (std::vector<std::string>{"Tasks", "Contacts", "Inbox"}));

  // Letting go of the window's wrapper stops its events.
  explorer = nullptr;
  // HasSink reports whether the fake's window still has a connected event sink; releasing the
  // wrapper must disconnect it.
  EXPECT_FALSE(FakeAutomation::Of(fake.explorer).HasSink());
}

TEST_F(DispatchHostWine, AHandlerOfCloseMayLetGoOfTheWindowAndTheNextStillRuns) {
  kov::host::ExplorerPtr explorer = kov::win32::ApplicationOver(fake.application)->ActiveExplorer();
  std::vector<std::string> seen;
  // The first handler drops the only reference this test holds to the window's wrapper while Close
  // is still being delivered.
  explorer->Close.Connect([&] {
    seen.push_back("first");
    explorer = nullptr;  // the last reference to the window's wrapper
  });
  // The wrapper, and with it the connection the event arrives on, lasts until the event is over.
  explorer->Close.Connect([&] {
    // The second handler records whether the connection still exists; the expected "second,
    // connected" requires the wrapper to outlive its last reference until the event has finished.
    seen.push_back(FakeAutomation::Of(fake.explorer).HasSink() ? "second, connected" : "second");
  });
  // CloseWindow raises Close on the fake window through its connection point, and both handlers
  // run in the order they were connected.
  fake.CloseWindow();
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second, connected"}));
  // Once the event is over the wrapper is gone and its events with it.
  EXPECT_FALSE(FakeAutomation::Of(fake.explorer).HasSink());
}

TEST_F(DispatchHostWine, ErrorsArriveAsComErrorsAndNothingAsNull) {
  auto app = kov::win32::ApplicationOver(fake.application);
  // Each case names the situation, the call to make, and the error number the resulting ComError
  // must carry.
  const struct {
    const char* what;
    std::function<void()> call;
    int32_t number;
  } cases[] = {
      {"no Application", [] { kov::win32::ApplicationOver(Dispatch()); }, 91},
      // The host's own errors arrive with the host's numbers.
      {"unknown namespace", [&] { app->GetNamespace("LDAP"); }, 5},
      {"no such folder",
       [&] { app->GetNamespace("MAPI")->Folders()->Item(1)->Folders()->Item("Nope"); }, 5},
      {"switch to nothing", [&] { app->ActiveExplorer()->SetCurrentFolder(nullptr); }, 91},
      {"empty selection", [&] { app->ActiveExplorer()->Selection()->Item(1); }, 5},
      {"member the host lacks",
       [&] { app->ActiveExplorer()->CurrentFolder()->Views()->Item(1)->Save(); }, 438},
      {"a search from a host without the call",
       [&] { app->AdvancedSearch("'\\\\Personal Folders\\Inbox'", "a", false, "t"); }, 438},
  };
  // A case that returns normally is recorded as a failure; the loop goes on to the remaining
  // cases.
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ComError& e) {
      EXPECT_EQ(e.Number(), c.number) << c.what;
    }
  }
  // A cancelled picker gives a null pointer, not an error: the host's Nothing becomes null.
  EXPECT_FALSE(app->GetNamespace("MAPI")->PickFolder());  // cancelled picker
  // Replacing the fake's activeexplorer property with an unset Dispatch stands for a host with no
  // window open.
  FakeAutomation::Of(fake.application).properties["activeexplorer"] = Dispatch();
  EXPECT_FALSE(app->ActiveExplorer());  // no window open
}

TEST_F(DispatchHostWine, ASearchGoesToTheHostWithItsFourArgumentsAndIsStoppedThere) {
  // The record is held by a shared pointer so the lambdas stored in the fake can capture it by
  // value and still fill the same vector.
  auto seen = std::make_shared<std::vector<std::string>>();
  // The prepared results object reports a count of 3, which Results()->Count() must pass through
  // unchanged.
  const Dispatch results = FakeAutomation::Make();
  FakeAutomation::Of(results).properties["count"] = 3;
  const Dispatch search = FakeAutomation::Make();
  FakeAutomation::Of(search).properties["tag"] = "Kovelin.Count.1.1.0";
  FakeAutomation::Of(search).properties["results"] = results;
  // Stop on the search object is recorded, so the expected list shows it came after the four
  // arguments.
  FakeAutomation::Of(search).methods["stop"] = [seen](auto&) {
    seen->push_back("stop");
    return AutoValue();
  };
  // The fake's advancedsearch is replaced so that each argument's text is recorded in the order it
  // arrived and the prepared search object is returned.
  FakeAutomation::Of(fake.application).methods["advancedsearch"] = [seen, search](auto& args) {
    // The boolean false argument becomes the text "False" through ToString, as the expected list
    // shows.
    for (const AutoValue& arg : args) seen->push_back(arg.AsVariant().ToString());
    return AutoValue(search);
  };
  auto app = kov::win32::ApplicationOver(fake.application);
  auto started = app->AdvancedSearch("'\\\\Personal Folders\\Inbox'", "\"urn:x\" = 1", false,
                                     "Kovelin.Count.1.1.0");
  EXPECT_EQ(started->Tag(), "Kovelin.Count.1.1.0");
  EXPECT_EQ(started->Results()->Count(), 3);
  started->Stop();
  // The expected list is the scope, the filter, "False", the tag, then "stop": all four arguments
  // in order, then the stop.
  EXPECT_EQ(*seen, (std::vector<std::string>{"'\\\\Personal Folders\\Inbox'", "\"urn:x\" = 1",
                                             "False", "Kovelin.Count.1.1.0", "stop"}));
}

TEST_F(DispatchHostWine, TheAddInsPublishedObjectReachesTheHostThroughItsFace) {
  auto app = kov::win32::ApplicationOver(fake.application);
  const Dispatch face = FakeAutomation::Make();
  // InstallHostFace sets the function that maps an add-in object to the dispatch the host is
  // shown; here every object maps to face.
  kov::win32::InstallHostFace([&](const kov::host::ObjectPtr&) { return face; });
  auto published = kov::host::ObjectPtr(std::make_shared<kov::host::ComObject>());
  auto addIn = app->COMAddIns()->Item("Kovelin.dsrBrastow");
  addIn->SetObject(published);
  // Clearing the face function right after the assignment shows that SetObject used it during the
  // call.
  kov::win32::InstallHostFace(nullptr);
  // COMAddIn.Object takes values only: the object is assigned as its value, not by reference.
  EXPECT_EQ(FakeAutomation::Of(fake.addIn).byReference.count("object"), 0u);
  EXPECT_TRUE(FakeMailHost::Prop(fake.addIn, "object") == AutoValue(face));
  // Reading Object() back gives the published C++ object itself, not the face the host holds.
  EXPECT_EQ(addIn->Object().get(), published.get());
}

}  // namespace
