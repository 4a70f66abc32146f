// The subdivision-surface tool bar's refresh: which buttons and menu items it enables, the action
// and tip it picks for each multi-operation button, the resolution and rounding cycles, and which
// changes call for it; on host subdivision surfaces selected in the primitive layer.
#include <string.h>

#include <string>
#include <vector>

#include "nqobj/nqsubdiv.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqmx.h"
#include "s3sdsquery.h"
#include "s3subdivdata.h"
#include "sdsgad/s3subdiv.h"
#include "support/selgad_fixture.h"

using namespace stest;

namespace {

// Fixture that gives each test one tool bar created on the fixture's primitive layer and current
// layer. A test builds its selection with add_sds, calls refresh to make the bar read it, then
// checks the gadgets and action fields reached through data().
class SdsRefresh : public SelGadTest {
  protected:
    NqOBJ *bar = nullptr;

    void SetUp() override
    {
        SelGadTest::SetUp();
        // The class has to be registered before an object can be created by its ID. A failed
        // ASSERT here skips the test body but not TearDown.
        ASSERT_TRUE(NqRegisterSubDivisionToolGadgetClass(app));
        bar = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                      NqPTGA_Layer, curlayer, NqTAG_END);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override
    {
        // The bar is still null when set-up stopped before creating it. It goes before the base
        // tear-down because it was created with the fixture's window as parent and refers to its
        // layers.
        if (bar) NqObjectDelete(bar);
        SelGadTest::TearDown();
    }

    // Looks the bar up on every call instead of caching the pointer, since a test may replace the
    // bar and with it the instance data.
    NqSUBDIVTOOLDATA *data() const { return s3subdiv::data_of(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), bar); }

    // A selected surface in point-edit mode over nine points: an unselected pentagon 0-4 (edge
    // slots 0-4), a quad 4-5-6-7 (5-8) and a triangle 7-8-0 (9-11).
    NqOBJ *add_sds(NqINT resolution, const std::string &vertices = "", const std::string &edges = "",
                   const std::string &faces = "", bool edit = true)
    {
        // These arrays live only for this call, while the surface is used long after it returns.
        std::vector<NqVECTOR> pts(9);
        // The x coordinate equals the index, so the nine points are distinct; y alternates between
        // 0 and 1 and z stays 0.
        for (int i = 0; i < 9; i++) pts[i] = NqVECTOR{(double)i, (double)(i % 2), 0};
        // The faces share the vertices 0, 4 and 7 but no edge, so the 5 + 4 + 3 = 12 edge slots
        // stand for 12 different edges. The slots of a face start at the number of sides of the
        // faces before it: 0, 5 and 9.
        NqINT pentagon[] = {0, 1, 2, 3, 4}, quad[] = {4, 5, 6, 7}, triangle[] = {7, 8, 0};
        NqSUBDIVFACE recs[] = {{5, pentagon, nullptr, nullptr, nullptr, 0},
                               {4, quad, nullptr, nullptr, nullptr, 0},
                               {3, triangle, nullptr, nullptr, nullptr, 0}};
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, W(9), NqSUBDIVA_Points, pts.data(),
                                           NqSUBDIVA_FaceCount, W(3), NqSUBDIVA_Faces, recs, NqTAG_END);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_NE(o, nullptr);
        // Each string holds one character per element, '1' for selected. The selections, the
        // resolution and the edit mode are all in place before the layer gets the surface.
        set_flags(o, NqSUBDIVA_SelectedVertices, vertices);
        set_flags(o, NqSUBDIVA_SelectedEdges, edges);
        set_flags(o, NqSUBDIVA_SelectedFaces, faces);
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(resolution), NqTAG_END);
        NqSendMsgA3(o, NqPRIMM_SETEDIT, NULL, NULL, W(edit));
        NqSendMsgA(prims, NqOLAYM_INSERT, o);
        // Adds to the selection, so a second call gives the bar two selected surfaces, in the
        // order in which they were added.
        NqSendMsgA(prims, NqOLAYM_SELECTOBJ, o);
        return o;
    }

    // Sets one selection attribute from a string of '0' and '1'. An empty string leaves the
    // attribute alone, which is not the same as "0": that one sends an array with every flag
    // clear.
    static void set_flags(NqOBJ *o, NqINT tag, const std::string &flags)
    {
        if (flags.empty()) return;
        // Sixteen bytes cover the largest case, the 12 edge slots, and a string must not be longer
        // than that. Elements beyond the end of the string stay unselected, so "1" selects element
        // 0 alone.
        std::vector<NqUBYTE> bytes(16, 0);
        for (size_t i = 0; i < flags.size(); i++) bytes[i] = flags[i] == '1';
        NqSetAttrs(o, tag, bytes.data(), NqTAG_END);
    }

    // Sends the update message directly. The tests call this after each change and before reading
    // a gadget.
    void refresh() { NqSendMsgA3(bar, NqRM_UPDATE, NULL, NULL, NULL); }

    // A cycle shows its disabled mark by its member.
    static bool disabled(NqOBJ *w)
    {
        // Where there is no member, the gadget's own attribute is read, so one helper serves
        // buttons and cycles alike.
        NqOBJ *member = NqHostMxSuperMember(w);
        return layer_int_of(member ? member : w, NqGA_Disabled) != 0;
    }
    static std::string tip(NqOBJ *w) { return text_of(w, NqGA_ToolTip); }

    // Whether the item `id` of the pop-up menu of `button` is ghosted (-1: no such item).
    static int ghosted(NqOBJ *button, NqINT id)
    {
        // Stays null if the attribute is not filled in. The result is then -1, as for an absent
        // item, so that a missing menu can't pass for an enabled or a ghosted item.
        NqOBJ *menu = nullptr;
        NqGetAttrs(button, NqOGA_LeftPopupMenu, &menu, NqTAG_END);
        const NqNewMenu *items = nullptr;
        if (menu) NqGetAttrs(menu, NqMENUA_Items, &items, NqTAG_END);
        // The item array has no count and ends at the NqNM_END entry. The first item with the id
        // decides.
        for (const NqNewMenu *i = items; i && i->type != NqNM_END; i++)
            if (i->id == id) return (i->flags & NqMENUF_GHOSTED) != 0;
        return -1;
    }
};

