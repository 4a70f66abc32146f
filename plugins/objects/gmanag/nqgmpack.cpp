// The packer (2585, "nqgmpack"): a geometry manager that lines its children up along one axis
// of its box. It keeps one slave record per child, with three sets of packing attributes (one
// per orientation), made when a child enters and dropped when it leaves, and calls the
// registered insert handlers for each new child. The layout is in nqgmlayout.cpp.
#include "plugins/objects/gmanag/nqgmpack.h"

#include <string.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "nqgmclass.h"
#include "nqgmids.h"
#include "nqgmpackdata.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/gmanag/nqgmbounds.h"

using namespace nqgm;
using namespace nqgmpack;

namespace {

// Keeps a slave list in step with the packer's children and stores it in the object's record.
// pack_dispatch routes the messages: those that add or remove a child go to the superclass and
// also change the list, NqGMM_FIT marks a fit as due and asks for a refresh, and NqTTM_EXECUTE or
// NqGMM_DOREFRESH runs layout_pass. Slaves that come from a copy, a record or an assignment have
// no obj and are matched to the children by place in the next pass. While NqF_IGNOREINSERT is set,
// an entering child gets no slave, which protects a list that is being rebuilt or loaded.
NqLOCALE pack_texts[] = {{(char *)"DefaultName", (char *)"packer", 0}, {(char *)"ClassName", (char *)"packer", 0}};
// The positions in pack_texts; both must keep the same order.
enum { T_DEFAULTNAME, T_CLASSNAME };

// Filled when the class is registered. pdata reaches the instance data through its cl, so it works
// only after that.
NqCLASSREG pack_reg;
ClassIcon class_icon;
std::atomic<int> creation_counter{0};
// One list for the whole class: each handler hears of the new children of every packer. Freeing
// the class empties it.
NqGMINSERTHANDLER insert_handlers[NqMAX_INSERTHANDLERS];
int handler_count = 0;
nqslavelist no_slaves; // the list of a deleted packer: always empty

// The newest layout pack_write produces. Version 1 ends after the slaves, 2 adds the measured
// sizes, 3 the defaults for new children and 4 the third align value of a slave.
const int RECORD_VERSION = 4;

const char *const icon_xpm[] = {
    "16 16 4 1",        "  c black",        ". c none",         "a c #008080",      "b c #868686",
    "................", ".              .", ". aaaa bbb aaa .", ". aaaa bbb aaa .", ". aaaa bbb aaa .",
    ". aaaa bbb aaa .", ". aaaa bbb aaa .", ". aaaa bbb aaa .", ". aaaa bbb aaa .", ". aaaa bbb aaa .",
    ". aaaa bbb aaa .", ". aaaa bbb aaa .", ". aaaa bbb aaa .", ". aaaa bbb aaa .", ".              .",
    "................",
};
const void *const icon_data[] = {"nqgmanag2/nqgmpack", icon_xpm};

nqpackdata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqpackdata *)NqCL_IADDR(cl, obj); }

// Each of the three orientations starts with the packer's current defaults and paddings of 0, so a
// later change of the defaults does not reach slaves that already exist.
nqslave new_slave(const nqpackdata *d, NqOBJ *child)
{
    nqslave s;
    memset(&s, 0, sizeof s);
    s.obj = child;
    for (nqpackerattrs &a : s.attrs) {
        a.flags = d->pack_flags;
        a.anchor = d->anchor;
    }
    return s;
}

// -1 when no slave names the child, and for a NULL child, which would otherwise match an unbound
// slave.
int bound_index(const nqpackdata *d, NqOBJ *child)
{
    if (!child) return -1;
    const nqslavelist &l = *d->slaves;
    for (size_t i = 0; i < l.size(); i++)
        if (l[i].obj == child) return (int)i;
    return -1;
}

