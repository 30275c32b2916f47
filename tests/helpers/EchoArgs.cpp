// A small program for the launcher tests: writes its command line and each
// argument (one per line, as the ANSI runtime splits them) to the file named
// by QUILLMERE_ECHO_OUT, and exits with 100 plus the number of arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    char out[MAX_PATH] = {};
    if (GetEnvironmentVariableA("QUILLMERE_ECHO_OUT", out, sizeof(out)) == 0)
        return 1;
    FILE* file = std::fopen(out, "wb");
    if (file == nullptr)
        return 2;
    std::fprintf(file, "%s\n", GetCommandLineA());
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
    return 100 + argc - 1;
}
