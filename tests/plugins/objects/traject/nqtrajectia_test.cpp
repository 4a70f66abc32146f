// The trajectory interactor through the host's interactor driver, the tracker's gadget family
// in a host with the properties window, the selection tool bar and the control bar, and the
// plug-in's entry in hosts with and without those classes.
#include <string>
#include <vector>

#include "host/nqia/nqiatest.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqobjstandin.h"
#include "oops/nqplugins.h"
#include "plugins/objects/traject/nqtraject.h"
#include "plugins/objects/traject/nqtrajectcg.h"
#include "plugins/objects/traject/nqtrajectg.h"
#include "plugins/objects/traject/nqtrajectia.h"
#include "plugins/objects/traject/nqtrajectig.h"
#include "plugins/objects/traject/nqtrajectpg.h"
#include "plugins/objects/traject/nqtrajectt.h"
#include "support/cfamily_fixture.h"
#include "support/nqtestdirs.h"

namespace {

// While it lives, the last tracker made is kept in made().
class MadeTracker {
  public:
    MadeTracker() : cl_(NqClassFind(NqCLID_TRAJECT))
    {
        // The old dispatcher has to be saved before the swap, because keep() forwards every
        // message to original() and would otherwise call through an unset pointer.
        original() = NqCL_DISPATCHER(cl_);
        NqCL_DISPATCHER(cl_) = keep;
        made() = nullptr;
    }
    // Puts the saved dispatcher back, so the class is hooked only for the lifetime of this object.
    // There is one saved slot for the whole class, so two of these must not be alive at once: the
    // second would save keep() as the original and every message would then recurse.
    ~MadeTracker() { NqCL_DISPATCHER(cl_) = original(); }
    // Function-local static storage, because keep() is a plain dispatcher function with no
    // instance to write to. The constructor resets it to null, so a non-null value means a tracker
    // was created since then.
    static NqOBJ *&made()
    {
        static NqOBJ *o;
        return o;
    }

  private:
    static NqDISPATCHER &original()
    {
        static NqDISPATCHER d;
        return d;
    }
    static void *keep(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
    {
        // The call is forwarded first because the new object is known only from the answer to
        // NqRM_CREATE. A refused creation answers null and that is what gets kept.
        void *answer = original()(cl, obj, method, p1, p2, p3);
        if (method == NqRM_CREATE) made() = (NqOBJ *)answer;
        return answer;
    }
    NqCLASS *cl_;
};

class TrajectIa : public iatest::IaDriverTest {
  protected:
    void SetUp() override
    {
        IaDriverTest::SetUp();
        NqSetPluginDir(app, const_cast<char *>(nqtest::plugin_dir()));
        const std::string file = std::string(nqtest::plugin_dir()) + "/nqtraject" NqPLUGIN_SUFFIX;
        ASSERT_TRUE(NqOpenHook(0, const_cast<char *>(file.c_str()), app));
        ASSERT_NE(NqClassFind(NqCLID_TRAJECTIA), nullptr);
    }
    // Inserts a new cube into the prims layer and, unless told otherwise, selects it there.
    // Successive calls build up a selection of several cubes.
    NqOBJ *cube(bool select = true)
    {
        NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqTAG_END);
        NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, c);
        if (select) NqSendMsgA3(prims, NqOLAYM_SELECTOBJ, NULL, NULL, c);
        return c;
    }
    static std::vector<NqOBJ *> targets_of(NqOBJ *constructor)
    {
        NqOBJ *found[16] = {};
        const int n = NqHostConstructorTargets(constructor, found, 16);
        // The count is clamped to the array size, so a count above 16 cannot make the vector read
        // past found.
        return std::vector<NqOBJ *>(found, found + (n < 16 ? n : 16));
    }
};

