// The Body interactor (2033): one accepted click makes one Body, in one undo step.
#include "plugins/objects/movira/CHRbodyInt.h"

#include "movira_select/chselect.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqraytr/nqfrengine.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmass.h"
#include "plugins/objects/movira/CHRutils.h"
#include "primgad/p3physic.h"

namespace {

using namespace chrono::chr;

// Turns a click into a Body, either around a selected object or empty at the clicked point. The
// attribute table maps the tags onto this record, and setting the point from outside sends the
// same enter message as a click. enter() lets the parent class accept the click, stores the
// snapped point, has make_body() do the work and then sends the accept message. update_status()
// looks at the selection and records whether there is something to wrap, which the control bar
// reads back.
struct Data {
    NqVECTOR point;
    NqINT usable;
    NqFLOAT mass;
    NqVECTOR inertia;
    NqFLOAT density;
    NqINT compute;
};

const Data defaults = {{0, 0, 0}, 0, 1.0, {0.1, 0.1, 0.1}, 1000.0, 0};

// Physics objects are never wrapped into a Body.
bool wrappable(NqOBJ *o)
{
    return o && !NqObjectIsOfKind(o, ChCLID_SYSTEM) && !NqObjectIsOfKind(o, ChCLID_BODY) &&
           !NqObjectIsOfKind(o, ChCLID_MARKER) && !NqObjectIsOfKind(o, ChCLID_LINK);
}

// A SET of the point enters it.
void point_set(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    // Only a set that really carries the point enters it; creation, or a change of mass alone,
    // must not make a Body.
    if (why != NqACH_SET || !NqTagFind(ChBODYINTA_Point, taken)) return;
    // A copy, because enter() rewrites the point in the record while the message is still being
    // handled.
    NqVECTOR p = ((Data *)NqCL_IADDR(cl, obj))->point;
    NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &p);
}

const NqTAGNAME body_ia_attrs[] = {
    NqField("Point", ChBODYINTA_Point, NqTID_VECTOR, NqIN(Data, point)),
    NqField("Usable", ChBODYINTA_Usable, NqTID_INTEGER, NqIN(Data, usable)),
    NqField("Mass", ChBODYINTA_Mass, NqTID_FLOAT, NqIN(Data, mass)).floor(0).unit("kg"),
    NqField("Inertia", ChBODYINTA_Inertia, NqTID_VECTOR, NqIN(Data, inertia)),
    NqField("Density", ChBODYINTA_Density, NqTID_FLOAT, NqIN(Data, density)).floor(0),
    NqField("Compute", ChBODYINTA_Compute, NqTID_INTEGER, NqIN(Data, compute)),
    NqTAGNAME{},
};
const NqATTRCLASS body_ia_class = {body_ia_attrs, &defaults, "CHRbodyInt", nullptr, point_set, nullptr};
NqCLASSREG body_ia_reg;

void update_status(NqOBJ *ia)
{
    NqOBJ *layer = ia_layer(ia);
    if (!layer) return;
    bool usable = false;
    for (NqOBJ *o : selected_in(layer)) usable = usable || wrappable(o);
    // Set as an attribute instead of written into the record, so that a gadget watching
    // ChBODYINTA_Usable learns of the change.
    NqSetAttrs(ia, ChBODYINTA_Usable, NqIntToWord(usable ? 1 : 0), NqTAG_END);
    status(ia, usable ? "Create a rigid body object from the selected object"
                      : "You have no object selected, so create a new 'empty rigid body' object: enter the center "
                        "of mass");
}

