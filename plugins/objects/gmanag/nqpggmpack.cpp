// The packer property gadget "nqpggmpack": a page of the page scheme (primgad/p3page.h) below
// "nqpggm", whose slave fields are shown and written by hooks of their own (the target's labels
// follow the selection; a slave edit is recorded by the macro recorder).
#include <string.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqmem.h"
#include "oops/nqmx.h"
#include "oops/nqvaltype.h"
#include "plugins/objects/gmanag/nqgm.h"
#include "plugins/objects/gmanag/nqgmpack.h"
#include "plugins/objects/gmanag/nqgmrepl.h"
#include "plugins/objects/gmanag/nqpggm.h"
#include "primgad/p3page.h"
#include "primgad/s3record.h"

char *anchor_labels[11];

namespace {

using namespace p3page;

#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
constexpr int ENTRIES = 43;
NqLOCALE locale[ENTRIES] = {
    T("Packing", "Packing Options"),
    T("AllTargets", "[ All ]"),
    T("Orientation", "Orientation"),
    T("OrientationTip", "Set packing orientation"),
    T("Target", "Target"),
    T("TargetTip", "Object to be managed"),
    T("Expand", "Expand"),
    T("ExpandTip", "Ask all the size you can get"),
    T("UnmanageZ", "Unmanage"),
    T("UnmanageTip", "Do not manage the object"),
    T("Fill X", "Fill X"),
    T("Fill XTip", "Fill the space in X direction"),
    T("Fill Y", "Fill Y"),
    T("Fill YTip", "Fill the space in Y direction"),
    T("Fill Z", "Fill Z"),
    T("Fill ZTip", "Fill the space in Z direction"),
    T("Pad X", "Pad X"),
    T("Pad XTip", "Pad in X direction"),
    T("Pad Y", "Pad Y"),
    T("Pad YTip", "Pad in Y direction"),
    T("Pad Z", "Pad Z"),
    T("Pad ZTip", "Pad in Z direction"),
    T("IPad X", "IPad X"),
    T("IPad XTip", "Internal pad in X direction"),
    T("IPad Y", "IPad Y"),
    T("IPad YTip", "Internal pad in Y direction"),
    T("IPad Z", "IPad Z"),
    T("IPad ZTip", "Internal pad in Z direction"),
    T("Anchor", "Anchor"),
    T("AnchorTip", "Anchor the target"),
    T("X", "X"),
    T("Y", "Y"),
    T("Z", "Z"),
    T("Center", "Center"),
    T("N", "North"),
    T("NE", "North-East"),
    T("E", "East"),
    T("SE", "South-East"),
    T("S", "South"),
    T("SW", "South-West"),
    T("W", "West"),
    T("NW", "North-West"),
    T("Align", "Align"),
};
#undef T

NqCLASSREG pack_reg;
NqAPP *pack_app = nullptr; // whose macro recorder records the slave edits

const int orientation_labels[] = {30, 31, 32};
char *orientation_slots[4];
const Choices orientations = {orientation_labels, nullptr, 3, orientation_slots, nullptr};
const int anchor_entries[] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
const Choices anchors = {anchor_entries, nullptr, 10, anchor_labels, nullptr};
// The target cycle is made with "[ All ]" alone; the refresh gives it the slaves' names.
const int all_label[] = {1};
char *all_slots[2];
const Choices all_only = {all_label, nullptr, 1, all_slots, nullptr};

NqINT pack_open = 0; // the frame starts closed

NqTAGNAME class_attr_names[] = {
    NqTagDescr("PackTabState", NqGMPACKERPGCA_PackFrameState, NqTID_BOOLEAN),
    NqTAGNAME{},
};
NqTAG class_tags[] = {{NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, nullptr}};

enum {
    F_ORIENTATION,
    F_TARGET,
    F_EXPAND,
    F_UNMANAGE,
    F_FILLX,
    F_FILLY,
    F_FILLZ,
    F_PADX,
    F_PADY,
    F_PADZ,
    F_IPADX,
    F_IPADY,
    F_IPADZ,
    F_ANCHOR,
    F_COUNT
};

enum { PACK, ROW1, ROW2 };
constexpr Box pack_frame()
{
    Box b = frame_box(0, 0);
    b.flags = NqPAPF_FILLX | NqPAPF_FILLY;
    return b;
}
constexpr Box boxes[] = {pack_frame(), packer_box(NqPAOF_HORIZONTAL, PACK, FILLX, F_EXPAND),
                         packer_box(NqPAOF_HORIZONTAL, PACK, FILLX, F_FILLX)};

constexpr Fold folds[] = {{PACK, PACK, NqGMPACKERPGCA_PackFrameState, NqGMPACKERPGM_OPENPACKFRAME, &pack_open, true}};

// A slave field: shown by the page's own refresh, written by its handler.
constexpr Field slave(Field f, int text)
{
    return no_help(shown_by_hook(routed(with_tip(f, text + 1), Route::HANDLER)));
}
constexpr Field check(int text, int row, NqINT attribute, int method)
{
    Field f = slave(check_field(text, PACK, row, attribute, method), text);
    f.flags = 0;
    return f;
}
constexpr Field pad(int text, NqINT attribute, int method)
{
    return slave(float_field(text, PACK, PACK, FILLX, NqUNIU_DISTANCE, attribute, method), text);
}

// The packer's own orientation, stretched both ways.
constexpr Field orientation_field()
{
    Field f = with_tip(
        choosing(cycle_field(2, PACK, PACK, NqGMPACKERA_Orientation, NqGMPACKERPGM_ORIENTATION), &orientations), 3);
    f.flags = NqPAPF_FILLX | NqPAPF_FILLY;
    return f;
}

constexpr Field fields[F_COUNT] = {
    orientation_field(),
    shown_by_hook(
        routed(with_tip(stretched(choosing(cycle_field(4, PACK, PACK, 0, NqGMPACKERPGM_TARGET), &all_only)), 5),
               Route::HANDLER)),
    check(6, ROW1, NqGMPACKERA_Expand, NqGMPACKERPGM_EXPAND),
    check(8, ROW1, NqGMPACKERA_Unmanage, NqGMPACKERPGM_UNMANAGE),
    check(10, ROW2, NqGMPACKERA_FillX, NqGMPACKERPGM_FILLX),
    check(12, ROW2, NqGMPACKERA_FillY, NqGMPACKERPGM_FILLY),
    check(14, ROW2, NqGMPACKERA_FillZ, NqGMPACKERPGM_FILLZ),
    pad(16, NqGMPACKERA_PadX, NqGMPACKERPGM_PADX),
    pad(18, NqGMPACKERA_PadY, NqGMPACKERPGM_PADY),
    pad(20, NqGMPACKERA_PadZ, NqGMPACKERPGM_PADZ),
    pad(22, NqGMPACKERA_IPadX, NqGMPACKERPGM_IPADX),
    pad(24, NqGMPACKERA_IPadY, NqGMPACKERPGM_IPADY),
    pad(26, NqGMPACKERA_IPadZ, NqGMPACKERPGM_IPADZ),
    slave(stretched(choosing(cycle_field(28, PACK, PACK, NqGMPACKERA_Anchor, NqGMPACKERPGM_ANCHOR), &anchors)), 28),
};

// The packing attributes of each slave, in the order they are read.
constexpr int slave_fields[] = {F_EXPAND, F_ANCHOR, F_UNMANAGE, F_FILLX, F_FILLY, F_FILLZ,
                                F_PADX,   F_PADY,   F_PADZ,     F_IPADX, F_IPADY, F_IPADZ};
constexpr int SLAVE_VALUES = countof(slave_fields);
bool is_pad(int field) { return fields[field].kind == Kind::FLOAT; }

constexpr TagRange shown[] = {{NqGMPACKERA_Orientation, NqGMPACKERA_IPadZ}};

// The instance's own record: the target's labels (owned copies, NULL-ended; `slots` pointers
// allocated) and the target (0: every slave, k: slave k - 1).
struct Own {
    char **labels;
    int slots;
    int count; // the labels' n: the least slave count of the selection plus one, 0 for none
    int target;
};

void free_labels(Own *o)
{
    if (!o->labels) return;
    for (int i = 0; i < o->slots; i++)
        if (o->labels[i]) NqStrFree(o->labels[i]);
    NqFreeMem(o->labels, sizeof(char *) * (size_t)o->slots);
    o->labels = nullptr;
    o->slots = 0;
}

std::vector<NqOBJ *> selected_objects(NqOBJ *list)
{
    std::vector<NqOBJ *> out;
    NqLIST *nodes = nullptr;
    NqSendMsgA3(list, NqSLIM_LOCKSHARED, nullptr, nullptr, nullptr);
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : nullptr; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    NqSendMsgA3(list, NqSLIM_RELEASE, nullptr, nullptr, nullptr);
    return out;
}

const char *name_of(NqOBJ *o)
{
    const char *name = nullptr;
    if (o) NqGetAttrs(o, NqRA_Name, &name, NqTAG_END);
    return name ? name : "";
}

// Label 0 is "[ All ]", labels 1 .. n - 1 the names of the first n - 1 children of the last
// selected object, where n is the least child count of the selection plus one (0 with nothing
// selected). The array has room for "[ All ]" and the NULL end even then. A target beyond the
// slaves now offered falls back to all of them.
void refresh_target(const Page &p, Data *d, Own *o, const std::vector<NqOBJ *> &selection)
{
    int n = 0;
    if (!selection.empty()) {
        NqINT least = INT_MAX;
        for (NqOBJ *m : selection) {
            NqINT count = 0;
            NqGetAttrs(m, NqLEVA_SubCount, &count, NqTAG_END);
            least = std::min(least, count);
        }
        n = (int)std::min<NqINT>(least, 4096) + 1;
    }
    bool relabelled = false;
    if (!o->labels || o->count != n) {
        free_labels(o);
        const int slots = std::max(n, 1) + 1;
        o->labels = (char **)NqAllocMem(sizeof(char *) * (size_t)slots, NqMEMF_CLEAR);
        if (o->labels) {
            o->slots = slots;
            o->count = n;
            o->labels[0] = NqStrDup(NqClassRegText(p.reg, 1));
            relabelled = true;
        }
    }
    if (o->labels && n > 1) {
        NqOBJ *last = selection.back();
        for (int i = 1; i < n; i++) {
            const char *name =
                name_of((NqOBJ *)NqSendMsgA3(last, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i - 1)));
            if (o->labels[i] && !strcmp(o->labels[i], name)) continue;
            if (o->labels[i]) NqStrFree(o->labels[i]);
            o->labels[i] = NqStrDup(name);
            relabelled = true;
        }
    }
    if (o->target < 0 || o->target >= std::max(n, 1)) o->target = 0;
    NqOBJ *w = d->widgets[F_TARGET];
    if (!w) return;
    if (relabelled)
        NqSetAttrs(w, NqMXILTGA_Labels, o->labels, NqMXGA_Active, NqIntToWord(o->target), NqTAG_END);
    else
        NqSetAttrs(w, NqMXGA_Active, NqIntToWord(o->target), NqTAG_END);
}

