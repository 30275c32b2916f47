#include "canvas/CBlinkThread.h"

#include "canvas/MapMessages.h"

IMPLEMENT_DYNAMIC(CBlinkThread, CThread)

CBlinkThread::CBlinkThread(HWND hCanvas, DWORD dwPeriod)
    : CThread(nullptr, dwPeriod), m_dwPeriod(dwPeriod), m_dwLongPhase(3 * dwPeriod), m_hCanvas(hCanvas)
{
    m_strName = "CThreadDerived";
    m_bQueueEnabled = true;
    m_bNamedLock = true;
}

// The thread ends before the members it reads go.
CBlinkThread::~CBlinkThread()
{
    try {
        Stop();
    } catch (CException* e) {
        e->Delete();
    }
}

bool CBlinkThread::Pause(DWORD dwMilliseconds)
{
    return WaitUnlessCommand(dwMilliseconds);
}

bool CBlinkThread::RunCycle()
{
    ::PostMessageA(m_hCanvas, WM_MAP_BLINK, 0, 0);
    if (!Pause(m_dwLongPhase))
        return false;
    ::PostMessageA(m_hCanvas, WM_MAP_BLINK, 0, 0);
    return Pause(m_dwPeriod);
}

// A command that arrives during a phase ends the cycle early, so an exit
// never waits for the phase to run out.
DWORD CBlinkThread::ThreadHandler()
{
    for (;;) {
        switch (WaitForCommand(INFINITE)) {
        case COMMAND_START:
            InsertCommand(COMMAND_CYCLE);
            break;
        case COMMAND_CYCLE:
            if (RunCycle())
                PostCommand(COMMAND_CYCLE);
            break;
        case COMMAND_PAUSE:
            SetState(STATE_PAUSED);
            break;
        case COMMAND_EXIT:
            return 0;
        default:
            break;
        }
    }
}
