// The camera property gadget "p3camera": the page of cameras, in selection mode (every selected
// camera of a layer) or in single-camera mode (one camera, edited directly, refreshed at idle).
#include "primgad/p3camera.h"

#include <cmath>
#include <string>

#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcamobj.h"
#include "nqwin/nqwindow.h"
#include "p3util.h"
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
p3::Labels<2> projection_labels = {{E_PERSPECTIVE, E_ORTHOGRAPHIC}, {}};
p3::Labels<7> type_labels = {{E_SQUARE, E_PAL, E_PAL2, E_GOLDEN, E_ISOPORTRAIT, E_ISOLANDSCAPE, E_CUSTOM}, {}};

// The height over width ratio of each preset but Custom, in the order of the Type choice. The
// landscape value is kept as it always was written, one unit in the last place below the
// nearest double to the square root of one half.
constexpr NqFLOAT PRESETS[NqCAMTYPE_CUSTOM] = {
    1.0, 0.75, 0.5625, 1.618033988749895, 1.4142135623730951, 0.7071067811865475};

struct P3CAMERA {
    NqOBJ *packer;
    NqOBJ *frame0;
    NqOBJ *frame1;
    NqOBJ *position;
    NqOBJ *aimpoint;
    NqOBJ *angle;
    NqOBJ *scale;
    NqOBJ *projection;
    NqOBJ *novertpersp;
    NqOBJ *flarename;
    NqOBJ *dof_onoff;
    NqOBJ *dof_focallength;
    NqOBJ *dof_fstop;
    NqOBJ *dof_focusingdistance;
    NqOBJ *iscurrent;
    NqOBJ *window;
    NqOBJ *model; // selection mode: the layer; single-camera mode: the camera (followed)
    NqOBJ *aspect;
    NqOBJ *camtype;
    NqOBJ *flashcol;
    NqOBJ *film;
    NqOBJ *film_w, *film_h;
    NqOBJ *safe_w, *safe_h;
    int singlemodel;
    int needs_singlemodel_update;
    NqOBJ *efflayer; // followed
    NqUBYTE undo_active;
    NqOBJ *notify_obj;
    NqINT notify_mth;
};

P3CAMERA *idata(NqCLASS *cl, NqOBJ *obj) { return (P3CAMERA *)NqCL_IADDR(cl, obj); }

// ---- the widgets ----

// What each widget writes and how: the edit handlers, the refresh and the delete read it.
enum Kind {
    K_POINT,      // vector field: a point of the camera
    K_INT,        // check box
    K_FLOAT,      // float field: one undo step per drag
    K_PROJECTION, // radio buttons
    K_CURRENT,    // the current-camera check box
    K_TYPE,       // aspect presets
    K_COLOR,      // colour field
    K_FLARE,      // list of the post-effects layer's effects
};

// Where a widget lies: the two packed rows, or the inside of a frame.
enum Place { ROW, COLUMN, ASPECT, EFFECTS };

const NqFLOAT NO_MIN = 0.0, FOCAL_MAX = 0.25, ANGLE_MAX = 3.141592653589793; // the camera's angle is in radians