// The slave of a child: the one bound to it, else (slaves not bound since a copy, a read or an
// undo) the one at the child's place among the children, which the next pass binds to it.
int index_of(NqOBJ *obj, const nqpackdata *d, NqOBJ *child)
{
    const int bound = bound_index(d, child);
    if (bound >= 0 || !child) return bound;
    // The place counts only if the slave there is unbound; one that names another child is not
    // taken over.
    for (int i = 0; NqOBJ *c = child_at(obj, i); i++)
        if (c == child) return (size_t)i < d->slaves->size() && !(*d->slaves)[(size_t)i].obj ? i : -1;
    return -1;
}

enum Where { AT_HEAD, AT_TAIL, AFTER };

// A slave for the child that has just entered; the handlers hear of it. A handler may remove
// the child or delete the packer: the calls stop then.
void *insert_slave(NqOBJ *obj, NqOBJ *child, Where where, NqOBJ *pred)
{
    nqpackdata *d = pdata(obj);
    // The child is in, but its slave comes from elsewhere: init_order and pack_read bring the list
    // themselves.
    if (d->flags & NqF_IGNOREINSERT) return (void *)1;
    // Only marks the fit; the measuring waits for the next pass.
    d->flags |= NqF_FIT;
    nqslavelist &l = *d->slaves;
    // With the predecessor's slave at 2, the new one goes to 3. An unknown predecessor gives -1 +
    // 1 = 0, the head.
    int index = 0;
    if (where == AT_TAIL)
        index = (int)l.size();
    else if (where == AFTER)
        index = std::min(index_of(obj, d, pred) + 1, (int)l.size()); // at the head when no slave has it
    l.insert(l.begin() + index, new_slave(d, child));
    // A handler may do anything to either object, so both are held and checked again before each
    // call.
    NqHeld held(obj), kept(child);
    for (int h = 0; h < handler_count && !held.deleted() && !kept.deleted(); h++) {
        if (bound_index(pdata(obj), child) < 0) break; // the child left
        insert_handlers[h](obj, index, child);
    }
    if (held.deleted()) return (void *)1;
    // Looked up afresh, as the handlers may have changed the list. The answer points into the
    // list, and is 1 when the index no longer exists.
    nqslavelist &now = *pdata(obj)->slaves;
    return (size_t)index < now.size() ? (void *)&now[(size_t)index] : (void *)1;
}

void *remove_slave(NqOBJ *obj, nqpackdata *d, NqOBJ *child)
{
    // The place is looked up among the children if the slave is unbound, so this has to run while
    // the child is still in the packer.
    const int i = index_of(obj, d, child);
    if (i < 0) return NULL;
    d->slaves->erase(d->slaves->begin() + i);
    return (void *)1;
}

// ---- per-child attributes ----

bool per_child(NqINT tag) { return tag >= NqGMPACKERA_Expand && tag <= NqGMPACKERA_IPadZ; }

// A tag without a bit gives 0, which changes nothing when it is set or cleared.
int flag_of(NqINT tag)
{
    switch (tag) {
    case NqGMPACKERA_Expand: return NqGMPAF_EXPAND;
    case NqGMPACKERA_FillX: return NqGMPAF_FILLX;
    case NqGMPACKERA_FillY: return NqGMPAF_FILLY;
    case NqGMPACKERA_FillZ: return NqGMPAF_FILLZ;
    case NqGMPACKERA_Unmanage: return NqGMPAF_UNMANAGE;
    default: return 0;
    }
}

NqFLOAT *pad_of(nqpackerattrs &a, NqINT tag)
{
    // The tag's distance from the X tag is the axis, so the X, Y and Z tags must stay consecutive.
    if (tag >= NqGMPACKERA_PadX && tag <= NqGMPACKERA_PadZ) return &a.pad[tag - NqGMPACKERA_PadX];
    if (tag >= NqGMPACKERA_IPadX && tag <= NqGMPACKERA_IPadZ) return &a.ipad[tag - NqGMPACKERA_IPadX];
    return NULL;
}

