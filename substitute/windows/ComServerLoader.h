// In-process servers on demand, as COM finds them: a ProgID that the class registry does not know
// is looked up in the registry (HKEY_CLASSES_ROOT\<ProgID>\InprocServer32, default value: the
// module's path); the module is loaded, attached to its host's services once, and asked for the
// object. A class id it does not know is turned into its ProgID by the default value of
// HKEY_CLASSES_ROOT\CLSID\{…}\ProgID.
#pragma once

#include <string>

#include "host/ClassRegistry.h"
#include "host/ComServer.h"

namespace kov::substitute {

void InstallComServerLoader(host::ClassRegistry& classes, const host::ComServerHost& services);

// Registers a class's module path and its class id the way InstallComServerLoader reads them
// (and COM's own keys: <ProgID>\CLSID, CLSID\{…}\InprocServer32).
void RegisterComServer(const std::string& progId, const std::string& classId,
                       const std::string& modulePath);

}  // namespace kov::substitute
