// The "nqimagemagick" data type: the names it leaves to others and those it refuses (coder
// prefixes, pipes, file lists, URLs: nothing runs, nothing connects), sizes and centring by
// resolution, rows as normalised doubles (values above full scale kept), the policy file in
// force, the SVG icon loader and the icon class that uses it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqsystem/nqicon.h"
#include "oops/nqmem.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/imagemagick/nqimagemagick.h"
#include "support/host_classes.h"

extern "C" int NqLibraryInit(NqAPP *app);

namespace imagemagick_test {

std::string run(const std::string &command)
{
    std::string out;
    FILE *p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

int get(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// A red square of 10 x 10 user units on nothing.
const char *kSquareSvg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                         "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>";

struct Magick : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(NqRegisterImageMagickClass(app));
        clearErrors();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    static NqOBJ *reader(const std::string &file, int *error = nullptr, int w = 0, int h = 0, int dpi = 0)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICK, NqDTFA_FileName, file.c_str(), NqDTFA_Mode,
                                       nqw(NqDTMODE_READ), NqRA_Error, error, NqDTYPEA_Width, nqw(w), NqDTYPEA_Height,
                                       nqw(h), NqIMAGEMAGICKA_Dpi, nqw(dpi), NqTAG_END);
    }
    // Row y of the channel: 4 doubles a pixel (1 for ALPHA), unwritten places NaN.
    static std::vector<double> row(NqOBJ *o, int y, int channel)
    {
        const int w = get(o, NqDTYPEA_Width);
        std::vector<double> r((size_t)w * (channel == NqIMAGEMAGICKCHANNEL_ALPHA ? 1 : 4), NAN);
        NqSendMsgA3(o, NqIMAGEMAGICKM_SELECTCHANNEL, nullptr, nullptr, nqw(channel));
        EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), nullptr, r.data()), nullptr);
        return r;
    }
};

TEST_F(Magick, PngAndAvsNamesAreLeftToOthersJpegAndSvgAreRead)
{
    run("convert -size 6x4 xc:#336699 '" + path("a.jpeg") + "'");
    write_text(path("b.svg"), kSquareSvg);
    for (const char *name : {"c.PNG", "d.avs"}) {
        run("convert -size 2x2 xc:white '" + path(name) + "'");
        int error = 0;
        EXPECT_EQ(reader(path(name), &error), nullptr) << name;
        EXPECT_EQ(error, 0) << name;
    }
    NqOBJ *jpeg = reader(path("a.jpeg"));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(get(jpeg, NqDTYPEA_Width), 6);
    EXPECT_EQ(get(jpeg, NqDTYPEA_Height), 4);
    EXPECT_EQ(get(jpeg, NqDTYPEA_SubCount), 4);
    EXPECT_EQ(get(jpeg, NqDTYPEA_ChannelType), NqTID_FLOAT);
    EXPECT_EQ(get(jpeg, NqDTYPEA_NormValue), 1);
    EXPECT_EQ(get(jpeg, NqDTYPEA_Signed), 1);
    EXPECT_EQ(get(jpeg, NqIMAGEMAGICKA_Quality), 80);
    NqObjectDelete(jpeg);
    NqOBJ *svg = reader(path("b.svg"));
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(get(svg, NqDTYPEA_Width), 10);
    NqObjectDelete(svg);
    // The loader finds the class for both.
    for (const char *name : {"a.jpeg", "b.svg"}) {
        NqOBJ *loaded = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path(name).c_str(), NqTAG_END);
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(NqObjectIsOfKind(loaded, NqCLID_IMAGEMAGICK), 1) << name;
        NqObjectDelete(loaded);
    }
}