// Flags and anchors only move the children; paddings and the unmanaged state change the size.
int message_after(NqINT tag) { return tag <= NqGMPACKERA_Anchor ? NqGMM_REFRESH : NqGMM_FIT; }

// Declared ahead of its table because store_child_attr checks the paddings against it.
extern const NqATTRCLASS pack_class;

// One per-child value stored in `a`; false for a value refused.
bool store_child_attr(nqpackerattrs &a, NqINT tag, void *value)
{
    // A padding comes by address and is refused when it is NULL or when the table refuses it; the
    // anchor and the flags come as the word itself, and any non-zero word sets a flag.
    if (NqFLOAT *pad = pad_of(a, tag)) {
        NqFLOAT v = value ? *(const NqFLOAT *)value : 0;
        if (!value || NqAttrRefuses(&pack_class, tag, &v, 1)) return false;
        *pad = v;
    } else if (tag == NqGMPACKERA_Anchor) {
        a.anchor = (int)NqWordToInt(value);
    } else if (value) {
        a.flags |= flag_of(tag);
    } else {
        a.flags &= ~flag_of(tag);
    }
    return true;
}

void *set_indexed(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    const NqINT tag = (NqINT)NqWordToInt(p1);
    if (!per_child(tag)) return NqDoSuperA3(cl, obj, NqRM_SETINDEXED, p1, p2, p3);
    nqpackdata *d = pdata(obj);
    // The index counts slaves, which is the order of the children. Only the set of the present
    // orientation is written.
    const intptr_t index = NqWordToInt(p2);
    if (index >= 0 && (size_t)index < d->slaves->size())
        store_child_attr((*d->slaves)[(size_t)index].attrs[d->orientation], tag, p3);
    NqSendMsgA(obj, message_after(tag), NULL);
    return NULL;
}

void *get_indexed(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    const NqINT tag = (NqINT)NqWordToInt(p1);
    if (!per_child(tag)) return NqDoSuperA3(cl, obj, NqRM_GETINDEXED, p1, p2, p3);
    nqpackdata *d = pdata(obj);
    const intptr_t index = NqWordToInt(p2);
    // A non-NULL answer, the tag itself, says that nothing was written; NULL means that *p3 holds
    // the value.
    if (index < 0 || (size_t)index >= d->slaves->size() || !p3) return p1;
    nqpackerattrs &a = (*d->slaves)[(size_t)index].attrs[d->orientation];
    // The caller's variable has to fit the tag: an NqFLOAT for a padding, an NqINT for the anchor
    // and the flags.
    if (NqFLOAT *pad = pad_of(a, tag))
        *(NqFLOAT *)p3 = *pad;
    else if (tag == NqGMPACKERA_Anchor)
        *(NqINT *)p3 = a.anchor;
    else
        *(NqINT *)p3 = (a.flags & flag_of(tag)) ? 1 : 0;
    return NULL;
}

void *set_slave_attrs(NqOBJ *obj, void *p1, void *p3)
{
    const NqINT tag = (NqINT)NqWordToInt(p1);
    nqpackdata *d = pdata(obj);
    // Ends at the first refusal, since the same value would be refused for the other slaves too.
    if (per_child(tag))
        for (nqslave &s : *d->slaves)
            if (!store_child_attr(s.attrs[d->orientation], tag, p3)) break;
    NqSendMsgA(obj, NqGMM_FIT, NULL);
    return NULL;
}

// ---- plain attributes ----

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// The defaults' flags word: saved, not public.
const NqINT DEFAULTFLAGS_TAG = NqGMPACKERA_DefaultFillZ + 1;