NqTAG DISTANCE[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
NqTAG ABSOLUTE[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
NqTAG VECTOR_DISTANCE[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
NqTAG FOCAL[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)},
                 {NqFLGA_UseFixedUnit, NqIntToWord(1)},
                 {NqFLGA_FixedUnit, NqIntToWord(1)}, // millimetres
                 {NqFLGA_Max, (void *)&FOCAL_MAX},
                 {NqTAG_END, nullptr}};
NqTAG ANGLE[] = {{NqFLGA_Min, (void *)&NO_MIN},
                 {NqFLGA_Max, (void *)&ANGLE_MAX},
                 {NqFLGA_UnitType, NqIntToWord(NqUNIU_ANGLE)},
                 {NqTAG_END, nullptr}};
NqTAG NO_ALPHA[] = {{NqCOLGDA_AlphaEnabled, NqIntToWord(0)}, {NqTAG_END, nullptr}};
NqTAG ADD_NONE[] = {{NqLLCA_AddNoneSelection, NqIntToWord(1)}, {NqTAG_END, nullptr}};
NqTAG PROJECTION_LABELS[] = {{NqMXILTGA_Labels, nullptr}, {NqTAG_END, nullptr}};
NqTAG TYPE_LABELS[] = {{NqMXILTGA_Labels, nullptr}, {NqTAG_END, nullptr}};

struct Field {
    NqOBJ *P3CAMERA::*slot;
    Place place;
    NqCLID clid;
    int text, tip; // catalogue entries; tip -1: none
    NqTAG *extra;
    bool fillx;
    int method;
    Kind kind;
    NqINT attribute; // the camera's attribute (K_POINT: the point number)
    int announced;   // the method id a change is announced under in single-camera mode
};

// In creation order. The Current check box and the aspect frame's widgets may be hidden.
const Field FIELDS[] = {
    {&P3CAMERA::projection, ROW, NqCLID_RADIO, E_PROJECTION, -1, PROJECTION_LABELS, false, NqCAMGM_PROJECTION,
     K_PROJECTION, NqCAMA_Projection, NqCAMGM_PROJECTION},
    {&P3CAMERA::iscurrent, ROW, NqCLID_CHECKBOX, E_CURRENT, E_CURRENTTIP, nullptr, false, NqCAMGM_ISCURRENT, K_CURRENT,
     NqCAMA_IsCurrent, NqCAMGM_ISCURRENT},
    {&P3CAMERA::novertpersp, COLUMN, NqCLID_CHECKBOX, E_NOVPERSPECTIVE, E_NOVPERSPECTIVETIP, nullptr, false,
     NqCAMGM_NOVERTPERSP, K_INT, NqCAMA_NoVertPersp, NqCAMGM_NOVERTPERSP},
    {&P3CAMERA::flashcol, COLUMN, NqCLID_COLORGADGET, E_FLASHLIGHT, E_FLASHLIGHTTIP, NO_ALPHA, false, NqCAMGM_FLASHCOL,
     K_COLOR, NqCAMA_Flash, NqCAMGM_FLASHCOL},
    {&P3CAMERA::film, COLUMN, NqCLID_FLOATGADGET, E_SENSITIVITY, E_SENSITIVITYTIP, ABSOLUTE, true, NqCAMGM_FILM,
     K_FLOAT, NqCAMA_FilmSensitivity, NqCAMGM_FILM},
    {&P3CAMERA::position, COLUMN, NqCLID_VECTORGADGET, E_POSITION, E_POSITIONTIP, VECTOR_DISTANCE, false,
     NqCAMGM_POSITION, K_POINT, CAMP_POSITION, NqCAMGM_POSITION},
    {&P3CAMERA::aimpoint, COLUMN, NqCLID_VECTORGADGET, E_AIMPOINT, E_AIMPOINTTIP, nullptr, false, NqCAMGM_AIMPOINT,
     K_POINT, CAMP_DIRECTION, NqCAMGM_AIMPOINT},
    {&P3CAMERA::dof_focusingdistance, COLUMN, NqCLID_FLOATGADGET, E_FOCUS, E_FOCUSTIP, DISTANCE, true,
     NqCAMGM_FOCUSINGDISTANCE, K_FLOAT, NqCAMA_FocusingDistance, NqCAMGM_AIMPOINT},
    {&P3CAMERA::dof_focallength, COLUMN, NqCLID_FLOATGADGET, E_FOCALLENGTH, E_FOCALLENGTHTIP, FOCAL, true,
     NqCAMGM_FOCALLENGTH, K_FLOAT, NqCAMA_FocalLength, NqCAMGM_FOCALLENGTH},
    {&P3CAMERA::angle, COLUMN, NqCLID_FLOATGADGET, E_VIEWANGLE, E_VIEWANGLETIP, ANGLE, true, NqCAMGM_ANGLE, K_FLOAT,
     NqCAMA_Angle, NqCAMGM_SCALE},
    {&P3CAMERA::scale, COLUMN, NqCLID_FLOATGADGET, E_SCALE, E_SCALETIP, ABSOLUTE, true, NqCAMGM_SCALE, K_FLOAT,
     NqCAMA_Scale, NqCAMGM_SCALE},
    {&P3CAMERA::dof_fstop, COLUMN, NqCLID_FLOATGADGET, E_FSTOP, E_FSTOPTIP, ABSOLUTE, true, NqCAMGM_FSTOP, K_FLOAT,
     NqCAMA_Fstop, NqCAMGM_FSTOP},
    {&P3CAMERA::camtype, ASPECT, NqCLID_CYCLE, E_CAMERATYPE, E_CAMERATYPETIP, TYPE_LABELS, false, NqCAMGM_TYPE, K_TYPE,
     NqCAMA_AspectRatio, NqCAMGM_ASPECTRATIO},
    {&P3CAMERA::aspect, ASPECT, NqCLID_FLOATGADGET, E_ASPECTRATIO, E_ASPECTRATIOTIP, ABSOLUTE, true,
     NqCAMGM_ASPECTRATIO, K_FLOAT, NqCAMA_AspectRatio, NqCAMGM_ASPECTRATIO},
    {&P3CAMERA::film_w, ASPECT, NqCLID_FLOATGADGET, E_FILMWIDTH, E_FILMWIDTHTIP, DISTANCE, true, NqCAMGM_FILMW, K_FLOAT,
     NqCAMA_FilmWidth, NqCAMGM_FILMW},
    {&P3CAMERA::film_h, ASPECT, NqCLID_FLOATGADGET, E_FILMHEIGHT, E_FILMHEIGHTTIP, DISTANCE, true, NqCAMGM_FILMH,
     K_FLOAT, NqCAMA_FilmHeight, NqCAMGM_FILMH},
    {&P3CAMERA::safe_w, ASPECT, NqCLID_FLOATGADGET, E_SAFEWIDTH, E_SAFEWIDTHTIP, ABSOLUTE, true, NqCAMGM_SAFEW, K_FLOAT,
     NqCAMA_SafeWidth, NqCAMGM_SAFEW},
    {&P3CAMERA::safe_h, ASPECT, NqCLID_FLOATGADGET, E_SAFEHEIGHT, E_SAFEHEIGHTTIP, ABSOLUTE, true, NqCAMGM_SAFEH,
     K_FLOAT, NqCAMA_SafeHeight, NqCAMGM_SAFEH},
    {&P3CAMERA::flarename, EFFECTS, NqCLID_LISTLAYERCYCLE, E_LENSFLARE, E_LENSFLARETIP, ADD_NONE, true,
     NqCAMGM_FLARENAME, K_FLARE, NqCAMA_LensFlare, NqCAMGM_FLARENAME},
    {&P3CAMERA::dof_onoff, EFFECTS, NqCLID_CHECKBOX, E_DEPTHOFFIELD, E_DEPTHOFFIELDTIP, nullptr, false,
     NqCAMGM_DOFONOFF, K_INT, NqCAMA_DepthOfField, NqCAMGM_DOFONOFF},
};

const Field *field_of(int method)
{
    for (const Field &f : FIELDS)
        if (f.method == method) return &f;
    return nullptr;
}

bool is_float_field(const Field &f) { return f.clid == NqCLID_FLOATGADGET; }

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

void set_post_effects(P3CAMERA *d, NqOBJ *gadget, NqOBJ *layer)
{
    if (layer == d->efflayer) return;
    NqOBJ *old = d->efflayer;
    d->efflayer = nullptr;
    unfollow(old, gadget);
    d->efflayer = layer;
    follow(layer, gadget, 0);
    if (d->flarename) NqSetAttrs(d->flarename, NqWGA_UserData, layer, NqTAG_END);
}

// Lets go of the present model before another is given: a drag still open on the layer is
// closed, and the single camera (if the gadget follows one) is no longer followed.
void drop_model(P3CAMERA *d, NqOBJ *gadget)
{
    if (!d->singlemodel) p3::close_bracket(d->model, d->undo_active);
    if (!d->singlemodel || !d->model) return;
    NqOBJ *camera = d->model;
    d->model = nullptr;
    unfollow(camera, gadget);
}

// ---- set ----

void set_unit_converter(P3CAMERA *d, void *converter)
{
    if (d->position) NqSetAttrs(d->position, NqVCGA_UnitConverter, converter, NqTAG_END);
    if (d->aimpoint) NqSetAttrs(d->aimpoint, NqVCGA_UnitConverter, converter, NqTAG_END);
    for (const Field &f : FIELDS)
        if (is_float_field(f) && d->*f.slot) NqSetAttrs(d->*f.slot, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (d->flashcol) NqSetAttrs(d->flashcol, NqCOLGDA_UnitConverter, converter, NqTAG_END);
}

// The widgets that lie in the window itself, and the frames, follow a new window; the widgets
// inside the frames stay in their frames.
void reparent(P3CAMERA *d)
{
    for (const Field &f : FIELDS)
        if (f.place == ROW || f.place == COLUMN) p3::reparent(d->*f.slot, d->window);
    p3::reparent(d->frame0, d->window);
    p3::reparent(d->frame1, d->window);
}

void *camera_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    P3CAMERA *d = idata(cl, obj);
    void *result = nullptr;
    auto pass_on = [&](NqTAG *t) {
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    };
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqCAMGA_SingleModel:
            drop_model(d, obj);
            d->model = (NqOBJ *)t->value;
            d->singlemodel = 1;
            follow(d->model, obj, NqMF_SYNC);
            break;
        case NqCAMGA_HideCurrentGadget:
        case NqCAMGA_HideAspect: break; // read at creation only
        case NqCAMGA_NotifyObject: d->notify_obj = (NqOBJ *)t->value; break;
        case NqCAMGA_NotifyMethod: d->notify_mth = (NqINT)NqWordToInt(t->value); break;
        case NqWGA_Model:
            if (d->singlemodel || (NqOBJ *)t->value != d->model) drop_model(d, obj);
            d->model = (NqOBJ *)t->value;
            d->singlemodel = 0;
            pass_on(t);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            reparent(d);
            pass_on(t);
            break;
        case NqPRPGADA_UnitConverter:
            set_unit_converter(d, t->value);
            pass_on(t);
            break;
        case NqPRPGADA_PostEffects:
            set_post_effects(d, obj, (NqOBJ *)t->value);
            pass_on(t);
            break;
        default: pass_on(t); break;
        }
    }
    return result;
}

