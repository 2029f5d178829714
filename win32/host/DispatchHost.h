// The host's object model (Application, explorers, the namespace, folders, views, items and the
// COM add-ins) reached by late binding: the Windows backend of the src/host interfaces the
// add-in's start-up and folder handling use. The host's events arrive through its connection
// points, matched by name. One host object always answers as the same wrapper while the add-in
// holds it, so the add-in's identity comparisons (is this the window I wrapped?) hold.
#pragma once

#include <functional>

#include "host/Application.h"
#include "win32/host/Dispatch.h"

namespace kov::win32 {

// The host's Application. Raises 91 for an unset one.
host::ApplicationPtr ApplicationOver(const Dispatch& application);
host::ExplorerPtr ExplorerOver(const Dispatch& explorer);
host::FolderPtr FolderOver(const Dispatch& folder);

// The messaging library's session ("MAPI.Session") and the safe mail item
// ("Redemption.SafeMailItem"), as the class registry hands them out.
host::ObjectPtr CdoSessionOver(const Dispatch& session);
host::ObjectPtr SafeMailItemOver(const Dispatch& item);

// The automation object behind a wrapper of this backend; Nothing for an object of ours (or of
// another backend), which the host could not be handed.
Dispatch DispatchOf(const host::ObjectPtr& object);

// How an object of the add-in is handed to the host (COMAddIn.Object): the COM server installs
// the function that gives its own objects an automation face. Without one the object stays on
// our side only.
using HostFace = std::function<Dispatch(const host::ObjectPtr& object)>;
void InstallHostFace(HostFace face);

}  // namespace kov::win32
