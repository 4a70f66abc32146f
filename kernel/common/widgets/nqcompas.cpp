// The compass (899, "nqcompas"): a dial of eight directions and rings shown in
// a popup over the owner's window; the needle follows the mouse and the
// choice under it is reported to a target.
#include "oops/nqcompas.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>

#include "nqwin/nqfont.h"
#include "nqwin/nqwindow.h"
#include "oops/nqdc.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

NqCLASSREG compass_reg;

constexpr double kPi = 3.14159265358979323846;

// ---- class attributes (shared by all compasses) ----
int radius = 60;
// Needle distances below this give no choice; ring 0 starts here, and each further ring begins one
// radius later (5, 65, 125 with the defaults).
int dead_radius = 5;
// Needle pixels per mouse pixel: at 0.5, moving the mouse by 30 pixels moves the needle by 15.
double mouse_speed = 0.5;
int compass_invisible = 0;
int needle_invisible = 0;
int simple_needle = 1;

// A class attribute, with its public range when bounded.
NqTAGNAME descr(const char *name, NqINT tag, NqTYPEID type, NqWORD bounded, NqFLOAT lo, NqFLOAT hi)
{
    // The range here only describes the attribute; the values themselves are limited in
    // compass_class_attrs_msg through clamp_radius.
    NqTAGNAME d = NqTagDescr(name, tag, type);
    d.maxmin_defined = bounded;
    d.minval = lo;
    d.maxval = hi;
    return d;
}
#define NQ_DESCR descr
NqTAGNAME compass_class_attrs[] = {
    NQ_DESCR("Radius", NqCOMPASSCA_Radius, NqTID_INTEGER, 1, 1, NqCOMPASS_MAXRADIUS),
    NQ_DESCR("DeadRadius", NqCOMPASSCA_DeadRadius, NqTID_INTEGER, 1, 0, NqCOMPASS_MAXRADIUS),
    NQ_DESCR("MouseSpeed", NqCOMPASSCA_MouseSpeed, NqTID_FLOAT, 0, 0, 0),
    NQ_DESCR("CompassInvisible", NqCOMPASSCA_CompassInvisible, NqTID_BOOLEAN, 0, 0, 0),
    NQ_DESCR("NeedleInvisible", NqCOMPASSCA_NeedleInvisible, NqTID_BOOLEAN, 0, 0, 0),
    NQ_DESCR("SimpleNeedle", NqCOMPASSCA_SimpleNeedle, NqTID_BOOLEAN, 0, 0, 0),
    NqTAGNAME{},
};
#undef NQ_DESCR

// These values index the colors array of the compass. read_window_style fills the entries and
// set_colour reads them, so a new colour needs an entry in both the array and that query.
enum Colour { Background, Foreground, TopShadow, BottomShadow, Down, DownForeground };

NqCOMPASS *cdata(NqCLASS *cl, NqOBJ *obj) { return (NqCOMPASS *)NqCL_IADDR(cl, obj); }

// Ring 0 is the innermost and directions run from 0 to 7; -1 in both means that the needle chooses
// nothing. move_needle compares whole choices, so a change of ring alone counts as a new choice.
struct Choice {
    int ring = -1, direction = -1;
    bool none() const { return ring == -1 && direction == -1; }
    bool operator==(const Choice &o) const { return ring == o.ring && direction == o.direction; }
};

// The choice of a needle point around the centre.
Choice choice_at(const NqCOMPASS *c, int nx, int ny)
{
    Choice ch;
    const int dx = nx - c->centre_x, dy = ny - c->centre_y;
    // The exact centre has no angle, and with a dead radius of 0 the next test would let it
    // through to the division by dist.
    if (dx == 0 && dy == 0) return ch;
    const double dist = sqrt((double)dx * dx + (double)dy * dy);
    if (dist < dead_radius) return ch;
    // With a dead radius of 5 and a radius of 60, a distance of 70 gives (70 - 5) / 60 = ring 1.
    // The result can't be negative, because distances below the dead radius have already returned.
    ch.ring = ((int)floor(dist + 0.5) - dead_radius) / radius;
    // A needle beyond the outermost ring still chooses that ring, so only the direction matters
    // out there.
    ch.ring = std::min(ch.ring, c->circles - 1);
    double a = acos(dx / dist);  // 0 .. pi, from the right
    if (dy < 0) a = 2 * kPi - a; // screen y grows downwards: a runs clockwise
    // Adding half a sector centres each 45-degree sector on its direction, and the + 2 makes 0
    // point up. Right is a = 0, which gives 0 + 2 = 2; straight up is a = 3 * pi / 2, which gives
    // 6 + 2 = 8 and wraps to 0. The modulo also joins the two halves of the right-hand sector,
    // where a is just below 2 * pi.
    ch.direction = ((int)floor((a + kPi / 8) / (kPi / 4)) + 2) % 8;
    return ch;
}

