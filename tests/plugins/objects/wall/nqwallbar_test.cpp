// The tool bars of buildings, sub-walls, roofs and rooms, loaded with the building plug-in into
// the interaction host and shown by its selection gadget as a user would see them: fields
// written, clicked and dragged over objects that hold different values, the switch that greys
// out two sizes, buttons clicked and dragged, and the roofs the Roof button builds.
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqunitconv.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiaselgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqiahole.h"
#include "plugins/objects/wall/nqiaroofline.h"
#include "plugins/objects/wall/nqiaroom.h"
#include "plugins/objects/wall/nqiawall.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqroom.h"
#include "plugins/objects/wall/nqsubwall.h"
#include "plugins/objects/wall/nqwall.h"
#include "plugins/objects/wall/nqwallbar.h"
#include "selgad/s3primgd.h"
#include "nqobj/nqobjstandin.h"
#include "support/app_fixture.h"
#include "support/selgad_fixture.h"
#include "support/wall_ia_fixture.h"
#include "support/nqtestdirs.h"
#include "support/record_bytes.h"

namespace {

const NqCLID NqCLID_PRIMTOOLGADGET_ID = 609;

class WallBarTest : public WallIaTest {
  protected:
    NqOBJ *win = nullptr, *selgad = nullptr;

    void SetUp() override
    {
        WallIaTest::SetUp();
        win = window(400, 40);
        selgad = (NqOBJ *)NqObjectCreate(NqCLID_IASELECTGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, current, NqTAG_END);
        ASSERT_TRUE(win && selgad);
    }
    void TearDown() override
    {
        NqObjectDelete(selgad);
        NqObjectDelete(win);
        NqHostRunReconstructs(); // nothing stays queued for the next test
        WallIaTest::TearDown();
    }

    // A new object of `clid` at the top of the scene, selected.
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

    // The bar the selection gadget shows for the selection.
    NqOBJ *shown_bar(NqCLID clid)
    {
        NqSelGadShow(selgad);
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqCL_ID(NqSelGadBar(selgad, i)) == clid) return NqSelGadBar(selgad, i);
        ADD_FAILURE() << "no bar " << clid;
        return nullptr;
    }

    // The widget whose pointer lies at `offset` in the bar's record.
    static NqOBJ *widget_at(NqOBJ *bar, size_t offset)
    {
        if (!bar) return nullptr;
        return *(NqOBJ **)((char *)NqCL_IADDR(NqClassFind(NqCL_ID(bar)), bar) + offset);
    }

    // What the recorder received, each message as "<method> <what ran> <tag>=<param>": what ran
    // is the extension method's name or "#<method id>".
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(macros(), i);
            std::string what, tag = "0", param;
            for (int t = 0; t < r->tagcount; t++) {
                const NqTAG &g = r->tags[t];
                if (g.ident == NqMCT_ExecEMth) what = (const char *)g.value;
                if (g.ident == NqMCT_ExecMth) what = "#" + std::to_string(NqWordToInt(g.value));
                if (g.ident == NqMCT_ExecTag) tag = std::to_string(NqWordToInt(g.value));
                if (g.ident == NqMCT_ExecParam) param = std::to_string(NqWordToInt(g.value));
            }
            out.push_back(std::to_string(r->method) + " " + what + " " + tag + "=" + param);
        }
        return out;
    }
    int macro_events() const
    {
        int n = 0;
        for (int i = 0; i < NqMacroRecorderCount(macros()); i++)
            n += NqMacroRecorderAt(macros(), i)->method == NqMCM_ADDMACEVENT;
        return n;
    }

    // Runs a layer extension method on the current layer through the recorder, as a tool menu
    // or a replayed macro does.
    void *run_on_layer(const char *emth)
    {
        return NqSendMsg(macros(), NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, current,
                         NqMCT_ExecEMth, emth, NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0),
                         NqTAG_END);
    }

    NqOBJ *materials() const
    {
        NqOBJ *m = nullptr;
        NqGetAttrs(current, NqLAYA_Materials, &m, NqTAG_END);
        return m;
    }

    bool is_selected(NqOBJ *o) const
    {
        NqOBJ *list = nullptr;
        NqLIST *nodes = nullptr;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next)
            if (((NqSELECTED *)n)->object == o) return true;
        return false;
    }

    static NqINT int_of(NqOBJ *o, NqINT tag) { return get_int(o, tag); }
    static NqFLOAT float_of(NqOBJ *o, NqINT tag) { return get_float(o, tag); }
    static void set_float(NqOBJ *o, NqINT tag, NqFLOAT v) { NqSetAttrs(o, tag, &v, NqTAG_END); }
    static void set_int(NqOBJ *o, NqINT tag, NqINT v) { NqSetAttrs(o, tag, NqIntToWord(v), NqTAG_END); }
    int depth() const { return int_of(prims, NqOLAYA_UndoDepth); }

    static std::vector<NqOBJ *> roofs_of(NqOBJ *building)
    {
        std::vector<NqOBJ *> out;
        for (NqOBJ *c : children(building))
            if (NqObjectIsOfKind(c, NqCLID_ROOF)) out.push_back(c);
        return out;
    }
    static std::vector<std::string> names_in(NqOBJ *layer)
    {
        std::vector<std::string> out;
        for (int i = 0; layer && i < NqObjectLayerCount(layer); i++) out.push_back(name_of(NqObjectLayerGet(layer, i)));
        return out;
    }
};

