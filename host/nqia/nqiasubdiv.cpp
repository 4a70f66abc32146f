// The host's interactors of subdivision surfaces (see nqia/nqiasubdiv.h): interactors (126) that
// keep the options the tool bar gives them. One dispatcher serves them all; each class knows its
// own options from its row of the table below.
#include "nqia/nqiasubdiv.h"

#include "nqia/nqintact.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

constexpr int max_options = 2;

struct Option {
    NqINT ident; // 0: no option
    NqINT start;
};

struct IaKind {
    NqCLID clid;
    const char *name;
    Option options[max_options];
};

// The row order is the order of the registration functions' indices below.
const IaKind kinds[] = {
    {NqCLID_IASUBDIVISION, "nqiasubdivision", {{NqIASUBDA_EditSelected, 0}, {0, 0}}},
    {NqCLID_IASUBDIVEXTRUDE,
     "nqiasubdivextrude",
     {{NqIASUBDIVEXTA_Action, NqSUBDIVACTION_EXTRUDE}, {NqIASUBDIVEXTA_RegionOption, NqSUBDIVEXTRREGIONOPT_GROUPS}}},
    {NqCLID_IASUBDIVEXTRUDEVERTEX, "nqiasubdivextrudevertex", {{0, 0}, {0, 0}}},
    {NqCLID_IASUBDIVTRANSFORMFACE, "nqiasubdivtransformface", {{0, 0}, {0, 0}}},
    {NqCLID_IASUBDIVBEVEL, "nqiasubdivbevel", {{NqIASUBDIVBEVELA_Action, NqIASUBBEVELACTION_BEVELVERTEX}, {0, 0}}},
    {NqCLID_IASUBDIVADDPOINTS, "nqiasubdivaddpoints", {{0, 0}, {0, 0}}},
    {NqCLID_IASUBDIVJOINFACES, "nqiasubdivjoinfaces", {{0, 0}, {0, 0}}},
    {NqCLID_IASDSFILLHOLES, "nqiasdsfillholes", {{0, 0}, {0, 0}}},
    {NqCLID_IASDSAUTOCREASE, "nqiasdsautocrease", {{0, 0}, {0, 0}}},
    {NqCLID_IASDSSPLITEDGES, "nqiasdssplitedges", {{0, 0}, {0, 0}}},
    {NqCLID_IASDSTRIANGULATE, "nqiasdstriangulate", {{0, 0}, {0, 0}}},
};
constexpr int kind_count = (int)(sizeof kinds / sizeof kinds[0]);

NqCLASSREG regs[kind_count];

struct IaData {
    NqINT values[max_options];
};

IaData *iadata(NqCLASS *cl, NqOBJ *obj) { return (IaData *)NqCL_IADDR(cl, obj); }

// The slot of `ident` among the options of `kind`, or -1.
int slot_of(const IaKind &kind, NqINT ident)
{
    for (int i = 0; i < max_options; i++)
        if (kind.options[i].ident && kind.options[i].ident == ident) return i;
    return -1;
}

// SET (also at creation) and GET of the class's own options; the rest goes to the superclass.
void *options_attrs(const IaKind &kind, NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    NqATTRBEGINFOR(method == NqRM_GET ? NqRM_GET : NqRM_SET);
    NqTAG *state = tags, *t;
    void *result = NULL;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int slot = slot_of(kind, (NqINT)t->ident);
        if (slot < 0) {
            NqATTRSUPER(t->ident, t->value, creating);
            continue;
        }
        if (method == NqRM_GET) {
            if (t->value) *(NqINT *)t->value = iadata(cl, obj)->values[slot];
        } else {
            iadata(cl, obj)->values[slot] = (NqINT)NqWordToInt(t->value);
        }
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

template <int K>
void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const IaKind &kind = kinds[K];
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&regs[K]);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        for (int i = 0; i < max_options; i++) iadata(cl, o)->values[i] = kind.options[i].start;
        options_attrs(kind, cl, o, NqRM_SET, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET:
    case NqRM_GET: return options_attrs(kind, cl, obj, method, (NqTAG *)p3, false);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

template <int K>
int register_kind(NqAPP *app)
{
    static_assert(K < kind_count, "a registration without its row");
    const NqCLASSDEF def = {
        NqCLID_INTACT, kinds[K].clid, ia_dispatch<K>, (int)sizeof(IaData), kinds[K].name, "nqia", NULL, 0, NULL, NULL};
    return NqRegisterIntactClass(app) && NqClassRegister(app, &def, &regs[K]);
}

} // namespace

int NqRegisterIaSubdivisionClass(NqAPP *app) { return register_kind<0>(app); }
int NqRegisterIaSubdivisionExtrudeClass(NqAPP *app) { return register_kind<1>(app); }
int NqRegisterIaSubdivisionExtrudeVertexClass(NqAPP *app) { return register_kind<2>(app); }
int NqRegisterIaSubdivisionTransformFaceClass(NqAPP *app) { return register_kind<3>(app); }
int NqRegisterIaSubdivisionBevelClass(NqAPP *app) { return register_kind<4>(app); }
int NqRegisterIaSubdivisionAddPointsClass(NqAPP *app) { return register_kind<5>(app); }
int NqRegisterIaSubdivisionJoinFacesClass(NqAPP *app) { return register_kind<6>(app); }
int NqRegisterIaSubdivisionFillHolesClass(NqAPP *app) { return register_kind<7>(app); }
int NqRegisterIaSubdivAutoCreaseClass(NqAPP *app) { return register_kind<8>(app); }
int NqRegisterIaSubdivisionSplitEdgesClass(NqAPP *app) { return register_kind<9>(app); }
int NqRegisterIaSubdivisionTriangulateClass(NqAPP *app) { return register_kind<10>(app); }