// ---------------------------------------------------------------------------
// Drawing

void dc_send(const NqCOMPASS *c, int method, intptr_t p1, intptr_t p2, void *p3)
{
    NqSendMsgA3(c->dc, method, NqIntToWord(p1), NqIntToWord(p2), p3);
}

// The index is a Colour; what goes to the context is the window's own colour number stored under
// it.
void set_colour(const NqCOMPASS *c, int index) { dc_send(c, NqDCM_SETCOLORINDEX, 0, 0, NqIntToWord(c->colors[index])); }
void set_mode(const NqCOMPASS *c, int mode) { dc_send(c, NqDCM_SETDRAWMODE, 0, 0, NqIntToWord(mode)); }

void poly(const NqCOMPASS *c, Nq2DPOINT *pts, int n) { dc_send(c, NqDCM_POLY, n, 0, pts); }

Nq2DPOINT pt(int x, int y)
{
    Nq2DPOINT p;
    p.x = (Nq1DPOINT)x;
    p.y = (Nq1DPOINT)y;
    return p;
}

// The label point of direction k at radius r around (cx, cy).
Nq2DPOINT label_point(int k, int r, int cx, int cy)
{
    // Diagonals use the full radius sideways but three quarters of it vertically, so the points
    // lie on a flattened figure and not on a circle. Directions run clockwise from 0 at the top;
    // for r = 40, direction 1 lies 40 to the right and 30 up.
    const int d = 3 * r / 4;
    switch (k) {
    case 0: return pt(cx, cy - r);
    case 1: return pt(cx + r, cy - d);
    case 2: return pt(cx + r, cy);
    case 3: return pt(cx + r, cy + d);
    case 4: return pt(cx, cy + r);
    case 5: return pt(cx - r, cy + d);
    case 6: return pt(cx - r, cy);
    default: return pt(cx - r, cy - d);
    }
}

void draw_spokes(const NqCOMPASS *c, int inner, int outer)
{
    // The popup's middle is also the needle's origin: place_popup keeps centre_x - popup_left
    // equal to popup_width / 2, and the same holds vertically. The two must stay in step, or the
    // needle would turn around another point than the dial.
    const int cx = c->popup_width / 2, cy = c->popup_height / 2;
    set_colour(c, Foreground);
    set_mode(c, 0);
    for (int k = 0; k < 8; k++) {
        Nq2DPOINT line[2] = {label_point(k, inner, cx, cy), label_point(k, outer, cx, cy)};
        // The four main directions reach 10 pixels further out.
        if (k == 0) line[1].y -= 10;
        if (k == 2) line[1].x += 10;
        if (k == 4) line[1].y += 10;
        if (k == 6) line[1].x -= 10;
        poly(c, line, 2);
    }
    // Each diagonal ends in a horizontal tick of 10 pixels pointing away from the centre: to the
    // right for directions 1 and 3, to the left for 5 and 7.
    for (int k : {1, 3, 5, 7}) {
        Nq2DPOINT tick[2] = {label_point(k, outer, cx, cy), label_point(k, outer, cx, cy)};
        tick[1].x += k < 4 ? 10 : -10;
        poly(c, tick, 2);
    }
}

void draw_dial(const NqCOMPASS *c)
{
    if (compass_invisible || !c->dc) return;
    // With the default radii the inner spokes run from 5 to 30 and the outer ones from 60 to 90,
    // which leaves a gap around the labels of ring 0 at 37.
    draw_spokes(c, dead_radius, radius / 2);
    draw_spokes(c, radius, radius + radius / 2);
}

