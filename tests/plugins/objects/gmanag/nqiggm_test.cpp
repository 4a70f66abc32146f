// The geometry managers' tool bars, loaded with the plug-in into the interaction host and shown
// by its selection gadget for selected packers and replicators: what the rotate, fit and
// set-minimum buttons record and do to every selected manager, the orientation cycle, and the
// size fields over managers that hold different values.
#include <math.h>

#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiaselgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqobj/nqttag.h"
#include "nqgad/nqeditmode.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqmx.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqiggm.h"
#include "selgad/s3primgd.h"
#include "support/nqtestdirs.h"

// A namespace of its own: the unity build puts this file beside others with helpers of these names.
namespace gmbars {

NqFLOAT float_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

void set_float(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }

NqCOORDSYS client_cs(NqOBJ *gm)
{
    NqCOORDSYS cs = {};
    NqSendMsgA3(gm, NqGMM_GETCLIENTCS, NULL, NULL, &cs);
    return cs;
}

class GmBarTest : public iatest::IaTest {
  protected:
    NqOBJ *win = nullptr, *selgad = nullptr;

    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqgmanag")));
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        win = window(400, 40);
        selgad = (NqOBJ *)NqObjectCreate(NqCLID_IASELECTGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, current, NqTAG_END);
        ASSERT_TRUE(win && selgad);
    }
    void TearDown() override
    {
        NqObjectDelete(selgad);
        NqObjectDelete(win);
        NqHostRunReconstructs();
        IaTest::TearDown();
    }

    // A manager of `clid` with the box (0, 0, 0) .. (w, h, d), at the top of the scene, selected.
    NqOBJ *add_selected(NqCLID clid, NqFLOAT w = 2, NqFLOAT h = 1, NqFLOAT d = 1)
    {
        NqVECTOR p0 = {0, 0, 0}, p1 = {w, 0, 0}, p2 = {0, h, 0}, p3 = {0, 0, d};
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTTA_Enabled, NqIntToWord(1), NqGMA_P0, &p0, NqGMA_P1, &p1, NqGMA_P2,
                                           &p2, NqGMA_P3, &p3, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    void unselect_all()
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        std::vector<NqOBJ *> selected;
        for (int i = 0; i < NqSelectListCount(list); i++) selected.push_back(NqSelectListGet(list, i));
        for (NqOBJ *o : selected) NqSendMsgA3(prims, NqOLAYM_UNSELECTOBJ, NULL, NULL, o);
    }
    NqOBJ *shown_bar()
    {
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqCL_ID(NqSelGadBar(selgad, i)) == NqCLID_IAGMPACKGADGET) return NqSelGadBar(selgad, i);
        ADD_FAILURE() << "no packer bar";
        return nullptr;
    }
    static NqIAGMGADGETDATA *gm_data(NqOBJ *bar)
    {
        return (NqIAGMGADGETDATA *)NqCL_IADDR(NqClassFind(NqCLID_IAGMGADGET), bar);
    }
    // What the recorder received: each message's method or extension method and its tagged
    // parameters ("#75017 75506=2586008 75509").
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(macros(), i);
            std::string what, tag;
            for (int t = 0; t < r->tagcount; t++) {
                const NqTAG &g = r->tags[t];
                if (g.ident == NqMCT_ExecMth) what = "#" + std::to_string(NqWordToInt(g.value));
                if (g.ident == NqMCT_ExecTag) tag = std::to_string(NqWordToInt(g.value));
                if (g.ident == NqMCT_ExecParam && !tag.empty()) {
                    what += " " + tag;
                    if (tag == std::to_string(NqOLAYA_PMethod)) what += "=" + std::to_string(NqWordToInt(g.value));
                    tag.clear();
                }
            }
            out.push_back(what);
        }
        return out;
    }
    int depth() const
    {
        NqINT v = -1;
        NqGetAttrs(prims, NqOLAYA_UndoDepth, &v, NqTAG_END);
        return v;
    }
};

