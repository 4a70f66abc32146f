// The camera tool bar (1349, "s3camera"): the base's invisibility toggles, an edit-mode gadget,
// the Backdrop button and Current toggle, and the value fields of the selected cameras; the
// extension methods and tools "NqCameraCreateBackdrop" (layer) and "NqCamSetCurrent" (primitive
// layer) its buttons record; dragged buttons as macros.
#include "selgad/s3camera.h"

#include <stddef.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiacamback.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/p3camcurrent.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

enum {
    T_BACKDROP,
    T_BACKDROP_TIP,
    T_CURRENT,
    T_CURRENT_TIP,
    T_MACRO_LABEL_BACKDROP,
    T_MACRO_NAME_BACKDROP,
    T_MACRO_LABEL_CURRENT,
    T_MACRO_NAME_CURRENT,
    T_FLASHLIGHT,
    T_FOCAL_LENGTH,
    T_ASPECT,
    T_FOCUSING_DISTANCE,
    T_COUNT
};

NqLOCALE texts[T_COUNT] = {
    {(char *)"Backdrop", (char *)"Backdrop", 0},
    {(char *)"BackdropTip", (char *)"Create backdrop image with constant color, material, or image", 0},
    {(char *)"Current", (char *)"Current", 0},
    {(char *)"CurrentTip", (char *)"Make the selected camera the current camera", 0},
    {(char *)"MacroLabelBackdrop", (char *)"Backdrop", 0},
    {(char *)"MacroNameBackdrop", (char *)"Camera Backdrop", 0},
    {(char *)"MacroLabelCurrent", (char *)"Current", 0},
    {(char *)"MacroNameCurrent", (char *)"Camera Current", 0},
    {(char *)"Flashlight", (char *)"Flashlight", 0},
    {(char *)"FocalLength", (char *)"Focal Length (mm)", 0},
    {(char *)"Image Aspect h/w", (char *)"Image Aspect h/w", 0},
    {(char *)"FocusingDistance", (char *)"Focusing Distance", 0},
};

const char EMTH_BACKDROP[] = "NqCameraCreateBackdrop";
const char EMTH_SET_CURRENT[] = "NqCamSetCurrent";
const char HELP_URL[] = "models/geometrics/primitives/cameraobject";
const char BACKDROP_HELP_URL[] = "tools/creation/BackdropTool";

// The unit the focal length is always shown in, whatever the scene's unit converter says.
constexpr NqINT MILLIMETERS = 1;

// 24 x 24 pictures, one character a pixel: a camera before a framed picture, and a camera with
// a tick.
const char *cambackdrop_xpm[] = {
    "24 24 11 1",
    ". c None",
    "# c #000000",
    "a c #404040",
    "b c #808080",
    "c c #c0c0c0",
    "d c #ffffff",
    "e c #3060c0",
    "f c #80a0e0",
    "g c #e0c040",
    "h c #40a040",
    "i c #c03030",
    "........................",
    ".........##############.",
    ".........#ffffffffffff#.",
    ".........#fffffffgggff#.",
    ".........#fffffffgggff#.",
    ".........#fffffffgggff#.",
    ".........#ffffffffffff#.",
    ".........#ffffffffffff#.",
    ".........#ffffffffffff#.",
    ".........#ffffffffffff#.",
    ".........#ffffffffffff#.",
    ".........#hhhhhhhhhhhh#.",
    "..####.###hhhhhhhhhhhh#.",
    "..#cc#.#c#hhhhhhehhhhh#.",
    "..####.#########e######.",
    ".##########.....e.......",
    ".#aaaaaaaa#####.e.......",
    ".#aaaaaaaa##bb#.e.......",
    ".#aaaddaaa##bb#.e.......",
    ".#aaaaaaaa##bb#.e.......",
    ".#aaaaaaaa#####.........",
    ".##########.............",
    "..i.....................",
    "........................",
};

const char *camcurrent_xpm[] = {
    "24 24 11 1",
    ". c None",
    "# c #000000",
    "a c #404040",
    "b c #808080",
    "c c #c0c0c0",
    "d c #ffffff",
    "e c #3060c0",
    "f c #80a0e0",
    "g c #e0c040",
    "h c #40a040",
    "i c #c03030",
    "........................",
    "........................",
    "........................",
    "........................",
    "..####.###..............",
    "..#cc#.#c#..............",
    "..####.###..............",
    ".##########.............",
    ".#aaaaaaaa#####.........",
    ".#aaaaaaaa##bb#.........",
    ".#aaaddaaa##bb#.........",
    ".#aaaaaaaa##bb#.........",
    ".#aaaaaaaa#####.........",
    ".##########...........h.",
    ".....................hh.",
    "....................hh..",
    "..eeeeeeeeeeee.....hh...",
    "..............h...hh....",
    "..............hh.hh.....",
    "...............hhh......",
    "...if...........h.......",
    ".....g..................",
    "........................",
    "........................",
};

