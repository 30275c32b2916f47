// The zip layer against archives of other programs (data/, made by
// data/make-zip-fixtures.py), damaged and hostile archives, and its own
// output, which data/check-zip-output.py then tests with Python and unzip.
#include "document/ZipAccess.h"
#include "document/ZipReader.h"
#include "document/ZipWriter.h"

#include "CraftedZip.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

const DWORD kFixedUnixTime = 1623758400; // the fixtures' 2021-06-15 12:00:00 UTC

// Builds the path of a fixture under document/data/ through TestsFile, so tests name fixtures by
// file name alone.
std::string DataFile(const char* name)
{
    return testing_support::TestsFile(std::string("document/data/") + name);
}

// Deleter that hands a reader handle back to CloseZipReader, so every reader a test opens is
// closed at scope end, even when an ASSERT returns early.
struct ReaderCloser {
    void operator()(ZipHandleData* handle) const { CloseZipReader(handle); }
};
typedef std::unique_ptr<ZipHandleData, ReaderCloser> OpenedZip;

// A null password is passed through to OpenZip; the encrypted-archive tests show that opening
// succeeds without it and only unzipping reports the bad password.
OpenedZip OpenData(const char* name, LPCSTR password = nullptr)
{
    return OpenedZip(OpenZip(DataFile(name).c_str(), password));
}

// Copies the bytes one for one into a string, so entries can be compared with text literals and
// gtest prints them readably.
std::string Text(const std::vector<unsigned char>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The whole entry through a small buffer; *rc is the code of the last call.
std::vector<unsigned char> UnzipAll(ZipHandle zip, int index, DWORD* rc, DWORD chunk = 4096)
{
    // The record first: asking for it closes an entry open for unzipping.
    ZipEntryInfo info = {};
    GetZipItem(zip, index, &info);
    // The loop below adds only the part of the buffer the reader filled, which is chunk bytes for
    // ZRC_MORE_DATA and the remainder of uncompressedSize for ZRC_OK.
    std::vector<unsigned char> all, buffer(chunk);
    // The cap of 10000 calls stops the loop even if a reader never stops answering ZRC_MORE_DATA;
    // with the default 4096-byte chunk that is about 40 MB.
    for (int calls = 0; calls < 10000; ++calls) {
        *rc = UnzipItem(zip, index, buffer.data(), chunk);
        // Any other code ends the loop without adding the buffer, and *rc keeps that code for the
        // caller to check.
        if (*rc != ZRC_OK && *rc != ZRC_MORE_DATA)
            break;
        // The last piece holds what is left of the entry.
        const size_t left = info.uncompressedSize - std::min<size_t>(all.size(), info.uncompressedSize);
        // Example: a 10000-byte entry in 4096-byte chunks gives two full pieces (8192 bytes), then
        // ZRC_OK with left = 1808, so 1808 bytes are added. The min inside left keeps it from
        // wrapping below zero if more than the declared size came in.
        const size_t n = *rc == ZRC_MORE_DATA ? chunk : std::min<size_t>(chunk, left);
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        if (*rc == ZRC_OK)
            break;
    }
    return all;
}

std::vector<unsigned char> UnzipByName(ZipHandle zip, const char* name, DWORD* rc)
{
    // Stays -1 when the name is not found; UnzipAll is then never called.
    int index = -1;
    *rc = FindZipItem(zip, name, false, &index, nullptr);
    // On a failed find the result is empty and *rc holds the find's code, so callers see
    // ZRC_NOT_FOUND rather than an unzip code.
    return *rc == ZRC_OK ? UnzipAll(zip, index, rc) : std::vector<unsigned char>();
}

std::string BigText()
{
    // Builds 102400 bytes of numbered lines, the same text the fixture's big.txt holds and the
    // written archive stores.
    std::string text;
    char line[64];
    // Each line is 28 bytes, so 3658 lines pass 102400 and the last is cut by the resize; %05d
    // keeps every number five digits wide.
    for (int i = 0; text.size() < 102400; ++i) {
        std::snprintf(line, sizeof(line), "line %05d of the big entry\n", i);
        text += line;
    }
    text.resize(102400);
    return text;
}

ULONGLONG FileTimeValue(const FILETIME& ft)
{
    // FILETIME splits one 64-bit count into two 32-bit words; joining them lets tests compare
    // times as plain integers.
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

ULONGLONG UnixAsFileTime(DWORD seconds)
{
    // FILETIME counts 100-nanosecond ticks since 1601, so seconds are scaled by 10^7 and shifted
    // by the ticks between 1601 and the Unix epoch; 0 seconds gives exactly 116444736000000000.
    return seconds * 10000000ULL + 116444736000000000ULL;
}

DWORD Le32(const std::vector<unsigned char>& b, size_t at)
{
    // Little-endian read: bytes 50 4B 03 04 give 0x04034B50. The top byte is cast first so a byte
    // of 0x80 or more is not shifted into the sign bit of an int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

// Little-endian 16-bit read; bytes 55 54 give 0x5455.
unsigned Le16(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

} // namespace

TEST(ZipReading, ArchiveOfPythonFindsIgnoringCaseAndUnzips)
{
    OpenedZip zip = OpenData("python-mixed.zip");
    ASSERT_TRUE(zip);
    EXPECT_FALSE(IsZipWriterHandle(zip.get()));

    ZipEntryInfo info;
    // Index -1 asks for the archive itself: info.index then holds the number of entries and the
    // name is empty.
    ASSERT_EQ(ZRC_OK, GetZipItem(zip.get(), -1, &info));
    EXPECT_EQ(4, info.index);
    EXPECT_STREQ("", info.name);

    int index = 99;
    // A find that ignores case matches the stored upper-case name and sets the index, which starts
    // at 99 so the check proves it was written.
    ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), "Document.xml", true, &index, &info));
    EXPECT_EQ(0, index);
    EXPECT_STREQ("DOCUMENT.XML", info.name);
    const std::string xml = "<ap:Map><ap:OneTopic/></ap:Map>";
    EXPECT_EQ(xml.size(), info.uncompressedSize);
    // The layer's main user unzips the whole entry in one call into size + 1 bytes.
    std::vector<char> buffer(info.uncompressedSize + 1, '\0');
    // Asking for the whole size plus one in a single call gives ZRC_OK at once, and the zero
    // filled byte after the data ends the C string.
    EXPECT_EQ(ZRC_OK, UnzipItem(zip.get(), index, buffer.data(), static_cast<DWORD>(buffer.size())));
    EXPECT_EQ(xml, std::string(buffer.data()));

    // The same name with case respected is not found; the find then sets index and info to their
    // empty values instead of leaving them as before.
    EXPECT_EQ(ZRC_NOT_FOUND, FindZipItem(zip.get(), "Document.xml", false, &index, &info));
    EXPECT_EQ(-1, index);
    EXPECT_EQ(-1, info.index);
    EXPECT_STREQ("", info.name);
    EXPECT_EQ(0u, info.uncompressedSize);
    // The last read result records the failed find, not the earlier success.
    EXPECT_EQ(ZRC_NOT_FOUND, GetLastZipReadResult());

    DWORD rc;
    std::vector<unsigned char> stored = UnzipByName(zip.get(), "stored.bin", &rc);
    EXPECT_EQ(ZRC_OK, rc);
    ASSERT_EQ(256u, stored.size());
    // stored.bin holds the bytes 0 to 255 in order, so every position is checked against its
    // index.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(i, stored[static_cast<size_t>(i)]);
    // An empty entry unzips to nothing yet still ends with ZRC_OK.
    EXPECT_TRUE(UnzipByName(zip.get(), "empty.txt", &rc).empty());
    EXPECT_EQ(ZRC_OK, rc);
}

