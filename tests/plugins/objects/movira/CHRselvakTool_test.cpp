// The man model tool: the template inserted once as "Man", scaled to the height, each segment's
// mass and inertias from the weight and the segment's length; a missing template or segment;
// and the marker placement functions.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>

#include "nqcode/nqfiler.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/movira/CHRselvakTool.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "movira_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// These tests run the man model tool against a template file in a temporary home directory and
// check what it puts into the object layer. SetUp registers the classes by hand, points the app at
// that directory and has the tool build its fields in a window. A test then writes or copies a
// template, may change the height and weight fields, and sends the apply message. Results are read
// from the object named "Man", its bodies and the collected reports. The last test calls the
// marker functions directly, without the tool.
class MoviraManModel : public MoviraTest {
  protected:
    // The flag is set in the constructor because it has to be in place before SetUp calls the base
    // class.
    MoviraManModel() { load_plugins = false; }
    std::string home_dir;
    NqOBJ *window = nullptr, *tool = nullptr;

    void SetUp() override
    {
        MoviraTest::SetUp();
        ASSERT_TRUE(ChrRegisterSystemClass(app) && ChrRegisterBodyClass(app) && ChrRegisterMarkerClass(app) &&
                    ChrRegisterLinkClass(app));
        ASSERT_TRUE(ChrRegisterSelvakToolClass(app));
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/nqmanXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home_dir = tmpl;
        // The home is set before any config file name is asked for, so the template path is
        // resolved with the temporary directory in place.
        NqAppSetHome(app, &home_dir[0], &home_dir[0]);
        window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_NE(window, nullptr);
        tool = (NqOBJ *)NqObjectCreate(ChCLID_SELVAKTOOL, NqTBA_Layer, prims, NqTAG_END);
        ASSERT_NE(tool, nullptr);
        // The message answers with the tool itself on success. The fields it makes become children
        // of the window, where field() looks for them.
        ASSERT_EQ(NqSendMsg(tool, NqTBM_CONTROLS, NqTBA_ParentWindow, window, NqTAG_END), (void *)tool);
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp stopped early, so either pointer may still be null. Both
        // objects go before the base class takes down what they were built on.
        if (tool) NqObjectDelete(tool);
        if (window) NqObjectDelete(window);
        MoviraTest::TearDown();
        const std::string rm = "rm -rf '" + home_dir + "'";
        // The empty branch only uses up the result of system(), which some compilers warn about
        // when it is dropped. If no directory was made the name is empty and the command removes
        // nothing.
        if (system(rm.c_str())) {}
    }
    // The template: a level holding a Body for each segment named, each at its segment's
    // middle at the template's height.
    void write_template(const std::vector<std::string> &names)
    {
        char path[NqAPP_FILENAME_SIZE] = "";
        NqAppConfigFileName(app, path, (char *)CH_MAN_DIR, (char *)CH_MAN_FILE);
        // The directory is everything before the last slash: "a/b/man.nqd" gives "a/b". It has to
        // exist before the filer saves into it.
        const std::string file = path, mk = "mkdir -p '" + file.substr(0, file.rfind('/')) + "'";
        ASSERT_EQ(system(mk.c_str()), 0);
        NqOBJ *scene_root = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        NqOBJ *man = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "man", NqTAG_END);
        ASSERT_TRUE(scene_root && man);
        for (const std::string &n : names) {
            // The bodies get a name and no mass or inertia, so the figures the tests read later
            // come from the tool.
            NqOBJ *b = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqRA_Name, n.c_str(), NqTAG_END);
            ASSERT_NE(b, nullptr);
            NqSendMsgA3(man, NqLEVM_ADDTAIL, NULL, NULL, b);
        }
        NqSendMsgA3(scene_root, NqLEVM_ADDTAIL, NULL, NULL, man);
        NqOBJ *filer = (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene_root, NqTAG_END);
        // A failed save is recorded without leaving the function, so the filer and the scene are
        // still deleted.
        EXPECT_TRUE(filer && NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, file.c_str(), NqTAG_END));
        if (filer) NqObjectDelete(filer);
        // Deleting the root is enough, since the level and its bodies were handed over with
        // NqLEVM_ADDTAIL.
        NqObjectDelete(scene_root);
    }
    static std::vector<std::string> all_segments()
    {
        std::vector<std::string> out;
        for (int i = 0; i < CH_MAN_SEGMENTS; i++) out.push_back(ChManSegments()[i].name);
        return out;
    }
    NqOBJ *field(const char *text) const
    {
        // The child list is read from the window's widget record, as the tool gives out no
        // pointers to its fields.
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        // The list ends in a node without a successor that is no widget, so the loop tests c->next
        // before treating c as an object.
        for (NqNODE *c = rec->children.head; c && c->next; c = c->next) {
            const char *shown = nullptr;
            NqGetAttrs((NqOBJ *)c, NqGA_Text, &shown, NqTAG_END);
            // The label must match exactly. A text that is not found gives null, which float_of()
            // and set() pass on unchecked.
            if (shown && std::string(shown) == text) return (NqOBJ *)c;
        }
        return nullptr;
    }
    double float_of(const char *text)
    {
        NqFLOAT f = 0;
        NqGetAttrs(field(text), NqFLGA_Float, &f, NqTAG_END);
        return f;
    }
    void set(const char *text, double v)
    {
        NqFLOAT f = v;
        NqSetAttrs(field(text), NqFLGA_Float, &f, NqTAG_END);
    }
    // The answer is 1 even when the template is missing or the height or weight is refused, so a
    // test must also look at the layer and the reports.
    void *apply() { return NqSendMsg(tool, NqTBM_APPLY, NqTBA_Layer, prims, NqTAG_END); }
    NqOBJ *inserted_man() const
    {
        // The first object named "Man" wins, so a test that applies twice has to rename the first
        // model.
        for (int i = 0; i < NqObjectLayerCount(prims); i++) {
            const char *name = nullptr;
            NqGetAttrs(NqObjectLayerGet(prims, i), NqRA_Name, &name, NqTAG_END);
            if (name && std::string(name) == "Man") return NqObjectLayerGet(prims, i);
        }
        return nullptr;
    }
    static double mass_of(NqOBJ *b)
    {
        double m = -1;
        NqGetAttrs(b, ChBODYA_Mass, &m, NqTAG_END);
        return m;
    }
    static std::vector<double> inertia_of(NqOBJ *b)
    {
        // The one attribute fills three doubles, so the buffer must hold three; -1 marks values
        // that were not written.
        std::vector<double> i(3, -1);
        NqGetAttrs(b, ChBODYA_InertiaXX, i.data(), NqTAG_END);
        return i;
    }
    int reported(const std::string &text) const
    {
        int n = 0;
        // A report counts once however often the text occurs in it.
        for (const Report &r : reports()) n += r.text.find(text) != std::string::npos;
        return n;
    }
};

