// The particle tools' interactors through the host's interactor driver, and the primitive
// layer's extension method "NqCreateParticleWithHandler" they call: the defaults, the status
// texts, the system each tool makes over the selection in one undo step, an invalid type, and an
// accept without a layer.
#include <dlfcn.h>

#include "nqia/nqiastandin.h"
#include "nqia/nqintact.h"
#include "nqobj/nqcube.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqwindow.h"
#include "oops/nqwidget.h"
#include "nqobj/nqpacons.h"
#include "nqobj/nqttag.h"
#include "oops/nqplugins.h"
#include "plugins/tools/partic/nqpartic.h"
#include "support/nqtestdirs.h"
#include "host/nqia/nqiatest.h"

namespace {

// Every test starts with the particle plug-in opened and one unit cube in the scene, inserted but
// not selected. The tests reach the plug-in by an extension message to the primitive layer, by an
// interactor run through the host's driver, or by a tool's action. A system that was made is found
// again as the first selected object, and the parent of the source tells whether the system took
// it in. Tests that need the cube as source therefore call select_cube before anything else.
class PaInteractors : public iatest::IaDriverTest {
  protected:
    NqOBJ *cube = nullptr;
    void SetUp() override
    {
        IaDriverTest::SetUp();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqpartic" NqPLUGIN_SUFFIX;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the plug-in or with cube still null.
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
        cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                       NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, cube);
    }
    void select_cube() { NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, cube); }
    // Looks at the first selected object only, so it identifies a result just where a single
    // object is selected.
    NqOBJ *selected() { return (NqOBJ *)NqSendMsgA3(prims, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL); }
    static NqINT get_int(NqOBJ *o, NqINT tag)
    {
        // If the get writes nothing, the caller sees -12345, which equals none of the expected
        // values, so an unanswered attribute fails the check instead of passing by chance.
        NqINT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        // Stays null when no parent is reported, which the tests read as lying at the top of the
        // scene.
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
};

TEST_F(PaInteractors, TheExtensionMethodWithoutTagsIsOneUndoStep)
{
    select_cube();
    // Counted after the selection, so that a step the selection might add is not charged to the
    // method.
    const int before = steps(prims);
    // The null tag list leaves every setting to the method, whose defaults of 1000 and 100 differ
    // from the interactors' 20000 and 5000.
    NqSendEMsgA3(prims, (char *)"NqCreateParticleWithHandler", NULL, NULL, NULL);
    NqOBJ *made = selected();
    // Finding the cube still selected would mean nothing was made, so the test stops before it
    // reads particle attributes from it.
    ASSERT_NE(made, cube);
    ASSERT_TRUE(NqObjectIsOfKind(made, NqCLID_PARTICLE1D));
    EXPECT_EQ(get_int(made, NqPAA_MaxCount), 1000);
    EXPECT_EQ(get_int(made, NqPAA_CreationRate), 100);
    EXPECT_EQ(get_int(made, NqPAA_EmitColor), 0);
    const char *constructor = nullptr;
    NqGetAttrs(made, NqPAA_Constructor, &constructor, NqTAG_END);
    // EXPECT_STREQ tells a null pointer from an empty string; mapping null first lets either count
    // as no constructor.
    EXPECT_STREQ(constructor ? constructor : "", "");
    EXPECT_EQ(parent_of(cube), made) << "the selection became the system's source";
    EXPECT_EQ(get_int(made, NqLEVA_Open), 1);
    EXPECT_EQ(steps(prims), before + 1);
    NqSendMsgA(prims, NqOLAYM_UNDO, NULL);
    EXPECT_EQ(parent_of(cube), nullptr) << "one undo restores the scene";
}

TEST_F(PaInteractors, AnInvalidTypeMakesNothing)
{
    select_cube();
    NqSendEMsg(prims, (char *)"NqCreateParticleWithHandler", NqIAPABASEA_Type, NqIntToWord(7), NqTAG_END);
    bool said = false;
    // A match is kept once found and only part of the text is compared, so other errors and the
    // wording around it do not matter.
    for (const std::string &e : wtest::errors()) said = said || e.find("Invalid type 7") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(selected(), cube);
    EXPECT_EQ(parent_of(cube), nullptr);
}

