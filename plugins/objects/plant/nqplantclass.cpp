// What the plant classes share: icons, numbered names, class release, and what the branch and
// leaf definitions add to their tables (curves, announcements, reset, records with curves).
#include "nqplantclass.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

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

// Builds the default name from prefix and number, such as "Leaf" and 3 giving "Leaf3", and puts it
// ahead of the caller's tags before handing the whole list to NqAttrCreate. A name longer than 127
// characters is cut.
NqOBJ *create_numbered(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3, const char *prefix, int number,
                       const NqATTRCLASS &ac)
{
    char name[128];
    snprintf(name, sizeof name, "%s%d", prefix, number);
    // With a null p3 the second entry is itself the end mark; otherwise it chains to the caller's
    // list, so that list is neither copied nor changed.
    NqTAG named[] = {{NqRA_Name, name}, {p3 ? NqTAG_MORE : NqTAG_END, p3}, {NqTAG_END, NULL}};
    return (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &ac);
}

// Returns true only when the method was handled here and *answer is set. On false *answer is
// untouched and the caller's dispatcher goes on to its own switch.
bool class_release_method(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, ClassIcon &icon,
                          NqCLASSREG *reg, void **answer)
{
    // Class methods arrive with the class itself as the object; the same method number sent to an
    // instance is left to the caller.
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

// ---- the definitions' attributes ----

const NqINT curve_point_tags[3] = {NqCURVA_Points, NqCURVA_Points1, NqCURVA_Points2};
const NqINT curve_count_tags[3] = {NqCURVA_PointCount0, NqCURVA_PointCount1, NqCURVA_PointCount2};

namespace {

// The slot offset counts from this class's own instance data, not from the start of the object, so
// cl must be the class the Curves table was written for.
NqOBJ **curve_field(const Curves &cs, NqCLASS *cl, NqOBJ *obj, int curve)
{
    return (NqOBJ **)((char *)NqCL_IADDR(cl, obj) + cs.slots[curve].offset);
}

bool write_byte(NqOBJ *file, int v) { return NqSendMsgA3(file, NqFM_WRITEBYTE, NULL, NULL, NqIntToWord(v)) != NULL; }

// A curve of a record: a present byte, then the curve's own record.
bool write_curve(NqOBJ *file, NqOBJ *curve)
{
    // The byte is written for a null curve too, since read_curve uses it to decide whether a curve
    // record follows.
    if (!write_byte(file, curve ? 1 : 0)) return false;
    return !curve || NqWordToInt(NqObjectSave(curve, NqRA_FileObject, file, NqTAG_END)) != 0;
}

// Reads one: *loaded the curve read (NULL after a present byte of 0); false when the read failed.
bool read_curve(NqOBJ *file, NqOBJ **loaded)
{
    *loaded = NULL;
    NqUBYTE present = 0;
    if (!NqSendMsgA3(file, NqFM_READBYTE, NULL, NULL, &present)) return false;
    if (!present) return true;
    NqOBJ *c = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, file, NqTAG_END);
    // An object that loads but isn't a curve is deleted here, because the caller never gets a
    // pointer to it.
    if (!c || !NqObjectIsOfKind(c, NqCLID_CURVE)) {
        if (c) NqObjectDelete(c);
        NqFAIL(false, "nqplant: a record whose curve cannot be read");
    }
    *loaded = c;
    return true;
}

} // namespace

NqOBJ *curve_of(const Curves &cs, NqCLASS *cl, NqOBJ *obj, int curve) { return *curve_field(cs, cl, obj, curve); }

