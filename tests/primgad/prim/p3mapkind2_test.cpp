// The cylinder, disk and mesh mapping gadgets driven through the properties window: their
// registration, their fields in their columns, the writes and refresh on two mappings that
// differ, the undo step of a drag (also one cut short by closing the window), the mesh's
// recorded re-parametrisation, point selection and point moves, and failed creations.
#include <string.h>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqobj/nqshapemap.h"
#include "nqwin/nqosgadget.h"
#include "primgad/p3cylmap.h"
#include "primgad/p3dskmap.h"
#include "primgad/p3map.h"
#include "primgad/p3mesmap.h"
#include "support/primgad_fixture.h"

using namespace ptest;

namespace {

struct Kind {
    const char *name;
    NqCLID gadget, mapping;
    int (*reg)(NqAPP *);
};

const Kind CYLINDER = {"cylinder", NqCLID_CYLINDERMAPPROPGADGET, NqCLID_CYLINDERMAPPING,
                       NqRegisterCylinderMappingpropgadgetClass};
const Kind DISK = {"disk", NqCLID_DISKMAPPROPGADGET, NqCLID_DISKMAPPING, NqRegisterDiskMappingpropgadgetClass};
const Kind MESH = {"mesh", NqCLID_MESHMAPPROPGADGET, NqCLID_MESHMAPPING, NqRegisterMeshMappingpropgadgetClass};
const Kind KINDS[] = {CYLINDER, DISK, MESH};

enum Value { VEC, FLT, CHK };

struct Field {
    const char *label;
    NqINT attribute;
    Value value;
};

// The eighteen fields of each twin; the disk numbers N1/M1 and N2/M2 the other way round.
const Field CYLINDER_FIELDS[] = {
    {"Center", 520500, VEC},  {"A", 520501, VEC},       {"B", 520502, VEC},           {"C", 520503, VEC},
    {"P1", 520504, VEC},      {"N1", 520505, VEC},      {"M1", 520506, VEC},          {"P2", 520507, VEC},
    {"N2", 520508, VEC},      {"M2", 520509, VEC},      {"Start Angle", 520510, FLT}, {"End Angle", 520511, FLT},
    {"AS3D", 520512, VEC},    {"AE3D", 520513, VEC},    {"Sector", 520517, CHK},      {"Depth", 520518, FLT},
    {"Radius1", 520519, FLT}, {"Radius2", 520520, FLT},
};
const Field DISK_FIELDS[] = {
    {"Center:", 524500, VEC}, {"A:", 524501, VEC},      {"B:", 524502, VEC},           {"C:", 524503, VEC},
    {"P1:", 524504, VEC},     {"N1:", 524506, VEC},     {"M1:", 524505, VEC},          {"P2:", 524507, VEC},
    {"N2:", 524509, VEC},     {"M2:", 524508, VEC},     {"Start Angle:", 524510, FLT}, {"End Angle:", 524511, FLT},
    {"AS3D:", 524512, VEC},   {"AE3D:", 524513, VEC},   {"Sector", 524517, CHK},       {"Depth", 524518, FLT},
    {"Radius1", 524519, FLT}, {"Radius2", 524520, FLT},
};

class ShapeMapGadgetTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        for (const Kind &k : KINDS) ASSERT_TRUE(k.reg(app)) << k.name;
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
    }

    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL); // the application's reference was the recorder's last
        GadgetTest::TearDown();
    }

    void clear_selection() { NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL); }

    // The last `n` value widgets of the window (the gadget's own, after the mapping gadget's).
    std::vector<NqOBJ *> own_widgets(size_t n) const
    {
        std::vector<NqOBJ *> all = widgets();
        return std::vector<NqOBJ *>(all.end() - (ptrdiff_t)std::min(n, all.size()), all.end());
    }

    // How the gadget packed its widgets: a packer as "(...)", a widget by its label.
    static std::string layout(NqOBJ *packer, size_t skip = 0)
    {
        NqLIST *list = nullptr;
        NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        std::string out;
        size_t i = 0;
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next, i++) {
            if (i < skip) continue;
            NqOBJ *o = ((NqPACKERSLAVE *)n)->obj;
            if (!out.empty()) out += ",";
            out += NqCL_ID(o) == NqCLID_PACKER ? "(" + layout(o) + ")" : text_of(o);
        }
        return out;
    }

    static void put(NqOBJ *o, const Field &f, double v)
    {
        NqVECTOR vec = {v, v, v};
        NqFLOAT fl = v;
        if (f.value == VEC) NqSetAttrs(o, f.attribute, &vec, NqTAG_END);
        if (f.value == FLT) NqSetAttrs(o, f.attribute, &fl, NqTAG_END);
        if (f.value == CHK) NqSetAttrs(o, f.attribute, NqIntToWord((NqINT)v), NqTAG_END);
    }
    static double value(NqOBJ *o, const Field &f)
    {
        if (f.value == VEC) return getv(o, f.attribute).s;
        if (f.value == FLT) return getf(o, f.attribute);
        return geti(o, f.attribute);
    }
    static double shown(NqOBJ *w, const Field &f)
    {
        if (f.value == VEC) return getv(w, NqVCGA_Vector).s;
        if (f.value == FLT) return getf(w, NqFLGA_Float);
        return geti(w, NqGCBA_Checked);
    }
    static bool marked(NqOBJ *w, const Field &f)
    {
        return (f.value == VEC ? geti(w, NqVCGA_ConflictY) : conflict(w)) == 1;
    }

    // Point `index` of a mesh as x, y, z, w.
    static std::vector<double> point_of(NqOBJ *mesh, int index)
    {
        NqINT cu = 0, cv = 0;
        const NqVECTOR4 *p = nullptr;
        NqGetAttrs(mesh, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqNUMA_Points, &p, NqTAG_END);
        if (!p || index >= cu * cv) return {};
        return {p[index].x, p[index].y, p[index].z, p[index].w};
    }

    // The methods of the recorded commands since the recorder was cleared, and their object names.
    std::vector<std::pair<NqINT, std::string>> recorded() const
    {
        std::vector<std::pair<NqINT, std::string>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            NqINT method = 0;
            std::string name;
            for (int t = 0; t < r->tagcount; t++) {
                if (r->tags[t].ident == NqMCT_ExecMth) method = NqWordToInt(r->tags[t].value);
                if (r->tags[t].ident == NqMCT_ObjName) name = (const char *)r->tags[t].value;
            }
            out.push_back({method, name});
        }
        return out;
    }

    // The tagged parameters (ExecTag, ExecParam) of the recorded command that performs `method`.
    std::vector<std::pair<NqINT, NqINT>> tagged_params(NqINT method) const
    {
        std::vector<std::pair<NqINT, NqINT>> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            NqINT tag = 0, performs = 0;
            for (int t = 0; t < r->tagcount; t++) {
                const NqTAG &item = r->tags[t];
                if (item.ident == NqMCT_ExecMth) performs = NqWordToInt(item.value);
                if (item.ident == NqMCT_ExecTag) tag = NqWordToInt(item.value);
                if (item.ident == NqMCT_ExecParam && tag && performs == method)
                    out.push_back({tag, NqWordToInt(item.value)}), tag = 0;
            }
        }
        return out;
    }

    // A mesh mapping gadget in the open window without a layer to edit.
    NqOBJ *loose_gadget() const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqOBJ *g = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPROPGADGET, NqWGA_Parent, window, NqTAG_END);
        EXPECT_NE(g, nullptr);
        return g;
    }

    // The methods the layer was sent since the log was cleared (NqMM_CHANGED with its tag).
    static std::vector<NqINT> layer_methods()
    {
        std::vector<NqINT> out;
        for (const LayerEvent &e : layer_log()) out.push_back(e.method == NqMM_CHANGED ? -e.tag : e.method);
        return out;
    }
};

} // namespace

