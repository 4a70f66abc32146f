// Fixture of the radar plug-in's tests: the interaction host with the radar plug-in of the build
// loaded (it loads the measuring plug-in), a headless driver at a top view, and helpers that
// read the objects' attributes and their two spheres.
#pragma once

#include <math.h>

#include <eigen3/Eigen/Dense>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqprimroute.h"
#include "primgad/p3priwir.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "plugins/objects/bistatic/nqbibase.h"
#include "plugins/objects/bistatic/nqbibaseline.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "plugins/objects/bistatic/nqbistaticia.h"
#include "plugins/objects/bistatic/nqbistatict.h"
#include "plugins/objects/bistatic/nqbistaticw.h"
#include "support/constructor_ia_fixture.h"

class BistaticTest : public ConstructorIaTest {
  protected:
    void SetUp() override
    {
        ConstructorIaTest::SetUp();
        load("libnqbistatic");
    }

    static NqOBJ *bistatic(const NqVECTOR &r, const NqVECTOR &x, const NqVECTOR &t)
    {
        return (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqBISTATICA_ReceiverPosition, &r,
                                       NqBISTATICA_TransmitterPosition, &x, NqBISTATICA_TargetPosition, &t, NqTAG_END);
    }
    static NqFLOAT get_float(NqOBJ *o, NqINT tag)
    {
        NqFLOAT v = -12345;
        NqGetAttrs(o, tag, &v, NqTAG_END);
        return v;
    }
    static NqOBJ *child(NqOBJ *level, int n)
    {
        return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, nqw(n));
    }
    static int child_count(NqOBJ *level)
    {
        int n = 0;
        while (child(level, n)) n++;
        return n;
    }
    static bool flag(NqOBJ *o, NqINT bits) { return NqSendMsgA3(o, NqPRIMM_FLAGISSET, NULL, NULL, nqw(bits)) != NULL; }
    static Eigen::Vector3d eig(const NqVECTOR &v) { return Eigen::Vector3d(v.r, v.s, v.t); }
    // The range sum of point q (absolute) for the foci r and x.
    static double range_sum(const Eigen::Vector3d &q, const Eigen::Vector3d &r, const Eigen::Vector3d &x)
    {
        return (q - r).norm() + (q - x).norm();
    }
};