// Through the loader the class takes only what the readers of their own formats leave: a
// 24-bit BMP opens with the host's class, a palette BMP that class does not read opens here.
TEST_F(Magick, TheLoaderTriesTheClassAfterTheHostsOwnImages)
{
    run("convert -size 3x2 xc:#336699 -type truecolor 'BMP3:" + path("rgb.bmp") + "'");
    run("convert -size 3x2 xc:#336699 -type palette 'BMP3:" + path("palette.bmp") + "'");
    struct Case {
        const char *name;
        NqCLID clid;
    };
    for (const Case &c : {Case{"rgb.bmp", NqCLID_BMP}, Case{"palette.bmp", NqCLID_IMAGEMAGICK}}) {
        NqOBJ *loaded = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path(c.name).c_str(), NqTAG_END);
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_EQ(NqObjectIsOfKind(loaded, c.clid), 1) << c.name;
        EXPECT_EQ(get(loaded, NqDTYPEA_Width), 3) << c.name;
        NqObjectDelete(loaded);
    }
}

TEST_F(Magick, TheResolutionScalesTheRequestedSizeAndCentresTheImageOnItsCanvas)
{
    // A picture of 24 x 20 asked for as 16 x 16 at 144 dots per inch: 24 x 24, two rows above
    // and two below it transparent.
    run("convert -size 24x20 xc:#00ff00 '" + path("g.ppm") + "'");
    NqOBJ *o = reader(path("g.ppm"), nullptr, 16, 16, 144);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get(o, NqDTYPEA_Width), 24);
    EXPECT_EQ(get(o, NqDTYPEA_Height), 24);
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    for (int y : {0, 1, 22, 23}) EXPECT_EQ(row(o, y, NqIMAGEMAGICKCHANNEL_ALPHA)[5], 0.0) << y;
    for (int y : {2, 21}) {
        const std::vector<double> r = row(o, y, NqIMAGEMAGICKCHANNEL_RGBA);
        EXPECT_DOUBLE_EQ(r[4 * 5 + 1], 1.0) << y;
        EXPECT_DOUBLE_EQ(r[4 * 5 + 3], 1.0) << y;
    }
    NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
    NqObjectDelete(o);
    // No size and no resolution: the size read; a resolution without a width: as drawn at it.
    write_text(path("s.svg"), kSquareSvg);
    o = reader(path("s.svg"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get(o, NqDTYPEA_Width), 10);
    EXPECT_EQ(get(o, NqDTYPEA_Height), 10);
    NqObjectDelete(o);
    o = reader(path("s.svg"), nullptr, 0, 16, 192);
    ASSERT_NE(o, nullptr);
    // 10 x 10 at 96 dots per inch is 20 x 20 at 192.
    EXPECT_EQ(get(o, NqDTYPEA_Width), 20);
    EXPECT_EQ(get(o, NqDTYPEA_Height), 20);
    NqObjectDelete(o);
}

TEST_F(Magick, RowsAreNormalisedDoublesOpaqueWithoutAlphaAndKeepValuesAboveFullScale)
{
    run("convert -size 3x2 xc:#804020 '" + path("c.ppm") + "'");
    NqOBJ *o = reader(path("c.ppm"));
    ASSERT_NE(o, nullptr);
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    const std::vector<double> rgba = row(o, 1, NqIMAGEMAGICKCHANNEL_RGBA);
    EXPECT_NEAR(rgba[0], 128.0 / 255.0, 1e-6);
    EXPECT_NEAR(rgba[1], 64.0 / 255.0, 1e-6);
    EXPECT_NEAR(rgba[2], 32.0 / 255.0, 1e-6);
    EXPECT_EQ(rgba[3], 1.0);
    const std::vector<double> rgb = row(o, 0, NqIMAGEMAGICKCHANNEL_RGB);
    EXPECT_NEAR(rgb[4], 128.0 / 255.0, 1e-6);
    EXPECT_TRUE(std::isnan(rgb[3])); // the fourth place is not written
    EXPECT_EQ(row(o, 0, NqIMAGEMAGICKCHANNEL_ALPHA), std::vector<double>(3, 1.0));
    double spare[16];
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(2), nullptr, spare), nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(-1), nullptr, spare), nullptr);
    NqSendMsgA3(o, NqDTYPEM_END, nullptr, nullptr, nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(0), nullptr, spare), nullptr);
    // A copy owns no image of MagickCore: deleting both frees it once.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(o, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(get(copy, NqDTYPEA_Width), 3);
    NqObjectDelete(copy);
    NqObjectDelete(o);

    // A float sample of 70000 / 65535 in a PFM file (the Q16 convert would clamp it).
    const float hdr = 70000.0f / 65535.0f;
    std::string pfm = "PF\n1 1\n-1.0\n";
    for (float v : {hdr, 0.5f, 0.25f}) pfm.append((const char *)&v, sizeof v);
    write_text(path("h.pfm"), pfm);
    o = reader(path("h.pfm"));
    ASSERT_NE(o, nullptr);
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    const std::vector<double> bright = row(o, 0, NqIMAGEMAGICKCHANNEL_RGBA);
    EXPECT_NEAR(bright[0], 1.068, 1e-3);
    EXPECT_NEAR(bright[1], 0.5, 1e-6);
    NqObjectDelete(o);
}

