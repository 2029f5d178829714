// The command bars of the host reached by late binding, against fake host objects: what the
// add-in's start-up does to a bar (a temporary button with caption, tag, state and faces), finding
// it again by caption and by tag, and the host's Click and OnUpdate arriving as our events.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeAutomation.h"
#include "PictureFace.h"
#include "base/ComError.h"
#include "win32/dialogs/PictureSource.h"
#include "win32/host/DispatchCommandBars.h"

namespace {

using kov::ComError;
using kov::Variant;
using kov::win32::AutoValue;
using kov::win32::Dispatch;
using kov::wintest::FakeAutomation;

constexpr DISPID kClick = 1;
constexpr DISPID kOnUpdate = 1;

AutoValue Prop(const Dispatch& object, const char* name) {
  return FakeAutomation::Of(object).properties.at(name);
}

// A window's bars: one bar "Standard" whose controls collection adds buttons that source Click
// and pop-ups that source nothing.
struct FakeBars {
  Dispatch bars = FakeAutomation::Make({{L"OnUpdate", kOnUpdate, {}}});
  Dispatch bar = FakeAutomation::Make();
  Dispatch controls = FakeAutomation::Make();
  std::shared_ptr<std::vector<Dispatch>> added = std::make_shared<std::vector<Dispatch>>();

  FakeBars() {
    auto& c = FakeAutomation::Of(controls);
    c.methods["count"] = [list = added](auto&) {
      return AutoValue(static_cast<int32_t>(list->size()));
    };
    c.methods["item"] = [list = added](auto& args) {
      return AutoValue(list->at(static_cast<size_t>(args.at(0).AsVariant().ToLong() - 1)));
    };
    c.methods["add"] = [list = added](auto& args) {
      const int32_t type = args.at(0).AsVariant().ToLong();
      Dispatch control =
          type == kov::host::msoControlButton
              ? FakeAutomation::Make({{L"Click", kClick, {L"Ctrl", L"CancelDefault"}}})
              : FakeAutomation::Make();
      auto& p = FakeAutomation::Of(control).properties;
      p["type"] = type;
      p["temporary"] = args.at(4);
      for (const char* text : {"caption", "tag", "tooltiptext"}) p[text] = "";
      for (const char* number : {"state", "style", "priority"}) p[number] = 0;
      p["enabled"] = Variant(true);
      p["visible"] = Variant(true);
      // A button's faces: picture objects, assigned by reference, and nothing else; none until
      // one is set.
      FakeAutomation::Of(control).byReference.insert({"picture", "mask"});
      for (const char* face : {"picture", "mask"}) {
        p[face] = Dispatch();
        FakeAutomation::Of(control).puts[face] = [](const AutoValue& value) {
          return kov::wintest::DescribeFace(value).starts_with("bitmap ");
        };
      }
      if (type == kov::host::msoControlPopup) {
        Dispatch inside = FakeAutomation::Make();
        FakeAutomation::Of(inside).properties["count"] = 0;
        p["controls"] = inside;
      }
      list->push_back(control);
      return AutoValue(control);
    };
    auto& b = FakeAutomation::Of(bar);
    b.properties["name"] = "Standard";
    b.properties["controls"] = controls;
    b.methods["findcontrol"] = [list = added](auto& args) {
      for (const Dispatch& control : *list) {
        if (Prop(control, "tag") == args.at(2)) return AutoValue(control);
      }
      return AutoValue(Dispatch());
    };
    FakeAutomation::Of(bars).methods["item"] = [bar = bar](auto& args) {
      if (args.at(0).AsVariant().ToString() != "Standard") throw ComError::Vb(5);
      return AutoValue(bar);
    };
  }
};

class CommandBarsWine : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(CommandBarsWine, AButtonAddedAtStartUpCarriesItsSettingsToTheHost) {
  FakeBars fake;
  auto bars = kov::win32::CommandBarsOver(fake.bars);
  auto button = bars->Item("Standard")->Controls()->Add(kov::host::msoControlButton, true);
  button->SetCaption("Tab&s");
  button->SetTag("KovelinTabs");
  button->SetStyle(kov::host::msoButtonIconAndCaption);
  button->SetState(kov::host::msoButtonDown);
  button->SetEnabled(false);

  ASSERT_EQ(fake.added->size(), 1u);
  const Dispatch& host = fake.added->at(0);
  EXPECT_TRUE(Prop(host, "caption") == AutoValue("Tab&s"));
  EXPECT_TRUE(Prop(host, "temporary") == AutoValue(Variant(true)));
  EXPECT_TRUE(Prop(host, "state") == AutoValue(kov::host::msoButtonDown));
  EXPECT_TRUE(Prop(host, "enabled") == AutoValue(Variant(false)));

  auto bar = bars->Item("Standard");
  EXPECT_EQ(bar->Name(), "Standard");
  EXPECT_EQ(bar->Controls()->Count(), 1);
  EXPECT_EQ(bar->Controls()->Item("tabs")->Tag(), "KovelinTabs");  // "&" and case ignored
  auto found = bar->FindControl(kov::host::msoControlButton, "KovelinTabs");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Caption(), "Tab&s");
  EXPECT_EQ(found->Style(), kov::host::msoButtonIconAndCaption);
  EXPECT_FALSE(found->Enabled());
  EXPECT_FALSE(bar->FindControl(kov::host::msoControlButton, "Nobody"));

