// The selection painter interactor (2290, "nqselpainteria"): the user paints a weighted handle
// selection (or, out of editing mode, an object selection) with a round brush. A stroke runs
// from the button's press (DOWN) to its release (UP); every move paints the segment from the
// last position to the new one. A stroke over handles is one undo step.
#include <math.h>
#include <string.h>

#include <limits>
#include <vector>

#include "core/nqvector.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimhandles.h"
#include "nqraytr/nq3dpaint.h"
#include "nqselpainterpriv.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwire.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/tools/selpainter/nqselpainter.h"

using selpainter::Painter;

namespace {

// The order must match the rows of locale below, because status() and text() pass these values as
// row numbers. T_COUNT sizes the table and is the count given at registration.
enum { T_HANDLESELECTION, T_PAINT, T_READY, T_WAIT, T_COUNT };

NqLOCALE locale[T_COUNT] = {
    {(char *)"HandleSelection", (char *)"Handle selection", 0},
    {(char *)"Paint", (char *)"Drag over the selected objects to select/deselect handles", 0},
    {(char *)"Ready", (char *)"Selection painter completed", 0},
    {(char *)"Wait", (char *)"Wait, preparing distance testing...", 0},
};

NqCLASSREG ia_reg;
// Both buffers are shared by the whole class through ia_class_attrs. paint() looks the names up
// again for each segment, so a changed key name works from the next segment on, even within a
// stroke.
char deselect_key[selpainter::kKeyName] = "Alt";
char toggle_key[selpainter::kKeyName] = "Ctrl";

// The longest key name kept.
constexpr NqINT kKeyLength = selpainter::kKeyName - 2;

// A pen value beyond this is refused (the paint step writes +1 or -1).
constexpr NqFLOAT kMaxPenValue = 1e6;

// The class system allots this record as raw instance data, while Painter has member initialisers
// and needs new and delete; so just a pointer is kept here. It is null until init() or copy() has
// run and again after destroy(), which is why the accessors test it.
struct IaData {
    Painter *p;
};

Painter *painter_of(NqCLASS *cl, NqOBJ *obj) { return ((IaData *)NqCL_IADDR(cl, obj))->p; }

const char *text(int n) { return NqClassRegText(&ia_reg, n); }

void status(NqOBJ *obj, int n) { NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)text(n)); }