// With an empty selection the refresh has to disable each of the listed buttons, and the
// resolution cycle falls back to its object entry without a conflict mark.
TEST_F(SdsRefresh, NothingSelectedDisablesEveryButton)
{
    // The refresh is explicit, so the states below are those it computed and not those the gadgets
    // were created with.
    refresh();
    NqSUBDIVTOOLDATA *d = data();
    NqOBJ *buttons[] = {d->gad_add,
                        d->gad_destroyface,
                        d->gad_merge,
                        d->gad_subdivide,
                        d->gad_subdivideface,
                        d->gad_extrude,
                        d->gad_splitedge,
                        d->gad_separatefaces,
                        d->gad_delete,
                        d->gad_mergeobjects,
                        d->gad_hide_show,
                        d->gad_duplicate,
                        d->gad_bevel,
                        d->gad_flipface,
                        d->gad_divideface,
                        d->gad_tunnel,
                        d->gad_facetool,
                        d->gad_smoothen_flatten,
                        d->gad_trianglestoquads,
                        d->gad_invert,
                        d->gad_joinfaces,
                        d->gad_fillholes,
                        d->gad_crease,
                        d->gad_unwrapgeometry,
                        d->gad_unwrapuv,
                        d->gad_defaultuv,
                        d->gad_uvset,
                        d->gad_duplicateandmirror,
                        d->gad_weld,
                        d->gad_flatten,
                        d->gad_symmetry,
                        d->gad_uvfromview,
                        d->gad_sharpness};
    for (size_t i = 0; i < sizeof buttons / sizeof buttons[0]; i++) {
        // Stops at a missing gadget before disabled() is asked about it; the printed index tells
        // which entry of the list it was.
        ASSERT_NE(buttons[i], nullptr) << i;
        EXPECT_TRUE(disabled(buttons[i])) << i;
    }
    // Entry 3 is the object entry. The entries for surfaces being edited are compared directly
    // with the NqSUBDIVRES values in the other tests.
    EXPECT_EQ(layer_int_of(d->gad_resolution, NqMXGA_Active), 3) << "object";
    EXPECT_EQ(layer_int_of(d->gad_resolution, NqGA_Conflict), 0);
}

