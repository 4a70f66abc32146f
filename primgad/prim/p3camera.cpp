// The camera property gadget "p3camera": the page of cameras, in selection mode (every selected
// camera of a layer, the table's writes and refresh) or in single-camera mode (one camera, edited
// directly and announced, refreshed at idle: its own methods).
#include "primgad/p3camera.h"

#include <cmath>
#include <string>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
#include "primgad/p3page.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "primgad/p3camcurrent.h"
#include "primgad/p3level.h"

namespace {

constexpr NqCLID CLASS_ID = NqCLID_CAMERAPROPGADGET;
constexpr const char *CLASS_NAME = "p3camera";
constexpr const char *HELP = "models/geometrics/primitives/cameraobject";

enum Entry {
    E_PROJECTION,
    E_CURRENT,
    E_CURRENTTIP,
    E_NOVPERSPECTIVE,
    E_NOVPERSPECTIVETIP,
    E_FLASHLIGHT,
    E_FLASHLIGHTTIP,
    E_SENSITIVITY,
    E_SENSITIVITYTIP,
    E_POSITION,
    E_POSITIONTIP,
    E_AIMPOINT,
    E_AIMPOINTTIP,
    E_FOCUS,
    E_FOCUSTIP,
    E_FOCALLENGTH,
    E_FOCALLENGTHTIP,
    E_VIEWANGLE,
    E_VIEWANGLETIP,
    E_SCALE,
    E_SCALETIP,
    E_FSTOP,
    E_FSTOPTIP,
    E_IMAGEASPECT,
    E_CAMERATYPE,
    E_CAMERATYPETIP,
    E_ASPECTRATIO,
    E_ASPECTRATIOTIP,
    E_FILMWIDTH,
    E_FILMWIDTHTIP,
    E_FILMHEIGHT,
    E_FILMHEIGHTTIP,
    E_SAFEWIDTH,
    E_SAFEWIDTHTIP,
    E_SAFEHEIGHT,
    E_SAFEHEIGHTTIP,
    E_EFFECTS,
    E_LENSFLARE,
    E_LENSFLARETIP,
    E_DEPTHOFFIELD,
    E_DEPTHOFFIELDTIP,
    E_PERSPECTIVE,
    E_ORTHOGRAPHIC,
    E_SQUARE,
    E_PAL,
    E_PAL2,
    E_GOLDEN,
    E_ISOPORTRAIT,
    E_ISOLANDSCAPE,
    E_CUSTOM,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"Projection", (char *)"Projection", 0},
    {(char *)"Current", (char *)"Current", 0},
    {(char *)"CurrentTip", (char *)"Defines which camera is used for final rendering", 0},
    {(char *)"NoVPerspective", (char *)"Vertical Film", 0},
    {(char *)"NoVPerspectiveTip", (char *)"Keeps all vertical lines parallel in view projection", 0},
    {(char *)"Flashlight", (char *)"Flashlight", 0},
    {(char *)"FlashlightTip", (char *)"Flash color of the camera", 0},
    {(char *)"Sensitivity", (char *)"Film sensitivity", 0},
    {(char *)"SensitivityTip", (char *)"Sensitivity defines image brightness", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"PositionTip", (char *)"Camera position", 0},
    {(char *)"Aimpoint", (char *)"Aimpoint", 0},
    {(char *)"AimpointTip", (char *)"Point of focus", 0},
    {(char *)"Focus", (char *)"Focus", 0},
    {(char *)"FocusTip", (char *)"Distance from the camera where the image appears sharp", 0},
    {(char *)"FocalLength", (char *)"Focal length [mm]", 0},
    {(char *)"FocalLengthTip", (char *)"Defines the focal length of the lens", 0},
    {(char *)"ViewAngle", (char *)"View angle", 0},
    {(char *)"ViewAngleTip", (char *)"View pyramid opening angle", 0},
    {(char *)"Scale", (char *)"Scale", 0},
    {(char *)"ScaleTip", (char *)"Zoom scale (1 / width of visible area at unit distance)", 0},
    {(char *)"FStop", (char *)"F-Stop", 0},
    {(char *)"FStopTip", (char *)"Lens opening (aperture)", 0},
    {(char *)"ImageAspect", (char *)"Image aspect", 0},
    {(char *)"CameraType", (char *)"Type", 0},
    {(char *)"CameraTypeTip", (char *)"Presets for image aspect h/w", 0},
    {(char *)"AspectRatio", (char *)"Aspect ratio", 0},
    {(char *)"AspectRatioTip", (char *)"Image height/width ratio", 0},
    {(char *)"FilmWidth", (char *)"Film width", 0},
    {(char *)"FilmWidthTip", (char *)"Defines Film width", 0},
    {(char *)"FilmHeight", (char *)"Film height", 0},
    {(char *)"FilmHeightTip", (char *)"Defines Film height", 0},
    {(char *)"SafeWidth", (char *)"Safe width", 0},
    {(char *)"SafeWidthTip",
     (char *)"Defines which part of view width is safely visible in displaying media such as TV", 0},
    {(char *)"SafeHeight", (char *)"Safe height", 0},
    {(char *)"SafeHeightTip", (char *)"Defines which part of view height is safely visible", 0},
    {(char *)"Effects", (char *)"Effects", 0},
    {(char *)"LensFlare", (char *)"Lens flare", 0},
    {(char *)"LensFlareTip", (char *)"Effect which is used for camera lens flares", 0},
    {(char *)"DepthOfField", (char *)"Depth of field", 0},
    {(char *)"DepthOfFieldTip", (char *)"Depth of field", 0},
    {(char *)"Perspective", (char *)"Perspective", 0},
    {(char *)"Orthographic", (char *)"Orthographic", 0},
    {(char *)"Square", (char *)"Square", 0},
    {(char *)"3:4", (char *)"PAL/NTSC 3:4", 0},
    {(char *)"9:16", (char *)"PAL/NTSC/HDTV 9:16", 0},
    {(char *)"GoldenRatio", (char *)"Golden Ratio", 0},
    {(char *)"ISO portrait", (char *)"ISO Portrait", 0},
    {(char *)"ISO landscape", (char *)"ISO Landscape", 0},
    {(char *)"Custom", (char *)"Custom", 0},
};

