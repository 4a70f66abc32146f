// The plug-in as the host loads it: a selected instance shows the replace tool bar through the
// host's selection gadget, its button and the tool menu's "Inst2Real" entry replace the
// instance on the current layer.
#include <algorithm>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqdtype/nqdtypestandin.h"
#include "nqgad/nqprpgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqtool.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqshade/nqmaterial.h"
#include "nqwire/nqwirestandin.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqgadstandin.h"
#include "nqia/nqiaselgad.h"
#include "nqia/nqiastandin.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqsystem/nqsystemstandin.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqpacker.h"
#include "oops/nqplugins.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "plugins/objects/fileinst/p3fileinst.h"
#include "selgad/s3primgd.h"
#include "support/host_libraries.h"
#include "support/app_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// Fixture for a host built from seven registered class libraries, with the plug-in opened from its
// shared library rather than linked in. SetUp builds one scene that the tests share: a level
// inside the primitive layer, and a selection gadget looking at that layer. The helpers then
// select an instance, count the instances left in the level and find the replace bar among the
// bars shown.
class FinstEntry : public AppFixture {
  protected:
    NqOBJ *current = nullptr, *prims = nullptr, *win = nullptr, *selgad = nullptr, *level = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        // The host classes go in before the plug-in is opened, because the plug-in looks for host
        // classes while it loads. The first library that fails to register ends SetUp, and the
        // test body is then not run.
        for (auto reg : {NqRegisterSystemClasses, NqRegisterWinClasses, NqRegisterObjClasses, NqRegisterLayerClasses,
                         NqRegisterGadClasses, NqRegisterCodeClasses, NqRegisterIaClasses})
            ASSERT_TRUE(reg(app));
        NqAppSetMacros(app, (NqOBJ *)NqObjectCreate(NqCLID_MACCL, NqTAG_END));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqfileinst" + NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        current = (NqOBJ *)NqObjectCreate(NqCLID_LAYER, NqTAG_END);
        prims = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
        win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        ASSERT_TRUE(current && prims && win);
        NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
        NqMacroRecorderSetScene(NqAppMacros(app), current, prims);
        // The gadget gets the same layer and primitive layer as the macro recorder, so a selection
        // made through prims is the one its bars and tools work on.
        selgad = (NqOBJ *)NqObjectCreate(NqCLID_IASELECTGADGET, NqWGA_Parent, win, NqPTGA_PrimLayer, prims,
                                         NqPTGA_Layer, current, NqTAG_END);
        level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
        ASSERT_TRUE(selgad && level);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, level);
    }
    void TearDown() override
    {
        // The gadget goes before its parent window and before the layers it was given. Members
        // still null after an early end of SetUp are skipped. The level is not listed because it
        // was inserted into prims.
        for (NqOBJ *o : {selgad, win, current, prims})
            if (o) NqObjectDelete(o);
        NqAppSetMacros(app, NULL);
        AppFixture::TearDown();
    }
    // A selected instance of a cube, both in the level.
    void select_instance()
    {
        // The cube joins the level before the instance refers to it, so the level ends with two
        // children, of which instances() counts one. Selection goes through the primitive layer,
        // not the level.
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, cube);
        NqOBJ *inst = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqTAG_END);
        NqSendMsgA3(inst, NqINSTANCEM_ATTACH, NULL, NULL, cube);
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, inst);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, inst);
    }
    int instances() const
    {
        int n = 0;
        // The loop has no upper bound: it asks for child 0, 1, 2 and so on until the level answers
        // null. Only direct children are looked at, so an instance nested deeper would not count.
        for (int i = 0;; i++) {
            NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(i));
            if (!c) return n;
            if (NqObjectIsOfKind(c, NqCLID_INSTANCE)) n++;
        }
    }
    NqOBJ *replace_bar() const
    {
        // Gives the first bar of the replace class, or null when the gadget shows none, which the
        // caller has to check.
        for (int i = 0; i < NqSelGadBarCount(selgad); i++)
            if (NqObjectIsOfKind(NqSelGadBar(selgad, i), NqCLID_INSTANCEREPLACETOOLGADGET))
                return NqSelGadBar(selgad, i);
        return nullptr;
    }
};

