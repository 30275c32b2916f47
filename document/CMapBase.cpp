// The map holder: construction, reset, floating topics and the queries over
// the whole map. The tree operations are in CMapBaseTree.cpp.
#include "document/CMapBase.h"

#include "document/ColorText.h"
#include "document/SafeFile.h"
#include "framework/CFileDialog.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const CENTRAL_TEXT = "我的思维导图";

// Colours handed to new main branches in turn.
const COLORREF BRANCH_PALETTE[CMapBase::PALETTE_SIZE] = {
    0x8080FF, 0x80FF00, 0xFF8000, 0x4080FF, 0x808000, 0x400080, 0x008000, 0xFF0000,
    0x800080, 0x004080, 0xFF8080, 0xFF0080, 0x404080, 0x408000, 0x800040, 0x808040,
};

} // namespace

CMapBase::CMapBase()
{
    std::copy(std::begin(BRANCH_PALETTE), std::end(BRANCH_PALETTE), m_palette);
    InitMap();
}

CMapBase::~CMapBase()
{
    // Deleting a root's branch moves a selection inside it onto the root; once
    // the left root is gone that pointer would be followed by the right
    // root's delete.
    m_pSelectedTopic = nullptr;
    for (CMapTreeNode* root : {m_pLeftRoot, m_pRightRoot}) {
        DeleteBranch(root, FALSE);
        delete root;
    }
    DeleteAllFloatingTopics(FALSE);
    DeleteAllPictures(FALSE);
}

CString CMapBase::GetPaneText(int /*nKind*/)
{
    return "CALL ERROR";
}

void CMapBase::SetPaneText(int /*nKind*/, const CString& /*strText*/) {}

void CMapBase::InitMap()
{
    m_nPaletteCounter = 0;
    m_pSelectedLink = nullptr;
    m_pDraggedFloatTopic = nullptr;
    m_pDraggedPicture = nullptr;
    for (CMapLink& link : m_links)
        link.Free();
    m_nState = 1;
    m_nViewWord0 = 0;
    m_nViewWord1 = 1;
    m_nZoom = 100;
    m_strNotebookText.Empty();
    m_strNoteHtml.Empty();
    m_pLeftRoot = CreateRoot(CMapNode::SIDE_LEFT);
    m_pRightRoot = CreateRoot(CMapNode::SIDE_RIGHT);
    m_pSelectedTopic = m_pRightRoot;
    m_historyKeeper.Begin();
}

CMapTreeNode* CMapBase::CreateRoot(int nSide)
{
    auto* root = new CMapTreeNode;
    root->m_crText = ROOT_TEXT_COLOR;
    ResetRoot(root, nSide);
    return root;
}

// What a reset gives a root back; the root keeps its code, text colour,
// font, size, offsets, memo and flags.
void CMapBase::ResetRoot(CMapTreeNode* pRoot, int nSide)
{
    StoreText(pRoot, CENTRAL_TEXT, EncodeTopicText(CENTRAL_TEXT, ROOT_TEXT_COLOR));
    pRoot->m_nVisiblePhase = 1;
    pRoot->m_nSide = nSide;
    pRoot->m_icon.m_nFlag = 0;
    pRoot->m_attachment.m_nFlag = 0;
    pRoot->m_pParent = pRoot->m_pNextSibling = pRoot->m_pFirstChild = nullptr;
    ++m_nShapeSerial;
    pRoot->m_nDecorated = 0;
    pRoot->m_crBranch = CMapNode::DEFAULT_BRANCH_COLOR;
    IndexOfSide(nSide).Add(pRoot);
}

void CMapBase::ResetMap()
{
    m_nPaletteCounter = 0;
    for (CMapLink& link : m_links)
        FreeLink(link);
    for (CMapCurve& curve : m_curves)
        curve.Free();
    m_nZoom = 100;
    m_nViewWord0 = 0;
    m_nViewWord1 = 1;
    DeleteBranch(m_pRightRoot, FALSE);
    DeleteBranch(m_pLeftRoot, FALSE);
    DeleteAllFloatingTopics(FALSE);
    DeleteAllPictures(FALSE);
    m_pictureBudget.Reset();
    FreeIndexEntries();
    m_strNotebookText.Empty();
    m_strNoteHtml.Empty();
    m_pSelectedLink = nullptr;
    m_pDraggedFloatTopic = nullptr;
    m_nState = 1;
    m_strMTime.Empty();
    m_strMAddr.Empty();
    m_strMMemo.Empty();
    ResetRoot(m_pLeftRoot, CMapNode::SIDE_LEFT);
    ResetRoot(m_pRightRoot, CMapNode::SIDE_RIGHT);
    m_pSelectedTopic = m_pRightRoot;
    OnMapReset();
    InvalidateMap();
}

