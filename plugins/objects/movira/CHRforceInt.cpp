// The force interactor (2050): two clicks make one Force, in one undo step; and its control-bar
// gadget (2057).
#include "plugins/objects/movira/CHRforceInt.h"

#include <math.h>

#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "selgad/s3cgad.h"

namespace {

using namespace chrono::chr;

// One interactor's data. The first four values are attributes the user sets, and they last from
// one force to the next. The point and the count belong to the click sequence and have no
// attribute.
struct Data {
    NqINT mode, align, frame;
    NqFLOAT modulus;
    NqVECTOR point; // the point of application, from the first click
    NqINT expected; // the clicks still expected
};

// A force, both frames on the body, modulus 0.1. The count must start at 2, or the first click
// would not be taken as the point of application.
const Data defaults = {0, 0, 0, 0.1, {0, 0, 0}, 2};

// The ranges equal those of the Force object's own Mode, Align and Frame, so make_force can pass
// the values on unchanged.
const NqTAGNAME force_ia_attrs[] = {
    NqField("Mode", ChFORCEINTA_Mode, NqTID_INTEGER, NqIN(Data, mode)).range(0, 1),
    NqField("Align", ChFORCEINTA_Align, NqTID_INTEGER, NqIN(Data, align)).range(0, 1),
    NqField("Frame", ChFORCEINTA_Frame, NqTID_INTEGER, NqIN(Data, frame)).range(0, 1),
    NqField("Modulus", ChFORCEINTA_Modulus, NqTID_FLOAT, NqIN(Data, modulus)),
    NqTAGNAME{},
};
const NqATTRCLASS force_ia_class = {force_ia_attrs, &defaults, "CHRforceInt", nullptr, nullptr, nullptr};
NqCLASSREG force_ia_reg;

// Valid for an interactor only. The dispatcher deals with the class object before it calls this.
Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// Picks the prompt from the count: 1 means the point is known and the direction is wanted, any
// other value asks for the point. It therefore has to run after the count has changed.
void update_status(NqOBJ *ia, const Data &d)
{
    const bool second = d.expected == 1;
    if (d.mode == 0)
        status(ia, second ? "Enter direction of force" : "Create a force acting on a body: enter application point");
    else if (d.mode == 1)
        status(ia,
               second ? "Enter direction of torque axis" : "Create a torque acting on a body: enter application point");
}

// The Force from the first click's point towards `to`, under the selected Body or where the
// layer puts new objects.
void make_force(NqOBJ *ia, const Data &d, const NqVECTOR &to)
{
    // Without a layer there is nowhere to put the Force, so nothing is created.
    NqOBJ *layer = ia_layer(ia);
    if (!layer) return;
    // The vector from the first click to the second, brought to length 1 below. From (0,0,0) to
    // (3,4,0) the length is 5 and the direction (0.6, 0.8, 0).
    double dir[3] = {to.r - d.point.r, to.s - d.point.s, to.t - d.point.t};
    const double len = sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // Keeps a zero length from being divided by, and sends an infinite or NaN length to the world
    // X fallback too.
    if (len > 0 && isfinite(len)) {
        for (double &c : dir) c /= len;
    } else {
        dir[0] = 1, dir[1] = 0, dir[2] = 0; // one point twice: along world X
    }
    NqOBJ *force = (NqOBJ *)NqObjectCreate(ChCLID_FORCE, NqTAG_END);
    if (!force) return;
    NqSendMsgA(force, NqPRIMM_NORMALIZESPACE, NULL);
    // Lives until the function returns, so the insertion and the attributes set after it fall into
    // the same edit. It starts after the creation, so a failed creation opens none.
    ChIaEdit edit(layer);
    NqOBJ *selected = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
    // Only the first selected object counts. If it is a Body the Force goes under it; any other
    // kind, or no selection, sends it to the layer.
    const bool placed = selected && NqObjectIsOfKind(selected, ChCLID_BODY)
                            ? NqSendMsgA3(selected, NqPRIMM_INSERT, selected, NULL, force) != NULL
                            : NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, force) != NULL;
    // A Force that was not inserted has no parent to own it and must be deleted here.
    if (!placed) {
        NqObjectDelete(force);
        return;
    }
    // A vector attribute is read as three doubles through a pointer, so the clicked point is
    // copied into such an array first.
    double at[3] = {d.point.r, d.point.s, d.point.t};
    NqFLOAT modulus = d.modulus;
    // Set after the insertion, when the Force has its place under a parent. The Force's frame
    // setter restores the absolute point, so changing Frame does not move it away from the first
    // click.
    NqSetAttrs(force, ChFORCEA_Point, at, ChFORCEA_Mode, NqIntToWord(d.mode), ChFORCEA_Align, NqIntToWord(d.align),
               ChFORCEA_Frame, NqIntToWord(d.frame), ChFORCEA_Modulus, &modulus, ChFORCEA_Dir, dir, NqTAG_END);
    // Again, now that the frames are known.
    NqSetAttrs(force, ChFORCEA_Dir, dir, NqTAG_END);
    NqSendMsg(layer, NqMM_CHANGED, ChFORCEA_Point, NULL, NqTAG_END);
}

