// The branch's instance record, shared by the branch class (attributes, record) and its growth
// (steps, sub-branches, geometry).
#pragma once

#include "plugins/objects/plant/nqbranch.h"

namespace nqplant {

struct BranchFields {
    NqOBJ *leafcurve;
    NqOBJ *tapercurve;
    NqUBYTE Geometry;
    NqUBYTE LeafDensityU;
    NqUBYTE LeafDensityV;
    NqWORD SubCnt;
    NqWORD Cut;
    NqWORD ActiveFrom;
    NqWORD ActiveTo;
    NqUBYTE ActiveByCut;
    NqUBYTE OwnHierarchy;
    NqFLOAT ActiveRnd, HSpread, HSpreadByAge, Branchless, Age, AgeRnd, Bumpiness, CutRnd, SubCntRnd, Thickness,
        ThicknessRnd, ThicknessByAge, Density, SideShift, Tapering, TaperingRnd, Growth, GrowthRnd, GrowthByAge, Angle,
        AngleRnd, AngleByAge, Twist, TwistRnd, Gravity, GravityByAge, NoiseScale, NoiseAmplitude;
    NqBRANCHLEVEL *bl;
};

// The growth and geometry methods of the branch (NqBRANCHM_GROW .. CAPSDSSECTION); false for
// any other method.
bool branch_growth_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);

// The value of a curve at x (NqCURVM_TRANSFORM_F), raised to 1e-8; 1 without a curve.
NqFLOAT curve_value(NqOBJ *curve, NqFLOAT x);

} // namespace nqplant