CString CMapBase::EncodeTopicText(const CString& strText, COLORREF color)
{
    return EncodeColorRuns(strText, color);
}

CString CMapBase::GetTextLine(const CString& strText, int n)
{
    return ::GetTextLine(strText, n);
}

void CMapBase::SetTopicText(CMapTreeNode* pTopic, const CString& strText, const CString& strEncoded)
{
    if (!IsRootTopic(pTopic)) {
        StoreText(pTopic, strText, strEncoded);
        return;
    }
    StoreText(m_pLeftRoot, strText, strEncoded);
    StoreText(m_pRightRoot, strText, strEncoded);
}

void CMapBase::StoreText(CMapNode* pTopic, CString strText, CString strEncoded)
{
    pTopic->m_text.m_strText = std::move(strText);
    pTopic->m_text.m_strExtra = std::move(strEncoded);
    pTopic->m_text.m_nFlag = 1;
}

COLORREF CMapBase::TakePaletteColor()
{
    return m_palette[m_nPaletteCounter++ % PALETTE_SIZE];
}

int CMapBase::GetTopicState(const CMapNode* pTopic) const
{
    return (pTopic == m_pSelectedTopic ? 1 : 0) | (pTopic->m_bExpanded ? 2 : 0);
}

CString CMapBase::GetTopicText(const CMapNode* pTopic) const
{
    return pTopic != nullptr ? pTopic->m_text.m_strText : CString();
}

CString CMapBase::GetMapTitle() const
{
    return GetTopicText(m_nState == 1 ? m_pRightRoot : m_pLeftRoot);
}

CMapTreeNode* CMapBase::FindTopicByCode(LPCSTR pszCode) const
{
    for (const CLayoutIndex* index : {&m_rightIndex, &m_leftIndex}) {
        if (CMapNode* topic = index->FindEntry(
                [&](CMapNode* other, CLayoutRecord*) { return strcmp(other->GetCode(), pszCode) == 0; }))
            return static_cast<CMapTreeNode*>(topic);
    }
    return nullptr;
}

CLayoutRecord* CMapBase::FindTopicEntry(const CMapTreeNode* pTopic) const
{
    CLayoutRecord* record = m_rightIndex.Find(pTopic);
    return record != nullptr ? record : m_leftIndex.Find(pTopic);
}

CLayoutRecord* CMapBase::FindLinkEndEntry(const CMapNode* pTopic) const
{
    if (CLayoutRecord* record = m_floatIndex.Find(pTopic))
        return record;
    CLayoutRecord* record = m_rightIndex.Find(pTopic);
    return record != nullptr ? record : m_leftIndex.Find(pTopic);
}

bool CMapBase::IsLinkEndShown(const CMapNode* pTopic) const
{
    if (pTopic == nullptr)
        return false;
    if (IsFloatingTopic(pTopic))
        return true;
    const CLayoutRecord* record = FindLinkEndEntry(pTopic);
    return record != nullptr && IsTopicVisible(static_cast<const CMapTreeNode*>(pTopic));
}

void CMapBase::ResetTopicOffsets()
{
    for (const CLayoutIndex* index : {&m_rightIndex, &m_leftIndex})
        index->ForEachEntry([](CMapNode* topic, CLayoutRecord*) { topic->m_nHgap = topic->m_nVshift = 0; });
}

void CMapBase::ClearClipTexts()
{
    m_strClipXml.Empty();
    m_strClipOutline.Empty();
}

void CMapBase::FreeIndexEntries()
{
    m_leftIndex.RemoveAll();
    m_rightIndex.RemoveAll();
    m_floatIndex.RemoveAll();
    m_pictureIndex.RemoveAll();
}

CMapFloatNode* CMapBase::AddFloatingTopic(int x, int y, const CString& strText, COLORREF color)
{
    auto* topic = new CMapFloatNode;
    topic->m_nXRef = x;
    topic->m_nYRef = y;
    StoreText(topic, strText, EncodeTopicText(strText, color));
    m_floatIndex.Add(topic);
    InvalidateMap();
    return topic;
}

void CMapBase::MakeFloatingCodeUnique(CMapFloatNode* pTopic)
{
    const auto taken = [this, pTopic]() {
        const CString code = pTopic->GetCode();
        return FindTopicByCode(code) != nullptr ||
               m_floatIndex.FindEntry([&](CMapNode* other, CLayoutRecord*) {
                   return other != pTopic && other->GetCode() == code;
               }) != nullptr;
    };
    while (taken())
        pTopic->NewCode();
}

void CMapBase::DeleteFloatingTopic(CMapFloatNode* pTopic, BOOL bRepaint)
{
    DeleteObject(pTopic, m_floatIndex, bRepaint);
}

