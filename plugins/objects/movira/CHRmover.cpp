// The mover interactor (2027): the inverse-kinematics drag of a mechanism through temporary
// objects, one undo step per interaction.
#include "plugins/objects/movira/CHRmover.h"

#include <math.h>
#include <string.h>

#include "chrono/chlinks.h"
#include "core/nqmatrix.h"
#include "movira_select/chselect.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "selgad/s3cgad.h"

namespace {

using namespace chrono;
using namespace chrono::chr;

// The pickable classes while the user picks the body to move: Bodies and markers' frames.
constexpr int32_t kPickSnapMode = 3326;
constexpr int32_t kPickClasses[] = {2008, 2226};

// Role marks that make_temporary stores on the objects under ChMOVER_TEMPTAG, so that each can be
// told from the scene's own bodies, markers and links.
enum Temp { GROUND = 2, GROUND_MARKER = 3, BODY_MARKER = 4, LINK = 5 };

// The state of one interaction. A click sets is_picked, moves then pass through drag_step, and a
// second click clears it again. undo_open is kept apart from is_picked because one undo step may
// span several drags; it stays set until finish closes the step.
struct Data {
    NqVECTOR picked;   // the selector's snapped point at the click that started the drag
    NqVECTOR previous; // the pointer at the previous move
    NqVECTOR last;     // the pointer at the last move, replayed on timer ticks
    // kind is worked out anew by each drag_step: 1 for a marker whose body is not fixed, 2 for a
    // marker on a fixed body, 3 for a body or something inside one, 0 for the rest.
    NqINT mode, kind, select_mode;
    NqINT is_picked, undo_open;
    NqOBJ *system_level;                                // one reference held
    NqOBJ *ground, *ground_marker, *body_marker, *link; // one reference each
};

const Data defaults = {};

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// NULL when the interactor does not supply a selector, which the callers test for.
ChSelector *selector_of(NqOBJ *ia)
{
    ChSelector *s = nullptr;
    NqGetAttrs(ia, ChSELA_Selector, &s, NqTAG_END);
    return s;
}

// The selector's phases: picking snaps to bodies and markers, moving and dragging to the pointer.
void picking_phase(NqOBJ *ia)
{
    if (ChSelector *s = selector_of(ia)) {
        s->snapmode = kPickSnapMode;
        s->class_filter.assign(std::begin(kPickClasses), std::end(kPickClasses));
    }
}

// Drops the class filter as well, since a drag follows the pointer and no longer looks for an
// object.
void moving_phase(NqOBJ *ia)
{
    if (ChSelector *s = selector_of(ia)) {
        s->snapmode = ChSNAP_POINTER;
        s->class_filter.clear();
    }
}

// A SET of the picked point replays a click there; one of the select mode sets the phase.
void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    // Handled before the picked point, so when both are set together the replayed click already
    // runs in the new mode.
    if (NqTagFind(ChMOVA_SelectMode, taken)) {
        if (data_of(cl, obj)->select_mode)
            picking_phase(obj);
        else
            moving_phase(obj);
        // The status message may lead to the interactor's deletion, so this is checked before its
        // data is read again.
        NqHeld held(obj);
        NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        if (held.deleted()) return;
    }
    if (NqTagFind(ChMOVA_PickedPoint, taken)) {
        // A copy is needed because enter overwrites picked before it reads the click's point into
        // previous; passing the field itself would lose the pointer position.
        NqVECTOR p = data_of(cl, obj)->picked;
        NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &p);
    }
}

