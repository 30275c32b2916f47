/*
 * Caches decoded note pictures by local file path. LocalPath turns a picture's src into a drive
 * path on this machine or refuses it; GetSize and Draw look that path up through Find, which
 * decodes a file it has not seen and decodes again when the file's write time or size has changed.
 * Trim then drops the pixels of the least recently touched entries until the held bytes fit
 * m_maxBytes, keeping each entry's natural size. Decoded pixels are charged to m_budget as an
 * entry's cost, which is given back when the entry is erased or decoded again.
 */
#include "notes/CNotePictures.h"

#include "imaging/CRasterImage.h"
#include "notes/CHtmlEditor.h"
#include "notes/CNoteParser.h"
#include "notes/CNotePhotoDecoder.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

// One cached file. written and fileBytes are compared with the file on every Find. An entry with
// ok false is kept, so a file that failed is not read again until it changes. place is valid only
// while recent is true.
struct CNotePictures::Entry {
    FILETIME written{};
    unsigned long long fileBytes = 0;
    bool ok = false;
    SIZE natural{};
    std::unique_ptr<CRasterImage> image; // null while the pixels are dropped
    size_t bytes = 0;                    // of image
    unsigned long long cost = 0;         // pixels it took of the budget
    bool recent = false;                 // listed in m_recent
    std::list<std::wstring>::iterator place;
};

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

// "C:\x" or "C:/x" with an ASCII drive letter; "C:x" and "\\server\x" are not.
bool IsDriveAbsolute(const std::wstring& s)
{
    return s.size() >= 3 && std::iswalpha(s[0]) && s[0] < 0x80 && s[1] == L':' &&
           (s[2] == L'\\' || s[2] == L'/');
}

// The scheme of an address ("http" of "http://..."), lower case; empty when
// it has none. A drive letter is no scheme. Blanks inside the scheme do not
// hide it, as they do not from a browser.
std::wstring SchemeOf(const std::wstring& s)
{
    std::wstring scheme;
    for (wchar_t c : s) {
        // Blanks and control characters are skipped, so "ht tp:" still gives "http".
        if (c <= L' ')
            continue;
        // One character before the colon is a drive letter, so "C:/a.png" has no scheme.
        if (c == L':')
            return scheme.size() >= 2 ? scheme : std::wstring();
        // Any other character means a later colon ends no scheme: "a/b:c" has none.
        if (!(std::iswalnum(c) || c == L'+' || c == L'-' || c == L'.') || c >= 0x80)
            return std::wstring();
        scheme += static_cast<wchar_t>(std::towlower(c));
    }
    return std::wstring();
}

// The path part of a URL: no query or fragment, %XX escapes decoded as UTF-8.
std::wstring UrlPath(const std::wstring& url)
{
    std::wstring s = url.substr(0, url.find_first_of(L"?#"));
    if (s.find(L'%') == std::wstring::npos)
        return s;
    // Escapes are decoded over the UTF-8 bytes, so the escaped bytes of one multi-byte character
    // come back as that one character.
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr,
                                  nullptr);
    std::string utf8(static_cast<size_t>(std::max(0, n)), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &utf8[0], n, nullptr,
                              nullptr);
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A '%' without two hex digits after it is kept as it is.
        if (utf8[i] == '%' && i + 2 < utf8.size() && isxdigit(static_cast<unsigned char>(utf8[i + 1])) &&
            isxdigit(static_cast<unsigned char>(utf8[i + 2]))) {
            bytes += static_cast<char>(std::stoi(utf8.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += utf8[i];
        }
    }
    n = ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(std::max(0, n)), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &out[0], n);
    return out;
}

// "file:///C:/a.png", "file:/C:/a.png", "file:C:/a.png" and
// "file://localhost/C:/a.png" name C:\a.png; anything else after file: is
// refused (the forms naming other machines never get here).
std::wstring FilePathOfUrl(const std::wstring& url)
{
    std::wstring rest = url.substr(url.find(L':') + 1);
    std::replace(rest.begin(), rest.end(), L'\\', L'/');
    size_t slashes = rest.find_first_not_of(L'/');
    if (slashes == std::wstring::npos)
        return std::wstring();
    rest = rest.substr(slashes);
    if (slashes == 2) {
        if (rest.size() < 10 || _wcsnicmp(rest.c_str(), L"localhost/", 10) != 0)
            return std::wstring();
        rest = rest.substr(10);
    }
    std::wstring path = UrlPath(rest);
    // Whatever remains after decoding must be a drive path.
    return IsDriveAbsolute(path) ? path : std::wstring();
}

