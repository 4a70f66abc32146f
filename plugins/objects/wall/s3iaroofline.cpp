// The roof-line interactor 2600 ("s3iaroofline", an n-point interactor): the clicks make a
// polyline in the plane of the selected roof (through its height point, across its axis) or,
// without a roof, in the view's construction plane through the first click; accepting puts
// the polyline into the roof's roof-lines level as one undo step.
#include "plugins/objects/wall/nqiaroofline.h"

#include <vector>

#include "core/nqvector.h"
#include "nqia/nqianp.h"
#include "nqia/nqintact.h"
#include "nqiashared.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "plugins/objects/wall/nqroof.h"
#include "plugins/objects/wall/nqwallprim.h"

namespace {

enum Entry { E_START, E_READY, E_NOTHING, E_COUNT };

NqLOCALE texts[E_COUNT] = {
    {(char *)"P0", (char *)"Define roofline", 0},
    {(char *)"Ready", (char *)"Roofline defined", 0},
    {(char *)"Nothing", (char *)"No roofline: its points lie on one spot", 0},
};

NqCLASSREG ia_reg;

struct RoofLineData {
    NqUBYTE done;         // accepted: the status says so and clicks no longer touch the preview
    NqUBYTE nothing;      // accepted without a line: the points lay on one spot
    NqUBYTE axis_defined; // the drawing plane is fixed
    NqVECTOR p1;          // the cursor before any click, then the first click
    NqVECTOR p2;          // the cursor
    nqwallia::Plane plane;
    nqwallia::Preview pv;
};

RoofLineData *idata(NqCLASS *cl, NqOBJ *obj) { return (RoofLineData *)NqCL_IADDR(cl, obj); }

void *send(NqOBJ *obj, int method, void *p3 = NULL) { return NqSendMsgA3(obj, method, NULL, NULL, p3); }

NqINT point_count(NqOBJ *obj)
{
    NqINT count = 0;
    NqGetAttrs(obj, NqIANPA_PointCount, &count, NqTAG_END);
    return count;
}

// The drawing plane for the cursor at `pos`: the selected roof's plane, fixed at once; else the
// view's construction plane through `pos`, fixed once a point was clicked.
void set_up_plane(NqOBJ *obj, RoofLineData *d, const NqVECTOR &pos)
{
    NqCOORDSYS cs = {};
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_CoordSys, &cs, NqIAA_Layer, &layer, NqTAG_END);
    bool on_roof = false;
    if (layer) {
        nqwallia::SharedLock lock(layer);
        NqOBJ *selected = lock.first_selected();
        if (selected && NqObjectIsOfKind(selected, NqCLID_ROOF)) {
            nqwallia::plane_of_object(selected, 1, &cs);
            on_roof = true;
        }
    }
    d->plane.orig = on_roof ? cs.origin : pos;
    if (on_roof || point_count(obj) != 0) d->axis_defined = 1;
    d->plane.hor = cs.hor;
    d->plane.vert = cs.vert;
    d->plane.up = cs.norm;
}

// The polyline through the clicked points and the cursor (the cursor twice before a click), and
// the mark at the cursor labelled with its offsets from the base point along the plane's axes.
void update_preview(NqOBJ *obj, RoofLineData *d)
{
    if (!d->pv.ilayer) return;
    NqINT count = 0;
    NqVECTOR *points = NULL, base = d->p1;
    NqGetAttrs(obj, NqIANPA_PointCount, &count, NqIANPA_Points, &points, NqIAA_BasePoint, &base, NqTAG_END);
    NqVECTOR offset;
    VSub(&offset, &base, &d->p2); // from the base point to the cursor
    nqwallia::PreviewLock lock(&d->pv);
    nqwallia::preview_mark(&d->pv, count, d->p1, d->p2, PMul(&offset, &d->plane.hor), PMul(&offset, &d->plane.vert));
    const NqVECTOR cursor_only[2] = {d->p2, d->p2};
    if (count == 0 || !points)
        nqwallia::preview_outline(&d->pv, cursor_only, 2, -1);
    else
        nqwallia::preview_outline(&d->pv, points, count + 1, -1);
    nqwallia::preview_color(&d->pv, 1, 1, 1);
}

// The preview objects released; the host empties the interactive layer when the interaction
// ends or starts again.
void hide_preview(RoofLineData *d) { nqwallia::preview_remove(&d->pv); }

void show_preview(NqOBJ *obj, RoofLineData *d)
{
    nqwallia::preview_insert(obj, &d->pv, true);
    update_preview(obj, d);
}

void *move(NqCLASS *cl, NqOBJ *obj, RoofLineData *d, void *p1, void *p2, const NqVECTOR *pos)
{
    NqDoSuperA3(cl, obj, NqIAM_MOVE, p1, p2, (void *)pos);
    if (!pos) return NqIntToWord(1);
    if (point_count(obj) == 0) {
        d->p1 = *pos;
        set_up_plane(obj, d, *pos);
    }
    d->p2 = *pos;
    show_preview(obj, d);
    return NqIntToWord(1);
}

void *enter(NqCLASS *cl, NqOBJ *obj, RoofLineData *d, void *p1, void *p2, const NqVECTOR *pos)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, (void *)pos);
    send(obj, NqIAM_UPDATESTATUS);
    if (pos && point_count(obj) == 1) { // the first click fixes the plane through it
        set_up_plane(obj, d, *pos);
        d->p1 = *pos;
    }
    if (!d->done) show_preview(obj, d);
    return answer;
}