TEST(ShapeMapGadgetRegistration, NeedsThePropertiesRootAndBindsEachGadgetOnce)
{
    NqTestHome home;
    NqAPP *app = NqAppCreate(NULL, NULL, NqAA_AppName, "primgadtest", NqTAG_END);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(NqRegisterWinClasses(app));
    for (const Kind &k : KINDS) {
        EXPECT_FALSE(k.reg(app)) << k.name << ": no property-gadget root yet";
        EXPECT_EQ(NqClassFind(k.gadget), nullptr) << k.name;
    }
    ASSERT_TRUE(NqRegisterPackerClass(app));
    ASSERT_TRUE(NqRegisterGadClasses(app));
    for (int call = 0; call < 2; call++)
        for (const Kind &k : KINDS) EXPECT_TRUE(k.reg(app)) << k.name;
    for (const Kind &k : KINDS) {
        ASSERT_NE(NqClassFind(k.gadget), nullptr) << k.name;
        EXPECT_EQ(GadgetTest::installs(k.gadget, k.mapping), 1) << k.name;
    }
    NqAppDelete(app);
}

// The twins show two columns in a row (the disk's Sector below it); the mesh gadget one row.
TEST_F(ShapeMapGadgetTest, PanelsPackTheirFieldsBelowTheMappingWidgets)
{
    struct Case {
        Kind kind;
        std::string layout;
    } cases[] = {
        {CYLINDER, "((Center,B,P1,N1,M1,AS3D,Sector,Start Angle,End Angle,Radius1,Radius2,Depth),(A,C,P2,N2,M2,AE3D))"},
        {DISK,
         "((Center:,B:,P1:,N1:,M1:,AS3D:,Start Angle:,End Angle:,Radius1,Radius2,Depth),(A:,C:,P2:,N2:,M2:,AE3D:)),"
         "Sector"},
        {MESH, "(Points:,Points:,Selected:,)"},
    };
    NqINT base_slaves = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.name);
        clear_selection();
        add_selected(c.kind.mapping);
        NqOBJ *g = show(c.kind.gadget);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(NqHostPropWinGadgetCount(win), 1);
        NqOBJ *packer = nullptr;
        NqGetAttrs(g, NqPRPGADA_Gmanager, &packer, NqTAG_END);
        ASSERT_NE(packer, nullptr);
        if (base_slaves < 0) {
            NqLIST *list = nullptr;
            NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
            base_slaves = 0;
            for (NqNODE *n = list->head; n && n->next; n = n->next) base_slaves++;
            base_slaves -= 1; // the cylinder adds one row
        }
        EXPECT_EQ(layout(packer, (size_t)base_slaves), c.layout);
    }
    // The units: distances, and the angles of the sector.
    clear_selection();
    add_selected(NqCLID_CYLINDERMAPPING);
    ASSERT_NE(show(NqCLID_CYLINDERMAPPROPGADGET), nullptr);
    struct Unit {
        const char *label;
        NqINT tag, unit;
    } units[] = {{"Center", NqVCGA_UnitType, NqUNIU_DISTANCE},   {"AE3D", NqVCGA_UnitType, NqUNIU_DISTANCE},
                 {"Start Angle", NqFLGA_UnitType, NqUNIU_ANGLE}, {"End Angle", NqFLGA_UnitType, NqUNIU_ANGLE},
                 {"Depth", NqFLGA_UnitType, NqUNIU_DISTANCE},    {"Radius1", NqFLGA_UnitType, NqUNIU_DISTANCE}};
    for (const Unit &u : units) EXPECT_EQ(geti(widget(u.label), u.tag), u.unit) << u.label;
    clear_selection();
    add_selected(NqCLID_MESHMAPPING);
    ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
    EXPECT_EQ(geti(own_widgets(1)[0], NqVCGA_UnitType), NqUNIU_DISTANCE);
}

