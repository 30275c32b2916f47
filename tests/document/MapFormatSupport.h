// Helpers for the tests of the map's XML forms: a map whose pane texts are
// its own fields, a fake marker store, a map that uses every field, and a
// full description of a map's content to compare maps by.
#pragma once

#include "MapTestSupport.h"

#include "document/CMapXmlDocument.h"
#include "document/CMarkerImageStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// The frame hands the map its panels' texts; here the map's own fields stand
// in for the panels.
class PaneMap : public TestMap {
public:
    using CMapBase::WriteSnapshot;

    CString GetPaneText(int nKind) override { return nKind == 1 ? GetNotebookText() : GetNoteHtml(); }
    void SetPaneText(int nKind, const CString& strText) override
    {
        if (nKind == 1)
            SetNotebookText(strText);
        else
            SetNoteHtml(strText);
    }
};

// A marker store with image slots for some ids; installed while it lives.
class FakeMarkerStore : public CMarkerImageStore {
public:
    explicit FakeMarkerStore(std::map<int, std::vector<BYTE>> icons) : m_icons(std::move(icons))
    {
        m_previous = Install(this);
    }
    ~FakeMarkerStore() override { Install(m_previous); }

    bool HasMarkerImage(int nId) const override { return m_icons.count(nId) != 0; }
    bool GetMarkerIcon(int nId, std::vector<BYTE>& icon) const override
    {
        auto found = m_icons.find(nId);
        if (found == m_icons.end())
            return false;
        icon = found->second;
        return true;
    }
    bool SetMarkerIcon(int nId, const std::vector<BYTE>& icon) override
    {
        m_setIds.push_back(nId);
        if (!HasMarkerImage(nId))
            return false;
        m_icons[nId] = icon;
        return true;
    }

    std::map<int, std::vector<BYTE>> m_icons;
    std::vector<int> m_setIds; // every id SetMarkerIcon was called with

private:
    CMarkerImageStore* m_previous;
};

inline std::string Hex(const std::vector<BYTE>& bytes)
{
    std::string hex;
    char pair[3];
    for (BYTE b : bytes) {
        snprintf(pair, sizeof(pair), "%02X", b);
        hex += pair;
    }
    return hex;
}

inline std::string DescribeTopic(const CMapNode& t)
{
    std::ostringstream out;
    out << "[" << t.m_text.m_strText.str() << "] code=" << t.GetCode().str()
        << " memo=" << (t.m_pMemo ? "[" + t.m_pMemo->GetText().str() + "]" : std::string("none"))
        << " hgap=" << t.m_nHgap << " vshift=" << t.m_nVshift << " type=" << t.m_nBranchStyle
        << " color=" << t.m_crText << " edge=" << t.m_crEdge << " border=" << t.m_crBranch
        << " open=" << t.m_bExpanded << " conn=" << t.m_nConn << " round=" << t.m_nBoundary
        << " size=" << t.m_nSize << " password=" << t.m_nPassword << " blink=" << t.m_nBlink
        << " font=" << t.m_strFont.str() << " runs=[" << t.m_text.m_strExtra.str() << "] side=" << t.m_nSide
        << " icon=" << t.m_icon.m_nFlag << "/" << t.m_icon.m_nValue << " tach=" << t.m_attachment.m_nFlag;
    if (t.m_attachment.m_nFlag)
        out << "/" << t.m_attachment.m_nValue << "/[" << t.m_attachment.GetText().str() << "]";
    return out.str();
}

