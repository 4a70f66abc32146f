// The link symbols: loading, the running symbol of an interactive layer and the placement of
// its parts.
#include "CHRmlinkSym.h"

#include <math.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "plugins/objects/movira/CHsaveNqD.h"

using chrono::ChVector;

namespace chsym {

namespace {

// The loaded scenes by file name (one reference each), the symbol of each type and the body parts.
std::vector<std::pair<std::string, NqOBJ *>> loaded;
// Borrowed pointers: the reference belongs to the entry in loaded, and types that name the same
// file share one scene. Null means the type has no builder or its symbol did not load.
NqOBJ *by_type[kTypes];
NqOBJ *bodies;
bool loaded_all = false; // the cache is filled (and stays so until it is freed)

// Tags whose value is a step number counted from 1, so the part for step n carries n + 1.
constexpr NqINT kStepTags[4] = {ChSYMA_OnFrame, ChSYMA_ByStep, ChSYMA_StretchFrom, ChSYMA_StretchTo};
constexpr int kLastStepValue = 5;

NqOBJ *find(NqOBJ *root, NqINT tag, int value) { return root ? ChFindByNqTag(root, (int)tag, value) : nullptr; }

// True when the scene has a part of some step, or a body, ground or contact part.
bool has_parts(NqOBJ *root)
{
    // Up to 20 lookups, four tags by five values, before the parts that belong to no step are
    // tried.
    for (NqINT tag : kStepTags)
        for (int v = 1; v <= kLastStepValue; v++)
            if (find(root, tag, v)) return true;
    return find(root, ChSYMA_Ground, 1) || find(root, ChSYMA_Body, 1) || find(root, ChSYMA_Body, 2) ||
           find(root, ChSYMA_Contact, 1);
}

// The scene of the symbol folder named `name`, loaded once; NULL (reported once) when it is
// missing, unreadable or holds no part.
NqOBJ *load(NqAPP *app, const char *name)
{
    if (!name || !*name) return nullptr;
    // A failed name is found here too, with a null scene, which is why its error is not repeated
    // for the next type that uses it.
    for (const auto &l : loaded)
        if (l.first == name) return l.second;
    char path[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(app, path, (char *)CH_SYMBOL_DIR, (char *)name);
    NqOBJ *root = path[0] && NqIsRegularFile(path) ? NqLoad3DObject(CH_SYMBOL_DIR, name) : nullptr;
    if (!root) {
        NqErrPos((char *)__FILE__, __LINE__);
        Nq_Error((char *)"Could not read symbolic object %s , did you remove it? Consider reinstalling Movira.", path);
    } else if (!has_parts(root)) {
        NqErrPos((char *)__FILE__, __LINE__);
        Nq_Error((char *)"The symbolic object %s has no parts to show", path);
        // The scene never reaches the cache as a pointer, so its reference has to be given up
        // here.
        NqSendMsgA3(root, NqRM_UNREF, NULL, NULL, NULL);
        root = nullptr;
    }
    // Failures are stored as well as successes; leaving them out would read the file and report it
    // again for each type with that name.
    loaded.emplace_back(name, root);
    return root;
}

void set_flag(NqOBJ *part, bool visible)
{
    // The flag means invisible, so showing a part clears it and hiding sets it.
    if (part)
        NqSendMsgA3(part, visible ? NqPRIMM_CLEARFLAG : NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
}

// A copy of `from` standing alone, added to `level`; false when it cannot be made.
bool add_copy(NqOBJ *level, NqOBJ *from)
{
    if (!from) return false;
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(from, NqRM_COPY, NULL, NULL, NULL);
    if (!copy) return false;
    // The parent is cleared before the level takes the copy, so it does not arrive with a link to
    // another parent.
    NqSetAttrs(copy, NqPRIMA_Parent, NULL, NqTAG_END);
    NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, copy);
    return true;
}

NqOBJ *root_of(NqOBJ *ilayer)
{
    NqOBJ *root = nullptr;
    if (ilayer) NqGetAttrs(ilayer, NqPLAYA_Root, &root, NqTAG_END);
    return root;
}

double stretch_of(NqOBJ *part)
{
    double f = 0;
    NqGetAttrs(part, ChSYMA_Stretch, &f, NqTAG_END);
    // A value that is not finite becomes 0, which stretch treats as a part that is not stretched.
    return std::isfinite(f) ? f : 0;
}

// Part `part` stretched from `from` towards `to`: its Y axis along the line, its length the
// stretch factor times the distance (the scale for a part not stretched).
void stretch(NqOBJ *part, const ChVector<double> &from, const ChVector<double> &to, double s)
{
    if (!part) return;
    const ChVector<double> X(1, 0, 0);
    // Builds a right-angled frame around the line. From the origin to (0, 5, 0), u is (0, 1, 0), v
    // is (1, 0, 0) and w is (0, 0, 1), so the part keeps its own orientation. A line along Z makes
    // the cross product zero, and v falls back to X. Coinciding points give u the same fallback.
    const ChVector<double> u = unit_or(to - from, X);
    const ChVector<double> v = unit_or(u.Cross(ChVector<double>(0, 0, 1)), X);
    const ChVector<double> w = unit_or(v.Cross(u), X);
    const double f = stretch_of(part);
    // With a factor of 0.5 and points 10 apart the Y column is 5 long; with a factor of 0 it takes
    // the scale s.
    double L = f > 0.001 ? f * (to - from).Length() : s;
    // Written as a negation so that NaN is caught too. The floor keeps the Y column from
    // collapsing to zero.
    if (!(L >= 0.0001)) L = 0.0001;
    const ChVector<double> cols[3] = {v * s, u * L, w * s};
    double axes[3][3];
    for (int c = 0; c < 3; c++) axes[c][0] = cols[c].x, axes[c][1] = cols[c].y, axes[c][2] = cols[c].z;
    const double at[3] = {from.x, from.y, from.z};
    // The columns already carry their lengths, so the scale passed on is 1.
    move_to_frame(part, axes, at, 1.0);
}

void matrix_of(const double axes[3][3], const double pos[3], double s, NqMATRIX m)
{
    NqMxIdentity(m);
    // Only the axes are scaled; the position goes in as it is.
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++) m[r][c] = axes[c][r] * s;
    for (int r = 0; r < 3; r++) m[r][3] = pos[r];
}

} // namespace

ChVector<double> unit_or(const ChVector<double> &v, const ChVector<double> &fallback)
{
    const double l = v.Length();
    // An infinite or NaN length also gives the fallback. Otherwise (3, 0, 4), of length 5, becomes
    // (0.6, 0, 0.8).
    return l < 1e-20 || !std::isfinite(l) ? fallback : v * (1.0 / l);
}

void load_all()
{
    // Releases the old scenes first, so loading twice does not leave references behind.
    free_all();
    NqAPP *app = chrono::GLOBAL_VarsNqD ? chrono::GLOBAL_VarsNqD->application : nullptr;
    // Without an application loaded_all stays false, so the next use tries again.
    if (!app) return;
    // Set whatever the files turn out to be: a symbol that fails is not tried again until
    // free_all.
    loaded_all = true;
    for (int t = 0; t < kTypes; t++)
        if (chrono::ChBuilder_BASE *entry = chrono::LinkNqD_FromTypeToInfo(t)) by_type[t] = load(app, entry->symbol);
    bodies = load(app, CH_SYMBOL_BODIES);
}

void free_all()
{
    // One release per file entry, not per type, because several slots of by_type can point at the
    // same scene.
    for (auto &l : loaded)
        if (l.second) NqSendMsgA3(l.second, NqRM_UNREF, NULL, NULL, NULL);
    loaded.clear();
    for (NqOBJ *&s : by_type) s = nullptr;
    bodies = nullptr;
    loaded_all = false;
}

// The symbols, loaded again when the cache was freed.
void ensure_loaded()
{
    if (!loaded_all) load_all();
}

NqOBJ *symbol_of(int type)
{
    // Runs before the range test, so even a type outside the table gets the body parts loaded,
    // which make_running counts on.
    ensure_loaded();
    return type >= 0 && type < kTypes ? by_type[type] : nullptr;
}

namespace {

struct LayerSearch {
    NqINT tag;
    int value;
    NqOBJ *found;
};
int search_top(NqOBJ *o, void *data)
{
    LayerSearch *s = (LayerSearch *)data;
    s->found = ChFindByNqTag(o, (int)s->tag, s->value);
    // Returns 0 on a hit and 1 otherwise. A further call would overwrite found, so the search has
    // to end at the first hit.
    return s->found ? 0 : 1;
}

} // namespace

NqOBJ *find_in_layer(NqOBJ *ilayer, NqINT tag, int value)
{
    if (!ilayer) return nullptr;
    if (NqOBJ *f = find(root_of(ilayer), tag, value)) return f;
    LayerSearch s{tag, value, nullptr};
    NqSendMsg(ilayer, NqOLAYM_ENUMOBJECTS, NqRA_Hook, (void *)search_top, NqRA_HookData, &s, NqTAG_END);
    return s.found;
}

bool insert_into_layer(NqOBJ *ilayer, NqOBJ *o)
{
    if (!ilayer || !o) return false;
    if (NqSendMsgA3(ilayer, NqPLAYM_RAWINSERT, NULL, NULL, o)) return true;
    NqObjectDelete(o);
    return false;
}

void drop_from_layer(NqOBJ *ilayer, NqOBJ *part)
{
    if (!part) return;
    NqOBJ *parent = nullptr;
    NqGetAttrs(part, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent)
        NqSendMsgA3(parent, NqLEVM_REMOVE, NULL, NULL, part);
    else if (ilayer)
        NqSendMsgA3(ilayer, NqOLAYM_REMOVE, NULL, NULL, part);
}

NqOBJ *running(NqOBJ *ilayer) { return find_in_layer(ilayer, ChSYMA_Running, 1); }

NqOBJ *make_running(NqOBJ *ilayer, int type)
{
    if (!ilayer) return nullptr;
    // An existing symbol is returned whatever type it was made for. To show another type, call
    // remove first.
    if (NqOBJ *s = running(ilayer)) return s;
    NqOBJ *own = symbol_of(type); // loads the cache, bodies with it
    if (!own && !bodies) return nullptr;
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, "link symbol", NqTAG_END);
    if (!level) return nullptr;
    const bool made_own = add_copy(level, own);
    // The copy stands left of the ||, so the body parts are added even when the type's own symbol
    // was copied. Swapping the operands would skip them.
    const bool made = add_copy(level, bodies) || made_own;
    if (!made) {
        NqObjectDelete(level);
        return nullptr;
    }
    // Marked before it goes in, because running finds the symbol by this tag.
    NqSetAttrs(level, ChSYMA_Running, NqIntToWord(1), NqTAG_END);
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    insert_into_layer(ilayer, level);
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // Looked up again instead of returning level, which insert_into_layer has deleted if the layer
    // refused it. The result is then null.
    return running(ilayer);
}

