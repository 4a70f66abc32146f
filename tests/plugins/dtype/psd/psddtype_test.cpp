// The "Photoshop" file data type and the host's image loader: documents written through the
// data type are read by ImageMagick (identify lists the composite and the layers by name,
// compare finds no pixel different from our rows), documents ImageMagick makes read with their
// sources' pixels, 16-bit documents, failures reported through NqRA_Error or a notice, and the
// loader's refusal of names that are no local files.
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

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/psd/nqpsdfmt.h"
#include "support/host_classes.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the command through the shell and returns what it printed. Standard error is merged in
// because compare prints its metric there; without that the test would compare an empty string.
// The exit status is dropped, and a failed popen gives an empty string.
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

struct PsdTypes : HostClassesFixture {
    void SetUp() override
    {
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterPhotoshopFileClass(app));
        // Notices are counted by the failure test, so each test starts from a count of 0.
        NqHostNoticesClear();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }

    // A pattern that differs between neighbouring pixels, layers and channels, so swapped rows,
    // layers or colours show. It wraps at 256: x 3, y 1, layer 0, channel 1 gives 21 + 3 + 0 + 90
    // = 114, while x 8, y 4, layer 2, channel 2 gives 328, kept as 72.
    static unsigned char sample(int x, int y, int layer, int c) { return (x * 7 + y * 3 + layer * 40 + c * 90) & 0xFF; }

    // Writes a w x h document of `layers` layers named L0, L1, ... through the data type.
    NqOBJ *writer(const std::string &file, int *error = nullptr)
    {
        // A null error pointer is a case of its own: the failure test passes one to have the
        // message shown as a notice. A pointer that is given has to stay valid as long as the
        // writer may report through it.
        return (NqOBJ *)NqObjectCreate(NqCLID_PHOTOSHOPDTFILE, NqDTFA_FileName, file.c_str(), NqDTFA_Mode,
                                       nqw(NqDTMODE_WRITE), NqRA_Error, error, NqTAG_END);
    }
    // Size, layer count, alpha and mode are set before BEGIN, the rows go in between BEGIN and
    // END, and END finishes the file. The result is true only if BEGIN, the row calls and END all
    // answered non-null.
    bool write_document(const std::string &file, int w, int h, int layers, int mode, bool alpha)
    {
        NqOBJ *d = writer(file);
        if (!d) return false;
        NqSetAttrs(d, NqDTYPEA_Width, nqw(w), NqDTYPEA_Height, nqw(h), PHOTOSHOPDTFILE_LayersInFile, nqw(layers),
                   PHOTOSHOPDTFILE_HasAlphaChannel, nqw(alpha), PHOTOSHOPDTFILE_Mode, nqw(mode), NqTAG_END);
        bool ok = NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr) != nullptr;
        // A mode other than 0 stands for 16-bit samples here, so each sample takes two bytes in
        // the row buffers.
        const int b = mode ? 2 : 1;
        Bytes row(size_t(w) * 3 * b), a(size_t(w) * b);
        // A count of 0 still sends one layer's rows, so that the document has pixels.
        for (int l = 0; ok && l < std::max(layers, 1); ++l) {
            // While writing, layer 0 is the first layer of the file. On reading the numbers shift
            // by one, because 0 is then the composite: the layer written as 0 with the name L0 is
            // read as layer 1.
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(l));
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(0));
            const std::string name = "L" + std::to_string(l);
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SETLAYERNAME, nullptr, nullptr, (void *)name.c_str());
            for (int y = 0; ok && y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c) {
                        if (b == 1)
                            row[x * 3 + c] = sample(x, y, l, c);
                        else {
                            // Multiplying by 257 spreads 0..255 over the full 0..65535, since 255
                            // * 257 = 65535. The sample is copied bytewise in the machine's own
                            // order because the row is a plain byte buffer.
                            const uint16_t s = uint16_t(sample(x, y, l, c) * 257);
                            memcpy(&row[(x * 3 + c) * 2], &s, 2);
                        }
                    }
                ok = NqSendMsgA3(d, NqDTYPEM_SETROWRAW, nqw(y), nullptr, row.data()) != nullptr;
            }
        }
        // The alpha goes to channel 1 of layer 0. Row y is filled with 0x80 + y, so row 2 holds
        // 0x82, the value the read test looks for.
        if (alpha && ok) {
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(0));
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(1));
            for (int y = 0; ok && y < h; ++y) {
                memset(a.data(), 0x80 + y, a.size());
                ok = NqSendMsgA3(d, NqDTYPEM_SETROWRAW, nqw(y), nullptr, a.data()) != nullptr;
            }
        }
        // END is sent even after a row has failed, which is why ok stands last: with the operands
        // swapped, the short circuit would skip the call.
        ok = NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr) != nullptr && ok;
        NqObjectDelete(d);
        return ok;
    }
    NqOBJ *load(const std::string &name, int *error = nullptr)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, name.c_str(), NqILA_Mode, nqw(NqDTMODE_READ),
                                       NqRA_Error, error, NqTAG_END);
    }
    static int get(NqOBJ *o, NqINT tag)
    {
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static std::string name_of(NqOBJ *o)
    {
        char *s = nullptr;
        NqGetAttrs(o, PHOTOSHOPDTFILE_LayerName, &s, NqTAG_END);
        return s ? s : "(none)";
    }
    // Selects the layer and channel first, since GETROWRAW itself carries only the row number and
    // the buffer. The caller gives the row's size in bytes, which must hold a whole row of the
    // selection: 3 samples a pixel for channel 0, 1 for the alpha. The 0xEE filling makes bytes
    // that were not written stand out.
    static Bytes row_of(NqOBJ *o, int layer, int channel, int y, size_t bytes)
    {
        NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(layer));
        NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(channel));
        Bytes row(bytes, 0xEE);
        EXPECT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWRAW, nqw(y), nullptr, row.data()), nullptr);
        return row;
    }
    // The RGB rows of layer `layer` (read numbering) as a PPM file.
    std::string ppm_of(NqOBJ *o, int layer, int w, int h, const std::string &name)
    {
        const std::string file = path(name);
        std::ofstream out(file, std::ios::binary);
        // A binary PPM is this short header followed by bare RGB bytes, so the function suits
        // 8-bit documents only.
        out << "P6\n" << w << " " << h << "\n255\n";
        for (int y = 0; y < h; ++y) {
            const Bytes row = row_of(o, layer, 0, y, size_t(w) * 3);
            out.write((const char *)row.data(), row.size());
        }
        return file;
    }
};

