// The draw context (267, "nqdc"): the do-nothing base of the drawing interface.
// It remembers the task of the thread that made (or copied) the context, so
// that a caller can check whether it may draw through it.
#include "oops/nqdc.h"

#include <stdint.h>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG dc_reg;

NqDRAWCONTEXT *ddata(NqCLASS *cl, NqOBJ *obj) { return (NqDRAWCONTEXT *)NqCL_IADDR(cl, obj); }

// The drawing settings of a toolkit context: a plain context takes them and keeps none.
int ignore(NqCLASS *, NqOBJ *, void *) { return 1; }

int factor_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqFLOAT *)v = 1.0;
    return 1;
}

NqAttr setting(const char *name, NqINT tag) { return NqAccess(name, tag, NqTID_INTEGER, nullptr, ignore).hidden(); }

const NqTAGNAME dc_attrs[] = {
    setting("Setting502", 267502),
    setting("Setting503", 267503),
    setting("Setting504", 267504),
    setting("Setting505", 267505),
    setting("Setting506", 267506),
    setting("Setting520", 267520),
    setting("Setting521", 267521),
    setting("Setting522", 267522),
    setting("Setting523", 267523),
    setting("Setting524", 267524),
    setting("Setting533", 267533),
    setting("Setting534", 267534),
    setting("Setting536", 267536),
    NqAccess("Factor", NqDCA_Factor, NqTID_FLOAT, factor_get, ignore).hidden(),
    NqTAGNAME{},
};

// A context (a copy too) belongs to the task of the thread that made it.
void init_dc(NqCLASS *cl, NqOBJ *obj) { ddata(cl, obj)->owner = (NqOBJ *)NqFindTask(NULL); }

const NqATTRCLASS dc_class = {dc_attrs, nullptr, "DrawContext", init_dc, nullptr, nullptr};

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
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *copy = (NqOBJ *)NqAttrCopy(cl, obj, NULL, NULL, NULL, &dc_class);
        if (copy) init_dc(cl, copy);
        return copy;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &dc_class, &answer)) return answer;
    switch (method) {
    case NqRM_ASSIGN: {
        // The receiving context stays with its own thread.
        NqOBJ *owner = ddata(cl, obj)->owner;
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        ddata(cl, obj)->owner = owner;
        return r;
    }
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
