// `kovelin-sim serve`: the page's actions as script lines, the server's token and its refusals,
// and a running session driven over HTTP as the page drives it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "PageAction.h"
#include "PageServer.h"
#include "PageSession.h"
#include "Pictures.h"
#include "Simulator.h"
#include "forms/ModalDriver.h"
#include "options/BrastowOptions.h"
#include "options/frmFirstEnableAsk.h"
#include "outlook/StandInWorld.h"
#include "support/AddinSession.h"
#include "support/TestSession.h"
#include "tabbar/BrastowTabs.h"
#include "wizard/CWizardAppointment.h"
#include "wizard/CWizardContacts.h"
#include "wizard/CWizardMail.h"
#include "wizard/CWizardNotes.h"
#include "wizard/CWizardSentItems.h"
#include "wizard/CWizardTasks.h"
#include "wizard/frmWizard.h"

namespace kov {
namespace {

using nlohmann::json;
using sim::PageAction;
using sim::ReadPageAction;
using testing::TempFolder;
using testing::WriteBytes;

// ReadPageAction joins the command and its args with spaces into one script line. An argument
// holding a space, or an empty one, is wrapped in double quotes, as "Folder #2" and "" show.
// forWindow is true for answer, type and list, the commands addressed to an open window.
TEST(PageActionTest, APersonsActionBecomesItsScriptLine) {
  struct Case {
    json action;
    std::string line;
    bool forWindow;
  };
  const Case cases[] = {
      {{{"command", "tab"}, {"args", {"top", "2"}}}, "tab top 2", false},
      {{{"command", "enter"}, {"args", {"\\\\Personal Folders\\Projects"}}},
       "enter \"\\\\Personal Folders\\Projects\"",
       false},
      {{{"command", "select"}, {"args", {"1", "3", "4"}}}, "select 1 3 4", false},
      {{{"command", "context-menu"}}, "context-menu", false},
      {{{"command", "key"}, {"args", {"alt+*"}}}, "key alt+*", false},
      {{{"command", "drag"}, {"args", {"bottom", "edge-left"}}}, "drag bottom edge-left", false},
      {{{"command", "scroll"}, {"args", {"top", "forward"}}}, "scroll top forward", false},
      {{{"command", "menu"}, {"args", {"Folder #2"}}}, "menu \"Folder #2\"", false},
      {{{"command", "answer"}, {"args", {"Kovelin Organizer - Activation", "Yes"}}},
       "answer \"Kovelin Organizer - Activation\" Yes",
       true},
      {{{"command", "type"}, {"args", {"Rename", "txtName", ""}}},
       "type Rename txtName \"\"",
       true},
      {{{"command", "list"}, {"args", {"W", "check", "2"}}}, "list W check 2", true},
  };
  for (const auto& c : cases) {
    const PageAction read = ReadPageAction(c.action);
    EXPECT_EQ(read.error, "") << c.action.dump();
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(read.forWindow, c.forWindow) << c.line;
  }
  // For answer, the first argument also comes back as `title`, the window the action is meant for.
  EXPECT_EQ(ReadPageAction({{"command", "answer"}, {"args", {"Rename", "OK"}}}).title, "Rename");
}

TEST(PageActionTest, WhatIsNoActionOfAPersonIsRefusedWithTheReason) {
  struct Case {
    json action;
    std::string why;
  };
  const Case cases[] = {
      {json::array({"tab"}), "an action is a JSON object"},
      {{{"args", {"top"}}}, "an action names its command"},
      {{{"command", "reg"}, {"args", {"delete", "HKEY_CURRENT_USER\\Software"}}},
       "the page cannot do \"reg\""},
      {{{"command", "expect"}, {"args", {"x"}}}, "the page cannot do \"expect\""},
      {{{"command", "export"}, {"args", {"/tmp/x.json"}}}, "the page cannot do \"export\""},
      {{{"command", "tab"}, {"args", "top 2"}}, "args is a list of at most 100 texts"},
      {{{"command", "tab"}, {"args", {"top", 2}}}, "args is a list of texts"},
      {{{"command", "enter"}, {"args", {"a\"b"}}}, "an argument holds a double quote"},
      {{{"command", "enter"}, {"args", {"a\nwait 99"}}}, "an argument holds a control character"},
      {{{"command", "enter"}, {"args", {"\xff"}}}, "an argument is not UTF-8 text"},
      {{{"command", "tab"}, {"args", {"top"}}}, "page:1: wrong number of arguments for \"tab\""},
  };
  for (const auto& c : cases) {
    const PageAction read = ReadPageAction(c.action);
    // Dumping with the replace handler keeps the "\xff" case from throwing, since a plain dump
    // rejects invalid UTF-8.
    EXPECT_EQ(read.error, c.why) << c.action.dump(-1, ' ', false, json::error_handler_t::replace);
    EXPECT_EQ(read.line, "");
  }
}

// A backend that records what reached it.
class RecordingBackend : public sim::PageBackend {
 public:
  // Each raw body that gets past the server is recorded under the mutex and answered with 200 and
  // "{}". Tests can then compare exactly what reached the session.
  sim::PageReply Act(const std::string& action) override {
    std::lock_guard<std::mutex> lock(mutex_);
    actions_.push_back(action);
    return {200, "{}"};
  }
  std::string State() override { return "{\"version\":1}"; }
  std::string Transcript() override { return "start\n"; }
  // The server's threads write the list.
  std::vector<std::string> Actions() {
    // The copy is taken under the lock, so the caller gets a snapshot while server threads may
    // still append.
    std::lock_guard<std::mutex> lock(mutex_);
    return actions_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> actions_;
};

// SetUp writes the page's three files and binds port 0, which lets the system pick a free port. It
// then serves on its own thread. TearDown must call Stop before join, or join would wait forever.
// token_, pages_ and backend_ are declared before server_, so they exist before it is built and
// outlive it.
class PageServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(pages_ / "index.html", "<!DOCTYPE html>");
    WriteBytes(pages_ / "page.js", "\"use strict\";");
    WriteBytes(pages_ / "page.css", "body{}");
    port_ = server_.Bind(0);
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.Serve(); });
  }
  void TearDown() override {
    server_.Stop();
    thread_.join();
  }
  httplib::Client Client() { return httplib::Client("127.0.0.1", port_); }
  // The cookie name carries the port. Browsers scope cookies by host, not by port, so two sessions
  // on one machine would otherwise read each other's cookie.
  std::string Cookie() const { return "kovelin_token_" + std::to_string(port_) + "="; }

  const std::string token_ = sim::NewPageToken();
  TempFolder pages_;
  RecordingBackend backend_;
  sim::PageServer server_{backend_, pages_.Path().string(), token_};
  int port_ = 0;
  std::thread thread_;
};

