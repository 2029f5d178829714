// The mail client's two interfaces of a page in its Options and folder Properties dialogs, as its
// object model publishes them: the page it drives (PropertyPage) and the site it gives the page to
// report changes through (PropertyPageSite). Both are dual interfaces; the client calls the page
// through the vtable, and a page reaches its site either through the vtable or by name.
#pragma once

#include <windows.h>

#include <oaidl.h>

namespace kov::win32 {

// {0006307E-0000-0000-C000-000000000046}
inline constexpr IID kIidPropertyPage = {
    0x0006307e, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0006307F-0000-0000-C000-000000000046}
inline constexpr IID kIidPropertyPageSite = {
    0x0006307f, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The page's status report, by name or by this dispatch id.
inline constexpr DISPID kDispOnStatusChange = 0x2100;

struct OutlookPropertyPage : public IDispatch {
  // The page's help file and topic; the caller passes its own values in and keeps them when the
  // page has none.
  virtual HRESULT STDMETHODCALLTYPE GetPageInfo(BSTR* helpFile, long* helpContext) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Dirty(VARIANT_BOOL* dirty) = 0;
  virtual HRESULT STDMETHODCALLTYPE Apply() = 0;
};

struct OutlookPropertyPageSite : public IDispatch {
  virtual HRESULT STDMETHODCALLTYPE get_Application(IDispatch** application) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Class(long* objectClass) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Session(IDispatch** session) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Parent(IDispatch** parent) = 0;
  // The page changed: the site enables its Apply button.
  virtual HRESULT STDMETHODCALLTYPE OnStatusChange() = 0;
};

}  // namespace kov::win32
