#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <future>

#include "support/ErrorNumber.h"

#include "base/ComError.h"
#include "host/Cdo.h"
#include "host/ClassRegistry.h"
#include "host/ViewControl.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/SampleStore.h"
#include "outlook/StandInCdo.h"
#include "outlook/StandInFolder.h"
#include "outlook/StandInPage.h"
#include "outlook/StandInViewControl.h"
#include "support/SmallStore.h"
#include "support/TestSession.h"

namespace kov::outlook {
namespace {

class StandInTest : public ::testing::Test {
 protected:
  // Every test starts under version "11.0". A test may call Start again to rebuild under another
  // version or options.
  explicit StandInTest(const std::string& version = "11.0") { Start(version); }

  void Start(const std::string& version, OutlookStandInOptions options = {}) {
    options.version = version;
    standIn_ = std::make_unique<OutlookStandIn>(kov::testing::SmallStore(), options);
    classes_ = host::ClassRegistry();
    standIn_->RegisterClasses(classes_);
  }

  // A missing path is reported as a test failure, but the null pointer is still returned, so the
  // test carries on.
  host::FolderPtr Folder(const std::string& path) {
    auto folder = standIn_->FolderByPath(path);
    EXPECT_TRUE(folder) << path;
    return folder;
  }

  int32_t ErrorOf(const std::function<void()>& action) { return kov::testing::ErrorNumber(action); }