TEST_F(PageServerTest, OnlyRequestsWithTheSessionsTokenAreServed) {
  // The token is 32 characters long and is new on each call.
  EXPECT_EQ(token_.size(), 32u);
  EXPECT_NE(token_, sim::NewPageToken());
  struct Case {
    std::string path;
    httplib::Headers headers;
    int status;
  };
  // `wrong` has the token's length but different content, so these refusals do not come from a
  // length check alone. The 31-character prefix case covers the length check separately.
  const std::string wrong = std::string(31, '0') + "1";
  const std::string port = std::to_string(port_);
  const Case cases[] = {
      {"/", {}, 403},
      {"/api/state", {}, 403},
      {"/api/transcript", {}, 403},
      {"/page.js", {}, 403},
      {"/no-such-file", {}, 403},
      {"/api/state?token=" + wrong, {}, 403},
      {"/api/state?token=" + token_.substr(0, 31), {}, 403},
      {"/api/state", {{"X-Kovelin-Token", wrong}}, 403},
      {"/api/state", {{"Cookie", Cookie() + wrong}}, 403},
      {"/api/state", {{"Cookie", "other_" + Cookie() + token_}}, 403},
      // Another session's cookie on this machine is not this one's.
      {"/api/state", {{"Cookie", "kovelin_token_1=" + token_}}, 403},
      {"/?token=" + token_, {}, 200},
      {"/api/state?token=" + token_, {}, 200},
      {"/api/state", {{"X-Kovelin-Token", token_}}, 200},
      {"/page.css", {{"Cookie", "a=b; " + Cookie() + token_}}, 200},
      {"/api/transcript", {{"X-Kovelin-Token", token_}}, 200},
      {"/no-such-file", {{"X-Kovelin-Token", token_}}, 404},
      // Only this machine's own names for it: a site whose name was pointed here is refused.
      {"/api/state", {{"X-Kovelin-Token", token_}, {"Host", "localhost:" + port}}, 200},
      {"/?token=" + token_, {{"Host", "rebound.example:" + port}}, 403},
      {"/api/state", {{"X-Kovelin-Token", token_}, {"Host", "127.0.0.1"}}, 403},
      {"/api/state", {{"X-Kovelin-Token", token_}, {"Host", "127.0.0.1:1"}}, 403},
      {"/api/state", {{"X-Kovelin-Token", token_}, {"Host", ""}}, 403},
  };
  auto client = Client();
  for (const auto& c : cases) {
    const auto result = client.Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status) << c.path;
  }
  // The page's first request leaves the token in a cookie for its own files.
  const auto page = client.Get("/?token=" + token_);
  EXPECT_NE(page->get_header_value("Set-Cookie").find(Cookie() + token_), std::string::npos);
  // With HttpOnly the browser keeps the cookie out of reach of scripts running in the page.
  EXPECT_NE(page->get_header_value("Set-Cookie").find("HttpOnly"), std::string::npos);
}

TEST_F(PageServerTest, AnActionWithoutTheTokenNeverReachesTheSession) {
  // Without the token the post gets 403 and the backend's list stays empty. With the header, the
  // body reaches the backend unchanged.
  auto client = Client();
  const std::string action = R"({"command":"tab","args":["top","2"]})";
  const auto refused = client.Post("/api/action", action, "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403);
  EXPECT_TRUE(backend_.Actions().empty());
  const auto taken =
      client.Post("/api/action", {{"X-Kovelin-Token", token_}}, action, "application/json");
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 200);
  EXPECT_EQ(backend_.Actions(), std::vector<std::string>{action});
}

