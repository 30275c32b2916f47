// CImportedMap: a map that an importer fills apart from the map that will
// show it, on whatever thread read the file (CMapFormat::FillApart), for
// that map to take over once it has been emptied (CMapBase::TakeFilledFrom).
// It has no window and is never shown.
#pragma once

#include "document/CMapBase.h"

class CImportedMap : public CMapBase {
public:
    CImportedMap() = default;
};
