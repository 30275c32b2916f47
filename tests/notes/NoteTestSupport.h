// Helpers of the note tests: a document wrapper attached to a fresh note
// document, a host that counts what the document asked of its editor, and
// message boxes answered by a hook that records them.
#pragma once

#include "framework/AfxMessageBox.h"
#include "notes/CHtmlDocument.h"
#include "notes/HtmlDomHelpers.h"

#include <memory>
#include <string>
#include <vector>

namespace note_tests {

struct FakeHost : CHtmlDocumentHost {
    int timers = 0;
    std::vector<WPARAM> notifications;
    void StartCleanupTimer() override { ++timers; }
    void NotifyOwnerUpdate(WPARAM code, BOOL) override { notifications.push_back(code); }
};

struct MessageBoxRecord {
    std::string text, caption;
    UINT type;
};

// Records every message box while it lives.
class MessageBoxCatcher {
public:
    MessageBoxCatcher()
    {
        m_old = AfxSetMessageBoxHook([this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
            boxes.push_back({text, caption, type});
            return IDOK;
        });
    }
    ~MessageBoxCatcher() { AfxSetMessageBoxHook(m_old); }
    std::vector<MessageBoxRecord> boxes;

private:
    AfxMessageBoxHook m_old;
};

// A note document with its wrapper, loaded from GBK text.
struct NoteFixture {
    std::shared_ptr<CNoteDocument> note = std::make_shared<CNoteDocument>();
    FakeHost host;
    CHtmlDocument doc;

    explicit NoteFixture(const char* html = nullptr)
    {
        doc.Attach(note, &host);
        if (html != nullptr)
            doc.SetHTML(html);
    }
    // The body's content as 7-bit text.
    std::string Body() const { return CHtmlElement(note->GetBody()).GetInnerHTML().GetString(); }
    // The first element with the tag (upper case), nth when given.
    CHtmlElement Find(const char* tag, int nth = 0) const
    {
        CHtmlElementCollection c;
        doc.GetElementsByTagName(tag, c);
        return GetCollectionItem(nth, c);
    }
};

} // namespace note_tests