// The public table is "Points" alone (the box's points, kept by the manager base). The record's
// rows: the orientation before the flags and slaves, the defaults after the sizes (from
// version 3).
const NqTAGNAME pack_attrs[] = {
    NqListed("Points", NqPRIMA_Points, NqTID_VECTOR)
        .flagged(NqTNF_ANIMATEABLE | NqTNF_ARRAY | NqTNF_PERPOINT)
        .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection),
    NqField("Orientation", NqGMPACKERA_Orientation, NqTID_INTEGER, NqIN(nqpackdata, orientation))
        .range(NqGMPO_HORIZONTAL, NqGMPO_NORMAL)
        .refused()
        .hidden()
        .saved(1),
    NqField("DefaultAnchor", NqGMPACKERA_DefaultAnchor, NqTID_INTEGER, NqIN(nqpackdata, anchor)).hidden().saved(2, 3),
    NqField("DefaultFlags", DEFAULTFLAGS_TAG, NqTID_INTEGER, NqIN(nqpackdata, pack_flags))
        .readonly()
        .hidden()
        .saved(3, 3),
    NqFlagBit<offsetof(nqpackdata, pack_flags), NqGMPAF_EXPAND>("DefaultExpand", NqGMPACKERA_DefaultExpand).hidden(),
    NqFlagBit<offsetof(nqpackdata, pack_flags), NqGMPAF_FILLX>("DefaultFillX", NqGMPACKERA_DefaultFillX).hidden(),
    NqFlagBit<offsetof(nqpackdata, pack_flags), NqGMPAF_FILLY>("DefaultFillY", NqGMPACKERA_DefaultFillY).hidden(),
    NqFlagBit<offsetof(nqpackdata, pack_flags), NqGMPAF_FILLZ>("DefaultFillZ", NqGMPACKERA_DefaultFillZ).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    // A child's paddings, set per child (SETINDEXED).
    NqArgument("PadX", NqGMPACKERA_PadX, NqTID_FLOAT),
    NqArgument("PadY", NqGMPACKERA_PadY, NqTID_FLOAT),
    NqArgument("PadZ", NqGMPACKERA_PadZ, NqTID_FLOAT),
    NqArgument("IPadX", NqGMPACKERA_IPadX, NqTID_FLOAT),
    NqArgument("IPadY", NqGMPACKERA_IPadY, NqTID_FLOAT),
    NqArgument("IPadZ", NqGMPACKERA_IPadZ, NqTID_FLOAT),
    NqTAGNAME{},
};

// The fields not named here start at zero, the list pointer included, so pack_init has to give the
// object its own list.
const nqpackdata pack_defaults = [] {
    nqpackdata d = {};
    d.orientation = NqGMPO_HORIZONTAL;
    d.pack_flags = NqGMPAF_EXPAND;
    d.anchor = NqGMPAF_CENTER;
    return d;
}();

void pack_init(NqCLASS *cl, NqOBJ *obj) { idata(cl, obj)->slaves = new nqslavelist; }

// A new orientation is a new fit (also at creation); a record read is laid out when it is next
// measured.
void pack_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    // The flags and the slaves of the record are read by read_fields, so a fit at this point would
    // work on a packer that is only half loaded.
    if (why == NqACH_READ) return;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++)
        if (t->ident == NqGMPACKERA_Orientation) {
            NqSendMsgA(obj, NqGMM_FIT, NULL);
            return;
        }
}

const NqATTRCLASS pack_class = {pack_attrs, &pack_defaults, "nqgmpack", pack_init, pack_changed, nullptr};

// The table's saved rows form two parts because the flags, the slaves and the sizes lie between
// them in the record.
const RecordPart &orientation_part()
{
    static const RecordPart part(pack_class, 1, 1);
    return part;
}
const RecordPart &defaults_part()
{
    static const RecordPart part(pack_class, 2, 3);
    return part;
}

// The enabled state: the packer follows it, the superclass keeps it.
void follow_enabled(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    // Without the tag the flag stays as it is. layout_pass tests this copy instead of asking the
    // superclass.
    if (const NqTAG *t = NqTagFind(NqTTA_Enabled, tags)) {
        nqpackdata *d = idata(cl, obj);
        d->flags = t->value ? d->flags | NqF_ENABLED : d->flags & ~NqF_ENABLED;
    }
}

