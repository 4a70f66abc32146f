// The volume and area measure of libnqmeasure: defaults and names, the rebuild requests and
// the busy guard, the measuring walk over real cubes (sampled by the host's ray engine), the
// label, and its file record with the older layouts.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqunitconv.h"
#include "nqobj/nqcube.h"
#include "plugins/objects/measure/nqmsrbounds.h"
#include "plugins/objects/measure/nqmsrdist.h"
#include "plugins/objects/measure/nqmsrvol.h"
#include "support/hostile_dependent.h"
#include "support/measure_fixture.h"

namespace {

using VolumeMeasureTest = MeasureFixture;

NqOBJ *new_cube(NqCLID clid, NqVECTOR at)
{
    NqVECTOR p1 = {at.r + 1, at.s, at.t}, p2 = {at.r, at.s + 1, at.t}, p3 = {at.r, at.s, at.t + 1};
    return (NqOBJ *)NqObjectCreate(clid, NqCUBEA_P0, &at, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3, NqTAG_END);
}

void add(NqOBJ *level, NqOBJ *child) { NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, child); }

// What the test's classes saw: rebuild requests and results announced by a measure, and the
// measuring messages a cube received.
struct Seen {
    int reconstructs = 0, executed = 0;
    std::vector<std::pair<NqOBJ *, int>> computed; // (cube, method)
    intptr_t largest_accuracy = 0;                 // the largest accuracy a cube was asked for
    std::function<void(NqOBJ *cube)> on_volume;    // runs inside a cube's COMPUTEVOLUME
    std::function<void(NqOBJ *child)> on_child;    // runs when the measure hears a child changed
};

Seen &seen()
{
    static Seen s;
    return s;
}

constexpr NqCLID CLID_WATCHEDVOLMEASURE = 3311, CLID_WATCHEDCUBE = 3312;

