/*
 * Wraps the folder home page's HTML document, its elements, their inline styles and the View
 * Control an object element hosts, each as a host interface over a late-bound automation object. A
 * caller starts from HtmlDocumentOver, reaches elements by id or the body, and from an element
 * gets its style or its hosted object. Each wrapper checks its object when built, so an unset one
 * raises 91 there rather than at first use. Lookups that may find nothing answer null instead of
 * raising.
 */
#include "win32/host/DispatchPage.h"

#include "base/ComError.h"
#include "win32/host/DispatchHost.h"
#include "win32/host/DispatchValues.h"

namespace kov::win32 {
namespace {

// VB's number for "Object doesn't support this property or method", which VisibleItems raises.
constexpr int32_t kObjectDoesNotSupport = 438;

class HtmlStyle final : public host::HtmlStyle {
 public:
  explicit HtmlStyle(Dispatch style) : style_(Checked(style)) {}
  std::string Get(const std::string& property) const override {
    return AsText(style_.Call(property));
  }
  void Set(const std::string& property, const std::string& value) override {
    style_.Put(property, value);
  }

 private:
  Dispatch style_;
};

class HtmlElement final : public host::HtmlElement {
 public:
  explicit HtmlElement(Dispatch element) : element_(Checked(element)) {}
  std::string Id() const override { return AsText(element_.Call("id")); }
  Variant GetAttribute(const std::string& name, int32_t flags) const override {
    const AutoValue value = element_.Call("getAttribute", {name, flags});
    // An attribute the page does not have reads as Null, as the document answers it.
    if (value.GetKind() != AutoValue::Kind::Value) return Variant::Null();
    return value.AsVariant();
  }
  Ref<host::HtmlStyle> Style() const override {
    // ObjectOf raises 91 when the element answers Nothing for its style and 13 when it answers a
    // non-object.
    return Ref<host::HtmlStyle>(std::make_shared<HtmlStyle>(ObjectOf(element_.Call("style"))));
  }
  host::ObjectPtr Object() const override {
    // Only an object element has an object; the one the add-in asks for is the View Control.
    Dispatch hosted;
    // An element without an "object" property fails the call; that failure reads as having no
    // hosted object.
    try {
      hosted = MaybeObjectOf(element_.Call("object"));
    } catch (const ComError&) {
      return nullptr;
    }
    if (hosted.IsNothing()) return nullptr;
    return ViewControlOver(hosted);
  }

 private:
  Dispatch element_;
};

class HtmlDocument final : public host::HtmlDocument {
 public:
  explicit HtmlDocument(Dispatch document) : document_(Checked(document)) {}
  Ref<host::HtmlElement> GetElementById(const std::string& id) const override {
    return ElementOf(document_.Call("getElementById", {id}));
  }
  Ref<host::HtmlElement> Body() const override { return ElementOf(document_.Call("body")); }

 private:
  // Nothing, Empty and Null read as no element (null); any other non-object answer raises 13
  // through MaybeObjectOf.
  static Ref<host::HtmlElement> ElementOf(const AutoValue& value) {
    const Dispatch element = MaybeObjectOf(value);
    if (element.IsNothing()) return nullptr;
    return Ref<host::HtmlElement>(std::make_shared<HtmlElement>(element));
  }
  Dispatch document_;
};

class ViewControl final : public host::ViewControl {
 public:
  explicit ViewControl(Dispatch control) : control_(Checked(control)) {}
  host::FolderPtr ActiveFolder() const override {
    // With no active folder the control answers Nothing, which becomes a null folder.
    const Dispatch folder = MaybeObjectOf(control_.Call("ActiveFolder"));
    return folder.IsNothing() ? nullptr : FolderOver(folder);
  }
  std::string View() const override { return AsText(control_.Call("View")); }
  std::string Filter() const override { return AsText(control_.Call("Filter")); }
  void SetFilter(const std::string& filter) override { control_.Put("Filter", filter); }
  void CustomizeView() override { control_.Call("CustomizeView"); }
  // Every call raises 438, so callers must not rely on this control for the item list.
  std::vector<host::ItemPtr> VisibleItems() const override {
    // The control shows its items; it does not hand them out.
    throw ComError(kObjectDoesNotSupport, "Kovelin",
                   "Object doesn't support this property or method");
  }

 private:
  Dispatch control_;
};

}  // namespace

Ref<host::HtmlDocument> HtmlDocumentOver(const Dispatch& document) {
  return Ref<host::HtmlDocument>(std::make_shared<HtmlDocument>(document));
}

Ref<host::ViewControl> ViewControlOver(const Dispatch& control) {
  return Ref<host::ViewControl>(std::make_shared<ViewControl>(control));
}

}  // namespace kov::win32