// ---- the record ----

bool write_long(NqOBJ *file, long v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)) != NULL; }
bool write_float(NqOBJ *file, NqFLOAT v) { return NqSendMsgA3(file, NqFM_WRITEFLOAT, NULL, NULL, &v) != NULL; }
bool read_long(NqOBJ *file, NqLONG *v) { return NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, v) != NULL; }
bool read_float(NqOBJ *file, NqFLOAT *v)
{
    // A number that NqValueOk rejects counts as a failed read, which makes the whole record fail
    // instead of reaching the layout.
    return NqSendMsgA3(file, NqFM_READFLOAT, NULL, NULL, v) != NULL && NqValueOk(*v);
}

void *pack_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    // The superclass's record comes first. The order from here on is the file format: orientation,
    // flags, slaves, a reserved float, twelve sizes, defaults. read_fields must take them in the
    // same order.
    if (!file || !NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags)) return NULL;
    const nqpackdata *d = idata(cl, obj);
    if (!NqAttrWriteFields(cl, obj, file, &orientation_part().ac) || !write_long(file, d->flags)) return NULL;
    for (const nqslave &s : *d->slaves) {
        // A 1 goes before each slave and a 0 ends the list, so two slaves are stored as 1, slave,
        // 1, slave, 0 and no count is needed. No child is named: the order alone ties a slave to
        // its child.
        if (!write_long(file, 1)) return NULL;
        const NqFLOAT nine[9] = {s.min[0],  s.min[1],   s.min[2],   s.size[0], s.size[1],
                                 s.size[2], s.align[0], s.align[1], s.align[2]};
        for (NqFLOAT v : nine)
            if (!write_float(file, v)) return NULL;
        for (const nqpackerattrs &a : s.attrs) {
            if (!write_long(file, a.flags) || !write_long(file, a.anchor)) return NULL;
            for (NqFLOAT v : a.pad)
                if (!write_float(file, v)) return NULL;
            for (NqFLOAT v : a.ipad)
                if (!write_float(file, v)) return NULL;
        }
    }
    if (!write_long(file, 0) || !write_float(file, 0.0)) return NULL;
    const NqFLOAT twelve[12] = {d->req[0],  d->req[1],  d->req[2],  d->pos[0],       d->pos[1],       d->pos[2],
                                d->size[0], d->size[1], d->size[2], d->max_align[0], d->max_align[1], d->max_align[2]};
    for (NqFLOAT v : twelve)
        if (!write_float(file, v)) return NULL;
    return NqAttrWriteFields(cl, obj, file, &defaults_part().ac) ? (void *)1 : NULL;
}

// One slave of a record of `version`; false when the file fails or holds a bad value.
bool read_slave(NqOBJ *file, int version, nqslave *s)
{
    // Leaves obj NULL, so the slave is bound by its place later, and align[2] at 0 for a record
    // before version 4, which has only eight of the nine values.
    memset(s, 0, sizeof *s);
    NqFLOAT *fields[9] = {&s->min[0],  &s->min[1],   &s->min[2],   &s->size[0], &s->size[1],
                          &s->size[2], &s->align[0], &s->align[1], &s->align[2]};
    for (int i = 0; i < (version >= 4 ? 9 : 8); i++)
        if (!read_float(file, fields[i])) return false;
    for (nqpackerattrs &a : s->attrs) {
        NqLONG flags = 0, anchor = 0;
        if (!read_long(file, &flags) || !read_long(file, &anchor)) return false;
        a.flags = (int)flags;
        a.anchor = (int)anchor;
        for (NqFLOAT &v : a.pad)
            if (!read_float(file, &v)) return false;
        for (NqFLOAT &v : a.ipad)
            if (!read_float(file, &v)) return false;
    }
    return true;
}