// On two mappings with different values, for every field of both twins: the refresh marks the
// conflict, a click writes nothing, a relative drag moves each from its own value in one undo
// step, and undo restores both and refreshes the open page. Sector writes both at once.
TEST_F(ShapeMapGadgetTest, TwinFieldsEditEverySelectedMappingFromItsOwnValue)
{
    struct Twin {
        Kind kind;
        const Field *fields;
    } twins[] = {{CYLINDER, CYLINDER_FIELDS}, {DISK, DISK_FIELDS}};
    for (const Twin &t : twins) {
        clear_selection();
        NqOBJ *a = add_selected(t.kind.mapping);
        NqOBJ *b = add_selected(t.kind.mapping);
        for (int i = 0; i < 18; i++) {
            const Field &f = t.fields[i];
            SCOPED_TRACE(std::string(t.kind.name) + " " + f.label);
            put(a, f, 1);
            put(b, f, 1);
            ASSERT_NE(show(t.kind.gadget), nullptr);
            NqOBJ *w = widget(f.label);
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(marked(w, f));
            EXPECT_DOUBLE_EQ(shown(w, f), 1.0);
            put(b, f, f.value == CHK ? 0 : 2);
            ASSERT_NE(show(t.kind.gadget), nullptr);
            w = widget(f.label);
            EXPECT_TRUE(marked(w, f)) << "a mixed selection is marked";
            if (f.value == CHK) {
                ASSERT_TRUE(NqHostGadChooseInt(w, 1));
                EXPECT_EQ(value(a, f), 1);
                EXPECT_EQ(value(b, f), 1);
                continue;
            }
            ASSERT_TRUE(NqHostGadPress(w));
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value(a, f), 1.0) << "a click changes nothing";
            EXPECT_DOUBLE_EQ(value(b, f), 2.0);
            const NqINT clicked = undo_steps();
            ASSERT_TRUE(NqHostGadPress(w));
            for (int step = 0; step < 2; step++) {
                const NqVECTOR by = {0.25, 0.25, 0.25};
                ASSERT_TRUE(f.value == VEC ? NqHostGadDragVector(w, &by, TRUE) : NqHostGadDragFloat(w, 0.25, TRUE));
            }
            ASSERT_TRUE(NqHostGadRelease(w));
            EXPECT_DOUBLE_EQ(value(a, f), 1.5);
            EXPECT_DOUBLE_EQ(value(b, f), 2.5);
            EXPECT_EQ(undo_steps(), clicked + 1) << "the drag is one step";
            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
            ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
            EXPECT_DOUBLE_EQ(value(a, f), 1.0);
            EXPECT_DOUBLE_EQ(value(b, f), 2.0);
            w = widget(f.label);
            EXPECT_DOUBLE_EQ(shown(w, f), 1.0) << "the open page is refreshed";
            EXPECT_TRUE(marked(w, f));
        }
    }
}

