// The particle systems' registered properties: the class registry and its enumeration, object-wise
// values written from value records (relative ones from each system's own value), point-wise
// values of the selected particles, render channels, property curves, and the row of values an
// undo step keeps.
#include <vector>

#include "nqgad/nqvalgad.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqparticles.h"
#include "support/layer_fixture.h"

using namespace ltest;

namespace {

class PaProps : public LayerTest {
  protected:
    NqOBJ *system(NqINT count)
    {
        NqOBJ *o = add(NqCLID_PARTICLE2D);
        NqSetAttrs(o, NqPAA_Count, W(count), NqTAG_END);
        return o;
    }
    static NqFLOAT fvalue(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v[3] = {-1, -1, -1};
        NqGetAttrs(o, tag, v, NqTAG_END);
        return v[0];
    }
    static void pointwise(NqOBJ *o, NqINT tag)
    {
        NqTAG t[] = {{NqPAA_PropTagId, W(tag)}, {NqTAG_END, NULL}};
        ASSERT_TRUE(NqSendMsgA3(o, NqPAM_ADDPROPERTY, W(NqPAPF_POINTWISE), NULL, t));
    }
    static NqFLOAT point(NqOBJ *o, NqINT pwtag, int index, int component = 0)
    {
        NqFLOAT v[3] = {-1, -1, -1};
        NqSendMsgA3(o, NqPAM_GETPOINTATTRIBUTE, W(pwtag), W(index), v);
        return v[component];
    }
};

// Each class enumerates its own properties to the target, in registration order; a tag that is
// taken is refused.
TEST_F(PaProps, TheRegistryEnumeratesEachClasssOwnProperties)
{
    static std::vector<NqINT> seen;
    seen.clear();
    ASSERT_TRUE(NqClassCreate(
        NqCLID_ROOT, 3290,
        [](NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3) {
            if (method == 3290001) {
                seen.push_back(NqWordToInt(NqTagVal((NqTAG *)p3, NqPAA_PropTagId, NULL)));
                return W(1);
            }
            return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        },
        0, NqRCA_Name, "enumtarget", NqTAG_END));
    NqOBJ *target = (NqOBJ *)NqObjectCreate(3290, NqTAG_END);
    NqTAG own[] = {{NqPAA_PropTagId, W(3100900)},
                   {NqPAA_PointwisePropTagId, W(3100901)},
                   {NqPAA_PropTypeId, W(NqTID_FLOAT)},
                   {NqTAG_END, NULL}};
    EXPECT_TRUE(NqSendClassMsgA3(NqCLID_PARTICLE2D, NqPACM_REGISTERPROPERTY, NULL, NULL, own));
    EXPECT_FALSE(NqSendClassMsgA3(NqCLID_PARTICLE2D, NqPACM_REGISTERPROPERTY, NULL, NULL, own)) << "taken";
    EXPECT_EQ(NqWordToInt(NqSendClassMsgA3(NqCLID_PARTICLE, NqPACM_ENUMPROPERTIES, target, W(3290001), NULL)), 5);
    EXPECT_EQ(seen, (std::vector<NqINT>{NqPAA_LifeTime, NqPAA_DeathAge, NqPAA_Velocity, NqPAA_Color, NqPAA_Size}));
    seen.clear();
    NqSendClassMsgA3(NqCLID_PARTICLE2D, NqPACM_ENUMPROPERTIES, target, W(3290001), NULL);
    EXPECT_EQ(seen, std::vector<NqINT>{3100900});
    NqObjectDelete(target);
}

// Object-wise values: a relative record moves each system from its own value; an undo step
// inside a bracket restores them.
TEST_F(PaProps, ObjectwiseValuesTakeRecordsAndAreUndone)
{
    NqOBJ *a = system(2), *b = system(2);
    NqFLOATGVAL one = {1, FALSE}, two = {2, FALSE}, step = {0.5, TRUE};
    NqSetAttrs(a, NqPAA_Size, &one, NqTAG_END);
    NqSetAttrs(b, NqPAA_Size, &two, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    for (NqOBJ *o : {a, b}) NqSetAttrs(o, NqPAA_Size, &step, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    EXPECT_DOUBLE_EQ(fvalue(a, NqPAA_Size), 1.5);
    EXPECT_DOUBLE_EQ(fvalue(b, NqPAA_Size), 2.5);
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_DOUBLE_EQ(fvalue(a, NqPAA_Size), 1);
    EXPECT_DOUBLE_EQ(fvalue(b, NqPAA_Size), 2);
}

// The row of values given back by SET (with its count) replaces the values as one undo step:
// undoing it brings back the values the row cleared.
TEST_F(PaProps, AStateRowGivenBackIsOneUndoStep)
{
    NqOBJ *o = system(2);
    NqFLOATGVAL one = {1, FALSE};
    NqSetAttrs(o, NqPAA_Size, &one, NqTAG_END);
    NqINT steps = -1, after = -1;
    NqGetAttrs(layer, NqOLAYA_UndoSteps, &steps, NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    NqSetAttrs(o, NqPAA_PropertyState, NULL, NqPAA_PropertyStateCount, W(0), NqTAG_END);
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    NqGetAttrs(layer, NqOLAYA_UndoSteps, &after, NqTAG_END);
    EXPECT_EQ(after, steps + 1);
    EXPECT_NE(fvalue(o, NqPAA_Size), 1) << "an empty row clears the values";
    ASSERT_TRUE(NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL));
    EXPECT_DOUBLE_EQ(fvalue(o, NqPAA_Size), 1);
}

// Point values: made point-wise from the object-wise value, set on the selected particles only
// (a vector by the components of its mask), read back per particle, removed again.
TEST_F(PaProps, PointValuesChangeTheSelectedParticles)
{
    NqOBJ *a = system(3);
    NqVECTGVAL start = {{1, 2, 3}, -1, {0, 0, 0}};
    NqSetAttrs(a, NqPAA_Velocity, &start, NqTAG_END);
    EXPECT_FALSE(NqSendMsgA3(a, NqPAM_ISPOINTWISE, NULL, NULL, W(NqPAA_Velocity)));
    pointwise(a, NqPAA_Velocity);
    EXPECT_TRUE(NqSendMsgA3(a, NqPAM_ISPOINTWISE, NULL, NULL, W(NqPAA_Velocity)));
    EXPECT_EQ(point(a, NqPAA_PointwiseVelocity, 2, 1), 2) << "particles start from the common value";
    const NqUBYTE selection[] = {0, 1, 1};
    NqSetAttrs(a, NqPRIMA_PointsSelection, selection, NqTAG_END);
    EXPECT_FALSE(NqSendMsgA3(a, NqPRIMM_HANDLESELECTED, W(0), NULL, NULL));
    EXPECT_TRUE(NqSendMsgA3(a, NqPRIMM_HANDLESELECTED, W(1), NULL, NULL));
    NqVECTGVAL y = {{9, 7, 9}, 1, {0, 0, 0}};
    ASSERT_TRUE(
        NqSendMsg(a, NqPAM_SETPOINTPROPERTY, NqPAA_PointwiseVelocity, &y, NqPAA_ComponentMask, W(2), NqTAG_END));
    EXPECT_EQ(point(a, NqPAA_PointwiseVelocity, 0, 1), 2);
    EXPECT_EQ(point(a, NqPAA_PointwiseVelocity, 1, 1), 7);
    EXPECT_EQ(point(a, NqPAA_PointwiseVelocity, 1, 0), 1) << "x is not in the mask";
    EXPECT_FALSE(NqSendMsgA3(a, NqPAM_GETPOINTATTRIBUTE, W(NqPAA_PointwiseVelocity), W(3), NULL));
    ASSERT_TRUE(NqSendMsgA3(a, NqPAM_REMOVEPROPERTY, NULL, NULL, W(NqPAA_PointwiseVelocity)));
    EXPECT_FALSE(NqSendMsgA3(a, NqPAM_ISPOINTWISE, NULL, NULL, W(NqPAA_Velocity)));
    NqFLOATGVAL f = {1, FALSE};
    EXPECT_FALSE(NqSendMsg(a, NqPAM_SETPOINTPROPERTY, NqPAA_PointwiseSize, &f, NqTAG_END)) << "not point-wise";
}

// Render channels and curves belong to one system; the class answers its renderer classes.
TEST_F(PaProps, RenderChannelsCurvesAndRenderers)
{
    NqOBJ *a = system(1), *b = system(1);
    ASSERT_TRUE(NqSendMsg2(a, NqPAM_SETRENDERPROPTAG, W(NqPAA_PointwiseSize), NqPAA_RenderPropLabel, "Size",
                           NqPAA_PropChannelClid, W(431), NqTAG_END));
    const char *label = nullptr, *other = "x";
    NqSendMsg2(a, NqPAM_GETRENDERPROPTAG, W(NqPAA_PointwiseSize), NqPAA_RenderPropLabel, &label, NqTAG_END);
    NqSendMsg2(b, NqPAM_GETRENDERPROPTAG, W(NqPAA_PointwiseSize), NqPAA_RenderPropLabel, &other, NqTAG_END);
    EXPECT_STREQ(label, "Size");
    EXPECT_EQ(other, nullptr);
    NqOBJ *curve = (NqOBJ *)NqSendMsgA3(a, NqPAM_CREATEPROPERTYCURVE, NULL, NULL, W(NqPAA_Size));
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(NqSendMsgA3(a, NqPAM_CREATEPROPERTYCURVE, NULL, NULL, W(NqPAA_Size)), curve) << "one curve per property";
    EXPECT_EQ(NqSendMsgA3(b, NqPAM_GETPROPERTYCURVE, NULL, NULL, W(NqPAA_Size)), nullptr);
    EXPECT_TRUE(NqSendMsgA3(a, NqPAM_DELETEPROPERTYCURVE, NULL, NULL, W(NqPAA_Size)));
    EXPECT_EQ(NqSendMsgA3(a, NqPAM_GETPROPERTYCURVE, NULL, NULL, W(NqPAA_Size)), nullptr);
    NqSendMsgA3(b, NqPAM_CREATEPROPERTYCURVE, NULL, NULL, W(NqPAA_Color)); // deleted with its system

    const NqCLID renderers[] = {28, 32, 0};
    NqHostParticleSetRenderers(renderers);
    const NqCLID *list = nullptr;
    NqGetClassAttrs(NqCLID_PARTICLE, NqPACA_RenderClids, &list, NqTAG_END);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], 28u);
    EXPECT_EQ(list[1], 32u);
    EXPECT_EQ(list[2], 0u);
    NqHostParticleSetRenderers(nullptr);
}

// A user channel's tag bound to a primitive keeps values of the channel's type.
TEST_F(PaProps, ABoundUserTagKeepsItsValue)
{
    NqOBJ *a = system(1);
    const NqINT tag = 4100123;
    ASSERT_TRUE(NqSendMsgA3(a, NqPRIMM_ADDUSERTAGBINDING, (void *)"Temperature", W(NqTID_FLOAT), W(tag)));
    NqFLOAT v = 21.5;
    NqSetAttrs(a, tag, &v, NqTAG_END);
    NqFLOAT got = 0;
    NqGetAttrs(a, tag, &got, NqTAG_END);
    EXPECT_DOUBLE_EQ(got, 21.5);
}

} // namespace