NqCLASSREG camera_reg;

using namespace p3page;

const int projection_entries[] = {E_PERSPECTIVE, E_ORTHOGRAPHIC};
char *projection_slots[3];
const Choices projection_labels = {projection_entries, nullptr, 2, projection_slots, nullptr};
const int type_entries[] = {E_SQUARE, E_PAL, E_PAL2, E_GOLDEN, E_ISOPORTRAIT, E_ISOLANDSCAPE, E_CUSTOM};
char *type_slots[8];
const Choices type_labels = {type_entries, nullptr, 7, type_slots, nullptr};

// The height over width ratio of each preset but Custom, in the order of the Type choice. The
// landscape value is kept as it always was written, one unit in the last place below the
// nearest double to the square root of one half.
constexpr NqFLOAT PRESETS[NqCAMTYPE_CUSTOM] = {
    1.0, 0.75, 0.5625, 1.618033988749895, 1.4142135623730951, 0.7071067811865475};

// ---- the table ----

enum {
    F_PROJECTION,
    F_CURRENT,
    F_NOVERTPERSP,
    F_FLASH,
    F_FILM,
    F_POSITION,
    F_AIMPOINT,
    F_FOCUS,
    F_FOCALLENGTH,
    F_ANGLE,
    F_SCALE,
    F_FSTOP,
    F_TYPE,
    F_ASPECT,
    F_FILMW,
    F_FILMH,
    F_SAFEW,
    F_SAFEH,
    F_FLARE,
    F_DOF,
    F_COUNT
};

// A row (projection and Current), a column of the rest, and the two frames; the Image aspect
// frame is left out with its fields when the page is created with NqCAMGA_HideAspect.
enum { ROW, COLUMN, ASPECT, EFFECTS };
constexpr NqINT FILLXY = NqPAPF_FILLX | NqPAPF_FILLY;
constexpr Box boxes[] = {
    packer_box(NqPAOF_HORIZONTAL, PAGE, 0, F_PROJECTION),
    packer_box(NqPAOF_VERTICAL, PAGE, FILLXY, F_PROJECTION),
    box_hidden_by({true, NqPAOF_VERTICAL, E_IMAGEASPECT, PAGE, FILLXY, F_TYPE, false, false}, NqCAMGA_HideAspect),
    {true, NqPAOF_VERTICAL, E_EFFECTS, PAGE, FILLXY, F_FLARE, false, false}};

