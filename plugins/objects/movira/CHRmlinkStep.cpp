// The link tools' shared steps.
#include "CHRmlinkStep.h"

#include <math.h>
#include <string.h>

#include "chrono/chlinks.h"
#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHentryNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"

namespace chmlink {

namespace {

// The result starts as null, so a null obj yields null. That lets still_in_scene nest two calls
// without a check between them.
NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *v = nullptr;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

chrono::ChSelector *selector_of(NqOBJ *ia)
{
    chrono::ChSelector *s = nullptr;
    if (ia) NqGetAttrs(ia, ChSELA_Selector, &s, NqTAG_END);
    return s;
}

} // namespace

Snap snap_of(NqOBJ *ia, const NqVECTOR *at)
{
    Snap s{};
    // The absolute axes are filled in first, because the return for a missing selector hands this
    // frame out as it is.
    for (int c = 0; c < 3; c++) s.axes[c][c] = 1;
    if (at) s.pos[0] = at->r, s.pos[1] = at->s, s.pos[2] = at->t;
    chrono::ChSelector *sel = selector_of(ia);
    if (!sel) return s;
    // Seeded with the pointer's point, so a snap point that is not written leaves the position
    // where it was.
    NqVECTOR snapped = {s.pos[0], s.pos[1], s.pos[2]};
    NqGetAttrs(ia, ChSELA_SnapPoint, &snapped, NqTAG_END);
    s.pos[0] = snapped.r, s.pos[1] = snapped.s, s.pos[2] = snapped.t;
    for (int c = 0; c < 3; c++) {
        const NqVECTOR &a = sel->data.axis[c];
        s.axes[c][0] = a.r, s.axes[c][1] = a.s, s.axes[c][2] = a.t;
    }
    // The object in the selector's data wins when it has a kind and is live. The snap list's hit
    // counts only while snapmode is zero, so in a step set to SNAP_BODIES a stale hit cannot stand
    // in. If neither holds, object stays null.
    if (sel->data.kind && sel->data.object && NqObjectIsLive(sel->data.object))
        s.object = sel->data.object;
    else if (!sel->snapmode && sel->snap.hit && sel->snap.object && NqObjectIsLive(sel->snap.object))
        s.object = sel->snap.object;
    return s;
}

void take_snap(const Snap &s, chrono::ChStepInfo *step)
{
    memcpy(step->pos, s.pos, sizeof step->pos);
    memcpy(step->axis_x, s.axes[0], sizeof step->axis_x);
    memcpy(step->axis_y, s.axes[1], sizeof step->axis_y);
    memcpy(step->axis_z, s.axes[2], sizeof step->axis_z);
}

void frame_from_object(NqOBJ *obj, chrono::ChStepInfo *step)
{
    NqMATRIX m;
    NqMxIdentity(m);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    double *cols[3] = {step->axis_x, step->axis_y, step->axis_z};
    // Column c of the matrix becomes axis c, and column 3 is the origin. For example, m[1][0]
    // lands in axis_x[1] and m[1][3] in pos[1].
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++) cols[c][r] = m[r][c];
    for (int r = 0; r < 3; r++) step->pos[r] = m[r][3];
}

bool still_in_scene(NqOBJ *ia, NqOBJ *obj)
{
    // Liveness is tested before the selector is handed the pointer. A missing root or selector
    // also counts as not in the scene.
    if (!obj || !NqObjectIsLive(obj)) return false;
    NqOBJ *root = object_attr(object_attr(ia, NqIAA_Layer), NqPLAYA_Root);
    chrono::ChSelector *sel = selector_of(ia);
    return root && sel && sel->CheckObjectStillExists(root, obj);
}

void configure_selector(NqOBJ *ia, int pick, int mode, NqOBJ *body1)
{
    chrono::ChSelector *sel = selector_of(ia);
    if (!sel) return;
    // Wipes the filters and highlight of the step before, so it has to run ahead of the
    // assignments that set new ones.
    auto plain = [sel](int32_t snapmode) {
        sel->snapmode = snapmode;
        sel->class_filter.clear();
        sel->object_filter.clear();
        sel->hilight = nullptr;
    };
    // The tests are not exclusive and the last match wins. With both pick bits and MODE_BODY,
    // SNAP_NONE is set here and then replaced by SNAP_BODIES below. When no combination matches,
    // the selector keeps its earlier set-up.
    if ((pick & PICK_EMPTY) && (mode & MODE_BODY)) {
        sel->ResetSnapList();
        plain(SNAP_NONE);
    }
    if (pick & PICK_OBJECT) {
        if (mode & MODE_BODY) {
            sel->ResetSnapList();
            plain(SNAP_BODIES);
            sel->class_filter = {2226, (int32_t)ChCLID_BODY};
            if (body1) sel->object_filter = {body1};
            sel->hilight = myCallbackHilight_BodyMode;
        }
        // Coming after MODE_BODY, this drops the body filters and highlight again if both bits are
        // set.
        if (mode & MODE_MARKER) plain(SNAP_MARKERS);
        if (mode & MODE_PLAIN) plain(SNAP_BODIES);
    }
}

