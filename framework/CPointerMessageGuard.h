// CPointerMessageGuard: keeps the private messages whose lParam points at
// data of this process from anyone but this thread. Such a pointer is good
// only when this very thread sends the message; another process can post
// or send the same number with any address. While the guard lives, posts
// of the messages are dropped as they leave the thread's queue (in every
// message loop, modal ones too), and IsForeignSend tells a handler that the
// message it is handling comes from another thread or process.
#pragma once

#include "framework/AfxTypes.h"

#include <initializer_list>
#include <vector>

class CPointerMessageGuard {
public:
    // Guards the messages on the calling thread (one guard per thread).
    explicit CPointerMessageGuard(std::initializer_list<UINT> messages);
    ~CPointerMessageGuard();
    CPointerMessageGuard(const CPointerMessageGuard&) = delete;
    CPointerMessageGuard& operator=(const CPointerMessageGuard&) = delete;

    bool Guards(UINT message) const;
    // The message being handled was sent from another thread or process.
    static bool IsForeignSend();

private:
    static LRESULT CALLBACK GetMessageHook(int nCode, WPARAM wParam, LPARAM lParam);

    std::vector<UINT> m_messages;
    HHOOK m_hHook = nullptr;
    CPointerMessageGuard* m_pPrevious;
};
