// The geometry-manager property pages in the host's properties window: the frames open and
// close for the whole class (kept with the class defaults), the packer page's target labels
// follow the selection's least slave count, its values show their conflicts per target, and its
// slave edits are recorded so that they replay on another scene's selection.
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqmacro.h"
#include "nqobj/nqcube.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqframe.h"
#include "nqwire/nqwirestandin.h"
#include "oops/nqmx.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqpggm.h"
#include "support/mixed_pages.h"
#include "support/nqtestdirs.h"

using namespace ptest;

namespace {

int load_gmanag_plugin(NqAPP *app)
{
    if (!NqRegisterSystemClasses(app) || !NqRegisterCodeClasses(app) || !NqRegisterWireClasses(app)) return 0;
    NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    return NqLoadPluginLibrary(app, const_cast<char *>("nqgmanag")) ? 1 : 0;
}

const Registration registrations[] = {{"nqgmanag", load_gmanag_plugin}};

TEST_F(MixedSelectionTest, NoEventWithoutAChangeWritesOnAnyManagerPage)
{
    run(registrations, 1, 2);
    NqHostRunReconstructs();
}

constexpr NqCLID CLID_WATCHEDGMPRIMLAYER = 3306;

// The frames of both classes, as they start.
struct FrameCase {
    const char *title;
    NqCLID clid;
    NqINT attribute;
    const char *field; // a field inside it
};
const FrameCase frames[] = {{"Drag and Drop Snapping", NqCLID_GMPROPGAD, NqGMPGCA_SnapFrameState, "Range"},
                            {"Geometry Managing", NqCLID_GMPROPGAD, NqGMPGCA_ManagFrameState, "Width"},
                            {"Packing Options", NqCLID_GMPACKERPROPGAD, NqGMPACKERPGCA_PackFrameState, "Pad X"}};

class GmPageTest : public MixedSelectionTest {
  protected:
    NqOBJ *recorder = nullptr;

    void SetUp() override
    {
        MixedSelectionTest::SetUp();
        NqObjectDelete(layer);
        if (!NqClassFind(CLID_WATCHEDGMPRIMLAYER)) {
            ASSERT_TRUE(NqClassCreate(NqCLID_PRIMLAYER, CLID_WATCHEDGMPRIMLAYER, watched_layer_dispatch, 0, NqRCA_Name,
                                      "watchedgmprimlayer", NqTAG_END));
        }
        layer = (NqOBJ *)NqObjectCreate(CLID_WATCHEDGMPRIMLAYER, NqTAG_END);
        ASSERT_NE(layer, nullptr);
        NqSendMsgA(layer, NqRM_REF, NULL);
        ASSERT_TRUE(load_gmanag_plugin(app));
        recorder = (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END);
        ASSERT_NE(recorder, nullptr);
        NqAppSetMacros(app, recorder);
        NqMacroRecorderSetScene(recorder, NULL, layer);
        for (const FrameCase &f : frames) NqSetClassAttrs(f.clid, f.attribute, NqIntToWord(0), NqTAG_END);
    }
    void TearDown() override
    {
        close_window();
        NqAppSetMacros(app, NULL);
        for (const FrameCase &f : frames) NqSetClassAttrs(f.clid, f.attribute, NqIntToWord(0), NqTAG_END);
        NqHostRunReconstructs();
        MixedSelectionTest::TearDown();
    }

    // A selected packer in `scene` with `slaves` cubes named "<name>0", "<name>1" ...
    NqOBJ *add_packer(NqOBJ *scene, int slaves, const std::string &name)
    {
        NqOBJ *p = (NqOBJ *)NqObjectCreate(NqCLID_GMPACKER, NqTAG_END);
        EXPECT_NE(p, nullptr);
        for (int i = 0; i < slaves; i++) {
            const std::string n = name + std::to_string(i);
            NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, n.c_str(), NqTAG_END);
            NqSendMsgA3(p, NqLEVM_ADDTAIL, NULL, NULL, c);
        }
        NqSendMsgA3(scene, NqOLAYM_INSERT, NULL, NULL, p);
        NqSendMsgA3(scene, NqOLAYM_SELECTOBJ, NULL, NULL, p);
        return p;
    }