  host::ClassRegistry classes_;
  // Declared after classes_, so it is built from an already constructed registry. Start assigns
  // into classes_ rather than replacing it.
  host::ScopedClassRegistry scopedClasses_{classes_};
  std::unique_ptr<OutlookStandIn> standIn_;
};

TEST_F(StandInTest, DefaultFoldersUnderBothVersions) {
  const std::pair<int32_t, const char*> folders[] = {
      {3, "Deleted Items"}, {4, "Outbox"},           {5, "Sent Items"},  {6, "Inbox"},
      {11, "Journal"},      {13, "Tasks"},           {16, "Drafts"},     {19, "Conflicts"},
      {20, "Sync Issues"},  {22, "Server Failures"}, {23, "Junk E-mail"}};
  // Under "10.0", numbers 19 and above raise an error. Under "11.0", every number in the table
  // gives its folder.
  for (const char* version : {"11.0", "10.0"}) {
    Start(version);
    auto ns = standIn_->Application()->GetNamespace("MAPI");
    for (const auto& [number, name] : folders) {
      if (std::string(version) == "10.0" && number >= 19) {
        EXPECT_NE(ErrorOf([&] { ns->GetDefaultFolder(number); }), 0) << number;
      } else {
        EXPECT_EQ(ns->GetDefaultFolder(number)->Name(), name) << version << " " << number;
      }
    }
    EXPECT_EQ(standIn_->Application()->Version(), version);
  }
  // Only the MAPI namespace is known, and its name is matched without regard to case (see "mapi"
  // below).
  EXPECT_NE(ErrorOf([&] { standIn_->Application()->GetNamespace("EXCHANGE"); }), 0);
}

TEST_F(StandInTest, FoldersKnowTheirPathParentAndStore) {
  auto ns = standIn_->Application()->GetNamespace("mapi");
  auto tops = ns->Folders();
  // The small store has two top folders, Mailbox and Second.
  ASSERT_EQ(tops->Count(), 2);
  auto root = tops->Item("Mailbox");
  EXPECT_EQ(root->FolderPath(), "\\\\Mailbox");
  EXPECT_TRUE(dynamic_pointer_cast<host::NameSpace>(root->Parent()));
  // Item takes either a name or a 1-based index.
  auto found = root->Folders()->Item("Search Folders")->Folders()->Item(1);
  EXPECT_EQ(found->FolderPath(), "\\\\Mailbox\\Search Folders\\Found");
  auto parent = dynamic_pointer_cast<host::Folder>(found->Parent());
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->Name(), "Search Folders");
  EXPECT_EQ(found->StoreID(), "STORE-MAILBOX");
  EXPECT_EQ(Folder("\\\\Second\\Other")->StoreID(), "STORE-SECOND");
  EXPECT_NE(ErrorOf([&] { root->Folders()->Item("Nowhere"); }), 0);
  EXPECT_EQ(Folder("\\\\Mailbox\\Contacts")->DefaultItemType(), 2);
}

TEST_F(StandInTest, ItemPropertiesFollowTheItemType) {
  auto contact = Folder("\\\\Mailbox\\Contacts")->Items()->Item(1);
  EXPECT_EQ(contact->Class(), host::olContact);
  EXPECT_EQ(contact->ItemProperty("FullName"), Variant("Anna Berger"));
  // A property the item's type defines but the item lacks reads as empty text. A property outside
  // the type, such as SenderName on a contact, raises an error.
  EXPECT_EQ(contact->ItemProperty("OtherAddressCity"), Variant(""));  // type has it, item not
  EXPECT_NE(ErrorOf([&] { contact->ItemProperty("SenderName"); }), 0);
  EXPECT_NE(ErrorOf([&] { contact->ItemProperty("NoSuchProperty"); }), 0);
  auto mail = Folder("\\\\Mailbox\\Inbox")->Items()->Item(1);
  EXPECT_EQ(mail->ItemProperty("UnRead"), Variant(true));
  EXPECT_EQ(mail->ItemProperty("Attachments"), Variant(int32_t{1}));
  auto appointment = Folder("\\\\Mailbox\\Calendar")->Items()->Item(1);
  ASSERT_EQ(appointment->Links().size(), 2u);
  EXPECT_EQ(appointment->Links()[1].Type, 40);
  EXPECT_EQ(appointment->Links()[1].Name, "Bruno Conrad");
  // Items are numbered from 1, so with five items, Item(6) raises an error.
  EXPECT_EQ(Folder("\\\\Mailbox\\Inbox")->Items()->All().size(), 5u);
  EXPECT_NE(ErrorOf([&] { Folder("\\\\Mailbox\\Inbox")->Items()->Item(6); }), 0);
}

TEST_F(StandInTest, FolderAndViewSwitchesRaiseTheirEventsInOrder) {
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  std::vector<std::string> events;
  bool cancelNext = false;
  // The current folder is read inside the handler to show the event comes before the switch.
  // Setting cancel leaves the folder unchanged, so the third event still sees Sent Items as
  // current.
  explorer->BeforeFolderSwitch.Connect([&](host::FolderPtr folder, bool& cancel) {
    events.push_back("before " + folder->Name() + " (current " + explorer->CurrentFolder()->Name() +
                     ")");
    cancel = cancelNext;
  });
  explorer->ViewSwitch.Connect([&] { events.push_back("view " + explorer->CurrentView()); });

  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Sent Items"));
  cancelNext = true;
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(explorer->CurrentFolder()->Name(), "Sent Items");
  cancelNext = false;
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
  // View names are matched without regard to case, and the event reports the stored name,
  // "Unread". The rejected switch raises no event.
  explorer->SetCurrentView("unread");
  EXPECT_NE(ErrorOf([&] { explorer->SetCurrentView("No Such View"); }), 0);
  const std::vector<std::string> expected = {"before Sent Items (current Inbox)",
                                             "before Tasks (current Sent Items)",
                                             "before Inbox (current Sent Items)", "view Unread"};
  EXPECT_EQ(events, expected);
}

TEST_F(StandInTest, WindowsComeAndGoWithTheirEvents) {
  auto app = standIn_->Application();
  EXPECT_EQ(app->ActiveExplorer(), nullptr);
  std::vector<std::string> events;
  // NewExplorer is raised before the window's first Activate, so handlers connected here catch
  // that Activate. Closing the active window activates the one left, which gives the last
  // "activate".
  app->Explorers()->NewExplorer.Connect([&](host::ExplorerPtr explorer) {
    events.push_back("new " + explorer->CurrentFolder()->Name());
    explorer->Activate.Connect([&events] { events.push_back("activate"); });
    explorer->Close.Connect([&events] { events.push_back("close"); });
  });
  auto first = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  auto second = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(app->ActiveExplorer(), second);
  EXPECT_EQ(app->Explorers()->Count(), 2);
  standIn_->CloseExplorer(second);
  EXPECT_EQ(app->ActiveExplorer(), first);
  const std::vector<std::string> expected = {"new Inbox", "activate", "new Tasks",
                                             "activate",  "close",    "activate"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(first->Application(), app);
}

TEST_F(StandInTest, CommandBarLookupsFailAsTheHostDoes) {
  OutlookStandInOptions options;
  // A bar named in missingCommandBars fails to look up, while other bars are still found by name
  // without regard to case.
  options.missingCommandBars = {"Tools"};
  Start("11.0", options);
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  auto bars = explorer->CommandBars();
  EXPECT_EQ(bars->Item("help")->Name(), "Help");
  EXPECT_NE(ErrorOf([&] { bars->Item("Tools"); }), 0);
  EXPECT_NE(ErrorOf([&] { bars->Item("No Such Bar"); }), 0);

  auto help = bars->Item("help");
  EXPECT_NE(ErrorOf([&] { help->Controls()->Item("Zenquor About"); }), 0);
  // The second argument decides whether a control lasts: the pop-up added with false is still
  // there in a later window, and the button added with true is not.
  auto popup = help->Controls()->Add(host::msoControlPopup, false);
  popup->SetCaption("Zenquor About");
  popup->SetTag("Zenquor About");
  auto about = popup->Controls()->Add(host::msoControlButton, false);
  about->SetCaption("About &Kovelin Organizer");
  about->SetStyle(host::msoButtonIconAndCaption);
  // Controls are found by caption with the & marker left out.
  EXPECT_EQ(popup->Controls()->Item("About Kovelin Organizer"), about);  // "&" ignored
  EXPECT_NE(ErrorOf([&] { popup->State(); }), 0);                        // buttons only
  EXPECT_NE(ErrorOf([&] { about->Controls(); }), 0);                     // pop-ups only

  auto standard = bars->Item("Standard");
  auto tabs = standard->Controls()->Add(host::msoControlButton, true);
  tabs->SetTag("KovelinEnable");
  EXPECT_EQ(standard->FindControl(host::msoControlButton, "KovelinEnable"), tabs);
  EXPECT_EQ(standard->FindControl(host::msoControlPopup, "KovelinEnable"), nullptr);
  // Type 0 matches a control of any type by its tag.
  EXPECT_EQ(help->FindControl(0, "Zenquor About"), popup);
  int clicks = 0;
  tabs->Click.Connect([&](host::CommandBarControlPtr control, bool&) {
    EXPECT_EQ(control, tabs);
    ++clicks;
  });
  // Execute raises Click, passing the control itself.
  dynamic_pointer_cast<StandInControl>(tabs)->Execute();
  EXPECT_EQ(clicks, 1);

  // A later window keeps the lasting pop-up but not the temporary button.
  auto second = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(
      second->CommandBars()->Item("Help")->Controls()->Item("Zenquor About")->Controls()->Count(),
      1);
  EXPECT_EQ(second->CommandBars()->Item("Standard")->FindControl(0, "KovelinEnable"), nullptr);
}

TEST_F(StandInTest, ContextMenuOfTheSelectedItems) {
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  // Selects rows 2 and 4. Selection numbers its items from 1, so Item(2) is row 4 and Item(3)
  // raises an error.
  explorer->Select({2, 4});
  auto selection = explorer->Selection();
  ASSERT_EQ(selection->Count(), 2);
  EXPECT_NE(ErrorOf([&] { selection->Item(3); }), 0);
  auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
  safe->SetItem(selection->Item(2));
  EXPECT_EQ(safe->Property("SenderName"), Variant("\u00C9lise Dorn"));
  // Add-ins build their entries while the bars update, just before the menu shows.
  explorer->CommandBars()->OnUpdate.Connect([&] {
    auto menu = explorer->CommandBars()->Item("Context Menu");
    if (menu->FindControl(host::msoControlPopup, "KovelinCreate")) return;
    auto popup = menu->Controls()->Add(host::msoControlPopup, true);
    popup->SetCaption("Create Tab by Sender");
    popup->SetTag("KovelinCreate");
    popup->Controls()->Add(host::msoControlButton, true)->SetCaption("Top");
  });
  EXPECT_EQ(standIn_->ShowItemContextMenu(explorer),
            "Context Menu:\n  [Create Tab by Sender]\n    [Top]\n");
  EXPECT_EQ(standIn_->ShowItemContextMenu(explorer),
            "Context Menu:\n  [Create Tab by Sender]\n    [Top]\n");
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Tasks"));
  // Switching folders empties the selection.
  EXPECT_EQ(explorer->Selection()->Count(), 0);
}

TEST_F(StandInTest, ViewsCarryTheirFilterAndCanBeCopiedSavedAndDeleted) {
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  auto views = inbox->Views();
  ASSERT_EQ(views->Count(), 2);
  EXPECT_NE(ErrorOf([&] { views->Item("Nope"); }), 0);
  // View names are matched without regard to case, and ViewFilterOf reads the filter out of the
  // view's XML.
  auto unread = views->Item("UNREAD");
  EXPECT_EQ(unread->Name(), "Unread");
  EXPECT_EQ(ViewFilterOf(unread->XML()), "\"urn:schemas:httpmail:read\" = 0");
  EXPECT_NE(unread->XML().find("<viewname>Unread</viewname>"), std::string::npos);

  auto temp = views->Item("Messages")->Copy("TempViewKovelinOrganizer", 0);
  EXPECT_EQ(inbox->Views()->Count(), 3);
  // Copying to a name already in use raises an error.
  EXPECT_NE(ErrorOf([&] { views->Item("Messages")->Copy("Unread", 0); }), 0);
  // SetXML alone stores nothing: the saved filter stays empty until Save.
  temp->SetXML(MakeViewXml("TempViewKovelinOrganizer", 0, "\"urn:schemas:httpmail:read\" = 1"));
  EXPECT_EQ(ViewFilterOf(inbox->Views()->Item("TempViewKovelinOrganizer")->XML()),
            "");  // not saved
  temp->Save();
  EXPECT_EQ(ViewFilterOf(inbox->Views()->Item("TempViewKovelinOrganizer")->XML()),
            "\"urn:schemas:httpmail:read\" = 1");
  EXPECT_NE(ErrorOf([&] { temp->SetXML("not xml"); }), 0);
  temp->Delete();
  EXPECT_EQ(inbox->Views()->Count(), 2);
}

TEST_F(StandInTest, HiddenMessagesAreFoundBySubjectContainment) {
  auto cdo = host::CreateObjectAs<host::CdoSession>("Mapi.session");
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  // GetFolder raises an error until the session has logged on.
  EXPECT_NE(ErrorOf([&] { cdo->GetFolder(inbox->EntryID(), inbox->StoreID()); }), 0);
  cdo->Logon("", "", false, false, 0);
  EXPECT_NE(ErrorOf([&] { cdo->GetFolder("nope", inbox->StoreID()); }), 0);
  auto folder = cdo->GetFolder(inbox->EntryID(), inbox->StoreID());
  EXPECT_EQ(folder->Name(), "Inbox");

  auto safe = host::CreateObjectAs<host::SafeMailItem>("Redemption.SafeMailItem");
  const std::pair<const char*, const char*> messages[] = {{"Kovelin Organizer0", "11"},
                                                          {"Kovelin Organizer0Captions", "A|B"},
                                                          {"Kovelin Organizer0Filters", "x|y"},
                                                          {"Kovelin Organizer1", "01"}};
  for (const auto& [subject, body] : messages) {
    // Each message is added, given its body through the safe item, let go of, and then stored by
    // Update.
    auto message = folder->HiddenMessages()->Add(subject);
    safe->SetItem(message);
    safe->SetText(body);
    safe->SetItem(nullptr);
    message->Update();
  }
  auto hidden = folder->HiddenMessages();
  // The subject filter ignores case and matches a subject containing its text: it takes the "…0",
  // "…0Captions" and "…0Filters" messages but not "…1".
  hidden->SetFilterSubject("kovelin organizer0");
  std::vector<std::string> seen;
  for (auto m = hidden->GetFirst(); m; m = hidden->GetNext()) {
    seen.push_back(m->Subject());
    safe->SetItem(m);
    seen.back() += "=" + safe->Body();
  }
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Kovelin Organizer0=11", "Kovelin Organizer0Captions=A|B",
                                      "Kovelin Organizer0Filters=x|y"}));
  EXPECT_EQ(hidden->Count(), 3);
  // Deleting while walking the filtered messages removes just those.
  for (auto m = hidden->GetFirst(); m; m = hidden->GetNext()) m->Delete();
  hidden->ClearFilter();
  ASSERT_EQ(hidden->Count(), 1);
  EXPECT_EQ(hidden->Item(1)->Subject(), "Kovelin Organizer1");
  // Another object over the same folder sees the same messages.
  EXPECT_EQ(cdo->GetFolder(inbox->EntryID(), "")->HiddenMessages()->Count(), 1);
}

