// The plant generator's tool bars, loaded with the plug-in into the interaction host and shown by
// its selection gadget as a user sees them: which bars each plant object gets, what each button
// records and does, and the value fields over objects that hold different values.
#include <dlfcn.h>
#include <math.h>

#include <functional>
#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiaselgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqplant.h"
#include "plugins/objects/plant/nqseed.h"
#include "plugins/objects/plant/nqtreeroot.h"
#include "plugins/objects/plant/s3plant.h"
#include "selgad/s3primgd.h"
#include "support/hostile_dependent.h"
#include "support/nqtestdirs.h"
#include "support/widget_fixture.h"

// A namespace of its own: the unity build puts this file beside others with helpers of these names.
namespace plantbars {

const NqCLID PRIMTOOLGADGET = 609;

std::vector<NqOBJ *> children(NqOBJ *o)
{
    std::vector<NqOBJ *> out;
    NqINT count = 0;
    NqGetAttrs(o, NqLEVA_SubCount, &count, NqTAG_END);
    for (NqINT i = 0; i < count; i++)
        out.push_back((NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
    return out;
}

NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

NqFLOAT float_of(NqOBJ *o, NqINT tag)
{
    NqFLOAT v = -12345;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

void set_float(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }

class PlantBarTest : public iatest::IaTest {
  public:
    NqOBJ *win = nullptr, *selgad = nullptr;

    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqplant")));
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

    NqOBJ *add_selected(NqCLID clid)
    {
        NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqTAG_END);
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
    NqOBJ *shown_bar(NqCLID clid)
    {
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqCL_ID(NqSelGadBar(selgad, i)) == clid) return NqSelGadBar(selgad, i);
        ADD_FAILURE() << "no bar " << clid;
        return nullptr;
    }
    static NqOBJ *widget_at(NqOBJ *bar, size_t offset)
    {
        if (!bar) return nullptr;
        return *(NqOBJ **)((char *)NqCL_IADDR(NqClassFind(NqCL_ID(bar)), bar) + offset);
    }
    // What the recorder received, each message as "<what ran>": the extension method's name or
    // "#<method id>".
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(macros(), i);
            std::string what;
            for (int t = 0; t < r->tagcount; t++) {
                const NqTAG &g = r->tags[t];
                if (g.ident == NqMCT_ExecEMth) what = (const char *)g.value;
                if (g.ident == NqMCT_ExecMth) what = "#" + std::to_string(NqWordToInt(g.value));
                if (g.ident == NqMCT_ObjName && strcmp((const char *)g.value, "NqCurrentPrims") != 0)
                    what += " on " + std::string((const char *)g.value);
            }
            out.push_back(what);
        }
        return out;
    }
    int depth() const { return (int)layer_int(NqOLAYA_UndoDepth); }
    NqINT layer_int(NqINT tag) const
    {
        NqINT v = -1;
        NqGetAttrs(prims, tag, &v, NqTAG_END);
        return v;
    }
};

TEST_F(PlantBarTest, EachPlantObjectGetsTheBaseBarThePlantBarAndItsOwn)
{
    const std::pair<NqCLID, NqCLID> own[] = {{NqCLID_SEED, NqCLID_SEEDTOOLGADGET},
                                             {NqCLID_BRANCH, NqCLID_BRANCHTOOLGADGET},
                                             {NqCLID_TREEROOT, NqCLID_BRANCHTOOLGADGET},
                                             {NqCLID_LEAF, NqCLID_LEAFTOOLGADGET}};
    for (const auto &o : own) {
        std::vector<NqCLID> bars;
        for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
            NqCLID objclid = 0, bar = NqSelGadRegisteredBar(i, &objclid);
            if (objclid == o.first) bars.push_back(bar);
        }
        EXPECT_EQ(bars, (std::vector<NqCLID>{PRIMTOOLGADGET, NqCLID_PLANTTOOLGADGET, o.second})) << o.first;
    }
}

// A button of a bar, what it is shown for, what its click records and what it does.
struct ButtonCase {
    const char *name;
    NqCLID bar;
    size_t offset;
    int method;
    std::vector<std::string> recorded;
    // Makes the selection; answers what the check needs.
    std::function<std::vector<NqOBJ *>(PlantBarTest *)> scene;
    std::function<void(const std::vector<NqOBJ *> &, PlantBarTest *)> check;
};