void *watched_measure(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqTTM_RECONSTRUCT) seen().reconstructs++;
    if (method == NqMM_CHANGED && p3 && ((NqTAG *)p3)->ident == NqTTM_EXECUTE) seen().executed++;
    if (method == NqPRIMM_CHILDCHANGED) {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (seen().on_child) seen().on_child((NqOBJ *)p3); // may delete the child
        return answer;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *watched_cube(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqPRIMM_COMPUTEVOLUME || method == NqPRIMM_COMPUTEAREA) {
        seen().computed.push_back({obj, method});
        seen().largest_accuracy = std::max<intptr_t>(seen().largest_accuracy, NqWordToInt(p1));
        // Past the default the host's sampling is slow in a checked build: what counts is what
        // the cube is asked for.
        if (NqWordToInt(p1) > 100 && p3) {
            *(NqFLOAT *)p3 = 1;
            return (void *)1;
        }
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (method == NqPRIMM_COMPUTEVOLUME && seen().on_volume) seen().on_volume(obj); // may delete obj
        return answer;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class VolumeMeasureWalk : public MeasureFixture {
  protected:
    void SetUp() override
    {
        MeasureFixture::SetUp();
        seen() = Seen();
        ASSERT_NE(NqClassCreate(NqCLID_VOLUMEMEASURE, CLID_WATCHEDVOLMEASURE, watched_measure, 0, NqRCA_Name,
                                "watchedvol", NqTAG_END),
                  nullptr);
        ASSERT_NE(NqClassCreate(NqCLID_CUBE, CLID_WATCHEDCUBE, watched_cube, 0, NqRCA_Name, "watchedcube", NqTAG_END),
                  nullptr);
    }
    void TearDown() override
    {
        NqHostRunReconstructs(); // nothing stays queued for the next test
        seen() = Seen();
        MeasureFixture::TearDown();
    }

    NqOBJ *measure(bool fused, bool area = true)
    {
        return (NqOBJ *)NqObjectCreate(CLID_WATCHEDVOLMEASURE, NqVOLMEASA_Fused, nqw(fused ? 1 : 0),
                                       NqVOLMEASA_MeasureArea, nqw(area ? 1 : 0), NqTAG_END);
    }

    // Runs the rebuild the measure asked for.
    void rebuild(NqOBJ *m)
    {
        NqSendMsgA3(m, NqTTM_RECONSTRUCT, nullptr, nullptr, nqw(1));
        NqHostRunReconstructs();
    }

    int computed(NqOBJ *cube, int method) const
    {
        int n = 0;
        for (const auto &c : seen().computed) n += c.first == cube && c.second == method;
        return n;
    }
};

} // namespace

TEST_F(VolumeMeasureTest, DefaultsNamesAndClass)
{
    NqCLASS *cl = NqClassFind(NqCLID_VOLUMEMEASURE);
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(cl->version, 2);
    EXPECT_EQ(cl->super, NqClassFind(NqCLID_LEVEL));
    NqOBJ *a = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END);
    NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END);
    ASSERT_TRUE(a && b);
    const std::string first = ((NqOBJECT *)a)->name, second = ((NqOBJECT *)b)->name;
    EXPECT_EQ(first.substr(0, 10), "3D Measure");
    EXPECT_EQ(std::stoi(second.substr(10)), std::stoi(first.substr(10)) + 1);
    struct Case {
        NqINT tag;
        NqINT value;
    };
    for (const Case &c :
         {Case{NqVOLMEASA_MeasureVolume, 4}, Case{NqVOLMEASA_Fused, 16}, Case{NqVOLMEASA_MeasureArea, 0},
          Case{NqVOLMEASA_ShowOnView, 1}, Case{NqVOLMEASA_Resolution, 100}, Case{NqMSRBASEA_Flags, 9},
          Case{NqMSRBASEA_RenderRaytrace, 1}, Case{NqMSRBASEA_RenderScanline, 0}, Case{NqLEVA_HasRenderGeometry, 1}})
        EXPECT_EQ(get_int(a, c.tag), c.value) << c.tag;
    EXPECT_EQ(get_float(a, NqMSRBASEA_TextSize), 15);
    EXPECT_EQ(get_float(a, NqMSRBASEA_Radius), 1);
    EXPECT_EQ(get_float(a, NqVOLMEASA_Volume), 0);
    // The results are not settings: a set changes nothing and is not reported as handled.
    NqFLOAT v = 5;
    EXPECT_EQ(NqSetAttrs(a, NqVOLMEASA_Volume, &v, NqTAG_END), 0);
    EXPECT_EQ(get_float(a, NqVOLMEASA_Volume), 0);
    NqSetAttrs(a, NqVOLMEASA_ShowOnView, nqw(0), NqMSRBASEA_RenderScanline, nqw(1), NqTAG_END);
    EXPECT_EQ(get_int(a, NqLEVA_HasRenderGeometry), 0);
    EXPECT_EQ(get_int(a, NqMSRBASEA_Flags), 11);
    char name[64] = "";
    NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqMSRBASEA_Radius), nullptr, name);
    EXPECT_STREQ(name, "Thickness");
    NqSendMsgA3(a, NqRM_NAMEFORTAG, nqw(NqVOLMEASA_Fused), nullptr, name);
    EXPECT_STREQ(name, "Fused");
    EXPECT_EQ(NqSendMsgA3(a, NqPRIMM_WIREFOROBJECT, nullptr, nullptr, nullptr), nullptr); // no wire class yet
    NqObjectDelete(a);
    NqObjectDelete(b);
}

