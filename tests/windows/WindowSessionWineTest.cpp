// The add-in inside Kovelin.dll against the Outlook stand-in, its dialogs real windows: a person
// at the desktop (a second thread of the test, acting through window messages) enters Projects
// for the first time, answers "Yes" to the first-entry prompt and walks the wizard through every
// step to Finish for the Top and Bottom bars, the dialogs owned by the explorer's window. The
// tabs are saved among the folder's hidden messages as the Linux scenario saves them. Needs a
// desktop: run-under-wine.sh runs it on a virtual X server. A screenshot of the prompt and of every
// wizard step goes to the artifacts.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "FakeAutomation.h"
#include "MailClient.h"
#include "StandInSession.h"
#include "WindowRobot.h"

namespace {

using namespace kov::testing;

constexpr int kPatience = 60000;

// Every step of the wizard for one bar, each looked at, until Finish; false when a step did not
// come.
// Screenshots that came out blank (or could not be saved), by name.
std::string gBlankShots;

void Shoot(HWND window, const std::string& name) {
  if (!SaveScreenshot(window, name)) gBlankShots += name + " ";
}

bool WalkBar(const std::string& position, std::string& seen) {
  HWND wizard =
      AwaitWindow("Kovelin Organizer - " + position + " Tabs Setup (Projects)", kPatience);
  if (wizard == nullptr) return false;
  std::string step;
  for (int pressed = 0; pressed < 8; ++pressed) {
    HWND label = AwaitVisibleChild(wizard, "Step ", step, kPatience);
    if (label == nullptr) return false;
    step = TextOf(label);
    seen += step + "\n";
    Shoot(wizard, "win32-wizard-" + position + "-" + step.substr(5, 1));
    HWND next = ChildByText(wizard, "Finish");
    const bool last = next != nullptr && IsWindowVisible(next);
    if (!last) next = ChildByText(wizard, "Next>");
    if (next == nullptr) return false;
    ClickAndGoOn(next);
    if (last) return true;
  }
  return false;
}

class WindowSessionWine : public kov::wintest::StandInSession {};

TEST_F(WindowSessionWine, FirstEntryYesThenEveryWizardStepToFinishThroughRealWindows) {
  standIn_.Application()->AddIns()->Add("Kovelin.dsrBrastow");
  const auto window = standIn_.OpenExplorer(Folder("Inbox"));
  // The explorer's window on the desktop, handed out through IOleWindow as the client does.
  HWND mailWindow =
      CreateWindowExW(0, L"STATIC", L"Projects - Mail Client", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20,
                      20, 900, 700, nullptr, nullptr, nullptr, nullptr);
  // Another window of the process is the active one: the owner comes from the explorer.
  HWND other = CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               60, 60, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(mailWindow, nullptr);
  SetActiveWindow(other);
  kov::wintest::FakeAutomation::Of(automation_->Face(window)).window = mailWindow;
  kov::wintest::MailClient client(automation_->Application().Get());
  client.Start();
  standIn_.ActivateExplorer(window);

  // While the prompt is up it belongs to the mail client's window, which takes no input.
  bool ownedByTheMailWindow = false;
  bool mailWindowDisabled = false;
  std::string prompt;
  std::string seen;
  bool walked = false;
  std::thread person([&] {
    HWND ask = AwaitWindow("Kovelin Organizer - Activation", kPatience);
    if (ask == nullptr) return;
    prompt = TextOf(AwaitVisibleChild(ask, "Do you want"));
    ownedByTheMailWindow = GetWindow(ask, GW_OWNER) == mailWindow;
    mailWindowDisabled = IsWindowEnabled(mailWindow) == FALSE;
    Shoot(ask, "win32-session-first-entry");
    ClickAndGoOn(ChildByText(ask, "Yes"));
    HWND wizard = AwaitWindow("Kovelin Organizer - Folder Wizard (Projects)", kPatience);
    if (wizard == nullptr) return;
    // The Top and Bottom bars only.
    for (const char* position : {"Right", "Left"}) {
      HWND box = ChildByText(wizard, position);
      if (box != nullptr && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) Click(box);
    }
    Shoot(wizard, "win32-wizard-start");
    ClickAndGoOn(ChildByText(wizard, "Next>"));
    walked = WalkBar("Top", seen) && WalkBar("Bottom", seen);
  });
  const auto projects = Folder("Projects");
  window->SetCurrentFolder(projects);
  EXPECT_TRUE(client.PumpUntil([&] { return Folder("Projects")->WebViewOn(); }, 4 * kPatience));
  person.join();

  EXPECT_EQ(prompt.substr(0, prompt.find('\r')),
            "Do you want to enable Kovelin Organizer for \"Projects\" folder?");
  EXPECT_TRUE(walked) << seen;
  EXPECT_EQ(gBlankShots, "");
  EXPECT_TRUE(ownedByTheMailWindow);
  EXPECT_TRUE(mailWindowDisabled);
  EXPECT_TRUE(IsWindowEnabled(mailWindow));  // given back once the dialogs closed
  for (const char* step : {"Step 1 of 4 for Top Tabs:", "Step 4 of 4 for Bottom Tabs:"}) {
    EXPECT_NE(seen.find(step), std::string::npos) << step << " in\n" << seen;
  }
  const std::string saved = HiddenText(projects);
  for (const char* tab : {"Carla Olsen", "Elena Dorn", "Hugo Zimmer", "Anna Albrecht"}) {
    EXPECT_NE(saved.find(tab), std::string::npos) << tab << " in\n" << saved;
  }
  standIn_.CloseExplorer(window);
  client.Quit();
  DestroyWindow(other);
  DestroyWindow(mailWindow);
}

}  // namespace