enum Kind { FLOAT, CHECK, CYCLE };

// A field of a bar, the object class the bar is shown for and the attribute the field edits.
struct FieldCase {
    const char *name;
    NqCLID bar, object;
    size_t offset;
    Kind kind;
    NqINT attribute;
    NqFLOAT value; // what is written
};

#define WALL(f) NqCLID_WALLTOOLGADGET, NqCLID_WALL, offsetof(NqWALLTOOLDATA, f)
#define SUBWALL(f) NqCLID_SUBWALLTOOLGADGET, NqCLID_SUBWALL, offsetof(NqSUBWALLTOOLDATA, f)
#define ROOF(f) NqCLID_ROOFTOOLGADGET, NqCLID_ROOF, offsetof(NqROOFTOOLDATA, f)
#define ROOM(f) NqCLID_ROOMTOOLGADGET, NqCLID_ROOM, offsetof(NqROOMTOOLDATA, f)
const FieldCase fields[] = {
    {"wall height", WALL(gad_height), FLOAT, NqWALLA_Height, 3.5},
    {"wall floor", WALL(gad_floor), CHECK, NqWALLA_Floor, 1},
    {"wall ceiling", WALL(gad_ceiling), CHECK, NqWALLA_Ceiling, 1},
    {"wall base", WALL(gad_base), CYCLE, NqWALLA_Base, 2},
    {"wall measures", WALL(gad_measures), CYCLE, NqWALLA_Measures, 3},
    {"sub-wall thickness", SUBWALL(Thickness), FLOAT, NqSUWA_Thickness, 0.3},
    {"sub-wall side", SUBWALL(Side), CYCLE, NqSUWA_Side, NqWALLSIDE_MIDDLE},
    {"sub-wall snap start", SUBWALL(SnapStart), CHECK, NqSUWA_SnapStart, 1},
    {"sub-wall snap end", SUBWALL(SnapEnd), CHECK, NqSUWA_SnapEnd, 1},
    {"sub-wall extend", SUBWALL(ExpandUp), CHECK, NqSUWA_ExpandUp, 1},
    {"sub-wall penetration", SUBWALL(RoofPenetration), FLOAT, NqSUWA_RoofPenetration, 0.25},
    {"sub-wall density", SUBWALL(FitDensity), FLOAT, NqSUWA_FitDensity, 0.5},
    {"roof end", ROOF(EndType), CYCLE, NqROOFA_EndType, NqROOFEND_BEVEL},
    {"roof height", ROOF(Height), FLOAT, NqROOFA_Height, 1.75},
    {"roof eaves", ROOF(Offset), FLOAT, NqROOFA_Offset, 0.4},
    {"roof eave elevation", ROOF(EaveElevation), FLOAT, NqROOFA_EaveElevation, 0.2},
    {"roof measures", ROOF(Measures), CHECK, NqROOFA_Measures, 1},
    {"room walls", ROOM(Wall), CHECK, NqROOMA_Wall, 0},
    {"room floor", ROOM(Floor), CHECK, NqROOMA_Floor, 0},
    {"room ceiling", ROOM(Ceiling), CHECK, NqROOMA_Ceiling, 0},
    {"room extend", ROOM(ExpandUp), CHECK, NqROOMA_ExpandUp, 1},
    {"room measures", ROOM(Measures), CHECK, NqROOMA_Measures, 1},
};

NqFLOAT value_of(NqOBJ *o, const FieldCase &c)
{
    if (c.kind == FLOAT) {
        NqFLOAT v = -12345;
        NqGetAttrs(o, c.attribute, &v, NqTAG_END);
        return v;
    }
    NqINT v = -12345;
    NqGetAttrs(o, c.attribute, &v, NqTAG_END);
    return v;
}

TEST_F(WallBarTest, EachObjectClassIsBoundToTheBaseBarThenToItsOwn)
{
    const std::pair<NqCLID, NqCLID> own[] = {{NqCLID_WALL, NqCLID_WALLTOOLGADGET},
                                             {NqCLID_SUBWALL, NqCLID_SUBWALLTOOLGADGET},
                                             {NqCLID_ROOF, NqCLID_ROOFTOOLGADGET},
                                             {NqCLID_ROOM, NqCLID_ROOMTOOLGADGET}};
    for (const auto &o : own) {
        std::vector<NqCLID> bars;
        for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
            NqCLID objclid = 0, bar = NqSelGadRegisteredBar(i, &objclid);
            if (objclid == o.first) bars.push_back(bar);
        }
        EXPECT_EQ(bars, (std::vector<NqCLID>{NqCLID_PRIMTOOLGADGET_ID, o.second})) << o.first;
    }
}

