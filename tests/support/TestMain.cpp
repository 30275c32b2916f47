// Entry of every test program: no dialog may block a run, so message boxes
// and file dialogs are answered by hooks before any test starts.
#include <gtest/gtest.h>

#include <windows.h>

namespace testing_support {
void InstallTestHooks();
}

int main(int argc, char** argv)
{
    // No "program has stopped working" dialogs under Wine or Windows.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    testing_support::InstallTestHooks();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