const std::string LOCK = "#75018", BEGIN = "#75028", END = "#75029", RELEASE = "#75020";

NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r - b.r, a.s - b.s, a.t - b.t}; }
double dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
double len(const NqVECTOR &a) { return sqrt(dot(a, a)); }

std::vector<NqVECTOR> points_of(NqOBJ *seed)
{
    const NqVECTOR *p = nullptr;
    NqGetAttrs(seed, NqPRIMA_Points, &p, NqTAG_END);
    return p ? std::vector<NqVECTOR>(p, p + 4) : std::vector<NqVECTOR>();
}

const std::vector<ButtonCase> &buttons()
{
    using T = PlantBarTest;
    static const std::vector<ButtonCase> all = {
        {"variate a seed",
         NqCLID_PLANTTOOLGADGET,
         offsetof(NqPLANTTOOLDATA, gad_variate),
         NqPLANTTGM_VARIATE,
         {LOCK, BEGIN, "NqVariatePlant", END, RELEASE},
         [](T *t) {
             NqOBJ *s = t->add_selected(NqCLID_SEED);
             NqVECTOR p[4] = {{1, 0, 0}, {1, 2, 0}, {1.5, 0, 0}, {1, 0, 0.5}};
             NqSetAttrs(s, NqPRIMA_Points, p, NqTAG_END);
             return std::vector<NqOBJ *>{s};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             const std::vector<NqVECTOR> p = points_of(o[0]);
             ASSERT_EQ(p.size(), 4u);
             EXPECT_DOUBLE_EQ(p[0].r, 1); // the base stays
             EXPECT_DOUBLE_EQ(p[0].s, 0);
             EXPECT_DOUBLE_EQ(p[0].t, 0);
             const NqVECTOR e = sub(p[1], p[0]), f = sub(p[2], p[0]), g = sub(p[3], p[0]);
             EXPECT_GT(len(sub(p[1], NqVECTOR{1, 2, 0})), 0); // the tip moved
             EXPECT_LE(fabs(p[1].s - 2), 2 * 0.1 * 0.2 + 1e-12);
             EXPECT_NEAR(dot(e, f), 0, 1e-9);
             EXPECT_NEAR(dot(e, g), 0, 1e-9);
             EXPECT_NEAR(dot(f, g), 0, 1e-9);
             EXPECT_NEAR(len(g), 0.5, 1e-9);
         }},
        {"variate a branch",
         NqCLID_PLANTTOOLGADGET,
         offsetof(NqPLANTTOOLDATA, gad_variate),
         NqPLANTTGM_VARIATE,
         {LOCK, BEGIN, "NqVariatePlant", END, RELEASE},
         [](T *t) {
             NqOBJ *b = t->add_selected(NqCLID_BRANCH);
             set_float(b, NqBRANCHA_Age, 5);
             set_float(b, NqBRANCHA_Tapering, 0.5);
             NqSetAttrs(b, NqBRANCHA_SubCnt, NqIntToWord(10), NqTAG_END);
             return std::vector<NqOBJ *>{b};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             EXPECT_LE(fabs(float_of(o[0], NqBRANCHA_Age) - 5), 0.1 + 1e-12);
             EXPECT_LE(fabs(float_of(o[0], NqBRANCHA_Tapering) - 0.5), 0.02 + 1e-12);
             EXPECT_LE(abs(int_of(o[0], NqBRANCHA_SubCnt) - 10), 2);
         }},
        {"reset",
         NqCLID_PLANTTOOLGADGET,
         offsetof(NqPLANTTOOLDATA, gad_reset),
         NqPLANTTGM_RESET,
         {LOCK, BEGIN, "NqResetPlant", END, RELEASE},
         [](T *t) {
             NqOBJ *l = t->add_selected(NqCLID_LEAF);
             set_float(l, NqLEAFA_Gravity, 7);
             return std::vector<NqOBJ *>{l};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             NqOBJ *fresh = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
             EXPECT_DOUBLE_EQ(float_of(o[0], NqLEAFA_Gravity), float_of(fresh, NqLEAFA_Gravity));
             NqObjectDelete(fresh);
         }},
        {"leaf",
         NqCLID_BRANCHTOOLGADGET,
         offsetof(NqBRANCHTOOLDATA, gad_addleaf),
         NqBRANCHTGM_ADDLEAF,
         {LOCK, "NqBranchAddLeaf", RELEASE},
         [](T *t) {
             return std::vector<NqOBJ *>{t->add_selected(NqCLID_BRANCH), t->add_selected(NqCLID_BRANCH)};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             for (NqOBJ *b : o) {
                 ASSERT_EQ(children(b).size(), 1u);
                 EXPECT_EQ(NqCL_ID(children(b)[0]), NqCLID_LEAF);
             }
         }},
        {"branch copies the attributes",
         NqCLID_BRANCHTOOLGADGET,
         offsetof(NqBRANCHTOOLDATA, gad_addbranch),
         NqBRANCHTGM_ADDBRANCH,
         {LOCK, "NqBranchAddBranch", RELEASE},
         [](T *t) {
             NqOBJ *b = t->add_selected(NqCLID_BRANCH);
             set_float(b, NqBRANCHA_Age, 7);
             set_float(b, NqBRANCHA_Gravity, -3);
             set_float(b, NqBRANCHA_ActiveRnd, 0.5);
             NqSetAttrs(b, NqBRANCHA_Geometry, NqIntToWord(2), NqBRANCHA_SubCnt, NqIntToWord(9), NqTAG_END);
             return std::vector<NqOBJ *>{b};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             ASSERT_EQ(children(o[0]).size(), 1u);
             NqOBJ *c = children(o[0])[0];
             EXPECT_EQ(NqCL_ID(c), NqCLID_BRANCH);
             EXPECT_DOUBLE_EQ(float_of(c, NqBRANCHA_Age), 7);
             EXPECT_DOUBLE_EQ(float_of(c, NqBRANCHA_Gravity), -3);
             EXPECT_EQ(int_of(c, NqBRANCHA_Geometry), 2);
             EXPECT_EQ(int_of(c, NqBRANCHA_SubCnt), 9);
             EXPECT_DOUBLE_EQ(float_of(c, NqBRANCHA_ActiveRnd), 0); // not copied
         }},
        {"randomize",
         NqCLID_SEEDTOOLGADGET,
         offsetof(NqSEEDTOOLDATA, gad_randomize),
         NqSEEDTGM_RANDOMIZE,
         {LOCK, "NqRandomizeTree", RELEASE},
         [](T *t) {
             return std::vector<NqOBJ *>{t->add_selected(NqCLID_SEED), t->add_selected(NqCLID_SEED)};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             EXPECT_EQ(int_of(o[1], NqSEEDA_RndSeed), int_of(o[0], NqSEEDA_RndSeed) + 1);
             EXPECT_EQ(int_of(o[0], NqSEEDA_RndSeed) & ~0x8FFF, 0);
         }},
        {"root drawn as the first branch",
         NqCLID_SEEDTOOLGADGET,
         offsetof(NqSEEDTOOLDATA, gad_addroot),
         NqSEEDTGM_ADDROOT,
         {LOCK, "NqAddRoot", RELEASE},
         [](T *t) {
             NqOBJ *s = t->add_selected(NqCLID_SEED);
             NqOBJ *leaf = (NqOBJ *)NqObjectCreate(NqCLID_LEAF, NqTAG_END);
             NqOBJ *b = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqBRANCHA_Geometry, NqIntToWord(3), NqTAG_END);
             NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, leaf);
             NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, b);
             return std::vector<NqOBJ *>{s, t->add_selected(NqCLID_SEED)};
         },
         [](const std::vector<NqOBJ *> &o, T *) {
             // The second seed has no branch: its root takes the first seed's geometry.
             for (NqOBJ *s : o) {
                 NqOBJ *root = children(s).back();
                 EXPECT_EQ(NqCL_ID(root), NqCLID_TREEROOT);
                 EXPECT_EQ(int_of(root, NqBRANCHA_Geometry), 3);
             }
         }},
        {"branch of a seed",
         NqCLID_SEEDTOOLGADGET,
         offsetof(NqSEEDTOOLDATA, gad_addbranch),
         NqSEEDTGM_ADDBRANCH,
         {LOCK, "NqAddBranch", RELEASE},
         [](T *t) { return std::vector<NqOBJ *>{t->add_selected(NqCLID_SEED)}; },
         [](const std::vector<NqOBJ *> &o, T *) {
             ASSERT_EQ(children(o[0]).size(), 1u);
             EXPECT_EQ(NqCL_ID(children(o[0])[0]), NqCLID_BRANCH);
             EXPECT_EQ(int_of(children(o[0])[0], NqBRANCHA_Geometry), 0);
         }},
    };
    return all;
}

