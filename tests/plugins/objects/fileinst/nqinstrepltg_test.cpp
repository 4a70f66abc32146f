// The instance-replace tool bar on a real scene with the host's macro recorder: its release
// runs the replacement as one recorded undo step, a press or a bar without a layer records
// nothing, a dragged button is the one macro "Inst2Real", and the bar keeps its label.
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqfinst_fixture.h"
#include "nqobj/nqgeoprims.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"
#include "selgad/s3primgd.h"

namespace {

using namespace finsttest;

// Each test builds its bar through make_bar, after any scene objects it needs, so SetUp leaves bar
// null. Clicks go to the button found in the packer, and the results are read from two sides: the
// recorder's records and the children of the scene.
class ReplaceBar : public FinstTest {
  protected:
    NqOBJ *layer = nullptr, *recorder = nullptr, *win = nullptr, *bar = nullptr;
    void SetUp() override
    {
        FinstTest::SetUp();
        ASSERT_TRUE(NqRegisterInstanceReplaceToolGadgetClass(app));
        EXPECT_TRUE(NqRegisterInstanceReplaceToolGadgetClass(app)); // a second call finds the class
        layer = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqLAYA_Prims, prims, NqTAG_END);
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, nqw(240), NqWGA_Height, nqw(40), NqTAG_END);
        ASSERT_TRUE(layer && recorder && win);
        // The recorder is handed to the application first, then told which layer and primitive
        // layer stand for the scene. The records the tests count are read back from this same
        // object.
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, layer, prims);
    }
    void TearDown() override
    {
        // The bar goes before the window that is its parent and the layer it was given. The null
        // test covers a test that made no bar or a SetUp that stopped early.
        for (NqOBJ *o : {bar, win, layer})
            if (o) NqObjectDelete(o);
        // The application lets go of the recorder before the base fixture is torn down; the
        // recorder is not deleted here.
        NqAppSetMacros(app, NULL);
        FinstTest::TearDown();
    }
    NqOBJ *make_bar(bool with_layer)
    {
        // Without a layer the tag becomes NqTAG_IGNORE, so the layer pointer after it is skipped
        // as that tag's value and the list still ends properly. The primitive layer is passed in
        // both cases.
        return (NqOBJ *)NqObjectCreate(NqCLID_INSTANCEREPLACETOOLGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                       with_layer ? NqPTGA_Layer : NqTAG_IGNORE, layer, NqTAG_END);
    }
    static std::vector<NqOBJ *> buttons(NqOBJ *b)
    {
        NqOBJ *packer = nullptr;
        NqGetAttrs(b, NqPTGA_Packer, &packer, NqTAG_END);
        NqLIST *list = nullptr;
        if (packer) NqGetAttrs(packer, NqPA_SlaveList, &list, NqTAG_END);
        std::vector<NqOBJ *> out;
        // The walk stops at the node that has no next, which is the list's end marker and not a
        // slave, so it is never cast. A missing packer or list gives an empty result.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *w = ((NqPACKERSLAVE *)n)->obj;
            if (w && NqObjectIsOfKind(w, NqCLID_BUTTON)) out.push_back(w);
        }
        return out;
    }
    static std::string label(NqOBJ *w)
    {
        char *t = nullptr;
        NqGetAttrs(w, NqGA_Text, &t, NqTAG_END);
        return t ? t : "";
    }
    // The layer methods the recorder executed or recorded, in order.
    std::vector<std::string> recorded(int method) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < NqMacroRecorderCount(recorder); i++) {
            const NqMACRORECORD *r = NqMacroRecorderAt(recorder, i);
            if (r->method != method) continue;
            // A record adds one name for each NqMCT_ExecEMth tag it carries, so a record of the
            // right method without that tag adds nothing.
            for (int k = 0; k < r->tagcount; k++)
                if (r->tags[k].ident == NqMCT_ExecEMth) out.push_back((const char *)r->tags[k].value);
        }
        return out;
    }
    NqINT steps() const
    {
        NqINT v = -1;
        NqGetAttrs(prims, NqOLAYA_UndoSteps, &v, NqTAG_END);
        return v;
    }
    static void press(NqOBJ *w)
    {
        // Sends the down event alone, with no release after it, which lets a test tell the two
        // halves of a click apart.
        NqWINDOWEVENT ev = {};
        ev.object = ev.u.gadget.gadget = w;
        ev.type = NqOGM_GADGETDOWN;
        NqSendMsgA3(w, NqOGM_GADGETDOWN, NULL, NULL, &ev);
    }
    NqOBJ *selected_instance()
    {
        NqOBJ *p = in_scene(cube({{3, 0, 0}, {1, 1, 1}}));
        NqOBJ *i = in_scene((NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqTAG_END));
        NqSendMsgA3(i, NqINSTANCEM_ATTACH, NULL, NULL, p);
        // The instance is selected and its source cube is not, so a replacement turns one cube and
        // one instance into two cubes.
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, i);
        return i;
    }
    NqINT kinds_of(NqCLID clid) const
    {
        NqINT n = 0;
        for (int i = 0;; i++) {
            NqOBJ *c = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i));
            if (!c) return n;
            // Compares the exact class id of the scene's direct children, so derived classes and
            // nested objects are not counted.
            if (((NqOBJECT *)c)->clid == clid) n++;
        }
    }
};