TEST_F(VolumeMeasureWalk, SwitchesThatChangeTheResultAskForARebuild)
{
    NqOBJ *m = measure(false);
    NqHostRunReconstructs();
    NqFLOAT size = 20;
    struct Case {
        NqINT tag;
        void *value;
        bool rebuilds;
    };
    const Case cases[] = {
        {NqVOLMEASA_Resolution, nqw(50), true}, {NqVOLMEASA_MeasureVolume, nqw(0), true},
        {NqVOLMEASA_MeasureArea, nqw(1), true}, {NqVOLMEASA_Fused, nqw(1), true},
        {NqVOLMEASA_ShowOnView, nqw(0), false}, {NqMSRBASEA_TextSize, &size, false},
        {NqMSRBASEA_Pseudo3D, nqw(0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        seen().reconstructs = seen().executed = 0;
        NqSetAttrs(m, c.tag, c.value, NqTAG_END);
        EXPECT_EQ(seen().reconstructs, c.rebuilds ? 1 : 0);
        EXPECT_EQ(NqHostRunReconstructs(), c.rebuilds ? 1 : 0);
        EXPECT_EQ(seen().executed, c.rebuilds ? 1 : 0); // the rebuild announces its result
    }
    NqObjectDelete(m);
}

TEST_F(VolumeMeasureWalk, ChangesDuringARebuildAskForNoOther)
{
    NqOBJ *m = measure(false, false);
    NqOBJ *cube = new_cube(CLID_WATCHEDCUBE, {0, 0, 0});
    add(m, cube);
    NqHostRunReconstructs();
    int during = -1;
    seen().on_volume = [&](NqOBJ *) {
        const int before = seen().reconstructs;
        NqSendMsgA3(m, NqPRIMM_CHILDCHANGED, nullptr, nullptr, cube);
        NqSendMsgA3(m, NqPRIMM_MATRIXCHANGED, nullptr, nullptr, nullptr);
        during = seen().reconstructs - before;
    };
    rebuild(m);
    EXPECT_EQ(during, 0);
    seen().on_volume = nullptr;
    seen().reconstructs = 0;
    NqSendMsgA3(m, NqPRIMM_CHILDCHANGED, nullptr, nullptr, cube);
    NqSendMsgA3(m, NqPRIMM_MATRIXCHANGED, nullptr, nullptr, nullptr);
    EXPECT_EQ(seen().reconstructs, 2); // one request per change
    NqObjectDelete(m);
}

TEST_F(VolumeMeasureWalk, UnfusedCubesAddUpOverlapsIncluded)
{
    NqOBJ *m = measure(false);
    NqOBJ *a = new_cube(CLID_WATCHEDCUBE, {0, 0, 0}), *b = new_cube(CLID_WATCHEDCUBE, {0.5, 0.5, 0.5});
    add(m, a);
    add(m, b);
    rebuild(m);
    EXPECT_NEAR(get_float(m, NqVOLMEASA_Volume), 2, 0.04);
    EXPECT_NEAR(get_float(m, NqVOLMEASA_Area), 12, 1e-9);
    // Each cube was measured once for each switch, with the measure's resolution.
    for (NqOBJ *c : {a, b}) {
        EXPECT_EQ(computed(c, NqPRIMM_COMPUTEVOLUME), 1);
        EXPECT_EQ(computed(c, NqPRIMM_COMPUTEAREA), 1);
    }
    // A switch off leaves its value 0.
    NqSetAttrs(m, NqVOLMEASA_MeasureArea, nqw(0), NqTAG_END);
    NqHostRunReconstructs();
    EXPECT_EQ(get_float(m, NqVOLMEASA_Area), 0);
    EXPECT_NEAR(get_float(m, NqVOLMEASA_Volume), 2, 0.04);
    NqObjectDelete(m);
}

TEST_F(VolumeMeasureWalk, AnIntersectionChildIsOneBodyAUnionChildIsWalked)
{
    NqOBJ *m = measure(false);
    NqOBJ *both = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqLEVA_Boolean, nqw(NqBOOL_AND), NqTAG_END);
    NqOBJ *either = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqLEVA_Boolean, nqw(NqBOOL_OR), NqTAG_END);
    NqOBJ *a = new_cube(CLID_WATCHEDCUBE, {0, 0, 0}), *b = new_cube(CLID_WATCHEDCUBE, {0.5, 0.5, 0.5});
    NqOBJ *c = new_cube(CLID_WATCHEDCUBE, {3, 0, 0}), *e = new_cube(CLID_WATCHEDCUBE, {5, 0, 0});
    add(both, a);
    add(both, b);
    add(either, c);
    add(either, e);
    add(m, both);
    add(m, either);
    seen().computed.clear();
    rebuild(m);
    // The members of the intersection are not measured one by one; those of the union are.
    EXPECT_EQ(computed(a, NqPRIMM_COMPUTEVOLUME) + computed(b, NqPRIMM_COMPUTEVOLUME), 0);
    EXPECT_EQ(computed(c, NqPRIMM_COMPUTEVOLUME), 1);
    EXPECT_EQ(computed(e, NqPRIMM_COMPUTEVOLUME), 1);
    const NqFLOAT volume = get_float(m, NqVOLMEASA_Volume), area = get_float(m, NqVOLMEASA_Area);
    NqObjectDelete(m);
    EXPECT_NEAR(volume, 2.125, 0.04);
    EXPECT_NEAR(area, 13.5, 0.2);
}

