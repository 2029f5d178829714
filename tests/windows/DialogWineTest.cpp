// The add-in's dialogs as real windows: a person's clicks, typing and keys reach the toolkit's
// events, the toolkit's changes reach the window, message boxes and file dialogs are the system's,
// and every dialog is drawn (a screenshot of each goes to the artifacts folder). Needs a desktop:
// run-under-wine.sh runs it on a virtual X server.

#include <windows.h>
// (after windows.h)
#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RecordingHelp.h"
#include "WindowRobot.h"
#include "forms/Controls.h"
#include "forms/ListView.h"
#include "options/frmFirstEnableAsk.h"
#include "options/frmOptions.h"
#include "options/frmPredefinedWords.h"
#include "options/frmProperties.h"
#include "options/frmRename.h"
#include "options/frmTabManage.h"
#include "os/OsServices.h"
#include "win32/WideText.h"
#include "win32/Win32Services.h"
#include "win32/dialogs/FormWindow.h"
#include "win32/dialogs/ResourcePictures.h"
#include "win32/dialogs/Win32ModalDriver.h"

namespace kov {
namespace {

using namespace testing;

// One control of each kind the toolkit offers, so a single dialog exercises typing, checking,
// option choice, list selection, list view headers, progress and buttons. Each of OK and Cancel
// records its answer and unloads the form.
struct SampleForm : forms::Form {
  SampleForm() : Form("Sample Dialog") {
    DialogWidth = 220;
    DialogHeight = 150;
    lblName.Caption = "&Name:";
    lblName.Bounds = {7, 9, 30, 8};
    txtName.Bounds = {40, 7, 173, 14};
    chkKeep.Caption = "&Keep the old name";
    chkKeep.Bounds = {7, 26, 100, 10};
    optFirst.Caption = "&First";
    optFirst.Bounds = {110, 26, 45, 10};
    optSecond.Caption = "&Second";
    optSecond.Bounds = {160, 26, 53, 10};
    lstRows.Bounds = {7, 40, 100, 50};
    for (const char* row : {"Anna", "Bruno", "Carla"}) lstRows.AddItem(row);
    lvwTabs.Bounds = {113, 40, 100, 50};
    lvwTabs.ColumnHeaders = {"Tab", "Items"};
    lvwTabs.Add(0, "", "Open");
    lvwTabs.Item(1).SubItems = {"12"};
    prgWork.Bounds = {7, 96, 206, 10};
    prgWork.Value = 40;
    cmdAdd.Caption = "&Add";
    cmdAdd.ToolTipText = "Adds a row";
    cmdAdd.Bounds = {7, 129, 50, 14};
    // Every change here happens after the window exists: a row is added, the check box is
    // disabled, the second header is renamed from "Items" and OK gets a tip. The test reads each
    // one back from the live controls.
    cmdAdd.Click = [this] {
      lstRows.AddItem("Dora");
      chkKeep.Enabled = false;
      // What a form changes after its window is made: a column's header, a tip given.
      lvwTabs.ColumnHeaders[1] = "Order";
      cmdOK.ToolTipText = "Takes the name";
    };
    cmdOK.Caption = "OK";
    // Default lets Enter in the edit box act as OK, and Cancel on cmdCancel lets Esc act as
    // Cancel; the Enter and Esc cases rely on both.
    cmdOK.Default = true;
    cmdOK.Bounds = {109, 129, 50, 14};
    cmdOK.Click = [this] {
      answer = "OK";
      Unload();
    };
    cmdCancel.Caption = "Cancel";
    cmdCancel.Cancel = true;
    cmdCancel.Bounds = {163, 129, 50, 14};
    cmdCancel.Click = [this] {
      answer = "Cancel";
      Unload();
    };
  }
  // The button cases expect their own answers while only the frame's close box yields "frame", so
  // the buttons' Unload does not reach this method.
  void Form_QueryUnload() override { answer = "frame"; }