void *read_fields(NqCLASS *cl, NqOBJ *obj, NqOBJ *file, int version)
{
    NqLONG flags = 0, more = 0;
    if (!NqAttrReadFields(cl, obj, file, version, &orientation_part().ac) || !read_long(file, &flags)) return NULL;
    nqpackdata *d = idata(cl, obj);
    // The transient bits describe what this object is doing at the moment and stay its own, such
    // as those that guard a running step; the rest comes from the record.
    d->flags = ((NqINT)flags & ~NqF_TRANSIENT) | (d->flags & NqF_TRANSIENT);
    d->slaves->clear();
    for (;;) {
        if (!read_long(file, &more)) return NULL;
        if (more == 0) break;
        // Checked before the next slave is read, so a damaged record cannot make the list grow
        // without end.
        if (d->slaves->size() >= NqGMPACK_MAXSLAVES) NqFAIL(NULL, "nqgmpack: a record with too many slaves");
        nqslave s;
        if (!read_slave(file, version, &s)) return NULL;
        d->slaves->push_back(s);
    }
    // Version 1 stops here. With no stored sizes, NqF_UPDATEREQSIZE makes the next pass measure
    // the children.
    if (version < 2) {
        d->flags |= NqF_UPDATEREQSIZE;
        return (void *)1;
    }
    NqFLOAT reserved = 0;
    if (!read_float(file, &reserved)) return NULL;
    NqFLOAT *twelve[12] = {&d->req[0],  &d->req[1],  &d->req[2],  &d->pos[0],       &d->pos[1],       &d->pos[2],
                           &d->size[0], &d->size[1], &d->size[2], &d->max_align[0], &d->max_align[1], &d->max_align[2]};
    for (NqFLOAT *v : twelve)
        if (!read_float(file, v)) return NULL;
    return NqAttrReadFields(cl, obj, file, version, &defaults_part().ac) ? (void *)1 : NULL;
}

void *pack_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    nqpackdata *d = idata(cl, obj);
    const bool ignoring = (d->flags & NqF_IGNOREINSERT) != 0;
    // The superclass's read may bring the children back in. They must not get slaves then, since
    // theirs follow in this class's part of the record.
    d->flags |= NqF_IGNOREINSERT;
    void *up = NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags);
    if (!ignoring) idata(cl, obj)->flags &= ~NqF_IGNOREINSERT;
    if (!up) return NULL;
    const int version = NqVersionForClid(NqCLID_GMPACKER, tags);
    // A newer record could hold fields this order does not know, so it is refused instead of being
    // misread.
    if (version > RECORD_VERSION) NqFAIL(NULL, "nqgmpack: record version %d is newer than %d", version, RECORD_VERSION);
    if (!read_fields(cl, obj, file, version)) return NULL;
    // NqF_ENABLED mirrors NqTTA_Enabled, which the primitive's record brought back.
    NqINT enabled = 0;
    NqTAG ask[] = {{NqTTA_Enabled, &enabled}, {NqTAG_END, NULL}};
    // Asked after read_fields, which has just replaced the flags with the saved ones.
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    nqpackdata *pd = idata(cl, obj);
    if (enabled)
        pd->flags |= NqF_ENABLED;
    else
        pd->flags &= ~NqF_ENABLED;
    return (void *)1;
}

// ---- lifecycle ----

void *pack_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = create_numbered(cl, obj, p1, p2, tags, NqClassRegText(&pack_reg, T_DEFAULTNAME), creation_counter++,
                               pack_class);
    // Creation does not pass through the NqRM_SET case, so an enabled state among the creation
    // tags has to be picked up here.
    if (o) follow_enabled(cl, o, tags);
    return o;
}

