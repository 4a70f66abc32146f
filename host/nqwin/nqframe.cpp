// The host's frame (37, "nqframe"): a titled border around the widgets made
// inside it; packers and placers lay their slaves out within its border.
#include "nqwin/nqframe.h"

#include <algorithm>

#include "nqwinprivate.h"

using namespace nqwin;

namespace {

enum Side { Left, Top, Right, Bottom };

struct FrameData {
    NqINT width[4];     // border widths given by the creator
    NqINT width_set[4]; // ... and which were given
    NqINT origin_x, origin_y;
    NqINT style, hascheckbox, checked;
};

NqCLASSREG frame_reg;

FrameData *fdata(NqCLASS *cl, NqOBJ *obj) { return (FrameData *)NqCL_IADDR(cl, obj); }

bool has_title(NqOBJ *obj)
{
    const char *text = (const char *)get_word(obj, NqGA_Text);
    return text && *text;
}

int border(NqOBJ *obj, const FrameData *d, Side side)
{
    if (d->width_set[side]) return d->width[side];
    if (side == Top && has_title(obj)) return std::max(NqFRAME_BORDER, line_height(font_of(obj)));
    return NqFRAME_BORDER;
}

void set_border(FrameData *d, Side side, void *value)
{
    d->width[side] = NqWordToInt(value);
    d->width_set[side] = 1;
}

void update_min_width(NqOBJ *obj)
{
    if (!has_title(obj)) return;
    const int w = text_width(font_of(obj), (const char *)get_word(obj, NqGA_Text)) + 2 * NqFRAME_TITLEMARGIN;
    NqSetAttrs(obj, NqWGA_MinWidth, NqIntToWord(w), NqTAG_END);
}

void *frame_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    FrameData *d = fdata(cl, obj);
    NqATTRBEGIN;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWGA_FrameWidth:
            for (int s = Left; s <= Bottom; s++) set_border(d, (Side)s, t->value);
            break;
        case NqWGA_FrameWidthLeft: set_border(d, Left, t->value); break;
        case NqWGA_FrameWidthTop: set_border(d, Top, t->value); break;
        case NqWGA_FrameWidthRight: set_border(d, Right, t->value); break;
        case NqWGA_FrameWidthBottom: set_border(d, Bottom, t->value); break;
        case NqWGA_AlignX: d->origin_x = NqWordToInt(t->value); break;
        case NqWGA_AlignY: d->origin_y = NqWordToInt(t->value); break;
        case NqFRA_Style: d->style = NqWordToInt(t->value); break;
        case NqFRA_HasCheckbox: d->hascheckbox = NqWordToInt(t->value); break;
        case NqFRA_Checked: d->checked = NqWordToInt(t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    void *result = NqATTREND(cl, obj);
    if (creating || (tags && NqTagFind(NqGA_Text, tags))) update_min_width(obj);
    return result;
}

void *frame_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    FrameData *d = fdata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        NqINT *dest = (NqINT *)t->value;
        switch (t->ident) {
        case NqWGA_FrameWidth:
            if (dest) *dest = border(obj, d, Left);
            break;
        case NqWGA_FrameWidthLeft:
            if (dest) *dest = border(obj, d, Left);
            break;
        case NqWGA_FrameWidthTop:
            if (dest) *dest = border(obj, d, Top);
            break;
        case NqWGA_FrameWidthRight:
            if (dest) *dest = border(obj, d, Right);
            break;
        case NqWGA_FrameWidthBottom:
            if (dest) *dest = border(obj, d, Bottom);
            break;
        case NqWGA_AlignX:
            if (dest) *dest = d->origin_x;
            break;
        case NqWGA_AlignY:
            if (dest) *dest = d->origin_y;
            break;
        case NqFRA_Style:
            if (dest) *dest = d->style;
            break;
        case NqFRA_HasCheckbox:
            if (dest) *dest = d->hascheckbox;
            break;
        case NqFRA_Checked:
            if (dest) *dest = d->checked;
            break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

} // namespace

static void *frame_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) frame_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_SET: return frame_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return frame_get(cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&frame_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqHostClickFrameCheckbox(NqOBJ *frame)
{
    if (!frame || !NqObjectIsOfKind(frame, NqCLID_FRAME)) return 0;
    FrameData *d = fdata(NqClassFind(NqCLID_FRAME), frame);
    if (!d->hascheckbox) return 0;
    d->checked = !d->checked;
    // The click opens or closes the frame: its mappings hear the new state.
    NqSendMsgA3(frame, NqWGM_DOMAP, NqIntToWord(NqOGM_GADGETUP), NqIntToWord(NqWGMAPTYPE_VALUE),
                NqIntToWord(d->checked));
    return 1;
}

int NqRegisterFrameClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_OSGADGET, NqCLID_FRAME, frame_dispatch, (int)sizeof(FrameData), "nqframe", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterOSGadgetBase(app) && NqClassRegister(app, &def, &frame_reg);
}
