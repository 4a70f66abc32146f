// The image loader with the plug-ins nqhost loads: a PSD document written by the plug-in's data
// type opens through the loader as that data type, the host's own images open too, and a name
// that no class takes gives nothing.
#include <string>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqselwin.h"
#include "support/host_classes.h"

namespace {

constexpr NqCLID kPhotoshop = 2246;

struct Loader : HostClassesFixture {
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    NqOBJ *load(const std::string &name)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, name.c_str(), NqTAG_END);
    }
    bool write(NqCLID clid, const std::string &name)
    {
        NqOBJ *d =
            (NqOBJ *)NqObjectCreate(clid, NqDTFA_FileName, name.c_str(), NqDTFA_Mode, nqw(NqDTMODE_WRITE), NqTAG_END);
        if (!d) return false;
        NqSetAttrs(d, NqDTYPEA_Width, nqw(3), NqDTYPEA_Height, nqw(2), NqTAG_END);
        bool ok = NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr) != nullptr;
        unsigned char row[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (int y = 0; ok && y < 2; ++y) ok = NqSendMsgA3(d, NqDTYPEM_SETROWBYTE, nqw(y), nqw(3), row) != nullptr;
        ok = NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr) != nullptr && ok;
        NqObjectDelete(d);
        return ok;
    }
};

TEST_F(Loader, OpensEachFileWithTheClassThatTakesIt)
{
    ASSERT_NE(NqClassFind(kPhotoshop), nullptr) << "nqpsdfmt was not loaded";
    struct Case {
        NqCLID writer;
        const char *name;
    };
    for (const Case &c : {Case{kPhotoshop, "a.psd"}, Case{NqCLID_BMP, "b.bmp"}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(c.writer, path(c.name)));
        NqOBJ *o = load(path(c.name));
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(o, c.writer));
        unsigned char row[9] = {};
        ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
        ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWBYTE, nqw(1), nqw(3), row), nullptr);
        EXPECT_EQ(row[4], 5);
        NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
        NqObjectDelete(o);
    }
    EXPECT_EQ(load(path("missing.psd")), nullptr);
    // The plug-in's render output is offered by both selection windows.
    for (NqCLID window : {NqCLID_SELWIN, NqCLID_SELWIN2})
        EXPECT_STREQ(NqSelWinOutputClassName(window, 2245), "Photoshop") << window;
    EXPECT_EQ(load(home.path()), nullptr); // a folder
}

// Search folders are recorded once each, in the order given, empty parts passed over.
TEST_F(Loader, SearchFoldersAreRecordedOnceInOrder)
{
    EXPECT_EQ(NqImageLoaderSearchPathCount(), 0);
    ASSERT_TRUE(NqSendClassMsgA(NqCLID_IMAGELOADER, NqILCM_ADDSEARCHPATHS, (void *)"/tex/a;;/tex/b"));
    ASSERT_TRUE(NqSendClassMsgA(NqCLID_IMAGELOADER, NqILCM_ADDSEARCHPATHS, (void *)"/tex/b;/proxy"));
    ASSERT_EQ(NqImageLoaderSearchPathCount(), 3);
    EXPECT_STREQ(NqImageLoaderSearchPath(0), "/tex/a");
    EXPECT_STREQ(NqImageLoaderSearchPath(1), "/tex/b");
    EXPECT_STREQ(NqImageLoaderSearchPath(2), "/proxy");
    EXPECT_EQ(NqImageLoaderSearchPath(3), nullptr);
    EXPECT_FALSE(NqSendClassMsgA(NqCLID_IMAGELOADER, NqILCM_ADDSEARCHPATHS, nullptr));
}

} // namespace