TEST_F(SdsRefresh, ObjectModeKeepsTheQueryButtonsOnly)
{
    // All three faces are selected and the resolution is that of faces, but edit mode is off. The
    // buttons of the first list are therefore disabled for want of edit mode, not for want of
    // selected faces.
    add_sds(NqSUBDIVRES_FACE, "", "", "111", false);
    refresh();
    NqSUBDIVTOOLDATA *d = data();
    for (NqOBJ *w : {d->gad_add, d->gad_extrude, d->gad_merge, d->gad_duplicate, d->gad_facetool, d->gad_sharpness})
        EXPECT_TRUE(disabled(w));
    for (NqOBJ *w : {d->gad_subdivide, d->gad_divideface, d->gad_joinfaces, d->gad_fillholes, d->gad_invert,
                     d->gad_crease, d->gad_weld, d->gad_symmetry, d->gad_defaultuv})
        EXPECT_FALSE(disabled(w));
    // The cycle shows the object entry although the surface itself is set to face resolution.
    EXPECT_EQ(layer_int_of(d->gad_resolution, NqMXGA_Active), 3);
}

// Two surfaces in edit mode disagree about the resolution. The cycle shows that of the one added
// first, edges, and raises its conflict mark.
TEST_F(SdsRefresh, MixedResolutionsShowTheFirstWithAConflict)
{
    add_sds(NqSUBDIVRES_EDGE, "", "1");
    add_sds(NqSUBDIVRES_FACE, "", "", "1");
    refresh();
    EXPECT_EQ(layer_int_of(data()->gad_resolution, NqMXGA_Active), NqSUBDIVRES_EDGE);
    EXPECT_EQ(layer_int_of(data()->gad_resolution, NqGA_Conflict), 1);
    EXPECT_TRUE(disabled(data()->gad_sharpness)) << "sharpness refuses mixed resolutions";
}

// Each multi-operation button picks its action and tip by the operations its queries allow.
struct Pick {
    // Printed with each failed expectation, since all rows run in the same test.
    const char *what;
    NqINT resolution;
    // Selection strings as add_sds takes them.
    const char *vertices, *edges, *faces;
    // Pointers to members let a row name the button and the action field it is about. They are
    // applied to the instance data of whichever bar exists when the row runs.
    NqOBJ *NqSUBDIVTOOLDATA::*button;
    int NqSUBDIVTOOLDATA::*action;
    // An action constant, or plain 1 or 0 for the fields extrude_face and bevel_edge, where 1
    // means faces or edges and 0 means vertices.
    int expected_action;
    // A string number, turned into text by s3subdiv::text when compared.
    int expected_tip;
};

