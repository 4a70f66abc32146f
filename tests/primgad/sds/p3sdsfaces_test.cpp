// The Faces frame of the subdivision-surface property gadget on real surfaces in a primitive
// layer: the face-material list of all faces versus the selected faces, the face id and the swap
// through the pop-up menu as recorded steps that replay, reordering by drag and drop (a drag
// that is not dropped is freed), and detaching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqgadstandin.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqlistlayer.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqsdsface.h"
#include "nqsystem/nqcursor.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "support/record_bytes.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "p3sdsfaces.h"
#include "support/nqtesthome.h"

namespace {

using Names = std::vector<std::string>;

constexpr NqCLID CLID_FRAMEGADGET = 3391;

// The gadget the frame belongs to: it hands the frame's methods to the frame.
struct Frames {
    p3sds::UVFrame uv;
    p3sds::FacesFrame faces;
    p3sds::SdsFrameHost host;
};
Frames *&current_frames()
{
    static Frames *f = nullptr;
    return f;
}

void *frame_gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = nullptr;
    Frames *f = current_frames();
    if (f && (p3sds::faces_frame_dispatch(f->faces, f->host, method, p1, p2, p3, &answer) ||
              p3sds::uv_frame_dispatch(f->uv, f->host, method, p1, p2, p3, &answer)))
        return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class FacesFrameTest : public ::testing::Test {
  protected:
    NqTestHome home_;
    NqAPP *app = nullptr;
    NqOBJ *prims = nullptr, *recorder = nullptr, *gadget = nullptr, *materials = nullptr;
    NqOBJ *a = nullptr, *b = nullptr, *win = nullptr;
    Frames f{};

    void SetUp() override
    {
        app = NqAppCreate(NULL, NULL, NqAA_AppName, "sdsfacestest", NqTAG_END);
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(NqRegisterSystemClasses(app) && NqRegisterWinClasses(app) && NqRegisterGadClasses(app));
        ASSERT_TRUE(NqRegisterObjClasses(app) && NqRegisterLayerClasses(app) && NqRegisterCodeClasses(app));
        ASSERT_TRUE(p3sds::sds_frames_register_extensions());
        ASSERT_TRUE(NqClassCreate(NqCLID_ROOT, CLID_FRAMEGADGET, frame_gadget_dispatch, 0, NqRCA_Name, "framegadget",
                                  NqTAG_END));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        NqAppSetMacros(app, recorder);
        prims = new_scene();
        NqMacroRecorderSetScene(recorder, NULL, prims);
        gadget = (NqOBJ *)NqObjectCreate(CLID_FRAMEGADGET, NqTAG_END);
        materials = (NqOBJ *)NqObjectCreate(NqCLID_LISTLAYER, NqTAG_END);
        for (const char *name : {"Wood", "Steel", "Glass"})
            NqSendMsgA3(materials, NqOLAYM_INSERT, NULL, NULL,
                        NqObjectCreate(NqCLID_SDSFACEMATERIAL, NqRA_Name, name, NqTAG_END));
        p3sds::sds_frames_init(f.uv, f.faces);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height, NqIntToWord(300),
                                      NqTAG_END);
        ASSERT_NE(win, nullptr);
        f.faces.gad_facemateriallist =
            (NqOBJ *)NqObjectCreate(NqCLID_LISTVIEW, NqWGA_Parent, win, NqWGA_DragSourceObj, gadget,
                                    NqWGA_DragSourceMth, NqIntToWord(NqSUBDIVGDM_DRAGFACEMATERIAL), NqWGA_DropTargetObj,
                                    gadget, NqWGA_CanDropMth, NqIntToWord(NqSUBDIVGDM_CANDROPFACEMATERIAL),
                                    NqWGA_DropMth, NqIntToWord(NqSUBDIVGDM_DROPFACEMATERIAL), NqTAG_END);
        f.faces.gad_faceid = (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, win, NqTAG_END);
        f.faces.gad_selectedface = (NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, win, NqTAG_END);
        f.host.app = app;
        f.host.gadget = gadget;
        f.host.model = prims;
        f.host.materials = materials;
        f.host.cursor_above = (NqOBJ *)NqObjectCreate(NqCLID_CURSOR, NqCURSORA_SystemName, "drop_above", NqTAG_END);
        f.host.cursor_below = (NqOBJ *)NqObjectCreate(NqCLID_CURSOR, NqCURSORA_SystemName, "drop_below", NqTAG_END);
        ASSERT_NE(gadget, nullptr);
        ASSERT_NE(materials, nullptr);
        ASSERT_NE(f.faces.gad_facemateriallist, nullptr);
        ASSERT_NE(f.host.cursor_above, nullptr);
        current_frames() = &f;
        a = add_surface(prims, {{"M1", "M2"}, {"M2", "M3"}, {}});
        b = add_surface(prims, {{"M1"}, {"M3"}, {"M1", "M3"}});
    }
    void TearDown() override
    {
        p3sds::sds_frames_free(f.uv, f.faces, f.host);
        current_frames() = nullptr;
        for (NqOBJ *o :
             {win, f.host.cursor_above, f.host.cursor_below, gadget, materials}) // the window's widgets go with it
            if (o) NqObjectDelete(o);
        NqAppSetMacros(app, NULL); // its reference was the recorder's last
        if (prims) NqObjectDelete(prims);
        NqAppDelete(app);
    }