// A click sends its messages to the recorder, which runs them as one undo step; a press, a loss
// of focus or a bar without a layer sends nothing.
TEST_F(PlantBarTest, EachButtonsClickRecordsItsSequenceAndActs)
{
    for (const ButtonCase &c : buttons()) {
        SCOPED_TRACE(c.name);
        const std::vector<NqOBJ *> objects = c.scene(this);
        NqOBJ *bar = shown_bar(c.bar);
        NqOBJ *button = widget_at(bar, c.offset);
        ASSERT_NE(button, nullptr);
        NqMacroRecorderClear(macros());
        for (int code : {0, NqOGM_GADGETDOWN, NqOGM_INACTIVE})
            NqSendMsgA3(bar, c.method, NqIntToWord(code), NULL, NULL);
        NqSetAttrs(bar, NqPTGA_Layer, NULL, NqTAG_END);
        NqSendMsgA3(bar, c.method, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        NqSetAttrs(bar, NqPTGA_Layer, current, NqTAG_END);
        const int before = steps(prims);
        NqHostClickGadget(button, 0);
        EXPECT_EQ(recorded(), c.recorded);
        EXPECT_EQ(depth(), 0);
        EXPECT_EQ(steps(prims), before + 1);
        c.check(objects, this);
        unselect_all();
    }
}

// A value field of a bar, what the bar is shown for and the attribute it edits.
struct FieldCase {
    const char *name;
    NqCLID bar, object;
    size_t offset;
    NqINT attribute;
    bool vector;
};

#define BRANCH(f) NqCLID_BRANCHTOOLGADGET, NqCLID_BRANCH, offsetof(NqBRANCHTOOLDATA, f)
#define SEED(f) NqCLID_SEEDTOOLGADGET, NqCLID_SEED, offsetof(NqSEEDTOOLDATA, f)
#define LEAF(f) NqCLID_LEAFTOOLGADGET, NqCLID_LEAF, offsetof(NqLEAFTOOLDATA, f)
const FieldCase fields[] = {
    {"branch age", BRANCH(gad_Age), NqBRANCHA_Age, false},
    {"branch length", BRANCH(gad_Growth), NqBRANCHA_Growth, false},
    {"branch angle", BRANCH(gad_Angle), NqBRANCHA_Angle, false},
    {"branch thickness", BRANCH(gad_Thickness), NqBRANCHA_Thickness, false},
    {"branch deformation", BRANCH(gad_Deformation), NqBRANCHA_NoiseAmplitude, false},
    {"branch gravity", BRANCH(gad_Gravity), NqBRANCHA_Gravity, false},
    {"seed height", SEED(gad_Height), NqSEEDA_Height, false},
    {"seed thickness", SEED(gad_Thickness), NqSEEDA_Thickness, false},
    {"leaf angle", LEAF(gad_Angle), NqLEAFA_Angle, false},
    {"leaf rnd angle", LEAF(gad_AngleRnd), NqLEAFA_AngleRnd, false},
    {"leaf rnd position", LEAF(gad_PosRnd), NqLEAFA_PosRnd, false},
    {"leaf gravity", LEAF(gad_Gravity), NqLEAFA_Gravity, false},
    {"leaf size", LEAF(gad_Size), NqLEAFA_Size, true},
    {"leaf rnd size", LEAF(gad_SizeRnd), NqLEAFA_SizeRnd, true},
};
#undef BRANCH
#undef SEED
#undef LEAF

// The first component of the value (a vector's x).
NqFLOAT value_of(NqOBJ *o, const FieldCase &c)
{
    if (!c.vector) return float_of(o, c.attribute);
    NqVECTOR v = {-12345, 0, 0};
    NqGetAttrs(o, c.attribute, &v, NqTAG_END);
    return v.r;
}

void set_value(NqOBJ *o, const FieldCase &c, NqFLOAT v)
{
    if (!c.vector) return set_float(o, c.attribute, v);
    const NqVECTOR vec = {v, v, v};
    NqSetAttrs(o, c.attribute, &vec, NqTAG_END);
}

// What the field shows (a vector field's x).
NqFLOAT shown(NqOBJ *w, const FieldCase &c)
{
    if (!c.vector) return float_of(w, NqFLGA_Float);
    NqVECTOR v = {-12345, 0, 0};
    NqGetAttrs(w, NqVCGA_Vector, &v, NqTAG_END);
    return v.r;
}

void drag(NqOBJ *w, const FieldCase &c, NqFLOAT step)
{
    if (!c.vector) {
        NqHostGadDragFloat(w, step, TRUE);
        return;
    }
    const NqVECTOR v = {step, 0, 0};
    NqHostGadDragVector(w, &v, TRUE);
}

// Over two objects holding different values: a click changes nothing; a relative drag moves
// each from its own value as one undo step; undo with the bar open refreshes it; a bar closed
// in the middle of a drag closes the step.
TEST_F(PlantBarTest, OverDifferentValuesAClickChangesNothingAndADragIsOneStepFromEachOwnValue)
{
    for (const FieldCase &c : fields) {
        SCOPED_TRACE(c.name);
        NqOBJ *a = add_selected(c.object), *b = add_selected(c.object);
        const NqFLOAT va = 0.25, vb = 0.5;
        set_value(a, c, va);
        set_value(b, c, vb);
        ASSERT_NEAR(value_of(a, c), va, 1e-9);
        ASSERT_NEAR(value_of(b, c), vb, 1e-9);
        NqOBJ *w = widget_at(shown_bar(c.bar), c.offset);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(int_of(w, NqGA_Conflict), 1);
        const int before = steps(prims);
        NqHostGadPress(w);
        NqHostGadRelease(w);
        EXPECT_NEAR(value_of(a, c), va, 1e-9);
        EXPECT_NEAR(value_of(b, c), vb, 1e-9);
        NqHostGadPress(w);
        drag(w, c, 0.0625);
        drag(w, c, 0.0625);
        NqHostGadRelease(w);
        EXPECT_NEAR(value_of(a, c), va + 0.125, 1e-9);
        EXPECT_NEAR(value_of(b, c), vb + 0.125, 1e-9);
        EXPECT_GE(NqSelGadRefresh(selgad, c.attribute), 1);
        EXPECT_NEAR(shown(w, c), va + 0.125, 1e-9);
        EXPECT_EQ(depth(), 0);
        EXPECT_EQ(steps(prims), before + 1);
        // One undo takes back the whole drag; the open bar shows it once the change reaches it.
        ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
        EXPECT_NEAR(value_of(a, c), va, 1e-9);
        EXPECT_NEAR(value_of(b, c), vb, 1e-9);
        // The open bar shows the first object's restored value, the values still differing.
        EXPECT_GE(NqSelGadRefresh(selgad, c.attribute), 1);
        EXPECT_EQ(int_of(w, NqGA_Conflict), 1);
        EXPECT_NEAR(shown(w, c), va, 1e-9);
        set_value(b, c, va);
        EXPECT_GE(NqSelGadRefresh(selgad, c.attribute), 1);
        EXPECT_EQ(int_of(w, NqGA_Conflict), 0);
        // The selection going away mid-drag takes the bar with it and leaves nothing open.
        NqHostGadPress(w);
        drag(w, c, 0.0625);
        EXPECT_EQ(depth(), 1);
        unselect_all();
        NqSelGadShow(selgad);
        EXPECT_EQ(depth(), 0);
        unselect_all();
    }
}

std::string name_of(NqOBJ *o, NqINT tag)
{
    const char *v = nullptr;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v ? v : "";
}

// A dragged button is the macro of its operation under the catalogue's name for it; Reset, which
// the catalogue names no macro for, is not dragged.
TEST_F(PlantBarTest, ADraggedButtonIsTheNamedMacroOfItsOperation)
{
    const struct {
        NqCLID object, bar;
        int method;
        const char *name, *label; // nullptr: not dragged
    } cases[] = {
        {NqCLID_SEED, NqCLID_PLANTTOOLGADGET, NqPLANTTGM_VARIATE, "Variate Plants", "Variate"},
        {NqCLID_SEED, NqCLID_PLANTTOOLGADGET, NqPLANTTGM_RESET, nullptr, nullptr},
        {NqCLID_SEED, NqCLID_SEEDTOOLGADGET, NqSEEDTGM_RANDOMIZE, "Randomize Plants", "Randomize"},
        {NqCLID_BRANCH, NqCLID_BRANCHTOOLGADGET, NqBRANCHTGM_ADDLEAF, "Leaf", "Leaf"},
    };
    for (const auto &c : cases) {
        add_selected(c.object);
        NqOBJ *bar = shown_bar(c.bar);
        ASSERT_NE(bar, nullptr);
        NqOBJ *macro = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, NqIntToWord(c.method));
        if (!c.name) {
            EXPECT_EQ(macro, nullptr) << c.method;
        } else {
            ASSERT_NE(macro, nullptr) << c.method;
            EXPECT_EQ(name_of(macro, NqRA_Name), c.name);
            EXPECT_EQ(name_of(macro, NqMACROA_Label), c.label);
            NqObjectDelete(macro);
        }
        unselect_all();
    }
}

