// The trimming entities read back: a trimmed or bounded surface creates its surface (which, as
// the file marks it dependent, nothing else would), parses its boundaries and makes their trim
// curves on it; the curve a curve on a surface prefers, or the other one where that pointer
// names none; surfaces that trim themselves or each other end within the creation bounds.
#include <chrono>
#include <string>
#include <vector>

#include "igesentities_support.h"
#include "nqobj/nqnurbsmesh.h"

namespace igesdrivers {

namespace {

const char *const kPatch = "128,1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,"
                           "0.,0.,0.,1.,0.,0.,0.,1.,0.,1.,1.,0.,0.,1.,0.,1.;";

} // namespace

class IgesTrims : public IgesImport {
  public:
    std::vector<NqOBJ *> made(NqCLID clid) const
    {
        std::vector<NqOBJ *> out, todo;
        for (int i = 0; i < NqObjectLayerCount(scene->prims); i++) todo.push_back(NqObjectLayerGet(scene->prims, i));
        while (!todo.empty()) {
            NqOBJ *o = todo.front();
            todo.erase(todo.begin());
            if (clid_of(o) == clid) out.push_back(o);
            for (int i = 0; NqObjectIsOfKind(o, NqCLID_LEVEL); i++) {
                NqOBJ *child = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
                if (!child) break;
                todo.push_back(child);
            }
        }
        return out;
    }
    int load(const std::vector<Ent> &ents)
    {
        build(path("trims.igs"), ents);
        CConvertIGES c;
        return import("trims.igs", c);
    }
};

// A trimmed and a bounded surface over dependent surfaces create them and parse their
// boundaries; a pointer to no surface fails the trimming entity alone.
TEST_F(IgesTrims, TrimmingEntitiesCreateTheirSurface)
{
    ASSERT_EQ(load({{128, kPatch, 0, 10000},
                    {110, "110,0.,0.,0.,1.,0.,0.;", 0, 10500},
                    {142, "142,1,1,3,0,1;", 0, 10000},
                    {144, "144,1,1,0,5;"},
                    {128, kPatch, 0, 10000},
                    {141, "141,1,1,9,1,3,1,0;", 0, 10000},
                    {143, "143,1,9,1,11;"},
                    {144, "144,99,1,0,5;"},
                    {143, "143,1,3,1,11;"}}),
              0);
    EXPECT_EQ(made(NqCLID_NUMESH).size(), 2u);
    EXPECT_EQ(CConvertIGES::GetSuccess(142), 2);
    EXPECT_EQ(CConvertIGES::GetSuccess(144), 1);
}

// A curve on a surface whose preferred pointer names no curve uses the other one: here the
// model-space line, which a ruled surface read afterwards then finds created already.
TEST_F(IgesTrims, APreferredPointerOfNoneUsesTheOther)
{
    options()->NoDuplicates = 1;
    const std::vector<Ent> ents = {{128, kPatch, 0, 10000},
                                   {110, "110,0.,0.,0.,1.,0.,0.;", 0, 10000},
                                   {142, "142,1,1,0,3,0;", 0, 10000},
                                   {144, "144,1,1,0,5;"},
                                   {110, "110,0.,1.,0.,1.,1.,0.;", 0, 10000},
                                   {118, "118,3,13,0,0;"},
                                   {110, "110,0.,2.,0.,1.,2.,0.;", 0, 10000}};
    ASSERT_EQ(load(ents), 0);
    EXPECT_EQ(made(NqCLID_NUMESH).size(), 1u);
    // Preferring the model-space curve gives the same.
    delete scene;
    scene = new igestest::Scene(app);
    std::vector<Ent> model = ents;
    model[2].params = "142,1,1,0,3,2;";
    ASSERT_EQ(load(model), 0);
    EXPECT_EQ(made(NqCLID_NUMESH).size(), 1u);
    // With a parameter-space curve there, the line is left to the ruled surface.
    delete scene;
    scene = new igestest::Scene(app);
    std::vector<Ent> parameter = ents;
    parameter[2].params = "142,1,1,9,3,0;";
    ASSERT_EQ(load(parameter), 0);
    EXPECT_EQ(made(NqCLID_NUMESH).size(), 2u);
}

// Trimming entities over themselves, over each other and over offset surfaces that lead back
// to them, and records that end early or count more than they hold, fail within a second.
TEST_F(IgesTrims, TrimLoopsEndWithinTheBounds)
{
    options()->NoDuplicates = 0;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(load({{144, "144,1,1,0,0;"},
                    {143, "143,1,5,0;"},
                    {144, "144,3,1,0,0;"},
                    {140, "140,0.,0.,1.,1.,9;"},
                    {144, "144,7,1,0,0;"},
                    {144, "144,3,1,2000000000,0;"},
                    {143, "143,1,3,-5;"},
                    {141, "141,1,1,3,2000000000,1,1,0;"},
                    {143, "143,1,3,1,15;"},
                    {142, "142,1;"}}),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(made(NqCLID_NUMESH).empty());
    EXPECT_GE(CConvertIGES::C_Unsuccessful, 6);
}

} // namespace igesdrivers
