// The NURBS2 gadget "p3nurbs2": the selected control point, its position and radius, the
// rendering diameter and quality of the selected NURBS2 curves; and NqOWuSetSelectedRadius,
// which shows the radius of the selected point.
#include "primgad/p3nurbs2.h"

#include "nqcode/nqmacro.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqnurbs2.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqshapemap.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3page.h"

#ifndef NqPRIMA_CountW
#define NqPRIMA_CountW 140522
#endif

namespace {

using namespace p3page;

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

// What the page remembers of the selected point between refreshes.
struct Own {
    int setpoint; // the selected point shown, -1: none
    NqVECTOR4 setfrom;
    NqFLOAT setfromradius;
};

enum { F_SELECTED, F_POSITION, F_RADIUS, F_DIAMETER, F_QUALITY };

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

void set_point(Data *d, NqINT event, NqVECTGVAL *value)
{
    if (!d->model) {
        if (NqOBJ *position = d->widgets[F_POSITION])
            NqSetAttrs(position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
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

void set_radius(Data *d, NqINT event, NqFLOATGVAL *value)
{
    if (!d->model) {
        if (NqOBJ *rad = d->widgets[F_RADIUS])
            NqSetAttrs(rad, NqGA_Conflict, NqIntToWord(1), NqFLGA_Float, NULL, NqTAG_END);
        return;
    }
    // The value record goes as it is: a relative step moves each selected point from its own
    // radius, and a step of nothing is not recorded.
    guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
        if (!value || (value->relative && value->f == 0)) return;
        if (!value->relative) own_of<Own>(d)->setfromradius = value->f;
        NqFLOATGVAL record = *value;
        record_radius(d->model, &record);
    });
}

// The selected point's index, position and radius, before the table's diameter and quality.
void show_points(const Page &, Data *d, NqOBJ *list)
{
    Own *own = own_of<Own>(d);
    NqOWuSetSelectedPoints(list, d->widgets[F_SELECTED], d->widgets[F_POSITION], &own->setfrom, &own->setpoint);
    double radius = own->setfromradius;
    NqOWuSetSelectedRadius(list, d->widgets[F_SELECTED], d->widgets[F_RADIUS], &radius, &own->setpoint);
    own->setfromradius = radius;
}

void *point_write(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    const NqINT event = NqWordToInt(p1);
    switch (f.method) {
    case NqNU2GDM_SELECTPOINT: {
        // The page shows the chosen point's position and radius at once (no one else tells it);
        // the layer is told nothing.
        select_point(d->model, NqWordToInt(p3));
        NqOBJ *list = nullptr;
        if (d->model) NqGetAttrs(d->model, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) NqSendMsgA3(obj, NqPRPGADM_DOUPDATE, NULL, NULL, list);
        break;
    }
    case NqNU2GDM_SETPOINT: set_point(d, event, (NqVECTGVAL *)p3); break;
    default: set_radius(d, event, (NqFLOATGVAL *)p3); break;
    }
    return obj;
}

bool forget_point(const Page &, NqOBJ *, Data *d)
{
    own_of<Own>(d)->setpoint = -1;
    return true;
}

// The quality slider: a click (a press and its release) changes nothing, each move writes its
// level, and a release without a press is a level typed in.
NqTAG SLIDER[] = {{NqGSLA_Min, NqIntToWord(2)},
                  {NqGSLA_Max, NqIntToWord(100)},
                  {NqGA_ReportActive, NqIntToWord(1)},
                  {NqTAG_END, nullptr}};

const Field FIELDS[] = {
    no_help(
        with_tip(routed(int_field(E_SELECTED, WINDOW, PAGE, 0, NqNU2GDM_SELECTPOINT), Route::HANDLER), E_SELECTEDTIP)),
    no_help(
        with_tip(routed(vector_field(E_POSITION, WINDOW, PAGE, 0, NqNU2GDM_SETPOINT), Route::HANDLER), E_POSITIONTIP)),
    no_help(with_tip(float_field(E_RADIUS, WINDOW, PAGE, 0, NqUNIU_DISTANCE, 0, NqNU2GDM_SETRADIUS, Route::HANDLER),
                     E_RADIUSTIP)),
    no_help(
        with_tip(float_field(E_DIAMETER, WINDOW, PAGE, 0, NqUNIU_DISTANCE, NqNURBS2A_Diameter, NqNU2GDM_SETDIAMETER),
                 E_DIAMETERTIP)),
    no_help(
        with_tip(with_tags(as_widget(int_field(E_QUALITY, WINDOW, PAGE, NqNURBS2A_ScanLineQuality, NqNU2GDM_SETQUALITY),
                                     NqCLID_SLIDER, NqGSLA_Level),
                           SLIDER),
                 E_QUALITYTIP)),
};
constexpr NqINT UPDATE[] = {NqNURBS2A_Radius, NqNURBS2A_ScanLineQuality, NqNURBS2A_Diameter};

// The NURBS2 class is registered with the page; the unit converter is its fields' own.
const Page PAGE_DEF = define(NqCLID_NURBS2PROPGADGET, NqCLID_PROPERTIESGADGETS, "p3nurbs2", NqCLID_NURBS2, nullptr,
                             locale, E_COUNT, &nurbs2_reg)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::NEVER)
                          .handled_by(point_write)
                          .refreshing_first(show_points)
                          .laid_out_by(forget_point)
                          .keeping_own((int)sizeof(Own))
                          .registering_super(NqRegisterNurbs2Class);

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

int NqRegisterNurbs2GadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
