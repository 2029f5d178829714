// A search the host runs in the background (Application.AdvancedSearch): its tag, filter and
// scope as given, the items it found so far, and Stop. The host announces its end through the
// application's AdvancedSearchComplete event, or AdvancedSearchStopped after Stop.
#pragma once

#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "host/ComObject.h"

namespace kov::host {

// The items a search found; complete once AdvancedSearchComplete was raised for its search.
class Results : public ComObject {
 public:
  virtual int32_t Count() const = 0;
};

class Search : public ComObject {
 public:
  // The texts given to AdvancedSearch: the tag names the search to whoever handles its events.
  virtual std::string Tag() const = 0;
  virtual std::string Filter() const = 0;
  virtual std::string Scope() const = 0;
  virtual bool SearchSubFolders() const = 0;
  virtual Ref<host::Results> Results() const = 0;
  // Ends the search: its results are no longer updated, no completion follows, and the host
  // raises AdvancedSearchStopped. Stopping a search that ended changes nothing.
  virtual void Stop() = 0;
};

using SearchPtr = Ref<Search>;

}  // namespace kov::host
