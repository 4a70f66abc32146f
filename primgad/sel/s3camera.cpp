// The camera tool bar (1349, "s3camera"): the base's invisibility toggles, an edit-mode gadget,
// the Backdrop button and Current toggle, and the value fields of the selected cameras; the
// extension methods and tools "NqCameraCreateBackdrop" (layer) and "NqCamSetCurrent" (primitive
// layer) its buttons record; dragged buttons as macros.
#include "selgad/s3camera.h"

#include <stddef.h>
#include <string.h>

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

NqCLASSREG camera_reg;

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

NqCAMERATOOLDATA *data_of(NqCLASS *cl, NqOBJ *obj) { return (NqCAMERATOOLDATA *)NqCL_IADDR(cl, obj); }

char *text(int n) { return NqClassRegText(&camera_reg, n); }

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

// ---- instance methods ----

std::vector<NqOBJ *> widgets_of(const NqCAMERATOOLDATA *d)
{
    return {d->gad_emode,       d->gad_backdrop,  d->gad_current, d->gad_focallength, d->gad_focusingdistance,
            d->gad_aspectratio, d->gad_flashlight};
}

// The widgets that exist with the methods they are mapped to.
std::vector<s3util::MappedWidget> mapped_widgets(const NqCAMERATOOLDATA *d)
{
    return s3util::existing({{d->gad_emode, NqCAMTGM_EDITMODE},
                             {d->gad_backdrop, NqCAMTGM_BACKDROP},
                             {d->gad_current, NqCAMTGM_CURRENT},
                             {d->gad_focallength, NqCAMTGM_FOCALLENGTH},
                             {d->gad_focusingdistance, NqCAMTGM_FOCUSINGDISTANCE},
                             {d->gad_flashlight, NqCAMTGM_FLASHLIGHT},
                             {d->gad_aspectratio, NqCAMTGM_ASPECTRATIO}});
}

// Hands the scene layer's unit converter to the value fields and the colour field.
void hand_unit_converter(NqCAMERATOOLDATA *d)
{
    if (!d->layer) return;
    NqOBJ *converter = NULL;
    NqGetAttrs(d->layer, NqLAYA_UnitConverter, &converter, NqTAG_END);
    for (NqOBJ *f : {d->gad_focallength, d->gad_focusingdistance, d->gad_aspectratio})
        if (f) s3util::set_one(f, NqFLGA_UnitConverter, converter);
    if (d->gad_flashlight) s3util::set_one(d->gad_flashlight, NqCOLGDA_UnitConverter, converter);
}

// Where the record keeps its places; every widget follows a new parent, only the Backdrop
// button the bar's disabled and conflict states (the rest stays usable).
#define AT(field) offsetof(NqCAMERATOOLDATA, field)
const s3bar::Layout layout = {AT(window), AT(packer), AT(layer), AT(prims), AT(undo_active)};
const std::vector<size_t> widget_slots = {AT(gad_emode),       AT(gad_backdrop),         AT(gad_current),
                                          AT(gad_focallength), AT(gad_focusingdistance), AT(gad_aspectratio),
                                          AT(gad_flashlight)};
const std::vector<size_t> stated_slots = {AT(gad_backdrop)};
#undef AT

// Undoes what the bar did to its widgets; the widgets stay the window's.
void destroy(NqOBJ *obj, NqCAMERATOOLDATA *d)
{
    s3util::close_drag_step(d->prims, d->undo_active);
    for (const s3util::MappedWidget &w : mapped_widgets(d)) {
        if (w.widget == d->gad_flashlight)
            s3util::set_one(w.widget, NqCOLGDA_UnitConverter, NULL);
        else if (NqCL_ID(w.widget) == NqCLID_FLOATGADGET)
            s3util::set_one(w.widget, NqFLGA_UnitConverter, NULL);
        s3util::unmap(obj, w.widget, w.method);
    }
}

// A creation that fails deletes the widgets made so far, the base's widgets and the bar.
void *fail_creation(NqOBJ *obj, NqCAMERATOOLDATA *d)
{
    destroy(obj, d);
    for (NqOBJ **w : {&d->gad_emode, &d->gad_backdrop, &d->gad_current, &d->gad_flashlight, &d->gad_focallength,
                      &d->gad_aspectratio, &d->gad_focusingdistance}) {
        if (*w) NqObjectDelete(*w);
        *w = NULL;
    }
    s3util::delete_base_widgets(obj);
    NqObjectDelete(obj);
    return NULL;
}

