// A kernel with the file and IFF classes for the file, chunk-file and persistence tests:
// a fresh HOME, an application record made by hand, the root, error-database, file and IFF
// classes, captured error texts, and a work directory for real files.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/nqtesthome.h"
#include "oops/nqerrdb.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "support/nqtestdirs.h"

using Bytes = std::vector<unsigned char>;

// Going through intptr_t keeps the sign, so nqword(-1) is a word with all bits set.
inline void *nqword(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline Bytes readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is truncated first; its folder must already exist, as dir does after SetUp().
inline void writeBytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes fixture(const std::string &name) { return readBytes(std::string(nqtest::data_dir()) + "/iff/" + name); }

class KernelFileTest : public ::testing::Test {
  protected:
    NqTestHome home;
    NqAPP app{};
    std::string dir; // work directory of the test
    // Static because captureError, installed as a plain function pointer, has no fixture instance
    // to reach; tests therefore share it and SetUp() empties it.
    static inline std::vector<std::string> errors;

    static int captureError(char *, int, char *text, void *)
    {
        errors.push_back(text);
        return 0;
    }

    void SetUp() override
    {
        errors.clear();
        dir = home.path() + "/work";
        std::filesystem::create_directories(dir);
        startKernel();
    }

    void TearDown() override { stopKernel(); }

    // Touches neither errors nor dir, so a test can call stopKernel() and then this to restart on
    // the same files with earlier messages kept.
    void startKernel()
    {
        // Must come before the fields are set, as it wipes the whole record, handler included.
        memset(&app, 0, sizeof app);
        app.appname = const_cast<char *>("filetest");
        app.nqerror = captureError;
        ASSERT_TRUE(NqOopsInit(&app));
        ASSERT_TRUE(NqRegisterRootClass(&app));
        ASSERT_TRUE(NqRegisterIFFClass(&app));
    }

    void stopKernel()
    {
        // A non-null lookup marks a running kernel. stopKernel() clears it at the end, so when a
        // test has already stopped the kernel, the call from TearDown() returns here.
        if (!app.lookup) return;
        NqOopsFree(&app);
        NqRegisterClient(nullptr);
        app.lookup = nullptr;
    }

    std::string path(const std::string &name) const { return dir + "/" + name; }

    bool errorContains(const std::string &needle) const
    {
        for (const std::string &e : errors)
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }

    // A plain file object.
    NqOBJ *openFile(const std::string &name, const char *mode)
    {
        return NqObjectCreate(NqCLID_FILE, NqFIA_FileName, name.c_str(), NqFIA_Mode, mode, NqTAG_END);
    }

    static int errorOf(NqOBJ *file)
    {
        // Stays -1 if the query writes nothing, which keeps that case apart from a reported 0.
        int error = -1;
        NqGetAttrs(file, NqRA_Error, &error, NqTAG_END);
        return error;
    }
};