TEST_F(PageServerTest, OnlyThePagesOwnScriptCanAct) {
  // Posting an action takes more than the token. A request carrying an Origin must name this
  // server exactly. A cookie-only request must also carry that Origin. The body must be
  // application/json. A browser may send a form type across sites without asking first, so even
  // this page's own form post is refused.
  const std::string action = R"({"command":"tab","args":["top","2"]})";
  const std::string self = "http://127.0.0.1:" + std::to_string(port_);
  struct Case {
    httplib::Headers headers;
    std::string type;
    int status;
  };
  const Case cases[] = {
      // Another local page makes the browser send the cookie (or knows the address).
      {{{"Cookie", Cookie() + token_}, {"Origin", "http://127.0.0.1:8080"}},
       "application/json",
       403},
      {{{"Cookie", Cookie() + token_}, {"Origin", "null"}}, "text/plain", 403},
      {{{"Cookie", Cookie() + token_}}, "application/json", 403},
      {{{"X-Kovelin-Token", token_}, {"Origin", "http://localhost:1"}}, "application/json", 403},
      // A form post of this very page is still no action.
      {{{"Cookie", Cookie() + token_}, {"Origin", self}}, "application/x-www-form-urlencoded", 403},
      {{{"Cookie", Cookie() + token_}, {"Origin", self}}, "application/json", 200},
      {{{"X-Kovelin-Token", token_}, {"Origin", self}}, "application/json", 200},
  };
  auto client = Client();
  // `taken` counts the cases that should be accepted. After every post the backend's count must
  // equal it, so no refused post ever reached the session.
  size_t taken = 0;
  for (const auto& c : cases) {
    const auto result = client.Post("/api/action", c.headers, action, c.type);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << c.type;
    if (c.status == 200) ++taken;
    EXPECT_EQ(backend_.Actions().size(), taken) << c.type;
  }
  // A token given in the query is not enough either when the Origin is another one.
  const auto query = client.Post("/api/action?token=" + token_, {{"Origin", "http://127.0.0.1:9"}},
                                 action, "application/json");
  ASSERT_TRUE(query);
  EXPECT_EQ(query->status, 403);
  EXPECT_EQ(backend_.Actions().size(), taken);
}

TEST_F(PageServerTest, PicturesAreServedByNameFromThePicturesFolderOnly) {
  // The body starts with the PNG signature and continues with text. The server must return it byte
  // for byte.
  const std::string png = "\x89PNG\r\n\x1a\n picture";
  std::filesystem::create_directory(pages_.Path() / "pictures");
  WriteBytes(pages_ / "pictures/MAIN_ICON.png", png);
  WriteBytes(pages_ / "pictures/x.txt.png", png);
  auto client = Client();
  const httplib::Headers token = {{"X-Kovelin-Token", token_}};
  const auto served = client.Get("/pictures/MAIN_ICON.png", token);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, png);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
  struct Case {
    std::string path;
    httplib::Headers headers;
    int status;
  };
  // Only a plain name ending in .png, taken from the pictures folder, is served. x.txt.png exists
  // but is refused, and so are encoded "../" forms and other extensions. A picture is also refused
  // without a token, but a cookie is accepted, so the page's img tags work.
  const Case cases[] = {
      {"/pictures/MAIN_ICON.png", {}, 403},
      {"/pictures/MAIN_ICON.png", {{"Cookie", Cookie() + token_}}, 200},
      {"/pictures/NO_SUCH_PICTURE.png", token, 404},
      // Only a plain name: no other file of the page, nothing outside the folder.
      {"/pictures/x.txt.png", token, 404},
      {"/pictures/..%2Findex.html", token, 404},
      {"/pictures/%2E%2E%2Fpage.png", token, 404},
      {"/pictures/MAIN_ICON.svg", token, 404},
  };
  for (const auto& c : cases) {
    const auto result = client.Get(c.path, c.headers);
    ASSERT_TRUE(result) << c.path;
    EXPECT_EQ(result->status, c.status) << c.path;
  }
}

TEST(MessageBoxPictureTest, EachIconOfAStyleHasItsPictureAndNoIconNone) {
  // Only the icon bits of a message-box style choose a picture. Button bits and the help button
  // change nothing, and a style with no icon gives "".
  const std::pair<int32_t, const char*> cases[] = {
      {forms::vbOKOnly, ""},
      {forms::vbYesNo | forms::vbMsgBoxHelpButton, ""},
      {forms::vbCritical, "vbCritical"},
      {forms::vbOKCancel | forms::vbQuestion, "vbQuestion"},
      {forms::vbYesNo | forms::vbExclamation | forms::vbMsgBoxHelpButton, "vbExclamation"},
      {forms::vbInformation, "vbInformation"},
  };
  // Each style is looked up and compared with its expected picture name.
  for (const auto& [style, picture] : cases) EXPECT_EQ(sim::MessageBoxPicture(style), picture);
}

// Where the pictures are drawn (pictures/NAME.svg) and built (beside the page the program serves).
std::filesystem::path PictureSource(const std::string& name) {
  // The scenarios sit in tests/ of the source tree.
  return std::filesystem::path(KOVELIN_SCENARIO_DIR).parent_path().parent_path() / "pictures" /
         (name + ".svg");
}
// The build places each PNG under page/pictures, beside the program.
std::filesystem::path BuiltPicture(const std::string& name) {
  return std::filesystem::path(KOVELIN_SIM).parent_path() / "page" / "pictures" / (name + ".png");
}

// Each name needs both its SVG source and its built PNG, and each missing one is reported on its
// own.
void ExpectDrawnAndBuilt(const std::set<std::string>& names) {
  for (const auto& name : names) {
    EXPECT_TRUE(std::filesystem::exists(PictureSource(name))) << name << " has no drawing";
    EXPECT_TRUE(std::filesystem::exists(BuiltPicture(name))) << name << " was not built";
  }
}

class PicturesTest : public testing::AddinSession {};