// Reads one attribute into a zeroed value, so an attribute the object does not answer comes back
// as 0 or NULL. T must have the type the attribute is stored as, since nothing but the address of
// the variable is handed over.
template <typename T>
T own(NqOBJ *obj, NqINT tag)
{
    T value = T();
    NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

// ---- the brush outline ----

// A screen coordinate as a pixel: a pen larger than the screen reaches past what a pixel
// coordinate holds, so it is kept to that range.
Nq1DPOINT to_pixel(NqFLOAT v)
{
    // The test v != v holds just for a NaN, which becomes 0. Both bounds are applied before the
    // cast, because converting an out-of-range floating value to an integer type is undefined. If
    // a pixel had 16 bits, 40000 would come out as 32767.
    const NqFLOAT lo = std::numeric_limits<Nq1DPOINT>::min(), hi = std::numeric_limits<Nq1DPOINT>::max();
    return (Nq1DPOINT)(v != v ? 0 : v < lo ? lo : v > hi ? hi : v);
}

// Projects the position to the screen, lays a circle of pen_size pixels around it there, and turns
// that circle back into 3D points for the redraw message. The brush thus keeps its pixel size at
// any depth. To take an outline away, call it with the same position, radius and camera that drew
// it, since the points are computed anew and not remembered from the drawing.
void draw_pen(NqOBJ *obj, Painter *p, const NqVECTOR &position, bool remove)
{
    if (!p->vcam) return;
    NqVECTOR screen;
    NqVCAMMSG m = {};
    m.p3d = const_cast<NqVECTOR *>(&position);
    m.to3d = &screen;
    m.count = 1;
    NqSendMsgA3(p->vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
    const NqVECTOR centre = {screen.r, screen.s, 0}, a1 = {(NqFLOAT)p->pen_size, 0, 0},
                   a2 = {0, (NqFLOAT)p->pen_size, 0};
    NqVECTOR ring[selpainter::kCirclePoints];
    // The ellipse fills entries 0 to 30 of the 32, and entry 31 then repeats entry 0 so that the
    // polyline closes.
    NqGetEllipse(ring, selpainter::kCirclePoints - 1, &centre, &a1, &a2, 0.0);
    ring[selpainter::kCirclePoints - 1] = ring[0];
    Nq2DPOINT pixels[selpainter::kCirclePoints];
    for (int i = 0; i < selpainter::kCirclePoints; i++) pixels[i] = Nq2DPOINT{to_pixel(ring[i].r), to_pixel(ring[i].s)};
    NqVCAMMSG back = {};
    back.p3d = p->circle;
    back.p2d = pixels;
    back.count = selpainter::kCirclePoints;
    NqSendMsgA3(p->vcam, NqVCM_DO2DTO3DARRAY, NULL, NULL, &back);
    NqSendMsg(obj, remove ? NqIAM_CLEAR : NqIAM_REDRAW, NqIAA_RedrawPoints, p->circle, NqIAA_RedrawCount,
              NqIntToWord(selpainter::kCirclePoints), NqIAA_ComplementOnly, NqIntToWord(remove ? 1 : 0), NqTAG_END);
}

// The drawing flag says whether an outline is on the screen. Clearing it here makes a second call
// harmless: accept() and cancel() can call this without knowing whether the pen was shown.
void erase_pen(NqOBJ *obj, Painter *p)
{
    if (!p->drawing) return;
    draw_pen(obj, p, p->lastpos, true);
    p->drawing = 0;
}

// ---- the stroke's brackets ----

void ignore_layer_updates(Painter *p, bool on)
{
    // The painter pointer is null until moving() has prepared the hit test or paint() has fetched
    // it, so a stroke dropped before that has nothing to switch back.
    if (p->painter) NqSetAttrs(p->painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(on ? 1 : 0), NqTAG_END);
}

// The layer of the stroke under way, or NULL once it was deleted (then the stroke's step and
// selection bracket went with it).
NqOBJ *stroke_layer(Painter *p) { return (NqOBJ *)NqHoldLive(&p->stroke_layer); }

// Closes the stroke's undo step; true when one was open on a layer that is still there.
bool close_undo(Painter *p)
{
    // The state goes back to 1 before the layer is looked up, so a deleted layer still leaves the
    // step marked as closed. A second call returns false, which keeps cancel() from undoing twice.
    if (p->begin_undo != 2) return false;
    p->begin_undo = 1;
    NqOBJ *layer = stroke_layer(p);
    if (layer) NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    return layer != nullptr;
}

// Ends the press and the selection bracket. It is called from the release and again from the
// accept that follows, so in_selection is cleared before the message goes out and the bracket is
// closed once.
void close_selection(Painter *p)
{
    p->down = 0;
    if (p->in_selection) {
        p->in_selection = 0;
        if (NqOBJ *layer = stroke_layer(p)) NqSendMsgA3(layer, NqOLAYM_ENDSELECTION, NULL, NULL, NULL);
    }
    // The hold on the layer must outlive an open undo step, because close_undo() finds the layer
    // through it. On a release begin_undo is still 2 and the hold stays; accept() then closes the
    // step, begin_undo is 1, and its own call of this function drops the hold.
    if (p->begin_undo != 2) NqHoldDrop(&p->stroke_layer);
}

// The stroke's layer was deleted: the stroke stops there, sending nothing to it.
void lose_stroke(Painter *p)
{
    // Resets by hand what close_undo() and close_selection() would reset, without their messages.
    // With begin_undo at 1 and in_selection at 0, a later accept, cancel or delete finds nothing
    // left to close.
    p->down = 0;
    p->in_selection = 0;
    p->begin_undo = 1;
    p->layer = nullptr;
    NqHoldDrop(&p->stroke_layer);
}

// The selected objects of the list, referenced (a pass may remove them): the caller unrefs.
std::vector<NqOBJ *> selected_objects(NqOBJ *list)
{
    std::vector<NqOBJ *> out;
    NqLIST *entries = nullptr;
    if (list) NqGetAttrs(list, NqSLIA_List, &entries, NqTAG_END);
    // The list ends in a node whose next is NULL; that node is a terminator and is not read as an
    // entry.
    for (NqNODE *n = entries ? entries->head : nullptr; n && n->next; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) out.push_back(o);
    // References are taken after the walk has finished, so no message is sent while the list nodes
    // are still being followed. Entries without an object were left out above.
    for (NqOBJ *o : out) NqSendMsgA(o, NqRM_REF, NULL);
    return out;
}

// Counterpart of selected_objects(): it gives back one reference per entry, so the vector must be
// passed on unchanged and just once. The pointers must not be used afterwards.
void unref_all(const std::vector<NqOBJ *> &objects)
{
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
}

// Despite its name it counts nothing: it answers 1 for an unselected handle to go on, and at the
// first selected one sets the caller's bool and answers 0 to stop.
int count_hook(void *data, NqOBJ *obj, void *, NqINT index, NqINT type)
{
    if (!NqSendMsgA3(obj, NqPRIMM_HANDLESELECTED, NqIntToWord(index), NULL, NqIntToWord(type))) return 1;
    *(bool *)data = true;
    return 0;
}

bool has_selected_handle(NqOBJ *o)
{
    // The flag lives on this stack frame, which is sound because the hook runs inside the message.
    // An object without handles leaves it false.
    bool found = false;
    NqSendMsg(o, NqPRIMM_ENUMSELECTHANDLESRECURSIVE, NqRA_Hook, (void *)&count_hook, NqRA_HookData, &found,
              NqPRIMA_PointSpace, NqIntToWord(NqSPACE_OBJECT), NqTAG_END);
    return found;
}

// ---- the paint step ----

bool key_down(const char *name) { return NqSendClassMsgA3(NqCLID_WINDOW, NqWCM_ISKEYDOWN, NULL, NULL, (void *)name); }

// Paints one segment, from lastpos to position. It fetches the camera, layer and 3D painter again
// for each segment, projects both ends, and then runs the handle pass or the object pass under an
// exclusive layer lock. The caller must not have moved lastpos on yet.
void paint(NqOBJ *obj, Painter *p, const NqVECTOR &position)
{
    // The keys are read per segment, so pressing or releasing one in mid-stroke changes the sign
    // from there on. Either key gives -1 here, and this overwrites whatever was set as PenValue.
    p->value = key_down(deselect_key) || key_down(toggle_key) ? -1.0 : 1.0;
    p->space = own<NqINT>(obj, NqIAA_Space);
    p->vcam = own<NqOBJ *>(obj, NqIAA_VCam);
    // The layer comes from the stroke's hold and not from the interactor, so the stroke stays on
    // the layer it began on, and a layer deleted in the meantime shows up as NULL.
    p->layer = stroke_layer(p);
    if (!p->layer) {
        lose_stroke(p);
        return;
    }
    p->painter = own<NqOBJ *>(obj, NqIAA_Painter3D);
    p->freng = nullptr;
    if (p->painter) NqGetAttrs(p->painter, Nq3DPAINTA_RenderEngine, &p->freng, NqTAG_END);
    if (!p->vcam || !p->layer) return;
    p->pos = position;
    // One message record serves both projections; just the source and target pointers change
    // between the two sends. The passes work from screen and lastscreen, the two ends of the
    // segment in screen space.
    NqVCAMMSG m = {};
    m.count = 1;
    m.p3d = &p->pos;
    m.to3d = &p->screen;
    NqSendMsgA3(p->vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
    m.p3d = &p->lastpos;
    m.to3d = &p->lastscreen;
    NqSendMsgA3(p->vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &m);
    NqGetAttrs(p->vcam, NqVCA_MinClipDist, &p->minclipdist, NqVCA_MaxClipDist, &p->maxclipdist, NqTAG_END);
    NqOBJ *layer = p->layer;
    // There is no return between this lock and the release at the end. Keep it that way, or the
    // layer stays locked.
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (p->editing) {
        NqOBJ *list = own<NqOBJ *>(layer, NqOLAYA_SelectList);
        if (list) NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        const std::vector<NqOBJ *> objects = selected_objects(list);
        for (NqOBJ *o : objects) {
            // An object may have been deleted while an earlier one was painted. The reference
            // taken by selected_objects() keeps its memory valid, so this test can still be made.
            if (NqObjectIsDeleted(o)) continue;
            // The undo step is opened at the first object that is really painted, unless
            // clear_old_selection() has opened it already. A stroke over an empty selection
            // therefore leaves no empty step behind. State 2 lets the following segments join the
            // same step.
            if (p->begin_undo == 1) {
                NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
                p->begin_undo = 2;
            }
            selpainter::paint_handle_selection(o, p);
        }
        if (list) NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
        unref_all(objects);
    } else {
        // Both fields describe a single segment: painted is reset so that the change message below
        // is sent just when this enumeration set it, and this_done must not carry an object over
        // from the previous segment.
        p->painted = 0;
        p->this_done = nullptr;
        NqOBJ *root = own<NqOBJ *>(layer, NqPLAYA_VirtualRoot);
        if (root)
            NqSendMsg(root, NqPRIMM_ENUM, NqRA_Hook, (void *)&selpainter::paint_object_selection, NqRA_HookData, p,
                      NqTAG_END);
        if (p->painted) NqSendMsg(layer, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
    }
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// Handles a move with or without the button down: it takes the old outline away, lets the
// superclass move, paints if a stroke is under way, and draws the outline at the new place. The
// order matters, because lastpos is both where the old outline stands and where the segment
// starts.
void *moving(NqCLASS *cl, NqOBJ *obj, Painter *p, const NqVECTOR *position)
{
    if (!position) return NULL;
    // The position is copied first, so nothing below depends on the caller's memory after messages
    // have been sent.
    const NqVECTOR at = *position;
    // Preparing the hit test is costly and is done once, at the first move that needs it. The flag
    // is set even when there is no painter, so the attempt is not repeated until NqIAM_REINIT
    // clears it.
    if (p->frontside && p->space != NqSPACE_LOCAL && !p->prepared) {
        NqOBJ *painter = own<NqOBJ *>(obj, NqIAA_Painter3D), *layer = own<NqOBJ *>(obj, NqIAA_Layer);
        if (painter) {
            status(obj, T_WAIT);
            if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
            NqSendMsg(painter, Nq3DPAINTM_PREPAREHIT, Nq3DPAINTA_EvaluateMaterials, NULL, NqTAG_END);
            if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
            status(obj, T_PAINT);
            // From here on the painter ignores layer updates, so the selection changes of the
            // stroke do not disturb what was just prepared. accept(), cancel() and destroy()
            // switch this off again through p->painter.
            NqSetAttrs(painter, Nq3DPAINTA_IgnoreLayerUpdates, NqIntToWord(1), NqTAG_END);
            p->painter = painter;
        }
        p->prepared = 1;
    }
    // Before the first stroke paint() has not run yet, and draw_pen() draws nothing without a
    // camera; fetching it here shows the brush while the pointer merely hovers.
    if (!p->vcam) p->vcam = own<NqOBJ *>(obj, NqIAA_VCam);
    erase_pen(obj, p);
    p->drawing = 1;
    NqDoSuperA3(cl, obj, NqIAM_MOVE, NULL, NULL, (void *)&at);
    if (p->down) paint(obj, p, at);
    // This must follow paint(), which needs the old value as the start of the segment. Moved up,
    // each segment would shrink to a single point.
    p->lastpos = at;
    draw_pen(obj, p, p->lastpos, false);
    return obj;
}

// A new stroke's clearing of the old selection; in editing mode inside the stroke's undo step,
// so that undo brings the old weights back with the stroke.
void clear_old_selection(Painter *p, NqOBJ *layer, NqOBJ *list)
{
    // The step is marked as open here so that paint() does not begin a second one; a single undo
    // then brings back both the cleared and the painted weights.
    if (p->editing && p->begin_undo == 1) {
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        p->begin_undo = 2;
    }
    if (!p->editing) {
        NqSendMsgA3(layer, NqOLAYM_CLEARSELECTION, NULL, NULL, NqIntToWord(1));
    } else {
        if (list) NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        const std::vector<NqOBJ *> objects = selected_objects(list);
        for (NqOBJ *o : objects) {
            // Objects hidden in the wire frame or not in editing mode keep their handle selection.
            // For the others the wire is updated after the handles are unselected, so that it
            // shows the new state.
            if (!selpainter::wire_visible(o) || !NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL)) continue;
            NqSendMsgA3(o, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
            NqSendMsgA3(o, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMM_SELECTHANDLE));
        }
        if (list) NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
        unref_all(objects);
    }
    NqSendMsg(layer, NqMM_CHANGED, NqOLAYM_SELECTOBJ, NULL, NqTAG_END);
}

// Opens a stroke: it holds the layer, opens the selection bracket, settles the mode for the whole
// stroke, clears the old selection if no modifier asks to keep it, and paints the first point.
// stroke_end() and accept() close in turn what is opened here and in paint().
void *stroke_start(NqCLASS *cl, NqOBJ *obj, Painter *p, void *p1, void *p2, const NqVECTOR *position)
{
    if (!position) return NULL;
    if (p->down) return moving(cl, obj, p, position); // a second press in a stroke goes on painting it
    const NqVECTOR at = *position;
    NqOBJ *layer = own<NqOBJ *>(obj, NqIAA_Layer);
    // The modifier flags are read before the superclass handles the press, so they are those in
    // force when the button went down.
    const NqINT multi = own<NqINT>(obj, NqIAA_MultiFlag), sub = own<NqINT>(obj, NqIAA_SubstractFlag),
                and_flag = own<NqINT>(obj, NqIAA_AndFlag);
    NqDoSuperA3(cl, obj, NqIAM_DOWN, p1, p2, (void *)&at);
    // Without a layer down stays 0, so the moves that follow draw just the outline and the release
    // ends nothing.
    if (!layer) return NqIntToWord(1);
    p->layer = layer;
    NqHoldKeep(&p->stroke_layer, layer);
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_BEGINSELECTION, NULL, NULL, NULL);
    p->in_selection = 1;
    NqOBJ *list = own<NqOBJ *>(layer, NqOLAYA_SelectList);
    // Read once per stroke, so a stroke does not change between painting handles and painting
    // objects halfway.
    p->editing = NqWordToInt(NqSendMsgA3(layer, NqPLAYM_EDITING, NULL, NULL, NULL));
    p->connected = 0;
    // The Connected setting takes effect just when some visible, edited object already has a
    // selected handle to grow from. With one such handle connected becomes 1 and the old selection
    // is kept below; with none it stays 0 and the stroke starts like an ordinary one. One find is
    // enough, hence the break.
    if (p->sel_connected && p->editing && list) {
        NqSendMsgA3(list, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        const std::vector<NqOBJ *> objects = selected_objects(list);
        for (NqOBJ *o : objects)
            if (selpainter::wire_visible(o) && NqSendMsgA3(o, NqPRIMM_EDITING, NULL, NULL, NULL) &&
                has_selected_handle(o)) {
                p->connected = 1;
                break;
            }
        NqSendMsgA3(list, NqSLIM_RELEASE, NULL, NULL, NULL);
        unref_all(objects);
    }
    if (!multi && !sub && !and_flag && !(p->connected && p->editing)) clear_old_selection(p, layer, list);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // Start and end of the first segment are the same point, so a click without any movement still
    // paints a dab under the brush.
    p->lastpos = at;
    p->down = 1;
    if (p->frontside && own<NqINT>(obj, NqIAA_Space) != NqSPACE_LOCAL)
        NqSendMsgA3(obj, NqIAM_UPDATE3DPAINTCAMERA, NULL, NULL, NULL);
    moving(cl, obj, p, &at);
    return NqIntToWord(1);
}

// A release closes the bracket and then sends the accept as a message, so that it passes through
// the dispatcher like an accept from outside. The undo step is still open at this point; accept()
// closes it.
void *stroke_end(NqCLASS *cl, NqOBJ *obj, Painter *p, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqIAM_UP, p1, p2, p3);
    if (!p->down) return NqIntToWord(1); // a release without a press ends nothing
    close_selection(p);
    return NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
}

void *accept(NqCLASS *cl, NqOBJ *obj, Painter *p, void *p1, void *p2, void *p3)
{
    erase_pen(obj, p);
    ignore_layer_updates(p, false);
    // The step has to be closed before close_selection(), which keeps the layer's hold for as long
    // as begin_undo is 2.
    close_undo(p);
    selpainter::UpdateConnectData(p, nullptr);
    close_selection(p); // an accept in the middle of a stroke ends it
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
    status(obj, T_READY);
    return answer;
}

// Cancel takes back the stroke: its undo step is closed and undone; the selection bracket it
// opened is closed too.
void *cancel(NqCLASS *cl, NqOBJ *obj, Painter *p, void *p1, void *p2, void *p3)
{
    erase_pen(obj, p);
    ignore_layer_updates(p, false);
    selpainter::UpdateConnectData(p, nullptr);
    NqOBJ *layer = stroke_layer(p);
    // The layer is held across the whole cancel, as the undo is sent to it after the step is
    // closed.
    NqHeld held(layer);
    // The undo is sent just when this stroke had a step open. Otherwise it would take back an
    // earlier action of the user; after a normal release, for example, accept() has already closed
    // the step and a cancel undoes nothing.
    if (close_undo(p)) NqSendMsgA3(layer, NqOLAYM_UNDO, NULL, NULL, NULL);
    close_selection(p);
    return NqDoSuperA3(cl, obj, NqIAM_CANCEL, p1, p2, p3);
}

// ---- attributes ----

// The settings live in the painter (none while the superclass creates the interactor).
int pen_size_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Returning 0 without a painter tells the attribute table that the value was not given, and *v
    // stays untouched. The other accessors follow the same pattern.
    Painter *p = painter_of(cl, obj);
    if (p) *(NqINT *)v = p->pen_size;
    return p != nullptr;
}

// A new size redraws the brush outline shown.
int pen_size_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Painter *p = painter_of(cl, obj);
    if (!p) return 0;
    const bool shown = p->drawing;
    // The outline is removed with the old radius before the size changes; afterwards draw_pen()
    // would compute another circle and leave the old one on the screen.
    if (shown) draw_pen(obj, p, p->lastpos, true);
    p->pen_size = *(const NqINT *)v;
    // The cast widens before the multiplication: the largest size, 1000000, gives 10^12, which a
    // 32-bit product could not hold. Both fields must change together.
    p->pen_size2 = (long long)p->pen_size * p->pen_size;
    if (shown) draw_pen(obj, p, p->lastpos, false);
    return 1;
}

int pen_value_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Painter *p = painter_of(cl, obj);
    if (p) *(NqFLOAT *)v = p->value;
    return p != nullptr;
}

