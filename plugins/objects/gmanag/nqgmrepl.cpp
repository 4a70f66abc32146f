// The replicator (2627, "nqgmrepl"): a packer that fills its box with copies of a pattern of
// children. On every refresh it measures the first child (the unit), counts how many units fit
// along the packing axis, removes managed children from the end or appends copies of the
// pattern until that many are there; the packer then lays them out.
#include "plugins/objects/gmanag/nqgmrepl.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "nqgmclass.h"
#include "nqgmids.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "plugins/objects/gmanag/nqgmbounds.h"

using namespace nqgm;

namespace {

NqLOCALE repl_texts[] = {{(char *)"DefaultName", (char *)"replicator", 0},
                         {(char *)"ClassName", (char *)"replicator", 0}};
// Indexes into repl_texts, so the order here must follow the order of its rows.
enum { T_DEFAULTNAME, T_CLASSNAME };

// NqRCM_FREECLASS hands it back through NqClassRegFree; a repeated registration looks at its cl
// field.
NqCLASSREG repl_reg;
ClassIcon class_icon;
// Passed on with a postfix increment, so the first object created gets 0; freeing the class starts
// the numbering again.
std::atomic<int> creation_counter{0};

const int RECORD_VERSION = 2;
// A bit of repldata::flags. The packer's NqF_ bits live in a different word, so equal values don't
// clash.
const NqINT REFRESHING = 1 << 1; // a refresh runs

// XPM layout: the first row gives 16 columns, 16 rows, 4 colours and 1 character per pixel, then
// come the 4 colour rows and the 16 pixel rows. The header must agree with the rows below it.
const char *const icon_xpm[] = {
    "16 16 4 1",        "  c black",        ". c none",         "a c #008080",      "b c #868686",
    "................", ".              .", ". aa aa aa aa  .", ". aa aa aa aa  .", ". aa aa aa aa  .",
    ". aa aa aa aa  .", ". bb bb bb bb  .", ". bb bb bb bb  .", ". bb bb bb bb  .", ". bb bb bb bb  .",
    ". aa aa aa aa  .", ". aa aa aa aa  .", ". aa aa aa aa  .", ". aa aa aa aa  .", ".              .",
    "................",
};
const void *const icon_data[] = {"nqgmanag2/nqgmrepl", icon_xpm};

// This class's own part of the instance, separate from the packer's nqpackdata. Only min_count is
// in the attribute table; refresh_units works out count and unit_size again.
struct repldata {
    NqINT flags;
    NqINT count;     // the number of units the last change aimed at
    NqINT min_count; // the pattern length and the fewest units
    NqVECTOR unit_size;
};

repldata *idata(NqCLASS *cl, NqOBJ *obj) { return (repldata *)NqCL_IADDR(cl, obj); }

bool unmanaged(NqOBJ *obj, int index)
{
    // Stays 0 if the message writes nothing, and the child then counts as managed.
    NqINT v = 0;
    NqSendMsgA3(obj, NqRM_GETINDEXED, NqIntToWord(NqGMPACKERA_Unmanage), NqIntToWord(index), &v);
    return v != 0;
}

// The per-child values a copy takes over from its template: the switches and the paddings.
const NqINT SWITCHES[] = {NqGMPACKERA_Expand, NqGMPACKERA_FillX, NqGMPACKERA_FillY, NqGMPACKERA_FillZ};
// copy_unit moves these as NqFLOAT and the switches as NqINT, with the lengths 6 and 4 written out
// there. A tag added to either list needs the matching loop and array changed too.
const NqINT PADDINGS[] = {NqGMPACKERA_PadX,  NqGMPACKERA_PadY,  NqGMPACKERA_PadZ,
                          NqGMPACKERA_IPadX, NqGMPACKERA_IPadY, NqGMPACKERA_IPadZ};

// The units that fit along the packing axis; -1 (reported) when a unit is too thin to count
// them. A unit of no extent along the axis counts as none: then the pattern length.
long units_fitting(const repldata *d, NqFLOAT length, NqFLOAT unit)
{
    // The negated comparison also catches a NaN unit, which would pass a plain "less than" test.
    if (!(unit >= NqMINSIZE) || !isfinite(length)) return d->min_count;
    // The tolerance lets a box that is a rounding error short of a whole number of units still
    // hold the last one.
    const double q = (length + NqBBOXTOLERANCE) / unit;
    // Tested before the cast, so that q is known to fit in a long.
    if (!(q <= (double)NqGMREPL_MAXUNITS)) {
        NqError("nqgmrepl: too many units (a unit %g wide in a box %g long, at most %d)", (double)unit, (double)length,
                NqGMREPL_MAXUNITS);
        return -1;
    }
    // Truncation drops the partial unit: a box of 7 with units of 2 gives about 3.5, so 3. With a
    // min_count of 5 the answer would be 5.
    const long n = q > 0 ? (long)q : 0;
    return n > d->min_count ? n : d->min_count;
}

void copy_unit(NqOBJ *obj, NqOBJ *tmpl, int tmpl_index, bool *attempted)
{
    NqINT switches[4] = {0, 0, 0, 0};
    NqFLOAT pads[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; i++)
        NqSendMsgA3(obj, NqRM_GETINDEXED, NqIntToWord(SWITCHES[i]), NqIntToWord(tmpl_index), &switches[i]);
    for (int i = 0; i < 6; i++)
        NqSendMsgA3(obj, NqRM_GETINDEXED, NqIntToWord(PADDINGS[i]), NqIntToWord(tmpl_index), &pads[i]);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(tmpl, NqRM_COPY, NULL, NULL, NULL);
    *attempted = true;
    if (!copy) return;
    if (!NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, copy)) {
        // The copy was not taken into the list, so it is still ours to delete.
        NqObjectDelete(copy);
        return;
    }
    // The copy went to the tail, so the last index addresses it in the indexed attributes.
    const int at_ = child_count(obj) - 1;
    for (int i = 0; i < 4; i++)
        NqSendMsgA3(obj, NqRM_SETINDEXED, NqIntToWord(SWITCHES[i]), NqIntToWord(at_), NqIntToWord(switches[i]));
    for (int i = 0; i < 6; i++) NqSendMsgA3(obj, NqRM_SETINDEXED, NqIntToWord(PADDINGS[i]), NqIntToWord(at_), &pads[i]);
}

