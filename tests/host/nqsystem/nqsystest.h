// Fixture of the system-layer tests: a fresh user home and an application record whose
// error reports are collected.
#ifndef NQ_TESTS_HOST_NQSYSTEM_NQSYSTEST_H
#define NQ_TESTS_HOST_NQSYSTEM_NQSYSTEST_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nqsystem/nqsystem.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqapp.h"
#include "oops/nqlists.h"

// Gives each test a private home directory and a bare NqAPP without starting the whole
// application. SetUp points HOME at a new temporary folder, fills in the few app_ fields needed
// and publishes it as NqApplicationContext; TearDown withdraws it and deletes the folder. Reported
// errors go through CollectError into errors_, where tests count and search them. A derived class
// that overrides either step must call this one too.
class NqSysTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/nqsystest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("HOME", home_.c_str(), 1);
        NqAppFormUserFolder(nullptr);
        app_ = NqAPP();
        NqNewList(&app_.classes);
        NqNewList(&app_.extclasses);
        app_.nqerror = &NqSysTest::CollectError;
        // Comes back as the data argument of CollectError, which is static and has no other way to
        // reach the fixture.
        app_.nqerror_data = &errors_;
        snprintf(app_.language, sizeof app_.language, "english");
        NqApplicationContext = &app_;
    }

    void TearDown() override
    {
        NqApplicationContext = nullptr;
        std::string command = "rm -rf '" + home_ + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << home_;
    }

    static int CollectError(char *, int, char *text, void *data)
    {
        static_cast<std::vector<std::string> *>(data)->push_back(text);
        return 0;
    }

    std::string UserFolder() const { return home_ + "/" + NqGetUserFolder(); }

    static std::string ReadFile(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void WriteFile(const std::string &path, const std::string &text)
    {
        // The folder may not exist yet, as tests plant files before the first save.
        std::string dir = path.substr(0, path.find_last_of('/'));
        std::string command = "mkdir -p '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
        std::ofstream(path) << text;
    }

    std::string home_;
    NqAPP app_;
    std::vector<std::string> errors_;
};

#endif