double symbol_scale(NqOBJ *ia, bool fixed_scale, double fixed, double factor)
{
    if (fixed_scale) return fixed;
    // Stays 1 without an interactor, so the result is then the factor itself. With a unit of 0.01
    // and the default factor of 700 the scale is 7.
    double unit = 1.0;
    if (ia) NqSendMsgA3(ia, ChSELM_SIZEFACTOR, NULL, NULL, &unit);
    return factor * unit;
}

void insert(NqOBJ *level, NqOBJ *obj)
{
    if (level && obj) NqSendMsgA3(level, NqPRIMM_INSERT, level, NULL, obj);
}

NqINT undo_steps(NqOBJ *layer)
{
    NqINT n = -1;
    if (layer) NqGetAttrs(layer, NqOLAYA_UndoSteps, &n, NqTAG_END);
    return n;
}

void take_back_failed(NqOBJ *layer, NqINT before)
{
    // Undoes one step, and only if the count rose: from 4 to 5 it undoes, from 4 to 4 it does not.
    // A before of -1 means no count was read, so nothing is undone.
    if (layer && before >= 0 && undo_steps(layer) > before) NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
}

NqOBJ *system_level(NqOBJ *next_to)
{
    chrono::ChGlobalsNqD *g = chrono::GLOBAL_VarsNqD;
    // A System already known to the globals is used wherever it lies; next_to matters only when a
    // new one has to be made.
    if (NqOBJ *s = g ? g->HI_GetSystemLevel(nullptr) : nullptr) return s;
    NqOBJ *parent = object_attr(next_to, NqPRIMA_Parent);
    if (!parent) parent = ChCurrentRoot();
    if (!parent) return nullptr;
    NqOBJ *system = (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END);
    if (!system) return nullptr;
    NqSendMsgA3(system, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_OPEN));
    insert(parent, system);
    return system;
}

Made make_link(NqOBJ *layer, int type, chrono::ChStepInfo *steps)
{
    (void)layer;
    Made made{};
    // Looked up before anything is created, so an unknown type leaves the scene untouched.
    chrono::ChBuilder_BASE *builder = chrono::LinkNqD_FromTypeToInfo(type);
    if (!builder) return made;
    NqOBJ *link = (NqOBJ *)NqObjectCreate(ChCLID_LINK, NqTAG_END);
    if (!link) return made;
    NqSetAttrs(link, ChLINKA_LinkType, NqIntToWord(type), NqRA_Name, chrono::LinkNqD_FromTypeToLabel(type), NqTAG_END);
    NqOBJ *system = system_level(steps[0].object);
    if (!system) {
        // The link is not in any level yet, so it is deleted directly. Once inserted, it has to be
        // taken out through its parent, as the set-up failure below does.
        NqObjectDelete(link);
        return made;
    }
    // Watches the link from here on, because the insertion, set-up and rebuild could delete it.
    // Ask held.deleted() before touching link after such a call.
    NqHeld held(link);
    insert(system, link);
    chrono::ChLink *cl = nullptr;
    NqGetAttrs(link, ChLINKA_Link, &cl, NqTAG_END);
    chrono::ChLinkMarkers *markers = dynamic_cast<chrono::ChLinkMarkers *>(cl);
    // The order matters: the builder runs only on a link that really has markers, and deletion is
    // checked after the builder has run.
    if (!markers || !builder->Gui_SetupFromStepInfos(markers, steps) || held.deleted()) {
        if (!held.deleted()) {
            NqOBJ *parent = object_attr(link, NqPRIMA_Parent);
            if (parent) NqSendMsgA3(parent, NqLEVM_REMOVE, NqIntToWord(1), NULL, link);
        }
        return made;
    }
    if (chrono::GLOBAL_VarsNqD) chrono::GLOBAL_VarsNqD->HI_Rebuild();
    if (held.deleted()) return made;
    // The markers are read only after the rebuild, so that they are the ones it left on the link.
    made.link = link;
    made.marker1 = object_attr(link, ChLINKA_Marker1);
    made.marker2 = object_attr(link, ChLINKA_Marker2);
    // Fetched again, since the pointer read before the set-up may not have outlived the rebuild.
    NqGetAttrs(link, ChLINKA_Link, &cl, NqTAG_END);
    if (cl && cl->IsValid()) cl->Update(cl->GetChTime());
    // Markers follow once the link has been updated, and the link announces its change last.
    // Either marker may be null.
    for (NqOBJ *m : {made.marker1, made.marker2})
        if (m) NqSendMsgA3(m, ChMARKERM_FOLLOW, NULL, NULL, NULL);
    NqSendMsgA3(link, ChLINKM_CHANGED, NULL, NULL, NULL);
    return made;
}

} // namespace chmlink
