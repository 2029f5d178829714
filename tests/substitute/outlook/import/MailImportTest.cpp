/*
 * Checks the mail importers. ParseMailMessage turns one RFC 822 message into an item,
 * ApplyMaildirInfo reads read, flagged and replied state from a maildir file name, and ParseMbox
 * splits an mbox file into items and names the messages it skips. Two small helpers read a
 * property back as text or as a number. When the property is unset they return a visible marker,
 * so a missing property fails an assertion instead of crashing.
 */
#include "outlook/import/MailImport.h"

#include <gtest/gtest.h>

namespace kov::outlook::import {
namespace {

// Returns "<unset>" rather than an empty string, so an absent property cannot pass for one that
// was set to "".
std::string Text(const ItemData& item, Prop prop) {
  const Variant* value = item.Find(prop);
  return value == nullptr ? "<unset>" : value->ToString();
}

// Returns -1 when the property is absent, a value that none of the expected counts, flags or
// importances take.
int32_t Number(const ItemData& item, Prop prop) {
  const Variant* value = item.Find(prop);
  return value == nullptr ? -1 : value->ToLong();
}

// Mixes encoded words in several charsets, a folded subject line and a quoted display name holding
// a comma. It also has two time zones and three MIME parts, one of them an inline image that has a
// name but no attachment disposition.
constexpr const char* kEncoded =
    "From: =?UTF-8?Q?J=C3=B6rg_M=C3=BCller?= <joerg@example.de>\n"
    "To: \"Berger, Anna\" <anna@example.at>, bob@example.com\n"
    "Cc: =?ISO-8859-1?Q?Ren=E9e?= <renee@example.fr>\n"
    "Subject: =?ISO-8859-1?Q?Gr=FC=DFe?= aus\n"
    " =?KOI8-R?B?7cnS?=\n"
    "Date: Tue, 17 Nov 2009 13:05:00 +0100\n"
    "Received: from relay by mx; Tue, 17 Nov 2009 12:06:30 +0000\n"
    "Keywords: Project X, Urgent\n"
    "X-Priority: 1\n"
    "MIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=\"b\"\n"
    "\n"
    "--b\n"
    "Content-Type: text/plain; charset=ISO-8859-1\n"
    "Content-Transfer-Encoding: quoted-printable\n"
    "\n"
    "Sch=F6ne Gr=FC=DFe\n"
    "--b\n"
    "Content-Type: text/plain; name=notes.txt\n"
    "Content-Disposition: attachment; filename=notes.txt\n"
    "\n"
    "notes\n"
    "--b\n"
    "Content-Type: image/png; name=logo.png\n"
    "Content-Disposition: inline\n"
    "\n"
    "xx\n"
    "--b--\n";

TEST(MailImportTest, EncodedHeadersRecipientsTimesAndAttachmentsAreReadAsTheHostShowsThem) {
  const ParsedMessage parsed = ParseMailMessage(kEncoded);
  ASSERT_EQ(parsed.error, "");
  const ItemData& item = parsed.item;
  EXPECT_EQ(Text(item, Prop::Subject), "Grüße aus Мир");
  EXPECT_EQ(Text(item, Prop::SenderName), "Jörg Müller");
  EXPECT_EQ(Text(item, Prop::SenderEmailAddress), "joerg@example.de");
  EXPECT_EQ(Text(item, Prop::To), "Berger, Anna; bob@example.com");
  // The Cc keeps only the display name; To shows a name where one is given and the bare address
  // otherwise.
  EXPECT_EQ(Text(item, Prop::CC), "Renée");
  // The Date header's 13:05 at +0100 is stored as 12:05, the same instant at +0000, which matches
  // the Received time that is already given in +0000.
  EXPECT_EQ(Text(item, Prop::SentOn), "2009-11-17 12:05:00");
  EXPECT_EQ(Text(item, Prop::ReceivedTime), "2009-11-17 12:06:30");
  EXPECT_EQ(Text(item, Prop::Categories), "Project X, Urgent");
  // X-Priority 1 comes in as importance 2.
  EXPECT_EQ(Number(item, Prop::Importance), 2);
  // The named text part is an attachment by its disposition, the image by being a named
  // non-text part.
  EXPECT_EQ(Number(item, Prop::Attachments), 2);
  // Only the text part without a disposition becomes the body, decoded from quoted-printable. The
  // line break before the next boundary belongs to that boundary, so the body ends without one.
  EXPECT_EQ(Text(item, Prop::Body), "Schöne Grüße");
  // A freshly parsed message is unread and unflagged.
  EXPECT_EQ(Text(item, Prop::UnRead), "True");
  EXPECT_EQ(Number(item, Prop::FlagStatus), 0);
}

// A store file holds only UTF-8: bytes a writer sent without naming their charset must not
// come in raw, or the next save of the store would fail.
TEST(MailImportTest, EightBitTextWithoutACharsetIsReadAsTheWindowsCodePage) {
  // Holds raw 8-bit bytes with no charset declared; the test expects them back as UTF-8, read as
  // the Windows code page.
  const ParsedMessage parsed = ParseMailMessage(
      "From: J\xf6rg <j@example.de>\nSubject: Gr\xfc\xdf"
      "e\n\nSch\xf6n\n");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(Text(parsed.item, Prop::Subject), "Grüße");
  EXPECT_EQ(Text(parsed.item, Prop::SenderName), "Jörg");
  EXPECT_EQ(Text(parsed.item, Prop::Body), "Schön\n");
}

TEST(MailImportTest, WhatIsNoMessageIsRefusedWithAReason) {
  // Each input must be refused with a non-empty reason: nothing at all, a body with no header
  // before the blank line, and control bytes that form no header.
  for (const char* bytes : {"", "\n\nno header at all, only text\n", "\x01\x02\x03"}) {
    SCOPED_TRACE(bytes);
    EXPECT_NE(ParseMailMessage(bytes).error, "");
  }
}

TEST(MailImportTest, MaildirInfoFlagsSetReadAndFlaggedAndReportReplied) {
  struct Case {
    const char* name;
    bool inNew;
    bool unread;
    int32_t flag;
    bool replied;
  };
  // A message still in new is unread whatever its info says. In cur, S marks it read, F sets flag
  // status 2, and R is only reported through the return value.
  const Case cases[] = {
      {"1257.M1:2,", false, true, 0, false},    {"1257.M1:2,S", false, false, 0, false},
      {"1257.M1:2,FS", false, false, 2, false}, {"1257.M1:2,RS", false, false, 0, true},
      {"1257.M1", true, true, 0, false},        {"1257.M1:2,S", true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemData item;
    EXPECT_EQ(ApplyMaildirInfo(c.name, c.inNew, item), c.replied);
    EXPECT_EQ(Text(item, Prop::UnRead), c.unread ? "True" : "False");
    EXPECT_EQ(Number(item, Prop::FlagStatus), c.flag);
  }
}

// The second message has a From line but no header, so it is skipped. Lines quoted as ">From" lose
// one ">", while an unquoted "From " line inside a paragraph does not start a new message.
constexpr const char* kMbox =
    "From anna@example.at Tue Nov 17 13:05:00 2009\n"
    "From: Anna <anna@example.at>\n"
    "Subject: first\n"
    "Status: RO\n"
    "X-Status: F\n"
    "\n"
    "Quoted below:\n"
    "\n"
    ">From the start it was quoted\n"
    ">>From twice\n"
    "and a line\n"
    "From here on, not quoted but inside a paragraph\n"
    "\n"
    "From broken Tue Nov 17 13:06:00 2009\n"
    "\n"
    "a body without any header\n"
    "\n"
    "From bob@example.com Tue Nov 17 13:07:00 2009\n"
    "From: Bob <bob@example.com>\n"
    "Subject: third\n"
    "Status: O\n"
    "\n"
    "bye\n";

TEST(MboxImportTest, MessagesSplitAtFromLinesWithQuotingUndoneAndABrokenOneNamed) {
  const ImportedItems result = ParseMbox(kMbox);
  ASSERT_EQ(result.items.size(), 2u);
  const ItemData& first = result.items[0];
  EXPECT_EQ(Text(first, Prop::Subject), "first");
  EXPECT_EQ(Text(first, Prop::Body),
            "Quoted below:\n\nFrom the start it was quoted\n>From twice\nand a line\n"
            "From here on, not quoted but inside a paragraph\n");
  // Status RO marks the first message read and X-Status F flags it (2); the third has only O, so
  // it stays unread.
  EXPECT_EQ(Text(first, Prop::UnRead), "False");
  EXPECT_EQ(Number(first, Prop::FlagStatus), 2);
  EXPECT_EQ(Text(result.items[1], Prop::Subject), "third");
  EXPECT_EQ(Text(result.items[1], Prop::UnRead), "True");
  ASSERT_EQ(result.skipped.size(), 1u);
  // The skipped message is named by its position among all messages, 2, and by the line its From
  // line stands on, 14.
  EXPECT_EQ(result.skipped[0].what, "message 2 (line 14)");
}

TEST(MboxImportTest, AFileThatDoesNotStartWithAFromLineIsRefused) {
  // Both an input whose first line is a header and an empty input throw, rather than returning an
  // empty list.
  EXPECT_THROW(ParseMbox("Subject: hi\n\nbody\n"), ImportFormatError);
  EXPECT_THROW(ParseMbox(""), ImportFormatError);
}

}  // namespace
}  // namespace kov::outlook::import