// Device names open a device wherever they stand in a path ("C:\x\CON.png").
bool IsDeviceName(std::wstring name)
{
    // The extension and trailing blanks and dots do not change the device: "con .txt" becomes
    // "con", then "CON".
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && (name.back() == L' ' || name.back() == L'.'))
        name.pop_back();
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"};
    for (const wchar_t* n : kNames)
        if (name == n)
            return true;
    // COM0 to COM9 and LPT0 to LPT9.
    return name.size() == 4 && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0) &&
           name[3] >= L'0' && name[3] <= L'9';
}

// The whole file, when it is an ordinary file of at most the bound.
bool ReadPictureFile(const std::wstring& path, std::vector<BYTE>& bytes)
{
    // Sharing write access lets a file that another program holds open still be read.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // A pipe or other non-disk handle, an empty file or one over kMaxFileBytes is refused. A short
    // read also counts as a failure.
    bool ok = ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &size) && size.QuadPart > 0 &&
              static_cast<unsigned long long>(size.QuadPart) <= CNotePictures::kMaxFileBytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
             read == bytes.size();
    }
    ::CloseHandle(file);
    return ok;
}

// Lower-cased, so paths that differ only in case share one entry.
std::wstring KeyOf(std::wstring path)
{
    if (!path.empty())
        ::CharLowerBuffW(&path[0], static_cast<DWORD>(path.size()));
    return path;
}

} // namespace

CNotePictures::CNotePictures(size_t maxBytes) : m_maxBytes(maxBytes) {}

CNotePictures::~CNotePictures() = default;

// One cache for the process, made with its default bound on the first call.
std::shared_ptr<CNotePictures> CNotePictures::Shared()
{
    static const std::shared_ptr<CNotePictures> shared = std::make_shared<CNotePictures>();
    return shared;
}

// Resolves src to a full drive path, or returns empty. For example, with folder "C:\notes",
// "img/a.png" gives "C:\notes\img\a.png" and "/a.png" gives "C:\a.png". Remote addresses, other
// schemes and relative paths without a drive folder all give empty.
std::wstring CNotePictures::LocalPath(const std::wstring& src, const std::wstring& folder)
{
    size_t a = 0, b = src.size();
    while (a < b && IsBlank(src[a]))
        ++a;
    while (b > a && IsBlank(src[b - 1]))
        --b;
    const std::wstring s = src.substr(a, b - a);
    if (s.empty() || CNoteParser::IsRemoteAddress(s))
        return std::wstring();
    std::wstring path;
    const std::wstring scheme = SchemeOf(s);
    if (scheme == L"file") {
        path = FilePathOfUrl(s);
    } else if (!scheme.empty()) {
        return std::wstring(); // data:, res:, about: and every other scheme
    } else if (IsDriveAbsolute(s)) {
        path = s;
    } else if (s.size() >= 2 && s[1] == L':') {
        return std::wstring(); // "C:a.png": relative to a drive's current folder
    } else if (IsDriveAbsolute(folder)) {
        std::wstring rel = UrlPath(s);
        if (!rel.empty() && (rel[0] == L'/' || rel[0] == L'\\'))
            path = folder.substr(0, 2) + rel; // from the folder's drive root
        else if (!rel.empty())
            path = folder + (folder.back() == L'\\' || folder.back() == L'/' ? L"" : L"\\") + rel;
    }
    if (path.empty())
        return std::wstring();
    // Control characters are refused before the path reaches the file system.
    for (wchar_t c : path)
        if (c < L' ')
            return std::wstring();
    std::replace(path.begin(), path.end(), L'/', L'\\');
    // GetFullPathNameW folds "." and "..", so "C:\notes\..\x.png" becomes "C:\x.png". A result
    // that fills the buffer is taken as too long.
    wchar_t full[MAX_PATH * 4];
    DWORD n =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(sizeof(full) / sizeof(full[0])), full, nullptr);
    if (n == 0 || n >= sizeof(full) / sizeof(full[0]))
        return std::wstring();
    path.assign(full, n);
    // A drive path it must stay: no share, no device ("\\.\"), no stream ("a.png:x").
    if (!IsDriveAbsolute(path) || path[2] != L'\\' || path.find(L':', 2) != std::wstring::npos ||
        path.find(L"\\\\", 2) != std::wstring::npos)
        return std::wstring();
    // The device check covers only the last component, the file name.
    if (IsDeviceName(path.substr(path.find_last_of(L'\\') + 1)))
        return std::wstring();
    return path;
}

