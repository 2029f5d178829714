// The add-in connection interface the mail client calls on the object it loads, as the
// platform publishes it: a dual interface, its IID and its slot order are fixed. The Windows
// headers we build with do not declare it, so it is declared here for the server and its tests.
#pragma once

#include <oaidl.h>

namespace kov::win32 {

// Published values of the connection interface's enumerations that the server looks at.
enum ExtConnectMode : int { kExtCmAfterStartup = 0, kExtCmStartup = 1 };
enum ExtDisconnectMode : int { kExtDmHostShutdown = 0, kExtDmUserClosed = 1 };

// Dispatch ids of the connection interface's methods, in slot order.
inline constexpr DISPID kDispOnConnection = 1;
inline constexpr DISPID kDispOnDisconnection = 2;
inline constexpr DISPID kDispOnAddInsUpdate = 3;
inline constexpr DISPID kDispOnStartupComplete = 4;
inline constexpr DISPID kDispOnBeginShutdown = 5;

// {B65AD801-ABAF-11D0-BB8B-00A0C90F2744}
inline constexpr IID kIidExtensibility2 = {
    0xB65AD801, 0xABAF, 0x11D0, {0xBB, 0x8B, 0x00, 0xA0, 0xC9, 0x0F, 0x27, 0x44}};

struct IExtensibility2 : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE OnConnection(IDispatch* application, int connectMode,
                                                 IDispatch* addInInst, SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnDisconnection(int removeMode, SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnAddInsUpdate(SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnStartupComplete(SAFEARRAY** custom) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnBeginShutdown(SAFEARRAY** custom) = 0;
};

}  // namespace kov::win32