const NqFLOAT FOCAL_MAX = 0.25;
const NqTAG FOCAL[] = {{NqFLGA_UseFixedUnit, NqIntToWord(1)},
                       {NqFLGA_FixedUnit, NqIntToWord(1)}, // millimetres
                       {NqFLGA_Max, (void *)&FOCAL_MAX},
                       {NqTAG_END, nullptr}};

constexpr Field value(int text, int tip, int box, NqINT unit, NqINT attribute, int method)
{
    return with_tip(float_field(text, WINDOW, box, FILLX, unit, attribute, method), tip);
}
constexpr Field aspect(int text, int tip, NqINT unit, NqINT attribute, int method)
{
    return hidden_by(with_tip(float_field(text, ASPECT, ASPECT, FILLX, unit, attribute, method), tip),
                     NqCAMGA_HideAspect);
}
// A point of the camera, written by its point number through the handler.
constexpr Field point(int text, int tip, NqINT unit, NqINT attribute, int method)
{
    return with_tip(routed(vector_field(text, WINDOW, COLUMN, attribute, method, unit), Route::HANDLER), tip);
}

constexpr Field fields[] = {
    routed(
        choosing(field(Kind::RADIO, E_PROJECTION, WINDOW, ROW, 0, 0, NqCAMA_Projection, NqCAMGM_PROJECTION, Route::INT),
                 &projection_labels),
        Route::HANDLER),
    hidden_by(with_tip(check_field(E_CURRENT, WINDOW, ROW, NqCAMA_IsCurrent, NqCAMGM_ISCURRENT, Route::HANDLER),
                       E_CURRENTTIP),
              NqCAMGA_HideCurrentGadget),
    with_tip(check_field(E_NOVPERSPECTIVE, WINDOW, COLUMN, NqCAMA_NoVertPersp, NqCAMGM_NOVERTPERSP),
             E_NOVPERSPECTIVETIP),
    with_tip(color_field(E_FLASHLIGHT, WINDOW, COLUMN, NqCAMA_Flash, NqCAMGM_FLASHCOL), E_FLASHLIGHTTIP),
    value(E_SENSITIVITY, E_SENSITIVITYTIP, COLUMN, NqUNIU_ABSOLUTE, NqCAMA_FilmSensitivity, NqCAMGM_FILM),
    point(E_POSITION, E_POSITIONTIP, NqUNIU_DISTANCE, NqCAMA_Position, NqCAMGM_POSITION),
    point(E_AIMPOINT, E_AIMPOINTTIP, -1, NqCAMA_Direction, NqCAMGM_AIMPOINT),
    value(E_FOCUS, E_FOCUSTIP, COLUMN, NqUNIU_DISTANCE, NqCAMA_FocusingDistance, NqCAMGM_FOCUSINGDISTANCE),
    with_tags(value(E_FOCALLENGTH, E_FOCALLENGTHTIP, COLUMN, NqUNIU_DISTANCE, NqCAMA_FocalLength, NqCAMGM_FOCALLENGTH),
              FOCAL),
    value(E_VIEWANGLE, E_VIEWANGLETIP, COLUMN, NqUNIU_ANGLE, NqCAMA_Angle, NqCAMGM_ANGLE),
    value(E_SCALE, E_SCALETIP, COLUMN, NqUNIU_ABSOLUTE, NqCAMA_Scale, NqCAMGM_SCALE),
    value(E_FSTOP, E_FSTOPTIP, COLUMN, NqUNIU_ABSOLUTE, NqCAMA_Fstop, NqCAMGM_FSTOP),
    // The presets of the aspect ratio: no value of an attribute, shown and written by the page.
    hidden_by(shown_by_hook(with_tip(
                  choosing(field(Kind::CYCLE, E_CAMERATYPE, ASPECT, ASPECT, 0, 0, 0, NqCAMGM_TYPE, Route::HANDLER),
                           &type_labels),
                  E_CAMERATYPETIP)),
              NqCAMGA_HideAspect),
    aspect(E_ASPECTRATIO, E_ASPECTRATIOTIP, NqUNIU_ABSOLUTE, NqCAMA_AspectRatio, NqCAMGM_ASPECTRATIO),
    aspect(E_FILMWIDTH, E_FILMWIDTHTIP, NqUNIU_DISTANCE, NqCAMA_FilmWidth, NqCAMGM_FILMW),
    aspect(E_FILMHEIGHT, E_FILMHEIGHTTIP, NqUNIU_DISTANCE, NqCAMA_FilmHeight, NqCAMGM_FILMH),
    aspect(E_SAFEWIDTH, E_SAFEWIDTHTIP, NqUNIU_ABSOLUTE, NqCAMA_SafeWidth, NqCAMGM_SAFEW),
    aspect(E_SAFEHEIGHT, E_SAFEHEIGHTTIP, NqUNIU_ABSOLUTE, NqCAMA_SafeHeight, NqCAMGM_SAFEH),
    with_tip(stretched(listing(
                 offering_none(material_field(E_LENSFLARE, EFFECTS, EFFECTS, NqCAMA_LensFlare, NqCAMGM_FLARENAME)),
                 NqPRPGADA_PostEffects)),
             E_LENSFLARETIP),
    with_tip(check_field(E_DEPTHOFFIELD, EFFECTS, EFFECTS, NqCAMA_DepthOfField, NqCAMGM_DOFONOFF), E_DEPTHOFFIELDTIP),
};
static_assert(countof(fields) == F_COUNT, "one row per field");

