// The type library this module carries (its resource TYPELIB 1, compiled from Kovelin.idl), and
// the type information of one class or interface in it: what a control's IDispatch and
// IProvideClassInfo answer from, without the registry.
#pragma once

#include <oaidl.h>

namespace kov::win32 {

// The library, loaded from this module's file; the caller releases it.
HRESULT LoadModuleTypeLib(ITypeLib** library);

// The type information of the coclass or interface with the id `id`; the caller releases it.
// TYPE_E_ELEMENTNOTFOUND for an id the library does not describe.
HRESULT ModuleTypeInfo(REFGUID id, ITypeInfo** info);

}  // namespace kov::win32