// Every field writes its value into each selected object, straight: no bracket stays open and
// nothing goes through the recorder.
TEST_F(WallBarTest, EveryFieldWritesEverySelectedObjectWithoutABracket)
{
    for (const FieldCase &c : fields) {
        SCOPED_TRACE(c.name);
        NqOBJ *a = add_selected(c.object), *b = add_selected(c.object);
        NqOBJ *w = widget_at(shown_bar(c.bar), c.offset);
        ASSERT_NE(w, nullptr);
        NqMacroRecorderClear(macros());
        if (c.kind == FLOAT) {
            NqHostGadDragFloat(w, c.value, FALSE);
            NqHostGadRelease(w);
        } else {
            NqHostGadChooseInt(w, (NqINT)c.value);
        }
        for (NqOBJ *o : {a, b}) EXPECT_NEAR(value_of(o, c), c.value, 1e-9);
        EXPECT_EQ(depth(), 0);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        unselect_all();
    }
}

// Over objects holding different values: a float field's click changes nothing and a relative
// drag moves each object from its own value and is one undo step; a switch's or choice's press
// and loss of focus (which report the one value shown) write nothing; undo with the bar open,
// and the bar closed mid-drag.
TEST_F(WallBarTest, OverDifferentValuesAClickChangesNothingAndADragMovesEachFromItsOwn)
{
    for (const FieldCase &c : fields) {
        SCOPED_TRACE(c.name);
        NqOBJ *a = add_selected(c.object), *b = add_selected(c.object);
        const NqFLOAT va = c.kind == FLOAT ? 1.0 : 0, vb = c.kind == FLOAT ? 2.0 : 1;
        for (auto &ov : {std::make_pair(a, va), std::make_pair(b, vb)}) {
            if (c.kind == FLOAT)
                set_float(ov.first, c.attribute, ov.second);
            else
                set_int(ov.first, c.attribute, (NqINT)ov.second);
        }
        NqOBJ *w = widget_at(shown_bar(c.bar), c.offset);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(int_of(w, NqGA_Conflict), 1);
        const NqINT steps = int_of(prims, NqOLAYA_UndoSteps);
        NqHostGadPress(w);
        if (c.kind == FLOAT)
            NqHostGadRelease(w);
        else
            NqHostGadLeave(w);
        EXPECT_NEAR(value_of(a, c), va, 1e-9);
        EXPECT_NEAR(value_of(b, c), vb, 1e-9);
        EXPECT_EQ(int_of(prims, NqOLAYA_UndoSteps), steps);
        if (c.kind == FLOAT) {
            NqHostGadPress(w);
            NqHostGadDragFloat(w, 0.25, TRUE);
            NqHostGadDragFloat(w, 0.25, TRUE);
            NqHostGadRelease(w);
            EXPECT_NEAR(value_of(a, c), va + 0.5, 1e-9);
            EXPECT_NEAR(value_of(b, c), vb + 0.5, 1e-9);
            EXPECT_EQ(depth(), 0);
            // The drag is one step: one undo takes back both moves, and the open bar shows the
            // restored values once the change reaches it.
            EXPECT_EQ(int_of(prims, NqOLAYA_UndoSteps), steps + 1);
            ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
            EXPECT_NEAR(value_of(a, c), va, 1e-9);
            EXPECT_NEAR(value_of(b, c), vb, 1e-9);
            EXPECT_GE(NqSelGadRefresh(selgad, c.attribute), 1);
            EXPECT_NEAR(float_of(w, NqFLGA_Float), va, 1e-9);
            EXPECT_EQ(int_of(w, NqGA_Conflict), 1);
            // The selection going away mid-drag takes the bar with it and leaves nothing open.
            NqHostGadPress(w);
            NqHostGadDragFloat(w, 1, TRUE);
            unselect_all();
            EXPECT_EQ(NqSelGadShow(selgad), 0);
            EXPECT_EQ(depth(), 0);
            EXPECT_NEAR(value_of(a, c), va + 1, 1e-9);
        }
        unselect_all();
    }
}

// Penetration and Fitting Density are usable only with Extend to Roof on: greyed when every
// selected sub-wall has it off, usable when every one has it on, unchanged over a mix.
TEST_F(WallBarTest, ExtendToRoofGreysPenetrationAndDensityOnlyWhenTheSelectionAgrees)
{
    NqOBJ *a = add_selected(NqCLID_SUBWALL), *b = add_selected(NqCLID_SUBWALL);
    NqOBJ *bar = shown_bar(NqCLID_SUBWALLTOOLGADGET);
    ASSERT_NE(bar, nullptr);
    NqSUBWALLTOOLDATA *d = (NqSUBWALLTOOLDATA *)NqCL_IADDR(NqClassFind(NqCLID_SUBWALLTOOLGADGET), bar);
    const struct {
        NqINT a, b;
        NqINT disabled; // of both fields after the refresh
    } steps[] = {
        {0, 0, 1}, // all off
        {1, 0, 1}, // mixed after off: kept
        {1, 1, 0}, // all on
        {0, 1, 0}, // mixed after on: kept
        {0, 0, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::to_string(s.a) + std::to_string(s.b));
        set_int(a, NqSUWA_ExpandUp, s.a);
        set_int(b, NqSUWA_ExpandUp, s.b);
        EXPECT_GE(NqSelGadRefresh(selgad, NqSUWA_ExpandUp), 1);
        EXPECT_EQ(int_of(d->RoofPenetration, NqGA_Disabled), s.disabled);
        EXPECT_EQ(int_of(d->FitDensity, NqGA_Disabled), s.disabled);
        EXPECT_EQ(int_of(d->ExpandUp, NqGA_Conflict), s.a != s.b);
    }
}