// The roof's roof-lines level, made (undoably, through the layer) when the roof has none; NULL
// when it cannot be made.
NqOBJ *roof_lines_level(NqOBJ *layer, NqOBJ *roof)
{
    return nqwallia::target_level(layer, roof, NqRTC_ROOFLINES, true, "rooflines");
}

// The clicked points, moved onto the drawing plane, as a curve "roofline" in the roof's
// roof-lines level; with fewer than two points only the level is made.
void add_roof_line(NqOBJ *layer, NqOBJ *roof, const RoofLineData *d, const NqVECTOR *clicked, NqINT count)
{
    NqOBJ *lines = roof_lines_level(layer, roof);
    if (!lines || count < 2 || !clicked) return;
    std::vector<NqVECTOR> points(clicked, clicked + count);
    nqwallia::project_onto_plane(points.data(), count, d->plane);
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqRA_Name, "roofline", NqNUA_Order, NqIntToWord(2),
                                           NqNUA_Count, NqIntToWord(count), NqNUA_Points3, points.data(),
                                           NqPRIMA_HitInvisible, NqIntToWord(1), NqTAG_END);
    if (!curve) return;
    NqSetAttrs(curve, NqPRIMA_DrawOnlySelected, NqIntToWord(1), NqTAG_END);
    send(curve, NqPRIMM_NORMALIZESPACE);
    if (!NqSendMsgA3(layer, NqPLAYM_INSERTTO, lines, NULL, curve)) NqObjectDelete(curve);
}

// Whether two of the clicked points lie apart: a line runs between them.
bool spans_a_line(const NqVECTOR *points, NqINT count)
{
    for (NqINT i = 1; points && i < count; i++)
        if (VDist(&points[i], &points[0]) > 1e-8) return true;
    return false;
}

void *accept(NqCLASS *cl, NqOBJ *obj, RoofLineData *d, void *p1, void *p2, void *p3)
{
    if (d->done) return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3); // accepted already
    NqVECTOR *points = NULL;
    NqINT count = 0;
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIANPA_Points, &points, NqIANPA_PointCount, &count, NqIAA_Layer, &layer, NqTAG_END);
    d->done = 1;
    // Clicks on one spot make no line: nothing is made, not even an empty undo step.
    d->nothing = count >= 2 && !spans_a_line(points, count);
    send(obj, NqIAM_UPDATESTATUS);
    if (layer && !d->nothing) {
        nqwallia::UndoStep step(layer);
        NqOBJ *roof = step.first_selected();
        if (roof && NqObjectIsOfKind(roof, NqCLID_ROOF)) add_roof_line(layer, roof, d, points, count);
    }
    hide_preview(d);
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
}

// In a fixed plane the superclass snaps nothing of its own: the mapping snaps in the plane. The
// interactor keeps no other attributes.
const NqTAGNAME ia_attrs[] = {
    nqwallia::snapping_row<RoofLineData>(false),
    nqwallia::snapping_row<RoofLineData>(true),
    NqTAGNAME{},
};

const RoofLineData ia_defaults = [] {
    RoofLineData d = {};
    d.plane.up = NqVECTOR{0, 1, 0};
    return d;
}();

const NqATTRCLASS ia_class = {ia_attrs, &ia_defaults, "Roofline", nullptr, nullptr, nullptr};

// Back one click; the gadgets hear of it and the status is shown again.
void *undo(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    void *answer = NqDoSuperA3(cl, obj, NqIAM_UNDO, NULL, NULL, p3);
    NqTAG changed[] = {{NqIAM_UNDO, NULL}, {NqTAG_END, NULL}};
    send(obj, NqMM_CHANGED, changed);
    send(obj, NqIAM_UPDATESTATUS);
    return answer;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"Roofline"}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        return NqAttrCreate(cl, obj, p1, p2, named, &ia_class);
    }
    if (method == NqRM_COPY) return nqwallia::copy<RoofLineData>(cl, obj);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return nqwallia::class_message(&ia_reg, cl, obj, method, p1, p2, p3);
    RoofLineData *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: // the preview objects live on in the interactive layer only
        nqwallia::preview_remove(&d->pv);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return move(cl, obj, d, p1, p2, (const NqVECTOR *)p3);
    case NqIAM_ENTER: return enter(cl, obj, d, p1, p2, (const NqVECTOR *)p3);
    case NqIAM_ACCEPT: return accept(cl, obj, d, p1, p2, p3);
    case NqIAM_CANCEL: hide_preview(d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UNDO: return undo(cl, obj, p3);
    case NqIAM_REINIT:
        hide_preview(d);
        d->done = d->nothing = 0;
        d->axis_defined = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS:
        send(obj, NqIAM_STATUSMSG, NqClassRegText(&ia_reg, d->nothing ? E_NOTHING : d->done ? E_READY : E_START));
        return NqIntToWord(1);
    case NqIAM_MAP2DTO3D:
        return nqwallia::map_in_plane(cl, obj, (NqOBJ *)p1, (NqOBJ *)p2, (NqVCAMMSG *)p3, d->plane,
                                      d->axis_defined != 0);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaRoofLineClass(NqAPP *app)
{
    if (ia_reg.cl) return 1;
    if (!NqRegisterIaNpClass(app) || !NqRegisterRoofClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IANP,    NqCLID_IAROOFLINE,
                                   ia_dispatch,    (int)sizeof(RoofLineData),
                                   "s3iaroofline", "nqwall",
                                   texts,          E_COUNT,
                                   NULL,           NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
