/*
 * Drives the folder properties page through scripted answers and typed values, then checks what
 * the folder holds afterwards. Each test queues answers on user_, keyed by window title, before
 * calling Show, or builds a BrastowOptions page directly and clicks its controls. Results are read
 * back through Record and Bars, which go to the registry and to a fresh Ctab4 rather than to the
 * page, so they show only what was really stored. Store seeds a folder before each case, so looped
 * cases start from the same state. FolderOptionsFaultTest makes a chosen write of the folder fail,
 * to check imports that cannot be stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "base/Text.h"
#include "core/ProcessState.h"
#include "model/Ctab4.h"
#include "model/FolderCommonSettings.h"
#include "options/BrastowOptions.h"
#include "options/frmProperties.h"
#include "os/OsServices.h"
#include "support/AddinSession.h"
#include "support/TempFolder.h"
#include "support/WriteFaults.h"

namespace kov {
namespace {

// Folder paths in the session's store; Inbox and Contacts share a mailbox, while Other lies in a
// second one and is the import target in most tests.
constexpr const char* kInbox = "\\\\Mailbox\\Inbox";
constexpr const char* kOther = "\\\\Second\\Other";
constexpr const char* kContacts = "\\\\Mailbox\\Contacts";

// Fixture on top of the add-in session, adding a page factory and a temporary folder for exported
// and imported files.
class FolderOptionsTest : public testing::AddinSession {
 protected:
  FolderOptionsTest() {
    // Registers a factory for BrastowOptions under its ProgId in classes_, so the session can
    // create the page by that id.
    classes_.Register(BrastowOptions::kProgId,
                      [] { return host::ObjectPtr(std::make_shared<BrastowOptions>()); });
  }

  // Returns the folder's stored settings string, looked up by the folder's EntryID under the
  // folders key, or "(none)" when nothing was ever stored, as after the first Cancel of the first
  // test.
  std::string Record(const char* path) {
    return state_.gobjRegistry->GetValue(state_.gstrRegFolders, Folder(path)->EntryID(), "(none)")
        .ToString();
  }

  // Stores the folder's switches and bars (each bar a list of caption/filter pairs).
  void Store(const char* path, const std::string& digits,
             const std::array<std::vector<std::pair<std::string, std::string>>, 4>& tabs) {
    // A fresh Ctab4 writes straight to the folder, so no page under test takes part in seeding.
    Ctab4 set;
    set.SetFolder(Folder(path));
    // Every position gets a new CTab, so an empty list in tabs still stores a bar, just one with
    // no tabs.
    Ctab4::Bars bars{};
    for (int i = 0; i < 4; ++i) {
      bars[i] = std::make_shared<CTab>();
      for (const auto& [caption, filter] : tabs[i]) bars[i]->AddNewTab({caption, filter, ""});
    }
    set.TakeBars(bars);
    // The digit string is parsed into FolderSettings and saved together with the bars.
    FolderSettings settings = ParseFolderSettings(digits);
    set.SaveSettings(settings, true);
  }

  // The stored bars as "E:caption=filter,…" per position.
  std::vector<std::string> Bars(const char* path) {
    Ctab4 set;
    set.SetFolder(Folder(path));
    std::vector<std::string> out;
    for (const CTabPtr& bar : set.tabs()) {
      // Each entry starts with the bar's Enable value, so "1:" is an enabled bar without tabs,
      // "0:" a disabled one, and a bar with tab A filtering on a reads "1:A=a,".
      std::string text = std::to_string(bar->Enable()) + ":";
      for (const auto& tab : *bar->tabs) text += tab.TabCaption + "=" + tab.TabFilter + ",";
      out.push_back(text);
    }
    return out;
  }

  // Clears the transcript so later finds see only this showing, then shows the dialog.
  void Show(const char* path) {
    transcript_.clear();
    ShowFolderProperties(Folder(path));
    // Fails if a scripted answer met no window it fit or if any queued answer went unused, which
    // catches a script that drifted from the dialogs really shown.
    EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure() << transcript_;
    EXPECT_TRUE(user_.Unused().empty()) << transcript_;
  }

  // Files live here; files_ / name yields a path inside it.
  testing::TempFolder files_;
};

TEST_F(FolderOptionsTest, OkAndApplyStoreThePageAndCancelStoresNothing) {
  user_.Type("Inbox Properties", "chkEnabled", "1");
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  // Cancel after checking the switch leaves no record at all.
  EXPECT_EQ(Record(kInbox), "(none)");
  // The page as a person first sees it: everything but the switch greyed, Apply off.
  EXPECT_NE(transcript_.find("[ ] Enable Kovelin Organizer for this folder"), std::string::npos)
      << transcript_;
  EXPECT_NE(transcript_.find("[Setup Wizard...] [disabled]"), std::string::npos) << transcript_;
  EXPECT_NE(transcript_.find("[Apply] [disabled]"), std::string::npos) << transcript_;

  // A folder never saved shows every bar; switching the folder on keeps them.
  user_.Type("Inbox Properties", "chkEnabled", "1");
  user_.Type("Inbox Properties", "ChkSaveLastClick", "0");
  user_.Type("Inbox Properties", "chkTabEnabled(3)", "0");
  user_.Answer("Inbox Properties", "OK");
  Show(kInbox);
  // Switch on, save-last-click off and bar 3 off give this record; bars 0 to 2 stay on because a
  // never-saved folder starts with every bar shown.
  EXPECT_EQ(Record(kInbox), "100111000101");
  EXPECT_EQ(Bars(kInbox), (std::vector<std::string>{"1:", "1:", "1:", "0:"}));

  user_.Type("Inbox Properties", "ChkSaveLastClick", "1");
  user_.Answer("Inbox Properties", "Apply");
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  // Checking ChkSaveLastClick turns the eighth digit from 0 to 1, and Apply stored it, so the
  // Cancel that followed undid nothing.
  EXPECT_EQ(Record(kInbox), "100111010101");
}

TEST_F(FolderOptionsTest, UncheckingTheLastBarAsksAndCancelSavesEveryBarOff) {
  struct Case {
    const char* answer;
    const char* stored;
  };
  // Each case seeds one enabled bar, unchecks it and answers the warning; the two answers store
  // the two records given beside them.
  for (const Case& c : {Case{"Cancel", "100000010000"}, Case{"OK", "100111110000"}}) {
    SCOPED_TRACE(c.answer);
    // Reseeded on each pass so the second case does not start from what the first stored.
    Store(kInbox, "100100010000", {});
    user_.Type("Inbox Properties", "chkTabEnabled(0)", "0");
    user_.Answer("Kovelin Organizer - Contradictory selection", c.answer);
    user_.Answer("Inbox Properties", "OK");
    Show(kInbox);
    EXPECT_NE(transcript_.find("\"Enable Kovelin Organizer for this folder\" option is checked, "
                               "but all Tab Bars are disabled."),
              std::string::npos)
        << transcript_;
    EXPECT_EQ(Record(kInbox), c.stored);
  }
}

TEST_F(FolderOptionsTest, ExportedSettingsImportIntoAnotherMailFolder) {
  Store(kInbox, "100101010101",
        {{{{"Anna", "\"urn:schemas:httpmail:fromname\" LIKE '%Anna%'"}, {"Bob", "b"}},
          {},
          {{"Open", "o"}},
          {}}});
  const std::string file = files_ / "Inbox.cfg";
  user_.Answer("Inbox Properties", "Export settings to file...");
  user_.Answer("Kovelin Organizer", file);
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  EXPECT_NE(transcript_.find("Save file: Kovelin Organizer"), std::string::npos) << transcript_;
  // Each non-empty bar is written as a 11 line, a caption line and a filter line, with its entries
  // joined by |; the empty bars 1 and 3 write nothing.
  EXPECT_EQ(testing::ReadBytes(file),
            "0Kovelin OrganizerInbox\r\n100101010101\r\n11\r\nAnna|Bob\r\n"
            "\"urn:schemas:httpmail:fromname\" LIKE '%Anna%'|b\r\n11\r\nOpen\r\no\r\n");
  // Export stores the folder of the chosen file under the Path value.
  EXPECT_EQ(state_.gobjRegistry->GetValue(state_.gstrRegFolders, "Path", "").ToString(),
            files_.Path().string());

  // A file of another folder type is refused and nothing of the folder changes.
  Store(kOther, "100100010000", {{{{"Keep", "k"}}, {}, {}, {}}});
  const std::string contacts = files_ / "Contacts.cfg";
  // A minimal file starting with 2 where the Inbox export starts with 0, and with another folder
  // name.
  testing::WriteBytes(contacts, "2Kovelin OrganizerContacts\r\n000000010000\r\n");
  user_.Answer("Other Properties", "Import settings from file...");
  // An import asks for confirmation first, then shows the file picker, then the refusal message,
  // each taking one scripted answer.
  user_.Answer("Kovelin Organizer - Import Settings From File", "OK");
  user_.Answer("Kovelin Organizer", contacts);
  user_.Answer("Kovelin Organizer", "OK");
  user_.Answer("Other Properties", "OK");
  Show(kOther);
  EXPECT_NE(transcript_.find("Must be the same folder type!"), std::string::npos) << transcript_;
  // The Keep tab is still there, so the refusal left the bars alone even though the page was
  // closed with OK.
  EXPECT_EQ(Bars(kOther), (std::vector<std::string>{"1:Keep=k,", "0:", "0:", "0:"}));

  user_.Answer("Other Properties", "Import settings from file...");
  user_.Answer("Kovelin Organizer - Import Settings From File", "OK");
  user_.Answer("Kovelin Organizer", file);
  user_.Answer("Other Properties", "OK");
  Show(kOther);
  // The second import takes the Inbox export's record and bars; bars 1 and 3, which the file left
  // out, come back disabled and empty.
  EXPECT_EQ(Record(kOther), "100101010101");
  EXPECT_EQ(Bars(kOther), (std::vector<std::string>{
                              "1:Anna=\"urn:schemas:httpmail:fromname\" LIKE '%Anna%',Bob=b,",
                              "0:", "1:Open=o,", "0:"}));
}

TEST_F(FolderOptionsTest, ExportAsksBeforeReplacingAFile) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  const std::string file = files_ / "Inbox.cfg";
  testing::WriteBytes(file, "kept");
  user_.Answer("Inbox Properties", "Export settings to file...");
  user_.Answer("Kovelin Organizer", file);
  // No on the replace question leaves the old bytes in the file.
  user_.Answer("Kovelin Organizer", "No");
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  EXPECT_EQ(testing::ReadBytes(file), "kept");

  user_.Answer("Inbox Properties", "Export settings to file...");
  user_.Answer("Kovelin Organizer", file);
  user_.Answer("Kovelin Organizer", "Yes");
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  // Yes replaces the whole file with the export.
  EXPECT_EQ(testing::ReadBytes(file),
            "0Kovelin OrganizerInbox\r\n100100010000\r\n11\r\nA\r\na\r\n");
}

TEST_F(FolderOptionsTest, ImportFromAnotherFolderTakesItsBarsOnApply) {
  Store(kInbox, "100110010000", {{{{"A", "a"}}, {{"B", "b"}}, {}, {}}});
  Store(kOther, "100100010000", {{{{"Keep", "k"}}, {}, {}, {}}});

  // A cancelled picker changes nothing.
  user_.Answer("Other Properties", "Import settings from folder...");
  // Confirms the import, then cancels the folder picker.
  user_.Answer("Kovelin Organizer - Import Settings From", "OK");
  user_.Answer("Select Folder", "Cancel");
  user_.Answer("Other Properties", "OK");
  Show(kOther);
  EXPECT_EQ(Record(kOther), "100100010000");
  EXPECT_EQ(Bars(kOther), (std::vector<std::string>{"1:Keep=k,", "0:", "0:", "0:"}));

  // A folder of another type is refused.
  Store(kOther, "100100010000", {{{{"Keep", "k"}}, {}, {}, {}}});
  user_.Answer("Other Properties", "Import settings from folder...");
  user_.Answer("Kovelin Organizer - Import Settings From", "OK");
  // A contacts folder is picked for a mail folder, and the refusal message is answered with OK.
  user_.Answer("Select Folder", kContacts);
  user_.Answer("Kovelin Organizer", "OK");
  user_.Answer("Other Properties", "Cancel");
  Show(kOther);
  EXPECT_NE(transcript_.find("Must be the same folder type!"), std::string::npos) << transcript_;

  // An enabled mail folder: its bars reach this folder on OK, not before.
  user_.Answer("Other Properties", "Import settings from folder...");
  user_.Answer("Kovelin Organizer - Import Settings From", "OK");
  user_.Answer("Select Folder", kInbox);
  // Bars taken from another folder live only in the page until OK, so Cancel drops them.
  user_.Answer("Other Properties", "Cancel");
  Show(kOther);
  EXPECT_EQ(Bars(kOther), (std::vector<std::string>{"1:Keep=k,", "0:", "0:", "0:"}));

  user_.Answer("Other Properties", "Import settings from folder...");
  user_.Answer("Kovelin Organizer - Import Settings From", "OK");
  user_.Answer("Select Folder", kInbox);
  user_.Answer("Other Properties", "OK");
  Show(kOther);
  // OK stores both the Inbox record and its two bars in Other.
  EXPECT_EQ(Record(kOther), "100110010000");
  EXPECT_EQ(Bars(kOther), (std::vector<std::string>{"1:A=a,", "1:B=b,", "0:", "0:"}));
}

TEST_F(FolderOptionsTest, PicturesAndTheWizardButtonFollowTheFolderKind) {
  struct Case {
    const char* path;
    const char* kind;
    bool wizard;
  };
  // Journal is the only folder here whose wizard button stays disabled, and it shares the FOL kind
  // with the plain folder.
  const Case cases[] = {
      {kInbox, "INB", true},
      {"\\\\Mailbox\\Sent Items", "SEN", true},
      {kOther, "FOL", true},
      {kContacts, "CON", true},
      {"\\\\Mailbox\\Notes", "NOT", true},
      {"\\\\Mailbox\\Journal", "FOL", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Store(c.path, "100100010000", {});
    auto page = std::make_shared<BrastowOptions>();
    page->Folder = Folder(c.path);
    // A page shown directly, outside the dialog, loads the folder's settings into its controls.
    page->Show();
    EXPECT_EQ(page->FolderKind(), c.kind);
    EXPECT_EQ(page->cmdWizard.Enabled, c.wizard);
    // With this seeded record the first manage button is enabled and the second not, and a freshly
    // shown page is not dirty.
    EXPECT_TRUE(page->cmdManage[0].Enabled);
    EXPECT_FALSE(page->cmdManage[1].Enabled);
    EXPECT_FALSE(page->PropertyPage_Dirty());
  }
}

TEST_F(FolderOptionsTest, ShownAgainKeepsEditsAndACancelledWizardKeepsTheBars) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  auto page = std::make_shared<BrastowOptions>();
  page->Folder = Folder(kInbox);
  page->Show();
  page->chkTabEnabled[2].PerformClick();
  // The person goes to another page of the dialog and back.
  page->Show();
  // A second Show keeps the clicked box instead of loading the folder again.
  EXPECT_EQ(page->chkTabEnabled[2].Value(), 1);

  user_.Answer("Kovelin Organizer - Folder Wizard (Inbox)", "Cancel");
  // Cancelling the wizard keeps the page's tab set: bar 0 still has its one tab A (Item counts
  // from 1), the box edit survives, and nothing is stored.
  page->cmdWizard.PerformClick();
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure() << transcript_;
  ASSERT_TRUE(page->FolderTabs().tabs()[0]);
  EXPECT_EQ(page->FolderTabs().tabs()[0]->tabs->Count(), 1);
  EXPECT_EQ(page->FolderTabs().tabs()[0]->tabs->Item(1).TabCaption, "A");
  EXPECT_EQ(page->chkTabEnabled[2].Value(), 1);
  EXPECT_EQ(Record(kInbox), "100100010000");
}

TEST_F(FolderOptionsTest, ManageEditsTheBarInThePageUntilOk) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  struct Case {
    const char* close;
    std::vector<std::string> stored;
  };
  // Add... followed by OK in the rename dialog appends a tab called New Tab with the filter shown;
  // it reaches the folder only when the page closes with OK.
  const Case cases[] = {{"Cancel", {"1:A=a,", "0:", "0:", "0:"}},
                        {"OK",
                         {"1:A=a,New Tab= \"DAV:isfolder\" = False And \"DAV:ishidden\" = False ,",
                          "0:", "0:", "0:"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.close);
    // The folder is seeded once before the loop; the Cancel case leaves it as seeded, so the OK
    // case starts from the same bars.
    user_.Answer("Inbox Properties", "cmdManage(0)");
    user_.Answer("Kovelin Organizer - Manage Upper Tab Bar", "Add...");
    user_.Answer("Kovelin Organizer - Rename Tab", "OK");
    user_.Answer("Kovelin Organizer - Manage Upper Tab Bar", "OK");
    user_.Answer("Inbox Properties", c.close);
    Show(kInbox);
    EXPECT_EQ(Bars(kInbox), c.stored);
  }
}

TEST_F(FolderOptionsTest, ABarMadeTheViewsBarTakesTheViewsOverOnApply) {
  // Bar 0 holds a Messages tab and bar 2 a tab A.
  Store(kInbox, "110101010000", {{{{"Messages", "Messages"}}, {}, {{"A", "a"}}, {}}});
  user_.Answer("Inbox Properties", "cmdManage(2)");
  // Set Views on the lower bar moves the views over to bar 2.
  user_.Answer("Kovelin Organizer - Manage Lower Tab Bar", "Set Views...");
  user_.Answer("Kovelin Organizer - Set Views", "OK");
  user_.Answer("Kovelin Organizer - Manage Lower Tab Bar", "OK");
  user_.Answer("Inbox Properties", "OK");
  Show(kInbox);
  // Bar 0 gave the views up and is hidden; bar 2 shows them.
  EXPECT_EQ(Record(kInbox), "112001010000");
}

TEST_F(FolderOptionsTest, ExportSaysWhenTheFileCannotBeWritten) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  // The file's parent folder does not exist, so the write fails.
  const std::string file = files_ / "missing/Inbox.cfg";
  user_.Answer("Inbox Properties", "Export settings to file...");
  user_.Answer("Kovelin Organizer", file);
  // Answers the message that names the path.
  user_.Answer("Kovelin Organizer", "OK");
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  EXPECT_NE(transcript_.find("The settings could not be written to \"" + file + "\"."),
            std::string::npos)
      << transcript_;
}

TEST_F(FolderOptionsTest, ARefusedFileLeavesThePageAndTheFolderAsTheyWere) {
  const std::string good =
      "0Kovelin OrganizerInbox\r\n100101010101\r\n11\r\nA\r\na\r\n11\r\nB\r\nb\r\n";
  // Besides damaged files, what is no plain file of a settings file's size: neither waited on
  // nor read without end.
  std::filesystem::create_symlink("/dev/zero", files_ / "zero.cfg");
  ASSERT_EQ(::mkfifo((files_ / "pipe.cfg").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string bytes;
    std::string file = "bad.cfg";
  };
  // Each case spoils the valid file in one way: cut before bar B although its header is 11, a
  // letter inside the record, a bar header of 21, or a caption of 16 << 20 bytes of 'a' that
  // pushes the file past 16 MB.
  const Case cases[] = {
      {"cut off before an enabled bar", good.substr(0, good.find("11\r\nB"))},
      {"a letter among the settings", Replace(good, "100101010101", "1001x1010101")},
      {"a bar switch of 2", Replace(good, "11\r\nB", "21\r\nB")},
      {"larger than 16 MB",
       Replace(good, "\r\nA\r\n", "\r\nA" + std::string(16 << 20, 'a') + "\r\n")},
      {"a link to a device", "", "zero.cfg"},
      {"a named pipe", "", "pipe.cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Store(kOther, "100110010000", {{{{"Keep", "k"}}, {{"Too", "t"}}, {}, {}}});
    const std::string file = files_ / c.file;
    // Only the damaged-bytes cases write a file; the link and the pipe were made once above and
    // are reused.
    if (c.file == "bad.cfg") testing::WriteBytes(file, c.bytes);
    user_.Answer("Other Properties", "Import settings from file...");
    user_.Answer("Kovelin Organizer - Import Settings From File", "OK");
    user_.Answer("Kovelin Organizer", file);
    user_.Answer("Kovelin Organizer", "OK");
    user_.Answer("Other Properties", "OK");
    Show(kOther);
    EXPECT_NE(transcript_.find("Error during reading folder settings!"), std::string::npos)
        << transcript_;
    // The boxes still showed bars 0 and 1 on when OK stored them.
    EXPECT_EQ(Record(kOther), "100110010000");
    // Bars 0 and 1 keep their tabs, as seeded.
    EXPECT_EQ(Bars(kOther), (std::vector<std::string>{"1:Keep=k,", "1:Too=t,", "0:", "0:"}));
  }
}

TEST_F(FolderOptionsTest, ImportFromAnotherFolderTakesItsSwitchesWithoutAsking) {
  // The other folder is on with every bar off; the boxes take that as it is.
  Store(kInbox, "100000010000", {});
  Store(kOther, "100100010000", {{{{"Keep", "k"}}, {}, {}, {}}});
  user_.Answer("Other Properties", "Import settings from folder...");
  user_.Answer("Kovelin Organizer - Import Settings From", "OK");
  user_.Answer("Select Folder", kInbox);
  user_.Answer("Other Properties", "OK");
  Show(kOther);
  // The warning raised when a person unchecks the last bar is not raised for an import, though
  // every bar is off.
  EXPECT_EQ(transcript_.find("Contradictory selection"), std::string::npos) << transcript_;
  EXPECT_EQ(Record(kOther), "100000010000");
}

TEST_F(FolderOptionsTest, ASavedNameTypedWithoutExtensionGetsCfg) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  user_.Answer("Inbox Properties", "Export settings to file...");
  // A name typed without an extension is saved with .cfg appended.
  user_.Answer("Kovelin Organizer", files_ / "typed");
  user_.Answer("Inbox Properties", "Cancel");
  Show(kInbox);
  EXPECT_EQ(testing::ReadBytes(files_ / "typed.cfg"),
            "0Kovelin OrganizerInbox\r\n100100010000\r\n11\r\nA\r\na\r\n");
}

TEST_F(FolderOptionsTest, APageNeverShownStoresNothingAndLogsMissingObject) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  BrastowOptions page;
  page.Folder = Folder(kInbox);
  // Apply on a page that was never shown returns false, and PropertyPage_Apply stores nothing.
  EXPECT_FALSE(page.Apply());
  page.PropertyPage_Apply();
  EXPECT_EQ(Record(kInbox), "100100010000");
  EXPECT_EQ(Bars(kInbox), (std::vector<std::string>{"1:A=a,", "0:", "0:", "0:"}));
  const std::string log = LibraryLogText();
  // The failure is logged with 91 and the point Options.Apply.
  EXPECT_NE(log.find("91\t\"Options.Apply\""), std::string::npos) << log;
}

TEST_F(FolderOptionsTest, ButtonsOfAPageWithoutItsTabSetLogMissingObject) {
  Store(kInbox, "100100010000", {{{{"A", "a"}}, {}, {}, {}}});
  struct Case {
    const char* point;
    std::function<void(BrastowOptions&)> press;
  };
  // Each button of a never-shown page logs under its own handler name instead of acting.
  const Case cases[] = {
      {"Options.cmdManage_Click", [](BrastowOptions& p) { p.cmdManage[0].PerformClick(); }},
      {"Options.cmdWizard_Click", [](BrastowOptions& p) { p.cmdWizard.PerformClick(); }},
      {"Options.cmdExportToFile_Click",
       [](BrastowOptions& p) { p.cmdExportToFile.PerformClick(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    BrastowOptions page;  // never shown
    page.Folder = Folder(kInbox);
    c.press(page);
    const std::string log = LibraryLogText();
    EXPECT_NE(log.find(std::string("91\t\"") + c.point + "\""), std::string::npos) << log;
  }
  // None of the three shows a message, and the folder's bars are untouched.
  EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
  EXPECT_EQ(Bars(kInbox), (std::vector<std::string>{"1:A=a,", "0:", "0:", "0:"}));
}

TEST_F(FolderOptionsTest, AFailureInAControlsHandlerIsLoggedAndNeverReachesTheHost) {
  // The help window cannot be opened, and the help button has no handler of its own.
  struct FailingHelp : os::HtmlHelpApi {
    int32_t Call(int32_t, const std::string&, uint32_t, const os::HhData&) override {
      throw std::runtime_error("no help window");
    }
  } help;
  // Copies the current OS services and puts the throwing help in them before installing the copy
  // through ScopedOs.
  os::OsServices services = os::Os();
  services.htmlHelp = &help;
  const os::ScopedOs scoped(services);
  BrastowOptions page;
  page.Folder = Folder(kInbox);
  // The exception from the help call stays inside the page: the click does not throw, and the log
  // names Options.cmdHelp_Click.
  EXPECT_NO_THROW(page.cmdHelp.PerformClick());
  const std::string log = LibraryLogText();
  EXPECT_NE(log.find("Options.cmdHelp_Click"), std::string::npos) << log;
}

// The folder's hidden messages refuse a write, as a full store would.
class FolderOptionsFaultTest : public FolderOptionsTest {
 protected:
  FolderOptionsFaultTest() {
    // The outlook classes go into inner_, and InstallCdoFaults puts wrappers over them into
    // classes_, with faults_ counting writes and failing the one chosen.
    outlook_->RegisterClasses(inner_);
    testing::InstallCdoFaults(classes_, inner_, faults_);
  }
  host::ClassRegistry inner_;
  testing::WriteFaults faults_;
};

TEST_F(FolderOptionsFaultTest, AnImportTheFolderCannotStoreChangesNothing) {
  const std::string file = files_ / "Inbox.cfg";
  testing::WriteBytes(file, "0Kovelin OrganizerInbox\r\n100001010101\r\n11\r\nNew\r\nn\r\n");
  const std::vector<std::string> kept{"1:Keep=k,", "1:Too=t,", "0:", "0:"};
  // Imports the file into a folder holding two bars, failing the folder's n-th write (0: none),
  // and cancels the page: what the folder then holds is what the import stored.
  const auto import = [&](int n, bool refused) {
    // Cleared first so the seeding writes of Store all succeed.
    faults_.failAt = 0;
    Store(kOther, "100110010000", {{{{"Keep", "k"}}, {{"Too", "t"}}, {}, {}}});
    G().gobjCDO.reset();  // a fresh session, made through the wrappers
    // Counters are reset after the fresh session starts, so writes, made and failed cover the
    // import alone.
    faults_.writes = 0;
    faults_.made.clear();
    faults_.failed.clear();
    faults_.failAt = n;
    user_.Answer("Other Properties", "Import settings from file...");
    user_.Answer("Kovelin Organizer - Import Settings From File", "OK");
    user_.Answer("Kovelin Organizer", file);
    // Only a refused import shows the error message, which needs its own OK.
    if (refused) user_.Answer("Kovelin Organizer", "OK");
    user_.Answer("Other Properties", "Cancel");
    Show(kOther);
    // Cleared again so the Record and Bars checks that follow never fail a write.
    faults_.failAt = 0;
  };
  // The writes of an import that works, and the bars it stores.
  import(0, false);
  const std::vector<std::string> writes = faults_.made;
  // The working import must make at least 48 writes for the loop below to cover them.
  ASSERT_GE(writes.size(), 48u);
  const std::vector<std::string> imported = Bars(kOther);
  ASSERT_NE(imported, kept);

  // Fails each write of the working import in turn, one per pass, with n counting from 1 as failAt
  // does.
  for (size_t n = 1; n <= writes.size(); ++n) {
    SCOPED_TRACE("failing write " + std::to_string(n) + ", " + writes[n - 1]);
    // Only an old message that cannot be deleted leaves the imported bars standing, whole.
    const bool refused = !writes[n - 1].starts_with("delete");
    import(static_cast<int>(n), refused);
    // Exactly one write failed in every pass.
    ASSERT_EQ(faults_.failed.size(), 1u);
    EXPECT_EQ(transcript_.find("Error during reading folder settings!") != std::string::npos,
              refused)
        << transcript_;
    // The record stays as seeded in every pass because the page was cancelled; the bars are the
    // kept ones when refused and the imported ones when only a delete failed.
    EXPECT_EQ(Record(kOther), "100110010000");
    EXPECT_EQ(Bars(kOther), refused ? kept : imported);
  }
}

}  // namespace
}  // namespace kov
