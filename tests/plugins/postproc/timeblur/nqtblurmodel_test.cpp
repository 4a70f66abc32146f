// The time-blur model: a new model's defaults and names, its bounds, the record (save, load,
// save; a version-0 record; names too long refused), the channel the post image gets, renaming
// it, the renderer made at render begin, and a render through the host's post-effect pipeline.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "nqdtype/nqdtypestandin.h"
#include "nqdtype/nqimageloader.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqshade/nquserimage.h"
#include "oops/nqfile.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "support/record_bytes.h"
#include "tblur_fixture.h"

namespace tblur {

namespace {

NqOBJ *model() { return (NqOBJ *)NqObjectCreate(NqCLID_TIMEBLURMODEL, NqTAG_END); }

std::string text_of(NqOBJ *o, NqINT tag)
{
    char *s = nullptr;
    NqGetAttrs(o, tag, &s, NqTAG_END);
    return s ? s : "<null>";
}
NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = -1;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
double weight_of(NqOBJ *o)
{
    double v = -1;
    NqGetAttrs(o, NqTBLURMA_GWeight, &v, NqTAG_END);
    return v;
}
NqOBJ *image_of(NqOBJ *o)
{
    NqOBJ *img = nullptr;
    NqGetAttrs(o, NqTBLURMA_Image, &img, NqTAG_END);
    return img;
}

// A dependent that notes the tags it is told of, each with the identifier it watches the model by.
constexpr NqCLID CLID_TBLURWATCHER = 99871;
std::vector<std::pair<int, NqINT>> &told()
{
    static std::vector<std::pair<int, NqINT>> seen;
    return seen;
}
void *watcher_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method != NqRM_UPDATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    told().emplace_back(NqWordToInt(p2), NqWordToInt(p3));
    return NqIntToWord(1);
}

// A time-blur model that notes what it tells the animation: "prep <tag> <kind> <value then>"
// before a value is stored, "change <tag>" after.
constexpr NqCLID CLID_TBLURANIMWATCH = 99872;
std::vector<std::string> &animation_told()
{
    static std::vector<std::string> seen;
    return seen;
}
void *animwatch_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqTTM_PREPANIMTAG) {
        const NqINT tag = NqWordToInt(NqTagVal((NqTAG *)p3, NqTTA_AniTag, nullptr));
        NqINT now = -1;
        if (tag != NqTBLURMA_GWeight) NqGetAttrs(obj, tag, &now, NqTAG_END);
        animation_told().push_back("prep " + std::to_string(tag) + " " +
                                   std::to_string(NqWordToInt(NqTagVal((NqTAG *)p3, NqTTA_AniTagType, nullptr))) + " " +
                                   std::to_string(now));
    } else if (method == NqTTM_CHANGEANIMATEDTAGVALUE) {
        animation_told().push_back("change " + std::to_string(NqWordToInt(p3)));
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

NqOBJ *load_bytes(const std::string &file, const std::string &bytes)
{
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    }
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    if (!in) return nullptr;
    NqOBJ *o = (NqOBJ *)NqObjectLoad(nullptr, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    return o;
}

// The bytes of an int32 or int16 as the file class writes them, found in a record.
std::string int_bytes(long v, int size, bool big)
{
    std::string out(size, 0);
    for (int i = 0; i < size; ++i) out[big ? size - 1 - i : i] = (char)((v >> (8 * i)) & 0xff);
    return out;
}

} // namespace