// A value set here lasts until the next painted segment, when paint() replaces it by +1 or -1.
int pen_value_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Painter *p = painter_of(cl, obj);
    if (p) p->value = *(const NqFLOAT *)v;
    return p != nullptr;
}

// The member is chosen at compile time, so one getter serves the three check box settings. It
// widens the char to the NqINT that a boolean attribute is read as.
template <char Painter::*FLAG>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Painter *p = painter_of(cl, obj);
    if (p) *(NqINT *)v = p->*FLAG;
    return p != nullptr;
}

// Comparing with 0 before storing matters because the field is a char: a plain assignment of 256
// would keep the low 8 bits and store 0, turning a true value into false.
template <char Painter::*FLAG>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Painter *p = painter_of(cl, obj);
    if (p) p->*FLAG = *(const NqINT *)v != 0;
    return p != nullptr;
}

int curve_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Painter *p = painter_of(cl, obj);
    if (p) *(NqOBJ **)v = p->curve;
    return p != nullptr;
}

// The falloff curve is the painter's own: handed out, never taken. The painter does not snap
// its strokes to a direction.
const NqTAGNAME ia_attrs[] = {
    NqAccess("PenSize", NqIASELPAINTA_PenSize, NqTID_INTEGER, pen_size_get, pen_size_set)
        .range(1, selpainter::kMaxPenSize),
    NqAccess("PenValue", NqIASELPAINTA_PenValue, NqTID_FLOAT, pen_value_get, pen_value_set)
        .range(-kMaxPenValue, kMaxPenValue)
        .refused(),
    NqAccess("FrontSide", NqIASELPAINTA_FrontSide, NqTID_BOOLEAN, flag_get<&Painter::frontside>,
             flag_set<&Painter::frontside>),
    NqAccess("Connected", NqIASELPAINTA_Connected, NqTID_BOOLEAN, flag_get<&Painter::sel_connected>,
             flag_set<&Painter::sel_connected>),
    NqAccess("Gradient", NqIASELPAINTA_Gradient, NqTID_BOOLEAN, flag_get<&Painter::gradient>,
             flag_set<&Painter::gradient>),
    NqAccess("Curve", NqIASELPAINTA_Curve, NqTID_OBJECT, curve_get, nullptr),
    NqConstant("DoSnapDirection", NqIAA_DoSnapDirection, 0).hidden(),
    NqTAGNAME{},
};

