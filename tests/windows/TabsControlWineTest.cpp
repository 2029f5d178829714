// The tab-bar control as a page's container uses it: created by class id, initialised new, sited,
// activated in place in a window of its own inside the container's window, drawn into a memory
// device context, closed; every reference given back, and the DLL free to unload afterwards.
#include <gtest/gtest.h>
#include <objsafe.h>
#include <ocidl.h>
#include <olectl.h>
#include <windows.h>

#include "ControlInAWindow.h"
#include "ControlSite.h"

namespace {

// {17EA5145-A19B-4481-9E30-186E5714B856}
constexpr CLSID kTabsClassId = {
    0x17ea5145, 0xa19b, 0x4481, {0x9e, 0x30, 0x18, 0x6e, 0x57, 0x14, 0xb8, 0x56}};

class TabsControlWine : public kov::wintest::ControlInAWindow {
 protected:
  TabsControlWine() : ControlInAWindow(320) {}
};

TEST_F(TabsControlWine, AContainerSitesActivatesDrawsAndClosesItAndItLetsGoOfEverything) {
  IOleObject* control = nullptr;
  ASSERT_EQ(CoCreateInstance(kTabsClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  IPersistStreamInit* persist = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)),
            S_OK);
  EXPECT_EQ(persist->InitNew(), S_OK);
  persist->Release();
  IPersistPropertyBag* bag = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&bag)), S_OK);
  EXPECT_EQ(bag->InitNew(), S_OK);
  bag->Release();

  // Safe for scripting and initialization, as a page's container asks before it scripts it.
  IObjectSafety* safety = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)), S_OK);
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  const DWORD safe = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  EXPECT_EQ(supported & safe, safe);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, safe, safe), S_OK);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IClassFactory, &supported, &enabled),
            E_NOINTERFACE);
  safety->Release();
  DWORD status = 0;
  EXPECT_EQ(control->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_TRUE(status & OLEMISC_SETCLIENTSITEFIRST);
  EXPECT_TRUE(status & OLEMISC_ACTIVATEWHENVISIBLE);

  kov::wintest::ControlSite site(container_);
  EXPECT_EQ(control->SetClientSite(&site), S_OK);
  RECT place{10, 20, 410, 270};
  EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, &site, 0, container_, &place), S_OK);
  EXPECT_EQ(site.activations, 1);
  IOleInPlaceObject* inPlace = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&inPlace)),
            S_OK);
  HWND window = nullptr;
  ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), container_);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT shown{};
  GetWindowRect(window, &shown);
  MapWindowPoints(nullptr, container_, reinterpret_cast<POINT*>(&shown), 2);
  EXPECT_EQ(shown.left, 10);
  EXPECT_EQ(shown.top, 20);
  EXPECT_EQ(shown.right - shown.left, 400);
  // The container moves it.
  RECT moved{0, 0, 300, 200};
  EXPECT_EQ(inPlace->SetObjectRects(&moved, &moved), S_OK);
  GetClientRect(window, &shown);
  EXPECT_EQ(shown.right, 300);
  inPlace->Release();
  // A click gives it the focus: it becomes the page's active object, once.
  EXPECT_EQ(site.uiActivations, 0);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(site.uiActivations, 1);

  // Drawn into a memory device context, as a container prints or snapshots it: the face covers
  // the bounds it is given, and nothing outside them.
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
  EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, memory, &bounds, nullptr,
                       nullptr, 0),
            DV_E_DVASPECT);
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  view->Release();

  // It raises no events, and says so.
  IConnectionPointContainer* points = nullptr;
  ASSERT_EQ(
      control->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)),
      S_OK);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, &point), CONNECT_E_NOCONNECTION);
  points->Release();

  EXPECT_EQ(control->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_EQ(site.deactivations, 1);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(control->SetClientSite(nullptr), S_OK);
  EXPECT_EQ(site.refs, 0) << "the control still holds its site";
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_EQ(dll_.Call("DllCanUnloadNow"), S_OK);
}

