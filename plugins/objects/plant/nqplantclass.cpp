// What the plant classes share: icons, numbered names, class release, and the attribute engine
// of the branch and leaf definitions (set with its clamps and announcements, get, the clamps of
// the file reader, reset, the curves and their records).
#include "nqplantclass.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"

namespace nqplant {

NqOBJ *ClassIcon::get(const void *const *data)
{
    if (!icon) {
        icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, data, NqICONA_Width, NqIntToWord(size),
                                       NqICONA_Height, NqIntToWord(size), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
        if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
    }
    return icon;
}

void ClassIcon::release()
{
    if (icon && NqClassFind(NqCLID_ICON)) NqSendMsgA(icon, NqRM_UNREF, NULL);
    icon = NULL;
}

NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    NqTAG named[] = {{NqRA_Name, name}, {p3 ? NqTAG_MORE : NqTAG_END, p3}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
}

bool class_release_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, ClassIcon &icon,
                          NqCLASSREG *reg, void **answer)
{
    if ((NqOBJ *)cl != obj) return false;
    switch (method) {
    case NqRCM_FREECLASS:
        icon.release();
        NqClassRegFree(reg);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        *answer = NULL;
        return true;
    case NqRCM_FREECACHE:
        icon.release();
        *answer = (void *)1;
        return true;
    default: return false;
    }
}

NqOBJ *file_of(NqTAG *tags, const char *what)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) NqFAIL(NULL, "%s: a record without a file object", what);
    return file;
}

// ---- the attribute engine ----

void build_table(ClassAttrs &ca)
{
    if (!ca.table.empty()) return;
    for (int i = 0; i < ca.count; i++) {
        const AttrDef &a = ca.attrs[i];
        if (!a.pubname) continue;
        NqSIZE instance = 0;
        if (a.kind == K_VALUE && (a.store == S_FLOAT || a.store == S_VECTOR || a.store == S_COLOR))
            instance = a.offset + 1; // the record's field has the public type's layout
        NqTAGNAME d = NqTagDescr(a.pubname, a.tag, a.type, a.flags, instance);
        d.subtype = a.subtype;
        d.arraysize_tag = a.count_tag;
        d.itemsize_tag = a.size_tag;
        ca.table.push_back(d);
    }
    ca.table.push_back(NqTAGNAME{});
}

const AttrDef *find_attr(const ClassAttrs &ca, NqINT tag)
{
    for (int i = 0; i < ca.count; i++)
        if (ca.attrs[i].tag == tag) return &ca.attrs[i];
    return NULL;
}

namespace {

NqOBJ **curve_field(const ClassAttrs &ca, void *record, int curve)
{
    return (NqOBJ **)((char *)record + ca.curves[curve].offset);
}

NqFLOAT clamp(const AttrDef &a, NqFLOAT v)
{
    if (!a.bounded) return v;
    return v > a.hi ? a.hi : v < a.lo ? a.lo : v; // NaN passes both (and is refused before)
}

const NqINT curve_point_tags[3] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
const NqINT curve_count_tags[3] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};

// Stores a value given as SET gives it (by value or by address) with the set rule; false when
// the value was refused.
bool store_value(const ClassAttrs &ca, const AttrDef &a, void *record, void *value)
{
    char *field = (char *)record + a.offset;
    switch (a.store) {
    case S_UBYTE:
    case S_WORD: {
        NqINT v = (NqINT)NqWordToInt(value);
        if (a.store == S_UBYTE && !a.bounded) v &= 0xff; // the low byte
        if (a.bounded) v = v < a.lo ? (NqINT)a.lo : v > a.hi ? (NqINT)a.hi : v;
        if (a.store == S_UBYTE)
            *(NqUBYTE *)field = (NqUBYTE)v;
        else
            *(NqWORD *)field = (NqWORD)v;
        return true;
    }
    case S_FLOAT: {
        if (!value) return false;
        const NqFLOAT v = *(const NqFLOAT *)value;
        if (NqRefuseValue(ca.name, a.pubname ? a.pubname : "value", v)) return false;
        *(NqFLOAT *)field = clamp(a, v);
        return true;
    }
    case S_VECTOR:
    case S_COLOR: {
        if (!value) return false;
        if (NqRefuseValues(ca.name, a.pubname ? a.pubname : "value", (const NqFLOAT *)value, 3)) return false;
        memcpy(field, value, 3 * sizeof(NqFLOAT));
        return true;
    }
    default: return false;
    }
}

} // namespace

