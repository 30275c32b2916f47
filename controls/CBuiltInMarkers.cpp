/*
 * Turns marker numbers into decoded 16 x 16 images taken from the running module's icon resources.
 * Get maps a marker through IconId to an icon group resource. LoadIconImage picks the group's
 * entry that best fits the size and wraps that single RT_ICON image in an icon file header of its
 * own. It then hands the result to the ICO codec, so the image keeps its alpha. Each marker is
 * tried only once: after a failed load the image stays invalid and Get returns null for it from
 * then on.
 */
#include "controls/CBuiltInMarkers.h"

#include "framework/AfxInstance.h"
#include "imaging/CRasterMemFile.h"

#include <cstring>
#include <vector>

namespace {

// The codec type that CRasterImage::Decode is given for icon file data.
const DWORD IMAGE_TYPE_ICO = 4;

#pragma pack(push, 2)
// An icon file's header and its one directory entry.
struct IconFileHeader {
    // With two-byte packing the header and its entry take 22 bytes, with no padding, so the image
    // bytes can follow at offset sizeof(IconFileHeader).
    WORD reserved, type, count;
    BYTE width, height, colours, reserved2;
    WORD planes, bitCount;
    DWORD bytes, offset;
};
// An entry of an icon group resource: the image is resource nId.
struct GroupEntry {
    // Two-byte packing keeps each entry at 14 bytes, the stride the loop in LoadIconImage steps
    // by. Default packing would pad it to 16 and misread every entry after the first.
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD nId;
};
#pragma pack(pop)

// Returns null with size 0 when the resource is not found or not loaded; size is only nonzero
// together with a loaded resource.
const void* ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, DWORD& size)
{
    HRSRC res = ::FindResourceA(module, name, type);
    HGLOBAL loaded = res != nullptr ? ::LoadResource(module, res) : nullptr;
    size = loaded != nullptr ? ::SizeofResource(module, res) : 0;
    return loaded != nullptr ? ::LockResource(loaded) : nullptr;
}

// The group's image of the size, as an icon file of one image decoded by
// the ICO codec, so that its alpha channel is kept.
bool LoadIconImage(CRasterImage& image, int nId, int nSize)
{
    HMODULE module = AfxGetResourceHandle();
    DWORD groupSize = 0;
    auto group = static_cast<const BYTE*>(
        ResourceBytes(module, MAKEINTRESOURCEA(nId), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, groupSize));
    // The 6-byte directory head (reserved, type, count) must be present before the count at offset
    // 4 is read.
    if (group == nullptr || groupSize < 6)
        return false;
    // The id of the group entry that best fits nSize x nSize; the loop below only accepts the
    // entry carrying that id.
    const int nImage = ::LookupIconIdFromDirectoryEx(const_cast<BYTE*>(group), TRUE, nSize, nSize, 0);
    WORD count = 0;
    std::memcpy(&count, group + 4, sizeof(count));
    // Stops at the count, or where the next 14-byte entry would run past the resource. For
    // example, a 34-byte group holds 6 + 2 * 14 bytes, so at most two entries are read even if the
    // count says more.
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(GroupEntry) <= groupSize; ++i) {
        GroupEntry entry;
        std::memcpy(&entry, group + 6 + i * sizeof(GroupEntry), sizeof(entry));
        if (entry.nId != nImage)
            continue;
        DWORD size = 0;
        const void* bits =
            ResourceBytes(module, MAKEINTRESOURCEA(nImage), MAKEINTRESOURCEA(3) /* RT_ICON */, size);
        if (bits == nullptr)
            return false;
        // Type 1 (icon), one image, of the RT_ICON resource's size, placed straight after this
        // 22-byte header.
        const IconFileHeader header = {0,
                                       1,
                                       1,
                                       entry.width,
                                       entry.height,
                                       entry.colours,
                                       0,
                                       entry.planes,
                                       entry.bitCount,
                                       size,
                                       sizeof(IconFileHeader)};
        // The header and the image bits must sit in one contiguous buffer for the memory stream.
        std::vector<BYTE> file(sizeof(header) + size);
        std::memcpy(file.data(), &header, sizeof(header));
        std::memcpy(file.data() + sizeof(header), bits, size);
        // The stream reads from file's buffer, so Decode has to finish before the vector goes out
        // of scope.
        CRasterMemFile stream(file.data(), static_cast<DWORD>(file.size()));
        return image.Decode(&stream, IMAGE_TYPE_ICO);
    }
    return false;
}

} // namespace

const CRasterImage* CBuiltInMarkers::Get(int n) const
{
    if (n < 0 || n >= COUNT)
        return nullptr;
    // The flag is set before loading, so a marker whose resource fails is not loaded again on
    // every draw.
    if (!m_bDecoded[n]) {
        m_bDecoded[n] = true;
        LoadIconImage(m_images[n], IconId(n), SIZE);
    }
    if (!m_images[n].IsValid())
        return nullptr;
    return &m_images[n];
}

int CBuiltInMarkers::IconId(int n)
{
    // Contiguous marker ranges map to consecutive icon ids. For example, n = 20 falls in {17, 28,
    // 445} and gives 445 + 3 = 448; n = 29 gives 482.
    struct {
        int first, last, id;
    } const runs[] = {{0, 16, 427},  {17, 28, 445}, {29, 29, 482}, {30, 32, 458},
                      {33, 38, 462}, {39, 39, 481}, {40, 49, 469}};
    for (const auto& r : runs)
        if (n >= r.first && n <= r.last)
            return r.id + n - r.first;
    // Every n from 0 to 49 falls in one of the runs, so Get never reaches this line.
    return 0;
}
