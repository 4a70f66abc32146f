// The explosion constructor (2882, "nqexpl"): breaks the objects bound to it into parts at a
// moment of the simulation, hands the parts to the host's simulation, lets parts explode again
// over further generations and puts everything back when time runs back.
#include "plugins/objects/simul/nqexpl.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqsimctl.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "primgad/p3simtgs.h"
#include "simulclass.h"

#ifndef NqNUMA_Points3
#define NqNUMA_Points3 128508 /* NqVECTOR *, CountU x CountV points of weight 1 */
#endif

using namespace nqsimul;

namespace {

struct nqidata {
    NqFLOAT lifetime;
    NqFLOAT duration;
    NqFLOAT explodetime;
    NqINT flags;
    NqINT mode;
    NqINT partcount;
    NqFLOAT spin;
    NqFLOAT velocity;
    NqINT maxcount;
    NqINT count;
    NqINT generations;
    NqFLOAT time;
    NqINT type;
    NqFLOAT interval;
    NqFLOAT random;
    NqCOORDSYS cs;
    NqFLOAT elapsed;
};

const NqINT F_EXPLODEATIMPACT = 1;
const NqINT F_VOLUME = 4;
const NqFLOAT SHRUNK = 1e-8;
const NqFLOAT RESTORED_TIME = -10000000.0;

enum { T_DEFAULTNAME, T_CLASSNAME, T_COUNT };
NqLOCALE expl_texts[T_COUNT] = {
    {(char *)"DefaultName", (char *)"Explode", 0},
    {(char *)"ClassName", (char *)"Explode", 0},
};

// The class icon "nqsimul2/clexpl": 24 x 16, black, transparent and red.
const char *const icon_image[] = {
    "24 16 3 1",
    "  c None",
    ". c #000000",
    "X c #FF0000",
    "                        ",
    "     X          X       ",
    "      X   ..   X        ",
    "  X    X ....  X    X   ",
    "   X    ......     X    ",
    "    XX ........  XX     ",
    "      ..........        ",
    " XXX ............ XXX   ",
    "      ..........        ",
    "    XX ........  XX     ",
    "   X    ......     X    ",
    "  X    X ....  X    X   ",
    "      X   ..   X        ",
    "     X          X       ",
    "                        ",
    "                        ",
};

NqCLASSREG expl_reg;
int instances = 0; // the numbers of the default names, from the loading of the class
NqOBJ *class_icon = NULL;

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

bool positive(NqFLOAT t) { return t > 2.2250738585072014e-308; }
bool not_positive(NqFLOAT t) { return t < 2.2250738585072014e-308; }

// ---- the attributes ----

NqOBJ *icon()
{
    if (!class_icon && NqClassFind(NqCLID_ICON)) {
        class_icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, icon_image, NqICONA_Width, NqIntToWord(24),
                                             NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (class_icon) NqSendMsgA(class_icon, NqRM_REF, NULL);
    }
    return class_icon;
}

void release_icon()
{
    if (class_icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(class_icon, NqRM_UNREF, NULL);
    class_icon = NULL;
}

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = icon();
    return 1;
}

// A switch of the flags word; GET answers 1 or 0 (ONE), or the bit itself.
template <NqINT BIT, bool ONE>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT set = idata(cl, obj)->flags & BIT;
    *(NqINT *)v = ONE ? (set ? 1 : 0) : set;
    return 1;
}
template <NqINT BIT, bool ONE>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqINT &flags = idata(cl, obj)->flags;
    flags = *(const NqINT *)v ? flags | BIT : flags & ~BIT;
    return 1;
}

#define EXPL(name, tag, type, field) NqField(name, tag, type, NqIN(nqidata, field)).animated()