TEST(ZipReading, LargeEntryComesInPiecesAndResumes)
{
    OpenedZip zip = OpenData("python-mixed.zip");
    ASSERT_TRUE(zip);
    int index = -1;
    ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), "big.txt", false, &index, nullptr));
    // 40 KiB pieces: 40960 + 40960 bytes come with ZRC_MORE_DATA, and the last 20480 of the 102400
    // with ZRC_OK.
    std::vector<char> buffer(40 * 1024);
    std::string all;
    const DWORD expected[] = {ZRC_MORE_DATA, ZRC_MORE_DATA, ZRC_OK};
    for (DWORD code : expected) {
        ASSERT_EQ(code, UnzipItem(zip.get(), index, buffer.data(), static_cast<DWORD>(buffer.size())));
        // On ZRC_OK only what is left of the 102400 bytes is valid in the buffer, so just that
        // much is appended.
        all.append(buffer.data(), code == ZRC_OK ? 102400 - all.size() : buffer.size());
    }
    EXPECT_EQ(BigText(), all);
    // The entry is finished: one more call reads nothing and closes it.
    EXPECT_EQ(ZRC_OK, UnzipItem(zip.get(), index, buffer.data(), static_cast<DWORD>(buffer.size())));

    // Finding another entry in between closes the open one: the next unzip starts afresh.
    ASSERT_EQ(ZRC_MORE_DATA, UnzipItem(zip.get(), index, buffer.data(), 100));
    // Null index and info pointers are allowed; the find alone is what closes the open entry.
    ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), "stored.bin", false, nullptr, nullptr));
    // The unzip after the find begins at byte 0 again, so its first ten bytes are the first line's
    // start.
    ASSERT_EQ(ZRC_MORE_DATA, UnzipItem(zip.get(), index, buffer.data(), 10));
    EXPECT_EQ(std::string("line 00000"), std::string(buffer.data(), 10));
}

TEST(ZipReading, ArchiveOfInfoZipGivesAttributesAndTimes)
{
    OpenedZip zip = OpenData("infozip.zip");
    ASSERT_TRUE(zip);
    // Each case pairs a name with the attributes the reader must derive for it; the folder entry
    // ends in a slash and gains the directory flag.
    const struct {
        const char* name;
        DWORD attributes;
    } cases[] = {
        {"plain.txt", FILE_ATTRIBUTE_ARCHIVE},
        {"folder/", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY},
        {"folder/readonly.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZipEntryInfo info;
        // Finding by name fills info directly, so each entry's record is checked without knowing
        // its index.
        ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), c.name, false, nullptr, &info));
        EXPECT_STREQ(c.name, info.name);
        EXPECT_EQ(c.attributes, info.attributes);
        // Info-ZIP's "UT" block gives the modification time in UTC.
        EXPECT_EQ(UnixAsFileTime(kFixedUnixTime), FileTimeValue(info.modificationTime));
    }
    DWORD rc;
    EXPECT_EQ("plain text\n", Text(UnzipByName(zip.get(), "plain.txt", &rc)));
    EXPECT_EQ(ZRC_OK, rc);
}

TEST(ZipReading, EncryptedArchiveNeedsTheRightPassword)
{
    // 50 copies of a 16-byte line, 800 bytes in all.
    std::string secret;
    for (int i = 0; i < 50; ++i)
        secret += "top secret text\n";
    // secret.txt is deflated, secret.bin stored.
    {
        OpenedZip zip = OpenData("infozip-encrypted.zip", "secret");
        ASSERT_TRUE(zip);
        DWORD rc;
        EXPECT_EQ(secret, Text(UnzipByName(zip.get(), "secret.txt", &rc)));
        EXPECT_EQ(ZRC_OK, rc);
        std::vector<unsigned char> bin = UnzipByName(zip.get(), "secret.bin", &rc);
        EXPECT_EQ(ZRC_OK, rc);
        ASSERT_EQ(200u, bin.size());
        EXPECT_EQ(199, bin[199]);
    }
    // Both a wrong password and none at all still open the archive; each entry then fails with
    // ZRC_BAD_PASSWORD, deflated and stored alike.
    for (LPCSTR password : {"wrong", static_cast<LPCSTR>(nullptr)}) {
        OpenedZip zip = OpenData("infozip-encrypted.zip", password);
        ASSERT_TRUE(zip);
        for (const char* name : {"secret.txt", "secret.bin"}) {
            SCOPED_TRACE(name);
            DWORD rc;
            UnzipByName(zip.get(), name, &rc);
            EXPECT_EQ(ZRC_BAD_PASSWORD, rc);
        }
    }
}