void refresh_units(NqCLASS *cl, NqOBJ *obj)
{
    repldata *d = idata(cl, obj);
    NqOBJ *first = child_at(obj, 0);
    if (!first) return;
    NqBOUNDINGBOX b;
    memset(&b, 0, sizeof b);
    NqSendMsgA3(first, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b);
    d->unit_size = {b.maxx - b.minx, b.maxy - b.miny, b.maxz - b.minz};
    NqVECTOR unit = d->unit_size;
    // Sent to the superclass directly, because this class's own NqGMM_SETMINSIZE case answers
    // without doing anything. The local copy keeps unit_size out of the receiver's reach.
    NqDoSuperA3(cl, obj, NqGMM_SETMINSIZE, NULL, NULL, &unit);
    NqVECTOR cs = {0, 0, 0};
    NqSendMsgA3(obj, NqGMM_GETCSSIZE, NULL, NULL, &cs);
    NqINT o = 0;
    NqGetAttrs(obj, NqGMPACKERA_Orientation, &o, NqTAG_END);
    // The orientation picks the component of both vectors below, so it must be 0, 1 or 2.
    if (o < 0 || o > 2) return;
    const long n = units_fitting(d, at(cs, o), at(d->unit_size, o));
    // Leaves the children alone when the count failed or equals the last target, so a repeated
    // refresh in an unchanged box costs only the measuring.
    if (n < 0 || n == d->count) return;

    NqHeld held(obj);
    int managed = 0;
    const int children = child_count(obj);
    for (int i = 0; i < children; i++)
        if (!unmanaged(obj, i)) managed++;
    bool removed = false, attempted = false;
    // Going backwards, a removal doesn't shift the indexes still to be visited, and the pattern at
    // the front survives longest. At least one managed child stays even for n = 0, as there must
    // be something to measure and copy.
    for (int i = child_count(obj) - 1; i >= 0 && managed > (n > 1 ? n : 1) && !held.deleted(); i--) {
        if (unmanaged(obj, i)) continue;
        NqOBJ *c = child_at(obj, i);
        if (!c) continue;
        NqSendMsgA3(obj, NqLEVM_REMOVE, NqIntToWord(0), NULL, c);
        managed--;
        removed = true;
    }
    // A pattern length of 0 repeats the first child.
    const int pattern = idata(cl, obj)->min_count > 0 ? idata(cl, obj)->min_count : 1;
    // Does nothing after a removal, since managed is then not below n. With a pattern of 2, 3
    // managed children and n = 5, k = 3 copies child 1 and k = 4 copies child 0, which continues
    // the alternation.
    for (long k = managed; k < n && !held.deleted(); k++) {
        const int index = (int)(k % pattern);
        NqOBJ *tmpl = child_at(obj, index);
        if (tmpl) copy_unit(obj, tmpl, index, &attempted);
    }
    if (held.deleted()) return;
    // Sent once for the whole batch, after the last child has gone.
    if (removed) NqSendMsgA(obj, NqPRIMM_REMOVE, NULL);
    if (attempted) NqSendMsgA(obj, NqPRIMM_INSERT, NULL);
    idata(cl, obj)->count = (NqINT)n;
}