TEST_F(PicturesTest, EveryPictureTheFormsTabBarAndMessageBoxesCanNameIsDrawnAndBuilt) {
  std::set<std::string> names;
  // The wizard's mode illustrations: every key of its image list, for every analyzer's prefix.
  frmWizard wizard;
  int keys = 0;
  const std::shared_ptr<CWizard> analyzers[] = {
      std::make_shared<CWizardMail>(),     std::make_shared<CWizardSentItems>(),
      std::make_shared<CWizardContacts>(), std::make_shared<CWizardAppointment>(),
      std::make_shared<CWizardTasks>(),    std::make_shared<CWizardNotes>()};
  std::set<std::string> prefixes;
  // The prefixes are kept in a set, so analyzers that share a prefix are walked once. Each key is
  // then counted once, and `keys` can equal the list's Count.
  for (const auto& analyzer : analyzers) prefixes.insert(analyzer->PicPrefix());
  for (const auto& prefix : prefixes) {
    for (int bar = 0; bar < 4; ++bar) {
      for (int mode = 0; mode < 7; ++mode) {
        const std::string key = prefix + std::to_string(bar) + "_" + std::to_string(mode);
        if (wizard.imgWizard.Index(key) == 0) continue;
        names.insert(key);
        ++keys;
      }
    }
  }
  // If the counts differ, some image in the list has a key outside the prefix/bar/mode form.
  EXPECT_EQ(keys, wizard.imgWizard.Count()) << "a key of the wizard's images is of another form";
  // The folder kinds of the options page, over every folder of every store.
  std::function<void(const outlook::FolderData&)> visit = [&](const outlook::FolderData& folder) {
    auto page = std::make_shared<BrastowOptions>();
    page->Folder = Folder(folder.Path());
    page->Show();
    names.insert(page->FolderKind());
    for (const auto& child : folder.folders) visit(*child);
  };
  for (const auto& store : outlook_->World().stores.stores) {
    for (const auto& folder : store->root->folders) visit(*folder);
  }
  // The tab bar's buttons, the first-entry prompt's picture and the message boxes' icons.
  BrastowTabs tabs;
  names.insert({tabs.PicAll(0).Picture, tabs.PicAll(1).Picture, tabs.PicMNU().Picture});
  frmFirstEnableAsk prompt;
  names.insert(prompt.picLogo.Picture);
  // Styles 0 to 0x7F cover every mix of the low seven bits, each icon value among them.
  for (int32_t style = 0; style < 0x80; ++style) names.insert(sim::MessageBoxPicture(style));
  // Styles without an icon added "", which names no picture.
  names.erase("");
  EXPECT_GE(names.size(), 88u + 11u + 3u + 4u);
  ExpectDrawnAndBuilt(names);
}

// A session in this process, for what a test must set up inside the stand-in first.
class PageSessionTest : public ::testing::Test {
 protected:
  // The profile lives in the temporary folder, and the program's own folder is the only library
  // folder.
  sim::SimulatorOptions Options() {
    sim::SimulatorOptions options;
    options.profile = folder_ / "profile";
    options.programFolder = std::filesystem::path(KOVELIN_SIM).parent_path().string();
    options.libraryFolders = {options.programFolder};
    return options;
  }
  // Runs the session on a thread of its own until `done` holds for its state (a bounded number
  // of looks), and returns that state.
  json RunUntil(sim::PageSession& session, const std::function<bool(const json&)>& done) {
    // Run on the ui thread watches `stop`. It is set after the loop and the thread is joined
    // before returning. A state that does not parse comes back discarded rather than throwing. The
    // wait is at most 400 looks of 25 ms, about 10 s. When `done` never holds, the last state is
    // returned, so the caller's assertions report it.
    std::atomic<bool> stop{false};
    std::thread ui([&] { session.Run(stop); });
    json state;
    for (int i = 0; i < 400; ++i) {
      state = json::parse(session.State(), nullptr, false);
      if (!state.is_discarded() && done(state)) break;
      usleep(25000);
    }
    stop.store(true);
    ui.join();
    return state;
  }
  TempFolder folder_;
};

TEST_F(PageSessionTest, AnItemWhoseTextIsNotUtf8IsShownWithAReplacementCharacter) {
  sim::Simulator simulator(Options());
  outlook::FolderData* inbox = nullptr;
  simulator.Outlook().World().stores.ForEachFolder([&](outlook::FolderData& folder) {
    // This takes the first folder whose defaultFolder is 6.
    if (folder.defaultFolder == 6 && inbox == nullptr) inbox = &folder;
  });
  ASSERT_NE(inbox, nullptr);
  ASSERT_FALSE(inbox->items.empty());
  // The lone byte \xE9 is not valid UTF-8. The state must still be valid JSON, so the session
  // shows that byte as U+FFFD, written EF BF BD in UTF-8.
  inbox->items[0]->Set(outlook::Prop::Subject, Variant(std::string("Caf\xE9 au lait")));
  sim::PageSession session(simulator);
  const json state = RunUntil(session, [](const json& s) { return s.value("running", false); });
  ASSERT_TRUE(state.value("running", false))
      << state.dump(-1, ' ', false, json::error_handler_t::replace);
  bool shown = false;
  for (const auto& row : state["items"]) {
    for (const auto& cell : row["cells"]) shown = shown || cell == "Caf\xEF\xBF\xBD au lait";
  }
  EXPECT_TRUE(shown);
}

