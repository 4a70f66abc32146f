// The TIFF render output: default names, the alpha switch with its one binding and its channel,
// the selection, the record read back (and a hostile one refused), a rendering written as a TIFF
// file through the host's render driver, an unusable path, and the raw image of an open file.
#include <gtest/gtest.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqoutput.h"
#include "nqdtype/nqrawimage.h"
#include "oops/nqpersist.h"
#include "oops/nqvaltype.h"
#include "plugins/dtype/tiff/nqtifffmt.h"
#include "support/host_classes.h"
#include "support/record_bytes.h"

namespace tiffout {

// The shell merges stderr into the text, so if the command can't be started, its message turns up
// in the output a failing check prints. The exit status is dropped, and a pipe that can't be
// opened gives an empty string.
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

// The preset -1 survives when the object leaves the tag unanswered, which keeps that case apart
// from a real 0.
int get(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// The class must already be registered, because the result of the lookup is dereferenced at once.
const char *class_name(NqCLID id) { return NqClassFind(id)->object.name; }

struct TiffOutput : HostClassesFixture {
    void SetUp() override
    {
        // Set before the base SetUp runs, since this fixture registers the two TIFF classes itself
        // instead of relying on loaded plug-ins.
        load_plugins = false;
        HostClassesFixture::SetUp();
        ASSERT_TRUE(RegisterTiffFileClass(app));
        ASSERT_TRUE(RegisterTiffOutputClass(app));
    }
    std::string path(const std::string &name) const { return home.path() + "/" + name; }
    // Creates an output with at most one extra attribute. The default NqTAG_IGNORE fills the slot
    // without setting anything, so one call serves both uses. The caller deletes the object.
    static NqOBJ *output(NqINT tag = NqTAG_IGNORE, long long value = 0)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_TIFFOUTPUT, tag, nqw(value), NqTAG_END);
    }
    // Flattens each binding to "ray>image:sub" so that whole lists compare as strings. An empty
    // sub name leaves a bare colon at the end, and a null list gives the same empty vector as a
    // count of 0.
    static std::vector<std::string> bindings(NqOBJ *o)
    {
        const NqOUTPBINDINGS *b = nullptr;
        NqGetAttrs(o, NqOUTPA_BindingList, &b, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; b && i < b->count; ++i)
            out.push_back(std::string(b->items[i].ray_channel) + ">" + b->items[i].img_channel + ":" +
                          b->items[i].img_sub);
        return out;
    }
    static std::string name_of(NqOBJ *o)
    {
        char *name = nullptr;
        NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
        // A std::string must not be built from a null pointer, so a missing name becomes an empty
        // one.
        return name ? name : "";
    }
};

TEST_F(TiffOutput, OutputsAreNamedTiffThenTiff1AndStartWithAlphaOnAndNoChannelSelected)
{
    // Declarators are initialised left to right, so a exists before b and takes the plain name.
    // The alpha flag of 0 passed at creation is expected to have no effect: a still reads 1 below.
    NqOBJ *a = output(TIFFOUTPUT_HasAlpha, 0), *b = output();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(name_of(a), "Tiff");
    EXPECT_EQ(name_of(b), "Tiff1");
    EXPECT_EQ(get(a, TIFFOUTPUT_HasAlpha), 1);
    EXPECT_EQ(get(a, TIFFOUTPUT_Mode), 0);
    EXPECT_EQ(get(a, NqOUTPA_SubCount), 1);
    // The alpha class is also the answer while nothing is selected, so this attribute alone can't
    // tell "none" from a selected alpha channel.
    EXPECT_EQ(get(a, NqOUTPA_ChannelId), (int)NqCLID_ALPHACHANNEL);
    EXPECT_EQ(get(a, NqOUTPA_StorageType), NqTID_BYTE);
    char *ext = nullptr;
    NqGetAttrs(a, NqOUTPA_Extension, &ext, NqTAG_END);
    EXPECT_STREQ(ext, ".tif");
    // Mode 1 switches the samples from bytes to words, whose full value is 2^16 - 1 = 65535.
    NqSetAttrs(a, TIFFOUTPUT_Mode, nqw(1), NqTAG_END);
    EXPECT_EQ(get(a, NqOUTPA_StorageType), NqTID_WORD);
    EXPECT_EQ(get(a, NqOUTPA_NormValue), 65535);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(TiffOutput, AlphaOffRefusesTheAlphaChannelAndKeepsOneAlphaBindingAcrossOffAndOn)
{
    NqOBJ *o = output();
    const char *colour = class_name(NqCLID_COLORCHANNEL), *alpha = class_name(NqCLID_ALPHACHANNEL);
    NqSetAttrs(o, TIFFOUTPUT_HasAlpha, nqw(0), NqTAG_END);
    EXPECT_EQ(bindings(o), std::vector<std::string>{});
    // With alpha off, selecting by id, selecting by name and querying by name must each answer
    // null.
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_SELECTCHANNEL, nullptr, nullptr, nqw(NqCLID_ALPHACHANNEL)), nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_SELECTCHANNELBYNAME, nullptr, nullptr, (void *)alpha), nullptr);
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_QUERYCHANNEL, nullptr, nullptr, (void *)alpha), nullptr);
    EXPECT_EQ(get(o, NqOUTPA_ChannelId), (int)NqCLID_ALPHACHANNEL); // still none selected
    // A successful selection answers the output itself, and SubCount then follows the selected
    // channel: 3 for colour, 1 for alpha.
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_SELECTCHANNELBYNAME, nullptr, nullptr, (void *)colour), o);
    EXPECT_EQ(get(o, NqOUTPA_ChannelId), (int)NqCLID_COLORCHANNEL);
    EXPECT_EQ(get(o, NqOUTPA_SubCount), 3);
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_SELECTCHANNEL, nullptr, nullptr, nqw(999)), nullptr);
    // The switch is turned on twice because the second time must not add a second alpha binding.
    for (int i = 0; i < 2; ++i) NqSetAttrs(o, TIFFOUTPUT_HasAlpha, nqw(1), NqTAG_END);
    EXPECT_EQ(bindings(o), std::vector<std::string>{std::string(alpha) + ">Alpha:"});
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_QUERYCHANNEL, nullptr, nullptr, (void *)alpha), nqw(1));
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_SELECTCHANNEL, nullptr, nullptr, nqw(NqCLID_ALPHACHANNEL)), o);
    EXPECT_EQ(get(o, NqOUTPA_SubCount), 1);
    NqObjectDelete(o);
}