// Guards refresh_units against re-entry. The flag is set and cleared here, so the early returns in
// there can't leave it set, which would turn every later refresh into a no-op.
void *refresh(NqCLASS *cl, NqOBJ *obj)
{
    repldata *d = idata(cl, obj);
    if (d->flags & REFRESHING) return (void *)1;
    d->flags |= REFRESHING;
    NqHeld held(obj);
    refresh_units(cl, obj);
    if (!held.deleted()) idata(cl, obj)->flags &= ~REFRESHING;
    return (void *)1;
}

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The record is the saved row (from version 2).
const NqTAGNAME repl_attrs[] = {
    NqField("MinCount", NqGMREPLICATORA_MinCount, NqTID_INTEGER, NqIN(repldata, min_count))
        .range(0, NqGMREPL_MAXUNITS)
        .refused()
        .hidden()
        .saved(1, 2),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// A new pattern length counts the units again; a record read aims at no count yet.
void repl_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *, int why)
{
    // A count of 0 differs from any positive target, so the next refresh gets past the equality
    // test and adjusts the children.
    if (why == NqACH_READ)
        idata(cl, obj)->count = 0;
    else
        NqSendMsgA(obj, NqGMM_REFRESH, NULL);
}

const NqATTRCLASS repl_class = {repl_attrs, nullptr, "nqgmrepl", nullptr, repl_changed, nullptr};

void *repl_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE)
        return create_numbered(cl, obj, p1, p2, p3, NqClassRegText(&repl_reg, T_DEFAULTNAME), creation_counter++,
                               repl_class);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &repl_class, &answer)) return answer;
    // Messages to the class object itself are settled here, before idata is used, because the
    // record belongs to instances.
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            class_icon.release();
            NqClassRegFree(&repl_reg);
            creation_counter = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: class_icon.release(); return (void *)1;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    repldata *d = idata(cl, obj);
    switch (method) {
    case NqRM_ASSIGN: return NqDoSuperA3(cl, obj, method, p1, p2, p3) ? (void *)1 : NULL;
    case NqMM_CHANGED:
    case NqPRIMM_CHILDCHANGED:
        // Removing and appending children can bring these messages back here; passing them on
        // would have the packer react to a half-changed list.
        if (d->flags & REFRESHING) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_ISPARENTDEPENDENT:
    case NqPRIMM_ISCHILDDEPENDENT:
    case NqPRIMM_ISSIBLINGDEPENDENT: return NULL;
    case NqGMM_REFRESH: {
        NqHeld held(obj);
        refresh(cl, obj);
        // The units are settled before the packer's own refresh sees them. A nested call skips the
        // counting but still reaches the superclass.
        return held.deleted() ? (void *)1 : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Callers can't set the minimum size: it is that of the unit, given to the packer in
    // refresh_units.
    case NqGMM_SETMINSIZE: return (void *)1;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterGmReplicatorClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_GMPACKER,
                                   NqCLID_GMREPLICATOR,
                                   repl_dispatch,
                                   (int)sizeof(repldata),
                                   "nqgmrepl",
                                   "nqgmanag",
                                   repl_texts,
                                   2,
                                   tags,
                                   NULL};
    if (repl_reg.cl && NqClassFind(NqCLID_GMREPLICATOR)) return 1;
    // The packer comes first because the definition names it as the superclass.
    if (!NqRegisterGmPackerClass(app) || !NqClassRegister(app, &def, &repl_reg)) return 0;
    NqSetClassAttrs(NqCLID_GMREPLICATOR, NqRCA_Description, NqClassRegText(&repl_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
