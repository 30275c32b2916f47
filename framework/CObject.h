// CObject: the root of the framework's classes, with run-time class
// information for the classes that declare it.
#pragma once

#include "framework/AfxTypes.h"

// Forward-declared so CRuntimeClass can name the factory's return type.
class CObject;

// Describes one class: its name, its base class and, for classes that can be
// made by name, a factory.
struct CRuntimeClass {
    // The class name as the macros stringize it, e.g. "CPen" for IMPLEMENT_DYNAMIC(CPen,
    // CGdiObject).
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    // Null for classes made with IMPLEMENT_DYNAMIC; set to the class's CreateObject by
    // IMPLEMENT_DYNCREATE.
    CObject* (*m_pfnCreateObject)();
    // Null for classCObject, which ends the chain IsDerivedFrom walks.
    const CRuntimeClass* m_pBaseClass;

    // Returns null instead of calling through a null factory, so asking a DYNAMIC-only class for
    // an object yields null.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

class CObject {
public:
    // Virtual so that an object from CreateObject can be deleted through its CObject pointer.
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;

protected:
    // Protected: only derived classes construct a CObject.
    CObject() = default;
};

// Token-pastes the name: RUNTIME_CLASS(CPen) is &CPen::classCPen.
#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Uses override, so the class must derive from CObject; it leaves the members that follow it
// public.
#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

// Defines the static description (name, size, factory, base) and the override that returns it;
// shared by the two IMPLEMENT macros.
#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                                         \
    const CRuntimeClass class_name::class##class_name = {#class_name, sizeof(class_name), pfnNew,            \
                                                         RUNTIME_CLASS(base_class_name)};                    \
    const CRuntimeClass* class_name::GetRuntimeClass() const                                                 \
    {                                                                                                        \
        return RUNTIME_CLASS(class_name);                                                                    \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

// The class needs a default constructor, since CreateObject is new class_name.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject()                                                                      \
    {                                                                                                        \
        return new class_name;                                                                               \
    }                                                                                                        \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, &class_name::CreateObject)

// The object as the given class, or null when it is not of that class.
#define DYNAMIC_DOWNCAST(class_name, object)                                                                 \
    ((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)) ? static_cast<class_name*>(object) \
                                                                          : nullptr)
