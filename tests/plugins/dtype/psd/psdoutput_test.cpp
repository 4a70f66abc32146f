// The "opsd" render output: a new object's channels and bindings, the alpha switch, mode 1, the
// selection by name, copies, the record read back (and a layer count the record cannot hold
// refused), the raw image of a PSD document, and a rendering written as a PSD file through the
// host's render driver.
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqlists.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/psd/nqpsdfmt.h"
#include "support/host_classes.h"
#include "support/record_bytes.h"

namespace {

// What a channel enumeration reported: (p1, p2, tags) of each call, as texts.
struct Report {
    // One text per callback, in the order the enumeration made the calls.
    std::vector<std::string> lines;
};
// Points at a Report on the stack of channels() or raw_channels() for the length of one
// enumeration and is null otherwise. The dispatcher reaches its result through this pointer, so
// enumerations cannot be nested.
Report *reports = nullptr;
constexpr int kReportMethod = 9100001;
constexpr NqCLID kRecorderClass = 9100u;

// Handles the method id that the fixture passes to the enumeration as its callback. With no Report
// set, even that id goes on to the superclass.
void *recorder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != kReportMethod || !reports) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqTAG *tags = (NqTAG *)p3;
    // An output's channels: p1 the storage type, p2 the name; a raw image's: p1 the index, p2
    // the class id and the name in the tags.
    const char *name = (const char *)NqTagVal(tags, NqRAWA_Name, nullptr);
    // The name tag decides how p2 is read: with it p2 is printed as a number, as in "2 431 Full
    // 3"; without it p2 is taken as a C string, as in "4 Background 3 Red Green Blue".
    std::string line = std::to_string((intptr_t)p1) + " " +
                       (name ? std::to_string((intptr_t)p2) + " " + name : std::string((const char *)p2));
    // The count is looked up under the output's tag first, with the raw image's tag as the
    // fallback; a call with neither prints 0.
    line +=
        " " + std::to_string((intptr_t)NqTagVal(tags, NqOUTPA_SubCount, NqTagVal(tags, NqDTYPEA_SubCount, nullptr)));
    // The array of names ends with a null pointer. Alpha adds no names, so its line stops at the
    // count: "4 Alpha 1".
    if (char **subs = (char **)NqTagVal(tags, NqOUTPA_SubNames, nullptr))
        for (int i = 0; subs[i]; ++i) line += std::string(" ") + subs[i];
    reports->lines.push_back(line);
    return obj;
}

struct PsdOutput : HostClassesFixture {
    NqOBJ *recorder = nullptr;
    void SetUp() override
    {
        // Must stand before the base SetUp, which runs next; the PSD classes come from the two
        // explicit registrations below.
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterPhotoshopFileClass(app));
        ASSERT_TRUE(RegisterPhotoshopOutputClass(app));
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, kRecorderClass, recorder_dispatch, 0, NqTAG_END), nullptr);
        recorder = (NqOBJ *)NqObjectCreate(kRecorderClass, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT in SetUp, when the recorder may still be null.
        // It is deleted while the host classes are still up.
        if (recorder) NqObjectDelete(recorder);
        HostClassesFixture::TearDown();
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    // The caller owns the new output and deletes it.
    NqOBJ *output() { return (NqOBJ *)NqObjectCreate(NqCLID_PHOTOSHOPOUTPUT, NqTAG_END); }
    std::vector<std::string> channels(NqOBJ *o)
    {
        Report r;
        // Set just before the message and cleared right after it, because r dies with this
        // function. The check between them is an EXPECT: an ASSERT cannot be used in a function
        // that returns a value, and the pointer has to be cleared on failure too.
        reports = &r;
        EXPECT_NE(NqSendMsgA3(o, NqOUTPM_ENUMCHANNELS, recorder, nullptr, nqw(kReportMethod)), nullptr);
        reports = nullptr;
        return r.lines;
    }
    // The same recording for a raw image, whose enumeration is a different message; the dispatcher
    // tells the two kinds of call apart by the name tag.
    std::vector<std::string> raw_channels(NqOBJ *raw)
    {
        Report r;
        reports = &r;
        EXPECT_NE(NqSendMsgA3(raw, NqRAWM_ENUMCHANNELS, recorder, nullptr, nqw(kReportMethod)), nullptr);
        reports = nullptr;
        return r.lines;
    }
    static std::vector<std::string> bindings(NqOBJ *o)
    {
        // Stays null if the output answers with no list, which gives an empty result. An item
        // reads "ray channel>image channel:sub-channel".
        const NqOUTPBINDINGS *b = nullptr;
        NqGetAttrs(o, NqOUTPA_BindingList, &b, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; b && i < b->count; ++i)
            out.push_back(std::string(b->items[i].ray_channel) + ">" + b->items[i].img_channel + ":" +
                          b->items[i].img_sub);
        return out;
    }
    static std::vector<std::string> layers(NqOBJ *o)
    {
        NqLIST *list = nullptr;
        NqGetAttrs(o, PHOTOSHOPOUTPUT_LayerList, &list, NqTAG_END);
        std::vector<std::string> out;
        // The list ends in a node without a successor that is no layer, so the walk tests n->next
        // as well as n. Names come out from head to tail.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            char *name = nullptr;
            NqGetAttrs((NqOBJ *)n, NqRA_Name, &name, NqTAG_END);
            out.push_back(name ? name : "");
        }
        return out;
    }
    static void add_layer(NqOBJ *o, const char *name)
    {
        NqLIST *list = nullptr;
        NqGetAttrs(o, PHOTOSHOPOUTPUT_LayerList, &list, NqTAG_END);
        NqOBJ *l = (NqOBJ *)NqObjectCreate(NqCLID_PRIMITIVE, NqRA_Name, name, PHOTOSHOPOUTPUT_LayerEditable, nqw(1),
                                           NqTAG_END);
        // Adding at the head puts the newest layer first: "B" and then "A" on a new output give A,
        // B, Background.
        NqSendMsgA3(l, NqRM_ADDHEAD, nullptr, nullptr, list);
    }
    static int get(NqOBJ *o, NqINT tag)
    {
        // An attribute that is not answered shows up as -1, a value none of the tests expects.
        NqINT v = -1;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
};