const char *label_text(const NqCOMPASS *c, int ring, int k)
{
    // The labels form one flat array with eight entries per ring, so the caller must supply
    // circles * 8 of them; ring 1, direction 3 is entry 11. A NULL entry is allowed and means that
    // this place has no label.
    if (!c->labels || ring < 0 || ring >= c->circles || k < 0 || k > 7) return NULL;
    const char *text = c->labels[ring * 8 + k];
    if (!text) return NULL;
    const char *colon = strchr(text, ':'); // a key may stand before the shown text
    return colon ? colon + 1 : text;
}

int text_width(const NqCOMPASS *c, const char *text)
{
    // Without a font a fixed width keeps the box layout working, to match the fallback height in
    // read_window_style.
    if (!c->font) return 60;
    return NqWordToInt(NqSendMsgA3(c->font, NqFONTM_TEXTWIDTH, NULL, NULL, (void *)text));
}

void draw_box(const NqCOMPASS *c, int x, int y, int w, const char *text, bool highlighted)
{
    const int h = c->font_height;
    // The box reaches 2 pixels beyond the text on each side, hence the minimum of 2. With a popup
    // 170 wide and a text 60 wide, x = 120 is moved to 107, so the right edge falls on 169, the
    // last column. The right and bottom limits are applied last and win when the text is too large
    // for both.
    x = std::max(x, 2);
    y = std::max(y, 2);
    if (x + w >= c->popup_width - 2) x = c->popup_width - w - 3;
    if (y + h >= c->popup_height - 2) y = c->popup_height - h - 3;
    const int l = x - 2, t = y - 2, r = x + w + 2, b = y + h + 2;
    set_colour(c, highlighted ? Down : Background);
    set_mode(c, 0);
    NqWORD rect[4] = {(NqWORD)l, (NqWORD)t, (NqWORD)r, (NqWORD)b};
    dc_send(c, NqDCM_RECTFILL, 0, 0, rect);
    set_colour(c, highlighted ? DownForeground : Foreground);
    // The clip keeps the text inside its own box, even where the width is only the fallback of
    // text_width.
    NqTAG clip[] = {{NqDCA_ClipLeft, NqIntToWord(l)},
                    {NqDCA_ClipTop, NqIntToWord(t)},
                    {NqDCA_ClipRight, NqIntToWord(r)},
                    {NqDCA_ClipBottom, NqIntToWord(b)},
                    {NqTAG_END, NULL}};
    dc_send(c, NqDCM_SETCLIPRECTANGLE, 0, 0, clip);
    dc_send(c, NqDCM_TEXT, x, y + c->font_baseline, (void *)text);
    // The context is shared by all drawing of the popup, so the clip of this text must not stay in
    // force; it is replaced before the outline is drawn.
    NqTAG no_clip[] = {{NqDCA_ClipLeft, NqIntToWord(1)},
                       {NqDCA_ClipTop, NqIntToWord(1)},
                       {NqDCA_ClipRight, NqIntToWord(0)},
                       {NqDCA_ClipBottom, NqIntToWord(0)},
                       {NqTAG_END, NULL}};
    dc_send(c, NqDCM_SETCLIPRECTANGLE, 0, 0, no_clip);
    // A highlighted box swaps the shadows so that it looks pressed.
    Nq2DPOINT top_left[3] = {pt(r, t), pt(l, t), pt(l, b)};
    Nq2DPOINT bottom_right[3] = {pt(r, t), pt(r, b), pt(l, b)};
    set_colour(c, highlighted ? BottomShadow : TopShadow);
    poly(c, top_left, 3);
    set_colour(c, highlighted ? TopShadow : BottomShadow);
    poly(c, bottom_right, 3);
}

