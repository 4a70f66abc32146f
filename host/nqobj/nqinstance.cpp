// The host's instance (132): a primitive repeating a source object (NqINSTANCEA_), which it
// names by object and by the source's key.
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqttag.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "oops/nqhold.h"

#include <string.h>

using namespace nqobj;

namespace {

// Lets a primitive stand for another object by holding a pointer to it and its key. Attaching and
// detaching set both attributes together and log the operation, while reading the original source
// follows the pointers through nested instances. Replacing puts a copy of the source in the
// instance's place under its parent. Messages go to the attribute table first, then to these
// operations, and the rest to the primitive.
NqCLASSREG instance_reg;

// The source's key, given a new one when it has none yet.
NqINT source_key(NqOBJ *source)
{
    NqINT key = 0;
    NqGetAttrs(source, NqTTA_SourceKey, &key, NqTAG_END);
    if (key) return key;
    while (!key) key = (NqINT)NqUniqueId();
    // Kept on the source, so that each later attach to it finds the same key.
    NqSetAttrs(source, NqTTA_SourceKey, NqIntToWord(key), NqTAG_END);
    return key;
}

void *attach(NqOBJ *obj, NqOBJ *source)
{
    // Only an instance naming itself is refused here; longer loops are left to the depth limit in
    // original_source.
    if (!source || source == obj) return NULL;
    const NqINT key = source_key(source);
    NqSetAttrs(obj, NqINSTANCEA_SourceObject, source, NqINSTANCEA_SourceId, NqIntToWord(key), NqTAG_END);
    NqHostLogObjOp(obj, NqINSTANCEM_ATTACH, source);
    return (void *)1;
}

void *detach(NqOBJ *obj)
{
    // Only the instance forgets the key; the source keeps its own, so attaching again gives the
    // same number.
    NqSetAttrs(obj, NqINSTANCEA_SourceObject, NULL, NqINSTANCEA_SourceId, NqIntToWord(0), NqTAG_END);
    NqHostLogObjOp(obj, NqINSTANCEM_DETACH, obj);
    return (void *)1;
}

// The object the instance finally shows: its source, followed through sources that are
// instances themselves (a cycle ends the walk with NULL).
NqOBJ *original_source(NqOBJ *obj)
{
    NqOBJ *source = NULL;
    NqGetAttrs(obj, NqINSTANCEA_SourceObject, &source, NqTAG_END);
    for (int depth = 0; source && NqObjectIsOfKind(source, NqCLID_INSTANCE); depth++) {
        // Up to 64 instances in a row are followed; a 65th gives NULL, even in a chain without a
        // cycle.
        if (depth >= 64) return NULL;
        NqOBJ *next = NULL;
        NqGetAttrs(source, NqINSTANCEA_SourceObject, &next, NqTAG_END);
        source = next;
    }
    return source;
}

// Copies the direct source, not the original one, so the source of a nested instance yields
// another instance.
void *replace_with_target(NqOBJ *obj)
{
    NqOBJ *source = NULL, *parent = NULL;
    NqGetAttrs(obj, NqINSTANCEA_SourceObject, &source, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!source || !parent || source == obj) return NULL;
    // Removal drops the parent's reference, so the instance is held until the function ends.
    NqHeld held(obj);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(source, NqRM_COPY, NULL);
    if (!copy) return NULL;
    NqFLOAT(*m)[4] = NULL;
    char *name = NULL;
    NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqRA_Name, &name, NqTAG_END);
    if (m) {
        NqMATRIX M;
        memcpy(M, m, sizeof M);
        NqSetAttrs(copy, NqPRIMA_Matrix, M, NqTAG_END);
    }
    if (name) NqSetAttrs(copy, NqRA_Name, name, NqTAG_END);
    // The instance is the predecessor of the copy and must still be a child here, hence insertion
    // before removal. If it fails, the copy is deleted and the instance stays.
    if (!NqSendMsgA3(parent, NqLEVM_INSERT, NqIntToWord(1), obj, copy)) {
        NqObjectDelete(copy);
        return NULL;
    }
    // A NULL first parameter unlinks the instance without deleting it.
    NqSendMsgA3(parent, NqLEVM_REMOVE, NULL, NULL, obj);
    return (void *)1;
}

int original_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = original_source(obj);
    return 1;
}

// The source and its key the primitive's store keeps; the original source is found, read only.
const NqTAGNAME instance_attrs[] = {
    kept<NqINSTANCEA_SourceObject, NqTID_OBJECT>("SourceObject"),
    integer<NqINSTANCEA_SourceId>("SourceId"),
    on_off<NqINSTANCEA_NoTargetMatrix>("NoTargetMatrix"),
    on_off<NqINSTANCEA_RenderInstance>("RenderInstance"),
    NqAccess("OrigSourceObject", NqINSTANCEA_OrigSourceObject, NqTID_OBJECT, original_get, nullptr).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS instance_class = table_of(instance_attrs, "Instance");

void *instance_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &instance_class, &answer)) return answer;
    switch (method) {
    case NqINSTANCEM_ATTACH: return attach(obj, (NqOBJ *)p3);
    case NqINSTANCEM_DETACH: return detach(obj);
    case NqINSTANCEM_REPLACEWITHTARGET: return replace_with_target(obj);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&instance_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInstanceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_PRIMITIVE, NqCLID_INSTANCE, instance_dispatch, 0, "nqinstance", "nqobj", NULL, 0, NULL, NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &instance_reg);
}