// The keys that turn a stroke into deselecting or toggling, for every painter; a longer name is
// cut.
const NqTAGNAME ia_class_attrs[] = {
    NqClassVar("DeselectKey", NqIASELPAINTCA_DeselectKey, NqTID_STRING, &deselect_key).max_length(kKeyLength),
    NqClassVar("ToggleKey", NqIASELPAINTCA_ToggleKey, NqTID_STRING, &toggle_key).max_length(kKeyLength),
    NqTAGNAME{},
};

// A painter of its own with its falloff curve (a copy starts from the original's settings).
Painter *new_painter(const Painter *settings)
{
    // Just the settings are taken over. The stroke state, the held layer, the outline and the
    // cached pointers start from their defaults, so a copy made in mid-stroke has no stroke of its
    // own. The curve is a new object too, not the original's.
    Painter *p = new Painter;
    if (settings) {
        p->pen_size = settings->pen_size;
        p->pen_size2 = settings->pen_size2;
        p->value = settings->value;
        p->frontside = settings->frontside;
        p->sel_connected = settings->sel_connected;
        p->gradient = settings->gradient;
    }
    p->curve = (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(1), NqCURVA_NumPoints, NqIntToWord(2),
                                       NqTAG_END);
    return p;
}

void init(NqCLASS *cl, NqOBJ *obj) { ((IaData *)NqCL_IADDR(cl, obj))->p = new_painter(nullptr); }