// The method id a change is announced under in single-camera mode, per field.
constexpr int ANNOUNCED[F_COUNT] = {NqCAMGM_PROJECTION,  NqCAMGM_ISCURRENT,   NqCAMGM_NOVERTPERSP, NqCAMGM_FLASHCOL,
                                    NqCAMGM_FILM,        NqCAMGM_POSITION,    NqCAMGM_AIMPOINT,    NqCAMGM_AIMPOINT,
                                    NqCAMGM_FOCALLENGTH, NqCAMGM_SCALE,       NqCAMGM_SCALE,       NqCAMGM_FSTOP,
                                    NqCAMGM_ASPECTRATIO, NqCAMGM_ASPECTRATIO, NqCAMGM_FILMW,       NqCAMGM_FILMH,
                                    NqCAMGM_SAFEW,       NqCAMGM_SAFEH,       NqCAMGM_FLARENAME,   NqCAMGM_DOFONOFF};

constexpr NqINT watched[] = {NqCAMA_Position,
                             NqCAMA_Direction,
                             NqCAMA_Up,
                             NqCAMA_AspectRatio,
                             NqCAMA_CoordSys,
                             NqCAMA_FilmWidth,
                             NqCAMA_FilmHeight,
                             NqCAMA_Angle,
                             NqCAMA_Projection,
                             NqCAMA_FilmSensitivity,
                             NqCAMA_DepthOfField,
                             NqCAMA_FocalLength,
                             NqCAMA_Fstop,
                             NqCAMA_FocusingDistance,
                             NqCAMA_LensFlare,
                             NqCAMA_Flash,
                             NqCAMA_IsCurrent,
                             NqCAMA_Scale,
                             NqCAMA_SafeWidth,
                             NqCAMA_SafeHeight,
                             NqCAMA_NoVertPersp,
                             NqCAMA_Side,
                             NqCAMM_TRANSLATESELECTEDPOINTS,
                             NqPRIMA_Points,
                             NqPRIMM_SETPOINT};

// The level gadget's own two widgets are hidden.
const NqTAG hide_level[] = {{NqLEVELPROPGA_HideBoolean, NqIntToWord(TRUE)},
                            {NqLEVELPROPGA_HideSimulation, NqIntToWord(TRUE)}};

// What a page keeps beside the table's record. In single-camera mode Data::model is the camera.
struct Own {
    NqINT singlemodel;
    NqINT needs_singlemodel_update;
    NqOBJ *efflayer; // followed
    NqOBJ *notify_obj;
    NqINT notify_mth;
};

Own *own(Data *d) { return own_of<Own>(d); }

// ---- following a model ----

void follow(NqOBJ *model, NqOBJ *gadget, int flags)
{
    if (model) NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(flags), NULL, gadget);
}