void remove(NqOBJ *ilayer)
{
    if (!ilayer) return;
    NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // The lookup is done under the lock; without a running symbol it passes null, which
    // drop_from_layer ignores.
    drop_from_layer(ilayer, running(ilayer));
    NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

void show_by_step(NqOBJ *symbol, int n)
{
    if (!symbol) return;
    // With n = 1 the values 1 and 2 are shown and 3 to 5 hidden; n = -1 hides them all.
    for (int v = 1; v <= kLastStepValue; v++)
        for (NqINT tag : kStepTags) set_flag(find(symbol, tag, v), v <= n + 1);
}

void move_to_frame(NqOBJ *part, const double axes[3][3], const double pos[3], double s)
{
    if (!part) return;
    NqMATRIX m;
    matrix_of(axes, pos, s, m);
    MoveObjToMatr(part, m);
}

void frame_of(const chrono::ChStepInfo &step, double axes[3][3])
{
    const double *cols[3] = {step.axis_x, step.axis_y, step.axis_z};
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++) axes[c][r] = cols[c][r];
}

void place(NqOBJ *symbol, const Placement &p)
{
    if (!symbol || !p.steps || p.step < 0) return;
    const int n = p.step;
    const chrono::ChStepInfo &cur = p.steps[n];
    double F[3][3];
    double P[3];
    // Step 0 has no earlier record, so it uses the cursor's frame even when reuse is set.
    if (p.reuse && n > 0) {
        frame_of(p.steps[n - 1], F);
        memcpy(P, p.steps[n - 1].pos, sizeof P);
    } else {
        memcpy(F, p.axes, sizeof F);
        memcpy(P, p.pos, sizeof P);
    }
    // Only the part of the current step moves; those of earlier steps stay where their own step
    // left them.
    move_to_frame(find(symbol, ChSYMA_OnFrame, n + 1), F, P, p.scale);
    if (n > 0) {
        const double *q = p.steps[n - 1].pos;
        const ChVector<double> Q(q[0], q[1], q[2]), PV(P[0], P[1], P[2]);
        // Both parts span the same two points: the first starts at the previous step's point, the
        // second at the current one and points back.
        stretch(find(symbol, ChSYMA_StretchFrom, n + 1), Q, PV, p.scale);
        stretch(find(symbol, ChSYMA_StretchTo, n + 1), PV, Q, p.scale);
    }
    // The record's mode holds the pick bits and its flags hold the mode bits. The numbers tested
    // below are PICK_OBJECT (2), MODE_GROUND (4), MODE_PART1 (64), MODE_PART2 (128) and
    // MODE_CONTACT (256).
    const int pick = cur.mode, mode = cur.flags;
    if (NqOBJ *ground = find(symbol, ChSYMA_Ground, 1)) {
        // Shown only while nothing is under the cursor and the first axis has a positive x
        // component. It follows the cursor's own frame, even when reuse gives the step part the
        // previous one.
        const bool shown = (pick & 2) && (mode & 4) && !p.snapped && p.axes[0][0] * p.scale > 0;
        if (shown) move_to_frame(ground, p.axes, p.pos, p.scale);
        set_flag(ground, shown);
    }
    if (NqOBJ *b1 = find(symbol, ChSYMA_Body, 1)) {
        // The first body's part appears in step 2 alone, on the frame recorded by step 0.
        const bool shown = (mode & 64) && n == 2;
        if (shown) {
            double A[3][3];
            frame_of(p.steps[0], A);
            move_to_frame(b1, A, p.steps[0].pos, p.scale);
        }
        set_flag(b1, shown);
    }
    if (NqOBJ *b2 = find(symbol, ChSYMA_Body, 2)) {
        // Testing n first keeps record 1 from being read during step 0. From step 1 on the part
        // sits on that record's frame, unless its sub_index is -1.
        const bool shown = (mode & 128) && n >= 1 && p.steps[1].sub_index != -1;
        if (shown) {
            double A[3][3];
            frame_of(p.steps[1], A);
            move_to_frame(b2, A, p.steps[1].pos, p.scale);
        }
        set_flag(b2, shown);
    }
    if (NqOBJ *contact = find(symbol, ChSYMA_Contact, 1)) {
        if (!(pick & 2) || !(mode & 256) || !p.snapped) {
            set_flag(contact, false);
        } else if (p.snapped_in_tree) {
            // The contact part takes the object's own world matrix, without the symbol scale. An
            // object that has left the tree is not asked for one, and the part then keeps its
            // place and flag.
            NqMATRIX m;
            NqMxIdentity(m);
            NqSendMsgA3(p.snapped, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
            MoveObjToMatr(contact, m);
            set_flag(contact, true);
        }
    }
}

void keep_marker_parts(NqOBJ *symbol, NqOBJ *marker1, NqOBJ *marker2)
{
    NqOBJ *const markers[2] = {marker1, marker2};
    for (int i = 0; i < 2; i++) {
        // Values 3 and 4 belong to steps 2 and 3 and go to marker1 and marker2. A missing part or
        // marker skips only its own pair.
        NqOBJ *part = find(symbol, ChSYMA_OnFrame, 3 + i);
        if (!part || !markers[i]) continue;
        NqMATRIX m;
        NqMxIdentity(m);
        // The world place is read from the original part, before the copy is cut off from its
        // parent.
        NqSendMsgA3(part, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
        NqOBJ *copy = (NqOBJ *)NqSendMsgA3(part, NqRM_COPY, NULL, NULL, NULL);
        if (!copy) continue;
        NqSetAttrs(copy, NqPRIMA_Parent, NULL, NqTAG_END);
        NqHeld held(markers[i]);
        NqSendMsgA3(markers[i], NqLEVM_ADDTAIL, NULL, NULL, copy);
        // If adding the copy deleted the marker, the copy may be gone with it, so it is not
        // touched again and the loop ends.
        if (held.deleted()) return;
        // Restored after the copy is inside the marker, since its place in the world now depends
        // on the marker's frame.
        MoveObjToMatr(copy, m);
    }
}

} // namespace chsym
