// The NURBS2 gadget "p3nurbs2": the selected control point, its position and radius, the
// rendering diameter and quality of the selected NURBS2 curves; and NqOWuSetSelectedRadius,
// which shows the radius of the selected point.
#include "primgad/p3nurbs2.h"

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs2.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqshapemap.h"
#include "p3objgad.h"

#ifndef NqPRIMA_CountW
#define NqPRIMA_CountW 140522
#endif

namespace {

constexpr NqCLID CLASS_ID = NqCLID_NURBS2PROPGADGET;
constexpr const char *CLASS_NAME = "p3nurbs2";

enum Entry {
    E_SELECTED,
    E_SELECTEDTIP,
    E_POSITION,
    E_POSITIONTIP,
    E_RADIUS,
    E_RADIUSTIP,
    E_DIAMETER,
    E_DIAMETERTIP,
    E_QUALITY,
    E_QUALITYTIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"SelectedPoint", (char *)"Selected point", 0},
    {(char *)"SelectedPointTip", (char *)"Index of the currently selected point", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position of the currently selected point", 0},
    {(char *)"Radius", (char *)"Radius", 0},
    {(char *)"RadiusTip", (char *)"Radius for the selected points", 0},
    {(char *)"Diameter", (char *)"Diameter", 0},
    {(char *)"DiameterTip", (char *)"Diameter for photo realistic curve rendering", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Quality for photo realistic rendering", 0},
};

NqCLASSREG nurbs2_reg;

struct nqidata {
    int setpoint; // the selected point shown, -1: none
    NqOBJ *pack_main;
    NqOBJ *gad_rad, *gad_position, *gad_selected, *gad_diameter, *gad_quality;
    NqOBJ *window;
    NqOBJ *model;
    NqVECTOR4 setfrom;
    NqFLOAT setfromradius;
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

const char *text(int entry) { return NqClassRegText(&nurbs2_reg, entry); }

void *nurbs2_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter: // the fields' own: not passed on
            if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, t->value, NqTAG_END);
            for (NqOBJ *w : {d->gad_diameter, d->gad_rad})
                if (w) NqSetAttrs(w, NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : {d->gad_selected, d->gad_position, d->gad_rad, d->gad_diameter, d->gad_quality})
                p3::reparent(w, d->window);
            pass_on(t);
            break;
        case NqWGA_Model:
            d->model = (NqOBJ *)t->value;
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

bool create_widgets(NqOBJ *o, nqidata *d)
{
    NqTAG distance_vector[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG distance[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG slider[] = {{NqGSLA_Min, NqIntToWord(2)},
                      {NqGSLA_Max, NqIntToWord(100)},
                      {NqGA_ReportActive, NqIntToWord(1)},
                      {NqTAG_END, nullptr}};
    const struct {
        NqOBJ **field;
        p3::ObjWidget def;
    } table[] = {
        {&d->gad_selected,
         {NqCLID_INTEGER, text(E_SELECTED), text(E_SELECTEDTIP), nullptr, NqNU2GDM_SELECTPOINT, false, nullptr}},
        {&d->gad_position,
         {NqCLID_VECTORGADGET, text(E_POSITION), text(E_POSITIONTIP), nullptr, NqNU2GDM_SETPOINT, false,
          distance_vector}},
        {&d->gad_rad,
         {NqCLID_FLOATGADGET, text(E_RADIUS), text(E_RADIUSTIP), nullptr, NqNU2GDM_SETRADIUS, false, distance}},
        {&d->gad_diameter,
         {NqCLID_FLOATGADGET, text(E_DIAMETER), text(E_DIAMETERTIP), nullptr, NqNU2GDM_SETDIAMETER, false, distance}},
        {&d->gad_quality,
         {NqCLID_SLIDER, text(E_QUALITY), text(E_QUALITYTIP), nullptr, NqNU2GDM_SETQUALITY, false, slider}},
    };
    for (const auto &row : table)
        if (!(*row.field = p3::add_obj_widget(o, d->window, d->pack_main, row.def))) return false;
    return true;
}

void *nurbs2_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->setpoint = -1;
    return p3::finish_creation(
        cl, o, tags, d->window, d->pack_main, [&] { return create_widgets(o, d); },
        [&] { nurbs2_set(cl, o, tags, true); });
}

void nurbs2_delete(NqOBJ *obj, nqidata *d)
{
    p3::close_bracket(d->model, d->undo_active);
    if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, nullptr, NqTAG_END);
    for (NqOBJ *w : {d->gad_rad, d->gad_diameter})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, nullptr, NqTAG_END);
    p3::unmap_widget(d->gad_selected, obj, NqNU2GDM_SELECTPOINT);
    p3::unmap_widget(d->gad_position, obj, NqNU2GDM_SETPOINT);
    p3::unmap_widget(d->gad_rad, obj, NqNU2GDM_SETRADIUS);
    p3::unmap_widget(d->gad_diameter, obj, NqNU2GDM_SETDIAMETER);
    p3::unmap_widget(d->gad_quality, obj, NqNU2GDM_SETQUALITY);
}

// Point `index` becomes the only selected handle of every selected curve; neither recorded
// nor announced to the layer.
void select_point(NqOBJ *model, NqINT index)
{
    if (!model) return;
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_UNSELECTALLHANDLES), NqOLAYA_PMsg,
              NqIntToWord(0), NqTAG_END);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SELECTHANDLE), NqOLAYA_PMsg,
              NqIntToWord(index), NqOLAYA_PMsg2, NqIntToWord(0), NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void set_point(nqidata *d, NqINT event, NqVECTGVAL *value)
{
    if (!d->model) {
        if (d->gad_position) NqSetAttrs(d->gad_position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
        if (!value) return;
        const NqINT mask = value->ordnum < 0 ? 0 : 1 << value->ordnum;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(d->model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETSELECTEDPOINTS),
                  NqOLAYA_PMsg, NqIntToWord(mask), NqOLAYA_PMsg2, value, NqTAG_END);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

// The radius of the selected points, recorded on the selection (lock, perform
// NqNURBS2M_SETSELECTEDRADIUS with the float field's value record as a float parameter,
// release); without a recorder sent to the layer as it is.
void record_radius(NqOBJ *model, NqFLOATGVAL *value)
{
    NqOBJ *macros = nurbs2_reg.app ? NqAppMacros(nurbs2_reg.app) : nullptr;
    if (!macros) {
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqNURBS2M_SETSELECTEDRADIUS),
                  NqOLAYA_PMsg, value, NqTAG_END);
        NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return;
    }
    const void *INT = NqIntToWord(NqMCTP_INT);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_LOCKEXCLUSIVE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, INT, NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_PERFORMONSELECTED),                                                                 //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam, NqIntToWord(NqNURBS2M_SETSELECTEDRADIUS), //
              NqMCT_ExecType, INT,                                                                                    //
              NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, value,                                       //
              NqMCT_ExecType, NqIntToWord(NqMCTP_FLOAT), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
              NqIntToWord(NqOLAYM_RELEASE), NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, INT, NqTAG_END);
}

