/*
 * Round-trips folder tab-bar settings through the settings file format. WriteSettingsFile turns a
 * folder's item type, name, settings digits and four bars into text lines. ReadSettingsFile parses
 * CRLF-terminated ANSI bytes back and checks them against the reading folder's item type and name
 * and the sent-items folder name. A read yields either the content or an error string. The tests
 * cover the line layout, filter rewriting between sent and other mail folders, the older header,
 * refusal of malformed input, and what export drops or refuses.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "base/Text.h"
#include "model/FolderCommonSettings.h"
#include "options/SettingsFile.h"

namespace kov {
namespace {

constexpr const char* kSent = "Sent Items";

// Builds a bar with the given switch, selected tab and views flag. Each pair becomes a tab with a
// caption, a filter and an empty third field, added through AddNewTab so the bar's own rules for
// new tabs apply.
CTabPtr Bar(int16_t enable, int16_t index, std::vector<std::pair<std::string, std::string>> tabs,
            bool views = false) {
  auto bar = std::make_shared<CTab>();
  bar->SetEnable(enable);
  bar->Index = index;
  bar->SetViews(views);
  for (const auto& [caption, filter] : tabs) bar->AddNewTab({caption, filter, ""});
  return bar;
}

// Joins lines into the bytes a file would hold: each line is converted with ToAnsi and ended with
// CRLF, including the last, which is the same ending the read tests below write by hand.
std::string Bytes(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += ToAnsi(line) + "\r\n";
  return out;
}

// What a read should give back for a written bar: only its switch, selected tab and tabs are
// compared.
SettingsFileBar Expected(const CTabPtr& bar) {
  SettingsFileBar out;
  out.Enable = bar->Enable();
  out.Index = bar->Index;
  for (const auto& tab : *bar->tabs) out.tabs.push_back(tab);
  return out;
}

TEST(SettingsFileTest, ExportThenImportGivesTheSameBars) {
  struct Case {
    const char* what;
    int32_t itemType;
    std::string folder;
    std::string digits;
    Ctab4::Bars bars;
    // Expected line count: two header lines (item type plus name, then the settings digits), plus
    // three per bar the settings switch on (bar header, captions, filters). Mail with bars 0 and 2
    // on gives 2 + 2 × 3 = 8; journal with every bar off gives 2.
    size_t lines;
  };
  const Case cases[] = {
      {"mail, bars 0 and 2",
       0,
       "Inbox",
       "101010110101",
       {Bar(1, 2, {{"Anna", "\"urn:schemas:httpmail:fromname\" LIKE '%Anna%'"}, {"Bob", ""}}),
        Bar(0, 1, {{"lost", "x"}}), Bar(1, 1, {{"Ünïcode €", "f"}}), nullptr},
       8},
      {"calendar, every bar",
       1,
       "Calendar",
       "100111100000",
       {Bar(1, 1, {}), Bar(1, 3, {{"a", "1"}, {"b", "2"}}), Bar(1, 1, {{"c", ""}}),
        Bar(1, 1, {{"d", "4"}})},
       14},
      {"contacts, views bar 1",
       2,
       "Contacts",
       "111110000000",
       {Bar(1, 1, {{"A", "x"}}),
        Bar(1, 2, {{"By Company", "By Company"}, {"Phone", "Phone"}}, true), nullptr, nullptr},
       8},
      {"tasks",
       3,
       "Tasks",
       "100100011111",
       {Bar(1, 1, {{"Open", "y"}}), nullptr, nullptr, nullptr},
       5},
      {"notes, views on the left",
       5,
       "Notes",
       "113000110000",
       {nullptr, nullptr, nullptr, Bar(1, 1, {{"Icons", "Icons"}}, true)},
       5},
      {"journal, every bar off",
       4,
       "Journal",
       "000000000000",
       {Bar(1, 1, {{"x", "y"}}), nullptr, nullptr, nullptr},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FolderSettings settings = ParseFolderSettings(c.digits);
    const SettingsFileLines file = WriteSettingsFile(c.itemType, c.folder, settings, c.bars);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.lines.size(), c.lines);
    // The first line runs the item type digit, the product name and the folder name together with
    // no separator.
    EXPECT_EQ(file.lines[0], std::to_string(c.itemType) + "Kovelin Organizer" + c.folder);
    // Reads into the same item type and folder, so neither the type check nor the sent-items
    // filter rewriting changes anything.
    const auto read = ReadSettingsFile(Bytes(file.lines), {c.itemType, c.folder, kSent});
    // On a failed read the variant holds the error string, which is printed here.
    ASSERT_TRUE(std::holds_alternative<SettingsFileContent>(read)) << std::get<std::string>(read);
    const auto& content = std::get<SettingsFileContent>(read);
    EXPECT_EQ(content.settings, settings);
    EXPECT_EQ(content.folderName, c.folder);
    // Only bars the settings switch on come back. A bar switched on but passed as nullptr reads
    // back as a default SettingsFileBar, while bar 1 of the first case, though built, is dropped
    // because its digit is off.
    for (int i = 0; i < 4; ++i) {
      if (settings.TabEnabled[i] == 1) {
        ASSERT_TRUE(content.bars[i].has_value()) << i;
        EXPECT_EQ(*content.bars[i], c.bars[i] ? Expected(c.bars[i]) : SettingsFileBar{}) << i;
      } else {
        EXPECT_FALSE(content.bars[i].has_value()) << i;
      }
    }
  }
}

// Writing in one folder and reading in another rewrites mail filters: read into the sent-items
// folder, the sender-name and sender properties become display-to and display-cc, and read out of
// it the reverse happens; between two folders of the same kind the filter stays as written.
TEST(SettingsFileTest, SenderAndRecipientFiltersTradePlacesWithSentItems) {
  const std::string sender = "http://schemas.microsoft.com/mapi/proptag/0x0065001f";
  const std::string mailFilter =
      "\"urn:schemas:httpmail:fromname\" = 'A' OR \"" + sender + "\" = 'a@x'";
  const std::string sentFilter =
      "\"urn:schemas:httpmail:displayto\" = 'A' OR \"urn:schemas:httpmail:displaycc\" = 'a@x'";
  struct Case {
    const char* from;
    const char* into;
    std::string written;
    std::string read;
  };
  const Case cases[] = {
      {"Inbox", kSent, mailFilter, sentFilter},
      {kSent, "Other", sentFilter, mailFilter},
      {"Inbox", "Other", mailFilter, mailFilter},
      {kSent, kSent, sentFilter, sentFilter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.into);
    const SettingsFileLines file = WriteSettingsFile(0, c.from, ParseFolderSettings("100100010000"),
                                                     {Bar(1, 1, {{"A", c.written}})});
    const auto read = ReadSettingsFile(Bytes(file.lines), {0, c.into, kSent});
    ASSERT_TRUE(std::holds_alternative<SettingsFileContent>(read));
    EXPECT_EQ(std::get<SettingsFileContent>(read).bars[0]->tabs.at(0).TabFilter, c.read);
  }
}

// The older header word is accepted, with the folder name after it. The bar header 17 asks for tab
// 7 of a two-tab bar, and the reader brings the selection back to 1 while keeping both tabs.
TEST(SettingsFileTest, ReadsTheOlderHeaderAndMendsASelectionOutsideTheBar) {
  const auto read =
      ReadSettingsFile("0BrastowOld\r\n100100010000\r\n17\r\nA|B\r\nx|y\r\n", {0, "Inbox", kSent});
  ASSERT_TRUE(std::holds_alternative<SettingsFileContent>(read));
  const auto& content = std::get<SettingsFileContent>(read);
  EXPECT_EQ(content.folderName, "Old");
  EXPECT_EQ(content.bars[0]->Index, 1);
  EXPECT_EQ(content.bars[0]->tabs.size(), 2u);
}

// Each malformed case is derived from one good Inbox file with two bars, so that each breaks one
// rule. Every case gives the read error except a header of another item type, which gives the type
// error.
TEST(SettingsFileTest, RefusesMalformedFiles) {
  const std::string good =
      "0Kovelin OrganizerInbox\r\n100101010000\r\n12\r\nA|B\r\nx|y\r\n"
      "11\r\nC\r\nz\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", "", kSettingsReadError},
      {"header only", "0Kovelin OrganizerInbox\r\n", kSettingsReadError},
      {"another folder type", "2Kovelin OrganizerContacts\r\n000000000000\r\n", kSettingsTypeError},
      {"unknown header word", "0Organizer\r\n000000000000\r\n", kSettingsReadError},
      {"settings of 7 digits", "0Kovelin OrganizerInbox\r\n1010000\r\n", kSettingsReadError},
      {"a letter among the settings", "0Kovelin OrganizerInbox\r\n1x1000010000\r\n",
       kSettingsReadError},
      {"a switch of 2", "0Kovelin OrganizerInbox\r\n200000010000\r\n", kSettingsReadError},
      {"views bar 4", "0Kovelin OrganizerInbox\r\n114000010000\r\n", kSettingsReadError},
      {"cut off before an enabled bar", good.substr(0, good.find("11\r\n")), kSettingsReadError},
      {"cut off inside a bar", good.substr(0, good.find("z\r\n")), kSettingsReadError},
      {"bar header not digits", Replace(good, "12\r\n", "1a\r\n"), kSettingsReadError},
      {"bar header of one digit", Replace(good, "12\r\n", "1\r\n"), kSettingsReadError},
      {"bar switch of 3", Replace(good, "12\r\n", "32\r\n"), kSettingsReadError},
      {"captions and filters differ", Replace(good, "x|y", "x"), kSettingsReadError},
      {"filters without captions", Replace(good, "C\r\n", "\r\n"), kSettingsReadError},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, kSettingsReadError},
      {"UTF-16 byte-order mark", "\xFF\xFE" + good, kSettingsReadError},
      {"an extra line", good + "more\r\n", kSettingsReadError},
      {"an extra empty line", good + "\r\n", kSettingsReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ReadSettingsFile(c.bytes, {0, "Inbox", kSent});
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), c.error);
  }
  // The untouched good file must read, so each refusal above comes from its change and not from
  // the base file.
  EXPECT_TRUE(
      std::holds_alternative<SettingsFileContent>(ReadSettingsFile(good, {0, "Inbox", kSent})));
}

// Export refuses a tab whose caption the file cannot hold, and the error names the tab and its
// bar.
TEST(SettingsFileTest, ExportRefusesWhatCannotBeReadBackAndFlattensLineBreaks) {
  const FolderSettings top = ParseFolderSettings("100100010000");
  struct Case {
    const char* caption;
    const char* filter;
    const char* error;
  };
  const Case cases[] = {
      {"日本", "x",
       "The tab \"日本\" of the Upper Tab Bar cannot be exported: it holds characters a settings "
       "file cannot hold."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(WriteSettingsFile(0, "Inbox", top, {Bar(1, 1, {{c.caption, c.filter}})}).error,
              c.error);
  }
  // No bar can hold "|", whichever way its tabs came in, so the file reads back tab for tab.
  const CTabPtr piped = Bar(1, 1, {{"A|B", "x|y"}});
  CTab::TabCollection replaced;
  replaced.Add({"C|D", "z|", ""});
  const CTabPtr set = Bar(1, 1, {});
  set->SetTabs(replaced);
  // Both ways of filling a bar drop every |, the file's separator between captions and between
  // filters. The lines after the two headers are therefore the bar header 11 and the stripped
  // caption and filter.
  for (const auto& [bar, caption, filter] :
       {std::tuple{piped, "AB", "xy"}, std::tuple{set, "CD", "z"}}) {
    const SettingsFileLines pipes = WriteSettingsFile(0, "Inbox", top, {bar});
    ASSERT_EQ(pipes.error, "");
    EXPECT_EQ(std::vector<std::string>(pipes.lines.begin() + 2, pipes.lines.end()),
              (std::vector<std::string>{"11", caption, filter}));
  }
  // A selected tab of 0 is written as 1, and each CRLF, lone CR and lone LF becomes one space, so
  // one tab still takes exactly one caption line and one filter line.
  const CTabPtr unselected = Bar(1, 0, {{"a\r\nb\rc\nd", "x\ny"}});
  const SettingsFileLines file = WriteSettingsFile(0, "Inbox", top, {unselected});
  ASSERT_EQ(file.error, "");
  EXPECT_EQ(file.lines, (std::vector<std::string>{"0Kovelin OrganizerInbox", "100100010000", "11",
                                                  "a b c d", "x y"}));
  // The bar keeps the first tab as selected, as storing it would.
  EXPECT_EQ(unselected->Index, 1);
  EXPECT_EQ(SettingsFileName("a/b:c*?\"<>|d\\e"), "a_b_c______d_e.cfg");
}

}  // namespace
}  // namespace kov
