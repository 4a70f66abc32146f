// The UV-set page in the host's properties window, on real UV sets: its five frames open and
// close for the whole class (the faces and wrap frames are filled when first opened), the
// sharpness, rounding and face fields show the selection's common value or the conflict per
// resolution, a face id reaches every selected face (recorded), and the wrap switches write the
// UV sets' wrap without touching their parents.
#include <string.h>

#include <algorithm>

#include "nqobj/nqsdsuvset.h"
#include "sdsgad/p3sdsuvset.h"
#include "support/sdsgad_fixture.h"

using namespace ptest;

namespace {

struct UVFrameCase {
    const char *title;
    NqINT attribute;
    int open_at_first;
};
const UVFrameCase uv_frames[] = {{"Selected Points", NqSDSUVSETGDCA_SelectedPointsFrameOpen, 1},
                                 {"Selected Edges", NqSDSUVSETGDCA_SelectedEdgesFrameOpen, 1},
                                 {"Rendering", NqSDSUVSETGDCA_RenderingFrameOpen, 1},
                                 {"Faces", NqSDSUVSETGDCA_FacesFrameOpen, 0},
                                 {"Wrap", NqSDSUVSETGDCA_WrapFrameOpen, 1}};

class UVSetPageTest : public SdsGadTest {
  protected:
    NqOBJ *u = nullptr, *v = nullptr;

    void SetUp() override
    {
        SdsGadTest::SetUp();
        ASSERT_TRUE(NqRegisterSDSUVSetClass(app));
        ASSERT_TRUE(NqRegisterSDSUVSetPropertyGadgetClass(app));
        for (const UVFrameCase &f : uv_frames)
            NqSetClassAttrs(NqCLID_SDSUVSETPROPERTYGADGET, f.attribute, NqIntToWord(f.open_at_first), NqTAG_END);
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        u = add_set(a);
        v = add_set(b);
    }
    void TearDown() override
    {
        for (const UVFrameCase &f : uv_frames)
            NqSetClassAttrs(NqCLID_SDSUVSETPROPERTYGADGET, f.attribute, NqIntToWord(f.open_at_first), NqTAG_END);
        SdsGadTest::TearDown();
    }

    // A selected UV set of six quads (24 edges) for `parent`.
    NqOBJ *add_set(NqOBJ *parent)
    {
        NqVECTOR points[8];
        for (int i = 0; i < 8; i++) points[i] = NqVECTOR{(double)(i & 1), (double)((i >> 1) & 1), 0};
        static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        NqSUBDIVFACE faces[6] = {};
        for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_SDSUVSET, NqSDSUVSETA_Parent, parent, NqSUBDIVA_PointCount,
                                           NqIntToWord(8), NqSUBDIVA_Points, points, NqSUBDIVA_FaceCount,
                                           NqIntToWord(6), NqSUBDIVA_Faces, faces, NqTAG_END);
        EXPECT_NE(o, nullptr);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }

    NqOBJ *open_page()
    {
        if (!win) {
            win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Channels, channels,
                                          NqTAG_END);
            EXPECT_NE(win, nullptr);
        }
        return show(NqCLID_SDSUVSETPROPERTYGADGET);
    }

    // The widget labelled `label` of the UV-set page: the window shows the subdivision page
    // (of the surface class the UV set derives from) first, this page after it.
    NqOBJ *find(const std::string &label, bool frames_only = false) const
    {
        NqOBJ *window = nullptr, *last = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        if (window) last_labelled(window, label, frames_only, &last);
        return last;
    }
    static void last_labelled(NqOBJ *w, const std::string &label, bool frames_only, NqOBJ **last)
    {
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), w);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next) {
            if (text_of((NqOBJ *)n) == label && (!frames_only || NqCL_ID((NqOBJ *)n) == NqCLID_FRAME))
                *last = (NqOBJ *)n;
            last_labelled((NqOBJ *)n, label, frames_only, last);
        }
    }
    NqOBJ *frame(const std::string &title) const { return find(title, true); }
    NqOBJ *widget(const std::string &label) const { return find(label); }
};

