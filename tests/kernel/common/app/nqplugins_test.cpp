// Plug-in loading: the name rules of NqLoadPluginLibrary, the plug-in directory and its
// defaults, and which entries of a directory NqRegisterExternalClasses and NqAutoConfig load.
// The plug-ins are the small test plug-ins, copied under the names a case needs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "oops/nqlists.h"
#include "oops/nqplugins.h"
#include "support/nqtestdirs.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuiltPlugins = std::string(nqtest::binary_dir()) + "/testplugins/";
const std::string kOk = kBuiltPlugins + "nqtestplugin_ok.so";
const std::string kFail = kBuiltPlugins + "nqtestplugin_fail.so";
const std::string kNoInit = kBuiltPlugins + "nqtestplugin_noinit.so";

class PluginTest : public AppFixture {
  protected:
    std::string dir; // a plug-in directory of the test

    void SetUp() override
    {
        AppFixture::SetUp();
        unsetenv("NQ_TESTPLUGIN_FAIL_INIT");
        NqSetPluginDir(app, nullptr); // as at the start of a process
        dir = home.path() + "/plugdir";
        fs::create_directories(dir);
    }

    // A copy of a built plug-in: every copy is a library of its own for the loader.
    static void install(const std::string &built, const std::string &path)
    {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(built, path, fs::copy_options::overwrite_existing);
    }

    // The paths of the libraries the loader opened, in order.
    std::vector<std::string> loaded() const
    {
        std::vector<std::string> names;
        for (NqNODE *n = app->extclasses.head; n && n->next; n = n->next) names.push_back(n->name);
        return names;
    }
};

} // namespace

TEST_F(PluginTest, LoadByNameAddsPrefixAndSuffixOnlyWhenMissing)
{
    struct Case {
        const char *name;
        const char *file; // the file that must be opened in the plug-in directory
    };
    const Case cases[] = {
        {"nqmeasure", "libnqmeasure.so"},       // both added
        {"LIBnqupper", "LIBnqupper.so"},        // "lib" in any case is a prefix
        {"nqsuffix.so", "libnqsuffix.so"},      // ".so" already there
        {"libnqcaps.SO", "libnqcaps.SO"},       // ".so" in any case counts
        {"nqversion.so.2", "libnqversion.so.2"} // ".so" anywhere counts
    };
    NqSetPluginDir(app, const_cast<char *>(dir.c_str()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        install(kOk, dir + "/" + c.file);
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>(c.name)));
        EXPECT_EQ(loaded().back(), dir + "/" + c.file);
    }
    EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqnotinstalled")));
    std::string tooLong(300, 'x');
    EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>(tooLong.c_str())));
    EXPECT_EQ(loaded().size(), std::size(cases));
}

TEST_F(PluginTest, DefaultDirectoryIsUnderTheNetworkHomeElseTheHome)
{
    std::string home1 = home.path() + "/home", net = home.path() + "/net";
    install(kOk, home1 + "/plugins/libnqfromhome.so");
    install(kOk, net + "/plugins/libnqfromnet.so");
    app->home = const_cast<char *>(home1.c_str());
    app->nethome = const_cast<char *>(""); // set but empty: the home counts

    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqfromhome")));
    EXPECT_EQ(loaded().back(), home1 + "/plugins/libnqfromhome.so");
    EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqfromnet")));

    // The directory is taken once; a new one only when it is set again.
    NqSetPluginDir(app, nullptr);
    app->nethome = const_cast<char *>(net.c_str());
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqfromnet")));
    EXPECT_EQ(loaded().back(), net + "/plugins/libnqfromnet.so");
    app->home = app->nethome = nullptr; // the texts end with the test
}

