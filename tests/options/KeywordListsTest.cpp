/*
 * Checks the keyword lists dialog, which edits three text files in the add-in folder, one for each
 * entry of cmbPWords. The dialog reads a list when it is shown, keeps edits for each list while
 * the person switches between them, and on OK writes only the lists that changed, through a
 * temporary file. Tests script typing and presses, then compare the files' bytes with the
 * transcript. Some replace the Help handler to capture txtWords at that point of the script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/TextFile.h"
#include "options/SharedDialogs.h"
#include "options/frmOptions.h"
#include "options/frmPredefinedWords.h"
#include "support/AddinSession.h"

namespace kov {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

constexpr const char* kTitle = "Kovelin Organizer - Customize Keyword Lists ";
constexpr const char* kMailEntry = "User-defined keywords for mail folders";
constexpr const char* kSentEntry = "User-defined keywords for \"Sent Items\" folder";
constexpr const char* kIgnoreEntry = "Words to ignore in subject";

class KeywordListsTest : public testing::AddinSession {
 protected:
  // Paths of the three list files in the add-in folder.
  std::string File(const char* name) const { return AddinFolder() + "/" + name; }
  std::string Mail() const { return File("WordsMailItems.txt"); }
  std::string Sent() const { return File("WordsSentItems.txt"); }
  std::string Ignore() const { return File("Wordstoignoreinsubject.txt"); }

  // Fails if a scripted answer went wrong or any was left unused.
  void ExpectNoScriptFailure() {
    EXPECT_FALSE(user_.Failure().has_value()) << *user_.Failure();
    EXPECT_TRUE(user_.Unused().empty());
  }
};

TEST_F(KeywordListsTest, TheGeneralOptionsOpenTheMailListAndCancelLeavesEmptyFiles) {
  frmOptions options;
  user_.Answer(kTitle, "Help");
  user_.Answer(kTitle, "Cancel");
  user_.Answer("Kovelin Organizer Options", "Customize keyword lists\u2026");
  user_.Answer("Kovelin Organizer Options", "Cancel");
  options.ShowModal();
  ExpectNoScriptFailure();
  EXPECT_NE(transcript_.find(std::string(kTitle) +
                             "\n"
                             "  Select a list for customizing:\n"
                             "  cmbPWords:\n"
                             "  > User-defined keywords for mail folders\n"
                             "    User-defined keywords for \"Sent Items\" folder\n"
                             "    Words to ignore in subject\n"
                             "  Customize list of user-defined keywords in subject for your mail "
                             "folders.\n"
                             "  Type each keyword on a new line:\n"
                             "  txtWords: \"\"\n"
                             "  [OK] [disabled]\n"
                             "  [Cancel] (cancel)\n"
                             "  [Help]\n"),
            std::string::npos)
      << transcript_;
  // Help opens the help window once, on the keyword lists topic.
  ASSERT_EQ(Os().HtmlHelp().Calls().size(), 1u);
  EXPECT_EQ(Os().HtmlHelp().Calls()[0].data,
            "Working_with_Kovelin_Organizer\\Customize_keyword_lists\\About_customizing_keyword_"
            "lists.htm");
  // Reading creates the missing files empty, under the names the wizard reads.
  for (const auto& path : {Mail(), Sent(), Ignore()}) EXPECT_EQ(ReadBytes(path), "") << path;
}

TEST_F(KeywordListsTest, ShowsTheChosenListWithEachLineEnded) {
  WriteBytes(Mail(), "Invoice/Bill\r\nOrder\r\nQuote");
  WriteBytes(Sent(), "Offer\n");
  // The single bytes E9 and 80 come out as the two characters of the third case's expected text,
  // which is invalid as UTF-8, so the file is read through a single-byte code page.
  WriteBytes(Ignore(), "re:\r\nfw:\r\ncaf\xE9 \x80\r\n");
  struct Case {
    int16_t index;
    const char* entry;
    const char* description;
    const char* text;
  };
  // Each shown text ends with a line break, added where the file had none (Quote) and turned into
  // \r\n where the file had a bare \n (Offer); the transcript prints line breaks escaped.
  const Case cases[] = {
      {0, kMailEntry, "Customize list of user-defined keywords in subject for your mail folders.",
       "Invoice/Bill\\r\\nOrder\\r\\nQuote\\r\\n"},
      {1, kSentEntry,
       "Customize list of user-defined keywords in subject for \"Sent Items\" folder.",
       "Offer\\r\\n"},
      {2, kIgnoreEntry,
       "Customize list of Words to ignore for the analysis of mail by \"Frequent words in "
       "subject\".",
       "re:\\r\\nfw:\\r\\ncaf\u00E9 \u20AC\\r\\n"},
      // An index outside the three lists shows the first.
      {7, kMailEntry, "Customize list of user-defined keywords in subject for your mail folders.",
       "Invoice/Bill\\r\\nOrder\\r\\nQuote\\r\\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    transcript_.clear();
    // Esc closes each showing without saving.
    user_.Answer(kTitle, "Esc");
    ShowKeywordLists(c.index);
    EXPECT_NE(transcript_.find("  > " + std::string(c.entry) + "\n"), std::string::npos)
        << transcript_;
    EXPECT_NE(transcript_.find("  " + std::string(c.description) + "\n"), std::string::npos);
    EXPECT_NE(transcript_.find("  txtWords: \"" + std::string(c.text) + "\"\n"), std::string::npos)
        << transcript_;
    // Showing a list is no edit: OK waits for one.
    EXPECT_NE(transcript_.find("  [OK] [disabled]\n"), std::string::npos);
  }
  ExpectNoScriptFailure();
  // Looking writes nothing back.
  EXPECT_EQ(ReadBytes(Mail()), "Invoice/Bill\r\nOrder\r\nQuote");
  EXPECT_EQ(ReadBytes(Sent()), "Offer\n");
}

TEST_F(KeywordListsTest, EditsSurviveSwitchingListsAndOkWritesOnlyChangedLists) {
  WriteBytes(Mail(), "Invoice\r\n");
  WriteBytes(Sent(), "Offer");  // no line end: untouched, it must stay exactly so
  WriteBytes(Ignore(), "re:\r\n");
  frmPredefinedWords dialog;
  user_.Type(kTitle, "txtWords", "Invoice\r\nOrder\r\n");
  // Switching the combo to another list keeps the text typed for the list left, and switching back
  // brings it back.
  user_.Type(kTitle, "cmbPWords", kIgnoreEntry);
  user_.Type(kTitle, "txtWords", "re:\r\nfw:\r\nd\u00E9j\u00E0\r\n");
  user_.Type(kTitle, "cmbPWords", kSentEntry);
  user_.Type(kTitle, "cmbPWords", kMailEntry);
  user_.Answer(kTitle, "OK");
  dialog.ShowModal();
  ExpectNoScriptFailure();
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_EQ(dialog.txtWords.Text(), "Invoice\r\nOrder\r\n");  // the first edit came back
  EXPECT_EQ(ReadBytes(Mail()), "Invoice\r\nOrder\r\n");
  EXPECT_EQ(ReadBytes(Ignore()), "re:\r\nfw:\r\nd\xE9j\xE0\r\n");
  // Sent was only looked at, so it keeps its bytes without a line end.
  EXPECT_EQ(ReadBytes(Sent()), "Offer");
  // The temporary file the write goes through is gone after a good save.
  EXPECT_FALSE(std::filesystem::exists(Mail() + ".tmp"));

  // Cancel after edits writes nothing.
  user_.Type(kTitle, "txtWords", "gone\r\n");
  // The edit is typed into the dialog that ShowKeywordLists(0) opens, and Cancel drops it.
  user_.Answer(kTitle, "Cancel");
  ShowKeywordLists(0);
  EXPECT_EQ(ReadBytes(Mail()), "Invoice\r\nOrder\r\n");
  ExpectNoScriptFailure();
}

TEST_F(KeywordListsTest, SavedTextsBecomeLinesAndReadBackUnchanged) {
  struct Case {
    const char* typed;
    const char* file;
    const char* shownAgain;
  };
  const Case cases[] = {
      // A text ending in a line break gains no empty line, however often it is saved.
      {"a\r\nb\r\n", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb\r\n", "a\r\nb\r\n"},
      // Empty lines the person typed stay.
      {"a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
      {"a\r\n\r\n", "a\r\n\r\n", "a\r\n\r\n"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteBytes(Mail(), "old\r\n");
    // Each case saves twice, each time from a new dialog, so the second save shows that reading
    // the file back adds no extra line.
    for (int save = 0; save < 2; ++save) {
      frmPredefinedWords dialog;
      std::string shown;
      dialog.cmdHelp.Click = [&] { shown = dialog.txtWords.Text(); };
      user_.Answer(kTitle, "Help");
      // Typing another text first makes the list edited, so OK is enabled even when the final text
      // equals what was loaded.
      user_.Type(kTitle, "txtWords", "changed");
      user_.Type(kTitle, "txtWords", c.typed);
      user_.Answer(kTitle, "OK");
      dialog.ShowModal();
      // Help comes first in the script, so shown is the text as loaded: the old file on the first
      // pass and the first save on the second.
      EXPECT_EQ(shown, save == 0 ? "old\r\n" : c.shownAgain);
      EXPECT_EQ(ReadBytes(Mail()), c.file);
    }
  }
  ExpectNoScriptFailure();
}

TEST_F(KeywordListsTest, ALongFileShowsItsFirst999LinesAndIsKeptUnlessEdited) {
  std::string bytes;
  for (int i = 1; i <= 1200; ++i) bytes += "word" + std::to_string(i) + "\r\n";
  WriteBytes(Mail(), bytes);
  frmPredefinedWords dialog;
  user_.Type(kTitle, "cmbPWords", kSentEntry);
  user_.Type(kTitle, "txtWords", "Offer\r\n");
  user_.Answer(kTitle, "OK");
  dialog.ShowModal();
  // The mail list was never edited, so all 1200 lines stay in the file although the dialog showed
  // fewer.
  EXPECT_EQ(ReadBytes(Mail()), bytes);
  EXPECT_EQ(ReadBytes(Sent()), "Offer\r\n");

  // Edited, the list is written as shown: the 999 lines and the edit.
  frmPredefinedWords edited;
  edited.DefaultListIndex = 0;
  std::string shown;
  edited.cmdHelp.Click = [&] { shown = edited.txtWords.Text(); };
  user_.Answer(kTitle, "Help");
  const size_t cut = bytes.find("word1000\r\n");
  user_.Type(kTitle, "txtWords", bytes.substr(0, cut) + "extra\r\n");
  user_.Answer(kTitle, "OK");
  edited.ShowModal();
  EXPECT_EQ(shown, bytes.substr(0, cut));
  EXPECT_EQ(ReadBytes(Mail()), bytes.substr(0, cut) + "extra\r\n");
  ExpectNoScriptFailure();
}

TEST_F(KeywordListsTest, AFailedWriteKeepsTheDialogTheTextAndTheOldFile) {
  WriteBytes(Mail(), "Invoice\r\n");
  // Something in the way of the temporary file the list is written to makes the write fail.
  std::filesystem::create_directories(TemporaryNameFor(Mail()) + "/in-the-way");
  frmPredefinedWords dialog;
  user_.Type(kTitle, "cmbPWords", kIgnoreEntry);
  user_.Type(kTitle, "txtWords", "the\r\n");
  user_.Type(kTitle, "cmbPWords", kMailEntry);
  user_.Type(kTitle, "txtWords", "Invoice\r\nOrder\r\n");
  user_.Answer(kTitle, "OK");
  // OK on the error message, then OK on the dialog a second time once the way is clear.
  user_.Answer("Kovelin Organizer", "OK");
  user_.Answer(kTitle, "OK");
  // The person clears the way while the message is up, then presses OK again.
  user_.Transcript = [this, previous = user_.Transcript](const std::string& text) {
    previous(text);
    if (text.find("could not be saved") != std::string::npos) {
      std::filesystem::remove_all(TemporaryNameFor(Mail()));
    }
  };
  dialog.ShowModal();
  ExpectNoScriptFailure();
  EXPECT_NE(transcript_.find("The list \"User-defined keywords for mail folders\" could not be "
                             "saved to the file \"" +
                             Mail() +
                             "\" (Path/File access error).\\r\\nYour changes are still in the "
                             "dialog."),
            std::string::npos)
      << transcript_;
  // The retry saved both edited lists.
  EXPECT_EQ(ReadBytes(Mail()), "Invoice\r\nOrder\r\n");
  EXPECT_EQ(ReadBytes(Ignore()), "the\r\n");
  // The failure is also logged under the save method's name.
  EXPECT_NE(LibraryLogText().find("frmPredefinedWords.SaveChangedLists"), std::string::npos);
}

TEST_F(KeywordListsTest, AnUnreadableListCannotBeEditedAndIsNeverWritten) {
  std::filesystem::create_directories(Sent());  // a folder where the file should be
  frmPredefinedWords dialog;
  // The dialog opens on the unreadable Sent list, whose box is disabled; switching to mail and
  // typing there still saves mail.
  dialog.DefaultListIndex = 1;
  user_.Type(kTitle, "cmbPWords", kMailEntry);
  user_.Type(kTitle, "txtWords", "Invoice\r\n");
  user_.Answer(kTitle, "OK");
  dialog.ShowModal();
  ExpectNoScriptFailure();
  EXPECT_NE(transcript_.find("  txtWords: \"\" [disabled]\n"), std::string::npos) << transcript_;
  // The folder in place of the Sent file is still there, so nothing was written over it.
  EXPECT_TRUE(std::filesystem::is_directory(Sent()));
  EXPECT_EQ(ReadBytes(Mail()), "Invoice\r\n");
}

}  // namespace
}  // namespace kov