TEST_F(PageSessionTest, TheFolderTreeComesAsAListInTreeOrderWithEachFoldersDepth) {
  sim::Simulator simulator(Options());
  outlook::StoreSet& stores = simulator.Outlook().World().stores;
  outlook::FolderData* at = stores.stores[0]->root.get();
  // The loop builds a chain of folders L2 down to L<kMaxFolderDepth> from the first store's root.
  // Each link is inserted at the front, so it comes first in tree order.
  for (int level = 2; level <= outlook::kMaxFolderDepth; ++level) {
    auto child = std::make_shared<outlook::FolderData>();
    child->name = "L" + std::to_string(level);
    child->entryId = stores.NewEntryId();
    at->folders.insert(at->folders.begin(), child);
    at = child.get();
  }
  // Link runs after the tree is changed and before the session or ForEachFolder reads it.
  stores.Link();
  sim::PageSession session(simulator);
  const json state = RunUntil(session, [](const json& s) { return s.value("running", false); });
  const json& folders = state["stores"][0]["folders"];
  ASSERT_TRUE(folders.is_array());
  size_t count = 0;
  stores.ForEachFolder([&](const outlook::FolderData& folder) {
    if (folder.store != stores.stores[0].get()) return;
    ASSERT_LT(count, folders.size());
    const json& shown = folders[count++];
    EXPECT_EQ(shown["path"], folder.Path());
    int depth = 0;
    for (const auto* up = folder.parent; up != nullptr; up = up->parent) ++depth;
    EXPECT_EQ(shown["depth"], depth) << folder.Path();
  });
  EXPECT_EQ(count, folders.size());
  // The root is entry 0 at depth 0, so L<k> sits at index k-1 with depth k-1. For example, L3 has
  // depth 2, and the deepest folder sits at index kMaxFolderDepth-1.
  EXPECT_EQ(folders[outlook::kMaxFolderDepth - 1]["depth"], outlook::kMaxFolderDepth - 1);
}

TEST_F(PageSessionTest, EscDuringTheWizardsAnalysisPressesCancelAndIsKeptAsAPressWhileBusy) {
  sim::Simulator simulator(Options());
  // Enough items that the analysis is still at work when the page looks.
  outlook::FolderData* projects = nullptr;
  simulator.Outlook().World().stores.ForEachFolder([&](outlook::FolderData& folder) {
    if (folder.name == "Projects" && projects == nullptr) projects = &folder;
  });
  ASSERT_NE(projects, nullptr);
  const auto sample = projects->items.View();
  ASSERT_FALSE(sample.empty());
  // The 40000 copies, each with its own entryId, keep the analysis busy long enough for the page
  // to look while it runs.
  for (int i = 0; i < 40000; ++i) {
    auto copy = std::make_shared<outlook::ItemData>(*sample[i % sample.size()]);
    copy->entryId = "EI-MANY-" + std::to_string(i);
    projects->items.push_back(copy);
  }
  sim::PageSession session(simulator);
  std::atomic<bool> stop{false};
  std::thread ui([&] { session.Run(stop); });
  // This waits at most 1200 looks of 10 ms, about 12 s.
  const auto until = [&](const std::function<bool(const json&)>& done) {
    json state;
    for (int i = 0; i < 1200; ++i) {
      state = json::parse(session.State(), nullptr, false);
      if (!state.is_discarded() && done(state)) break;
      usleep(10000);
    }
    return state;
  };
  const auto act = [&](const json& action) { return session.Act(action.dump()).status; };
  const std::string wizard = "Kovelin Organizer - Folder Wizard (Projects)";
  const std::string setup = "Kovelin Organizer - Top Tabs Setup (Projects)";
  until([](const json& s) { return s.value("running", false); });
  // The steps: enter Projects, answer Yes to the activation prompt, set three bars to 0 in the
  // wizard, then press Next> into the setup window.
  EXPECT_EQ(act({{"command", "enter"}, {"args", {"\\\\Personal Folders\\Projects"}}}), 200);
  until([](const json& s) { return s["answering"] == "Kovelin Organizer - Activation"; });
  EXPECT_EQ(act({{"command", "answer"}, {"args", {"Kovelin Organizer - Activation", "Yes"}}}), 200);
  until([&](const json& s) { return s["answering"] == wizard; });
  for (const char* bar : {"Right", "Bottom", "Left"}) {
    EXPECT_EQ(act({{"command", "type"}, {"args", {wizard, bar, "0"}}}), 200) << bar;
  }
  EXPECT_EQ(act({{"command", "answer"}, {"args", {wizard, "Next>"}}}), 200);
  until([&](const json& s) { return s["answering"] == setup; });
  // Next> here starts the analysis. It is sent on its own thread so the test can look at the state
  // and press Esc while the press is still outstanding.
  std::future<int> next = std::async(std::launch::async, [&] {
    return act({{"command", "answer"}, {"args", {setup, "Next>"}}});
  });
  // Nothing waits for an answer while the analysis runs, yet the page may press its buttons.
  const json busy = until([&](const json& s) { return s["busy"] == setup; });
  EXPECT_EQ(busy["busy"], setup);
  EXPECT_TRUE(busy["answering"].is_null());
  // Esc is accepted while no window waits for an answer, and it presses Cancel on the busy window.
  const sim::PageReply esc =
      session.Act(json{{"command", "answer"}, {"args", {setup, "Esc"}}}.dump());
  EXPECT_EQ(esc.status, 200) << esc.body;
  EXPECT_EQ(next.get(), 200);
  const std::string transcript = session.Transcript();
  stop.store(true);
  ui.join();
  // The transcript keeps the Esc as an answer-during line with Cancel. It comes ahead of the Next>
  // press that started the work, so a replay has it queued in time.
  const size_t during = transcript.find("answer-during \"" + setup + "\" Cancel ");
  const size_t press = transcript.find("answer \"" + setup + "\" Next>");
  ASSERT_NE(during, std::string::npos) << transcript;
  EXPECT_LT(during, press) << transcript;
}