TEST_F(PsdOutput, ANewOutputOffersBackgroundAndAlpha)
{
    NqOBJ *o = output();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(layers(o), std::vector<std::string>{"Background"});
    EXPECT_EQ(get(o, PHOTOSHOPOUTPUT_HasAlpha), 1);
    EXPECT_EQ(get(o, PHOTOSHOPOUTPUT_Mode), 0);
    char *ext = nullptr;
    NqGetAttrs(o, NqOUTPA_Extension, &ext, NqTAG_END);
    EXPECT_STREQ(ext, ".psd");
    // The leading number is the storage type: 4 in mode 0, and 3 after the change to mode 1 below.
    EXPECT_EQ(channels(o), (std::vector<std::string>{"4 Background 3 Red Green Blue", "4 Alpha 1"}));
    ASSERT_NE(NqSendMsgA3(o, NqOUTPM_MAKEDEFAULTBINDINGS, nullptr, nullptr, nullptr), nullptr);
    // Colour is a single ray channel bound three times, once per sub-channel. Alpha is bound
    // whole, with an empty sub-channel name, hence the text ending in a colon.
    EXPECT_EQ(bindings(o), (std::vector<std::string>{"nqcolorchannel>Background:Red", "nqcolorchannel>Background:Green",
                                                     "nqcolorchannel>Background:Blue", "Alpha>Alpha:"}));
    // The alpha switch takes the binding and the channel away, and gives both back.
    NqSetAttrs(o, PHOTOSHOPOUTPUT_HasAlpha, nqw(0), NqTAG_END);
    EXPECT_EQ(bindings(o).size(), 3u);
    EXPECT_EQ(channels(o), std::vector<std::string>{"4 Background 3 Red Green Blue"});
    NqSetAttrs(o, PHOTOSHOPOUTPUT_HasAlpha, nqw(1), NqTAG_END);
    // The restored binding stands at the end of the list, where the default bindings had it.
    EXPECT_EQ(bindings(o).back(), "Alpha>Alpha:");
    EXPECT_EQ(channels(o).size(), 2u);
    // Mode 1 offers Background and alpha only, in 16-bit words.
    add_layer(o, "Extra");
    // The extra layer is added first so that the check has something to leave out: the list holds
    // two layers, yet the channels name just Background and Alpha.
    NqSetAttrs(o, PHOTOSHOPOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(channels(o), (std::vector<std::string>{"3 Background 3 Red Green Blue", "3 Alpha 1"}));
    EXPECT_EQ(get(o, NqOUTPA_StorageType), NqTID_WORD);
    // Full scale of a 16-bit word, 2^16 - 1.
    EXPECT_EQ(get(o, NqOUTPA_NormValue), 65535);
    NqObjectDelete(o);
}

TEST_F(PsdOutput, SelectsChannelsByNameAndCopiesItsLayers)
{
    NqOBJ *o = output();
    add_layer(o, "B");
    add_layer(o, "A");
    struct Case {
        const char *name;
        bool selected;
        int id, subcount;
    };
    // A layer's id is its place from the head shifted left by 16: A is 0, B is 1 << 16, Background
    // 2 << 16. Alpha is 1, in the low half. The order of the rows matters: the last two names
    // match nothing, "background" because case counts, and must leave the id and sub-count of the
    // row before them in place.
    const Case cases[] = {{"B", true, 1 << 16, 3},
                          {"Alpha", true, 1, 1},
                          {"Background", true, 2 << 16, 3},
                          {"background", false, 2 << 16, 3},
                          {"Nothing", false, 2 << 16, 3}};
    for (const Case &c : cases) {
        EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_SELECTCHANNELBYNAME, nullptr, nullptr, (void *)c.name) != nullptr, c.selected)
            << c.name;
        EXPECT_EQ(get(o, NqOUTPA_ChannelId), c.id) << c.name;
        EXPECT_EQ(get(o, NqOUTPA_SubCount), c.subcount) << c.name;
        EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_QUERYCHANNEL, nullptr, nullptr, (void *)c.name) != nullptr, c.selected);
    }
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(o, NqRM_COPY, nullptr, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(layers(copy), (std::vector<std::string>{"A", "B", "Background"}));
    // The original goes first, so a copy that shared its layer nodes would fail the check that
    // follows.
    NqObjectDelete(o);
    EXPECT_EQ(layers(copy), (std::vector<std::string>{"A", "B", "Background"}));
    NqObjectDelete(copy);
}