// Handles one click. The first stores the point and passes the click to the base class; the second
// makes the Force and accepts. Returns NULL only when the base class refuses the first click.
void *enter(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    Data *d = data_of(cl, obj);
    NqHeld held(obj);
    d->expected--;
    if (d->expected == 1) {
        if (p3) d->point = *(const NqVECTOR *)p3;
        update_status(obj, *d);
        if (!NqDoSuperA3(cl, obj, NqIAM_ENTER, NULL, NULL, p3)) {
            // Takes the refused click back, from 1 to 2, so the next one is again the first. The
            // held check comes before it because `d` lies inside the object.
            if (!held.deleted()) d->expected++;
            return NULL;
        }
    } else if (d->expected == 0) {
        // A second click without a position reuses the first point, which gives length 0 and so
        // the world X direction.
        make_force(obj, *d, p3 ? *(const NqVECTOR *)p3 : d->point);
        if (held.deleted()) return NqIntToWord(1);
        // Goes through the dispatcher, whose accept case sets the count back to 2 and renews the
        // prompt.
        NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    }
    if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

// The order of the checks matters: creation, then attributes, then the class object, which has no
// Data, and only then the messages that read an interactor's Data.
void *force_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"force"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &force_ia_class);
        // Sent once the object exists with its attributes, since the prompt depends on the mode.
        if (o) NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &force_ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&force_ia_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqIAM_UPDATESTATUS: update_status(obj, *d); return NqIntToWord(1);
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, NULL, NULL, p3); return NqIntToWord(1);
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: {
        // The next two clicks make the next force.
        d->expected = 2;
        void *up = NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        return up;
    }
    case NqIAM_CANCEL:
    case NqIAM_REFRESH:
        // A refresh shares the base call but must leave the count alone, or redrawing would lose
        // the first click.
        if (method == NqIAM_CANCEL) d->expected = 2;
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        if (held.deleted()) return NqIntToWord(1);
        NqINT entered = 0;
        NqGetAttrs(obj, NqIA2PA_Count, &entered, NqTAG_END);
        // Recounts from the points the base class still holds: one left gives 1 expected, none
        // gives 2.
        d->expected = 2 - entered;
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

// The gadget: force or torque, the frames of the point and of the direction, the modulus.
enum {
    T_TYPE,
    T_TYPETIP,
    T_FORCE,
    T_TORQUE,
    T_FRAME,
    T_FRAMETIP,
    T_BODY,
    T_WORLD,
    T_ALIGN,
    T_ALIGNTIP,
    T_MODULUS,
    T_COUNT
};

// Rows stand in the order of the T_ names, which index them. A row added in the middle needs its
// name at the same place.
NqLOCALE texts[T_COUNT] = {
    {(char *)"ForceType", (char *)"force type", 0},
    {(char *)"ForceTypeTip", (char *)"you can choose either a force or a torque acting on an axis", 0},
    {(char *)"Force", (char *)"force", 0},
    {(char *)"Torque", (char *)"torque", 0},
    {(char *)"Frame", (char *)"frame", 0},
    {(char *)"FrameTip", (char *)"choose if the force will stick to the body or to the world", 0},
    {(char *)"Body", (char *)"body ", 0},
    {(char *)"World", (char *)"world", 0},
    {(char *)"Align", (char *)"align", 0},
    {(char *)"AlignTip", (char *)"choose if the force will rotate together with the body or not", 0},
    {(char *)"Strength", (char *)"strenght", 0},
};

// The position is the attribute's value, as on the property page: 0 force, 1 torque.
const int type_labels[] = {T_FORCE, T_TORQUE};
const int frame_labels[] = {T_BODY, T_WORLD};

// Each widget shows and sets the same interactor attribute. The panel below states their number,
// 4, separately.
const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::CYCLE, T_TYPE, T_TYPETIP, ChFORCETOOLGADM_MODE, ChFORCEINTA_Mode, 0)
        .sets(ChFORCEINTA_Mode)
        .labelled(type_labels, 2),
    s3cgad::widget(s3cgad::Kind::CYCLE, T_FRAME, T_FRAMETIP, ChFORCETOOLGADM_FRAME, ChFORCEINTA_Frame, 0)
        .sets(ChFORCEINTA_Frame)
        .labelled(frame_labels, 2),
    s3cgad::widget(s3cgad::Kind::CYCLE, T_ALIGN, T_ALIGNTIP, ChFORCETOOLGADM_ALIGN, ChFORCEINTA_Align, 0)
        .sets(ChFORCEINTA_Align)
        .labelled(frame_labels, 2),
    s3cgad::widget(s3cgad::Kind::FLOAT, T_MODULUS, -1, ChFORCETOOLGADM_MODULUS, ChFORCEINTA_Modulus, 0)
        .sets(ChFORCEINTA_Modulus),
};

s3cgad::Panel panel = {0, "CHRforceToolGad", "movira", nullptr, nullptr, texts, T_COUNT, widgets, 4, 1, 0, 0};

// Fills the leading members by position and the others by name. Naming ChCLID_FORCEINT ties this
// control to the interactor above.
s3cgad::Control make_control()
{
    s3cgad::Control c = {ChCLID_FORCETOOLGAD, "CHRforceToolGad", "movira", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = ChCLID_FORCEINT;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int ChrRegisterForceInteractorClass(NqAPP *app)
{
    // Already registered: a repeated call succeeds without registering again.
    if (force_ia_reg.cl) return 1;
    // The interactor's base class must exist before it can be derived from, and the Force class
    // before make_force can create one.
    if (!NqRegisterIa2PClass(app) || !ChrRegisterForceClass(app)) return 0;
    static const NqCLASSDEF def = {
        NqCLID_IA2P, ChCLID_FORCEINT, force_ia_dispatch, (int)sizeof(Data), "CHRforceInt", "movira", NULL,
        0,           class_tags,      "Nordquil"};
    return NqClassRegister(app, &def, &force_ia_reg) == 1;
}

int ChrRegisterForceToolGadgetClass(NqAPP *app)
{
    // The base gadget class comes first; if it fails, the control is not registered.
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &control);
}