// ---- create ----

// A packer inserted into `into` with the pack flags; NULL when it cannot be made or inserted
// (nothing is left behind).
NqOBJ *add_packer(NqOBJ *into, NqINT orientation, NqINT flags, NqOBJ *frame)
{
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation),
                                            frame ? (NqINT)NqGMA_Frame : (NqINT)NqTAG_IGNORE, frame, NqTAG_END);
    if (!packer) return nullptr;
    if (!NqSendMsg(into, NqGMM_INSERT, NqGMA_Slave, packer, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN), NqPA_PackFlags,
                   NqIntToWord(flags), NqTAG_END)) {
        NqObjectDelete(packer);
        return nullptr;
    }
    return packer;
}

// A titled frame in the window with its inner packer in `into`; the inner packer, or NULL.
NqOBJ *add_frame(P3CAMERA *d, NqOBJ *P3CAMERA::*slot, int title)
{
    d->*slot = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text,
                                       NqClassRegText(&camera_reg, title), NqWGA_HelpURL, HELP, NqTAG_END);
    if (!(d->*slot)) return nullptr;
    return add_packer(d->packer, NqPAOF_VERTICAL, NqPAPF_FILLX | NqPAPF_FILLY, d->*slot);
}

bool create_widgets(NqOBJ *o, P3CAMERA *d, bool hide_current, bool hide_aspect)
{
    PROJECTION_LABELS[0].value = projection_labels.slots;
    TYPE_LABELS[0].value = type_labels.slots;
    NqOBJ *row = add_packer(d->packer, NqPAOF_HORIZONTAL, 0, nullptr);
    NqOBJ *column = row ? add_packer(d->packer, NqPAOF_VERTICAL, NqPAPF_FILLX | NqPAPF_FILLY, nullptr) : nullptr;
    if (!column) return false;
    NqOBJ *aspect = nullptr, *effects = nullptr;
    for (const Field &f : FIELDS) {
        if (f.slot == &P3CAMERA::iscurrent && hide_current) continue;
        if (f.place == ASPECT && hide_aspect) continue;
        if (f.place == ASPECT && !aspect && !(aspect = add_frame(d, &P3CAMERA::frame0, E_IMAGEASPECT))) return false;
        if (f.place == EFFECTS && !effects && !(effects = add_frame(d, &P3CAMERA::frame1, E_EFFECTS))) return false;
        NqOBJ *packer = f.place == ROW ? row : f.place == COLUMN ? column : f.place == ASPECT ? aspect : effects;
        NqOBJ *parent = f.place == ASPECT ? d->frame0 : f.place == EFFECTS ? d->frame1 : d->window;
        d->*f.slot = p3::add_widget(o, parent, packer,
                                    {f.clid, NqClassRegText(&camera_reg, f.text),
                                     f.tip >= 0 ? NqClassRegText(&camera_reg, f.tip) : nullptr, HELP, f.method, f.extra,
                                     f.fillx ? NqPAPF_FILLX : 0});
        if (!(d->*f.slot)) return false;
    }
    return true;
}