// The model answers with NqRM_UNREF, which the gadget takes without passing it on (it is owned
// by whoever made it, not by the models it follows).
void unfollow(NqOBJ *model, NqOBJ *gadget)
{
    if (model) NqSendMsgA3(model, NqMM_REMOVEDEPENDENT, NULL, NULL, gadget);
}

// Lets go of the present model before another is given: a drag still open on the layer is
// closed, and the single camera (if the gadget follows one) is no longer followed.
void drop_model(Data *d, NqOBJ *gadget)
{
    if (!own(d)->singlemodel) close_bracket(d->model, d->undo_active);
    if (!own(d)->singlemodel || !d->model) return;
    NqOBJ *camera = d->model;
    d->model = nullptr;
    unfollow(camera, gadget);
}

// The post-effects layer is followed; the table hands it to the Lens flare list.
void follow_post_effects(Data *d, NqOBJ *gadget, NqOBJ *layer)
{
    Own *o = own(d);
    if (layer == o->efflayer) return;
    NqOBJ *old = o->efflayer;
    o->efflayer = nullptr;
    unfollow(old, gadget);
    o->efflayer = layer;
    follow(layer, gadget, 0);
}

bool camera_tag(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const NqTAG *t, bool)
{
    Own *o = own(d);
    switch (t->ident) {
    case NqCAMGA_SingleModel:
        drop_model(d, obj);
        d->model = (NqOBJ *)t->value;
        o->singlemodel = 1;
        follow(d->model, obj, NqMF_SYNC);
        return true;
    case NqCAMGA_HideCurrentGadget:
    case NqCAMGA_HideAspect: return true; // read at creation only
    case NqCAMGA_NotifyObject: o->notify_obj = (NqOBJ *)t->value; return true;
    case NqCAMGA_NotifyMethod: o->notify_mth = (NqINT)NqWordToInt(t->value); return true;
    case NqWGA_Model:
        // Back to selection mode: the single camera is let go; the table takes the layer.
        if (o->singlemodel) drop_model(d, obj);
        o->singlemodel = 0;
        return false;
    case NqPRPGADA_PostEffects: follow_post_effects(d, obj, (NqOBJ *)t->value); return false;
    default: return false;
    }
}

// ---- refresh ----

NqINT preset_of(NqFLOAT aspect)
{
    for (NqINT i = 0; i < NqCAMTYPE_CUSTOM; i++)
        if (std::fabs(aspect - PRESETS[i]) < 1e-8) return i;
    return NqCAMTYPE_CUSTOM;
}

void show_aspect_type(Data *d, NqFLOAT aspect)
{
    if (d->widgets[F_TYPE])
        NqSetAttrs(d->widgets[F_TYPE], NqMXGA_Active, NqIntToWord(preset_of(aspect)), NqGA_Conflict, NqIntToWord(0),
                   NqTAG_END);
}

NqINT widget_int(NqOBJ *widget, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(widget, tag, &v, NqTAG_END);
    return v;
}

void disable(NqOBJ *widget, bool disabled)
{
    if (widget) NqSetAttrs(widget, NqGA_Disabled, NqIntToWord(disabled), NqTAG_END);
}

// After the table's refresh of a selection: the angle and focal length belong to the
// perspective projection, the scale to the orthographic one (a selection that disagrees on the
// projection disables all three); Current is for one camera; the Type shows the aspect's preset,
// Custom marked with a conflict while the aspects differ.
void refresh_selection(Data *d, NqOBJ *list)
{
    NqOBJ *projection = d->widgets[F_PROJECTION];
    const NqINT proj = widget_int(projection, NqGA_Conflict) ? -1 : widget_int(projection, NqMXGA_Active);
    disable(d->widgets[F_ANGLE], proj != NqCAMP_PERSPECTIVE);
    disable(d->widgets[F_FOCALLENGTH], proj != NqCAMP_PERSPECTIVE);
    disable(d->widgets[F_SCALE], proj != NqCAMP_ORTHOGRAPHIC);
    NqINT count = 0;
    NqGetAttrs(list, NqSLIA_Count, &count, NqTAG_END);
    disable(d->widgets[F_CURRENT], count > 1);
    NqOBJ *aspect = d->widgets[F_ASPECT];
    if (!aspect) return;
    if (widget_int(aspect, NqGA_Conflict)) {
        if (d->widgets[F_TYPE])
            NqSetAttrs(d->widgets[F_TYPE], NqGA_Conflict, NqIntToWord(1), NqMXGA_Active, NqIntToWord(NqCAMTYPE_CUSTOM),
                       NqTAG_END);
    } else {
        NqFLOAT shown = 0;
        NqGetAttrs(aspect, NqFLGA_Float, &shown, NqTAG_END);
        show_aspect_type(d, shown);
    }
}