  forms::Label lblName{this, "lblName"};
  forms::TextBox txtName{this, "txtName"};
  forms::CheckBox chkKeep{this, "chkKeep"};
  forms::OptionButton optFirst{this, "optFirst", 1};
  forms::OptionButton optSecond{this, "optSecond", 1};
  forms::ListBox lstRows{this, "lstRows"};
  forms::ListView lvwTabs{this, "lvwTabs"};
  forms::ProgressBar prgWork{this, "prgWork"};
  forms::Button cmdAdd{this, "cmdAdd"};
  forms::Button cmdOK{this, "cmdOK"};
  forms::Button cmdCancel{this, "cmdCancel"};
  std::string answer;
};

// Members initialise in declaration order. services_ copies from os_, and driver_ takes pictures_,
// so both must stay after what they use.
class DialogWineTest : public ::testing::Test {
 protected:
  // The help recorder is put into the services before they are installed, so help the forms ask
  // for is recorded rather than opened.
  DialogWineTest() {
    services_.htmlHelp = &help_;
    os::InstallOs(&services_);
  }
  // Joins in case a test left before Done; destroying a joinable std::thread would call
  // std::terminate.
  ~DialogWineTest() override {
    if (person_.joinable()) person_.join();
  }

  // The person acts from a thread of their own while this one runs the dialog.
  void Meanwhile(std::function<void()> act) { person_ = std::thread(std::move(act)); }
  // Must be called before the test reads what the person thread wrote, so the reads follow the
  // thread's last write.
  void Done() {
    if (person_.joinable()) person_.join();
  }

