/*
 * The host's GUI editor model (1213, "nqguimodel", a model 6): the GUI element selected in the
 * editor (NqGUIMODELA_CurrentObject), the geometry manager that holds it and the root of the
 * edited widget tree. A SET outside creation announces the changed attributes to the dependents.
 * Its extension methods: "NqGuiSelect" (p3 a widget's name path, as NqWGM_MAKENAME makes it)
 * selects the widget of the root's tree with that path (1, or 0 when none has it); "NqGuiEdit"
 * on a widget (also registered on the widget class) makes it the element being edited of the
 * GUI model made last (NqGUIMODELA_Edit).
 *
 * The editor's option gadgets: the manager GUI gadget (1215) edits a geometry manager and the
 * child it holds, the widget GUI gadget (1219) a GUI element; both are frames (37) that keep what
 * they are given.
 */
#ifndef NQ_NQGAD_NQGUIMODEL_H
#define NQ_NQGAD_NQGUIMODEL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GUIMODEL 1213u
#define NqGUIMODELA_CurrentObject 1213500
#define NqGUIMODELA_CurrentGManager 1213501
#define NqGUIMODELA_RootObject 1213502
#define NqGUIMODELA_Edit 1213503

#define NqCLID_MANAGERGUIGADGET 1215u
#define NqMANGADA_ManagerModel 1215502
#define NqMANGADA_ChildModel 1215503

#define NqCLID_WIDGETGUIGADGET 1219u
#define NqWIDGADA_Model 1219502
#define NqWIDGADA_LayerList 1219504

/* The GUI model made last (NULL when it was deleted): whom "NqGuiEdit" on a widget tells. */
NqOBJ *NqGuiModelCurrent(void);

int NqRegisterGuiModelClass(NqAPP *app);
/* Both gadget bases (after the frame class). */
int NqRegisterGuiGadgetClasses(NqAPP *app);

NQ_EXTERN_C_END

#endif
