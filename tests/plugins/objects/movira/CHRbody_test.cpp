// The physics Body object, as the loaded plug-in registers it, on a real scene: attributes by address that update its library body
// and place the group, the fixed flag, refused values, copies with bodies of their own.
#include "plugins/objects/movira/CHRbody.h"
#include "movira_fixture.h"

namespace {

using namespace chrono;

class MoviraBody : public MoviraTest {
  protected:
    void SetUp() override
    {
        MoviraTest::SetUp();
        // The loaded plug-in registered the class.
        ASSERT_NE(NqClassFind(ChCLID_BODY), nullptr);
        body = add((NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END));
        ASSERT_NE(body, nullptr);
        NqGetAttrs(body, ChBODYA_Body, &lib, NqTAG_END);
        ASSERT_NE(lib, nullptr);
    }
    std::vector<double> get(NqINT tag, int n)
    {
        std::vector<double> v((size_t)n, -99);
        NqGetAttrs(body, tag, v.data(), NqTAG_END);
        return v;
    }
    NqOBJ *body = nullptr;
    ChBody *lib = nullptr;
};

TEST_F(MoviraBody, AttributesByAddressUpdateTheLibraryBodyAndReadBack)
{
    double mass = 3, xx[3] = {1, 2, 3}, xy[3] = {0.1, 0.2, 0.3}, pos[3] = {4, 5, 6}, rot[4] = {0, 0, 0, 2};
    NqSetAttrs(body, ChBODYA_Mass, &mass, ChBODYA_InertiaXX, xx, ChBODYA_InertiaXY, xy, ChBODYA_Position, pos,
               ChBODYA_Rotation, rot, NqTAG_END);
    EXPECT_EQ(lib->GetMass(), 3);
    EXPECT_EQ(lib->GetInertiaXX(), ChVector<double>(1, 2, 3));
    EXPECT_EQ(lib->GetInertiaXY(), ChVector<double>(0.1, 0.2, 0.3));
    EXPECT_EQ(lib->Frame().GetPos(), ChVector<double>(4, 5, 6));
    struct Case {
        NqINT tag;
        std::vector<double> want;
    } cases[] = {{ChBODYA_Mass, {3}},
                 {ChBODYA_InertiaXX, {1, 2, 3}},
                 {ChBODYA_InertiaXY, {0.1, 0.2, 0.3}},
                 {ChBODYA_Position, {4, 5, 6}},
                 {ChBODYA_Rotation, {0, 0, 0, 1}}}; // made a unit quaternion
    for (const Case &k : cases) EXPECT_EQ(get(k.tag, (int)k.want.size()), k.want) << k.tag;
    // The group stands where its library body is: half a turn about z at (4, 5, 6).
    const ChCoordsys<double> at = ChExternalObjectNqD(body).GetPos();
    EXPECT_NEAR(at.pos.x, 4, 1e-9);
    EXPECT_NEAR(at.pos.z, 6, 1e-9);
    EXPECT_NEAR(fabs(at.rot.e3), 1, 1e-9);

    // Values that are not finite, and the zero quaternion, change nothing.
    double bad[4] = {NAN, 1, 1, 1}, zero[4] = {0, 0, 0, 0};
    NqSetAttrs(body, ChBODYA_Mass, bad, ChBODYA_Position, bad, ChBODYA_Rotation, zero, NqTAG_END);
    EXPECT_EQ(get(ChBODYA_Mass, 1), std::vector<double>{3});
    EXPECT_EQ(get(ChBODYA_Position, 3), (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(get(ChBODYA_Rotation, 4), (std::vector<double>{0, 0, 0, 1}));
}

TEST_F(MoviraBody, TheFixedFlagIsTheLibraryBodysAndCopiesOwnTheirBodies)
{
    NqINT fixed = 7;
    NqGetAttrs(body, ChBODYA_Fixed, &fixed, NqTAG_END);
    EXPECT_EQ(fixed, 0);
    NqSetAttrs(body, ChBODYA_Fixed, (void *)1, NqTAG_END);
    EXPECT_TRUE(lib->GetBodyFixed());
    NqGetAttrs(body, ChBODYA_Fixed, &fixed, NqTAG_END);
    EXPECT_EQ(fixed, 1);
    double mass = 2;
    NqSetAttrs(body, ChBODYA_Mass, &mass, NqTAG_END);

    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(body, NqRM_COPY, NULL, NULL, NULL);
    ASSERT_NE(copy, nullptr);
    ChBody *other = nullptr;
    NqGetAttrs(copy, ChBODYA_Body, &other, NqTAG_END);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, lib);
    EXPECT_EQ(other->GetMass(), 2);
    EXPECT_TRUE(other->GetBodyFixed());
    ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(other->GetExternalObject());
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->host_object, copy) << "the copy's body stands for the copy";
    // A body the system still holds outlives its group and forgets it.
    other->AddRef();
    NqObjectDelete(copy);
    EXPECT_EQ(other->GetExternalObject(), nullptr);
    other->RemoveRef();
}

} // namespace