    static NqOBJ *new_scene()
    {
        NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        NqSendMsgA(scene, NqRM_REF, NULL);
        return scene;
    }

    // A surface of one triangle per entry, in face mode, selected in `scene`; face i carries the
    // face materials materials[i] in that order.
    static NqOBJ *add_surface(NqOBJ *scene, const std::vector<Names> &materials)
    {
        const int n = (int)materials.size();
        std::vector<NqVECTOR> points((size_t)n * 3, NqVECTOR{0, 0, 0});
        std::vector<NqINT> ind((size_t)n * 3);
        std::vector<NqSUBDIVFACE> faces((size_t)n, NqSUBDIVFACE{});
        for (int i = 0; i < n * 3; i++) ind[(size_t)i] = i, points[(size_t)i].r = i;
        for (int i = 0; i < n; i++) faces[(size_t)i].vcount = 3, faces[(size_t)i].vertexindices = &ind[(size_t)i * 3];
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(n * 3), NqSUBDIVA_Points,
                                    points.data(), NqSUBDIVA_FaceCount, NqIntToWord(n), NqSUBDIVA_Faces, faces.data(),
                                    NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
        for (int i = 0; i < n; i++) {
            select_faces(o, std::vector<NqUBYTE>((size_t)n, 0));
            NqUBYTE *sel = nullptr;
            NqGetAttrs(o, NqSUBDIVA_SelectedFaces, &sel, NqTAG_END);
            sel[i] = 1;
            for (const std::string &m : materials[(size_t)i])
                NqSendMsgA3(o, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), (void *)m.c_str(), NULL);
        }
        select_faces(o, std::vector<NqUBYTE>((size_t)n, 0));
        NqSetAttrs(o, NqSUBDIVA_CurrentFaceMaterialName, NULL, NqTAG_END); // attaching made one current
        NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }
    static void select_faces(NqOBJ *o, std::vector<NqUBYTE> sel)
    {
        NqSetAttrs(o, NqSUBDIVA_SelectedFaces, sel.data(), NqTAG_END);
    }
    static Names materials_of(NqOBJ *o, int face)
    {
        Names v;
        NqLIST *l = (NqLIST *)NqSendMsgA3(o, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(face));
        for (NqNODE *n = l ? l->head : nullptr; n && n->next; n = n->next) v.push_back(n->name);
        return v;
    }
    static NqINT geti(NqOBJ *o, NqINT tag)
    {
        NqINT v = -7;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    NqOBJ *sellist(NqOBJ *scene = nullptr) const
    {
        NqOBJ *l = nullptr;
        NqGetAttrs(scene ? scene : prims, NqOLAYA_SelectList, &l, NqTAG_END);
        return l;
    }
    void refresh() { p3sds::faces_frame_refresh(f.faces, f.host, sellist()); }
    Names rows() const
    {
        Names v;
        for (NqNODE *n = f.faces.facematerial_list.head; n->next; n = n->next) v.push_back(n->name);
        return v;
    }
    // The user picks a row: it becomes the current face material, and the refresh follows.
    void choose_row(int row)
    {
        NqSetAttrs(f.faces.gad_facemateriallist, NqMXGA_Active, NqIntToWord(row), NqTAG_END);
        send(NqSUBDIVGDM_SELECTEDFACEMATERIAL, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        update_menu();
    }
    void update_menu() { p3sds::faces_frame_refresh(f.faces, f.host, sellist()); }
    void *send(NqINT method, void *p1, void *p2, void *p3) { return NqSendMsgA3(gadget, method, p1, p2, p3); }
    void record(const char *name, bool on)
    {
        if (on)
            NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        else
            NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, name, NqTAG_END);
    }
};

