// The field reference (primgad/fieldref.h): a field's facts read from the attribute record of
// the class that keeps the attribute, and the list of the classes' Sheets.
#include "primgad/fieldref.h"

#include "primgad/fieldplain.h"

#include <string.h>

#include "nqgad/nqvalgad.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"

namespace fieldref {

// Answers what is known of a field from its attribute record, and keeps a fixed table of Sheet
// pointers that can be searched by owner class. A record is looked for from the class upwards, so
// the nearest class that has the tag wins; its type, unit, limits and number of choices then
// become Facts. The table stores bare pointers, so a Sheet must be delisted before it is
// destroyed.
const NqTAGNAME *record_row(NqCLID clid, NqINT tag)
{
    if (!tag) return nullptr;
    for (NqCLASS *cl = NqClassFind(clid); cl; cl = cl->super)
        if (const NqTAGNAME *row = NqAttrRow(NqAttrClassOf(cl), tag)) return row;
    return nullptr;
}

NqINT unit_type(const char *units)
{
    if (!units) return -1;
    if (strcmp(units, "m") == 0) return NqUNIU_DISTANCE;
    if (strcmp(units, "deg") == 0 || strcmp(units, "rad") == 0) return NqUNIU_ANGLE;
    if (strcmp(units, "s") == 0) return NqUNIU_TIME;
    return -1;
}

Facts facts_of(NqCLID clid, NqINT tag)
{
    Facts f;
    f.row = record_row(clid, tag);
    if (!f.row) return f;
    const NqTAGNAME &r = *f.row;
    f.type = r.type;
    f.unit = unit_type(r.units);
    // Both kinds of lower bound set the same flag; only the row's own bound bits still tell them
    // apart.
    f.low = (r.bound & (NqAB_LOW | NqAB_ABOVE)) != 0;
    f.high = (r.bound & NqAB_HIGH) != 0;
    f.lo = r.low;
    f.hi = r.high;
    if (r.maxmin_defined) { // the public range is kept as well
        f.low = f.high = true;
        f.lo = r.minval;
        f.hi = r.maxval;
    }
    // The order matters: an enum with labels is counted by its null-terminated list, and the range
    // is used only without one. Limits 0 and 3 give 4 values, as both ends count.
    if (r.type == NqTID_BOOLEAN) {
        f.values = 2;
    } else if (r.type == NqTID_ENUM && r.enum_labels) {
        while (r.enum_labels[f.values]) f.values++;
    } else if ((r.type == NqTID_INTEGER || r.type == NqTID_ENUM) && f.low && f.high && f.hi >= f.lo) {
        f.values = (int)(f.hi - f.lo) + 1;
    }
    return f;
}

bool range_of(const Ref &r, const Facts &f, NqFLOAT *lo, NqFLOAT *hi)
{
    // A span given in the reference wins over the record's limits. Otherwise both limits are
    // needed, and on false the outputs stay untouched.
    if (r.span.given) {
        *lo = r.span.lo;
        *hi = r.span.hi;
        return true;
    }
    if (!f.low || !f.high) return false;
    *lo = f.lo;
    *hi = f.hi;
    return true;
}

Shown shown_plain(const Sheet &s, int i)
{
    if (i < 0 || i >= s.count) return Shown{};
    // The table is cast without a check, so the sheet's rows must be of type Plain.
    const Plain &p = ((const Plain *)s.table)[i];
    Shown g;
    g.ref = p.ref;
    g.model = p.ref.clid ? p.ref.clid : s.model;
    if (p.ref.kind == Kind::FLOAT || p.ref.kind == Kind::VECTOR) g.unit = p.unit;
    if (p.ref.kind == Kind::CYCLE || p.ref.kind == Kind::RADIO) {
        g.labels = 0;
        while (p.labels && p.labels[g.labels]) g.labels++;
    }
    return g;
}

namespace {
constexpr int MAX_SHEETS = 2048;
const Sheet *sheets[MAX_SHEETS];
} // namespace

bool enlist(const Sheet *s)
{
    const Sheet **free_slot = nullptr;
    for (const Sheet *&slot : sheets) {
        // The scan goes on past a free slot, because delist leaves holes and the same sheet may
        // stand further along.
        if (slot == s) return true;
        if (!slot && !free_slot) free_slot = &slot;
    }
    if (!free_slot) {
        NqError("Field sheet of class %u not enlisted: at most %d sheets", (unsigned)s->owner, MAX_SHEETS);
        return false;
    }
    *free_slot = s;
    return true;
}

void delist(const Sheet *s)
{
    for (const Sheet *&slot : sheets)
        if (slot == s) slot = nullptr;
}

const Sheet *sheet_of(NqCLID owner)
{
    // If two sheets share an owner, the lower slot wins, which need not be the one enlisted first.
    for (const Sheet *s : sheets)
        if (s && s->owner == owner) return s;
    return nullptr;
}

} // namespace fieldref
