// Fixture of the subdivision-surface property gadget's tests: the property-gadget fixture with a
// primitive layer as the scene (the gadget's extension methods belong to it), the macro recorder
// as the application's macro object, the channel classes, and two selected unit cubes (host
// subdivision surfaces of eight points and six quads).
#ifndef NQ_TESTS_SUPPORT_SDSGAD_FIXTURE_H
#define NQ_TESTS_SUPPORT_SDSGAD_FIXTURE_H

#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqdtype/nqchannel.h"
#include "nqgad/nqsdstypegad.h"
#include "nqlayer/nqlistlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqframe.h"
#include "primgad_fixture.h"
#include "sdsgad/p3subdiv.h"

namespace ptest {

constexpr NqCLID CLID_WATCHEDSDSPRIMLAYER = 3302;
constexpr NqCLID CLID_STANDINTYPEGADGET = NqCLID_SDSTYPEGADGET;

// Where the host has no subdivision-type gadget of its own: a cycle that shows NqSDSTYPEGA_Type as
// its active entry.
inline void *standin_type_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((method == NqRM_SET || method == NqRM_GET) && p3)
        for (NqTAG *t = (NqTAG *)p3; t->ident != NqTAG_END; t++)
            if (t->ident == NqSDSTYPEGA_Type) t->ident = NqMXGA_Active;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

class SdsGadTest : public GadgetTest {
  protected:
    NqOBJ *recorder = nullptr;
    NqOBJ *channels = nullptr;
    NqOBJ *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        GadgetTest::SetUp();
        NqObjectDelete(layer);
        ASSERT_TRUE(NqClassCreate(NqCLID_PRIMLAYER, CLID_WATCHEDSDSPRIMLAYER, watched_layer_dispatch, 0, NqRCA_Name,
                                  "watchedsdsprimlayer", NqTAG_END));
        layer = (NqOBJ *)NqObjectCreate(CLID_WATCHEDSDSPRIMLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
        NqSendMsgA(layer, NqRM_REF, NULL);
        ASSERT_TRUE(NqRegisterCodeClasses(app));
        ASSERT_TRUE(NqRegisterFloatChannelClass(app));
        ASSERT_TRUE(NqRegisterSubdivisionClass(app));
        if (!NqClassFind(NqCLID_SDSTYPEGADGET)) {
            ASSERT_TRUE(NqClassCreate(NqCLID_CYCLE, CLID_STANDINTYPEGADGET, standin_type_dispatch, 0, NqRCA_Name,
                                      "standintypegadget", NqTAG_END));
        }
        ASSERT_TRUE(NqRegisterSubDivisionPropgadgetClass(app));
        // Each test starts from the class's first state (tests of one run share the process).
        NqSetClassAttrs(NqCLID_SUBDIVISIONPROPGADGET, NqSUBDIVGDCA_SelectedPointsFrameOpen, NqIntToWord(1),
                        NqSUBDIVGDCA_SelectedEdgesFrameOpen, NqIntToWord(1), NqSUBDIVGDCA_RenderingFrameOpen,
                        NqIntToWord(1), NqSUBDIVGDCA_MultiUVFrameOpen, NqIntToWord(0), NqSUBDIVGDCA_FacesFrameOpen,
                        NqIntToWord(0), NqSUBDIVGDCA_SelectedFacesOnly, NqIntToWord(0), NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        channels = (NqOBJ *)NqObjectCreate(NqCLID_LISTLAYER, NqTAG_END);
        ASSERT_NE(channels, nullptr);
        NqSendMsgA(channels, NqRM_REF, NULL);
        a = add_cube();
        b = add_cube();
    }

    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        if (channels) NqObjectDelete(channels);
        GadgetTest::TearDown();
    }

