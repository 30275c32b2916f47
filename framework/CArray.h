// CArray: the framework's growable array, with MFC's index-based interface.
// Out-of-range indexes are programming errors: they assert, and the
// element-reading calls then answer with a default value instead of touching
// memory outside the array.
#pragma once

#include "framework/AfxTypes.h"
#include "framework/CObject.h"

#include <vector>

// TYPE is the stored element type and ARG_TYPE is how Add, SetAt and InsertAt take it. Elements
// live in a std::vector, so any growth can move them and invalidate references from ElementAt,
// operator[] and GetData.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;
    // Copying takes only the elements; the CObject base is built fresh rather than copied.
    CArray(const CArray& other) : CObject(), m_data(other.m_data) {}
    CArray& operator=(const CArray& other)
    {
        m_data = other.m_data;
        return *this;
    }

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_data.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialised (zero for numbers and pointers).
    void SetSize(INT_PTR nNewSize, INT_PTR /*nGrowBy*/ = -1) { m_data.resize(nNewSize < 0 ? 0 : nNewSize); }
    void RemoveAll() { m_data.clear(); }
    void FreeExtra() { m_data.shrink_to_fit(); }

    // Returns a copy. An index outside 0..GetUpperBound asserts, then yields a value-initialised
    // TYPE, for example 0 for CUIntArray.
    TYPE GetAt(INT_PTR nIndex) const { return Valid(nIndex) ? m_data[nIndex] : TYPE(); }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement)
    {
        // An out-of-range index asserts and then changes nothing; use SetAtGrow to extend the
        // array.
        if (Valid(nIndex))
            m_data[nIndex] = newElement;
    }
    TYPE& ElementAt(INT_PTR nIndex)
    {
        // With assertions compiled out, no check remains here and a bad index reaches the vector
        // directly.
        ASSERT(Valid(nIndex));
        return m_data[nIndex];
    }
    const TYPE& ElementAt(INT_PTR nIndex) const
    {
        ASSERT(Valid(nIndex));
        return m_data[nIndex];
    }
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
    const TYPE& operator[](INT_PTR nIndex) const { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_data.data(); }
    // The pointer is valid only until the next call that changes the size.
    TYPE* GetData() { return m_data.data(); }

    // Grows the array as needed.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement)
    {
        // Example: with size 2, SetAtGrow(5, x) resizes to 6, so slots 2 to 4 are
        // value-initialised and slot 5 holds x.
        if (nIndex < 0)
            return;
        if (nIndex >= GetSize())
            m_data.resize(nIndex + 1);
        m_data[nIndex] = newElement;
    }
    INT_PTR Add(ARG_TYPE newElement)
    {
        m_data.push_back(newElement);
        // The index of the new element, which is always the last one.
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& src)
    {
        // Returns the index at which src's first element lands, which is the old size.
        INT_PTR at = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return at;
    }
    void Copy(const CArray& src) { m_data = src.m_data; }
    // Inserting past the end grows the array first, as the framework does.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0)
            return;
        // Example: with size 3, InsertAt(5, x, 2) first pads to size 5, then inserts two copies of
        // x, giving size 7 with x at indexes 5 and 6.
        if (nIndex > GetSize())
            m_data.resize(nIndex);
        m_data.insert(m_data.begin() + nIndex, nCount, newElement);
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        ASSERT(nIndex >= 0 && nCount >= 0 && nIndex + nCount <= GetSize());
        if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize())
            return;
        // Example: with size 4, RemoveAt(2, 5) asserts, then the count is clipped to 2, so
        // elements 2 and 3 are removed.
        if (nIndex + nCount > GetSize())
            nCount = GetSize() - nIndex;
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    }

    typename std::vector<TYPE>::iterator begin() { return m_data.begin(); }
    typename std::vector<TYPE>::iterator end() { return m_data.end(); }
    typename std::vector<TYPE>::const_iterator begin() const { return m_data.begin(); }
    typename std::vector<TYPE>::const_iterator end() const { return m_data.end(); }

private:
    bool Valid(INT_PTR nIndex) const
    {
        ASSERT(nIndex >= 0 && nIndex < GetSize());
        // The test is repeated after the assertion so that release builds still refuse bad
        // indexes.
        return nIndex >= 0 && nIndex < GetSize();
    }

    std::vector<TYPE> m_data;
};

// These element types are passed by value, as ARG_TYPE says.
typedef CArray<void*, void*> CPtrArray;
typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<DWORD, DWORD> CDWordArray;
typedef CArray<BYTE, BYTE> CByteArray;
typedef CArray<WORD, WORD> CWordArray;