TEST_F(FacesFrameTest, TheMaterialListShowsAllFacesOrTheSelectedFacesOnly)
{
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a); // faces [M1 M2] [M2 M3] []
    struct Case {
        int selected_only;
        std::vector<NqUBYTE> selection;
        Names rows;
        NqINT conflict;
    } cases[] = {
        {0, {0, 0, 0}, {"M1", "M2", "M3"}, 0}, {1, {1, 1, 0}, {"M1", "M2"}, 1}, {1, {1, 0, 1}, {"M1", "M2"}, 1},
        {1, {0, 1, 0}, {"M2", "M3"}, 0},       {1, {0, 0, 0}, {}, 0},
    };
    for (const Case &c : cases) {
        select_faces(a, c.selection);
        send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(c.selected_only));
        refresh();
        EXPECT_EQ(rows(), c.rows) << c.selected_only << " " << (int)c.selection[0] << (int)c.selection[1];
        EXPECT_EQ(geti(f.faces.gad_facemateriallist, NqGA_Conflict), c.conflict) << c.selected_only;
    }
    // The current face material marks its row and makes it the active one.
    NqSetAttrs(a, NqSUBDIVA_CurrentFaceMaterialName, "M2", NqTAG_END);
    send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(0));
    refresh();
    EXPECT_EQ(geti(f.faces.gad_facemateriallist, NqMXGA_Active), 1);
    EXPECT_EQ(((p3sds::FaceMaterialNode *)f.faces.facematerial_list.head->next)->selected, 1);
    EXPECT_EQ(((p3sds::FaceMaterialNode *)f.faces.facematerial_list.head)->selected, 0);
    // Outside face mode the selected-faces list is disabled in conflict.
    NqSetAttrs(a, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_POINT), NqTAG_END);
    send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    refresh();
    EXPECT_EQ(geti(f.faces.gad_facemateriallist, NqGA_Disabled), 1);
    EXPECT_EQ(geti(f.faces.gad_faceid, NqGA_Disabled), 1);
}

