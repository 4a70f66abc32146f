// The rendering canvas (264, "nqcanvas"): neutral answers to the canvas
// attributes of its subclasses and the process-wide registry of canvas types.
#include "oops/nqcanvas.h"

#include <stdint.h>

#include "oops/nqattrtable.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

NqCLASSREG canvas_reg;

// One registered canvas type: the display name (the caller's string) and its class id.
struct CanvasType {
    NqNODE n;
    int clid;
};
NqLIST canvas_types;

void free_types()
{
    NqNODE *n;
    while ((n = NqRemHead(&canvas_types)) != NULL) NqFreeMem(n, sizeof(CanvasType));
}

void *register_type(void *name, void *clid)
{
    CanvasType *t = (CanvasType *)NqAllocMem(sizeof(CanvasType), NqMEMF_CLEAR);
    if (!t) return NULL;
    t->n.name = (char *)name;
    t->clid = (int)(intptr_t)clid;
    NqAddTail(&canvas_types, &t->n);
    return NqIntToWord(1);
}

void *enum_types(NqOBJ *target, void *method, void *data)
{
    for (NqNODE *n = canvas_types.head; n->next; n = n->next) {
        CanvasType *t = (CanvasType *)n;
        if (!NqSendMsgA3(target, (int)(intptr_t)method, t->n.name, NqIntToWord(t->clid), data)) return NULL;
    }
    return NqIntToWord(1);
}

bool ignored_set_tag(NqINT tag)
{
    return tag == 264506 || tag == 264510 || tag == 264511 || tag == 264512 || tag == 264513;
}

bool neutral_get_tag(NqINT tag)
{
    const int n = tag - 264500;
    return n >= 0 && n <= 19 && n != 10 && n != 18;
}

// The options of its subclasses: taken and kept by none, read as 0; the rest is the widget's.
int rest_set(NqCLASS *, NqOBJ *, NqTAG *t, int) { return ignored_set_tag(t->ident) ? NqREST_SAME : NqREST_PASS; }
int rest_get(NqCLASS *, NqOBJ *, NqTAG *t, int)
{
    if (!neutral_get_tag(t->ident)) return NqREST_PASS;
    if (t->value) *(NqINT *)t->value = 0;
    return NqREST_TAKEN;
}
const NqTAGNAME canvas_attrs[] = {NqTableEnd().rest_to(rest_set, rest_get)};
const NqATTRCLASS canvas_class = {canvas_attrs, nullptr, "Canvas", nullptr, nullptr, nullptr};

// Class attributes: each tag alone to the widget class; the answer is the last one it gave.
void *one_by_one(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        void *r = NqDoSuperA3(cl, obj, method, NULL, NULL, one);
        if (r) result = r;
    }
    return result;
}

} // namespace

static void *canvas_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_GETCLATTR) return one_by_one(cl, obj, method, (NqTAG *)p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &canvas_class, &answer)) return answer;
    switch (method) {
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&canvas_reg);
        free_types();
        return NqIntToWord(1);
    case NqCANVASCM_REGISTERTYPE: return register_type(p1, p2);
    case NqCANVASCM_ENUMTYPES: return enum_types((NqOBJ *)p1, p2, p3);
    case 264006:
    case 264007:
    case 264008:
    case 264009: return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterCanvasClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Rendering Canvas"}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_WIDGET, NqCLID_CANVAS, canvas_dispatch, 0, "nqcanvas", "nqcommon", nullptr, 0,
                                   tags,          nullptr};
    if (!NqRegisterWidgetClass(app)) return 0;
    const bool fresh = !NqClassFind(NqCLID_CANVAS); // the type list starts empty with each new class
    if (!NqClassRegister(app, &def, &canvas_reg)) return 0;
    if (fresh) NqNewList(&canvas_types);
    return 1;
}