// The Body made for one click: the last wrappable object selected, wrapped where it lies (not
// at the top of the scene), or an empty Body at the point.
void make_body(NqOBJ *ia, const Data &d)
{
    NqOBJ *layer = ia_layer(ia);
    if (!layer) return;
    NqOBJ *candidate = nullptr;
    // No break on purpose: with a cube, a System and a sphere selected in that order, the System
    // is passed over and the sphere replaces the cube.
    for (NqOBJ *o : selected_in(layer))
        if (wrappable(o)) candidate = o;
    // An object at the top has a parent but no grandparent, which is how the top of the scene is
    // recognised. Such a candidate is left alone and the click makes an empty Body.
    NqOBJ *parent = nullptr, *grandparent = nullptr;
    if (candidate) NqGetAttrs(candidate, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent) NqGetAttrs(parent, NqPRIMA_Parent, &grandparent, NqTAG_END);
    // Lives until the function returns, so the wrapping, the mass, an added System and the cleared
    // selection fall into the same edit.
    ChIaEdit edit(layer);
    if (candidate && grandparent) {
        NqHeld held(candidate);
        NqOBJ *body = EncapsulateInBody(candidate);
        if (body) {
            NqHeld body_held(body);
            if (d.compute) ChRecomputeMass(layer, body, d.density);
            // The first Body of a scene without a System gets one beside it.
            if (!body_held.deleted() && !HI_GetParNqD(body, ChCLID_SYSTEM, nullptr)) {
                NqOBJ *body_parent = nullptr;
                NqGetAttrs(body, NqPRIMA_Parent, &body_parent, NqTAG_END);
                NqOBJ *system = body_parent ? (NqOBJ *)NqObjectCreate(ChCLID_SYSTEM, NqTAG_END) : nullptr;
                // A System its parent refuses still belongs to this function and is deleted here,
                // otherwise it would leak.
                if (system && !NqSendMsgA3(body_parent, NqPRIMM_INSERT, body_parent, NULL, system))
                    NqObjectDelete(system);
            }
        }
    } else if (NqOBJ *body = (NqOBJ *)NqObjectCreate(ChCLID_BODY, NqTAG_END)) {
        NqSendMsgA(body, NqPRIMM_NORMALIZESPACE, NULL);
        // Inserted before its values are set; if the layer refuses it, the Body has no owner and
        // goes at once.
        if (!NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, body)) {
            NqObjectDelete(body);
        } else {
            NqFLOAT density = d.density, mass = d.mass;
            double at[3] = {d.point.r, d.point.s, d.point.t};
            double inertia[3] = {d.inertia.r, d.inertia.s, d.inertia.t};
            NqSetAttrs(body, NqPRIMA_Density, &density, ChBODYA_Position, at, ChBODYA_Mass, &mass, ChBODYA_InertiaXX,
                       inertia, NqTAG_END);
        }
    }
    // Done whichever way the Body was made. Without it the next click would find the old candidate
    // again and wrap it a second time.
    NqSendMsgA(layer, NqOLAYM_CLEARSELECTION, NULL);
}

void *enter(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    // A click the parent class turns down makes nothing and answers NULL.
    if (!NqDoSuperA3(cl, obj, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    // Building the Body and accepting both send messages that may delete the interactor, so it is
    // asked for after each of them and not touched once gone.
    NqHeld held(obj);
    Data *d = (Data *)NqCL_IADDR(cl, obj);
    double at[3];
    snapped_point(obj, at);
    d->point = NqVECTOR{at[0], at[1], at[2]};
    make_body(obj, *d);
    if (held.deleted()) return NqIntToWord(1);
    NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

void *body_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"body"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &body_ia_class);
        if (!o) return NULL;
        // Snapped to surfaces and to the frames of bodies and markers under the pointer.
        chrono::ChSelector *s = nullptr;
        NqGetAttrs(o, ChSELA_Selector, &s, NqTAG_END);
        if (s) s->snapmode = chrono::ChSNAP_OBJECTS | chrono::ChSNAP_SURFACES | chrono::ChSNAP_FRAMES;
        // Sent once the object is complete, so Usable and the status line fit the selection from
        // the start.
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &body_ia_class, &answer)) return answer;
    // A message to the class itself has no instance record behind it, so it must not reach the
    // switch below, whose cases read one.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&body_ia_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: update_status(obj); return NqIntToWord(1);
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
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

} // namespace

int ChrRegisterBodyInteractorClass(NqAPP *app)
{
    // Calling again is harmless: a class already registered answers 1 at once. Otherwise the
    // parent selector class and the Body class come first, as the interactor derives from one and
    // creates the other.
    if (body_ia_reg.cl) return 1;
    if (!NqRegisterFREngineClass(app) || !ChrRegisterBodyClass(app) || !ChrRegisterSelectorInteractorClass(app))
        return 0;
    static const NqCLASSDEF def = {
        ChCLID_SELECTOR, ChCLID_BODYINT, body_ia_dispatch, (int)sizeof(Data), "CHRbodyInt", "movira", NULL, 0,
        class_tags,      "Nordquil"};
    return NqClassRegister(app, &def, &body_ia_reg) == 1;
}
