// The host's GUI editor model (1213) and the editor's two option gadget bases (1215, 1219).
#include "nqgad/nqguimodel.h"

#include <string.h>

#include <vector>

#include "nqwin/nqframe.h"
#include "nqwin/nqwinprivate.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

struct ModelData {
    NqOBJ *current_object, *current_gmanager, *root_object;
    NqINT edit;
};

NqCLASSREG model_reg, mangad_reg, widgad_reg;
NqOBJ *last_model = nullptr;

NqOBJ **model_field(ModelData *d, NqINT tag)
{
    switch (tag) {
    case NqGUIMODELA_CurrentObject: return &d->current_object;
    case NqGUIMODELA_CurrentGManager: return &d->current_gmanager;
    case NqGUIMODELA_RootObject: return &d->root_object;
    default: return nullptr;
    }
}

void *model_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags, bool creating)
{
    ModelData *d = (ModelData *)NqCL_IADDR(cl, obj);
    std::vector<NqTAG> changed;
    void *result = NULL;
    for (NqTAG *st = tags, *t; tags && (t = NqTagNext(&st)) != NULL;) {
        NqOBJ **f = model_field(d, t->ident);
        if (f || t->ident == NqGUIMODELA_Edit) {
            if (method == NqRM_GET) {
                if (!t->value) continue;
                if (f)
                    *(NqOBJ **)t->value = *f;
                else
                    *(NqINT *)t->value = d->edit;
                continue;
            }
            if (f)
                *f = (NqOBJ *)t->value;
            else
                d->edit = NqWordToInt(t->value);
            changed.push_back(*t);
            continue;
        }
        if (creating) continue;
        NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA(cl, obj, method, one)) result = t;
    }
    if (!creating && !changed.empty()) {
        changed.push_back({NqTAG_END, NULL});
        NqSendMsgA(obj, NqMM_CHANGED, changed.data());
    }
    return result;
}

// The widget of `root`'s tree whose name path is `name`, or NULL.
NqOBJ *find_by_name(NqOBJ *root, const char *name)
{
    if (!root || !NqObjectIsOfKind(root, NqCLID_WIDGET)) return NULL;
    char path[256] = "";
    NqSendMsgA3(root, NqWGM_MAKENAME, NqIntToWord(sizeof path), NULL, path);
    path[sizeof path - 1] = 0;
    if (strcmp(path, name) == 0) return root;
    NqWIDGET *w = nqwin::widget_of(root);
    for (NqNODE *n = w->children.head; n && n->next; n = n->next)
        if (NqOBJ *found = find_by_name((NqOBJ *)n, name)) return found;
    return NULL;
}

void *gui_select(NqOBJ *obj, void *, void *, void *p3)
{
    if (!obj || !NqObjectIsOfKind(obj, NqCLID_GUIMODEL) || !p3) return NULL;
    NqOBJ *root = NULL;
    NqGetAttrs(obj, NqGUIMODELA_RootObject, &root, NqTAG_END);
    NqOBJ *found = find_by_name(root, (const char *)p3);
    if (!found) return NULL;
    NqOBJ *manager = nqwin::widget_of(found)->manager;
    NqSetAttrs(obj, NqGUIMODELA_CurrentObject, found, NqGUIMODELA_CurrentGManager, manager, NqTAG_END);
    return NqIntToWord(1);
}

void *gui_edit(NqOBJ *obj, void *, void *, void *)
{
    NqOBJ *model = obj && NqObjectIsOfKind(obj, NqCLID_GUIMODEL) ? obj : last_model;
    if (!model) return NULL;
    if (obj != model) NqSetAttrs(model, NqGUIMODELA_CurrentObject, obj, NqTAG_END);
    NqSetAttrs(model, NqGUIMODELA_Edit, NqIntToWord(1), NqTAG_END);
    return NqIntToWord(1);
}

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) {
            model_attrs(cl, o, NqRM_SET, (NqTAG *)p3, true);
            last_model = o;
        }
        return o;
    }
    case NqRM_DELETE:
        if (last_model == obj) last_model = nullptr;
        break;
    case NqRM_SET:
    case NqRM_GET:
        if ((NqOBJ *)cl == obj) break;
        return model_attrs(cl, obj, method, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&model_reg);
            last_model = nullptr;
        }
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The option gadgets keep what they are given (objects, not referenced).
struct GadData {
    NqOBJ *a, *b;
};

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqINT tag_a, NqINT tag_b,
                   NqCLASSREG *reg)
{
    switch (method) {
    case NqRM_CREATE:
    case NqRM_SET:
    case NqRM_GET: {
        if ((NqOBJ *)cl == obj && method != NqRM_CREATE) break;
        NqOBJ *o = method == NqRM_CREATE ? (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3) : obj;
        if (!o) return NULL;
        GadData *d = (GadData *)NqCL_IADDR(cl, o);
        std::vector<NqTAG> rest;
        for (NqTAG *st = (NqTAG *)p3, *t; p3 && (t = NqTagNext(&st)) != NULL;) {
            NqOBJ **f = t->ident == tag_a ? &d->a : t->ident == tag_b ? &d->b : nullptr;
            if (!f)
                rest.push_back(*t);
            else if (method == NqRM_GET && t->value)
                *(NqOBJ **)t->value = *f;
            else if (method != NqRM_GET)
                *f = (NqOBJ *)t->value;
        }
        if (method == NqRM_CREATE) return o;
        if (rest.empty()) return NULL;
        rest.push_back({NqTAG_END, NULL});
        return NqDoSuperA3(cl, obj, method, p1, p2, rest.data());
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(reg);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *mangad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gad_dispatch(cl, obj, method, p1, p2, p3, NqMANGADA_ManagerModel, NqMANGADA_ChildModel, &mangad_reg);
}

void *widgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gad_dispatch(cl, obj, method, p1, p2, p3, NqWIDGADA_Model, NqWIDGADA_LayerList, &widgad_reg);
}

} // namespace

NqOBJ *NqGuiModelCurrent(void) { return last_model; }

int NqRegisterGuiModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_GUIMODEL, model_dispatch, (int)sizeof(ModelData), "nqguimodel", "nqgad", NULL, 0, NULL,
        NULL};
    if (!NqRegisterModelClass(app) || !NqClassRegister(app, &def, &model_reg)) return 0;
    return NqClassAddExtensionMethod(NqCLID_GUIMODEL, (char *)"NqGuiSelect", gui_select) &&
           NqClassAddExtensionMethod(NqCLID_GUIMODEL, (char *)"NqGuiEdit", gui_edit) &&
           NqClassAddExtensionMethod(NqCLID_WIDGET, (char *)"NqGuiEdit", gui_edit);
}

int NqRegisterGuiGadgetClasses(NqAPP *app)
{
    static const NqCLASSDEF mangad = {NqCLID_FRAME,
                                      NqCLID_MANAGERGUIGADGET,
                                      mangad_dispatch,
                                      (int)sizeof(GadData),
                                      "nqmangad",
                                      "nqgad",
                                      NULL,
                                      0,
                                      NULL,
                                      NULL};
    static const NqCLASSDEF widgad = {
        NqCLID_FRAME, NqCLID_WIDGETGUIGADGET, widgad_dispatch, (int)sizeof(GadData), "nqwidgad", "nqgad", NULL, 0, NULL,
        NULL};
    return NqRegisterFrameClass(app) && NqClassRegister(app, &mangad, &mangad_reg) &&
           NqClassRegister(app, &widgad, &widgad_reg);
}