TEST_F(ShapeMapGadgetTest, ClosingTheWindowMidDragClosesTheUndoStep)
{
    struct Case {
        Kind kind;
        const char *label;
        bool vector;
        size_t from_end; // the mesh's position field has no label: counted from the last widget
    } cases[] = {{CYLINDER, "P2", true, 0}, {DISK, "End Angle:", false, 0}, {MESH, nullptr, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.name);
        clear_selection();
        NqOBJ *a = add_selected(c.kind.mapping);
        add_selected(c.kind.mapping);
        if (c.kind.mapping == NqCLID_MESHMAPPING) NqSendMsgA3(a, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
        ASSERT_NE(show(c.kind.gadget), nullptr);
        NqOBJ *w = c.label ? widget(c.label) : own_widgets(c.from_end)[0];
        const NqINT steps = undo_steps();
        ASSERT_TRUE(NqHostGadPress(w));
        const NqVECTOR by = {1, 1, 1};
        ASSERT_TRUE(c.vector ? NqHostGadDragVector(w, &by, TRUE) : NqHostGadDragFloat(w, 1, TRUE));
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 1) << "the drag holds its step open";
        close_window();
        EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        // (The host journals no change of a mesh's points made by a method: its step is empty.)
        if (c.kind.mapping != NqCLID_MESHMAPPING) {
            EXPECT_EQ(undo_steps(), steps + 1);
        }
    }
}

// A new count is three recorded commands on "NqCurrentPrims"; the macro made of them changes
// the mesh mappings selected in another scene.
TEST_F(ShapeMapGadgetTest, ACountChangeIsRecordedOnTheSelectionAndReplaysInAFreshScene)
{
    struct Case {
        int field; // 0 the U count, 1 the V count
        NqINT count, u, v;
    } cases[] = {{0, 5, 5, 2}, {1, 4, 2, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        clear_selection();
        NqOBJ *mesh = add_selected(NqCLID_MESHMAPPING);
        ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
        NqMacroRecorderClear(recorder);
        NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        ASSERT_TRUE(NqHostGadChooseInt(own_widgets(4)[c.field], c.count));
        NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, "counts", NqTAG_END);
        EXPECT_EQ(recorded(), (std::vector<std::pair<NqINT, std::string>>{{NqOLAYM_LOCKEXCLUSIVE, "NqCurrentPrims"},
                                                                          {NqOLAYM_PERFORMONSELECTED, "NqCurrentPrims"},
                                                                          {NqOLAYM_RELEASE, "NqCurrentPrims"}}));
        const NqINT msg = c.field == 0 ? c.count : 0, msg2 = c.field == 1 ? c.count : 0;
        EXPECT_EQ(tagged_params(NqOLAYM_PERFORMONSELECTED),
                  (std::vector<std::pair<NqINT, NqINT>>{
                      {NqOLAYA_PMethod, NqNUMM_REPARAM}, {NqOLAYA_PMsg, msg}, {NqOLAYA_PMsg2, msg2}}));
        EXPECT_EQ(geti(mesh, NqNUMA_CountU), c.u);
        EXPECT_EQ(geti(mesh, NqNUMA_CountV), c.v);
        EXPECT_EQ(geti(own_widgets(4)[c.field], NqGIA_Number), c.count) << "the page shows the new count";
        // The same commands on a mesh mapping of another scene.
        NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_OBJECTLAYER, NqTAG_END);
        NqSendMsgA(scene, NqRM_REF, NULL);
        NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_MESHMAPPING, NqTAG_END);
        NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, other);
        NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, other);
        NqMacroRecorderSetScene(recorder, NULL, scene);
        EXPECT_EQ(NqMacroRecorderPlay(recorder, "counts"), 3);
        EXPECT_EQ(geti(other, NqNUMA_CountU), c.u);
        EXPECT_EQ(geti(other, NqNUMA_CountV), c.v);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        NqObjectDelete(scene);
    }
    // Without a layer nothing is sent.
    NqOBJ *loose = loose_gadget();
    if (loose) {
        NqMacroRecorderClear(recorder);
        NqSendMsgA3(loose, NqPMESMAPGM_REPARAMU, NULL, NULL, NqIntToWord(6));
        EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
        NqObjectDelete(loose);
    }
}

// A point count typed on the page that no grid may have leaves every selected mesh as it was,
// at once (nothing is allocated or resampled for it).
TEST_F(ShapeMapGadgetTest, ACountOverTheBoundLeavesEveryMesh)
{
    for (NqINT count : {(NqINT)2000000000, (NqINT)100000000}) {
        for (int field = 0; field < 2; field++) {
            SCOPED_TRACE(std::to_string(count) + (field ? " in V" : " in U"));
            clear_selection();
            NqOBJ *a = add_selected(NqCLID_MESHMAPPING), *b = add_selected(NqCLID_MESHMAPPING);
            ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
            ASSERT_TRUE(NqHostGadChooseInt(own_widgets(4)[field], count));
            for (NqOBJ *mesh : {a, b}) {
                EXPECT_EQ(geti(mesh, NqNUMA_CountU), 2);
                EXPECT_EQ(geti(mesh, NqNUMA_CountV), 2);
            }
        }
    }
}