TEST_F(VolumeMeasureWalk, FusedCubesCountTheirOverlapOnce)
{
    NqOBJ *m = measure(true);
    add(m, new_cube(CLID_WATCHEDCUBE, {0, 0, 0}));
    add(m, new_cube(CLID_WATCHEDCUBE, {0.5, 0.5, 0.5}));
    rebuild(m);
    const NqFLOAT fused = get_float(m, NqVOLMEASA_Volume), fused_area = get_float(m, NqVOLMEASA_Area);
    NqSetAttrs(m, NqVOLMEASA_Fused, nqw(0), NqTAG_END);
    NqHostRunReconstructs();
    const NqFLOAT apart = get_float(m, NqVOLMEASA_Volume);
    EXPECT_NEAR(apart, 2, 0.04);
    NqObjectDelete(m);
    EXPECT_LT(fused, apart);
    EXPECT_NEAR(fused, 1.875, 0.04);
    EXPECT_NEAR(fused_area, 10.5, 0.2); // the faces inside the other cube do not count
}

TEST_F(VolumeMeasureWalk, AChildDeletingItselfWhileMeasuredEndsNothingElse)
{
    NqOBJ *m = measure(false);
    NqOBJ *a = new_cube(CLID_WATCHEDCUBE, {0, 0, 0}), *b = new_cube(CLID_WATCHEDCUBE, {5, 0, 0});
    NqOBJ *c = new_cube(CLID_WATCHEDCUBE, {9, 0, 0});
    add(m, a);
    add(m, b);
    add(m, c);
    NqHostRunReconstructs();
    seen().computed.clear();
    seen().on_volume = [&](NqOBJ *cube) {
        if (cube == b) NqSendMsgA3(m, NqLEVM_REMOVE, nqw(1), nullptr, b); // deletes it
    };
    rebuild(m);
    EXPECT_EQ(NqHostLevelChildCount(m), 2);
    EXPECT_EQ(computed(c, NqPRIMM_COMPUTEVOLUME), 1); // the next child is still measured
    EXPECT_EQ(computed(b, NqPRIMM_COMPUTEAREA), 0);   // the deleted one is not asked again
    EXPECT_NEAR(get_float(m, NqVOLMEASA_Volume), 3, 0.06);
    EXPECT_NEAR(get_float(m, NqVOLMEASA_Area), 12, 1e-9);
    seen().on_volume = nullptr;
    NqObjectDelete(m);
}

TEST_F(VolumeMeasureWalk, AChangedChildAsksForOneRebuild)
{
    NqOBJ *m = measure(false);
    NqOBJ *a = new_cube(CLID_WATCHEDCUBE, {0, 0, 0}), *b = new_cube(CLID_WATCHEDCUBE, {5, 0, 0});
    add(m, a);
    add(m, b);
    NqHostRunReconstructs();
    const NqVECTOR far = {20, 0, 0}, farther = {30, 0, 0}, farthest = {40, 0, 0};
    // A child moved outside a rebuild: the measure rebuilds once.
    seen().executed = 0;
    NqSetAttrs(a, NqPRIMA_Position, &far, NqTAG_END);
    NqHostRunReconstructs();
    EXPECT_EQ(seen().executed, 1);
    // A rebuild that moves a child asks for no other.
    seen().on_volume = [&](NqOBJ *cube) {
        if (cube == a) NqSetAttrs(b, NqPRIMA_Position, &farther, NqTAG_END);
    };
    rebuild(m);
    seen().on_volume = nullptr;
    seen().executed = 0;
    EXPECT_EQ(NqHostRunReconstructs(), 0);
    EXPECT_EQ(seen().executed, 0);
    // A child deleted while its change is announced: the measure rebuilds without it.
    seen().on_child = [&](NqOBJ *child) {
        if (child == b) NqSendMsgA3(m, NqLEVM_REMOVE, nqw(1), nullptr, b);
    };
    NqSetAttrs(b, NqPRIMA_Position, &farthest, NqTAG_END);
    seen().on_child = nullptr;
    EXPECT_EQ(NqHostLevelChildCount(m), 1);
    NqHostRunReconstructs();
    EXPECT_NEAR(get_float(m, NqVOLMEASA_Volume), 1, 0.04);
    // The last child taken out: the measure rebuilds to nothing.
    NqSendMsgA3(m, NqLEVM_REMOVE, nqw(1), nullptr, a);
    NqHostRunReconstructs();
    EXPECT_EQ(get_float(m, NqVOLMEASA_Volume), 0);
    NqObjectDelete(m);
}