TEST_F(WallBarTest, EachBarAsksForARefreshOnItsOwnTags)
{
    const struct {
        NqCLID bar;
        NqINT tag;
        bool update;
    } cases[] = {
        {NqCLID_WALLTOOLGADGET, 18, true},
        {NqCLID_WALLTOOLGADGET, NqPRIMA_Matrix, true},
        {NqCLID_WALLTOOLGADGET, NqWALLA_Base, true},
        {NqCLID_WALLTOOLGADGET, NqSUWA_Side, false},
        {NqCLID_SUBWALLTOOLGADGET, 18, false},
        {NqCLID_SUBWALLTOOLGADGET, NqSUWA_SnapEnd, true},
        {NqCLID_ROOFTOOLGADGET, NqPRIMM_TRANSFORM, true},
        {NqCLID_ROOFTOOLGADGET, NqROOFA_EaveElevation, true},
        {NqCLID_ROOMTOOLGADGET, NqPRIMM_TRANSFORM, false},
        {NqCLID_ROOMTOOLGADGET, NqROOMA_ExpandUp, true},
    };
    for (const auto &c : cases) {
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, NqIntToWord(c.tag)) != nullptr, c.update)
            << c.bar << " " << c.tag;
        NqObjectDelete(bar);
    }
}

// A button of a bar, the object the bar is shown for, what its click records and the
// interactor it starts (0: none).
struct ButtonCase {
    const char *name;
    NqCLID bar, object;
    size_t offset;
    int method;
    std::vector<std::string> recorded;
    NqCLID interactor;
};

const std::string EXEC = std::to_string(NqMCM_EXECSNDMSG);
const std::string NEWIA = EXEC + " #" + std::to_string(NqLAYM_NEWINTERACTOR) + " 0=";
std::string set_on_ia(NqINT tag) { return EXEC + " #4 " + std::to_string(tag) + "=1"; }

const std::vector<ButtonCase> &buttons()
{
    static const std::vector<ButtonCase> all = {
        {"hole", WALL(gad_hole), NqWALLTGM_MAKEHOLE, {NEWIA + "2564"}, NqCLID_IAHOLE},
        {"sub-wall",
         WALL(gad_subwall),
         NqWALLTGM_SUBWALL,
         {NEWIA + "2568", set_on_ia(NqIAWALLA_Type), set_on_ia(NqIAWALLA_CreateSubWall), set_on_ia(NqIAWALLA_SnapStart),
          set_on_ia(NqIAWALLA_SnapEnd)},
         NqCLID_IAWALL},
        {"roof", WALL(gad_roof), NqWALLTGM_ROOF, {EXEC + " NqRoof 0=0"}, 0},
        {"room", WALL(gad_room), NqWALLTGM_ROOM, {NEWIA + "2643"}, NqCLID_IAROOM},
        {"roof line", ROOF(gad_roofline), NqROOFTGM_ROOFLINE, {NEWIA + "2600"}, NqCLID_IAROOFLINE},
    };
    return all;
}

// A click sends its messages to the recorder, which runs them on the current layer; any other
// event of the button, or a bar without a current layer, sends nothing.
TEST_F(WallBarTest, EachButtonsClickRunsItsMessagesThroughTheRecorder)
{
    for (const ButtonCase &c : buttons()) {
        SCOPED_TRACE(c.name);
        if (c.object == NqCLID_WALL)
            square_building();
        else
            add_selected(c.object);
        NqOBJ *bar = shown_bar(c.bar);
        NqOBJ *button = widget_at(bar, c.offset);
        ASSERT_NE(button, nullptr);
        NqMacroRecorderClear(macros());
        for (int code : {0, NqOGM_GADGETDOWN, NqOGM_INACTIVE})
            NqSendMsgA3(bar, c.method, NqIntToWord(code), NULL, NULL);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        NqHostClickGadget(button, 0);
        EXPECT_EQ(recorded(), c.recorded);
        NqOBJ *ia = NqHostLayerInteractor(current);
        if (c.interactor) {
            ASSERT_NE(ia, nullptr);
            EXPECT_EQ(NqCL_ID(ia), c.interactor);
        }
        if (c.interactor == NqCLID_IAWALL) {
            EXPECT_EQ(int_of(ia, NqIAWALLA_Type), NqIAWALLTYPE_POLYLINE);
            for (NqINT tag : {NqIAWALLA_CreateSubWall, NqIAWALLA_SnapStart, NqIAWALLA_SnapEnd})
                EXPECT_EQ(int_of(ia, tag), 1) << tag;
        }
        unselect_all();

        NqOBJ *loose = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END);
        ASSERT_NE(loose, nullptr);
        NqMacroRecorderClear(macros());
        NqHostClickGadget(widget_at(loose, c.offset), 0);
        EXPECT_EQ(NqMacroRecorderCount(macros()), 0);
        NqObjectDelete(loose);
    }
}

} // namespace

