// The polygon page "p3polygon": the point count of the selected polygons, the index of the
// selected point and its position. Picking an index selects that point in every selected
// polygon; editing the position sets (or moves) the selected points of all of them, one drag
// being one undo step. The polyhedron and polymid pages derive from it.
#include "primgad/p3polygon.h"

#include <cstdint>
#include <initializer_list>

#include "core/nqvector4.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "nqcode/nqmacro.h"
#include "p3util.h"
#include "p3handles.h"

namespace {

constexpr const char *HELP = "models/geometrics/primitives/polygonobject";

enum Entry { E_COUNT_TEXT, E_COUNT_TIP, E_SELECTED, E_SELECTED_TIP, E_POSITION, E_POSITION_TIP, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"PointCount", (char *)"Point count", 0},
    {(char *)"PointCountTip",
     (char *)"Number of points in the curve. Modify this field to get more/less points to the selected curves", 0},
    {(char *)"SelectedPoint", (char *)"Selected point", 0},
    {(char *)"SelectedPointTip", (char *)"Index of the currently selected point", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Position of the currently selected point", 0},
};

NqCLASSREG polygon_reg;

struct nqidata {
    NqINT setpoint; // index of the selected point at the last refresh, -1 before
    NqOBJ *manager;
    NqOBJ *selection; // packer of the index and position fields
    NqOBJ *count;
    NqOBJ *selected;
    NqOBJ *position;
    NqOBJ *model;
    NqVECTOR4 setfrom; // the selected point at the last refresh
    NqOBJ *window;
    NqINT undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

void *polygon_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter: // the page's own field only; the superclass is not told
            if (d->position) NqSetAttrs(d->position, NqVCGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Model:
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            d->model = (NqOBJ *)t->value;
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : {d->count, d->selected, d->position}) p3::reparent(w, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

NqOBJ *text_widget(nqidata *d, NqCLID clid, int text, int tip, NqTAG *extra)
{
    return (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(&polygon_reg, text),
                                   NqGA_ToolTip, NqClassRegText(&polygon_reg, tip), NqWGA_HelpURL, HELP, NqTAG_MORE,
                                   extra);
}

// Makes a widget and inserts it into `container`; NULL (nothing left behind) on failure.
NqOBJ *add(nqidata *d, NqOBJ *container, NqCLID clid, int text, int tip, NqTAG *extra)
{
    NqOBJ *w = text_widget(d, clid, text, tip, extra);
    if (w && !p3::insert_aligned(container, w, 0)) {
        NqObjectDelete(w);
        return nullptr;
    }
    return w;
}

void map(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

void *polygon_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->manager, NqTAG_END);
    d->selection = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
    NqTAG count_tags[] = {{NqGTA_Columns, NqIntToWord(5)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    NqTAG position_tags[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG none[] = {{NqTAG_END, nullptr}};
    if (d->selection) {
        d->count = add(d, d->manager, NqCLID_TEXT, E_COUNT_TEXT, E_COUNT_TIP, count_tags);
        d->selected = d->count ? add(d, d->selection, NqCLID_INTEGER, E_SELECTED, E_SELECTED_TIP, none) : nullptr;
        d->position = d->selected ? add(d, d->selection, NqCLID_VECTORGADGET, E_POSITION, E_POSITION_TIP, position_tags)
                                  : nullptr;
    }
    if (!d->position || !p3::insert_aligned(d->manager, d->selection, 0)) {
        if (d->selection) NqObjectDelete(d->selection); // not yet held by the page manager
        d->selected = d->position = nullptr;            // released with the packer: no longer the page's
        p3::fail_creation(o);
        return NULL;
    }
    map(d->selected, o, NqPOLYGONGDM_SELECTPOINT);
    map(d->position, o, NqPOLYGONGDM_SETPOINT);
    d->setpoint = -1;
    polygon_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void perform(NqOBJ *model, NqINT method, void *msg, void *msg2)
{
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, msg, NqOLAYA_PMsg2,
              msg2, NqTAG_END);
}

// The components a position record names: the bit of its ordinal number, none for an ordinal
// outside the mask's bits.
uintptr_t component_mask(const NqVECTGVAL *v)
{
    return v->ordnum >= 0 && v->ordnum < 32 ? (uintptr_t)1 << v->ordnum : 0;
}

void set_point(nqidata *d, NqINT event, NqVECTGVAL *v)
{
    if (!d->model) {
        NqSetAttrs(d->position, NqGA_Conflict, NqIntToWord(TRUE), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, v, [&] {
        if (!v) return;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        perform(d->model, NqPRIMM_SETSELECTEDPOINTS, (void *)component_mask(v), v);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqPOLYGONA_Points:
    case NqPOLYGONA_Count:
    case NqPRIMA_CountU:
    case NqPRIMM_DELSELECTEDPOINTS:
    case NqPRIMM_INSERTPOINT:
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_SETSELECTEDPOINTS:
    case NqPRIMM_TRANSFORM: return true;
    default: return false;
    }
}

void *polygon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return polygon_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: {
        nqidata *d = idata(cl, obj);
        p3::unmap_widget(d->selected, obj, NqPOLYGONGDM_SELECTPOINT);
        if (d->position) NqSetAttrs(d->position, NqVCGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(d->position, obj, NqPOLYGONGDM_SETPOINT);
        p3::close_bracket(d->model, d->undo_active); // a drag in progress stays one undo step
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return polygon_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&polygon_reg);
        return NULL;
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3))) return NqIntToWord(TRUE);
        break;
    case NqPRPGADM_DOUPDATE: {
        nqidata *d = idata(cl, obj);
        if (p3) {
            NqOWuSetSelectedPoints((NqOBJ *)p3, d->selected, d->position, &d->setfrom, &d->setpoint);
            NqOWuSetTextIntGad((NqOBJ *)p3, d->count, NqPOLYGONA_Count, NqGTA_Text);
        }
        break;
    }
    case NqPOLYGONGDM_SELECTPOINT: p3::select_only_point(idata(cl, obj)->model, NqWordToInt(p3)); return obj;
    case NqPOLYGONGDM_SETPOINT: set_point(idata(cl, obj), NqWordToInt(p1), (NqVECTGVAL *)p3); return obj;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterPolygonPropGadgetClass(NqAPP *app)
{
    if (!NqRegisterWindowClass(app) || !NqRegisterVectorGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    bool registered_before = polygon_reg.cl != nullptr;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, NqCLID_POLYGONPROPGADGET, polygon_dispatch,
                                                   (int)sizeof(nqidata), "p3polygon", locale, E_COUNT);
    if (!NqClassRegister(app, &def, &polygon_reg)) return FALSE;
    if (!registered_before) p3::install(NqCLID_POLYGONPROPGADGET, NqCLID_POLYGON, NqPRPGADT_SPECIFIC);
    return TRUE;
}