namespace {

std::vector<unsigned char> bytes_of(const void *p, size_t n)
{
    return std::vector<unsigned char>((const unsigned char *)p, (const unsigned char *)p + n);
}

std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<unsigned char> f64(NqFLOAT v) { return bytes_of(&v, 8); }
std::vector<unsigned char> i32(int32_t v) { return bytes_of(&v, 4); }
std::vector<unsigned char> u8(unsigned char v) { return {v}; }

// The record fields of each version: flags, text size, volume, (1) area, resolution, (2) render
// switches and radius.
std::vector<unsigned char> fields(int version, unsigned char flags, NqFLOAT ts, NqFLOAT volume, NqFLOAT area,
                                  int32_t resolution, unsigned char renderflags, NqFLOAT radius)
{
    std::vector<unsigned char> b = u8(flags) + f64(ts) + f64(volume);
    if (version >= 1) b = b + f64(area);
    b = b + i32(resolution);
    if (version >= 2) b = b + u8(renderflags) + f64(radius);
    return b;
}

} // namespace

TEST_F(VolumeMeasureWalk, RecordSavesAndLoadsAndIsNeverSavedBusy)
{
    NqOBJ *m = measure(false);
    NqFLOAT size = 25, radius = 3;
    NqSetAttrs(m, NqVOLMEASA_Resolution, nqw(40), NqMSRBASEA_TextSize, &size, NqMSRBASEA_Radius, &radius,
               NqMSRBASEA_Flags, nqw(5), NqTAG_END);
    add(m, new_cube(CLID_WATCHEDCUBE, {0, 0, 0}));
    NqHostRunReconstructs();
    // Saved from inside its rebuild, while the measure is busy.
    void *saved = nullptr;
    seen().on_volume = [&](NqOBJ *) {
        NqOBJ *w = open_file("vol.rec", "wb");
        saved = NqObjectSave(m, NqRA_FileObject, w, NqTAG_END);
        NqObjectDelete(w);
    };
    rebuild(m);
    seen().on_volume = nullptr;
    ASSERT_EQ(saved, nqw(1));
    const std::vector<unsigned char> bytes = read_bytes("vol.rec");
    const std::vector<unsigned char> expected =
        fields(2, NqVOLMEASF_MEASUREVOLUME | NqVOLMEASF_MEASUREAREA | NqVOLMEASF_SHOWONVIEW, 25, 0, 0, 40, 5, 3);
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - expected.size(), bytes.end()), expected);
    NqObjectDelete(m);

    clearErrors();
    NqOBJ *back = load("vol.rec");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(errors().empty()) << errors()[0];
    EXPECT_EQ(get_int(back, NqVOLMEASA_Resolution), 40);
    EXPECT_EQ(get_int(back, NqVOLMEASA_MeasureArea), 8);
    EXPECT_EQ(get_int(back, NqVOLMEASA_Fused), 0);
    EXPECT_EQ(get_int(back, NqMSRBASEA_Flags), 5);
    EXPECT_EQ(get_float(back, NqMSRBASEA_TextSize), 25);
    EXPECT_EQ(get_float(back, NqMSRBASEA_Radius), 3);
    // The reloaded measure still rebuilds on a change of its children.
    seen().reconstructs = 0;
    NqSendMsgA3(back, NqPRIMM_CHILDCHANGED, nullptr, nullptr, nullptr);
    EXPECT_EQ(seen().reconstructs, 1);
    NqObjectDelete(back);

    expect_every_cut_refused(bytes);
}