// A dragged button answers a macro of its operation; the first drag records the macro (one
// event running the button's layer method), a drag when a macro of that name exists records
// nothing. Any other id answers nothing.
TEST_F(WallBarTest, ADraggedButtonIsANamedMacroRecordedOnlyWhenNoneOfItsNameExists)
{
    const struct {
        NqCLID bar;
        size_t offset;
        const char *name, *emth;
    } cases[] = {
        {NqCLID_WALLTOOLGADGET, offsetof(NqWALLTOOLDATA, gad_hole), "Hole", "NqMakeHole"},
        {NqCLID_WALLTOOLGADGET, offsetof(NqWALLTOOLDATA, gad_subwall), "Sub Wall", "NqSubWall"},
        {NqCLID_WALLTOOLGADGET, offsetof(NqWALLTOOLDATA, gad_roof), "Roof", "NqRoof"},
        {NqCLID_WALLTOOLGADGET, offsetof(NqWALLTOOLDATA, gad_room), "Room", "NqRoom"},
        {NqCLID_ROOFTOOLGADGET, offsetof(NqROOFTOOLDATA, gad_roofline), "Roof Line", "NqRoofLine"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqPTGA_Layer, current,
                                             NqTAG_END);
        ASSERT_NE(bar, nullptr);
        NqMacroRecorderClear(macros());
        for (int drag = 0; drag < 2; drag++) {
            NqOBJ *macro = (NqOBJ *)NqHostDragWidget(widget_at(bar, c.offset));
            ASSERT_NE(macro, nullptr);
            EXPECT_EQ(name_of(macro), c.name);
            const char *label = nullptr;
            NqGetAttrs(macro, NqMACROA_Label, &label, NqTAG_END);
            EXPECT_STREQ(label, c.name);
            NqObjectDelete(macro);
            EXPECT_EQ(macro_events(), 1) << drag; // the second drag finds the macro
        }
        const std::string event = std::to_string(NqMCM_ADDMACEVENT) + " " + c.emth + " 0=0";
        const std::vector<std::string> sent = recorded();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), event), 1);
        EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, NqIntToWord(NqWALLTGM_HEIGHT)), nullptr);
        NqObjectDelete(bar);
    }
    EXPECT_EQ(NqMacroRecorderPlay(macros(), "Roof Line"), 1);
    ASSERT_NE(NqHostLayerInteractor(current), nullptr);
    EXPECT_EQ(NqCL_ID(NqHostLayerInteractor(current)), NqCLID_IAROOFLINE);
}

// Roofs: the class's default roof height, restored after the test.
class BuildingRoofTest : public WallBarTest {
  protected:
    NqFLOAT saved_height = 0;
    void SetUp() override
    {
        WallBarTest::SetUp();
        NqGetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultHeight, &saved_height, NqTAG_END);
        NqFLOAT h = 2;
        NqSetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultHeight, &h, NqTAG_END);
    }
    void TearDown() override
    {
        NqSetClassAttrs(NqCLID_ROOF, NqROOFCA_DefaultHeight, &saved_height, NqTAG_END);
        WallBarTest::TearDown();
    }

    // A selected building whose base and top points are `base` and `top` in absolute space.
    NqOBJ *building(NqVECTOR base, NqVECTOR top)
    {
        NqOBJ *w = add_selected(NqCLID_WALL);
        NqVECTOR points[2] = {base, top};
        NqSetAttrs(w, NqPRIMA_Points, points, NqTAG_END);
        return w;
    }

    static std::vector<NqVECTOR> absolute_points(NqOBJ *o)
    {
        NqVECTOR *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
        if (!p) return {};
        std::vector<NqVECTOR> out = {p[0], p[1]};
        for (NqVECTOR &v : out) NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &v);
        return out;
    }
};

void expect_near(const NqVECTOR &a, const NqVECTOR &b)
{
    EXPECT_NEAR(a.r, b.r, 1e-9);
    EXPECT_NEAR(a.s, b.s, 1e-9);
    EXPECT_NEAR(a.t, b.t, 1e-9);
}

// Roof on two selected buildings (and an object that is not one): a roof in each, marked as its
// roof, with the building's three roof materials even where materials of those names exist;
// the second roof is selected; one undo step of each layer, and one undo of the scene takes
// both roofs away.
TEST_F(BuildingRoofTest, RoofGivesEverySelectedBuildingARoofAndItsMaterialsAndSelectsTheLast)
{
    NqOBJ *a = building({0, 0, 0}, {0, 3, 0}), *b = building({5, 0, 0}, {5, 2, 0});
    NqSetAttrs(a, NqRA_Name, "North", NqTAG_END);
    NqSetAttrs(b, NqRA_Name, "South", NqTAG_END);
    add_selected(NqCLID_SUBWALL);
    ASSERT_NE(materials(), nullptr);
    NqOBJ *same_name = (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, "North_roof", NqTAG_END);
    ASSERT_NE(NqSendMsgA3(materials(), NqOLAYM_INSERT, NULL, NULL, same_name), nullptr);
    const int prim_steps = steps(prims), material_steps = steps(materials());

    EXPECT_EQ(run_on_layer("NqRoof"), NqIntToWord(1));
    NqHostRunReconstructs();
    ASSERT_EQ(roofs_of(a).size(), 1u);
    ASSERT_EQ(roofs_of(b).size(), 1u);
    NqOBJ *roof_a = roofs_of(a)[0], *roof_b = roofs_of(b)[0];
    for (NqOBJ *r : {roof_a, roof_b}) EXPECT_EQ(get_int(r, NqBBASA_TargetID), NqWTC_ROOF);
    EXPECT_EQ(names_in(materials()),
              (std::vector<std::string>{"North_roof", "North_roof", "North_roofbase1", "North_roofbase2", "South_roof",
                                        "South_roofbase1", "South_roofbase2"}));
    EXPECT_FALSE(is_selected(roof_a));
    EXPECT_TRUE(is_selected(roof_b));
    EXPECT_EQ(steps(prims), prim_steps + 1);
    EXPECT_EQ(steps(materials()), material_steps + 1);
    EXPECT_EQ(depth(), 0);
    EXPECT_EQ(get_int(materials(), NqOLAYA_UndoDepth), 0);

    ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    EXPECT_TRUE(roofs_of(a).empty());
    EXPECT_TRUE(roofs_of(b).empty());
}

