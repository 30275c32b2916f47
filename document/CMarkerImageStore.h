// CMarkerImageStore: the custom marker images (ids 1024 and up) as the map's
// native file carries them. The images belong to the frame's marker panel;
// the frame installs its store at start-up and the document reaches the
// images only through this interface. Images travel as the bytes of an icon
// file, so the store decides how it decodes and encodes them.
#pragma once

#include "framework/AfxTypes.h"

#include <vector>

class CMarkerImageStore {
public:
    // Custom marker images, which the native file carries, have ids from here on.
    static constexpr int FIRST_CUSTOM_MARKER = 1024;

    virtual ~CMarkerImageStore() = default;

    // True when the store has an image slot for the marker id.
    virtual bool HasMarkerImage(int nId) const = 0;
    // The icon file bytes of the marker's image; false when there are none.
    virtual bool GetMarkerIcon(int nId, std::vector<BYTE>& icon) const = 0;
    // Replaces the marker's image with the icon; false, the old image kept,
    // when the id has no slot or the bytes do not decode.
    virtual bool SetMarkerIcon(int nId, const std::vector<BYTE>& icon) = 0;

    // The store the frame installed, or null (no custom markers travel).
    static CMarkerImageStore* Installed() { return s_pInstalled; }
    // Installs a store (null removes it) and returns the one it replaces.
    static CMarkerImageStore* Install(CMarkerImageStore* pStore);

private:
    static CMarkerImageStore* s_pInstalled;
};
