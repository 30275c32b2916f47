// CHtmlDocumentHost: what the note document wrapper needs of the editor that
// shows it: the clean-up timer after a load or paste, the notifications to the
// editor's owner. The editor implements it; tests install a fake.
#pragma once

#include <windows.h>

class CHtmlDocumentHost {
public:
    virtual ~CHtmlDocumentHost() = default;
    virtual void StartCleanupTimer() = 0;
    virtual void NotifyOwnerUpdate(WPARAM code, BOOL post) = 0;
};