void CMapBase::DeleteObject(CMapNode* pObject, CLayoutIndex& index, BOOL bRepaint)
{
    if (pObject == nullptr)
        return;
    if (m_pDraggedFloatTopic == pObject)
        m_pDraggedFloatTopic = nullptr;
    if (m_pDraggedPicture == pObject)
        m_pDraggedPicture = nullptr;
    // a floating topic takes its lines with it, as a tree topic does
    FreeLinksOf(pObject);
    OnObjectDeleted(pObject);
    index.Remove(pObject);
    delete pObject;
    RepaintIf(bRepaint);
}

void CMapBase::DeleteAllFloatingTopics(BOOL bRepaint)
{
    DeleteAllObjects(m_floatIndex);
    m_pDraggedFloatTopic = nullptr;
    RepaintIf(bRepaint);
}

void CMapBase::DeleteAllObjects(CLayoutIndex& index)
{
    index.ForEachEntry([this](CMapNode* object, CLayoutRecord*) {
        FreeLinksOf(object);
        OnObjectDeleted(object);
        delete object;
    });
    index.RemoveAll();
}

namespace {

struct PictureType {
    const char* name;
    DWORD format;
};
const PictureType PICTURE_TYPES[] = {{"BMP", RASTER_FORMAT_BMP},
                                     {"ICO", RASTER_FORMAT_ICO},
                                     {"GIF", RASTER_FORMAT_GIF},
                                     {"WMF", RASTER_FORMAT_WMF},
                                     {"PNG", RASTER_FORMAT_PNG}};

// The open-file dialog's filter entries, in order, and the type each stands
// for. The first, where the dialog opens, shows every kind; a file chosen
// there is of the type its content says, else its extension.
const char* const PICTURE_FILTER =
    "图像格式文件(*.wmf;*.bmp;*.ico;*.gif;*.png)|*.wmf;*.bmp;*.ico;*.gif;*.png|"
    "图像格式文件(*.wmf)|*.wmf|图像格式文件(*.bmp)|*.bmp|图像格式文件(*.ico)|*.ico|"
    "图像格式文件(*.gif)|*.gif|图像格式文件(*.png)|*.png||";
const char* const FILTER_TYPES[] = {nullptr, "WMF", "BMP", "ICO", "GIF", "PNG"};

// The largest picture file kept with the map (its file carries it as hex).
constexpr size_t MAX_PICTURE_FILE_BYTES = 64u * 1024 * 1024;

// The codec of a picture type name, in any letter case; unknown when none.
DWORD PictureFormatOf(const CString& strType)
{
    for (const PictureType& type : PICTURE_TYPES) {
        if (strType.CompareNoCase(type.name) == 0)
            return type.format;
    }
    return RASTER_FORMAT_UNKNOWN;
}

// The type name of a decoded image, or the fallback when its codec is none
// of the picture types.
CString PictureTypeOf(const CRasterImage& image, const CString& strFallback)
{
    for (const PictureType& type : PICTURE_TYPES) {
        if (image.GetType() == type.format)
            return type.name;
    }
    return strFallback;
}

// Decodes a picture's bytes as its type names them and, when they are not of
// that type (a file dialog's filter says what the user picked, not what the
// file is), by their content. Returns the picture's type: the one its bytes
// turned out to be, else the name as it was given.
CString DecodePicture(CPixelBudget& budget, CRasterImage& image, BYTE* pData, DWORD nSize,
                      const CString& strType)
{
    const DWORD named = PictureFormatOf(strType);
    if (named != RASTER_FORMAT_UNKNOWN && budget.Decode(image, pData, nSize, named))
        return PictureTypeOf(image, strType);
    if (nSize > 0 && budget.Decode(image, pData, nSize, RASTER_FORMAT_UNKNOWN))
        return PictureTypeOf(image, strType);
    return strType;
}

bool IsSlotIndex(int n)
{
    return n >= 0 && n < CMapBase::MAX_PICTURE_SLOTS;
}

} // namespace

int CMapBase::FindFreePictureSlot() const
{
    for (int i = 0; i < MAX_PICTURE_SLOTS; ++i) {
        if (!m_pictureSlots[i].m_bInUse)
            return i;
    }
    return -1;
}

CMapPicture* CMapBase::NewPicture(int x, int y, const CString& strType)
{
    auto* picture = new CMapPicture;
    picture->m_nXRef = x;
    picture->m_nYRef = y;
    picture->m_strType = strType;
    return picture;
}

CMapPicture* CMapBase::EnterPicture(CMapPicture* pPicture)
{
    m_pictureIndex.Add(pPicture);
    InvalidateMap();
    return pPicture;
}