// Every attribute is animated; values beyond their range are clamped. The public table is the
// explosion's times, switch, counts, pressures and randomness; the rest is not public.
const NqTAGNAME expl_attrs[] = {
    EXPL("ExplTime", NqEXPLA_ExplodeTime, NqTID_FLOAT, explodetime).range(0, 1000),
    EXPL("ExplDuration", NqEXPLA_Duration, NqTID_FLOAT, duration).range(0, 1000),
    EXPL("ExplLifeTime", NqEXPLA_LifeTime, NqTID_FLOAT, lifetime).range(0, 1000),
    NqAccess("ExplAtImpact", NqEXPLA_ExplodeAtImpact, NqTID_BOOLEAN, flag_get<F_EXPLODEATIMPACT, true>,
             flag_set<F_EXPLODEATIMPACT, true>)
        .animated(),
    EXPL("ExplPartCount", NqEXPLA_PartCount, NqTID_INTEGER, partcount).range(0, 10000),
    EXPL("ExplGenerations", NqEXPLA_MaxGenerations, NqTID_INTEGER, generations).range(1, 1000000),
    EXPL("ExplRadialPressure", NqEXPLA_Velocity, NqTID_FLOAT, velocity),
    EXPL("ExplAngularPressure", NqEXPLA_Spin, NqTID_FLOAT, spin),
    EXPL("ExplRandom", NqEXPLA_Randomness, NqTID_FLOAT, random).range(0, 1),
    EXPL("Mode", NqEXPLA_Mode, NqTID_INTEGER, mode).range(0, 1).hidden(),
    EXPL("MaxCount", NqEXPLA_MaxCount, NqTID_INTEGER, maxcount).range(0, 1000000).hidden(),
    EXPL("PartType", NqEXPLA_PartType, NqTID_INTEGER, type).range(0, 3).hidden(),
    NqAccess("Volume", NqEXPLA_Volume, NqTID_BOOLEAN, flag_get<F_VOLUME, false>, flag_set<F_VOLUME, false>)
        .animated()
        .hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

#undef EXPL

const nqidata expl_defaults = [] {
    nqidata d = {};
    d.explodetime = 2.0;
    d.spin = M_PI;
    d.velocity = 0.5;
    d.partcount = 20;
    d.maxcount = 1000;
    d.generations = 1;
    d.random = 0.1;
    return d;
}();

// The animation brackets of each value taken.
void expl_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    for (const NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        prep_anim(obj, t->ident);
        anim_changed(obj, t->ident);
    }
}

const NqATTRCLASS expl_class = {expl_attrs, &expl_defaults, "nqexpl", nullptr, expl_changed, nullptr};

// A value read for a row, clamped to its range as SET clamps it.
NqFLOAT clamped(NqINT tag, NqFLOAT v)
{
    const NqTAGNAME *r = NqAttrRow(&expl_class, tag);
    if (r && (r->bound & NqAB_LOW) && v < r->low) v = r->low;
    if (r && (r->bound & NqAB_HIGH) && v > r->high) v = r->high;
    return v;
}

// ---- the record ----

void *expl_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    nqidata *d = idata(cl, obj);
    auto l = [&](NqINT v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)) != NULL; };
    auto f = [&](NqFLOAT &v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v) != NULL; };
    return l(d->mode) && l(d->type) && f(d->lifetime) && f(d->explodetime) && f(d->spin) && f(d->velocity) &&
                   l(d->flags) && l(d->partcount) && l(d->maxcount) && l(d->generations) && f(d->duration) &&
                   f(d->random)
               ? (void *)1
               : NULL;
}

// The twelve fields; each value read is clamped as SET clamps it, so that a record cannot give
// the constructor a state SET refuses (a part kind outside the four stays, yielding no parts).
void *expl_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    nqidata *d = idata(cl, obj);
    auto l = [&](NqINT tag, NqINT *field) {
        NqLONG v = 0;
        if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &v)) return false;
        *field = (NqINT)clamped(tag, (NqFLOAT)v);
        return true;
    };
    auto f = [&](NqINT tag, NqFLOAT *field) {
        NqFLOAT v = 0;
        if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, &v)) return false;
        if (!NqValueOk(v)) return false;
        *field = clamped(tag, v);
        return true;
    };
    NqLONG raw = 0;
    bool ok = l(NqEXPLA_Mode, &d->mode);
    if (ok) {
        ok = NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &raw) != NULL;
        if (ok) d->type = (NqINT)raw; // a kind outside the four stays so: it makes no parts
    }
    ok = ok && f(NqEXPLA_LifeTime, &d->lifetime) && f(NqEXPLA_ExplodeTime, &d->explodetime) &&
         f(NqEXPLA_Spin, &d->spin) && f(NqEXPLA_Velocity, &d->velocity);
    if (ok) {
        ok = NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &raw) != NULL;
        if (ok) d->flags = (NqINT)raw & (F_EXPLODEATIMPACT | F_VOLUME);
    }
    ok = ok && l(NqEXPLA_PartCount, &d->partcount) && l(NqEXPLA_MaxCount, &d->maxcount) &&
         l(NqEXPLA_MaxGenerations, &d->generations) && f(NqEXPLA_Duration, &d->duration) &&
         f(NqEXPLA_Randomness, &d->random);
    if (!ok) NqFAIL(NULL, "nqexpl: an explosion record cut short or with a value that is no number");
    return (void *)1;
}

// ---- object state ----