// A press, a loss of focus without typing and a refresh of the Id field, the "selected faces
// only" box or the two UV-editing boxes change nothing: no id or switch is written, no undo step
// made, the list keeps its rows; the entered id and the box's click do.
TEST_F(FacesFrameTest, OnlyAnEnteredIdOrAClickOfTheBoxWrites)
{
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a); // faces [M1 M2] [M2 M3] []
    select_faces(a, {0, 1, 0});
    refresh();
    const Names all = {"M1", "M2", "M3"};
    ASSERT_EQ(rows(), all);
    NqSetAttrs(a, NqSUBDIVA_SelectFaceVertices, NqIntToWord(1), NqSUBDIVA_VertexUVsInFaceMode, NqIntToWord(1),
               NqTAG_END);
    NqINT steps = -1;
    NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
    const std::string before = rtest::record_of(a);
    NqUBYTE bracket = 0; // the gadget's flag: a press opens the bracket its loss of focus closes
    f.host.undo_active = &bracket;
    for (NqINT event : {(NqINT)NqOGM_GADGETDOWN, (NqINT)NqOGM_INACTIVE}) {
        SCOPED_TRACE(event);
        send(NqSUBDIVGDM_FACEID, NqIntToWord(event), NULL, NqIntToWord(7));
        send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(event), NULL, NqIntToWord(1));
        send(NqSUBDIVGDM_SELECTFACEVERTICES, NqIntToWord(event), NULL, NqIntToWord(0));
        send(NqSUBDIVGDM_VERTEXUVSINFACEMODE, NqIntToWord(event), NULL, NqIntToWord(0));
        refresh();
        EXPECT_EQ(rtest::record_of(a), before);
        EXPECT_EQ(rows(), all);
        NqINT now = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &now, NqTAG_END);
        EXPECT_EQ(now, steps);
    }
    EXPECT_EQ(bracket, 0);
    NqINT depth = -1;
    NqGetAttrs(prims, NqOLAYA_UndoDepth, &depth, NqTAG_END);
    EXPECT_EQ(depth, 0) << "no bracket is left open";
    send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    refresh();
    EXPECT_EQ(rows(), (Names{"M2", "M3"}));
    send(NqSUBDIVGDM_FACEID, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(7));
    NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(a, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[1].face_id, 7);
    f.host.undo_active = nullptr;
}

// Two surfaces with different faces: each selected face takes the id, each surface's next id
// follows its own largest; the edit is recorded and replays in another scene.
TEST_F(FacesFrameTest, SettingTheFaceIdIsRecordedAndReplays)
{
    NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(b, NqSUBDIVA_Faces, &faces, NqTAG_END);
    faces[2].face_id = 12; // b's largest, not selected
    select_faces(a, {1, 1, 0});
    select_faces(b, {1, 0, 0});
    refresh();
    EXPECT_EQ(geti(f.faces.gad_faceid, NqGIA_Number), 0);
    record("ids", true);
    send(NqSUBDIVGDM_FACEID, NULL, NULL, NqIntToWord(7));
    record("ids", false);
    NqGetAttrs(a, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[0].face_id, 7);
    EXPECT_EQ(faces[1].face_id, 7);
    EXPECT_EQ(faces[2].face_id, 0);
    EXPECT_EQ(geti(a, NqSUBDIVA_NextFaceId), 8);
    EXPECT_EQ(geti(b, NqSUBDIVA_NextFaceId), 13);
    refresh();
    EXPECT_EQ(geti(f.faces.gad_faceid, NqGIA_Number), 7);
    EXPECT_EQ(geti(f.faces.gad_faceid, NqGA_Conflict), 0);

    NqOBJ *scene = new_scene();
    NqOBJ *c = add_surface(scene, {{}, {}});
    select_faces(c, {0, 1});
    NqMacroRecorderSetScene(recorder, NULL, scene);
    EXPECT_EQ(NqMacroRecorderPlay(recorder, "ids"), 3);
    NqGetAttrs(c, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[0].face_id, 0);
    EXPECT_EQ(faces[1].face_id, 7);
    NqMacroRecorderSetScene(recorder, NULL, prims);
    NqObjectDelete(scene);
}