TEST_F(PlantBarTest, EachBarAsksForARefreshOnItsOwnTags)
{
    const struct {
        NqCLID bar;
        NqINT tag;
        bool update;
    } cases[] = {
        {NqCLID_BRANCHTOOLGADGET, NqBRANCHA_NoiseAmplitude, true},
        {NqCLID_BRANCHTOOLGADGET, NqPLANTM_RESET, true},
        {NqCLID_BRANCHTOOLGADGET, NqBRANCHA_Twist, false},
        {NqCLID_SEEDTOOLGADGET, NqPRIMA_Points, true},
        {NqCLID_SEEDTOOLGADGET, 18, true},
        {NqCLID_SEEDTOOLGADGET, NqSEEDA_RndSeed, false},
        {NqCLID_LEAFTOOLGADGET, NqLEAFA_SizeRnd, true},
        {NqCLID_LEAFTOOLGADGET, NqPLANTM_RESET, true},
        {NqCLID_LEAFTOOLGADGET, NqLEAFA_Shift, false},
        {NqCLID_LEAFTOOLGADGET, NqLEAFA_Color1, false},
    };
    for (const auto &c : cases) {
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.update)
            << c.bar << " " << c.tag;
        NqObjectDelete(bar);
    }
}

// The tool menus offer the bars' operations for the selected plant objects, in the order the bars
// were registered, and run them on the primitive layer as the buttons do.
TEST_F(PlantBarTest, TheToolMenusOfferAndRunTheBarsOperations)
{
    const struct {
        NqCLID object;
        std::vector<std::string> labels;
        const char *run;
        NqCLID made; // what running `run` puts under each selected object
    } cases[] = {
        {NqCLID_SEED, {"Randomize", "Root", "Branch", "Variate", "Reset"}, "Root", NqCLID_TREEROOT},
        {NqCLID_BRANCH, {"Leaf", "Branch", "Variate", "Reset"}, "Leaf", NqCLID_LEAF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run);
        NqOBJ *a = add_selected(c.object), *b = add_selected(c.object);
        std::vector<std::string> labels;
        int run = -1;
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            NqCLID objclid = 0;
            int enabled = 0;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, &enabled);
            if ((objclid != c.object && objclid != NqCLID_PLANT) || !label) continue;
            labels.push_back(label);
            if (labels.back() == c.run) run = i;
        }
        EXPECT_EQ(labels, c.labels);
        ASSERT_GE(run, 0);
        NqSelGadRunTool(selgad, run);
        for (NqOBJ *o : {a, b}) {
            ASSERT_EQ(children(o).size(), 1u);
            EXPECT_EQ(NqCL_ID(children(o)[0]), c.made);
        }
        unselect_all();
    }
}