// A typed tag of the object, or `dflt` when the object keeps no value under it.
template <typename T>
T held_value(NqOBJ *o, NqINT tag, T dflt)
{
    if (!o || !NqSendMsgA3(o, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(tag))) return dflt;
    T v = dflt;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

NqINT status_of(NqOBJ *o) { return held_value<NqINT>(o, NqEXPLA_Status, 0); }
NqOBJ *parent_of(NqOBJ *o)
{
    NqOBJ *p = NULL;
    if (o) NqGetAttrs(o, NqPRIMA_Parent, &p, NqTAG_END);
    return p;
}

// ---- the methods ----

// The frame of X: its box grown by 0.0001 on every side, in absolute space.
NqCOORDSYS frame_of(NqOBJ *x)
{
    NqBOUNDINGBOX b = {0, 0, 0, 0, 0, 0};
    NqSendMsgA3(x, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
    NqCOORDSYS cs;
    cs.origin = {b.minx - 0.0001, b.miny - 0.0001, b.minz - 0.0001};
    cs.hor = {b.maxx - b.minx + 0.0002, 0, 0};
    cs.vert = {0, b.maxy - b.miny + 0.0002, 0};
    cs.norm = {0, 0, b.maxz - b.minz + 0.0002};
    NqSendMsgA3(x, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &cs.origin);
    NqSendMsgA3(x, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &cs.hor);
    NqSendMsgA3(x, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &cs.vert);
    NqSendMsgA3(x, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &cs.norm);
    return cs;
}

// O's surface at (a, b, c): the parameter goes in p2, the result in p3.
NqVECTOR surface(NqOBJ *o, NqFLOAT a, NqFLOAT b, NqFLOAT c)
{
    NqVECTOR param = {a, b, c}, out = {0, 0, 0};
    NqSendMsgA3(o, NqPRIMM_EVALUATE, NqIntToWord(NqSPACE_ABSOLUTE), &param, &out);
    return out;
}

NqVECTOR unit(const NqVECTOR &v)
{
    const NqFLOAT l = len(v);
    return l > 0 ? mul(v, 1.0 / l) : v;
}

// e2 with its component along e1 removed (unchanged when e1 is all but zero).
NqVECTOR ortho(const NqVECTOR &e2, const NqVECTOR &e1)
{
    const NqFLOAT ee = dot(e1, e1);
    if (ee < 1e-12) return e2;
    return sub(e2, mul(e1, dot(e2, e1) / ee));
}

NqOBJ *create_part(nqidata *d, NqOBJ *o, NqINT n, const NqVECTOR *cell)
{
    if (!o || !cell || n <= 0) return NULL;
    const NqFLOAT u = cell->r, v = cell->s, w = cell->t, step = 1.0 / n;
    NqOBJ *part = NULL;
    switch (d->type) {
    case NqEXPLT_BOOLEAN: {
        const NqCOORDSYS &cs = d->cs;
        const NqFLOAT f = 1 - 1e-8 * NqRandom();
        const NqVECTOR q0 = add(add(add(cs.origin, mul(cs.hor, u * f)), mul(cs.vert, v * f)), mul(cs.norm, w * f));
        const NqFLOAT h = step * (1 + 1e-8 * NqRandom());
        NqVECTOR q1 = add(q0, mul(cs.hor, h)), q2 = add(q0, mul(cs.vert, h)), q3 = add(q0, mul(cs.norm, h));
        NqVECTOR p0 = q0;
        part = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &p0, NqCUBEA_P1, &q1, NqCUBEA_P2, &q2, NqCUBEA_P3, &q3,
                                       NqTAG_END);
        break;
    }
    case NqEXPLT_CUBE: {
        NqVECTOR q0 = surface(o, u, v, w), q1 = surface(o, u + step, v, w), q2 = surface(o, u, v + step, w);
        const NqVECTOR e1 = sub(q1, q0), e2 = ortho(sub(q2, q0), e1);
        if (len(e1) <= 0.0001 || len(e2) <= 0.0001 || len(sub(q1, q2)) <= 0.0001) return NULL;
        const NqFLOAT m = std::min(len(e1), len(e2));
        NqVECTOR p2 = add(q0, e2), p3 = add(q0, mul(unit(cross(e1, e2)), m));
        part = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &q0, NqCUBEA_P1, &q1, NqCUBEA_P2, &p2, NqCUBEA_P3, &p3,
                                       NqTAG_END);
        break;
    }
    case NqEXPLT_SPHERE: {
        NqVECTOR q = surface(o, u, v, w);
        const NqVECTOR qa = surface(o, u + 0.5 * step, v, w), qb = surface(o, u, v + 0.5 * step, w);
        NqVECTOR a = sub(qa, q), b = ortho(sub(qb, q), a);
        if (len(a) <= 0.0001 || len(b) <= 0.0001 || len(sub(qa, qb)) <= 0.0001) return NULL;
        NqVECTOR c = mul(unit(cross(a, b)), std::min(len(a), len(b)));
        part = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqSPHA_Center, &q, NqSPHA_A, &a, NqSPHA_B, &b, NqSPHA_C, &c,
                                       NqTAG_END);
        break;
    }
    case NqEXPLT_NUMESH: {
        NqVECTOR points[16];
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) points[4 * i + j] = surface(o, u + j * step / 3, v + i * step / 3, 0);
        part = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(4), NqNUMA_CountV, NqIntToWord(4),
                                       NqNUMA_OrderU, NqIntToWord(4), NqNUMA_OrderV, NqIntToWord(4), NqNUMA_Points3,
                                       points, NqTAG_END);
        break;
    }
    default: return NULL;
    }
    if (part) NqSendMsgA(part, NqPRIMM_NORMALIZESPACE, NULL);
    return part;
}