TEST_F(FinstEntry, ASelectedInstanceShowsTheReplaceBarWhoseButtonReplacesIt)
{
    // The bindings are collected in registration order and compared as a list, so a second binding
    // of the replace bar to the same class, or a changed order, fails the test as well as a
    // missing one.
    std::vector<NqCLID> bound;
    for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
        NqCLID objclid = 0;
        if (NqSelGadRegisteredBar(i, &objclid) == NqCLID_INSTANCEREPLACETOOLGADGET) bound.push_back(objclid);
    }
    EXPECT_EQ(bound, (std::vector<NqCLID>{NqCLID_INSTANCE, NqCLID_FILEINSTANCE}));
    select_instance();
    ASSERT_GE(NqSelGadShow(selgad), 1);
    NqOBJ *bar = replace_bar();
    ASSERT_NE(bar, nullptr);
    NqOBJ *packer = nullptr;
    NqGetAttrs(bar, NqPTGA_Packer, &packer, NqTAG_END);
    NqLIST *slaves = nullptr;
    if (packer) NqGetAttrs(packer, NqPA_SlaveList, &slaves, NqTAG_END);
    NqOBJ *button = nullptr;
    // The list ends in a node whose next is null; that node is no slave and must not be cast to
    // one. If the bar held several buttons, the last would be taken.
    for (NqNODE *n = slaves ? slaves->head : nullptr; n && n->next; n = n->next)
        if (NqObjectIsOfKind(((NqPACKERSLAVE *)n)->obj, NqCLID_BUTTON)) button = ((NqPACKERSLAVE *)n)->obj;
    ASSERT_NE(button, nullptr);
    // Checked before the click, so that the later count of 0 can only come from the replacement.
    ASSERT_EQ(instances(), 1);
    NqHostClickGadget(button, 0);
    EXPECT_EQ(instances(), 0);
}

TEST_F(FinstEntry, ASelectedFileInstanceShowsItsOwnBarAndTheReplaceBar)
{
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqTAG_END);
    ASSERT_NE(f, nullptr);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, f);
    NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, f);
    // Two bars are bound to the file instance class, its own and the replace bar, hence at least
    // 2.
    ASSERT_GE(NqSelGadShow(selgad), 2);
    std::vector<NqCLID> shown;
    // Reads the exact class id of each bar, where a kind test would also accept a derived class.
    for (int i = 0; i < NqSelGadBarCount(selgad); i++) shown.push_back(((NqOBJECT *)NqSelGadBar(selgad, i))->clid);
    EXPECT_NE(std::find(shown.begin(), shown.end(), NqCLID_FILEINSTANCETOOLGADGET), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), NqCLID_INSTANCEREPLACETOOLGADGET), shown.end());
}

TEST_F(FinstEntry, TheToolMenuOffersInst2RealOnTheCurrentLayer)
{
    select_instance();
    int found = -1;
    // The menu index is kept because NqSelGadRunTool takes the same index. A label can be null, so
    // it is tested before it becomes a string; -1 remains when no entry matches both label and
    // class.
    for (int i = 0; i < NqSelGadToolMenu(selgad); i++) {
        NqCLID objclid = 0;
        int enabled = 0;
        const char *label = NqSelGadToolLabel(selgad, i, &objclid, &enabled);
        if (label && std::string(label) == "Inst2Real" && objclid == NqCLID_INSTANCE) found = i;
    }
    ASSERT_GE(found, 0);
    NqSelGadRunTool(selgad, found);
    EXPECT_EQ(instances(), 0);
}