CMapPicture* CMapBase::AddPicture(int x, int y, int nSlot)
{
    CMapPicture* picture = NewPicture(x, y, CString());
    // A damaged snapshot may name any number: only a real slot is used.
    if (IsSlotIndex(nSlot)) {
        picture->m_image = m_pictureSlots[nSlot].m_image;
        picture->m_fileBytes = m_pictureSlots[nSlot].m_fileBytes;
        picture->m_nSlot = nSlot;
    }
    return EnterPicture(picture);
}

CMapPicture* CMapBase::AddPictureFromData(int x, int y, BYTE* pData, DWORD nSize, const CString& strType)
{
    return AddPictureFromBytes(x, y, std::vector<BYTE>(pData, pData + nSize), strType);
}

CMapPicture* CMapBase::AddPictureFromBytes(int x, int y, std::vector<BYTE> bytes, const CString& strType)
{
    CMapPicture* picture = NewPicture(x, y, strType);
    // The codecs read from a buffer even when it has no bytes.
    BYTE none = 0;
    CRasterImage image;
    picture->m_strType = DecodePicture(m_pictureBudget, image, bytes.empty() ? &none : bytes.data(),
                                       static_cast<DWORD>(bytes.size()), strType);
    picture->m_image = CPictureImage(std::move(image));
    picture->m_fileBytes = CPictureBytes(std::move(bytes));
    const int slot = FindFreePictureSlot();
    if (slot >= 0) {
        m_pictureSlots[slot].m_bInUse = 1;
        m_pictureSlots[slot].m_strType = picture->m_strType;
        m_pictureSlots[slot].m_image = picture->m_image;
        m_pictureSlots[slot].m_fileBytes = picture->m_fileBytes;
        picture->m_nSlot = slot;
    }
    return EnterPicture(picture);
}

CMapPicture* CMapBase::AddPictureFromFile(int x, int y)
{
    const int slot = FindFreePictureSlot();
    if (slot < 0)
        return nullptr;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_NOCHANGEDIR | OFN_HIDEREADONLY, PICTURE_FILTER, this);
    dialog.m_ofn.nFilterIndex = 1;
    if (dialog.DoModal() != IDOK)
        return nullptr;
    const CString path = dialog.GetPathName();
    const int entry = static_cast<int>(dialog.m_ofn.nFilterIndex) - 1;
    CString type;
    if (entry >= 0 && entry < static_cast<int>(std::size(FILTER_TYPES)) && FILTER_TYPES[entry] != nullptr) {
        type = FILTER_TYPES[entry];
    } else {
        const int dot = path.ReverseFind('.');
        CString extension = dot >= 0 ? path.Mid(dot + 1) : CString();
        if (PictureFormatOf(extension) != RASTER_FORMAT_UNKNOWN)
            type = extension.MakeUpper();
    }
    // The picture is saved from its file's bytes: a file that cannot be read
    // whole would be dropped silently by the next save, so it is refused.
    std::string bytes;
    if (!Report(ReadWholeFile(path, MAX_PICTURE_FILE_BYTES, bytes)))
        return nullptr;
    if (bytes.empty()) {
        Report(FileStatus::EmptyFile);
        return nullptr;
    }
    CMapPictureSlot& target = m_pictureSlots[slot];
    target.m_bInUse = 1;
    target.m_strSourcePath = path;
    target.m_fileBytes = CPictureBytes(std::vector<BYTE>(bytes.begin(), bytes.end()));
    std::string().swap(bytes);
    target.m_image = CPictureImage(); // nothing of the slot's last picture stays
    // The codecs take a writable buffer but only read it.
    CRasterImage image;
    target.m_strType = DecodePicture(m_pictureBudget, image, const_cast<BYTE*>(target.m_fileBytes.GetData()),
                                     static_cast<DWORD>(target.m_fileBytes.GetSize()), type);
    target.m_image = CPictureImage(std::move(image));
    CMapPicture* picture = NewPicture(x, y, target.m_strType);
    picture->m_image = target.m_image;
    picture->m_fileBytes = target.m_fileBytes;
    picture->m_nSlot = slot;
    return EnterPicture(picture);
}

void CMapBase::DeletePicture(CMapPicture* pPicture, BOOL bRepaint)
{
    if (pPicture != nullptr && IsSlotIndex(pPicture->m_nSlot))
        m_pictureSlots[pPicture->m_nSlot].m_bInUse = 0;
    DeleteObject(pPicture, m_pictureIndex, bRepaint);
}

void CMapBase::DeleteAllPictures(BOOL bRepaint)
{
    DeleteAllObjects(m_pictureIndex);
    m_pDraggedPicture = nullptr;
    RepaintIf(bRepaint);
}

void CMapBase::OnMapChanged()
{
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}