void *camera_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG hidden[] = {{NqLEVELPROPGA_HideBoolean, NqIntToWord(TRUE)},
                      {NqLEVELPROPGA_HideSimulation, NqIntToWord(TRUE)},
                      {NqTAG_MORE, p3}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, hidden);
    if (!o) return NULL;
    P3CAMERA *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    NqBOOL hide_current = FALSE, hide_aspect = FALSE;
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqCAMGA_HideCurrentGadget, &hide_current,
              (NqINT)sizeof(hide_current), NqCAMGA_HideAspect, &hide_aspect, (NqINT)sizeof(hide_aspect), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->packer, NqTAG_END);
    if (!d->packer || !create_widgets(o, d, hide_current, hide_aspect)) {
        p3::fail_creation(o);
        return NULL;
    }
    camera_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

// ---- delete ----

void *camera_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    P3CAMERA *d = idata(cl, obj);
    NqOBJ *layer = d->efflayer;
    d->efflayer = nullptr;
    unfollow(layer, obj);
    drop_model(d, obj);
    set_unit_converter(d, nullptr);
    for (const Field &f : FIELDS) p3::unmap_widget(d->*f.slot, obj, f.method);
    if (d->flarename) NqSetAttrs(d->flarename, NqWGA_UserData, NULL, NqTAG_END);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// ---- refresh ----