// Wraps the cube K of generation g2 into a Boolean level with an instance of O's source.
NqOBJ *wrap_boolean(NqOBJ *o, NqOBJ *k, NqINT g2)
{
    NqMATRIX *x = NULL;
    NqGetAttrs(k, NqPRIMA_Matrix, &x, NqTAG_END);
    NqMATRIX xm;
    if (x) NqMxCopy(xm, *x);
    NqOBJ *level =
        (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqLEVA_Boolean, NqIntToWord(1), NqLEVA_NoAndWire, NqIntToWord(1),
                                x ? NqPRIMA_Matrix : NqTAG_IGNORE, x ? (void *)xm : NULL, NqTAG_END);
    if (!level) {
        NqObjectDelete(k);
        return NULL;
    }
    if (NqSendMsgA3(k, NqTTM_FINDTAG, NULL, NULL, NqIntToWord(NqPRIMA_CenterOfGravity))) {
        void *cog = NULL;
        NqGetAttrs(k, NqPRIMA_CenterOfGravity, &cog, NqTAG_END);
        NqSetAttrs(level, NqPRIMA_CenterOfGravity, cog, NqTAG_END);
    }
    NqOBJ *r = o, *s = o;
    if (g2 > 1) {
        r = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0));
        s = NULL;
        if (r) NqGetAttrs(r, NqINSTANCEA_OrigSourceObject, &s, NqTAG_END);
    }
    if (!s) {
        // No source to cut: the level stays empty and is the part.
        NqObjectDelete(k);
        return level;
    }
    NqMATRIX a;
    if (!r || !NqSendMsgA3(r, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, a)) NqMxIdentity(a);
    if (x) {
        NqMATRIX inv;
        if (NqMxInvert(inv, xm)) NqMxFConcatLeft(a, inv);
    }
    NqOBJ *inst = (NqOBJ *)NqObjectCreate(NqCLID_INSTANCE, NqINSTANCEA_SourceObject, s, NqINSTANCEA_NoTargetMatrix,
                                          NqIntToWord(1), NqINSTANCEA_RenderInstance, NqIntToWord(1), NqPRIMA_Matrix, a,
                                          NqTAG_END);
    if (inst) NqSendMsgA3(level, NqLEVM_ADDTAIL, NqIntToWord(0), NULL, inst);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NqIntToWord(0), NULL, k);
    NqSetAttrs(k, NqPRIMA_Matrix, NULL, NqTAG_END);
    return level;
}

// ---- cells that cannot make a part ----
// A Cube or Sphere part needs its cell's edges along u and along v (a whole cell for a cube,
// half of one for a sphere) longer than MIN_EDGE, so on a small object of a fine grid nearly
// every cell is empty. The cells are walked row by row in their order, but a run of cells whose
// edges are all far too short is passed over at once: its surface is sampled at a few points
// and the longest edge of one cell estimated from them, with a wide margin.
const NqFLOAT MIN_EDGE = 0.0001;
const int SAMPLES = 8;        // segments a run is sampled in
const NqFLOAT MARGIN = 4.0;   // the estimate times this must still be no edge
const int64_t LEAF_CELLS = 8; // a run this short is visited cell by cell

struct CellRun {
    NqOBJ *o;
    int64_t n;
    NqFLOAT reach; // the part of a cell its edges span: 1 for cubes, 0.5 for spheres
};

