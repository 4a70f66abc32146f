// The VRML-only object classes: their names, the LOD's level count, their records in a scene
// file (texts of any length included, an older LOD record), and the LOD's level generation.
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqobj/nqsubdiv.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "vrmltest_support.h"

namespace vrmlprim {

using PrimTest = vrmltest::VrmlTest;
using vrmltest::children;
using vrmltest::name_of;

std::string text_of(NqOBJ *o, NqINT tag)
{
    const char *t = nullptr;
    NqGetAttrs(o, tag, &t, NqTAG_END);
    return t ? t : "<none>";
}
double double_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
NqVECTOR vector_of(NqOBJ *o, NqINT tag)
{
    NqVECTOR v = {-1, -1, -1};
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}
NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

// The object written to a file and read back; `patch` may change the file's bytes between.
NqOBJ *round_trip(NqOBJ *o, void (*patch)(std::string &bytes) = nullptr)
{
    char path[] = "/tmp/vrmlprimXXXXXX";
    close(mkstemp(path));
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "wb", NqTAG_END);
    const bool saved = f && NqObjectSave(o, NqRA_FileObject, f, NqTAG_END);
    if (f) NqObjectDelete(f);
    NqOBJ *back = nullptr;
    if (saved && patch) {
        std::string bytes = vrmltest::slurp(path);
        patch(bytes);
        FILE *out = fopen(path, "wb");
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
    }
    if (saved && (f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "rb", NqTAG_END))) {
        back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
    }
    remove(path);
    return back;
}

bool same(const NqVECTOR &a, const NqVECTOR &b) { return a.r == b.r && a.s == b.s && a.t == b.t; }

// A new object is named after the class's description and the count of objects made of it; a
// deleted one does not give its number back.
TEST_F(PrimTest, NewObjectsAreNumberedByHowManyWereMade)
{
    NqOBJ *first = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSWITCH, NqTAG_END);
    ASSERT_TRUE(first);
    const std::string name = name_of(first);
    ASSERT_EQ(name.rfind("VRML Switch", 0), 0u) << name;
    const int n = atoi(name.c_str() + 11);
    EXPECT_GE(n, 1);
    NqOBJ *second = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSWITCH, NqTAG_END);
    EXPECT_EQ(std::string(name_of(second)), "VRML Switch" + std::to_string(n + 1));
    NqObjectDelete(first);
    NqOBJ *third = (NqOBJ *)NqObjectCreate(NqCLID_PRIMSWITCH, NqTAG_END);
    EXPECT_EQ(std::string(name_of(third)), "VRML Switch" + std::to_string(n + 2));
    NqObjectDelete(second);
    NqObjectDelete(third);
    NqOBJ *anchor = (NqOBJ *)NqObjectCreate(NqCLID_PRIMANCHOR, NqTAG_END);
    EXPECT_EQ(std::string(name_of(anchor)).rfind("VRML Anchor", 0), 0u);
    NqObjectDelete(anchor);
}

// The level count is a double on the tag and a whole number in the object.
TEST_F(PrimTest, LevelsKeepTheNearestWholeNumber)
{
    const struct {
        double given, kept;
    } cases[] = {{2.5, 3}, {2.4, 2}, {0.2, 1}, {-7, 1}, {1e9, NqLOD_MAXLEVELS}};
    NqOBJ *lod = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqTAG_END);
    ASSERT_TRUE(lod);
    EXPECT_EQ(double_of(lod, NqLODA_Levels), 5.0);
    for (const auto &c : cases) {
        NqFLOAT v = c.given;
        NqSetAttrs(lod, NqLODA_Levels, &v, NqTAG_END);
        EXPECT_EQ(double_of(lod, NqLODA_Levels), c.kept) << c.given;
    }
    NqObjectDelete(lod);
}