NqINT preset_of(NqFLOAT aspect)
{
    for (NqINT i = 0; i < NqCAMTYPE_CUSTOM; i++)
        if (std::fabs(aspect - PRESETS[i]) < 1e-8) return i;
    return NqCAMTYPE_CUSTOM;
}

void show_aspect_type(P3CAMERA *d, NqFLOAT aspect)
{
    if (d->camtype)
        NqSetAttrs(d->camtype, NqMXGA_Active, NqIntToWord(preset_of(aspect)), NqGA_Conflict, NqIntToWord(0), NqTAG_END);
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

// The angle and focal length belong to the perspective projection, the scale to the
// orthographic one; an unknown projection (-1, the selection disagrees) disables all three.
void enable_by_projection(P3CAMERA *d, NqINT proj)
{
    disable(d->angle, proj != NqCAMP_PERSPECTIVE);
    disable(d->dof_focallength, proj != NqCAMP_PERSPECTIVE);
    disable(d->scale, proj != NqCAMP_ORTHOGRAPHIC);
}

void refresh_selection(P3CAMERA *d, NqOBJ *list)
{
    NqINT count = 0;
    NqGetAttrs(list, NqSLIA_Count, &count, NqTAG_END);
    NqOWuSetVectorGad(list, d->position, NqCAMA_Position);
    NqOWuSetVectorGad(list, d->aimpoint, NqCAMA_Direction);
    disable(d->angle, false);
    NqOWuSetFloatGad(list, d->angle, NqCAMA_Angle);
    NqOWuSetFloatGad(list, d->scale, NqCAMA_Scale);
    NqOWuSetFloatGad(list, d->film, NqCAMA_FilmSensitivity);
    NqOWuSetIntGad(list, d->dof_onoff, NqCAMA_DepthOfField, NqGCBA_Checked);
    NqOWuSetStringGad(list, d->flarename, NqCAMA_LensFlare, NqLLCA_ActiveByLabel);
    NqOWuSetIntGad(list, d->projection, NqCAMA_Projection, NqMXGA_Active);
    const NqINT proj = widget_int(d->projection, NqGA_Conflict) ? -1 : widget_int(d->projection, NqMXGA_Active);
    enable_by_projection(d, proj);
    NqOWuSetFloatGad(list, d->dof_focallength, NqCAMA_FocalLength);
    NqOWuSetFloatGad(list, d->dof_fstop, NqCAMA_Fstop);
    NqOWuSetFloatGad(list, d->dof_focusingdistance, NqCAMA_FocusingDistance);
    if (d->iscurrent) {
        disable(d->iscurrent, count > 1);
        NqOWuSetIntGad(list, d->iscurrent, NqCAMA_IsCurrent, NqGCBA_Checked);
    }
    NqOWuSetIntGad(list, d->novertpersp, NqCAMA_NoVertPersp, NqGCBA_Checked);
    NqOWuSetColor3Gad(list, d->flashcol, NqCAMA_Flash);
    if (d->aspect) {
        NqOWuSetFloatGad(list, d->aspect, NqCAMA_AspectRatio);
        if (widget_int(d->aspect, NqGA_Conflict)) {
            if (d->camtype)
                NqSetAttrs(d->camtype, NqGA_Conflict, NqIntToWord(1), NqMXGA_Active, NqIntToWord(NqCAMTYPE_CUSTOM),
                           NqTAG_END);
        } else {
            NqFLOAT aspect = 0;
            NqGetAttrs(d->aspect, NqFLGA_Float, &aspect, NqTAG_END);
            show_aspect_type(d, aspect);
        }
    }
    NqOWuSetFloatGad(list, d->film_w, NqCAMA_FilmWidth);
    NqOWuSetFloatGad(list, d->film_h, NqCAMA_FilmHeight);
    NqOWuSetFloatGad(list, d->safe_w, NqCAMA_SafeWidth);
    NqOWuSetFloatGad(list, d->safe_h, NqCAMA_SafeHeight);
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

void show_float(NqOBJ *widget, NqOBJ *camera, NqINT attribute)
{
    if (!widget) return;
    NqFLOAT v = camera_float(camera, attribute);
    NqSetAttrs(widget, NqFLGA_Float, &v, NqTAG_END);
}

void show_int(NqOBJ *widget, NqINT tag, NqINT value)
{
    if (widget) NqSetAttrs(widget, tag, NqIntToWord(value), NqTAG_END);
}

void refresh_camera(P3CAMERA *d, NqOBJ *camera)
{
    for (NqOBJ *P3CAMERA::*slot : {&P3CAMERA::position, &P3CAMERA::aimpoint}) {
        NqVECTOR v = {0, 0, 0};
        NqGetAttrs(camera, slot == &P3CAMERA::position ? NqCAMA_Position : NqCAMA_Direction, &v, NqTAG_END);
        if (d->*slot) NqSetAttrs(d->*slot, NqVCGA_Vector, &v, NqTAG_END);
    }
    show_float(d->angle, camera, NqCAMA_Angle);
    show_float(d->scale, camera, NqCAMA_Scale);
    show_int(d->dof_onoff, NqGCBA_Checked, camera_int(camera, NqCAMA_DepthOfField));
    if (d->flarename) {
        // The camera's effect is shown; it is marked when the list does not hold it.
        const char *name = nullptr;
        NqGetAttrs(camera, NqCAMA_LensFlare, &name, NqTAG_END);
        std::string wanted = name ? name : "";
        NqSetAttrs(d->flarename, NqLLCA_ActiveByLabel, wanted.empty() ? nullptr : wanted.c_str(), NqTAG_END);
        const char *shown = nullptr;
        NqGetAttrs(d->flarename, NqLLCA_ActiveByLabel, &shown, NqTAG_END);
        show_int(d->flarename, NqGA_Conflict, wanted != (shown ? shown : ""));
    }
    const NqINT proj = camera_int(camera, NqCAMA_Projection);
    show_int(d->projection, NqMXGA_Active, proj);
    show_float(d->dof_focallength, camera, NqCAMA_FocalLength);
    show_float(d->dof_fstop, camera, NqCAMA_Fstop);
    show_float(d->dof_focusingdistance, camera, NqCAMA_FocusingDistance);
    const NqFLOAT aspect = camera_float(camera, NqCAMA_AspectRatio);
    show_float(d->aspect, camera, NqCAMA_AspectRatio);
    show_float(d->film_w, camera, NqCAMA_FilmWidth);
    show_float(d->film_h, camera, NqCAMA_FilmHeight);
    show_float(d->safe_w, camera, NqCAMA_SafeWidth);
    show_float(d->safe_h, camera, NqCAMA_SafeHeight);
    if (d->flashcol) {
        NqFLOATCOLOR3 flash = {0, 0, 0};
        NqGetAttrs(camera, NqCAMA_Flash, &flash, NqTAG_END);
        NqSetAttrs(d->flashcol, NqCOLGADA_Color, &flash, NqTAG_END);
    }
    show_float(d->film, camera, NqCAMA_FilmSensitivity);
    disable(d->angle, proj == NqCAMP_ORTHOGRAPHIC);
    disable(d->dof_focallength, proj == NqCAMP_ORTHOGRAPHIC);
    disable(d->scale, proj != NqCAMP_ORTHOGRAPHIC);
    show_int(d->iscurrent, NqGCBA_Checked, camera_int(camera, NqCAMA_IsCurrent));
    show_aspect_type(d, aspect);
    if (d->novertpersp) {
        show_int(d->novertpersp, NqGCBA_Checked, camera_int(camera, NqCAMA_NoVertPersp));
        disable(d->novertpersp, proj == NqCAMP_ORTHOGRAPHIC);
    }
}

void *camera_doupdate(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    P3CAMERA *d = idata(cl, obj);
    if (!d->singlemodel) {
        if (p3) refresh_selection(d, (NqOBJ *)p3);
    } else if (d->needs_singlemodel_update) {
        // Only the refresh the gadget queued itself reads the camera.
        d->needs_singlemodel_update = 0;
        if (d->model) refresh_camera(d, d->model);
    }
    return NqDoSuperA3(cl, obj, NqPRPGADM_DOUPDATE, p1, p2, p3);
}

// A change of the followed camera (or of the post-effects layer) in single-camera mode: one
// refresh is queued for the idle pass, however many changes come before it runs. Without a
// camera there is nothing to show.
void *camera_update(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    P3CAMERA *d = idata(cl, obj);
    if (!d->singlemodel) return NqDoSuperA3(cl, obj, NqRM_UPDATE, NULL, NULL, p3);
    if (!d->needs_singlemodel_update && d->model) {
        d->needs_singlemodel_update = 1;
        NqAppDoMsgAWhenIdle(camera_reg.app, obj, NqPRPGADM_DOUPDATE, NULL);
    }
    return obj;
}

// A model that lets the gadget go tells it with its own address in p3. The gadget forgets that
// model and keeps the message: its life is its owner's, and the reference the model took at
// ADDDEPENDENT is not one the gadget can lose.
void *camera_unref(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    P3CAMERA *d = idata(cl, obj);
    if (p3 && p3 == d->efflayer) {
        d->efflayer = nullptr;
        if (d->flarename) NqSetAttrs(d->flarename, NqWGA_UserData, NULL, NqTAG_END);
        return obj;
    }
    if (p3 && d->singlemodel && p3 == d->model) {
        d->model = nullptr;
        return obj;
    }
    return NqDoSuperA3(cl, obj, NqRM_UNREF, p1, p2, p3);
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

void write_point(NqOBJ *model, NqINT point, void *value)
{
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_SETPOINT), NqOLAYA_PMsg2, value,
              NqOLAYA_PMsg, NqIntToWord(point), NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

// The selection-mode write of one widget event; answers what the handler answers.
void *write_selection(NqOBJ *obj, P3CAMERA *d, const Field &f, NqINT event, void *value)
{
    NqOBJ *model = d->model;
    switch (f.kind) {
    case K_POINT:
        // The field opens no bracket of its own; the guard's bracket keeps one drag one undo
        // step of the layer, and a press or a release without a move writes nothing.
        if (model)
            p3::guarded_write(model, event, d->undo_active, NqWGK_VECTOR, value,
                              [&] { write_point(model, f.attribute, value); });
        break;
    case K_FLOAT:
        p3::guarded_write(model, event, d->undo_active, NqWGK_FLOAT, value, [&] {
            if (model) NqOWuSetFloat(model, f.attribute, (const NqFLOATGVAL *)value);
        });
        break;
    case K_TYPE: {
        if (d->camtype) NqSetAttrs(d->camtype, NqGA_Conflict, NqIntToWord(0), NqTAG_END);
        const NqINT preset = NqWordToInt(value);
        if (preset < 0 || preset >= NqCAMTYPE_CUSTOM) return NqIntToWord(1);
        const NqFLOATGVAL rec = {PRESETS[preset], FALSE};
        p3::chosen_write(model, NqIntToWord(event), [&] {
            if (model) NqOWuSetFloat(model, f.attribute, &rec);
        });
        break;
    }
    case K_COLOR:
        if (model) NqOWuSetColor3(model, f.attribute, (const NqFLOATCOLOR3 *)value);
        break;
    case K_FLARE: {
        const char *name = nullptr;
        NqGetAttrs(d->flarename, NqLLCA_ActiveByLabel, &name, NqTAG_END);
        p3::chosen_write(model, NqIntToWord(event), [&] {
            if (model) NqOWuSetString(model, f.attribute, name);
        });
        break;
    }
    case K_CURRENT:
        p3::chosen_write(model, NqIntToWord(event), [&] {
            if (model) write_current(model, NqWordToInt(value));
        });
        break;
    case K_PROJECTION:
    case K_INT:
        p3::chosen_write(model, NqIntToWord(event), [&] {
            if (model) NqOWuSetInt(model, f.attribute, NqWordToInt(value));
        });
        break;
    }
    if (f.kind == K_PROJECTION) disable(d->angle, NqWordToInt(value) == NqCAMP_ORTHOGRAPHIC);
    return obj;
}

// The single-camera write: the one camera is set directly. A float record that is relative
// moves the camera's value by its amount, as the selection's write does.
void write_camera(P3CAMERA *d, const Field &f, void *value)
{
    NqOBJ *camera = d->model;
    if (!camera) return;
    switch (f.kind) {
    case K_POINT: NqSendMsgA3(camera, NqPRIMM_SETPOINT, NqIntToWord(f.attribute), NULL, value); break;
    case K_FLOAT: {
        const NqFLOATGVAL *rec = (const NqFLOATGVAL *)value;
        if (!rec) break;
        NqFLOAT v = rec->relative ? camera_float(camera, f.attribute) + rec->f : rec->f;
        NqSetAttrs(camera, f.attribute, &v, NqTAG_END);
        break;
    }
    case K_TYPE: {
        NqFLOAT v = PRESETS[NqWordToInt(value)];
        NqSetAttrs(camera, f.attribute, &v, NqTAG_END);
        break;
    }
    case K_COLOR:
        if (value) NqSetAttrs(camera, f.attribute, value, NqTAG_END);
        break;
    case K_FLARE:
    case K_CURRENT:
    case K_PROJECTION:
    case K_INT: NqSetAttrs(camera, f.attribute, value, NqTAG_END); break;
    }
}

void *edit_single(NqOBJ *obj, P3CAMERA *d, const Field &f, NqINT event, void *value)
{
    if (f.kind == K_TYPE) {
        if (d->camtype) NqSetAttrs(d->camtype, NqGA_Conflict, NqIntToWord(0), NqTAG_END);
        const NqINT preset = NqWordToInt(value);
        if (preset < 0 || preset >= NqCAMTYPE_CUSTOM) return NqIntToWord(1);
    }
    if (f.kind == K_FLARE) {
        const char *name = nullptr;
        NqGetAttrs(d->flarename, NqLLCA_ActiveByLabel, &name, NqTAG_END);
        value = (void *)name;
    }
    write_camera(d, f, value);
    if (f.kind == K_PROJECTION) disable(d->novertpersp, NqWordToInt(value) == NqCAMP_ORTHOGRAPHIC);
    if (d->notify_obj) NqSendMsgA3(d->notify_obj, d->notify_mth, NqIntToWord(f.announced), NqIntToWord(event), value);
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(f.announced), NULL, value);
    if (f.kind == K_PROJECTION) disable(d->angle, NqWordToInt(value) == NqCAMP_ORTHOGRAPHIC);
    return obj;
}

void *camera_edit(NqCLASS *cl, NqOBJ *obj, const Field &f, void *p1, void *p3)
{
    P3CAMERA *d = idata(cl, obj);
    const NqINT event = NqWordToInt(p1);
    return d->singlemodel ? edit_single(obj, d, f, event, p3) : write_selection(obj, d, f, event, p3);
}

// ---- dispatcher ----

bool needs_update(NqINT tag)
{
    static const NqINT TAGS[] = {NqCAMA_Position,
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
                                 NqPRIMM_TRANSFORM,
                                 NqPRIMM_SETPOINT};
    if (tag == 0) return true;
    for (NqINT t : TAGS)
        if (t == tag) return true;
    return false;
}

void *camera_realize(NqCLASS *cl, NqOBJ *obj)
{
    NqDoSuperA3(cl, obj, NqWGM_REALIZE, NULL, NULL, NULL);
    P3CAMERA *d = idata(cl, obj);
    for (NqOBJ *w : {d->flashcol, d->frame0, d->frame1})
        if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
    return NqIntToWord(1);
}

void *camera_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return camera_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: return camera_delete(cl, obj, p1, p2, p3);
    case NqRM_SET: return camera_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_UPDATE: return camera_update(cl, obj, p3);
    case NqRM_UNREF: return camera_unref(cl, obj, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            projection_labels.clear();
            type_labels.clear();
            NqClassRegFree(&camera_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE: return camera_realize(cl, obj);
    case NqPRPGADM_NEEDSUPDATE:
        if (needs_update(NqWordToInt(p3))) return NqIntToWord(TRUE);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_DOUPDATE: return camera_doupdate(cl, obj, p1, p2, p3);
    default:
        if (const Field *f = field_of(method)) return camera_edit(cl, obj, *f, p1, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterCameraPropGadgetClass(NqAPP *app)
{
    if (camera_reg.cl) return TRUE; // registered and installed before: nothing is sent twice
    if (!NqRegisterWindowClass(app) || !NqRegisterLevelGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, CLASS_ID, camera_dispatch, (int)sizeof(P3CAMERA),
                                                   CLASS_NAME, locale, E_COUNT);
    if (!NqClassRegister(app, &def, &camera_reg)) return FALSE;
    projection_labels.fill(camera_reg);
    type_labels.fill(camera_reg);
    // Bound only once the class exists, so the root never creates a class that is missing.
    p3::install(CLASS_ID, NqCLID_CAMERA, NqPRPGADT_SPECIFIC);
    return TRUE;
}