// Point p is where the box touches its spoke, and the direction decides which side of the box that
// is. Boxes on the right start at p, those on the left end there, and the top and bottom ones are
// centred on it.
void draw_label(const NqCOMPASS *c, int k, Nq2DPOINT p, const char *text, bool highlighted)
{
    const int w = text_width(c, text);
    int x = p.x, y = p.y;
    if (k == 5 || k == 6 || k == 7) x -= w;
    if (k == 0 || k == 4) x -= w / 2;
    // Together with the half height taken off in the draw_box call, this puts the top of the text
    // at p.y for the upper diagonals and its bottom there for the lower ones. With a height of 10
    // and p.y = 40, direction 1 covers 40 to 50 and direction 3 covers 30 to 40.
    if (k == 1 || k == 7) y += c->font_height / 2;
    if (k == 3 || k == 5) y -= c->font_height / 2;
    draw_box(c, x, y - c->font_height / 2, w, text, highlighted);
}

void draw_ring_labels(const NqCOMPASS *c, int i, Choice ch)
{
    // Labels sit in the middle of their ring, ring 0 being pushed out by 2 more pixels. The
    // defaults give 5 + 30 + 2 = 37 for ring 0 and 60 + 30 + 5 = 95 for ring 1.
    const int r = i == 0 ? dead_radius + radius / 2 + 2 : i * radius + radius / 2 + dead_radius;
    const int cx = c->popup_width / 2, cy = c->popup_height / 2;
    // Before a refresh only the labels along the chosen direction appear, one for each ring;
    // afterwards the other directions are drawn too. The chosen direction is left out here and
    // drawn last, so that it covers neighbours it overlaps.
    if (c->all_labels) {
        for (int k = 0; k < 8; k++) {
            const char *text = label_text(c, i, k);
            if (k != ch.direction && text) draw_label(c, k, label_point(k, r, cx, cy), text, false);
        }
    }
    if (ch.direction >= 0) {
        const char *text = label_text(c, i, ch.direction);
        if (text) draw_label(c, ch.direction, label_point(ch.direction, r, cx, cy), text, i == ch.ring);
    }
}

// The rings in order, the chosen one last so that it is drawn on top.
void draw_labels(const NqCOMPASS *c, Choice ch)
{
    if (!c->dc) return;
    set_mode(c, 0);
    for (int i = 0; i < c->circles; i++)
        if (i != ch.ring) draw_ring_labels(c, i, ch);
    // With no choice the ring is -1: the loop has then drawn every ring already and nothing is
    // left for this line.
    if (ch.ring >= 0 && ch.ring < c->circles) draw_ring_labels(c, ch.ring, ch);
}

// Mode 1 draws the needle, mode 4 erases it.
void draw_needle(const NqCOMPASS *c, int mode)
{
    if (needle_invisible || !c->dc) return;
    set_mode(c, mode);
    // Centre and needle are kept in the owner window's coordinates, while the popup's context
    // draws in the popup's own, so both are shifted by the popup's corner.
    const Nq2DPOINT M = pt(c->centre_x - c->popup_left, c->centre_y - c->popup_top);
    const Nq2DPOINT N = pt(c->needle_x - c->popup_left, c->needle_y - c->popup_top);
    if (simple_needle) {
        Nq2DPOINT line[2] = {M, N};
        poly(c, line, 2);
        return;
    }
    const int dx = N.x - M.x, dy = N.y - M.y;
    // The tail lies a third of the needle's length behind the centre, and R and L lie a sixth of
    // it to either side, at right angles to the needle. For a needle of (60, 0) the offsets from M
    // are Q (-20, 0), R (0, -10) and L (0, 10).
    const Nq2DPOINT Q = pt(M.x - dx / 3, M.y - dy / 3);
    const Nq2DPOINT R = pt(M.x + dy / 6, M.y - dx / 6);
    const Nq2DPOINT L = pt(M.x - dy / 6, M.y + dx / 6);
    Nq2DPOINT arrow[6] = {Q, N, R, Q, L, N}; // an arrow with its tail behind the centre
    poly(c, arrow, 6);
}

// The target receives accepted (0 while the needle moves, 1 at the end), then ring and direction,
// both -1 when nothing is chosen. Nothing is sent unless both a target and a method are set.
void report(const NqCOMPASS *c, int accepted, Choice ch)
{
    if (c->target && c->target_method)
        NqSendMsgA3(c->target, c->target_method, NqIntToWord(accepted), NqIntToWord(ch.ring),
                    NqIntToWord(ch.direction));
}