// The longest edge of one cell of row j between cells i0 and i1, estimated: along u from the
// chords between samples on the row's two borders, along v from the chords across the row.
// The run holds no part when either is far below an edge.
bool run_is_empty(const CellRun &r, int64_t j, int64_t i0, int64_t i1)
{
    const int64_t cells = i1 - i0;
    const int k = (int)std::min<int64_t>(SAMPLES, cells);
    const NqFLOAT v0 = (NqFLOAT)j / r.n, v1 = (NqFLOAT)(j + 1) / r.n;
    NqFLOAT along_u = 0, along_v = 0;
    NqVECTOR prev0 = {0, 0, 0}, prev1 = {0, 0, 0};
    for (int s = 0; s <= k; s++) {
        const NqFLOAT u = (i0 + (NqFLOAT)cells * s / k) / r.n;
        const NqVECTOR a = surface(r.o, u, v0, 0), b = surface(r.o, u, v1, 0);
        along_v = std::max(along_v, len(sub(b, a)));
        if (s > 0) {
            const NqFLOAT per_cell = (NqFLOAT)k / cells;
            along_u = std::max(along_u, std::max(len(sub(a, prev0)), len(sub(b, prev1))) * per_cell);
        }
        prev0 = a, prev1 = b;
    }
    const NqFLOAT longest = std::min(along_u, along_v) * r.reach * MARGIN;
    return longest <= MIN_EDGE;
}

// Calls visit(i) for each cell of row j in [i0, i1) that may hold a part, in order; stops when
// visit answers false (and answers false then).
template <class Visit>
bool walk_run(const CellRun &r, int64_t j, int64_t i0, int64_t i1, Visit &visit)
{
    if (run_is_empty(r, j, i0, i1)) return true;
    if (i1 - i0 <= LEAF_CELLS) {
        for (int64_t i = i0; i < i1; i++)
            if (!visit(i)) return false;
        return true;
    }
    const int64_t step = (i1 - i0 + SAMPLES - 1) / SAMPLES;
    for (int64_t a = i0; a < i1; a += step)
        if (!walk_run(r, j, a, std::min(i1, a + step), visit)) return false;
    return true;
}

NqVECTOR random_motion(const nqidata *d, NqFLOAT scale, const NqVECTOR &base)
{
    NqVECTOR m;
    m.t = (d->random + 1) * (0.5 - NqRandom()) * scale;
    m.s = (d->random + 1) * (0.5 - NqRandom()) * scale;
    m.r = (d->random + 1) * (0.5 - NqRandom()) * scale;
    return add(m, base);
}