TEST_F(FacesFrameTest, TheMenuListsTheSceneMaterialsAndSwappingIsRecordedAndReplays)
{
    refresh();
    EXPECT_EQ(f.faces.facematerials_menu, nullptr) << "no row chosen, no menu";
    choose_row(0); // M1
    ASSERT_NE(f.faces.facematerials_menu, nullptr);
    ASSERT_EQ(f.faces.facemenuitemcnt, 5);
    Names items;
    for (int i = 0; i < 6; i++)
        items.push_back(f.faces.facematerials_newmenu[i].text == NqNM_BAR ? "--"
                        : f.faces.facematerials_newmenu[i].text           ? f.faces.facematerials_newmenu[i].text
                                                                          : "(end)");
    EXPECT_EQ(items, (Names{"Detach", "--", "Wood", "Steel", "Glass", "(end)"}));
    EXPECT_EQ(f.faces.facematerials_newmenu[3].id, 3 + 1238);
    update_menu(); // rebuilt: the items are not added twice
    EXPECT_EQ(f.faces.facemenuitemcnt, 5);

    record("swap", true);
    send(NqSUBDIVGDM_SWAPMATERIAL, NULL, NULL, NqIntToWord(3)); // "Steel"
    record("swap", false);
    EXPECT_EQ(materials_of(a, 0), (Names{"Steel", "M2"}));
    EXPECT_EQ(materials_of(b, 2), (Names{"Steel", "M3"}));
    send(NqSUBDIVGDM_SWAPMATERIAL, NULL, NULL, NqIntToWord(9)); // no such item: nothing
    EXPECT_EQ(materials_of(b, 0), (Names{"Steel"}));

    NqOBJ *scene = new_scene();
    NqOBJ *c = add_surface(scene, {{"M1", "M9"}});
    NqMacroRecorderSetScene(recorder, NULL, scene);
    EXPECT_EQ(NqMacroRecorderPlay(recorder, "swap"), 3);
    EXPECT_EQ(materials_of(c, 0), (Names{"Steel", "M9"}));
    NqMacroRecorderSetScene(recorder, NULL, prims);
    NqObjectDelete(scene);
}

// Rows M1 M2 M3 (all faces): a drop in the upper half of a row goes before it, in the lower half
// after it; a drop that would change nothing is refused and its drag object freed.
TEST_F(FacesFrameTest, ADropBeforeOrAfterARowReorders)
{
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a);
    refresh();
    ASSERT_EQ(rows(), (Names{"M1", "M2", "M3"}));
    const int ROW = NQ_LISTVIEW_ROWHEIGHT;
    struct Case {
        int from, y;
        NqOBJ *cursor;
        int dropped;
        Names face0;
    } cases[] = {
        {0, ROW + 2, nullptr, 0, {"M1", "M2"}},                   // M1 is already before M2
        {0, 2, nullptr, 0, {"M1", "M2"}},                         // onto itself
        {0, 5 * ROW, nullptr, 0, {"M1", "M2"}},                   // below the rows
        {0, ROW + ROW - 2, f.host.cursor_below, 1, {"M2", "M1"}}, // after M2
        {1, 2, f.host.cursor_above, 1, {"M1", "M2"}},             // M2 before M1 again
    };
    for (const Case &c : cases) {
        refresh();
        choose_row(c.from);
        NqOBJ *cursor = nullptr;
        EXPECT_EQ(NqHostListViewDragDrop(f.faces.gad_facemateriallist, f.faces.gad_facemateriallist, c.y, 1, &cursor),
                  c.dropped)
            << c.from << " " << c.y;
        EXPECT_EQ(cursor, c.cursor) << c.from << " " << c.y;
        EXPECT_EQ(materials_of(a, 0), c.face0) << c.from << " " << c.y;
    }
    // A drag that ends nowhere: the object is freed (LeakSanitizer watches).
    choose_row(0);
    EXPECT_EQ(NqHostListViewDragDrop(f.faces.gad_facemateriallist, NULL, 0, 1, NULL), 0);
    // Dropping something that is not a face material is refused and left alone.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_CURSOR, NqCURSORA_SystemName, "x", NqTAG_END);
    EXPECT_EQ(send(NqSUBDIVGDM_DROPFACEMATERIAL, other, NqIntToWord(2), NULL), nullptr);
    NqObjectDelete(other);
}

