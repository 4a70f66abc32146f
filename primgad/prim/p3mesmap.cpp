// The mesh mapping gadget "p3mesmap": one row below the mapping gadget's widgets with the
// points in U and V, the index of the selected point and its position.
#include "primgad/p3mesmap.h"

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqshapemap.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3map.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_MESHMAPPROPGADGET;
constexpr const char *CLASS_NAME = "p3mesmap";
constexpr const char *HELP = "models/geometrics/primitives/meshmap";

enum Entry { E_POINTSU, E_POINTSV, E_SELECTED, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"PointsU", (char *)"Points:", 0},
    {(char *)"PointsV", (char *)"Points:", 0},
    {(char *)"Selected", (char *)"Selected:", 0},
};

NqCLASSREG mesmap_reg;

struct nqidata {
    int setpoint; // buffers of NqOWuSetSelectedPoints: the selected point's index ...
    NqOBJ *pack_main;
    NqOBJ *pack_sel;
    NqOBJ *gad_countu;
    NqOBJ *gad_countv;
    NqOBJ *gad_selected;
    NqOBJ *gad_position;
    NqOBJ *window;
    NqOBJ *model;
    NqVECTOR4 setfrom; // ... and its position
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// A widget in the row, mapped to `method`; NULL when it cannot be made or inserted.
NqOBJ *add_to_row(NqOBJ *gadget, nqidata *d, NqCLID clid, const char *text, int method, NqTAG *extra)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *widget = (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->window, NqGA_Text, text, NqWGA_HelpURL, HELP,
                                            NqTAG_MORE, extra ? extra : none);
    if (!widget) return nullptr;
    if (!NqSendMsg(d->pack_sel, NqGMM_INSERT, NqGMA_Slave, widget, NqTAG_END)) {
        NqObjectDelete(widget);
        return nullptr;
    }
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    return widget;
}

bool make_widgets(NqOBJ *o, nqidata *d)
{
    if (!d->pack_main) return false;
    // The row goes into the panel at once, so a failure later leaves no packer to nobody.
    d->pack_sel = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_HORIZONTAL), NqTAG_END);
    if (!d->pack_sel) return false;
    if (!NqSendMsg(d->pack_main, NqGMM_INSERT, NqGMA_Slave, d->pack_sel, NqTAG_END)) {
        NqObjectDelete(d->pack_sel);
        d->pack_sel = nullptr;
        return false;
    }
    NqTAG distance[2] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    return (d->gad_countu = add_to_row(o, d, NqCLID_INTEGER, NqClassRegText(&mesmap_reg, E_POINTSU),
                                       NqPMESMAPGM_REPARAMU, nullptr)) &&
           (d->gad_countv = add_to_row(o, d, NqCLID_INTEGER, NqClassRegText(&mesmap_reg, E_POINTSV),
                                       NqPMESMAPGM_REPARAMV, nullptr)) &&
           (d->gad_selected = add_to_row(o, d, NqCLID_INTEGER, NqClassRegText(&mesmap_reg, E_SELECTED),
                                         NqPMESMAPGM_SELECTPOINT, nullptr)) &&
           (d->gad_position = add_to_row(o, d, NqCLID_VECTORGADGET, "", NqPMESMAPGM_SETPOINT, distance));
}

// Takes away what a creation that failed part-way made, the last made first.
void discard_widgets(nqidata *d)
{
    for (NqOBJ **part : {&d->gad_position, &d->gad_selected, &d->gad_countv, &d->gad_countu, &d->pack_sel}) {
        if (*part) NqObjectDelete(*part);
        *part = nullptr;
    }
}

void *mesmap_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, t->value, NqTAG_END);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : {d->gad_countu, d->gad_countv, d->gad_selected, d->gad_position})
                p3::reparent(w, d->window);
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

void *mesmap_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->pack_main, NqTAG_END);
    if (!make_widgets(o, d)) {
        discard_widgets(d);
        p3::fail_creation(o);
        return NULL;
    }
    mesmap_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void mesmap_delete(nqidata *d, NqOBJ *obj)
{
    p3::close_bracket(d->model, d->undo_active);
    p3::unmap_widget(d->gad_countu, obj, NqPMESMAPGM_REPARAMU);
    p3::unmap_widget(d->gad_countv, obj, NqPMESMAPGM_REPARAMV);
    p3::unmap_widget(d->gad_selected, obj, NqPMESMAPGM_SELECTPOINT);
    if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, NULL, NqTAG_END);
    p3::unmap_widget(d->gad_position, obj, NqPMESMAPGM_SETPOINT);
}

// One recorded command on the selection ("NqCurrentPrims" when replayed).
void exec_on_prims(NqOBJ *macros, NqOBJ *model, int method)
{
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(method), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
}

