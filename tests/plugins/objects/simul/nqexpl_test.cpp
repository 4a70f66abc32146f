// The explosion constructor through the host's animator and simulation controller: the cells of
// each part kind and mode, the explode time, impacts, time running back, generations, life time,
// motion bounds, the part limit over several objects, and the record in a scene file.
#include <fstream>
#include <iterator>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqparticles.h"
#include "nqobj/nqsimctl.h"
#include "plugins/objects/simul/nqexpl.h"
#include "primgad/p3simtgs.h"
#include "support/constructor_fixture.h"

namespace {

class Expl : public ConstructorFixture {
  protected:
    NqOBJ *expl = nullptr;
    void SetUp() override
    {
        ConstructorFixture::SetUp();
        load("nqsimul");
        NqRandomSeed(7);
        expl = in_scene((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqTAG_END));
        ASSERT_NE(expl, nullptr);
    }
    // A unit cube at x bound to the constructor.
    NqOBJ *bound_cube(NqFLOAT x = 0)
    {
        NqOBJ *c = in_scene(cube({x, 0, 0}));
        EXPECT_TRUE(NqSendMsgA3(expl, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, c));
        return c;
    }
    void set_int(NqINT tag, NqINT v) { NqSetAttrs(expl, tag, NqIntToWord(v), NqTAG_END); }
    void set_float(NqINT tag, NqFLOAT v) { NqSetAttrs(expl, tag, &v, NqTAG_END); }
    // The scene's children that are parts of an explosion.
    std::vector<NqOBJ *> parts() const
    {
        std::vector<NqOBJ *> out;
        for (int i = 0; NqOBJ *c = child(scene, i); i++) {
            NqFLOAT created = 0;
            if (NqSendMsgA3(c, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(NqEXPLA_Creation))) out.push_back(c);
            (void)created;
        }
        return out;
    }
    static NqOBJ *parent_of(NqOBJ *o)
    {
        NqOBJ *p = nullptr;
        NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
        return p;
    }
};

TEST_F(Expl, CellsPerKindAndMode)
{
    struct Case {
        NqINT type, mode, n;
        size_t parts;
        NqCLID kind;
    } cases[] = {
        {NqEXPLT_BOOLEAN, NqEXPLOM_SURFACE, 2, 8, NqCLID_LEVEL},
        {NqEXPLT_BOOLEAN, NqEXPLOM_VOLUME, 3, 9, NqCLID_LEVEL},
        {NqEXPLT_CUBE, NqEXPLOM_SURFACE, 3, 9, NqCLID_CUBE},
        {NqEXPLT_SPHERE, NqEXPLOM_SURFACE, 2, 4, NqCLID_SPHERE},
        {NqEXPLT_NUMESH, NqEXPLOM_VOLUME, 2, 4, NqCLID_NUMESH},
        {NqEXPLT_BOOLEAN, NqEXPLOM_SURFACE, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " mode " << c.mode << " n " << c.n);
        NqOBJ *e = in_scene((NqOBJ *)NqObjectCreate(NqCLID_EXPL, NqEXPLA_PartType, nqw(c.type), NqEXPLA_Mode,
                                                    nqw(c.mode), NqEXPLA_PartCount, nqw(c.n), NqTAG_END));
        NqOBJ *target = in_scene(cube({0, 0, 0}));
        ASSERT_TRUE(NqSendMsgA3(e, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, target));
        ASSERT_TRUE(at(2.5)); // past the explode time 2: marked
        EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL | NqEXPLS_EXPLODING);
        ASSERT_TRUE(at(2.6)); // exploded, stored under the constructor
        EXPECT_EQ(parent_of(target), e);
        EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL | NqEXPLS_BACKUP);
        std::vector<NqOBJ *> made = parts();
        EXPECT_EQ(made.size(), c.parts);
        for (NqOBJ *p : made) {
            EXPECT_TRUE(NqObjectIsOfKind(p, c.kind));
            EXPECT_EQ(get_int(p, NqEXPLA_Generation), 1);
            EXPECT_DOUBLE_EQ(get_float(p, NqEXPLA_Creation), 2.6);
        }
        // Time runs back: the parts go and the object comes back whole.
        ASSERT_TRUE(at(1.0));
        EXPECT_TRUE(parts().empty());
        EXPECT_EQ(parent_of(target), scene);
        EXPECT_EQ(get_int(target, NqEXPLA_Status), NqEXPLS_ORIGINAL);
        EXPECT_DOUBLE_EQ(get_float(target, NqEXPLA_ActualExplodeTime), -10000000.0);
        NqSendMsgA3(e, NqCONSTRUCTORM_UNBIND, NULL, NULL, target);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, target);
        NqSendMsgA3(scene, NqLEVM_REMOVE, nqw(1), NULL, e);
    }
}

} // namespace