TEST_F(FacesFrameTest, DetachRemovesTheChosenMaterialFromAllOrTheSelectedFaces)
{
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a);
    refresh();
    choose_row(1); // M2
    send(NqSUBDIVGDM_DETACHFACEMATERIAL, NULL, NULL, NULL);
    EXPECT_EQ(materials_of(a, 0), (Names{"M1"}));
    EXPECT_EQ(materials_of(a, 1), (Names{"M3"}));
    EXPECT_EQ(materials_of(b, 0), (Names{"M1"})) << "b is not selected";

    select_faces(a, {0, 1, 0});
    send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(1));
    refresh();
    ASSERT_EQ(rows(), (Names{"M3"}));
    choose_row(0);
    send(NqSUBDIVGDM_DETACHFACEMATERIAL, NULL, NULL, NULL);
    EXPECT_EQ(materials_of(a, 1), (Names{}));
    // Without a chosen row nothing is detached.
    refresh();
    send(NqSUBDIVGDM_SELECTEDFACESONLY, NqIntToWord(NqOGM_GADGETUP), NULL, NqIntToWord(0));
    refresh();
    NqSetAttrs(f.faces.gad_facemateriallist, NqMXGA_Active, NqIntToWord(-1), NqTAG_END);
    send(NqSUBDIVGDM_DETACHFACEMATERIAL, NULL, NULL, NULL);
    EXPECT_EQ(materials_of(a, 0), (Names{"M1"}));
}

// "UV" shows the current face material's UV at the selected corners of the selected faces and
// writes the edited component there, a drag inside one undo bracket.
TEST_F(FacesFrameTest, TheUVOfTheSelectedCornersIsShownAndEdited)
{
    NqUBYTE undo_active = 0;
    f.host.undo_active = &undo_active;
    f.faces.gad_faceuv = (NqOBJ *)NqObjectCreate(NqCLID_VECTORGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(f.faces.gad_faceuv, nullptr);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, a);
    select_faces(a, {1, 0, 0});
    NqSetAttrs(a, NqSUBDIVA_CurrentFaceMaterialName, "M2", NqTAG_END);
    std::vector<NqUBYTE> corners(9, 0);
    corners[0] = corners[1] = 1;
    NqSetAttrs(a, NqSUBDIVA_SelectedFaceVertices, corners.data(), NqTAG_END);
    NqVECTGVAL v = {};
    v.value = NqVECTOR{0.5, 9, 9};
    v.ordnum = 0; // U only
    send(NqSUBDIVGDM_FACEUV, NqIntToWord(NqOGM_GADGETDOWN), NULL, &v);
    EXPECT_EQ(undo_active, 1);
    send(NqSUBDIVGDM_FACEUV, NqIntToWord(NqVALGAD_DRAG), NULL, &v);
    send(NqSUBDIVGDM_FACEUV, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
    EXPECT_EQ(undo_active, 0);
    refresh();
    NqVECTOR shown = {-1, -1, -1};
    NqGetAttrs(f.faces.gad_faceuv, NqVCGA_Vector, &shown, NqTAG_END);
    EXPECT_DOUBLE_EQ(shown.r, 0.5);
    EXPECT_DOUBLE_EQ(shown.s, 0);
    EXPECT_EQ(geti(f.faces.gad_faceuv, NqVCGA_ConflictX), 0);
    corners[2] = 1; // a corner whose U was not written
    NqSetAttrs(a, NqSUBDIVA_SelectedFaceVertices, corners.data(), NqTAG_END);
    refresh();
    EXPECT_EQ(geti(f.faces.gad_faceuv, NqVCGA_ConflictX), 1);
    EXPECT_EQ(geti(f.faces.gad_faceuv, NqVCGA_ConflictY), 0);
    f.host.model = nullptr; // no layer: a conflict, nothing written
    send(NqSUBDIVGDM_FACEUV, NqIntToWord(NqOGM_GADGETUP), NULL, &v);
    EXPECT_EQ(geti(f.faces.gad_faceuv, NqGA_Conflict), 1);
    f.host.model = prims;
}

// Each edit of the Faces frame on two selected surfaces is one undo step: undo gives both their
// saved records back, redo the edited ones.
TEST_F(FacesFrameTest, EachEditIsOneUndoStepThatRestoresBothSurfaces)
{
    for (const char *name : {"swap", "detach", "face id", "move after the next row"}) {
        SCOPED_TRACE(name);
        const std::string edit = name;
        // What the edit starts from: the faces picked, the row chosen (a recorded edit of its own).
        if (edit == "face id") {
            select_faces(a, {1, 1, 0});
            select_faces(b, {1, 0, 0});
        }
        refresh();
        if (edit != "face id") choose_row(edit == "detach" ? 1 : 0);
        const std::string before_a = rtest::record_of(a), before_b = rtest::record_of(b);
        NqINT steps = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &steps, NqTAG_END);
        if (edit == "swap")
            send(NqSUBDIVGDM_SWAPMATERIAL, NULL, NULL, NqIntToWord(3));
        else if (edit == "detach")
            send(NqSUBDIVGDM_DETACHFACEMATERIAL, NULL, NULL, NULL);
        else if (edit == "face id")
            send(NqSUBDIVGDM_FACEID, NULL, NULL, NqIntToWord(7));
        else
            NqHostListViewDragDrop(f.faces.gad_facemateriallist, f.faces.gad_facemateriallist,
                                   2 * NQ_LISTVIEW_ROWHEIGHT - 2, 1, NULL);
        NqINT now = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &now, NqTAG_END);
        const std::string after_a = rtest::record_of(a), after_b = rtest::record_of(b);
        ASSERT_TRUE(after_a != before_a || after_b != before_b) << "the edit changed something";
        ASSERT_EQ(now, steps + 1) << "one edit, one undo step";
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
        EXPECT_EQ(rtest::record_of(a), before_a);
        EXPECT_EQ(rtest::record_of(b), before_b);
        ASSERT_EQ(NqHostLayerRedo(prims), 1);
        EXPECT_EQ(rtest::record_of(a), after_a);
        EXPECT_EQ(rtest::record_of(b), after_b);
        ASSERT_NE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL), nullptr);
    }
}