// The frames open as the class says; opening "Faces" makes its fields, and the next page opens
// its frames as this one left them.
TEST_F(UVSetPageTest, FramesOpenForTheClassAndFacesAreMadeWhenFirstOpened)
{
    ASSERT_NE(open_page(), nullptr);
    for (const UVFrameCase &f : uv_frames) EXPECT_EQ(geti(frame(f.title), NqFRA_Checked), f.open_at_first) << f.title;
    EXPECT_EQ(find("Face Id"), nullptr) << "made when the frame first opens";
    EXPECT_NE(find("Wrap U"), nullptr) << "the wrap frame starts open";
    ASSERT_EQ(NqHostClickFrameCheckbox(frame("Faces")), 1);
    EXPECT_NE(find("Face Id"), nullptr);
    EXPECT_NE(find("Selected Face"), nullptr);
    NqINT state = -1;
    NqGetClassAttrs(NqCLID_SDSUVSETPROPERTYGADGET, NqSDSUVSETGDCA_FacesFrameOpen, &state, NqTAG_END);
    EXPECT_EQ(state, 1);
    NqOBJ *face_id = find("Face Id");
    NqHostClickFrameCheckbox(frame("Faces"));
    NqHostClickFrameCheckbox(frame("Faces"));
    EXPECT_EQ(find("Face Id"), face_id) << "closing and opening only hides and shows";
    close_window();
    ASSERT_NE(open_page(), nullptr);
    EXPECT_EQ(geti(frame("Faces"), NqFRA_Checked), 1);
    EXPECT_NE(find("Face Id"), nullptr);
}

// Edge sharpness and rounding per resolution: in point resolution the cycle is disabled and
// conflicting; in edge resolution it shows the common sharpness, rounding only while "Free".
TEST_F(UVSetPageTest, EdgeValuesFollowTheResolution)
{
    NqOBJ *page = open_page();
    ASSERT_NE(page, nullptr);
    refresh(page);
    NqOBJ *sharpness = widget("Edge Sharpness"), *rounding = widget("Edge Rounding");
    EXPECT_EQ(geti(sharpness, NqGA_Disabled), 1);
    EXPECT_EQ(geti(sharpness, NqGA_Conflict), 1);
    select(u, NqSUBDIVRES_EDGE, {0, 1});
    select(v, NqSUBDIVRES_EDGE, {2});
    refresh(page);
    EXPECT_EQ(geti(sharpness, NqGA_Disabled), 0);
    EXPECT_EQ(geti(sharpness, NqGA_Conflict), 0);
    EXPECT_EQ(geti(rounding, NqGA_Disabled), edge_sharpness(u, 0) != NqSDSEDGESHARPNESS_FREE);
    NqHostGadChooseInt(sharpness, NqSDSEDGESHARPNESS_FREE);
    for (NqOBJ *o : {u, v}) EXPECT_EQ(edge_sharpness(o, o == u ? 1 : 2), NqSDSEDGESHARPNESS_FREE);
    EXPECT_EQ(geti(rounding, NqGA_Disabled), 0) << "every selected edge is free";
    NqHostGadPress(rounding);
    NqHostGadDragFloat(rounding, 0.01, FALSE);
    NqHostGadRelease(rounding);
    EXPECT_DOUBLE_EQ(edge_rounding(u, 0), 0.01);
    EXPECT_DOUBLE_EQ(edge_rounding(v, 2), 0.01);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no list: nothing happens
}

