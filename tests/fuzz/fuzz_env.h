// What both fuzz targets share: one kernel for the whole run (root, error database, file and
// IFF classes), reports kept quiet, and the input handed over as a real file, since the
// file class opens files by name.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "oops/nqapp.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqfuzz {

inline int quietError(char *, int, char *, void *) { return 0; }

// The run's own folder: HOME (so that the log stays in it) and the input file; removed at exit.
inline const std::string &runFolder()
{
    // Kept for the whole process (never destroyed): the exit handler still needs it.
    static const std::string *folder = [] {
        char dir[] = "/tmp/nqfuzz-XXXXXX";
        if (!mkdtemp(dir)) abort();
        setenv("HOME", dir, 1);
        atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(runFolder(), ignored);
        });
        return new std::string(dir);
    }();
    return *folder;
}

inline const std::string &inputPath()
{
    static std::string path = runFolder() + "/input.iff";
    return path;
}

inline NqAPP *kernel()
{
    static NqAPP app;
    static bool ready = [] {
        inputPath();
        if (!freopen("/dev/null", "w", stdout)) abort(); // every report is also printed
        NqAppFormUserFolder(nullptr);
        memset(&app, 0, sizeof app);
        app.appname = const_cast<char *>("nqfuzz");
        app.nqerror = quietError;
        return NqOopsInit(&app) && NqRegisterRootClass(&app) && NqRegisterIFFClass(&app);
    }();
    if (!ready) abort();
    return &app;
}

inline bool writeInput(const uint8_t *data, size_t size)
{
    FILE *f = fopen(inputPath().c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

// A reader of the input with its outer chunk open, or NULL when the input is no chunk file.
inline NqOBJ *openReader(int native)
{
    NqINT outer = 0, type = 0;
    return NqObjectCreate(NqCLID_IFF, NqFIA_FileName, inputPath().c_str(), NqFIA_Mode, "rb", NqIFFA_ChunkID, &outer,
                          NqIFFA_SubID, &type, NqIFFA_Native, native, NqTAG_END);
}

} // namespace nqfuzz