struct Value {
    NqINT i = 0;
    NqFLOAT f = 0;
};

// The twelve values of slave `index` of `m`; false when it has no such slave.
bool read_slave(NqOBJ *m, int index, Value (&v)[SLAVE_VALUES])
{
    for (int k = 0; k < SLAVE_VALUES; k++) {
        const int f = slave_fields[k];
        void *out = is_pad(f) ? (void *)&v[k].f : (void *)&v[k].i;
        if (NqGetIndexedAttr(m, fields[f].attribute, index, out)) return false;
    }
    return true;
}

// The values of the target (every slave of every selected manager, or slave k - 1 of each):
// the first read is the reference; a value that differs from it marks its field conflicting, as
// does a manager without the target slave once a reference exists.
void refresh_slaves(Data *d, Own *o, const std::vector<NqOBJ *> &selection)
{
    Value ref[SLAVE_VALUES], now[SLAVE_VALUES];
    bool conflict[SLAVE_VALUES] = {}, have = false;
    auto take = [&]() {
        for (int k = 0; k < SLAVE_VALUES; k++) {
            if (!have) {
                ref[k] = now[k];
                continue;
            }
            if (is_pad(slave_fields[k]) ? now[k].f != ref[k].f : now[k].i != ref[k].i) conflict[k] = true;
        }
        have = true;
    };
    for (NqOBJ *m : selection) {
        if (o->target == 0) {
            for (int index = 0; index < 65536 && read_slave(m, index, now); index++) take();
            continue;
        }
        if (read_slave(m, o->target - 1, now))
            take();
        else if (have)
            std::fill(conflict, conflict + SLAVE_VALUES, true);
    }
    const NqINT disabled = selection.empty();
    for (int k = 0; k < SLAVE_VALUES; k++) {
        const int f = slave_fields[k];
        NqOBJ *w = d->widgets[f];
        if (!w) continue;
        const NqINT value_tag = is_pad(f)                       ? NqFLGA_Float
                                : fields[f].kind == Kind::CYCLE ? NqMXGA_Active
                                                                : NqGCBA_Checked;
        void *value = is_pad(f) ? (void *)&ref[k].f : NqIntToWord(ref[k].i);
        NqSetAttrs(w, value_tag, value, NqGA_Conflict, NqIntToWord(conflict[k]), NqGA_Disabled, NqIntToWord(disabled),
                   NqTAG_END);
    }
}