// A face id reaches every selected face of every selected UV set, as a recorded step; the
// field shows it again without conflict. Two sets with one selected face each show the first
// one's index; a set with two selected faces conflicts.
TEST_F(UVSetPageTest, TheFaceIdReachesEverySelectedFace)
{
    NqSetClassAttrs(NqCLID_SDSUVSETPROPERTYGADGET, NqSDSUVSETGDCA_FacesFrameOpen, NqIntToWord(1), NqTAG_END);
    NqOBJ *page = open_page();
    ASSERT_NE(page, nullptr);
    select(u, NqSUBDIVRES_FACE, {3});
    select(v, NqSUBDIVRES_FACE, {3});
    refresh(page);
    NqOBJ *selected = find("Selected Face"), *face_id = find("Face Id");
    ASSERT_NE(face_id, nullptr);
    EXPECT_EQ(geti(selected, NqGIA_Number), 3);
    EXPECT_EQ(geti(selected, NqGA_Conflict), 0);
    select(v, NqSUBDIVRES_FACE, {1, 4});
    refresh(page);
    EXPECT_EQ(geti(selected, NqGA_Conflict), 1);
    NqMacroRecorderClear(recorder);
    NqHostGadChooseInt(face_id, 9);
    NqSUBDIVFACE *faces = nullptr;
    NqGetAttrs(u, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[3].face_id, 9);
    NqGetAttrs(v, NqSUBDIVA_Faces, &faces, NqTAG_END);
    EXPECT_EQ(faces[1].face_id, 9);
    EXPECT_EQ(faces[4].face_id, 9);
    EXPECT_NE(faces[0].face_id, 9);
    const std::vector<std::string> steps = recorded();
    EXPECT_NE(std::find(steps.begin(), steps.end(), "NqSetSelectedFaceId"), steps.end());
    refresh(page);
    EXPECT_EQ(geti(face_id, NqGIA_Number), 9);
    EXPECT_EQ(geti(face_id, NqGA_Conflict), 0);
}

// The wrap switches write the UV sets' wrap; their parents stay theirs.
TEST_F(UVSetPageTest, WrapWritesTheSetsNotTheirParents)
{
    ASSERT_NE(open_page(), nullptr);
    NqOBJ *wrap_u = find("Wrap U");
    ASSERT_NE(wrap_u, nullptr);
    NqHostGadChooseInt(wrap_u, 1);
    for (NqOBJ *o : {u, v}) {
        EXPECT_EQ(geti(o, NqSDSUVSETA_WrapU), 1);
        EXPECT_EQ(geti(o, NqSUBDIVA_WrapU), 1);
        EXPECT_EQ(geti(o, NqSDSUVSETA_WrapV), 0);
    }
    NqOBJ *parent = nullptr;
    NqGetAttrs(u, NqSDSUVSETA_Parent, &parent, NqTAG_END);
    EXPECT_EQ(parent, a);
    NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
    EXPECT_EQ(geti(u, NqSDSUVSETA_WrapU), 0);
}

// A float value dragged for an attribute a selected set lacks adds it to the selection, then
// sets it at the picked point: one undo step for the drag.
TEST_F(UVSetPageTest, AValueAddsAMissingAttributeInOneStep)
{
    select(u, NqSUBDIVRES_POINT, {0});
    select(v, NqSUBDIVRES_POINT, {0});
    NqOBJ *page = open_page();
    ASSERT_NE(page, nullptr);
    refresh(page);
    NqOBJ *attribute = widget("Attribute");
    ASSERT_NE(attribute, nullptr);
    char **labels = nullptr;
    NqGetAttrs(attribute, NqMXILTGA_Labels, &labels, NqTAG_END);
    ASSERT_TRUE(labels && labels[0]);
    NqHostGadChooseInt(attribute, 0);
    NqOBJ *value = nullptr;
    for (NqOBJ *w : widgets())
        if (NqCL_ID(w) == NqCLID_FLOATGADGET && text_of(w) == "Value" && !geti(w, NqGA_Disabled)) value = w;
    if (!value) GTEST_SKIP() << "the first attribute offered is no float: " << labels[0];
    const NqINT steps = geti(layer, NqOLAYA_UndoSteps);
    NqMacroRecorderClear(recorder);
    NqHostGadPress(value);
    NqHostGadDragFloat(value, 0.75, FALSE);
    NqHostGadRelease(value);
    EXPECT_EQ(geti(layer, NqOLAYA_UndoSteps), steps + 1) << "the drag is one step";
    const std::vector<std::string> steps_recorded = recorded();
    EXPECT_NE(std::find(steps_recorded.begin(), steps_recorded.end(), "NqAddPointwiseChannel"), steps_recorded.end());
}

