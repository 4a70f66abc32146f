// The view-control tool base "nqvctool" (2751): follows the view model of its tool's layer as a
// dependent of the layer, its view-model layer and the view model, re-targets on their changes,
// routes the button's press to NqTOOLM_ACTION and offers the tool as a drag source
// (plugins/tools/viewctrl/nqvctool.h).
#include "plugins/tools/viewctrl/nqvctool.h"

#include <initializer_list>

#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqvmodel.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

struct VcToolData {
    NqOBJ *vmodlayer; // the layer's view-model layer, watched
    NqOBJ *vmod;      // the view model followed, watched
    NqOBJ *layer;     // the tool's layer, watched
    NqINT type;       // NqVCTT_
};

NqCLASSREG vctool_reg;

VcToolData *tdata(NqCLASS *cl, NqOBJ *obj) { return (VcToolData *)NqCL_IADDR(cl, obj); }

// One watched pointer changed: the tool depends on the new object and no longer on the old one
// (no immediate delivery: changes arrive through the idle queue). The new dependency comes
// first, so that the reference the old one held is not the tool's last.
void watch(NqOBJ *tool, NqOBJ **field, NqOBJ *now)
{
    if (*field == now) return;
    NqOBJ *old = *field;
    *field = now;
    if (now) NqSendMsgA3(now, NqMM_ADDDEPENDENT, NqIntToWord(0), NqIntToWord(0), tool);
    if (old && NqObjectIsLive(old)) NqSendMsgA3(old, NqMM_REMOVEDEPENDENT, NULL, NULL, tool);
}

// The view model a view-model layer names for a tool of `type`.
NqOBJ *resolve(NqOBJ *views, NqINT type)
{
    if (!views) return NULL;
    NqOBJ *vmod = NULL;
    if (type == NqVCTT_2D)
        NqGetAttrs(views, NqVMODLAYERA_Active2DViewModel, &vmod, NqTAG_END);
    else if (type == NqVCTT_3D)
        NqGetAttrs(views, NqVMODLAYERA_Active3DViewModel, &vmod, NqTAG_END);
    else
        vmod = (NqOBJ *)NqSendMsgA3(views, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL);
    return vmod;
}

int vmod_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = tdata(cl, obj)->vmod;
    return 1;
}

// A new view model: every class of the tool refreshes its whole state (tag 0).
int vmod_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    VcToolData *d = tdata(cl, obj);
    NqOBJ *now = *(NqOBJ **)v;
    if (now == d->vmod) return 1;
    NqHeld held(obj); // a dependency that ends may release the tool's last reference
    watch(obj, &d->vmod, now);
    if (!held.deleted()) NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NqIntToWord(0));
    return 1;
}

int vmodlayer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = tdata(cl, obj)->vmodlayer;
    return 1;
}

int vmodlayer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    VcToolData *d = tdata(cl, obj);
    NqOBJ *now = *(NqOBJ **)v;
    if (now == d->vmodlayer) return 1;
    NqHeld held(obj);
    watch(obj, &d->vmodlayer, now);
    if (!held.deleted()) NqSetAttrs(obj, NqVCTOOLA_ViewModel, resolve(now, d->type), NqTAG_END);
    return 1;
}

// The layer, kept by the host's tool, is followed here: its view-model layer becomes the tool's.
void follow_layer(NqCLASS *cl, NqOBJ *obj, NqOBJ *layer)
{
    VcToolData *d = tdata(cl, obj);
    if (layer == d->layer) return;
    NqHeld held(obj);
    watch(obj, &d->layer, layer);
    NqOBJ *views = NULL;
    if (layer) NqGetAttrs(layer, NqLAYA_ViewModels, &views, NqTAG_END);
    if (!held.deleted()) NqSetAttrs(obj, NqVCTOOLA_ViewModelLayer, views, NqTAG_END);
}