void *pack_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    nqpackdata *d = idata(cl, obj);
    const NqINT had = d->flags & NqF_IGNOREINSERT;
    // Children that enter while the copy is made get no slaves: the list is copied as a whole
    // below, and one more would shift the match by place.
    d->flags |= NqF_IGNOREINSERT;
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &pack_class);
    d->flags = (d->flags & ~NqF_IGNOREINSERT) | had;
    if (!c) return NULL;
    nqpackdata *cd = idata(cl, c);
    // The copy needs a list of its own, because each packer deletes its list when it goes.
    cd->slaves = new nqslavelist(*d->slaves);
    // The copied slaves still name the original's children; left so, the copy could move children
    // that are not its own.
    for (nqslave &s : *cd->slaves) s.obj = NULL;
    cd->flags &= ~NqF_IGNOREINSERT;
    return c;
}

void *pack_assign(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqOBJ *src)
{
    if (!src || !NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, src)) return NULL;
    nqpackdata *d = idata(cl, obj), *s = idata(cl, src);
    *d->slaves = *s->slaves;
    // As in pack_copy: these are the source's children, and the next pass binds this packer's own
    // by place.
    for (nqslave &sl : *d->slaves) sl.obj = NULL;
    std::copy_n(s->req, 3, d->req);
    std::copy_n(s->pos, 3, d->pos);
    std::copy_n(s->size, 3, d->size);
    std::copy_n(s->max_align, 3, d->max_align);
    d->orientation = s->orientation;
    // The receiver keeps its transient bits, as in read_fields, so an assignment does not end or
    // start a guarded step.
    d->flags = (s->flags & ~NqF_TRANSIENT) | (d->flags & NqF_TRANSIENT);
    d->pack_flags = s->pack_flags;
    d->anchor = s->anchor;
    return (void *)1;
}

void *register_handler(NqGMINSERTHANDLER h)
{
    if (!h) return NULL;
    if (handler_count >= NqMAX_INSERTHANDLERS) NqFAIL(NULL, "Too many insert handlers");
    // Handlers are called in the order they came. The same one registered twice takes two places
    // and is called twice for each child.
    insert_handlers[handler_count++] = h;
    return (void *)1;
}