// An operation serves the objects selected when it began: one that a dependent deletes while
// the operation changes another is passed over, and the others are still served.
TEST_F(PlantBarTest, AnObjectDeletedDuringAnOperationIsPassedOver)
{
    for (const char *emth : {"NqRandomizeTree", "NqAddRoot", "NqVariatePlant"}) {
        SCOPED_TRACE(emth);
        NqOBJ *a = add_selected(NqCLID_SEED), *b = add_selected(NqCLID_SEED), *c = add_selected(NqCLID_SEED);
        NqSetAttrs(c, NqSEEDA_RndSeed, NqIntToWord(4000), NqTAG_END);
        NqOBJ *dep = hostile::watch(a, hostile::Act::DeleteModel);
        ASSERT_NE(dep, nullptr);
        hostile::data(dep)->model = b; // told of a change to the first, it deletes the second
        wtest::errors().clear();
        NqSendEMsg(prims, (char *)emth, NqTAG_END);
        EXPECT_EQ(wtest::errors(), std::vector<std::string>{}); // nothing was sent to the deleted seed
        EXPECT_TRUE(hostile::data(dep)->acted);
        if (!strcmp(emth, "NqAddRoot")) {
            EXPECT_EQ(children(c).size(), 1u);
        }
        if (!strcmp(emth, "NqRandomizeTree")) {
            EXPECT_NE(int_of(c, NqSEEDA_RndSeed), 4000);
        }
        NqSendMsgA3(a, NqMM_REMOVEDEPENDENT, NULL, NULL, dep);
        hostile::release(dep);
        unselect_all();
    }
}

