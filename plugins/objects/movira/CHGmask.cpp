// "CHGmask": the state of one scalar constraint as a small drawn box, redrawn whenever its
// window asks to be refreshed.
#include "plugins/objects/movira/CHGmask.h"

#include <vector>

#include "CHGparts.h"
#include "chrono/chlinks.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "oops/nqdc.h"

namespace {

using chrono::ChLcpConstraint;

// Draws a constraint's state as a coloured field with a letter, beside a short label. The gadget
// keeps its own duplicate of the constraint and a drawing window. Painting starts either from the
// window's refresh event or from an attribute change, and both paths end in draw_box. That
// function is given only the window and finds the gadget through the window's user data, which
// build_parts sets and destroy clears.
struct MaskData {
    chg::Parts parts; // the held "frame" is the drawing window
    // Two characters and the terminating zero, matching the maximum length of 2 in the attribute
    // table.
    char label[3];
    ChLcpConstraint *constraint; // the gadget's own duplicate, or NULL
    NqINT disabled, conflict;    // taken and ignored
};
CHG_PARTS_FIRST(MaskData);

NqCLASSREG mask_reg;

MaskData *data_of(NqCLASS *cl, NqOBJ *obj) { return (MaskData *)NqCL_IADDR(cl, obj); }

// The box is drawn, not composed of child widgets, so there is nothing to list.
std::vector<NqOBJ *> inner_widgets(MaskData *) { return {}; }

struct Rgba {
    NqFLOAT c[4];
};
constexpr Rgba kBackground = {{0.36, 0.39, 0.39, 1}}, kDark = {{0.26, 0.26, 0.26, 1}}, kLight = {{0.8, 0.8, 0.8, 1}};
constexpr Rgba kNone = {{0.34, 0.3, 0.38, 1}}, kLock = {{0.8, 0.0, 0.0, 1}}, kFree = {{0.0, 0.7, 0.0, 1}};
constexpr Rgba kInactive = {{0.4, 0.9, 0.4, 1}};

// A gadget without a constraint counts as inactive.
bool active(const MaskData *d) { return d->constraint && d->constraint->IsActive(); }

void colour(NqOBJ *dc, const Rgba &c) { NqSendMsgA3(dc, NqDCM_SETCOLORRGBA, NULL, NULL, (void *)c.c); }
void rect(NqOBJ *dc, int x0, int y0, int x1, int y1)
{
    NqWORD r[4] = {(NqWORD)x0, (NqWORD)y0, (NqWORD)x1, (NqWORD)y1};
    NqSendMsgA3(dc, NqDCM_RECTFILL, NULL, NULL, r);
}
void line(NqOBJ *dc, int x0, int y0, int x1, int y1)
{
    Nq2DPOINT a = {(NqWORD)x0, (NqWORD)y0}, b = {(NqWORD)x1, (NqWORD)y1};
    NqSendMsgA3(dc, NqDCM_LINE, &a, NULL, &b);
}

// The box in the window: background, status field with its edges, letter and label.
void draw_box(NqOBJ *window)
{
    NqOBJ *dc = NULL;
    NqINT w = 0, h = 0;
    NqOBJ *gadget = NULL;
    NqGetAttrs(window, NqWA_DrawContext, &dc, NqWGA_Width, &w, NqWGA_Height, &h, NqWGA_UserData, &gadget, NqTAG_END);
    // User data is an untyped pointer, so its class is checked before it is read as a mask. It is
    // null before build_parts sets it and after destroy, and then nothing is drawn.
    if (!dc || !gadget || !NqObjectIsOfKind(gadget, ChCLID_CHGMASK)) return;
    MaskData *d = (MaskData *)NqCL_IADDR(mask_reg.cl, gadget);
    // Without a constraint the letter stays blank on the kNone colour.
    const char *letter = " ";
    const Rgba *status = &kNone;
    if (d->constraint) {
        if (d->constraint->GetMode() == chrono::CONSTRAINT_LOCK) letter = "L", status = &kLock;
        if (d->constraint->GetMode() == chrono::CONSTRAINT_FREE) letter = "F", status = &kFree;
        // Tested last so that it overrides the mode: a locked but inactive constraint shows N, not
        // L.
        if (!d->constraint->IsActive()) letter = "N", status = &kInactive;
    }
    colour(dc, kBackground);
    rect(dc, 0, 0, w - 1, h - 1);
    colour(dc, *status);
    // In a window 50 by 20 the field runs from 30,2 to 47,17, leaving the left 30 pixels for the
    // label.
    rect(dc, 30, 2, w - 3, h - 3);
    // Dark left and bottom edges with light top and right ones give the field a raised or sunken
    // look.
    colour(dc, kDark);
    line(dc, 30, 2, 30, h - 3);
    line(dc, 30, h - 3, w - 3, h - 3);
    colour(dc, kLight);
    line(dc, 30, 2, w - 3, 2);
    line(dc, w - 3, 2, w - 3, h - 3);
    NqSendMsgA3(dc, NqDCM_TEXT, NqIntToWord(33), NqIntToWord(15), (void *)letter);
    NqSendMsgA3(dc, NqDCM_TEXT, NqIntToWord(4), NqIntToWord(15), d->label);
}

// Only a refresh draws; other events, such as the mouse buttons the window also asks for, are just
// answered with 1.
void *draw_hook(NqOBJ *window, NqINT event)
{
    if (event == NqWM_REFRESHWINDOW) draw_box(window);
    return NqIntToWord(1);
}

// Paints at once, without waiting for a refresh event, if the gadget is visible and still has its
// window.
void redraw(NqCLASS *cl, NqOBJ *obj)
{
    if (!chg::is_visible(cl, obj)) return;
    if (NqOBJ *window = chg::frame_of(chg::parts_of(cl, obj))) draw_box(window);
}

// Returns the gadget's own duplicate, not the object that was handed in; the gadget remains its
// owner.
int constraint_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChLcpConstraint **)v = data_of(cl, obj)->constraint;
    return 1;
}
// Null is accepted and clears the box to its blank state.
int constraint_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    MaskData *d = data_of(cl, obj);
    const ChLcpConstraint *given = *(const ChLcpConstraint *const *)v;
    if (given == d->constraint) return 1; // its own duplicate: nothing to copy
    // Duplicated before the old one is deleted, so if the duplication throws, the gadget still
    // holds a valid constraint.
    ChLcpConstraint *copy = given ? given->new_Duplicate() : nullptr;
    delete d->constraint;
    d->constraint = copy;
    return 1;
}
int active_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = active(data_of(cl, obj)) ? 1 : 0;
    return 1;
}