  win32::Win32Os os_;
  os::OsServices services_ = os_.Services();
  RecordingHelp help_;
  win32::ResourcePictures pictures_;
  win32::Win32ModalDriver driver_{{}, &pictures_};
  forms::ScopedModalDriver installed_{driver_};
  std::thread person_;
};

TEST_F(DialogWineTest, APersonsActionsReachTheFormAndItsChangesReachTheWindow) {
  SampleForm form;
  struct Seen {
    bool shown = false;
    int rowsAfterAdd = 0;
    bool keepEnabledAfterAdd = true;
    std::string headerAfterAdd;
    std::string okTipAfterAdd;
    bool screenshot = false;
  } seen;
  // ShowModal blocks this thread and runs the dialog's messages, so the person's clicks and keys
  // are handled while the lambda waits on the window.
  Meanwhile([&seen] {
    HWND dialog = AwaitWindow("Sample Dialog");
    seen.shown = dialog != nullptr;
    if (dialog == nullptr) return;
    TypeInto(ChildOfClass(dialog, "Edit"), "Anna Berger");
    Click(ChildByText(dialog, "Keep the old name"));
    Click(ChildByText(dialog, "Second"));
    // Rows are Anna, Bruno and Carla, so row 2 is Carla; the form's ListIndex is expected to be 2.
    SelectRow(ChildOfClass(dialog, "ListBox"), 2);
    Click(ChildByText(dialog, "Add"));
    HWND list = ChildOfClass(dialog, "ListBox");
    // Three rows from the constructor plus "Dora" from Add give 4.
    seen.rowsAfterAdd = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    seen.keepEnabledAfterAdd = IsWindowEnabled(ChildByText(dialog, "Keep the old name")) != FALSE;
    wchar_t text[64] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    column.pszText = text;
    column.cchTextMax = 64;
    // Column index 1 is the second header, "Items" until Add renamed it "Order".
    SendMessageW(ChildOfClass(dialog, "SysListView32"), LVM_GETCOLUMNW, 1,
                 reinterpret_cast<LPARAM>(&column));
    seen.headerAfterAdd = win32::ToUtf8(text, wcslen(text));
    seen.okTipAfterAdd = ToolTipOf(ChildByText(dialog, "OK"));
    seen.screenshot = SaveScreenshot(dialog, "win32-sample-dialog");
    Click(ChildByText(dialog, "OK"));
    // The thread ends only once the dialog is gone, so Done cannot return before ShowModal has
    // finished.
    AwaitGone(dialog);
  });
  form.ShowModal();
  Done();
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(form.answer, "OK");
  EXPECT_EQ(form.txtName.Text(), "Anna Berger");
  // One click from unchecked leaves the check box at 1.
  EXPECT_EQ(form.chkKeep.Value(), 1);
  EXPECT_TRUE(form.optSecond.Value());
  EXPECT_FALSE(form.optFirst.Value());
  EXPECT_EQ(form.lstRows.ListIndex(), 2);
  EXPECT_EQ(seen.rowsAfterAdd, 4);
  EXPECT_FALSE(seen.keepEnabledAfterAdd);
  EXPECT_EQ(seen.headerAfterAdd, "Order");
  EXPECT_EQ(seen.okTipAfterAdd, "Takes the name");
  EXPECT_TRUE(seen.screenshot);
}

TEST_F(DialogWineTest, EnterEscAndTheFrameCloseTheFormAsTheirButtonsDo) {
  struct Case {
    const char* name;
    std::function<void(HWND dialog)> act;
    const char* answer;
  };
  const Case cases[] = {
      {"Enter", [](HWND d) { PressKey(ChildOfClass(d, "Edit"), VK_RETURN); }, "OK"},
      {"Esc", [](HWND d) { PressKey(ChildOfClass(d, "Edit"), VK_ESCAPE); }, "Cancel"},
      {"the frame's close box", [](HWND d) { PostMessageW(d, WM_CLOSE, 0, 0); }, "frame"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh form for each case, so each answer starts empty.
    SampleForm form;
    Meanwhile([&c] {
      HWND dialog = AwaitWindow("Sample Dialog");
      if (dialog == nullptr) return;
      // Focus goes to the edit box so the key arrives inside the dialog, where Enter and Esc go to
      // the Default and Cancel buttons.
      SetFocus(ChildOfClass(dialog, "Edit"));
      c.act(dialog);
      // If the action did not close the dialog within 3000 ms, the frame is closed so ShowModal
      // returns; the case then fails on its answer instead of hanging.
      if (!AwaitGone(dialog, 3000)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    form.ShowModal();
    Done();
    EXPECT_EQ(form.answer, c.answer);
    EXPECT_FALSE(form.IsShown());
  }
}

TEST_F(DialogWineTest, AMessageBoxAnswersWithItsButtonAndItsHelpOpensTheTopic) {
  std::string text;
  Meanwhile([&text] {
    HWND box = AwaitWindow("Kovelin Organizer - Delete Tab");
    if (box == nullptr) return;
    text = TextOf(GetDlgItem(box, 0xFFFF));
    SaveScreenshot(box, "win32-message-box");
    // Windows' Help button and F1 both come to the box as WM_HELP (Wine's button does nothing).
    HELPINFO help{};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    help.hItemHandle = GetDlgItem(box, IDHELP);
    SendMessageW(box, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
    // Clicking No ends MsgBox with vbNo.
    Click(GetDlgItem(box, IDNO));
  });
  const int32_t answer =
      forms::MsgBox("Do you want to remove Tab \"Open\"?",
                    forms::vbYesNo | forms::vbQuestion | forms::vbMsgBoxHelpButton,
                    "Kovelin Organizer - Delete Tab", "Kovelin.chm", 2010);
  Done();
  EXPECT_EQ(answer, forms::vbNo);
  EXPECT_EQ(text, "Do you want to remove Tab \"Open\"?");
  // The help file and the context 2010 passed to MsgBox reach the recorder in a single call.
  EXPECT_EQ(help_.calls, std::vector<std::string>{"Kovelin.chm 15 2010"});
}

TEST_F(DialogWineTest, AFileDialogCancelledChoosesNothing) {
  // A folder with a settings file and another file: only the settings file is offered.
  char temp[MAX_PATH] = {};
  // The temporary path ends in a backslash, so the folder name is appended directly and each file
  // name brings its own backslash.
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "kovelin-file-dialog";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* name : {"\\tabs.cfg", "\\notes.txt"}) {
    // CREATE_ALWAYS overwrites files left from an earlier run; the files stay empty.
    HANDLE file = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
  }
  bool shown = false;
  std::string types;
  std::string listed;
  Meanwhile([&shown, &types, &listed] {
    HWND dialog = AwaitWindow("Import Tab Settings");
    shown = dialog != nullptr;
    if (dialog == nullptr) return;
    Sleep(500);  // the dialog fills its file list
    // The file list may be a list view or a list box, so both are read, and each item's text is
    // appended to `listed` with ";" after it.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) -> BOOL {
          wchar_t kind[32] = {};
          GetClassNameW(child, kind, 32);
          if (lstrcmpiW(kind, L"SysListView32") != 0 && lstrcmpiW(kind, L"ListBox") != 0) {
            return TRUE;
          }
          const bool listView = lstrcmpiW(kind, L"SysListView32") == 0;
          const auto count = SendMessageW(child, listView ? LVM_GETITEMCOUNT : LB_GETCOUNT, 0, 0);
          for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            if (listView) {
              LVITEMW item{};
              item.pszText = text;
              item.cchTextMax = 256;
              SendMessageW(child, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
            } else if (SendMessageW(child, LB_GETTEXTLEN, i, 0) < 255) {
              SendMessageW(child, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            }
            *reinterpret_cast<std::string*>(found) += win32::ToUtf8(text, wcslen(text)) + ";";
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&listed));
    // The file types offered: the options page names a bare pattern, its own description.
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM found) -> BOOL {
          wchar_t kind[32] = {};
          GetClassNameW(child, kind, 32);
          if (lstrcmpiW(kind, L"ComboBox") != 0) return TRUE;
          const auto count = SendMessageW(child, CB_GETCOUNT, 0, 0);
          for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            // CB_GETLBTEXT also takes no size, so entries of 255 characters or more are skipped.
            if (SendMessageW(child, CB_GETLBTEXTLEN, i, 0) >= 255) continue;
            SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            *reinterpret_cast<std::string*>(found) += kov::win32::ToUtf8(text, wcslen(text)) + ";";
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&types));
    // Posting IDCANCEL closes the dialog as its Cancel button does, so FileDialog returns no
    // value.
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  forms::FileDialogRequest request;
  request.title = "Import Tab Settings";
  request.filter = "*.cfg";
  request.initialDir = folder;
  request.flags = forms::cdlOFNFileMustExist | forms::cdlOFNHideReadOnly;
  const std::optional<std::string> chosen = driver_.FileDialog(request);
  Done();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(chosen.has_value());
  // The bare filter "*.cfg" is offered with itself as its description, so it appears verbatim in
  // the type list.
  EXPECT_NE(types.find("*.cfg;"), std::string::npos) << types;
  EXPECT_NE(listed.find("tabs"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("notes"), std::string::npos) << listed;
  // EXPECT failures do not leave the test, so the files and folder are removed even when a check
  // above fails.
  for (const char* name : {"\\tabs.cfg", "\\notes.txt"}) DeleteFileA((folder + name).c_str());
  RemoveDirectoryA(folder.c_str());
}

// Every dialog of the add-in drawn from its layout: each control inside the dialog, none over
// another, no caption clipped in the dialog font, and a picture that is not blank.
TEST_F(DialogWineTest, EveryDialogIsDrawnFromItsLayout) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<forms::Form>()> make;
  };
  const Case cases[] = {
      {"first-entry-prompt", [] { return std::make_unique<frmFirstEnableAsk>(); }},
      {"general-options", [] { return std::make_unique<frmOptions>(); }},
      {"rename", [] { return std::make_unique<frmRename>(); }},
      {"manage-tab-bar", [] { return std::make_unique<frmTabManage>(); }},
      {"keyword-lists", [] { return std::make_unique<frmPredefinedWords>(); }},
      {"properties", [] { return std::make_unique<frmProperties>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<forms::Form> form = c.make();
    // The window is made directly rather than through ShowModal, so this thread keeps control and
    // runs the message loop below itself.
    win32::FormWindow window(*form, nullptr, &pictures_);
    ASSERT_NE(window.Handle(), nullptr);
    ShowWindow(window.Handle(), SW_SHOW);
    bool saved = false;
    // Atomic because the person thread sets it while this thread polls it.
    std::atomic<bool> looked{false};
    Meanwhile([&saved, &looked, &c, &window] {
      saved = SaveScreenshot(window.Handle(), std::string("win32-") + c.name);
      looked = true;
    });
    // This thread paints while the person looks.
    MSG message;
    // The window belongs to this thread, so only this thread can paint it. Without this loop the
    // screenshot would show an unpainted window. Messages are drained every 20 ms until the person
    // has looked.
    while (!looked) {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(20);
    }
    Done();
    EXPECT_TRUE(saved);
    // An empty string means no control lies outside the dialog or over another, and no caption is
    // clipped.
    EXPECT_EQ(LayoutFaults(window.Handle()), "");
  }
}

}  // namespace
}  // namespace kov