TEST_F(ReplaceBar, ReleaseRunsTheRecordedReplacementAsOneUndoStepAndAPressRunsNothing)
{
    selected_instance();
    bar = make_bar(true);
    ASSERT_NE(bar, nullptr);
    const std::vector<NqOBJ *> b = buttons(bar);
    ASSERT_EQ(b.size(), 1u) << "the bar shows its one button and none of the base's";
    EXPECT_EQ(label(b[0]), "Inst2Real");
    NqOBJ *got = nullptr;
    NqGetAttrs(bar, NqPTGA_PrimLayer, &got, NqTAG_END);
    EXPECT_EQ(got, prims);

    // Read after the scene is built, so steps made by the setup do not count towards the one step
    // expected below.
    const NqINT before = steps();
    press(b[0]);
    EXPECT_TRUE(recorded(NqMCM_EXECSNDMSG).empty());
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(kinds_of(NqCLID_INSTANCE), 1);

    NqHostClickGadget(b[0], 0);
    EXPECT_EQ(recorded(NqMCM_EXECSNDMSG), std::vector<std::string>{"NqReplaceInstances"});
    EXPECT_EQ(kinds_of(NqCLID_INSTANCE), 0);
    EXPECT_EQ(kinds_of(NqCLID_CUBE), 2);
    EXPECT_EQ(steps(), before + 1) << "one click, one undo step";
    ASSERT_TRUE(NqSendMsgA(prims, NqOLAYM_UNDO, NULL));
    EXPECT_EQ(kinds_of(NqCLID_INSTANCE), 1);
    EXPECT_EQ(kinds_of(NqCLID_CUBE), 1);
}

TEST_F(ReplaceBar, WithoutALayerAClickSendsNothingAndALabelSetOnTheBarIsIgnored)
{
    selected_instance();
    bar = make_bar(false);
    ASSERT_NE(bar, nullptr);
    NqSetAttrs(bar, NqGA_Text, (void *)"Other", NqTAG_END);
    const std::vector<NqOBJ *> b = buttons(bar);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(label(b[0]), "Inst2Real");
    NqHostClickGadget(b[0], 0);
    // Counts records of every method, a stricter check than recorded(), which filters by method
    // and tag.
    EXPECT_EQ(NqMacroRecorderCount(recorder), 0);
    EXPECT_EQ(kinds_of(NqCLID_INSTANCE), 1);
    // The layer given later is the one the click runs on.
    NqSetAttrs(bar, NqPTGA_Layer, layer, NqTAG_END);
    NqHostClickGadget(b[0], 0);
    EXPECT_EQ(kinds_of(NqCLID_INSTANCE), 0);
}

TEST_F(ReplaceBar, DraggedTwiceTheButtonIsOneRecordedMacroAndANewMacroObjectEachTime)
{
    bar = make_bar(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, nqw(12345)), nullptr) << "not the bar's drag data";
    NqOBJ *m1 = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, nqw(NqINSTREPLGM_REPLACE));
    NqOBJ *m2 = (NqOBJ *)NqSendMsgA3(bar, NqPTGM_DRAG, NULL, NULL, nqw(NqINSTREPLGM_REPLACE));
    ASSERT_TRUE(m1 && m2);
    EXPECT_NE(m1, m2);
    // Two drags return two objects, yet the recorder holds one added event: the second drag does
    // not record again.
    EXPECT_EQ(recorded(NqMCM_ADDMACEVENT), std::vector<std::string>{"NqReplaceInstances"}) << "recorded once";
    EXPECT_NE(NqSendMsgA3(recorder, NqMCM_FINDNAMEDMACRO, NULL, NULL, (void *)"Inst2Real"), nullptr);
    char *name = nullptr;
    NqGetAttrs(m1, NqRA_Name, &name, NqTAG_END);
    EXPECT_STREQ(name, "Inst2Real");
    // The dragged macros belong to the caller, so the test deletes both.
    NqObjectDelete(m1);
    NqObjectDelete(m2);
}

} // namespace
