// CPhaseClock: where the program's own time goes, for the benchmarks. Each
// clock is a named pair of counters (calls, and performance-counter ticks
// spent inside them), defined once at namespace scope beside the code it
// times; a Scope adds the time from its start to its end. The clocks link
// themselves into one process-wide list that a benchmark reads and clears.
// A scope costs two reads of the performance counter; nothing is printed or
// kept beyond the two counters.
#pragma once

#include <windows.h>

class CPhaseClock {
public:
    explicit CPhaseClock(const char* pszName);
    CPhaseClock(const CPhaseClock&) = delete;
    CPhaseClock& operator=(const CPhaseClock&) = delete;

    const char* GetName() const { return m_pszName; }
    long GetCount() const { return m_nCount; }
    double GetMilliseconds() const;
    void Reset();

    // The clocks of the process, in no particular order.
    static CPhaseClock* First();
    CPhaseClock* Next() const { return m_pNext; }
    // The clock of that name, or null.
    static const CPhaseClock* Find(const char* pszName);
    static void ResetAll();

    class Scope {
    public:
        explicit Scope(CPhaseClock& clock);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CPhaseClock& m_clock;
        LARGE_INTEGER m_start;
    };

private:
    const char* m_pszName;
    long long m_nTicks = 0;
    long m_nCount = 0;
    CPhaseClock* m_pNext;
};
