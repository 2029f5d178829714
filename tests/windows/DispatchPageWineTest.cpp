// The home page's document as the tab-bar control reaches it through its container: elements by
// id, a style read and written, an object element's View Control with its filter, the body; what
// the page lacks reads as nothing, never as a crash.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeAutomation.h"
#include "base/ComError.h"
#include "win32/host/DispatchPage.h"

namespace {

using kov::ComError;
using kov::Variant;
using kov::win32::AutoValue;
using kov::win32::Dispatch;
using kov::wintest::FakeAutomation;

// The fixture builds a fake document with two findable elements, a style, a view control inside an
// object element, and a body.
class DispatchPageWine : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    // The style starts with left set to "10px" and top empty, so a read and a write can both be
    // checked.
    auto& style = FakeAutomation::Of(style_);
    style.properties["left"] = AutoValue("10px");
    style.properties["top"] = AutoValue("");
    auto& dv = FakeAutomation::Of(dv_);
    dv.properties["id"] = AutoValue("DV");
    dv.properties["style"] = AutoValue(style_);
    // getattribute answers "class" with "pane" and every other name with Null.
    dv.methods["getattribute"] = [](std::vector<AutoValue>& args) {
      return args.at(0).AsVariant().ToString() == "class" ? AutoValue("pane")
                                                          : AutoValue(Variant::Null());
    };
    auto& view = FakeAutomation::Of(viewControl_);
    view.properties["view"] = AutoValue("Messages");
    view.properties["filter"] = AutoValue("");
    // A text the control cannot read is refused, and the filter in force stays.
    view.puts["filter"] = [](const AutoValue& value) -> bool {
      if (value.AsVariant().ToString().rfind("bad", 0) != 0) return true;
      throw ComError(-2147352567, "ViewCtl", "The filter is not valid.");
    };
    auto& object = FakeAutomation::Of(objectElement_);
    object.properties["id"] = AutoValue("ViewCtlFolder");
    object.properties["object"] = AutoValue(viewControl_);
    auto& document = FakeAutomation::Of(document_);
    // getelementbyid knows only "DV" and "ViewCtlFolder"; any other id returns Null, as a real
    // page does for a missing element.
    document.methods["getelementbyid"] = [this](std::vector<AutoValue>& args) {
      const std::string id = args.at(0).AsVariant().ToString();
      if (id == "DV") return AutoValue(dv_);
      if (id == "ViewCtlFolder") return AutoValue(objectElement_);
      return AutoValue(Variant::Null());
    };
    document.properties["body"] = AutoValue(body_);
  }
  void TearDown() override { CoUninitialize(); }

  Dispatch style_ = FakeAutomation::Make();
  Dispatch dv_ = FakeAutomation::Make();
  Dispatch viewControl_ = FakeAutomation::Make();
  Dispatch objectElement_ = FakeAutomation::Make();
  Dispatch body_ = FakeAutomation::Make();
  Dispatch document_ = FakeAutomation::Make();
};

TEST_F(DispatchPageWine, TheControlFindsItsElementsPlacesTheViewAndFiltersIt) {
  // HtmlDocumentOver wraps the fake document; the elements below are all reached through it.
  const auto page = kov::win32::HtmlDocumentOver(document_);
  const auto dv = page->GetElementById("DV");
  ASSERT_NE(dv, nullptr);
  EXPECT_EQ(dv->Id(), "DV");
  EXPECT_EQ(dv->Style()->Get("left"), "10px");
  dv->Style()->Set("top", "28px");
  // Set writes straight through to the fake style object's property, not to a copy in the wrapper.
  EXPECT_EQ(FakeAutomation::Of(style_).properties["top"], AutoValue("28px"));
  EXPECT_EQ(dv->GetAttribute("class", 0).ToString(), "pane");
  // An attribute the element lacks comes back as a Null variant rather than as empty text.
  EXPECT_TRUE(dv->GetAttribute("title", 0).IsNull());
  // An element that is no object element hosts nothing.
  EXPECT_EQ(dv->Object(), nullptr);
  // Null from getelementbyid becomes a null pointer, not an error.
  EXPECT_EQ(page->GetElementById("Missing"), nullptr);
  EXPECT_NE(page->Body(), nullptr);

  const auto element = page->GetElementById("ViewCtlFolder");
  ASSERT_NE(element, nullptr);
  // The object element's object property holds the fake view control, which the page wraps as a
  // ViewControl so this cast succeeds.
  const auto view = kov::dynamic_pointer_cast<kov::host::ViewControl>(element->Object());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->View(), "Messages");
  const std::string filter = "\"urn:schemas:httpmail:fromname\" LIKE '%Anna%'";
  // The filter text is passed to the control unchanged and read back identical.
  view->SetFilter(filter);
  EXPECT_EQ(view->Filter(), filter);
  // The control's refusal arrives as a ComError, and the filter set before is still the one read
  // back.
  EXPECT_THROW(view->SetFilter("bad text"), ComError);
  EXPECT_EQ(view->Filter(), filter);
  // The fake control has no visibleitems member, so the call raises instead of returning nothing.
  EXPECT_THROW(view->VisibleItems(), ComError);
  // An unset document is refused at wrapping time rather than when it is first used.
  EXPECT_THROW(kov::win32::HtmlDocumentOver(Dispatch()), ComError);
}

}  // namespace