TEST(ZipReading, EntryNamesAreCleanedOfDrivesRootsAndParentSteps)
{
    OpenedZip zip = OpenData("crafted-names.zip");
    ASSERT_TRUE(zip);
    const char* expected[] = {
        "evil.txt",          // C:\..\x/../evil.txt
        "abs/name",          // /abs/name
        "up.txt",            // ../../up.txt
        "\x81\x5c..\\f.txt", // the backslash is the trail byte of a GBK character
        "dos-readonly.txt",
    };
    // The record of each index gives the cleaned name, in the order the entries are stored.
    for (int i = 0; i < static_cast<int>(sizeof(expected) / sizeof(expected[0])); ++i) {
        ZipEntryInfo info;
        ASSERT_EQ(ZRC_OK, GetZipItem(zip.get(), i, &info));
        EXPECT_EQ(i, info.index);
        EXPECT_STREQ(expected[i], info.name);
    }
    // Find looks for the name as stored.
    int index = -1;
    // The stored name with its leading slash is what find matches, although the record shows it
    // without.
    EXPECT_EQ(ZRC_OK, FindZipItem(zip.get(), "/abs/name", false, &index, nullptr));
    EXPECT_EQ(1, index);
}

TEST(ZipReading, NameCleaningTable)
{
    const struct {
        const char* stored;
        const char* cleaned;
    } cases[] = {
        {"a/b.txt", "a/b.txt"},
        {"\\\\server\\share\\x.txt", "server\\share\\x.txt"},
        {"D:/C:/x", "x"},
        {"a/..\\b/../c\\../d", "d"},
        {"..\\..\\x", "x"},
        {"a..b/c", "a..b/c"},
        {"", ""},
    };
    // CleanEntryName is called directly here, without an archive; the cases show both slash kinds,
    // drive prefixes and parent steps are taken off, and a dot run inside a name is kept.
    for (const auto& c : cases)
        EXPECT_STREQ(c.cleaned, ZipReader::CleanEntryName(c.stored)) << c.stored;
}

TEST(ZipReading, AttributesOfDosHostsAndTimestampBlocks)
{
    OpenedZip zip = OpenData("crafted-names.zip");
    ASSERT_TRUE(zip);
    ZipEntryInfo info;
    ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), "dos-readonly.txt", false, nullptr, &info));
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), info.attributes);
    // Entries from a Unix host with mode 0644.
    ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), "three-times.txt", false, nullptr, &info));
    // Only the archive flag is expected for these entries.
    EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), info.attributes);
    EXPECT_EQ(UnixAsFileTime(kFixedUnixTime), FileTimeValue(info.modificationTime));
    // The "UT" block's access and creation times are 60 and 120 seconds after its modification
    // time, and each is read into its own field.
    EXPECT_EQ(UnixAsFileTime(kFixedUnixTime + 60), FileTimeValue(info.accessTime));
    EXPECT_EQ(UnixAsFileTime(kFixedUnixTime + 120), FileTimeValue(info.creationTime));

    // A "UT" block that promises three times but holds one: the others stay
    // at the entry's DOS time.
    ZipEntryInfo dosOnly;
    // Entry 2 has only a DOS time; its modification time serves as the reference for the times
    // short-ut.txt must fall back to.
    ASSERT_EQ(ZRC_OK, GetZipItem(zip.get(), 2, &dosOnly));
    // A zero reference would let the comparisons below pass between two unset times.
    EXPECT_NE(0u, FileTimeValue(dosOnly.modificationTime));
    ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), "short-ut.txt", false, nullptr, &info));
    EXPECT_EQ(UnixAsFileTime(kFixedUnixTime), FileTimeValue(info.modificationTime));
    EXPECT_EQ(FileTimeValue(dosOnly.modificationTime), FileTimeValue(info.accessTime));
    EXPECT_EQ(FileTimeValue(dosOnly.modificationTime), FileTimeValue(info.creationTime));
}

