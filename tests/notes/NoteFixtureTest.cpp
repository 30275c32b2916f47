// The notes held by the project's interchange fixtures go through the whole
// road of a note: loaded into the editor's document, filtered, edited (a
// word made bold, a table inserted), stored as 7-bit text and loaded again.
#include "NoteTestSupport.h"
#include "document/ZipAccess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using note_tests::MessageBoxCatcher;
using note_tests::NoteFixture;

namespace {

std::string FixturePath(const char* name)
{
    return testing_support::TestsFile(std::string("document/data/") + name);
}

// UTF-8 (the interchange files' encoding) to the program's GBK text.
std::string Gbk(const std::string& utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return WideToAnsi(w).GetString();
}

// Every text between open and close in the bytes.
std::vector<std::string> Between(const std::string& bytes, const std::string& open, const std::string& close)
{
    std::vector<std::string> parts;
    for (size_t at = bytes.find(open); at != std::string::npos; at = bytes.find(open, at)) {
        size_t start = bytes.find('>', at) + 1;
        size_t end = bytes.find(close, start);
        if (end == std::string::npos)
            break;
        parts.push_back(bytes.substr(start, end - start));
        at = end;
    }
    return parts;
}

std::string FileText(const char* name)
{
    std::vector<unsigned char> bytes = testing_support::ReadFileBytes(FixturePath(name));
    return std::string(bytes.begin(), bytes.end());
}

std::string ZipEntryText(const char* archive, const char* entry)
{
    ZipHandle zip = OpenZip(FixturePath(archive).c_str(), nullptr);
    EXPECT_NE(zip, nullptr);
    int index = -1;
    ZipEntryInfo info;
    std::string text;
    if (zip != nullptr && FindZipItem(zip, entry, true, &index, &info) == ZRC_OK) {
        text.resize(info.uncompressedSize);
        UnzipItem(zip, index, &text[0], info.uncompressedSize);
    }
    if (zip != nullptr)
        CloseZipReader(zip);
    return text;
}

// The text a reader sees: blanks (no-break ones too) collapsed to one, a
// blank between blocks, none at the ends.
std::wstring ShownText(CNoteNode* body)
{
    static const wchar_t* const kBlocks[] = {L"DIV", L"P",  L"BR", L"TD", L"TR", L"LI", L"UL", L"OL",
                                             L"HR",  L"H1", L"H2", L"H3", L"H4", L"H5", L"H6", L"TABLE"};
    std::wstring text;
    for (CNoteNode* n = body; n != nullptr; n = n->NextInTree(body)) {
        if (n->IsText()) {
            text += n->GetText();
            continue;
        }
        for (const wchar_t* tag : kBlocks)
            if (n->IsElement(tag))
                text += L' ';
    }
    std::wstring shown;
    for (wchar_t c : text) {
        const bool blank = c == L' ' || c == L'\n' || c == L'\r' || c == L'\t' || c == L'\xA0';
        if (!blank)
            shown += c;
        else if (!shown.empty() && shown.back() != L' ')
            shown += L' ';
    }
    if (!shown.empty() && shown.back() == L' ')
        shown.pop_back();
    return shown;
}

struct FixtureNote {
    std::string html;     // GBK
    const wchar_t* words; // a text the note shows
};

TEST(NoteFixtureTest, FixtureNotesSurviveLoadEditAndSave)
{
    std::vector<FixtureNote> notes;
    for (const char* file : {"freemind-features.mm", "freeplane-style.mm"}) {
        for (const std::string& rich : Between(FileText(file), "<richcontent", "</richcontent>"))
            notes.push_back({Gbk(rich), nullptr});
    }
    for (const char* file : {"mindmanager-sample.mmap", "mindmanager-legacy-gbk.mmap"}) {
        for (const std::string& xhtml :
             Between(ZipEntryText(file, "Document.xml"), "<ap:NotesXhtmlData", "</ap:NotesXhtmlData>"))
            notes.push_back({Gbk(xhtml), nullptr});
    }
    ASSERT_GE(notes.size(), 4u);
    // what each of them shows, read from the fixtures themselves
    notes[0].words = L"note & more text"; // (a no-break blank shows as a blank)
    // A rich note as Freeplane writes code: a span holding a blank is all
    // that parts two words.
    notes.push_back({"<html><head></head><body><p><code>import</code><span> </span><code>Keys._</code></p>"
                     "<p><b>override</b><span> </span><i>lazy</i><font color=\"#0000ff\"> </font>val x</p>"
                     "</body></html>",
                     L"import Keys._ override lazy val x"});

    for (const FixtureNote& note : notes) {
        MessageBoxCatcher boxes;
        NoteFixture f(note.html.c_str());
        const std::wstring before = ShownText(f.note->GetBody());
        f.doc.FilterTags();
        const std::wstring shown = ShownText(f.note->GetBody());
        // filtering keeps every word and every blank between them; only the
        // empty lines around paragraphs are added
        EXPECT_EQ(shown, before) << note.html;
        if (note.words != nullptr) {
            EXPECT_NE(shown.find(note.words), std::wstring::npos) << note.html;
        }

        // edit: the last text run's first character in bold, then a table at the end
        CNoteNode* last = nullptr;
        for (CNoteNode* n = f.note->GetBody(); n != nullptr; n = n->NextInTree(f.note->GetBody())) {
            if (n->IsText() && n->GetText().find_first_not_of(L" \r\n\t") != std::wstring::npos)
                last = n;
        }
        ASSERT_NE(last, nullptr) << note.html;
        size_t first = last->GetText().find_first_not_of(L" \r\n\t");
        CNoteSelection& sel = f.note->Selection();
        sel = CNoteSelection();
        sel.start = {last, first};
        sel.end = {last, first + 1};
        VARIANT none;
        VariantInit(&none);
        EXPECT_TRUE(f.doc.ExecCommand(CHtmlDocument::CMD_BOLD, none, TRUE));
        f.note->ClearSelection();
        EXPECT_TRUE(f.doc.InsertTable(1, 2));

        CString stored = f.doc.GetHTML();
        for (int i = 0; i < stored.GetLength(); ++i)
            ASSERT_LT(static_cast<unsigned char>(stored[i]), 0x7F);
        NoteFixture again(stored);
        again.doc.FilterTags();
        EXPECT_EQ(again.doc.GetHTML(), stored);
        EXPECT_EQ(again.note->GetBody()->GetTextContent(), f.note->GetBody()->GetTextContent());
        EXPECT_EQ(ShownText(again.note->GetBody()), ShownText(f.note->GetBody()));
        EXPECT_EQ(again.note->GetElementsByTagName(L"B").size(), f.note->GetElementsByTagName(L"B").size());
        EXPECT_EQ(again.note->GetElementsByTagName(L"TD").size(), 2u);
    }
}

} // namespace