// Swaps the curve in a slot, keeping one reference for the slot and binding the curve's change
// messages to obj. The field is updated before any message goes out, and the new curve is
// referenced before the old one is released.
void set_curve(const Curves &cs, NqCLASS *cl, NqOBJ *obj, int curve, NqOBJ *c)
{
    NqOBJ **field = curve_field(cs, cl, obj, curve);
    // Setting the curve already held changes neither its reference count nor its binding.
    if (*field == c) return;
    NqOBJ *old = *field;
    *field = c;
    if (c) {
        NqSendMsgA(c, NqRM_REF, NULL);
        NqSetAttrs(c, NqCURVA_PrepareChangesMth, NqIntToWord(cs.slots[curve].prepare_mth), NqCURVA_AlsoChangesObj, obj,
                   NqCURVA_AlsoChangesMth, NqIntToWord(cs.slots[curve].changed_mth), NqTAG_END);
    }
    if (old) {
        // A curve shared with another object keeps reporting to nobody here.
        NqOBJ *bound = NULL;
        // The old curve may since have been bound to another object; its binding is cleared only
        // while it still names obj.
        NqGetAttrs(old, NqCURVA_AlsoChangesObj, &bound, NqTAG_END);
        if (bound == obj)
            NqSetAttrs(old, NqCURVA_AlsoChangesObj, NULL, NqCURVA_PrepareChangesMth, NqIntToWord(0), NqTAG_END);
        NqSendMsgA(old, NqRM_UNREF, NULL);
    }
}

// Going through set_curve unbinds and unreferences each curve and leaves the slot NULL, so a
// second call does nothing.
void release_curves(const Curves &cs, NqCLASS *cl, NqOBJ *obj)
{
    for (int k = 0; k < cs.count; k++) set_curve(cs, cl, obj, k, NULL);
}

void copy_curves(const Curves &cs, NqCLASS *cl, NqOBJ *to, NqOBJ *from)
{
    // The slots of `to` are cleared without an unreference, as set_curve would otherwise release
    // whatever pointers stand there. So `to` must not own curves yet, or their references are
    // lost. A source slot that is empty, or whose copy fails, stays NULL.
    for (int k = 0; k < cs.count; k++) *curve_field(cs, cl, to, k) = NULL;
    for (int k = 0; k < cs.count; k++) {
        NqOBJ *src = curve_of(cs, cl, from, k);
        if (!src) continue;
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(src, NqRM_COPY, NULL, NULL, NULL);
        set_curve(cs, cl, to, k, c);
    }
}

// Creates a curve object with two points per curve and both axes running from 0 to 1. With `flat`,
// every point is raised to y = 1; without it the points stay as creation placed them. Returns NULL
// if creation fails.
NqOBJ *new_curve(int ncurves, bool flat)
{
    NqFLOAT one = 1, zero = 0;
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(ncurves), NqCURVA_NumPoints,
                                       NqIntToWord(2), NqCURVA_MaxX, &one, NqCURVA_MinX, &zero, NqCURVA_MaxY, &one,
                                       NqCURVA_MinY, &zero, NqTAG_END);
    if (!c || !flat) return c;
    // Points are selected first and moved together by one message; three curves make six
    // selections. The selection is dropped afterwards so that it doesn't stay on the new curve.
    for (int k = 0; k < ncurves; k++)
        for (int i = 0; i < 2; i++) NqSendMsgA3(c, NqCURVM_SELECTBYINDEX, NqIntToWord(k), NULL, NqIntToWord(i));
    NqFLOAT ys[3] = {1, 1, 1};
    NqSendMsgA3(c, NqCURVM_SETSELECTEDY, NULL, NULL, ys);
    NqSendMsgA3(c, NqCURVM_UNSELECTALL, NULL, NULL, NULL);
    return c;
}

void announce_animated(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    const NqATTRCLASS *ac = NqAttrClassOf(cl);
    // Values that come from reading a record are not announced.
    if (why == NqACH_READ || !ac) return;
    // Either message below may lead to obj being deleted, so the hold is asked before each further
    // step.
    NqHeld held(obj);
    for (NqTAG *t = taken; t->ident != NqTAG_END && !held.deleted(); t++) {
        const NqTAGNAME *row = NqAttrRow(ac, t->ident);
        if (!row || !(row->flags & NqTNF_ANIMATEABLE)) continue;
        // List attributes are announced without a value type; the others pass the type from their
        // row.
        if (row->flags & NqTNF_LIST)
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTAG_END);
        else
            NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(t->ident), NqTTA_AniTagType,
                      NqIntToWord(row->type), NqTAG_END);
        if (!held.deleted()) NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(t->ident));
    }
}

