/*
 * Tests the JSON store file: load and save round trips, writing through a symbolic link, failed
 * writes that report their reason and leave no temporary, host changes reaching the file,
 * malformed files turned away unchanged, and the sample store's content. Results are compared as
 * FormatStore text, so any difference in the notation counts as a failure.
 */
#include "outlook/StoreFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "host/Cdo.h"
#include "host/ClassRegistry.h"
#include "outlook/OutlookStandIn.h"
#include "outlook/SampleStore.h"
#include "support/SmallStore.h"
#include "support/TestSession.h"

namespace kov::outlook {
namespace {

using kov::testing::ReadBytes;
using kov::testing::TempFolder;
using kov::testing::WriteBytes;

TEST(StoreFile, RoundTripKeepsEverything) {
  TempFolder folder;
  const std::string path = folder / "store.json";
  const StoreSet original = kov::testing::SmallStore();
  SaveStoreFile(original, path);
  const StoreSet loaded = LoadStoreFile(path);
  EXPECT_EQ(FormatStore(loaded), FormatStore(original));
  // Links and folder paths must also survive the trip: folder 5's first item keeps its two links,
  // and folder 1's path is rebuilt from the root's name.
  EXPECT_EQ(loaded.stores[0]->root->folders[5]->items[0]->links.size(), 2u);
  EXPECT_EQ(loaded.stores[0]->root->folders[1]->Path(), "\\\\Mailbox\\Inbox");
}

#ifndef _WIN32
TEST(StoreFile, AFileNamedThroughALinkIsWrittenWhereTheLinkPoints) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "real");
  const std::string real = folder / "real/store.json";
  WriteBytes(real, "{}");
  std::filesystem::create_symlink("real/store.json", folder.Path() / "link.json");
  // Saving through the link must leave the link in place and put the new content in its target.
  // Afterward "real" holds only store.json.
  SaveStoreFile(kov::testing::SmallStore(), folder / "link.json");
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.json"));
  EXPECT_EQ(FormatStore(LoadStoreFile(real)), FormatStore(kov::testing::SmallStore()));
  // No temporary left beside either name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "real"),
                          std::filesystem::directory_iterator()),
            1);
}
#endif

TEST(StoreFile, AFileThatCannotBeWrittenSaysWhyAndLeavesNoTemporary) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "taken.json");
  // One path's parent directory does not exist, and the other path is itself a directory. Each
  // message is "<path>: the store could not be written: " followed by the system's reason.
  const std::pair<std::string, std::string> cases[] = {
      {folder / "missing/store.json", "No such file or directory"},
      {folder / "taken.json", "Is a directory"},
  };
  for (const auto& [path, reason] : cases) {
    try {
      SaveStoreFile(kov::testing::SmallStore(), path);
      ADD_FAILURE() << path << ": written";
    } catch (const StoreFileError& e) {
      EXPECT_EQ(std::string(e.what()), path + ": the store could not be written: " + reason);
    }
  }
  // After both failures the folder lists only taken.json, so neither attempt left a temporary
  // file.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"taken.json"});
}

TEST(StoreFile, ChangesMadeThroughTheHostAreSavedAtOnce) {
  TempFolder folder;
  const std::string path = folder / "store.json";
  SaveStoreFile(kov::testing::SmallStore(), path);
  OutlookStandInOptions options;
  options.storeFile = path;
  {
    auto standIn = OutlookStandIn::FromFile(options);
    host::ClassRegistry classes;
    host::ScopedClassRegistry scoped(classes);
    standIn->RegisterClasses(classes);
    auto inbox = standIn->FolderByPath("\\\\Mailbox\\Inbox");
    inbox->SetWebViewURL("file:/tmp/page.html");
    // The session is made by class name after RegisterClasses has filled the registry that is
    // scoped above.
    auto cdo = host::CreateObjectAs<host::CdoSession>("MAPI.Session");
    cdo->Logon("", "", false, false, 0);
    auto message = cdo->GetFolder(inbox->EntryID(), inbox->StoreID())
                       ->HiddenMessages()
                       ->Add("Kovelin Organizer2");
    message->Update();
  }
  const StoreSet reloaded = LoadStoreFile(path);
  const auto& inbox = *reloaded.stores[0]->root->folders[1];
  EXPECT_EQ(inbox.webViewUrl, "file:/tmp/page.html");
  ASSERT_EQ(inbox.hidden.size(), 1u);
  EXPECT_EQ(inbox.hidden[0].subject, "Kovelin Organizer2");
}