    NqOBJ *frame(const std::string &title) const
    {
        NqOBJ *window = nullptr;
        NqGetAttrs(win, NqPRPWINA_Window, &window, NqTAG_END);
        NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(NqClassFind(NqCLID_WIDGET), window);
        for (NqNODE *n = rec->children.head; n && n->next; n = n->next)
            if (NqCL_ID((NqOBJ *)n) == NqCLID_FRAME && text_of((NqOBJ *)n) == title) return (NqOBJ *)n;
        ADD_FAILURE() << "no frame " << title;
        return nullptr;
    }

    static std::vector<std::string> target_labels(NqOBJ *cycle)
    {
        char **labels = nullptr;
        NqGetAttrs(cycle, NqMXILTGA_Labels, &labels, NqTAG_END);
        std::vector<std::string> out;
        for (int i = 0; labels && labels[i]; i++) out.push_back(labels[i]);
        return out;
    }

    static NqINT slave_int(NqOBJ *packer, NqINT tag, int index)
    {
        NqINT v = -1;
        EXPECT_EQ(NqGetIndexedAttr(packer, tag, index, &v), 0);
        return v;
    }
    static NqFLOAT slave_float(NqOBJ *packer, NqINT tag, int index)
    {
        NqFLOAT v = -1;
        EXPECT_EQ(NqGetIndexedAttr(packer, tag, index, &v), 0);
        return v;
    }

    void record(const char *name, bool on)
    {
        if (on)
            NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        else
            NqSetAttrs(recorder, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, name, NqTAG_END);
    }
};

// A frame opened in one page opens in the next one, and the class attribute reads it; the
// kernel writes it with the class defaults and reads it back after a restart.
TEST_F(GmPageTest, FrameStatesAreTheClassesAndSurviveARestart)
{
    add_packer(layer, 2, "s");
    ASSERT_NE(show(NqCLID_GMPACKERPROPGAD), nullptr);
    for (const FrameCase &f : frames) {
        SCOPED_TRACE(f.title);
        NqOBJ *fr = frame(f.title);
        ASSERT_NE(fr, nullptr);
        EXPECT_EQ(geti(fr, NqFRA_Checked), 0);
        NqOBJ *manager = nullptr;
        NqGetAttrs(widget(f.field), NqWGA_Manager, &manager, NqTAG_END);
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(geti(manager, NqGMA_Stealth), 1) << "closed: its fields hidden";
        EXPECT_EQ(NqHostClickFrameCheckbox(fr), 1);
        EXPECT_EQ(geti(manager, NqGMA_Stealth), 0);
        NqINT state = -1;
        NqGetClassAttrs(f.clid, f.attribute, &state, NqTAG_END);
        EXPECT_EQ(state, 1);
    }
    close_window();
    ASSERT_NE(show(NqCLID_GMPACKERPROPGAD), nullptr);
    for (const FrameCase &f : frames) EXPECT_EQ(geti(frame(f.title), NqFRA_Checked), 1) << f.title;
    // The packer class answers its superclass's states too.
    NqINT snap = -1;
    NqGetClassAttrs(NqCLID_GMPACKERPROPGAD, NqGMPGCA_SnapFrameState, &snap, NqTAG_END);
    EXPECT_EQ(snap, 1);

    // The class defaults: written as the host writes them at its end, read as at its start.
    for (NqCLID clid : {NqCLID_GMPROPGAD, NqCLID_GMPACKERPROPGAD}) EXPECT_EQ(NqClassWrite(NqClassFind(clid)), 0);
    for (const FrameCase &f : frames) NqSetClassAttrs(f.clid, f.attribute, NqIntToWord(0), NqTAG_END);
    for (NqCLID clid : {NqCLID_GMPROPGAD, NqCLID_GMPACKERPROPGAD}) NqClassRead(NqClassFind(clid));
    for (const FrameCase &f : frames) {
        NqINT state = -1;
        NqGetClassAttrs(f.clid, f.attribute, &state, NqTAG_END);
        EXPECT_EQ(state, 1) << f.title;
    }
}

