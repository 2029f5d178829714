/*
 * Feeds in-memory vCard and iCalendar text to ParseVCards and ParseICalendar and checks the items
 * they return through the Text helper, which renders one property of an item or "<unset>". The
 * contact tests cover versions 2.1 to 4.0, folding, quoted-printable continuation, charsets and
 * limits on value length. They also check the skipped list, which names each card by its number
 * and starting line. The calendar tests cover how events, to-dos and journals are sorted and how
 * invalid date-times and broken files are reported. They also check that input with nothing to
 * read throws ImportFormatError rather than returning an empty result.
 */
#include <gtest/gtest.h>

#include "outlook/import/CalendarImport.h"
#include "outlook/import/ContactImport.h"

namespace kov::outlook::import {
namespace {

// Renders one property for comparison; "<unset>" marks an absent property, so a test can tell it
// apart from a property holding an empty string.
std::string Text(const ItemData& item, Prop prop) {
  const Variant* value = item.Find(prop);
  return value == nullptr ? "<unset>" : value->ToString();
}

constexpr const char* kCards =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "FN:Anna Maria\r\n"
    "  Berger\r\n"
    "ORG:Berger\\, Huber & Co.;Sales\r\n"
    "EMAIL;TYPE=INTERNET:anna@home.example\r\n"
    "EMAIL;TYPE=INTERNET,PREF:anna@work.example\r\n"
    "CATEGORIES:Friends,Vienna Office\r\n"
    "ADR;TYPE=HOME:;;Ring 1;Wien;;1010;\r\n"
    " Austria\r\n"
    "item1.ADR;TYPE=work,pref:;;Platz 2;Graz;;8010;Austria\r\n"
    "ADR;TYPE=other:;;Hafen 3;Triest;;;Italy\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;ENCODING=QUOTED-PRINTABLE;CHARSET=ISO-8859-1:M=FCller;J=F6rg\r\n"
    "ADR:;;Weg 4;Z=FCrich;;;CH\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=KOI8-R:\xed\xc9\xd2;\xf0\xc5\xd4\xd2\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "TEL:+43 1 234\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Zoe Lang\r\n"
    "ADR:;;Gasse 5;Linz;;;Austria\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "FN:Never ended\r\n";

TEST(ContactImportTest, CardsOfEachVersionGiveNameCompanyMailCategoriesAndTheFourAddresses) {
  const ImportedItems result = ParseVCards(kCards);
  // Six cards go in but only four become items: card 4 has nothing that names it, and card 6 never
  // ends.
  ASSERT_EQ(result.items.size(), 4u);
  const ItemData& anna = result.items[0];
  EXPECT_EQ(Text(anna, Prop::FullName), "Anna Maria Berger");
  // The backslash escapes the comma, and the part after the semicolon is not taken into the
  // company name.
  EXPECT_EQ(Text(anna, Prop::CompanyName), "Berger, Huber & Co.");
  // Of the two EMAIL lines, the one whose TYPE lists PREF becomes the first address, though it
  // comes second.
  EXPECT_EQ(Text(anna, Prop::Email1Address), "anna@work.example");
  // Comma-separated categories come back joined by a comma and a blank.
  EXPECT_EQ(Text(anna, Prop::Categories), "Friends, Vienna Office");
  EXPECT_EQ(Text(anna, Prop::HomeAddressCity), "Wien");
  // The country comes from the folded continuation of the home ADR line, which starts with a
  // single blank.
  EXPECT_EQ(Text(anna, Prop::HomeAddressCountry), "Austria");
  EXPECT_EQ(Text(anna, Prop::BusinessAddressCity), "Graz");
  EXPECT_EQ(Text(anna, Prop::OtherAddressCity), "Triest");
  EXPECT_EQ(Text(anna, Prop::OtherAddressCountry), "Italy");
  EXPECT_EQ(Text(anna, Prop::MailingAddressCity), "Graz");  // the preferred one

  // 2.1: a name from N in a declared charset; an address without a type is a work address.
  const ItemData& joerg = result.items[1];
  // The N value is family;given, quoted-printable in ISO-8859-1, and the full name is built given
  // name first.
  EXPECT_EQ(Text(joerg, Prop::FullName), "Jörg Müller");
  EXPECT_EQ(Text(joerg, Prop::BusinessAddressCountry), "CH");
  EXPECT_EQ(Text(joerg, Prop::MailingAddressCountry), "CH");

  // A charset other than UTF-8 or the Windows code page is converted, not guessed.
  EXPECT_EQ(Text(result.items[2], Prop::FullName), "Петр Мир");

  // 4.0 gives an address without a type no meaning: it is kept as the other address.
  const ItemData& zoe = result.items[3];
  EXPECT_EQ(Text(zoe, Prop::OtherAddressCity), "Linz");
  EXPECT_EQ(Text(zoe, Prop::BusinessAddressCity), "<unset>");

  // Card numbers count every BEGIN:VCARD, whether read or skipped, and the line is where that
  // card's BEGIN stands.
  ASSERT_EQ(result.skipped.size(), 2u);
  EXPECT_EQ(result.skipped[0].what, "card 4 (line 23)");
  EXPECT_EQ(result.skipped[0].why, "no name, company or e-mail address");
  EXPECT_EQ(result.skipped[1].what, "card 6 (line 32)");
  EXPECT_EQ(result.skipped[1].why, "no END:VCARD line");
}

TEST(ContactImportTest, ACardWithALineThatIsNoPropertyIsSkippedAndTheNextOneRead) {
  // An empty group, a lone carriage return and parameters with two dots once made the library
  // read through a null pointer.
  for (const char* bad : {".TEL:1", "N:Baker;Annie;\r.;;;", "no colon here",
                          "D;..:", "EMAIL;X-A=a.b;X-B=c.d:anna@example.at", "NOTE:a\r\n b\rX:c"}) {
    SCOPED_TRACE(bad);
    const std::string text = std::string("BEGIN:VCARD\r\nFN:Bad\r\n") + bad +
                             "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Good\r\nEND:VCARD\r\n";
    const ImportedItems result = ParseVCards(text);
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(Text(result.items[0], Prop::FullName), "Good");
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].what, "card 1 (line 1)");
    EXPECT_EQ(result.skipped[0].why, "line 3 is not a vCard property");
  }
}

