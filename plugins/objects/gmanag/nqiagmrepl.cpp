// The replicator interactor (2629, "nqiagmrepl", on the packer interactor): as the packer
// interactor, but the box becomes a replicator whose pattern is as long as the selection.
#include "plugins/objects/gmanag/nqiagmpack.h"

#include "core/nqcoordsys.h"
#include "nqgmclass.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqiagmshared.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "primgad/p3priwir.h"

using namespace nqgm;

namespace {

// Specialises the packer interactor so that its box yields a replicator. repl_dispatch handles
// creation, the class's own freeing and NqIARM_CREATECUBE, and leaves other messages to the
// attribute table or the superclass; the inherited accept therefore inserts the object made here,
// and itself sends NqIARM_CREATECUBE when there is no preview. The class has no instance data, so
// create_cube reads the orientation and packing through attributes.
NqLOCALE repl_texts[] = {{(char *)"DefaultName", (char *)"Replicator", 0}};

NqCLASSREG repl_reg;

// NqIARM_CREATECUBE: a replicator on the box, its pattern as long as the layer's selection.
void *create_cube(NqOBJ *obj, NqTAG *tags)
{
    NqVECTOR p[4], c[4];
    for (int i = 0; i < 4; i++) {
        const NqVECTOR *v = (const NqVECTOR *)NqTagVal(tags, NqIARA_P0 + i, NULL);
        if (!v) return NULL;
        p[i] = *v;
    }
    // The frame is the three edges from the first corner; it is normalised before
    // NqCubeRightHanded uses it to order the corners.
    NqCOORDSYS cs = {p[0], sub(p[1], p[0]), sub(p[2], p[0]), sub(p[3], p[0])};
    NqCsNormalize(&cs);
    NqCubeRightHanded(&cs, &p[0], &p[1], &p[2], &p[3], &c[0], &c[1], &c[2], &c[3]);
    NqOBJ *layer = NULL;
    NqINT orientation = 0;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqIAGMPACKA_Orientation, &orientation, NqTAG_END);
    // Stays 0 without a layer or a select list; three selected objects give a minimum count of 3.
    NqINT count = 0;
    if (layer) {
        // The layer is locked before its list and released after it. The packer interactor's
        // accept gives up its exclusive layer lock before it asks for a cube, so this lock is not
        // taken inside that one.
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
    // The packing defaults are the packer interactor's own attributes.
    NqINT anchor = 0, expand = 0, fill_x = 0, fill_y = 0, fill_z = 0;
    NqGetAttrs(obj, NqIAGMPACKA_Anchor, &anchor, NqIAGMPACKA_Expand, &expand, NqIAGMPACKA_FillX, &fill_x,
               NqIAGMPACKA_FillY, &fill_y, NqIAGMPACKA_FillZ, &fill_z, NqTAG_END);
    // Passed by address, as floats are in these tag lists. It applies to the preview; the
    // inherited accept sets it to 0 on a preview it takes over.
    NqFLOAT hidden = 0.5;
    return NqObjectCreate(NqCLID_GMREPLICATOR, NqGMA_P0, &c[0], NqGMA_P1, &c[1], NqGMA_P2, &c[2], NqGMA_P3, &c[3],
                          NqGMREPLICATORA_MinCount, NqIntToWord(count), NqGMPACKERA_Orientation,
                          NqIntToWord(map_orientation(orientation)), NqGMPACKERA_DefaultAnchor, NqIntToWord(anchor),
                          NqGMPACKERA_DefaultExpand, NqIntToWord(expand), NqGMPACKERA_DefaultFillX, NqIntToWord(fill_x),
                          NqGMPACKERA_DefaultFillY, NqIntToWord(fill_y), NqGMPACKERA_DefaultFillZ, NqIntToWord(fill_z),
                          NqPRIMA_HiddenVisibility, &hidden, NqTAG_END);
}

} // namespace

// The replicator interactor keeps no attributes of its own: every tag is the packer interactor's.
static const NqTAGNAME repl_attrs[] = {NqTAGNAME{}};
static const NqATTRCLASS repl_class = {repl_attrs, nullptr, "ReplicatorInteractor", nullptr, nullptr, nullptr};

static void *repl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The default name stands ahead of the caller's tags, which are chained on unchanged.
        NqTAG named[] = {{NqRA_Name, NqClassRegText(&repl_reg, 0)}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, named, &repl_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &repl_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&repl_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIARM_CREATECUBE: return create_cube(obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterIaGmReplClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IAGMPACK, NqCLID_IAGMREPL, repl_dispatch, 0, "nqiagmrepl", "nqgmanag", repl_texts, 1, NULL, NULL};
    // Each class needs the one before it as its base, so the chain runs from the rectangle
    // interactor down and answers 0 at the first failure.
    return NqRegisterIaRectangleClass(app) && NqRegisterIaGmPackClass(app) && NqClassRegister(app, &def, &repl_reg);
}