// Maps `widget` to `method` of `bar` and packs it (flags 0: with no pack parameters).
void map_and_pack(NqOBJ *bar, NqCAMERATOOLDATA *d, NqOBJ *widget, int method, NqINT flags)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, bar, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    if (!d->packer) return;
    if (flags)
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_PackFlags, NqIntToWord(flags), NqTAG_END);
    else
        NqSendMsg(d->packer, NqGMM_INSERT, NqGMA_Slave, widget, NqTAG_END);
}

// A button that can be dragged out of the bar as the macro of its action.
NqOBJ *make_button(NqOBJ *bar, NqCAMERATOOLDATA *d, const s3util::IconData *bits, int label, int tip, int method,
                   const char *help)
{
    NqOBJ *button =
        NqNewPrimgadButton(bar, d->window, d->packer, (void *)bits, 24, 24, 8, text(label), text(tip), method);
    if (button)
        NqSetAttrs(button, NqWGA_DragSourceMth, NqIntToWord(NqPTGM_DRAG), NqWGA_DragSourceObj, bar,
                   NqWGA_DragSourceData, NqIntToWord(method), NqWGA_HelpURL, help, NqTAG_END);
    return button;
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = s3bar::create_base(cl, obj, p1, p2, tags);
    if (!o) return NULL;
    NqCAMERATOOLDATA *d = data_of(cl, o);
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqGetAttrs(o, NqPTGA_Packer, &d->packer, NqTAG_END);

    d->gad_emode =
        (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, d->window, NqWGA_HelpURL, HELP_URL, NqTAG_END);
    if (!d->gad_emode) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_emode, NqCAMTGM_EDITMODE, 0);

    d->gad_backdrop =
        make_button(o, d, &cambackdrop_bits, T_BACKDROP, T_BACKDROP_TIP, NqCAMTGM_BACKDROP, BACKDROP_HELP_URL);
    if (!d->gad_backdrop) return fail_creation(o, d);
    d->gad_current = make_button(o, d, &camcurrent_bits, T_CURRENT, T_CURRENT_TIP, NqCAMTGM_CURRENT, HELP_URL);
    if (!d->gad_current) return fail_creation(o, d);
    s3util::set_one(d->gad_current, NqGA_Toggle, NqIntToWord(1));

    d->gad_flashlight =
        (NqOBJ *)NqObjectCreate(NqCLID_COLORGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_FLASHLIGHT),
                                NqWGA_HelpURL, HELP_URL, NqCOLGDA_AlphaEnabled, NqIntToWord(0), NqTAG_END);
    if (!d->gad_flashlight) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_flashlight, NqCAMTGM_FLASHLIGHT, NqPAPF_FILLX);

    // The slider spans 0.02 to 0.2 in model units; the value is shown in millimetres.
    static const NqFLOAT focal_min = 0.02, focal_max = 0.2;
    d->gad_focallength = (NqOBJ *)NqObjectCreate(
        NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_FOCAL_LENGTH), NqWGA_HelpURL, HELP_URL,
        NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE), NqFLGA_UseFixedUnit, NqIntToWord(1), NqFLGA_FixedUnit,
        NqIntToWord(MILLIMETERS), NqFLGA_Min, &focal_min, NqFLGA_Max, &focal_max, NqFLGA_UseScaleCanvas, NqIntToWord(1),
        NqTAG_END);
    if (!d->gad_focallength) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_focallength, NqCAMTGM_FOCALLENGTH, NqPAPF_FILLX | NqPAPF_FILLY);

    d->gad_focusingdistance =
        (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_FOCUSING_DISTANCE),
                                NqWGA_HelpURL, HELP_URL, NqFLGA_UseScaleCanvas, NqIntToWord(1), NqTAG_END);
    if (!d->gad_focusingdistance) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_focusingdistance, NqCAMTGM_FOCUSINGDISTANCE, NqPAPF_FILLX | NqPAPF_FILLY);

    // A field without a slider reports no press of its own; the press opens the drag's undo
    // step, so that one drag is one step.
    d->gad_aspectratio = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->window, NqGA_Text, text(T_ASPECT),
                                                 NqFLGA_NoSlider, NqIntToWord(1), NqGA_ReportGadgetDown, NqIntToWord(1),
                                                 NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE), NqWGA_HelpURL, HELP_URL,
                                                 NqFLGA_UseScaleCanvas, NqIntToWord(1), NqTAG_END);
    if (!d->gad_aspectratio) return fail_creation(o, d);
    map_and_pack(o, d, d->gad_aspectratio, NqCAMTGM_ASPECTRATIO, NqPAPF_FILLX | NqPAPF_FILLY);

    s3bar::follow_set(d, layout, widgets_of(d), {d->gad_backdrop}, tags, true, NULL);
    if (NqTagFind(NqPTGA_Layer, tags)) hand_unit_converter(d);
    return o;
}

