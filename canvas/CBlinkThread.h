// CBlinkThread: the rhythm of blinking topics. It posts WM_MAP_BLINK to the
// map window at each change of phase (a long phase of three periods, then a
// short one of one period) and touches no map data; the window flips the
// topics on its own thread.
#pragma once

#include "framework/CThread.h"

class CBlinkThread : public CThread {
    DECLARE_DYNAMIC(CBlinkThread)
public:
    enum { COMMAND_CYCLE = 3, COMMAND_PAUSE = 4 };

    CBlinkThread(HWND hCanvas, DWORD dwPeriod);
    ~CBlinkThread() override;

    DWORD GetPeriod() const { return m_dwPeriod; }

protected:
    DWORD ThreadHandler() override;
    // Waits for the time; false when a command arrives first. Tests count
    // the waits instead of the milliseconds.
    virtual bool Pause(DWORD dwMilliseconds);

private:
    // One cycle: a tick, the long phase, a tick, the short phase; false when
    // a command cut it short.
    bool RunCycle();

    DWORD m_dwPeriod;
    DWORD m_dwLongPhase;
    HWND m_hCanvas;
};