// The counts shown come from the mesh's own counts; two meshes that differ are marked.
TEST_F(ShapeMapGadgetTest, TheCountsShowEachSelectionAndAreMarkedWhenTheyDiffer)
{
    NqOBJ *a = add_selected(NqCLID_MESHMAPPING);
    NqOBJ *b = add_selected(NqCLID_MESHMAPPING);
    NqSendMsgA3(a, NqNUMM_REPARAM, NqIntToWord(3), NqIntToWord(4), NULL);
    NqSendMsgA3(b, NqNUMM_REPARAM, NqIntToWord(3), NqIntToWord(5), NULL);
    ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
    std::vector<NqOBJ *> row = own_widgets(4);
    EXPECT_EQ(geti(row[0], NqGIA_Number), 3);
    EXPECT_EQ(conflict(row[0]), 0);
    EXPECT_EQ(conflict(row[1]), 1);
}

// An index typed into Selected makes that point the only handle of every selected mesh: both
// performs and the selection's change go out under one exclusive lock, and nothing is recorded.
TEST_F(ShapeMapGadgetTest, ChoosingAnIndexSelectsThatPointUnderOneLock)
{
    NqOBJ *a = add_selected(NqCLID_MESHMAPPING);
    NqOBJ *b = add_selected(NqCLID_MESHMAPPING);
    NqSendMsgA3(a, NqPRIMM_SELECTHANDLE, NqIntToWord(0), NULL, NULL);
    ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
    NqMacroRecorderClear(recorder);
    layer_log().clear();
    ASSERT_TRUE(NqHostGadChooseInt(own_widgets(4)[2], 2));
    const std::vector<NqINT> sent = layer_methods();
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(std::vector<NqINT>(sent.begin(), sent.begin() + 5),
              (std::vector<NqINT>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_PERFORMONSELECTED,
                                  -(NqINT)NqOLAYM_SELECTOBJ, NqOLAYM_RELEASE}));
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    for (NqOBJ *o : {a, b}) {
        const unsigned char *selected = nullptr;
        NqGetAttrs(o, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(std::vector<int>(selected, selected + 4), (std::vector<int>{0, 0, 1, 0}));
    }
}