// Re-parametrises every selected mesh to the new count in U (or V: the other count is 0, kept),
// as three recorded commands: lock, perform NqNUMM_REPARAM, release.
void reparam(nqidata *d, NqINT countu, NqINT countv)
{
    NqOBJ *macros = mesmap_reg.app ? NqAppMacros(mesmap_reg.app) : nullptr;
    if (!d->model || !macros) return;
    exec_on_prims(macros, d->model, NqOLAYM_LOCKEXCLUSIVE);
    const NqINT INT = NqMCTP_INT;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, d->model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_PERFORMONSELECTED),                                                    //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam, NqIntToWord(NqNUMM_REPARAM), //
              NqMCT_ExecType, NqIntToWord(INT),                                                          //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(countu),            //
              NqMCT_ExecType, NqIntToWord(INT),                                                          //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg2), NqMCT_ExecParam, NqIntToWord(countv),           //
              NqMCT_ExecType, NqIntToWord(INT), NqTAG_END);
    exec_on_prims(macros, d->model, NqOLAYM_RELEASE);
}

// Makes point `index` the only selected handle of every selected mesh; not an undo step.
void select_point(nqidata *d, NqINT index)
{
    NqOBJ *model = d->model;
    if (!model) return;
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES), NqOLAYA_PMsg,
              NqIntToWord(0), NqTAG_END);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(index), NqOLAYA_PMsg2, NqIntToWord(0), NqTAG_END);
    NqSendMsg(model, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// The components a position record names: bit 0, 1 or 2 for x, y or z; 0 (all) otherwise.
NqINT component_mask(const NqVECTGVAL *v) { return v && v->ordnum >= 0 && v->ordnum <= 2 ? 1 << v->ordnum : 0; }

// Moves the selected points of every selected mesh; a drag is one undo step.
void set_point(nqidata *d, NqINT event, NqVECTGVAL *value)
{
    NqOBJ *model = d->model;
    if (!model) {
        NqSetAttrs(d->gad_position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::bracketed_write(model, event, d->undo_active, [&] {
        if (!value) return;
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETSELECTEDPOINTS),
                  NqOLAYA_PMsg, NqIntToWord(component_mask(value)), NqOLAYA_PMsg2, value, NqTAG_END);
        NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

// A knot gadget's row becomes the knots of every selected mesh in that direction (each mesh
// takes as many values as its own knot vector holds).
void set_knots(nqidata *d, NqINT event, NqINT attribute, void *row)
{
    if (event != NqKGM_SETKNOTS || !d->model || !row) return;
    NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(d->model, NqOLAYM_SETONSELECTED, attribute, row, NqTAG_END);
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void mesmap_refresh(nqidata *d, NqOBJ *list)
{
    NqOWuSetSelectedPoints(list, d->gad_selected, d->gad_position, &d->setfrom, &d->setpoint);
    NqOWuSetIntGad(list, d->gad_countu, NqNUMA_CountU, NqGIA_Number);
    NqOWuSetIntGad(list, d->gad_countv, NqNUMA_CountV, NqGIA_Number);
}

void *mesmap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&mesmap_reg);
            return NULL;
        }
        if (method != NqRM_CREATE) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_CREATE: return mesmap_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: mesmap_delete(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return mesmap_set(cl, obj, (NqTAG *)p3, false);
    case NqWGM_REALIZE: NqDoSuperA3(cl, obj, method, NULL, NULL, NULL); return NqIntToWord(TRUE);
    case NqPRPGADM_NEEDSUPDATE:
        switch (NqWordToInt(p3)) {
        case 0:
        case NqNUMA_KnotsU:
        case NqNUMA_KnotsV:
        case NqPRIMA_CountU:
        case NqPRIMA_CountV:
        case NqPRIMM_TRANSFORM: return NqIntToWord(TRUE);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    case NqPRPGADM_DOUPDATE:
        if (p3) mesmap_refresh(d, (NqOBJ *)p3); // without a select list the fields stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPMESMAPGM_KNOTSU: set_knots(d, NqWordToInt(p1), NqNUMA_KnotsU, p3); return obj;
    case NqPMESMAPGM_KNOTSV: set_knots(d, NqWordToInt(p1), NqNUMA_KnotsV, p3); return obj;
    case NqPMESMAPGM_REPARAMU: reparam(d, NqWordToInt(p3), 0); return obj;
    case NqPMESMAPGM_REPARAMV: reparam(d, 0, NqWordToInt(p3)); return obj;
    case NqPMESMAPGM_SELECTPOINT: select_point(d, NqWordToInt(p3)); return obj;
    case NqPMESMAPGM_SETPOINT: set_point(d, NqWordToInt(p1), (NqVECTGVAL *)p3); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterMeshMappingpropgadgetClass(NqAPP *app)
{
    if (!NqRegisterWindowClass(app) || !NqRegisterMappropgadgetClass(app)) return FALSE;
    const bool existed = NqClassFind(CLASS_ID) != NULL;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_MAPPROPGADGET, CLASS_ID, mesmap_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &mesmap_reg)) return FALSE;
    if (!existed) p3::install(CLASS_ID, NqCLID_MESHMAPPING, NqPRPGADT_SPECIFIC);
    return TRUE;
}