TEST_F(PsdOutput, ItsRecordReadsBackAndARecordOfTooManyLayersIsRefused)
{
    NqOBJ *o = output();
    add_layer(o, "B");
    add_layer(o, "A");
    // Alpha is switched off, away from its default of 1, so reading back 0 shows that the value
    // came from the record. The search for the count below also relies on this 0.
    NqSetAttrs(o, PHOTOSHOPOUTPUT_HasAlpha, nqw(0), NqOUTPA_Path, path("r.psd").c_str(), NqTAG_END);
    NqSendMsgA3(o, NqOUTPM_MAKEDEFAULTBINDINGS, nullptr, nullptr, nullptr);
    const std::string record = rtest::record_of(o);
    ASSERT_FALSE(record.empty());
    const std::string file = path("record.bin");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is opened for reading.
    std::ofstream(file, std::ios::binary) << record;
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(layers(back), (std::vector<std::string>{"A", "B", "Background"}));
    EXPECT_EQ(get(back, PHOTOSHOPOUTPUT_HasAlpha), 0);
    EXPECT_EQ(bindings(back), bindings(o));
    // Writing the loaded object again must give the same bytes, which also covers stored values
    // that have no check of their own here.
    EXPECT_EQ(rtest::record_of(back), record);
    // The pattern is three little-endian 32-bit numbers: alpha 0, mode 0, count 3. The explicit
    // length of 12 is needed because the text contains zero bytes.
    NqObjectDelete(back);
    // The layer count stands after the switch and the mode: 1000000 layers in a record of three.
    const std::string count = std::string("\0\0\0\0\0\0\0\0\x03\0\0\0", 12);
    const size_t at = record.find(count);
    ASSERT_NE(at, std::string::npos);
    std::string hostile = record;
    // Skips the two zeros, 8 bytes, and overwrites the count in place, so the record keeps its
    // length. 40 42 0F 00 is 0x000F4240, or 1000000.
    hostile.replace(at + 8, 4, std::string("\x40\x42\x0F\x00", 4));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << hostile;
    in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    EXPECT_EQ(NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END), nullptr);
    NqObjectDelete(in);
    NqObjectDelete(o);
}