TEST_F(VolumeMeasureTest, OlderRecordsReadWithTheirOwnLayout)
{
    const unsigned char flags = NqVOLMEASF_MEASUREVOLUME | NqVOLMEASF_MEASUREAREA | NqVOLMEASF_BUSY;
    struct Case {
        const char *what;
        bool table;  // a version table is given
        int version; // the class's version in it
        std::vector<unsigned char> record;
        bool read;
        NqFLOAT area, radius;
        NqINT renderflags;
        bool names_class = true; // the table names the measure's class
    };
    const Case cases[] = {
        {"a table without the class reads version 0", true, 2, fields(0, flags, 30, 2.5, 0, 60, 0, 0), true, 0, 1, 9,
         false},
        {"version 0", true, 0, fields(0, flags, 30, 2.5, 0, 60, 0, 0), true, 0, 1, 9},
        {"version 1", true, 1, fields(1, flags, 30, 2.5, 7, 60, 0, 0), true, 7, 1, 9},
        {"version 2", true, 2, fields(2, flags, 30, 2.5, 7, 60, 3, 4), true, 7, 4, 3},
        {"version 3 is newer", true, 3, fields(2, flags, 30, 2.5, 7, 60, 3, 4), false, 0, 0, 0},
        {"without a table", false, 2, fields(2, flags, 30, 2.5, 7, 60, 3, 4), false, 0, 0, 0},
        {"version 1 cut short", true, 1, fields(0, flags, 30, 2.5, 0, 60, 0, 0), false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearErrors();
        write_bytes("old.rec", c.record);
        NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END);
        NqOBJ *f = open_file("old.rec", "rb");
        NqTAG versions[] = {
            {(NqINT)(c.names_class ? NqCLID_VOLUMEMEASURE : NqCLID_VOLUMEMEASURE + 1) + 1, nqw(c.version)},
            {NqTAG_END, nullptr}};
        NqTAG tags[] = {{NqRA_FileObject, f},
                        {c.table ? (NqINT)NqRA_ClidVersionTagList : (NqINT)NqTAG_IGNORE, versions},
                        {NqTAG_END, nullptr}};
        EXPECT_EQ(NqSendMsgA(m, NqRM_READ, tags) != nullptr, c.read);
        NqObjectDelete(f);
        if (c.read) {
            EXPECT_EQ(get_float(m, NqVOLMEASA_Volume), 2.5);
            EXPECT_EQ(get_float(m, NqVOLMEASA_Area), c.area);
            EXPECT_EQ(get_int(m, NqVOLMEASA_Resolution), 60);
            EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 30);
            EXPECT_EQ(get_float(m, NqMSRBASEA_Radius), c.radius);
            EXPECT_EQ(get_int(m, NqMSRBASEA_Flags), c.renderflags);
            EXPECT_EQ(get_int(m, NqVOLMEASA_ShowOnView), 0);
            EXPECT_TRUE(errors().empty());
        } else {
            EXPECT_EQ(get_float(m, NqVOLMEASA_Volume), 0); // nothing half read
            EXPECT_EQ(get_int(m, NqVOLMEASA_Resolution), 100);
        }
        NqObjectDelete(m);
    }
}

namespace {

// The widths of the particle curves the scanline renderer gets for `text`: one per outline,
// a closed outline without its repeated point.
std::vector<intptr_t> curve_widths(const std::string &text)
{
    std::vector<intptr_t> widths;
    NqEnumStringCurves(
        text.c_str(),
        [](NqFLOAT *xy, NqINT cnt, NqFLOAT, void *data) {
            const bool closed = cnt >= 3 && xy[0] == xy[2 * (cnt - 1)] && xy[1] == xy[2 * (cnt - 1) + 1];
            ((std::vector<intptr_t> *)data)->push_back(closed ? cnt - 1 : cnt);
            return 1;
        },
        &widths);
    return widths;
}

} // namespace

