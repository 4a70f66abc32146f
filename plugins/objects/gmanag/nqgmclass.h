// What the geometry-manager classes share: the smallest size, small vector helpers, the
// numbered default name of a new manager, the class icon, the walk over a level's children and
// the parts of a record that are rows of a table.
#pragma once

#include <math.h>
#include <stdio.h>

#include "core/nqmatrix.h"
#include "nqsystem/nqicon.h"
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/gmanag/nqboxrows.h"
#include "plugins/objects/gmanag/nqgm.h"

#define NqGMMINSIZE NqMINSIZE

namespace nqgm {

inline NqVECTOR add(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
inline NqVECTOR sub(const NqVECTOR &a, const NqVECTOR &b) { return {a.r - b.r, a.s - b.s, a.t - b.t}; }
inline NqVECTOR mul(const NqVECTOR &a, NqFLOAT k) { return {a.r * k, a.s * k, a.t * k}; }
inline NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return a.r * b.r + a.s * b.s + a.t * b.t; }
inline NqFLOAT len(const NqVECTOR &a) { return sqrt(dot(a, a)); }
inline NqFLOAT &at(NqVECTOR &v, int i) { return i == 0 ? v.r : i == 1 ? v.s : v.t; }
inline NqFLOAT at(const NqVECTOR &v, int i) { return i == 0 ? v.r : i == 1 ? v.s : v.t; }
// The unit vector along a; a vector of no length becomes (1, 0, 0).
inline NqVECTOR unit(const NqVECTOR &a)
{
    const NqFLOAT l = len(a);
    return l > 0 ? mul(a, 1 / l) : NqVECTOR{1, 0, 0};
}

using nqbox::create_numbered;

// The class icon, 16 x 16.
using ClassIcon = NqHeldIcon<16>;

// The child of ordinal i of a level, or NULL.
inline NqOBJ *child_at(NqOBJ *level, int i)
{
    return (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
}

inline int child_count(NqOBJ *level)
{
    NqINT n = 0;
    NqGetAttrs(level, NqLEVA_SubCount, &n, NqTAG_END);
    return n;
}

// The saved rows of a table with places in [first, last], as a table of their own: the fields a
// record holds between others that are no rows (a box, the slaves).
struct RecordPart {
    std::vector<NqTAGNAME> rows;
    NqATTRCLASS ac;
    RecordPart(const NqATTRCLASS &of, int first, int last) : ac(of)
    {
        for (const NqTAGNAME *r = of.table; r->name; r++)
            if (r->order >= first && r->order <= last) rows.push_back(*r);
        rows.push_back(NqTAGNAME{});
        ac.table = rows.data();
    }
    RecordPart(const RecordPart &) = delete;
};

} // namespace nqgm
