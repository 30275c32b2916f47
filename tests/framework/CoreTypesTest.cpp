// Collections, geometry, run-time classes and files of the framework's core.
#include "framework/CArray.h"
#include "framework/CException.h"
#include "framework/CFile.h"
#include "framework/CMap.h"
#include "framework/CRect.h"
#include "framework/CStringArray.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CArrayTest, GrowsInsertsAndRemoves)
{
    CUIntArray a;
    // SetAtGrow extends the array to index plus one elements, here 4.
    a.SetAtGrow(3, 7); // grows with zeroed elements
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[0], 0u);
    EXPECT_EQ(a[3], 7u);
    // Inserts two copies of 5 at index 1 and shifts the rest right, giving 0,5,5,0,0,7.
    a.InsertAt(1, 5, 2);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[1], 5u);
    EXPECT_EQ(a[2], 5u);
    // Removes the first three elements, leaving 0,0,7. GetUpperBound is the last index, which is
    // size minus one.
    a.RemoveAt(0, 3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetUpperBound(), 2);
    // Index 5 lies beyond size 3, so the array grows to 5 with zero fill and then inserts, which
    // gives size 6.
    a.InsertAt(5, 9); // past the end: grows first
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[5], 9u);
}

TEST(CArrayTest, StringArrayTakesCStrings)
{
    CStringArray lines;
    lines.Add("第一行");
    lines.Add(CString("second"));
    lines.InsertAt(0, "zero");
    ASSERT_EQ(lines.GetSize(), 3);
    EXPECT_EQ(lines[1], "第一行");
    CStringArray copy;
    // Copy gives an independent array, so changing the copy leaves the original's element
    // unchanged.
    copy.Copy(lines);
    copy.SetAt(0, "changed");
    EXPECT_EQ(lines[0], "zero");
}

TEST(CMapTest, LookupAndIterate)
{
    CMapStringToString m;
    m.SetAt("b", "2");
    // operator[] creates the entry when the key is absent and then assigns to it.
    m["a"] = "1";
    m.SetAt("c", "3");
    CString v;
    ASSERT_TRUE(m.Lookup("a", v));
    EXPECT_EQ(v, "1");
    EXPECT_FALSE(m.Lookup("z", v));
    EXPECT_TRUE(m.RemoveKey("c"));
    // Removing a key that is already gone returns FALSE.
    EXPECT_FALSE(m.RemoveKey("c"));
    std::vector<CString> keys;
    // GetNextAssoc returns the pair at pos and advances pos, which becomes null after the last
    // pair.
    for (POSITION pos = m.GetStartPosition(); pos != nullptr;) {
        CString k, val;
        m.GetNextAssoc(pos, k, val);
        keys.push_back(k);
    }
    // The order checked, a before b, differs from the insertion order, so the test depends on the
    // map's iteration order for these keys.
    EXPECT_EQ(keys, (std::vector<CString>{"a", "b"}));
    CMapPtrToPtr empty;
    // An empty map gives a null start position, so a loop like the one above runs zero times.
    EXPECT_EQ(empty.GetStartPosition(), nullptr);
}

TEST(CRectTest, GeometryHelpers)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    // The centre is the midpoint: (10+110)/2 = 60 and (20+70)/2 = 45.
    EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(110, 70))); // right and bottom edges are outside
    r.InflateRect(5, 5);
    EXPECT_EQ(r, CRect(5, 15, 115, 75));
    CRect n(50, 50, 10, 10);
    // Swaps the coordinates so that left is not greater than right and top is not greater than
    // bottom.
    n.NormalizeRect();
    EXPECT_EQ(n, CRect(10, 10, 50, 50));
    // The & operator gives the intersection of the two rectangles.
    EXPECT_EQ(CRect(0, 0, 10, 10) & CRect(5, 5, 20, 20), CRect(5, 5, 10, 10));
    // A CPoint built from an LPARAM reads the low and high words as signed values, so -3 is kept.
    EXPECT_EQ(CPoint(MAKELPARAM(-3, 7)), CPoint(-3, 7));
    // Subtracting points gives a CSize: (5-2, 5-1) = (3, 4).
    EXPECT_EQ(CPoint(5, 5) - CPoint(2, 1), CSize(3, 4));
}

namespace {
// CBase supports creation from its run-time class, while CDerived supports only type checks, so
// CreateObject on CDerived returns null.
class CBase : public CObject {
    DECLARE_DYNCREATE(CBase)
};
class CDerived : public CBase {
    DECLARE_DYNAMIC(CDerived)
};
IMPLEMENT_DYNCREATE(CBase, CObject)
IMPLEMENT_DYNAMIC(CDerived, CBase)
} // namespace

TEST(CObjectTest, RunTimeClasses)
{
    CDerived d;
    EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "CDerived");
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CBase)));
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
    CBase b;
    EXPECT_FALSE(b.IsKindOf(RUNTIME_CLASS(CDerived)));
    CObject* made = RUNTIME_CLASS(CBase)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(DYNAMIC_DOWNCAST(CBase, made), nullptr);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CDerived, made), nullptr);
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CDerived)->CreateObject(), nullptr);
    // AfxThrowUserException throws a pointer, so the handler catches CException* and frees it with
    // Delete.
    try {
        AfxThrowUserException();
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CUserException)));
        e->Delete();
    }
}

TEST(CFileTest, WriteReadSeekAndModes)
{
    testing_support::TempDir dir;
    // The non-ASCII file name checks that paths pass through as multibyte text.
    CString path = dir.File("数据.bin").c_str();
    CFile f;
    // modeRead without modeCreate fails on a file that does not exist.
    EXPECT_FALSE(f.Open(path, CFile::modeRead)); // not there yet
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    EXPECT_TRUE(f.Write("hello world", 11));
    EXPECT_EQ(f.GetFileName(), "数据.bin");
    f.Close();

    ASSERT_TRUE(f.Open(path, CFile::modeRead | CFile::shareDenyWrite));
    EXPECT_EQ(f.GetLength(), 11u);
    EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
    char buf[16] = {};
    // From offset 6 only five bytes remain, so Read returns 5 and the zeroed buffer ends the
    // string. A further Read at the end returns 0.
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 5u);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(f.Read(buf, sizeof(buf)), 0u);
    EXPECT_FALSE(f.Write("x", 1)); // opened for reading only
    // others may read but not write while we hold it with shareDenyWrite
    CFile other;
    // Write access is refused while f holds the file with shareDenyWrite, but a reader asking for
    // shareDenyNone still gets in.
    EXPECT_FALSE(other.Open(path, CFile::modeWrite));
    EXPECT_TRUE(other.Open(path, CFile::modeRead | CFile::shareDenyNone));
    other.Close();
    f.Close();

    // modeNoTruncate together with modeCreate opens the existing file without emptying it.
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    EXPECT_EQ(f.GetLength(), 11u); // kept
    f.SeekToEnd();
    EXPECT_TRUE(f.Write("!", 1));
    // SetLength cuts the 12-byte file down to 5 bytes.
    EXPECT_TRUE(f.SetLength(5));
    EXPECT_EQ(f.GetLength(), 5u);
    f.Close();
    EXPECT_TRUE(CFile::Remove(path));
    // Removing a file that no longer exists fails.
    EXPECT_FALSE(CFile::Remove(path));
}
