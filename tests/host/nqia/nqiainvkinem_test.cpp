// The inverse-kinematics interactor: started on the layer, directly or as a recorded action,
// it keeps the joint method it is given.
#include "nqiatest.h"

#include "nqia/nqia2p.h"
#include "nqia/nqiainvkinem.h"
#include "nqwin/nqcamera.h"

namespace {

using namespace iatest;

// Starts the interactor class through the driver, once with the through_macros flag clear and once
// with it set, for each of three joint methods. Every pass checks that the interactor is the
// layer's own and gives back the method it was set.
class InvKinTest : public IaDriverTest {};

} // namespace

TEST_F(InvKinTest, StartsOnTheLayerAndKeepsItsJointMethod)
{
    for (int through_macros : {0, 1})
        for (NqINT method : {NqIAIKJM_INVERSE, NqIAIKJM_FORWARD, NqIAIKJM_LENGTH}) {
            SCOPED_TRACE(testing::Message() << through_macros << " " << method);
            NqOBJ *ia = NqIaDriverStart(driver, NqCLID_IAINVKINEM, through_macros);
            ASSERT_NE(ia, nullptr);
            EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_IA2P));
            EXPECT_EQ(NqHostLayerInteractor(current), ia);
            // A fresh interactor has to read 0 here, so a method set in an earlier pass must not
            // carry over.
            EXPECT_EQ(get_int(ia, NqIAIKA_JointMth), 0);
            NqSetAttrs(ia, NqIAIKA_JointMth, NqIntToWord(method), NqTAG_END);
            EXPECT_EQ(get_int(ia, NqIAIKA_JointMth), method);
        }
    // Made without a driver or a layer, so the test deletes it itself.
    NqOBJ *made = (NqOBJ *)NqObjectCreate(NqCLID_IAINVKINEM, NqIAIKA_JointMth, NqIntToWord(NqIAIKJM_LENGTH), NqTAG_END);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(get_int(made, NqIAIKA_JointMth), NqIAIKJM_LENGTH);
    NqObjectDelete(made);
}