// A 2 x 2 document of an empty layer and a layer of five channels (colour, transparency, mask).
std::vector<unsigned char> gap_document()
{
    // The lambdas append to b. It is swapped out twice so that the layer part is built on its own
    // and its size is known before the length fields in front of it are written.
    std::vector<unsigned char> b;
    auto u8 = [&](int v) { b.push_back((unsigned char)v); };
    auto i16 = [&](int v) {
        // PSD numbers are big-endian, high byte first. Negative channel ids work too: -2 becomes
        // FF FE.
        u8(v >> 8);
        u8(v);
    };
    auto i32 = [&](int v) {
        i16(v >> 16);
        i16(v & 0xFFFF);
    };
    auto text = [&](const char *s) { b.insert(b.end(), s, s + strlen(s)); };
    // The header describes 3 channels of 2 x 2 pixels at 8 bits in RGB; the two zero lengths after
    // it are empty colour and resource sections.
    text("8BPS");
    i16(1);
    for (int i = 0; i < 6; ++i) u8(0);
    i16(3);
    i32(2);
    i32(2);
    i16(8);
    i16(3);
    i32(0);
    i32(0);
    std::vector<unsigned char> body;
    std::swap(b, body);
    i16(2);
    auto record = [&](int size, int n, const char *name) {
        // The rectangle as top, left, bottom, right; size 0 makes the layer empty.
        for (int v : {0, 0, size, size}) i32(v);
        i16(n);
        const int ids[] = {0, 1, 2, -1, -2};
        for (int c = 0; c < n; ++c) {
            i16(ids[c]);
            // The pixel bytes plus the two-byte compression word: 6 for the 2 x 2 layer, 2 for the
            // empty one.
            i32(size * size + 2);
        }
        text("8BIMnorm");
        for (int v : {255, 0, 0, 0}) u8(v);
        // Length of what follows: two empty blocks of 4 bytes and the padded name. The name takes
        // 8 bytes with its length byte, for "Empty" 1 + 5 + 2 and for "Full" 1 + 4 + 3. The fixed
        // 16 therefore holds for names of 4 to 7 characters.
        i32(16);
        i32(0);
        i32(0);
        u8((int)strlen(name));
        text(name);
        for (size_t i = strlen(name) + 1; i % 4; ++i) u8(0);
    };
    record(0, 3, "Empty");
    record(2, 5, "Full");
    // Channel data follows in the order of the records. The empty layer's three channels are
    // nothing but their compression word, 0 for raw.
    for (int c = 0; c < 3; ++c) i16(0);
    // Channel c holds 10c to 10c + 3, so a value read back tells its channel and pixel: 30 to 33
    // is transparency, 40 to 43 the mask.
    for (int c = 0; c < 5; ++c) {
        i16(0);
        for (int i = 0; i < 4; ++i) u8(10 * c + i);
    }
    std::vector<unsigned char> layers;
    std::swap(b, layers);
    b = body;
    // The section length counts the 4-byte inner length, the layer data and the 4-byte zero after
    // it, hence the 8. The layer data is 186 bytes, so this writes 194.
    i32((int)layers.size() + 8);
    i32((int)layers.size());
    b.insert(b.end(), layers.begin(), layers.end());
    i32(0);
    // The merged image: a raw compression word, then three planes of four bytes, 0 to 11.
    i16(0);
    for (int i = 0; i < 12; ++i) u8(i);
    return b;
}

TEST_F(PsdOutput, ARawImageOfADocumentLeavesAGapForAnEmptyLayer)
{
    const std::string file = path("gap.psd");
    const std::vector<unsigned char> doc = gap_document();
    std::ofstream(file, std::ios::binary).write((const char *)doc.data(), doc.size());
    NqOBJ *d = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, file.c_str(), NqTAG_END);
    ASSERT_NE(d, nullptr);
    NqOBJ *raw = (NqOBJ *)NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_COPYTORAWIMAGE, nullptr, nullptr, d);
    ASSERT_NE(raw, nullptr);
    // Index 0 is the merged image and 1, the place of "Empty", is missing. "Full" keeps 2 for its
    // colour, and its transparency and mask follow as single channels 3 and 4.
    EXPECT_EQ(raw_channels(raw),
              (std::vector<std::string>{"0 431 Composite 3", "2 431 Full 3", "3 423 Full:A 1", "4 423 Full:A1 1"}));
    // The layer mask channel of "Full" holds 40 41 42 43.
    ASSERT_NE(NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nqw(4), nullptr, nqw(NqCLID_ALPHACHANNEL)), nullptr);
    unsigned char row[2] = {};
    ASSERT_NE(NqSendMsgA3(raw, NqDTYPEM_GETROWRAW, nqw(1), nullptr, row), nullptr);
    // Row 1 is the second pair of the mask's four bytes.
    EXPECT_EQ(row[0], 42);
    EXPECT_EQ(row[1], 43);
    NqObjectDelete(raw);
    NqObjectDelete(d);
}

