// The draw context (267, "nqdc"): the do-nothing base of the drawing interface.
// It remembers the task of the thread that made (or copied) the context, so
// that a caller can check whether it may draw through it.
#include "oops/nqdc.h"

#include <stdint.h>

#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG dc_reg;

NqDRAWCONTEXT *ddata(NqCLASS *cl, NqOBJ *obj) { return (NqDRAWCONTEXT *)NqCL_IADDR(cl, obj); }

bool ignored_set_tag(NqINT tag)
{
    return (tag >= 267502 && tag <= 267506) || (tag >= 267520 && tag <= 267524) || tag == 267529 || tag == 267533 ||
           tag == 267534 || tag == 267536;
}

void *dc_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (ignored_set_tag(t->ident)) continue;
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        void *r = NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, one);
        if (r) result = r;
    }
    return result;
}

void *dc_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == 267529) {
            if (t->value) *(double *)t->value = 1.0;
        } else {
            NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

// The answer of the base to a drawing method; false for methods it leaves to the root.
bool drawing_answer(int method, void **answer)
{
    if (method == NqDCM_RESETLIGHTS || method == NqDCM_SETCLIPRECTANGLE) {
        *answer = NqIntToWord(1);
        return true;
    }
    if ((method >= NqDCM_ENABLEBUFFERS && method <= 267090) || (method >= 267092 && method <= 267095) ||
        (method >= 267098 && method <= 267114) || method == NqDCM_TICK) {
        *answer = NULL;
        return true;
    }
    return false;
}

} // namespace

static void *dc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        if (o) ddata(cl, o)->owner = (NqOBJ *)NqFindTask(NULL);
        return o;
    }
    case NqRM_COPY: {
        NqOBJ *copy = (NqOBJ *)NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        if (copy) ddata(cl, copy)->owner = (NqOBJ *)NqFindTask(NULL);
        return copy;
    }
    case NqRM_ASSIGN: {
        // The receiving context stays with its own thread.
        NqOBJ *owner = ddata(cl, obj)->owner;
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        ddata(cl, obj)->owner = owner;
        return r;
    }
    case NqRM_SET: return dc_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return dc_get(cl, obj, (NqTAG *)p3);
    case NqDCM_GETOWNERTHREAD: return ddata(cl, obj)->owner;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&dc_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (drawing_answer(method, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterDrawContextClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_DRAWCONTEXT,
                                   dc_dispatch, (int)sizeof(NqDRAWCONTEXT),
                                   "nqdc",      "nqcommon",
                                   nullptr,     0,
                                   nullptr,     nullptr};
    return NqClassRegister(app, &def, &dc_reg);
}