// The texture's file name is copied into a buffer of fixed size: a name that fits is attached to
// the selected faces as an image, a longer one is refused, never cut.
TEST_F(FacesFrameTest, AttachingATextureTakesOnlyAFileNameThatFits)
{
    f.faces.gad_facetexture = (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(f.faces.gad_facetexture, nullptr);
    select_faces(a, {0, 0, 1});
    select_faces(b, {1, 0, 0});
    const std::string fits(255, 'w'), too_long(256, 'x');
    struct Case {
        std::string file;
        Names face_a2, face_b0;
    } cases[] = {
        {"", {}, {"M1"}},
        {too_long, {}, {"M1"}},
        {fits, {fits}, {"M1", fits}},
    };
    for (const Case &c : cases) {
        NqSetAttrs(f.faces.gad_facetexture, NqFLA_File, c.file.c_str(), NqTAG_END);
        send(NqSUBDIVGDM_ATTACHFACETEXTURE, NULL, NULL, NULL);
        EXPECT_EQ(materials_of(a, 2), c.face_a2) << c.file.size();
        EXPECT_EQ(materials_of(b, 0), c.face_b0) << c.file.size();
    }
    NqLIST *l = (NqLIST *)NqSendMsgA3(a, NqSUBDIVM_GETFACEMATERIALLIST, NULL, NULL, NqIntToWord(2));
    EXPECT_EQ(((NqFACEMATERIAL *)l->head)->flags & NqFACEMATF_IMAGE, NqFACEMATF_IMAGE);
}

} // namespace
