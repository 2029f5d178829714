#include "options/frmPredefinedWords.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/ComError.h"
#include "base/ErrorHandler.h"
#include "base/Text.h"
#include "base/TextFile.h"
#include "core/ProcessState.h"
#include "forms/ModalDriver.h"
#include "os/OsServices.h"
#include "platform/HelpTopics.h"

namespace kov {
namespace {

constexpr int32_t kMaxLines = 999;
constexpr const char* kLineEnd = "\r\n";

struct ListInfo {
  const char* entry;
  const char* description;
  const char* fileName;
};

const std::array<ListInfo, kKeywordListCount> kListInfo = {{
    {"User-defined keywords for mail folders",
     "Customize list of user-defined keywords in subject for your mail folders.",
     "WordsMailItems.txt"},
    {"User-defined keywords for \"Sent Items\" folder",
     "Customize list of user-defined keywords in subject for \"Sent Items\" folder.",
     "WordsSentItems.txt"},
    {"Words to ignore in subject",
     "Customize list of Words to ignore for the analysis of mail by \"Frequent words in "
     "subject\".",
     "Wordstoignoreinsubject.txt"},
}};

}  // namespace

const char* KeywordListFileName(int index) {
  return kListInfo.at(static_cast<size_t>(index)).fileName;
}

std::string KeywordListPath(int index) {
  // With no folder known for the add-in the bare name would land in whatever folder the host
  // runs in: no list is read or written there.
  const std::string folder = os::AddinFolder();
  if (folder.empty()) throw ComError::Vb(vberr::PathNotFound);
  return os::JoinPath(folder, KeywordListFileName(index));
}

KeywordListText ReadKeywordList(const std::string& path) {
  KeywordListText result;
  try {
    std::error_code ec;
    if (!std::filesystem::exists(FsPath(path), ec)) {
      std::ofstream create(FsPath(path), std::ios::binary | std::ios::app);
      if (!create) return result;
    }
    const std::vector<std::string> lines = ReadTextLines(path);
    const size_t count = std::min(lines.size(), static_cast<size_t>(kMaxLines));
    for (size_t i = 0; i < count; ++i) result.text += lines[i] + kLineEnd;
    result.complete = true;
  } catch (...) {
    // What was read so far stands; the caller learns that it is not the whole file.
  }
  return result;
}

void WriteKeywordList(const std::string& path, const std::string& text) {
  std::vector<std::string> lines = Split(text, kLineEnd);
  // The text box holds every line followed by CR LF; the piece after the last one is no line.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  WriteTextLines(path, lines);
}

frmPredefinedWords::frmPredefinedWords() : Form("Kovelin Organizer - Customize Keyword Lists ") {
  lblSelect.Caption = "Select a list for customizing:";
  for (const auto& info : kListInfo) cmbPWords.AddItem(info.entry);
  lblType.Caption = "Type each keyword on a new line:";
  cmdOK.Caption = "OK";
  cmdOK.Enabled = false;
  cmdCancel.Caption = "Cancel";
  cmdCancel.Cancel = true;
  cmdHelp.Caption = "Help";

  cmbPWords.Click = [this] { cmbPWords_Click(); };
  txtWords.MultiLine = true;
  txtWords.Change = [this] { txtWords_Change(); };
  cmdOK.Click = [this] { cmdOK_Click(); };
  cmdCancel.Click = [this] { Unload(); };
  cmdHelp.Click = [] { help::ShowHelpTopic(help::kKeywordLists); };
  LayOut();
}

void frmPredefinedWords::LayOut() {
  DialogWidth = 260;
  DialogHeight = 227;
  lblSelect.Bounds = {7, 7, 246, 8};
  cmbPWords.Bounds = {7, 18, 246, 30};
  // Two lines, for the longest of the three descriptions.
  lblDescription.Bounds = {7, 55, 246, 16};
  lblType.Bounds = {7, 78, 246, 8};
  // A fixed box that scrolls, however long the list.
  txtWords.Bounds = {7, 89, 246, 110};
  cmdOK.Bounds = {95, 206, 50, 14};
  cmdCancel.Bounds = {149, 206, 50, 14};
  cmdHelp.Bounds = {203, 206, 50, 14};
}

void frmPredefinedWords::Form_Load() {
  try {
    mvarShownIndex = static_cast<int16_t>(cmbPWords.ListIndex());
    for (int i = 0; i < kKeywordListCount; ++i) {
      KeywordListText read = ReadKeywordList(KeywordListPath(i));
      mvarLists[static_cast<size_t>(i)] = {read.text, read.text, read.complete};
    }
    // An index outside the lists shows the first one rather than nothing at all.
    const bool known = DefaultListIndex >= 0 && DefaultListIndex < kKeywordListCount;
    cmbPWords.SetListIndex(known ? DefaultListIndex : 0);
  } catch (...) {
    HandleError(G().gobjLib.get(), "frmPredefinedWords.Form_Load");
  }
}

void frmPredefinedWords::cmbPWords_Click() {
  try {
    if (mvarShownIndex >= 0 && mvarShownIndex < kKeywordListCount) {
      mvarLists[static_cast<size_t>(mvarShownIndex)].text = txtWords.Text();
    }
    const int32_t index = cmbPWords.ListIndex();
    if (index < 0 || index >= kKeywordListCount) return;
    mvarShownIndex = static_cast<int16_t>(index);
    const List& list = mvarLists[static_cast<size_t>(index)];
    lblDescription.Caption = kListInfo[static_cast<size_t>(index)].description;
    mvarShowingList = true;
    txtWords.SetText(list.text);
    mvarShowingList = false;
    // A list whose file could not be read is shown as far as it was read but cannot be edited:
    // saving it would replace the unread rest of the file.
    txtWords.Enabled = list.readable;
  } catch (...) {
    mvarShowingList = false;
    HandleError(G().gobjLib.get(), "frmPredefinedWords.cmbPWords_Click");
  }
}

void frmPredefinedWords::txtWords_Change() {
  if (!mvarShowingList) cmdOK.Enabled = true;
}

void frmPredefinedWords::cmdOK_Click() {
  try {
    if (mvarShownIndex >= 0 && mvarShownIndex < kKeywordListCount) {
      mvarLists[static_cast<size_t>(mvarShownIndex)].text = txtWords.Text();
    }
    if (SaveChangedLists()) Unload();
  } catch (...) {
    HandleError(G().gobjLib.get(), "frmPredefinedWords.cmdOK_Click");
  }
}

bool frmPredefinedWords::SaveChangedLists() {
  for (int i = 0; i < kKeywordListCount; ++i) {
    List& list = mvarLists[static_cast<size_t>(i)];
    // Untouched lists are left alone, so that a file changed elsewhere meanwhile, or one longer
    // than the dialog shows, keeps what it holds.
    if (!list.readable || list.text == list.fileText) continue;
    const std::string path = KeywordListPath(i);
    try {
      WriteKeywordList(path, list.text);
      list.fileText = list.text;
    } catch (...) {
      const ComError error = ComError::FromCurrentException();
      HandleError(G().gobjLib.get(), "frmPredefinedWords.SaveChangedLists");
      forms::MsgBox("The list \"" + std::string(kListInfo[static_cast<size_t>(i)].entry) +
                        "\" could not be saved to the file \"" + path + "\" (" +
                        error.Description() + ").\r\nYour changes are still in the dialog.",
                    forms::vbOKOnly | forms::vbExclamation, "Kovelin Organizer");
      return false;
    }
  }
  return true;
}

}  // namespace kov
