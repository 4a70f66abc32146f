// What the building interactors and their control gadgets share (see nqiashared.h).
#include "nqiashared.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "core/nqvector.h"
#include "nqcode/nqmacro.h"
#include "nqcode/nqunitconv.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqshade/nqmaterial.h"
#include "nqwin/nqgrid.h"
#include "oops/nqapp.h"
#include "oops/nqgmanag.h"
#include "oops/nqmem.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "plugins/objects/measure/nqmsrpos.h"
#include "plugins/objects/wall/nqbuildbase.h"
#include "primgad/p3knowir.h"
#include "primgad/p3priwir.h"

namespace nqwallia {

namespace {

// Supports drawing interactors with a temporary preview, plane mapping, layer brackets, recorded
// changes and material templates. A Preview record carries the shared state: preview_insert fills
// it, the mark, outline and colour functions work on what it holds, and preview_remove clears it,
// after which the next insert starts afresh. Preview changes belong inside a PreviewLock, while
// reads and edits of document layers go through SharedLock and UndoStep, which release in their
// destructors. map_in_plane bends each view position onto the working plane before the interactor
// sees it, and project_onto_plane flattens the final points.
const NqFLOAT preview_visibility = 0.6; // how strongly the previews show

void *send(NqOBJ *obj, int method, void *p3 = NULL) { return NqSendMsgA3(obj, method, NULL, NULL, p3); }

NqVECTOR minus(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r - b.r, a.s - b.s, a.t - b.t}; }
NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return NqVECTOR{a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR times(const NqVECTOR &a, NqFLOAT f) { return NqVECTOR{a.r * f, a.s * f, a.t * f}; }
NqFLOAT dot(const NqVECTOR &a, const NqVECTOR &b) { return PMul(&a, &b); }

// A preview object's look: no handles, half hidden.
void hide_handles(NqOBJ *o)
{
    // Float attributes are handed over by address, unlike the integer switches packed with
    // NqIntToWord, so the value needs a variable of its own.
    NqFLOAT visibility = preview_visibility;
    NqSetAttrs(o, NqPRIMA_HideBoundingBox, NqIntToWord(1), NqPRIMA_HideRotateHandle, NqIntToWord(1),
               NqPRIMA_HideCoordSys, NqIntToWord(1), NqPRIMA_HiddenVisibility, &visibility, NqTAG_END);
}

// Puts a set-up preview object into the (locked) interactive layer; the interactor's reference
// is taken once the layer holds it. NULL (o deleted) when the layer refuses it.
NqOBJ *raw_insert(NqOBJ *ilayer, NqOBJ *o, bool select)
{
    // Ownership passes to the layer only on success. A refused object is deleted here, so callers
    // must not touch `o` again after a NULL answer.
    if (!send(ilayer, NqPLAYM_RAWINSERT, o)) {
        NqObjectDelete(o);
        return NULL;
    }
    // This extra reference keeps the pointer stored in Preview usable even after the layer drops
    // the object; unref gives it back.
    NqSendMsgA3(o, NqRM_REF, NULL, NULL, NULL);
    // Selection decides who gets the preview colour: preview_color addresses the selected objects,
    // so those added unselected through preview_add are not reached by it.
    if (select) send(ilayer, NqOLAYM_SELECTOBJ, o);
    return o;
}

// Takes the address of the slot so that it can be cleared as well; a second call on the same slot
// then does nothing.
void unref(NqOBJ **o)
{
    if (*o) NqSendMsgA3(*o, NqRM_UNREF, NULL, NULL, NULL);
    *o = NULL;
}

} // namespace

void preview_insert(NqOBJ *ia, Preview *pv, bool outline)
{
    // A set ilayer means a preview is already showing. Going on would overwrite the stored
    // pointers without giving back their references.
    if (pv->ilayer) return;
    NqOBJ *ilayer = NULL;
    NqINT text_on_view = 0;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqIAA_TextOnView, &text_on_view, NqTAG_END);
    if (!ilayer) return;
    // Must be set before the lock below, because PreviewLock reads the layer from pv and would
    // lock nothing while it is NULL.
    pv->ilayer = ilayer;
    pv->colored = 0;
    PreviewLock lock(pv);
    // preview_remove only drops references, so objects of an earlier preview may still be in the
    // layer and are cleared out here before new ones go in.
    send(ilayer, NqPLAYM_DELETEROOT);
    if (text_on_view) {
        if (NqOBJ *mark = (NqOBJ *)NqObjectCreate(NqCLID_POSITIONMARK, NqTAG_END)) {
            hide_handles(mark);
            pv->posmark = raw_insert(ilayer, mark, true);
        }
    }
    if (outline) {
        // Order 2 means degree 1, so the curve runs in straight segments through the given points.
        NqOBJ *nurbs = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqPRIMA_HitInvisible,
                                               NqIntToWord(1), NqTAG_END);
        if (nurbs) {
            hide_handles(nurbs);
            NqSetAttrs(nurbs, NqNUA_DrawKnots, NqIntToWord(0), NqTAG_END);
            pv->nurbs = raw_insert(ilayer, nurbs, true);
        }
    }
}