// ---------------------------------------------------------------------------
// The gesture

// Places the popup around the mouse, inside the owner window.
void place_popup(NqCOMPASS *c, int x, int y)
{
    // One ring with the default radii gives 2 * (60 + 5) + 40 = 170 wide and 140 high, or less in
    // a smaller window. The class radii are read here only on opening, so a later change does not
    // resize an open popup.
    const int S = 2 * (c->circles * radius + dead_radius) + 40;
    c->popup_width = std::min(S, c->total_width);
    c->popup_height = std::min(S - 30, c->total_height);
    c->popup_left = x - c->popup_width / 2;
    c->popup_top = y - c->popup_height / 2;
    c->centre_x = x;
    c->centre_y = y;
    // Near an edge the popup is pushed back inside and the centre moves with it, away from the
    // mouse. With a width of 170 and x = 30, the left edge would be -55; it becomes 0 and the
    // centre 85.
    if (c->popup_left < 0) {
        c->popup_left = 0;
        c->centre_x = c->popup_width / 2;
    } else if (c->popup_left > c->total_width - c->popup_width) {
        c->popup_left = c->total_width - c->popup_width;
        c->centre_x = c->popup_left + c->popup_width / 2;
    }
    if (c->popup_top < 0) {
        c->popup_top = 0;
        c->centre_y = c->popup_height / 2;
    } else if (c->popup_top > c->total_height - c->popup_height) {
        c->popup_top = c->total_height - c->popup_height;
        c->centre_y = c->popup_top + c->popup_height / 2;
    }
}

void make_popup(NqCOMPASS *c)
{
    c->popup = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, NqWGA_Parent, c->window, NqWA_SubClass, NqIntToWord(NqWASUBCL_SUBWINDOW), NqWA_Borderless,
        NqIntToWord(1), NqWA_Flags, NqIntToWord(0), NqWA_SmartRefresh, NqIntToWord(0), NqWA_Messages,
        NqIntToWord(NqWAMF_MOUSEBUTTONS | NqWAMF_MOUSEMOVE), NqWA_CanvasFlags, NqIntToWord(NqWACF_MAIN), NqWGA_Top,
        NqIntToWord(c->popup_top), NqWGA_Left, NqIntToWord(c->popup_left), NqWGA_Width, NqIntToWord(c->popup_width),
        NqWGA_Height, NqIntToWord(c->popup_height), NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    if (!c->popup) return; // the gesture runs without popup: nothing is drawn
    c->shown = 0;
    NqSendMsgA3(c->popup, NqWGM_REALIZE, NULL, NULL, NULL);
    // This reference belongs to the compass and is given back in close_compass. The draw context
    // and font read next are only borrowed from the popup, so their pointers are valid no longer
    // than it is.
    NqSendMsgA(c->popup, NqRM_REF, NULL);
    NqGetAttrs(c->popup, NqWA_DrawContext, &c->dc, NqWGA_Font, &c->font, NqTAG_END);
}

void read_window_style(NqCOMPASS *c)
{
    NqGetAttrs(c->window, NqWA_BackgroundColor, &c->colors[Background], NqWA_ForegroundColor, &c->colors[Foreground],
               NqWA_TopShadowColor, &c->colors[TopShadow], NqWA_BottomShadowColor, &c->colors[BottomShadow],
               NqWA_DownColor, &c->colors[Down], NqWA_DownForegroundColor, &c->colors[DownForeground], NqTAG_END);
    // These values stand when the popup supplied no font. As the font comes from make_popup, this
    // function has to run after it.
    c->font_height = 10;
    c->font_baseline = 0;
    if (c->font)
        NqGetAttrs(c->font, NqFONTA_LineHeight, &c->font_height, NqFONTA_Baseline, &c->font_baseline, NqTAG_END);
}

