// Every options dialog, shown as a person meets it, is laid out without a control left unplaced,
// outside its dialog, on top of another or with its caption cut off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Ctab4.h"
#include "options/BrastowOptions.h"
#include "options/SharedDialogs.h"
#include "options/frmFirstEnableAsk.h"
#include "options/frmOptions.h"
#include "options/frmProperties.h"
#include "options/frmTabManage.h"
#include "outlook/StandInPropertiesDialog.h"
#include "support/AddinSession.h"
#include "support/LayoutCheck.h"

namespace kov {
namespace {

constexpr const char* kInbox = "\\\\Mailbox\\Inbox";

class DialogLayoutTest : public testing::AddinSession {
 protected:
  DialogLayoutTest() {
    classes_.Register(BrastowOptions::kProgId,
                      [] { return host::ObjectPtr(std::make_shared<BrastowOptions>()); });
    // Each window is looked at as it opens, with whatever its loading put into it.
    user_.WindowShown = [this](forms::Form* form, bool shown) {
      if (!shown) return;
      shown_.push_back(form->Caption);
      for (const std::string& problem : testing::LayoutProblems(*form))
        problems_ += form->Caption + ": " + problem + "\n";
    };
  }

  std::vector<std::string> shown_;
  std::string problems_;
};

TEST_F(DialogLayoutTest, EveryOptionsDialogFitsInEachStateItShows) {
  struct Case {
    const char* title;  // the window, answered with Cancel
    std::function<void()> open;
  };
  auto properties = [this](const char* path) {
    return [this, path] { ShowFolderProperties(Folder(path)); };
  };
  auto manage = [this](int16_t position, bool views) {
    return [this, position, views] {
      Ctab4 tabs;
      tabs.SetFolder(Folder(kInbox));
      CTabPtr bar = tabs.tabs()[static_cast<size_t>(position)];
      if (views) {
        bar->LetViews(true, Folder(kInbox));
      } else {
        for (const char* caption : {"Anna Berger", "Bruno Conrad", "Open"})
          bar->AddNewTab({caption, "\"urn:schemas:httpmail:subject\" = 'x'", ""});
      }
      ShowTabManage(position, tabs, false);
    };
  };
  auto keywords = [](int16_t list) { return [list] { ShowKeywordLists(list); }; };
  const Case cases[] = {
      // The folder options page for each kind of folder (its picture, the wizard's button).
      {"Inbox Properties", properties(kInbox)},
      {"Sent Items Properties", properties("\\\\Mailbox\\Sent Items")},
      {"Other Properties", properties("\\\\Second\\Other")},
      {"Contacts Properties", properties("\\\\Mailbox\\Contacts")},
      {"Calendar Properties", properties("\\\\Mailbox\\Calendar")},
      {"Tasks Properties", properties("\\\\Mailbox\\Tasks")},
      {"Notes Properties", properties("\\\\Mailbox\\Notes")},
      {"Journal Properties", properties("\\\\Mailbox\\Journal")},
      // The same page in the host's own Properties dialog.
      {"Inbox Properties",
       [this] {
         auto page = std::make_shared<BrastowOptions>();
         page->SetFolder(Folder(kInbox));
         outlook::StandInPropertiesDialog dialog(Folder(kInbox), {Ref<host::PropertyPage>(page)});
         dialog.ShowModal();
       }},
      {"Kovelin Organizer - Manage Upper Tab Bar", manage(0, false)},
      {"Kovelin Organizer - Manage Lower Tab Bar", manage(2, true)},
      {"Kovelin Organizer - Rename Tab", [] { AskTabCaption("New Tab"); }},
      {"Kovelin Organizer - Customize Keyword Lists ", keywords(0)},
      {"Kovelin Organizer - Customize Keyword Lists ", keywords(1)},
      {"Kovelin Organizer - Customize Keyword Lists ", keywords(2)},
      {"Kovelin Organizer Options",
       [] {
         frmOptions options;
         options.ShowModal();
       }},
      // A long folder name wraps the prompt's first sentence.
      {"Kovelin Organizer - Activation",
       [this] {
         host::FolderPtr folder = Folder("\\\\Mailbox\\Outbox");
         Data("\\\\Mailbox\\Outbox").name = "Orders from Suppliers and Customers 2004";
         AskFirstEnable(folder);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    shown_.clear();
    problems_.clear();
    user_.Answer(c.title, "Cancel");
    c.open();
    EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
    user_.ClearFailure();
    EXPECT_EQ(shown_, std::vector<std::string>{c.title});
    EXPECT_EQ(problems_, "");
  }
}

}  // namespace
}  // namespace kov
