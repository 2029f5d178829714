/*
 * Tests the folder settings record, a text of twelve single-digit fields stored in the registry
 * under a folder's entry ID. GetFolderCommonSettings and ParseFolderSettings read it, and
 * SetFolderCommonSettings and EncodeFolderSettings write it. In order, the fields are Enabled,
 * WithViews, ViewIndex, four TabEnabled, SaveLastClick and four MultiLine. Later tests cover
 * IsFolderEnabled and CheckForQuickStart, which use the folder and its record to decide whether it
 * is enabled and whether to schedule the first-entry prompt.
 */
#include "model/FolderCommonSettings.h"

#include <gtest/gtest.h>

#include "core/ProcessState.h"
#include "outlook/StandInFolder.h"
#include "support/AddinSession.h"

namespace kov {
namespace {

class FolderCommonSettingsTest : public testing::AddinSession {
 protected:
  // Stores the text as registry type 1, the same type the saved "Quick" value is shown to have.
  void Store(const std::string& name, const std::string& value) {
    int32_t type = 1;
    state_.gobjRegistry->SetValue(state_.gstrRegFolders, name, value, type);
  }
  // "(none)" comes back when no value exists, so a missing value can be told apart from stored
  // text.
  std::string Stored(const std::string& name) {
    return state_.gobjRegistry->GetValue(state_.gstrRegFolders, name, "(none)").ToString();
  }
  // Adds a mail folder and returns its path (paths, like the host's, ignore letter case).
  std::string AddFolder(const std::string& parent, const std::string& name) {
    auto child = std::make_shared<outlook::FolderData>();
    child->name = name;
    child->entryId = "EF-" + name;
    Data(parent).folders.push_back(child);
    outlook_->World().stores.Link();
    return parent + "\\" + name;
  }
};

TEST_F(FolderCommonSettingsTest, TheDigitTextReadsItsShortForms) {
  struct Case {
    const char* stored;  // nullptr: no value
    const char* reads;   // the record, encoded again
  };
  // Without a value, the record reads as "000000010101". Shorter text is padded with zeros, and a
  // character that is not a digit reads as 0, so "1x1a" gives 1, 0, 1, 0.
  const Case cases[] = {
      {nullptr, "000000010101"},        {"100000010101", "100000010101"}, {"1", "100000000000"},
      {"11111111", "111111110000"},     {"1x1a", "101000000000"},         {"", "000000010000"},
      {"131101111011", "131101111011"},
  };
  for (const auto& c : cases) {
    // Each case uses its own ID, so no stored value carries over into the next case.
    const std::string id = std::string("ID-") + (c.stored ? c.stored : "none");
    if (c.stored) Store(id, c.stored);
    EXPECT_EQ(EncodeFolderSettings(GetFolderCommonSettings(id)), c.reads) << id;
  }
  const FolderSettings parsed = ParseFolderSettings("131101111011");
  EXPECT_EQ(parsed.ViewIndex, 1);
  EXPECT_EQ(parsed.TabEnabled, (std::array<int16_t, 5>{1, 0, 1, 1, 0}));
  EXPECT_EQ(parsed.MultiLine, (std::array<int16_t, 5>{1, 0, 1, 1, 0}));
  EXPECT_EQ(EncodeFolderSettings(ParseFolderSettings("1")), "100000000000");  // short: zeros
}

TEST_F(FolderCommonSettingsTest, OddCharactersAndNumbersNeverShiftOrWrapAField) {
  // Positions count characters: a non-ASCII character or a digit of another script takes one
  // position and reads as 0, like any character that is not a digit.
  struct Read {
    const char* stored;
    const char* reads;
  };
  // Each é or € reads as 0 but holds one position, so the digits after it keep their place:
  // "1é0111010101" keeps 0111010101 in positions 3 to 12.
  const Read reads[] = {
      {"1\u00e90111010101", "100111010101"},
      {"\u00e9", "000000000000"},                                      // one character: padded to 8
      {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", "000000000000"},  // 7 characters, 14 bytes
      {"\u00e91111111", "011111110000"},                               // 8 characters: no MultiLine
      {"\u20ac11111111111", "011111111111"},                           // a 3-byte character
  };
  for (const auto& c : reads) {
    const std::string id = std::string("ID-") + c.stored;
    Store(id, c.stored);
    EXPECT_EQ(EncodeFolderSettings(GetFolderCommonSettings(id)), c.reads) << c.stored;
    // Reading from the registry and parsing the text directly must agree on every case.
    EXPECT_EQ(EncodeFolderSettings(ParseFolderSettings(c.stored)), c.reads) << c.stored;
  }
  // Digits of other scripts (here full-width ones) are not the digits 0 to 9.
  EXPECT_EQ(EncodeFolderSettings(ParseFolderSettings("1\uff11\uff111111111111")), "100111111111");
  // A field that is not a single digit is written as the default of its position, so that the
  // text keeps twelve characters and every other field its place.
  struct Write {
    size_t position;  // 1 to 12
    int16_t value;
    const char* text;
  };
  // Out-of-range values are written as the digit a missing record has at that place
  // ("000000010101"). So 10 at position 1 gives 0, 32767 at position 8 gives 1, and -32768 at
  // position 9 gives 0, while 9 is a single digit and is written as is.
  const Write writes[] = {
      {1, 10, "011111111111"},     {3, -1, "110111111111"},   {8, 32767, "111111111111"},
      {9, -32768, "111111110111"}, {12, 100, "111111111111"}, {4, 9, "111911111111"},
  };
  for (const auto& c : writes) {
    FolderSettings settings = ParseFolderSettings("111111111111");
    int16_t* fields[] = {&settings.Enabled,       &settings.WithViews,     &settings.ViewIndex,
                         &settings.TabEnabled[0], &settings.TabEnabled[1], &settings.TabEnabled[2],
                         &settings.TabEnabled[3], &settings.SaveLastClick, &settings.MultiLine[0],
                         &settings.MultiLine[1],  &settings.MultiLine[2],  &settings.MultiLine[3]};
    *fields[c.position - 1] = c.value;
    SCOPED_TRACE(std::to_string(c.position) + "=" + std::to_string(c.value));
    EXPECT_EQ(EncodeFolderSettings(settings), c.text);
    // The same twelve characters are what reach the registry.
    SetFolderCommonSettings("EF-W", settings);
    EXPECT_EQ(Stored("EF-W"), c.text);
  }
}

TEST_F(FolderCommonSettingsTest, SavingTheRecordMarksTheFolderAsAsked) {
  FolderSettings settings = ParseFolderSettings("110101010000");
  SetFolderCommonSettings("EF-X", settings);
  EXPECT_EQ(Stored("EF-X"), "110101010000");
  // The "Quick" value beside the record is set to the string "0". The first-entry tests below
  // treat that value as meaning the folder was already asked.
  EXPECT_EQ(Stored("EF-XQuick"), "0");
  EXPECT_EQ(state_.gobjRegistry->ValueType(state_.gstrRegFolders, "EF-XQuick"), 1);
  EXPECT_EQ(GetFolderCommonSettings("EF-X"), settings);
}

TEST_F(FolderCommonSettingsTest, EnablementAndTheFirstEntryCheck) {
  const std::string items = AddFolder("\\\\Mailbox\\Inbox", "Items");
  const std::string lowerItems = AddFolder("\\\\Mailbox\\Calendar", "items");
  const std::string enabled = AddFolder("\\\\Mailbox\\Inbox", "Enabled");
  const std::string asked = AddFolder("\\\\Mailbox\\Inbox", "Asked");
  Store("EF-Enabled", "100000010101");
  Store("EF-AskedQuick", "0");
  // The search folder and the Hotmail folder get records with Enabled 1, so only their kind of
  // folder can explain why they are neither enabled nor offered.
  Data("\\\\Mailbox\\Search Folders\\Found").entryId = "EF-Found";
  Store("EF-Found", "1");
  // The second store is a Hotmail account, in an odd letter case.
  outlook_->World().stores.stores[1]->name = "HotMail";
  outlook_->World().stores.stores[1]->root->name = "HotMail";
  Data("\\\\HotMail\\Other").entryId = "EF-Hot";
  Store("EF-Hot", "1");

  struct Case {
    std::string path;
    bool enabled;
    bool offered;
  };
  // Only the Inbox and the lower-case "items" folder are offered. An enabled stored record makes a
  // folder enabled, and a "Quick" value of "0" stops the offer.
  const Case cases[] = {
      {"\\\\Mailbox\\Inbox", false, true},
      {"\\\\Mailbox\\Search Folders\\Found", false, false},
      {"\\\\HotMail\\Other", false, false},
      {"\\\\Mailbox", false, false},  // a store's top folder
      {"\\\\Mailbox\\Outbox", false, false},
      {"\\\\Mailbox\\Drafts", false, false},
      {"\\\\Mailbox\\Journal", false, false},
      {items, false, false},  // "Items" occurs inside "Deleted Items"
      {lowerItems, false, true},
      {enabled, true, false},
      {asked, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The flag and the timer are cleared before each case, so afterwards they reflect that case's
    // offer alone.
    state_.PromptPending = false;
    state_.gobjRegistry->Timer().SetEnabled(false);
    EXPECT_EQ(IsFolderEnabled(Folder(c.path)), c.enabled);
    EXPECT_EQ(CheckForQuickStart(Folder(c.path)), c.offered);
    EXPECT_EQ(state_.PromptPending, c.offered);
    // An offer sets the pending flag and starts the registry object's timer; without an offer,
    // both stay off.
    EXPECT_EQ(state_.gobjRegistry->Timer().Enabled(), c.offered);
  }
}

TEST_F(FolderCommonSettingsTest, TheFirstEntryPromptIsScheduledForTheFolder) {
  auto inbox = Folder("\\\\Mailbox\\Inbox");
  ASSERT_TRUE(CheckForQuickStart(inbox));
  // The offer records action code 2 together with the folder's entry ID and name.
  EXPECT_EQ(state_.DeferredActionCode, 2);
  EXPECT_EQ(state_.gstrQuickEntryID, inbox->EntryID());
  EXPECT_EQ(state_.gstrQuickFolderName, "Inbox");

  state_.QuickStartRunning = true;
  EXPECT_FALSE(CheckForQuickStart(inbox));
  state_.QuickStartRunning = false;
  // AllFolders "01" blocks the offer, and "1" allows it again.
  Store("AllFolders", "01");
  EXPECT_FALSE(CheckForQuickStart(inbox));
  Store("AllFolders", "1");
  EXPECT_TRUE(CheckForQuickStart(inbox));
  // Saving any record for the folder also writes its "Quick" value, so the folder counts as asked
  // and is not offered again.
  SetFolderCommonSettings(inbox->EntryID(), ParseFolderSettings("000000010101"));
  EXPECT_FALSE(CheckForQuickStart(inbox));
}

TEST_F(FolderCommonSettingsTest, FailuresAnswerSafelyAndAreLogged) {
  // Without the registry object, reads fall back to the default record and both checks answer
  // false.
  state_.gobjRegistry.reset();
  EXPECT_EQ(GetFolderCommonSettings("EF-X"), FolderSettings{});
  EXPECT_FALSE(IsFolderEnabled(Folder("\\\\Mailbox\\Inbox")));
  EXPECT_FALSE(CheckForQuickStart(Folder("\\\\Mailbox\\Inbox")));
  const std::string log = LibraryLogText();
  // The log names each failing function in quotes.
  EXPECT_NE(log.find("\"GetFolderCommonSettings\""), std::string::npos);
  EXPECT_NE(log.find("\"IsFolderEnabled\""), std::string::npos);
}

}  // namespace
}  // namespace kov