void set_radius(nqidata *d, NqINT event, NqFLOATGVAL *value)
{
    if (!d->model) {
        if (d->gad_rad) NqSetAttrs(d->gad_rad, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
        return;
    }
    // The value record goes as it is: a relative step moves each selected point from its own
    // radius, and a step of nothing is not recorded.
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        if (!value || (value->relative && value->f == 0)) return;
        if (!value->relative) d->setfromradius = value->f;
        NqFLOATGVAL record = *value;
        record_radius(d->model, &record);
    });
}

// The quality slider: a click (a press and its release) changes nothing, each move writes its
// level, and a release without a press is a level typed in.
void set_quality(nqidata *d, NqINT event, NqINT level)
{
    if (!d->model) return;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_LEVEL, NqIntToWord(level),
                      [&] { NqOWuSetInt(d->model, NqNURBS2A_ScanLineQuality, level); });
}

void refresh(nqidata *d, NqOBJ *list)
{
    NqOWuSetSelectedPoints(list, d->gad_selected, d->gad_position, &d->setfrom, &d->setpoint);
    double radius = d->setfromradius;
    NqOWuSetSelectedRadius(list, d->gad_selected, d->gad_rad, &radius, &d->setpoint);
    d->setfromradius = radius;
    NqOWuSetFloatGad(list, d->gad_diameter, NqNURBS2A_Diameter);
    NqOWuSetIntGad(list, d->gad_quality, NqNURBS2A_ScanLineQuality, NqGSLA_Level);
}

// The page's fields follow a selection it made itself (no one else tells it).
void show_selection(nqidata *d)
{
    NqOBJ *list = nullptr;
    if (d->model) NqGetAttrs(d->model, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) refresh(d, list);
}