TEST_F(StandInTest, TheWriteHookFailsTheNthWriteAndNothingIsStored) {
  int writes = 0;
  // The hook is called once per write. Throwing on the second call makes that Update fail with the
  // hook's error number and store nothing, while the third write succeeds.
  standIn_->World().writeHook = [&](const std::string&) {
    if (++writes == 2) throw ComError(-2147467259, "MAPI", "The disk is full.");
  };
  auto cdo = host::CreateObjectAs<host::CdoSession>("Mapi.session");
  cdo->Logon("", "", false, false, 0);
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  auto hidden = cdo->GetFolder(inbox->EntryID(), inbox->StoreID())->HiddenMessages();
  hidden->Add("first")->Update();
  auto second = hidden->Add("second");
  EXPECT_EQ(ErrorOf([&] { second->Update(); }), -2147467259);
  hidden->Add("third")->Update();
  // An empty subject filter matches every message.
  hidden->SetFilterSubject("");
  std::vector<std::string> subjects;
  for (auto m = hidden->GetFirst(); m; m = hidden->GetNext()) subjects.push_back(m->Subject());
  EXPECT_EQ(subjects, (std::vector<std::string>{"first", "third"}));
}

// The listing order set on the store decides the walk order and the Item numbering. BySubject
// ignores letter case and keeps "A1" before "a4", and NewestFirst lists the last stored first.
// "other" is stored last and left out of the comparison.
TEST_F(StandInTest, HiddenMessagesAreListedInTheOrderTheStoreIsSetTo) {
  using Listing = StandInWorld::HiddenListing;
  const struct {
    Listing listing;
    std::vector<std::string> subjects;
  } cases[] = {
      {Listing::AsSaved, {"b2", "A1", "c3", "a4"}},
      {Listing::BySubject, {"A1", "a4", "b2", "c3"}},  // letter case aside
      {Listing::NewestFirst, {"a4", "c3", "A1", "b2"}},
  };
  auto cdo = host::CreateObjectAs<host::CdoSession>("Mapi.session");
  cdo->Logon("", "", false, false, 0);
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  auto hidden = cdo->GetFolder(inbox->EntryID(), inbox->StoreID())->HiddenMessages();
  for (const char* subject : {"b2", "A1", "c3", "a4", "other"}) hidden->Add(subject)->Update();
  for (const auto& c : cases) {
    standIn_->World().hiddenListing = c.listing;
    hidden->SetFilterSubject("");
    std::vector<std::string> walked;
    for (auto m = hidden->GetFirst(); m; m = hidden->GetNext()) {
      if (m->Subject() != "other") walked.push_back(m->Subject());
    }
    EXPECT_EQ(walked, c.subjects);
    // Item numbers the same list.
    hidden->SetFilterSubject("a");
    ASSERT_EQ(hidden->Count(), 2);
    // With the filter "a", the two matches are A1 and a4, and Item(1) is whichever comes first in
    // the listing.
    EXPECT_EQ(hidden->Item(1)->Subject(), c.listing == Listing::NewestFirst ? "a4" : "A1");
  }
}

