// The folder options page control as a container uses it outside the mail client (the add-in not
// running, so it carries no page): created by class id, initialised new, sited, activated in
// place in a window of its own inside the container's window, drawn into a memory device
// context, driven through the client's PropertyPage interface, closed; every reference given
// back, and the DLL free to unload afterwards.
#include <gtest/gtest.h>
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include "ControlInAWindow.h"
#include "ControlSite.h"
#include "win32/control/OutlookPropertyPage.h"

namespace {

// {380E2030-289D-4EAF-A549-47AF61F1B8F7}, Kovelin.BrastowOptions.
constexpr CLSID kOptionsClassId = {
    0x380e2030, 0x289d, 0x4eaf, {0xa5, 0x49, 0x47, 0xaf, 0x61, 0xf1, 0xb8, 0xf7}};

class OptionsPageControlWine : public kov::wintest::ControlInAWindow {
 protected:
  OptionsPageControlWine() : ControlInAWindow(400) {}
};

TEST_F(OptionsPageControlWine, AContainerSitesActivatesDrawsDrivesAndClosesItAndItLetsGoOfAll) {
  IOleObject* control = nullptr;
  ASSERT_EQ(CoCreateInstance(kOptionsClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  IPersistStreamInit* persist = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)),
            S_OK);
  EXPECT_EQ(persist->InitNew(), S_OK);
  persist->Release();

  kov::wintest::ControlSite site(container_);
  EXPECT_EQ(control->SetClientSite(&site), S_OK);
  RECT place{10, 20, 410, 370};
  EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container_, &place), S_OK);
  EXPECT_EQ(site.activations, 1);
  IOleInPlaceObject* inPlace = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)),
            S_OK);
  HWND window = nullptr;
  ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
  inPlace->Release();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), container_);
  EXPECT_TRUE(IsWindowVisible(window));
  // A control parent: the container's dialog keys reach the page's controls inside it.
  EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);

  // Drawn into a memory device context: the face covers the bounds it is given, nothing else.
  IViewObject2* view = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)), S_OK);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 80);
  HGDIOBJ before = SelectObject(memory, bitmap);
  RECT all{0, 0, 100, 80};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const RECTL bounds{10, 10, 90, 70};
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr,
                       nullptr, 0),
            S_OK);
  EXPECT_EQ(GetPixel(memory, 50, 40), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(GetPixel(memory, 5, 5), RGB(0, 0, 0));
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  view->Release();

  // The client's page interface: without a page it is clean, keeps the caller's help and has
  // nothing to apply; by name its members fail as a dispatch call does.
  kov::win32::OutlookPropertyPage* page = nullptr;
  ASSERT_EQ(control->QueryInterface(kov::win32::kIidPropertyPage, reinterpret_cast<void**>(&page)),
            S_OK);
  VARIANT_BOOL dirty = VARIANT_TRUE;
  EXPECT_EQ(page->get_Dirty(&dirty), S_OK);
  EXPECT_EQ(dirty, VARIANT_FALSE);
  BSTR helpFile = SysAllocString(L"Caller.chm");
  long helpContext = 7;
  EXPECT_EQ(page->GetPageInfo(&helpFile, &helpContext), S_OK);
  EXPECT_STREQ(helpFile, L"Caller.chm");
  EXPECT_EQ(helpContext, 7);
  SysFreeString(helpFile);
  EXPECT_EQ(page->GetPageInfo(nullptr, &helpContext), E_POINTER);
  EXPECT_EQ(page->Apply(), S_OK);
  LPOLESTR name = const_cast<LPOLESTR>(L"Name");
  DISPID id = 0;
  EXPECT_EQ(page->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  EXPECT_EQ(page->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                         &info, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, static_cast<SCODE>(0x800A005B));  // 91, no object behind the control
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Caption");
  EXPECT_EQ(page->GetIDsOfNames(IID_NULL, &unknown, 1, LOCALE_USER_DEFAULT, &id),
            DISP_E_UNKNOWNNAME);
  page->Release();

  EXPECT_EQ(control->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_EQ(site.deactivations, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(control->SetClientSite(nullptr), S_OK);
  EXPECT_EQ(site.refs, 0) << "the control still holds its site";
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_OK);
}

}  // namespace