TEST_F(Magick, WritingIsRefusedAtBeginAndRowsAreNotTaken)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEMAGICK, NqDTFA_FileName, path("out.jpg").c_str(), NqDTFA_Mode,
                                       nqw(NqDTMODE_WRITE), NqIMAGEMAGICKA_Quality, nqw(55), NqTAG_END);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get(o, NqIMAGEMAGICKA_Quality), 55);
    NqSetAttrs(o, NqDTYPEA_Width, nqw(2), NqDTYPEA_Height, nqw(2), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(o, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    double r[8] = {};
    NqSendMsgA3(o, NqDTYPEM_SETROWRAW, nqw(0), nullptr, r);
    EXPECT_TRUE(reported("Imagemagick image does not support setrow method yet"));
    NqObjectDelete(o);
    EXPECT_EQ(access(path("out.jpg").c_str(), F_OK), -1);
}

// ---- hostile names and the policy ----

struct Listener {
    int fd = -1;
    int port = 0;
    Listener()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd, (sockaddr *)&a, sizeof a) == 0 && listen(fd, 4) == 0 && getsockname(fd, (sockaddr *)&a, &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~Listener() { close(fd); }
    bool connected() const
    {
        pollfd p = {fd, POLLIN, 0};
        return poll(&p, 1, 100) > 0;
    }
};

TEST_F(Magick, NamesThatAreNoPlainLocalFileAreRefusedAndNothingRunsOrConnects)
{
    Listener listener;
    ASSERT_NE(listener.port, 0);
    write_text(path("x.msl"), "<?xml version=\"1.0\"?><image><read filename=\"" + path("a.jpeg") +
                                  "\"/><write filename=\"" + path("written.png") + "\"/></image>");
    run("convert -size 2x2 xc:red '" + path("a.jpeg") + "'");
    write_text(path("list.txt"), path("a.jpeg") + "\n");
    const std::string url = "url:http://127.0.0.1:" + std::to_string(listener.port) + "/a.png";
    const std::string http = "http://127.0.0.1:" + std::to_string(listener.port) + "/a.jpg";
    const std::vector<std::string> names = {
        "msl:" + path("x.msl"),
        "|touch " + path("ran"),
        "@" + path("list.txt"),
        url,
        http,
        "ephemeral:" + path("a.jpeg"),
        "text:" + path("list.txt"),
        path("a.jpeg") + std::string(4100, 'x'),
        "",
    };
    for (const std::string &name : names) {
        SCOPED_TRACE(name.substr(0, 80));
        int error = 0;
        EXPECT_EQ(reader(name, &error), nullptr);
        EXPECT_EQ(error, NqIMAGEMAGICKERR_NOTIMAGEMAGICK);
    }
    EXPECT_EQ(access(path("ran").c_str(), F_OK), -1);
    EXPECT_EQ(access(path("written.png").c_str(), F_OK), -1);
    EXPECT_EQ(access(path("a.jpeg").c_str(), F_OK), 0); // not consumed by "ephemeral:"
    EXPECT_FALSE(listener.connected());
}

TEST_F(Magick, ThePolicyShippedWithThePlugInIsInForce)
{
    // 12100 pixels wide: the system's policy takes it, ours (12000 on a side) does not.
    run("convert -size 12100x1 xc:red '" + path("wide.gif") + "'");
    run("convert -size 11900x1 xc:red '" + path("narrower.gif") + "'");
    int error = 0;
    EXPECT_EQ(reader(path("wide.gif"), &error), nullptr);
    EXPECT_EQ(error, NqIMAGEMAGICKERR_NOTIMAGEMAGICK);
    NqOBJ *o = reader(path("narrower.gif"));
    ASSERT_NE(o, nullptr);
    NqObjectDelete(o);
}

// ---- icons ----

TEST_F(Magick, LoadSvgDrawsAtTheApplicationsResolutionWithSpareBytesAtTheEnd)
{
    write_text(path("icon.svg"), kSquareSvg);
    app->dpi = 96;
    int w = 12, h = 12;
    unsigned char *pixels = load_svg(path("icon").c_str(), &w, &h, 16, 2, 1, 0, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 12);
    const size_t size = 16 + (size_t)w * h * 4;
    // Blue, green, red, alpha: the red square drawn over the whole icon, opaque.
    EXPECT_EQ(pixels[4 * (6 * 12 + 6) + 2], 255);
    EXPECT_EQ(pixels[4 * (6 * 12 + 6) + 0], 0);
    EXPECT_EQ(pixels[4 * (6 * 12 + 6) + 3], 255);
    memset(pixels + size - 16, 0xAB, 16); // the spare bytes are the caller's
    NqFreeMem(pixels, size);
    // At 192 dots per inch the size doubles.
    app->dpi = 192;
    w = h = 8;
    pixels = load_svg(path("icon").c_str(), &w, &h, 0, 0, 1, 2, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 16);
    NqFreeMem(pixels, (size_t)w * h * 4);
    // A name that does not fit with ".svg", and a missing one, give nothing.
    w = h = 8;
    EXPECT_EQ(load_svg(std::string(252, 'n').c_str(), &w, &h, 0, 0, 1, 2, 3), nullptr);
    EXPECT_EQ(load_svg(path("missing").c_str(), &w, &h, 0, 0, 1, 2, 3), nullptr);
    EXPECT_EQ(w, 8);
}

TEST_F(Magick, TheIconClassDrawsSvgNamesThroughTheLoaderThePlugInGivesIt)
{
    write_text(path("i.svg"), kSquareSvg);
    app->dpi = 96;
    const std::string name = path("i.svg");
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, name.c_str(), NqICONA_Width, nqw(10),
                                          NqICONA_Height, nqw(10), NqICONA_Format, nqw(NqICONF_SVG), NqTAG_END);
    EXPECT_EQ(icon, nullptr); // no loader yet
    ASSERT_EQ(NqLibraryInit(app), 1);
    icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, name.c_str(), NqICONA_Width, nqw(10), NqICONA_Height,
                                   nqw(10), NqICONA_Format, nqw(NqICONF_SVG), NqTAG_END);
    ASSERT_NE(icon, nullptr);
    const unsigned char *pixels = nullptr;
    NqGetAttrs(icon, NqICONA_Pixels, &pixels, NqTAG_END);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[4 * 55 + 0], 255);
    EXPECT_EQ(pixels[4 * 55 + 3], 255);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(icon, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    NqObjectDelete(icon);
    NqGetAttrs(copy, NqICONA_Pixels, &pixels, NqTAG_END);
    EXPECT_EQ(pixels[4 * 55 + 0], 255);
    NqObjectDelete(copy);
}

} // namespace imagemagick_test
