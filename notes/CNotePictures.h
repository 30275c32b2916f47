// CNotePictures: the pictures that notes and pages show, read from files on
// this machine with the program's own codecs (BMP, GIF, PNG, ICO, TGA, PCX,
// WBMP, WMF/EMF) and, for display only, JPEG and TIFF (CNotePhotoDecoder),
// and kept in a cache of bounded size.
//
// A picture's address is turned into a local path first (LocalPath): only a
// file on this machine is ever opened. An address of another machine (http:,
// https:, ftp:, file://host, \\host, //host), an inline data: address and
// every other scheme give no path, and the view draws the picture's box. A
// picture of more than kMaxDisplayPixels is shrunk as soon as it is decoded,
// so that what the cache holds is what the screen can use. The cache drops
// the pixels of the pictures drawn longest ago once the pixels it holds pass
// its byte bound, but keeps every picture's size: laying a note out again
// never decodes a picture for its size twice.
//
// Everything runs on the user-interface thread.
#pragma once

#include "imaging/CPixelBudget.h"

#include <windows.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CRasterImage;

class CNotePictures {
public:
    static constexpr size_t kDefaultBytes = 64u << 20;
    static constexpr unsigned long long kMaxDisplayPixels = 4ull << 20;
    // A larger file is not read: no picture a note shows needs it.
    static constexpr unsigned long long kMaxFileBytes = 64ull << 20;
    // Sizes of pictures whose pixels were dropped, kept up to this many.
    static constexpr size_t kMaxKnownSizes = 4096;
    // The most pixels the pictures known to the cache decode to together,
    // before any shrinking: what drawing them all once may cost. Past it a
    // picture shows as its box.
    static constexpr unsigned long long kPixelBudget = 1ull << 26;

    explicit CNotePictures(size_t maxBytes = kDefaultBytes);
    ~CNotePictures();
    CNotePictures(const CNotePictures&) = delete;
    CNotePictures& operator=(const CNotePictures&) = delete;

    // The cache the program's views share.
    static std::shared_ptr<CNotePictures> Shared();

    // The file on this machine that a picture address names, relative
    // addresses taken from folder (the folder of the map or page; empty:
    // none); empty when the address is not one this program opens.
    static std::wstring LocalPath(const std::wstring& src, const std::wstring& folder);
    // Whether the note editor's stored setting lets pictures be shown
    // ("Display Inline Images" other than "no").
    static bool InlineImagesShown();

    // The picture's own size; false when the file cannot be shown.
    bool GetSize(const std::wstring& path, SIZE& size);
    // Draws the picture stretched into rc; false (nothing drawn) when the
    // file cannot be shown.
    bool Draw(HDC dc, const std::wstring& path, const RECT& rc);

    // The bytes of pixels held now.
    size_t GetHeldBytes() const { return m_heldBytes; }
    // Files read since the cache was made.
    size_t GetFilesRead() const { return m_filesRead; }

private:
    struct Entry;
    // The entry of the file as it is on disk now (read again when it
    // changed); null when it cannot be shown. With pixels true the entry's
    // pixels are there too.
    Entry* Find(const std::wstring& path, bool pixels);
    bool Decode(const std::wstring& path, Entry& entry);
    void Touch(const std::wstring& key, Entry& entry);
    // Drops pixels, the oldest drawn first, down to the byte bound.
    void Trim();

    // Forgets an entry, giving its pixels back to the budget.
    void Erase(std::unordered_map<std::wstring, std::unique_ptr<Entry>>::iterator found);

    size_t m_maxBytes;
    CPixelBudget m_budget{kPixelBudget};
    size_t m_heldBytes = 0;
    size_t m_filesRead = 0;
    std::unordered_map<std::wstring, std::unique_ptr<Entry>> m_entries;
    std::list<std::wstring> m_recent; // keys of entries with pixels, the latest drawn first
};