const s3util::IconData cambackdrop_bits = {"nqselgad/cambackdrop", cambackdrop_xpm};
const s3util::IconData camcurrent_bits = {"nqselgad/camcurrent", camcurrent_xpm};

// The changes that need a refresh of the bar.
const NqINT watched[] = {NqCAMA_IsCurrent,
                         NqCAMA_FocusingDistance,
                         NqCAMA_FocalLength,
                         NqCAMA_Angle,
                         NqCAMA_Scale,
                         NqCAMA_Up,
                         NqCAMA_Side,
                         NqCAMA_Projection,
                         NqCAMA_AspectRatio,
                         NqCAMA_Flash,
                         NqPRIMA_PointSelection,
                         NqPRIMA_FaceSelection,
                         NqPRIMM_SETEDIT,
                         NqTTM_ENDANIM};

// ---- the extension methods ----

// "NqCameraCreateBackdrop": the user places a backdrop with the interactor the layer starts.
void *emth_create_backdrop(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IACAMBACK));
    return layer;
}

// "NqCamSetCurrent", p3 the state: every selected object gets it as NqCAMA_IsCurrent; switched
// on, every other camera of the scene first stops being current. Both happen in one undo step,
// so that an undo makes the camera current again that was current before.
void *emth_set_current(NqOBJ *layer, void *, void *, void *state)
{
    NqCamMarkSelectedCurrent(layer, NqWordToInt(state) != 0, [&] {
        NqSendMsgA3(layer, NqOLAYM_SETONSELECTEDA, NqIntToWord(NqCAMA_IsCurrent), NULL, state);
    });
    return layer;
}

// ---- the rows ----

NqAPP *camera_app = NULL;

// The Backdrop button's release starts the backdrop interactor on the current layer through
// the macro recorder, which records the action (a dragged button records the layer's method).
void *backdrop_pressed(NqOBJ *obj, void *rec, void *event, void *)
{
    if (NqWordToInt(event) == NqOGM_GADGETUP)
        s3record::start_interactor(camera_app, ((NqCAMERATOOLDATA *)rec)->layer, NqCLID_IACAMBACK);
    return obj;
}

// The edit mode reaches every selected camera; answers what the host's setter answers.
void *edit_mode_chosen(NqOBJ *, void *rec, void *, void *mode)
{
    NqOBJ *prims = ((NqCAMERATOOLDATA *)rec)->prims;
    return NqIntToWord(prims ? NqOWuSetEditResolution(prims, NqWordToInt(mode)) : 0);
}

using s3util::write_event;

// The slider spans 0.02 to 0.2 in model units; the value is shown in millimetres.
const NqFLOAT focal_min = 0.02, focal_max = 0.2;
const NqTAG focal_tags[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)},
                            {NqFLGA_UseFixedUnit, NqIntToWord(1)},
                            {NqFLGA_FixedUnit, NqIntToWord(MILLIMETERS)},
                            {NqFLGA_Min, (void *)&focal_min},
                            {NqFLGA_Max, (void *)&focal_max},
                            {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                            {}};
const NqTAG distance_tags[] = {{NqFLGA_UseScaleCanvas, NqIntToWord(1)}, {}};
// A field without a slider reports no press of its own; the press opens the drag's undo step,
// so that one drag is one step.
const NqTAG aspect_tags[] = {{NqFLGA_NoSlider, NqIntToWord(1)},
                             {NqGA_ReportGadgetDown, NqIntToWord(1)},
                             {NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)},
                             {NqFLGA_UseScaleCanvas, NqIntToWord(1)},
                             {}};
const NqTAG flash_tags[] = {{NqCOLGDA_AlphaEnabled, NqIntToWord(0)}, {}};

#define AT(field) offsetof(NqCAMERATOOLDATA, field)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};

// A value field of `attribute` mapped to `method`, filling the bar.
template <int method, NqINT attribute>
constexpr s3bar::Row float_field(int label, const NqTAG *tags, size_t slot)
{
    return s3bar::widget_row(method, NqCLID_FLOATGADGET, label)
        .help_at(HELP_URL)
        .made_with(tags)
        .converting(NqFLGA_UnitConverter)
        .packed_with(NqPAPF_FILLX | NqPAPF_FILLY)
        .shown_with(s3util::show_float<attribute>)
        .handled_by(write_event<NqCAMERATOOLDATA, attribute, NqMCTP_FLOAT>)
        .own_state()
        .kept_at(slot);
}

