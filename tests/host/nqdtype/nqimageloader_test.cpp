// The image loader with the plug-ins nqhost loads: a PSD document written by the plug-in's data
// type opens through the loader as that data type, the host's own images open too, and a name
// that no class takes gives nothing.
#include <string>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqilbm.h"
#include "nqdtype/nqrimage.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqselwin.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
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

// With the image plug-ins nqhost loads, TIFF files open as TIFF images and JPEG and SVG files
// through ImageMagick, each at its own size.
TEST_F(Loader, OpensTiffJpegAndSvgFilesWithTheImagePlugIns)
{
    ASSERT_NE(NqClassFind(NqCLID_TIFFFILE), nullptr) << "libnqtifffmt was not loaded";
    ASSERT_NE(NqClassFind(NqCLID_IMAGEMAGICK), nullptr) << "nqimagemagick was not loaded";
    for (const char *name : {"c.tif", "d.jpg"})
        ASSERT_EQ(system(("convert -size 5x3 xc:#336699 '" + path(name) + "'").c_str()), 0) << name;
    FILE *svg = fopen(path("e.svg").c_str(), "w");
    ASSERT_NE(svg, nullptr);
    fputs("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"5\" height=\"3\"><rect width=\"5\" height=\"3\"/></svg>",
          svg);
    fclose(svg);
    struct Case {
        const char *name;
        NqCLID clid;
    };
    for (const Case &c :
         {Case{"c.tif", NqCLID_TIFFFILE}, Case{"d.jpg", NqCLID_IMAGEMAGICK}, Case{"e.svg", NqCLID_IMAGEMAGICK}}) {
        SCOPED_TRACE(c.name);
        NqOBJ *o = load(path(c.name));
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(o, c.clid));
        NqINT w = 0, h = 0;
        NqGetAttrs(o, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        NqObjectDelete(o);
    }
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

// The host's own pictures open through the loader without a report: each class the loader tries
// before the one that takes the file passes over it quietly.
TEST_F(Loader, TheHostsOwnPicturesOpenWithoutAReport)
{
    // A one-pixel IFF picture of one plane, uncompressed.
    const unsigned char ilbm[] = {
        'F', 'O', 'R', 'M', 0, 0, 0, 42, 'I',  'L', 'B', 'M', // the form
        'B', 'M', 'H', 'D', 0, 0, 0, 20,                      // the header:
        0,   1,   0,   1,   0, 0, 0, 0,                       // 1 x 1 at 0, 0
        1,   0,   0,   0,   0, 0, 1, 1,  0,    1,   0,   1,   // 1 plane, unmasked, unpacked
        'B', 'O', 'D', 'Y', 0, 0, 0, 2,  0x80, 0,             // the pixel's row of one word
    };
    const std::string picture = path("one.iff");
    ASSERT_TRUE(NqWriteFileWhole(picture.c_str(), ilbm, sizeof ilbm, NqWRITE_TARGETMODE));
    const std::string bmp = path("one.bmp");
    ASSERT_TRUE(write(NqCLID_BMP, bmp));
    const std::string raw = path("one.nqi");
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, raw.c_str(), NqDTFA_Mode, nqw(NqDTMODE_WRITE),
                                       NqDTYPEA_Width, nqw(1), NqDTYPEA_Height, nqw(1), NqTAG_END);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(NqSendMsg3(f, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
                           NqDTYPEA_SubCount, nqw(3), NqTAG_END));
    NqSendMsgA(f, NqDTYPEM_BEGIN, NULL);
    const unsigned char pixel[3] = {1, 2, 3};
    ASSERT_TRUE(NqSendMsgA3(f, NqDTYPEM_SETROWRAW, nqw(0), NULL, (void *)pixel));
    ASSERT_TRUE(NqSendMsgA(f, NqDTYPEM_END, NULL));
    NqObjectDelete(f);
    for (const auto &c :
         {std::make_pair(picture, NqCLID_ILBM), std::make_pair(bmp, NqCLID_BMP), std::make_pair(raw, NqCLID_RAWFILE)}) {
        SCOPED_TRACE(c.first);
        clearErrors();
        NqOBJ *o = load(c.first);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(o, c.second));
        EXPECT_TRUE(errors().empty()) << errors().front();
        NqObjectDelete(o);
    }
}

} // namespace