// A dragged button's macro replays the operation on what is selected when it is played.
TEST_F(PlantBarTest, ADraggedButtonsMacroReplaysOnANewSelection)
{
    NqOBJ *dragged = add_selected(NqCLID_SEED);
    NqOBJ *macro =
        (NqOBJ *)NqSendMsgA3(shown_bar(NqCLID_SEEDTOOLGADGET), NqPTGM_DRAG, NULL, NULL, NqIntToWord(NqSEEDTGM_ADDROOT));
    ASSERT_NE(macro, nullptr);
    NqObjectDelete(macro);
    EXPECT_EQ(children(dragged).size(), 0u); // recorded, not run
    unselect_all();
    NqOBJ *a = add_selected(NqCLID_SEED), *b = add_selected(NqCLID_SEED);
    ASSERT_GT(NqMacroRecorderPlay(macros(), "Root"), 0);
    for (NqOBJ *o : {a, b}) {
        ASSERT_EQ(children(o).size(), 1u);
        EXPECT_EQ(NqCL_ID(children(o)[0]), NqCLID_TREEROOT);
    }
}

// A bar made without a layer keeps its fields without a unit converter; the layer it is given
// hands its converter to every field (float and vector alike), which loses it when the bar goes.
TEST_F(PlantBarTest, TheFieldsShowTheLayersUnitsWhileTheBarLives)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqSetAttrs(current, NqLAYA_UnitConverter, converter, NqTAG_END);
    auto converter_of = [](NqOBJ *w, bool vector) {
        NqOBJ *shown = (NqOBJ *)-1;
        NqGetAttrs(w, vector ? NqVCGA_UnitConverter : NqFLGA_UnitConverter, &shown, NqTAG_END);
        return shown;
    };
    for (NqCLID clid : {NqCLID_BRANCHTOOLGADGET, NqCLID_SEEDTOOLGADGET, NqCLID_LEAFTOOLGADGET}) {
        SCOPED_TRACE(clid);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        std::vector<std::pair<NqOBJ *, bool>> widgets;
        for (const FieldCase &c : fields)
            if (c.bar == clid) widgets.push_back({widget_at(bar, c.offset), c.vector});
        ASSERT_FALSE(widgets.empty());
        for (auto &w : widgets) EXPECT_EQ(converter_of(w.first, w.second), nullptr);
        NqSetAttrs(bar, NqPTGA_Layer, current, NqTAG_END);
        for (auto &w : widgets) EXPECT_EQ(converter_of(w.first, w.second), converter);
        NqObjectDelete(bar);
        for (auto &w : widgets) EXPECT_EQ(converter_of(w.first, w.second), nullptr);
    }
    NqSetAttrs(current, NqLAYA_UnitConverter, NULL, NqTAG_END);
    NqObjectDelete(converter);
}

