// The write and refresh functions the property gadgets use: writes go to every
// selected object of an object layer through its journal (one undo step per call
// unless the caller opened a bracket); refreshes show the selection's common value
// in a widget and mark the widget when the selected objects differ.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "nqlayerprivate.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqeditmode.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqobjstandin.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqshapemap.h"
#include "nqobj/nqskeleton.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqwriteguard.h"

using namespace nqlayer;

namespace {

// The selected objects of the layer, copied under its lock (a write may change the
// selection while the copy is walked).
std::vector<NqOBJ *> selection_copy(NqOBJ *model)
{
    std::vector<NqOBJ *> out;
    NqOBJ *list = select_list_of(model);
    if (!list) return out;
    NqSendMsgA(model, NqOLAYM_LOCKSHARED, NULL);
    if (std::vector<NqOBJ *> *v = selection_of(list)) out = *v;
    NqSendMsgA(model, NqOLAYM_RELEASE, NULL);
    return out;
}

// Runs `write` for every selected object inside one undo bracket; the layer announces the
// attribute once afterwards.
template <typename F>
int for_selected(NqOBJ *model, NqINT attribute, F write)
{
    if (!select_list_of(model)) return 0;
    std::vector<NqOBJ *> sel = selection_copy(model);
    WriteScope scope(model, attribute);
    NqSendMsgA(model, NqOLAYM_BEGINATOMARYUNDO, NULL);
    journal_reserve(model, sel.size());
    for (NqOBJ *o : sel) write(o);
    NqSendMsgA(model, NqOLAYM_ENDATOMARYUNDO, NULL);
    if (!sel.empty()) scope.wrote();
    return (int)sel.size();
}

void set_recursive(NqOBJ *model, NqOBJ *obj, NqINT attribute, NqINT value)
{
    journal_set(model, obj, attribute, NqIntToWord(value));
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    for (int i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA(obj, NqLEVM_GETSUBBYORDNUM, NqIntToWord(i));
        if (!child) break;
        set_recursive(model, child, attribute, value);
    }
}

NqINT get_int(NqOBJ *obj, NqINT attribute)
{
    NqINT v = 0;
    NqGetAttrs(obj, attribute, &v, NqTAG_END);
    return v;
}

NqFLOAT get_float(NqOBJ *obj, NqINT attribute)
{
    NqFLOAT v = 0;
    NqGetAttrs(obj, attribute, &v, NqTAG_END);
    return v;
}

NqVECTOR get_vector(NqOBJ *obj, NqINT attribute)
{
    NqVECTOR v = {0, 0, 0};
    NqGetAttrs(obj, attribute, &v, NqTAG_END);
    return v;
}

// A colour is kept as three values in a vector attribute.
NqFLOATCOLOR3 get_color3(NqOBJ *obj, NqINT attribute)
{
    NqVECTOR v = get_vector(obj, attribute);
    return NqFLOATCOLOR3{v.r, v.s, v.t};
}

bool operator==(const NqFLOATCOLOR3 &a, const NqFLOATCOLOR3 &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::string get_string(NqOBJ *obj, NqINT attribute)
{
    const char *s = nullptr;
    NqGetAttrs(obj, attribute, &s, NqTAG_END);
    return s ? s : "";
}

// The common value of `get` over the list: the first object's, with *conflict set
// when another differs. False for a NULL or empty list.
template <typename T, typename Get>
bool common_value(NqOBJ *list, Get get, T *value, bool *conflict)
{
    *conflict = false;
    // The list is looked up once; each object is taken by its index while the list still has
    // it (a read that changes the selection ends the walk where it ends).
    std::vector<NqOBJ *> *objects = selection_of(list);
    const size_t n = objects ? objects->size() : 0;
    if (n == 0) return false;
    *value = get((*objects)[0]);
    for (size_t i = 1; i < n; i++)
        if (!(get(i < objects->size() ? (*objects)[i] : nullptr) == *value)) *conflict = true;
    return true;
}

const char *class_name(NqOBJ *obj)
{
    NqCLASS *cl = obj ? ((NqOBJECT *)obj)->nqclass : nullptr;
    return cl && cl->object.name ? cl->object.name : "";
}

} // namespace

int NqOWuSetInt(NqOBJ *model, NqINT attribute, NqINT value)
{
    return for_selected(model, attribute, [&](NqOBJ *o) { journal_set(model, o, attribute, NqIntToWord(value)); });
}

int NqOWuSetIntRecursive(NqOBJ *model, NqINT attribute, NqINT value)
{
    return for_selected(model, attribute, [&](NqOBJ *o) { set_recursive(model, o, attribute, value); });
}

int NqOWuStepInt(NqOBJ *model, NqINT attribute, NqINT step, NqINT lowest)
{
    return for_selected(model, attribute, [&](NqOBJ *o) {
        long long v = (long long)get_int(o, attribute) + step;
        if (v < lowest) v = lowest;
        if (v > INT32_MAX) v = INT32_MAX;
        journal_set(model, o, attribute, NqIntToWord((NqINT)v));
    });
}

int NqOWuSetFloat(NqOBJ *model, NqINT attribute, const NqFLOATGVAL *v)
{
    if (!v) return 0;
    int kept = 0;
    for_selected(model, attribute, [&](NqOBJ *o) {
        NqFLOAT f = v->relative ? get_float(o, attribute) + v->f : v->f;
        journal_set(model, o, attribute, &f);
        // Counted when the object reads back what was written: a class without the attribute,
        // or one that refused the value, kept nothing.
        NqFLOAT back = NAN;
        NqGetAttrs(o, attribute, &back, NqTAG_END);
        if (back == f) kept++;
    });
    return kept;
}

int NqOWuSetVector(NqOBJ *model, NqINT attribute, const NqVECTGVAL *v)
{
    if (!v) return 0;
    return for_selected(model, attribute, [&](NqOBJ *o) {
        NqVECTOR now = get_vector(o, attribute);
        NqVECTOR out = v->value;
        if (v->relative[0]) out.r += now.r;
        if (v->relative[1]) out.s += now.s;
        if (v->relative[2]) out.t += now.t;
        journal_set(model, o, attribute, &out);
    });
}

int NqOWuSetColor3(NqOBJ *model, NqINT attribute, const NqFLOATCOLOR3 *c)
{
    if (!c) return 0;
    const NqVECTOR v = {c->red, c->green, c->blue};
    return for_selected(model, attribute, [&](NqOBJ *o) { journal_set(model, o, attribute, (void *)&v); });
}

int NqOWuSetString(NqOBJ *model, NqINT attribute, const char *text)
{
    std::string copy = text ? text : ""; // the caller's text may be one of the values replaced
    return for_selected(model, attribute, [&](NqOBJ *o) { journal_set(model, o, attribute, (void *)copy.c_str()); });
}

NqINT NqOWuGetIntVal(NqOBJ *list, NqINT attribute, NqINT *conflict, NqINT fallback)
{
    NqINT value = fallback;
    bool differ = false;
    if (!common_value(
            list, [&](NqOBJ *o) { return get_int(o, attribute); }, &value, &differ))
        value = fallback;
    if (conflict) *conflict = differ ? 1 : 0;
    return value;
}

namespace {

// Shows the selection's common integer in the widget; false when nothing could be shown.
bool show_int(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute, bool *conflict)
{
    NqINT value;
    if (!widget || !common_value(
                       list, [&](NqOBJ *o) { return get_int(o, attribute); }, &value, conflict))
        return false;
    NqSetAttrs(widget, widget_attribute, NqIntToWord(value), NqGA_Conflict, NqIntToWord(*conflict), NqTAG_END);
    return true;
}

} // namespace

int NqOWuSetIntGad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute)
{
    bool conflict = false;
    return show_int(list, widget, attribute, widget_attribute, &conflict) && !conflict ? 0 : 1;
}

