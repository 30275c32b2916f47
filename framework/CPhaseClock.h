// CPhaseClock: where the program's own time goes, for the benchmarks. A
// phase is one line where it stands,
//     QUILLMERE_PHASE("map paint");
// which adds the time from there to the end of the enclosing block to the
// clock of that name. The lines exist only in a build configured with
// QUILLMERE_PHASE_CLOCKS on; otherwise they compile to nothing and the
// list of clocks stays empty. Each clock is a pair of counters (calls, and
// performance-counter ticks spent inside them), made the first time its line
// runs; the clocks link themselves into one process-wide list that a
// benchmark reads and clears. Phases are timed on the window thread, and on
// the thread that reads a file named on the command line while the frame is
// made; no clock of one line runs on two threads at once.
#pragma once

#include <windows.h>

class CPhaseClock {
public:
    // Whether this build times its phases at all.
#ifdef QUILLMERE_PHASE_CLOCKS
    static constexpr bool BUILT_IN = true;
#else
    static constexpr bool BUILT_IN = false;
#endif

    explicit CPhaseClock(const char* pszName);
    CPhaseClock(const CPhaseClock&) = delete;
    CPhaseClock& operator=(const CPhaseClock&) = delete;

    const char* GetName() const
    {
        return m_pszName;
    }
    long GetCount() const
    {
        return m_nCount;
    }
    double GetMilliseconds() const;
    void Reset();

    // The clocks of the process that have run, in no particular order; two
    // lines of one name are two clocks of that name.
    static CPhaseClock* First();
    CPhaseClock* Next() const
    {
        return m_pNext;
    }
    // The calls of every clock of that name.
    static long CountOf(const char* pszName);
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

#ifdef QUILLMERE_PHASE_CLOCKS
#define QUILLMERE_PHASE_JOIN2(a, b) a##b
#define QUILLMERE_PHASE_JOIN(a, b) QUILLMERE_PHASE_JOIN2(a, b)
#define QUILLMERE_PHASE(name)                                                                                \
    static CPhaseClock QUILLMERE_PHASE_JOIN(phaseClock_, __LINE__)(name);                                    \
    const CPhaseClock::Scope QUILLMERE_PHASE_JOIN(phaseScope_,                                               \
                                                  __LINE__)(QUILLMERE_PHASE_JOIN(phaseClock_, __LINE__))
#else
#define QUILLMERE_PHASE(name) static_cast<void>(0)
#endif