TEST(ZipReading, DamagedAndHostileArchivesFailCleanly)
{
    // Each row names the result expected from opening, from the record of the given index, from
    // unzipping it and from finding an absent name.
    const struct {
        const char* file;
        DWORD open;
        int index;
        DWORD item;
        DWORD unzip;
        DWORD find; // of a name that is not there
    } cases[] = {
        {"truncated.zip", ZRC_OPEN_FAILED, 0, 0, 0, 0},
        {"not-a-zip.zip", ZRC_OPEN_FAILED, 0, 0, 0, 0},
        {"cd-past-end.zip", ZRC_OPEN_FAILED, 0, 0, 0, 0},
        {"missing-file.zip", ZRC_OPEN_FAILED, 0, 0, 0, 0},
        // minizip takes an end record at offset 0 for none: an archive without entries does not open.
        {"empty-archive.zip", ZRC_OPEN_FAILED, 0, 0, 0, 0},
        {"bad-local-signature.zip", ZRC_OK, 0, ZRC_BAD_LOCAL_HEADER, ZRC_BAD_LOCAL_HEADER, ZRC_NOT_FOUND},
        {"local-name-mismatch.zip", ZRC_OK, 0, ZRC_BAD_LOCAL_HEADER, ZRC_BAD_LOCAL_HEADER, ZRC_NOT_FOUND},
        {"local-offset-past-end.zip", ZRC_OK, 0, ZRC_BAD_LOCAL_HEADER, ZRC_BAD_LOCAL_HEADER, ZRC_NOT_FOUND},
        {"wrong-crc.zip", ZRC_OK, 0, ZRC_OK, ZRC_READ_FAILED, ZRC_NOT_FOUND},
        {"zero-length-bad-crc.zip", ZRC_OK, 0, ZRC_OK, ZRC_READ_FAILED, ZRC_NOT_FOUND},
        {"corrupt-deflate.zip", ZRC_OK, 0, ZRC_OK, ZRC_FLATE_FAILED, ZRC_NOT_FOUND},
        {"huge-declared-size.zip", ZRC_OK, 0, ZRC_OK, ZRC_FLATE_FAILED, ZRC_NOT_FOUND},
        {"compressed-size-past-end.zip", ZRC_OK, 0, ZRC_OK, ZRC_READ_FAILED, ZRC_NOT_FOUND},
        {"unknown-method.zip", ZRC_OK, 0, ZRC_OK, ZRC_FLATE_FAILED, ZRC_NOT_FOUND},
        {"entry-count-too-high.zip", ZRC_OK, 2, ZRC_READ_FAILED, ZRC_READ_FAILED, ZRC_READ_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        OpenedZip zip = OpenData(c.file);
        // The last read result reports the open's outcome even when OpenZip gave no handle.
        EXPECT_EQ(c.open, GetLastZipReadResult());
        // A failed open yields a null handle, and the rest of the row is not used.
        if (c.open != ZRC_OK) {
            EXPECT_FALSE(zip);
            continue;
        }
        ASSERT_TRUE(zip);
        ZipEntryInfo info;
        EXPECT_EQ(c.item, GetZipItem(zip.get(), c.index, &info));
        DWORD rc;
        // Unzip is tried even when the record failed; UnzipAll asks for the record itself first
        // and reports the unzip's own code.
        UnzipAll(zip.get(), c.index, &rc);
        EXPECT_EQ(c.unzip, rc);
        // Whatever failed, the reader goes on answering.
        EXPECT_EQ(c.find, FindZipItem(zip.get(), "no such entry", false, nullptr, nullptr));
    }
}

// The reader gives the declared size unchanged; the damaged-archive table shows unzipping that
// entry ends in ZRC_FLATE_FAILED.
TEST(ZipReading, HugeDeclaredSizeIsReportedAsIs)
{
    OpenedZip zip = OpenData("huge-declared-size.zip");
    ASSERT_TRUE(zip);
    ZipEntryInfo info;
    ASSERT_EQ(ZRC_OK, GetZipItem(zip.get(), 0, &info));
    EXPECT_EQ(0xFFFFFFF0u, info.uncompressedSize);
}

TEST(ZipHandles, NullAndWrongKindsAreRefused)
{
    ZipEntryInfo info;
    int index = 0;
    char buffer[16];
    // Null handles are refused by every call, and each refusal is recorded as the last result of
    // its side.
    EXPECT_EQ(ZRC_BAD_ARGUMENT, FindZipItem(nullptr, "x", true, &index, &info));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, GetZipItem(nullptr, 0, &info));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, UnzipItem(nullptr, 0, buffer, sizeof(buffer)));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, CloseZipReader(nullptr));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, GetLastZipReadResult());
    EXPECT_EQ(ZRC_BAD_ARGUMENT, ZipAdd(nullptr, "x", buffer, 1));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, CloseZipWriter(nullptr));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, GetLastZipWriteResult());
    EXPECT_FALSE(IsZipWriterHandle(nullptr));

    TempDir dir;
    // A writer handle given to the reader's calls is refused with ZRC_WRONG_HANDLE, and still
    // closes normally with CloseZipWriter.
    ZipHandle writer = CreateZip(dir.File("w.zip").c_str(), nullptr);
    ASSERT_NE(nullptr, writer);
    EXPECT_TRUE(IsZipWriterHandle(writer));
    EXPECT_EQ(ZRC_WRONG_HANDLE, FindZipItem(writer, "x", true, &index, &info));
    EXPECT_EQ(ZRC_WRONG_HANDLE, GetZipItem(writer, -1, &info));
    EXPECT_EQ(ZRC_WRONG_HANDLE, UnzipItem(writer, 0, buffer, sizeof(buffer)));
    EXPECT_EQ(ZRC_WRONG_HANDLE, CloseZipReader(writer));
    EXPECT_EQ(ZRC_OK, CloseZipWriter(writer));

    OpenedZip zip = OpenData("python-mixed.zip");
    ASSERT_TRUE(zip);
    EXPECT_EQ(ZRC_WRONG_HANDLE, ZipAdd(zip.get(), "x", buffer, 1));
    EXPECT_EQ(ZRC_WRONG_HANDLE, CloseZipWriter(zip.get()));
    // python-mixed.zip has four entries: -2 and 4 fall outside it, while -1 means the archive to
    // GetZipItem but is refused by UnzipItem.
    EXPECT_EQ(ZRC_BAD_ARGUMENT, GetZipItem(zip.get(), -2, &info));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, GetZipItem(zip.get(), 4, &info));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, UnzipItem(zip.get(), -1, buffer, sizeof(buffer)));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, UnzipItem(zip.get(), 4, buffer, sizeof(buffer)));
    // A null buffer is refused even with a valid index.
    EXPECT_EQ(ZRC_BAD_ARGUMENT, UnzipItem(zip.get(), 0, nullptr, sizeof(buffer)));
}