void store_read(const ClassAttrs &ca, void *record, NqINT tag, const void *value)
{
    const AttrDef *a = find_attr(ca, tag);
    if (!a || a->kind != K_VALUE) return;
    if (a->store == S_UBYTE || a->store == S_WORD) {
        const NqINT v = a->store == S_UBYTE ? *(const NqUBYTE *)value : *(const NqWORD *)value;
        store_value(ca, *a, record, NqIntToWord(v));
    } else {
        store_value(ca, *a, record, (void *)value);
    }
}

NqOBJ *curve_of(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, int curve)
{
    return *curve_field(ca, NqCL_IADDR(cl, obj), curve);
}

void set_curve(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, int curve, NqOBJ *c)
{
    NqOBJ **field = curve_field(ca, NqCL_IADDR(cl, obj), curve);
    if (*field == c) return;
    NqOBJ *old = *field;
    *field = c;
    if (c) {
        NqSendMsgA(c, NqRM_REF, NULL);
        NqSetAttrs(c, NqCURVA_PrepareChangesMth, NqIntToWord(ca.curves[curve].prepare_mth), NqCURVA_AlsoChangesObj, obj,
                   NqCURVA_AlsoChangesMth, NqIntToWord(ca.curves[curve].changed_mth), NqTAG_END);
    }
    if (old) {
        // A curve shared with another object keeps reporting to nobody here.
        NqOBJ *bound = NULL;
        NqGetAttrs(old, NqCURVA_AlsoChangesObj, &bound, NqTAG_END);
        if (bound == obj)
            NqSetAttrs(old, NqCURVA_AlsoChangesObj, NULL, NqCURVA_PrepareChangesMth, NqIntToWord(0), NqTAG_END);
        NqSendMsgA(old, NqRM_UNREF, NULL);
    }
}

void copy_curves(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *to, NqOBJ *from)
{
    void *rec = NqCL_IADDR(cl, to);
    for (int k = 0; k < ca.ncurves; k++) *curve_field(ca, rec, k) = NULL;
    for (int k = 0; k < ca.ncurves; k++) {
        NqOBJ *src = curve_of(ca, cl, from, k);
        if (!src) continue;
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(src, NqRM_COPY, NULL, NULL, NULL);
        set_curve(ca, cl, to, k, c);
    }
}

NqOBJ *new_curve(int ncurves, bool flat)
{
    NqFLOAT one = 1, zero = 0;
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(ncurves), NqCURVA_NumPoints,
                                       NqIntToWord(2), NqCURVA_MaxX, &one, NqCURVA_MinX, &zero, NqCURVA_MaxY, &one,
                                       NqCURVA_MinY, &zero, NqTAG_END);
    if (!c || !flat) return c;
    for (int k = 0; k < ncurves; k++)
        for (int i = 0; i < 2; i++) NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, NqIntToWord(k), NULL, NqIntToWord(i));
    NqFLOAT ys[3] = {1, 1, 1};
    NqSendMsgA3(c, NqCURVM_SETSELECTEDY, NULL, NULL, ys);
    NqSendMsgA3(c, NqCURVM_UNSELECTALL, NULL, NULL, NULL);
    return c;
}

void *set_attrs(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool quiet)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const AttrDef *a = find_attr(ca, t->ident);
        if (!a || a->kind == K_CURVESIZE || (a->kind == K_CURVECOUNT && a->set_passed)) {
            if (!quiet) {
                NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
                if (NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            }
            continue;
        }
        switch (a->kind) {
        case K_CURVECOUNT: continue;
        case K_CURVE:
            set_curve(ca, cl, obj, a->curve, (NqOBJ *)t->value);
            if (!quiet) NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END);
            continue;
        case K_CURVEPOINTS: {
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(a->tag), NqTAG_END);
            if (NqOBJ *c = *curve_field(ca, rec, a->curve)) {
                NqHeld held(obj);
                NqSetAttrs(c, curve_point_tags[a->sub], t->value, NqTAG_END);
                if (held.deleted()) return result;
            }
            break;
        }
        default: {
            const bool announced = (a->flags & NqTNF_ANIMATEABLE) != 0;
            if (announced)
                NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(a->tag), NqTTA_AniTagType,
                          NqIntToWord(a->type), NqTAG_END);
            const bool stored = store_value(ca, *a, rec, t->value);
            if (!announced) {
                if (stored && !quiet) NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END);
                continue;
            }
            break;
        }
        }
        NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(a->tag));
        if (!quiet) NqSendMsg(obj, NqMM_CHANGED, t->ident, t->value, NqTAG_END);
    }
    return result;
}