TEST_F(PsdTypes, DocumentsWeWriteAreReadByAnIndependentReader)
{
    const std::string file = path("three.psd");
    ASSERT_TRUE(write_document(file, 9, 5, 3, 0, true));
    // Four frames come from three layers: frame 0 is the composite, whose label is empty, and the
    // named layers follow in the order they were written.
    EXPECT_EQ(run("identify -format '%s:%l:%wx%h;' " + file), "0::9x5;1:L0:9x5;2:L1:9x5;3:L2:9x5;");
    NqOBJ *o = load(file);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(NqObjectIsOfKind(o, NqCLID_PHOTOSHOPDTFILE));
    EXPECT_EQ(get(o, PHOTOSHOPDTFILE_LayersInFile), 3);
    EXPECT_EQ(get(o, NqDTYPEA_Width), 9);
    EXPECT_EQ(get(o, NqDTYPEA_Height), 5);
    for (int l = 0; l <= 3; ++l) {
        SCOPED_TRACE(l);
        const std::string ppm = ppm_of(o, l, 9, 5, "layer" + std::to_string(l) + ".ppm");
        EXPECT_EQ(name_of(o), l == 0 ? "Composite" : "L" + std::to_string(l - 1));
        // The composite has 4 channels because the document was written with alpha. The first
        // layer has RGB alone, and the layers above it carry a transparency channel as well.
        EXPECT_EQ(get(o, PHOTOSHOPDTFILE_ChannelsInLayer), l == 0 ? 4 : l == 1 ? 3 : 4);
        // ImageMagick's frame l is our layer l: the composite first, then the file's layers.
        EXPECT_EQ(run("compare -metric AE '" + file + "[" + std::to_string(l) + "]' " + ppm + " null:"), "0");
        for (int y = 0; y < 5; ++y) {
            const Bytes row = row_of(o, l, 0, y, 27);
            // The composite repeats the first layer's rows, so reading layers 0 and 1 both expect
            // the pattern of layer 0. Index x * 3 + 2 is the third colour of pixel x.
            for (int x = 0; x < 9; ++x) ASSERT_EQ(row[x * 3 + 2], sample(x, y, l == 0 ? 0 : l - 1, 2));
        }
    }
    // The composite's alpha is its channel 1, a single sample.
    NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(0));
    NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(1));
    EXPECT_EQ(get(o, NqDTYPEA_SubCount), 1);
    EXPECT_EQ(row_of(o, 0, 1, 2, 9), Bytes(9, 0x82));
    // The base's byte rows convert from the selection's own layout.
    NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(0));
    Bytes rgba(9 * 4);
    // Asks for row 1 with four channels a pixel. Pixel 3 starts at byte 12, and its second colour
    // is 21 + 3 + 90 = 114. Its fourth byte is 255, not the composite's own alpha of 0x81 in that
    // row: channel 0 selects just the three colours, and the missing fourth is filled as opaque.
    ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWBYTE, nqw(1), nqw(4), rgba.data()), nullptr);
    EXPECT_EQ(rgba[4 * 3 + 1], sample(3, 1, 0, 1));
    EXPECT_EQ(rgba[4 * 3 + 3], 255);
    NqObjectDelete(o);
}