// The empty entry ends the table. Fields are given as offsets into Data, and changed reacts to a
// SET of PickedPoint or SelectMode.
const NqTAGNAME mover_attrs[] = {
    NqField("PickedPoint", ChMOVA_PickedPoint, NqTID_VECTOR, NqIN(Data, picked)),
    NqField("Mode", ChMOVA_Mode, NqTID_INTEGER, NqIN(Data, mode)),
    NqField("TargetKind", ChMOVA_TargetKind, NqTID_INTEGER, NqIN(Data, kind)).range(0, 3),
    NqField("SelectMode", ChMOVA_SelectMode, NqTID_INTEGER, NqIN(Data, select_mode)),
    NqTAGNAME{},
};
const NqATTRCLASS mover_class = {mover_attrs, &defaults, "CHRmoverInt", nullptr, changed, nullptr};
// Its cl member is non-null once the class is registered, which makes a repeated registration a
// plain success.
NqCLASSREG mover_reg;

NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *o = nullptr;
    NqGetAttrs(obj, tag, &o, NqTAG_END);
    return o;
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void release(NqOBJ *&o)
{
    if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
    o = nullptr;
}

// The temporary objects go from the scene (in the layer's undo step) and from the interactor.
void delete_temporaries(Data *d, NqOBJ *layer)
{
    // The markers go before the ground body, which is the parent of one of them. Our own reference
    // is dropped last, so each pointer stays valid while the layer deletes the object. Without a
    // layer only the references are dropped.
    for (NqOBJ **o : {&d->body_marker, &d->ground_marker, &d->ground, &d->link}) {
        if (*o && layer) NqSendMsgA3(layer, NqOLAYM_DELETEOBJECT, NULL, NULL, *o);
        release(*o);
    }
}

// The point hook of a move: the record's matrix on one point.
void apply_matrix(NqVECTOR *out, NqPRIMTRANSFORM *record, NqVECTOR *in)
{
    // The copy allows out and in to be the same vector.
    NqVECTOR p = *in;
    NqMxTransform(out, record->tr, &p);
}

// Every selected object of `layer` moves by `by` (absolute).
void move_selection(NqOBJ *layer, const NqVECTOR &by)
{
    NqPRIMTRANSFORM record;
    memset(&record, 0, sizeof record);
    NqMxIdentity(record.tr);
    // The translation sits in column 3, so a point (1, 0, 0) moved by (0, 2, 0) ends at (1, 2, 0).
    record.tr[0][3] = by.r, record.tr[1][3] = by.s, record.tr[2][3] = by.t;
    record.transform_point = apply_matrix;
    record.space = NqSPACE_ABSOLUTE;
    // The layer passes the record as the third argument of NqRM_TRANSFORM to each selected object.
    NqSendMsg(layer, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqRM_TRANSFORM), NqOLAYA_PMsg3, &record,
              NqTAG_END);
}

// Sent to the System class rather than to an object, so no particular System has to be known here.
void assemble_positions() { NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLEQUIET, NULL, NULL, NULL); }

void changed_scene(NqOBJ *layer) { NqSendMsg(layer, NqMM_CHANGED, ChSYSM_ASSEMBLEPOSITIONS, NULL, NqTAG_END); }

// A new hidden physics object appended to `parent`, marked and named; one reference of ours.
NqOBJ *make_temporary(NqCLID clid, NqOBJ *parent, int mark, const char *name)
{
    NqOBJ *o = (NqOBJ *)NqObjectCreate(clid, NqRA_Name, name, NqTAG_END);
    if (!o) return nullptr;
    // This reference keeps the pointer usable even if the object is removed from its level during
    // the drag. It is given back by delete_temporaries, or when the interactor itself is deleted.
    NqSendMsgA(o, NqRM_REF, NULL);
    NqSetAttrs(o, ChMOVER_TEMPTAG, NqIntToWord(mark), NqTAG_END);
    NqSendMsgA3(parent, NqLEVM_ADDTAIL, NULL, NULL, o);
    NqSendMsgA3(o, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE));
    return o;
}

void set_position(NqOBJ *marker, const NqVECTOR &p)
{
    double at[3] = {p.r, p.s, p.t};
    NqSetAttrs(marker, ChMARKERA_AbsPos, at, NqTAG_END);
}

// Gives the origin when the marker does not answer.
NqVECTOR position_of(NqOBJ *marker)
{
    double at[3] = {0, 0, 0};
    NqGetAttrs(marker, ChMARKERA_AbsPos, at, NqTAG_END);
    return NqVECTOR{at[0], at[1], at[2]};
}