// The target offers "[ All ]" and one name per slave of the packer with the fewest slaves, less
// one: 3 and 5 slaves give three names (of the last selected packer). With nothing selected
// only "[ All ]" is left and every packing field is disabled. A target beyond a shrunken count
// falls back to all slaves.
TEST_F(GmPageTest, TargetLabelsFollowTheLeastSlaveCount)
{
    NqOBJ *three = add_packer(layer, 3, "a");
    add_packer(layer, 5, "b");
    NqOBJ *page = show(NqCLID_GMPACKERPROPGAD);
    ASSERT_NE(page, nullptr);
    NqOBJ *target = widget("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target_labels(target), (std::vector<std::string>{"[ All ]", "b0", "b1", "b2"}));
    NqHostGadChooseInt(target, 3);
    EXPECT_EQ(geti(target, NqMXGA_Active), 3);

    // The same page refreshed for the selection of another layer: a packer of two slaves, then
    // nothing.
    NqOBJ *other = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_NE(other, nullptr);
    NqSendMsgA(other, NqRM_REF, NULL);
    NqOBJ *two = add_packer(other, 2, "c");
    NqOBJ *list = nullptr;
    NqGetAttrs(other, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    EXPECT_EQ(target_labels(target), (std::vector<std::string>{"[ All ]", "c0", "c1"}));
    EXPECT_EQ(geti(target, NqMXGA_Active), 0) << "slave 3 is gone: all slaves";
    NqSendMsgA3(other, NqOLAYM_UNSELECTOBJ, NULL, NULL, two);
    NqGetAttrs(other, NqOLAYA_SelectList, &list, NqTAG_END);
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, list);
    EXPECT_EQ(target_labels(target), (std::vector<std::string>{"[ All ]"}));
    for (const char *label : {"Expand", "Fill X", "Pad X", "IPad Z", "Anchor"})
        EXPECT_EQ(geti(widget(label), NqGA_Disabled), 1) << label;
    NqSendMsgA3(page, NqPRPGADM_DOUPDATE, NULL, NULL, NULL); // no list: nothing changes
    close_window();
    NqObjectDelete(other);
    (void)three;
}

// Fill X of slave 1 differs: for all slaves the box shows slave 0's state as conflicting; for
// slave 0 alone (over both packers) it agrees; a target that one packer lacks conflicts.
TEST_F(GmPageTest, ConflictsPerTarget)
{
    NqOBJ *p = add_packer(layer, 2, "a");
    NqOBJ *q = add_packer(layer, 2, "b");
    NqSendMsgA3(p, NqRM_SETINDEXED, NqIntToWord(NqGMPACKERA_FillX), NqIntToWord(1), NqIntToWord(1));
    NqSendMsgA3(q, NqRM_SETINDEXED, NqIntToWord(NqGMPACKERA_FillX), NqIntToWord(1), NqIntToWord(1));
    ASSERT_NE(show(NqCLID_GMPACKERPROPGAD), nullptr);
    NqOBJ *fillx = widget("Fill X"), *filly = widget("Fill Y");
    EXPECT_EQ(geti(fillx, NqGA_Conflict), 1);
    EXPECT_EQ(geti(fillx, NqGCBA_Checked), slave_int(p, NqGMPACKERA_FillX, 0));
    EXPECT_EQ(geti(filly, NqGA_Conflict), 0);
    NqHostGadChooseInt(widget("Target"), 1);
    EXPECT_EQ(geti(fillx, NqGA_Conflict), 0);
    NqHostGadChooseInt(widget("Target"), 2);
    EXPECT_EQ(geti(fillx, NqGA_Conflict), 0);
    EXPECT_EQ(geti(fillx, NqGCBA_Checked), 1);
    EXPECT_EQ(geti(widget("Fill X"), NqGA_Disabled), 0);
}

// A slave edit is recorded (lock, the edit on the selection, release) and the pad as a value:
// replayed in a fresh scene it gives that scene's selected packer the same slave values.
TEST_F(GmPageTest, SlaveWritesAreRecordedAndReplayInAFreshScene)
{
    NqOBJ *p = add_packer(layer, 2, "a");
    NqOBJ *q = add_packer(layer, 3, "b");
    ASSERT_NE(show(NqCLID_GMPACKERPROPGAD), nullptr);
    record("slaves", true);
    NqHostGadChooseInt(widget("Fill Z"), 1);
    NqOBJ *padx = widget("Pad X");
    NqHostGadPress(padx);
    NqHostGadDragFloat(padx, 0.25, FALSE);
    NqHostGadRelease(padx);
    NqHostGadChooseInt(widget("Target"), 2);
    NqHostGadChooseInt(widget("Anchor"), 3);
    record("slaves", false);
    for (NqOBJ *m : {p, q}) {
        EXPECT_EQ(slave_int(m, NqGMPACKERA_FillZ, 0), 1);
        EXPECT_EQ(slave_int(m, NqGMPACKERA_FillZ, 1), 1);
        EXPECT_DOUBLE_EQ(slave_float(m, NqGMPACKERA_PadX, 1), 0.25);
        EXPECT_EQ(slave_int(m, NqGMPACKERA_Anchor, 1), 3);
        EXPECT_NE(slave_int(m, NqGMPACKERA_Anchor, 0), 3);
    }

    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    NqSendMsgA(scene, NqRM_REF, NULL);
    NqOBJ *r = add_packer(scene, 2, "c");
    NqMacroRecorderSetScene(recorder, NULL, scene);
    EXPECT_GT(NqMacroRecorderPlay(recorder, "slaves"), 0);
    EXPECT_EQ(slave_int(r, NqGMPACKERA_FillZ, 1), 1);
    EXPECT_DOUBLE_EQ(slave_float(r, NqGMPACKERA_PadX, 0), 0.25);
    EXPECT_EQ(slave_int(r, NqGMPACKERA_Anchor, 1), 3);
    NqMacroRecorderSetScene(recorder, NULL, layer);
    NqObjectDelete(scene);
}

} // namespace