namespace {

// One entry to write and the checks it must pass on reading back.
struct WrittenEntry {
    const char* name;   // as given to ZipAdd
    const char* stored; // as the archive keeps it
    std::string data;
    bool deflated;
};

// Six entries, one for each kind of handling: a deflated document, a stored suffix, an empty
// entry, a large one, backslashes turned into slashes, and a double-byte name whose backslash byte
// is kept.
std::vector<WrittenEntry> EntriesToWrite()
{
    return {
        {"Document.xml", "Document.xml",
         "<?xml version=\"1.0\"?>\n<ap:Map>" + std::string(2000, ' ') + "</ap:Map>\n", true},
        {"archive.ZIP", "archive.ZIP", std::string(3000, 'z'), false},
        {"empty.txt", "empty.txt", "", true},
        {"big.txt", "big.txt", BigText(), true},
        {"sub\\dir\\file.txt", "sub/dir/file.txt", "in a folder", true},
        {"\x81\x5c.txt", "\x81\x5c.txt", "GBK name whose trail byte is a backslash", true},
    };
}

// Writes the entries to the test output folder, where check-zip-output.py finds them.
std::string WriteArchive(const char* fileName, LPCSTR password)
{
    const std::string path = OutputPath(fileName);
    ZipHandle zip = CreateZip(path.c_str(), password);
    EXPECT_NE(nullptr, zip);
    // The path comes back even on failure, so the caller goes on and its own checks report the
    // archive as missing.
    if (zip == nullptr)
        return path;
    for (const WrittenEntry& e : EntriesToWrite())
        EXPECT_EQ(ZRC_OK, ZipAdd(zip, e.name, e.data.data(), static_cast<DWORD>(e.data.size()))) << e.stored;
    EXPECT_EQ(ZRC_OK, CloseZipWriter(zip));
    return path;
}

void ExpectReadsBack(const std::string& path, LPCSTR password)
{
    OpenedZip zip(OpenZip(path.c_str(), password));
    ASSERT_TRUE(zip);
    ZipEntryInfo info;
    // The count of entries read back must equal the count written.
    ASSERT_EQ(ZRC_OK, GetZipItem(zip.get(), -1, &info));
    EXPECT_EQ(static_cast<int>(EntriesToWrite().size()), info.index);
    for (const WrittenEntry& e : EntriesToWrite()) {
        SCOPED_TRACE(e.stored);
        int index = -1;
        ASSERT_EQ(ZRC_OK, FindZipItem(zip.get(), e.stored, false, &index, &info));
        EXPECT_STREQ(e.stored, info.name);
        EXPECT_EQ(e.data.size(), info.uncompressedSize);
        // An encrypted stored entry carries 12 more bytes than its data, so the compressed size
        // grows by that much.
        const size_t overhead = password != nullptr ? 12 : 0;
        // Stored entries must match exactly; deflated ones only need to shrink when over 100
        // bytes, because small ones such as empty.txt may grow.
        if (!e.deflated) {
            EXPECT_EQ(e.data.size() + overhead, info.compressedSize);
        } else if (e.data.size() > 100) {
            EXPECT_LT(info.compressedSize, e.data.size());
        }
        DWORD rc;
        EXPECT_EQ(e.data, Text(UnzipAll(zip.get(), index, &rc)));
        EXPECT_EQ(ZRC_OK, rc);
    }
}

} // namespace

TEST(ZipWriting, ArchiveReadsBackStoredAndDeflated)
{
    const std::string path = WriteArchive("zip-written-plain.zip", nullptr);
    ExpectReadsBack(path, nullptr);

    // The local header was corrected after the data: real CRC and sizes, no data descriptor.
    const std::vector<unsigned char> bytes = ReadFileBytes(path);
    // Entry 0, Document.xml, is the first local header in the file, starting at byte 0.
    const WrittenEntry first = EntriesToWrite()[0];
    ASSERT_GT(bytes.size(), 30u);
    // Local header fields at fixed offsets: signature at 0, flags at 6, method at 8, CRC at 14,
    // uncompressed size at 22.
    EXPECT_EQ(0x04034B50u, Le32(bytes, 0));
    EXPECT_EQ(0u, Le16(bytes, 6)); // flags
    EXPECT_EQ(8u, Le16(bytes, 8)); // deflated
    const Bytef* data = reinterpret_cast<const Bytef*>(first.data.data());
    EXPECT_EQ(crc32(0, data, static_cast<uInt>(first.data.size())), Le32(bytes, 14));
    EXPECT_EQ(first.data.size(), Le32(bytes, 22));
}

TEST(ZipWriting, EncryptedArchiveReadsBackWithItsPasswordOnly)
{
    const std::string path = WriteArchive("zip-written-password.zip", "secret");
    ExpectReadsBack(path, "secret");
    OpenedZip zip(OpenZip(path.c_str(), "wrong"));
    ASSERT_TRUE(zip);
    DWORD rc;
    // With the wrong password the archive opens, but unzipping reports ZRC_BAD_PASSWORD.
    UnzipByName(zip.get(), "Document.xml", &rc);
    EXPECT_EQ(ZRC_BAD_PASSWORD, rc);
}