// Every class keeps every field, texts included, through its record.
TEST_F(PrimTest, EveryClassKeepsItsFieldsThroughAFile)
{
    NqVECTOR v1 = {1, 2, 3}, v2 = {-4, 5.5, 6}, v3 = {0.25, 0, -1};
    NqFLOAT f1 = 0.75, f2 = 3.5, f3 = 2.25, f4 = 7, f5 = 8, f6 = 0.5, f7 = 9, f8 = 1.5, levels = 7;
    struct Case {
        NqCLID clid;
        std::vector<NqTAG> tags;
        std::vector<NqINT> texts, ints, doubles, vectors;
    };
    const Case cases[] = {
        {NqCLID_PRIMANCHOR,
         {{NqANCHORA_Parameter, (void *)"target=_blank"},
          {NqANCHORA_Url, (void *)"http://example.org/a.wrl"},
          {NqANCHORA_Description, (void *)"An anchor"}},
         {NqANCHORA_Parameter, NqANCHORA_Url, NqANCHORA_Description},
         {},
         {},
         {}},
        {NqCLID_PRIMBILLBOARD, {{NqBILLBOARDA_AxisOfRotation, &v1}}, {}, {}, {}, {NqBILLBOARDA_AxisOfRotation}},
        {NqCLID_PRIMCOLLISION, {{NqCOLLISIONA_Collide, NqIntToWord(0)}}, {}, {NqCOLLISIONA_Collide}, {}, {}},
        {NqCLID_PRIMINLINE, {{NqINLINEA_Url, (void *)"inner.wrl"}}, {NqINLINEA_Url}, {}, {}, {}},
        {NqCLID_PRIMLOD,
         {{NqLODA_Center, &v2}, {NqLODA_Ratio, &f1}, {NqLODA_Algorithm, NqIntToWord(1)}, {NqLODA_Levels, &levels}},
         {},
         {NqLODA_Algorithm},
         {NqLODA_Ratio, NqLODA_Levels},
         {NqLODA_Center}},
        {NqCLID_PRIMSENSORPROXIMITY,
         {{NqPROXSENSA_Center, &v1},
          {NqPROXSENSA_Size, &v2},
          {NqPROXSENSA_Enabled, NqIntToWord(0)},
          {NqSENSORA_Target, (void *)"Bell"}},
         {NqSENSORA_Target},
         {NqPROXSENSA_Enabled},
         {},
         {NqPROXSENSA_Center, NqPROXSENSA_Size}},
        {NqCLID_PRIMSENSORTOUCH,
         {{NqTOUCHSENSA_Enabled, NqIntToWord(0)}, {NqSENSORA_Target, (void *)"Door"}},
         {NqSENSORA_Target},
         {NqTOUCHSENSA_Enabled},
         {},
         {}},
        {NqCLID_PRIMSENSORVISIBILITY,
         {{NqVISSENSA_Center, &v3},
          {NqVISSENSA_Size, &v1},
          {NqVISSENSA_Enabled, NqIntToWord(0)},
          {NqSENSORA_Target, (void *)"Lamp"}},
         {NqSENSORA_Target},
         {NqVISSENSA_Enabled},
         {},
         {NqVISSENSA_Center, NqVISSENSA_Size}},
        {NqCLID_PRIMSOUND,
         {{NqSOUNDA_Url, (void *)"bell.wav"},
          {NqSOUNDA_Description, (void *)"A bell"},
          {NqSOUNDA_Loop, NqIntToWord(1)},
          {NqSOUNDA_Pitch, &f2},
          {NqSOUNDA_StartTime, NqIntToWord(3)},
          {NqSOUNDA_StopTime, NqIntToWord(12)},
          {NqSOUNDA_Direction, &v3},
          {NqSOUNDA_Location, &v2},
          {NqSOUNDA_Priority, &f6},
          {NqSOUNDA_Intensity, &f8},
          {NqSOUNDA_MaxBack, &f4},
          {NqSOUNDA_MinBack, &f3},
          {NqSOUNDA_MaxFront, &f7},
          {NqSOUNDA_MinFront, &f5},
          {NqSOUNDA_Spatialize, NqIntToWord(0)}},
         {NqSOUNDA_Url, NqSOUNDA_Description},
         {NqSOUNDA_Loop, NqSOUNDA_StartTime, NqSOUNDA_StopTime, NqSOUNDA_Spatialize},
         {NqSOUNDA_Pitch, NqSOUNDA_Priority, NqSOUNDA_Intensity, NqSOUNDA_MaxBack, NqSOUNDA_MinBack, NqSOUNDA_MaxFront,
          NqSOUNDA_MinFront},
         {NqSOUNDA_Direction, NqSOUNDA_Location}},
        {NqCLID_PRIMSWITCH, {{NqSWITCHA_WhichChoice, NqIntToWord(2)}}, {}, {NqSWITCHA_WhichChoice}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clid);
        std::vector<NqTAG> tags = c.tags;
        tags.push_back({NqTAG_END, NULL});
        NqOBJ *o = (NqOBJ *)NqObjectCreate(c.clid, NqTAG_MORE, tags.data());
        ASSERT_TRUE(o);
        NqOBJ *back = round_trip(o);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::string(name_of(back)), name_of(o));
        for (NqINT t : c.texts) EXPECT_EQ(text_of(back, t), text_of(o, t)) << t;
        for (NqINT t : c.ints) EXPECT_EQ(int_of(back, t), int_of(o, t)) << t;
        for (NqINT t : c.doubles) EXPECT_EQ(double_of(back, t), double_of(o, t)) << t;
        for (NqINT t : c.vectors) EXPECT_TRUE(same(vector_of(back, t), vector_of(o, t))) << t;
        // Not the defaults: the values set.
        for (const NqTAG &t : c.tags)
            if (std::find(c.texts.begin(), c.texts.end(), t.ident) != c.texts.end()) {
                EXPECT_EQ(text_of(back, t.ident), (const char *)t.value);
            }
        NqObjectDelete(back);
        NqObjectDelete(o);
    }
}