// The attribute list offers the point-wise attributes the selected sets carry themselves, each
// once and after those the system knows (so does the subdivision page shown for them), never
// their UV spaces; one that only some sets carry shows in conflict with Clear usable, one
// removed from every set goes from the list, and more attributes than the list holds stop at
// its last slot.
TEST_F(UVSetPageTest, TheAttributeListOffersTheSetsOwnAttributes)
{
    auto add = [](NqOBJ *o, NqINT id, const char *name) {
        NqTAG tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(id)},
                        {NqSUBDIVA_PointwiseChannel, NqIntToWord(NqCLID_FLOATCHANNEL)},
                        {NqSUBDIVA_PointwiseType, NqIntToWord(NqTID_FLOAT)},
                        {NqSUBDIVA_PointwiseName, (void *)name},
                        {NqTAG_END, nullptr}};
        EXPECT_NE(NqSendMsgA3(o, NqSUBDIVM_ADDPOINTWISEATTRIBUTE, NULL, NULL, tags), nullptr) << name;
    };
    auto labels = [this] {
        std::vector<std::string> out;
        char **l = nullptr;
        NqGetAttrs(widget("Attribute"), NqMXILTGA_Labels, &l, NqTAG_END);
        for (int i = 0; l && l[i]; i++) out.push_back(l[i]);
        return out;
    };
    auto count = [](const std::vector<std::string> &l, const char *name) {
        return std::count(l.begin(), l.end(), name);
    };
    select(u, NqSUBDIVRES_POINT, {0});
    select(v, NqSUBDIVRES_POINT, {0});
    NqOBJ *page = open_page();
    ASSERT_NE(page, nullptr);
    refresh(page);
    const size_t known = labels().size();

    const NqINT moisture = 0x7ff00001, heat = 0x7ff00002, second_uv = 0x7ff00003;
    add(u, moisture, "Moisture");
    add(v, moisture, "Moisture");
    add(v, heat, "Heat");
    NqTAG uv_tags[] = {{NqSUBDIVA_PointwiseID, NqIntToWord(second_uv)},
                       {NqSUBDIVA_PointwiseChannel, NqIntToWord(NqCLID_FLOATCHANNEL)},
                       {NqSUBDIVA_PointwiseType, NqIntToWord(NqTID_VECTOR)},
                       {NqSUBDIVA_PointwiseName, (void *)"Second UV"},
                       {NqTAG_END, nullptr}};
    ASSERT_NE(NqSendMsgA3(u, NqSUBDIVM_ADDUVWCHANNEL, (void *)"Second UV", uv_tags, NULL), nullptr);
    refresh(page);
    std::vector<std::string> now = labels();
    ASSERT_EQ(now.size(), known + 2);
    EXPECT_EQ(now[known], "Moisture");
    EXPECT_EQ(now[known + 1], "Heat");
    EXPECT_EQ(count(now, "Second UV"), 0) << "a UV space is no point-wise value of the page";
    // The subdivision page the window shows first for the sets offers them as well.
    NqOBJ *first = nullptr;
    for (NqOBJ *w : widgets())
        if (!first && text_of(w) == "Attribute" && NqObjectIsOfKind(w, NqCLID_CYCLE)) first = w;
    ASSERT_NE(first, widget("Attribute"));
    NqSendMsgA3(gadget_of(NqCLID_SUBDIVISIONPROPGADGET), NqPRPGADM_DOUPDATE, NULL, NULL, select_list());
    char **sds_labels = nullptr;
    NqGetAttrs(first, NqMXILTGA_Labels, &sds_labels, NqTAG_END);
    int own = 0;
    for (int i = 0; sds_labels && sds_labels[i]; i++)
        own += !strcmp(sds_labels[i], "Moisture") || !strcmp(sds_labels[i], "Heat");
    EXPECT_EQ(own, 2);

    NqHostGadChooseInt(widget("Attribute"), (NqINT)known + 1);
    NqOBJ *value = nullptr;
    for (NqOBJ *w : widgets())
        if (NqCL_ID(w) == NqCLID_FLOATGADGET && text_of(w) == "Value" && !geti(w, NqGA_Disabled)) value = w;
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(geti(value, NqGA_Conflict), 1) << "one selected set lacks Heat";
    EXPECT_EQ(geti(widget("Clear"), NqGA_Disabled), 0) << "the other has it";

    ASSERT_NE(NqSendMsgA3(v, NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE, NqIntToWord(heat), NULL, NULL), nullptr);
    refresh(page);
    now = labels();
    EXPECT_EQ(count(now, "Heat"), 0);
    EXPECT_EQ(count(now, "Moisture"), 1);

    std::vector<std::string> names;
    for (int i = 0; i < 150; i++) names.push_back("Extra " + std::to_string(i));
    for (int i = 0; i < 150; i++) add(u, 0x7ff10000 + i, names[(size_t)i].c_str());
    refresh(page);
    now = labels();
    EXPECT_EQ(now.size(), 99u) << "100 slots, the last one the labels' end";
    EXPECT_EQ(now.back(), names[99 - known - 2]);
}

