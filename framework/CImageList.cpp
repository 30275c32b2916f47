/*
 * Wraps a system image list handle and reaches every image list function through comctl32.dll,
 * which is looked up by name at the first call rather than linked at start. Each method passes
 * m_hImageList to the library function of the same job and returns that function's own failure
 * value when the library or function cannot be found. Create, Attach and the copy constructor path
 * fill the handle, and Detach and DeleteImageList empty it, so the destructor destroys at most one
 * list.
 */
#include "framework/CImageList.h"

#include "framework/AfxInstance.h"
#include "framework/CDC.h"
#include "framework/CSystemLibrary.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {

// A function-local static, so the library is loaded on the first image list call and then shared
// by every CImageList in the process.
CSystemLibrary& CommonControls()
{
    static CSystemLibrary library("comctl32.dll");
    return library;
}

// Calls the library's function of that name; fails as the function would
// when the library cannot be had.
#define IMAGE_LIST_CALL(name, failed, ...)                                                                   \
    [&] {                                                                                                    \
        auto* pCall = CommonControls().Get<decltype(name)>(#name);                                           \
        return pCall != nullptr ? pCall(__VA_ARGS__) : failed;                                               \
    }()

// A null CBitmap gives a null handle, which is passed on to the library function unchanged.
HBITMAP BitmapOf(const CBitmap* p)
{
    return p != nullptr ? static_cast<HBITMAP>(p->m_hObject) : nullptr;
}

} // namespace

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(IMAGE_LIST_CALL(ImageList_Create, HIMAGELIST(nullptr), cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Attach(IMAGE_LIST_CALL(ImageList_LoadImageA, HIMAGELIST(nullptr), AfxGetResourceHandle(),
                                  MAKEINTRESOURCEA(nBitmapID), cx, nGrow, crMask, IMAGE_BITMAP,
                                  LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    // A null source list fails at once, leaving this object empty and calling nothing.
    return pImageList != nullptr &&
           Attach(IMAGE_LIST_CALL(ImageList_Duplicate, HIMAGELIST(nullptr), pImageList->m_hImageList));
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // The list must be empty beforehand. A null handle is still stored, so a failed create leaves
    // the object empty and returns FALSE.
    ASSERT(m_hImageList == nullptr);
    m_hImageList = hImageList;
    return hImageList != nullptr;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    // Detached first, so the object is empty afterwards even when ImageList_Destroy fails or the
    // library is missing.
    HIMAGELIST hImageList = Detach();
    return IMAGE_LIST_CALL(ImageList_Destroy, FALSE, hImageList);
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const
{
    return IMAGE_LIST_CALL(ImageList_GetIconSize, FALSE, m_hImageList, &cx, &cy);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return IMAGE_LIST_CALL(ImageList_AddMasked, -1, m_hImageList, BitmapOf(pbmImage), crMask);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return IMAGE_LIST_CALL(ImageList_Add, -1, m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC != nullptr &&
           IMAGE_LIST_CALL(ImageList_Draw, FALSE, m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

int CImageList::GetImageCount() const
{
    return IMAGE_LIST_CALL(ImageList_GetImageCount, 0, m_hImageList);
}

int CImageList::Add(HICON hIcon)
{
    // ImageList_ReplaceIcon with index -1 appends the icon and returns its new index, or -1.
    return IMAGE_LIST_CALL(ImageList_ReplaceIcon, -1, m_hImageList, -1, hIcon);
}

BOOL CImageList::Remove(int nImage)
{
    return IMAGE_LIST_CALL(ImageList_Remove, FALSE, m_hImageList, nImage);
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return IMAGE_LIST_CALL(ImageList_SetBkColor, CLR_NONE, m_hImageList, cr);
}

HICON CImageList::ExtractIcon(int nImage)
{
    // ImageList_GetIcon makes a new icon on each call, so each returned icon is the caller's to
    // destroy.
    return IMAGE_LIST_CALL(ImageList_GetIcon, HICON(nullptr), m_hImageList, nImage, ILD_TRANSPARENT);
}
