// The earth's interactor (3027, "nqiaearth"): it takes no points. At the first idle moment
// after it starts it accepts itself, and the accept makes one active earth under the parent of
// the selection through the primitive layer's extension method "NqCreateEarth" (one undo
// step), which recorded macros call the same way; the active 3D view then follows the earth's
// camera.
#include "plugins/objects/earth/nqiaearth.h"

#include "nqia/nqiacons.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqidle.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqgeoid.h"

namespace {

NqLOCALE ia_texts[] = {
    {(char *)"Select", (char *)"Select one or more sub objects for the earth", 0},
    {(char *)"Accept", (char *)"Select the desired object and select Accept to create the object", 0},
    {(char *)"Ready", (char *)"Earth added. It will duplicate its sub objects during animation playback", 0},
    {(char *)"DefaultName", (char *)"earth", 0},
};
enum { T_SELECT, T_ACCEPT, T_READY, T_DEFAULTNAME };

NqCLASSREG ia_reg;

// The active 3D view of the view-model layer follows its scene camera.
void attach_view(NqOBJ *views)
{
    if (!views) return;
    NqSendMsgA(views, NqOLAYM_LOCKSHARED, NULL);
    NqOBJ *view = NULL;
    NqGetAttrs(views, NqVMODLAYERA_Active3DViewModel, &view, NqTAG_END);
    if (view) NqSetAttrs(view, NqVMODA_AttachToCamera, NqIntToWord(2), NqTAG_END);
    NqSendMsgA(views, NqOLAYM_RELEASE, NULL);
}

// The view-model layer of the application's current layer, or NULL.
NqOBJ *view_models()
{
    NqOBJ *root = ia_reg.app ? (NqOBJ *)NqAppGetRoot(ia_reg.app) : NULL, *list = NULL, *layer = NULL, *views = NULL;
    if (root) NqGetAttrs(root, NqNORDA_LayerList, &list, NqTAG_END);
    if (list) NqGetAttrs(list, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    if (layer) NqGetAttrs(layer, NqLAYA_ViewModels, &views, NqTAG_END);
    return views;
}

} // namespace

// The primitive layer's extension method (p1 the view-model layer or NULL): a new active earth
// under the selection's parent, selected alone; one undo step. Answers the earth.
void *NqCreateEarth(NqOBJ *layer, void *views, void *, void *)
{
    if (!layer) return NULL;
    NqHeld held(layer);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqOBJ *parent = (NqOBJ *)NqSendMsgA3(layer, NqPLAYM_GETPARENTOFSELECTED, NULL, NULL, NqIntToWord(1));
    if (!parent) NqGetAttrs(layer, NqPLAYA_Root, &parent, NqTAG_END); // nothing selected: the scene's top
    NqOBJ *earth = held.deleted() ? NULL : (NqOBJ *)NqObjectCreate(NqCLID_EARTH, NqTAG_END);
    if (earth) {
        NqHeld kept(earth);
        if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, parent, NULL, earth)) {
            if (!kept.deleted()) NqObjectDelete(earth);
            earth = NULL;
        } else if (!held.deleted() && !kept.deleted()) {
            NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, earth);
            if (!kept.deleted()) NqSetAttrs(earth, NqEARTHA_Active, NqIntToWord(1), NqTAG_END);
        }
        if (kept.deleted()) earth = NULL;
    }
    if (!held.deleted()) {
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    if (views) attach_view((NqOBJ *)views);
    return earth;
}

namespace {

void status(NqOBJ *obj, int text) { NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, text)); }

void *accept(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    NqHeld held(obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    NqOBJ *views = view_models();
    if (layer) {
        NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSendEMsgA3(layer, (char *)"NqCreateEarth", views, NULL, NULL);
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
        NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    }
    if (held.deleted()) return NULL;
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, p3);
    if (!held.deleted()) status(obj, T_READY);
    return answer;
}

// The interactor keeps no attributes of its own: every tag is the constructor interactor's.
const NqTAGNAME ia_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS ia_class = {ia_attrs, nullptr, "EarthInteractor", nullptr, nullptr, nullptr};

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"Earth"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &ia_class);
        if (o && ia_reg.app) NqAppDoMsgAWhenIdle(ia_reg.app, o, NqIAM_ACCEPT, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ACCEPT: return accept(cl, obj, p3);
    case NqIAM_UPDATESTATUS: {
        NqINT count = 0;
        NqGetAttrs(obj, NqIAA_SelectCount, &count, NqTAG_END);
        status(obj, count < 1 ? T_SELECT : T_ACCEPT);
        return (void *)1;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaEarthClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IACONSTRUCTOR, NqCLID_IAEARTH, ia_dispatch, 0, "nqiaearth", "nqearth", ia_texts, 4, NULL, NULL};
    if (ia_reg.cl && NqClassFind(NqCLID_IAEARTH)) return 1;
    ia_reg.app = app;
    if (!NqRegisterIaConstructorClass(app) || !NqRegisterEarthClass(app) || !NqRegisterGeoidClass(app) ||
        !NqClassRegister(app, &def, &ia_reg))
        return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)"NqCreateEarth", NqCreateEarth);
    return 1;
}
