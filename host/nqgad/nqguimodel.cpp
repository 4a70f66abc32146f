// The host's GUI editor model (1213) and the editor's two option gadget bases (1215, 1219).
#include "nqgad/nqguimodel.h"

#include <string.h>

#include "nqwin/nqframe.h"
#include "nqwin/nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// Keeps what a GUI editor is working on and lets callers change it by object or by name.
// gui_select looks a name up in the tree below the model's root object and makes the widget found
// current; gui_edit makes a widget current and turns editing on. Both go through the model's
// attributes, so their changes are announced. last_model, set by init_model and dropped when that
// model or the class goes, is how gui_edit on a widget and NqGuiModelCurrent find the model. The
// two gadget classes store two objects each and share gad_dispatch.
struct ModelData {
    NqOBJ *current_object, *current_gmanager, *root_object;
    NqINT edit;
};

NqCLASSREG model_reg, mangad_reg, widgad_reg;
NqOBJ *last_model = nullptr;

// A SET announces what it changed (the kernel does, as for every model).
const NqTAGNAME model_attrs[] = {
    NqField("CurrentObject", NqGUIMODELA_CurrentObject, NqTID_OBJECT, NqIN(ModelData, current_object)),
    NqField("CurrentGManager", NqGUIMODELA_CurrentGManager, NqTID_OBJECT, NqIN(ModelData, current_gmanager)),
    NqField("RootObject", NqGUIMODELA_RootObject, NqTID_OBJECT, NqIN(ModelData, root_object)),
    NqField("Edit", NqGUIMODELA_Edit, NqTID_INTEGER, NqIN(ModelData, edit)),
    NqTAGNAME{},
};

// The model made last is the editor's.
void init_model(NqCLASS *, NqOBJ *obj) { last_model = obj; }

const NqATTRCLASS model_class = {model_attrs, nullptr, "GuiModel", init_model, nullptr, nullptr};

// The widget of `root`'s tree whose name path is `name`, or NULL.
NqOBJ *find_by_name(NqOBJ *root, const char *name)
{
    if (!root || !NqObjectIsOfKind(root, NqCLID_WIDGET)) return NULL;
    char path[256] = "";
    // The buffer starts as zeros, so a widget that writes nothing has an empty path. The forced
    // end below keeps strcmp inside the 256 bytes, which leaves at most 255 characters to compare.
    NqSendMsgA3(root, NqWGM_MAKENAME, NqIntToWord(sizeof path), NULL, path);
    path[sizeof path - 1] = 0;
    // A widget is tested before its children and the children in list order, so of two equal paths
    // the outer or earlier one wins.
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
    // Object and manager go in one SET, so nobody who follows the model sees the new object beside
    // the manager of the old one.
    NqSetAttrs(obj, NqGUIMODELA_CurrentObject, found, NqGUIMODELA_CurrentGManager, manager, NqTAG_END);
    return NqIntToWord(1);
}

void *gui_edit(NqOBJ *obj, void *, void *, void *)
{
    // A widget, or no object, stands for the model made last; a model given here is used itself
    // and keeps its current object.
    NqOBJ *model = obj && NqObjectIsOfKind(obj, NqCLID_GUIMODEL) ? obj : last_model;
    if (!model) return NULL;
    // The object goes in first, so it is already current when the change of Edit is announced.
    if (obj != model) NqSetAttrs(model, NqGUIMODELA_CurrentObject, obj, NqTAG_END);
    NqSetAttrs(model, NqGUIMODELA_Edit, NqIntToWord(1), NqTAG_END);
    return NqIntToWord(1);
}

void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    // Cleared before the super class deletes the object, so last_model does not point to freed
    // memory.
    if (method == NqRM_DELETE && last_model == obj) last_model = nullptr;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) {
        NqClassRegFree(&model_reg);
        last_model = nullptr;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The option gadgets keep what they are given (objects, not referenced).
struct GadData {
    // One record for both classes: a holds ManagerModel in one and Model in the other, b holds
    // ChildModel or LayerList.
    NqOBJ *a, *b;
};

const NqTAGNAME mangad_attrs[] = {
    NqField("ManagerModel", NqMANGADA_ManagerModel, NqTID_OBJECT, NqIN(GadData, a)),
    NqField("ChildModel", NqMANGADA_ChildModel, NqTID_OBJECT, NqIN(GadData, b)),
    NqTAGNAME{},
};
const NqATTRCLASS mangad_class = {mangad_attrs, nullptr, "ManagerGuiGadget", nullptr, nullptr, nullptr};

const NqTAGNAME widgad_attrs[] = {
    NqField("Model", NqWIDGADA_Model, NqTID_OBJECT, NqIN(GadData, a)),
    NqField("LayerList", NqWIDGADA_LayerList, NqTID_OBJECT, NqIN(GadData, b)),
    NqTAGNAME{},
};
const NqATTRCLASS widgad_class = {widgad_attrs, nullptr, "WidgetGuiGadget", nullptr, nullptr, nullptr};

// ac and reg must belong to the same class: the table answers its attributes, and freeing the
// class releases that registration.
void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, const NqATTRCLASS *ac,
                   NqCLASSREG *reg)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *mangad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gad_dispatch(cl, obj, method, p1, p2, p3, &mangad_class, &mangad_reg);
}

void *widgad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gad_dispatch(cl, obj, method, p1, p2, p3, &widgad_class, &widgad_reg);
}

} // namespace

NqOBJ *NqGuiModelCurrent(void) { return last_model; }

int NqRegisterGuiModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_GUIMODEL, model_dispatch, (int)sizeof(ModelData), "nqguimodel", "nqgad", NULL, 0, NULL,
        NULL};
    // The super class has to exist before a class can be built on it; the methods follow because
    // they are added to the registered class.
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