void *update(NqCLASS *cl, NqOBJ *obj, NqCAMERATOOLDATA *d, void *p1, void *p2, void *p3)
{
    NqDoSuperA3(cl, obj, NqRM_UPDATE, p1, p2, p3);
    if (!d->prims) return obj;
    NqOBJ *list = NULL;
    NqGetAttrs(d->prims, NqOLAYA_SelectList, &list, NqTAG_END);
    // A NULL list is safe here: the refreshes then leave the widgets as they are.
    NqOWuSetEditModeGad(list, d->gad_emode);
    NqOWuSetIntGad(list, d->gad_current, NqCAMA_IsCurrent, NqGA_Selected);
    NqOWuSetFloatGad(list, d->gad_focallength, NqCAMA_FocalLength);
    NqOWuSetFloatGad(list, d->gad_focusingdistance, NqCAMA_FocusingDistance);
    NqOWuSetColor3Gad(list, d->gad_flashlight, NqCAMA_Flash);
    NqOWuSetFloatGad(list, d->gad_aspectratio, NqCAMA_AspectRatio);
    return obj;
}

bool needs_update(NqINT tag)
{
    for (NqINT t : watched)
        if (tag == t) return true;
    return false;
}

// The Backdrop button's release starts the backdrop interactor on the current layer through
// the macro recorder, which records the action.
void backdrop_pressed(NqCAMERATOOLDATA *d, void *event)
{
    NqOBJ *macros = camera_reg.app ? NqAppMacros(camera_reg.app) : NULL;
    if (NqWordToInt(event) != NqOGM_GADGETUP || !d->layer || !macros) return;
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentLayer", NqMCT_ExecOn, d->layer, NqMCT_ExecMth,
              NqIntToWord(NqLAYM_NEWINTERACTOR), NqMCT_ExecParam, NqIntToWord(NqCLID_IACAMBACK), NqMCT_ExecType,
              NqIntToWord(0), NqTAG_END);
}

// The Current toggle's release records (and so runs) lock, "NqCamSetCurrent" with the toggle's
// new state, release.
void current_pressed(NqCAMERATOOLDATA *d, void *event, void *state)
{
    if (NqWordToInt(event) == NqOGM_GADGETUP)
        s3util::run_on_prims(camera_reg.app, d->prims, EMTH_SET_CURRENT, NqIntToWord(NqWordToInt(state)));
}

// A dragged button as a macro object named and labelled from the catalogue, recorded only when
// no macro of that name exists. Label and name are held in 80 characters: a translation that
// does not fit makes no macro rather than one under a cut name.
void *drag(int data)
{
    const bool backdrop = data == NqCAMTGM_BACKDROP;
    if (!backdrop && data != NqCAMTGM_CURRENT) return NULL;
    NqOBJ *macros = camera_reg.app ? NqAppMacros(camera_reg.app) : NULL;
    if (!macros) return NULL;
    const char *label_text = text(backdrop ? T_MACRO_LABEL_BACKDROP : T_MACRO_LABEL_CURRENT);
    const char *name_text = text(backdrop ? T_MACRO_NAME_BACKDROP : T_MACRO_NAME_CURRENT);
    char label[81], name[81];
    if (strlen(label_text) >= sizeof label || strlen(name_text) >= sizeof name) return NULL;
    strcpy(label, label_text);
    strcpy(name, name_text);
    if (!NqSendMsgA3(macros, NqMCM_FINDNAMEDMACRO, NULL, NULL, name)) {
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(1), NqTAG_END);
        if (backdrop)
            NqRecordLayerEMth((char *)EMTH_BACKDROP);
        else
            NqRecordPrimlayerEMth((char *)EMTH_SET_CURRENT, NqIntToWord(0));
        NqSetAttrs(macros, NqMCT_RecordMode, NqIntToWord(0), NqMCT_MacroName, name, NqTAG_END);
    }
    return NqObjectCreate(NqCLID_MACRO, NqRA_Name, name, NqMACROA_Label, label, NqTAG_END);
}