const NqATTRCLASS ia_class = {ia_attrs, nullptr, "SelectionPainter", init, nullptr, ia_class_attrs};

// An interactor whose curve could not be made is deleted.
NqOBJ *made(NqCLASS *cl, NqOBJ *ia)
{
    // Both callers arrive with a Painter already installed, so it can be read without a test.
    // Deleting the interactor goes through destroy(), which copes with a null curve.
    if (ia && !painter_of(cl, ia)->curve) {
        NqObjectDelete(ia);
        return NULL;
    }
    return ia;
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // NqTAG_MORE continues the list with the caller's tags, so the default name is added without
    // copying them.
    NqTAG tags[] = {{NqRA_Name, (void *)"Selection painter"}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    return made(cl, (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &ia_class));
}

NqOBJ *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &ia_class);
    // The copy needs its own Painter: with a shared one, the first of the two interactors to be
    // destroyed would delete it under the other.
    if (c) ((IaData *)NqCL_IADDR(cl, c))->p = new_painter(painter_of(cl, obj));
    return made(cl, c);
}

// Runs before the superclass deletes the object, while messages can still be sent. The 3D painter
// is not held by a reference, so it is tested for being live before it is told anything.
void destroy(NqCLASS *cl, NqOBJ *obj)
{
    Painter *p = painter_of(cl, obj);
    if (!p) return;
    selpainter::UpdateConnectData(p, nullptr);
    if (p->curve) NqObjectDelete(p->curve);
    p->curve = nullptr;
    // Deleted in the middle of a stroke: whatever the stroke opened is closed; what it painted
    // stays as one undo step.
    if (p->painter && NqObjectIsLive(p->painter)) ignore_layer_updates(p, false);
    close_undo(p);
    // With the undo step closed, this drops the layer's hold as well; the explicit drop below
    // covers a hold left without an open bracket.
    close_selection(p);
    NqHoldDrop(&p->stroke_layer);
    delete p;
    ((IaData *)NqCL_IADDR(cl, obj))->p = nullptr;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Create and copy come first, since they make the instance whose data the code below relies
    // on.
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return copy(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    // The class itself can receive messages. It has no instance record, so this branch must return
    // before painter_of() is used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Painter *p = painter_of(cl, obj);
    if (!p) return NqDoSuperA3(cl, obj, method, p1, p2, p3); // while the superclass creates it
    switch (method) {
    // destroy() leaves the pointer null, so messages that reach the object while the superclass
    // deletes it take the plain path above.
    case NqRM_DELETE: destroy(cl, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_MOVE: return moving(cl, obj, p, (const NqVECTOR *)p3);
    case NqIAM_DOWN: return stroke_start(cl, obj, p, p1, p2, (const NqVECTOR *)p3);
    case NqIAM_UP: return stroke_end(cl, obj, p, p1, p2, p3);
    case NqIAM_ACCEPT: return accept(cl, obj, p, p1, p2, p3);
    case NqIAM_CANCEL: return cancel(cl, obj, p, p1, p2, p3);
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    // Clearing the flag makes the next move prepare the hit test afresh.
    case NqIAM_REINIT: p->prepared = 0; return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_UPDATESTATUS: status(obj, T_PAINT); return NqIntToWord(1);
    case NqIAM_WHEEL: {
        // One wheel unit is 5 pixels: from 20, two units up give 30. From 3, one unit down gives
        // -2, which is raised to 1. The sum is formed in 64 bits so a large turn cannot overflow,
        // and the result is set as an attribute so that pen_size_set() redraws the outline.
        const long long size = (long long)p->pen_size + 5LL * NqWordToInt(p3);
        NqSetAttrs(obj, NqIASELPAINTA_PenSize,
                   NqIntToWord(size < 1                         ? 1
                               : size > selpainter::kMaxPenSize ? selpainter::kMaxPenSize
                                                                : size),
                   NqTAG_END);
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSelPainterIaClass(NqAPP *app)
{
    // The record and the class lookup must agree before registration is skipped; a record alone
    // could remain from a class that is no longer the one registered.
    if (ia_reg.cl && NqClassFind(NqCLID_IASELPAINTER) == ia_reg.cl) return 1;
    if (!NqRegisterIntactClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   NqCLID_IASELPAINTER,
                                   ia_dispatch,
                                   (int)sizeof(IaData),
                                   "nqselpainteria",
                                   "nqselpainter",
                                   locale,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqClassRegister(app, &def, &ia_reg);
}