void preview_remove(Preview *pv)
{
    if (!pv->ilayer) return;
    unref(&pv->nurbs);
    unref(&pv->posmark);
    unref(&pv->dots);
    pv->ilayer = NULL;
    // Forgetting the colour matters because the next preview consists of new objects that have not
    // been given it yet.
    pv->colored = 0;
}

// Keeps its own copy of the layer pointer, so the destructor releases the layer that was locked
// even if pv->ilayer changes in between.
PreviewLock::PreviewLock(const Preview *pv) : layer_(pv->ilayer)
{
    if (layer_) send(layer_, NqOLAYM_LOCKEXCLUSIVE);
}

PreviewLock::~PreviewLock()
{
    if (layer_) send(layer_, NqOLAYM_RELEASE);
}

void preview_mark(Preview *pv, int count, const NqVECTOR &first, const NqVECTOR &cursor, NqFLOAT w, NqFLOAT h)
{
    if (!pv->posmark) return;
    // Before the first click there is no base point to measure from, so the mark shows no extent.
    if (count == 0) {
        NqSetAttrs(pv->posmark, NqPOSMA_Position, &first, NqPRIMA_ShowName, NqIntToWord(0), NqTAG_END);
        return;
    }
    char label[256] = "";
    NqOBJ *converter = NULL;
    if (pv->ilayer) NqGetAttrs(pv->ilayer, NqOLAYA_UnitConverter, &converter, NqTAG_END);
    if (converter) {
        char second[256] = "";
        NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NULL, &w, label);
        NqStrCat(label, " ", 255);
        NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NULL, &h, second);
        NqStrCat(label, second, 255);
    } else {
        // With w = 3 and h = 2.5 the label reads "3 2.5".
        snprintf(label, sizeof label, "%g %g", w, h);
    }
    NqSetAttrs(pv->posmark, NqPOSMA_Position, &cursor, NqPRIMA_ShowName, NqIntToWord(1), NqRA_Name, label, NqTAG_END);
}

void preview_outline(Preview *pv, const NqVECTOR *points, int count, int closed)
{
    if (!pv->nurbs) return;
    // Count and points go in one call so that the curve gets the new length together with the
    // array it describes.
    NqSetAttrs(pv->nurbs, NqNUA_Count, NqIntToWord(count), NqNUA_Points3, points, NqTAG_END);
    if (closed >= 0) NqSetAttrs(pv->nurbs, NqNUA_Closed, NqIntToWord(closed), NqTAG_END);
}

void preview_color(Preview *pv, NqFLOAT r, NqFLOAT g, NqFLOAT b)
{
    if (!pv->ilayer) return;
    NqVECTOR color = {r, g, b};
    // Cursor moves may ask for the same colour again and again; an exact match with the last one
    // skips the message to the layer.
    if (pv->colored && pv->color.r == r && pv->color.s == g && pv->color.t == b) return;
    NqTAG tags[] = {{NqPRIMA_Color, &color}, {NqTAG_END, NULL}};
    send(pv->ilayer, NqOLAYM_SETONSELECTED, tags);
    pv->color = color;
    pv->colored = 1;
}

NqOBJ *preview_add(Preview *pv, NqOBJ *o)
{
    if (!o) return NULL;
    // The function takes over `o` in every case, so without a preview it has to delete it rather
    // than leave it to the caller.
    if (!pv->ilayer) {
        NqObjectDelete(o);
        return NULL;
    }
    hide_handles(o);
    return raw_insert(pv->ilayer, o, false);
}

