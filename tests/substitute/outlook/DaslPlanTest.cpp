/*
 * Checks that a compiled DASL filter gives the same rows whether each item is matched one at a
 * time or the folder is answered whole by MatchingRows and CountMatches. Walked is the reference:
 * it calls Matches row by row. The first test runs a table of filters over one folder of odd
 * values. The second compares FoldCase with LIKE matching letter by letter. The third keeps one
 * compiled filter while items are changed, added, removed and moved, and checks each answer,
 * including through CountFilters.
 */
#include "outlook/DaslPlan.h"

#include <gtest/gtest.h>

#include "outlook/CaseFold.h"
#include "outlook/DaslBatch.h"
#include "outlook/DaslFilter.h"

namespace kov::outlook {
namespace {

// Each quoted property name ends in a space, so a case is written as name plus operator plus
// operand.
const std::string kSubject = "\"urn:schemas:httpmail:subject\" ";
const std::string kFrom = "\"urn:schemas:httpmail:fromname\" ";
const std::string kRead = "\"urn:schemas:httpmail:read\" ";
const std::string kAttach = "\"urn:schemas:httpmail:hasattachment\" ";
const std::string kFlag = "\"http://schemas.microsoft.com/mapi/proptag/0x10900003\" ";
const std::string kLinkText =
    "\"http://schemas.microsoft.com/mapi/id/"
    "{00062008-0000-0000-C000-000000000046}/8586001f\" ";
const std::string kLinkList =
    "\"http://schemas.microsoft.com/mapi/id/"
    "{00062008-0000-0000-C000-000000000046}/853a101f\" ";

// Calls Set once per property, in the order given, then attaches the links. Items are held by
// shared_ptr, so one item can be taken out of a folder and put into another (see the move test
// below).
std::shared_ptr<ItemData> Item(std::vector<std::pair<Prop, Variant>> props,
                               std::vector<LinkData> links = {}) {
  auto item = std::make_shared<ItemData>();
  for (auto& [prop, value] : props) item->Set(prop, std::move(value));
  item->links = std::move(links);
  return item;
}

// A mail folder with text outside ASCII, empty and missing values, and values of unusual kinds.
std::unique_ptr<FolderData> OddFolder() {
  auto folder = std::make_unique<FolderData>();
  folder->itemType = 0;
  folder->items.push_back(Item({{Prop::Subject, Variant("Grüße aus Köln")},
                                {Prop::SenderName, Variant("Jürgen Weiß")},
                                {Prop::UnRead, Variant(true)},
                                {Prop::FlagStatus, Variant(int32_t{2})},
                                {Prop::Attachments, Variant(int32_t{1})}}));
  // Only the links of type 40 are seen by the link properties. The kLinkText case finds '%élise;
  // bruno%' in row 1, and the kLinkList case on '%contact%' finds nothing.
  folder->items.push_back(Item({{Prop::Subject, Variant("")},
                                {Prop::SenderName, Variant("ANNA Berger")},
                                {Prop::UnRead, Variant(false)}},
                               {{40, "Élise"}, {40, "Bruno"}, {10, "not a contact"}}));
  // With no subject at all, this item matches `= ''` (row 2 of {1, 2, 7}), so a missing text
  // compares as empty.
  folder->items.push_back(Item({}));  // nothing set at all
  folder->items.push_back(Item({{Prop::Subject, Variant("42")},
                                {Prop::SenderName, Variant("O'Brien")},
                                {Prop::Attachments, Variant(int16_t{3})}}));
  folder->items.push_back(
      Item({{Prop::Subject, Variant("ΣΊΣΥΦΟΣ report")}, {Prop::SenderName, Variant("Ǆemal")}}));
  // The literal is split so the hex escape stops after FF. Written as one string, "\xFFbad" would
  // carry on reading b, a and d as hex digits.
  folder->items.push_back(Item({{Prop::Subject, Variant("\xFF"
                                                        "bad bytes")},
                                {Prop::SenderName, Variant("Ｆｕｌｌ Width")}}));
  // A text property holding a boolean, a number property holding a numeric text.
  folder->items.push_back(Item({{Prop::Subject, Variant(true)}, {Prop::FlagStatus, Variant("2")}}));
  // The read property is the opposite of UnRead: row 0 has UnRead true and is the only match for
  // read = 0. So UnRead 0.0 here reads as 1. Attachments 2.0 matches hasattachment = 1, as the
  // int16 3 of row 3 does, so any nonzero count reads as 1.
  folder->items.push_back(Item({{Prop::UnRead, Variant(0.0)}, {Prop::Attachments, Variant(2.0)}}));
  return folder;
}

// The one-item-at-a-time answer that the column answers must equal, row for row.
std::vector<size_t> Walked(const FolderData& folder, const DaslFilter& filter) {
  std::vector<size_t> rows;
  for (size_t row = 0; row < folder.items.size(); ++row) {
    if (filter.Matches(*folder.items[row], folder.itemType)) rows.push_back(row);
  }
  return rows;
}

using Rows = std::vector<size_t>;

TEST(DaslPlan, AnswersAsTheTreeWalkOnOddValues) {
  struct Case {
    std::string filter;
    Rows rows;
  };
  // Each case pairs a filter with the rows it must match in OddFolder. For example, `= 42` matches
  // only row 3, whose subject is the text "42", and `<> 2` on the flag takes in every row without
  // a flag of 2, including those where it is unset.
  const Case cases[] = {
      {"", {0, 1, 2, 3, 4, 5, 6, 7}},
      {kSubject + "LIKE '%'", {}},
      {"NOT " + kSubject + "LIKE '%'", {0, 1, 2, 3, 4, 5, 6, 7}},
      {kSubject + "LIKE '%' OR " + kFrom + "LIKE '%anna%'", {1}},
      {"\"DAV:isfolder\" = False AND \"DAV:ishidden\" = False", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"\"DAV:isfolder\" = True OR " + kFrom + "LIKE 'o''b%'", {3}},
      {"\"http://schemas.microsoft.com/mapi/proptag/0x12340003\" = 1", {}},
      {"NOT \"urn:schemas:contacts:cn\" LIKE '%a%'", {0, 1, 2, 3, 4, 5, 6, 7}},
      {kSubject + "= ''", {1, 2, 7}},
      {kSubject + "<> ''", {0, 3, 4, 5, 6}},
      {kSubject + "= 42", {3}},
      {kSubject + "< 'h'", {0, 1, 2, 3, 6, 7}},
      {kSubject + "LIKE 'gr%köln'", {0}},
      {kSubject + "LIKE '%σίσυφος%'", {4}},
      {kSubject + "LIKE '%\xFF%'", {5}},
      {kFrom + "LIKE '%WEIẞ'", {0}},
      {kFrom + "LIKE 'ǅEMAL'", {4}},
      {kFrom + "LIKE '%ＦＵＬＬ%'", {5}},
      {kFrom + "LIKE '%full%'", {}},
      {kRead + "= 0", {0}},
      {kRead + "= 1", {1, 2, 3, 4, 5, 6, 7}},
      {kAttach + "= 1", {0, 3, 7}},
      {kAttach + "= 'x'", {}},
      {kFlag + "= 2", {0, 6}},
      {kFlag + "LIKE '2%'", {0, 6}},
      {kFlag + "<> 2", {1, 2, 3, 4, 5, 7}},
      {kLinkText + "LIKE '%élise; bruno%'", {1}},
      {kLinkList + "= 'BRUNO'", {1}},
      {"NOT " + kLinkList + "LIKE '%contact%'", {0, 1, 2, 3, 4, 5, 6, 7}},
      {kSubject + "LIKE '%report%' OR " + kSubject + "LIKE '%köln%' OR " + kSubject + "LIKE '%4%'",
       {0, 3, 4}},
      // Texts searched for together in one pass: the column holds texts only (the subject
      // column above holds a boolean too, so its tests run one by one).
      {kFrom + "LIKE '%berger%' OR " + kFrom + "LIKE '%ǅem%' OR " + kFrom + "LIKE '%ＦＵＬＬ%'",
       {1, 4, 5}},
      {"(" + kRead + "= 0 AND (" + kAttach + "= 1 OR " + kFlag + "= 2)) OR NOT (" + kSubject +
           "<> '')",
       {0, 1, 2, 7}},
      {"NOT (" + kFrom + "LIKE '%a%' AND (" + kAttach + "= 0 OR " + kSubject + "LIKE 'ς%'))",
       {0, 2, 3, 5, 6, 7}},
  };
  // One folder is built and shared by every case. Each filter is compiled again, and the three
  // answers must agree.
  const auto folder = OddFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    const DaslFilter filter = DaslFilter::Compile(c.filter);
    EXPECT_EQ(Walked(*folder, filter), c.rows);
    EXPECT_EQ(filter.MatchingRows(*folder), c.rows);
    // CountMatches returns int64_t, hence the cast of the expected size.
    EXPECT_EQ(filter.CountMatches(*folder), static_cast<int64_t>(c.rows.size()));
  }
}

// For each pair, `same` must equal both the equality of the two FoldCase results and whether LIKE
// finds the written form inside the stored one. Among the pairs, ß does not match ss, á does not
// match a, and a full-width A does not match a plain a. So folding maps one letter to one letter
// and keeps accents and width.
TEST(DaslPlan, LettersOfOneCaseFoldMatchAsAPersonExpects) {
  struct Case {
    const char* stored;
    const char* written;
    bool same;
  };
  const Case cases[] = {
      {"ǆ", "Ǆ", true},
      {"ǅ", "ǆ", true},
      {"ς", "σ", true},
      {"Σ", "ς", true},
      {"ẞ", "ß", true},
      {"STRAẞE", "straße", true},
      {"Ａ", "ａ", true},
      {"ＢＥＲＧＥＲ", "ｂｅｒｇｅｒ", true},
      {"\xE2\x84\xAA", "k", true},  // the Kelvin sign
      {"Ä", "ä", true},
      {"ß", "ss", false},
      {"á", "a", false},
      {"Ａ", "a", false},
      // Malformed text reads as one U+FFFD per sequence, as the other text functions read it.
      {"\xC0\xAF", "\xEF\xBF\xBD", true},          // an overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD", true},      // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD", true},  // beyond U+10FFFF
      {"\xF4\xA4", "\xEF\xBF\xBD", true},          // the same, cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.written);
    EXPECT_EQ(FoldCase(c.stored) == FoldCase(c.written), c.same);
    FolderData folder;
    // Spaces on both sides, together with the pattern '% written %', tie the match to the whole
    // stored word rather than part of it.
    folder.items.push_back(Item({{Prop::Subject, Variant(std::string("x ") + c.stored + " y")}}));
    const DaslFilter filter =
        DaslFilter::Compile(kSubject + "LIKE '% " + std::string(c.written) + " %'");
    // Item type 0, the same as OddFolder's.
    EXPECT_EQ(filter.Matches(*folder.items[0], 0), c.same);
    EXPECT_EQ(filter.CountMatches(folder), c.same ? 1 : 0);
  }
}

TEST(DaslPlan, TheNextFilterSeesEveryChangeToTheItems) {
  FolderData inbox, archive;
  for (const char* name : {"Anna Berger", "Bruno Conrad", "Anna Dorn"}) {
    inbox.items.push_back(Item({{Prop::SenderName, Variant(name)}}));
  }
  // Compiled once. Every check below reuses this filter, so any change to the items must be seen
  // without compiling again.
  const DaslFilter anna = DaslFilter::Compile(kFrom + "LIKE '%anna%'");
  EXPECT_EQ(anna.MatchingRows(inbox), (Rows{0, 2}));

  inbox.items[0]->Set(Prop::SenderName, Variant("Carla Eckert"));  // changed
  EXPECT_EQ(anna.MatchingRows(inbox), (Rows{2}));
  inbox.items.push_back(Item({{Prop::SenderName, Variant("ANNA Keller")}}));  // stored
  EXPECT_EQ(anna.MatchingRows(inbox), (Rows{2, 3}));
  // Erasing the first item shifts the rest up: the matches at rows 2 and 3 become rows 1 and 2.
  inbox.items.erase(inbox.items.begin());  // deleted
  EXPECT_EQ(anna.MatchingRows(inbox), (Rows{1, 2}));

  // Moved to another folder whose columns were made before.
  EXPECT_EQ(anna.MatchingRows(archive), (Rows{}));
  // A copy of the shared_ptr, so the same item object lives on in the archive after the erase.
  const auto moved = inbox.items[1];
  inbox.items.erase(inbox.items.begin() + 1);
  archive.items.push_back(moved);
  EXPECT_EQ(anna.MatchingRows(inbox), (Rows{1}));
  EXPECT_EQ(anna.MatchingRows(archive), (Rows{0}));

  // Changed in place, then marked.
  archive.items[0]->props.front().second = Variant("Greta Hansen");
  archive.items[0]->Touch();
  EXPECT_EQ(anna.CountMatches(archive), 0);

  // Many changes to one item: its old texts are dropped on the way, the answer stays right.
  for (int i = 0; i < 2000; ++i) {
    // The inbox now holds [the "Bruno Conrad" item, "ANNA Keller"]. Item 0 alternates: odd i gives
    // "Anna i", which matches, and even i gives "Bruno". Item 1 always matches, so the answer is
    // {0, 1} on odd i and {1} on even i.
    inbox.items[0]->Set(Prop::SenderName, Variant(i % 2 ? "Anna " + std::to_string(i) : "Bruno"));
    ASSERT_EQ(anna.MatchingRows(inbox), (i % 2 ? Rows{0, 1} : Rows{1})) << i;
  }
  // The batch counts read the same columns.
  inbox.items[1]->Set(Prop::SenderName, Variant("Hugo"));
  // After the loop, item 0 holds "Anna 1999" and item 1 now holds "Hugo", so each filter counts 1.
  EXPECT_EQ(CountFilters(inbox, {kFrom + "LIKE '%anna%'", kFrom + "LIKE '%hugo%'"}, ""),
            (std::vector<int64_t>{1, 1}));
}

}  // namespace
}  // namespace kov::outlook