int NqOWuSetTextIntGad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute)
{
    NqINT value;
    bool conflict;
    if (!widget || !common_value(
                       list, [&](NqOBJ *o) { return get_int(o, attribute); }, &value, &conflict))
        return 0;
    char text[16];
    snprintf(text, sizeof text, "%d", (int)value);
    NqSetAttrs(widget, widget_attribute, text, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}

int NqOWuSetStringGad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute)
{
    std::string value;
    bool conflict;
    if (!widget || !common_value(
                       list, [&](NqOBJ *o) { return get_string(o, attribute); }, &value, &conflict))
        return 0;
    NqSetAttrs(widget, widget_attribute, value.c_str(), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}

// Shows the common float value of the selection in the widget's value attribute `value_tag`.
static int set_float_gad(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT value_tag)
{
    NqFLOAT value;
    bool conflict;
    if (!widget || !common_value(
                       list, [&](NqOBJ *o) { return get_float(o, attribute); }, &value, &conflict))
        return 0;
    NqSetAttrs(widget, value_tag, &value, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}

int NqOWuSetFloatGad(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    return set_float_gad(list, widget, attribute, NqFLGA_Float);
}

int NqOWuSetChannelValueGad(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    return set_float_gad(list, widget, attribute, NqCHVALGA_Value);
}

int NqOWuSetVectorGad(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    int n = NqSelectListCount(list);
    if (!widget || n == 0) return 0;
    NqVECTOR first = get_vector(NqSelectListGet(list, 0), attribute);
    bool cx = false, cy = false, cz = false;
    for (int i = 1; i < n; i++) {
        NqVECTOR v = get_vector(NqSelectListGet(list, i), attribute);
        cx = cx || v.r != first.r;
        cy = cy || v.s != first.s;
        cz = cz || v.t != first.t;
    }
    NqSetAttrs(widget, NqVCGA_Vector, &first, NqVCGA_ConflictX, NqIntToWord(cx), NqVCGA_ConflictY, NqIntToWord(cy),
               NqVCGA_ConflictZ, NqIntToWord(cz), NqGA_Conflict, NqIntToWord(cx || cy || cz), NqTAG_END);
    return 1;
}

int NqOWuSetColor3Gad(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    NqFLOATCOLOR3 value;
    bool conflict;
    if (!widget || !common_value(
                       list, [&](NqOBJ *o) { return get_color3(o, attribute); }, &value, &conflict))
        return 0;
    NqSetAttrs(widget, NqCOLGADA_Color, &value, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}

int NqOWuSetKnotGad(NqOBJ *list, NqOBJ *knotgad, NqINT attribute, NqINT count_attribute)
{
    NqOBJ *first = NqSelectListGet(list, 0);
    if (!knotgad || !first) return 0;
    NqINT count = get_int(first, count_attribute);
    NqFLOAT *knots = nullptr;
    NqGetAttrs(first, attribute, &knots, NqTAG_END);
    if (count < 0 || !knots) count = 0;
    NqSendMsgA3(knotgad, NqKGM_SETKNOTS, NqIntToWord(count), NULL, count ? knots : NULL);
    return 1;
}

int NqOWuSetClassnameGad(NqOBJ *list, NqOBJ *text)
{
    if (!text) return 0;
    std::string name;
    bool conflict = false;
    if (!common_value(
            list, [&](NqOBJ *o) { return std::string(class_name(o)); }, &name, &conflict))
        name = "";
    NqSetAttrs(text, NqGTA_Text, name.c_str(), NqTAG_END);
    return 1;
}

void NqLocaleStringArray(char **labels, NqLOCALE *table, int count)
{
    if (!labels || !table) return;
    for (int i = 0; i < count; i++) {
        intptr_t entry = (intptr_t)labels[i];
        labels[i] = entry >= 0 ? table[entry].value : (char *)"";
    }
}

NqBOOL NqOWuAllAreOfTrueKind(NqOBJ *list, NqCLID clid)
{
    std::vector<NqOBJ *> *objects = selection_of(list);
    if (!objects || objects->empty()) return 0;
    for (NqOBJ *o : *objects)
        if (!o || ((NqOBJECT *)o)->clid != clid) return 0;
    return 1;
}

NqBOOL NqOWuAllAreOfKind(NqOBJ *list, NqCLID clid)
{
    std::vector<NqOBJ *> *objects = selection_of(list);
    if (!objects || objects->empty()) return 0;
    for (NqOBJ *o : *objects)
        if (!o || !NqObjectIsOfKind(o, clid)) return 0;
    return 1;
}

void NqLocaleStructArray(void *array, NqLOCALE *table, int count, int size, int offset)
{
    for (int i = 0; array && table && i < count; i++) {
        char **text = (char **)((char *)array + (size_t)i * (size_t)size + (size_t)offset);
        intptr_t entry = (intptr_t)*text;
        *text = entry >= 0 ? table[entry].value : (char *)"";
    }
}

// Announced as the change of edit mode, which the tool bars with an edit-mode gadget watch.
int NqOWuSetEditResolution(NqOBJ *model, int mode)
{
    return for_selected(model, NqPRIMM_SETEDIT,
                        [&](NqOBJ *o) { journal_set(model, o, NqPRIMA_EditResolution, NqIntToWord(mode)); });
}

int NqOWuSetEditModeGad(NqOBJ *list, NqOBJ *gadget)
{
    bool conflict = false;
    return show_int(list, gadget, NqPRIMA_EditResolution, NqEMGA_Mode, &conflict);
}

// ---- the services the primitive pages call ----

namespace {

int write_typed(NqOBJ *model, NqINT attribute, void *value, int type)
{
    switch (type) {
    case NqMCTP_INT: return NqOWuSetInt(model, attribute, (NqINT)NqWordToInt(value));
    case NqMCTP_FLOAT: return NqOWuSetFloat(model, attribute, (const NqFLOATGVAL *)value);
    case NqMCTP_STRING: return NqOWuSetString(model, attribute, (const char *)value);
    case NqMCTP_VECTOR: return NqOWuSetVector(model, attribute, (const NqVECTGVAL *)value);
    case NqMCTP_COLOR3: return NqOWuSetColor3(model, attribute, (const NqFLOATCOLOR3 *)value);
    default: return 0;
    }
}

// The select list's shared lock while a refresh reads the selection (nothing for a NULL list).
class SharedListLock {
  public:
    explicit SharedListLock(NqOBJ *list) : list_(list && selection_of(list) ? list : nullptr)
    {
        if (list_) NqSendMsgA(list_, NqSLIM_LOCKSHARED, NULL);
    }
    ~SharedListLock()
    {
        if (list_) NqSendMsgA(list_, NqSLIM_RELEASE, NULL);
    }
    SharedListLock(const SharedListLock &) = delete;
    SharedListLock &operator=(const SharedListLock &) = delete;

  private:
    NqOBJ *list_;
};

// The objects whose selected points the refreshes show, and where each keeps its points.
enum PointKind { NO_POINTS, POLYGON_POINTS, GRID_POINTS, CURVE_POINTS, TRISET_POINTS, SUBDIV_POINTS };

PointKind point_kind(NqOBJ *obj)
{
    if (NqObjectIsOfKind(obj, NqCLID_POLYGON)) return POLYGON_POINTS;
    if (NqObjectIsOfKind(obj, NqCLID_TRISET)) return TRISET_POINTS;
    if (NqObjectIsOfKind(obj, NqCLID_SUBDIVISION)) return SUBDIV_POINTS;
    if (NqObjectIsOfKind(obj, NqCLID_MESHMAPPING) || NqObjectIsOfKind(obj, NqCLID_NUMESH)) return GRID_POINTS;
    if (NqObjectIsOfKind(obj, NqCLID_NURBS)) return CURVE_POINTS;
    return NO_POINTS;
}

// The first selected point of a polygon, triangle set or subdivision surface (weight 1), a mesh
// mapping or NURBS mesh (grid points of four values) or a NURBS curve (four values per point);
// false when it has none.
bool first_selected_point(NqOBJ *obj, int *index, NqVECTOR4 *at)
{
    NqINT count = 0;
    const NqVECTOR *points = nullptr;
    const NqFLOAT *values = nullptr; // four per point: x, y, z, weight
    const unsigned char *selected = nullptr;
    switch (point_kind(obj)) {
    case POLYGON_POINTS:
        NqGetAttrs(obj, NqPOLYGONA_Count, &count, NqPOLYGONA_Points, &points, NqPRIMA_PointsSelection, &selected,
                   NqTAG_END);
        break;
    case GRID_POINTS:
        if (NqObjectIsOfKind(obj, NqCLID_NUMESH)) {
            NqINT u = 0, v = 0;
            NqGetAttrs(obj, NqNUMA_CountU, &u, NqNUMA_CountV, &v, NqTAG_END);
            count = u > 0 && v > 0 ? u * v : 0;
        } else {
            NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqTAG_END);
        }
        NqGetAttrs(obj, NqNUMA_Points, &values, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        break;
    case CURVE_POINTS:
        NqGetAttrs(obj, NqNUA_Count, &count, NqNUA_Points, &values, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        break;
    case TRISET_POINTS:
        NqGetAttrs(obj, NqTRISA_PointCount, &count, NqTRISA_Points, &points, NqTRISA_SelectedVertices, &selected,
                   NqTAG_END);
        break;
    case SUBDIV_POINTS:
        NqGetAttrs(obj, NqSUBDIVA_PointCount, &count, NqSUBDIVA_Points, &points, NqSUBDIVA_SelectedVertices, &selected,
                   NqTAG_END);
        break;
    case NO_POINTS: return false;
    }
    for (NqINT i = 0; (points || values) && selected && i < count; i++)
        if (selected[i]) {
            *index = (int)i;
            *at = points ? NqVECTOR4{points[i].r, points[i].s, points[i].t, 1}
                         : NqVECTOR4{values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]};
            return true;
        }
    return false;
}

bool same_point(const NqVECTOR4 &a, const NqVECTOR4 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace

namespace {

struct TypedWrite {
    NqOBJ *model;
    NqINT attribute;
    void *value;
    int type;
};

int guarded_typed_write(void *context)
{
    const TypedWrite &w = *(const TypedWrite *)context;
    return write_typed(w.model, w.attribute, w.value, w.type);
}

// What a value of type `type` is to the write guard: an int that keeps a bracket is a slider's level.
int guard_kind(int type)
{
    switch (type) {
    case NqMCTP_FLOAT: return NqWGK_FLOAT;
    case NqMCTP_VECTOR: return NqWGK_VECTOR;
    case NqMCTP_COLOR3: return NqWGK_COLOR;
    case NqMCTP_INT: return NqWGK_LEVEL;
    default: return NqWGK_RECORD;
    }
}

} // namespace

int NqSetModelAttributeFromGadgetEvent(NqOBJ *object, NqOBJ *model, const char *, NqINT attribute, void *value,
                                       int type, int event, int flag, NqINT *undo_active)
{
    // A panel of one object (a render output's settings) edits that object alone.
    if (object) {
        if (type != NqMCTP_INT && type != NqMCTP_STRING) return 0;
        NqSetAttrs(object, attribute, value, NqTAG_END);
        return 1;
    }
    if (!model) return 0;
    if (!flag || !undo_active) return write_typed(model, attribute, value, type);
    // A drag: the write guard keeps the bracket and writes only what the event changes.
    TypedWrite w = {model, attribute, value, type};
    return NqWriteGuardEvent(undo_active, model, event, guard_kind(type), value, guarded_typed_write, &w);
}

namespace {

// The first selected point among the selected objects of the kinds `fits` accepts, compared
// with every other such object's (a disagreement in its index or in `same`) as a conflict.
template <typename Fits, typename Same>
bool find_selected_point(NqOBJ *list, Fits fits, Same same, int *index, NqVECTOR4 *at, bool *conflict)
{
    int first_index = -1;
    NqVECTOR4 first_at = {0, 0, 0, 1};
    bool seen = false;
    *index = -1;
    *at = NqVECTOR4{0, 0, 0, 1};
    *conflict = false;
    std::vector<NqOBJ *> *objects = selection_of(list);
    for (NqOBJ *obj : objects ? *objects : std::vector<NqOBJ *>()) {
        if (!obj || !fits(obj)) continue;
        int own = -1;
        NqVECTOR4 there = {0, 0, 0, 1};
        first_selected_point(obj, &own, &there);
        if (!seen) {
            seen = true;
            first_index = own;
            first_at = there;
        } else if (own != first_index || !same(there, first_at)) {
            *conflict = true;
        }
        if (*index < 0 && own >= 0) {
            *index = own;
            *at = there;
        }
    }
    return *index >= 0;
}

} // namespace

int NqOWuSetSelectedPoints(NqOBJ *list, NqOBJ *index_widget, NqOBJ *position_widget, NqVECTOR4 *point, int *which)
{
    int index;
    NqVECTOR4 at;
    bool conflict;
    find_selected_point(
        list, [](NqOBJ *o) { return point_kind(o) != NO_POINTS; }, same_point, &index, &at, &conflict);
    const NqVECTOR position = {at.x, at.y, at.z};
    if (point) *point = NqVECTOR4{at.x, at.y, at.z, 1};
    if (which) *which = index;
    if (index_widget)
        NqSetAttrs(index_widget, NqGIA_Number, NqIntToWord(index), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    if (position_widget)
        NqSetAttrs(position_widget, NqVCGA_Vector, &position, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return index >= 0;
}

int NqOWuSetSelectedWeights(NqOBJ *list, NqOBJ *index_widget, NqOBJ *weight_widget, double *weight, int *which)
{
    SharedListLock locked(list);
    // Polygons keep no weights: only the objects with weighted points take part.
    int index;
    NqVECTOR4 at;
    bool conflict;
    find_selected_point(
        list, [](NqOBJ *o) { return point_kind(o) == GRID_POINTS || point_kind(o) == CURVE_POINTS; },
        [](const NqVECTOR4 &a, const NqVECTOR4 &b) { return a.w == b.w; }, &index, &at, &conflict);
    NqFLOAT w = index >= 0 ? at.w : 1;
    if (weight) *weight = w;
    if (which) *which = index;
    if (index_widget)
        NqSetAttrs(index_widget, NqGIA_Number, NqIntToWord(index), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    if (weight_widget)
        NqSetAttrs(weight_widget, NqFLGA_Float, &w, NqGA_Conflict, NqIntToWord(conflict || index < 0), NqTAG_END);
    return index >= 0;
}

int NqOWuSetSelectedJoints(NqOBJ *list, NqOBJ *cycle, NqOBJ *editor, int *which)
{
    SharedListLock locked(list);
    int index = -1;
    bool seen = false, conflict = false;
    std::vector<NqOBJ *> *objects = selection_of(list);
    for (NqOBJ *obj : objects ? *objects : std::vector<NqOBJ *>()) {
        if (!obj || !NqObjectIsOfKind(obj, NqCLID_SKELETON)) continue;
        NqINT count = 0;
        const unsigned char *selected = nullptr;
        NqGetAttrs(obj, NqPRIMA_PointCount, &count, NqPRIMA_PointsSelection, &selected, NqTAG_END);
        int own = -1;
        for (NqINT i = 0; selected && i < count && own < 0; i++)
            if (selected[i]) own = (int)i;
        if (!seen) {
            seen = true;
            index = own;
        } else if (own != index) {
            conflict = true;
            if (index < 0) index = own; // the first skeleton that has a selected joint gives it
        }
    }
    if (which) *which = index;
    if (cycle) {
        if (index >= 0)
            NqSetAttrs(cycle, NqMXGA_Active, NqIntToWord(index), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
        else
            NqSetAttrs(cycle, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
    }
    if (editor)
        NqSetAttrs(editor, NqGA_Disabled, NqIntToWord(index < 0), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return index >= 0;
}

// ---- two-value fields, time fields, mapped positions and flags ----

namespace {

// The two values of a two-float attribute. Read through a buffer of three, so that a vector
// attribute (which writes three values) serves as well.
struct Float2 {
    NqFLOAT u = 0, v = 0;
    bool operator==(const Float2 &o) const { return u == o.u && v == o.v; }
};

Float2 get_float2(NqOBJ *obj, NqINT attribute)
{
    NqFLOAT both[3] = {0, 0, 0};
    NqGetAttrs(obj, attribute, both, NqTAG_END);
    return Float2{both[0], both[1]};
}

} // namespace

int NqOWuSetFloat2(NqOBJ *model, NqINT attribute, const NqFLOATGVAL v[2])
{
    if (!v) return 0;
    return for_selected(model, attribute, [&](NqOBJ *o) {
        const Float2 now = get_float2(o, attribute);
        NqFLOAT both[3] = {v[0].relative ? now.u + v[0].f : v[0].f, v[1].relative ? now.v + v[1].f : v[1].f, 0};
        journal_set(model, o, attribute, both);
    });
}

int NqOWuSetFloat2Gad(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    SharedListLock locked(list);
    Float2 value;
    bool conflict;
    if (!widget || !common_value(
                       list, [&](NqOBJ *o) { return get_float2(o, attribute); }, &value, &conflict))
        return 0;
    NqSetAttrs(widget, NqFLGA_Float, &value.u, NqFLGA_Float2, &value.v, NqGA_Conflict, NqIntToWord(conflict),
               NqTAG_END);
    return 1;
}

int NqOWuSetTimeGad(NqOBJ *list, NqOBJ *widget, NqINT attribute)
{
    SharedListLock locked(list);
    return set_float_gad(list, widget, attribute, NqTIMEGA_Seconds);
}

int NqOWuSetIntGadMap(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute, const int *map)
{
    SharedListLock locked(list);
    NqINT value;
    bool conflict;
    if (!widget || !map ||
        !common_value(
            list, [&](NqOBJ *o) { return get_int(o, attribute); }, &value, &conflict))
        return 0;
    int position = -1;
    for (int i = 0; map[i] != NqOWU_MAPEND && position < 0; i++)
        if (map[i] == value) position = i;
    if (position < 0) { // no position stands for the value: shown as a conflict, the position kept
        NqSetAttrs(widget, NqGA_Conflict, NqIntToWord(1), NqTAG_END);
        return 0;
    }
    NqSetAttrs(widget, widget_attribute, NqIntToWord(position), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}

int NqOWuSetFlagGadGeneral(NqOBJ *list, NqOBJ *checkbox, NqINT attribute, NqINT flag)
{
    SharedListLock locked(list);
    bool checked, conflict;
    if (!checkbox || !common_value(
                         list, [&](NqOBJ *o) { return (get_int(o, attribute) & flag) == flag; }, &checked, &conflict))
        return 0;
    NqSetAttrs(checkbox, NqGCBA_Checked, NqIntToWord(checked), NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}

int NqOWuSetFloatGadEx(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute)
{
    SharedListLock locked(list);
    return set_float_gad(list, widget, attribute, widget_attribute ? widget_attribute : NqFLGA_Float);
}

int NqOWuSetTimeGadEx(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute)
{
    SharedListLock locked(list);
    return set_float_gad(list, widget, attribute, widget_attribute ? widget_attribute : NqTIMEGA_Seconds);
}

int NqOWuSetVectorGadEx(NqOBJ *list, NqOBJ *widget, NqINT attribute, NqINT widget_attribute)
{
    SharedListLock locked(list);
    if (!widget_attribute || widget_attribute == NqVCGA_Vector) return NqOWuSetVectorGad(list, widget, attribute);
    const int n = NqSelectListCount(list);
    if (!widget || n == 0) return 0;
    const NqVECTOR first = get_vector(NqSelectListGet(list, 0), attribute);
    bool conflict = false;
    for (int i = 1; i < n; i++) {
        const NqVECTOR v = get_vector(NqSelectListGet(list, i), attribute);
        conflict = conflict || v.r != first.r || v.s != first.s || v.t != first.t;
    }
    NqSetAttrs(widget, widget_attribute, &first, NqGA_Conflict, NqIntToWord(conflict), NqTAG_END);
    return 1;
}