void refresh(const Page &p, Data *d, NqOBJ *list)
{
    Own *o = own_of<Own>(d);
    const std::vector<NqOBJ *> selection = selected_objects(list);
    refresh_target(p, d, o, selection);
    refresh_slaves(d, o, selection);
}

// One slave edit, recorded: the lock, the edit of every selected packer (its target slave, or
// every slave) and the release, then the layer hears which attribute changed. A pad travels as
// a FLOAT (its value recorded), the flags and the anchor as INT.
void record_slave_edit(NqOBJ *model, const Own *o, NqINT tag, bool floating, NqINT ivalue, NqFLOAT fvalue)
{
    const NqINT method = o->target > 0 ? NqRM_SETINDEXED : NqGMM_SETSLAVEATTRS;
    const NqINT index = o->target > 0 ? o->target - 1 : 0;
    s3record::bracket_on_prims(pack_app, model, [&](NqOBJ *macros) {
        NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentPrims", NqMCT_ExecOn, model, NqMCT_ExecMth,
                  NqIntToWord(NqOLAYM_PERFORMONSELECTED), NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMethod), NqMCT_ExecParam,
                  NqIntToWord(method), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqMCT_ExecTag,
                  NqIntToWord(NqOLAYA_PMsg), NqMCT_ExecParam, NqIntToWord(tag), NqMCT_ExecType, NqIntToWord(NqMCTP_INT),
                  NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg2), NqMCT_ExecParam, NqIntToWord(index), NqMCT_ExecType,
                  NqIntToWord(NqMCTP_INT), NqMCT_ExecTag, NqIntToWord(NqOLAYA_PMsg3), NqMCT_ExecParam,
                  floating ? (void *)&fvalue : NqIntToWord(ivalue), NqMCT_ExecType,
                  NqIntToWord(floating ? NqMCTP_FLOAT : NqMCTP_INT), NqTAG_END);
    });
    NqSendMsg(model, NqMM_CHANGED, tag, NULL, NqTAG_END);
}

