#pragma once

#include <cstring>

// Whether a program was asked for its usage: answered from argv alone, before
// anything needs a display or touches a folder.
inline bool asksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}