TEST_F(SdsRefresh, GroupsPickTheirActionAndTip)
{
    // Where a row allows two operations, its expected action tells which one wins: faces over
    // vertices for extrude, edges over vertices for bevel, connecting edges over adding one, whole
    // over local smoothing. The row that connects edges selects vertices 4 and 6, opposite corners
    // of the quad with no edge between them, and edge slots 0 and 8, the pentagon's first side and
    // the quad's last.
    const Pick picks[] = {
        {"extrude faces or vertices", NqSUBDIVRES_FACE, "", "", "010", &NqSUBDIVTOOLDATA::gad_extrude,
         &NqSUBDIVTOOLDATA::extrude_face, 1, S3SDIVSTR_EXTRUDEBOTH_TIP},
        {"extrude faces only", NqSUBDIVRES_FACE, "000000000", "", "010", &NqSUBDIVTOOLDATA::gad_extrude,
         &NqSUBDIVTOOLDATA::extrude_face, 1, S3SDIVSTR_EXTRUDEFACE_TIP},
        {"extrude vertices only", NqSUBDIVRES_POINT, "100000000", "", "", &NqSUBDIVTOOLDATA::gad_extrude,
         &NqSUBDIVTOOLDATA::extrude_face, 0, S3SDIVSTR_EXTRUDEVERTEX_TIP},
        {"bevel edges only", NqSUBDIVRES_EDGE, "", "1", "", &NqSUBDIVTOOLDATA::gad_bevel, &NqSUBDIVTOOLDATA::bevel_edge,
         1, S3SDIVSTR_BEVELEDGE_TIP},
        {"bevel both", NqSUBDIVRES_EDGE, "1", "1", "", &NqSUBDIVTOOLDATA::gad_bevel, &NqSUBDIVTOOLDATA::bevel_edge, 1,
         S3SDIVSTR_BEVELBOTH_TIP},
        {"bevel vertices only", NqSUBDIVRES_POINT, "1", "", "", &NqSUBDIVTOOLDATA::gad_bevel,
         &NqSUBDIVTOOLDATA::bevel_edge, 0, S3SDIVSTR_BEVELVERTEX_TIP},
        {"add: connect and add edge", NqSUBDIVRES_EDGE, "000010100", "100000001", "", &NqSUBDIVTOOLDATA::gad_add,
         &NqSUBDIVTOOLDATA::add_action, NqADDACTION_CONNECTEDGES, S3SDIVSTR_ADDBOTH_TIP},
        {"add: face only", NqSUBDIVRES_POINT, "111000000", "", "", &NqSUBDIVTOOLDATA::gad_add,
         &NqSUBDIVTOOLDATA::add_action, NqADDACTION_FACE, S3SDIVSTR_ADDFACE_TIP},
        {"add: edge only", NqSUBDIVRES_EDGE, "000010100", "", "", &NqSUBDIVTOOLDATA::gad_add,
         &NqSUBDIVTOOLDATA::add_action, NqADDACTION_EDGE, S3SDIVSTR_ADDEDGE_TIP},
        {"merge: faces", NqSUBDIVRES_FACE, "", "", "011", &NqSUBDIVTOOLDATA::gad_merge, &NqSUBDIVTOOLDATA::merge_action,
         NqMERGEACTION_FACES, S3SDIVSTR_MERGEFACES_TIP},
        {"merge: edges", NqSUBDIVRES_EDGE, "", "11", "", &NqSUBDIVTOOLDATA::gad_merge, &NqSUBDIVTOOLDATA::merge_action,
         NqMERGEACTION_EDGES, S3SDIVSTR_MERGEEDGES_TIP},
        {"merge: vertices", NqSUBDIVRES_POINT, "11", "", "", &NqSUBDIVTOOLDATA::gad_merge,
         &NqSUBDIVTOOLDATA::merge_action, NqMERGEACTION_VERTICES, S3SDIVSTR_MERGEVERTICES_TIP},
        {"delete selected", NqSUBDIVRES_POINT, "1", "", "", &NqSUBDIVTOOLDATA::gad_delete,
         &NqSUBDIVTOOLDATA::delete_action, NqDELETEACTION_DELETESELECTED, S3SDIVSTR_DELETESELECTED_TIP},
        {"delete orphans", NqSUBDIVRES_POINT, "0", "", "", &NqSUBDIVTOOLDATA::gad_delete,
         &NqSUBDIVTOOLDATA::delete_action, NqDELETEACTION_DELETEORPHANVERTICES, S3SDIVSTR_DELETEORPHANVERTICES_TIP},
        {"flip regions", NqSUBDIVRES_POINT, "", "", "", &NqSUBDIVTOOLDATA::gad_flipface, &NqSUBDIVTOOLDATA::flip_action,
         NqFLIPACTION_REGIONS, S3SDIVSTR_FLIPREGIONS_TIP},
        {"hide selected", NqSUBDIVRES_FACE, "", "", "1", &NqSUBDIVTOOLDATA::gad_hide_show,
         &NqSUBDIVTOOLDATA::hideshow_action, NqHIDESHOWACTION_HIDESELECTEDFACES, S3SDIVSTR_HIDESELECTEDFACES_TIP},
        {"smooth whole or locally", NqSUBDIVRES_FACE, "", "", "1", &NqSUBDIVTOOLDATA::gad_subdivide,
         &NqSUBDIVTOOLDATA::subdivide_action, NqSUBDIVIDEACTION_WHOLE, S3SDIVSTR_SUBDIVIDEBOTH_TIP},
        {"uv set: cubic", NqSUBDIVRES_POINT, "", "", "", &NqSUBDIVTOOLDATA::gad_uvset, &NqSUBDIVTOOLDATA::uvset_action,
         NqUVSETACTION_CUBIC, S3SDIVSTR_CUBICUVSETS_TIP},
    };
    for (const Pick &p : picks) {
        // Each row starts from a new scene and a new bar. A bar keeps its last action when a group
        // is disabled, so a reused one could show the action of an earlier row.
        new_scene();
        NqObjectDelete(bar);
        bar = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                      NqPTGA_Layer, curlayer, NqTAG_END);
        // If creation fails, the test ends here with bar null, which TearDown accepts.
        ASSERT_NE(bar, nullptr);
        add_sds(p.resolution, p.vertices, p.edges, p.faces);
        refresh();
        NqSUBDIVTOOLDATA *d = data();
        // The member access in p.action binds tighter than ->*, so this reads the field that the
        // row names from the bar's data.
        EXPECT_EQ(d->*p.action, p.expected_action) << p.what;
        EXPECT_EQ(tip(d->*p.button), s3subdiv::text(p.expected_tip)) << p.what;
        // Rules out an action and tip that are merely left over on a disabled button.
        EXPECT_FALSE(disabled(d->*p.button)) << p.what;
    }
}