double dist(const double a[3], const double b[3])
{
    return sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The defaults: the head and the right upper arm against the fractions and the skeleton points.
TEST_F(MoviraManModel, TheDefaultsGiveTheSegmentsTheirMassesAndInertias)
{
    write_template(all_segments());
    ASSERT_EQ(apply(), NqIntToWord(1));
    NqOBJ *man = inserted_man();
    ASSERT_NE(man, nullptr);
    // No field is set in this test, so these are the values the tool starts with.
    const double H = 1.71, W = 67.0;
    struct Case {
        const char *name;
        double fraction, k[3], a[3], b[3];
    } cases[] = {
        {"head", 0.081, {0.31, 0.3, 0.31}, {0, 1.0 * H, 0}, {-0.031 * H, 0.85 * H, 0}},
        {"R upper arm", 0.028, {0.21, 0.21, 0.322}, {0, 0.818 * H, 0.093 * H}, {0, 0.63 * H, 0.093 * H}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *b = ChFindByName(man, c.name);
        ASSERT_NE(b, nullptr);
        // The segment's length is the distance between its two end points, which are given as
        // fractions of the height. For the head, m = 0.081 * 67 = 5.427 and l = 1.71 * sqrt(0.031²
        // + 0.15²), about 0.2619.
        const double m = c.fraction * W, l = dist(c.a, c.b);
        EXPECT_NEAR(mass_of(b), m, 1e-12);
        const std::vector<double> inertia = inertia_of(b);
        // Each inertia is m * (k * l)². The head with k = 0.3 gives 5.427 * 0.07858², about
        // 0.0335, the figure checked again below as a plain number.
        for (int i = 0; i < 3; i++) EXPECT_NEAR(inertia[i], m * c.k[i] * l * c.k[i] * l, 1e-12) << i;
    }
    // The Part's own figures.
    EXPECT_NEAR(mass_of(ChFindByName(man, "head")), 5.427, 1e-9);
    EXPECT_NEAR(inertia_of(ChFindByName(man, "head"))[1], 0.033507, 1e-6);
    EXPECT_NEAR(inertia_of(ChFindByName(man, "R upper arm"))[2], 0.020103, 1e-6);
    // The thorax takes the sum of two fractions: 0.355 * 67 = 23.785.
    EXPECT_NEAR(mass_of(ChFindByName(man, "thorax")), (0.216 + 0.139) * W, 1e-12);
    EXPECT_EQ(reported("Cannot find"), 0);
}

// H = 3.5 doubles the template (its matrix the pure scaling 2); the inertias grow with the
// square of the height, the masses stay.
// The template the build writes (nqmoviradata) serves the tool: every segment found, with its
// mass.
TEST_F(MoviraManModel, TheBuildsTemplateHoldsEverySegment)
{
    char path[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(app, path, (char *)CH_MAN_DIR, (char *)CH_MAN_FILE);
    const std::string file = path, built = std::string(nqtest::binary_dir()) + "/movira/symbols/man.nqd";
    const std::string cp = "mkdir -p '" + file.substr(0, file.rfind('/')) + "' && cp '" + built + "' '" + file + "'";
    ASSERT_EQ(system(cp.c_str()), 0) << built;
    // Earlier reports are dropped, so that the check for an empty list speaks of this apply alone.
    reports().clear();
    ASSERT_EQ(apply(), NqIntToWord(1));
    // The text after << is evaluated only when the check fails, so reports()[0] is not read from
    // an empty list.
    EXPECT_TRUE(reports().empty()) << reports()[0].text;
    NqOBJ *man = inserted_man();
    ASSERT_NE(man, nullptr);
    for (int i = 0; i < CH_MAN_SEGMENTS; i++) {
        const ChManSegment &seg = ChManSegments()[i];
        NqOBJ *b = ChFindByName(man, seg.name);
        ASSERT_NE(b, nullptr) << seg.name;
        // The expected mass comes from the segment table and the default weight of 67, since the
        // weight field is left alone.
        EXPECT_NEAR(mass_of(b), seg.mass * 67.0, 1e-9) << seg.name;
    }
}

TEST_F(MoviraManModel, TheHeightScalesTheModelAndTheInertiasBySquare)
{
    write_template(all_segments());
    set("Height of man", CH_MAN_TEMPLATE_HEIGHT);
    ASSERT_EQ(apply(), NqIntToWord(1));
    NqOBJ *small = inserted_man();
    ASSERT_NE(small, nullptr);
    const double m1 = mass_of(ChFindByName(small, "L leg"));
    const std::vector<double> i1 = inertia_of(ChFindByName(small, "L leg"));
    // Without the new name, inserted_man() would find this model again after the second apply, and
    // the test would compare it with itself.
    NqSetAttrs(small, NqRA_Name, "first", NqTAG_END);
    set("Height of man", 3.5);
    ASSERT_EQ(apply(), NqIntToWord(1));
    NqOBJ *big = inserted_man();
    ASSERT_NE(big, nullptr);
    NqMATRIX m;
    NqSendMsgA3(big, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    // The expected matrix has 2 on the first three diagonal places, 1 on the last and 0 elsewhere:
    // scaling without rotation or shift.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) EXPECT_NEAR(m[r][c], r == c ? (r < 3 ? 2.0 : 1.0) : 0.0, 1e-12) << r << c;
    EXPECT_NEAR(mass_of(ChFindByName(big, "L leg")), m1, 1e-12);
    const std::vector<double> i2 = inertia_of(ChFindByName(big, "L leg"));
    // The mass stays and the length doubles, so m * (k * l)² grows by 2² = 4.
    for (int i = 0; i < 3; i++) EXPECT_NEAR(i2[i], 4 * i1[i], 1e-12);
}

// No template: the load message, nothing inserted, the bracket closed (the next step undoes
// nothing of this apply); a template without a head: loaded twice, each missing segment named.
TEST_F(MoviraManModel, AMissingTemplateOrSegmentIsReported)
{
    const int before = NqObjectLayerCount(prims);
    // No template has been written yet, so this apply finds an empty home directory.
    ASSERT_EQ(apply(), NqIntToWord(1));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
    EXPECT_EQ(reported("Could not load the file movira/symbols/man.nqd. Corrupted or missing file? Consider "
                       "reinstalling Movira.."),
              1);
    write_template({"R foot", "pelvis"});
    reports().clear();
    ASSERT_EQ(apply(), NqIntToWord(1));
    NqOBJ *man = inserted_man();
    ASSERT_NE(man, nullptr);
    // Two segments are in the template, so there must be one report for each of the others.
    EXPECT_EQ(reported("Cannot find '"), CH_MAN_SEGMENTS - 2);
    EXPECT_EQ(reported("Cannot find 'head' object in movira/symbol/man.nqd template"), 1);
    // A segment that is present still gets its mass although others are missing: 0.142 * 67 =
    // 9.514.
    EXPECT_NEAR(mass_of(ChFindByName(man, "pelvis")), 0.142 * 67.0, 1e-12);
    EXPECT_EQ(NqSendMsg(tool, NqTBM_APPLY, NqTAG_END), NqIntToWord(0)) << "no layer";
    // Heights and weights the fields take but the model does not (the fields refuse NaN, inf and
    // 1e300 themselves), each refused with nothing inserted.
    const struct {
        double height, weight;
    } refused[] = {{0, 67}, {-1, 67}, {1000, 67}, {1.71, -1}, {1.71, 1e7}};
    for (const auto &c : refused) {
        SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.weight));
        // Each case on its own: a value the field refused would leave the previous one.
        set("Height of man", 1.71);
        set("Weight of man", 67);
        set("Height of man", c.height);
        set("Weight of man", c.weight);
        // Reading the fields back proves that they took the values, so the refusal below comes
        // from the apply step and not from the field.
        ASSERT_EQ(float_of("Height of man"), c.height);
        ASSERT_EQ(float_of("Weight of man"), c.weight);
        reports().clear();
        const int now = NqObjectLayerCount(prims);
        EXPECT_EQ(apply(), NqIntToWord(1));
        EXPECT_EQ(NqObjectLayerCount(prims), now);
        // The same report covers height and weight, so its text is expected for the rows with a
        // bad weight too.
        EXPECT_EQ(reported("height above 0"), 1);
    }
}

TEST_F(MoviraManModel, OneUndoRemovesTheModel)
{
    write_template(all_segments());
    const int before = NqObjectLayerCount(prims);
    ASSERT_EQ(apply(), NqIntToWord(1));
    // The whole model counts as one object of the layer, since its bodies sit inside the inserted
    // level.
    ASSERT_EQ(NqObjectLayerCount(prims), before + 1);
    EXPECT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(NqObjectLayerCount(prims), before);
}

// The flags of the record: nothing, one marker in the body, or both markers and the free link.
TEST_F(MoviraManModel, MakeUserMarkerFollowsTheRecordsFlags)
{
    NqOBJ *sys = make(ChCLID_SYSTEM);
    NqOBJ *body = make(ChCLID_BODY, sys), *other = make(ChCLID_BODY, sys);
    NqSetAttrs(prims, NqPLAYA_CurrentLevel, sys, NqTAG_END); // the link goes into the System
    ASSERT_TRUE(body && other);
    auto markers = [](NqOBJ *b) {
        int n = 0;
        // The loop ends after one pass, so the result is 0 or 1: whether the body holds a marker,
        // not how many.
        for (NqOBJ *m = ChFindByClid(b, ChCLID_MARKER); m; m = nullptr) n++;
        return n;
    };
    // The first flag is 0 and the second 1: without the first, no marker is made and the second
    // has no effect.
    mark_info none = {chrono::ChVector<double>(1, 2, 3), 0, 1, nullptr, nullptr, nullptr};
    EXPECT_EQ(MakeUserMarker(body, &none, "hand", other, prims), nullptr);
    EXPECT_EQ(markers(body), 0);
    // Only the first flag is set, so the marker goes into the body, the other body stays empty and
    // no link is returned.
    mark_info one = {chrono::ChVector<double>(1, 2, 3), 1, 0, nullptr, nullptr, nullptr};
    EXPECT_EQ(MakeUserMarker(body, &one, "hand", other, prims), nullptr);
    NqOBJ *m1 = ChFindByClid(body, ChCLID_MARKER);
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(markers(other), 0);
    double at[3] = {0, 0, 0};
    NqGetAttrs(m1, ChMARKERA_AbsPos, at, NqTAG_END);
    EXPECT_NEAR(at[0], 1, 1e-9);
    EXPECT_NEAR(at[1], 2, 1e-9);
    EXPECT_NEAR(at[2], 3, 1e-9);
    chrono::ChFunction_Const law(0.5);
    mark_info both = {chrono::ChVector<double>(0, 1, 0), 1, 1, &law, nullptr, nullptr};
    NqOBJ *link = MakeUserMarker(body, &both, "foot", other, prims);
    ASSERT_NE(link, nullptr);
    const char *name = nullptr;
    NqGetAttrs(link, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "IK attractor");
    // The first body already has a marker from the case before, so the new pair is checked through
    // the other body, which was empty until now.
    NqOBJ *m2 = ChFindByClid(other, ChCLID_MARKER);
    ASSERT_NE(m2, nullptr);
    chrono::ChFunction *x = nullptr;
    NqGetAttrs(m2, ChMARKERA_MotionX, &x, NqTAG_END);
    ASSERT_NE(x, nullptr);
    // The motion law is compared by its value, 0.5, and not by its address.
    EXPECT_DOUBLE_EQ(x->Get_y(0), 0.5);
    NqINT type = -1;
    NqGetAttrs(link, ChLINKA_LinkType, &type, NqTAG_END);
    EXPECT_EQ(type, 10);
    NqOBJ *hidden = MakeMarkerInBody(body, chrono::ChVector<double>(0, 0, 0), "hidden", 1);
    ASSERT_NE(hidden, nullptr);
    // The last argument of 1 is what the flag on the returned marker is checked against.
    EXPECT_TRUE(NqSendMsgA3(hidden, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)));
}

} // namespace