TEST_F(GmBarTest, PackersAndReplicatorsShowThePackerBar)
{
    for (NqCLID manager : {NqCLID_GMPACKER, NqCLID_GMREPLICATOR}) {
        std::vector<NqCLID> bars;
        for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
            NqCLID objclid = 0, bar = NqSelGadRegisteredBar(i, &objclid);
            if (objclid == manager) bars.push_back(bar);
        }
        EXPECT_EQ(bars, (std::vector<NqCLID>{NqCLID_IAGMPACKGADGET})) << manager;
        add_selected(manager);
        NqOBJ *bar = shown_bar();
        ASSERT_NE(bar, nullptr);
        NqINT show_edit = -1;
        NqGetAttrs(bar, NqPTGA_ShowEdit, &show_edit, NqTAG_END);
        EXPECT_EQ(show_edit, 0); // the bar brings its own edit mode
        unselect_all();
    }
}

const std::string LOCK = "#75018", RELEASE = "#75020";
std::string perform(NqINT method, const std::string &params)
{
    return "#75017 75506=" + std::to_string(method) + params;
}

// Each rotate button turns the client space of every selected manager a quarter about its axis,
// recorded as lock, one PERFORMONSELECTED with axis and angle, release: one undo step.
TEST_F(GmBarTest, RotateButtonsTurnEverySelectedManagerAndRecordTheirEvents)
{
    const struct {
        const char *name;
        size_t offset;
        NqVECTOR axis;
    } cases[] = {
        {"x", offsetof(NqIAGMGADGETDATA, gad_rotatex), {1, 0, 0}},
        {"y", offsetof(NqIAGMGADGETDATA, gad_rotatey), {0, 1, 0}},
        {"z", offsetof(NqIAGMGADGETDATA, gad_rotatez), {0, 0, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *a = add_selected(NqCLID_GMPACKER), *b = add_selected(NqCLID_GMPACKER, 1, 3, 2);
        NqOBJ *bar = shown_bar();
        ASSERT_NE(bar, nullptr);
        NqOBJ *button = *(NqOBJ **)((char *)gm_data(bar) + c.offset);
        ASSERT_NE(button, nullptr);
        const NqCOORDSYS before_a = client_cs(a), before_b = client_cs(b);
        NqMacroRecorderClear(macros());
        NqSendMsgA3(bar, NqIAGMGM_ROTATEX + (int)(&c - cases), NqIntToWord(NqOGM_GADGETDOWN), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        const int steps_before = steps(prims);
        NqHostClickGadget(button, 0);
        EXPECT_EQ(recorded(),
                  (std::vector<std::string>{LOCK, perform(NqGMM_ROTCLIENTSPACE, " 75507 75508 75509"), RELEASE}));
        EXPECT_EQ(steps(prims), steps_before + 1);
        EXPECT_EQ(depth(), 0);
        for (auto &m : {std::make_pair(a, before_a), std::make_pair(b, before_b)}) {
            const NqCOORDSYS now = client_cs(m.first);
            // A quarter turn about the axis: the axes keep their lengths and the one along the
            // rotation axis keeps its direction, the others turn by 90 degrees.
            const NqVECTOR *was[3] = {&m.second.hor, &m.second.vert, &m.second.norm};
            const NqVECTOR *is[3] = {&now.hor, &now.vert, &now.norm};
            for (int i = 0; i < 3; i++) {
                EXPECT_NEAR(VLen(is[i]), VLen(was[i]), 1e-9);
                const double along = fabs(PMul(was[i], &c.axis)) / VLen(was[i]);
                const double cosine = PMul(is[i], was[i]) / (VLen(was[i]) * VLen(was[i]));
                EXPECT_NEAR(cosine, along > 0.5 ? 1 : 0, 1e-9) << i;
            }
        }
        unselect_all();
    }
    // Without a prim layer nothing is sent.
    add_selected(NqCLID_GMPACKER);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    NqSetAttrs(bar, NqPTGA_PrimLayer, NULL, NqTAG_END);
    NqMacroRecorderClear(macros());
    NqSendMsgA3(bar, NqIAGMGM_ROTATEX, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
    EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
}

// Set-minimum makes each selected manager's size its minimum; fit clears the minimum (the
// zero vector reaches SETMINSIZE where it reads it) and fits each manager to its contents.
TEST_F(GmBarTest, FitAndSetMinimumServeTwoManagers)
{
    NqOBJ *a = add_selected(NqCLID_GMPACKER, 2, 1, 1), *b = add_selected(NqCLID_GMPACKER, 3, 4, 5);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    NqMacroRecorderClear(macros());
    NqHostClickGadget(gm_data(bar)->gad_setmin, 0);
    EXPECT_EQ(recorded(), (std::vector<std::string>{LOCK, perform(NqGMM_UPDATEMINSIZE, " 75507"), RELEASE}));
    for (auto &m : {std::make_pair(a, 2.0), std::make_pair(b, 3.0)})
        EXPECT_NEAR(float_of(m.first, NqGMA_MinWidth), m.second, 1e-9);
    bar = shown_bar();
    NqMacroRecorderClear(macros());
    NqHostClickGadget(gm_data(bar)->gad_fit, 0);
    EXPECT_EQ(recorded(), (std::vector<std::string>{LOCK, perform(NqGMM_SETMINSIZE, " 75509"),
                                                    perform(NqGMM_FIT, " 75507"), RELEASE}));
    for (NqOBJ *m : {a, b}) {
        EXPECT_NEAR(float_of(m, NqGMA_MinWidth), 0, 1e-9);
        EXPECT_NEAR(float_of(m, NqGMA_MinDepth), 0, 1e-9);
    }
    EXPECT_EQ(depth(), 0);
}

// Choosing in the orientation cycle sets the packing orientation of every selected manager (here
// replicators, which are packers too);
// the cycle shows the selection's value, or the conflict state over differing ones.
TEST_F(GmBarTest, TheOrientationCycleSetsEverySelectedManager)
{
    NqOBJ *a = add_selected(NqCLID_GMREPLICATOR), *b = add_selected(NqCLID_GMREPLICATOR);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *cycle = ((NqIAGMPACKGADGETDATA *)NqCL_IADDR(NqClassFind(NqCLID_IAGMPACKGADGET), bar))->gad_orientation;
    ASSERT_NE(cycle, nullptr);
    NqHostGadChooseInt(cycle, 1);
    EXPECT_EQ(int_of(a, NqGMPACKERA_Orientation), 1);
    EXPECT_EQ(int_of(b, NqGMPACKERA_Orientation), 1);
    EXPECT_NE(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(NqGMPACKERA_Orientation)), nullptr);
    EXPECT_GE(NqSelGadRefresh(selgad, NqGMPACKERA_Orientation), 1);
    EXPECT_EQ(int_of(cycle, NqMXGA_Active), 1);
    EXPECT_EQ(int_of(cycle, NqGA_Conflict), 0);
    NqSetAttrs(b, NqGMPACKERA_Orientation, NqIntToWord(2), NqTAG_END);
    EXPECT_GE(NqSelGadRefresh(selgad, NqGMPACKERA_Orientation), 1);
    EXPECT_EQ(int_of(cycle, NqGA_Conflict), 1);
    // A press and a loss of focus report the value shown: they write nothing.
    NqHostGadPress(cycle);
    NqHostGadLeave(cycle);
    EXPECT_EQ(int_of(a, NqGMPACKERA_Orientation), 1);
    EXPECT_EQ(int_of(b, NqGMPACKERA_Orientation), 2);
}

// Over two managers of different sizes: a click changes nothing; a relative drag grows each
// from its own size as one undo step; undo with the bar open refreshes it; a bar closed in the
// middle of a drag closes the step.
TEST_F(GmBarTest, SizeFieldsOverDifferentValuesDragEachFromItsOwn)
{
    const struct {
        const char *name;
        size_t offset;
        NqINT attribute;
    } fields[] = {
        {"width", offsetof(NqIAGMGADGETDATA, gad_width), NqGMA_Width},
        {"height", offsetof(NqIAGMGADGETDATA, gad_height), NqGMA_Height},
        {"depth", offsetof(NqIAGMGADGETDATA, gad_depth), NqGMA_Depth},
    };
    for (const auto &c : fields) {
        SCOPED_TRACE(c.name);
        NqOBJ *a = add_selected(NqCLID_GMPACKER, 1, 1, 1), *b = add_selected(NqCLID_GMPACKER, 2, 2, 2);
        NqOBJ *w = *(NqOBJ **)((char *)gm_data(shown_bar()) + c.offset);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(int_of(w, NqGA_Conflict), 1);
        const int before = steps(prims);
        NqHostGadPress(w);
        NqHostGadRelease(w);
        EXPECT_NEAR(float_of(a, c.attribute), 1, 1e-9);
        EXPECT_NEAR(float_of(b, c.attribute), 2, 1e-9);
        NqHostGadPress(w);
        NqHostGadDragFloat(w, 0.25, TRUE);
        NqHostGadDragFloat(w, 0.25, TRUE);
        NqHostGadRelease(w);
        EXPECT_NEAR(float_of(a, c.attribute), 1.5, 1e-9);
        EXPECT_NEAR(float_of(b, c.attribute), 2.5, 1e-9);
        EXPECT_GE(NqSelGadRefresh(selgad, c.attribute), 1);
        EXPECT_NEAR(float_of(w, NqFLGA_Float), 1.5, 1e-9);
        EXPECT_EQ(depth(), 0);
        EXPECT_EQ(steps(prims), before + 1);
        ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
        EXPECT_NEAR(float_of(a, c.attribute), 1, 1e-9);
        EXPECT_NEAR(float_of(b, c.attribute), 2, 1e-9);
        // The open bar shows the first manager's restored size, the sizes still differing.
        EXPECT_GE(NqSelGadRefresh(selgad, c.attribute), 1);
        EXPECT_EQ(int_of(w, NqGA_Conflict), 1);
        EXPECT_NEAR(float_of(w, NqFLGA_Float), 1, 1e-9);
        NqHostGadPress(w);
        NqHostGadDragFloat(w, 0.5, TRUE);
        EXPECT_EQ(depth(), 1);
        unselect_all();
        NqSelGadShow(selgad);
        EXPECT_EQ(depth(), 0);
    }
}

TEST_F(GmBarTest, TheBarsAskForARefreshOnTheirOwnTags)
{
    add_selected(NqCLID_GMPACKER);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    const struct {
        NqINT tag;
        bool update;
    } cases[] = {{NqGMA_Width, true},     {NqGMA_Depth, true},    {NqGMM_FIT, true}, {NqGMPACKERA_Orientation, true},
                 {NqPRIMM_SETEDIT, true}, {NqGMA_MinWidth, false}};
    for (const auto &c : cases)
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.update) << c.tag;
    EXPECT_NE(NqSendClassMsg3(NqCLID_IAGMPACKGADGET, NqIAGMPGCM_QUERYORIENTATION, NULL, NULL, NqTAG_END), nullptr);
}

// The bar's disabled and conflict state reach the value widgets (the size fields, the rotate
// buttons and the orientation cycle), never the edit mode, fit and set-minimum widgets, which
// keep their own; a copy is a bar with widgets of its own on the same window.
TEST_F(GmBarTest, TheBarsStateReachesItsValueWidgetsAndACopyHasWidgetsOfItsOwn)
{
    add_selected(NqCLID_GMPACKER);
    NqOBJ *bar = shown_bar();
    ASSERT_NE(bar, nullptr);
    const NqIAGMGADGETDATA *gm = gm_data(bar);
    const NqIAGMPACKGADGETDATA *pack =
        (const NqIAGMPACKGADGETDATA *)NqCL_IADDR(NqClassFind(NqCLID_IAGMPACKGADGET), bar);
    const struct {
        NqOBJ *widget;
        bool stated;
    } cases[] = {{gm->gad_emode, false},  {gm->gad_width, true},        {gm->gad_height, true},  {gm->gad_depth, true},
                 {gm->gad_rotatex, true}, {gm->gad_rotatey, true},      {gm->gad_rotatez, true}, {gm->gad_fit, false},
                 {gm->gad_setmin, false}, {pack->gad_orientation, true}};
    for (NqINT tag : {NqGA_Disabled, NqGA_Conflict}) {
        for (const auto &c : cases) NqSetAttrs(c.widget, tag, NqIntToWord(0), NqTAG_END);
        NqSetAttrs(bar, tag, NqIntToWord(1), NqTAG_END);
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
            ASSERT_NE(cases[i].widget, nullptr) << i;
            EXPECT_EQ(int_of(cases[i].widget, tag), cases[i].stated ? 1 : 0) << tag << " widget " << i;
        }
        NqSetAttrs(bar, tag, NqIntToWord(0), NqTAG_END);
    }

    NqOBJ *copy = (NqOBJ *)NqSendMsgA(bar, NqRM_COPY, NULL);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NqCL_ID(copy), NqCLID_IAGMPACKGADGET);
    const NqIAGMGADGETDATA *c = gm_data(copy);
    EXPECT_EQ(c->window, gm->window);
    EXPECT_EQ(c->prims, gm->prims);
    ASSERT_NE(c->gad_width, nullptr);
    EXPECT_NE(c->gad_width, gm->gad_width);
    NqObjectDelete(copy);
}

