// The UV operations of the subdivision-surface tool bar: From View, Unwrap UV, Default UV and the
// UV sets made from a surface's selected faces or grouped by face direction.
#include "s3sdsuv.h"

#include "nqcode/nqmacro.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqosgadget.h"
#include "s3subdivdata.h"
#include "s3util.h"

namespace {

using s3subdiv::data_of;

bool is_release(void *event) { return NqWordToInt(event) == NqOGM_GADGETUP; }

// The primitive layer's lock, the extension method `name`, the release; nothing without `prims`.
void *record_on_prims(NqCLASS *cl, NqOBJ *gad, const char *name)
{
    s3util::run_on_prims(s3subdiv::app(), data_of(cl, gad)->prims, name, NqIntToWord(0));
    return gad;
}

} // namespace

// ---- button handlers ----

void *NqUVFromView(NqCLASS *cl, NqOBJ *gad, void *event)
{
    NqOBJ *layer = data_of(cl, gad)->layer;
    NqAPP *app = s3subdiv::app();
    NqOBJ *macros = app ? NqAppMacros(app) : NULL;
    if (!is_release(event) || !layer || !macros) return gad;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, layer, NqMCT_ExecEMth,
              "NqSDSUVFromView", NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(0), NqTAG_END);
    return gad;
}

void *NqUnwrapUV(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_on_prims(cl, gad, "NqSubdivUnwrapUV") : gad;
}

void *NqDefaultUV(NqCLASS *cl, NqOBJ *gad, void *event)
{
    return is_release(event) ? record_on_prims(cl, gad, "NqSubdivDefaultUV") : gad;
}

void *NqUVSetSelected(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivCreateUVSet"); }
void *NqCubicUVSets(NqCLASS *cl, NqOBJ *gad) { return record_on_prims(cl, gad, "NqSubdivCubicUVSets"); }

void *NqUVSet(NqCLASS *cl, NqOBJ *gad, void *event)
{
    if (!is_release(event)) return NqIntToWord(1);
    switch (data_of(cl, gad)->uvset_action) {
    case 0: return NqUVSetSelected(cl, gad);
    case 1: return NqCubicUVSets(cl, gad);
    default: return NqIntToWord(1);
    }
}

// ---- extension methods ----

void *NqSDSUVFromView(NqOBJ *layer, void *, void *, void *) { return layer; }
void *NqSubDivUnwrapUV(NqOBJ *layer, void *, void *, void *) { return layer; }
void *NqSubDivDefaultUV(NqOBJ *layer, void *, void *, void *) { return layer; }
void *NqSubDivCreateUVSet(NqOBJ *layer, void *, void *, void *) { return layer; }
void *NqSubDivCubicUVSets(NqOBJ *layer, void *, void *, void *) { return layer; }

int nq_face_direction(const NqVECTOR *) { return NqUVDIR_RIGHT; }
NqVECTOR nq_cubic_uv(int, const NqBOUNDINGBOX *, const NqVECTOR *) { return NqVECTOR{0, 0, 0}; }
NqOBJ *nq_createuvset(NqOBJ *) { return NULL; }
int nq_cubicuvsets(NqOBJ *, NqOBJ *sets[NqUVDIR_COUNT])
{
    for (int d = 0; d < NqUVDIR_COUNT; d++) sets[d] = NULL;
    return 1;
}