void *explode(NqCLASS *cl, NqOBJ *obj, NqOBJ *o, const NqFLOAT *time)
{
    nqidata *d = idata(cl, obj);
    if (!o || !time) return (void *)1;
    const NqFLOAT t0 = *time;
    const NqVECTOR vel = held_value<NqVECTOR>(o, NqPRIMA_Velocity, NqVECTOR{0, 0, 0});
    const NqVECTOR spin = held_value<NqVECTOR>(o, NqPRIMA_Spin, NqVECTOR{0, 0, 0});
    NqOBJ *parent = parent_of(o);
    const NqINT g = held_value<NqINT>(o, NqEXPLA_Generation, 0), s = status_of(o);
    if (g >= d->generations || !parent) return (void *)1;
    const NqINT g2 = g + 1;
    const int64_t n = d->partcount;
    const int64_t total = d->mode == NqEXPLOM_SURFACE ? n * n * n : n * n;
    // The frame: a later Boolean generation cuts along the cube of the exploding part.
    NqOBJ *framed = o;
    if (d->type == NqEXPLT_BOOLEAN && NqObjectIsOfKind(o, NqCLID_LEVEL) && (s & NqEXPLS_PART)) {
        NqOBJ *cube = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(1));
        if (cube && NqObjectIsOfKind(cube, NqCLID_CUBE)) framed = cube;
    }
    d->cs = frame_of(framed);
    NqMATRIX m;
    if (!NqSendMsgA3(parent, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, m)) NqMxIdentity(m);
    const NqINT gravity = held_value<NqINT>(o, NqPRIMA_Gravity, 0);
    const NqINT magnetism = held_value<NqINT>(o, NqPRIMA_Magnetism, 0);
    const NqINT fluid = held_value<NqINT>(o, NqPRIMA_FluidDynamics, 0);
    NqHeld held_obj(obj), held_o(o), held_parent(parent);
    const int64_t layers = d->type == NqEXPLT_BOOLEAN ? n : std::min<int64_t>(n, 1);
    // Runs of empty cells are passed over only where this class makes the parts: a subclass's
    // own CREATEPART may make parts where this one makes none.
    const bool skips_empty = NqCL_ID(obj) == NqCLID_EXPL && (d->type == NqEXPLT_CUBE || d->type == NqEXPLT_SPHERE);
    const CellRun run = {o, n, d->type == NqEXPLT_SPHERE ? 0.5 : 1.0};
    // One cell (i, j, l), the k-th in order: false when the explosion ends.
    auto cell_at = [&](int64_t i, int64_t j, int64_t l) -> bool {
        const int64_t k = (l * n + j) * n + i;
        if (k >= total || held_obj.deleted() || held_o.deleted() || held_parent.deleted()) return false;
        NqVECTOR cell = {(NqFLOAT)i / n, (NqFLOAT)j / n, (NqFLOAT)l / n};
        NqOBJ *part = (NqOBJ *)NqSendMsgA3(obj, NqEXPLM_CREATEPART, o, NqIntToWord(n), &cell);
        if (!part) return true;
        if (d->type == NqEXPLT_BOOLEAN) part = wrap_boolean(o, part, g2);
        if (!part) return true;
        NqSendMsgA3(part, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
        NqSendMsgA3(parent, NqPRIMM_INSERT, parent, NULL, part);
        NqFLOAT life = (d->random * NqRandom() + 1) * d->lifetime, created = t0;
        NqFLOAT explode_at = t0 + d->explodetime;
        NqVECTOR pv = random_motion(d, d->velocity, vel);
        NqVECTOR ps = random_motion(d, d->spin, spin);
        // One SET: its motion counts from its creation (the simulation's start), whichever times
        // are evaluated after it.
        NqSetAttrs(part, NqPRIMA_Gravity, NqIntToWord(gravity), NqPRIMA_Magnetism, NqIntToWord(magnetism),
                   NqPRIMA_FluidDynamics, NqIntToWord(fluid), NqPRIMA_LifeTime, &life, NqEXPLA_Creation, &created,
                   NqPRIMA_ExplodeTime, &explode_at, NqEXPLA_Generation, NqIntToWord(g2), NqACSIMA_Start, &created,
                   NqPRIMA_Velocity, &pv, NqPRIMA_Spin, &ps, NqTAG_END);
        if (!NqSendMsg(part, NqTTM_ISMANAGED, NqTTA_AniClid, NqIntToWord(NqCLID_ACSIMULATION), NqTAG_END)) {
            NqSendMsg(part, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_MatrixTranslate), NqTTA_AniClid,
                      NqIntToWord(NqCLID_ACSIMULATION), NqTTA_AniName, "simulation", NqTAG_END);
            NqSendMsg(part, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_MatrixRotate), NqTTA_AniClid,
                      NqIntToWord(NqCLID_ACSIMULATION), NqTTA_AniName, "simulation", NqTAG_END);
        }
        NqSendMsgA3(obj, NqCONSTRUCTORM_BINDOBJ, NULL, NULL, part);
        if (held_obj.deleted()) return false;
        d->count++;
        return d->count <= d->maxcount;
    };
    for (int64_t l = 0; l < layers; l++)
        for (int64_t j = 0; j < n; j++) {
            if (skips_empty) {
                auto visit = [&](int64_t i) { return cell_at(i, j, l); };
                if (!walk_run(run, j, 0, n, visit)) return (void *)1;
                continue;
            }
            for (int64_t i = 0; i < n; i++)
                if (!cell_at(i, j, l)) return (void *)1;
        }
    return (void *)1;
}

void *store(NqCLASS *cl, NqOBJ *obj, NqOBJ *o)
{
    (void)cl;
    if (!o) return NULL;
    const NqINT s = status_of(o);
    NqOBJ *p = parent_of(o);
    if (s & NqEXPLS_BACKUP) return NULL;
    NqSendMsgA(o, NqRM_REF, NULL);
    NqSetAttrs(o, NqEXPLA_Status, NqIntToWord((s & ~NqEXPLS_EXPLODING) | NqEXPLS_BACKUP), NqEXPLA_Parent, p, NqTAG_END);
    if (p) NqSendMsgA3(p, NqLEVM_REMOVE, NqIntToWord(0), NULL, o);
    NqSendMsgA3(obj, NqLEVM_ADDTAIL, NqIntToWord(1), NULL, o);
    NqSendMsgA(o, NqRM_UNREF, NULL);
    return (void *)1;
}

int not_this(NqOBJ *o, void *data) { return o == (NqOBJ *)data ? 0 : 1; }