TEST_F(SdsRefresh, MenusGhostTheRefusedOperations)
{
    // Vertices 0 and 1 at point resolution allow merging vertices, but neither faces nor edges.
    add_sds(NqSUBDIVRES_POINT, "11");
    refresh();
    NqOBJ *merge = data()->gad_merge;
    // Compared with exactly 1 and 0, because ghosted() answers -1 for an item it does not find,
    // which would count as true.
    EXPECT_EQ(ghosted(merge, NqSUBDIVTGM_MERGEFACES), 1);
    EXPECT_EQ(ghosted(merge, NqSUBDIVTGM_MERGEEDGES), 1);
    EXPECT_EQ(ghosted(merge, NqSUBDIVTGM_MERGEVERTICES), 0);
    // Spelled out here, while the table of picks compares with the string lookup. This ties the
    // string number to its wording as well.
    EXPECT_EQ(tip(merge), "Merge selected vertices");
}

// A group that no operation allows keeps what it showed, disabled.
TEST_F(SdsRefresh, ADisabledGroupKeepsItsActionAndTip)
{
    // The selected quad enables the extrude group first, so that there is an action and a tip to
    // keep.
    NqOBJ *o = add_sds(NqSUBDIVRES_FACE, "", "", "010");
    refresh();
    NqSUBDIVTOOLDATA *d = data();
    EXPECT_EQ(tip(d->gad_extrude), s3subdiv::text(S3SDIVSTR_EXTRUDEBOTH_TIP));
    // The surface stays in the layer but is no longer selected, so the next refresh finds nothing
    // to work on.
    NqSendMsgA(prims, NqOLAYM_UNSELECTOBJ, o);
    refresh();
    EXPECT_TRUE(disabled(d->gad_extrude));
    // Still 1, the value for faces that the first refresh picked.
    EXPECT_EQ(d->extrude_face, 1);
    EXPECT_EQ(tip(d->gad_extrude), s3subdiv::text(S3SDIVSTR_EXTRUDEBOTH_TIP));
}

