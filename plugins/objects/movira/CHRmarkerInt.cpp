// The Marker interactor (2031): one accepted click places one Marker, in one undo step; and its
// empty control-bar gadget (2064).
#include "plugins/objects/movira/CHRmarkerInt.h"

#include "movira_select/chselect.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "selgad/s3cgad.h"

namespace {

using namespace chrono::chr;

// The interactor's own part of each object. The attribute table addresses it by member offset and
// the class definition reserves sizeof(Data), so new members belong here and in defaults.
struct Data {
    NqVECTOR point;
    NqINT option;
};

const Data defaults = {{0, 0, 0}, 0};

// Setting the Point attribute acts as a click there: the point is sent on as NqIAM_ENTER. Other
// reasons for the call, and sets that leave Point out, do nothing.
void point_set(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET || !NqTagFind(ChMARKERINTA_Point, taken)) return;
    // Copied to the stack because entering can delete the interactor, and its instance data with
    // it.
    NqVECTOR p = ((Data *)NqCL_IADDR(cl, obj))->point;
    NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &p);
}

const NqTAGNAME marker_ia_attrs[] = {
    NqField("Point", ChMARKERINTA_Point, NqTID_VECTOR, NqIN(Data, point)),
    NqField("Option", ChMARKERINTA_Option, NqTID_INTEGER, NqIN(Data, option)),
    NqTAGNAME{},
};
const NqATTRCLASS marker_ia_class = {marker_ia_attrs, &defaults, "CHRmarkerInt", nullptr, point_set, nullptr};
NqCLASSREG marker_ia_reg;

// The new Marker at the snapped point: under the selected Body, or the Body holding the
// selected object; else where the layer puts new objects. Its identifier is above every one
// the scene holds.
void place_marker(NqOBJ *ia)
{
    NqOBJ *layer = ia_layer(ia);
    if (!layer) return;
    double at[3];
    snapped_point(ia, at);
    NqOBJ *marker = (NqOBJ *)NqObjectCreate(ChCLID_MARKER, NqTAG_END);
    if (!marker) return;
    NqSendMsgA(marker, NqPRIMM_NORMALIZESPACE, NULL);
    NqSetAttrs(marker, ChMARKERA_MarkerID, NqIntToWord(chrono::ChNewIdentifierNqD()), NqTAG_END);
    // Opened only once a Marker exists, so the early returns above start no edit. It lasts to the
    // end of the function and so spans the insertion, the placement and the change notice.
    ChIaEdit edit(layer);
    NqOBJ *selected = (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL);
    // A selected Body is used itself, a selected shape leads to the Body above it, and no
    // selection gives null, which sends the insertion to the layer.
    NqOBJ *body = selected && NqObjectIsOfKind(selected, ChCLID_BODY) ? selected
                  : selected                                          ? HI_GetParNqD(selected, ChCLID_BODY, nullptr)
                                                                      : nullptr;
    const bool placed = body ? NqSendMsgA3(body, NqPRIMM_INSERT, body, NULL, marker) != NULL
                             : NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, marker) != NULL;
    // A Marker that found no parent is still owned here and has to be deleted.
    if (!placed) {
        NqObjectDelete(marker);
        return;
    }
    // Set after the insertion, because what an absolute position means for the Marker's own matrix
    // depends on its parent.
    NqSetAttrs(marker, ChMARKERA_AbsPos, at, NqTAG_END);
    NqSendMsg(layer, NqMM_CHANGED, ChMARKERA_AbsPos, NULL, NqTAG_END);
}

// The superclass decides first: if it refuses the click, NULL is returned and nothing is placed.
void *enter(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    // Placing and accepting both send messages that may delete the interactor, so each is followed
    // by a check before obj is used again.
    NqHeld held(obj);
    place_marker(obj);
    if (held.deleted()) return NqIntToWord(1);
    // Accepting straight away is what limits the command to one Marker per click.
    NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

void *marker_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // Puts the name ahead of the caller's tags, which stay reachable through NqTAG_MORE.
        NqTAG named[] = {{NqRA_Name, (void *)"marker"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &marker_ia_class);
        if (!o) return NULL;
        // Snapped to surfaces and to the frames of bodies and markers under the pointer.
        chrono::ChSelector *s = nullptr;
        NqGetAttrs(o, ChSELA_Selector, &s, NqTAG_END);
        if (s) s->snapmode = chrono::ChSNAP_OBJECTS | chrono::ChSNAP_SURFACES | chrono::ChSNAP_FRAMES;
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &marker_ia_class, &answer)) return answer;
    // Here the message is for the class itself, which has no instance data, so it must not reach
    // the switch below.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&marker_ia_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: status(obj, "Create a new marker for a body: enter the position"); return NqIntToWord(1);
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, NULL, NULL, p3); return NqIntToWord(1);
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    // Undoing may delete the interactor, so the change notice is sent only if it survives.
    case NqIAM_UNDO: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

// The gadget: no widgets; the edit field and the accept button hidden.
s3cgad::Panel panel = {0, "CHRmarkerToolGad", "movira", nullptr, nullptr, nullptr, 0, nullptr, 0, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {ChCLID_MARKERTOOLGAD, "CHRmarkerToolGad", "movira", nullptr, &panel, 0, false};
    c.flat = true;
    c.interactor = ChCLID_MARKERINT;
    return c;
}

// Not const, and static, because register_control is given its address.
s3cgad::Control control = make_control();

} // namespace

int ChrRegisterMarkerInteractorClass(NqAPP *app)
{
    // A repeated call succeeds without registering twice. The Marker class is needed by
    // place_marker() and the selector class is the superclass, so both come before this one.
    if (marker_ia_reg.cl) return 1;
    if (!ChrRegisterMarkerClass(app) || !ChrRegisterSelectorInteractorClass(app)) return 0;
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, ChCLID_MARKERINT, marker_ia_dispatch, (int)sizeof(Data), "CHRmarkerInt", "movira", NULL, 0,
        class_tags,      "Nordquil"};
    return NqClassRegister(app, &def, &marker_ia_reg) == 1;
}

int ChrRegisterMarkerToolGadgetClass(NqAPP *app)
{
    // The general interactor gadget class comes first; if it fails, the control is not registered.
    return NqRegisterInteractorGadgetClass(app) && s3cgad::register_control(app, &control);
}