// Whether `ps` is still in the scene of the constructor `obj`.
bool in_scene(NqOBJ *obj, NqOBJ *ps)
{
    if (!ps || NqObjectIsDeleted(ps)) return false;
    NqOBJ *top = obj;
    for (NqOBJ *up = parent_of(obj); up; up = parent_of(up)) {
        if (up == ps) return true;
        top = up;
    }
    NqTAG walk[] = {{NqRA_Hook, (void *)&not_this}, {NqRA_HookData, ps}, {NqTAG_END, NULL}};
    return NqSendMsgA3(top, NqPRIMM_ENUM, NULL, NULL, walk) == NULL;
}

void *restore(NqCLASS *cl, NqOBJ *obj, NqOBJ *o)
{
    (void)cl;
    if (!o) return NULL;
    const NqINT s = status_of(o);
    NqOBJ *ps = held_value<NqOBJ *>(o, NqEXPLA_Parent, NULL);
    NqOBJ *pc = parent_of(obj);
    if (!(s & NqEXPLS_BACKUP)) return NULL;
    NqSendMsgA(o, NqRM_REF, NULL);
    NqSendMsgA3(obj, NqLEVM_REMOVE, NqIntToWord(0), NULL, o);
    NqOBJ *to = ps && ps != pc && in_scene(obj, ps) ? ps : pc;
    if (to) NqSendMsgA3(to, NqLEVM_ADDTAIL, NqIntToWord(1), NULL, o);
    NqFLOAT restored = RESTORED_TIME;
    NqSetAttrs(o, NqEXPLA_ActualExplodeTime, &restored, NqEXPLA_Status,
               NqIntToWord(s & ~(NqEXPLS_BACKUP | NqEXPLS_EXPLODING)), NqTAG_END);
    NqSendMsgA(o, NqRM_UNREF, NULL);
    return (void *)1;
}

// A part goes; the count of live parts never drops below 0 (parts loaded with a scene were not
// counted by this constructor).
void *dispose(NqCLASS *cl, NqOBJ *obj, NqOBJ *part)
{
    if (!part) return (void *)1;
    NqSetAttrs(part, NqTTA_Enabled, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(obj, NqPRIMM_REMOVE, NULL, NULL, part);
    nqidata *d = idata(cl, obj);
    if (d->count > 0) d->count--;
    return (void *)1;
}

void *new_chor(NqOBJ *obj, NqOBJ *o)
{
    if (!NqSendMsgA3(obj, NqCONSTRUCTORM_VALIDTARGET, NqIntToWord(NqPRIMA_Explode), NULL, o)) return NULL;
    NqSendMsg(o, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_MatrixScale), NqTTA_AniClid,
              NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, "explode", NqTTA_KiObj, obj, NqTTA_KiMth,
              NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
    return NqSendMsg(o, NqTTM_MANAGETAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Explode), NqTTA_AniClid,
                     NqIntToWord(NqCLID_ACPOINT), NqTTA_AniName, "explode", NqTTA_KiObj, obj, NqTTA_KiMth,
                     NqIntToWord(NqCONSTRUCTORM_TRANSFORMATTR), NqTAG_END);
}