// Every field of a one-entry archive: the local header with its three-time
// "UT" block, the central record with its one-time block, and the end record.
TEST(ZipWriting, RecordLayoutOfAStoredEntry)
{
    TempDir dir;
    const std::string path = dir.File("one.zip");
    const std::string data = "stored data";
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(nullptr, zip);
    // "a.zip" has a stored suffix, so the entry is stored and its bytes appear as is in the file.
    ASSERT_EQ(ZRC_OK, ZipAdd(zip, "a.zip", data.data(), static_cast<DWORD>(data.size())));
    ASSERT_EQ(ZRC_OK, CloseZipWriter(zip));

    const std::vector<unsigned char> b = ReadFileBytes(path);
    // Local: 30 fixed bytes, 5 of name, 17 of "UT" block (4 of header, 1 of flags, 3 times of 4);
    // central: 46 + 5 + 9 (4 + 1 + one time). With 11 data bytes and a 22-byte end record the file
    // is 52 + 11 + 60 + 22 = 145 bytes.
    const size_t name = 5, local = 30 + name + 17, central = 46 + name + 9;
    ASSERT_EQ(local + data.size() + central + 22, b.size());
    const DWORD crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));

    EXPECT_EQ(0x04034B50u, Le32(b, 0));
    EXPECT_EQ(20u, Le16(b, 4)); // version needed
    EXPECT_EQ(0u, Le16(b, 6));  // flags: the header was corrected, no data descriptor
    EXPECT_EQ(0u, Le16(b, 8));  // stored
    EXPECT_EQ(crc, Le32(b, 14));
    EXPECT_EQ(data.size(), Le32(b, 18));
    EXPECT_EQ(data.size(), Le32(b, 22));
    EXPECT_EQ(name, Le16(b, 26));
    EXPECT_EQ(17u, Le16(b, 28));
    EXPECT_EQ("a.zip", std::string(b.begin() + 30, b.begin() + 35));
    // "UT" read as a little-endian 16-bit id.
    EXPECT_EQ(0x5455u, Le16(b, 35));
    // 13 bytes of block data: the flags byte and three 4-byte times.
    EXPECT_EQ(13u, Le16(b, 37));
    // Flags 7 set the bits for all three times.
    EXPECT_EQ(7u, b[39]);
    const DWORD time = Le32(b, 40);
    EXPECT_EQ(time, Le32(b, 44));
    EXPECT_EQ(time, Le32(b, 48));
    // The data follows the 52-byte header unchanged, because the entry is stored.
    EXPECT_EQ(data, std::string(b.begin() + local, b.begin() + local + data.size()));

    const size_t c = local + data.size();
    EXPECT_EQ(0x02014B50u, Le32(b, c));
    EXPECT_EQ(0x0B17u, Le16(b, c + 4)); // made by
    EXPECT_EQ(20u, Le16(b, c + 6));
    EXPECT_EQ(0u, Le16(b, c + 8));
    EXPECT_EQ(0u, Le16(b, c + 10));
    // Offset 10 of the local header holds DOS time and date as one 32-bit value, compared with the
    // central copy at offset 12.
    EXPECT_EQ(Le32(b, 10), Le32(b, c + 12)); // DOS time and date as in the local header
    EXPECT_EQ(crc, Le32(b, c + 16));
    EXPECT_EQ(data.size(), Le32(b, c + 20));
    EXPECT_EQ(data.size(), Le32(b, c + 24));
    EXPECT_EQ(name, Le16(b, c + 28));
    EXPECT_EQ(9u, Le16(b, c + 30));
    EXPECT_EQ(0u, Le16(b, c + 32)); // comment
    EXPECT_EQ(0u, Le16(b, c + 34)); // disk
    EXPECT_EQ(0u, Le16(b, c + 36)); // internal attributes
    EXPECT_EQ(0x80000000u, Le32(b, c + 38));
    EXPECT_EQ(0u, Le32(b, c + 42)); // offset of the local header
    EXPECT_EQ("a.zip", std::string(b.begin() + c + 46, b.begin() + c + 51));
    EXPECT_EQ(0x5455u, Le16(b, c + 51));
    // The central block holds only 5 bytes, one time, but its flags byte still reads 7.
    EXPECT_EQ(5u, Le16(b, c + 53));
    EXPECT_EQ(7u, b[c + 55]);
    EXPECT_EQ(time, Le32(b, c + 56));

    // The end record follows the one central record directly.
    const size_t e = c + central;
    EXPECT_EQ(0x06054B50u, Le32(b, e));
    EXPECT_EQ(0u, Le32(b, e + 4)); // disks
    // One entry on this disk and one in all.
    EXPECT_EQ(1u, Le16(b, e + 8));
    EXPECT_EQ(1u, Le16(b, e + 10));
    // Size of the central directory, then its offset, which equals where it was found.
    EXPECT_EQ(central, Le32(b, e + 12));
    EXPECT_EQ(c, Le32(b, e + 16));
    EXPECT_EQ(0u, Le16(b, e + 20));
}

// An encrypted entry keeps the data descriptor its header promised.
TEST(ZipWriting, EncryptedEntryEndsWithADataDescriptor)
{
    TempDir dir;
    const std::string path = dir.File("secret.zip");
    const std::string data(1000, 'q');
    ZipHandle zip = CreateZip(path.c_str(), "pw");
    ASSERT_NE(nullptr, zip);
    ASSERT_EQ(ZRC_OK, ZipAdd(zip, "q.txt", data.data(), static_cast<DWORD>(data.size())));
    ASSERT_EQ(ZRC_OK, CloseZipWriter(zip));

    const std::vector<unsigned char> b = ReadFileBytes(path);
    // Flags 9 set bit 0 (encrypted) and bit 3 (data descriptor).
    EXPECT_EQ(9u, Le16(b, 6)); // encrypted, data descriptor
    EXPECT_EQ(8u, Le16(b, 8));
    // The central record says where the descriptor ends: it holds the real values.
    const size_t end = b.size() - 22;
    const size_t c = Le32(b, end + 16);
    const DWORD compressed = Le32(b, c + 20);
    // The data follows the 52-byte local header and the compressed size includes the 12 encryption
    // bytes, so the descriptor starts right after it.
    const size_t descriptor = 30 + 5 + 17 + compressed;
    // The 16-byte descriptor, signature included, must end exactly where the central directory
    // begins.
    ASSERT_EQ(descriptor + 16, c);
    EXPECT_EQ(0x08074B50u, Le32(b, descriptor));
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())),
              Le32(b, descriptor + 4));
    // The central record's CRC matches the descriptor's, so both hold the real value.
    EXPECT_EQ(Le32(b, c + 16), Le32(b, descriptor + 4));
    EXPECT_EQ(compressed, Le32(b, descriptor + 8));
    EXPECT_EQ(data.size(), Le32(b, descriptor + 12));
    EXPECT_EQ(9u, Le16(b, c + 8));
}

TEST(ZipWriting, ArchiveWithoutEntriesIsOnlyTheEndRecord)
{
    const std::string path = OutputPath("zip-written-empty.zip");
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(nullptr, zip);
    ASSERT_EQ(ZRC_OK, CloseZipWriter(zip));
    std::vector<unsigned char> expected(22, 0);
    // The signature bytes alone, followed by 18 zero bytes: no entries, no directory, no comment.
    expected[0] = 'P', expected[1] = 'K', expected[2] = 5, expected[3] = 6;
    EXPECT_EQ(expected, ReadFileBytes(path));
}

TEST(ZipWriting, StoredSuffixes)
{
    // The suffix match ignores case and needs the dot: "x.Z" and "c.TGZ" match, while "zip",
    // "a.zipx" and "a.gzip" do not.
    for (const char* name :
         {"a.zip", "archive.ZIP", "x.Z", "x.z", "b.gz", "c.TGZ", "d.lzh", "e.arj", "f.arc", "g.zoo"})
        EXPECT_TRUE(HasStoredSuffix(name)) << name;
    for (const char* name : {"doc.xml", "zip", "a.zipx", "a.gzip", "Document.xml", ""})
        EXPECT_FALSE(HasStoredSuffix(name)) << name;
}