void open_compass(NqCOMPASS *c, const NqWINDOWEVENT *ev)
{
    if (!c->window || !ev) return;
    // Zeroed first, so that a size the window does not answer is 0 and not left from an earlier
    // gesture.
    c->total_width = c->total_height = 0;
    NqGetAttrs(c->window, NqWA_TotalWidth, &c->total_width, NqWA_TotalHeight, &c->total_height, NqTAG_END);
    const int x = ev->u.mouse.xy.x, y = ev->u.mouse.xy.y;
    place_popup(c, x, y);
    // Movement is measured from the point of the press and not from the centre, so a popup shifted
    // at an edge does not make the needle jump.
    c->start_x = x;
    c->start_y = y;
    c->needle_x = c->centre_x;
    c->needle_y = c->centre_y;
    c->ring = c->direction = -1;
    c->all_labels = 0;
    if (c->popup)
        NqError("Internal error: compass already open");
    else
        make_popup(c);
    read_window_style(c);
}

void move_needle(NqCOMPASS *c, const NqWINDOWEVENT *ev)
{
    if (!ev) return;
    // The scaled movement is truncated before the centre is added.
    const int nx = c->centre_x + (int)((ev->u.mouse.xy.x - c->start_x) * mouse_speed);
    const int ny = c->centre_y + (int)((ev->u.mouse.xy.y - c->start_y) * mouse_speed);
    // Small mouse movements can vanish in the truncation: at a speed of 0.5 the first pixel gives
    // 0, and nothing is redrawn or reported.
    if (nx == c->needle_x && ny == c->needle_y) return;
    // The choice comes from the needle before this move; the next move catches up.
    const Choice ch = choice_at(c, c->needle_x, c->needle_y);
    if (!ch.none()) draw_needle(c, 4);
    c->needle_x = nx;
    c->needle_y = ny;
    // While the choice stays the same only the needle is redrawn, and the target hears nothing.
    if (ch == Choice{c->ring, c->direction}) {
        draw_needle(c, 1);
        return;
    }
    if (c->dc) {
        // The order matters: the labels cover the dial, and the needle goes over both.
        if (c->all_labels) draw_dial(c);
        draw_labels(c, ch);
        draw_needle(c, 1);
    }
    // Sent at each change of choice, including a return to the dead zone, which reports -1 and -1.
    // It does not depend on the popup, so a gesture without one still informs the target.
    report(c, 0, ch);
    c->ring = ch.ring;
    c->direction = ch.direction;
    if (!c->shown && c->popup) {
        NqSetAttrs(c->popup, NqWGA_Visible, NqIntToWord(1), NqTAG_END);
        c->shown = 1;
    }
}

void refresh(NqCOMPASS *c)
{
    // Set before the labels are checked and kept until the next opening, so later moves also draw
    // the dial and the labels of every direction.
    c->all_labels = 1;
    if (!c->labels) return;
    draw_needle(c, 1);
    if (c->dc) {
        draw_dial(c);
        draw_labels(c, Choice{c->ring, c->direction});
    }
    draw_needle(c, 1);
}

void close_compass(NqCOMPASS *c)
{
    draw_needle(c, 4);
    if (!c->popup) return;
    // The fields are cleared before the popup is detached, so a message that reaches the compass
    // meanwhile finds no popup or context to draw in. It also makes a second close harmless:
    // draw_needle stops at the missing context and the next test returns.
    NqOBJ *popup = c->popup;
    c->popup = NULL;
    c->dc = NULL;
    c->font = NULL;
    // Detaching comes first, while the compass's own reference still keeps the popup alive; the
    // reference is dropped last.
    NqSetAttrs(popup, NqWGA_Parent, NULL, NqTAG_END);
    NqSendMsgA(popup, NqRM_UNREF, NULL);
}

// ---------------------------------------------------------------------------
// Attributes

void *compass_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    NqCOMPASS *c = cdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqCOMPASSA_Window: c->window = (NqOBJ *)t->value; break;
        case NqCOMPASSA_Target: c->target = (NqOBJ *)t->value; break;
        case NqCOMPASSA_TargetMethod: c->target_method = NqWordToInt(t->value); break;
        case NqCOMPASSA_Circles: c->circles = std::max(1, NqWordToInt(t->value)); break; // a ring at least
        // Only the pointer is stored, and label_text reads through it at each drawing, so the
        // caller must keep the array and its strings alive and may pass NULL for no labels.
        case NqCOMPASSA_Labels: c->labels = (char **)t->value; break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