// The whole host, with one class left out as a host without it lacks it (NqClassFind does not
// find it while the plug-in loads), or with a foreign class holding one of the plug-in's ids.
class FinstEntryHosts : public AppFixture {
  protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(nqtest::register_host_libraries(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
    }
    bool load(NqCLID missing)
    {
        // Hiding a class means emptying its slot in the application's lookup table for the
        // duration of NqOpenHook. The slot is put back on success and on failure, so later code
        // can create objects of that class again. With 0 nothing is hidden.
        NqCLASS *hidden = missing ? app->lookup[missing] : nullptr;
        if (missing) app->lookup[missing] = nullptr;
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqfileinst" + NqPLUGIN_SUFFIX;
        const bool loaded = NqOpenHook(0, const_cast<char *>(file.c_str()), app) != 0;
        if (missing) app->lookup[missing] = hidden;
        return loaded;
    }
    static std::vector<std::pair<NqCLID, NqCLID>> bindings()
    {
        std::vector<std::pair<NqCLID, NqCLID>> out;
        for (int i = 0; i < NqSelGadRegisteredCount(); i++) {
            NqCLID objclid = 0;
            const NqCLID bar = NqSelGadRegisteredBar(i, &objclid);
            // Bars that the host binds to its own object classes are left out, so the result can
            // be compared with a fixed list.
            if (objclid == NqCLID_INSTANCE || objclid == NqCLID_FILEINSTANCE) out.push_back({objclid, bar});
        }
        return out;
    }
    static bool in_creation_group(NqCLID tool)
    {
        for (int i = 0; i < NqToolGroupToolCount(NqCLID_CREATIONGROUP); i++)
            if (NqToolGroupTool(NqCLID_CREATIONGROUP, i) == tool) return true;
        return false;
    }
};

using Bindings = std::vector<std::pair<NqCLID, NqCLID>>;

TEST_F(FinstEntryHosts, EachClassComesWithTheHostClassItNeedsAndIsBound)
{
    const Bindings all = {{NqCLID_INSTANCE, NqCLID_INSTANCEREPLACETOOLGADGET},
                          {NqCLID_FILEINSTANCE, NqCLID_FILEINSTANCETOOLGADGET},
                          {NqCLID_FILEINSTANCE, NqCLID_INSTANCEREPLACETOOLGADGET}};
    const NqCLID bars[] = {NqCLID_FILEINSTANCETOOLGADGET, NqCLID_INSTANCEREPLACETOOLGADGET};
    // Each row names the hidden host class, the plug-in classes that must then be missing, and the
    // bindings that remain. Without the selection gadget both bars and all three bindings go;
    // hiding one of the other classes costs a single plug-in class and leaves the bindings whole.
    const struct {
        NqCLID missing;
        std::vector<NqCLID> absent;
        Bindings bound;
    } hosts[] = {
        {0, {}, all},
        {NqCLID_IASELECTGADGET, {bars[0], bars[1]}, {}},
        {NqCLID_PROPERTIESWINDOW, {NqCLID_FILEINSTANCEPROPGADGET}, all},
        {NqCLID_TOOL, {NqCLID_FILEINSTANCETOOL}, all},
        {NqCLID_CONTROLBAR, {NqCLID_IAFILEINSTANCEGADGET}, all},
    };
    const NqCLID every[] = {NqCLID_FILEINSTANCE,
                            NqCLID_WIFILEINSTANCE,
                            NqCLID_IAFILEINSTANCE,
                            NqCLID_FILEINSTANCETOOL,
                            NqCLID_IAFILEINSTANCEGADGET,
                            NqCLID_FILEINSTANCETOOLGADGET,
                            NqCLID_INSTANCEREPLACETOOLGADGET,
                            NqCLID_FILEINSTANCEPROPGADGET};
    for (const auto &h : hosts) {
        SCOPED_TRACE(h.missing);
        // Each row needs a new application, since classes stay registered after a load. The first
        // TearDown ends the SetUp run by the test framework, and the framework's own TearDown ends
        // the last one, so the calls stay paired.
        TearDown();
        SetUp();
        ASSERT_TRUE(load(h.missing));
        for (NqCLID id : every) {
            const bool absent = std::find(h.absent.begin(), h.absent.end(), id) != h.absent.end();
            // Compares both ways: a listed class that is present fails, and so does an unlisted
            // one that is missing.
            EXPECT_EQ(NqClassFind(id) == nullptr, absent) << id;
        }
        EXPECT_EQ(bindings(), h.bound);
        EXPECT_EQ(in_creation_group(NqCLID_FILEINSTANCETOOL), h.missing != NqCLID_TOOL);
        EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqFINSTA_FullGeometry));
        EXPECT_TRUE(NqAsyncDrawIsUpdateEvent(NqFINSTA_Depth));
        std::string label;
        for (int i = 0; i < NqSelectObjTypeCount(); i++) {
            NqCLID clid = 0;
            const char *name = NqSelectObjType(i, &clid);
            if (clid == NqCLID_FILEINSTANCE && name) label = name;
        }
        EXPECT_EQ(label, "File Instance");
        // The control bar shows the gadget while the file-instance interactor runs.
        NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqTAG_END);
        // This works in the row that hides the control bar too, because load() has restored the
        // class by now. The bar then exists but has no file instance gadget to show, so shown
        // stays false.
        NqOBJ *bar = (NqOBJ *)NqObjectCreate(NqCLID_CONTROLBAR, NqWGA_Parent, win, NqTAG_END);
        NqOBJ *ia = (NqOBJ *)NqObjectCreate(NqCLID_IAFILEINSTANCE, NqTAG_END);
        ASSERT_TRUE(win && bar && ia);
        NqIaBarStart(bar, ia, NULL, NULL, NULL);
        bool shown = false;
        for (int i = 0; i < NqIaBarGadgetCount(bar); i++)
            shown = shown || NqObjectIsOfKind(NqIaBarGadget(bar, i), NqCLID_IAFILEINSTANCEGADGET);
        EXPECT_EQ(shown, h.missing != NqCLID_CONTROLBAR);
        NqIaBarStop(bar);
        for (NqOBJ *o : {ia, bar, win}) NqObjectDelete(o);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors().empty()) << errors().front();
    }
}