// Everything a load, an undo or a paste restores, in a stable order.
inline std::string DescribeMap(const CMapBase& map)
{
    std::ostringstream out;
    out << "State=" << map.GetState() << " MTime=[" << map.GetMTime().str() << "] MAddr=["
        << map.GetMAddr().str() << "] MMemo=[" << map.GetMMemo().str() << "]\n";
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()}) {
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root)) {
            out << std::string(map.GetDepth(t, nullptr), ' ') << DescribeTopic(*t)
                << " decorated=" << int{t->m_nDecorated} << " indexed=" << (map.FindTopicEntry(t) != nullptr)
                << "\n";
        }
    }
    for (int i = 0; i < CMapBase::MAX_LINKS; ++i) {
        const CMapLink& l = map.GetLinks()[i];
        if (l.m_bInUse)
            out << "link " << i << " " << l.m_pStart->GetCode().str() << "->" << l.m_pEnd->GetCode().str()
                << " " << l.m_nStartGap << "," << l.m_nStartShift << "," << l.m_nEndGap << ","
                << l.m_nEndShift << " " << l.m_crColor << " [" << l.m_strLabel.str() << "] " << l.m_nStyle
                << " " << l.m_strFont.str() << " " << l.m_nSize << "\n";
    }
    for (int i = 0; i < CMapBase::MAX_CURVES; ++i) {
        const CMapCurve& c = map.GetCurves()[i];
        if (c.m_bInUse)
            out << "curve " << i << " " << c.m_pTopic->GetCode().str() << " [" << c.m_strLabel.str() << "]\n";
    }
    // Floating topics and pictures are kept in no particular order.
    std::vector<std::string> objects;
    POSITION pos = map.GetFloatIndex().GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        map.GetFloatIndex().GetNextAssoc(pos, object, record);
        auto* f = static_cast<CMapFloatNode*>(object);
        std::ostringstream line;
        line << "float [" << f->m_text.m_strText.str() << "] " << f->m_nXRef << "," << f->m_nYRef << " "
             << f->m_strFont.str() << " " << f->m_nSize << " code=" << f->GetCode().str() << " runs=["
             << f->m_text.m_strExtra.str() << "]";
        objects.push_back(line.str());
    }
    pos = map.GetPictureIndex().GetStartPosition();
    while (pos != nullptr) {
        CMapNode* object;
        CLayoutRecord* record;
        map.GetPictureIndex().GetNextAssoc(pos, object, record);
        auto* p = static_cast<CMapPicture*>(object);
        std::ostringstream line;
        line << "picture " << p->m_strType.str() << " " << p->m_nXRef << "," << p->m_nYRef << " "
             << Hex(p->m_fileBytes.Get());
        objects.push_back(line.str());
    }
    std::sort(objects.begin(), objects.end());
    for (const std::string& line : objects)
        out << line << "\n";
    return out.str();
}

// Loads the map's recovery file as the next start finds it. The map keeps
// the file open for its records, so its bytes are loaded from a copy.
inline bool LoadRecoveryFile(CMapBase& into, const CMapBase& map, CString* pSavedAs = nullptr)
{
    const std::string path = map.GetRecoveryPath().GetString();
    const std::string copy = path + ".copy.qlmr";
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    if (!testing_support::WriteFileBytes(copy, bytes.data(), bytes.size()))
        return false;
    const bool loaded = into.LoadMapFile(copy.c_str(), pSavedAs);
    ::DeleteFileA(copy.c_str());
    return loaded;
}

// What a fresh process reads from the recovery file.
inline std::string RecoveredDescription(const CMapBase& map)
{
    PaneMap recovered;
    recovered.ResetMap();
    if (!LoadRecoveryFile(recovered, map))
        return "(unreadable)";
    return DescribeMap(recovered);
}

// The text parsed by TinyXML and printed again in the same layout.
inline std::string Reprinted(const std::string& text, const char* pszIndent, const char* pszLineBreak)
{
    CMapXmlDocument document;
    EXPECT_TRUE(document.LoadFromString(text.c_str()));
    return document.PrintToString(pszIndent, pszLineBreak);
}

// The native file the map saves at the path, as text; empty when the save fails.
inline std::string SavedFileText(CMapBase& map, const std::string& path)
{
    if (!map.SaveMapFile(path.c_str()))
        return std::string();
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Every tree topic, roots included, the right tree first, each in pre-order.
inline std::vector<CMapTreeNode*> AllTopics(const CMapBase& map)
{
    std::vector<CMapTreeNode*> topics;
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()})
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root))
            topics.push_back(t);
    return topics;
}

// The tree topics a map took over from another are its own: indexed on
// their sides, and edited and deleted as any other. Leaves the trees empty.
inline void ExpectTakenTopicsAreTheMapsOwn(CMapBase& map)
{
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()}) {
        INT_PTR topics = 0;
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root))
            ++topics;
        const CLayoutIndex& index = root == map.GetRightRoot() ? map.GetRightIndex() : map.GetLeftIndex();
        EXPECT_EQ(index.GetCount(), topics);
        CMapTreeNode* added = map.AppendChild(root, "新加的", 0, FALSE);
        EXPECT_EQ(added->m_pParent, root);
        EXPECT_EQ(index.GetCount(), topics + 1);
        map.DeleteBranch(root, FALSE);
        EXPECT_EQ(index.GetCount(), 1);
    }
}

inline CMapPicture* AddPictureBytes(CMapBase& map, int x, int y, const char* type, std::vector<BYTE> bytes)
{
    return map.AddPictureFromData(x, y, bytes.data(), static_cast<DWORD>(bytes.size()), type);
}

inline void SetText(CMapBase& map, CMapTreeNode* pTopic, const CString& strText)
{
    map.SetTopicText(pTopic, strText, CMapBase::EncodeTopicText(strText, 0));
}