TEST(ContactImportTest, OnlyAQuotedPrintableValueGoesOnAfterALineEndingInEquals) {
  const ImportedItems result = ParseVCards(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:J=F6rg M=\r\n=FCller\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Anna=\r\n.\r\nEND:VCARD\r\n");
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(Text(result.items[0], Prop::FullName), "Jörg Müller");
  ASSERT_EQ(result.skipped.size(), 1u);
  EXPECT_EQ(result.skipped[0].what, "card 2 (line 6)");
  EXPECT_EQ(result.skipped[0].why, "line 8 is not a vCard property");
  // The library reads the encoding's name in capitals only; in other letters the value does not
  // go on, and the next line is checked as a property.
  const ImportedItems lower =
      ParseVCards("BEGIN:VCARD\r\nFN;QUOTeD-PRINTABLE:Anna=\r\n.\r\nEND:VCARD\r\n");
  EXPECT_TRUE(lower.items.empty());
  ASSERT_EQ(lower.skipped.size(), 1u);
  EXPECT_EQ(lower.skipped[0].why, "line 3 is not a vCard property");
}

TEST(ContactImportTest, AFoldedQuotedPrintableValueIsJoinedBeforeTheLibraryReadsIt) {
  // The library reads such a fold as a property line of its own, and these shapes made it read
  // through a null pointer; joined, the fold is part of the value, its blank kept as 2.1 unfolds.
  const struct {
    const char* fold;
    const char* name;
  } cases[] = {{" soon...", "Anna soon..."},
               {"\t..", "Anna\t.."},
               {" a.b..c", "Anna a.b..c"},
               {" ...", "Anna ..."},
               {" x:a..", "Anna x:a.."},
               {"\t=\r\n.", "Anna\t."},
               // The library passes over an empty line and stays inside the value.
               {"\r\n\t..", "Anna\t.."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fold);
    const std::string text = std::string("BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:Anna\r\n") + c.fold +
                             "\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Good\r\nEND:VCARD\r\n";
    const ImportedItems result = ParseVCards(text);
    ASSERT_EQ(result.items.size(), 2u);
    EXPECT_EQ(Text(result.items[0], Prop::FullName), c.name);
    EXPECT_EQ(Text(result.items[1], Prop::FullName), "Good");
    EXPECT_TRUE(result.skipped.empty());
  }
  // BEGIN and END lines are never part of the property before them, even when indented; a soft
  // break before END has nothing to go on with.
  const ImportedItems indented = ParseVCards(
      "BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:Anna\r\n BEGIN:VCARD\r\nFN:Good\r\n\tEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:Bea==\r\nEND:VCARD\r\n");
  ASSERT_EQ(indented.items.size(), 2u);
  EXPECT_EQ(Text(indented.items[0], Prop::FullName), "Good");
  EXPECT_EQ(Text(indented.items[1], Prop::FullName), "Bea");
  ASSERT_EQ(indented.skipped.size(), 1u);
  EXPECT_EQ(indented.skipped[0].what, "card 1 (line 1)");
  EXPECT_EQ(indented.skipped[0].why, "no END:VCARD line");
  // The library drops a NUL byte, and so reads the encoding this check would not see.
  constexpr char kHidden[] =
      "BEGIN:VCARD\r\nFN:Anna\r\nNOTE;QUOTED-PRIN\0TABLE:see you\r\n ..\r\nEND:VCARD\r\n";
  // The length comes from sizeof minus the terminator so the view keeps the embedded NUL; built
  // from the pointer alone it would stop at "QUOTED-PRIN".
  const ImportedItems hidden = ParseVCards(std::string_view(kHidden, sizeof kHidden - 1));
  EXPECT_TRUE(hidden.items.empty());
  ASSERT_EQ(hidden.skipped.size(), 1u);
  EXPECT_EQ(hidden.skipped[0].why, "line 3 is not a vCard property");
  // A value that went on ends at an empty line; what follows is a property of its own.
  const ImportedItems gap = ParseVCards(
      "BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:Anna=\r\n\r\nORG:Acme\r\n  Inc\r\nEND:VCARD\r\n");
  ASSERT_EQ(gap.items.size(), 1u);
  EXPECT_EQ(Text(gap.items[0], Prop::FullName), "Anna");
  EXPECT_EQ(Text(gap.items[0], Prop::CompanyName), "Acme Inc");
  // A line after a soft break is the value going on, not a property.
  EXPECT_EQ(
      ParseVCards("BEGIN:VCARD\r\nFN;QUOTED-PRINTABLE:Anna=\r\n..\r\nEND:VCARD\r\n").items.size(),
      1u);
}

// A 2.1 card keeps the fold's blank and gives "Anna Berger"; the 3.0 card drops it and gives
// "AnnaBerger".
TEST(ContactImportTest, AFoldedLineKeepsItsBlankInA21CardOnly) {
  const ImportedItems result = ParseVCards(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Anna\r\n Berger\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\n Berger\r\nEND:VCARD\r\n");
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_EQ(Text(result.items[0], Prop::FullName), "Anna Berger");
  EXPECT_EQ(Text(result.items[1], Prop::FullName), "AnnaBerger");
}

// A single dot in a parameter value is read, unlike the two-dot shapes among the bad lines above.
TEST(ContactImportTest, ACardWhoseParametersHoldOneDotIsStillRead) {
  const ImportedItems result =
      ParseVCards("BEGIN:VCARD\r\nFN:Anna\r\nEMAIL;X-LABEL=a.b:anna@example.at\r\nEND:VCARD\r\n");
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(Text(result.items[0], Prop::FullName), "Anna");
}

TEST(ContactImportTest, LongValuesAreReadWholeOrTheCardNamedWithTheLine) {
  // A photo of 100 KB, folded as writers fold it, is passed over; a name that long is not read.
  std::string photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
  // 1600 fold lines of 64 letters make 102400 bytes, each line one letter repeated, cycling from A
  // to Z.
  for (int i = 0; i < 100 * 1024 / 64; ++i) photo += "\r\n " + std::string(64, 'A' + i % 26);
  // 16384 bytes of name. This value is refused, while the photo and a 102400-byte NOTE in the
  // first card are not.
  const std::string longName = "FN:" + std::string(16 * 1024, 'n');
  const std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\n" + photo +
                           "\r\nEMAIL:anna@example.at\r\nNOTE:" + std::string(100 * 1024, 'x') +
                           "\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:3.0\r\n" +
                           longName + "\r\nEND:VCARD\r\n";
  const ImportedItems result = ParseVCards(text);
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(Text(result.items[0], Prop::FullName), "Anna");
  EXPECT_EQ(Text(result.items[0], Prop::Email1Address), "anna@example.at");
  ASSERT_EQ(result.skipped.size(), 1u);
  EXPECT_EQ(result.skipped[0].what, "card 2 (line 1608)");
  EXPECT_EQ(result.skipped[0].why,
            "line 1610 holds a name, address, e-mail address or categories longer than 16 KB");
}

// Text with no BEGIN:VCARD, and empty text, both throw rather than returning an empty result.
TEST(ContactImportTest, AFileWithoutCardsIsRefused) {
  EXPECT_THROW(ParseVCards("FN:Anna\r\n"), ImportFormatError);
  EXPECT_THROW(ParseVCards(""), ImportFormatError);
}

// Four events (a weekly series, an override of one occurrence by RECURRENCE-ID, an all-day date
// and one with no start), then five to-dos and one journal.
constexpr const char* kCalendar =
    "BEGIN:VCALENDAR\r\n"
    "VERSION:2.0\r\n"
    "PRODID:-//Kovelin tests//EN\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:weekly@example\r\n"
    "SUMMARY:Team meeting\r\n"
    "LOCATION:Room 4\r\n"
    "CATEGORIES:Business,Project X\r\n"
    "CATEGORIES:Weekly\r\n"
    "DTSTART:20240102T090000Z\r\n"
    "DTEND:20240102T100000Z\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=10\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:weekly@example\r\n"
    "RECURRENCE-ID:20240109T090000Z\r\n"
    "SUMMARY:Team meeting (moved)\r\n"
    "DTSTART:20240110T090000Z\r\n"
    "DTEND:20240110T100000Z\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:holiday@example\r\n"
    "SUMMARY:Holiday\r\n"
    "DTSTART;VALUE=DATE:20240501\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\n"
    "UID:cancel@example\r\n"
    "SUMMARY:No start\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:t1\r\nSUMMARY:Open\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:t2\r\nSUMMARY:Going\r\nSTATUS:IN-PROCESS\r\nPRIORITY:1\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:t3\r\nSUMMARY:Done\r\nSTATUS:COMPLETED\r\nCATEGORIES:Home\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:t4\r\nSUMMARY:Dropped\r\nSTATUS:CANCELLED\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:t5\r\nSUMMARY:No status\r\nEND:VTODO\r\n"
    "BEGIN:VJOURNAL\r\nUID:j1\r\nSUMMARY:Diary\r\nEND:VJOURNAL\r\n"
    "END:VCALENDAR\r\n";

TEST(CalendarImportTest, EventsBecomeAppointmentsWithARecurringEventAsOneItem) {
  const CalendarItems result = ParseICalendar(kCalendar);
  // Of four VEVENTs, two become items: the override (VEVENT 2) and the event without DTSTART are
  // skipped.
  ASSERT_EQ(result.events.items.size(), 2u);
  const ItemData& meeting = result.events.items[0];
  EXPECT_EQ(Text(meeting, Prop::Subject), "Team meeting");
  EXPECT_EQ(Text(meeting, Prop::Location), "Room 4");
  // The two CATEGORIES lines are merged, in order, into one list.
  EXPECT_EQ(Text(meeting, Prop::Categories), "Business, Project X, Weekly");
  EXPECT_EQ(Text(meeting, Prop::Start), "2024-01-02 09:00:00");
  EXPECT_EQ(Text(meeting, Prop::End), "2024-01-02 10:00:00");
  // The RRULE marks the item recurring; the occurrence moved by VEVENT 2 is not added as a second
  // item.
  EXPECT_EQ(Text(meeting, Prop::IsRecurring), "True");
  const ItemData& holiday = result.events.items[1];
  // A DATE-only DTSTART reads as midnight of that day.
  EXPECT_EQ(Text(holiday, Prop::Start), "2024-05-01 00:00:00");
  EXPECT_EQ(Text(holiday, Prop::IsRecurring), "False");
  ASSERT_EQ(result.events.skipped.size(), 2u);
  EXPECT_EQ(result.events.skipped[0].what, "VEVENT 2 \"Team meeting (moved)\"");
  EXPECT_EQ(result.events.skipped[1].why, "no valid DTSTART");
  // Journals are only counted, never turned into items.
  EXPECT_EQ(result.journals, 1);
}

TEST(CalendarImportTest, EachToDoStatusMapsToTheHostsTaskStatusNumber) {
  const CalendarItems result = ParseICalendar(kCalendar);
  // Pairs of subject and expected status; a to-do with no STATUS gets 0, the same as NEEDS-ACTION.
  const std::pair<const char*, int32_t> expected[] = {
      {"Open", 0}, {"Going", 1}, {"Done", 2}, {"Dropped", 4}, {"No status", 0}};
  ASSERT_EQ(result.tasks.items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].first);
    EXPECT_EQ(Text(result.tasks.items[i], Prop::Subject), expected[i].first);
    EXPECT_EQ(result.tasks.items[i].Find(Prop::Status)->ToLong(), expected[i].second);
  }
  // PRIORITY:1 becomes Importance "2".
  EXPECT_EQ(Text(result.tasks.items[1], Prop::Importance), "2");
  EXPECT_EQ(Text(result.tasks.items[2], Prop::Categories), "Home");
}