// One undo of Roof gives each building its saved record back (its walls as high as before)
// and takes its roof away; redo brings the roof back on a building of the same height.
TEST_F(BuildingRoofTest, OneUndoOfRoofRestoresTheBuildingAndRemovesTheRoof)
{
    NqOBJ *a = building({0, 0, 0}, {0, 3, 0}), *b = building({5, 0, 0}, {5, 2, 0});
    NqHostRunReconstructs();
    const std::string before_a = rtest::record_of(a), before_b = rtest::record_of(b);
    const std::vector<NqVECTOR> points_a = absolute_points(a);
    const int prim_steps = steps(prims);
    EXPECT_EQ(run_on_layer("NqRoof"), NqIntToWord(1));
    NqHostRunReconstructs();
    ASSERT_EQ(roofs_of(a).size(), 1u);
    ASSERT_EQ(steps(prims), prim_steps + 1);
    const std::string after_a = rtest::record_of(a);

    ASSERT_NE(NqSendMsgA3(prims, NqOLAYM_UNDO, NULL, NULL, NULL), nullptr);
    NqHostRunReconstructs();
    EXPECT_TRUE(roofs_of(a).empty());
    EXPECT_TRUE(roofs_of(b).empty());
    EXPECT_EQ(rtest::record_of(a), before_a);
    EXPECT_EQ(rtest::record_of(b), before_b);
    const std::vector<NqVECTOR> undone = absolute_points(a);
    ASSERT_EQ(undone.size(), 2u);
    expect_near(undone[1], points_a[1]);

    ASSERT_EQ(NqHostLayerRedo(prims), 1);
    NqHostRunReconstructs();
    EXPECT_EQ(roofs_of(a).size(), 1u);
    EXPECT_EQ(rtest::record_of(a), after_a);
}