TEST_F(FinstEntryHosts, AFailedToolBarFailsTheLoadAndAnyOtherFailureLeavesItLoaded)
{
    // A foreign class holding the tool's or the gadget's id: those stay away, the rest loads.
    for (NqCLID id : {NqCLID_FILEINSTANCETOOL, NqCLID_IAFILEINSTANCEGADGET}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        // The foreign class has to take the id before the load, so that the plug-in finds it
        // occupied when it registers its own class.
        ASSERT_NE(NqClassCreate(NqCLID_ROOT, id, NULL, 0, NqRCA_Name, "squatter", NqTAG_END), nullptr);
        EXPECT_TRUE(load(0));
        EXPECT_NE(NqClassFind(NqCLID_FILEINSTANCETOOLGADGET), nullptr);
        // NqClassFind would find the foreign class under this id, so the creation group is what
        // tells whether the plug-in's tool was added.
        if (id == NqCLID_FILEINSTANCETOOL) {
            EXPECT_FALSE(in_creation_group(id));
        }
        clearErrors();
    }
    TearDown();
    SetUp();
    ASSERT_NE(NqClassCreate(NqCLID_ROOT, NqCLID_FILEINSTANCETOOLGADGET, NULL, 0, NqRCA_Name, "squatter", NqTAG_END),
              nullptr);
    EXPECT_FALSE(load(0)) << "the file-instance tool bar cannot be registered";
    // A failed load is not rolled back: the file instance class is still there, while the replace
    // bar's class is not registered.
    EXPECT_NE(NqClassFind(NqCLID_FILEINSTANCE), nullptr) << "the classes registered before stay";
    EXPECT_EQ(NqClassFind(NqCLID_INSTANCEREPLACETOOLGADGET), nullptr);
    clearErrors();
}

} // namespace