// At face resolution the rounding asked is that of the selected faces' corners, counted over every
// face before them.
TEST_F(SdsRefresh, RoundingShowsTheSelectedFacesEdges)
{
    // The edge flags cover slots 5 to 11, the four sides of the quad and the three of the
    // triangle.
    NqOBJ *o = add_sds(NqSUBDIVRES_EDGE, "1", "000001111111"); // a selected vertex allows the rounding
    // The surface is changed by a direct message here, so the test holds the layer's exclusive
    // lock around it and releases it before the refresh.
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NULL, W(NqSDSEDGESHARPNESS_SHARP), NULL);
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // The quad and the triangle own slots 5-8 and 9-11, exactly the seven made sharp. Counting
    // that left out the pentagon would start at slot 0 and meet rounded edges.
    set_flags(o, NqSUBDIVA_SelectedFaces, "011");
    NqSetAttrs(o, NqSUBDIVA_SelectResolution, W(NqSUBDIVRES_FACE), NqTAG_END);
    refresh();
    NqOBJ *cycle = data()->gad_sharpness;
    EXPECT_EQ(layer_int_of(cycle, NqMXGA_Active), NqSDSEDGESHARPNESS_SHARP);
    EXPECT_EQ(layer_int_of(cycle, NqGA_Conflict), 0) << "the pentagon's edges 0-4 are not asked";
    EXPECT_FALSE(disabled(cycle));

    // The pentagon adds slots 0-4, which were never made sharp, so two values meet.
    set_flags(o, NqSUBDIVA_SelectedFaces, "111");
    refresh();
    EXPECT_EQ(layer_int_of(cycle, NqGA_Conflict), 1) << "the pentagon's edges are rounded";
}

// At edge resolution the cycle shows the selected edges' sharpness, each edge numbered by its
// face's first side; edges of two values are a conflict.
TEST_F(SdsRefresh, RoundingShowsTheSelectedEdges)
{
    // The flags at 5 and 6 are sides 0 and 1 of the quad, because the pentagon takes the first
    // five slots.
    NqOBJ *o = add_sds(NqSUBDIVRES_EDGE, "1", "000001100000"); // the quad's sides 0 and 1
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(o, NqSUBDIVM_SETSELECTEDEDGESHARPNESS, NULL, W(NqSDSEDGESHARPNESS_SEMISHARP), NULL);
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    refresh();
    NqOBJ *cycle = data()->gad_sharpness;
    EXPECT_EQ(layer_int_of(cycle, NqMXGA_Active), NqSDSEDGESHARPNESS_SEMISHARP);
    EXPECT_EQ(layer_int_of(cycle, NqGA_Conflict), 0);

    // Slot 7 joins the selection without having been made semi-sharp, so the three selected edges
    // hold two values.
    set_flags(o, NqSUBDIVA_SelectedEdges, "000001110000"); // and side 2, still rounded
    refresh();
    EXPECT_EQ(layer_int_of(cycle, NqGA_Conflict), 1);
}

// Each refresh reads the selection anew: what one refresh read of a surface is not what the
// next shows after the surface changed.
TEST_F(SdsRefresh, ARefreshAfterAChangeShowsTheChange)
{
    // The selection goes from one face to two and then to none, so each of the two buttons has to
    // change state in between.
    NqOBJ *o = add_sds(NqSUBDIVRES_FACE, "", "", "010");
    refresh();
    EXPECT_FALSE(disabled(data()->gad_subdivideface));
    EXPECT_TRUE(disabled(data()->gad_tunnel)) << "a tunnel needs two faces";
    set_flags(o, NqSUBDIVA_SelectedFaces, "110");
    refresh();
    EXPECT_FALSE(disabled(data()->gad_tunnel));
    // Sends an array of clear flags. Passing an empty string to set_flags would leave the two
    // faces selected.
    set_flags(o, NqSUBDIVA_SelectedFaces, "000");
    refresh();
    EXPECT_TRUE(disabled(data()->gad_subdivideface));
    EXPECT_TRUE(disabled(data()->gad_tunnel));
}

// The label arrays set on the rounding cycle: the host's cycle shows them without keeping them.
class LabelSpy {
  public:
    // Puts spy() in place of the cycle's dispatcher for the life of this object. The saved
    // dispatcher and the last labels are static, so one spy can exist at a time, and it has to be
    // destroyed before the cycle is.
    explicit LabelSpy(NqOBJ *cycle) : cycle_(cycle)
    {
        // Saved before it is overwritten; in the other order spy() would forward to itself without
        // end.
        original() = NqCL_DISPATCHER(cycle);
        NqCL_DISPATCHER(cycle) = spy;
        // Forgets labels seen by an earlier spy, so that a test can't read stale ones.
        last() = nullptr;
    }
    ~LabelSpy() { NqCL_DISPATCHER(cycle_) = original(); }
    // The labels most recently set, or null if none were. Only the pointer is kept, so it is good
    // for as long as the bar's label array is. It is static because a dispatcher is a plain
    // function with no LabelSpy to refer to.
    static const char **&last()
    {
        static const char **labels;
        return labels;
    }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    // Has the signature of a dispatcher. It notes the label tag of an attribute-setting message,
    // whose tag list comes in p3, and hands every message on unchanged, so the cycle behaves as it
    // would without the spy.
    static void *spy(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        if (method == NqRM_SET)
            if (NqTAG *t = NqTagFind(NqMXILTGA_Labels, (NqTAG *)p3)) last() = (const char **)t->value;
        return original()(cl, obj, method, p1, p2, p3);
    }
    NqOBJ *cycle_;
};