const NqTAGNAME mask_attrs[] = {
    // A library object handed by address (the kernel passes it on as a pointer).
    NqAccess("Constraint", CHGMASKA_Constraint, NqTID_OBJECT, constraint_get, constraint_set).hidden(),
    NqAccess("Active", CHGMASKA_Active, NqTID_BOOLEAN, active_get, nullptr),
    NqField("Text", NqGA_Text, NqTID_STRING, NqIN(MaskData, label)).max_length(2).hidden(),
    CHG_INNER_ROWS(MaskData),
    CHG_LAYOUT_ROWS,
    NqTAGNAME{},
};

const MaskData mask_defaults = chg::shown_defaults<MaskData>();

// Only the constraint and the text affect the drawing, so other changes cause no repaint unless
// they make the gadget visible.
void mask_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    if (chg::made_visible(taken))
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    else if (why == NqACH_CREATE || chg::took(taken, CHGMASKA_Constraint) || chg::took(taken, NqGA_Text))
        redraw(cl, obj);
}

// The root packer and the drawing window in the gadget's window.
void build_parts(NqCLASS *cl, NqOBJ *o)
{
    MaskData *d = data_of(cl, o);
    const chg::Creation *c = chg::current_creation();
    if (!c || !c->window) return;
    NqOBJ *root = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!root) return;
    NqOBJ *window =
        (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Parent, c->window, NqWGA_Width, NqIntToWord(50), NqWGA_Height,
                                NqIntToWord(20), NqWGA_MinWidth, NqIntToWord(50), NqWGA_MinHeight, NqIntToWord(20),
                                NqWGA_FrameWidth, NqIntToWord(3), NqWA_SubClass, NqIntToWord(NqWASUBCL_SUBWINDOW),
                                NqWA_Messages, NqIntToWord(NqWAMF_REFRESHWINDOW | NqWAMF_MOUSEBUTTONS),
                                NqWA_CanvasFlags, NqIntToWord(NqWACF_MAIN), NqRA_Hook, (void *)draw_hook, NqTAG_END);
    // Nothing has been stored yet, so deleting the root undoes the work.
    if (!window) {
        NqObjectDelete(root);
        return;
    }
    // Held in the frame slot, from which redraw and destroy fetch it through frame_of.
    NqHoldKeep(&d->parts.frame, window);
    chg::pack(root, window, 0, 7);
    // Must come before the window is realized, since a refresh arriving without user data would
    // draw nothing.
    NqSetAttrs(window, NqWGA_UserData, o, NqTAG_END);
    NqSendMsgA3(root, NqRM_REF, NULL, NULL, NULL);
    d->parts.root = root;
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
}

// A copy holds a duplicate of its own.
void forget(NqCLASS *cl, NqOBJ *obj)
{
    MaskData *d = data_of(cl, obj);
    // The copied pointer still belongs to the source gadget, so it is replaced, not deleted.
    if (!d->parts.created && d->constraint) d->constraint = d->constraint->new_Duplicate();
}

void destroy(NqCLASS *cl, NqOBJ *obj)
{
    MaskData *d = data_of(cl, obj);
    // The window may outlive this data; with its user data cleared, a late refresh finds no gadget
    // and returns.
    if (NqOBJ *window = chg::frame_of(&d->parts)) NqSetAttrs(window, NqWGA_UserData, NULL, NqTAG_END);
    delete d->constraint;
    d->constraint = nullptr;
}

const NqATTRCLASS mask_class = {mask_attrs, &mask_defaults, "CHGmask", build_parts, mask_changed, nullptr};
const chg::Kind mask_kind = {&mask_class, "CHGmask", &mask_reg, forget, redraw, destroy};

// The mask has no methods of its own: what the shared handler does not answer goes to the
// superclass.
void *mask_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (chg::answer_common(mask_kind, cl, obj, method, p1, p2, p3, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// The listed classes include the packer and window that build_parts creates.
int ChrRegisterMaskGadgetClass(NqAPP *app)
{
    return chg::register_gadget(app, {NqCLID_FRAME, NqCLID_PACKER, NqCLID_GADGET, NqCLID_WINDOW}, NqCLID_GADGET,
                                ChCLID_CHGMASK, mask_dispatch, (int)sizeof(MaskData), "CHGmask", &mask_reg);
}