TEST_F(StandInTest, MissingComponentsFailToCreate) {
  OutlookStandInOptions options;
  // Class names are matched without regard to case. A class listed here fails to be created with
  // error number 429, while the others are still created.
  options.missingClasses = {"redemption.safemailitem"};
  Start("11.0", options);
  EXPECT_NO_THROW(classes_.CreateObject("MAPI.Session"));
  EXPECT_EQ(ErrorOf([&] { classes_.CreateObject("Redemption.SafeMailItem"); }), 429);
}

TEST_F(StandInTest, AddInsCanPublishAnObject) {
  auto addIns = standIn_->Application()->COMAddIns();
  // Item raises an error until AddIns()->Add registers the name, and names are then matched
  // without regard to case.
  EXPECT_NE(ErrorOf([&] { addIns->Item("Kovelin.dsrBrastow"); }), 0);
  standIn_->Application()->AddIns()->Add("Kovelin.dsrBrastow");
  auto published = std::make_shared<StandInSafeMailItem>();
  addIns->Item("kovelin.dsrbrastow")->SetObject(published);
  EXPECT_EQ(addIns->Item("Kovelin.dsrBrastow")->Object(), published);
}

TEST_F(StandInTest, PropertiesDialogRaisesOptionsPagesAdd) {
  auto ns = standIn_->Application()->GetNamespace("MAPI");
  // OpenFolderProperties raises OptionsPagesAdd for the folder. The handler adds a page only for
  // the Inbox, and Count gives the pages added.
  ns->OptionsPagesAdd.Connect([](Ref<host::PropertyPages> pages, host::FolderPtr folder) {
    if (folder->Name() == "Inbox") pages->Add(std::make_shared<StandInSafeMailItem>(), "");
  });
  EXPECT_EQ(standIn_->OpenFolderProperties(Folder("\\\\Mailbox\\Inbox"))->Count(), 1);
  EXPECT_EQ(standIn_->OpenFolderProperties(Folder("\\\\Mailbox\\Tasks"))->Count(), 0);
}

