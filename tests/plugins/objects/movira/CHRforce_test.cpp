// The physics Force and Placer objects, as the loaded plug-in registers them.
#include <math.h>

#include "plugins/objects/movira/CHRforce.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

typedef MoviraTest MoviraForce;

TEST_F(MoviraForce, AForceOwnsItsLibraryForceAndACopyGetsItsOwn)
{
    NqOBJ *force = add((NqOBJ *)NqObjectCreate(ChCLID_FORCE, NqTAG_END));
    ASSERT_NE(force, nullptr);
    ChForce *lib = nullptr, *other = nullptr;
    NqGetAttrs(force, ChFORCEA_Force, &lib, NqTAG_END);
    ASSERT_NE(lib, nullptr);
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(lib->GetExternalObject());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->host_object, force);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(force, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    NqGetAttrs(copy, ChFORCEA_Force, &other, NqTAG_END);
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, lib);
    NqObjectDelete(copy);
}

TEST_F(MoviraForce, ThePlacerKeepsItsDistanceAndAngleByAddress)
{
    double dist = 2.5, angle = 45;
    NqOBJ *placer =
        add((NqOBJ *)NqObjectCreate(ChCLID_PLACER, ChPLACERA_Dist, &dist, ChPLACERA_Angle, &angle, NqTAG_END));
    ASSERT_NE(placer, nullptr);
    double d = 0, a = 0, bad = NAN;
    NqGetAttrs(placer, ChPLACERA_Dist, &d, ChPLACERA_Angle, &a, NqTAG_END);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(a, 45);
    NqSetAttrs(placer, ChPLACERA_Dist, &bad, NqTAG_END);
    NqGetAttrs(placer, ChPLACERA_Dist, &d, NqTAG_END);
    EXPECT_EQ(d, 2.5) << "refused";
}

} // namespace