// The engines of the working system and their host Link objects.
template <class F>
void for_each_engine(F f)
{
    // Without the plug-in's globals or a working system there are no engines to visit, and f is
    // not called.
    ChSystem *system = GLOBAL_VarsNqD ? GLOBAL_VarsNqD->scene_system : nullptr;
    if (!system) return;
    for (int i = 0; i < system->GetNlinks(); i++) {
        ChLinkEngine *engine = dynamic_cast<ChLinkEngine *>(system->GetLink(i));
        if (!engine) continue;
        // The host is NULL when the engine has no external object of this type, so f must be ready
        // for that.
        ChExternalObjectNqD *ext = dynamic_cast<ChExternalObjectNqD *>(engine->GetExternalObject());
        f(engine, ext ? ext->host_object : nullptr);
    }
}

// Only engines in these two modes are put into learning by drag_step and written back on accept.
bool keyed(const ChLinkEngine *e)
{
    return e->Get_eng_mode() == ChLinkEngine::ENG_MODE_KEY_ROTATION ||
           e->Get_eng_mode() == ChLinkEngine::ENG_MODE_KEY_POLAR;
}

// The motors' learned positions become their Link objects' keys (degrees for a rotation).
void write_learned_motors()
{
    for_each_engine([](ChLinkEngine *engine, NqOBJ *host) {
        if (!keyed(engine)) return;
        const bool polar = engine->Get_eng_mode() == ChLinkEngine::ENG_MODE_KEY_POLAR;
        // Learning ends before the host is tested, so an engine without a Link object leaves
        // learning too.
        engine->Set_learn(false);
        if (!host) return;
        NqINT anim = 0;
        NqGetAttrs(host, NqTTA_AnimIfTarget, &anim, NqTAG_END);
        // The setting is switched off while the key is written and restored afterwards, so the
        // Link object keeps the value it had.
        NqSetAttrs(host, NqTTA_AnimIfTarget, NqIntToWord(0), NqTAG_END);
        if (polar) {
            // The scalar part e0 comes first, followed by the three vector parts.
            const ChQuaternion<double> &q = engine->Get_last_r3relm_rot();
            double rot[4] = {q.e0, q.e1, q.e2, q.e3};
            NqSetAttrs(host, ChLINKA_KeyPolarRot, rot, NqTAG_END);
        } else {
            // The engine works in radians: pi / 2 is written as 90.
            double degrees = engine->Get_mot_rot() * 180.0 / M_PI;
            NqSetAttrs(host, ChLINKA_KeyAngle, &degrees, NqTAG_END);
        }
        NqSetAttrs(host, NqTTA_AnimIfTarget, NqIntToWord(anim), NqTAG_END);
    });
}

