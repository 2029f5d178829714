/*
 * Checks that testing::LayoutProblems reports, as its first message, the one fault each table case
 * puts into an otherwise sound dialog. Every case builds a fresh Sample, applies its change, and
 * compares the start of the first reported problem; an empty expected text means no problem at
 * all.
 */
#include "support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "forms/Controls.h"

namespace kov {
namespace {

using forms::DialogRect;

// A 200 by 100 dialog whose four controls all lie inside it and apart from one another, so the
// unchanged form yields no problem.
struct Sample : forms::Form {
  Sample() : Form("Sample") {
    DialogWidth = 200;
    DialogHeight = 100;
    fraBox.Caption = "Options";
    fraBox.Bounds = {7, 7, 186, 40};
    chkOne.Caption = "&Remember";
    chkOne.Bounds = {14, 20, 80, 10};
    lblText.Caption = "A label of a few words";
    lblText.Bounds = {7, 52, 186, 8};
    cmdOK.Caption = "OK";
    cmdOK.Bounds = {143, 79, 50, 14};
  }
  forms::Frame fraBox{this, "fraBox"};
  forms::CheckBox chkOne{this, "chkOne"};
  forms::Label lblText{this, "lblText"};
  forms::Button cmdOK{this, "cmdOK"};
};

TEST(LayoutCheck, FindsWhatAPersonWouldSeeWrong) {
  struct Case {
    const char* name;
    std::function<void(Sample&)> change;
    const char* problem;  // "" for none
  };
  // Worked bounds: cmdOK moved to x 160 ends at 210, past the dialog width of 200; the frame {7,
  // 7, 186, 40} reaches down to y 47, so a label moved to y 44 falls inside it.
  const Case cases[] = {
      {"as designed", [](Sample&) {}, ""},
      {"a hidden control is not looked at",
       [](Sample& s) {
         s.cmdOK.Bounds = {};
         s.cmdOK.Visible = false;
       },
       ""},
      {"not placed", [](Sample& s) { s.cmdOK.Bounds = {}; }, "cmdOK \"OK\" is not placed"},
      {"outside", [](Sample& s) { s.cmdOK.Bounds.x = 160; }, "cmdOK \"OK\" lies outside its area"},
      {"overlap", [](Sample& s) { s.lblText.Bounds.y = 44; },
       "fraBox \"Options\" overlaps lblText \"A label of a few words\""},
      {"clipped", [](Sample& s) { s.chkOne.Bounds.w = 40; }, "chkOne \"&Remember\" is clipped"},
      {"wraps beyond its height", [](Sample& s) { s.lblText.Bounds.w = 40; },
       "lblText \"A label of a few words\" needs 2 lines of text, has room for 1"},
      {"no size", [](Sample& s) { s.DialogHeight = 0; }, "\"Sample\" has no size"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sample sample;
    c.change(sample);
    const auto problems = testing::LayoutProblems(sample);
    if (*c.problem == '\0') {
      // The streamed message is only evaluated when the expectation fails, which is when the list
      // is not empty, so front() is reached only with something in it.
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_FALSE(problems.empty());
      // rfind from position 0 can only match at the start, so this checks that the first problem
      // begins with the expected text and allows more after it.
      EXPECT_EQ(problems.front().rfind(c.problem, 0), 0u) << problems.front();
    }
  }
}

}  // namespace
}  // namespace kov