TEST_F(PsdOutput, ARenderingIsWrittenAsAPsdFile)
{
    // The rendered image: a colour and an alpha channel of 4 x 3.
    NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(4), NqDTYPEA_Height, nqw(3), NqTAG_END);
    ASSERT_NE(image, nullptr);
    // Both channels are added at index 0 and differ by class, so the selections below pass the
    // index together with the class.
    NqSendMsg3(image, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
               NqDTYPEA_SubCount, nqw(3), NqTAG_END);
    NqSendMsg3(image, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_ALPHACHANNEL), NqRAWA_Name, "Alpha", NqDTYPEA_SubCount,
               nqw(1), NqTAG_END);
    for (int y = 0; y < 3; ++y) {
        unsigned char rgb[12], a[4];
        for (int x = 0; x < 4; ++x) {
            // The values run from 0 to 222, fit a byte and are distinct for each x, y and
            // component, so a swapped row, column or colour shows.
            for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = (unsigned char)(x * 60 + y * 20 + c);
            a[x] = (unsigned char)(200 - x - y);
        }
        // A row is written to the channel selected at that moment, so a selection comes before
        // each write.
        NqSendMsgA3(image, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_COLORCHANNEL));
        ASSERT_NE(NqSendMsgA3(image, NqDTYPEM_SETROWRAW, nqw(y), nullptr, rgb), nullptr);
        NqSendMsgA3(image, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_ALPHACHANNEL));
        ASSERT_NE(NqSendMsgA3(image, NqDTYPEM_SETROWRAW, nqw(y), nullptr, a), nullptr);
    }
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const std::string file = path("render" + std::to_string(mode) + ".psd");
        NqOBJ *o = output();
        NqSetAttrs(o, NqOUTPA_Path, file.c_str(), PHOTOSHOPOUTPUT_Mode, nqw(mode), NqTAG_END);
        ASSERT_NE(NqSendMsgA3(o, NqOUTPM_MAKEDEFAULTBINDINGS, nullptr, nullptr, nullptr), nullptr);
        ASSERT_EQ(NqHostRenderToOutput(o, image), 1);
        EXPECT_EQ(get(o, NqRA_Error), 0);
        NqOBJ *read = nullptr;
        NqGetAttrs(o, NqOUTPA_OutputObject, &read, NqTAG_END);
        EXPECT_EQ(read, nullptr);
        // The output is deleted before the file is opened for reading.
        NqObjectDelete(o);
        NqOBJ *d = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, file.c_str(), NqTAG_END);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(get(d, PHOTOSHOPDTFILE_LayersInFile), mode == 0 ? 1 : 0);
        // Index 0 can be selected in both modes, even when the file has no layers. In mode 0 index
        // 1 is Background, and both must show the rendered pixels.
        for (int layer = 0; layer <= (mode == 0 ? 1 : 0); ++layer) {
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(layer));
            NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(0));
            unsigned char rgb[12];
            ASSERT_NE(NqSendMsgA3(d, NqDTYPEM_GETROWBYTE, nqw(2), nqw(3), rgb), nullptr);
            // Pixel x = 3 of row 2, green: 180 + 40 + 1 = 221. Mode 1 must give the same byte
            // although its file holds 16-bit words.
            EXPECT_EQ(rgb[3 * 3 + 1], 3 * 60 + 2 * 20 + 1) << layer;
        }
        // Relies on the loop having left layer 1 selected, so it has to run before layer 0 is
        // selected again below.
        if (mode == 0) {
            char *name = nullptr;
            NqGetAttrs(d, PHOTOSHOPDTFILE_LayerName, &name, NqTAG_END);
            EXPECT_STREQ(name, "Background");
        }
        NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTLAYER, nullptr, nullptr, nqw(0));
        NqSendMsgA3(d, PHOTOSHOPDTFILE_SELECTCHANNEL, nullptr, nullptr, nqw(1));
        unsigned char a[4];
        ASSERT_NE(NqSendMsgA3(d, NqDTYPEM_GETROWBYTE, nqw(1), nqw(1), a), nullptr);
        // Pixel x = 2 of row 1 in the alpha channel: 197, in both modes.
        EXPECT_EQ(a[2], 200 - 2 - 1);
        NqObjectDelete(d);
    }
    // Both rounds render from this image, so it outlives the loop.
    NqObjectDelete(image);
}

} // namespace
