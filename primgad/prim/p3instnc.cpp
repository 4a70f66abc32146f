// The instance gadget "p3instnc": the two instancing switches of instances.
#include "primgad/p3instnc.h"

#include "nqobj/nqgeoprims.h"
#include "p3objgad.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_INSTANCEPROPGADGET;
constexpr const char *CLASS_NAME = "p3instnc";
constexpr const char *HELP = "models/geometrics/primitives/instanceobject";

enum Entry { E_NOMATRIX, E_NOMATRIXTIP, E_RENDERINST, E_RENDERINSTTIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"NoTargetMatrix", (char *)"Ignore matrix", 0},
    {(char *)"NoTargetMatrixTip", (char *)"If set, instance does not take source object's matrix stack into account",
     0},
    {(char *)"RenderAsInstance", (char *)"Render as instance", 0},
    {(char *)"RenderAsInstanceTip",
     (char *)"If set, photorealistic rendering uses instancing (slower but saves memory)", 0},
};

NqCLASSREG instnc_reg;

struct nqidata {
    NqOBJ *nomatrix;
    NqOBJ *renderinst;
    NqOBJ *window;
    NqOBJ *gman;
    NqOBJ *model;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *instance_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            p3::reparent(d->nomatrix, d->window);
            p3::reparent(d->renderinst, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqWGA_Model:
            // The superclass sees the new model before the gadget keeps it.
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            d->model = (NqOBJ *)t->value;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

void *instance_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->gman, NqTAG_END);
    struct {
        NqOBJ **field;
        p3::ObjWidget def;
    } table[] = {
        {&d->nomatrix,
         {NqCLID_CHECKBOX, NqClassRegText(&instnc_reg, E_NOMATRIX), NqClassRegText(&instnc_reg, E_NOMATRIXTIP), HELP,
          NqINSTANCEGM_NOMATRIX, false, nullptr}},
        {&d->renderinst,
         {NqCLID_CHECKBOX, NqClassRegText(&instnc_reg, E_RENDERINST), NqClassRegText(&instnc_reg, E_RENDERINSTTIP),
          HELP, NqINSTANCEGM_RENDERTIME, false, nullptr}},
    };
    for (auto &row : table) {
        *row.field = p3::add_obj_widget(o, d->window, d->gman, row.def);
        if (!*row.field) {
            p3::fail_creation(o);
            return NULL;
        }
    }
    instance_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *instance_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return instance_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE:
        p3::unmap_widget(d->nomatrix, obj, NqINSTANCEGM_NOMATRIX);
        p3::unmap_widget(d->renderinst, obj, NqINSTANCEGM_RENDERTIME);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return instance_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&instnc_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE: {
        NqINT tag = NqWordToInt(p3);
        if (tag == 0 || tag == NqINSTANCEA_NoTargetMatrix || tag == NqINSTANCEA_RenderInstance)
            return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqPRPGADM_DOUPDATE:
        if (p3) { // a refresh without a select list leaves the widgets as they are
            NqOWuSetIntGad((NqOBJ *)p3, d->nomatrix, NqINSTANCEA_NoTargetMatrix, NqGCBA_Checked);
            NqOWuSetIntGad((NqOBJ *)p3, d->renderinst, NqINSTANCEA_RenderInstance, NqGCBA_Checked);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqINSTANCEGM_NOMATRIX:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqINSTANCEA_NoTargetMatrix, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    case NqINSTANCEGM_RENDERTIME:
        p3::chosen_write(d->model, p1, [&] { NqOWuSetInt(d->model, NqINSTANCEA_RenderInstance, NqWordToInt(p3)); });
        return NqIntToWord(TRUE);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterInstancePropGadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, instance_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &instnc_reg)) return FALSE;
    p3::install(CLASS_ID, NqCLID_INSTANCE, NqPRPGADT_SPECIFIC);
    return TRUE;
}