// Limits v to lo..NqCOMPASS_MAXRADIUS. The lower bound differs by caller: 1 for the ring width,
// which choice_at divides by, and 0 for the dead radius, which may vanish.
int clamp_radius(int v, int lo) { return std::min(NqCOMPASS_MAXRADIUS, std::max(lo, v)); }

// Maps a tag to the shared variable behind it, so that one piece of code can set and get all the
// integer attributes. The mouse speed is missing because it is a float, and a null result sends
// the tag on to the superclass.
int *int_class_attr(NqINT tag)
{
    switch (tag) {
    case NqCOMPASSCA_Radius: return &radius;
    case NqCOMPASSCA_DeadRadius: return &dead_radius;
    case NqCOMPASSCA_CompassInvisible: return &compass_invisible;
    case NqCOMPASSCA_NeedleInvisible: return &needle_invisible;
    case NqCOMPASSCA_SimpleNeedle: return &simple_needle;
    default: return nullptr;
    }
}

void *compass_class_attrs_msg(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    NqATTRBEGINFOR(method);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const bool set = method == NqRM_SETCLATTR;
        // The speed travels through a pointer in both directions, unlike the integers, which come
        // in the tag value itself when set. A null pointer leaves the speed unchanged on a set and
        // stores nothing on a get.
        if (t->ident == NqCOMPASSCA_MouseSpeed) {
            if (set && t->value)
                mouse_speed = *(NqFLOAT *)t->value;
            else if (!set && t->value)
                *(NqFLOAT *)t->value = mouse_speed;
            continue;
        }
        int *field = int_class_attr(t->ident);
        if (!field) {
            NqATTRSUPER(t->ident, t->value, 0);
        } else if (set) {
            // The radii are kept within their published bounds: a ring of no width
            // would divide by zero.
            *field = NqWordToInt(t->value);
            if (field == &radius) radius = clamp_radius(radius, 1);
            if (field == &dead_radius) dead_radius = clamp_radius(dead_radius, 0);
        } else if (t->value) {
            *(NqINT *)t->value = *field;
        }
    }
    return NqATTREND(cl, obj);
}

} // namespace

// A gesture runs from OPEN through any number of MOVE and REFRESH messages to ACCEPT or CANCEL.
// The event arrives in p3 for OPEN and MOVE, and both ignore a null one.
static void *compass_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        // Defaults are written before the creation tags are applied, so that a Circles tag can
        // replace the single ring.
        cdata(cl, o)->circles = 1;
        cdata(cl, o)->ring = cdata(cl, o)->direction = -1;
        compass_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return compass_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: return compass_class_attrs_msg(cl, obj, method, (NqTAG *)p3);
    case NqCOMPASSM_OPEN: open_compass(cdata(cl, obj), (const NqWINDOWEVENT *)p3); return NqIntToWord(1);
    case NqCOMPASSM_ACCEPT: {
        NqCOMPASS *c = cdata(cl, obj);
        // The final choice is computed from the needle's present position, so it can differ from
        // the last one move_needle reported, which lags one move behind. CANCEL closes without any
        // report.
        if (c->target) report(c, 1, choice_at(c, c->needle_x, c->needle_y));
        close_compass(c);
        return NqIntToWord(1);
    }
    case NqCOMPASSM_CANCEL: close_compass(cdata(cl, obj)); return NqIntToWord(1);
    case NqCOMPASSM_MOVE: move_needle(cdata(cl, obj), (const NqWINDOWEVENT *)p3); return NqIntToWord(1);
    case NqCOMPASSM_REFRESH: refresh(cdata(cl, obj)); return NqIntToWord(1);
    case NqRCM_FREECLASS:
        // The registration is released only when the message is addressed to this class object
        // itself; the superclass gets the message in either case.
        if ((NqOBJ *)cl == obj) NqClassRegFree(&compass_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterCompassClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Compass Input Device"},
                           {NqRCA_ClassAttrs, compass_class_attrs},
                           {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_COMPASS, compass_dispatch, (int)sizeof(NqCOMPASS),
                                   "nqcompas",  "nqcommon",     nullptr,          0,
                                   tags,        nullptr};
    return NqClassRegister(app, &def, &compass_reg);
}