// While it lives, objects of class `clid` cannot be created.
class Refused {
  public:
    explicit Refused(NqCLID clid) : cl_(NqClassFind(clid))
    {
        original() = NqCL_DISPATCHER(cl_);
        NqCL_DISPATCHER(cl_) = refuse;
    }
    ~Refused() { NqCL_DISPATCHER(cl_) = original(); }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static void *refuse(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        return method == NqRM_CREATE ? NULL : original()(cl, obj, method, p1, p2, p3);
    }
    NqCLASS *cl_;
};

std::vector<int> live()
{
    std::vector<int> out;
    for (NqCLID clid :
         {NqCLID_BUTTON, NqCLID_ICON, NqCLID_FLOATGADGET, NqCLID_EDITMODEGADGET, NqCLID_CYCLE, NqCLID_PACKER}) {
        int n = -1;
        NqGetClassAttrs(clid, NqRCA_Instances, &n, NqTAG_END);
        out.push_back(n);
    }
    return out;
}

// A bar that cannot make one of its widgets answers NULL and leaves nothing it made behind:
// the manager bar failing at its first button, the packer bar at its cycle after the manager
// bar made everything.
TEST_F(GmBarTest, AFailedCreationLeavesNothingBehind)
{
    NqOBJ *w = window(400, 40);
    for (NqCLID refused : {NqCLID_ICON, NqCLID_CYCLE}) {
        SCOPED_TRACE(refused);
        const std::vector<int> before = live();
        {
            Refused r(refused);
            EXPECT_EQ(NqObjectCreate(NqCLID_IAGMPACKGADGET, NqWGA_Parent, w, NqPTGA_PrimLayer, prims, NqTAG_END),
                      nullptr);
        }
        EXPECT_EQ(live(), before);
    }
    NqObjectDelete(w);
}

} // namespace gmbars