// Only the value "no", in any case, hides pictures. A missing value, or one too long for the
// buffer so that the read fails, counts as shown.
bool CNotePictures::InlineImagesShown()
{
    char value[16] = {};
    DWORD bytes = sizeof(value) - 1;
    if (::RegGetValueA(HKEY_CURRENT_USER, CHtmlEditor::kSettingsKey, "Display Inline Images", RRF_RT_REG_SZ,
                       nullptr, value, &bytes) != ERROR_SUCCESS)
        return true; // the setting's default
    return lstrcmpiA(value, "no") != 0;
}

// Reads the file and decodes it into entry. On success it sets cost, natural and bytes and adds
// bytes to m_heldBytes. On failure, entry.cost is left at zero, so nothing is given back twice.
bool CNotePictures::Decode(const std::wstring& path, Entry& entry)
{
    std::vector<BYTE> bytes;
    ++m_filesRead;
    if (!ReadPictureFile(path, bytes))
        return false;
    auto image = std::make_unique<CRasterImage>();
    // a picture decoded again takes again what it gave back
    m_budget.Release(entry.cost);
    entry.cost = 0;
    SIZE natural{};
    // Photographs have readers of their own here, and are not handed to the
    // probe, whose readers without a signature could take them for theirs.
    if (CNotePhotoDecoder::KindOf(bytes.data(), bytes.size()) != CNotePhotoDecoder::NotAPhoto) {
        // A photo is decoded first and charged afterwards; a refused charge fails the whole
        // decode.
        if (!CNotePhotoDecoder::Decode(bytes.data(), bytes.size(), kMaxDisplayPixels, *image, natural) ||
            !m_budget.Spend(static_cast<unsigned long long>(image->GetWidth()) * image->GetHeight()))
            return false;
    } else {
        if (!m_budget.Decode(*image, bytes.data(), static_cast<DWORD>(bytes.size()), RASTER_FORMAT_UNKNOWN))
            return false;
        natural = {static_cast<LONG>(image->GetWidth()), static_cast<LONG>(image->GetHeight())};
    }
    // The cost is the decoded size, taken before any shrink below.
    entry.cost = static_cast<unsigned long long>(image->GetWidth()) * image->GetHeight();
    // The file's bytes are freed before the shrink, so both are never held at once.
    bytes = std::vector<BYTE>();
    const unsigned long long width = image->GetWidth(), height = image->GetHeight();
    if (width == 0 || height == 0 || natural.cx <= 0 || natural.cy <= 0)
        return false;
    entry.natural = natural;
    // With four times kMaxDisplayPixels, the scale is 0.5 and each side is halved. A side never
    // goes below one pixel.
    if (width * height > kMaxDisplayPixels) {
        // The screen never shows more of it: keep only what it can.
        const double scale =
            std::sqrt(static_cast<double>(kMaxDisplayPixels) / static_cast<double>(width * height));
        const long w = std::max(1L, static_cast<long>(static_cast<double>(width) * scale));
        const long h = std::max(1L, static_cast<long>(static_cast<double>(height) * scale));
        if (!image->QIShrink(w, h))
            return false;
    }
    // A valid alpha channel adds one byte per pixel to the held size.
    entry.bytes = image->GetSize() +
                  (image->AlphaIsValid() ? static_cast<size_t>(image->GetWidth()) * image->GetHeight() : 0);
    entry.image = std::move(image);
    m_heldBytes += entry.bytes;
    return true;
}

