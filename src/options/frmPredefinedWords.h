// The keyword lists editor: the three word lists the folder wizard reads when it analyses mail
// subjects (keywords for mail folders, keywords for the Sent Items folder, words to ignore),
// each a plain text file beside the add-in, edited one at a time in one text box.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "forms/Controls.h"
#include "forms/Form.h"

namespace kov {

inline constexpr int kKeywordListCount = 3;

// The file name of list `index` (0 mail folders, 1 Sent Items, 2 words to ignore).
const char* KeywordListFileName(int index);

// The file of list `index` (0 mail folders, 1 Sent Items, 2 words to ignore) in the add-in's
// folder. The third name is spelled as the wizard opens it, so that reader and editor find the
// same file on a file system that tells letter cases apart.
std::string KeywordListPath(int index);

// A list file as the editor shows it: at most 999 lines, each followed by CR LF. A missing file
// is created empty first. `complete` is false when the file (or its creation) failed; `text`
// then holds what was read before the failure.
struct KeywordListText {
  std::string text;
  bool complete = false;
};
KeywordListText ReadKeywordList(const std::string& path);

// Writes a list text back, one line per CR LF-separated piece. A text that ends in CR LF gives
// no extra empty line, so a list saved again and again keeps its length. Raises the file's
// ComError when it cannot be written; the old file then stays as it was.
void WriteKeywordList(const std::string& path, const std::string& text);

class frmPredefinedWords : public forms::Form {
 public:
  frmPredefinedWords();

  // In: the list to show first.
  int16_t DefaultListIndex = 0;

  forms::Label lblSelect{this, "lblSelect"};
  forms::ListBox cmbPWords{this, "cmbPWords"};
  forms::Label lblDescription{this, "lblDescription"};
  forms::Label lblType{this, "lblType"};
  forms::TextBox txtWords{this, "txtWords"};
  forms::Button cmdOK{this, "cmdOK"};
  forms::Button cmdCancel{this, "cmdCancel"};
  forms::Button cmdHelp{this, "cmdHelp"};

 protected:
  void Form_Load() override;

 private:
  void LayOut();

  struct List {
    std::string text;      // as edited so far
    std::string fileText;  // as it stands in the file
    bool readable = false;
  };

  void cmbPWords_Click();
  void txtWords_Change();
  void cmdOK_Click();
  // Writes the lists that differ from their files; false (after telling the person) when one
  // could not be written.
  bool SaveChangedLists();

  int16_t mvarShownIndex = -1;
  std::array<List, kKeywordListCount> mvarLists;
  // Set while the dialog itself puts a list into the text box, which is no edit of the person.
  bool mvarShowingList = false;
};

}  // namespace kov
