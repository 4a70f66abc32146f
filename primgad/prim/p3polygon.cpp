// The polygon page "p3polygon": the point count of the selected polygons, the index of the
// selected point and its position. Picking an index selects that point in every selected
// polygon; editing the position sets (or moves) the selected points of all of them, one drag
// being one undo step. The polyhedron and polymid pages derive from it.
#include "primgad/p3polygon.h"

#include <cstdint>

#include "core/nqvector4.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "p3handles.h"
#include "p3util.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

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

// What the page remembers of the selected point between refreshes.
struct Own {
    NqINT setpoint;    // index of the selected point at the last refresh, -1 before
    NqVECTOR4 setfrom; // the selected point at the last refresh
};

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

enum { SELECTION };
enum { F_COUNT, F_SELECTED, F_POSITION };

// Picking an index selects that point alone; editing the position sets (or moves) the selected
// points.
void *point_write(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    if (f.method == NqPOLYGONGDM_SELECTPOINT) {
        p3::select_only_point(d->model, NqWordToInt(p3));
        return obj;
    }
    NqVECTGVAL *v = (NqVECTGVAL *)p3;
    if (!d->model) {
        NqSetAttrs(d->widgets[F_POSITION], NqGA_Conflict, NqIntToWord(TRUE), NqVCGA_Vector, NULL, NqTAG_END);
        return obj;
    }
    guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_VECTOR, v, [&] {
        if (!v) return;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        perform(d->model, NqPRIMM_SETSELECTEDPOINTS, (void *)component_mask(v), v);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
    return obj;
}

// The index and position of the selected point, before the count.
void show_selected_point(const Page &, Data *d, NqOBJ *list)
{
    Own *own = own_of<Own>(d);
    NqOWuSetSelectedPoints(list, d->widgets[F_SELECTED], d->widgets[F_POSITION], &own->setfrom, &own->setpoint);
}

bool forget_point(const Page &, NqOBJ *, Data *d)
{
    own_of<Own>(d)->setpoint = -1;
    return true;
}

NqTAG COUNT_TAGS[] = {{NqGTA_Columns, NqIntToWord(5)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};

// The index and position sit in a packer of their own below the count.
const Box BOXES[] = {late(packer_box(NqPAOF_VERTICAL, PAGE, 0, F_SELECTED))};
const Field FIELDS[] = {
    with_tags(with_tip(count_field(E_COUNT_TEXT, WINDOW, PAGE, NqPOLYGONA_Count), E_COUNT_TIP), COUNT_TAGS),
    in_box(with_tip(routed(int_field(E_SELECTED, WINDOW, PAGE, 0, NqPOLYGONGDM_SELECTPOINT), Route::HANDLER),
                    E_SELECTED_TIP),
           SELECTION, false),
    in_box(with_tip(routed(vector_field(E_POSITION, WINDOW, PAGE, 0, NqPOLYGONGDM_SETPOINT), Route::HANDLER),
                    E_POSITION_TIP),
           SELECTION, false),
};

const NqINT UPDATE[] = {NqPOLYGONA_Points,   NqPOLYGONA_Count,     NqPRIMA_CountU,           NqPRIMM_DELSELECTEDPOINTS,
                        NqPRIMM_INSERTPOINT, NqPRIMM_SELECTHANDLE, NqPRIMM_SETSELECTEDPOINTS};

NqCLASSREG polygon_reg;

// The position field is a vector gadget: its class is registered before the page.
const Page PAGE_DEF = define(NqCLID_POLYGONPROPGADGET, NqCLID_PROPERTIESGADGETS, "p3polygon", NqCLID_POLYGON,
                             "models/geometrics/primitives/polygonobject", locale, E_COUNT, &polygon_reg)
                          .with_boxes(BOXES)
                          .with_fields(FIELDS)
                          .watching(UPDATE)
                          .converting(Converter::NEVER)
                          .handled_by(point_write)
                          .refreshing_first(show_selected_point)
                          .laid_out_by(forget_point)
                          .keeping_own((int)sizeof(Own))
                          .registering_super(NqRegisterVectorGadgetClass);

} // namespace

int NqRegisterPolygonPropGadgetClass(NqAPP *app) { return p3page::page_register(PAGE_DEF, app); }