TEST_F(PsdTypes, SixteenBitDocumentsCarryNoLayers)
{
    const std::string file = path("deep.psd");
    // Three layers are asked for in mode 1, yet the file holds the composite alone, as identify's
    // single frame and the count of 0 below show.
    ASSERT_TRUE(write_document(file, 4, 3, 3, 1, false));
    EXPECT_EQ(run("identify -format '%s:%z;' " + file), "0:16;");
    NqOBJ *o = load(file);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(get(o, PHOTOSHOPDTFILE_LayersInFile), 0);
    EXPECT_EQ(get(o, NqDTYPEA_ChannelType), NqTID_WORD);
    EXPECT_EQ(get(o, NqDTYPEA_NormValue), 65535);
    // Mode reads back as 0 although the document was written with 1; the depth shows in the
    // channel type and the norm value.
    EXPECT_EQ(get(o, PHOTOSHOPDTFILE_Mode), 0);
    // A row is 4 pixels of 3 samples of 2 bytes, 24 bytes. The sample checked is the second colour
    // of pixel 3, at byte (3 * 3 + 1) * 2 = 20, and its value is (21 + 6 + 90) * 257 = 30069.
    const Bytes row = row_of(o, 0, 0, 2, 4 * 3 * 2);
    uint16_t s;
    memcpy(&s, &row[(3 * 3 + 1) * 2], 2);
    EXPECT_EQ(s, sample(3, 2, 0, 1) * 257);
    NqObjectDelete(o);
}

TEST_F(PsdTypes, DocumentsImageMagickMakesReadWithTheirSourcesPixels)
{
    // Three layers of 5 x 4: a gradient, noise and a plasma, with and without alpha.
    const std::string a = path("a.png"), b = path("b.png"), c = path("c.png");
    run("convert-im6.q16 -size 5x4 gradient:red-blue " + a);
    run("convert-im6.q16 -size 5x4 xc:gray -seed 3 +noise Random " + b);
    run("convert-im6.q16 -size 5x4 -seed 5 plasma: " + c);
    struct Case {
        const char *options;
        int depth;
    };
    // Together the cases cover both depths, each with and without alpha and with raw and RLE data.
    const Case cases[] = {{"-type TrueColor -depth 8 -compress RLE", 8},
                          {"-type TrueColorAlpha -depth 8 -compress None", 8},
                          {"-type TrueColor -depth 16 -compress None", 16},
                          {"-type TrueColorAlpha -depth 16 -compress RLE", 16}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.options);
        const std::string file = path("im.psd");
        // The first image becomes the merged composite and the rest become layers, so a.png is
        // given twice: once as the composite and once as layer 1. The list of sources below has
        // the same order.
        run("convert-im6.q16 " + a + " " + a + " " + b + " " + c + " " + k.options + " " + file);
        NqOBJ *o = load(file);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(get(o, NqDTYPEA_NormValue), k.depth == 16 ? 65535 : 255);
        // The layer count is checked at depth 8 only. At depth 16 the loop below compares the
        // composite alone.
        if (k.depth == 8) {
            EXPECT_EQ(get(o, PHOTOSHOPDTFILE_LayersInFile), 3);
        }
        const std::vector<std::string> sources = {a, a, b, c};
        for (int l = 0; l <= (k.depth == 8 ? 3 : 0); ++l) {
            // Each source's pixels as 8-bit RGB, and our rows of the same layer.
            const std::string ppm = path("src.ppm");
            run("convert-im6.q16 " + sources[l] + " -depth 8 " + ppm);
            std::ifstream in(ppm, std::ios::binary);
            std::string magic;
            int w, h, max;
            in >> magic >> w >> h >> max;
            // Skips the single whitespace byte after the maximum value. The pixels start right
            // behind it, and formatted reading would swallow pixel bytes that look like blanks.
            in.get();
            Bytes expect(size_t(w) * h * 3);
            in.read((char *)expect.data(), expect.size());
            Bytes got;
            for (int y = 0; y < 4; ++y) {
                NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(l));
                NqSendMsgA3(o, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(0));
                Bytes row(5 * 3);
                // GETROWBYTE gives 8-bit samples from 16-bit documents too, so one comparison with
                // an 8-bit PPM serves both depths. The buffer holds 5 pixels of 3 channels.
                ASSERT_NE(NqSendMsgA3(o, NqDTYPEM_GETROWBYTE, nqw(y), nqw(3), row.data()), nullptr);
                got.insert(got.end(), row.begin(), row.end());
            }
            EXPECT_EQ(got, expect) << "layer " << l;
        }
        NqObjectDelete(o);
    }
}

