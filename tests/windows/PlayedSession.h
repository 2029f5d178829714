// A stand-in session with a person at the desktop playing a story's answers against the add-in's
// windows from the start; what the person saw is printed when the story fails.
#pragma once

#include <iostream>
#include <optional>

#include "ScriptedPerson.h"
#include "StandInSession.h"

namespace kov::wintest {

class PlayedSession : public StandInSession {
 protected:
  explicit PlayedSession(const char* answers) : answers_(answers) {}
  void SetUp() override {
    StandInSession::SetUp();
    if (HasFatalFailure()) return;
    person_.emplace(answers_);
  }
  void TearDown() override {
    if (person_) {
      EXPECT_EQ(person_->Finish(), "");
      if (HasFailure()) std::cout << "What the person saw:\n" << person_->Transcript();
    }
    StandInSession::TearDown();
  }
  // Null once a story has finished the person's part itself.
  std::optional<kov::testing::ScriptedPerson> person_;

 private:
  const char* answers_;
};

}  // namespace kov::wintest