// The window closed in the middle of a drag of a point-wise value: the drag's step is closed.
TEST_F(UVSetPageTest, ClosingTheWindowMidDragOfAValueClosesTheStep)
{
    select(u, NqSUBDIVRES_POINT, {0});
    NqOBJ *page = open_page();
    ASSERT_NE(page, nullptr);
    refresh(page);
    NqOBJ *attribute = widget("Attribute");
    ASSERT_NE(attribute, nullptr);
    NqHostGadChooseInt(attribute, 0);
    NqOBJ *value = nullptr;
    for (NqOBJ *w : widgets())
        if (NqCL_ID(w) == NqCLID_FLOATGADGET && text_of(w) == "Value" && !geti(w, NqGA_Disabled)) value = w;
    if (!value) GTEST_SKIP() << "the first attribute offered is no float";
    ASSERT_TRUE(NqHostGadPress(value));
    ASSERT_TRUE(NqHostGadDragFloat(value, 0.75, FALSE));
    close_window();
    EXPECT_EQ(geti(layer, NqOLAYA_UndoDepth), 0);
}

// The window's unit converter reaches the point-wise values when the page is made, as it
// reaches the page's own fields, and a new one replaces it.
TEST_F(UVSetPageTest, TheUnitConverterReachesThePointwiseValuesFromTheStart)
{
    int first = 0, second = 0; // stand-ins: the gadgets only keep the pointer
    select(u, NqSUBDIVRES_POINT, {0});
    win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Channels, channels,
                                  NqPRPWINA_UnitConverter, &first, NqTAG_END);
    NqOBJ *page = open_page();
    ASSERT_NE(page, nullptr);
    NqOBJ *value = nullptr, *vector = nullptr; // the last ones: this page's, after the surface page's
    for (NqOBJ *w : widgets()) {
        if (text_of(w) != "Value") continue;
        if (NqCL_ID(w) == NqCLID_FLOATGADGET) value = w;
        if (NqCL_ID(w) == NqCLID_VECTORGADGET) vector = w;
    }
    ASSERT_NE(value, nullptr);
    ASSERT_NE(vector, nullptr);
    auto converter = [](NqOBJ *w, NqINT tag) {
        void *c = nullptr;
        NqGetAttrs(w, tag, &c, NqTAG_END);
        return c;
    };
    EXPECT_EQ(converter(value, NqFLGA_UnitConverter), &first);
    EXPECT_EQ(converter(vector, NqVCGA_UnitConverter), &first);
    NqSetAttrs(page, NqPRPGADA_UnitConverter, &second, NqTAG_END);
    EXPECT_EQ(converter(value, NqFLGA_UnitConverter), &second);
    EXPECT_EQ(converter(vector, NqVCGA_UnitConverter), &second);
}

} // namespace

#include "support/mixed_pages.h"

namespace {

int register_uvset_page(NqAPP *app)
{
    return NqRegisterCodeClasses(app) && NqRegisterFloatChannelClass(app) && NqRegisterSubdivisionClass(app) &&
           NqRegisterSDSUVSetClass(app) && NqRegisterSDSUVSetPropertyGadgetClass(app);
}

const Registration uvset_registrations[] = {{"p3sdsuvset", register_uvset_page}};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnTheUVSetPage) { run(uvset_registrations, 1, 2); }

} // namespace
