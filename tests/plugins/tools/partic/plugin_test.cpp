// The particle tools' entry in hosts that lack some classes: without the tool bar (and the GUI)
// the constructors are still registered and a system saved with its constructor's name reloads
// and advances; without the primitive layer no constructor is registered; the entry always
// answers 1.
#include "nqcode/nqfiler.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpacons.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"
#include "oops/nqplugins.h"
#include "plugins/tools/partic/nqpartic.h"
#include "support/host_classes.h"
#include "support/nqtestdirs.h"

namespace {

// Builds a host from a chosen set of class libraries, opens the particle plug-in in it and checks
// what the plug-in registered there. The order matters: host_with registers the libraries before
// it opens the plug-in, because what the entry adds depends on the classes that exist by then.
// Each test then makes the same small "fill" system and reads the outcome from the answer of the
// advance driver, 1 when the constructor ran and 0 when none was found.
class PaEntry : public AppFixture {
  protected:
    // The host's libraries given, then the plug-in loaded.
    void host_with(std::initializer_list<int (*)(NqAPP *)> libraries)
    {
        // A failed ASSERT returns from this helper alone, so the test body goes on and its own
        // checks must still hold the host to account.
        for (auto reg : libraries) ASSERT_TRUE(reg(app));
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/libnqpartic" NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
    }
    static NqOBJ *filled_system()
    {
        NqVECTOR p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0}, p3 = {0, 0, 1};
        NqOBJ *cube = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &p1, NqCUBEA_P2, &p2,
                                              NqCUBEA_P3, &p3, NqTAG_END);
        // Count starts at 8, equal to MaxCount, so an advance from 0 to 0 has particles to fill
        // without any growth; with a count of 0 it would answer 0.
        NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_PARTICLE1D, NqPAA_Count, NqIntToWord(8), NqPAA_MaxCount,
                                           NqIntToWord(8), NqPAA_Constructor, "fill", NqTAG_END);
        // The cube becomes the system's child, which is where the constructor looks for its
        // source.
        NqSendMsgA3(s, NqLEVM_ADDTAIL, NULL, NULL, cube);
        return s;
    }
};

TEST_F(PaEntry, WithoutToolBarTheConstructorsStillAdvanceAReloadedSystem)
{
    host_with({NqRegisterSystemClasses, NqRegisterCodeClasses, NqRegisterDTypeClasses, NqRegisterObjClasses,
               NqRegisterLayerClasses, NqRegisterRaytrClasses, NqRegisterShadeClasses});
    ASSERT_NE(NqClassFind(NqCLID_PRIMLAYER), nullptr);
    EXPECT_EQ(NqClassFind(NqCLID_IAPABASE), nullptr) << "no interactor, hence no extension method";
    EXPECT_EQ(NqClassFind(NqCLID_PARTICLEFILLGADGET), nullptr) << "no particle page, hence no filler's page";
    NqOBJ *s = filled_system();
    EXPECT_EQ(NqHostParticlesAdvance(s, 0, 0), 1);
    const std::string file = home.path() + "/system.rec";
    NqOBJ *out = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "wb", NqTAG_END);
    ASSERT_TRUE(out && NqWordToInt(NqObjectSave(s, NqRA_FileObject, out, NqTAG_END)));
    // The writer is deleted before the same path is opened for reading, and the original system
    // goes too, so the checks below rest on the file alone.
    NqObjectDelete(out);
    NqObjectDelete(s);
    NqOBJ *in = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, file.c_str(), NqFIA_Mode, "rb", NqTAG_END);
    NqOBJ *back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, in, NqTAG_END);
    NqObjectDelete(in);
    ASSERT_NE(back, nullptr);
    const char *name = nullptr;
    // Starting at -1 makes an unanswered query fail the comparison with 8.
    NqINT count = -1;
    NqGetAttrs(back, NqPAA_Constructor, &name, NqPAA_Count, &count, NqTAG_END);
    EXPECT_STREQ(name, "fill");
    EXPECT_EQ(count, 8);
    // The last NULL is ordinal number 0, the first child.
    EXPECT_NE(NqSendMsgA3(back, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL), nullptr) << "the source came along";
    EXPECT_EQ(NqHostParticlesAdvance(back, 0, 0), 1);
    NqFLOAT *life = nullptr;
    NqGetAttrs(back, NqPAA_PointwiseLifeTime, &life, NqTAG_END);
    EXPECT_NE(life, nullptr);
    NqObjectDelete(back);
}

TEST_F(PaEntry, WithoutThePrimitiveLayerNoConstructorIsRegistered)
{
    host_with({NqRegisterSystemClasses, NqRegisterObjClasses, NqRegisterRaytrClasses});
    EXPECT_EQ(NqClassFind(NqCLID_PRIMLAYER), nullptr);
    NqOBJ *s = filled_system();
    // The system still carries the name "fill", but no constructor answers to it.
    EXPECT_EQ(NqHostParticlesAdvance(s, 0, 0), 0);
    NqObjectDelete(s);
}

} // namespace