NqFLOAT camera_float(NqOBJ *camera, NqINT attribute)
{
    NqFLOAT v = 0;
    NqGetAttrs(camera, attribute, &v, NqTAG_END);
    return v;
}

NqINT camera_int(NqOBJ *camera, NqINT attribute)
{
    NqINT v = 0;
    NqGetAttrs(camera, attribute, &v, NqTAG_END);
    return v;
}

// Single-camera mode: every field shows the one camera's value.
void refresh_camera(Data *d, NqOBJ *camera)
{
    for (int i = 0; i < F_COUNT; i++) {
        NqOBJ *w = d->widgets[i];
        const Field &f = fields[i];
        if (!w || i == F_TYPE) continue;
        switch (f.kind) {
        case Kind::VECTOR: {
            NqVECTOR v = {0, 0, 0};
            NqGetAttrs(camera, f.attribute, &v, NqTAG_END);
            NqSetAttrs(w, NqVCGA_Vector, &v, NqTAG_END);
            break;
        }
        case Kind::FLOAT: {
            NqFLOAT v = camera_float(camera, f.attribute);
            NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        case Kind::COLOR: {
            NqFLOATCOLOR3 flash = {0, 0, 0};
            NqGetAttrs(camera, f.attribute, &flash, NqTAG_END);
            NqSetAttrs(w, NqCOLGADA_Color, &flash, NqTAG_END);
            break;
        }
        case Kind::MATERIAL: {
            // The camera's effect is shown; it is marked when the list does not hold it.
            const char *name = nullptr;
            NqGetAttrs(camera, f.attribute, &name, NqTAG_END);
            const std::string wanted = name ? name : "";
            NqSetAttrs(w, NqLLCA_ActiveByLabel, wanted.empty() ? nullptr : wanted.c_str(), NqTAG_END);
            const char *shown = chosen_label(w);
            NqSetAttrs(w, NqGA_Conflict, NqIntToWord(wanted != (shown ? shown : "")), NqTAG_END);
            break;
        }
        case Kind::RADIO: NqSetAttrs(w, NqMXGA_Active, NqIntToWord(camera_int(camera, f.attribute)), NqTAG_END); break;
        default: NqSetAttrs(w, NqGCBA_Checked, NqIntToWord(camera_int(camera, f.attribute)), NqTAG_END); break;
        }
    }
    const NqINT proj = camera_int(camera, NqCAMA_Projection);
    disable(d->widgets[F_ANGLE], proj == NqCAMP_ORTHOGRAPHIC);
    disable(d->widgets[F_FOCALLENGTH], proj == NqCAMP_ORTHOGRAPHIC);
    disable(d->widgets[F_SCALE], proj != NqCAMP_ORTHOGRAPHIC);
    disable(d->widgets[F_NOVERTPERSP], proj == NqCAMP_ORTHOGRAPHIC);
    show_aspect_type(d, camera_float(camera, NqCAMA_AspectRatio));
}

// ---- edits ----

// Checking Current makes the selected cameras the only current ones of the scene: the others
// are cleared in the same undo step, so one undo gives the former current camera back.
void write_current(NqOBJ *model, NqINT value)
{
    if (!value) {
        NqOWuSetInt(model, NqCAMA_IsCurrent, value);
        return;
    }
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqCamMarkSelectedCurrent(model, true, [&] { NqOWuSetInt(model, NqCAMA_IsCurrent, value); });
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

NqINT point_of(const Field &f) { return f.attribute == NqCAMA_Position ? CAMP_POSITION : CAMP_DIRECTION; }

void write_point(NqOBJ *model, NqINT point, void *value)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETPOINT), NqOLAYA_PMsg2, value,
              NqOLAYA_PMsg, NqIntToWord(point), NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// A choice of the Type leaves its conflict mark; only a preset (not Custom) is written. False for
// Custom or a position out of range.
bool take_preset(Data *d, void *value)
{
    if (d->widgets[F_TYPE]) NqSetAttrs(d->widgets[F_TYPE], NqGA_Conflict, NqIntToWord(0), NqTAG_END);
    const NqINT preset = NqWordToInt(value);
    return preset >= 0 && preset < NqCAMTYPE_CUSTOM;
}

// The selection-mode writes the table cannot make: the points, the current camera, the presets
// and the projection (which greys the angle out at once).
void *camera_handler(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    NqOBJ *model = d->model;
    const NqINT event = NqWordToInt(p1);
    switch (f.method) {
    case NqCAMGM_POSITION:
    case NqCAMGM_AIMPOINT:
        // The field opens no bracket of its own; the guard's bracket keeps one drag one undo
        // step of the layer, and a press or a release without a move writes nothing.
        if (model)
            guarded_write(model, event, d->undo_active, NqWGK_VECTOR, p3, [&] { write_point(model, point_of(f), p3); });
        break;
    case NqCAMGM_TYPE: {
        if (!take_preset(d, p3)) return NqIntToWord(1);
        const NqFLOATGVAL rec = {PRESETS[NqWordToInt(p3)], FALSE};
        chosen_write(model, p1, [&] {
            if (model) NqOWuSetFloat(model, NqCAMA_AspectRatio, &rec);
        });
        break;
    }
    case NqCAMGM_ISCURRENT:
        chosen_write(model, p1, [&] {
            if (model) write_current(model, NqWordToInt(p3));
        });
        break;
    case NqCAMGM_PROJECTION:
        chosen_write(model, p1, [&] {
            if (model) NqOWuSetInt(model, f.attribute, NqWordToInt(p3));
        });
        disable(d->widgets[F_ANGLE], NqWordToInt(p3) == NqCAMP_ORTHOGRAPHIC);
        break;
    default: break;
    }
    return obj;
}

// The single-camera write: the one camera is set directly. A float record that is relative
// moves the camera's value by its amount, as the selection's write does.
void write_camera(NqOBJ *camera, int i, void *value)
{
    const Field &f = fields[i];
    switch (f.kind) {
    case Kind::VECTOR: NqSendMsgA3(camera, NqPRIMM_SETPOINT, NqIntToWord(point_of(f)), NULL, value); break;
    case Kind::FLOAT: {
        const NqFLOATGVAL *rec = (const NqFLOATGVAL *)value;
        if (!rec) break;
        NqFLOAT v = rec->relative ? camera_float(camera, f.attribute) + rec->f : rec->f;
        NqSetAttrs(camera, f.attribute, &v, NqTAG_END);
        break;
    }
    case Kind::CYCLE: { // the Type's preset
        NqFLOAT v = PRESETS[NqWordToInt(value)];
        NqSetAttrs(camera, NqCAMA_AspectRatio, &v, NqTAG_END);
        break;
    }
    case Kind::COLOR:
        if (value) NqSetAttrs(camera, f.attribute, value, NqTAG_END);
        break;
    default: NqSetAttrs(camera, f.attribute, value, NqTAG_END); break;
    }
}

void *edit_single(NqOBJ *obj, Data *d, int i, NqINT event, void *value)
{
    if (i == F_TYPE && !take_preset(d, value)) return NqIntToWord(1);
    if (i == F_FLARE) value = (void *)chosen_label(d->widgets[F_FLARE]);
    if (d->model) write_camera(d->model, i, value);
    if (i == F_PROJECTION) disable(d->widgets[F_NOVERTPERSP], NqWordToInt(value) == NqCAMP_ORTHOGRAPHIC);
    Own *o = own(d);
    if (o->notify_obj) NqSendMsgA3(o->notify_obj, o->notify_mth, NqIntToWord(ANNOUNCED[i]), NqIntToWord(event), value);
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(ANNOUNCED[i]), NULL, value);
    if (i == F_PROJECTION) disable(d->widgets[F_ANGLE], NqWordToInt(value) == NqCAMP_ORTHOGRAPHIC);
    return obj;
}

