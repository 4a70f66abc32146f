// An application for the tests of plug-ins, sockets, transfers and executors: a fresh HOME,
// NqAppCreate, and the error reports captured (from any thread).
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>

#include <mutex>
#include <string>
#include <vector>

#include "support/nqtesthome.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"

// A bare int passed through a variadic tag list can be narrower than a pointer, so the value is
// widened to intptr_t first.
inline void *nqw(long long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

class AppFixture : public ::testing::Test {
  protected:
    NqTestHome home;
    NqAPP *app = nullptr;

    void SetUp() override
    {
        {
            // The list is static and outlives each test, so it is emptied before NqAppCreate;
            // reports made during creation are kept.
            std::lock_guard<std::mutex> lock(errorLock());
            errorList().clear();
        }
        app = NqAppCreate(nullptr, nullptr, NqAA_Gui, nqw(0), NqAA_ErrorHook, captureError, NqTAG_END);
        ASSERT_NE(app, nullptr);
    }

    void TearDown() override
    {
        // A test that deletes the application itself must set app to null, or it is deleted twice.
        if (app) NqAppDelete(app);
        app = nullptr;
    }

    static std::vector<std::string> errors()
    {
        std::lock_guard<std::mutex> lock(errorLock());
        // The copy is made under the lock, so callers can walk it while other threads report.
        return errorList();
    }

    static bool reported(const std::string &needle)
    {
        for (const std::string &e : errors())
            if (e.find(needle) != std::string::npos) return true;
        return false;
    }

    static void clearErrors()
    {
        std::lock_guard<std::mutex> lock(errorLock());
        errorList().clear();
    }

  private:
    static std::mutex &errorLock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string> &errorList()
    {
        static std::vector<std::string> list;
        return list;
    }
    static int captureError(char *, int, char *text, void *)
    {
        std::lock_guard<std::mutex> lock(errorLock());
        // A null text is stored as an empty string, so the report still counts in errors().size().
        errorList().push_back(text ? text : "");
        return 0;
    }
};