// The position field moves the component its record names (bit 0, 1 or 2); a record naming no
// single component moves all three.
TEST_F(ShapeMapGadgetTest, ThePositionMovesTheComponentTheRecordNames)
{
    struct Case {
        NqINT ordnum;
        std::vector<double> point; // point 1 (at 1, 0, 0) afterwards
    } cases[] = {{0, {5, 0, 0, 1}}, {1, {1, 6, 0, 1}}, {2, {1, 0, 7, 1}}, {-1, {5, 6, 7, 1}}, {3, {5, 6, 7, 1}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ordnum);
        clear_selection();
        NqOBJ *mesh = add_selected(NqCLID_MESHMAPPING);
        NqSendMsgA3(mesh, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
        NqOBJ *g = show(NqCLID_MESHMAPPROPGADGET);
        ASSERT_NE(g, nullptr);
        NqVECTGVAL v = {{5, 6, 7}, c.ordnum, {0, 0, 0}};
        NqSendMsgA3(g, NqPMESMAPGM_SETPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
        EXPECT_EQ(point_of(mesh, 1), c.point);
        const std::vector<NqINT> sent = layer_methods();
        EXPECT_EQ(sent, (std::vector<NqINT>{NqOLAYM_LOCKEXCLUSIVE, NqOLAYM_PERFORMONSELECTED, NqOLAYM_RELEASE}))
            << "a release without a press opens no step";
    }
    // A drag of the field is one undo step.
    clear_selection();
    NqOBJ *mesh = add_selected(NqCLID_MESHMAPPING);
    NqSendMsgA3(mesh, NqPRIMM_SELECTHANDLE, NqIntToWord(1), NULL, NULL);
    ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
    NqOBJ *position = own_widgets(1)[0];
    EXPECT_EQ(geti(position, NqGA_Conflict), 0);
    EXPECT_EQ(getv(position, NqVCGA_Vector).r, 1) << "the selected point is shown";
    const NqINT steps = undo_steps();
    ASSERT_TRUE(NqHostGadPress(position));
    const NqVECTOR by = {1, 1, 1};
    for (int i = 0; i < 2; i++) ASSERT_TRUE(NqHostGadDragVector(position, &by, TRUE));
    ASSERT_TRUE(NqHostGadRelease(position));
    EXPECT_EQ(point_of(mesh, 1), (std::vector<double>{3, 2, 2, 1}));
    std::vector<NqINT> brackets;
    for (NqINT m : layer_methods())
        if (m == NqOLAYM_BEGINATOMARYUNDO || m == NqOLAYM_ENDATOMARYUNDO) brackets.push_back(m);
    EXPECT_EQ(brackets, (std::vector<NqINT>{NqOLAYM_BEGINATOMARYUNDO, NqOLAYM_ENDATOMARYUNDO}));
    EXPECT_EQ(undo_steps(), steps + 1);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_EQ(point_of(mesh, 1), (std::vector<double>{1, 0, 0, 1}));
    // Without a layer the field is shown as conflicting.
    NqOBJ *loose = loose_gadget();
    if (loose) {
        NqVECTGVAL v = {{5, 6, 7}, 0, {0, 0, 0}};
        NqOBJ *loose_position = own_widgets(1)[0]; // the loose gadget's widgets are the window's last
        ASSERT_NE(loose_position, position);
        layer_log().clear();
        EXPECT_NE(NqSendMsgA3(loose, NqPMESMAPGM_SETPOINT, NqIntToWord(NqOGM_GADGETUP), NULL, &v), nullptr);
        EXPECT_EQ(conflict(loose_position), 1);
        EXPECT_TRUE(layer_log().empty());
        NqObjectDelete(loose);
    }
}

// A knot gadget's row becomes the knots of every selected mesh, only on SETKNOTS and only with
// a layer.
TEST_F(ShapeMapGadgetTest, AKnotRowIsWrittenOnSetKnots)
{
    NqOBJ *a = add_selected(NqCLID_MESHMAPPING);
    NqOBJ *b = add_selected(NqCLID_MESHMAPPING);
    NqOBJ *g = show(NqCLID_MESHMAPPROPGADGET);
    ASSERT_NE(g, nullptr);
    auto knots = [](NqOBJ *o, NqINT tag) {
        NqINT count = 0, order = 0;
        const NqFLOAT *k = nullptr;
        NqGetAttrs(o, tag == NqNUMA_KnotsU ? NqNUMA_CountU : NqNUMA_CountV, &count,
                   tag == NqNUMA_KnotsU ? NqNUMA_OrderU : NqNUMA_OrderV, &order, tag, &k, NqTAG_END);
        return k ? std::vector<NqFLOAT>(k, k + count + order) : std::vector<NqFLOAT>{};
    };
    struct Case {
        int method;
        NqINT tag;
    } cases[] = {{NqPMESMAPGM_KNOTSU, NqNUMA_KnotsU}, {NqPMESMAPGM_KNOTSV, NqNUMA_KnotsV}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const std::vector<NqFLOAT> before = knots(a, c.tag);
        ASSERT_FALSE(before.empty());
        std::vector<NqFLOAT> row(before.size());
        for (size_t i = 0; i < row.size(); i++) row[i] = (NqFLOAT)i;
        NqSendMsgA3(g, c.method, NqIntToWord(NqOGM_GADGETUP), NULL, row.data());
        EXPECT_EQ(knots(a, c.tag), before) << "another event writes nothing";
        NqSendMsgA3(g, c.method, NqIntToWord(NqKGM_SETKNOTS), NULL, row.data());
        EXPECT_EQ(knots(a, c.tag), row);
        EXPECT_EQ(knots(b, c.tag), row);
    }
    NqOBJ *loose = loose_gadget();
    if (loose) {
        NqFLOAT row[8] = {0};
        EXPECT_NE(NqSendMsgA3(loose, NqPMESMAPGM_KNOTSU, NqIntToWord(NqKGM_SETKNOTS), NULL, row), nullptr);
        NqObjectDelete(loose);
    }
}

TEST_F(ShapeMapGadgetTest, EachGadgetAsksForARefreshOnItsOwnTagsAndSurvivesNoSelectList)
{
    struct Case {
        Kind kind;
        std::vector<NqINT> own, others;
    } cases[] = {
        {CYLINDER,
         {0,      520500, 520501, 520502, 520503, 520504, 520505, 520506, 520507, 520508,
          520509, 520510, 520511, 520512, 520513, 520517, 520518, 520519, 520520, (NqINT)NqPRIMM_TRANSFORM},
         {520514, 520515, 520516, 520521, 524500, (NqINT)NqNUMA_KnotsU}},
        {DISK,
         {0, 524500, 524505, 524506, 524508, 524509, 524510, 524511, 524517, 524518, 524519, 524520,
          (NqINT)NqPRIMM_TRANSFORM},
         {524514, 524515, 524516, 524521, 520500}},
        {MESH,
         {0, (NqINT)NqNUMA_KnotsU, (NqINT)NqNUMA_KnotsV, (NqINT)NqPRIMA_CountU, (NqINT)NqPRIMA_CountV,
          (NqINT)NqPRIMM_TRANSFORM},
         {(NqINT)NqNUMA_CountU, (NqINT)NqNUMA_Points, 520500}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.name);
        clear_selection();
        add_selected(c.kind.mapping);
        NqOBJ *g = show(c.kind.gadget);
        ASSERT_NE(g, nullptr);
        for (NqINT tag : c.own) EXPECT_TRUE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
        for (NqINT tag : c.others)
            EXPECT_FALSE(NqSendMsgA3(g, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag))) << tag;
        NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no select list: nothing changes
    }
    NqOBJ *g = gadget_of(NqCLID_MESHMAPPROPGADGET);
    EXPECT_EQ(NqSendMsgA3(g, NqWGM_REALIZE, NULL, NULL, NULL), NqIntToWord(TRUE));
}

// Whichever of a gadget's own parts cannot be made, the creation answers NULL and no gadget is
// left in the window (LeakSanitizer sees what is left elsewhere); the widgets made before stay
// with the window, which deletes them.
TEST_F(ShapeMapGadgetTest, AGadgetThatCannotBeMadeLeavesNoGadgetBehind)
{
    add_selected(NqCLID_MESHMAPPING);
    ASSERT_NE(show(NqCLID_MESHMAPPROPGADGET), nullptr);
    NqOBJ *window = nullptr;
    NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
    ASSERT_NE(window, nullptr);
    auto gadgets_in = [](NqOBJ *w) {
        int n = 0;
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *node = rec->children.head; node && node->next; node = node->next)
            n += NqObjectIsOfKind((NqOBJ *)node, NqCLID_PROPERTIESGADGETS);
        return n;
    };
    const int shown = gadgets_in(window);
    FailingParts parts({NqCLID_PACKER, NqCLID_VECTORGADGET, NqCLID_FLOATGADGET, NqCLID_CHECKBOX, NqCLID_CYCLE,
                        NqCLID_SLIDER, NqCLID_LISTLAYERCYCLE, NqCLID_INTEGER});
    // The mapping gadget's parts come first.
    FailingParts::made() = 0;
    NqOBJ *base = (NqOBJ *)NqObjectCreate(NqCLID_MAPPROPGADGET, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
    ASSERT_NE(base, nullptr);
    NqObjectDelete(base);
    const int inherited_parts = FailingParts::made();
    for (const Kind &k : KINDS) {
        SCOPED_TRACE(k.name);
        FailingParts::made() = 0;
        FailingParts::fail_at() = 0;
        NqOBJ *whole = (NqOBJ *)NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END);
        ASSERT_NE(whole, nullptr);
        NqObjectDelete(whole);
        const int parts_made = FailingParts::made();
        EXPECT_GT(parts_made, inherited_parts);
        for (int fail = inherited_parts + 1; fail <= parts_made; fail++) {
            FailingParts::made() = 0;
            FailingParts::fail_at() = fail;
            EXPECT_EQ(NqObjectCreate(k.gadget, NqWGA_Parent, window, NqWGA_Model, layer, NqTAG_END), nullptr) << fail;
            EXPECT_EQ(gadgets_in(window), shown) << "a gadget left in the window, part " << fail;
        }
    }
    FailingParts::fail_at() = 0;
}