TEST_F(TiffOutput, ItsRecordReadsBackWithTheCompressionAndAHostileModeIsRefused)
{
    NqOBJ *o = output();
    // Alpha 0 and mode 1 are the opposite of a new output's 1 and 0, so a load that merely left
    // the defaults in place would be noticed.
    NqSetAttrs(o, TIFFOUTPUT_HasAlpha, nqw(0), TIFFOUTPUT_Mode, nqw(1), TIFFOUTPUT_Compression, nqw(5), NqOUTPA_Path,
               path("r.tif").c_str(), NqTAG_END);
    const std::string record = rtest::record_of(o);
    ASSERT_FALSE(record.empty());
    auto load = [&](const std::string &bytes) {
        const std::string file = path("record.bin");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is opened for reading below.
        std::ofstream(file, std::ios::binary) << bytes;
        NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
        NqOBJ *back = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END);
        NqObjectDelete(in);
        return back;
    };
    NqOBJ *back = load(record);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(get(back, TIFFOUTPUT_HasAlpha), 0);
    EXPECT_EQ(get(back, TIFFOUTPUT_Mode), 1);
    EXPECT_EQ(get(back, TIFFOUTPUT_Compression), 5);
    // Writing the loaded object again must give identical bytes, which also covers fields the
    // getters above don't look at.
    EXPECT_EQ(rtest::record_of(back), record);
    NqObjectDelete(back);
    // The three values end the record: alpha 0, mode 1, compression 5; a mode of 7 is refused.
    const std::string tail = std::string("\0\0\0\0\1\0\0\0\5\0\0\0", 12);
    // Confirms the layout that the patch below depends on: three little-endian values of four
    // bytes each, with the mode starting 8 bytes before the end.
    ASSERT_EQ(record.compare(record.size() - 12, 12, tail), 0);
    std::string hostile = record;
    // Only the low byte of the mode changes, from 1 to 7; the rest of the record stays valid, so
    // the refusal can only come from the mode.
    hostile[record.size() - 8] = 7;
    EXPECT_EQ(load(hostile), nullptr);
    NqObjectDelete(o);
}

