// The physics plug-in's ways into the host.
#include "plugins/objects/movira/CHRutils.h"

#include <string.h>

#include "nqcode/nqprogress.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "plugins/objects/movira/CHglobalNqD.h"

using chrono::GLOBAL_VarsNqD;

namespace {

// One attribute of `obj` that names an object; NULL when obj or the attribute is missing.
NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *value = nullptr;
    if (obj) NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

NqAPP *application() { return GLOBAL_VarsNqD ? GLOBAL_VarsNqD->application : nullptr; }

// The point hook of the move's transform record: the record's matrix on one point.
void apply_matrix(NqVECTOR *dest, NqPRIMTRANSFORM *record, NqVECTOR *src)
{
    NqVECTOR p = *src;
    NqMxTransform(dest, record->tr, &p);
}

} // namespace

NqOBJ *ChCurrentLayer(void)
{
    NqAPP *app = application();
    NqOBJ *root = app ? (NqOBJ *)NqAppGetRoot(app) : nullptr;
    return object_attr(object_attr(root, NqNORDA_LayerList), NqLAYLA_CurrentLayer);
}

NqOBJ *ChCurrentPrimLayer(void) { return object_attr(ChCurrentLayer(), NqLAYA_Prims); }

NqOBJ *ChCurrentRoot(void) { return object_attr(ChCurrentPrimLayer(), NqPLAYA_Root); }

int ChStatusMsg(const char *text)
{
    NqOBJ *indicator = object_attr(ChCurrentLayer(), NqLAYA_ProgressIndicator);
    if (!indicator) return 0;
    NqSendMsgA3(indicator, NqPROGREM_SHOWTEXT, NULL, NULL, (void *)text);
    return 1;
}

void recurse_ChFindByName(NqOBJ *obj, const char *name, NqOBJ **found)
{
    if (!found || *found || !obj || !name) return;
    const char *own = nullptr;
    NqGetAttrs(obj, NqRA_Name, &own, NqTAG_END);
    if (own && strcmp(own, name) == 0) {
        *found = obj;
        return;
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    for (intptr_t i = 0; !*found; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!child) break;
        recurse_ChFindByName(child, name, found);
    }
}

NqOBJ *ChFindByName(NqOBJ *root, const char *name)
{
    NqOBJ *found = nullptr;
    recurse_ChFindByName(root, name, &found);
    return found;
}

// T = m F^-1 carries the object's present absolute frame F onto m.
int MoveObjToMatr(NqOBJ *obj, NqMATRIX m)
{
    if (!obj) return 1;
    NqPRIMTRANSFORM record;
    memset(&record, 0, sizeof record);
    record.transform_point = apply_matrix;
    NqMATRIX F;
    NqMxIdentity(F);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, F);
    NqMxFInvert(F);
    NqMxConcat(record.tr, m, F);
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->moved_by_plugin = 1;
    NqSendMsgA3(obj, NqRM_TRANSFORM, NULL, NULL, &record);
    if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->moved_by_plugin = 0;
    return 1;
}