// Sets each listed attribute back through NqSetAttrs, one at a time, so a reset takes the same
// path as an ordinary set. Tags without a row or a stored field are skipped.
void reset_to_defaults(const NqATTRCLASS &ac, NqOBJ *obj, const NqINT *tags, int count)
{
    NqHeld held(obj);
    for (int i = 0; i < count && !held.deleted(); i++) {
        const NqTAGNAME *row = NqAttrRow(&ac, tags[i]);
        if (!row || !row->instance || !ac.defaults) continue;
        // row->instance is the field's offset plus one, leaving 0 to mean no field: a value of 9
        // reads the default at byte 8.
        const char *v = (const char *)ac.defaults + (row->instance - 1);
        void *word = (void *)v;
        // Small integers travel in the tag word itself; any other kind is passed as a pointer to
        // its default.
        if (row->store == NqAS_BYTE)
            word = NqIntToWord(*(const NqUBYTE *)v);
        else if (row->store == NqAS_WORD)
            word = NqIntToWord(*(const NqWORD *)v);
        else if (row->store == NqAS_INT)
            word = NqIntToWord(*(const NqINT *)v);
        NqSetAttrs(obj, tags[i], word, NqTAG_END);
    }
}

// Splits the saved rows into parts, each a run of plain fields ended by at most one curve. Rows
// ordered a = 1, curve = 2, b = 3 give the parts {a, curve} and {b}. The last part never has a
// curve and may have no fields.
Record::Record(const NqATTRCLASS &ac)
{
    std::vector<const NqTAGNAME *> saved;
    // An order of 0 marks a row that is not saved.
    for (const NqTAGNAME *d = ac.table; d->name; d++)
        if (d->order) saved.push_back(d);
    // Rows of equal order keep their table order, so the record layout stays the same on each run.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const NqTAGNAME *a, const NqTAGNAME *b) { return a->order < b->order; });
    parts.emplace_back();
    for (const NqTAGNAME *d : saved) {
        if (d->type == NqTID_OBJECT) {
            parts.back().curve = d;
            parts.emplace_back();
        } else {
            parts.back().rows.push_back(*d);
        }
    }
    // Table pointers are taken only now, after each part's end row is added, because growing
    // `rows` can move its storage.
    for (Part &p : parts) {
        p.rows.push_back(NqTAGNAME{});
        p.ac = ac;
        p.ac.table = p.rows.data();
    }
}

// Writes each part's fields and then its curve; read() walks the same parts in the same order, so
// the two must change together.
int Record::write(NqCLASS *cl, NqOBJ *obj, NqOBJ *file) const
{
    for (const Part &p : parts) {
        if (!NqAttrWriteFields(cl, obj, file, &p.ac)) return 0;
        NqOBJ *c = NULL;
        if (p.curve && (!p.curve->get(cl, obj, &c) || !write_curve(file, c))) return 0;
    }
    return 1;
}

// A curve read replaces the one creation gave; a present byte of 0 keeps that one.
int Record::read(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, int version) const
{
    for (const Part &p : parts) {
        if (!NqAttrReadFields(cl, obj, file, version, &p.ac)) return 0;
        // A curve newer than the record has no present byte in it, so nothing may be read: with
        // since 3 and version 2 the curve is skipped and the file position stays right.
        if (!p.curve || p.curve->since > version) continue;
        NqOBJ *c = NULL;
        // A failure here leaves the fields and curves of earlier parts already set on obj.
        if (!read_curve(file, &c)) return 0;
        if (c) p.curve->set(cl, obj, &c);
    }
    return 1;
}

} // namespace nqplant