TEST(ZipWriting, BadAddsAreRefusedWithoutSpoilingTheArchive)
{
    TempDir dir;
    const std::string path = dir.File("a.zip");
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(nullptr, zip);
    // An empty name, a null name and null data are each refused with ZRC_BAD_ARGUMENT.
    EXPECT_EQ(ZRC_BAD_ARGUMENT, ZipAdd(zip, "", "x", 1));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, ZipAdd(zip, nullptr, "x", 1));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, ZipAdd(zip, "x", nullptr, 1));
    EXPECT_EQ(ZRC_BAD_ARGUMENT, GetLastZipWriteResult());
    // After the refused adds the writer still accepts entries, and the archive holds only the good
    // one.
    EXPECT_EQ(ZRC_OK, ZipAdd(zip, "x", "abc", 3));
    ASSERT_EQ(ZRC_OK, CloseZipWriter(zip));
    OpenedZip reader(OpenZip(path.c_str(), nullptr));
    ASSERT_TRUE(reader);
    DWORD rc;
    EXPECT_EQ("abc", Text(UnzipByName(reader.get(), "x", &rc)));
}

TEST(ZipWriting, FailureLeavesAnExistingFileAsItWas)
{
    TempDir dir;
    // A path into a folder that does not exist fails at creation, not at close.
    EXPECT_EQ(nullptr, CreateZip(dir.File("no-such-folder\\a.zip").c_str(), nullptr));
    EXPECT_EQ(ZRC_OPEN_FAILED, GetLastZipWriteResult());

    // The target is held open by someone else, so the finished archive cannot replace it.
    const std::string path = dir.File("busy.mmap");
    ASSERT_TRUE(WriteFileBytes(path, "old contents", 12));
    // Share mode 0 keeps every other opener out, so replacing the file at close must fail.
    HANDLE busy = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, busy);
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(nullptr, zip);
    EXPECT_EQ(ZRC_OK, ZipAdd(zip, "Document.xml", "<x/>", 4));
    // Close reports ZRC_WRITE_FAILED only after the adds succeeded, so failure shows up at the
    // end.
    EXPECT_EQ(ZRC_WRITE_FAILED, CloseZipWriter(zip));
    CloseHandle(busy);
    // The failed close leaves the old file's bytes untouched.
    EXPECT_EQ("old contents", Text(ReadFileBytes(path)));

    // Nothing but the old file is left in the folder.
    WIN32_FIND_DATAA found;
    // Lists the folder to show the failed close left no other file behind.
    HANDLE search = FindFirstFileA((dir.path() + "\\*").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    std::vector<std::string> names;
    do {
        if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // Only the file written before remains.
    EXPECT_EQ(std::vector<std::string>{"busy.mmap"}, names);
}

TEST(ZipWriting, ReplacesAnExistingFileWhenFinished)
{
    TempDir dir;
    const std::string path = dir.File("map.mmap");
    ASSERT_TRUE(WriteFileBytes(path, "old contents", 12));
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    ASSERT_NE(nullptr, zip);
    // Before the writer is closed, the target still holds its old bytes.
    EXPECT_EQ("old contents", Text(ReadFileBytes(path)));
    EXPECT_EQ(ZRC_OK, ZipAdd(zip, "Document.xml", "<x/>", 4));
    ASSERT_EQ(ZRC_OK, CloseZipWriter(zip));
    OpenedZip reader(OpenZip(path.c_str(), nullptr));
    ASSERT_TRUE(reader);
    DWORD rc;
    EXPECT_EQ("<x/>", Text(UnzipByName(reader.get(), "Document.xml", &rc)));
}

namespace {

// The bytes of an archive of this layer holding the entries (name, text).
std::vector<unsigned char> ArchiveBytes(const TempDir& dir,
                                        const std::vector<std::pair<std::string, std::string>>& entries)
{
    // Return codes are not checked here; callers detect a bad result when the bytes fail to open.
    // The same file name is rewritten by each call.
    const std::string path = dir.File("made.zip");
    ZipHandle zip = CreateZip(path.c_str(), nullptr);
    for (const auto& entry : entries)
        ZipAdd(zip, entry.first.c_str(), entry.second.data(), static_cast<DWORD>(entry.second.size()));
    CloseZipWriter(zip);
    return ReadFileBytes(path);
}

OpenedZip OpenBytes(const TempDir& dir, const std::vector<unsigned char>& bytes)
{
    // Each call overwrites the same file; the returned handle may be empty when OpenZip refuses
    // the bytes.
    const std::string path = dir.File("changed.zip");
    WriteFileBytes(path, bytes.data(), bytes.size());
    return OpenedZip(OpenZip(path.c_str(), nullptr));
}

// Offsets of every record with the signature.
std::vector<size_t> Records(const std::vector<unsigned char>& bytes, DWORD signature)
{
    std::vector<size_t> found;
    // Every byte offset is tried, so a signature inside entry data would also be listed; callers
    // use short text that holds none.
    for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
        if (Le32(bytes, at) == signature)
            found.push_back(at);
    }
    return found;
}

const DWORD kLocalSignature = 0x04034B50;
const DWORD kCentralSignature = 0x02014B50;

} // namespace