TEST_F(PaInteractors, EachToolMakesItsSystem)
{
    struct Row {
        NqCLID clid;
        const char *handler, *ready;
        bool rigid; // the rigidity is set to 0
    };
    const Row rows[] = {{NqCLID_IAPAEMIT, "emit", "Emitter created", true},
                        {NqCLID_IAPAFILL, "fill", "Filler created", false},
                        {NqCLID_IAPADISTR, "surface", "Particles created", false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.handler);
        // The previous turn leaves its new system selected, and the first status check below needs
        // an empty selection.
        NqSendMsgA3(prims, NqOLAYM_CLEARSELECTION, NULL, NULL, NULL);
        NqOBJ *ia = NqIaDriverStart(driver, r.clid, 1);
        ASSERT_NE(ia, nullptr);
        EXPECT_EQ(get_int(ia, NqIAPABASEA_MaxCount), 20000);
        EXPECT_EQ(get_int(ia, NqIAPABASEA_CreationRate), 5000);
        EXPECT_EQ(get_int(ia, NqIAPABASEA_PwColor), 0);
        EXPECT_EQ(get_int(ia, NqIAPABASEA_Type), NqIAPABT_1D);
        NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Select one or more geometric objects");
        // Accepting moves the source under the new system, so each turn uses up a copy and the
        // cube stays free for the next one.
        NqOBJ *source = (NqOBJ *)NqSendMsgA3(cube, NqRM_COPY, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, source);
        NqSendMsgA3(prims, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, source);
        NqSendMsgA(ia, NqIAM_UPDATESTATUS, NULL);
        EXPECT_STREQ(NqIaDriverStatus(driver), "Click Accept to create a particles");
        // Both values differ from the defaults checked above (1D and 20000), so a 3D system with a
        // MaxCount of 77 proves that the settings travel from the interactor to the object.
        NqSetAttrs(ia, NqIAPABASEA_Type, NqIntToWord(NqIAPABT_3D), NqIAPABASEA_MaxCount, NqIntToWord(77), NqTAG_END);
        NqVECTOR at = {0, 0, 0};
        NqIaDriverAccept(driver, &at);
        EXPECT_STREQ(NqIaDriverStatus(driver), r.ready);
        NqOBJ *made = selected();
        ASSERT_TRUE(made && NqObjectIsOfKind(made, NqCLID_PARTICLE3D));
        EXPECT_EQ(parent_of(source), made);
        EXPECT_EQ(get_int(made, NqPAA_MaxCount), 77);
        const char *constructor = nullptr;
        NqGetAttrs(made, NqPAA_Constructor, &constructor, NqTAG_END);
        EXPECT_STREQ(constructor, r.handler);
        NqFLOAT rigidity = -1;
        NqGetAttrs(made, NqPRIMA_Rigidity, &rigidity, NqTAG_END);
        // The value alone cannot tell a rigidity set by the tool from the host's own; the presence
        // of the tag can.
        const bool set = NqSendMsgA3(made, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(NqPRIMA_Rigidity)) != NULL;
        EXPECT_EQ(set, r.rigid) << "only the emitter sets the rigidity; the others keep the host's";
        if (r.rigid) {
            EXPECT_EQ(rigidity, 0.0);
        }
    }
}

TEST_F(PaInteractors, AnAcceptWithoutALayerSaysItMadeNothing)
{
    select_cube();
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAPAFILL, 0);
    ASSERT_NE(ia, nullptr);
    // Taken away after the start, so that only the accept meets the missing layer.
    NqSetAttrs(ia, NqIAA_Layer, NULL, NqTAG_END);
    NqVECTOR at = {0, 0, 0};
    NqIaDriverAccept(driver, &at);
    EXPECT_STREQ(NqIaDriverStatus(driver), "No layer to create the particles in");
    // The cube was a valid selection throughout, so the refusal comes from the layer and not from
    // an empty selection.
    EXPECT_EQ(selected(), cube);
}

// The particle group's tool box holds the emitter, filler and distributor tools, each with a
// 16-pixel-wide icon, each starting its interactor when released; the entropizer's tool exists
// only once something registers it.
TEST_F(PaInteractors, TheToolsOfTheParticleGroup)
{
    NqOBJ *win = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height, NqIntToWord(300),
                                         NqTAG_END);
    ASSERT_NE(win, nullptr);
    // Room for 16 tools; the loops below stop at the returned count n and so never touch the
    // entries left null.
    NqOBJ *tools[16] = {};
    const int n = NqToolBoxCreate(NqCLID_PARTICLEGROUP, win, current, tools, 16);
    const struct {
        NqCLID tool, interactor;
    } rows[] = {{NqCLID_PAEMITTOOL, NqCLID_IAPAEMIT},
                {NqCLID_PAFILLTOOL, NqCLID_IAPAFILL},
                {NqCLID_PADISTRTOOL, NqCLID_IAPADISTR}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.tool);
        NqOBJ *t = nullptr;
        // Searched by class, so the test does not depend on the order of the tools in the box.
        for (int i = 0; i < n; i++)
            if (NqObjectIsOfKind(tools[i], r.tool)) t = tools[i];
        ASSERT_NE(t, nullptr);
        NqOBJ *icon = nullptr;
        NqGetAttrs(t, NqRA_Icon, &icon, NqTAG_END);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(get_int(icon, NqICONA_Width), 16);
        NqSendMsgA3(t, NqTOOLM_ACTION, NqIntToWord(NqOGM_GADGETUP), NULL, NULL);
        // The tool's action started this interactor, not NqIaDriverStart, so the driver has to
        // attach to it before it can be checked.
        NqOBJ *ia = NqIaDriverAttach(driver);
        EXPECT_TRUE(ia && NqObjectIsOfKind(ia, r.interactor));
    }
    for (int i = 0; i < n; i++) EXPECT_FALSE(NqObjectIsOfKind(tools[i], NqCLID_PATOETOOL));
    // Has to come before the registration below, after which the class exists.
    EXPECT_EQ(NqClassFind(NqCLID_PATOETOOL), nullptr) << "the entry does not register the entropizer's tool";
    // Its exported registration does, with the entropizer's interactor first.
    void *lib =
        dlopen((std::string(nqtest::plugin_dir()) + "/libnqpartic" NqPLUGIN_SUFFIX).c_str(), RTLD_NOW | RTLD_NOLOAD);
    // With RTLD_NOLOAD dlopen loads nothing and returns null unless the library is already open,
    // so the registration called below belongs to the plug-in that SetUp opened.
    ASSERT_NE(lib, nullptr);
    int (*toe)(NqAPP *) = (int (*)(NqAPP *))dlsym(lib, "NqRegisterPaToeToolClass");
    dlclose(lib); // the loader's handle keeps it open
    ASSERT_NE(toe, nullptr);
    EXPECT_EQ(toe(app), 1);
    EXPECT_NE(NqClassFind(NqCLID_PATOETOOL), nullptr);
    EXPECT_NE(NqClassFind(NqCLID_IATOETER), nullptr);
    for (int i = 0; i < n; i++) NqObjectDelete(tools[i]);
    NqObjectDelete(win);
}

} // namespace