// Counts up to the terminating null entry. A null array counts as 0, so labels that were never set
// fail the comparison instead of crashing it.
int label_count(const char **labels)
{
    int n = 0;
    while (labels && labels[n]) n++;
    return n;
}

// The rounding cycle offers the four edge labels, and the three vertex labels as soon as one
// selected object is at point resolution.
TEST_F(SdsRefresh, PointResolutionShowsTheVertexLabels)
{
    // Installed before the first refresh so that it sees the labels set there. As a local it is
    // gone before TearDown deletes the bar.
    LabelSpy spy(data()->gad_sharpness);
    add_sds(NqSUBDIVRES_EDGE, "1", "1");
    refresh();
    EXPECT_EQ(label_count(LabelSpy::last()), 4);
    // The surface at edge resolution stays selected, so one surface at point resolution among the
    // two is enough to switch the labels.
    add_sds(NqSUBDIVRES_POINT, "1");
    refresh();
    // Fatal, since entries 0 and 2 are read next.
    ASSERT_EQ(label_count(LabelSpy::last()), 3);
    EXPECT_STREQ(LabelSpy::last()[0], "Rounded");
    EXPECT_STREQ(LabelSpy::last()[2], "Sharp");
}

// Attribute tags and method numbers go through the same test, as a change is announced by either.
TEST_F(SdsRefresh, NeedsUpdateForTheSurfacesEdits)
{
    const NqINT listed[] = {NqSUBDIVA_SelectResolution,
                            NqSUBDIVA_PhongShade,
                            NqSUBDIVA_Type,
                            NqSUBDIVM_ADDFACE,
                            NqSUBDIVM_DESTROYFACE,
                            NqSUBDIVM_INVERT,
                            NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
                            NqSUBDIVM_SYMMETRY,
                            NqSUBDIVM_FACESTOTRIANGLES,
                            NqSUBDIVM_AUTOCREASES};
    for (NqINT c : listed) {
        EXPECT_TRUE(s3sds::needs_update(c)) << c;
        // The bar has to give the same answer through its message as the function gives directly.
        EXPECT_NE(NqSendMsgA3(bar, NqPTGM_NEEDSUPDATE, NULL, NULL, W(c)), nullptr) << c;
    }
    // Changes that don't call for a refresh, among them the bare value 0.
    for (NqINT c : {NqSUBDIVM_UNWRAPUV, NqSUBDIVA_Points, 0}) EXPECT_FALSE(s3sds::needs_update(c)) << c;
}

TEST_F(SdsRefresh, WithoutAPrimitiveLayerNothingChanges)
{
    // Created without the primitive layer and the current layer, so the refresh has no selection
    // to read.
    NqOBJ *lone = (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISIONTOOLGADGET, NqWGA_Parent, win, NqTAG_END);
    ASSERT_NE(lone, nullptr);
    // data() serves the fixture's bar only, so the data of this one is looked up by hand.
    NqSUBDIVTOOLDATA *d = s3subdiv::data_of(NqClassFind(NqCLID_SUBDIVISIONTOOLGADGET), lone);
    const int before = layer_int_of(d->gad_resolution, NqMXGA_Active);
    // The update still answers with the bar itself, and the resolution cycle keeps its entry.
    EXPECT_EQ(NqSendMsgA3(lone, NqRM_UPDATE, NULL, NULL, NULL), lone);
    EXPECT_EQ(layer_int_of(d->gad_resolution, NqMXGA_Active), before);
    // The fixture deletes its own bar but knows nothing of this one.
    NqObjectDelete(lone);
}

} // namespace
