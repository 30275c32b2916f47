// CGdiObject: owns one GDI object handle (pen, brush, font, bitmap, region,
// palette) and deletes it on destruction.
#pragma once

#include "framework/CObject.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The object that wraps the handle; a temporary one of the class that
    // fits the handle's kind (CPen for a pen...) when nobody owns it.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();
    static size_t TempMapCount();

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();

    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const { return ::GetObjectType(m_hObject); }
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
};