void *handle(const Page &p, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    Own *o = own_of<Own>(d);
    NqOBJ *model = d->model;
    if (f.method == NqGMPACKERPGM_TARGET) {
        chosen_write(model, p1, [&] {
            o->target = (int)NqWordToInt(p3);
            if (!model) return;
            NqOBJ *list = nullptr;
            NqSendMsgA3(model, NqOLAYM_LOCKSHARED, nullptr, nullptr, nullptr);
            NqGetAttrs(model, NqOLAYA_SelectList, &list, NqTAG_END);
            if (list) refresh(p, d, list);
            NqSendMsgA3(model, NqOLAYM_RELEASE, nullptr, nullptr, nullptr);
        });
        return obj;
    }
    if (!model) return NULL;
    if (f.kind == Kind::FLOAT) {
        // The field shows the value the drag reached; that value is what the slaves get.
        guarded_write(model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
            NqOBJ *w = widget_of(p, d, f.method);
            NqFLOAT v = 0;
            if (w) NqGetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
            record_slave_edit(model, o, f.attribute, true, 0, v);
        });
    } else {
        chosen_write(model, p1, [&] { record_slave_edit(model, o, f.attribute, false, NqWordToInt(p3), 0); });
    }
    return obj;
}

bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *, void **)
{
    if (method == NqRM_DELETE) free_labels(own_of<Own>(data_of(cl, obj)));
    return false;
}

int register_super(NqAPP *app) { return NqRegisterGmPropGadgetClass(app); }

constexpr NqCLID replicators[] = {NqCLID_GMREPLICATOR};

const Page page = define(NqCLID_GMPACKERPROPGAD, NqCLID_GMPROPGAD, "nqpggmpack", NqCLID_GMPACKER,
                         "models/geometrics/geometrics/packerobject", locale, ENTRIES, &pack_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(shown)
                      .blind_to_transform()
                      .folding(folds)
                      .handled_by(handle)
                      .refreshing_first(refresh)
                      .answering(methods)
                      .keeping_own((int)sizeof(Own))
                      .binding(replicators, NqPRPGADT_SPECIFIC)
                      .registering_super(register_super)
                      .registering_with(class_tags)
                      .from_library("nqgmanag");

} // namespace

int NqRegisterGmPackerPropGadgetClass(NqAPP *app)
{
    if (!page_register(page, app)) return 0;
    pack_app = app;
    return 1;
}