// A session of the real program, driven over HTTP as the page drives it.
class ServeSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    child_ = fork();
    if (child_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      const std::string profile = folder_ / "profile";
      execl(KOVELIN_SIM, KOVELIN_SIM, "--profile", profile.c_str(), "serve", nullptr);
      // This runs only if execl failed.
      _exit(127);
    }
    close(out[1]);
    std::string printed;
    char c;
    while (printed.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) printed += c;
    output_ = out[0];
    const size_t port = printed.find("127.0.0.1:");
    const size_t token = printed.find("token=");
    ASSERT_NE(port, std::string::npos) << printed;
    port_ = std::stoi(printed.substr(port + 10));
    token_ = printed.substr(token + 6, 32);
  }
  void TearDown() override {
    // SIGTERM ends the server, and waitpid reaps the child before its pipe is closed.
    kill(child_, SIGTERM);
    int status = 0;
    waitpid(child_, &status, 0);
    close(output_);
  }
  std::pair<int, json> Act(const std::string& body) {
    httplib::Client client("127.0.0.1", port_);
    // Some actions reply only after the work they start, hence the long read timeout. When no
    // reply arrives, the result is {0, null}.
    client.set_read_timeout(30);
    const auto result =
        client.Post("/api/action", {{"X-Kovelin-Token", token_}}, body, "application/json");
    if (!result) return {0, json()};
    return {result->status, json::parse(result->body, nullptr, false)};
  }
  json State() {
    httplib::Client client("127.0.0.1", port_);
    const auto result = client.Get("/api/state", {{"X-Kovelin-Token", token_}});
    return result ? json::parse(result->body, nullptr, false) : json();
  }
  std::string Transcript() {
    httplib::Client client("127.0.0.1", port_);
    const auto result = client.Get("/api/transcript", {{"X-Kovelin-Token", token_}});
    return result ? result->body : "";
  }
  // Waits (without a clock of its own: a bounded number of looks) for the page's state.
  json StateWhere(const std::function<bool(const json&)>& done) {
    // This waits at most 400 looks of 25 ms. When `done` never holds it returns a fresh state, so
    // the caller's assertions show what was seen.
    for (int i = 0; i < 400; ++i) {
      json state = State();
      if (done(state)) return state;
      usleep(25000);
    }
    return State();
  }

  TempFolder folder_;
  pid_t child_ = -1;
  int output_ = -1;
  int port_ = 0;
  std::string token_;
};