TEST_F(TrajectIa, AnAcceptTracksTheSelectionAsOneUndoStep)
{
    NqOBJ *a = cube(), *b = cube();
    NqOBJ *ia = NqIaDriverStart(driver, NqCLID_TRAJECTIA, 0);
    ASSERT_NE(ia, nullptr);
    EXPECT_EQ(get_int(ia, NqTRAJECTIAA_MaxCount), 0) << "unlimited until set";
    // The count of 2 is below the minimum and reads back as 4, while mode 1 is taken as given.
    NqSetAttrs(ia, NqTRAJECTIAA_MaxCount, NqIntToWord(2), NqTRAJECTIAA_Mode, NqIntToWord(1), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqTRAJECTIAA_MaxCount), 4) << "at least 4";
    NqSetAttrs(ia, NqTRAJECTIAA_MaxCount, NqIntToWord(0), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqTRAJECTIAA_MaxCount), 4) << "a count once set is no longer unlimited";
    NqSetAttrs(ia, NqTRAJECTIAA_Mode, NqIntToWord(2), NqTAG_END);
    EXPECT_EQ(get_int(ia, NqTRAJECTIAA_Mode), 1) << "one of the tracker's two modes, which the gadget offers";
    // Taken after both cubes are inserted and selected, so the comparison at the end counts only
    // what the accept adds.
    const int before = steps(prims);
    NqVECTOR none = {0, 0, 0};
    // Hooked just before the accept, since the tracker is created inside that call and the driver
    // does not hand it back here.
    MadeTracker made;
    NqIaDriverAccept(driver, &none);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Traject object created");
    ASSERT_EQ(instances(NqCLID_TRAJECT), 1);
    NqOBJ *tracker = MadeTracker::made();
    ASSERT_NE(tracker, nullptr);
    // Compares order as well as content: the targets come in the order the cubes were selected.
    EXPECT_EQ(targets_of(tracker), (std::vector<NqOBJ *>{a, b}));
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_MaxCount), 4);
    EXPECT_EQ(get_int(tracker, NqTRAJECTA_Mode), 1);
    EXPECT_EQ(steps(prims), before + 1);
}

TEST_F(TrajectIa, TheCreatedTextOnlyWhenSomethingWasMade)
{
    // an empty selection still makes a tracker, without targets
    ASSERT_NE(NqIaDriverStart(driver, NqCLID_TRAJECTIA, 0), nullptr);
    NqVECTOR none = {0, 0, 0};
    NqIaDriverAccept(driver, &none);
    EXPECT_STREQ(NqIaDriverStatus(driver), "Traject object created");
    EXPECT_EQ(instances(NqCLID_TRAJECT), 1);
    // a tracker that cannot be made
    {
        // The refusal is confined to this block, so it covers the second accept alone. The tracker
        // from the first accept still exists, which is why the count below stays at 1 instead of
        // dropping to 0.
        wtest::RefusedClass refusal(NqCLID_TRAJECT);
        ASSERT_NE(NqIaDriverStart(driver, NqCLID_TRAJECTIA, 0), nullptr);
        NqIaDriverAccept(driver, &none);
    }
    EXPECT_STREQ(NqIaDriverStatus(driver), "No traject object was created");
    EXPECT_EQ(instances(NqCLID_TRAJECT), 1);
}

// Filled by position, so the entries must keep the order of the fields of cfamily::Family. Each
// gadget attribute is followed by the tracker attribute it edits.
const cfamily::Family traject_family = {"traject",
                                        NqCLID_TRAJECT,
                                        NqCLID_TRAJECTPROPGADGET,
                                        NqCLID_TRAJECTCONTROLGADGET,
                                        NqTRAJECTGA_LineType,
                                        NqTRAJECTA_LineType,
                                        2,
                                        NqTRAJECTGA_LineWidth,
                                        NqTRAJECTA_LineWidth,
                                        NqCLID_TRAJECTIA,
                                        NqCLID_TRAJECTIAGADGET,
                                        NqTRAJECTIAA_LineWidth};

class TrajectGadgets : public cfamily::FamilyTest {
  protected:
    void SetUp() override
    {
        FamilyTest::SetUp();
        ASSERT_TRUE(NqRegisterPropertiesWindowClass(app));
        load({"nqtraject"});
    }
};

TEST_F(TrajectGadgets, ThePageAndTheBarWriteEverySelectedTracker) { expect_page_and_bar_edit(traject_family); }

TEST_F(TrajectGadgets, TheControlGadgetRecordsTheWidthAsAFloat) { expect_control_records_float(traject_family); }

} // namespace
