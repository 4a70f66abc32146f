// The post-image gadget "p3posimp": the level gadget bound to post images. It has no widgets of
// its own; the level gadget shows its boolean type and simulation flag unless the creation tags
// hide them.
#include "primgad/p3posimp.h"

#include "nqobj/nqpostimage.h"
#include "p3util.h"
#include "primgad/p3level.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_POSTIMAGEPRIMGADGET;
constexpr const char *CLASS_NAME = "p3posimp";

enum Entry { E_NONE, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"", (char *)"", 0},
};

NqCLASSREG posimp_reg;

struct nqidata {
    NqOBJ *window;
    NqOBJ *model;
    NqOBJ *packer; // the geometry manager
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *posimp_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            // During creation the superclass has seen the tags in its own CREATE.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *posimp_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    posimp_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *posimp_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return posimp_create(cl, obj, p1, p2, p3);
    case NqRM_SET:
        if ((NqOBJ *)cl == obj) break;
        return posimp_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&posimp_reg);
        return NULL;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPostImagePrimGadgetClass(NqAPP *app)
{
    if (posimp_reg.cl) return TRUE;
    if (!NqRegisterLevelGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_LEVELGADGET) || !NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, posimp_dispatch, (int)sizeof(nqidata),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &posimp_reg)) return FALSE;
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_POSTIMAGEPRIM, NqPRPGADT_SPECIFIC);
    return TRUE;
}