TEST_F(PsdTypes, FailuresAreReportedWhereTheCreatorAsked)
{
    // Not a PSD file: no object and no notice.
    const std::string text = path("text.psd");
    std::ofstream(text) << "not an image at all, but long enough for a header";
    int error = 0;
    EXPECT_EQ(load(text, &error), nullptr);
    EXPECT_EQ(NqHostNoticeCount(), 0);
    // A write that cannot be put in place: the code through NqRA_Error, or the text shown.
    const std::string missing = path("no/such/folder/x.psd");
    // The case with an error pointer has to come first: the other one leaves a notice behind,
    // which would spoil the count of 0.
    for (bool withError : {true, false}) {
        error = 0;
        NqOBJ *d = writer(missing, withError ? &error : nullptr);
        ASSERT_NE(d, nullptr);
        NqSetAttrs(d, NqDTYPEA_Width, nqw(2), NqDTYPEA_Height, nqw(2), NqTAG_END);
        // A missing folder is not noticed at creation or at BEGIN, which both succeed. The failure
        // comes out at END, when the file is to be put in place.
        ASSERT_NE(NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
        EXPECT_EQ(NqSendMsgA3(d, NqDTYPEM_END, nullptr, nullptr, nullptr), nullptr);
        NqObjectDelete(d);
        if (withError) {
            EXPECT_EQ(error, NqPSDERR_WRITE);
            EXPECT_EQ(NqHostNoticeCount(), 0);
        } else {
            ASSERT_EQ(NqHostNoticeCount(), 1);
            EXPECT_EQ(std::string(NqHostNoticeMessage(0)), "Error writing file: \n " + missing);
        }
    }
    // A canvas wider than the format: BEGIN answers 0.
    NqOBJ *d = writer(path("wide.psd"), &error);
    // 30001 is one more than the widest canvas the format allows. The row sent after the refused
    // BEGIN must be answered with null as well.
    NqSetAttrs(d, NqDTYPEA_Width, nqw(30001), NqDTYPEA_Height, nqw(1), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(d, NqDTYPEM_BEGIN, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(NqSendMsgA3(d, NqDTYPEM_SETROWRAW, nqw(0), nullptr, Bytes(8).data()), nullptr);
    NqObjectDelete(d);
}

TEST_F(PsdTypes, TheLoaderOpensLocalFilesOnly)
{
    const std::string file = path("local.psd");
    ASSERT_TRUE(write_document(file, 2, 2, 1, 0, false));
    for (const std::string &name : {file, "file://" + file, "file:" + file}) {
        NqOBJ *o = load(name);
        EXPECT_NE(o, nullptr) << name;
        if (o) NqObjectDelete(o);
    }
    // A listener that must see no connection.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at 0, so the system picks a free one, and getsockname below reads which
    // one it was for the http name.
    ASSERT_EQ(bind(s, (sockaddr *)&addr, sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(s, (sockaddr *)&addr, &len), 0);
    // Connections queue up on a listening socket without being accepted, so an attempt by the
    // loader would stay visible to the poll below.
    ASSERT_EQ(listen(s, 4), 0);
    const std::string touched = path("x");
    // The names cover a web address, a command behind a pipe sign, a list file, an ftp address and
    // a file URL that names another host. Each must give no object and a nonzero error.
    const std::string refused[] = {
        "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/a.psd",
        "|touch " + touched,
        "@list",
        "ftp://127.0.0.1/a.psd",
        "file://elsewhere/a.psd",
    };
    for (const std::string &name : refused) {
        // Reset for each name, so an error left by the previous one cannot satisfy the check.
        int error = 0;
        EXPECT_EQ(load(name, &error), nullptr) << name;
        EXPECT_NE(error, 0) << name;
    }
    // A listening socket turns readable when a connection is waiting. A result of 0 after 100
    // milliseconds means that none arrived.
    pollfd p = {s, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 100), 0);
    close(s);
    // The file would exist if the name with the pipe sign had been run as a command.
    EXPECT_NE(access(touched.c_str(), F_OK), 0);
}

} // namespace
