// The mesh mapping gadget "p3mesmap", a page of the page scheme (primgad/p3page.h): one row
// with the points in U and V, the index of the selected point and its position. Its fields
// write through the handlers below; two methods no field is mapped to take a knot gadget's row.
#include "primgad/p3mesmap.h"

#include "nqobj/nqlevel.h"
#include "nqobj/nqshapemap.h"
#include "p3handles.h"
#include "p3util.h"
#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

enum Entry { E_POINTSU, E_POINTSV, E_SELECTED, E_COUNT };

NqLOCALE locale[E_COUNT] = {
    {(char *)"PointsU", (char *)"Points:", 0},
    {(char *)"PointsV", (char *)"Points:", 0},
    {(char *)"Selected", (char *)"Selected:", 0},
};

enum { B_ROW, B_COUNT };

const Box BOXES[B_COUNT] = {packer_box(NqPAOF_HORIZONTAL, PAGE, 0, 0)};

// The index and the position are shown by the selected-point refresh, not by an attribute.
const Field FIELDS[] = {
    routed(in_box(int_field(E_POINTSU, WINDOW, PAGE, NqNUMA_CountU, NqPMESMAPGM_REPARAMU), B_ROW, false),
           Route::HANDLER),
    routed(in_box(int_field(E_POINTSV, WINDOW, PAGE, NqNUMA_CountV, NqPMESMAPGM_REPARAMV), B_ROW, false),
           Route::HANDLER),
    routed(in_box(int_field(E_SELECTED, WINDOW, PAGE, 0, NqPMESMAPGM_SELECTPOINT), B_ROW, false), Route::HANDLER),
    routed(in_box(labelled(vector_field(-1, WINDOW, PAGE, 0, NqPMESMAPGM_SETPOINT), ""), B_ROW, false), Route::HANDLER),
};

const NqINT UPDATE[] = {NqNUMA_KnotsU, NqNUMA_KnotsV, NqPRIMA_CountU, NqPRIMA_CountV};

NqCLASSREG mesmap_reg;

// ---- what the fields do ----

// Re-parametrises every selected mesh to a new count in U or in V (the other count 0: kept).
void reparam(NqOBJ *model, NqINT countu, NqINT countv)
{
    p3::record_mesh_reparam(mesmap_reg.app, model, countu, countv);
}

// The component a position record names: bit 0, 1 or 2 for x, y or z; 0 (all three) for a
// record that names none of them.
NqINT component_mask(const NqVECTGVAL *v) { return v && v->ordnum >= 0 && v->ordnum <= 2 ? 1 << v->ordnum : 0; }

// Moves the selected points of every selected mesh; a drag is one undo step. Without a layer
// the field shows that it edits nothing.
void set_point(Data *d, NqOBJ *position, NqINT event, const NqVECTGVAL *value)
{
    NqOBJ *model = d->model;
    if (!model) {
        if (position) NqSetAttrs(position, NqGA_Conflict, NqIntToWord(1), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(model, event, d->undo_active, NqWGK_VECTOR, value, [&] {
        NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETSELECTEDPOINTS),
                  NqOLAYA_PMsg, NqIntToWord(component_mask(value)), NqOLAYA_PMsg2, value, NqTAG_END);
        NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

void *mesmap_handler(const Page &p, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    switch (f.method) {
    case NqPMESMAPGM_REPARAMU:
    case NqPMESMAPGM_REPARAMV: {
        // A count is entered: a click into the field or a loss of focus re-parametrises nothing.
        const NqINT count = NqWordToInt(p3);
        const bool u = f.method == NqPMESMAPGM_REPARAMU;
        p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_LEVEL, p3,
                          [&] { reparam(d->model, u ? count : 0, u ? 0 : count); });
        break;
    }
    case NqPMESMAPGM_SELECTPOINT: p3::select_only_point(d->model, NqWordToInt(p3)); break;
    case NqPMESMAPGM_SETPOINT:
        set_point(d, widget_of(p, d, NqPMESMAPGM_SETPOINT), NqWordToInt(p1), (const NqVECTGVAL *)p3);
        break;
    default: break;
    }
    return obj;
}

// A knot gadget's row (NqKGM_SETKNOTS) becomes the knots of every selected mesh in that
// direction; each mesh takes as many values as its own knot vector holds.
void set_knots(NqOBJ *model, NqINT event, NqINT attribute, void *row)
{
    if (event != NqKGM_SETKNOTS || !model || !row) return;
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_SETONSELECTED, attribute, row, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// The selected point's index and position, before the counts.
void mesmap_refresh(const Page &p, Data *d, NqOBJ *list)
{
    NqVECTOR4 point;
    int index = -1;
    NqOWuSetSelectedPoints(list, widget_of(p, d, NqPMESMAPGM_SELECTPOINT), widget_of(p, d, NqPMESMAPGM_SETPOINT),
                           &point, &index);
}

// The two knot rows are methods of the page no field is mapped to.
bool mesmap_methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *, void *p3, void **result)
{
    if (method != NqPMESMAPGM_KNOTSU && method != NqPMESMAPGM_KNOTSV) return false;
    set_knots(data_of(cl, obj)->model, NqWordToInt(p1), method == NqPMESMAPGM_KNOTSU ? NqNUMA_KnotsU : NqNUMA_KnotsV,
              p3);
    *result = obj;
    return true;
}

const Page PAGE_DEF = define(NqCLID_MESHMAPPROPGADGET, NqCLID_MAPPROPGADGET, "p3mesmap", NqCLID_MESHMAPPING,
                             "models/geometrics/primitives/meshmap", locale, E_COUNT, &mesmap_reg)
                          .with_boxes(BOXES)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::AFTER)
                          .realizing(Realize::SUPER)
                          .handled_by(mesmap_handler)
                          .refreshing_first(mesmap_refresh)
                          .answering(mesmap_methods)
                          .registering_super(NqRegisterMappropgadgetClass);

} // namespace

int NqRegisterMeshMappingpropgadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