int field_index(int method)
{
    for (int i = 0; i < F_COUNT; i++)
        if (fields[i].method == method) return i;
    return -1;
}

// ---- the page's own methods ----

// A change of the followed camera (or of the post-effects layer) in single-camera mode: one
// refresh is queued for the idle pass, however many changes come before it runs. Without a
// camera there is nothing to show.
void queue_refresh(NqOBJ *obj, Data *d)
{
    Own *o = own(d);
    if (!o->needs_singlemodel_update && d->model) {
        o->needs_singlemodel_update = 1;
        NqAppDoMsgAWhenIdle(camera_reg.app, obj, NqPRPGADM_DOUPDATE, NULL);
    }
}

// A model that lets the gadget go tells it with its own address in p3. The gadget forgets that
// model and keeps the message: its life is its owner's, and the reference the model took at
// ADDDEPENDENT is not one the gadget can lose.
bool forget_model(Data *d, void *p3)
{
    Own *o = own(d);
    if (p3 && p3 == o->efflayer) {
        o->efflayer = nullptr;
        if (d->widgets[F_FLARE]) NqSetAttrs(d->widgets[F_FLARE], NqWGA_UserData, NULL, NqTAG_END);
        return true;
    }
    if (p3 && o->singlemodel && p3 == d->model) {
        d->model = nullptr;
        return true;
    }
    return false;
}