// ---- the home page and its view control ----

class RecordingControl : public host::ComObject, public host::PageObject {
 public:
  // Keeps only a weak pointer to the page, and records whether the view control's object was
  // already in place when the page loaded.
  void PageLoaded(const Ref<host::HtmlDocument>& parent) override {
    parent_ = parent;
    auto view = parent->GetElementById("ViewCtlFolder");
    sawViewControl_ = view && dynamic_pointer_cast<host::ViewControl>(view->Object()) != nullptr;
  }
  void PageUnloaded() override { unloaded_ = true; }
  std::weak_ptr<host::HtmlDocument> parent_;
  bool sawViewControl_ = false;
  bool unloaded_ = false;
};

// Writes a home page with a positioned div that holds the view control and four more objects. One
// is the test control, given by its class id in lower case, while the id is registered below in
// upper case. One is given by a prog id, one names an unregistered prog id and one an unknown
// class id. The Inbox is set to show the page.
class HomePageTest : public StandInTest {
 protected:
  HomePageTest() {
    page_ = folder_ / "KovelinOrganizer.html";
    kov::testing::WriteBytes(
        page_,
        "<?xml version=\"1.0\"?>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head>\n"
        "<body style=\"margin:0px\">\n"
        "<div id=\"DV\" style=\"position:absolute; left:10px; top:20px; width:100px\">\n"
        "<object id=\"ViewCtlFolder\" classid=\"clsid:0006F063-0000-0000-C000-000000000046\""
        " width=\"100%\"/></div>\n"
        "<object id=\"Tabs\" classid=\"clsid:{a1b2c3d4-0000-4000-8000-00000000000e}\"/>\n"
        "<object id=\"ByName\" classid=\"progid:OVCtl.OVCtl\"/>\n"
        "<object id=\"Broken\" classid=\"progid:Not.Registered\"/>\n"
        "<object id=\"Unknown\" classid=\"clsid:00000000-0000-0000-0000-000000000001\"/>\n"
        "</body></html>\n");
    // The factory keeps the control it makes in control_, so tests can inspect it after the page
    // loads.
    classes_.Register("Test.Control", [this] {
      control_ = std::make_shared<RecordingControl>();
      return control_;
    });
    classes_.SetClassId("Test.Control", "{A1B2C3D4-0000-4000-8000-00000000000E}");
    auto inbox = Folder("\\\\Mailbox\\Inbox");
    inbox->SetWebViewURL("file:" + page_);
    inbox->SetWebViewOn(true);
  }

