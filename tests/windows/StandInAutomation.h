// The stand-in's object model served as the mail client's automation objects, so that the add-in
// inside Kovelin.dll drives the same Outlook stand-in the Linux scenarios play: every host object
// of the stand-in gets one automation object whose members call the host interface, with type
// information and a connection point for its events. An object the add-in hands back (a folder
// it was given) maps to the stand-in's own; one of the add-in's own objects (its published
// object, an options page) is kept by the stand-in as an opaque object.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "HostCalls.h"
#include "host/ComObject.h"
#include "win32/host/Dispatch.h"

namespace kov::outlook {
class OutlookStandIn;
}

namespace kov::wintest {

class StandInAutomation {
 public:
  explicit StandInAutomation(outlook::OutlookStandIn& standIn);
  // Disconnects from the stand-in's events and lets go of every automation object; the add-in
  // must have let go of them first (after OnDisconnection).
  ~StandInAutomation();
  StandInAutomation(const StandInAutomation&) = delete;
  StandInAutomation& operator=(const StandInAutomation&) = delete;

  win32::Dispatch Application();
  // The automation object of a stand-in object (Nothing for null); the same one every time.
  win32::Dispatch Face(const host::ObjectPtr& object);
  // The stand-in's object behind an automation object; an object that is not one of the
  // stand-in's comes back as an opaque object holding it; Nothing is null.
  host::ObjectPtr ObjectOf(const win32::AutoValue& value);
  // Whether anything still listens to an event of a stand-in object (an add-in that let go of
  // the host listens to none).
  bool AnyListened() const;
  // An opaque object's automation object; Nothing for anything else.
  static win32::Dispatch ForeignOf(const host::ObjectPtr& object);
  // The calls made into folders' items since the last Clear.
  HostCalls& Calls() { return calls_; }

 private:
  win32::Dispatch Build(const host::ObjectPtr& object);

  outlook::OutlookStandIn& standIn_;
  // Each face keeps its object, and the object its face, for the life of the session: the
  // stand-in makes a new folder object per call, and the test's sessions are short.
  std::map<const host::ComObject*, win32::Dispatch> faces_;
  std::map<IDispatch*, host::ObjectPtr> objects_;
  std::vector<std::function<void()>> disconnects_;
  HostCalls calls_;
};

}  // namespace kov::wintest