// Randomize twice within the same second still gives new seeds: its counter advances each time,
// also when nothing is selected.
TEST_F(PlantBarTest, RandomizeTwiceGivesNewSeeds)
{
    NqOBJ *s = add_selected(NqCLID_SEED);
    NqSendEMsg(prims, (char *)"NqRandomizeTree", NqTAG_END);
    const NqINT first = int_of(s, NqSEEDA_RndSeed);
    unselect_all();
    NqSendEMsg(prims, (char *)"NqRandomizeTree", NqTAG_END);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, s);
    NqSendEMsg(prims, (char *)"NqRandomizeTree", NqTAG_END);
    const NqINT third = int_of(s, NqSEEDA_RndSeed);
    // Three runs a second or so apart at most: the counter moved the value on by two, or the
    // clock ticked between them.
    EXPECT_NE(third, first);
    EXPECT_EQ(third & ~0x8FFF, 0);
}

// A field's event on a bar that has no prim layer writes nothing and changes nothing.
TEST_F(PlantBarTest, AFieldWithoutAPrimLayerWritesNothing)
{
    NqOBJ *b = add_selected(NqCLID_BRANCH);
    set_float(b, NqBRANCHA_Age, 3);
    NqOBJ *bar = shown_bar(NqCLID_BRANCHTOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqSetAttrs(bar, NqPTGA_PrimLayer, NULL, NqTAG_END);
    NqOBJ *w = widget_at(bar, offsetof(NqBRANCHTOOLDATA, gad_Age));
    ASSERT_NE(w, nullptr);
    const int before = steps(prims);
    NqHostGadPress(w);
    NqHostGadDragFloat(w, 1, TRUE);
    NqHostGadRelease(w);
    EXPECT_DOUBLE_EQ(float_of(b, NqBRANCHA_Age), 3);
    EXPECT_EQ(steps(prims), before);
    EXPECT_EQ(depth(), 0);
}

// In a host without value fields a bar with fields cannot be made: it answers NULL and leaves
// nothing of what it made, in the window or elsewhere (the base's packer goes with it).
class PlantBarWithoutFields : public wtest::WidgetTest {};

TEST_F(PlantBarWithoutFields, AFailedCreationLeavesNothingInTheWindow)
{
    ASSERT_TRUE(NqRegisterObjClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqplant")));
    void *lib = dlopen((std::string(nqtest::plugin_dir()) + "/libnqplant.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    const struct {
        const char *reg;
        NqCLID bar;
    } bars[] = {{"NqRegisterBranchToolGadgetClass", NqCLID_BRANCHTOOLGADGET},
                {"NqRegisterLeafToolGadgetClass", NqCLID_LEAFTOOLGADGET}};
    NqOBJ *win = window(400, 40);
    auto live = [] {
        std::vector<int> out;
        for (NqCLID clid : {NqCLID_BUTTON, NqCLID_ICON, NqCLID_SEPARATORGADGET, NqCLID_PACKER}) {
            int n = -1;
            NqGetClassAttrs(clid, NqRCA_Instances, &n, NqTAG_END);
            out.push_back(n);
        }
        return out;
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(b.reg);
        auto reg = (int (*)(NqAPP *))dlsym(lib, b.reg);
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(app), 1);
        const std::vector<int> before = live();
        EXPECT_EQ(NqObjectCreate(b.bar, NqWGA_Parent, win, NqTAG_END), nullptr);
        EXPECT_EQ(live(), before); // the base's packer too
        NqLIST *children = nullptr;
        NqGetAttrs(win, NqWGA_Children, &children, NqTAG_END);
        EXPECT_TRUE(!children || !children->head || !children->head->next);
    }
    NqObjectDelete(win);
    dlclose(lib);
    wtest::errors().clear();
}

} // namespace plantbars