TEST_F(VolumeMeasureTest, LabelHoldsTheVolumeThenTheArea)
{
    ASSERT_TRUE(NqRegisterCodeClasses(app));
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    // Values as a file gives them.
    write_bytes("vals.rec", fields(2, NqVOLMEASF_MEASUREVOLUME | NqVOLMEASF_MEASUREAREA | NqVOLMEASF_SHOWONVIEW, 20,
                                   2.5, 7, 100, NqMEF_RENDERSCANLINE, 1));
    NqOBJ *m = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END);
    NqOBJ *f = open_file("vals.rec", "rb");
    NqTAG versions[] = {{(NqINT)NqCLID_VOLUMEMEASURE + 1, nqw(2)}, {NqTAG_END, nullptr}};
    NqTAG read[] = {{NqRA_FileObject, f}, {NqRA_ClidVersionTagList, versions}, {NqTAG_END, nullptr}};
    ASSERT_NE(NqSendMsgA(m, NqRM_READ, read), nullptr);
    NqObjectDelete(f);

    NqFLOAT volume = 2.5, area = 7;
    char vtext[NqUNITCONV_MAXTEXT] = "", atext[NqUNITCONV_MAXTEXT] = "";
    NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, nqw(NqUNIT_VOLUME), &volume, vtext);
    NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, nqw(NqUNIT_AREA), &area, atext);
    struct Case {
        const char *what;
        bool with_converter;
        std::string text;
    };
    const Case cases[] = {
        {"plain numbers", false, " Volume 2.5 Area 7"},
        {"through the unit converter", true, std::string(" Volume ") + vtext + " Area " + atext},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NqHostRenderClear(rt);
        NqTAG tags[] = {{NqPRIMA_RenderEngine, rt},
                        {c.with_converter ? (NqINT)NqPRIMA_UnitConverter : (NqINT)NqTAG_IGNORE, converter},
                        {NqTAG_END, nullptr}};
        EXPECT_EQ(NqSendMsgA3(m, NqPRIMM_BEGINRENDERSURFACES, tags, nullptr, nullptr), nqw(1));
        std::vector<intptr_t> widths;
        for (const NqRenderRecord &r : accepted(NqFRM_BEGINSURFACE)) widths.push_back(r.words.at(NqFPCUA_Width));
        EXPECT_EQ(widths, curve_widths(c.text));
        EXPECT_TRUE(balanced());
    }
    // Hidden from the views: neither render message draws anything inside the measure.
    add(m, new_cube(NqCLID_CUBE, {0, 0, 0}));
    NqSetAttrs(m, NqVOLMEASA_ShowOnView, nqw(0), NqTAG_END);
    NqHostRenderClear(rt);
    for (int method : {NqPRIMM_RENDER, NqPRIMM_RENDERSURFACES})
        EXPECT_EQ(NqSendMsg(m, method, NqPRIMA_RenderEngine, rt, NqTAG_END), nqw(1));
    EXPECT_TRUE(log().empty());
    NqHostRunReconstructs();
    NqObjectDelete(m);
    NqObjectDelete(converter);
}

// The accuracy stays inside its bound whoever gives it, so one measure cannot hang the rebuild;
// non-finite sizes are refused and a record's non-finite fields leave the values the measure had.
TEST_F(VolumeMeasureWalk, TheAccuracyIsBoundedAndNonFiniteSizesAreRefused)
{
    NqOBJ *m = measure(true, false);
    const struct {
        NqINT given, kept;
    } accuracies[] = {{100000, NqVOLMEAS_MAX_RESOLUTION},
                      {2000000000, NqVOLMEAS_MAX_RESOLUTION},
                      {0, NqVOLMEAS_MIN_RESOLUTION},
                      {-5, NqVOLMEAS_MIN_RESOLUTION},
                      {250, 250}};
    for (const auto &a : accuracies) {
        NqSetAttrs(m, NqVOLMEASA_Resolution, nqw(a.given), NqTAG_END);
        EXPECT_EQ(get_int(m, NqVOLMEASA_Resolution), a.kept) << a.given;
    }
    const NqFLOAT bad[] = {NAN, INFINITY, -INFINITY, 1e300};
    NqFLOAT size = 12, radius = 4;
    NqSetAttrs(m, NqMSRBASEA_TextSize, &size, NqMSRBASEA_Radius, &radius, NqTAG_END);
    for (NqFLOAT v : bad) {
        NqSetAttrs(m, NqMSRBASEA_TextSize, &v, NqMSRBASEA_Radius, &v, NqTAG_END);
        EXPECT_EQ(get_float(m, NqMSRBASEA_TextSize), 12) << v;
        EXPECT_EQ(get_float(m, NqMSRBASEA_Radius), 4) << v;
    }

    // 100000 on one unit cube: the host is asked at the bound (a fused measure asks itself, its
    // children are then measured as one body; unfused, each child is asked).
    NqObjectDelete(m);
    m = measure(false, false);
    NqSetAttrs(m, NqVOLMEASA_Resolution, nqw(100000), NqTAG_END);
    add(m, new_cube(CLID_WATCHEDCUBE, {0, 0, 0}));
    rebuild(m);
    EXPECT_EQ(seen().largest_accuracy, NqVOLMEAS_MAX_RESOLUTION);
    NqObjectDelete(m);

    // A record with an accuracy past the bound and non-finite sizes.
    write_bytes("bad.rec", fields(2, NqVOLMEASF_MEASUREVOLUME, NAN, INFINITY, -INFINITY, 100000, 0, NAN));
    NqOBJ *back = (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END);
    const NqFLOAT size0 = get_float(back, NqMSRBASEA_TextSize), radius0 = get_float(back, NqMSRBASEA_Radius);
    NqOBJ *f = open_file("bad.rec", "rb");
    NqTAG versions[] = {{(NqINT)NqCLID_VOLUMEMEASURE + 1, nqw(2)}, {NqTAG_END, nullptr}};
    NqTAG tags[] = {{NqRA_FileObject, f}, {NqRA_ClidVersionTagList, versions}, {NqTAG_END, nullptr}};
    EXPECT_NE(NqSendMsgA(back, NqRM_READ, tags), nullptr);
    NqObjectDelete(f);
    EXPECT_EQ(get_int(back, NqVOLMEASA_Resolution), NqVOLMEAS_MAX_RESOLUTION);
    EXPECT_EQ(get_float(back, NqMSRBASEA_TextSize), size0);
    EXPECT_EQ(get_float(back, NqMSRBASEA_Radius), radius0);
    EXPECT_EQ(get_float(back, NqVOLMEASA_Volume), 0);
    EXPECT_EQ(get_float(back, NqVOLMEASA_Area), 0);
    NqObjectDelete(back);
}