TEST(CalendarImportTest, AnEventAtATimeThatDoesNotExistIsSkippedNamingItsLine) {
  struct Case {
    std::string properties;  // from line 4 on
    std::string why;         // empty: the event is read
  };
  // The invalid cases are 25:61:61 on 31 February, the hour 24, 29 February in the non-leap year
  // 2023, and month 13 in a DTEND two lines after DTSTART. The last case, 29 February 2024 at
  // 23:59:59, is valid.
  const Case cases[] = {
      {"DTSTART:20240231T256161Z\r\n",
       "line 4: DTSTART 20240231T256161Z is not a valid date and time"},
      {"DTSTART:20240131T240000Z\r\n",
       "line 4: DTSTART 20240131T240000Z is not a valid date and time"},
      {"DTSTART;VALUE=DATE:20230229\r\n", "line 4: DTSTART 20230229 is not a valid date and time"},
      {"DTSTART:20240229T235959Z\r\nLOCATION:x\r\nDTEND:20241301T000000Z\r\n",
       "line 6: DTEND 20241301T000000Z is not a valid date and time"},
      {"DTSTART:20240229T235959Z\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.properties);
    const CalendarItems result =
        ParseICalendar("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:One\r\n" + c.properties +
                       "END:VEVENT\r\nEND:VCALENDAR\r\n");
    if (c.why.empty()) {
      ASSERT_EQ(result.events.items.size(), 1u);
      EXPECT_EQ(Text(result.events.items[0], Prop::Start), "2024-02-29 23:59:59");
      continue;
    }
    // An invalid time skips only that event, naming its number and summary, instead of refusing
    // the whole file.
    EXPECT_TRUE(result.events.items.empty());
    ASSERT_EQ(result.events.skipped.size(), 1u);
    EXPECT_EQ(result.events.skipped[0].what, "VEVENT 1 \"One\"");
    EXPECT_EQ(result.events.skipped[0].why, c.why);
  }
}

TEST(CalendarImportTest, ANulByteOrAMissingEndIsRefusedNamingTheLine) {
  const std::string head = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:One\r\n";
  // Components closed properly but nested deeper than any calendar does: read by recursion, they
  // would end the program.
  std::string deep = "BEGIN:VCALENDAR\r\n";
  for (int i = 0; i < 100000; ++i) deep += "BEGIN:X-A\r\n";
  for (int i = 0; i < 100000; ++i) deep += "END:X-A\r\n";
  deep += "END:VCALENDAR\r\n";
  const std::pair<std::string, std::string> cases[] = {
      {head + std::string("DTSTART:2024\0"
                          "0101T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                          54),
       "the iCalendar file cannot be read: line 4 holds a NUL byte"},
      {head + "DTSTA",
       "the iCalendar file is cut off: the VEVENT begun on line 2 has no END:VEVENT"},
      {head + "END:VEVENT\r\n",
       "the iCalendar file is cut off: the VCALENDAR begun on line 1 has no END:VCALENDAR"},
      {head + "END:VCALENDAR\r\n",
       "the iCalendar file cannot be read: the VEVENT begun on line 2 has no END:VEVENT"},
      {deep, "the iCalendar file cannot be read: line 33 nests components more than 32 deep"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    try {
      ParseICalendar(bytes);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << "read";
    } catch (const ImportFormatError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST(CalendarImportTest, AFileWithoutACalendarIsRefused) {
  // Empty text, text with no BEGIN and a vCard all lack a VCALENDAR.
  for (const char* bytes : {"", "hello\r\n", "BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n"}) {
    SCOPED_TRACE(bytes);
    EXPECT_THROW(ParseICalendar(bytes), ImportFormatError);
  }
}

}  // namespace
}  // namespace kov::outlook::import