// Two mappings that differ in a field: a click (press and release), a press and a loss of focus,
// a loss of focus alone and a refresh write nothing and make no undo step, in the mapping
// gadget's Scope and Priority, the cylinder mapping's Radius1 and the mesh mapping's counts
// (which would re-parametrise every mesh).
TEST_F(ShapeMapGadgetTest, NoEventWithoutAChangeWritesOnTwoMappingsThatDiffer)
{
    enum Type { FLT, INT };
    struct Row {
        const char *what;
        NqCLID mapping, gadget;
        const char *label; // NULL: the first of the last four own widgets (the U count)
        NqINT attribute;
        Type type;
        double first, second;
    };
    const Row rows[] = {
        {"Scope", NqCLID_CYLINDERMAPPING, NqCLID_CYLINDERMAPPROPGADGET, "Scope:", NqMAPA_Scope, FLT, 0.25, 0.75},
        {"Priority", NqCLID_CYLINDERMAPPING, NqCLID_CYLINDERMAPPROPGADGET, "Priority:", NqMAPA_Priority, INT, 1, 2},
        {"Radius1", NqCLID_CYLINDERMAPPING, NqCLID_CYLINDERMAPPROPGADGET, "Radius1", NqCYLMAPA_ALen, FLT, 1, 2},
        {"U count", NqCLID_MESHMAPPING, NqCLID_MESHMAPPROPGADGET, nullptr, NqNUMA_CountU, INT, 4, 6},
    };
    struct Events {
        const char *name;
        void (*run)(NqOBJ *widget, NqOBJ *gadget, NqOBJ *list);
    };
    static const Events events[] = {
        {"press and release",
         [](NqOBJ *w, NqOBJ *, NqOBJ *) {
             NqHostGadPress(w);
             NqHostGadRelease(w);
         }},
        {"press and focus loss",
         [](NqOBJ *w, NqOBJ *, NqOBJ *) {
             NqHostGadPress(w);
             NqHostGadLeave(w);
         }},
        {"focus loss", [](NqOBJ *w, NqOBJ *, NqOBJ *) { NqHostGadLeave(w); }},
        {"refresh, then focus loss",
         [](NqOBJ *w, NqOBJ *g, NqOBJ *list) {
             NqSendMsgA3(g, NqPRPGADM_DOUPDATE, NULL, NULL, list);
             NqHostGadLeave(w);
         }},
    };
    auto put = [](NqOBJ *o, const Row &r, double v) {
        if (r.attribute == NqNUMA_CountU) {
            NqSendMsgA3(o, NqNUMM_REPARAM, NqIntToWord((NqINT)v), NqIntToWord(0), NqIntToWord(0));
        } else if (r.type == INT) {
            NqSetAttrs(o, r.attribute, NqIntToWord((NqINT)v), NqTAG_END);
        } else {
            NqFLOAT f = v;
            NqSetAttrs(o, r.attribute, &f, NqTAG_END);
        }
    };
    auto value = [](NqOBJ *o, const Row &r) {
        return r.type == INT ? (double)geti(o, r.attribute) : getf(o, r.attribute);
    };
    for (const Row &r : rows)
        for (const Events &e : events) {
            SCOPED_TRACE(std::string(r.what) + ": " + e.name);
            close_window();
            clear_selection();
            NqOBJ *a = add_selected(r.mapping), *b = add_selected(r.mapping);
            put(a, r, r.first);
            put(b, r, r.second);
            ASSERT_EQ(value(a, r), r.first);
            ASSERT_EQ(value(b, r), r.second);
            NqOBJ *g = show(r.gadget);
            ASSERT_NE(g, nullptr);
            NqOBJ *w = r.label ? widget(r.label) : own_widgets(4)[0];
            ASSERT_NE(w, nullptr);
            const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
            NqOBJ *list = nullptr;
            NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
            e.run(w, g, list);
            EXPECT_EQ(value(a, r), r.first);
            EXPECT_EQ(value(b, r), r.second);
            EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
            EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
        }
}

