// Receives a host object's events through its connection point, by event name: the dispatch id
// of each event is read at run time from the source's type information, never written into our
// code, so the same sink works against every version of the host that names its events alike.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win32/host/Dispatch.h"

struct IConnectionPoint;
struct IDispatch;

namespace kov::win32 {

class EventSink {
 public:
  // An event's arguments in declared order. A handler may change an argument that the source
  // passed by reference (Cancel) and the source sees the new value.
  using Handler = std::function<void(std::vector<AutoValue>& args)>;

  EventSink();
  ~EventSink();
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;

  // Handlers are given before connecting; a later one replaces an earlier one of the same name.
  void On(const std::string& eventName, Handler handler);

  // The object that holds this sink is kept alive while one of its handlers runs: a handler may
  // let go of the last reference to it, and the handlers after it still run on a live object.
  // Once that object is going away its events are no longer raised.
  void HoldWhileRaising(std::weak_ptr<const void> owner);

  // Connects to the source's connection point whose event interface, found in the source's type
  // library, declares every event a handler was given for. Raises 91 for an unset source and
  // 459 ("Object or class does not support the set of events") when no interface fits.
  // Connecting again first disconnects.
  void Connect(const Dispatch& source);
  // Stops the events; safe to call when not connected.
  void Disconnect();
  bool IsConnected() const { return point_ != nullptr; }

  // The handler table, shared with the COM object the source calls so that it outlives a sink
  // the source still holds.
  struct Handlers;

 private:
  std::shared_ptr<Handlers> handlers_;
  IConnectionPoint* point_ = nullptr;
  unsigned long cookie_ = 0;
};

}  // namespace kov::win32
