// The primitive layer's "NqPrimEvalToSDS": an object the host evaluates over unit parameters
// (NqPRIMM_EVALUATE) sampled into a new polygonal subdivision surface of u by v quadrilaterals,
// the points in absolute space. A direction whose last row of points falls on its first (a
// closed surface) shares those points instead of repeating them.
#include <math.h>

#include <vector>

#include "oops/nqoops.h"

#include "nqlayer/nqprimlayer.h"
#include "nqlayerstandin.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqtags.h"

namespace {

// The most divisions in one direction, and in all: the surface is made at once.
constexpr long kMostDivisions = 4096, kMostCells = 1L << 22;

bool same_point(const NqVECTOR &a, const NqVECTOR &b)
{
    const double d = fabs(a.r - b.r) + fabs(a.s - b.s) + fabs(a.t - b.t);
    const double size = fabs(a.r) + fabs(a.s) + fabs(a.t) + 1.0;
    return d <= 1e-9 * size;
}

void *eval_to_sds(NqOBJ *, void *p1, void *p2, void *p3)
{
    const long u = (long)NqWordToInt(p1), v = (long)NqWordToInt(p2);
    NqOBJ *object = (NqOBJ *)p3;
    if (!object || u < 1 || v < 1 || u > kMostDivisions || v > kMostDivisions || u * v > kMostCells) return NULL;
    const long nu = u + 1, nv = v + 1;
    std::vector<NqVECTOR> grid((size_t)(nu * nv));
    for (long j = 0; j < nv; j++)
        for (long i = 0; i < nu; i++) {
            NqVECTOR at = {(double)i / (double)u, (double)j / (double)v, 0}, p = {0, 0, 0};
            if (!NqSendMsgA3(object, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &at, &p)) return NULL;
            grid[(size_t)(j * nu + i)] = p;
        }
    bool closed_u = true, closed_v = true;
    for (long j = 0; j < nv && closed_u; j++) closed_u = same_point(grid[(size_t)(j * nu)], grid[(size_t)(j * nu + u)]);
    for (long i = 0; i < nu && closed_v; i++) closed_v = same_point(grid[(size_t)i], grid[(size_t)(v * nu + i)]);
    const long cu = closed_u ? u : nu, cv = closed_v ? v : nv; // the points kept per row and column
    std::vector<NqVECTOR> points;
    points.reserve((size_t)(cu * cv));
    for (long j = 0; j < cv; j++)
        for (long i = 0; i < cu; i++) points.push_back(grid[(size_t)(j * nu + i)]);
    auto at = [&](long i, long j) { return (NqINT)((j % cv) * cu + (i % cu)); };
    std::vector<NqINT> corners;
    corners.reserve((size_t)(u * v * 4));
    std::vector<NqSUBDIVFACE> faces;
    faces.reserve((size_t)(u * v));
    for (long j = 0; j < v; j++)
        for (long i = 0; i < u; i++)
            for (NqINT k : {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}) corners.push_back(k);
    for (long f = 0; f < u * v; f++) faces.push_back(NqSUBDIVFACE{4, &corners[(size_t)(f * 4)], NULL, NULL, NULL, 0});
    return NqObjectCreate(NqCLID_SUBDIVISION, NqSUBDIVA_PointCount, NqIntToWord((NqINT)points.size()), NqSUBDIVA_Points,
                          points.data(), NqSUBDIVA_FaceCount, NqIntToWord((NqINT)faces.size()), NqSUBDIVA_Faces,
                          faces.data(), NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL), NqTAG_END);
}

} // namespace

int NqRegisterPrimEvalMethod(NqAPP *)
{
    return NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqPrimEvalToSDS", eval_to_sds);
}