TEST_F(TimeBlur, ANewModelHasItsDefaults)
{
    NqOBJ *a = model(), *b = model();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Named after the time-blur models made before it in this process.
    const std::string na = text_of(a, NqRA_Name), nb = text_of(b, NqRA_Name);
    ASSERT_EQ(na.rfind("FrameBlur", 0), 0u) << na;
    EXPECT_EQ(std::stoi(nb.substr(9)), std::stoi(na.substr(9)) + 1);
    EXPECT_EQ(int_of(a, NqTBLURMA_Before), 5);
    EXPECT_EQ(int_of(a, NqTBLURMA_After), 5);
    EXPECT_EQ(weight_of(a), 0.0);
    EXPECT_EQ(text_of(a, NqTBLURMA_TriggerChannel), "");
    EXPECT_EQ(text_of(a, NqTBLURMA_Destination), colour());
    EXPECT_EQ(text_of(a, NqTBLURMA_Channel), colour());
    EXPECT_EQ(text_of(a, NqTBLURMA_DistanceChannel), class_name(NqCLID_ZCHANNEL));
    EXPECT_EQ(text_of(a, NqTBLURMA_NormalChannel), class_name(NqCLID_BUMPEDNORMALCHANNEL));
    NqOBJ *img = image_of(a);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(NqObjectIsOfKind(img, NqCLID_USERIMAGE), 1);
    EXPECT_NE(img, image_of(b));
    // The class icon, one for all.
    NqOBJ *ia = nullptr, *ib = nullptr;
    NqGetAttrs(a, NqRA_Icon, &ia, NqTAG_END);
    NqGetAttrs(b, NqRA_Icon, &ib, NqTAG_END);
    EXPECT_EQ(ia, ib);
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(TimeBlur, TheModelsValuesAreBounded)
{
    NqOBJ *m = model();
    double minus = -0.5, some = 0.75;
    NqSetAttrs(m, NqTBLURMA_GWeight, &minus, NqTAG_END);
    EXPECT_EQ(weight_of(m), 0.0);
    NqSetAttrs(m, NqTBLURMA_GWeight, &some, NqTBLURMA_Before, nqw(80), NqTBLURMA_After, nqw(-3), NqTAG_END);
    EXPECT_EQ(weight_of(m), 0.75);
    EXPECT_EQ(int_of(m, NqTBLURMA_Before), 50);
    EXPECT_EQ(int_of(m, NqTBLURMA_After), 0);
    NqObjectDelete(m);
}

// Scripts and the attribute editors know the counts and the weight by name, animatable; the
// channel names and the image are no public attributes.
TEST_F(TimeBlur, TheCountsAndTheWeightArePublicByName)
{
    NqOBJ *m = model();
    ASSERT_NE(m, nullptr);
    const struct {
        const char *name;
        NqINT tag;
        NqTYPEID type;
    } open[] = {{"Before", NqTBLURMA_Before, NqTID_INTEGER},
                {"After", NqTBLURMA_After, NqTID_INTEGER},
                {"GeomWeight", NqTBLURMA_GWeight, NqTID_FLOAT}};
    for (const auto &c : open) {
        SCOPED_TRACE(c.name);
        NqTAGNAME d = {};
        ASSERT_TRUE(NqSendMsgA3(m, NqRM_FINDTAGDESCRBYNAME, (void *)c.name, nullptr, &d));
        EXPECT_EQ(d.tag, c.tag);
        EXPECT_EQ(d.type, c.type);
        EXPECT_TRUE(d.flags & NqTNF_ANIMATEABLE);
        char buffer[64] = "";
        EXPECT_EQ(NqSendMsgA3(m, NqRM_NAMEFORTAG, nqw(c.tag), nullptr, buffer), (void *)buffer);
        EXPECT_STREQ(buffer, c.name);
    }
    for (const char *name : {"Destination", "Channel", "TriggerChannel", "Image", "NormalChannel"}) {
        NqTAGNAME d = {};
        EXPECT_FALSE(NqSendMsgA3(m, NqRM_FINDTAGDESCRBYNAME, (void *)name, nullptr, &d)) << name;
    }
    NqObjectDelete(m);
}

// A value set on a made model reaches its dependents, and so does a change of its frame
// sequence, which the image tells the model of; a copy's image tells the copy.
TEST_F(TimeBlur, ChangesOfTheModelAndItsSequenceAreAnnounced)
{
    if (!NqClassFind(CLID_TBLURWATCHER)) {
        ASSERT_NE(
            NqClassCreate(NqCLID_ROOT, CLID_TBLURWATCHER, watcher_dispatch, 0, NqRCA_Name, "tblurwatcher", NqTAG_END),
            nullptr);
    }
    NqOBJ *m = model(), *watcher = (NqOBJ *)NqObjectCreate(CLID_TBLURWATCHER, NqTAG_END);
    ASSERT_TRUE(m && watcher);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(m, NqRM_COPY, nullptr);
    ASSERT_NE(copy, nullptr);
    for (NqOBJ *o : {m, copy})
        NqSendMsgA3(o, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOGUI | NqMF_NOREF), nqw(o == m ? 1 : 2),
                    watcher);
    double weight = 0.5;
    const struct {
        const char *what;
        NqOBJ *target;
        NqINT tag;
        void *value;
        std::pair<int, NqINT> announced; // by whom, what
    } cases[] = {
        {"before", m, NqTBLURMA_Before, nqw(7), {1, NqTBLURMA_Before}},
        {"weight", m, NqTBLURMA_GWeight, &weight, {1, NqTBLURMA_GWeight}},
        {"destination", copy, NqTBLURMA_Destination, (void *)"Depth", {2, NqTBLURMA_Destination}},
        {"the model's sequence", image_of(m), NqUIMGA_ImageFile, (void *)"shot0003.tif", {1, NqUIMGA_ImageFile}},
        {"the copy's sequence", image_of(copy), NqUIMGA_Frame, nqw(4), {2, NqUIMGA_Frame}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        told().clear();
        NqSetAttrs(c.target, c.tag, c.value, NqTAG_END);
        EXPECT_EQ(std::count(told().begin(), told().end(), c.announced), 1);
        EXPECT_EQ(told().size(), 1u);
    }
    NqObjectDelete(copy);
    NqObjectDelete(m);
    NqObjectDelete(watcher);
}

// The counts and the weight are animated values: the animation hears of each before it is
// stored (the old value still held) and after; the other attributes are not animated.
TEST_F(TimeBlur, TheAnimationHearsOfTheCountsAndTheWeight)
{
    if (!NqClassFind(CLID_TBLURANIMWATCH)) {
        ASSERT_NE(NqClassCreate(NqCLID_TIMEBLURMODEL, CLID_TBLURANIMWATCH, animwatch_dispatch, 0, NqRCA_Name,
                                "tbluranimwatch", NqTAG_END),
                  nullptr);
    }
    NqOBJ *m = (NqOBJ *)NqObjectCreate(CLID_TBLURANIMWATCH, NqTAG_END);
    ASSERT_NE(m, nullptr);
    const std::string before = std::to_string(NqTBLURMA_Before), after = std::to_string(NqTBLURMA_After),
                      weight = std::to_string(NqTBLURMA_GWeight);
    double half = 0.5;
    const struct {
        const char *what;
        std::vector<NqTAG> tags;
        std::vector<std::string> told;
    } cases[] = {
        {"before", {{NqTBLURMA_Before, nqw(7)}}, {"prep " + before + " 1 5", "change " + before}},
        {"the weight", {{NqTBLURMA_GWeight, &half}}, {"prep " + weight + " 2 -1", "change " + weight}},
        {"both counts",
         {{NqTBLURMA_After, nqw(2)}, {NqTBLURMA_Before, nqw(3)}},
         {"prep " + before + " 1 7", "prep " + after + " 1 5", "change " + before, "change " + after}},
        {"a channel", {{NqTBLURMA_Channel, (void *)"Depth"}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<NqTAG> tags = c.tags;
        tags.push_back({NqTAG_END, nullptr});
        animation_told().clear();
        NqSetAttrsA(m, tags.data());
        EXPECT_EQ(animation_told(), c.told);
    }
    EXPECT_EQ(int_of(m, NqTBLURMA_Before), 3);
    EXPECT_EQ(int_of(m, NqTBLURMA_After), 2);
    NqObjectDelete(m);
}

// Save, load, save: the same bytes, the frame sequence and an empty range name included.
TEST_F(TimeBlur, TheRecordReadsBackAsItWasWritten)
{
    NqOBJ *m = model();
    double g = 0.3;
    NqSetAttrs(m, NqTBLURMA_Before, nqw(3), NqTBLURMA_After, nqw(7), NqTBLURMA_GWeight, &g, NqTBLURMA_Channel, "src",
               NqTBLURMA_TriggerChannel, "", NqTBLURMA_NormalChannel, "n", NqTAG_END);
    NqSetAttrs(image_of(m), NqUIMGA_ImageFile, path("shot0007.tif").c_str(), NqTAG_END);
    const std::string first = rtest::record_of(m);
    ASSERT_FALSE(first.empty());
    NqOBJ *back = load_bytes(path("m.rec"), first);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rtest::record_of(back), first);
    EXPECT_EQ(int_of(back, NqTBLURMA_After), 7);
    EXPECT_EQ(weight_of(back), 0.3);
    EXPECT_EQ(text_of(back, NqTBLURMA_Channel), "src");
    EXPECT_EQ(text_of(back, NqTBLURMA_TriggerChannel), "");
    EXPECT_EQ(text_of(image_of(back), NqUIMGA_ImageFile), path("shot0007.tif"));
    EXPECT_EQ(text_of(image_of(back), NqUIMGA_FormatName), path("shot%04d.tif"));
    NqObjectDelete(back);
    NqObjectDelete(m);
}

// A record of version 0 holds one more double after the frame counts and no normal and
// distance names: those keep their creation defaults. Stored names of 256 bytes or more are
// refused.
TEST_F(TimeBlur, OldRecordsReadAndLongNamesAreRefused)
{
    NqOBJ *m = model();
    double g = 0.5;
    NqSetAttrs(m, NqTBLURMA_Before, nqw(2), NqTBLURMA_After, nqw(4), NqTBLURMA_GWeight, &g, NqTBLURMA_Channel, "c",
               NqTBLURMA_TriggerChannel, "t", NqTBLURMA_Destination, "d", NqTBLURMA_NormalChannel, "nn",
               NqTBLURMA_DistanceChannel, "dd", NqTAG_END);
    const std::string bytes = rtest::record_of(m);
    // The model's fields end the record: after (4), weight (8), three names (4 + 1 each), two (2 + 2 each).
    const size_t tail = 8 + 3 * 5 + 2 * 4;
    ASSERT_GT(bytes.size(), tail + 4);
    const size_t weight_at = bytes.size() - tail;
    for (bool big : {true, false}) {
        const std::string entry = int_bytes(NqCLID_TIMEBLURMODEL, 4, big) + int_bytes(1, 2, big);
        const size_t chain = bytes.find(entry);
        if (chain == std::string::npos) continue;
        ASSERT_EQ(bytes.substr(weight_at - 4, 4), int_bytes(4, 4, big));
        std::string old = bytes.substr(0, bytes.size() - 2 * 4); // no normal and distance names
        old.replace(chain + 4, 2, int_bytes(0, 2, big));
        old.insert(weight_at, 8, '\x7f'); // the old double, skipped
        NqOBJ *back = load_bytes(path("old.rec"), old);
        ASSERT_NE(back, nullptr) << (errors().empty() ? "" : errors().back());
        EXPECT_EQ(int_of(back, NqTBLURMA_After), 4);
        EXPECT_EQ(weight_of(back), 0.5);
        EXPECT_EQ(text_of(back, NqTBLURMA_Destination), "d");
        EXPECT_EQ(text_of(back, NqTBLURMA_NormalChannel), class_name(NqCLID_BUMPEDNORMALCHANNEL));
        EXPECT_EQ(text_of(back, NqTBLURMA_DistanceChannel), class_name(NqCLID_ZCHANNEL));
        NqObjectDelete(back);
        // The source name stored with a length of 300.
        std::string longer = bytes;
        const size_t name_at = weight_at + 8;
        longer.replace(name_at, 5, int_bytes(300, 4, big) + std::string(300, 'x'));
        clearErrors();
        EXPECT_EQ(load_bytes(path("long.rec"), longer), nullptr);
        EXPECT_TRUE(reported("channel name of 300 bytes is refused"));
        NqObjectDelete(m);
        return;
    }
    NqObjectDelete(m);
    FAIL() << "the record's class chain was not found";
}

// The post image gets the destination channel; renaming it follows, renaming another does not.
TEST_F(TimeBlur, TheDestinationIsReportedAndFollowsARename)
{
    NqOBJ *m = model();
    NqSetAttrs(m, NqTBLURMA_Destination, "Glow", NqTAG_END);
    EXPECT_TRUE(NqSendMsgA3(m, NqPEFMM_RENAMECHANNELREF, (void *)"Other", nullptr, (void *)"Else"));
    EXPECT_EQ(text_of(m, NqTBLURMA_Destination), "Glow");
    EXPECT_TRUE(NqSendMsgA3(m, NqPEFMM_RENAMECHANNELREF, (void *)"Glow", nullptr, (void *)"Shine"));
    EXPECT_EQ(text_of(m, NqTBLURMA_Destination), "Shine");
    NqObjectDelete(m);
}

// At render begin the model makes a renderer with its settings and the image's frame and format.
TEST_F(TimeBlur, RenderBeginMakesARendererWithTheSettings)
{
    NqOBJ *m = model();
    NqSetAttrs(m, NqTBLURMA_Before, nqw(2), NqTBLURMA_After, nqw(1), NqTAG_END);
    NqSetAttrs(image_of(m), NqUIMGA_ImageFile, path("f003.nqi").c_str(), NqTAG_END);
    NqFLOAT t = 0.4;
    NqSendMsgA3(m, NqTTM_TIME, nullptr, nqw(12), &t);
    NqOBJ *r = (NqOBJ *)NqSendMsgA3(m, NqPEFMM_RENDERBEGIN, nullptr, nullptr, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(NqObjectIsOfKind(r, NqCLID_TIMEBLURRENDER), 1);
    EXPECT_EQ(int_of(r, NqTBLURA_Index), 12);
    EXPECT_EQ(int_of(r, NqTBLURA_Before), 2);
    EXPECT_EQ(text_of(r, NqTBLURA_FileName), path("f%03d.nqi"));
    EXPECT_EQ(text_of(r, NqTBLURA_DistanceChannel), class_name(NqCLID_ZCHANNEL));
    EXPECT_TRUE(NqSendMsgA3(m, NqPEFMM_RENDEREND, nullptr, nullptr, nullptr));
    NqOBJ *worker = r;
    NqGetAttrs(m, NqPEFMA_Worker, &worker, NqTAG_END);
    EXPECT_EQ(worker, nullptr);
    NqObjectDelete(m);
}

// The host's pipeline: for each frame of a render the effects of the special-effect layer blur
// the post image.
TEST_F(TimeBlur, ThePipelineBlursEachFrameOfARender)
{
    for (int k = 0; k < 6; ++k) {
        char name[32];
        snprintf(name, sizeof name, "f%03d.nqi", k);
        write_flat(name, k / 10.0);
    }
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_SPECIALEFFECTLAYER, NqTAG_END);
    ASSERT_NE(layer, nullptr);
    NqOBJ *m = model();
    NqSetAttrs(m, NqTBLURMA_Before, nqw(1), NqTBLURMA_After, nqw(1), NqTAG_END);
    NqSetAttrs(image_of(m), NqUIMGA_ImageFile, path("f000.nqi").c_str(), NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_INSERT, nullptr, nullptr, m));
    make_post(4, 3);
    struct Seen {
        TimeBlur *t;
        std::vector<double> values;
    } seen{this, {}};
    auto done = [](int, NqOBJ *, void *data) {
        Seen *s = (Seen *)data;
        s->values.push_back(s->t->at(1, 1));
        return 1;
    };
    EXPECT_EQ(NqHostPostProcessFrames(layer, post, 2, 3, nullptr, done, &seen, nullptr, nullptr, nullptr), 3);
    ASSERT_EQ(seen.values.size(), 3u);
    EXPECT_NEAR(seen.values[0], 0.2, 1e-12); // frames 1, 2, 3
    EXPECT_NEAR(seen.values[1], 0.3, 1e-12);
    EXPECT_NEAR(seen.values[2], 0.4, 1e-12);
    NqObjectDelete(layer);
}

// A headless render of three frames: each rendered frame becomes the post image, the effect
// blurs it over the frame files, and the render output writes the result as a TIFF file.
TEST_F(TimeBlur, AHeadlessRenderWritesBlurredFrames)
{
    for (int k = 0; k < 5; ++k) {
        char name[32];
        snprintf(name, sizeof name, "s%d.tif", k);
        write_tif(path(name), 4, 3, [k](int, int, int s) { return 40 * k + 10 * s; });
    }
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_SPECIALEFFECTLAYER, NqTAG_END);
    NqOBJ *m = model();
    ASSERT_TRUE(layer && m);
    NqSetAttrs(m, NqTBLURMA_Before, nqw(1), NqTBLURMA_After, nqw(1), NqTAG_END);
    NqSetAttrs(image_of(m), NqUIMGA_ImageFile, path("s0.tif").c_str(), NqTAG_END);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_INSERT, nullptr, nullptr, m));
    make_post(4, 3);
    struct Render {
        TimeBlur *t;
        int written = 0;
    } render{this};
    // The renderer's frame: a flat grey (the effect replaces it).
    auto rendered = [](int, NqOBJ *image, void *) {
        std::vector<double> row(4 * 3, 0.9);
        for (int y = 0; y < 3; ++y)
            if (!NqSendMsgA3(image, NqDTYPEM_SETROWRAW, nqw(y), nullptr, row.data())) return 0;
        return 1;
    };
    auto written = [](int frame, NqOBJ *image, void *data) {
        Render *r = (Render *)data;
        NqOBJ *o = tiff_output(r->t->path("out" + std::to_string(frame) + ".tif"));
        if (!o) return 0;
        const int ok = NqHostRenderToOutput(o, image);
        NqObjectDelete(o);
        r->written += ok;
        return ok;
    };
    EXPECT_EQ(NqHostPostProcessFrames(layer, post, 1, 3, rendered, written, &render, nullptr, nullptr, nullptr), 3);
    EXPECT_EQ(render.written, 3);
    for (int f = 1; f <= 3; ++f) {
        SCOPED_TRACE(f);
        NqOBJ *d = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName,
                                           path("out" + std::to_string(f) + ".tif").c_str(), NqTAG_END);
        ASSERT_NE(d, nullptr);
        unsigned char rgb[12];
        ASSERT_TRUE(NqSendMsgA(d, NqDTYPEM_BEGIN, nullptr));
        ASSERT_TRUE(NqSendMsgA3(d, NqDTYPEM_GETROWBYTE, nqw(1), nqw(3), rgb));
        NqSendMsgA(d, NqDTYPEM_END, nullptr);
        // Frames f - 1, f, f + 1 (the last one of the files is 4).
        const int hi = std::min(f + 1, 4), lo = f - 1;
        double sum = 0;
        for (int k = lo; k <= hi; ++k) sum += 40 * k + 10;
        EXPECT_NEAR(rgb[3 * 2 + 1], sum / (hi - lo + 1), 1.0);
        NqObjectDelete(d);
    }
    NqObjectDelete(layer);
}

