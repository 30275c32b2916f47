// The control site and window.external as COM objects.
#include "notes/CCustomControlSite.h"
#include "notes/CExternalDispatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ExternalDispatchTest, GetIDsOfNamesMapsTheSevenNamesWithExactCase)
{
    CExternalDispatch external;
    const wchar_t* names[] = {L"CB_IsOurCustomBrowser",       L"CB_Close",      L"CB_CustomFunction",
                              L"CB_CustomFunctionWithParams", L"CB_OpenWindow", L"CB_ShowModalDialog",
                              L"CB_ShowModelessDialog"};
    // The names map to ids 1 to 7 in the order listed. Only the exact case matches.
    for (int i = 0; i < 7; ++i) {
        LPOLESTR name = const_cast<LPOLESTR>(names[i]);
        DISPID id = 0;
        EXPECT_EQ(external.GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << i;
        EXPECT_EQ(id, i + 1);
    }
    // all at once, and with one unknown name among them
    LPOLESTR several[] = {const_cast<LPOLESTR>(L"CB_Close"), const_cast<LPOLESTR>(L"cb_close"),
                          const_cast<LPOLESTR>(L"CB_OpenWindow")};
    DISPID ids[3] = {0, 0, 0};
    // A single unknown name fails the whole call, yet the known names still get their ids and the
    // unknown one gets DISPID_UNKNOWN.
    EXPECT_EQ(external.GetIDsOfNames(IID_NULL, several, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    EXPECT_EQ(ids[2], 5);
    // Zero names with null arrays succeeds, while one name with a null name array is rejected.
    EXPECT_EQ(external.GetIDsOfNames(IID_NULL, nullptr, 0, 0, nullptr), S_OK);
    EXPECT_EQ(external.GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), E_INVALIDARG);
}

TEST(ExternalDispatchTest, AnswersIDispatchAndIUnknownAndNeverFreesItself)
{
    auto* external = new CExternalDispatch;
    // The count starts at 0. Each of the three successful QueryInterface calls adds one, giving 3.
    EXPECT_EQ(external->GetRefCount(), 0);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(external->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    IUnknown* again = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
    EXPECT_EQ(again, unknown) << "one identity";
    // Set to a non-null value first, so that the test proves a refused interface clears the out
    // pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(external->QueryInterface(IID_IStream, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(external->GetRefCount(), 3);
    again->Release();
    dispatch->Release();
    EXPECT_EQ(unknown->Release(), 0u);
    // Release keeps counting below zero and never frees the object, which is why the test deletes
    // it itself.
    EXPECT_EQ(external->Release(), static_cast<ULONG>(-1)) << "the count has no effect on its life";
    EXPECT_EQ(external->GetTypeInfoCount(nullptr), E_NOTIMPL);
    VARIANT result;
    VariantInit(&result);
    // Dispid 2 is CB_Close. With no arguments it succeeds and leaves the result VT_EMPTY.
    EXPECT_EQ(external->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, nullptr, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_EMPTY);
    delete external;
}

TEST(ControlSiteTest, InterfacesShareOneCountAndOneIdentity)
{
    // Freed only by the last InternalRelease, at the end of the test.
    auto* site = new CCustomControlSite;
    IDocHostUIHandler* handler = nullptr;
    ASSERT_EQ(site->InternalQueryInterface(IID_IDocHostUIHandler, reinterpret_cast<void**>(&handler)), S_OK);
    IDocHostShowUI* showUI = nullptr;
    ASSERT_EQ(handler->QueryInterface(IID_IDocHostShowUI, reinterpret_cast<void**>(&showUI)), S_OK);
    IUnknown* a = nullptr;
    IUnknown* b = nullptr;
    ASSERT_EQ(handler->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(showUI->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_EQ(a, b);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    a->Release();
    b->Release();
    showUI->Release();
    // After a, b and showUI are released, the creator's reference and the handler's remain, so
    // this AddRef returns 3.
    EXPECT_EQ(handler->AddRef(), 3u) << "the creator's and the handler's references";
    handler->Release();
    handler->Release();
    // The two Releases bring the count back to the creator's 1, and this call takes it to 0.
    EXPECT_EQ(site->InternalRelease(), 0u); // frees the site
}

TEST(ControlSiteTest, HostInfoExternalAndMessages)
{
    auto* site = new CCustomControlSite;
    IDocHostUIHandler* handler = &site->m_xDocHostUIHandler;
    DOCHOSTUIINFO info{};
    info.cbSize = sizeof(info);
    // Filled with non-default values so the test proves GetHostInfo overwrites both fields: the
    // flags become 4 and double-click becomes 0.
    info.dwFlags = 0xFFFF;
    info.dwDoubleClick = 7;
    EXPECT_EQ(handler->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, 4u);
    EXPECT_EQ(info.dwDoubleClick, 0u);
    EXPECT_EQ(handler->TranslateAccelerator(nullptr, nullptr, 0), S_FALSE);
    EXPECT_EQ(handler->ShowContextMenu(0, nullptr, nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_OK);

    CExternalDispatch external;
    // The external object is set once for every site. GetExternal returns it with one reference
    // added, and it is reset to null afterwards because the object lives on this test's stack.
    CCustomControlSite::SetExternalDispatch(&external);
    IDispatch* given = nullptr;
    EXPECT_EQ(handler->GetExternal(&given), S_OK);
    EXPECT_EQ(given, static_cast<IDispatch*>(&external));
    EXPECT_EQ(external.GetRefCount(), 1);
    given->Release();
    CCustomControlSite::SetExternalDispatch(nullptr);

    // a script alert: the program's box with "E2" and the stop icon, its answer written back
    testing_support::TakeMessageBoxes();
    LRESULT result = -5;
    // The caption and type given are ignored. The box always shows the text with caption "E2", OK
    // and the stop icon, and IDOK is written into result.
    EXPECT_EQ(site->m_xDocHostShowUI.ShowMessage(nullptr, const_cast<LPOLESTR>(L"页面提示"),
                                                 const_cast<LPOLESTR>(L"ignored"), MB_YESNO, nullptr, 0,
                                                 &result),
              S_OK);
    std::vector<testing_support::ShownMessageBox> shown = testing_support::TakeMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "页面提示");
    EXPECT_EQ(shown[0].caption, "E2");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONHAND));
    EXPECT_EQ(result, IDOK);
    // Drops the creator's only reference, which frees the site.
    site->InternalRelease();
}
