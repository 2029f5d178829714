/*
 * Wraps the host's command bars, their bars, control collections and controls behind the host::
 * interfaces, each property or method reached by name through Dispatch. Bars and listening
 * controls connect an EventSink by name and re-raise the host's OnUpdate and Click as their own
 * events. Each listening wrapper is made through a factory that creates it with make_shared and
 * then hands the sink that reference, so the wrapper can be held while its events run. Button
 * faces are looked up by name in the PictureSource installed process-wide.
 */
#include "win32/host/DispatchCommandBars.h"

#include <memory>

#include "base/ComError.h"
#include "base/Text.h"
#include "win32/dialogs/PictureSource.h"
#include "win32/host/ButtonFaces.h"
#include "win32/host/DispatchValues.h"
#include "win32/host/EventSink.h"

namespace kov::win32 {
namespace {

// Set only by InstallButtonPictures. While it is null, BitmapOf yields a null bitmap for every
// name.
const PictureSource* gPictures = nullptr;

HBITMAP BitmapOf(const std::string& name) {
  return gPictures != nullptr ? gPictures->Bitmap(name) : nullptr;
}

class Controls;

class Control final : public host::CommandBarControl {
 public:
  // Checked raises for an unset object before anything is connected. With listen false no handler
  // is registered and no sink is connected.
  Control(Dispatch control, bool listen) : control_(Checked(control)) {
    if (!listen) return;
    // The handler captures this, so it relies on the factory giving the sink the wrapper's
    // reference before any event can arrive.
    sink_.On("Click", [this](std::vector<AutoValue>& args) {
      // Click(Ctrl, CancelDefault): the control the host names, and its cancel flag by reference.
      host::CommandBarControlPtr ctrl =
          args.size() > 0 && args[0].GetKind() == AutoValue::Kind::Object
              ? CommandBarControlOver(args[0].AsObject(), false)
              : host::CommandBarControlPtr();
      // The control named in the event is wrapped with listen false, so raising Click never
      // connects a further sink.
      bool cancelDefault = args.size() > 1 && AsBool(args[1]);
      Click.Raise(ctrl, cancelDefault);
      // The host's CancelDefault is passed by reference, so the handler's answer is written back
      // into the argument for the host to read.
      if (args.size() > 1) args[1] = AutoValue(Variant(cancelDefault));
    });
    try {
      sink_.Connect(control_);
    } catch (const ComError&) {
      // Pop-ups and other controls that source no click events: nothing to listen to.
    }
  }

  // The wrapper must already be owned by a shared_ptr when the sink is given it, which is why the
  // constructor alone is not enough.
  static host::CommandBarControlPtr CommandBarControlOver(const Dispatch& control, bool listen) {
    auto made = std::make_shared<Control>(control, listen);
    made->sink_.HoldWhileRaising(made);
    return host::CommandBarControlPtr(made);
  }

  int32_t Type() const override { return AsLong(control_.Call("Type")); }
  std::string Caption() const override { return AsText(control_.Call("Caption")); }
  void SetCaption(const std::string& caption) override { control_.Put("Caption", caption); }
  bool Enabled() const override { return AsBool(control_.Call("Enabled")); }
  void SetEnabled(bool enabled) override { control_.Put("Enabled", Variant(enabled)); }
  std::string Tag() const override { return AsText(control_.Call("Tag")); }
  void SetTag(const std::string& tag) override { control_.Put("Tag", tag); }
  std::string TooltipText() const override { return AsText(control_.Call("TooltipText")); }
  void SetTooltipText(const std::string& text) override { control_.Put("TooltipText", text); }
  bool Visible() const override { return AsBool(control_.Call("Visible")); }
  void SetVisible(bool visible) override { control_.Put("Visible", Variant(visible)); }
  int32_t Priority() const override { return AsLong(control_.Call("Priority")); }
  void SetPriority(int32_t priority) override { control_.Put("Priority", priority); }
  int32_t State() const override { return AsLong(control_.Call("State")); }
  void SetState(int32_t state) override { control_.Put("State", state); }
  int32_t Style() const override { return AsLong(control_.Call("Style")); }
  void SetStyle(int32_t style) override { control_.Put("Style", style); }
  // The host takes both faces as picture objects, assigned by reference (a Set in the host's
  // terms); the names are kept for reading back.
  void SetPicture(const std::string& picture) override {
    // The name is stored even when no face was put, so Picture() reports the name asked for, not
    // what the host shows.
    PutFace("Picture", PictureFace(BitmapOf(picture)));
    picture_ = picture;
  }
  void SetMask(const std::string& mask) override {
    PutFace("Mask", MaskFace(BitmapOf(mask)));
    mask_ = mask;
  }
  std::string Picture() const override { return picture_; }
  Ref<host::CommandBarControls> Controls() const override;

 private:
  // A Nothing face, for an unknown name or with no source installed, is skipped, and the host
  // keeps its current face.
  void PutFace(const char* property, const Dispatch& face) {
    if (!face.IsNothing()) control_.Put(property, AutoValue(face));
  }

  Dispatch control_;
  EventSink sink_;
  std::string picture_;
  std::string mask_;
};

class Controls final : public host::CommandBarControls {
 public:
  explicit Controls(Dispatch controls) : controls_(Checked(controls)) {}