// A map that uses every attribute, set and object of the native file.
inline void BuildRichMap(PaneMap& map)
{
    map.SetMTime("2024-05-06 07:08");
    map.SetMAddr("会议室 \"A\"");
    map.SetMMemo("memo <&> 'x'");
    map.SetNotebookText("笔记\r\n第二行");
    map.SetNoteHtml("<p>注释 &amp; 100%</p>");

    CMapTreeNode* right = map.GetRightRoot();
    CMapTreeNode* left = map.GetLeftRoot();
    SetText(map, right, "中心\n主题");
    for (CMapTreeNode* root : {right, left}) {
        root->m_pMemo.reset(new CTopicMemo("中心备注"));
        root->m_strFont = "黑体";
        root->m_nSize = 150;
        root->m_nBoundary = 1;
        root->m_nHgap = 5;
    }

    CMapTreeNode* a = map.AppendChild(right, "两行\r\n文本", 0, FALSE);
    a->m_pMemo.reset(new CTopicMemo("备注 \"引号\"\n第二行"));
    a->m_icon.m_nFlag = 1;
    a->m_icon.m_nValue = 1801;
    a->m_attachment.m_nFlag = 1;
    a->m_attachment.m_nValue = 158;
    a->m_attachment.SetText("c:\\docs\\a&b.doc");
    a->m_nHgap = -12;
    a->m_nVshift = 34;
    a->m_nBranchStyle = 3;
    a->m_crText = RGB(255, 128, 0);
    a->m_crEdge = RGB(1, 2, 3);
    a->m_bExpanded = 0;
    a->m_nConn = 1;
    a->m_nBoundary = 1;
    a->m_nSize = 80;
    a->m_nPassword = 1;
    a->SetBlink(true);
    a->m_strFont = "楷体";
    CMapTreeNode* a1 = map.AppendChild(a, "a < b & c > d", 0, FALSE);
    a1->m_icon.m_nFlag = 1;
    a1->m_icon.m_nValue = 7;
    CMapTreeNode* a11 = map.AppendChild(a1, "say \"hi\" it's", 0, FALSE);
    CMapTreeNode* a2 = map.AppendChild(a, "&#x41; stays as typed\ttab", 0, FALSE);
    // colours typed in the editor, and a text in the colour the format page gave it
    a2->m_text.m_strExtra = "000001#FF0000002005#0000C0";
    CMapTreeNode* b = map.AppendChild(left, "左边", 0, FALSE);
    b->m_crText = RGB(0, 160, 0);
    b->m_text.m_strExtra = CMapBase::EncodeTopicText(b->m_text.m_strText, b->m_crText);
    CMapTreeNode* b1 = map.AppendChild(b, "100% done", 0, FALSE);
    b1->m_attachment.m_nFlag = 1;
    b1->m_attachment.m_nValue = 158;
    b1->m_attachment.SetText("http://example.org/?a=1&b=2");

    CMapLink* link = AddLink(map, a11, b1);
    link->m_nStartGap = 10;
    link->m_nStartShift = -20;
    link->m_nEndGap = 30;
    link->m_nEndShift = -40;
    link->m_crColor = RGB(10, 20, 30);
    link->m_strLabel = "关联\n两行";
    link->m_nStyle = 2;
    link->m_strFont = "宋体";
    link->m_nSize = 120;
    AddLink(map, right, a2);
    AddCurve(map, a)->m_strLabel = "修饰 <1>";
    AddCurve(map, b1);

    CMapFloatNode* f = map.AddFloatingTopic(-50, 60, "浮动\n节点", 0);
    f->m_strFont = "隶书";
    f->m_nSize = 90;
    f->m_text.m_strExtra = "000001#00FF00\n000003#0000FF";
    CMapFloatNode* g = map.AddFloatingTopic(5, 6, "", 0);
    // lines to and between floating topics
    CMapLink* toFloat = AddLink(map, a1, f);
    toFloat->m_strLabel = "到浮动";
    toFloat->m_nEndGap = -7;
    AddLink(map, f, g)->m_nStyle = 1;

    const char* types[] = {"BMP", "GIF", "PNG", "ICO", "WMF"};
    for (int i = 0; i < 5; ++i)
        AddPictureBytes(map, 100 + i, -100 - i, types[i], {static_cast<BYTE>(i), 0x00, 0xFF, 0x7F, 0x80});
}

// A 24-bit BMP file of cx x cy pixels.
inline std::vector<BYTE> BmpFile(int cx, int cy)
{
    const DWORD stride = (static_cast<DWORD>(cx) * 3 + 3) & ~3u;
    std::vector<BYTE> file(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + stride * cy);
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    header.bfSize = static_cast<DWORD>(file.size());
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = cx;
    info.biHeight = cy;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::memcpy(file.data(), &header, sizeof(header));
    std::memcpy(file.data() + sizeof(header), &info, sizeof(info));
    for (size_t i = header.bfOffBits; i < file.size(); ++i)
        file[i] = static_cast<BYTE>(i * 7);
    return file;
}