// One step of the inverse-kinematics drag by `by`.
void drag_step(Data *d, NqOBJ *layer, const NqVECTOR &by)
{
    NqOBJ *level = GLOBAL_VarsNqD ? GLOBAL_VarsNqD->HI_GetSystemLevel(NULL) : nullptr;
    if (!level) level = ChCurrentRoot();
    // The new level is referenced before the old one is released, because both may be the same
    // object.
    if (level) NqSendMsgA(level, NqRM_REF, NULL);
    release(d->system_level);
    d->system_level = level;
    if (!level) return;

    NqOBJ *selection = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
    NqOBJ *target = nullptr;
    d->kind = 0;
    // A marker with no body around it leaves fixed at 0 and is treated as kind 1.
    if (selection && NqObjectIsOfKind(selection, ChCLID_MARKER)) {
        NqOBJ *body = HI_GetParNqD(selection, ChCLID_BODY, nullptr);
        NqINT fixed = 0;
        if (body) NqGetAttrs(body, ChBODYA_Fixed, &fixed, NqTAG_END);
        d->kind = fixed ? 2 : 1;
        target = selection;
    } else if (selection && NqObjectIsOfKind(selection, ChCLID_BODY)) {
        d->kind = 3;
    } else if (selection) {
        // Something inside a body stands for that body. An object outside any body keeps kind 0
        // and is simply moved.
        if (NqOBJ *body = HI_GetParNqD(selection, ChCLID_BODY, nullptr)) selection = body, d->kind = 3;
    }

    // The ground pointer doubles as the sign that the rig exists, so later steps of the same drag
    // go straight to the move.
    if (!d->ground && (d->kind == 1 || d->kind == 3)) {
        // Learning starts before the first assembly, so that the motors take up the positions the
        // drag gives them. write_learned_motors reads these on accept.
        for_each_engine([](ChLinkEngine *engine, NqOBJ *) {
            if (keyed(engine)) engine->Set_learn(true);
        });
        d->ground = make_temporary(ChCLID_BODY, level, GROUND, "ground-intIK-tmp");
        if (d->ground) NqSetAttrs(d->ground, ChBODYA_Fixed, NqIntToWord(1), NqTAG_END);
        d->ground_marker =
            d->ground ? make_temporary(ChCLID_MARKER, d->ground, GROUND_MARKER, "mark-intIK-tmp") : nullptr;
        // The ground marker starts where the dragged point is: at the marker itself for kind 1, at
        // the clicked point for kind 3. The two joined markers thus coincide and the link does not
        // pull before the first move.
        if (d->ground_marker) set_position(d->ground_marker, d->kind == 1 ? position_of(target) : d->picked);
        if (d->kind == 3) {
            // A body has no marker at the clicked point, so one is added there to give the link
            // something to hold.
            d->body_marker = make_temporary(ChCLID_MARKER, selection, BODY_MARKER, "mark-intIK-tmp");
            if (d->body_marker) set_position(d->body_marker, d->picked);
            target = d->body_marker;
        }
        d->link = make_temporary(ChCLID_LINK, level, LINK, "link-intIK");
        // Joined only if both ends exist; a failed creation leaves the link unconnected.
        if (d->link && target && d->ground_marker)
            NqSendMsgA3(d->link, ChLINKM_JOIN, target, d->ground_marker, NqIntToWord(1));
    }

    switch (d->kind) {
    case 1:
    case 3:
        // Only the ground marker is displaced. From (1, 0, 0), a step of (0.5, 0, 0) puts it at
        // (1.5, 0, 0), and the assembly then brings the mechanism after it.
        if (d->ground_marker) {
            NqVECTOR at = position_of(d->ground_marker);
            at.r += by.r, at.s += by.s, at.t += by.t;
            set_position(d->ground_marker, at);
        }
        assemble_positions();
        changed_scene(layer);
        break;
    // A marker on a fixed body cannot be pulled by a link, so it is moved directly and the
    // mechanism is assembled around its new place.
    case 2:
        move_selection(layer, by);
        assemble_positions();
        break;
    default: move_selection(layer, by); break;
    }
}

// Displaces the selection by the difference between two pointer positions. The superclass goes
// first and may refuse the move, in which case nothing is recorded.
void *move(NqCLASS *cl, NqOBJ *ia, void *p3)
{
    if (!p3 || !NqDoSuperA3(cl, ia, NqIAM_MOVE, NULL, NULL, p3)) return NULL;
    Data *d = data_of(cl, ia);
    const NqVECTOR p = *(const NqVECTOR *)p3;
    d->last = p;
    NqOBJ *layer = object_attr(ia, NqIAA_Layer), *interactive = object_attr(ia, NqIAA_InteractiveLayer);
    if (!layer) return NqIntToWord(1);
    NqHeld held(ia);
    if (interactive) NqSendMsgA(interactive, NqOLAYM_LOCKEXCLUSIVE, NULL);
    // The interactive layer is locked before the object layer, and the two are released in the
    // opposite order.
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    if (d->is_picked && !d->select_mode) {
        // With the pointer going from (1, 1, 0) to (1.5, 1, 0) the step is (0.5, 0, 0).
        const NqVECTOR by = {p.r - d->previous.r, p.s - d->previous.s, p.t - d->previous.t};
        drag_step(d, layer, by);
    }
    // Updated outside a drag as well. The deletion check comes first because the messages sent by
    // drag_step may have removed the interactor and its data.
    if (!held.deleted()) d->previous = p;
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    if (interactive) NqSendMsgA(interactive, NqOLAYM_RELEASE, NULL);
    return NqIntToWord(1);
}