// A number typed into Scope, Priority or Radius1 over two mappings that differ: NaN, infinite
// and huge text is refused and writes nothing; a number the field takes reaches both.
TEST_F(ShapeMapGadgetTest, RefusedTextWritesNothingOnTwoMappings)
{
    struct Row {
        const char *label;
        NqINT attribute;
        bool integer;
    } rows[] = {
        {"Scope:", NqMAPA_Scope, false}, {"Priority:", NqMAPA_Priority, true}, {"Radius1", NqCYLMAPA_ALen, false}};
    for (const Row &r : rows)
        for (const char *text : {"nan", "inf", "-inf", "1e300", "2.5e9", "x"}) {
            if (!r.integer && std::string(text) == "2.5e9") continue; // a float field takes it
            SCOPED_TRACE(std::string(r.label) + " '" + text + "'");
            close_window();
            clear_selection();
            NqOBJ *a = add_selected(NqCLID_CYLINDERMAPPING), *b = add_selected(NqCLID_CYLINDERMAPPING);
            NqFLOAT one = 0.25, two = 0.75;
            if (r.integer) {
                NqSetAttrs(a, r.attribute, NqIntToWord(1), NqTAG_END);
                NqSetAttrs(b, r.attribute, NqIntToWord(2), NqTAG_END);
            } else {
                NqSetAttrs(a, r.attribute, &one, NqTAG_END);
                NqSetAttrs(b, r.attribute, &two, NqTAG_END);
            }
            ASSERT_NE(show(NqCLID_CYLINDERMAPPROPGADGET), nullptr);
            NqOBJ *w = widget(r.label);
            const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
            EXPECT_FALSE(NqHostGadType(w, text));
            NqHostGadLeave(w);
            NqHostGadRelease(w);
            if (r.integer) {
                EXPECT_EQ(geti(a, r.attribute), 1);
                EXPECT_EQ(geti(b, r.attribute), 2);
            } else {
                EXPECT_EQ(getf(a, r.attribute), 0.25);
                EXPECT_EQ(getf(b, r.attribute), 0.75);
            }
            EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps);
            // A number the field takes reaches both.
            ASSERT_TRUE(NqHostGadType(w, "0.5") || NqHostGadType(w, "3"));
            NqHostGadLeave(w);
            const double want = r.integer ? 3 : 0.5;
            EXPECT_EQ(r.integer ? geti(a, r.attribute) : getf(a, r.attribute), want);
            EXPECT_EQ(r.integer ? geti(b, r.attribute) : getf(b, r.attribute), want);
        }
}