// An end record cut anywhere short of its 22 bytes is no archive, not an
// empty one.
TEST(ZipReading, CutEndRecordIsRefused)
{
    TempDir dir;
    const std::vector<unsigned char> whole = ArchiveBytes(dir, {{"Document.xml", "<x/>"}});
    ASSERT_TRUE(OpenBytes(dir, whole));
    // Cuts of 1 to 18 bytes keep at least the 4-byte signature of the 22-byte end record; cut 18
    // leaves the signature alone, and each must be refused.
    for (size_t cut = 1; cut < 19; ++cut) {
        const std::vector<unsigned char> shorter(whole.begin(),
                                                 whole.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(OpenBytes(dir, shorter)) << cut;
        EXPECT_EQ(ZRC_OPEN_FAILED, GetLastZipReadResult()) << cut;
    }
}

// A local header whose name differs from the central directory's in its
// bytes alone.
TEST(ZipReading, LocalNameMustMatchByteForByte)
{
    TempDir dir;
    std::vector<unsigned char> bytes = ArchiveBytes(dir, {{"a.txt", "first"}, {"b.txt", "second"}});
    // The second local header; its name starts 30 bytes in.
    const size_t local = Records(bytes, kLocalSignature).at(1);
    ASSERT_EQ('b', bytes[local + 30]);
    // Changing one byte makes the local name differ from the central one, while the first entry
    // stays readable.
    bytes[local + 30] = 'c';
    OpenedZip zip = OpenBytes(dir, bytes);
    ASSERT_TRUE(zip);
    DWORD rc;
    EXPECT_EQ("first", Text(UnzipByName(zip.get(), "a.txt", &rc)));
    EXPECT_EQ(ZRC_OK, rc);
    ZipEntryInfo info;
    // The record of the changed entry reports ZRC_BAD_LOCAL_HEADER, and unzipping it does the
    // same.
    EXPECT_EQ(ZRC_BAD_LOCAL_HEADER, GetZipItem(zip.get(), 1, &info));
    UnzipAll(zip.get(), 1, &rc);
    EXPECT_EQ(ZRC_BAD_LOCAL_HEADER, rc);
}

// Patched data and strong encryption are not decoded; the entry is refused
// instead of read as plain data.
TEST(ZipReading, PatchedAndStronglyEncryptedEntriesAreRefused)
{
    // Each flag bit is set in the local header's flags (offset 6) and the central record's (offset
    // 8); both fit in the low byte.
    for (unsigned flag : {0x0020u, 0x0040u}) {
        TempDir dir;
        std::vector<unsigned char> bytes = ArchiveBytes(dir, {{"a.txt", "plain text"}});
        bytes[Records(bytes, kLocalSignature).at(0) + 6] |= static_cast<unsigned char>(flag);
        bytes[Records(bytes, kCentralSignature).at(0) + 8] |= static_cast<unsigned char>(flag);
        OpenedZip zip = OpenBytes(dir, bytes);
        ASSERT_TRUE(zip) << flag;
        DWORD rc;
        EXPECT_TRUE(UnzipByName(zip.get(), "a.txt", &rc).empty()) << flag;
        // The reader then yields no data and reports ZRC_FLATE_FAILED.
        EXPECT_EQ(ZRC_FLATE_FAILED, rc) << flag;
    }
}

TEST(ZipReading, TrailingParentStepsAreCleaned)
{
    const struct {
        const char* stored;
        const char* cleaned;
    } cases[] = {
        {"..", ""},   {"x/../..", ""}, {"x\\..", ""},      {"a/b/..", ""},
        {"C:..", ""}, {"/..", ""},     {"a/..b", "a/..b"}, {"...", "..."},
    };
    // A name that cleans down to nothing gives an empty string; a dot run inside or after a name
    // part is kept.
    for (const auto& c : cases)
        EXPECT_STREQ(c.cleaned, ZipReader::CleanEntryName(c.stored)) << c.stored;
}

// Archives whose headers claim other sizes than their data has, as a
// damaged map had it (552 bytes, whose directory claimed 656,950,389 bytes
// for its one entry): each is refused, or read when every claim holds,
// without memory ever being taken for what a claim says.
TEST(ZipReading, ClaimedSizesAreCheckedAgainstTheArchiveAndTheLocalHeader)
{
    using crafted_zip::Entry;
    std::string document;
    // Whole copies of the line until at least 1249 bytes.
    while (document.size() < 1249)
        document += "<ap:Topic><ap:Text PlainText=\"topic\"/></ap:Topic>\n";
    // Far above the document's real size, so a reader that reserved memory for it would exceed the
    // 32 MiB limit below.
    const DWORD claim = 656950389;
    // Builds a Document.xml entry for crafted_zip::Archive with the chosen method, descriptor and
    // sizes for each header.
    const auto entry = [&](bool deflated, bool descriptor, DWORD localCompressed, DWORD localSize,
                           DWORD centralSize) {
        return Entry{"Document.xml", document, deflated, descriptor, localCompressed, localSize, centralSize};
    };
    struct Case {
        const char* name;
        Entry entry;
        DWORD find, unzip;
    } const cases[] = {
        {"directory claims more than the local header", entry(true, true, Entry::KEEP, Entry::KEEP, claim),
         ZRC_BAD_LOCAL_HEADER, ZRC_BAD_LOCAL_HEADER},
        {"directory claims more, local header left zero", entry(true, true, 0, 0, claim), ZRC_OK,
         ZRC_FLATE_FAILED},
        {"both headers claim more than deflate can make", entry(true, false, Entry::KEEP, claim, claim),
         ZRC_OK, ZRC_FLATE_FAILED},
        {"stored, both claim more than is stored", entry(false, false, Entry::KEEP, claim, claim), ZRC_OK,
         ZRC_FLATE_FAILED},
        {"every claim holds", entry(true, true, Entry::KEEP, Entry::KEEP, Entry::KEEP), ZRC_OK, ZRC_OK},
        {"every claim holds, local header left zero", entry(true, true, 0, 0, Entry::KEEP), ZRC_OK, ZRC_OK},
    };
    TempDir dir;
    // Each case writes over the same file and measures the open, find and unzip inside
    // MemoryRiseDuring.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("claims.zip");
        const std::string bytes = crafted_zip::Archive(c.entry);
        WriteFileBytes(path, bytes.data(), bytes.size());
        DWORD find = 0, unzip = 0;
        std::vector<unsigned char> data;
        const size_t rise = crafted_zip::MemoryRiseDuring([&] {
            OpenedZip zip(OpenZip(path.c_str(), nullptr));
            // A failed ASSERT here leaves the lambda only; find and unzip then keep 0 and the
            // checks below fail.
            ASSERT_TRUE(zip);
            int index = -1;
            ZipEntryInfo info;
            find = FindZipItem(zip.get(), "Document.xml", false, &index, &info);
            // Unzip is tried on entry 0 whatever the find returned, so refused entries report
            // their unzip code as well.
            data = UnzipAll(zip.get(), 0, &unzip);
        });
        EXPECT_EQ(find, c.find);
        EXPECT_EQ(unzip, c.unzip);
        // The data is compared only where every claim holds.
        if (c.unzip == ZRC_OK) {
            EXPECT_EQ(Text(data), document);
        }
        // 32u << 20 is 33554432 bytes, 32 MiB, about a twentieth of the claimed 656950389 bytes.
        EXPECT_LT(rise, 32u << 20);
    }
}