// The Body around `o` (or `o` itself) becomes the only selected object.
void select_only(NqOBJ *layer, NqOBJ *o)
{
    NqOBJ *body = HI_GetParNqD(o, ChCLID_BODY, nullptr);
    NqSendMsgA3(layer, NqOLAYM_SELECTOBJMUTEX, NULL, NULL, body ? body : o);
}

// The object the selector snapped to, when it is still in the tree under `root`.
NqOBJ *snapped_object(NqOBJ *ia, NqOBJ *root)
{
    ChSelector *s = selector_of(ia);
    if (!s || !s->data.kind || !s->data.object || !root) return nullptr;
    // The selector may still hold an object that has since been deleted, so its pointer is looked
    // up in the tree before anyone uses it.
    return s->CheckObjectStillExists(root, s->data.object) ? s->data.object : nullptr;
}

// A click means one of three things: outside select mode the first starts a drag and the next ends
// it; in select mode it chooses a body and leaves that mode.
void *enter(NqCLASS *cl, NqOBJ *ia, void *p3)
{
    if (!NqDoSuperA3(cl, ia, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    NqOBJ *layer = object_attr(ia, NqIAA_Layer);
    if (!layer) return NULL;
    Data *d = data_of(cl, ia);
    NqHeld held(ia);
    NqSetAttrs(ia, NqIAA_Grid, NqIntToWord(0), NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqOBJ *root = object_attr(layer, NqPLAYA_Root);
    if (!d->select_mode && !d->is_picked) {
        // An existing selection wins over the object under the pointer. With neither, the click
        // starts nothing and opens no undo step.
        bool any = !selected_in(layer).empty();
        if (!any)
            if (NqOBJ *o = snapped_object(ia, root)) select_only(layer, o), any = true;
        if (any) {
            // Opened at the first drag only and left open when that drag ends, so that finish can
            // close or undo several drags as one step.
            if (!d->undo_open) NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL), d->undo_open = 1;
            d->is_picked = 1;
            double at[3];
            snapped_point(ia, at);
            // picked is the snapped point, where the rig's markers are placed; previous is the raw
            // pointer, from which the next step is measured. The two may differ.
            d->picked = NqVECTOR{at[0], at[1], at[2]};
            if (p3) d->previous = *(const NqVECTOR *)p3;
            moving_phase(ia);
        }
    } else if (!d->select_mode) {
        // Ends the drag but not the interaction: the temporaries go, while the undo step stays
        // open for another drag.
        d->is_picked = 0;
        delete_temporaries(d, layer);
    } else if (NqOBJ *o = snapped_object(ia, root)) {
        select_only(layer, o);
        // Set as an attribute and not in the field, so that changed also switches the selector's
        // phase and the status text.
        NqSetAttrs(ia, ChMOVA_SelectMode, NqIntToWord(0), NqTAG_END);
    }
    if (!held.deleted()) NqSendMsg(ia, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    return NqIntToWord(1);
}

// Accept, cancel and undo end the interaction; only cancel takes back what it did.
void *finish(NqCLASS *cl, NqOBJ *ia, int method, void *p3)
{
    NqOBJ *layer = object_attr(ia, NqIAA_Layer);
    if (!layer) return NULL;
    Data *d = data_of(cl, ia);
    NqHeld held(ia);
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    // The rig must be gone before the assembly below, or the last solution would still be tied to
    // the drag link.
    delete_temporaries(d, layer);
    d->is_picked = 0;
    NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLE, NULL, NULL, NULL);
    // Follows the assembly, so the final motor positions are written, and precedes the end of the
    // undo step, so the keys belong to it.
    if (method == NqIAM_ACCEPT) write_learned_motors();
    const bool was_open = d->undo_open != 0;
    if (was_open) NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL), d->undo_open = 0;
    // The step has to be closed before it can be undone. If none was opened there is nothing of
    // ours to take back, and an undo would hit an earlier, unrelated step.
    if (was_open && method == NqIAM_CANCEL) {
        NqSendMsgA(layer, NqOLAYM_UNDO, NULL);
        // The undo changes the scene objects, so the working system is rebuilt to match them.
        if (GLOBAL_VarsNqD) GLOBAL_VarsNqD->HI_Rebuild();
    }
    release(d->system_level);
    changed_scene(layer);
    if (method == NqIAM_UNDO && !held.deleted()) NqSendMsg(ia, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    // The superclass is called only if the interactor outlived the notifications above.
    if (held.deleted()) return NqIntToWord(1);
    return NqDoSuperA3(cl, ia, method, NULL, NULL, method == NqIAM_ACCEPT ? NULL : p3);
}

void *update_status(NqCLASS *cl, NqOBJ *ia)
{
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL,
                (void *)(data_of(cl, ia)->select_mode
                             ? "Click on a rigid body to select it as the part to be moved with the mouse"
                             : "Use the mouse to drive the mechanism in space"));
    return NqIntToWord(1);
}

// Three stages: creation, messages to the class itself, and messages to an instance. What no case
// handles goes to the attribute table first and then to the superclass.
void *mover_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"IK interaction"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &mover_class);
        if (!o) return NULL;
        Data *d = data_of(cl, o);
        d->kind = 0, d->is_picked = 0, d->mode = 0, d->select_mode = 0, d->undo_open = 0;
        // Picking is set up although select_mode is 0, because with an empty selection the first
        // click has to find its object through the selector.
        picking_phase(o);
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    // Must come before data_of below, since the class object does not carry an interactor's Data.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&mover_reg);
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mover_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_COPY: {
        // A copy starts its own interaction: no drag, no temporary objects, no open step.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &mover_class);
        if (!c) return NULL;
        Data *cd = data_of(cl, c);
        // Cleared without a release: the references belong to the original, and releasing them
        // from the copy would drop them twice.
        cd->system_level = cd->ground = cd->ground_marker = cd->body_marker = cd->link = nullptr;
        cd->is_picked = 0, cd->undo_open = 0;
        return c;
    }
    case NqRM_DELETE:
        release(d->system_level);
        // Only our references are dropped here; taking the temporaries out of the scene is the
        // work of finish or of the click that ends the drag.
        for (NqOBJ **o : {&d->body_marker, &d->ground_marker, &d->ground, &d->link}) release(*o);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_GET: {
        // The mover never snaps to the grid.
        if (!NqAttrHandle(cl, obj, method, p1, p2, p3, &mover_class, &answer)) answer = NULL;
        // Runs after both possible answers, so the 0 replaces whatever was stored for this tag.
        if (NqTAG *t = NqTagFind(NqIAA_DoSnapGrid, (NqTAG *)p3))
            if (t->value) *(NqINT *)t->value = 0;
        return answer;
    }
    case NqIAM_MOVE: return move(cl, obj, p3);
    case NqIAM_TIMER: {
        // Replays the last pointer position. When previous already equals it the step is zero, yet
        // the drag still runs, so the mechanism is assembled again while the mouse rests.
        NqVECTOR last = d->last;
        NqHeld held(obj);
        move(cl, obj, &last);
        if (held.deleted()) return NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT:
    case NqIAM_CANCEL:
    case NqIAM_UNDO: return finish(cl, obj, method, p3);
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UPDATESTATUS: return update_status(cl, obj);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &mover_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Shared by the interactor class and its control-bar gadget.
NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

// ---- the control-bar gadget: the select mode and the handling mode ----

enum { T_SELECT, T_SELECTTIP, T_MODE, T_MODETIP, T_INVERSE, T_FORWARD, T_COUNT };

// Indexed by the T_ constants in the widget table, so the rows must keep the order of that enum.
NqLOCALE texts[T_COUNT] = {
    {(char *)"Select", (char *)"Select", 0},
    {(char *)"SelectTip",
     (char *)"Check this to put the tool in 'select object mode', to select the object to manipulate.", 0},
    {(char *)"Mode", (char *)"mode", 0},
    {(char *)"ModeTip", (char *)"mode of interactive handling of mechanism", 0},
    {(char *)"InverseKinematics", (char *)"Inverse Kinematics", 0},
    {(char *)"ForwardKinematics", (char *)"Forward Kinematics", 0},
};

const int mode_labels[] = {T_INVERSE, T_FORWARD};

// These number both the rows of widgets and the array passed to shown, so the two orders must
// agree.
enum { W_SELECT, W_MODE, W_COUNT };

const s3cgad::Widget widgets[W_COUNT] = {
    s3cgad::widget(s3cgad::Kind::CHECK, T_SELECT, T_SELECTTIP, ChMOVERGADM_SELECT, ChMOVA_SelectMode, 0)
        .sets(ChMOVA_SelectMode),
    s3cgad::widget(s3cgad::Kind::CYCLE, T_MODE, T_MODETIP, ChMOVERGADM_MODE, ChMOVA_Mode, 0)
        .sets(ChMOVA_Mode)
        .labelled(mode_labels, 2),
};

s3cgad::Panel panel = {0, "CHRmoverToolGad", "movira", nullptr, nullptr, texts, T_COUNT, widgets, W_COUNT, 1, 0, 0};

// While the user picks the body to move, the handling mode waits.
void shown(NqOBJ *const *w, NqOBJ *ia, NqINT)
{
    // Starts at 0, which leaves the mode gadget enabled if the interactor does not answer.
    NqINT select = 0;
    NqGetAttrs(ia, ChMOVA_SelectMode, &select, NqTAG_END);
    if (w[W_MODE]) NqSetAttrs(w[W_MODE], NqGA_Disabled, NqIntToWord(select ? 1 : 0), NqTAG_END);
}

s3cgad::Control make_control()
{
    s3cgad::Control c = {ChCLID_MOVERTOOLGAD, "CHRmoverToolGad", "movira", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = ChCLID_MOVERINT;
    // shown brings the mode gadget's disabled state in line with the interactor's select mode.
    c.shown = shown;
    c.class_tags = class_tags;
    return c;
}

// Initialised after panel and texts, whose addresses it keeps; all three last as long as the
// module.
s3cgad::Control control = make_control();

} // namespace

int ChrRegisterMoverInteractorClass(NqAPP *app)
{
    if (mover_reg.cl) return 1;
    // The mover creates bodies, markers and links, messages the System class and derives from the
    // selector, so all of these must be registered first. One failure stops the registration.
    if (!ChrRegisterBodyClass(app) || !ChrRegisterSystemClass(app) || !ChrRegisterMarkerClass(app) ||
        !ChrRegisterLinkClass(app) || !ChrRegisterSelectorInteractorClass(app))
        return 0;
    static const NqCLASSDEF def = {ChCLID_SELECTOR, ChCLID_MOVERINT, mover_dispatch, (int)sizeof(Data),
                                   "CHRmoverInt",   "movira",        NULL,           0,
                                   class_tags,      "Nordquil"};
    return NqClassRegister(app, &def, &mover_reg) == 1;
}

int ChrRegisterMoverToolGadgetClass(NqAPP *app)
{
    // The interactor class comes first because the control names it as the class it works with.
    return ChrRegisterMoverInteractorClass(app) && NqRegisterInteractorGadgetClass(app) &&
           s3cgad::register_control(app, &control);
}
