/*
 * Checks that an unset Ref raises Visual Basic error 91 where it is dereferenced. It also checks
 * that AtBoundary and Guarded run a callable, swallow whatever it throws, and log it through the
 * library object in state_.gobjLib as description, number and point.
 */
#include "core/Boundary.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "base/Ref.h"
#include "core/CLibZenquor.h"
#include "support/TestSession.h"
#include "windows/DlModules.h"

namespace kov {
namespace {

struct Thing {
  int Value() const { return 7; }
};

TEST(Ref, AnUnsetReferenceRaisesError91WhereItIsUsed) {
  Ref<Thing> thing;
  try {
    (void)thing->Value();
    FAIL() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 91);
    EXPECT_EQ(e.Description(), "Object variable or With block variable not set");
  }
  // Dereferencing with * raises too, not only ->.
  EXPECT_THROW((void)*thing, ComError);
  thing = std::make_shared<Thing>();
  EXPECT_EQ(thing->Value(), 7);
  std::shared_ptr<Thing> plain = thing;  // passes along as a plain pointer, same object
  EXPECT_EQ(plain.get(), thing.get());
}

class BoundaryTest : public testing::TestSession {};

TEST_F(BoundaryTest, WhateverFailsIsLoggedAndTheCallReturns) {
  struct Case {
    std::function<void()> fail;
    const char* logged;
  };
  // A ComError logs its own description and number, and error 91 comes from the unset Ref.
  // bad_alloc logs number 7, and for the other throws only the point is checked.
  const Case cases[] = {
      {[] { throw ComError(5, "Kovelin", "Invalid procedure call or argument"); },
       "\"Invalid procedure call or argument\"\t5\t\"Where, Line:1\""},
      {[] { Ref<Thing>()->Value(); },
       "\"Object variable or With block variable not set\"\t91\t\"Where, Line:1\""},
      {[] { (void)std::string("abc").at(9); }, "\t\"Where, Line:1\""},
      {[] { throw std::bad_alloc(); }, "\t7\t\"Where, Line:1\""},
      {[] { throw 42; }, "\t\"Where, Line:1\""},
  };
  state_.gobjLib = std::make_shared<CLibZenquor>();
  state_.gobjLib->Init(substitute::DlModules::kAddinModule, nullptr, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Removing the log first makes each find see only this case's lines.
    std::remove(LibraryLog().c_str());
    // Both are noexcept at heart: anything escaping would end the test program.
    AtBoundary("Where, Line:1", c.fail);
    // Guarded returns a callable taking an int; calling it with 3 runs the failing body behind the
    // same guard.
    Guarded("Where, Line:1", [&](int) { c.fail(); })(3);
    const std::string log = testing::ReadBytes(LibraryLog());
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
  // With no log object the call still returns, unlogged.
  state_.gobjLib.reset();
  AtBoundary("Where", [] { throw std::runtime_error("x"); });
}

}  // namespace
}  // namespace kov