namespace {

// The manager fields write every selected packer (a float drag in one bracket of the page, a
// choice without one); the update test answers both pages' tags and passes the level's on.
TEST_F(GmPageTest, ManagerFieldsWriteEverySelectedPackerAndTheTagsAreAnswered)
{
    NqOBJ *p = add_packer(layer, 1, "a");
    NqOBJ *q = add_packer(layer, 1, "b");
    NqOBJ *page = show(NqCLID_GMPACKERPROPGAD);
    ASSERT_NE(page, nullptr);
    struct Case {
        const char *label;
        NqINT attribute;
        bool bracket;
    };
    for (const Case &c :
         {Case{"Width", NqGMA_Width, true}, Case{"Min. Depth", NqGMA_MinDepth, true},
          Case{"Range", NqGMA_SnapRange, true}, Case{"Dir2", NqGMA_SecondSnapDir, false},
          Case{"Sampling", NqGMA_Sampling, true}, Case{"Orientation", NqGMPACKERA_Orientation, false}}) {
        SCOPED_TRACE(c.label);
        NqOBJ *w = widget(c.label);
        ASSERT_NE(w, nullptr);
        const std::string a0 = rtest::record_of(p), b0 = rtest::record_of(q);
        layer_log().clear();
        change(w);
        EXPECT_NE(rtest::record_of(p), a0);
        EXPECT_NE(rtest::record_of(q), b0);
        int opened = 0;
        std::vector<int> all;
        for (const LayerEvent &e : layer_log())
            if (e.method != NqMM_CHANGED) all.push_back(e.method);
        for (size_t i = 0; i + 2 < all.size(); i++)
            opened += std::vector<int>(all.begin() + (std::ptrdiff_t)i, all.begin() + (std::ptrdiff_t)i + 3) == OPEN;
        EXPECT_EQ(opened, c.bracket ? 1 : 0);
    }
    auto needs = [&](NqINT tag) {
        return NqWordToInt(NqSendMsgA3(page, NqPRPGADM_NEEDSUPDATE, NULL, NULL, NqIntToWord(tag)));
    };
    for (NqINT tag :
         {0, (int)NqGMA_Width, (int)NqGMA_ModuloDepth, (int)NqGMA_SnapContact, (int)NqGMM_FIT, (int)NqGMM_UPDATEMINSIZE,
          (int)NqPRIMM_TRANSFORM, (int)NqGMPACKERA_Orientation, (int)NqGMPACKERA_IPadZ, (int)NqLEVA_Boolean})
        EXPECT_EQ(needs(tag), 1) << tag;
    EXPECT_EQ(needs(NqGMA_P0), 0);
    EXPECT_EQ(needs(NqGA_Text), 0);
}

} // namespace