// A value field's change, written to every selected camera.
void *value_changed(NqOBJ *obj, NqCAMERATOOLDATA *d, NqINT attribute, int type, void *event, void *value)
{
    if (d->prims)
        NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, attribute, value, type, NqWordToInt(event), 1,
                                           &d->undo_active);
    return obj;
}

void *query_enabled(void *queryid, void *list)
{
    return NqIntToWord(list && NqWordToInt(queryid) == NqCAMTGA_QuerySetCurrentId);
}

} // namespace

static void *camera_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqCAMTGM_QUERYENABLED) return query_enabled(p2, p3);
    void *answer;
    if (s3bar::handle_attrs(cl, obj, method, p1, p2, p3, layout, widget_slots, stated_slots, &answer, true)) {
        if (method == NqRM_SET && (NqOBJ *)cl != obj && NqTagFind(NqPTGA_Layer, (NqTAG *)p3))
            hand_unit_converter(data_of(cl, obj));
        return answer;
    }
    if ((NqOBJ *)cl == obj) {
        // The base drops the tools whose query object this class is.
        if (method == NqRCM_FREECLASS) NqClassRegFree(&camera_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqCAMERATOOLDATA *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: destroy(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return update(cl, obj, d, p1, p2, p3);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (d->gad_flashlight) NqSendMsgA3(d->gad_flashlight, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case NqPTGM_NEEDSUPDATE:
        return needs_update(NqWordToInt(p3)) ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPTGM_DRAG: return drag(NqWordToInt(p3));
    case NqCAMTGM_BACKDROP: backdrop_pressed(d, p1); return obj;
    case NqCAMTGM_CURRENT: current_pressed(d, p1, p3); return obj;
    case NqCAMTGM_FLASHLIGHT: return value_changed(obj, d, NqCAMA_Flash, NqMCTP_COLOR3, p1, p3);
    case NqCAMTGM_FOCALLENGTH: return value_changed(obj, d, NqCAMA_FocalLength, NqMCTP_FLOAT, p1, p3);
    case NqCAMTGM_FOCUSINGDISTANCE: return value_changed(obj, d, NqCAMA_FocusingDistance, NqMCTP_FLOAT, p1, p3);
    case NqCAMTGM_ASPECTRATIO: return value_changed(obj, d, NqCAMA_AspectRatio, NqMCTP_FLOAT, p1, p3);
    case NqCAMTGM_EDITMODE: return NqIntToWord(d->prims ? NqOWuSetEditResolution(d->prims, NqWordToInt(p3)) : 0);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterCameraToolGadgetClass(NqAPP *app)
{
    if (camera_reg.cl) return 1;
    if (!NqRegisterPrimToolGadgetClass(app) || !NqClassFind(NqCLID_PRIMTOOLGADGET)) return 0;
    if (!NqRegisterIaCameraBackdropClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_CAMERATOOLGADGET,
                                   camera_dispatch,
                                   (int)sizeof(NqCAMERATOOLDATA),
                                   "s3camera",
                                   "nqselgad",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    if (NqClassRegister(app, &def, &camera_reg) != 1) return 0;
    NqClassAddExtensionMethod(NqCLID_LAYER, (char *)EMTH_BACKDROP, emth_create_backdrop);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CAMERA), text(T_BACKDROP),
                    NqPTGA_ExtensionMethod, EMTH_BACKDROP, NqPTGA_ExtensionTarget, NqIntToWord(NqPTGT_CURRENTLAYER),
                    NqTAG_END);
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)EMTH_SET_CURRENT, emth_set_current);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_CAMERA), text(T_CURRENT),
                    NqPTGA_ExtensionMethod, EMTH_SET_CURRENT, NqPTGA_QueryObject, camera_reg.cl, NqPTGA_QueryMethod,
                    NqIntToWord(NqCAMTGM_QUERYENABLED), NqPTGA_QueryId, NqIntToWord(NqCAMTGA_QuerySetCurrentId),
                    NqTAG_END);
    return 1;
}