void *pack_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Comes before the test below, since the object does not exist yet.
    if (method == NqRM_CREATE) return pack_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl != obj) {
        switch (method) {
        // Only looks at the tags and goes on: NqAttrHandle and the superclass still do the
        // setting. Copy, read and write return here instead, because the attribute table knows
        // nothing of the slaves.
        case NqRM_SET: follow_enabled(cl, obj, (NqTAG *)p3); break;
        case NqRM_COPY: return pack_copy(cl, obj, p1, p2, p3);
        case NqRM_READ: return pack_read(cl, obj, p1, p2, (NqTAG *)p3);
        case NqRM_WRITE: return pack_write(cl, obj, p1, p2, (NqTAG *)p3);
        default: break;
        }
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &pack_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            class_icon.release();
            NqClassRegFree(&pack_reg);
            // The counters outlive the class as static data, so a class registered again would
            // otherwise start with the old handlers and numbering.
            handler_count = 0;
            creation_counter = 0;
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: class_icon.release(); return (void *)1;
        case NqGMCM_REGISTERINSERTHANDLER: return register_handler((NqGMINSERTHANDLER)p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    nqpackdata *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // Whoever asks a deleted packer (a holder, the rest of the deletion) finds no slaves and
        // makes none.
        if (d->slaves != &no_slaves) delete d->slaves;
        d->slaves = &no_slaves;
        d->flags |= NqF_IGNOREINSERT;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN: return pack_assign(cl, obj, p1, p2, (NqOBJ *)p3);
    case NqRM_SETINDEXED: return set_indexed(cl, obj, p1, p2, p3);
    case NqRM_GETINDEXED: return get_indexed(cl, obj, p1, p2, p3);
    // The superclass goes first, so the layout has the last word on where the children are.
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return layout_pass(cl, obj);
    case NqPRIMM_CHILDCHANGED:
        if (d->flags & NqF_IGNORECHILDCHANGES) return (void *)1;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_TRANSFORM: {
        const NqINT had = d->flags & NqF_IGNORECHILDCHANGES;
        // A transform of the whole box changes the children too, but their layout inside it stays
        // valid. The flag keeps their notes out, and is cleared only if it was clear before and
        // the packer still lives.
        d->flags |= NqF_IGNORECHILDCHANGES;
        NqHeld held(obj);
        void *up = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!had && !held.deleted()) idata(cl, obj)->flags &= ~NqF_IGNORECHILDCHANGES;
        return up;
    }
    case NqPRIMM_ISPARENTDEPENDENT:
    case NqPRIMM_ISCHILDDEPENDENT:
    case NqPRIMM_ISSIBLINGDEPENDENT: return NULL;
    case NqLEVM_ADDTAIL:
    case NqLEVM_ADDHEAD:
    case NqPRIMM_INSERT:
        // The superclass takes the child in first; if it refuses, no slave is made and the list
        // still matches the children.
        if (!p3 || !NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        return insert_slave(obj, (NqOBJ *)p3, method == NqLEVM_ADDHEAD ? AT_HEAD : AT_TAIL, NULL);
    case NqLEVM_INSERT:
        if (!p3 || !NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        // p2 is the predecessor; without one the child goes to the head.
        return insert_slave(obj, (NqOBJ *)p3, p2 ? AFTER : AT_HEAD, (NqOBJ *)p2);
    case NqLEVM_REMOVE:
    case NqPRIMM_REMOVE:
        // Children taken out on their own (the note without a child) change the size the
        // packer asks for: the next pass measures again.
        if (method == NqPRIMM_REMOVE && !p3) NqSendMsgA(obj, NqGMM_FIT, NULL);
        // Done before the superclass takes the child out, because an unbound slave is found by the
        // child's place among the children. A note without a child removes no slave.
        remove_slave(obj, d, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqGMPACKERM_INITDIR: return init_dir(cl, obj);
    case NqGMPACKERM_INITORDER: return init_order(cl, obj);
    case NqGMM_FIT:
        // The first request sets the flag and asks for one refresh. Those that follow find it set
        // and only go to the superclass, until a pass clears it, so ten changes in a row cost one
        // layout.
        if (!(d->flags & NqF_FIT)) {
            d->flags |= NqF_FIT;
            NqSendMsgA(obj, NqGMM_REFRESH, NULL);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqGMM_DOREFRESH:
        // The layout runs only when the superclass answers non-NULL; the packer's own answer is
        // NULL either way.
        if (NqDoSuperA3(cl, obj, method, p1, p2, p3)) layout_pass(cl, obj);
        return NULL;
    case NqGMM_GETREQSIZE: return requested_size(cl, obj, (NqVECTOR *)p3);
    case NqGMM_SETSLAVEATTRS: return set_slave_attrs(obj, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Lets the layout code, which has only the object at hand, reach this class's part of it.
nqpackdata *nqgmpack::pdata(NqOBJ *obj) { return idata(pack_reg.cl, obj); }

int NqRegisterGmPackerClass(NqAPP *app)
{
    // Static, like the definition that points to it, so both outlive the call.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_GM, NqCLID_GMPACKER, pack_dispatch, (int)sizeof(nqpackdata), "nqgmpack", "nqgmanag", pack_texts, 2, tags,
        NULL};
    // A second call finds the class and changes nothing, so several users may register it without
    // knowing of each other.
    if (pack_reg.cl && NqClassFind(NqCLID_GMPACKER)) return 1;
    // The superclass has to be there before a class can be derived from it.
    if (!NqRegisterGmClass(app) || !NqClassRegister(app, &def, &pack_reg)) return 0;
    NqSetClassAttrs(NqCLID_GMPACKER, NqRCA_Description, NqClassRegText(&pack_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