// pixels true asks for the image too: an entry whose pixels were dropped is decoded again. With
// false, the cached natural size is enough.
CNotePictures::Entry* CNotePictures::Find(const std::wstring& path, bool pixels)
{
    const std::wstring key = KeyOf(path);
    auto found = m_entries.find(key);
    // Removes the entry's held bytes and its place in m_recent before erasing it, so Trim never
    // meets a stale iterator.
    auto forget = [this, &found]() {
        Entry& e = *found->second;
        m_heldBytes -= e.image ? e.bytes : 0;
        if (e.recent)
            m_recent.erase(e.place);
        Erase(found);
    };
    // A missing file or a directory forgets any entry for it.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (found != m_entries.end())
            forget();
        return nullptr;
    }
    const unsigned long long fileBytes =
        (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // A different write time or size means the file changed since it was read.
    if (found != m_entries.end() && (CompareFileTime(&found->second->written, &data.ftLastWriteTime) != 0 ||
                                     found->second->fileBytes != fileBytes)) {
        forget(); // the file changed since it was read
        found = m_entries.end();
    }
    if (found == m_entries.end()) {
        // At the limit, only entries without pixels are erased, so the map can still grow past
        // kMaxKnownSizes while pixels are held.
        if (m_entries.size() >= kMaxKnownSizes) {
            // Sizes only: whatever is drawn now reads its file again.
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                // next is taken first because erasing invalidates it.
                auto next = std::next(it);
                if (!it->second->image)
                    Erase(it);
                it = next;
            }
        }
        auto entry = std::make_unique<Entry>();
        entry->written = data.ftLastWriteTime;
        entry->fileBytes = fileBytes;
        entry->ok = Decode(path, *entry);
        found = m_entries.emplace(key, std::move(entry)).first;
    } else if (found->second->ok && pixels && !found->second->image) {
        found->second->ok = Decode(path, *found->second);
    }
    Entry& entry = *found->second;
    if (!entry.ok)
        return nullptr;
    Touch(key, entry);
    return &entry;
}

// Gives the cost back to the budget. Callers settle m_heldBytes and m_recent first.
void CNotePictures::Erase(std::unordered_map<std::wstring, std::unique_ptr<Entry>>::iterator found)
{
    m_budget.Release(found->second->cost);
    m_entries.erase(found);
}

// Moves an entry that holds pixels to the front of m_recent, so Trim drops it last.
void CNotePictures::Touch(const std::wstring& key, Entry& entry)
{
    if (!entry.image)
        return;
    if (entry.recent)
        m_recent.erase(entry.place);
    m_recent.push_front(key);
    entry.place = m_recent.begin();
    entry.recent = true;
}

// Drops pixels from the back of m_recent, the least recently touched. The entries stay, with their
// natural sizes.
void CNotePictures::Trim()
{
    while (m_heldBytes > m_maxBytes && !m_recent.empty()) {
        auto found = m_entries.find(m_recent.back());
        m_recent.pop_back();
        // A key that is no longer in the map is skipped.
        if (found == m_entries.end())
            continue;
        Entry& e = *found->second;
        e.recent = false;
        if (e.image) {
            m_heldBytes -= e.bytes;
            e.image.reset();
        }
    }
}

bool CNotePictures::GetSize(const std::wstring& path, SIZE& size)
{
    Entry* entry = Find(path, false);
    if (entry != nullptr)
        size = entry->natural;
    // Find may have decoded a new picture, so the bound is checked again.
    Trim();
    return entry != nullptr;
}

bool CNotePictures::Draw(HDC dc, const std::wstring& path, const RECT& rc)
{
    Entry* entry = Find(path, true);
    bool drawn = false;
    if (entry != nullptr && entry->image) {
        const long cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        const CRasterImage& image = *entry->image;
        // Scaling is asked for whenever the rectangle differs from the held image, for example
        // when a shrunk image is drawn at its natural size.
        const bool scaled =
            cx != static_cast<long>(image.GetWidth()) || cy != static_cast<long>(image.GetHeight());
        drawn = image.Draw(dc, rc.left, rc.top, cx, cy, nullptr, scaled) != 0;
    }
    Trim(); // after drawing: a picture larger than the whole bound is still drawn once
    return drawn;
}
