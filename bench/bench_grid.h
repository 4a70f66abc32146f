// What the benchmarks over a triangle grid share: a triangle set of n x n points in the ground
// plane, spacing `step`, centred at the origin, with two faces per cell.
#pragma once

#include <stdint.h>

#include <vector>

#include "nqobj/nqtriset.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

inline NqOBJ *nq_bench_grid(int n, NqFLOAT step)
{
    std::vector<NqVECTOR> points;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) points.push_back({(j - n / 2) * step, 0, (i - n / 2) * step});
    std::vector<NqTRISETFACE> faces;
    for (int i = 0; i + 1 < n; i++)
        for (int j = 0; j + 1 < n; j++) {
            const int a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            faces.push_back({{a, b, d}, {}});
            faces.push_back({{a, d, c}, {}});
        }
    return (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord((intptr_t)points.size()),
                                   NqTRISA_Points, points.data(), NqTRISA_FaceCount,
                                   NqIntToWord((intptr_t)faces.size()), NqTRISA_Faces, faces.data(), NqTAG_END);
}