void *nurbs2_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqidata *d = idata(cl, obj);
    const NqINT event = NqWordToInt(p1);
    switch (method) {
    case NqRM_CREATE: return nurbs2_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: nurbs2_delete(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return nurbs2_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl != obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqClassRegFree(&nurbs2_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        for (NqINT tag : {0, NqNURBS2A_Radius, NqNURBS2A_ScanLineQuality, NqNURBS2A_Diameter, NqPRIMM_TRANSFORM})
            if (tag == NqWordToInt(p3)) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE:
        if (p3) refresh(d, (NqOBJ *)p3); // without a select list the widgets stay as they are
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqNU2GDM_SELECTPOINT:
        // The page shows the chosen point's position and radius at once; the layer is told nothing.
        select_point(d->model, NqWordToInt(p3));
        show_selection(d);
        return obj;
    case NqNU2GDM_SETPOINT: set_point(d, event, (NqVECTGVAL *)p3); return obj;
    case NqNU2GDM_SETRADIUS: set_radius(d, event, (NqFLOATGVAL *)p3); return obj;
    case NqNU2GDM_SETDIAMETER:
        p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, p3, [&] {
            if (d->model && p3) NqOWuSetFloat(d->model, NqNURBS2A_Diameter, (const NqFLOATGVAL *)p3);
        });
        return obj;
    case NqNU2GDM_SETQUALITY: set_quality(d, event, NqWordToInt(p3)); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// One count of an object: 1 when it does not give it (a curve's V and W counts read as 0).
NqINT count_of(NqOBJ *obj, NqINT tag)
{
    NqINT n = -1;
    NqGetAttrs(obj, tag, &n, NqTAG_END);
    return n < 0 || (n == 0 && tag != NqPRIMA_CountU) ? 1 : n;
}

} // namespace

int NqOWuSetSelectedRadius(NqOBJ *list, NqOBJ *indexgad, NqOBJ *radiusgad, double *radius, int *whichpoint)
{
    if (whichpoint) *whichpoint = -1;
    int index = -1;
    bool index_conflict = false, value_conflict = false, has_value = false, first = true;
    double value = 0;
    if (list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqLIST *nodes = nullptr;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            if (!o) continue;
            const unsigned char *selected = nullptr;
            NqGetAttrs(o, NqPRIMA_PointsSelection, &selected, NqTAG_END);
            const NqINT points =
                count_of(o, NqPRIMA_CountU) * count_of(o, NqPRIMA_CountV) * count_of(o, NqPRIMA_CountW);
            int own_first = -1, own_count = 0;
            for (NqINT i = 0; selected && i < points; i++) {
                if (!selected[i]) continue;
                NqFLOAT scratch = 0;
                const NqFLOAT *r = (const NqFLOAT *)NqSendMsgA3(o, NqNURBS2M_GETRADIUS, &scratch, NULL, NqIntToWord(i));
                if (!r || (has_value && *r != value))
                    value_conflict = true;
                else if (!has_value) {
                    value = *r;
                    has_value = true;
                }
                if (own_first < 0) own_first = (int)i;
                own_count++;
            }
            if (own_count != 1 || (!first && own_first != index)) index_conflict = true;
            if (index < 0 && own_first >= 0) index = own_first;
            first = false;
            if (index_conflict && value_conflict) break;
        }
        NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    if (index < 0) index = 0;
    if (has_value) {
        NqFLOAT shown = value;
        if (radiusgad)
            NqSetAttrs(radiusgad, NqGA_Conflict, NqIntToWord(value_conflict), NqFLGA_Float, &shown, NqTAG_END);
        if (radius) *radius = value;
        if (whichpoint) *whichpoint = index;
    } else if (radiusgad) {
        NqSetAttrs(radiusgad, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
    }
    if (indexgad)
        NqSetAttrs(indexgad, NqGA_Conflict, NqIntToWord(index_conflict), NqGIA_Number, NqIntToWord(index), NqTAG_END);
    return index_conflict ? 1 : 0;
}

int NqRegisterNurbs2GadgetClass(NqAPP *app)
{
    // The property-gadget root is looked up, not registered: the host registers it first.
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app) || !NqRegisterNurbs2Class(app)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, CLASS_ID, nurbs2_dispatch,
                                                   (int)sizeof(nqidata), CLASS_NAME, locale, E_COUNT);
    const bool fresh = nurbs2_reg.cl == nullptr;
    if (!NqClassRegister(app, &def, &nurbs2_reg)) return FALSE;
    if (fresh) p3::install(CLASS_ID, NqCLID_NURBS2, NqPRPGADT_SPECIFIC);
    return TRUE;
}
