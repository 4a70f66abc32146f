// The host's polygon (1648, "nqpolygon"): a primitive with a closed row of points and one
// selection byte per point, kept in its own instance data (the primitive's store keeps every
// other attribute). Its points are edited while its edit mode is not object mode; its handles
// (the points, by index) are selected one by one and the selected ones set from a vector.
#include "nqobj/nqpolygon.h"

#include <algorithm>
#include <vector>

#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqderived.h"
#include "nqobjprivate.h"
#include "nqraytr/nqraytrstandin.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqpersist.h"

using namespace nqobj;

namespace {

// A polygon keeps at least this many points: a delete that would leave fewer deletes nothing.
constexpr size_t MIN_POINTS = 3;

struct Shape {
    std::vector<NqVECTOR> points;
    std::vector<unsigned char> selected; // as many as points
};

struct PolygonData {
    Shape *shape;
};

NqCLASSREG polygon_reg;

// The most points a polygon keeps: a longer row is refused before it is allocated.
constexpr NqLONG kMaxSavedPoints = 1 << 24;

Shape *shape_of(NqCLASS *cl, NqOBJ *obj) { return ((PolygonData *)NqCL_IADDR(cl, obj))->shape; }

void announce(NqOBJ *obj, std::initializer_list<NqINT> tags)
{
    std::vector<NqTAG> changed;
    for (NqINT tag : tags) changed.push_back({tag, NULL});
    changed.push_back({NqTAG_END, NULL});
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed.data());
}

void resize(Shape *s, NqINT count)
{
    size_t n = count > 0 ? (size_t)count : 0;
    s->points.resize(n, NqVECTOR{0, 0, 0});
    s->selected.resize(n, 0);
}

int count_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = (NqINT)shape_of(cl, obj)->points.size();
    return 1;
}

int count_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    resize(shape_of(cl, obj), *(const NqINT *)v);
    return 1;
}

int points_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Shape *s = shape_of(cl, obj);
    *(NqVECTOR **)v = s->points.empty() ? NULL : s->points.data();
    return 1;
}

// The points given (the count's worth, checked) replace those held; the selection follows the
// count.
int points_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqATTRARRAY *given = (const NqATTRARRAY *)v;
    Shape *s = shape_of(cl, obj);
    resize(s, given->count);
    if (const NqVECTOR *p = (const NqVECTOR *)given->values) std::copy(p, p + s->points.size(), s->points.begin());
    return 1;
}

int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Shape *s = shape_of(cl, obj);
    *(unsigned char **)v = s->selected.empty() ? NULL : s->selected.data();
    return 1;
}

// One byte per point; none given leaves the selection.
int selection_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Shape *s = shape_of(cl, obj);
    if (const unsigned char *b = *(const unsigned char *const *)v)
        std::copy(b, b + s->selected.size(), s->selected.begin());
    return 1;
}

// The count is taken before the points and the selection of the same SET, wherever it stands.
const NqTAGNAME polygon_attrs[] = {
    NqAccess("Points", NqPOLYGONA_Points, NqTID_VECTOR, points_get, points_set)
        .flagged(NqTNF_ARRAY | NqTNF_PERPOINT)
        .counted(NqPOLYGONA_Count, 0, NqPRIMA_PointsSelection),
    NqAccess("Count", NqPOLYGONA_Count, NqTID_INTEGER, count_get, count_set).range(0, kMaxSavedPoints).refused(),
    NqListed("EditResolution", NqPRIMA_EditResolution, NqTID_INTEGER),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_BYTE, selection_get, selection_set)
        .flagged(NqTNF_ARRAY)
        .hidden(),
    NqAccess("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, count_get, nullptr).hidden(),
    NqTAGNAME{},
};

void polygon_init(NqCLASS *cl, NqOBJ *obj) { ((PolygonData *)NqCL_IADDR(cl, obj))->shape = new Shape; }

const NqATTRCLASS polygon_class = {polygon_attrs, nullptr, "Polygon", polygon_init, nullptr, nullptr};

NqINT selected_count(const Shape *s)
{
    return (NqINT)std::count_if(s->selected.begin(), s->selected.end(), [](unsigned char b) { return b != 0; });
}