// The frame sequence's file name as the frame format the renderer formats: the last run of
// digits of the file's name is the frame number; a "%" of the name is doubled, so that the
// format is always one the renderer takes.
TEST_F(TimeBlur, TheSequencesFormatNameTakesTheFrameNumber)
{
    const struct {
        const char *file, *format;
    } cases[] = {
        {"/a/shot0007.tif", "/a/shot%04d.tif"},
        {"/a/frame%03d.tif", "/a/frame%03d.tif"},
        {"/a/100%_7.tif", "/a/100%%_%01d.tif"},
        {"/a1/movie.mp4", "/a1/movie.mp4"},
        {"/x/v2_take10.nqi", "/x/v2_take%02d.nqi"},
        {"/a/%s%n.tif", "/a/%%s%%n.tif"},
        {"/a/7", "/a/%01d"},
    };
    NqOBJ *img = (NqOBJ *)NqObjectCreate(NqCLID_USERIMAGE, NqTAG_END);
    ASSERT_NE(img, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        NqSetAttrs(img, NqUIMGA_ImageFile, c.file, NqTAG_END);
        EXPECT_EQ(text_of(img, NqUIMGA_FormatName), c.format);
        EXPECT_EQ(NqTimeBlurFormatIsSafe(c.format), 1);
    }
    NqObjectDelete(img);
}