// The roof's axis starts at the building's top point and rises by the default roof height
// (2 here) along the building's up direction, in absolute space.
TEST_F(BuildingRoofTest, TheRoofRisesFromTheBuildingsTopByTheDefaultHeight)
{
    const struct {
        NqVECTOR base, top, roof0, roof1;
    } cases[] = {
        {{0, 0, 0}, {0, 3, 0}, {0, 3, 0}, {0, 5, 0}},
        {{1, 1, 1}, {1, 5, 1}, {1, 5, 1}, {1, 7, 1}},
        {{0, 2, 0}, {0, 2.5, 0}, {0, 2.5, 0}, {0, 4.5, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.top.s);
        NqOBJ *w = building(c.base, c.top);
        run_on_layer("NqRoof");
        ASSERT_EQ(roofs_of(w).size(), 1u);
        std::vector<NqVECTOR> p = absolute_points(roofs_of(w)[0]);
        ASSERT_EQ(p.size(), 2u);
        expect_near(p[0], c.roof0);
        expect_near(p[1], c.roof1);
        unselect_all();
    }
}

// With nothing selected nothing changes; a scene without a material layer gets its roofs
// without materials.
TEST_F(BuildingRoofTest, RoofWithoutASelectionOrAMaterialLayer)
{
    const int prim_steps = steps(prims), material_steps = steps(materials());
    const int objects = NqObjectLayerCount(prims);
    EXPECT_EQ(run_on_layer("NqRoof"), NqIntToWord(1));
    EXPECT_EQ(NqObjectLayerCount(prims), objects);
    EXPECT_EQ(NqObjectLayerCount(materials()), 0);
    EXPECT_EQ(steps(prims), prim_steps);
    EXPECT_EQ(steps(materials()), material_steps);

    NqOBJ *w = building({0, 0, 0}, {0, 3, 0});
    NqSetAttrs(current, NqLAYA_Materials, NULL, NqTAG_END);
    ASSERT_EQ(materials(), nullptr);
    wtest::errors().clear();
    EXPECT_EQ(run_on_layer("NqRoof"), NqIntToWord(1));
    EXPECT_EQ(roofs_of(w).size(), 1u);
    EXPECT_EQ(depth(), 0);
    EXPECT_TRUE(wtest::errors().empty());
}

// The tool menus offer the bars' operations for selected buildings and roofs and run them on
// the current layer as the buttons do.
TEST_F(WallBarTest, TheToolMenusOfferAndRunTheBarsOperations)
{
    const struct {
        NqCLID object;
        std::vector<std::string> labels;
        const char *run;
        NqCLID interactor; // what running `run` starts; 0: a roof is built
    } cases[] = {
        {NqCLID_WALL, {"Hole", "Sub Wall", "Roof", "Room"}, "Roof", 0},
        {NqCLID_WALL, {"Hole", "Sub Wall", "Roof", "Room"}, "Sub Wall", NqCLID_IAWALL},
        {NqCLID_ROOF, {"Roof Line"}, "Roof Line", NqCLID_IAROOFLINE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run);
        NqOBJ *o = c.object == NqCLID_WALL ? square_building() : add_selected(c.object);
        ASSERT_NE(o, nullptr);
        std::vector<std::string> labels;
        int run = -1;
        for (int i = 0, n = NqSelGadToolMenu(selgad); i < n; i++) {
            NqCLID objclid = 0;
            int enabled = 0;
            const char *label = NqSelGadToolLabel(selgad, i, &objclid, &enabled);
            if (objclid != c.object || !label) continue;
            labels.push_back(label);
            EXPECT_EQ(enabled, 1) << label;
            if (labels.back() == c.run) run = i;
        }
        EXPECT_EQ(labels, c.labels);
        ASSERT_GE(run, 0);
        NqSelGadRunTool(selgad, run);
        if (c.interactor) {
            ASSERT_NE(NqHostLayerInteractor(current), nullptr);
            EXPECT_EQ(NqCL_ID(NqHostLayerInteractor(current)), c.interactor);
        } else {
            EXPECT_EQ(roofs_of(o).size(), 1u);
        }
        unselect_all();
    }
}

// A bar that cannot make one of its widgets is not made, and leaves nothing behind in the
// window (the test build reports leaks).
TEST_F(WallBarTest, ABarThatCannotMakeAWidgetLeavesNothing)
{
    const struct {
        NqCLID bar, refused;
    } cases[] = {
        {NqCLID_WALLTOOLGADGET, NqCLID_BUTTON},      {NqCLID_WALLTOOLGADGET, NqCLID_SEPARATORGADGET},
        {NqCLID_WALLTOOLGADGET, NqCLID_CYCLE},       {NqCLID_SUBWALLTOOLGADGET, NqCLID_CHECKBOX},
        {NqCLID_ROOFTOOLGADGET, NqCLID_FLOATGADGET}, {NqCLID_ROOFTOOLGADGET, NqCLID_CHECKBOX},
        {NqCLID_ROOMTOOLGADGET, NqCLID_CHECKBOX},
    };
    const std::initializer_list<NqCLID> made = {NqCLID_BUTTON,   NqCLID_ICON,        NqCLID_CYCLE,
                                                NqCLID_CHECKBOX, NqCLID_FLOATGADGET, NqCLID_SEPARATORGADGET};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.bar) + " " + std::to_string(c.refused));
        const std::vector<int> before = stest::live_counts(made);
        {
            stest::RefusedClass refusal(c.refused);
            EXPECT_EQ(NqObjectCreate(c.bar, NqWGA_Parent, win, NqPTGA_PrimLayer, prims, NqTAG_END), nullptr);
        }
        EXPECT_EQ(stest::live_counts(made), before);
        EXPECT_EQ(instances(c.bar), 0);
    }
}

// A new parent window reaches every widget of the bar; the window it has already is not passed
// on.
TEST_F(WallBarTest, ANewParentWindowReachesEveryWidget)
{
    const struct {
        NqCLID bar;
        std::vector<size_t> widgets;
    } cases[] = {
        {NqCLID_WALLTOOLGADGET,
         {offsetof(NqWALLTOOLDATA, gad_hole), offsetof(NqWALLTOOLDATA, gad_room),
          offsetof(NqWALLTOOLDATA, gad_separator), offsetof(NqWALLTOOLDATA, gad_height),
          offsetof(NqWALLTOOLDATA, gad_measures)}},
        {NqCLID_SUBWALLTOOLGADGET, {offsetof(NqSUBWALLTOOLDATA, SnapStart), offsetof(NqSUBWALLTOOLDATA, Thickness)}},
        {NqCLID_ROOFTOOLGADGET,
         {offsetof(NqROOFTOOLDATA, gad_roofline), offsetof(NqROOFTOOLDATA, gad_separator),
          offsetof(NqROOFTOOLDATA, EaveElevation)}},
        {NqCLID_ROOMTOOLGADGET, {offsetof(NqROOMTOOLDATA, Measures), offsetof(NqROOMTOOLDATA, ExpandUp)}},
    };
    NqOBJ *other = window(400, 40);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bar);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(c.bar, NqWGA_Parent, win, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(NqSetAttrs(bar, NqWGA_Parent, win, NqTAG_END), 0);
        NqSetAttrs(bar, NqWGA_Parent, other, NqTAG_END);
        for (size_t offset : c.widgets) {
            NqOBJ *parent = nullptr;
            NqGetAttrs(widget_at(bar, offset), NqWGA_Parent, &parent, NqTAG_END);
            EXPECT_EQ(parent, other) << offset;
        }
        NqObjectDelete(bar);
    }
    NqObjectDelete(other);
}