  kov::testing::TempFolder folder_;
  std::string page_;
  std::shared_ptr<RecordingControl> control_;
};

TEST_F(HomePageTest, EnteringTheFolderLoadsThePageAndItsObjects) {
  // Tasks has no home page, so the window starts with none.
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(explorer->Page(), nullptr);
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
  auto page = explorer->Page();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(control_, nullptr);
  EXPECT_EQ(control_->parent_.lock(), page);
  EXPECT_TRUE(control_->sawViewControl_);
  EXPECT_NE(page->Body(), nullptr);
  EXPECT_EQ(page->Body()->Style()->Get("margin"), "0px");
  EXPECT_NE(page->GetElementById("ViewCtlFolder")->Object(), nullptr);
  EXPECT_NE(page->GetElementById("ByName")->Object(), nullptr);
  // An unregistered prog id or unknown class id leaves its element without an object instead of
  // failing the whole page.
  EXPECT_EQ(page->GetElementById("Broken")->Object(), nullptr);
  EXPECT_EQ(page->GetElementById("Unknown")->Object(), nullptr);
  EXPECT_EQ(page->GetElementById("Missing"), nullptr);

  auto dv = page->GetElementById("DV");
  EXPECT_EQ(dv->Style()->Get("left"), "10px");
  // Style names are matched without regard to case, and Set adds a property that was not there.
  dv->Style()->Set("left", "0px");
  dv->Style()->Set("height", "307px");
  EXPECT_EQ(dv->Style()->Get("left"), "0px");
  EXPECT_EQ(dv->Style()->Get("HEIGHT"), "307px");
  EXPECT_EQ(dv->GetAttribute("id", 0), Variant("DV"));
  // A missing attribute reads as a null Variant.
  EXPECT_TRUE(dv->GetAttribute("nothing", 0).IsNull());

  auto view =
      dynamic_pointer_cast<host::ViewControl>(page->GetElementById("ViewCtlFolder")->Object());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ActiveFolder()->Name(), "Inbox");
  EXPECT_EQ(view->View(), "Messages");

  // Leaving the folder drops the page and calls the control's PageUnloaded.
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Tasks"));
  EXPECT_EQ(explorer->Page(), nullptr);
  EXPECT_TRUE(control_->unloaded_);
}

TEST_F(HomePageTest, ViewControlFiltersAndRejectsBadFilters) {
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  auto view = dynamic_pointer_cast<host::ViewControl>(
      explorer->Page()->GetElementById("ViewCtlFolder")->Object());
  auto subjects = [&] {
    std::string text;
    for (const auto& item : view->VisibleItems()) text += item->Subject() + " ";
    return text;
  };
  EXPECT_EQ(subjects(), "m1 m2 m3 m4 m5 ");
  explorer->SetCurrentView("Unread");
  // Once a filter has been set, a rejected one leaves it in force. The customizeView hook gets the
  // current filter and returns the one to apply.
  EXPECT_EQ(subjects(), "m1 m4 ");  // the view's own filter while none is written
  view->SetFilter("\"urn:schemas:httpmail:fromname\" LIKE '%anna%'");
  EXPECT_EQ(subjects(), "m1 m3 ");
  EXPECT_NE(ErrorOf([&] { view->SetFilter("\"urn:schemas:httpmail:bogus\" = 1"); }), 0);
  EXPECT_EQ(view->Filter(), "\"urn:schemas:httpmail:fromname\" LIKE '%anna%'");
  EXPECT_EQ(subjects(), "m1 m3 ");

  standIn_->World().customizeView = [](const std::string& current) -> std::optional<std::string> {
    return current + " AND \"urn:schemas:httpmail:read\" = 1";
  };
  view->CustomizeView();
  EXPECT_EQ(subjects(), "m3 ");
}