namespace {

constexpr NqCLID kCollectorClass = 9531u;
std::vector<std::string> reported_channels;

void *collector_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == 9531000) {
        reported_channels.push_back((const char *)p3);
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// The channels of the sequence's current frame file, as its output settings offer them.
TEST_F(TimeBlur, TheSequenceReportsItsFramesChannels)
{
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, kCollectorClass, collector_dispatch, 0, NqTAG_END), nullptr);
    NqOBJ *collector = (NqOBJ *)NqObjectCreate(kCollectorClass, NqTAG_END);
    NqOBJ *img = (NqOBJ *)NqObjectCreate(NqCLID_USERIMAGE, NqTAG_END);
    ASSERT_TRUE(collector && img);
    write_tif(path("c0002.tif"), 2, 2, [](int, int, int) { return 7; });
    write_nqi(path("c0003.nqi"), 2, 2,
              {{"first", 1, [](int, int, int) { return 0.0; }}, {"second", 3, [](int, int, int) { return 0.0; }}});
    NqSetAttrs(img, NqUIMGA_ImageFile, path("c0001.tif").c_str(), NqUIMGA_Frame, nqw(2), NqTAG_END);
    reported_channels.clear();
    EXPECT_TRUE(NqSendMsgA3(img, NqUIMGM_ENUMCHANNELS, collector, nqw(9531000), nullptr));
    ASSERT_FALSE(reported_channels.empty()); // the TIFF settings offer their alpha channel besides
    EXPECT_EQ(reported_channels[0], colour());
    NqSetAttrs(img, NqUIMGA_ImageFile, path("c0003.nqi").c_str(), NqTAG_END);
    reported_channels.clear();
    EXPECT_FALSE(NqSendMsgA3(img, NqUIMGM_ENUMCHANNELS, collector, nqw(9531000), nullptr)); // frame 2 is no .nqi
    NqSetAttrs(img, NqUIMGA_Frame, nqw(3), NqTAG_END);
    EXPECT_TRUE(NqSendMsgA3(img, NqUIMGM_ENUMCHANNELS, collector, nqw(9531000), nullptr));
    EXPECT_EQ(reported_channels, (std::vector<std::string>{"first", "second"}));
    NqObjectDelete(img);
    NqObjectDelete(collector);
}

} // namespace tblur
