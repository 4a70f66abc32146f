// The host's frame (37, "nqframe"): a titled border around the widgets made
// inside it; packers and placers lay their slaves out within its border.
#include "nqwin/nqframe.h"

#include <algorithm>

#include "nqwinprivate.h"
#include "oops/nqattrtable.h"

using namespace nqwin;

namespace {

// Works out the border widths and the minimum width of a titled frame. A width given by the
// creator wins; otherwise border() computes it on each read from title and font, so an unset top
// border follows a later change of either. The attribute table reads and writes through these
// helpers, and the dispatcher refreshes the minimum width after a creation and after a set that
// names the text. The enumerators index the arrays of FrameData, so they must stay 0 to 3.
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
    // The title needs a full line: with a border of 2 and a line height of 14 the top is 14 and
    // the other unset sides stay 2.
    if (side == Top && has_title(obj)) return std::max(NqFRAME_BORDER, line_height(font_of(obj)));
    return NqFRAME_BORDER;
}

void set_border(FrameData *d, Side side, void *value)
{
    d->width[side] = NqWordToInt(value);
    // The separate flag lets a given width of 0 count; the width alone could not tell it from one
    // never given.
    d->width_set[side] = 1;
}

void update_min_width(NqOBJ *obj)
{
    if (!has_title(obj)) return;
    // The margin counts on both sides: a text 60 wide with a margin of 8 asks for 76.
    const int w = text_width(font_of(obj), (const char *)get_word(obj, NqGA_Text)) + 2 * NqFRAME_TITLEMARGIN;
    NqSetAttrs(obj, NqWGA_MinWidth, NqIntToWord(w), NqTAG_END);
}

template <Side SIDE>
int border_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = border(obj, fdata(cl, obj), SIDE);
    return 1;
}
template <Side SIDE>
int border_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_border(fdata(cl, obj), SIDE, NqIntToWord(*(NqINT *)v));
    return 1;
}
// One width for every side; it reads as the left one.
int borders_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    for (int s = Left; s <= Bottom; s++) set_border(fdata(cl, obj), (Side)s, NqIntToWord(*(NqINT *)v));
    return 1;
}

// The widths use accessors because a read may have to be computed and a write must also mark the
// side as given; the others are plain fields.
const NqTAGNAME frame_attrs[] = {
    NqAccess("FrameWidth", NqWGA_FrameWidth, NqTID_INTEGER, border_get<Left>, borders_set),
    NqAccess("FrameWidthLeft", NqWGA_FrameWidthLeft, NqTID_INTEGER, border_get<Left>, border_set<Left>),
    NqAccess("FrameWidthTop", NqWGA_FrameWidthTop, NqTID_INTEGER, border_get<Top>, border_set<Top>),
    NqAccess("FrameWidthRight", NqWGA_FrameWidthRight, NqTID_INTEGER, border_get<Right>, border_set<Right>),
    NqAccess("FrameWidthBottom", NqWGA_FrameWidthBottom, NqTID_INTEGER, border_get<Bottom>, border_set<Bottom>),
    NqField("AlignX", NqWGA_AlignX, NqTID_INTEGER, NqIN(FrameData, origin_x)),
    NqField("AlignY", NqWGA_AlignY, NqTID_INTEGER, NqIN(FrameData, origin_y)),
    NqField("Style", NqFRA_Style, NqTID_INTEGER, NqIN(FrameData, style)),
    NqField("HasCheckbox", NqFRA_HasCheckbox, NqTID_INTEGER, NqIN(FrameData, hascheckbox)),
    NqField("Checked", NqFRA_Checked, NqTID_INTEGER, NqIN(FrameData, checked)),
    NqTAGNAME{},
};
const NqATTRCLASS frame_class = {frame_attrs, nullptr, "Frame", nullptr, nullptr, nullptr};

} // namespace

static void *frame_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Taken before NqAttrHandle because the minimum width can be set only on the finished object.
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &frame_class);
        if (o) update_min_width(o);
        return o;
    }
    // The set is done first, so update_min_width sees the new title. Its own set carries only
    // NqWGA_MinWidth and so does not start another update.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &frame_class, &answer)) {
        // The title sizes the frame.
        if (method == NqRM_SET && (NqOBJ *)cl != obj && p3 && NqTagFind(NqGA_Text, (NqTAG *)p3)) update_min_width(obj);
        return answer;
    }
    switch (method) {
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&frame_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqHostClickFrameCheckbox(NqOBJ *frame)
{
    // The kind is checked first, since fdata reads the object at the place where only a frame has
    // its data.
    if (!frame || !NqObjectIsOfKind(frame, NqCLID_FRAME)) return 0;
    FrameData *d = fdata(NqClassFind(NqCLID_FRAME), frame);
    if (!d->hascheckbox) return 0;
    // Switched before the message goes out, so the mappings get the new value: 0 becomes 1, and
    // any other value becomes 0.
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