    // A selected unit cube of six quads (24 edges), in point mode with nothing selected.
    NqOBJ *add_cube()
    {
        NqVECTOR points[8];
        for (int i = 0; i < 8; i++) points[i] = NqVECTOR{(double)(i & 1), (double)((i >> 1) & 1), (double)(i >> 2)};
        static NqINT corners[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        NqSUBDIVFACE faces[6] = {};
        for (int f = 0; f < 6; f++) faces[f].vcount = 4, faces[f].vertexindices = corners[f];
        NqOBJ *o =
            (NqOBJ *)NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord(8), NqSUBDIVA_Points, points,
                                    NqSUBDIVA_FaceCount, NqIntToWord(6), NqSUBDIVA_Faces, faces, NqTAG_END);
        EXPECT_NE(o, nullptr);
        NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, o);
        NqSendMsgA3(layer, NqOLAYM_SELECTOBJ, NULL, NULL, o);
        return o;
    }

    // Selects the edges (resolution 1), points (0) or faces (2) listed of `o`, alone.
    static void select(NqOBJ *o, NqINT resolution, std::initializer_list<int> which)
    {
        std::vector<NqUBYTE> bytes(resolution == NqSUBDIVRES_POINT ? 8 : resolution == NqSUBDIVRES_EDGE ? 24 : 6, 0);
        for (int i : which) bytes[(size_t)i] = 1;
        const NqINT tag = resolution == NqSUBDIVRES_POINT  ? NqSUBDIVA_SelectedVertices
                          : resolution == NqSUBDIVRES_EDGE ? NqSUBDIVA_SelectedEdges
                                                           : NqSUBDIVA_SelectedFaces;
        NqSetAttrs(o, NqSUBDIVA_SelectResolution, NqIntToWord(resolution), tag, bytes.data(), NqTAG_END);
    }

    static NqINT edge_sharpness(NqOBJ *o, int edge)
    {
        NqINT v = -1;
        EXPECT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETEDGESHARPNESS, NqIntToWord(edge), NULL, &v));
        return v;
    }

    static NqFLOAT edge_rounding(NqOBJ *o, int edge)
    {
        NqFLOAT v = -1;
        EXPECT_TRUE(NqSendMsgA3(o, NqSUBDIVM_GETEDGEROUNDING, NqIntToWord(edge), NULL, &v));
        return v;
    }

    // Opens the properties window (with the channel list) and answers the subdivision page.
    NqOBJ *open()
    {
        if (!win) {
            win = (NqOBJ *)NqObjectCreate(NqCLID_PROPERTIESWINDOW, NqPRPWINA_Layer, layer, NqPRPWINA_Channels, channels,
                                          NqTAG_END);
            EXPECT_NE(win, nullptr);
        }
        return show(NqCLID_SUBDIVISIONPROPGADGET);
    }

    NqOBJ *select_list() const
    {
        NqOBJ *list = nullptr;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        return list;
    }

    void refresh(NqOBJ *page) { NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, select_list()); }

    // The frame titled `title`.
    NqOBJ *frame(const std::string &title) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqOBJ *f = window ? find_labelled(window, title) : nullptr;
        EXPECT_TRUE(f && NqCL_ID(f) == NqCLID_FRAME) << title;
        return f;
    }

    // The user ticks or clears the checkbox in a frame's title: the frame reports its method.
    void click_frame(NqOBJ *page, const std::string &title, int method, bool open)
    {
        NqOBJ *f = frame(title);
        NqSetAttrs(f, NqFRA_Checked, NqIntToWord(open), NqTAG_END);
        NqSendMsgA3(page, method, NqIntToWord(NqOGM_GADGETUP), f, NqIntToWord(open));
    }

    // The methods of the recorded EXECSNDMSG steps (extension-method steps as their name).
    std::vector<std::string> recorded()
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != NqMCM_EXECSNDMSG) continue;
            if (NqTAG *e = NqTagFind(NqMCT_ExecEMth, r->tags))
                out.push_back((const char *)e->value);
            else
                out.push_back(std::to_string(NqWordToInt(NqTagVal(r->tags, NqMCT_ExecMth, NULL))));
        }
        return out;
    }
};

} // namespace ptest

#endif