TEST_F(TabsControlWine, VerbsWithoutASiteOrForAnotherAspectFailCleanly) {
  IOleObject* control = nullptr;
  ASSERT_EQ(CoCreateInstance(kTabsClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  RECT place{0, 0, 100, 100};
  EXPECT_EQ(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container_, &place),
            E_UNEXPECTED);
  SIZEL size{1000, 500};
  EXPECT_EQ(control->SetExtent(DVASPECT_CONTENT, &size), S_OK);
  SIZEL read{};
  EXPECT_EQ(control->GetExtent(DVASPECT_CONTENT, &read), S_OK);
  EXPECT_EQ(read.cx, 1000);
  EXPECT_EQ(control->GetExtent(DVASPECT_ICON, &read), DV_E_DVASPECT);
  EXPECT_EQ(control->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_EQ(control->Release(), 0u);
}

// A member of the control called by name, as a page's script or a late-bound caller calls it.
HRESULT CallByName(IDispatch* control, const wchar_t* name, DISPPARAMS& args) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  const HRESULT found = control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(found)) return found;
  return control->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &args, nullptr,
                         nullptr, nullptr);
}

TEST_F(TabsControlWine, ItsTypeInformationNamesItsClassAndItsMethodsAnswerWithoutTheAddin) {
  IDispatch* control = nullptr;
  ASSERT_EQ(CoCreateInstance(kTabsClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                             reinterpret_cast<void**>(&control)),
            S_OK);
  // Its class, from the module's type library, and no events to connect to.
  IProvideClassInfo2* classInfo = nullptr;
  ASSERT_EQ(control->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&classInfo)),
            S_OK);
  ITypeInfo* coclass = nullptr;
  ASSERT_EQ(classInfo->GetClassInfo(&coclass), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&attributes), S_OK);
  EXPECT_EQ(attributes->typekind, TKIND_COCLASS);
  EXPECT_TRUE(IsEqualCLSID(attributes->guid, kTabsClassId));
  coclass->ReleaseTypeAttr(attributes);
  BSTR name = nullptr;
  ASSERT_EQ(coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, L"BrastowTabs");
  SysFreeString(name);
  coclass->Release();
  GUID source = IID_IDispatch;
  EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_TRUE(IsEqualGUID(source, GUID_NULL));
  EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID + 1, &source), E_INVALIDARG);
  classInfo->Release();

  // Its public methods by name: outside the mail client it has no bars, and a call does nothing
  // and fails nothing.
  UINT infos = 0;
  EXPECT_EQ(control->GetTypeInfoCount(&infos), S_OK);
  EXPECT_EQ(infos, 1u);
  BSTR view = SysAllocString(L"Messages");
  VARIANT byReference;
  VariantInit(&byReference);
  V_VT(&byReference) = VT_BSTR | VT_BYREF;
  V_BSTRREF(&byReference) = &view;
  VARIANT byValue;
  VariantInit(&byValue);
  V_VT(&byValue) = VT_BSTR;
  V_BSTR(&byValue) = view;
  const struct {
    const wchar_t* name;
    VARIANT* arg;  // the one argument, or null for none
    HRESULT expected;
  } calls[] = {
      {L"RefreshTabs", nullptr, S_OK},
      {L"SetView", &byReference, S_OK},
      {L"SetView", &byValue, S_OK},  // a caller that passes the name by value, as VBScript does
      {L"ResetFilter", nullptr, S_OK},
      {L"refreshtabs", nullptr, S_OK},  // names are matched regardless of letter case
      {L"SetView", nullptr, DISP_E_BADPARAMCOUNT},
      {L"Refresh", nullptr, DISP_E_UNKNOWNNAME},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(testing::Message() << call.name << (call.arg != nullptr ? " with" : " without"));
    DISPPARAMS args{call.arg, nullptr, call.arg != nullptr ? 1u : 0u, 0};
    EXPECT_EQ(CallByName(control, call.name, args), call.expected);
  }
  EXPECT_STREQ(view, L"Messages");
  SysFreeString(view);
  EXPECT_EQ(control->Release(), 0u);
}

}  // namespace
