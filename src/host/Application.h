// The host application: its version, the namespace, the explorers and the COM add-ins.
#pragma once

#include <string>

#include "base/ComError.h"
#include "base/Ref.h"

#include "host/Event.h"
#include "host/Explorer.h"
#include "host/NameSpace.h"
#include "host/Search.h"

namespace kov::host {

class COMAddIn : public ComObject {
 public:
  virtual std::string ProgId() const = 0;
  // The object the add-in publishes for other code; null until set.
  virtual ObjectPtr Object() const = 0;
  virtual void SetObject(const ObjectPtr& object) = 0;
};

class COMAddIns : public ComObject {
 public:
  // By ProgID; raises when no such add-in is registered.
  virtual Ref<COMAddIn> Item(const std::string& progId) const = 0;
};

class Application : public ComObject {
 public:
  // "10.0" (2002) or "11.0" (2003).
  virtual std::string Version() const = 0;
  // Only "MAPI" is known; raises for any other name.
  virtual Ref<NameSpace> GetNamespace(const std::string& type) const = 0;
  virtual Ref<host::Explorers> Explorers() const = 0;
  // Null when no window is open.
  virtual ExplorerPtr ActiveExplorer() const = 0;
  virtual Ref<host::COMAddIns> COMAddIns() const = 0;

  // Starts a search of the items of the folders in `scope` ("'\\Store\Folder'": folder paths
  // in single quotes, separated by commas) that match `filter` (a DASL condition without
  // "@SQL="), and returns at once: the search runs in the background and the host raises
  // AdvancedSearchComplete(search) later, from its message loop, never inside this call. The
  // host runs at most 100 searches at a time. Raises for a scope it does not know and for a
  // filter it cannot read; a host without the call raises 438.
  virtual Ref<host::Search> AdvancedSearch(const std::string& scope, const std::string& filter,
                                           bool searchSubFolders, const std::string& tag) {
    (void)scope;
    (void)filter;
    (void)searchSubFolders;
    (void)tag;
    throw ComError(438, "Outlook", "Object doesn't support this property or method");
  }

  Event<SearchPtr> AdvancedSearchComplete;
  Event<SearchPtr> AdvancedSearchStopped;

  // The application as a library outside the add-in takes it raw (the maker's library at its
  // Init): the host's own automation interface (IDispatch) where the host has one. A host without
  // one hands out this object itself, which such a library only passes on.
  virtual void* HostInterface() const { return const_cast<Application*>(this); }
};

using ApplicationPtr = Ref<Application>;

}  // namespace kov::host