NqINT deletable_count(const Shape *s)
{
    NqINT n = selected_count(s);
    return s->points.size() - (size_t)n >= MIN_POINTS ? n : 0;
}

bool editing(NqOBJ *obj)
{
    NqINT mode = NqEDITMODE_OBJECT;
    NqGetAttrs(obj, NqPRIMA_EditResolution, &mode, NqTAG_END);
    return mode != NqEDITMODE_OBJECT;
}

void *delete_selected(NqOBJ *obj, Shape *s)
{
    if (!deletable_count(s)) return NULL;
    Shape kept;
    for (size_t i = 0; i < s->points.size(); i++) {
        if (s->selected[i]) continue;
        kept.points.push_back(s->points[i]);
        kept.selected.push_back(0);
    }
    *s = std::move(kept);
    announce(obj, {NqPRIMM_DELSELECTEDPOINTS, NqPOLYGONA_Count, NqPOLYGONA_Points});
    return obj;
}

void *invert_selection(NqOBJ *obj, Shape *s)
{
    for (unsigned char &b : s->selected) b = !b;
    announce(obj, {NqPRIMA_PointsSelection});
    return obj;
}

void *select_handle(NqOBJ *obj, Shape *s, intptr_t index)
{
    if (index < 0 || (size_t)index >= s->selected.size()) return NULL; // names no point
    s->selected[(size_t)index] = 1;
    announce(obj, {NqPRIMM_SELECTHANDLE});
    return obj;
}

void *unselect_all(NqOBJ *obj, Shape *s)
{
    std::fill(s->selected.begin(), s->selected.end(), 0);
    announce(obj, {NqPRIMM_UNSELECTALLHANDLES});
    return obj;
}

// The components a mask names: bits 0 to 2 for x, y and z, none of them set for all three.
// Higher bits name no component.
unsigned mask_components(intptr_t mask)
{
    constexpr unsigned ALL = 7;
    return mask == 0 ? ALL : (unsigned)(mask & ALL);
}

void *set_selected_points(NqOBJ *obj, Shape *s, intptr_t mask, const NqVECTGVAL *v)
{
    const unsigned components = mask_components(mask);
    if (!v || !components || !selected_count(s)) return NULL;
    NqHostJournalChange(obj, NqPOLYGONA_Points);
    const NqFLOAT given[3] = {v->value.r, v->value.s, v->value.t};
    for (size_t i = 0; i < s->points.size(); i++) {
        if (!s->selected[i]) continue;
        NqFLOAT *p[3] = {&s->points[i].r, &s->points[i].s, &s->points[i].t};
        for (int c = 0; c < 3; c++)
            if (components & (1u << c)) *p[c] = v->relative[c] ? *p[c] + given[c] : given[c];
    }
    announce(obj, {NqPRIMM_SETSELECTEDPOINTS, NqPOLYGONA_Points});
    return obj;
}

// A polygon shows its ring, a polyhedron the ring, the ring moved by its extrusion (the point
// over the first one) and the sides between them; 0 for a subclass that shows something else.
bool render_rings(NqOBJ *obj, const Shape *s, const NqTAG *tags, void **answer)
{
    std::vector<int> ring(s->points.size());
    for (size_t i = 0; i < ring.size(); i++) ring[i] = (int)i;
    if (NqObjectIsOfKind(obj, NqCLID_POLYGON) == 1) {
        *answer = NqHostRenderRings(obj, tags, s->points, {ring}) ? (void *)1 : NULL;
        return true;
    }
    if (NqObjectIsOfKind(obj, NqCLID_POLYHEDRON) != 1 || s->points.empty()) return false;
    NqVECTOR top = s->points[0];
    NqGetAttrs(obj, NqPOLYHEDRONA_Extrusion, &top, NqTAG_END);
    const NqVECTOR lift = {top.r - s->points[0].r, top.s - s->points[0].s, top.t - s->points[0].t};
    std::vector<NqVECTOR> points = s->points;
    const int n = (int)ring.size();
    for (int i = 0; i < n; i++)
        points.push_back({s->points[i].r + lift.r, s->points[i].s + lift.s, s->points[i].t + lift.t});
    std::vector<std::vector<int>> rings = {ring, {}};
    for (int i = 0; i < n; i++) {
        rings[1].push_back(n + i);
        rings.push_back({i, (i + 1) % n, n + (i + 1) % n, n + i});
    }
    *answer = NqHostRenderRings(obj, tags, points, rings) ? (void *)1 : NULL;
    return true;
}