// The per-object state machine, at the evaluation of the scale or the explode switch of O.
void state_machine(NqCLASS *cl, NqOBJ *obj, NqOBJ *o, const NqACPOINTCONTEXT *ctx, void *values)
{
    nqidata *d = idata(cl, obj);
    if (!o || !ctx || !values) return;
    const NqFLOAT t = d->time;
    const NqFLOAT c = held_value<NqFLOAT>(o, NqEXPLA_Creation, 0.0);
    const NqFLOAT life = held_value<NqFLOAT>(o, NqPRIMA_LifeTime, d->lifetime);
    const NqINT g = held_value<NqINT>(o, NqEXPLA_Generation, 0);
    const NqFLOAT e_time = held_value<NqFLOAT>(o, NqPRIMA_ExplodeTime, d->explodetime);
    NqINT s = status_of(o);
    if (s == 0) {
        if (positive(c)) {
            s = NqEXPLS_PART;
        } else {
            s = NqEXPLS_ORIGINAL;
            NqSetAttrs(o, NqEXPLA_Status, NqIntToWord(s), NqTAG_END);
        }
    }
    if (ctx->tag == NqPRIMA_MatrixScale) {
        // A stored object is shrunk. One about to explode keeps its scale for the pass that cuts
        // it: the scale is evaluated before the switch, and its parts are cut from its geometry.
        if ((s & NqEXPLS_BACKUP) && positive(t) && ctx->psize >= (NqINT)sizeof(NqVECTOR))
            *(NqVECTOR *)values = NqVECTOR{SHRUNK, SHRUNK, SHRUNK};
        return;
    }
    if (ctx->tag != NqPRIMA_Explode) return;
    if (s & NqEXPLS_PART) {
        if (c > t || (positive(life) && t > c + life)) {
            NqSendMsgA3(obj, NqEXPLM_DISPOSE, NULL, NULL, o);
            return;
        }
    }
    if (s & NqEXPLS_BACKUP) {
        // Restored once time runs back before the moment it was marked, or to the start. An object
        // that exploded by its switch or an impact before its explode time is thus not restored
        // (and marked again) at the next evaluation.
        const NqFLOAT marked = held_value<NqFLOAT>(o, NqEXPLA_ActualExplodeTime, RESTORED_TIME);
        if (t < marked || not_positive(t)) NqSendMsgA3(obj, NqEXPLM_RESTORE, NULL, NULL, o);
        return;
    }
    if (s & NqEXPLS_EXPLODING) {
        NqFLOAT when = t;
        NqHeld held(obj);
        if (NqSendMsgA3(obj, NqEXPLM_EXPLODE, o, NULL, &when)) {
            if (held.deleted()) return;
            NqSendMsgA3(obj, (s & NqEXPLS_PART) ? NqEXPLM_DISPOSE : NqEXPLM_STORE, NULL, NULL, o);
            return;
        }
    }
    NqINT e = *(const NqINT *)values;
    if (e == 0 && positive(t)) {
        NqINT at_impact = (d->flags & F_EXPLODEATIMPACT) ? 1 : 0;
        at_impact = held_value<NqINT>(o, NqPRIMA_ExplodeAtImpact, at_impact);
        if (at_impact && held_value<NqINT>(o, NqPRIMA_Impact, 0)) e = 1;
    }
    if (e == 0 && positive(e_time) && t > e_time) e = 1;
    if (e && g < d->generations && d->count < d->maxcount) {
        NqFLOAT marked = t;
        NqSetAttrs(o, NqEXPLA_ActualExplodeTime, &marked, NqEXPLA_Status, NqIntToWord(s | NqEXPLS_EXPLODING),
                   NqTAG_END);
    }
}

void *expl_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&expl_reg, T_DEFAULTNAME), instances++);
    NqTAG named[] = {{NqRA_Name, name},
                     {NqCONSTRUCTORA_Enabled, NqIntToWord(1)},
                     {NqPRIMA_RtInvisible, NqIntToWord(0)},
                     {NqPRIMA_WfInvisible, NqIntToWord(0)},
                     {NqTAG_MORE, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &expl_class);
    if (!o) return NULL;
    NqSendMsgA3(o, NqLEVM_HIDECHILDREN, NULL, NULL, NqIntToWord(1));
    return o;
}

void *expl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return expl_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &expl_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            release_icon();
            NqClassRegFree(&expl_reg);
            instances = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: release_icon(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_READ: return expl_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return expl_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_SIMULATION:
        if (p3 && NqValueOk(*(const NqFLOAT *)p3)) {
            d->interval = *(const NqFLOAT *)p3 - d->time;
            d->time = *(const NqFLOAT *)p3;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES:
        if (d->type != NqEXPLT_BOOLEAN) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCONSTRUCTORM_TRANSFORMATTR: {
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        NqHeld held(obj);
        state_machine(cl, obj, (NqOBJ *)p1, (const NqACPOINTCONTEXT *)p2, p3);
        return (void *)1;
    }
    case NqCONSTRUCTORM_NEWCHOR: return new_chor(obj, (NqOBJ *)p3);
    case NqEXPLM_CREATEPART: return create_part(d, (NqOBJ *)p1, (NqINT)NqWordToInt(p2), (const NqVECTOR *)p3);
    case NqEXPLM_STORE: return store(cl, obj, (NqOBJ *)p3);
    case NqEXPLM_RESTORE: return restore(cl, obj, (NqOBJ *)p3);
    case NqEXPLM_DISPOSE: return dispose(cl, obj, (NqOBJ *)p3);
    case NqEXPLM_EXPLODE: return explode(cl, obj, (NqOBJ *)p1, (const NqFLOAT *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterExplClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(2)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_CONSTRUCTOR,
                                   NqCLID_EXPL,
                                   expl_dispatch,
                                   (int)sizeof(nqidata),
                                   "nqexpl",
                                   "nqsimul",
                                   expl_texts,
                                   T_COUNT,
                                   tags,
                                   NULL};
    if (expl_reg.cl && NqClassFind(NqCLID_EXPL)) return 1;
    expl_reg.app = app;
    if (!NqClassRegister(app, &def, &expl_reg)) return 0;
    NqSetClassAttrs(NqCLID_EXPL, NqRCA_Description, NqClassRegText(&expl_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