TEST_F(PluginTest, DirectoryWalkLoadsRegularFilesEndingInSoAndSkipsFailures)
{
    install(kOk, dir + "/a.so");
    install(kOk, dir + "/B.SO");                         // upper-case suffix: not a plug-in
    install(kFail, dir + "/fail.so");                    // NqLibraryInit answers 0: skipped
    install(kNoInit, dir + "/noinit.so");                // no NqLibraryInit: skipped
    install(kOk, dir + "/notes.so.txt");                 // suffix not at the end
    fs::create_directories(dir + "/x.so");               // a directory
    install(kOk, dir + "/x.so/inner.so");                // not walked into
    fs::create_symlink(dir + "/a.so", dir + "/link.so"); // not a regular file
    install(kOk, dir + "/z.so");                         // after the failures: the walk went on

    EXPECT_EQ(NqRegisterExternalClasses(app, const_cast<char *>(dir.c_str())), 1);
    EXPECT_EQ(loaded(), (std::vector<std::string>{dir + "/a.so", dir + "/z.so"}));
    EXPECT_NE(getenv("NQ_TESTPLUGIN_FAIL_INIT"), nullptr);

    // The walked directory became the plug-in directory, as none was set.
    install(kOk, dir + "/libnqlater.so");
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqlater")));
}

TEST_F(PluginTest, WalkOfAnotherDirectoryKeepsThePluginDirectory)
{
    std::string other = home.path() + "/other";
    install(kOk, other + "/one.so");
    install(kOk, dir + "/libnqkept.so");
    NqSetPluginDir(app, const_cast<char *>(dir.c_str()));

    EXPECT_EQ(NqRegisterExternalClasses(app, const_cast<char *>(other.c_str())), 1);
    EXPECT_EQ(loaded(), (std::vector<std::string>{other + "/one.so"}));
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqkept")));

    // Without an argument the plug-in directory is walked.
    install(kOk, dir + "/two.so");
    EXPECT_EQ(NqRegisterExternalClasses(app, nullptr), 1);
    EXPECT_EQ(loaded().back(), dir + "/two.so");
}

TEST_F(PluginTest, WalkOfAPathLongerThanItsBufferIsRefused)
{
    // The first 255 characters of the long path name a directory that holds a plug-in.
    std::string cut = dir + "/" + std::string(255 - dir.size() - 1, 'c');
    ASSERT_EQ(cut.size(), 255u);
    install(kOk, cut + "/a.so");
    std::string long_path = cut + "/deeper";

    EXPECT_EQ(NqRegisterExternalClasses(app, const_cast<char *>(long_path.c_str())), 0);
    EXPECT_TRUE(loaded().empty());
    EXPECT_TRUE(reported("too long"));

    // Nor did it become the plug-in directory.
    install(kOk, cut + "/libnqcut.so");
    EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqcut")));

    // Set as the plug-in directory, it is refused and the one before is kept.
    install(kOk, dir + "/libnqbefore.so");
    NqSetPluginDir(app, const_cast<char *>(dir.c_str()));
    NqSetPluginDir(app, const_cast<char *>(long_path.c_str()));
    EXPECT_TRUE(reported("too long"));
    EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqcut")));
    EXPECT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqbefore")));
}

TEST_F(PluginTest, WalkWithoutAnyDirectoryLoadsNothing)
{
    EXPECT_EQ(NqRegisterExternalClasses(app, nullptr), 1);
    EXPECT_TRUE(loaded().empty());
}

TEST_F(PluginTest, AutoConfigLoadsEveryEntryAndFailsOnTheFirstThatDoesNotLoad)
{
    install(kOk, dir + "/first"); // no name test
    install(kOk, dir + "/second.bin");
    EXPECT_EQ(NqAutoConfig(app, const_cast<char *>(dir.c_str())), 1);
    EXPECT_EQ(loaded().size(), 2u);

    std::string bad = home.path() + "/bad";
    install(kFail, bad + "/a.so");
    install(kOk, bad + "/b.so");
    EXPECT_EQ(NqAutoConfig(app, const_cast<char *>(bad.c_str())), 0);
    EXPECT_EQ(loaded().size(), 2u); // the walk stopped at the failure
}
