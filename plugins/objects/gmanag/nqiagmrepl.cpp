// The replicator interactor (2629, "nqiagmrepl", on the packer interactor): as the packer
// interactor, but the box becomes a replicator whose pattern is as long as the selection.
#include "plugins/objects/gmanag/nqiagmpack.h"

#include "core/nqcoordsys.h"
#include "nqgmclass.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqiagmshared.h"
#include "oops/nqmodel.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "primgad/p3priwir.h"

using namespace nqgm;

namespace {

struct nqidata {
    int pack_flags; // bit 0 expand, 1-3 fill x, y, z
    int anchor;
};

NqLOCALE repl_texts[] = {{(char *)"DefaultName", (char *)"Replicator", 0}};

NqCLASSREG repl_reg;

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

int *int_field(nqidata *d, NqINT tag, int *bit)
{
    *bit = -1;
    switch (tag) {
    case NqIAGMPACKA_Anchor: return &d->anchor;
    case NqIAGMPACKA_Expand:
    case NqIAGMPACKA_FillX:
    case NqIAGMPACKA_FillY:
    case NqIAGMPACKA_FillZ: *bit = (int)(tag - NqIAGMPACKA_Expand); return &d->pack_flags;
    default: return nullptr;
    }
}

void *repl_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int bit;
        if (int *f = int_field(d, t->ident, &bit)) {
            const int v = NqWordToInt(t->value);
            if (bit < 0)
                *f = v;
            else
                *f = v ? (*f | (1 << bit)) : (*f & ~(1 << bit));
            if (!creating) NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END);
            result = t;
        } else if (!creating) {
            if (super_one(cl, obj, NqRM_SET, t)) result = t;
        }
    }
    return result;
}

void *repl_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqidata *d = idata(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        int bit;
        if (int *f = int_field(d, t->ident, &bit)) {
            if (t->value) *(NqINT *)t->value = bit < 0 ? *f : (*f >> bit) & 1;
            result = t;
        } else if (super_one(cl, obj, NqRM_GET, t)) {
            result = t;
        }
    }
    return result;
}

// NqIARM_CREATECUBE: a replicator on the box, its pattern as long as the layer's selection.
void *create_cube(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqidata *d = idata(cl, obj);
    NqVECTOR p[4], c[4];
    for (int i = 0; i < 4; i++) {
        const NqVECTOR *v = (const NqVECTOR *)NqTagVal(tags, NqIARA_P0 + i, NULL);
        if (!v) return NULL;
        p[i] = *v;
    }
    NqCOORDSYS cs = {p[0], sub(p[1], p[0]), sub(p[2], p[0]), sub(p[3], p[0])};
    NqCsNormalize(&cs);
    NqCubeRightHanded(&cs, &p[0], &p[1], &p[2], &p[3], &c[0], &c[1], &c[2], &c[3]);
    NqOBJ *layer = NULL;
    NqINT orientation = 0;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAGMPACKA_Orientation, &orientation, NqTAG_END);
    NqINT count = 0;
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
        NqOBJ *list = NULL;
        NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) {
            NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
            NqGetAttrs(list, NqSLIA_Count, &count, NqTAG_END);
            NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
        }
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    NqFLOAT hidden = 0.5;
    return NqObjectCreate(NqCLID_GMREPLICATOR, NqGMA_P0, &c[0], NqGMA_P1, &c[1], NqGMA_P2, &c[2], NqGMA_P3, &c[3],
                          NqGMREPLICATORA_MinCount, NqIntToWord(count), NqGMPACKERA_Orientation,
                          NqIntToWord(map_orientation(orientation)), NqGMPACKERA_DefaultAnchor, NqIntToWord(d->anchor),
                          NqGMPACKERA_DefaultExpand, NqIntToWord(d->pack_flags & 1), NqGMPACKERA_DefaultFillX,
                          NqIntToWord((d->pack_flags >> 1) & 1), NqGMPACKERA_DefaultFillY,
                          NqIntToWord((d->pack_flags >> 2) & 1), NqGMPACKERA_DefaultFillZ,
                          NqIntToWord((d->pack_flags >> 3) & 1), NqPRIMA_HiddenVisibility, &hidden, NqTAG_END);
}

} // namespace

static void *repl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, NqClassRegText(&repl_reg, 0)}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        NqOBJ *ia = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, named);
        if (ia) repl_set(cl, ia, (NqTAG *)p3, true);
        return ia;
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&repl_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_SET: return repl_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return repl_get(cl, obj, (NqTAG *)p3);
    case NqIARM_CREATECUBE: return create_cube(cl, obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaGmReplClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IAGMPACK,
                                   NqCLID_IAGMREPL,
                                   repl_dispatch,
                                   (int)sizeof(nqidata),
                                   "nqiagmrepl",
                                   "nqgmanag",
                                   repl_texts,
                                   1,
                                   NULL,
                                   NULL};
    return NqRegisterIaRectangleClass(app) && NqRegisterIaGmPackClass(app) && NqClassRegister(app, &def, &repl_reg);
}