  int32_t Count() const override { return AsLong(controls_.Call("Count")); }
  host::CommandBarControlPtr Item(const std::string& caption) const override {
    // The host finds a control by its caption with "&" and letter case as typed; ours ignores
    // both, so the match is made here over every control.
    // Only the control found listens to its clicks: connecting a sink to every control passed
    // over would read the host's type information for each.
    const std::string wanted = Replace(caption, "&", "");
    // Count is read once before the scan, and host indexes run from 1 to Count inclusive.
    const int32_t count = Count();
    for (int32_t i = 1; i <= count; ++i) {
      const Dispatch control = ObjectOf(controls_.Call("Item", {i}));
      // Both sides drop every "&" before comparing, so "&File" asked for matches a host caption of
      // "F&ile".
      if (TextEquals(Replace(AsText(control.Call("Caption")), "&", ""), wanted)) {
        return Control::CommandBarControlOver(control, true);
      }
    }
    // Raised only after every control was compared without a match.
    throw ComError(vberr::InvalidProcedureCall, "Kovelin",
                   ComError::VbDescription(vberr::InvalidProcedureCall));
  }
  std::vector<host::CommandBarControlPtr> All() const override {
    std::vector<host::CommandBarControlPtr> all;
    const int32_t count = Count();
    for (int32_t i = 1; i <= count; ++i) {
      // Unlike Item, every control returned here connects its own sink.
      all.push_back(Control::CommandBarControlOver(ObjectOf(controls_.Call("Item", {i})), true));
    }
    return all;
  }
  host::CommandBarControlPtr Add(int32_t type, bool temporary) override {
    // Add(Type, Id, Parameter, Before, Temporary)
    const AutoValue missing = AutoValue::Missing();
    // Only Type and Temporary are given. The Id, Parameter and Before slots go as left-out
    // optional arguments.
    return Control::CommandBarControlOver(
        ObjectOf(controls_.Call("Add", {type, missing, missing, missing, Variant(temporary)})),
        true);
  }

 private:
  Dispatch controls_;
};

Ref<host::CommandBarControls> Control::Controls() const {
  return Ref<host::CommandBarControls>(
      std::make_shared<win32::Controls>(ObjectOf(control_.Call("Controls"))));
}

class Bar final : public host::CommandBar {
 public:
  explicit Bar(Dispatch bar) : bar_(Checked(bar)) {}

  std::string Name() const override { return AsText(bar_.Call("Name")); }
  Ref<host::CommandBarControls> Controls() const override {
    return Ref<host::CommandBarControls>(
        std::make_shared<win32::Controls>(ObjectOf(bar_.Call("Controls"))));
  }
  int32_t Protection() const override { return AsLong(bar_.Call("Protection")); }
  void SetProtection(int32_t protection) override { bar_.Put("Protection", protection); }
  host::CommandBarControlPtr FindControl(int32_t type, const std::string& tag) const override {
    // FindControl(Type, Id, Tag, Visible, Recursive)
    const AutoValue missing = AutoValue::Missing();
    // Type 0 is sent as a left-out argument, so a control of any type with the tag matches.
    // Recursive is true, so nested controls are searched too.
    const AutoValue found = bar_.Call("FindControl", {type == 0 ? missing : AutoValue(type),
                                                      missing, tag, missing, Variant(true)});
    // A found value that is not an object, or is Nothing, means no match and yields a null pointer
    // rather than an error.
    if (found.GetKind() != AutoValue::Kind::Object || found.AsObject().IsNothing()) return nullptr;
    return Control::CommandBarControlOver(found.AsObject(), true);
  }

 private:
  Dispatch bar_;
};

class Bars final : public host::CommandBars {
 public:
  explicit Bars(Dispatch bars) : bars_(Checked(bars)) {
    sink_.On("OnUpdate", [this](std::vector<AutoValue>&) { OnUpdate.Raise(); });
    try {
      sink_.Connect(bars_);
    } catch (const ComError&) {
      // A host whose bars source no update events: the add-in's context-menu entries are then
      // refreshed only when it adds them.
    }
  }

  static Ref<host::CommandBars> Over(const Dispatch& bars) {
    auto made = std::make_shared<Bars>(bars);
    made->sink_.HoldWhileRaising(made);
    return Ref<host::CommandBars>(made);
  }

  host::CommandBarPtr Item(const std::string& name) const override {
    // Bar wrappers connect no sink, so a bar gets a new wrapper on each lookup with nothing to
    // hold.
    return host::CommandBarPtr(std::make_shared<Bar>(ObjectOf(bars_.Call("Item", {name}))));
  }

 private:
  Dispatch bars_;
  EventSink sink_;
};

}  // namespace

// Only the pointer is kept, so the source must outlive every later SetPicture or SetMask. Passing
// null switches faces off again.
void InstallButtonPictures(const PictureSource* pictures) { gPictures = pictures; }

Ref<host::CommandBars> CommandBarsOver(const Dispatch& bars) { return Bars::Over(bars); }

// Controls handed out from here always listen for Click.
Ref<host::CommandBarControl> CommandBarControlOver(const Dispatch& control) {
  return Control::CommandBarControlOver(control, true);
}

}  // namespace kov::win32
