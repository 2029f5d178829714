// The host application: its version, the namespace, the explorers and the COM add-ins.
#pragma once

#include <string>
#include "base/Ref.h"

#include "host/Explorer.h"
#include "host/NameSpace.h"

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
  // The application as a library outside the add-in takes it raw (the maker's library at its
  // Init): the host's own automation interface (IDispatch) where the host has one. A host without
  // one hands out this object itself, which such a library only passes on.
  virtual void* HostInterface() const { return const_cast<Application*>(this); }
};

using ApplicationPtr = Ref<Application>;

}  // namespace kov::host