// The current layer's unit converter reaches every float field, which loses it again when the
// bar goes (the fields themselves stay with the window until it goes).
TEST_F(WallBarTest, TheFloatFieldsShowTheLayersUnitsWhileTheBarLives)
{
    NqOBJ *converter = (NqOBJ *)NqObjectCreate(NqCLID_UNITCONVERSION, NqTAG_END);
    ASSERT_NE(converter, nullptr);
    NqSetAttrs(current, NqLAYA_UnitConverter, converter, NqTAG_END);
    for (NqCLID clid : {NqCLID_WALLTOOLGADGET, NqCLID_SUBWALLTOOLGADGET, NqCLID_ROOFTOOLGADGET}) {
        SCOPED_TRACE(clid);
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, win, NqPTGA_Layer, current, NqTAG_END);
        ASSERT_NE(bar, nullptr);
        std::vector<NqOBJ *> floats;
        for (const FieldCase &c : fields)
            if (c.bar == clid && c.kind == FLOAT) floats.push_back(widget_at(bar, c.offset));
        ASSERT_FALSE(floats.empty());
        for (NqOBJ *w : floats) {
            NqOBJ *shown = nullptr;
            NqGetAttrs(w, NqFLGA_UnitConverter, &shown, NqTAG_END);
            EXPECT_EQ(shown, converter);
        }
        NqObjectDelete(bar);
        for (NqOBJ *w : floats) {
            NqOBJ *shown = converter;
            NqGetAttrs(w, NqFLGA_UnitConverter, &shown, NqTAG_END);
            EXPECT_EQ(shown, nullptr);
        }
    }
    NqSetAttrs(current, NqLAYA_UnitConverter, NULL, NqTAG_END);
    NqObjectDelete(converter);
}

// The plug-in's tool-bar block: a host without the selection gadget gets no bars; a bar class
// that cannot be registered makes the load fail, each time it is tried, after the bars before
// it were bound once.
class WallBarRegistration : public iatest::IaTest {
  protected:
    void SetUp() override
    {
        IaTest::SetUp();
        ASSERT_TRUE(NqRegisterSystemClasses(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    }
    void TearDown() override
    {
        NqHostRunReconstructs();
        IaTest::TearDown();
    }
    static int bindings(NqCLID object, NqCLID bar)
    {
        int n = 0;
        for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
            NqCLID objclid = 0;
            n += NqSelGadRegisteredBar(i, &objclid) == bar && objclid == object;
        }
        return n;
    }
};

TEST_F(WallBarRegistration, ARefusedBarFailsTheLoadEachTimeAfterTheBarsBeforeIt)
{
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, NqCLID_ROOFTOOLGADGET, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END),
              nullptr);
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
        EXPECT_EQ(bindings(NqCLID_WALL, NqCLID_WALLTOOLGADGET), 1);
        EXPECT_EQ(bindings(NqCLID_SUBWALL, NqCLID_SUBWALLTOOLGADGET), 1);
        EXPECT_EQ(bindings(NqCLID_WALL, NqCLID_PRIMTOOLGADGET_ID), 1);
        EXPECT_EQ(bindings(NqCLID_ROOF, NqCLID_ROOFTOOLGADGET), 0);
        EXPECT_EQ(bindings(NqCLID_ROOF, NqCLID_PRIMTOOLGADGET_ID), 1); // the base bar comes first, once
        EXPECT_EQ(NqClassFind(NqCLID_ROOMTOOLGADGET), nullptr);        // never reached
    }
}

// A failed load leaves the library loaded; the next application's load binds every object class
// to the base bar again, as the first load of a process does.
TEST_F(WallBarRegistration, ANewApplicationAfterAFailedLoadGetsEveryBinding)
{
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, NqCLID_ROOFTOOLGADGET, nullptr, 0, NqRCA_Name, "squatter", NqTAG_END),
              nullptr);
    EXPECT_FALSE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    TearDown();
    SetUp();
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    for (NqCLID object : {NqCLID_WALL, NqCLID_SUBWALL, NqCLID_ROOF, NqCLID_ROOM}) {
        EXPECT_EQ(bindings(object, NqCLID_PRIMTOOLGADGET_ID), 1) << object;
    }
    EXPECT_EQ(bindings(NqCLID_ROOF, NqCLID_ROOFTOOLGADGET), 1);
}

class WallBarWithoutSelectionGadget : public AppFixture {};

TEST_F(WallBarWithoutSelectionGadget, AHostWithoutTheSelectionGadgetGetsNoBars)
{
    ASSERT_TRUE(NqRegisterSystemClasses(app));
    ASSERT_TRUE(NqRegisterObjClasses(app));
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    ASSERT_TRUE(NqLoadPluginLibrary(app, const_cast<char *>("nqwall")));
    EXPECT_NE(NqClassFind(NqCLID_WALL), nullptr);
    for (NqCLID id : {NqCLID_WALLTOOLGADGET, NqCLID_SUBWALLTOOLGADGET, NqCLID_ROOFTOOLGADGET, NqCLID_ROOMTOOLGADGET})
        EXPECT_EQ(NqClassFind(id), nullptr) << id;
}