// ---- the record: the number of points, then each point ----

// Version 1 of the record has the fields below; version 0 had none.
constexpr int kPolygonVersion = 1;

void *polygon_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "nqpolygon: NqRM_WRITE without a file object");
    if (!NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const Shape *s = shape_of(cl, obj);
    if (!NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord((intptr_t)s->points.size()))) return NULL;
    for (const NqVECTOR &p : s->points)
        for (NqFLOAT v : {p.r, p.s, p.t})
            if (!NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v)) return NULL;
    return NqIntToWord(1);
}

void *polygon_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nullptr;
    const int version = read_start(cl, obj, p1, p2, tags, NqCLID_POLYGON, kPolygonVersion, "nqpolygon", &file);
    if (version < 0) return NULL;
    if (version == 0) return NqIntToWord(1); // written before the polygon kept its points
    NqLONG count = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &count)) return NULL;
    if (count < 0 || count > kMaxSavedPoints || !NqFileHolds(file, count, 3 * sizeof(NqFLOAT)))
        NqFAIL(NULL, "nqpolygon: a record with %d points is corrupt", (int)count);
    Shape read;
    read.points.resize((size_t)count);
    read.selected.assign((size_t)count, 0);
    for (NqVECTOR &p : read.points)
        for (NqFLOAT *v : {&p.r, &p.s, &p.t})
            if (!NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v)) return NULL;
    *shape_of(cl, obj) = std::move(read); // nothing changes before the whole record was read
    return NqIntToWord(1);
}

void *polygon_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Class messages come with a class object: this class or a subclass, which has no shape.
    const bool instance = !is_class_object(obj);
    // While the superclasses create the object, before it has a shape, they answer.
    if (instance && !shape_of(cl, obj)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&polygon_reg);
    if (method == NqRM_CREATE) {
        std::vector<NqTAG> tags = counts_first((NqTAG *)p3, {NqPOLYGONA_Count});
        return NqAttrCreate(cl, obj, p1, p2, tags.data(), &polygon_class);
    }
    if (method == NqRM_SET && instance)
        return set_counts_first(cl, obj, (NqTAG *)p3, {NqPOLYGONA_Count}, &polygon_class);
    if (method == NqRM_COPY) {
        // The copy has points of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &polygon_class);
        if (c) ((PolygonData *)NqCL_IADDR(cl, c))->shape = new Shape(*shape_of(cl, obj));
        return c;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &polygon_class, &answer)) return answer;
    if (!instance) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    Shape *s = shape_of(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        delete s;
        ((PolygonData *)NqCL_IADDR(cl, obj))->shape = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return polygon_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return polygon_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_EDITING: return NqIntToWord(editing(obj));
    case NqPRIMM_SELECTCOUNT: return NqIntToWord(selected_count(s));
    case NqPRIMM_DELETABLESELECTCOUNT: return NqIntToWord(deletable_count(s));
    case NqPRIMM_INVERTHANDLES: return invert_selection(obj, s);
    case NqPLAYM_DELETECONDITIONAL: return delete_selected(obj, s);
    case NqPRIMM_SELECTHANDLE: return select_handle(obj, s, (intptr_t)p1);
    case NqPRIMM_UNSELECTALLHANDLES: return unselect_all(obj, s);
    case NqPRIMM_SETSELECTEDPOINTS: return set_selected_points(obj, s, (intptr_t)p1, (const NqVECTGVAL *)p2);
    case NqPRIMM_RENDER: {
        void *answer;
        return render_rings(obj, s, (NqTAG *)p3, &answer) ? answer : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterPolygonObjectClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(kPolygonVersion)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PRIMITIVE,
                                   NqCLID_POLYGON,
                                   polygon_dispatch,
                                   (int)sizeof(PolygonData),
                                   "nqpolygon",
                                   "nqobj",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterPrimitiveClass(app) && NqClassRegister(app, &def, &polygon_reg);
}
