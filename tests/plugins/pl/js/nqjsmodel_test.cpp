// The nqapp object and the attribute-path functions on named objects: the model root is a cube
// "Box" whose siblings (its node's neighbours in its level's list) are "Ball" and "Crate".
#include <math.h>

#include "nqobj/nqcube.h"
#include "plugins/pl/js/js_script.h"

namespace {

using jstest::ScriptTest;

// Runs scripts against an interpreter whose model is the middle cube of three, and checks how
// attribute paths, the movable current path and nqapp answer. The fixture links the cubes into a
// list that the paths walk along, then hands the middle one to lang. Tests send text through run()
// or eval(), then read printed(), errored() or the native objects. The current path outlasts a
// run, so the statements within a test depend on their order.
class ModelTest : public ScriptTest {
  protected:
    NqLIST level;
    NqOBJ *box = nullptr, *ball = nullptr, *crate = nullptr;

    void SetUp() override
    {
        ScriptTest::SetUp();
        NqNewList(&level);
        box = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Box", NqTAG_END);
        ball = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Ball", NqTAG_END);
        crate = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqRA_Name, "Crate", NqTAG_END);
        ASSERT_TRUE(box && ball && crate);
        // The order of these calls fixes the paths: the list reads Crate, Box, Ball, so from box
        // Next is ball and Previous is crate.
        NqAddTail(&level, (NqNODE *)crate);
        NqAddTail(&level, (NqNODE *)box);
        NqAddTail(&level, (NqNODE *)ball);
        NqSetAttrs(lang, NqPLA_Model, box, NqTAG_END);
    }

    void TearDown() override
    {
        // The interpreter gives up its model before the cubes are unlinked and deleted, so it is
        // not left pointing at a freed object.
        if (lang) NqSetAttrs(lang, NqPLA_Model, NULL, NqTAG_END);
        for (NqOBJ *o : {box, ball, crate}) {
            NqRemove((NqNODE *)o);
            NqObjectDelete(o);
        }
        ScriptTest::TearDown();
    }

    std::string name_of(NqOBJ *o)
    {
        const char *n = nullptr;
        NqGetAttrs(o, NqRA_Name, &n, NqTAG_END);
        return n ? n : "";
    }
};

TEST_F(ModelTest, GetAndSetByDottedPath)
{
    ASSERT_EQ(run("print(Get('Name') + ',' + Get('Next.Name') + ',' + Get('Previous.Name'));"), 1) << errored();
    EXPECT_EQ(printed(), "Box,Ball,Crate");
    ASSERT_EQ(run("Set('Next.Name', 'Sphere');"), 1) << errored();
    EXPECT_EQ(name_of(ball), "Sphere");
    EXPECT_EQ(eval("Get('Matrix') instanceof nqMatrix ? Get('Matrix').d3 : -1"), 1);
    EXPECT_EQ(eval("Get('Position') instanceof nqVect ? 1 : 0"), 1);
    // eval returns a double, which holds every integer exactly only up to 2 to the 53rd, so the
    // address is cast the same way for the comparison.
    EXPECT_EQ(eval("Get('Next')"), (double)(uintptr_t)ball) << "an object as its handle";
    EXPECT_EQ(errored(), "");

    struct Case {
        const char *script;
        const char *message;
    } cases[] = {
        {"Get()", "Wrong parameter count"},
        {"Get('Name', 2)", "Wrong parameter count"},
        {"Set('Name')", "Wrong parameter count"},
        {"Get('Nothing')", "Undefined attribute Nothing"},
        {"Set('Nothing', 1)", "Undefined attribute Nothing"},
        {"Set('Position', 5)", "Undefined type Position"},
        {"Up(1)", "Wrong parameter count"},
        {"Co()", "Wrong parameter count"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), 0);
        EXPECT_NE(errored().find(c.message), std::string::npos);
    }
    // None of the refused Set calls may have touched the model, not even the one that names the
    // attribute but gives no value.
    EXPECT_EQ(name_of(box), "Box");
}

TEST_F(ModelTest, CurrentPathMovesAndReports)
{
    ASSERT_EQ(run("Co('Next'); PrintCo(1, 2); print(':' + Get('Name'));"), 1) << errored();
    EXPECT_EQ(printed(), "Next:Ball");
    // Starts from the path the previous run left. Co appends a step without shortening the path,
    // so going there and back reads Next.Previous although that is box again; Up then drops the
    // last step.
    ASSERT_EQ(run("Co('Previous'); PrintCo(); Up(); print(':'); PrintCo();"), 1) << errored();
    EXPECT_EQ(printed(), "Next.Previous:Next");
    EXPECT_EQ(run("Up(); print('after');"), 0) << "Up at the root fails";
    EXPECT_EQ(errored(), "No parent");
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(run("Co('Name')"), 0) << "a non-object cannot be current";
    EXPECT_EQ(errored(), "Cannot make current");
    EXPECT_EQ(run("Next(); print('after');"), 0);
    EXPECT_EQ(run("Prev(); print('after');"), 0);
    EXPECT_EQ(printed(), "") << "a failed move ends the script without a message";
    EXPECT_EQ(errored(), "");

    // The scripts above moved the current path, so it is set from outside before Attrs and Class
    // resolve Next against it.
    NqSetAttrs(lang, NqPLA_Current, "", NqTAG_END);
    ASSERT_EQ(run("Attrs('Next');"), 1);
    const std::string attrs = printed();
    EXPECT_NE(attrs.find("float Width"), std::string::npos) << attrs;
    EXPECT_NE(attrs.find("matrix Matrix"), std::string::npos) << attrs;
    ASSERT_EQ(run("Class('Next');"), 1);
    EXPECT_NE(printed().find("Name: nqcube"), std::string::npos);
    EXPECT_EQ(run("Class('Nothing')"), 0);
    EXPECT_EQ(errored(), "no such object");
}

TEST_F(ModelTest, TheAppObjectAnswersCurrentAndPi)
{
    EXPECT_EQ(eval("nqapp.PI"), 3.141592653589793);
    ASSERT_EQ(run("nqapp.PI = 3; nqapp.kept = 5;"), 1);
    EXPECT_EQ(eval("nqapp.PI"), 3.141592653589793) << "assignments are kept, reads computed";
    EXPECT_EQ(eval("nqapp.current instanceof nqGod ? 1 : 0"), 1);
    EXPECT_EQ(eval("nqapp.current === nqapp.current ? 1 : 0"), 0) << "a new wrapper each time";
    EXPECT_EQ(eval("Object.keys(nqapp).length"), 2) << "the assignments were stored";
    // kept was assigned 5 above, so NaN shows that a read does not fall back on the stored value.
    EXPECT_TRUE(std::isnan(eval("nqapp.kept"))) << "other reads fail";
    EXPECT_TRUE(std::isnan(eval("nqapp[0]")));
    EXPECT_EQ(errored(), "") << "without a message";
}

} // namespace