void plane_of_object(NqOBJ *o, int through, NqCOORDSYS *plane)
{
    NqVECTOR *p = NULL;
    NqGetAttrs(o, NqPRIMA_Points, &p, NqTAG_END);
    // An object without points leaves *plane as it was, so the caller keeps the view's
    // construction plane.
    if (!p) return;
    // With P0 = (0,0,0) and P1 = (0,2.5,0) the difference is (0,2.5,0), which becomes the normal
    // (0,1,0) once normalized, if the object's space is not turned.
    NqVECTOR origin = p[through ? 1 : 0], n = minus(p[1], p[0]), h = {1, 0, 0};
    NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACE, NULL, NULL, &origin);
    // n and h are directions, so they go through the L message, while the origin above is
    // converted as a position. Both are normalized afterwards because the object's space may be
    // scaled.
    NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &n);
    NqSendMsgA3(o, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &h);
    VNorm(&n);
    VNorm(&h);
    // The object's x axis becomes the plane axis of the view it lies closer to, in the view's sense.
    NqVECTOR hor, vert;
    // The absolute values compare closeness regardless of sign; the sign is settled next. With
    // view hor (1,0,0) and h = (-1,0,0), the else branch turns h round to (1,0,0).
    if (fabs(dot(h, plane->vert)) > fabs(dot(h, plane->hor))) {
        NqVECTOR v = dot(h, plane->vert) > 0 ? h : times(h, -1);
        VOrt(&vert, &v, &n);
        VNorm(&vert);
        // The operands here and in the other branch follow the same cycle (vert, n gives hor; n,
        // hor gives vert), so both yield axes of the same handedness. Swapping a pair would mirror
        // the plane.
        NormCross(&hor, &vert, &n);
    } else {
        NqVECTOR v = dot(h, plane->hor) > 0 ? h : times(h, -1);
        VOrt(&hor, &v, &n);
        VNorm(&hor);
        NormCross(&vert, &n, &hor);
    }
    // Written last because the view's axes in *plane are still read above to choose and orient the
    // new ones.
    plane->origin = origin;
    plane->hor = hor;
    plane->vert = vert;
    plane->norm = n;
}

SharedLock::SharedLock(NqOBJ *layer) : layer_(layer)
{
    if (layer_) send(layer_, NqOLAYM_LOCKSHARED);
}

SharedLock::~SharedLock()
{
    if (layer_) send(layer_, NqOLAYM_RELEASE);
}

NqOBJ *SharedLock::first_selected() const { return layer_ ? (NqOBJ *)send(layer_, NqOLAYM_GETFIRSTSELECTED) : NULL; }

// The lock comes before the undo bracket, and the destructor undoes them in reverse, so the whole
// bracket lies under the lock. An early return in the caller's scope still closes both.
UndoStep::UndoStep(NqOBJ *layer) : layer_(layer)
{
    if (!layer_) return;
    send(layer_, NqOLAYM_LOCKEXCLUSIVE);
    send(layer_, NqOLAYM_BEGINATOMARYUNDO);
}

UndoStep::~UndoStep()
{
    if (!layer_) return;
    send(layer_, NqOLAYM_ENDATOMARYUNDO);
    send(layer_, NqOLAYM_RELEASE);
}

NqOBJ *UndoStep::first_selected() const { return layer_ ? (NqOBJ *)send(layer_, NqOLAYM_GETFIRSTSELECTED) : NULL; }