TEST_F(HomePageTest, ARejectedFilterRaisesTheFilterErrorAndKeepsTheOneInForce) {
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  auto view = dynamic_pointer_cast<host::ViewControl>(
      explorer->Page()->GetElementById("ViewCtlFolder")->Object());
  const std::string anna = "\"urn:schemas:httpmail:fromname\" LIKE '%anna%'";
  view->SetFilter(anna);
  // Three kinds of bad filter: a number too large, 300 open brackets and a dangling AND. Each
  // raises the same error number and leaves the filter and its two visible items unchanged.
  const std::string bads[] = {"\"urn:schemas:httpmail:read\" = 99999999999999999999",
                              std::string(300, '(') + "x", "\"urn:schemas:httpmail:read\" = 0 AND"};
  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad.substr(0, 60));
    EXPECT_EQ(ErrorOf([&] { view->SetFilter(bad); }), static_cast<int32_t>(0x80020009));
    EXPECT_EQ(view->Filter(), anna);
    EXPECT_EQ(view->VisibleItems().size(), 2u);
  }
}

// The host's control takes the new view's own filter at every view switch: a filter written for
// one view never restricts the next, and the new one is in force by the time ViewSwitch is raised.
TEST_F(HomePageTest, AViewSwitchReplacesTheControlsFilterByTheNewViewsOwn) {
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  auto view = dynamic_pointer_cast<host::ViewControl>(
      explorer->Page()->GetElementById("ViewCtlFolder")->Object());
  auto subjects = [&] {
    std::string text;
    for (const auto& item : view->VisibleItems()) text += item->Subject() + " ";
    return text;
  };
  const std::string unread = "\"urn:schemas:httpmail:read\" = 0";
  std::vector<std::string> seenAtSwitch;
  // The filter is read inside the handler to show the new view's filter is already in force when
  // ViewSwitch is raised.
  explorer->ViewSwitch.Connect([&] { seenAtSwitch.push_back(view->Filter()); });
  view->SetFilter("\"urn:schemas:httpmail:fromname\" LIKE '%bruno%'");
  EXPECT_EQ(subjects(), "m2 ");
  explorer->SetCurrentView("Unread");
  EXPECT_EQ(view->Filter(), unread);
  EXPECT_EQ(subjects(), "m1 m4 ");
  view->SetFilter(unread + " AND \"urn:schemas:httpmail:fromname\" LIKE '%anna%'");
  EXPECT_EQ(subjects(), "m1 ");
  explorer->SetCurrentView("Messages");
  EXPECT_EQ(view->Filter(), "");
  EXPECT_EQ(subjects(), "m1 m2 m3 m4 m5 ");
  EXPECT_EQ(seenAtSwitch, (std::vector<std::string>{unread, ""}));
  // Away and straight back, with nothing read in between, is a switch like any other.
  explorer->SetCurrentView("Unread");
  view->SetFilter(unread + " AND \"urn:schemas:httpmail:fromname\" LIKE '%anna%'");
  explorer->SetCurrentView("Messages");
  explorer->SetCurrentView("Unread");
  EXPECT_EQ(view->Filter(), unread);
  EXPECT_EQ(subjects(), "m1 m4 ");

  // Deleting the view shown moves the folder to its first view, and the filter with it.
  explorer->SetCurrentView("Unread");
  view->SetFilter(unread + " AND \"urn:schemas:httpmail:fromname\" LIKE '%anna%'");
  // The view is deleted through the folder's views while the window is showing it.
  Folder("\\\\Mailbox\\Inbox")->Views()->Item("Unread")->Delete();
  EXPECT_EQ(explorer->CurrentView(), "Messages");
  EXPECT_EQ(view->Filter(), "");
  EXPECT_EQ(subjects(), "m1 m2 m3 m4 m5 ");
}

TEST_F(HomePageTest, AViewWhoseStoredFilterCannotBeReadRestrictsNothing) {
  FolderData& inbox = *dynamic_pointer_cast<StandInFolder>(Folder("\\\\Mailbox\\Inbox"))->Data();
  // The view is pushed straight into the folder's data, so its broken filter is never checked on
  // the way in.
  inbox.views.push_back({"Broken", MakeViewXml("Broken", 0, "\"urn:schemas:httpmail:read\" = ((")});
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  auto view = dynamic_pointer_cast<host::ViewControl>(
      explorer->Page()->GetElementById("ViewCtlFolder")->Object());
  explorer->SetCurrentView("Broken");
  EXPECT_EQ(explorer->CurrentView(), "Broken");
  EXPECT_EQ(view->Filter(), "");
  EXPECT_EQ(view->VisibleItems().size(), 5u);
  // The person sees why: the control's note above the list, gone with the next view.
  auto control = dynamic_pointer_cast<StandInViewControl>(view);
  EXPECT_EQ(control->Notice().rfind("The filter is not valid: ", 0), 0u) << control->Notice();
  explorer->SetCurrentView("Messages");
  EXPECT_EQ(control->Notice(), "");
}