void vctool_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    NqTAG *state = taken, *t;
    while ((t = NqTagNext(&state)) != NULL)
        if (t->ident == NqTOOLA_Layer) follow_layer(cl, obj, (NqOBJ *)t->value);
}

const NqTAGNAME vctool_attrs[] = {
    NqAccess("ViewModel", NqVCTOOLA_ViewModel, NqTID_OBJECT, vmod_get, vmod_set).hidden(),
    NqAccess("ViewModelLayer", NqVCTOOLA_ViewModelLayer, NqTID_OBJECT, vmodlayer_get, vmodlayer_set).hidden(),
    NqField("ViewModelType", NqVCTOOLA_ViewModelType, NqTID_INTEGER, NqIN(VcToolData, type)).range(0, 2).hidden(),
    NqFollowed("Layer", NqTOOLA_Layer, NqTID_OBJECT).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS vctool_class = {vctool_attrs, nullptr, "ViewControlTool", nullptr, vctool_changed, nullptr};

// The view-model layer's selection or active view model changed: the tool follows it.
void update(NqCLASS *cl, NqOBJ *obj, NqINT tag)
{
    VcToolData *d = tdata(cl, obj);
    const bool retarget = tag == 0 || tag == NqOLAYM_SELECTOBJ ||
                          (tag == NqVMODLAYERA_Active2DViewModel && d->type == NqVCTT_2D) ||
                          (tag == NqVMODLAYERA_Active3DViewModel && d->type == NqVCTT_3D);
    if (!retarget || !d->vmodlayer) return;
    NqOBJ *vmod = resolve(d->vmodlayer, d->type);
    if (vmod != d->vmod) NqSetAttrs(obj, NqVCTOOLA_ViewModel, vmod, NqTAG_END);
}

// The three dependencies end: the view model's, the view-model layer's, the layer's.
void drop_all(NqOBJ *obj, VcToolData *d)
{
    for (NqOBJ **field : {&d->vmod, &d->vmodlayer, &d->layer}) watch(obj, field, NULL);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *icon = NULL;
    NqGetAttrs(obj, NqRA_Icon, &icon, NqTAG_END); // the concrete tool class answers it
    NqTAG first[] = {{NqGA_Icon, icon}, {NqTAG_MORE, tags}};
    NqOBJ *tool = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &vctool_class);
    if (!tool) return NULL;
    NqInherit(cl, tool, NqRM_SET, NqWGA_DragSourceMth, NqIntToWord(NqTOOLM_DRAG), NqWGA_DragSourceObj, tool, NqTAG_END);
    NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION), NqTAG_END);
    return tool;
}

void *vctool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(&vctool_reg); return NULL;
        case NqRCM_FREECACHE: return NqIntToWord(1);
        default: break;
        }
    }
    switch (method) {
    case NqRM_CREATE: return create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_DELETE: {
        NqSendMsg(obj, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION),
                  NqTAG_END);
        // A tool deleted while it still follows (not detached first) leaves nobody a dependent
        // that is gone.
        drop_all(obj, tdata(cl, obj));
        break;
    }
    case NqRM_UPDATE: {
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        update(cl, obj, NqWordToInt(p3));
        (void)answer;
        return obj;
    }
    case NqRM_UNREF: {
        VcToolData *d = tdata(cl, obj);
        if (p3 && p3 == d->layer)
            d->layer = NULL;
        else if (p3 && p3 == d->vmodlayer)
            d->vmodlayer = NULL;
        else if (p3 && p3 == d->vmod)
            d->vmod = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqWGM_DETACH: drop_all(obj, tdata(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &vctool_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterVcToolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_TOOL, NqCLID_VCTOOL, vctool_dispatch, (int)sizeof(VcToolData), "nqvctool", "nqviewctrl", NULL, 0,
        NULL,        NULL};
    // Registered only once the host's tool class is: a later call after a failure tries again.
    if (vctool_reg.cl) return 1;
    return NqRegisterToolClass(app) && NqClassRegister(app, &def, &vctool_reg);
}
