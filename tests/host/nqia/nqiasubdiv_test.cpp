// The subdivision interactors: each is registered by its own function (again: nothing twice), is
// started on the current layer as an interactor of its target layer, and keeps the options the
// tool bar sets, each from its start value.
#include "nqia/nqiasubdiv.h"

#include "nqia/nqintact.h"
#include "nqiatest.h"

using namespace iatest;
using wtest::W;

namespace {

class IaSubdiv : public IaTest {};

struct Row {
    NqCLID clid;
    int (*registration)(NqAPP *);
    std::vector<std::pair<NqINT, NqINT>> options; // attribute, start value
};

const Row rows[] = {
    {NqCLID_IASUBDIVISION, NqRegisterIaSubdivisionClass, {{NqIASUBDA_EditSelected, 0}}},
    {NqCLID_IASUBDIVEXTRUDE,
     NqRegisterIaSubdivisionExtrudeClass,
     {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_EXTRUDE}, {NqIASUBDIVEXTA_RegionOption, NqSUBDIVEXTRREGIONOPT_GROUPS}}},
    {NqCLID_IASUBDIVEXTRUDEVERTEX, NqRegisterIaSubdivisionExtrudeVertexClass, {}},
    {NqCLID_IASUBDIVTRANSFORMFACE, NqRegisterIaSubdivisionTransformFaceClass, {}},
    {NqCLID_IASUBDIVBEVEL,
     NqRegisterIaSubdivisionBevelClass,
     {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELVERTEX}}},
    {NqCLID_IASUBDIVADDPOINTS, NqRegisterIaSubdivisionAddPointsClass, {}},
    {NqCLID_IASUBDIVJOINFACES, NqRegisterIaSubdivisionJoinFacesClass, {}},
    {NqCLID_IASDSFILLHOLES, NqRegisterIaSubdivisionFillHolesClass, {}},
    {NqCLID_IASDSAUTOCREASE, NqRegisterIaSubdivAutoCreaseClass, {}},
    {NqCLID_IASDSSPLITEDGES, NqRegisterIaSubdivisionSplitEdgesClass, {}},
    {NqCLID_IASDSTRIANGULATE, NqRegisterIaSubdivisionTriangulateClass, {}},
};

} // namespace

TEST_F(IaSubdiv, EachInteractorStartsOnTheLayerAndKeepsItsOptions)
{
    NqSetAttrs(current, NqLAYA_Prims, prims, NqTAG_END);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.clid);
        NqCLASS *before = NqClassFind(r.clid);
        ASSERT_NE(before, nullptr); // registered with the interaction library
        EXPECT_EQ(r.registration(app), 1);
        EXPECT_EQ(NqClassFind(r.clid), before);

        NqOBJ *ia = (NqOBJ *)NqSendMsgA3(current, NqLAYM_NEWINTERACTOR, W(1), NULL, W(r.clid));
        ASSERT_NE(ia, nullptr);
        EXPECT_TRUE(NqObjectIsOfKind(ia, NqCLID_INTACT));
        NqOBJ *target = nullptr;
        NqGetAttrs(ia, NqIAA_Layer, &target, NqTAG_END);
        EXPECT_EQ(target, prims);
        for (const auto &o : r.options) {
            EXPECT_EQ(get_int(ia, o.first), o.second) << o.first;
            NqSetAttrs(ia, o.first, W(o.second + 1), NqTAG_END);
            EXPECT_EQ(get_int(ia, o.first), o.second + 1) << o.first;
        }
        // One option set does not touch another.
        if (r.options.size() > 1) {
            EXPECT_EQ(get_int(ia, r.options[1].first), r.options[1].second + 1);
        }
    }
    // Options are given at creation too.
    NqOBJ *bevel = (NqOBJ *)NqObjectCreate(NqCLID_IASUBDIVBEVEL, NqIASUBDIVBEVELA_Action,
                                           W(NqIASUBBEVELACTION_BEVELEDGE), NqTAG_END);
    ASSERT_NE(bevel, nullptr);
    EXPECT_EQ(get_int(bevel, NqIASUBDIVBEVELA_Action), NqIASUBBEVELACTION_BEVELEDGE);
    NqObjectDelete(bevel);
}