TEST_F(ServeSessionTest, RefusedActionsChangeNothingAndAreNotKept) {
  const json shown = StateWhere([](const json& s) { return s.value("running", false); });
  EXPECT_EQ(shown["folder"]["path"], "\\\\Personal Folders\\Inbox");
  EXPECT_EQ(shown["columns"], json({"!", "@", "Flag", "From", "Subject", "Received"}));
  struct Case {
    std::string body;
    int status;
    std::string error;
  };
  // 400 marks an action refused before it runs: not JSON, not a page command, or an unknown
  // folder. 409 means no window takes the answer. 422 means the line ran and failed.
  const Case refused[] = {
      {"not json", 400, "the action is not JSON"},
      {R"({"command":"reg","args":["delete","HKEY_CURRENT_USER\\Software"]})", 400,
       "the page cannot do \"reg\""},
      {R"({"command":"answer","args":["Kovelin Organizer - Activation","Yes"]})", 409,
       "no window is open that takes this answer"},
      {R"({"command":"tab","args":["top","1"]})", 422,
       "page:1: failed: the active explorer shows no tab bars"},
      {R"({"command":"enter","args":["\\\\Personal Folders\\Nowhere"]})", 400,
       "page:1: there is no folder \\\\Personal Folders\\Nowhere"},
  };
  for (const auto& c : refused) {
    const auto [status, reply] = Act(c.body);
    EXPECT_EQ(status, c.status) << c.body;
    EXPECT_EQ(reply.value("error", ""), c.error) << c.body;
  }
  // None of the refused actions moved the session from the Inbox.
  EXPECT_EQ(State()["folder"]["path"], "\\\\Personal Folders\\Inbox");

  EXPECT_EQ(Act(R"({"command":"enter","args":["\\\\Personal Folders\\Projects"]})").first, 200);
  // The first-entry prompt comes on the add-in's timer and waits for the person.
  json state = StateWhere([](const json& s) { return s["answering"].is_string(); });
  ASSERT_EQ(state["answering"], "Kovelin Organizer - Activation");
  EXPECT_EQ(state["windows"].back()["kind"], "form");
  // While it is open, the window behind it takes nothing.
  const auto [blocked, why] = Act(R"({"command":"view","args":["Messages"]})");
  EXPECT_EQ(blocked, 409);
  EXPECT_EQ(why["error"], "the window \"Kovelin Organizer - Activation\" is open: answer it first");
  // "Help me" is no button of the prompt, so the answer runs, fails and gets 422.
  EXPECT_EQ(
      Act(R"({"command":"answer","args":["Kovelin Organizer - Activation","Help me"]})").first,
      422);
  EXPECT_EQ(Act(R"({"command":"answer","args":["Kovelin Organizer - Activation","No"]})").first,
            200);
  state = StateWhere([](const json& s) { return s["windows"].empty(); });
  EXPECT_TRUE(state["windows"].empty());

  // Refused lines (Nowhere, view, Help me) are left out of the transcript. The tab line that ran
  // and failed is kept only as a "# failed:" comment.
  const std::string transcript = Transcript();
  // The answer is queued before the line whose timer opened its window, as a script does.
  const size_t answer = transcript.find("answer \"Kovelin Organizer - Activation\" No\n");
  const size_t enter = transcript.find("enter \"\\\\Personal Folders\\Projects\"\n");
  ASSERT_NE(answer, std::string::npos) << transcript;
  ASSERT_NE(enter, std::string::npos) << transcript;
  EXPECT_LT(answer, enter) << transcript;
  EXPECT_EQ(transcript.find("Nowhere"), std::string::npos) << transcript;
  // A line that ran and failed is kept for the reader, where a replay does not run it.
  EXPECT_NE(transcript.find("\n# failed: tab top 1\n"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("view"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("Help me"), std::string::npos) << transcript;
}

TEST_F(ServeSessionTest, TheFileDialogOfTheOptionsPageTakesAPathAndTheSessionReplays) {
  // The steps: check chkEnabled, Apply, then Export opens a save dialog titled "Kovelin Organizer"
  // as a second window. "yes" is refused for a checkbox with 422, and so is an empty path for the
  // dialog.
  StateWhere([](const json& s) { return s.value("running", false); });
  const std::string file = folder_ / "Inbox.cfg";
  EXPECT_EQ(Act(R"({"command":"properties","args":["\\\\Personal Folders\\Inbox"]})").first, 200);
  StateWhere([](const json& s) { return s["answering"] == "Inbox Properties"; });
  EXPECT_EQ(Act(R"({"command":"type","args":["Inbox Properties","chkEnabled","1"]})").first, 200);
  EXPECT_EQ(Act(R"({"command":"type","args":["Inbox Properties","chkEnabled","yes"]})").first, 422);
  EXPECT_EQ(Act(R"({"command":"answer","args":["Inbox Properties","Apply"]})").first, 200);
  EXPECT_EQ(
      Act(R"({"command":"answer","args":["Inbox Properties","Export settings to file..."]})").first,
      200);
  json state = StateWhere([](const json& s) { return s["answering"] == "Kovelin Organizer"; });
  ASSERT_EQ(state["windows"].size(), 2u);
  EXPECT_EQ(state["windows"][1]["kind"], "file");
  EXPECT_EQ(state["windows"][1]["save"], true);
  EXPECT_EQ(Act(R"({"command":"answer","args":["Kovelin Organizer",""]})").first, 422);
  EXPECT_EQ(Act(json{{"command", "answer"}, {"args", {"Kovelin Organizer", file}}}.dump()).first,
            200);
  StateWhere([](const json& s) { return s["windows"].size() == 1; });
  EXPECT_EQ(Act(R"({"command":"answer","args":["Inbox Properties","OK"]})").first, 200);
  StateWhere([](const json& s) { return s["windows"].empty(); });
  EXPECT_NE(testing::ReadBytes(file).find("Kovelin Organizer"), std::string::npos);

  // The session's script, on a fresh profile, does the same again.
  std::filesystem::remove(file);
  const std::string script = folder_ / "session.txt";
  // The transcript is replayed as a script on the fresh "replay" profile, with a final "show file"
  // line. stderr is merged into the output so a failure is visible in the test's message.
  WriteBytes(script, Transcript() + "show file " + file + "\n");
  const std::string command = std::string(KOVELIN_SIM) + " --profile " + (folder_ / "replay") +
                              " script " + script + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("-> Export settings to file..."), std::string::npos) << output;
  EXPECT_NE(testing::ReadBytes(file).find("Kovelin Organizer"), std::string::npos) << output;
}

TEST_F(ServeSessionTest, EachFolderTypeShowsTheColumnsOfItsKind) {
  // "No to All" answers the first-entry prompt for every folder, so the entries below open no
  // window.
  StateWhere([](const json& s) { return s.value("running", false); });
  // The first-entry prompt, once for all folders.
  Act(R"({"command":"enter","args":["\\\\Personal Folders\\Projects"]})");
  StateWhere([](const json& s) { return s["answering"].is_string(); });
  ASSERT_EQ(
      Act(R"({"command":"answer","args":["Kovelin Organizer - Activation","No to All"]})").first,
      200);
  StateWhere([](const json& s) { return s["windows"].empty(); });
  const std::pair<std::string, json> cases[] = {
      {"Inbox", {"!", "@", "Flag", "From", "Subject", "Received"}},
      {"Sent Items", {"!", "@", "Flag", "To", "Subject", "Sent"}},
      {"Contacts", {"Full Name", "Company", "E-mail", "Business City", "Country", "Categories"}},
      {"Tasks", {"!", "Subject", "Status", "Categories"}},
      {"Calendar", {"Subject", "Location", "Start", "End", "Recurring", "Categories"}},
      {"Notes", {"Subject", "Color", "Categories"}},
  };
  for (const auto& [name, columns] : cases) {
    const std::string path = "\\\\Personal Folders\\" + name;
    ASSERT_EQ(Act(json{{"command", "enter"}, {"args", {path}}}.dump()).first, 200) << name;
    const json state =
        StateWhere([&](const json& s) { return s["folder"].value("path", "") == path; });
    EXPECT_EQ(state["columns"], columns) << name;
    // The counts match, so every item of the folder is in the state, and each row has one cell per
    // column.
    EXPECT_EQ(state["items"].size(), state["itemCount"].get<size_t>()) << name;
    for (const auto& row : state["items"]) EXPECT_EQ(row["cells"].size(), columns.size());
    // The page sorts a number by its value, which comes beside its text (times are texts that
    // sort as the times do).
    if (columns.back() == "Received" || columns.back() == "Sent") {
      ASSERT_FALSE(state["items"].empty()) << name;
      // For mail folders, key 0 (the "!" column) is a number, and key 4 (Subject) is null, so the
      // page sorts that column by its text.
      EXPECT_TRUE(state["items"][0]["keys"][0].is_number()) << name;
      EXPECT_TRUE(state["items"][0]["keys"][4].is_null()) << name;
    }
  }
}

// The counts on the tabs arrive after the host's searches, and follow an item added to the shown
// folder, without a further action of the page.
TEST_F(ServeSessionTest, TabCountsArriveAndFollowTheFoldersItemsWithoutAnAction) {
  // The steps: decline activation, open the wizard through Tab&s and cancel it, then turn on
  // chkTabCounts in the options. After that the top strip's first tab shows "All (40)". Adding the
  // item "Budget" to Projects changes it to "All (41)" while the test only polls the state.
  const std::string projects = "\\\\Personal Folders\\Projects";
  const auto act = [&](const std::string& command, const std::vector<std::string>& args) {
    return Act(json{{"command", command}, {"args", args}}.dump()).first;
  };
  const auto answering = [](const json& s) { return s["answering"].is_string(); };
  // This gives "" until the first strip has a tab, so polling can begin before the tab bar exists.
  const auto topAll = [](const json& s) {
    const json& strips = s["tabs"]["strips"];
    if (!strips.is_array() || strips.empty() || strips[0]["tabs"].empty()) return std::string();
    return strips[0]["tabs"][0].value("caption", "");
  };
  StateWhere([](const json& s) { return s.value("running", false); });
  act("enter", {projects});
  StateWhere(answering);
  ASSERT_EQ(act("answer", {"Kovelin Organizer - Activation", "No"}), 200);
  ASSERT_EQ(act("click", {"Tab&s"}), 200);
  StateWhere(answering);
  ASSERT_EQ(act("answer", {"Kovelin Organizer - Folder Wizard (Projects)", "Cancel"}), 200);
  ASSERT_EQ(act("options", {}), 200);
  StateWhere(answering);
  ASSERT_EQ(act("type", {"Kovelin Organizer Options", "chkTabCounts", "1"}), 200);
  ASSERT_EQ(act("answer", {"Kovelin Organizer Options", "OK"}), 200);
  EXPECT_EQ(topAll(StateWhere([&](const json& s) { return topAll(s) == "All (40)"; })), "All (40)");
  // Mail arrives: the page's state shows the new count with no further action.
  ASSERT_EQ(act("item", {projects, "new", "Budget"}), 200);
  EXPECT_EQ(topAll(StateWhere([&](const json& s) { return topAll(s) == "All (41)"; })), "All (41)");
}

TEST_F(ServeSessionTest, TheCommandBarsNameTheirFacesAndThePageIsServedThem) {
  const json state = StateWhere([](const json& s) { return s.value("running", false); });
  std::set<std::string> names;
  // The walk recurses through nested "controls", collecting each non-empty picture name once.
  std::function<void(const json&)> collect = [&](const json& controls) {
    for (const auto& control : controls) {
      if (!control.value("picture", "").empty())
        names.insert(control["picture"].get<std::string>());
      if (control.contains("controls")) collect(control["controls"]);
    }
  };
  for (const auto& bar : state["commandbars"]) collect(bar["controls"]);
  // `names` is a set, so a count of 1 means MAIN_ICON appears somewhere.
  EXPECT_EQ(names.count("MAIN_ICON"), 1u) << state["commandbars"].dump();
  // The face's mask is the Windows side's; it is drawn and built beside the face.
  ExpectDrawnAndBuilt(names);
  ExpectDrawnAndBuilt({"MAIN_ICON_MASK"});
  httplib::Client client("127.0.0.1", port_);
  for (const auto& name : names) {
    // Each face is served with the token, and its body starts with the PNG signature.
    const auto result = client.Get("/pictures/" + name + ".png", {{"X-Kovelin-Token", token_}});
    ASSERT_TRUE(result) << name;
    EXPECT_EQ(result->status, 200) << name;
    EXPECT_EQ(result->body.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
  }
}

TEST(ServeCommandTest, TheVirtualClockIsRefusedForAPersonsSession) {
  TempFolder folder;
  // --virtual-clock is refused for serve.
  const std::string command = std::string(KOVELIN_SIM) + " --profile " + (folder / "profile") +
                              " --virtual-clock serve 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 2) << output;
  EXPECT_NE(output.find("serve runs on the real clock"), std::string::npos) << output;
  EXPECT_EQ(output.find("http://"), std::string::npos) << output;
}

}  // namespace
}  // namespace kov
