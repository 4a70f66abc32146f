// What the building interactors share: the working plane a selected object gives, and the
// preview's references, which must leave nothing behind when the preview goes.
#include <math.h>

#include "core/nqmatrix.h"
#include "nqiashared.h"
#include "support/wall_ia_fixture.h"

namespace {

NqVECTOR v3(NqFLOAT x, NqFLOAT y, NqFLOAT z) { return NqVECTOR{x, y, z}; }

void expect_vec(const NqVECTOR &a, const NqVECTOR &b, const char *what)
{
    EXPECT_NEAR(a.r, b.r, 1e-9) << what;
    EXPECT_NEAR(a.s, b.s, 1e-9) << what;
    EXPECT_NEAR(a.t, b.t, 1e-9) << what;
}

NqINT refs(NqOBJ *o)
{
    NqINT n = -1;
    NqGetAttrs(o, NqRA_RefCount, &n, NqTAG_END);
    return n;
}

} // namespace

// The plane lies through the chosen point, its normal along the object's two points, its axes
// the object's x axis turned towards the view axis it lies closer to, in that axis's sense.
TEST_F(WallIaTest, ThePlaneOfAnObjectFollowsItsAxesAndTheView)
{
    struct Case {
        const char *name;
        NqFLOAT turn;      // the object turned about y, degrees
        NqVECTOR view_hor; // the view's horizontal axis (vertical: (0, 0, -1))
        int through;       // the point the plane goes through
        NqVECTOR orig, hor, vert;
    };
    const Case cases[] = {
        {"top view, building", 0, v3(1, 0, 0), 0, v3(0, 0, 0), v3(1, 0, 0), v3(0, 0, -1)},
        {"roof's height point", 0, v3(1, 0, 0), 1, v3(0, 2, 0), v3(1, 0, 0), v3(0, 0, -1)},
        {"view turned round", 0, v3(-1, 0, 0), 0, v3(0, 0, 0), v3(-1, 0, 0), v3(0, 0, 1)},
        {"object turned a quarter", 90, v3(1, 0, 0), 0, v3(0, 0, 0), v3(1, 0, 0), v3(0, 0, -1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NqVECTOR points[2] = {{0, 0, 0}, {0, 2, 0}};
        NqOBJ *o = (NqOBJ *)NqObjectCreate(NqCLID_WALL, NqPRIMA_Points, points, NqTAG_END);
        ASSERT_NE(o, nullptr);
        if (c.turn) {
            NqMATRIX m;
            NqMxIdentity(m);
            const NqFLOAT a = c.turn * M_PI / 180;
            m[0][0] = cos(a), m[0][2] = -sin(a), m[2][0] = sin(a), m[2][2] = cos(a);
            NqSetAttrs(o, NqPRIMA_Matrix, m, NqTAG_END);
        }
        NqCOORDSYS plane = {};
        plane.hor = c.view_hor;
        plane.vert = v3(0, 0, -1);
        plane.norm = v3(0, 1, 0);
        nqwallia::plane_of_object(o, c.through, &plane);
        expect_vec(plane.origin, c.orig, "origin");
        expect_vec(plane.hor, c.hor, "hor");
        expect_vec(plane.vert, c.vert, "vert");
        expect_vec(plane.norm, v3(0, 1, 0), "normal");
        NqObjectDelete(o);
    }
}

// The preview holds one reference on each object it shows; removing it and emptying the layer
// frees them, and a second preview starts from an empty layer.
TEST_F(WallIaTest, APreviewIsFreedWhenItGoes)
{
    NqOBJ *ia = NqIaDriverStart(top, NqCLID_IANP, 0);
    ASSERT_NE(ia, nullptr);
    nqwallia::Preview pv = {};
    nqwallia::preview_insert(ia, &pv, true);
    ASSERT_NE(pv.ilayer, nullptr);
    ASSERT_NE(pv.nurbs, nullptr);
    EXPECT_EQ(refs(pv.nurbs), 2);            // the layer's and the preview's
    nqwallia::preview_insert(ia, &pv, true); // shown already: nothing more
    const int shown = NqObjectLayerCount(pv.ilayer);
    EXPECT_GE(shown, 1);
    NqOBJ *ilayer = pv.ilayer;
    nqwallia::preview_remove(&pv);
    EXPECT_EQ(pv.ilayer, nullptr);
    EXPECT_EQ(pv.nurbs, nullptr);
    nqwallia::preview_insert(ia, &pv, true); // empties the layer: the old objects are freed
    EXPECT_EQ(NqObjectLayerCount(ilayer), shown);
    nqwallia::preview_remove(&pv);
}
