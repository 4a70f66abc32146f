// The attribute class (1682, "nqattrib"): one public attribute descriptor with
// a value word and an integer. The descriptor's name is the object's own copy.
#include "oops/nqattrib.h"

#include <stdint.h>

#include "oops/nqmem.h"
#include "oops/nqtags.h"

static NqCLASSREG attrib_reg;

static NqATTRIB *attrib_data(NqCLASS *cl, NqOBJ *obj) { return (NqATTRIB *)NqCL_IADDR(cl, obj); }

static void set_descriptor(NqATTRIB *a, const NqTAGNAME *descriptor)
{
    NqStrFree(a->descriptor.name);
    a->descriptor.name = NULL;
    if (!descriptor) return;
    a->descriptor = *descriptor;
    a->descriptor.name = NqStrDup(descriptor->name);
}

// Applies one of this class's tags; false for any other tag.
static bool set_own(NqATTRIB *a, NqTAG *t)
{
    switch (t->ident) {
    case NqATTRA_Value: a->value = t->value; return true;
    case NqATTRA_TagName: set_descriptor(a, (const NqTAGNAME *)t->value); return true;
    case NqATTRA_Integer: a->integer = (NqINT)(intptr_t)t->value; return true;
    default: return false;
    }
}

static bool get_own(NqATTRIB *a, NqTAG *t)
{
    switch (t->ident) {
    case NqATTRA_Value: *(void **)t->value = a->value; return true;
    case NqATTRA_TagName: *(NqTAGNAME *)t->value = a->descriptor; return true;
    case NqATTRA_Integer: *(NqINT *)t->value = a->integer; return true;
    default: return false;
    }
}

// SET and GET: own tags here, each other tag to the superclass as a list of
// its own. The answer is the caller's entry of the last tag the superclass
// did not take, or NULL.
template <typename Own>
static void *attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, Own own)
{
    NqATTRIB *a = attrib_data(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while ((t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqTAG_LINE || t->ident == NqTAG_FILE) continue;
        if (own(a, t)) continue;
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, method, one)) result = t;
    }
    return result;
}

static void *attrib_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *created = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!created) return NULL;
        // The superclass has seen the creation tags; only this class's are applied here.
        NqATTRIB *a = attrib_data(cl, created);
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) set_own(a, t);
        return created;
    }
    case NqRM_DELETE: {
        NqATTRIB *a = attrib_data(cl, obj);
        NqStrFree(a->descriptor.name);
        a->descriptor.name = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return attributes(cl, obj, method, (NqTAG *)p3, set_own);
    case NqRM_GET: return attributes(cl, obj, method, (NqTAG *)p3, get_own);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&attrib_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterAttributeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ATTRIBUTE, attrib_dispatch, (int)sizeof(NqATTRIB), "nqattrib", "nqcommon", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &attrib_reg);
}
