// Quillmere.exe as the loader finds it on disk: each section of the image
// starts on a page boundary in the file as well as in memory, so that the
// loader maps the image from the file, a page when it is first touched,
// instead of reading all of it (the debugging information included) into
// fresh memory at every start.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Quillmere.exe in the folder above this test program's.
std::string ProgramPath()
{
    char self[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, self, sizeof(self));
    std::string program(self);
    program = program.substr(0, program.rfind('\\'));
    return program.substr(0, program.rfind('\\')) + "\\Quillmere.exe";
}

} // namespace

TEST(ProgramImage, EachSectionStartsOnAPageOfTheFile)
{
    const std::string program = ProgramPath();
    HANDLE hFile = ::CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hFile, INVALID_HANDLE_VALUE) << program;
    // The headers and the section table lie in the file's first pages.
    unsigned char head[16384] = {};
    DWORD nRead = 0;
    const BOOL bRead = ::ReadFile(hFile, head, sizeof(head), &nRead, nullptr);
    ::CloseHandle(hFile);
    ASSERT_TRUE(bRead);

    IMAGE_DOS_HEADER dos;
    ASSERT_GE(nRead, sizeof(dos));
    std::memcpy(&dos, head, sizeof(dos));
    ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
    IMAGE_NT_HEADERS64 nt;
    ASSERT_GE(dos.e_lfanew, 0);
    const size_t ntAt = static_cast<size_t>(dos.e_lfanew);
    ASSERT_LE(ntAt + sizeof(nt), nRead);
    std::memcpy(&nt, head + ntAt, sizeof(nt));
    ASSERT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
    ASSERT_EQ(nt.OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR64_MAGIC);
    const size_t page = 4096;
    EXPECT_EQ(nt.OptionalHeader.SectionAlignment % page, 0u);
    EXPECT_EQ(nt.OptionalHeader.FileAlignment % page, 0u);

    const size_t tableAt =
        ntAt + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    const size_t count = nt.FileHeader.NumberOfSections;
    ASSERT_GT(count, 0u);
    ASSERT_LE(tableAt + count * sizeof(IMAGE_SECTION_HEADER), nRead);
    for (size_t i = 0; i < count; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, head + tableAt + i * sizeof(section), sizeof(section));
        const std::string name(reinterpret_cast<const char*>(section.Name),
                               strnlen(reinterpret_cast<const char*>(section.Name), sizeof(section.Name)));
        EXPECT_EQ(section.VirtualAddress % page, 0u) << name;
        if (section.SizeOfRawData != 0) {
            EXPECT_EQ(section.PointerToRawData % page, 0u) << name;
        }
    }
}