void *get_attrs(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, ClassIcon &icon,
                const void *const *icon_data)
{
    void *rec = NqCL_IADDR(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const AttrDef *a = find_attr(ca, t->ident);
        if (!a) {
            if (t->ident == NqRA_Icon) {
                if (t->value) *(NqOBJ **)t->value = icon.get(icon_data);
                continue;
            }
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
            continue;
        }
        if (!t->value) continue;
        switch (a->kind) {
        case K_CURVE: *(NqOBJ **)t->value = *curve_field(ca, rec, a->curve); break;
        case K_CURVEPOINTS:
        case K_CURVECOUNT: {
            NqOBJ *c = *curve_field(ca, rec, a->curve);
            const NqINT tag = a->kind == K_CURVEPOINTS ? curve_point_tags[a->sub] : curve_count_tags[a->sub];
            if (a->kind == K_CURVEPOINTS) *(void **)t->value = NULL;
            if (a->kind == K_CURVECOUNT) *(NqINT *)t->value = 0;
            if (c) NqGetAttrs(c, tag, t->value, NqTAG_END);
            break;
        }
        case K_CURVESIZE: *(NqINT *)t->value = a->size_value; break;
        case K_VALUE: {
            const char *field = (const char *)rec + a->offset;
            switch (a->store) {
            case S_UBYTE: *(NqINT *)t->value = *(const NqUBYTE *)field; break;
            case S_WORD: *(NqINT *)t->value = *(const NqWORD *)field; break;
            case S_FLOAT: *(NqFLOAT *)t->value = *(const NqFLOAT *)field; break;
            case S_VECTOR:
            case S_COLOR: memcpy(t->value, field, 3 * sizeof(NqFLOAT)); break;
            default: break;
            }
            break;
        }
        }
    }
    return result;
}

void apply_defaults(const ClassAttrs &ca, NqCLASS *cl, NqOBJ *obj, const Default *defaults, int count, bool quiet)
{
    std::vector<NqTAG> list;
    for (int i = 0; i < count; i++) {
        const AttrDef *a = find_attr(ca, defaults[i].tag);
        if (!a) continue;
        const bool by_value = a->store == S_UBYTE || a->store == S_WORD;
        list.push_back({defaults[i].tag, by_value ? NqIntToWord((NqINT)defaults[i].v[0]) : (void *)defaults[i].v});
    }
    list.push_back({NqTAG_END, NULL});
    set_attrs(ca, cl, obj, list.data(), quiet);
}

int write_byte(NqOBJ *file, int v) { return NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(v)) != NULL; }
int write_word(NqOBJ *file, int v) { return NqSendMsgA3(file, NqFM_WRITEWORD, NULL, NULL, NqIntToWord(v)) != NULL; }
int write_float(NqOBJ *file, NqFLOAT v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v) != NULL; }
int read_byte(NqOBJ *file, NqUBYTE *v) { return NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, v) != NULL; }
int read_word(NqOBJ *file, NqWORD *v) { return NqSendMsgA3(file, NqFM_READWORD, NULL, NULL, v) != NULL; }
int read_float(NqOBJ *file, NqFLOAT *v) { return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v) != NULL; }

int write_curve(NqOBJ *file, NqOBJ *curve, NqTAG *tags)
{
    if (!write_byte(file, curve ? 1 : 0)) return 0;
    if (!curve) return 1;
    (void)tags;
    return NqWordToInt(NqObjectSave(curve, NqRA_FileObject, file, NqTAG_END)) != 0;
}

int read_curve(NqOBJ *file, NqOBJ **loaded)
{
    *loaded = NULL;
    NqUBYTE present = 0;
    if (!read_byte(file, &present)) return 0;
    if (!present) return 1;
    NqOBJ *c = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqTAG_END);
    if (!c || !NqObjectIsOfKind(c, NqCLID_CURVE)) {
        if (c) NqObjectDelete(c);
        NqFAIL(0, "nqplant: a record whose curve cannot be read");
    }
    *loaded = c;
    return 1;
}

} // namespace nqplant