TEST_F(TiffOutput, ARenderingIsWrittenAsATiffFileAndAnUnusablePathFailsAtBegin)
{
    NqOBJ *image = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, nqw(4), NqDTYPEA_Height, nqw(3), NqTAG_END);
    ASSERT_NE(image, nullptr);
    NqSendMsg3(image, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_COLORCHANNEL), NqRAWA_Name, NqRAW_COLORNAME,
               NqDTYPEA_SubCount, nqw(3), NqTAG_END);
    NqSendMsg3(image, NqRAWM_ADDCHANNEL, nqw(0), nqw(NqCLID_ALPHACHANNEL), NqRAWA_Name, "Alpha", NqDTYPEA_SubCount,
               nqw(1), NqTAG_END);
    for (int y = 0; y < 3; ++y) {
        unsigned char rgb[12], a[4];
        for (int x = 0; x < 4; ++x) {
            // The largest colour is 3 * 60 + 2 * 20 + 2 = 222 and alpha runs from 195 to 200, so
            // no value wraps in a byte.
            for (int c = 0; c < 3; ++c) rgb[x * 3 + c] = (unsigned char)(x * 60 + y * 20 + c);
            a[x] = (unsigned char)(200 - x - y);
        }
        // Rows go to the selected channel, so the selection has to change before each of the two
        // writes.
        NqSendMsgA3(image, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_COLORCHANNEL));
        ASSERT_NE(NqSendMsgA3(image, NqDTYPEM_SETROWRAW, nqw(y), nullptr, rgb), nullptr);
        NqSendMsgA3(image, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_ALPHACHANNEL));
        ASSERT_NE(NqSendMsgA3(image, NqDTYPEM_SETROWRAW, nqw(y), nullptr, a), nullptr);
    }
    char **subs = nullptr;
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &subs, NqTAG_END);
    ASSERT_NE(subs, nullptr);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const std::string file = path("render" + std::to_string(mode) + ".tif");
        NqOBJ *o = output();
        NqSetAttrs(o, NqOUTPA_Path, file.c_str(), TIFFOUTPUT_Mode, nqw(mode), TIFFOUTPUT_HasAlpha, nqw(1), NqTAG_END);
        // A new output binds only alpha, so colour needs one binding for each of its three
        // subchannels.
        for (int s = 0; s < 3; ++s)
            NqSendMsg3(o, NqOUTPM_ADDBINDING, (void *)class_name(NqCLID_COLORCHANNEL),
                       (void *)class_name(NqCLID_COLORCHANNEL), NqOUTPA_RaySubChannelName, subs[s],
                       NqOUTPA_ImgSubChannelName, subs[s], NqOUTPA_RayChannelClass, nqw(NqCLID_COLORCHANNEL),
                       NqTAG_END);
        ASSERT_EQ(NqHostRenderToOutput(o, image), 1);
        EXPECT_EQ(get(o, NqRA_Error), 0);
        // The output is deleted first, so tiffinfo and the loader work only from the file on disk.
        NqObjectDelete(o);
        const std::string info = run("tiffinfo '" + file + "'");
        EXPECT_NE(info.find(std::string("Bits/Sample: ") + (mode ? "16" : "8")), std::string::npos) << info;
        EXPECT_NE(info.find("Extra Samples: 1<assoc-alpha>"), std::string::npos) << info;
        // Read back through the loader (the colour multiplied by the alpha is what was written).
        NqOBJ *d = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, file.c_str(), NqTAG_END);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(NqObjectIsOfKind(d, NqCLID_TIFFFILE), 1);
        NqOBJ *raw = (NqOBJ *)NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_COPYTORAWIMAGE, nullptr, nullptr, d);
        ASSERT_NE(raw, nullptr);
        unsigned char rgb[12], a[4];
        NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_COLORCHANNEL));
        ASSERT_NE(NqSendMsgA3(raw, NqDTYPEM_GETROWBYTE, nqw(2), nqw(3), rgb), nullptr);
        // Row 2, pixel 3, subchannel 1 gives 180 + 40 + 1 = 221 in both modes: the value put in,
        // not one scaled by that pixel's alpha of 195.
        EXPECT_EQ(rgb[3 * 3 + 1], 3 * 60 + 2 * 20 + 1);
        NqSendMsgA3(raw, NqRAWM_SELECTCHANNEL, nqw(0), nullptr, nqw(NqCLID_ALPHACHANNEL));
        ASSERT_NE(NqSendMsgA3(raw, NqDTYPEM_GETROWBYTE, nqw(1), nqw(1), a), nullptr);
        // Row 1, pixel 2 gives 200 - 2 - 1 = 197.
        EXPECT_EQ(a[2], 200 - 2 - 1);
        NqObjectDelete(raw);
        NqObjectDelete(d);
    }
    NqOBJ *o = output();
    // The folders in this path are never created here. The failure is expected from the begin
    // message, which must answer null and leave no output object behind.
    NqSetAttrs(o, NqOUTPA_Path, path("no/folder/x.tif").c_str(), NqTAG_END);
    EXPECT_EQ(NqSendMsgA3(o, NqOUTPM_BEGIN, nqw(4), nqw(3), nullptr), nullptr);
    NqOBJ *made = nullptr;
    NqGetAttrs(o, NqOUTPA_OutputObject, &made, NqTAG_END);
    EXPECT_EQ(made, nullptr);
    NqObjectDelete(o);
    // Both modes render from this one image, so it is deleted only after the loop.
    NqObjectDelete(image);
}

} // namespace tiffout