// A dependent told of a measure's change may delete the measure, have its level delete it,
// take it out of its level or remove itself and the next dependent: the rebuild of the volume
// measure and the distance measure's Length setter read nothing freed afterwards, and no
// dependent is told of the change twice (a deleted measure may end the notification).
TEST_F(VolumeMeasureTest, ADependentMayEndTheMeasureWhenToldOfAChange)
{
    using hostile::Act;
    struct Announcer {
        const char *name;
        std::function<NqOBJ *()> make;
        std::function<void(NqOBJ *)> change;
    };
    const Announcer announcers[] = {
        {"volume rebuild", [] { return (NqOBJ *)NqObjectCreate(NqCLID_VOLUMEMEASURE, NqTAG_END); },
         [](NqOBJ *m) {
             NqSendMsgA3(m, NqTTM_RECONSTRUCT, nullptr, nullptr, nqw(1));
             NqHostRunReconstructs();
         }},
        {"distance length", [] { return (NqOBJ *)NqObjectCreate(NqCLID_MEASURE, NqTAG_END); },
         [](NqOBJ *m) {
             NqFLOAT length = 4;
             NqSetAttrs(m, NqMEASUREA_Length, &length, NqTAG_END);
         }},
    };
    const Act acts[] = {Act::DeleteModel, Act::LevelDeletesModel, Act::LevelDropsModel, Act::RemoveSelfAndNext};
    for (const Announcer &a : announcers)
        for (Act act : acts) {
            SCOPED_TRACE(std::string(a.name) + " " + std::to_string((int)act));
            NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
            NqOBJ *m = a.make();
            ASSERT_NE(m, nullptr);
            NqSendMsgA3(level, NqLEVM_ADDTAIL, nullptr, nullptr, m);
            NqHostRunReconstructs();
            NqCLASS *cl = ((NqOBJECT *)m)->nqclass;
            const int live = cl->instances;
            NqOBJ *first = hostile::watch(m, act, level);
            NqOBJ *second = hostile::watch(m, Act::Nothing, level);
            hostile::data(first)->next = second;
            a.change(m);
            EXPECT_EQ(hostile::updates(first), 1);
            if (act == Act::RemoveSelfAndNext)
                EXPECT_EQ(hostile::updates(second), 0);
            else if (act == Act::LevelDropsModel)
                EXPECT_EQ(hostile::updates(second), 1);
            else
                EXPECT_LE(hostile::updates(second), 1); // the deletion may end the notification first
            const bool gone = act != Act::RemoveSelfAndNext;
            EXPECT_EQ(cl->instances, gone ? live - 1 : live);
            if (!gone) {
                a.change(m); // the removed dependents hear nothing more
                EXPECT_EQ(hostile::updates(first), 1);
                EXPECT_EQ(hostile::updates(second), 0);
            }
            hostile::release(first);
            hostile::release(second);
            NqObjectDelete(level);
            EXPECT_EQ(cl->instances, live - 1);
        }
}