// Only the Backdrop button takes the bar's disabled and conflict states (the rest stays
// usable). The fields and the colour take the layer's unit converter; each writes its attribute
// into every selected camera.
const s3bar::Row rows[] = {
    s3bar::widget_row(NqCAMTGM_EDITMODE, NqCLID_EDITMODEGADGET)
        .help_at(HELP_URL)
        .shown_with(NqOWuSetEditModeGad)
        .handled_by(edit_mode_chosen)
        .own_state()
        .kept_at(AT(gad_emode)),
    s3bar::button(NqCAMTGM_BACKDROP, T_BACKDROP, T_BACKDROP_TIP)
        .showing(&cambackdrop_bits)
        .help_at(BACKDROP_HELP_URL)
        .on_layer(EMTH_BACKDROP)
        .handled_by(backdrop_pressed)
        .dragged_named(T_MACRO_LABEL_BACKDROP, T_MACRO_NAME_BACKDROP)
        .kept_at(AT(gad_backdrop)),
    s3bar::sticky(NqCAMTGM_CURRENT, T_CURRENT, T_CURRENT_TIP)
        .showing(&camcurrent_bits)
        .help_at(HELP_URL)
        .on_prims(EMTH_SET_CURRENT)
        .showing_attr(NqCAMA_IsCurrent)
        .dragged_named(T_MACRO_LABEL_CURRENT, T_MACRO_NAME_CURRENT)
        .own_state()
        .kept_at(AT(gad_current)),
    s3bar::widget_row(NqCAMTGM_FLASHLIGHT, NqCLID_COLORGADGET, T_FLASHLIGHT)
        .help_at(HELP_URL)
        .made_with(flash_tags)
        .converting(NqCOLGDA_UnitConverter)
        .packed_with(NqPAPF_FILLX)
        .shown_with(s3util::show_color3<NqCAMA_Flash>)
        .handled_by(write_event<NqCAMERATOOLDATA, NqCAMA_Flash, NqMCTP_COLOR3>)
        .own_state()
        .kept_at(AT(gad_flashlight)),
    float_field<NqCAMTGM_FOCALLENGTH, NqCAMA_FocalLength>(T_FOCAL_LENGTH, focal_tags, AT(gad_focallength)),
    float_field<NqCAMTGM_FOCUSINGDISTANCE, NqCAMA_FocusingDistance>(T_FOCUSING_DISTANCE, distance_tags,
                                                                    AT(gad_focusingdistance)),
    float_field<NqCAMTGM_ASPECTRATIO, NqCAMA_AspectRatio>(T_ASPECT, aspect_tags, AT(gad_aspectratio)),
};
#undef AT

// The Current tool's query, and the colour field realized with the bar.
bool own(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer)
{
    if (method == NqCAMTGM_QUERYENABLED) {
        *answer = NqIntToWord(p3 && NqWordToInt(p2) == NqCAMTGA_QuerySetCurrentId);
        return true;
    }
    if (method != NqWGM_REALIZE || (NqOBJ *)cl == obj) return false;
    NqDoSuperA3(cl, obj, method, p1, p2, p3);
    NqCAMERATOOLDATA *d = (NqCAMERATOOLDATA *)NqCL_IADDR(cl, obj);
    if (d->gad_flashlight) NqSendMsgA3(d->gad_flashlight, NqWGM_REALIZE, NULL, NULL, NULL);
    *answer = NqIntToWord(1);
    return true;
}

// The extension methods and the two tools of cameras.
void installed(NqAPP *app, s3bar::Bar *bar)
{
    camera_app = app;
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)EMTH_BACKDROP, emth_create_backdrop);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CAMERA),
                    NqClassRegText(&bar->reg, T_BACKDROP), NqPTGA_ExtensionMethod, EMTH_BACKDROP,
                    NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER), NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)EMTH_SET_CURRENT, emth_set_current);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CAMERA),
                    NqClassRegText(&bar->reg, T_CURRENT), NqPTGA_ExtensionMethod, EMTH_SET_CURRENT, NqPTGA_QueryObject,
                    bar->reg.cl, NqPTGA_QueryMethod, NqIntToWord(NqCAMTGM_QUERYENABLED), NqPTGA_QueryId,
                    NqIntToWord(NqCAMTGA_QuerySetCurrentId), NqTAG_END);
}

// The widgets in the order of the bar; a drag of a button the bar does not hold makes nothing.
s3bar::Bar camera_bar = [] {
    s3bar::Bar b = s3bar::record_bar<NqCAMERATOOLDATA>("s3camera", NqCLID_CAMERATOOLGADGET, NqCLID_CAMERA, rows, texts,
                                                       &layout, watched, s3bar::count_of(watched));
    b.own = own;
    b.own_edit_mode = true;
    b.own_drags_only = true;
    b.after_register = installed;
    return b;
}();

} // namespace

int NqRegisterCameraToolGadgetClass(NqAPP *app)
{
    if (camera_bar.reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqRegisterIaCameraBackdropClass(app)) return 0;
    return s3bar::register_bar(app, &camera_bar);
}
