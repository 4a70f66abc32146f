// "FunctionGRwindow" (2292): the plot settings window of the function editor.
#include "plugins/objects/movira/CHRfunctionGR.h"

#include <string.h>

#include "chrono/chfile_ps.h"
#include "core/nqcolor.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHwindowNqD.h"

namespace chfungr {
// Lets the user edit the plot settings of the function editor, which is the model of this window.
// The table rows ties each gadget to one member of the settings record, and creation, display and
// reading back all walk that table with the same index. update copies the model's record into the
// gadgets, and set_stuff builds a new record from the gadgets and hands it to the model. create
// therefore updates first and calls set_stuff last, so that the model's values reach the gadgets
// before they are read back.
const char *const font_labels[] = {"Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
                                   "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
                                   nullptr};
} // namespace chfungr

namespace {

using chrono::ChFile_ps_color;
using G = chrono::ChFile_ps_graph_setting;
using Text = char[G::MAX_TEXT + 1];

// Has to equal the number of rows written below. With a larger value the spare rows would be
// zero-filled, that is FLOAT rows with a null member pointer, which update and set_stuff would
// follow.
constexpr int GADGETS = 19;

// One gadget of the window and the member of the settings record it shows.
struct Row {
    // Index into frames, packers and frame_texts, so it must be 0, 1 or 2.
    int frame;
    // Tells which of the four member pointers below is set; the others are null, so code has to
    // switch on kind before it uses one.
    enum Kind { FLOAT, STRING, FONT, COLOR } kind;
    const char *text, *tip;
    double G::*number;
    Text G::*text_member;
    int G::*font;
    ChFile_ps_color G::*color;
};

// This and the three builders after it each fill the one member pointer that fits their kind,
// which keeps kind and pointer in step in the table.
Row number(int frame, const char *text, const char *tip, double G::*m)
{
    return {frame, Row::FLOAT, text, tip, m, nullptr, nullptr, nullptr};
}
Row string(int frame, const char *text, const char *tip, Text G::*m)
{
    return {frame, Row::STRING, text, tip, nullptr, m, nullptr, nullptr};
}
Row font(int frame, const char *text, int G::*m)
{
    return {frame, Row::FONT, text, "Select the font for PostScript file output", nullptr, nullptr, m, nullptr};
}
Row color(int frame, const char *text, const char *tip, ChFile_ps_color G::*m)
{
    return {frame, Row::COLOR, text, tip, nullptr, nullptr, nullptr, m};
}

// The position of a row is also the index of its gadget in GRData::g. Rows can be moved freely
// because nothing refers to a fixed index, but within a frame their order is the order in which
// the gadgets are packed.
const Row rows[GADGETS] = {
    number(0, "X inf", "Lower limit for displayed area, in horizontal direction", &G::Xmin),
    number(0, "X sup", "Higher limit for displayed area, in horizontal direction", &G::Xmax),
    number(0, "Y inf", "Lower limit for displayed area, in vertical direction", &G::Ymin),
    number(0, "Y sup", "Higher limit for displayed area, in vertical direction", &G::Ymax),
    string(1, "Title", "(Optional) Label to show at the top of the graph.", &G::title),
    number(1, "Title font size", "Title font size (cm) for PostScript file output", &G::title_size),
    font(1, "Title font name", &G::title_font),
    string(1, "X label", "Label to show on horizontal axis", &G::Xlabel),
    number(1, "X label font size", "Label font size (cm) for PostScript file output", &G::Xlabel_size),
    font(1, "X label font name", &G::Xlabel_font),
    string(1, "Y label", "Label to show on vertical axis", &G::Ylabel),
    number(1, "Y label font size", "Label font size (cm) for PostScript file output", &G::Ylabel_size),
    font(1, "Y label font name", &G::Ylabel_font),
    number(2, "Grid line thickness", "Thickness of grid lines, for PostScript file output", &G::grid_width),
    color(2, "Grid color", "Color of grid lines, for PostScript file output", &G::grid_color),
    number(2, "Hor. size", "Horizontal size [cm] for PostScript EPS picture", &G::picture_sizeX),
    number(2, "Vert. size", "Vertical size [cm] for PostScript EPS picture", &G::picture_sizeY),
    number(2, "Line thickness", "Thickness of line of graph.", &G::line_width),
    color(2, "Line color", "Color of line of graph.", &G::line_color),
};

const char *const frame_texts[3] = {"Display extent", "Labels", "PostScript output"};

struct GRData {
    chwin::Common common; // the model: the function editor
    NqOBJ *outer, *frames[3], *packers[3];
    NqOBJ *g[GADGETS];
};

NqCLASSREG reg;
chwin::Placement placement;

GRData *gdata(NqOBJ *obj) { return (GRData *)NqCL_IADDR(reg.cl, obj); }
chwin::Common *common_of(NqOBJ *obj) { return &gdata(obj)->common; }

// Nothing but the terminator: the class adds no attributes of its own.
const NqTAGNAME gr_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gr_class = {gr_attrs, nullptr, "FunctionGRwindow", nullptr, nullptr, nullptr};

// The test create applies before it follows the model; NqRM_DELETE repeats it so that both ends
// treat the same models as followed.
bool model_is_model(const GRData *d) { return d->common.model && NqObjectIsOfKind(d->common.model, NqCLID_MODEL); }

// Record into the gadgets.
void *update(GRData *d)
{
    // Without a model the gadgets keep what they show.
    if (!d->common.model) return NqIntToWord(1);
    G s;
    // The record is passed by address for the model to fill. If the model does not answer the
    // attribute, s keeps the values it was constructed with, and those are shown.
    NqGetAttrs(d->common.model, CHRFUNEDITA_GraphSettings, &s, NqTAG_END);
    for (int i = 0; i < GADGETS; i++) {
        const Row &r = rows[i];
        switch (r.kind) {
        case Row::FLOAT: chwin::SetFloat(d->g[i], s.*r.number); break;
        case Row::STRING: NqSetAttrs(d->g[i], NqGSA_String, s.*r.text_member, NqTAG_END); break;
        case Row::FONT: NqSetAttrs(d->g[i], NqMXGA_Active, NqIntToWord(s.*r.font), NqTAG_END); break;
        case Row::COLOR: {
            const ChFile_ps_color &c = s.*r.color;
            NqFLOATCOLOR3 col = {c.r, c.g, c.b};
            // The gadget takes the address of a colour in the toolkit's own type, hence the
            // conversion from the record's r, g and b.
            NqSetAttrs(d->g[i], NqCOLGADA_Color, &col, NqTAG_END);
            break;
        }
        }
    }
    return NqIntToWord(1);
}

// Gadgets into a new record of the defaults, the record into the model.
void *set_stuff(GRData *d)
{
    // The model's present record is not read first. A member without a row, or one whose gadget
    // value is refused below, thus goes to the model with its default and replaces what the model
    // had.
    G s;
    for (int i = 0; i < GADGETS; i++) {
        const Row &r = rows[i];
        switch (r.kind) {
        case Row::FLOAT: s.*r.number = chwin::FloatOf(d->g[i]); break;
        case Row::STRING: {
            char *t = nullptr;
            NqGetAttrs(d->g[i], NqGSA_String, &t, NqTAG_END);
            // The member holds MAX_TEXT characters and the terminator. strnlen looks at most one
            // character past the limit, so a text of exactly MAX_TEXT is copied, and a longer one
            // is dropped whole, not cut.
            if (t && strnlen(t, G::MAX_TEXT + 1) <= (size_t)G::MAX_TEXT) strcpy(s.*r.text_member, t);
            break;
        }
        case Row::FONT: {
            const NqINT f = chwin::ActiveOf(d->g[i]);
            // The position in font_labels is stored as the font number, so the labels must stay in
            // the order of those numbers. An answer outside the range, such as a negative one,
            // leaves the default font.
            if (f >= 0 && f < G::FONT_COUNT) s.*r.font = f;
            break;
        }
        case Row::COLOR: {
            NqFLOATCOLOR3 col = {0, 0, 0};
            NqGetAttrs(d->g[i], NqCOLGADA_Color, &col, NqTAG_END);
            s.*r.color = ChFile_ps_color{col.red, col.green, col.blue};
            break;
        }
        }
    }
    // With no model the record is built and dropped.
    if (d->common.model) NqSetAttrs(d->common.model, CHRFUNEDITA_GraphSettings, &s, NqTAG_END);
    return NqIntToWord(1);
}

// The gadget is only created here; create places it in the packer of its frame. The caller checks
// for null.
NqOBJ *make_gadget(NqOBJ *parent, const Row &r)
{
    switch (r.kind) {
    case Row::FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, parent, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqFLGA_NoSlider, NqIntToWord(1), NqTAG_END);
    case Row::STRING:
        return (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, parent, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqGSA_String, "", NqTAG_END);
    // The cycle gadget gets the label array without a count, so the array has to keep its closing
    // nullptr.
    case Row::FONT:
        return (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, parent, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqMXILTGA_Labels, chfungr::font_labels, NqTAG_END);
    default:
        return (NqOBJ *)NqObjectCreate(NqCLID_COLORGADGET, NqWGA_Parent, parent, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                       NqTAG_END);
    }
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    placement.Next(true);
    // Without an application window the parent tag below turns into NqTAG_IGNORE and the sub-class
    // value into 1, so one tag list serves both cases.
    NqOBJ *main = reg.app ? reg.app->window : nullptr;
    NqTAG own[] = {
        {NqWGA_Left, NqIntToWord(placement.left)},
        {NqWGA_Top, NqIntToWord(placement.top)},
        {NqWA_Messages,
         NqIntToWord(NqWAMF_NEWSIZE | NqWAMF_GADGETDOWN | NqWAMF_GADGETUP | NqWAMF_CLOSEWINDOW | NqWAMF_NEWPOSITION)},
        {NqWA_Flags, NqIntToWord(NqWASF_SIZE | NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE)},
        {NqWA_SubClass, NqIntToWord(main ? 0 : 1)},
        {main ? NqWGA_Parent : NqTAG_IGNORE, main},
        {NqWA_Title, (void *)"Function editor settings"},
        {NqRA_Hook, (void *)chwin::CloseHook},
        {NqWGA_HelpURL, (void *)chwin::help_url},
        {NqTAG_MORE, NULL},
        {NqTAG_END, NULL},
    };
    NqOBJ *o = chwin::MakeWindow(cl, obj, p1, p2, own, tags, common_of, &gr_class);
    if (!o) return nullptr;
    GRData *d = gdata(o);
    auto fail = [&]() -> void * {
        NqObjectDelete(o);
        return nullptr;
    };
    // This packer belongs to no frame: it arranges the three frames and becomes the window's own
    // manager further down.
    if (!(d->outer = chwin::Packer(nullptr))) return fail();
    for (int k = 0; k < 3; k++) {
        d->frames[k] = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, o, NqWGA_HelpURL, chwin::help_url, NqGA_Text,
                                               frame_texts[k], NqTAG_END);
        // Each frame gets a packer of its own, so gadgets are laid out inside their frame and the
        // outer packer handles just the frames.
        if (!d->frames[k] || !(d->packers[k] = chwin::Packer(d->frames[k]))) return fail();
        NqSendMsg(d->outer, NqGMM_INSERT, NqGMA_Slave, d->frames[k], NqPA_PackFlags, NqIntToWord(7),
                  k ? NqPA_Anchor : NqTAG_IGNORE, NqIntToWord(8), NqTAG_END);
    }
    for (int i = 0; i < GADGETS; i++) {
        const Row &r = rows[i];
        if (!(d->g[i] = make_gadget(d->frames[r.frame], r))) return fail();
        // Text and colour gadgets get pack flags as well as the anchor; number and font gadgets
        // get the anchor alone.
        const bool wide = r.kind == Row::STRING || r.kind == Row::COLOR;
        NqSendMsg(d->packers[r.frame], NqGMM_INSERT, NqGMA_Slave, d->g[i], NqPA_Anchor, NqIntToWord(9),
                  wide ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(3), NqTAG_END);
    }
    // Mapped after the loop, when the whole of g is filled: set_stuff reads every gadget at once,
    // so a message from one must not arrive while others are missing.
    for (NqOBJ *g : d->g) chwin::Map(g, o, CHRFGRM_SETTINGS);
    NqSetAttrs(o, NqWA_Gmanager, d->outer, NqTAG_END);
    // A model of another kind is still used by update and set_stuff, but its changes are not
    // followed.
    if (model_is_model(d)) chwin::Follow(o, &d->common);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    // Reads the gadgets back and gives the model a complete record. It must come after the update,
    // or the gadgets' starting values would overwrite the model's settings.
    set_stuff(d);
    return o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (chwin::ClassMessage(cl, obj, method, p1, p2, p3, &reg, &placement, &gr_class, create, &answer)) return answer;
    GRData *d = gdata(obj);
    switch (method) {
    case NqRM_DELETE:
        // Such a model was not followed in create, so the pointer is cleared and chwin::Delete
        // finds no model to let go.
        if (!model_is_model(d)) d->common.model = nullptr;
        return chwin::Delete(cl, obj, &d->common, p1, p2, p3);
    case NqRM_UPDATE: return update(d);
    case NqRM_UNREF: return chwin::Unref(cl, obj, &d->common, p1, p2, p3);
    // The phase in p1 is not looked at, so the model gets a new record with each message a gadget
    // sends, not just at its release.
    case CHRFGRM_SETTINGS: return set_stuff(d);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterFunGRClass(NqAPP *app)
{
    if (reg.cl) return 1;
    // make_gadget creates string and colour gadgets, so their classes must be present before a
    // window can be built; if not, registration is refused with 0.
    if (!chwin::HostHasClasses() || !NqClassFind(NqCLID_STRING) || !NqClassFind(NqCLID_COLORGADGET)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, CHRCLID_FUNCTIONGR, dispatch, (int)sizeof(GRData), "FunctionGRwindow", "movira", NULL, 0,
        NULL,          "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