void *map_in_plane(NqCLASS *cl, NqOBJ *ia, NqOBJ *grid, NqOBJ *camera, NqVCAMMSG *m, const Plane &plane, bool fixed)
{
    NqINT ctrl = 0, uniform = 0;
    NqGetAttrs(ia, NqIAA_CtrlFlag, &ctrl, NqIAA_UniformFlag, &uniform, NqTAG_END);
    if (fixed) {
        // The message is changed before the superclass sees it, so the superclass itself does the
        // projection onto the working plane.
        m->normal = plane.up;
        m->base = plane.orig;
        m->viewmodelprojection = NqVC_TOCUSTOMPLANE;
    }
    void *answer = NqDoSuperA3(cl, ia, NqIAM_MAP2DTO3D, grid, camera, m);
    if (!answer || !m->p3d) return answer;
    // A reference into the message: each adjustment below changes the position the sender reads
    // back.
    NqVECTOR &p = *m->p3d;
    NqINT lockdir = 0, projection = 0;
    NqVECTOR base = {0, 0, 0}, axis = {0, 0, 0};
    NqGetAttrs(ia, NqIAA_DoLockDir, &lockdir, NqIAA_ViewModelProjection, &projection, NqIAA_BasePoint, &base,
               NqIAA_ViewModelConstraint, &axis, NqTAG_END);
    // The direction lock keeps the point on the locked axis, or in the locked plane, through the base.
    if (lockdir && projection) {
        // On an axis the offset is cut to its part along it: axis (1,0,0) turns (3,2,0) into
        // (3,0,0), which relies on a unit axis. The plane case divides by the squared length
        // instead: axis (0,2,0) turns (3,4,5) into (3,0,5). Other projections leave the offset
        // unchanged.
        NqVECTOR v = minus(p, base);
        if (projection == NqVC_TOIPLANEX || projection == NqVC_TOIPLANEY || projection == NqVC_TOIPLANEZ ||
            projection == NqVC_TOAXIS)
            v = times(axis, dot(v, axis));
        else if (projection == NqVC_TOCUSTOMPLANE && dot(axis, axis) > 0)
            v = minus(v, times(axis, dot(v, axis) / dot(axis, axis)));
        p = plus(base, v);
    }
    // Uniform: horizontal, vertical or at 45 degrees from the base, within the plane.
    if (fixed && uniform) {
        const NqVECTOR d = minus(p, base);
        NqFLOAT x = dot(d, plane.hor), y = dot(d, plane.vert);
        // The offset along the normal is kept and added back below, so a base point lying off the
        // plane does not pull the result off it.
        const NqFLOAT z = dot(d, plane.up);
        // One extent more than twice the other wins outright: (5,2) becomes (5,0). Otherwise y
        // takes the size of x and keeps its own sign, so (3,-2) becomes (3,-3) and (2,3) becomes
        // (2,2).
        if (fabs(x) > 2 * fabs(y))
            y = 0;
        else if (fabs(y) > 2 * fabs(x))
            x = 0;
        else
            y = (x > 0 && y < 0) || (x < 0 && y > 0) ? -x : x;
        p = plus(plus(plus(base, times(plane.hor, x)), times(plane.vert, y)), times(plane.up, z));
    }
    // Runs last, on the already constrained point. Interactors using snapping_row report the
    // host's own snapping as off once their plane is fixed, so this is where the grid takes effect
    // for them.
    if (grid && fixed && !ctrl) {
        NqCOORDSYS cs = {plane.orig, plane.hor, plane.vert, plane.up};
        NqSendMsgA3(grid, NqGRIDM_SNAPPOINT, &cs, camera, &p);
    }
    return answer;
}

void project_onto_plane(NqVECTOR *points, int count, const Plane &plane)
{
    for (int i = 0; i < count; i++) {
        const NqVECTOR v = minus(points[i], plane.orig);
        // Subtracts the part along the normal, which must have unit length: with origin (0,0,0)
        // and up (0,1,0), (3,2,1) becomes (3,0,1). The caller's array is overwritten, which for an
        // accepted polyline is the interactor's point buffer.
        points[i] = plus(plane.orig, minus(v, times(plane.up, dot(v, plane.up))));
    }
}

NqOBJ *child_with_target(NqOBJ *level, NqINT tid, bool levels_only)
{
    if (!level) return NULL;
    NqOBJ *child;
    // The level ends the walk by answering NULL for a number past its last child; with several
    // matches the lowest number wins.
    for (intptr_t i = 0; (child = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i)));
         i++) {
        // Reset for each child so that an id read from the previous one cannot carry over into
        // this comparison.
        NqINT id = 0;
        NqGetAttrs(child, NqBBASA_TargetID, &id, NqTAG_END);
        if (id == tid && (!levels_only || NqObjectIsOfKind(child, NqCLID_LEVEL))) return child;
    }
    return NULL;
}

NqOBJ *target_level(NqOBJ *layer, NqOBJ *owner, NqINT tid, bool levels_only, const char *name)
{
    // The search goes by target id, not by name, so a renamed level is still found and no second
    // one is made.
    if (NqOBJ *found = child_with_target(owner, tid, levels_only)) return found;
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name, NqTAG_END);
    if (!level) return NULL;
    // The id is set before insertion, so the level already carries it when it enters the layer and
    // later searches can find it.
    NqSetAttrs(level, NqBBASA_TargetID, NqIntToWord(tid), NqTAG_END);
    if (NqSendMsgA3(layer, NqPLAYM_INSERTTO, owner, NULL, level)) return level;
    NqObjectDelete(level);
    return NULL;
}