TEST(StoreFile, MalformedFilesAreRefusedAndLeftAlone) {
  struct Case {
    std::string text;
    const char* message;
  };
  // head opens a one-store document up to its root folder, so each case supplies only the root and
  // the closing brackets.
  const std::string head =
      "{\"format\":\"kovelin-store/1\",\"stores\":[{\"name\":\"S\",\"storeId\":\"1\",\"root\":";
  // Expected messages name the JSON path of the bad value, such as stores[0].root.itemType.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"stores\":[]", "not valid JSON"},
      {"[]", "the document must be an object"},
      {"{\"format\":\"other\",\"stores\":[]}", "format: must be \"kovelin-store/1\""},
      {"{\"format\":\"kovelin-store/1\"}", "stores: is missing"},
      {head + "{\"name\":\"S\",\"entryId\":\"r\",\"itemType\":9}}]}",
       "stores[0].root.itemType: must be from 0 to 5"},
      {head + "{\"name\":\"S\",\"entryId\":\"r\",\"itemType\":\"0\"}}]}",
       "stores[0].root.itemType: must be number"},
      {head + "{\"name\":\"T\",\"entryId\":\"r\",\"itemType\":0}}]}",
       "stores[0].root.name: must be the store's name"},
      {head + "{\"name\":\"S\",\"entryId\":\"r\",\"itemType\":0,\"items\":[{\"entryId\":\"i\","
              "\"properties\":{\"Colour\":1}}]}}]}",
       "stores[0].root.items[0].properties.Colour: is not a known item property"},
      {head + "{\"name\":\"S\",\"entryId\":\"r\",\"itemType\":0,\"items\":[{\"entryId\":\"i\","
              "\"properties\":{\"UnRead\":1}}]}}]}",
       "properties.UnRead: must be true or false"},
  };
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string path = folder / "bad.json";
    WriteBytes(path, c.text);
    try {
      OutlookStandInOptions options;
      options.storeFile = path;
      OutlookStandIn::FromFile(options);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const StoreFileError& e) {
      EXPECT_NE(std::string(e.what()).find(path + ": "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Refusal must leave the file's bytes exactly as written.
    EXPECT_EQ(ReadBytes(path), c.text);
  }
}

TEST(SampleStore, IsTheSameEveryTimeAndHasWhatTheDemoNeeds) {
  const StoreSet sample = BuildSampleStore();
  // Building the sample twice must give identical text, so the sample has no varying content.
  EXPECT_EQ(FormatStore(sample), FormatStore(BuildSampleStore()));
  ASSERT_EQ(sample.stores.size(), 3u);
  EXPECT_EQ(sample.stores[0]->name, "Personal Folders");
  auto count = [&](const char* name) -> size_t {
    for (const auto& folder : sample.stores[0]->root->folders) {
      if (folder->name == name) return folder->items.size();
    }
    return 0;
  };
  EXPECT_GE(count("Inbox"), 300u);
  EXPECT_GE(count("Sent Items"), 100u);
  EXPECT_GE(count("Contacts"), 60u);
  EXPECT_GE(count("Calendar"), 60u);
  EXPECT_GT(count("Tasks"), 0u);
  EXPECT_GT(count("Notes"), 0u);
  // Full names start with most letters of the alphabet.
  std::set<char> initials;
  for (const auto& folder : sample.stores[0]->root->folders) {
    if (folder->name != "Contacts") continue;
    for (const auto& item : folder->items)
      initials.insert(item->Find(Prop::FullName)->ToString()[0]);
  }
  EXPECT_GE(initials.size(), 20u);
  TempFolder folder;
  SaveStoreFile(sample, folder / "sample.json");
  EXPECT_EQ(FormatStore(LoadStoreFile(folder / "sample.json")), FormatStore(sample));
}

// What the wizard's analyses need to find something in the sample: several recipients, names
// holding the list separator or an apostrophe, links to other things than contacts, every note
// colour and task status with categories, contacts with companies and places, appointments
// with locations and categories.
TEST(SampleStore, GivesEveryAnalysisSomethingToFind) {
  const StoreSet sample = BuildSampleStore();
  auto folder = [&](const char* name) -> const FolderData& {
    for (const auto& f : sample.stores[0]->root->folders) {
      if (f->name == name) return *f;
    }
    throw std::runtime_error(name);
  };
  // A missing property gives an empty string, so has() on it is false instead of touching a null
  // value.
  auto text = [](const ItemData& item, Prop prop) {
    const Variant* value = item.Find(prop);
    return value ? value->ToString() : std::string();
  };
  auto anyItem = [&](const char* name, auto&& test) {
    const auto& items = folder(name).items;
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return test(*item); });
  };
  auto has = [](const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
  };
  for (const char* mail : {"Inbox", "Sent Items"}) {
    SCOPED_TRACE(mail);
    EXPECT_TRUE(anyItem(mail, [&](const ItemData& i) { return has(text(i, Prop::To), ";"); }));
    EXPECT_TRUE(anyItem(mail, [&](const ItemData& i) { return has(text(i, Prop::CC), ";"); }));
    EXPECT_TRUE(anyItem(
        mail, [&](const ItemData& i) { return has(text(i, Prop::To) + text(i, Prop::CC), "'"); }));
    // To and CC are joined with ";" so that ", " in either list counts, while a match cannot span
    // the two.
    EXPECT_TRUE(anyItem(mail, [&](const ItemData& i) {
      return has(text(i, Prop::To) + ";" + text(i, Prop::CC), ", ");
    }));
  }
  EXPECT_TRUE(
      anyItem("Inbox", [&](const ItemData& i) { return has(text(i, Prop::SenderName), ","); }));
  EXPECT_TRUE(
      anyItem("Inbox", [&](const ItemData& i) { return has(text(i, Prop::SenderName), "'"); }));
  EXPECT_TRUE(
      anyItem("Contacts", [&](const ItemData& i) { return has(text(i, Prop::CompanyName), "'"); }));
  // Each value from 0 to 4 must occur as some note's Color, and as some task's Status on a task
  // that also has categories.
  for (int32_t n = 0; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(anyItem("Notes", [&](const ItemData& i) {
      return i.Find(Prop::Color) && i.Find(Prop::Color)->ToLong() == n;
    }));
    EXPECT_TRUE(anyItem("Tasks", [&](const ItemData& i) {
      return i.Find(Prop::Status) && i.Find(Prop::Status)->ToLong() == n &&
             !text(i, Prop::Categories).empty();
    }));
  }
  for (const char* linked : {"Calendar", "Tasks"}) {
    EXPECT_TRUE(anyItem(linked, [](const ItemData& i) {
      return std::any_of(i.links.begin(), i.links.end(),
                         [](const LinkData& l) { return l.type != 40; });
    })) << linked;
  }
  // An appointment must have both a location and more than one category, separated by ", ".
  EXPECT_TRUE(anyItem("Calendar", [&](const ItemData& i) {
    return !text(i, Prop::Location).empty() && has(text(i, Prop::Categories), ", ");
  }));
}

}  // namespace
}  // namespace kov::outlook