// A text is read back whole, whatever its length, and the fields after it from their own
// bytes; a missing text comes back empty.
TEST_F(PrimTest, LongAndMissingTextsComeBackAsWritten)
{
    const std::string url(5000, 'u');
    NqOBJ *anchor = (NqOBJ *)NqObjectCreate(NqCLID_PRIMANCHOR, NqANCHORA_Url, url.c_str(), NqANCHORA_Description,
                                            "after the url", NqTAG_END);
    ASSERT_TRUE(anchor);
    NqOBJ *back = round_trip(anchor);
    ASSERT_TRUE(back);
    EXPECT_EQ(text_of(back, NqANCHORA_Url), url);
    EXPECT_EQ(text_of(back, NqANCHORA_Description), "after the url");
    const std::string parameter = text_of(back, NqANCHORA_Parameter);
    EXPECT_TRUE(parameter == "" || parameter == "<none>") << parameter;
    NqObjectDelete(back);
    NqObjectDelete(anchor);
}

// The LOD's record of version 1 holds the centre only: ratio, algorithm and levels keep their
// defaults.
TEST_F(PrimTest, AnOlderLodRecordKeepsTheDefaultsBeyondTheCentre)
{
    NqVECTOR centre = {1, 2, 3};
    NqFLOAT ratio = 0.25, levels = 2;
    NqOBJ *lod = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqLODA_Center, &centre, NqLODA_Ratio, &ratio, NqLODA_Algorithm,
                                         NqIntToWord(1), NqLODA_Levels, &levels, NqTAG_END);
    ASSERT_TRUE(lod);
    // The record: the class id (4 bytes), then the chain from the class itself (4 bytes of id and
    // 2 of version each); the LOD's own fields end it: ratio (8), algorithm and levels (4 each).
    NqOBJ *back = round_trip(lod, [](std::string &bytes) {
        ASSERT_GT(bytes.size(), 26u);
        const bool big = bytes[8] == 0 && bytes[9] == 2;
        ASSERT_TRUE(big || (bytes[8] == 2 && bytes[9] == 0));
        bytes[big ? 9 : 8] = 1;
        bytes.resize(bytes.size() - 16);
    });
    ASSERT_TRUE(back);
    EXPECT_TRUE(same(vector_of(back, NqLODA_Center), centre));
    EXPECT_EQ(double_of(back, NqLODA_Ratio), 0.5);
    EXPECT_EQ(int_of(back, NqLODA_Algorithm), 0);
    EXPECT_EQ(double_of(back, NqLODA_Levels), 5.0);
    NqObjectDelete(back);
    NqObjectDelete(lod);
}

// ---- level generation ----