void *record_set(NqOBJ *ia, NqINT tag, void *param, NqINT type)
{
    if (!ia) return NULL;
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    if (!macros) { // nothing records: the change is made all the same
        NqTAG tags[] = {{tag, param}, {NqTAG_END, NULL}};
        return NqSendMsgA3(ia, NqRM_SET, NULL, NULL, tags);
    }
    // The macro object needs the tag, value and type separately to write the change down; `type`
    // has no use in the direct path above.
    return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
                     NqIntToWord(NqRM_SET), NqMCT_ExecTag, NqIntToWord(tag), NqMCT_ExecParam, param, NqMCT_ExecType,
                     NqIntToWord(type), NqTAG_END);
}

void *record_call(NqOBJ *ia, int method, void *param, NqINT type)
{
    if (!ia) return NULL;
    NqOBJ *macros = NqAppMacros(NqApplicationContext);
    // Without a macro object the method still runs with the same parameter, so callers need not
    // check whether recording is possible.
    if (!macros) return NqSendMsgA3(ia, method, NULL, NULL, param);
    return NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentInteractor", NqMCT_ExecOn, ia, NqMCT_ExecMth,
                     NqIntToWord(method), NqMCT_ExecParam, param, NqMCT_ExecType, NqIntToWord(type), NqTAG_END);
}

void *class_message(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only the freeing message is handled here and it is not passed on, so each class must hand in
    // its own registration record.
    if (method != NqRCM_FREECLASS) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqClassRegFree(reg);
    return NULL;
}

void insert_materials(NqOBJ *material_layer, NqOBJ *const *materials, int count)
{
    // The count is tested before materials[0] is read, so an empty array is not touched. A missing
    // first material sends the whole set to the deletion below, even if others were made.
    if (material_layer && count > 0 && materials[0]) {
        // ia_accept calls this after its own UndoStep on the target layer has ended, so the two
        // brackets do not nest.
        UndoStep step(material_layer);
        for (int i = 0; i < count; i++)
            if (materials[i] && !send(material_layer, NqOLAYM_INSERT, materials[i])) NqObjectDelete(materials[i]);
        return;
    }
    for (int i = 0; i < count; i++)
        if (materials[i]) NqObjectDelete(materials[i]);
}

} // namespace nqwallia

NqOBJ *NqNewMaterial(const char *name)
{
    NqOBJ *material = (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, name, NqTAG_END);
    if (!material) return NULL;
    NqOBJ *surface = (NqOBJ *)NqSendMsgA3(material, NqVSLM_GETPHASELEVEL, NULL, NULL, NqIntToWord(NqCLID_PHASESURFACE));
    const char *channel = NULL;
    // The property is attached under the channel's registered name, asked from the class rather
    // than written out here.
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqRCA_Name, &channel, NqTAG_END);
    // A missing surface level also ends as a NULL texture, so one check below covers both
    // failures.
    NqOBJ *texture = surface ? (NqOBJ *)NqSendMsg3(material, NqVSLM_ALLOCPROP, NULL, NqIntToWord(NqCLID_COLORCHANNEL),
                                                   NqVSLA_MatpropClass, NqIntToWord(NqCLID_MPTEXTURE),
                                                   NqVSLA_MatpropType, NqIntToWord(1), NqVSLA_MatpropParent, surface,
                                                   NqVSLA_MatpropChannelName, channel, NqTAG_END)
                             : NULL;
    if (!texture) {
        // Deleting the half-made material here means the caller gets either a finished one or
        // NULL.
        NqObjectDelete(material);
        return NULL;
    }
    NqFLOAT one = 1;
    NqSetAttrs(texture, NqMPTA_TileX, &one, NqMPTA_TileY, &one, NqMPTA_GradX, &one, NqMPTA_GradY, &one, NqTAG_END);
    // What the material editor shows of the texture: its image, tiling, gradient and flips.
    for (NqINT attr :
         {NqMPBMA_ImageName, NqMPTA_TileX, NqMPTA_TileY, NqMPTA_GradX, NqMPTA_GradY, NqMPTA_FlipX, NqMPTA_FlipY})
        NqSendMsgA3(material, NqVSLM_SETATTRSHOWSTATEBYOBJ, texture, NqIntToWord(attr), NqIntToWord(1));
    return material;
}

// make_materials calls this once per name and stores the answer as it is, so a NULL simply leaves
// a gap that insert_materials handles.
NqOBJ *NqWallMaterial(const char *name) { return NqNewMaterial(name); }