// The sample store's Projects folder, with the filter an add-in writes when no tab restricts.
TEST_F(HomePageTest, SampleProjectsFolderShowsItsUnreadMailAfterAViewSwitch) {
  standIn_ = std::make_unique<OutlookStandIn>(BuildSampleStore(), OutlookStandInOptions{});
  standIn_->RegisterClasses(classes_);
  auto projects = Folder("\\\\Personal Folders\\Projects");
  projects->SetWebViewURL("file:" + page_);
  projects->SetWebViewOn(true);
  auto explorer = standIn_->OpenExplorer(projects);
  auto view = dynamic_pointer_cast<host::ViewControl>(
      explorer->Page()->GetElementById("ViewCtlFolder")->Object());
  // Spaces around the filter and the mixed-case "And" are accepted.
  view->SetFilter(" \"DAV:isfolder\" = False And \"DAV:ishidden\" = False ");
  EXPECT_EQ(view->VisibleItems().size(), 40u);
  // The view switch replaces the written filter with the view's own, which leaves 9 of the 40
  // items, all unread.
  explorer->SetCurrentView("Unread Messages");
  const auto unread = view->VisibleItems();
  EXPECT_EQ(unread.size(), 9u);
  for (const auto& item : unread)
    EXPECT_EQ(item->ItemProperty("UnRead"), Variant(true)) << item->Subject();
}

TEST_F(HomePageTest, AnUnreadablePageLeavesThePlainList) {
  // A missing file leaves no page and puts the reason in PageError, and the folder's plain list
  // stays.
  Folder("\\\\Mailbox\\Inbox")->SetWebViewURL("file:" + folder_ / "missing.html");
  auto explorer = standIn_->OpenExplorer(Folder("\\\\Mailbox\\Inbox"));
  EXPECT_EQ(explorer->Page(), nullptr);
  EXPECT_NE(explorer->PageError().find("cannot be opened"), std::string::npos);
  // Unbalanced markup is refused as not well-formed.
  kov::testing::WriteBytes(folder_ / "bad.html", "<html><body></html>");
  Folder("\\\\Mailbox\\Inbox")->SetWebViewURL("file:" + folder_ / "bad.html");
  explorer->SetCurrentFolder(Folder("\\\\Mailbox\\Inbox"));
  EXPECT_EQ(explorer->Page(), nullptr);
  EXPECT_NE(explorer->PageError().find("not well-formed"), std::string::npos);
}

TEST(StandInPageTest, OnlyPlainFilesOfBoundedSizeAreRead) {
  kov::testing::TempFolder folder;
  // One byte over 4 << 20 = 4194304 bytes.
  kov::testing::WriteBytes(folder / "big.html", std::string((4 << 20) + 1, ' '));
  ASSERT_EQ(::mkfifo((folder / "pipe.html").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", folder / "zero.html");
  // A device, a symbolic link to a device, a named pipe and a directory are all refused, so only a
  // regular file is read, and a link is judged by what it points to.
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/zero", "cannot be opened"},          {folder / "zero.html", "cannot be opened"},
      {folder / "pipe.html", "cannot be opened"}, {folder.Path().string(), "cannot be opened"},
      {folder / "big.html", "is too large"},
  };
  for (const auto& [path, message] : cases) {
    try {
      StandInPage::Load(path);
      ADD_FAILURE() << path << " was read";
    } catch (const ComError& e) {
      EXPECT_NE(e.Description().find(message), std::string::npos) << e.Description();
    }
  }
}

TEST(StandInPageTest, APageThatDoesNotAnswerIsGivenUpOn) {
  // A read that blocks until the test lets it go, as a file system that stopped answering.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  const StandInPage::Reader stuck = [released](const std::string&) {
    released.wait();
    return std::string("<html/>");
  };
  try {
    StandInPage::Load("/remote/page.html", stuck, std::chrono::milliseconds(1));
    ADD_FAILURE() << "the page was read";
  } catch (const ComError& e) {
    EXPECT_EQ(e.Description(), "The page \"/remote/page.html\" did not answer in time.");
  }
  release->set_value();
  // A reader's own failure reaches the caller as it was raised.
  const StandInPage::Reader failing = [](const std::string& path) -> std::string {
    // The reader's own ComError passes through Load with its description unchanged.
    throw ComError(static_cast<int32_t>(0x800C0005), "Microsoft Office Outlook", "no " + path);
  };
  try {
    StandInPage::Load("p", failing, StandInPage::kReadTimeout);
    ADD_FAILURE() << "the page was read";
  } catch (const ComError& e) {
    EXPECT_EQ(e.Description(), "no p");
  }
}

}  // namespace
}  // namespace kov::outlook