// A grid of w x h points one unit apart in x and y, in quads.
NqOBJ *grid(int w, int h, const char *name = "Grid")
{
    std::vector<NqVECTOR> points;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) points.push_back(NqVECTOR{(double)x, (double)y, 0});
    std::vector<std::vector<NqINT>> quads;
    for (int y = 0; y + 1 < h; y++)
        for (int x = 0; x + 1 < w; x++) {
            const NqINT i = y * w + x;
            quads.push_back({i, i + 1, i + 1 + w, i + w});
        }
    std::vector<NqSUBDIVFACE> faces;
    for (auto &q : quads) faces.push_back(NqSUBDIVFACE{4, q.data(), NULL, NULL, NULL, 0});
    return (NqOBJ *)NqObjectCreate(
        NqCLID_SUBDIVISION, NqRA_Name, name, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()), NqSUBDIVA_Points,
        points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces, faces.data(), NqTAG_END);
}

NqINT point_count(NqOBJ *sds)
{
    NqINT n = -1;
    NqGetAttrs(sds, NqSUBDIVA_PointCount, &n, NqTAG_END);
    return n;
}

std::vector<std::string> names(NqOBJ *level)
{
    std::vector<std::string> out;
    for (NqOBJ *c : children(level)) out.push_back(name_of(c));
    return out;
}

// Generating again replaces the generated levels: one original, one fresh level per number, each
// shown from i^2 D / levels (D fifty diagonals of the box), each coarser than the one before.
TEST_F(PrimTest, GeneratingTwiceKeepsOneOriginalAndFreshLevels)
{
    NqFLOAT levels = 2;
    NqOBJ *lod = scene->add((NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqLODA_Levels, &levels, NqTAG_END));
    ASSERT_TRUE(lod);
    scene->add(grid(10, 10), lod);
    const double d = 50 * sqrt(9.0 * 9.0 + 9.0 * 9.0);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        NqSetAttrs(lod, NqLODA_Generate, NqIntToWord(0), NqTAG_END);
        ASSERT_EQ(names(lod), (std::vector<std::string>{"LOD Original", "LOD Level 1", "LOD Level 2"}));
        const std::vector<NqOBJ *> levels_made = children(lod);
        ASSERT_EQ(names(levels_made[0]), std::vector<std::string>{"Grid"});
        NqINT previous = point_count(children(levels_made[0])[0]);
        EXPECT_EQ(previous, 100);
        for (int i = 1; i <= 2; i++) {
            EXPECT_DOUBLE_EQ(double_of(levels_made[(size_t)i], NqLODA_Range), i * i * d / 2) << i;
            const std::vector<NqOBJ *> inside = children(levels_made[(size_t)i]);
            ASSERT_EQ(inside.size(), 1u);
            const NqINT now = point_count(inside[0]);
            EXPECT_LT(now, previous) << i;
            EXPECT_GE(now, 2) << i;
            previous = now;
        }
    }
}

// A LOD holding an original and something else gets a new original holding copies of both.
TEST_F(PrimTest, AnOriginalBesideAnotherChildIsNestedInANewOriginal)
{
    NqFLOAT levels = 1;
    NqOBJ *lod = scene->add((NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqLODA_Levels, &levels, NqTAG_END));
    NqOBJ *original = scene->add((NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "LOD Original", NqTAG_END), lod);
    scene->add(grid(3, 3), original);
    cube("Box", lod);
    NqSetAttrs(lod, NqLODA_Generate, NqIntToWord(0), NqTAG_END);
    ASSERT_EQ(names(lod), (std::vector<std::string>{"LOD Original", "LOD Level 1"}));
    const NqOBJ *made = children(lod)[0];
    EXPECT_EQ(names((NqOBJ *)made), (std::vector<std::string>{"LOD Original", "Box"}));
    EXPECT_EQ(names(children((NqOBJ *)made)[0]), std::vector<std::string>{"Grid"});
}

// Without children there is nothing to generate from.
TEST_F(PrimTest, AnEmptyLodGeneratesNothing)
{
    NqOBJ *lod = scene->add((NqOBJ *)NqObjectCreate(NqCLID_PRIMLOD, NqTAG_END));
    NqSetAttrs(lod, NqLODA_Generate, NqIntToWord(0), NqTAG_END);
    EXPECT_TRUE(children(lod).empty());
}

} // namespace vrmlprim