bool camera_methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    Own *o = own(d);
    switch (method) {
    case NqRM_DELETE: {
        NqOBJ *layer = o->efflayer;
        o->efflayer = nullptr;
        unfollow(layer, obj);
        drop_model(d, obj);
        if (d->widgets[F_FLARE]) NqSetAttrs(d->widgets[F_FLARE], NqWGA_UserData, NULL, NqTAG_END);
        return false; // the table unmaps its widgets
    }
    case NqRM_UPDATE:
        if (!o->singlemodel) return false;
        queue_refresh(obj, d);
        *result = obj;
        return true;
    case NqRM_UNREF:
        if (!forget_model(d, p3)) return false;
        *result = obj;
        return true;
    case NqPRPGADM_DOUPDATE:
        if (!o->singlemodel) {
            if (p3) {
                refresh_page(p, d, (NqOBJ *)p3);
                refresh_selection(d, (NqOBJ *)p3);
            }
        } else if (o->needs_singlemodel_update) {
            // Only the refresh the gadget queued itself reads the camera.
            o->needs_singlemodel_update = 0;
            if (d->model) refresh_camera(d, d->model);
        }
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, NqWGM_REALIZE, NULL, NULL, NULL);
        for (NqOBJ *w : {d->widgets[F_FLASH], d->frames[ASPECT], d->frames[EFFECTS]})
            if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
        *result = NqIntToWord(1);
        return true;
    default: {
        if (!o->singlemodel) return false;
        const int i = field_index(method);
        if (i < 0) return false;
        *result = edit_single(obj, d, i, NqWordToInt(p1), p3);
        return true;
    }
    }
}

int register_super(NqAPP *app) { return NqRegisterWindowClass(app) && NqRegisterLevelGadgetClass(app); }

// The camera tags the page takes itself (camera_tag).
constexpr Taken camera_tags[] = {{NqCAMGA_SingleModel, NqTID_OBJECT},   {NqCAMGA_HideCurrentGadget, NqTID_BOOLEAN},
                                 {NqCAMGA_HideAspect, NqTID_BOOLEAN},   {NqCAMGA_NotifyObject, NqTID_OBJECT},
                                 {NqCAMGA_NotifyMethod, NqTID_INTEGER}, {NqPRPGADA_PostEffects, NqTID_OBJECT}};

const Page page = define(CLASS_ID, NqCLID_LEVELGADGET, CLASS_NAME, NqCLID_CAMERA, HELP, locale, E_COUNT, &camera_reg)
                      .with_boxes(boxes)
                      .with_fields(fields)
                      .watching(watched)
                      .converting(Converter::AFTER)
                      .creating_super_with_all(hide_level)
                      .registering_super(register_super)
                      .taking(camera_tag, camera_tags)
                      .handled_by(camera_handler)
                      .answering(camera_methods)
                      .keeping_own((int)sizeof(Own));

} // namespace

int NqRegisterCameraPropGadgetClass(NqAPP *app)
{
    if (camera_reg.cl) return TRUE; // registered and installed before: nothing is sent twice
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    return page_register(page, app);
}