  // A pop-up sources no click events and still works as a menu.
  auto menu = bar->Controls()->Add(kov::host::msoControlPopup, true);
  menu->SetCaption("Kovelin");
  EXPECT_EQ(menu->Controls()->Count(), 0);
  EXPECT_EQ(bar->Controls()->Count(), 2);
}

// One picture, "FACE": a red square on white, 16 by 16, as a module's resources would give it.
class FacePictures final : public kov::win32::PictureSource {
 public:
  FacePictures() {
    HDC screen = GetDC(nullptr);
    face_ = CreateCompatibleBitmap(screen, 16, 16);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, face_);
    const RECT all{0, 0, 16, 16}, square{4, 4, 12, 12};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &square, red);
    DeleteObject(red);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  ~FacePictures() override { DeleteObject(face_); }
  HBITMAP Bitmap(const std::string& name) const override {
    return name == "FACE" ? face_ : nullptr;
  }

 private:
  HBITMAP face_;
};

// The host takes a button's Picture and Mask as bitmap pictures, the mask of one bit a pixel:
// white where the bar shows through, black where the face is drawn.
TEST_F(CommandBarsWine, AButtonsFacesReachTheHostAsBitmapPictures) {
  FacePictures pictures;
  kov::win32::InstallButtonPictures(&pictures);
  FakeBars fake;
  auto controls = kov::win32::CommandBarsOver(fake.bars)->Item("Standard")->Controls();
  auto button = controls->Add(kov::host::msoControlButton, true);
  button->SetPicture("FACE");
  button->SetMask("FACE");
  // A picture the add-in does not have leaves the host's face as it is.
  auto plain = controls->Add(kov::host::msoControlButton, true);
  plain->SetPicture("NONE");
  plain->SetMask("NONE");
  kov::win32::InstallButtonPictures(nullptr);

  const Dispatch& host = fake.added->at(0);
  const std::string picture = kov::wintest::DescribeFace(Prop(host, "picture"));
  EXPECT_TRUE(picture.starts_with("bitmap 16x16, ")) << picture;
  EXPECT_NE(picture, "bitmap 16x16, 1 bit");
  EXPECT_EQ(kov::wintest::FacePixel(Prop(host, "picture"), 8, 8), RGB(255, 0, 0));
  EXPECT_EQ(kov::wintest::DescribeFace(Prop(host, "mask")), "bitmap 16x16, 1 bit");
  EXPECT_EQ(kov::wintest::FacePixel(Prop(host, "mask"), 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(kov::wintest::FacePixel(Prop(host, "mask"), 8, 8), RGB(0, 0, 0));
  EXPECT_EQ(button->Picture(), "FACE");

  EXPECT_EQ(kov::wintest::DescribeFace(Prop(fake.added->at(1), "picture")), "no object");
  EXPECT_EQ(kov::wintest::DescribeFace(Prop(fake.added->at(1), "mask")), "no object");
  EXPECT_EQ(plain->Picture(), "NONE");
}

TEST_F(CommandBarsWine, TheHostsClickAndUpdateArriveAsOurEvents) {
  FakeBars fake;
  auto bars = kov::win32::CommandBarsOver(fake.bars);
  int updates = 0;
  bars->OnUpdate.Connect([&] { ++updates; });
  auto button = bars->Item("Standard")->Controls()->Add(kov::host::msoControlButton, true);
  button->SetTag("KovelinTabs");
  std::string clicked;
  button->Click.Connect([&](kov::host::CommandBarControlPtr ctrl, bool& cancelDefault) {
    clicked = ctrl->Tag();
    cancelDefault = true;
  });

  const Dispatch host = fake.added->at(0);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[2];  // last first: CancelDefault, then Ctrl
  args[0].vt = VT_BOOL | VT_BYREF;
  args[0].pboolVal = &cancel;
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = host.Get();
  EXPECT_EQ(FakeAutomation::Of(host).Fire(kClick, args, 2), S_OK);
  EXPECT_EQ(clicked, "KovelinTabs");
  EXPECT_EQ(cancel, VARIANT_TRUE);

  EXPECT_EQ(FakeAutomation::Of(fake.bars).Fire(kOnUpdate, nullptr, 0), S_OK);
  EXPECT_EQ(updates, 1);

  // The wrappers let go of the host's objects: no sink is left behind.
  button = nullptr;
  bars = nullptr;
  EXPECT_FALSE(FakeAutomation::Of(host).HasSink());
  EXPECT_FALSE(FakeAutomation::Of(fake.bars).HasSink());
}

TEST_F(CommandBarsWine, AMissingBarOrAnUnsetObjectRaises) {
  FakeBars fake;
  auto bars = kov::win32::CommandBarsOver(fake.bars);
  EXPECT_THROW(bars->Item("Advanced"), ComError);
  try {
    kov::win32::CommandBarsOver(Dispatch());
    ADD_FAILURE() << "no error";
  } catch (const ComError& e) {
    EXPECT_EQ(e.Number(), 91);
  }
}

}  // namespace
