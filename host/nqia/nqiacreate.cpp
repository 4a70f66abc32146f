// The host's generic creation tools (561 rectangle, 562 sphere, 563 circle, 190 NURBS), the
// interactors they start (1400 on 145, 1370 on the sphere interactor 123, 1401 on the circle
// interactor 144, the NURBS interactor 120) and the lathe tool 1676 with its interactor 1678.
// The interactors keep what they are set and make the object their settings ask for from the
// points entered (nqiashapes.cpp); the tools start them through the macro recorder and record
// and name macros for them.
#include "nqia/nqiacreate.h"

#include <string.h>

#include <map>
#include <vector>

#include "nqcode/nqmacro.h"
#include "nqia/nqianp.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqiashapes.h"
#include "nqiastandin.h"
#include "nqiatoolstart.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// ---- the interactors' settings ----

// The integer settings of the sphere, circle and NURBS interactors, each class's in its own
// order; a setting never given reads as the default the shape takes for it.
struct StoreData {
    // What a slot means depends on the class: v[1] is the order for the sphere but the extrusion
    // for the circle. Eight slots fit the largest user, the NURBS interactor with indices 0 to 7;
    // the sphere uses three and the circle seven.
    NqINT v[8];
};

// The index ties a tag to its slot, and the defaults below are written by position, so moving a
// setting to another index means moving its default as well.
#define NqSETTING(name, tag, type, i) NqField(name, tag, type, NqIN(StoreData, v[i]))

const NqTAGNAME iasphere_attrs[] = {
    NqSETTING("Nurbs", NqIASPHA_Nurbs, NqTID_BOOLEAN, 0),
    NqSETTING("Order", NqIASPHA_Order, NqTID_INTEGER, 1),
    NqSETTING("NonUnified", NqIASPHA_NonUnified, NqTID_BOOLEAN, 2),
    NqTAGNAME{},
};
// Slot 1 makes the default order 3; the five slots the sphere does not use are filled with zero by
// the language.
const StoreData iasphere_defaults = {{0, 3, 0}};

const NqTAGNAME iacircle_attrs[] = {
    NqSETTING("Nurbs", NqIACIRA_Nurbs, NqTID_BOOLEAN, 0),
    NqSETTING("Extruded", NqIACIRA_Extruded, NqTID_ENUM, 1),
    NqSETTING("Filled", NqIACIRA_Filled, NqTID_BOOLEAN, 2),
    NqSETTING("TrimCurve", NqIACIRA_TrimCurve, NqTID_BOOLEAN, 3),
    NqSETTING("Kind", NqIACIRA_Kind, NqTID_ENUM, 4),
    NqSETTING("Order", NqIACIRA_Order, NqTID_INTEGER, 5),
    NqSETTING("NonUnified", NqIACIRA_NonUnified, NqTID_BOOLEAN, 6),
    NqTAGNAME{},
};
// By position: slot 4 is the kind, a cylinder, and slot 5 the order, 3. The other settings start
// at zero.
const StoreData iacircle_defaults = {{0, 0, 0, 0, NqIACIRK_CYLINDER, 3, 0}};

// The order sits in slot 0 here, not in slot 1 as for the sphere or slot 5 as for the circle. Code
// that reads v directly has to know which class it is dealing with.
const NqTAGNAME ianurbs_attrs[] = {
    NqSETTING("Order", NqIANUA_Order, NqTID_INTEGER, 0),
    NqSETTING("TrimCurve", NqIANUA_TrimCurve, NqTID_BOOLEAN, 1),
    NqSETTING("OnSurface", NqIANUA_OnSurface, NqTID_BOOLEAN, 2),
    NqSETTING("Extruded", NqIANUA_Extruded, NqTID_BOOLEAN, 3),
    NqSETTING("Closed", NqIANUA_Closed, NqTID_BOOLEAN, 4),
    NqSETTING("Nurbs", NqIANUA_Nurbs, NqTID_BOOLEAN, 5),
    NqSETTING("NonUnified", NqIANUA_NonUnified, NqTID_BOOLEAN, 6),
    NqSETTING("Prism", NqIANUA_Prism, NqTID_BOOLEAN, 7),
    NqTAGNAME{},
};
const StoreData ianurbs_defaults = {{3, 0, 0, 0, 0, 0, 0, 0}};

#undef NqSETTING

// Each of these three joins a table of tags to its defaults. They reach NqAttrHandle through the
// Maker constants below, so a Maker must name the pair that belongs to its own class.
const NqATTRCLASS iasphere_class = {iasphere_attrs, &iasphere_defaults, "SphereInteractor", nullptr, nullptr, nullptr};
const NqATTRCLASS iacircle_class = {iacircle_attrs, &iacircle_defaults, "CircleInteractor", nullptr, nullptr, nullptr};
const NqATTRCLASS ianurbs_class = {ianurbs_attrs, &ianurbs_defaults, "NurbsInteractor", nullptr, nullptr, nullptr};

// What an interactor on the n-point interactor makes: the number of points after which it
// accepts by itself (NULL: the host accepts) and its shape of the points entered.
struct Maker {
    const NqATTRCLASS *ac;
    // Must be the registration that the class was registered with, because store_dispatch frees it
    // when the class goes.
    NqCLASSREG *reg;
    // Gets the interactor itself and is asked again after each new point, so a count that follows
    // from the settings is taken as they stand at that moment.
    int (*needed)(NqOBJ *ia);
    // On success fills out, from which the object is then made. On refusal returns false and
    // leaves in why the text that maker_accept shows in the status line.
    bool (*shape)(NqOBJ *ia, const std::vector<NqVECTOR> &p, nqiashape::Shape *out, const char **why);
};

// Copies the points into a vector of its own, so the caller's list stays the same whatever later
// messages do to the interactor's array. A null pointer or a count of zero or less gives an empty
// list.
std::vector<NqVECTOR> entered_points(NqOBJ *ia)
{
    // Both start out empty, so an attribute that is not answered reads as no points.
    NqVECTOR *points = nullptr;
    NqINT count = 0;
    NqGetAttrs(ia, NqIANPA_Points, &points, NqIANPA_PointCount, &count, NqTAG_END);
    return points && count > 0 ? std::vector<NqVECTOR>(points, points + count) : std::vector<NqVECTOR>();
}

// A click that completes the input accepts it, as one undo step.
void *maker_enter(const Maker &m, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // Counted before the superclass sees the click, because only the difference shows whether the
    // click added a point.
    const size_t before = entered_points(obj).size();
    void *answer = NqDoSuperA3(cl, obj, NqIAM_ENTER, p1, p2, p3);
    const std::vector<NqVECTOR> p = entered_points(obj);
    // With two points needed, going from 1 to 2 accepts. A click that adds nothing leaves 2 and 2
    // and does not accept again, and one that goes on to 3 misses the equality. A maker without a
    // needed function never accepts from here.
    if (p.size() > before && m.needed && (int)p.size() == m.needed(obj)) {
        // A local copy, so the pointer handed to the accept stays valid even if the accept changes
        // the interactor's points.
        const NqVECTOR last = p.back();
        NqIaAcceptStep(obj, &last);
    }
    // The caller gets the superclass's answer to the click, whether or not an accept followed.
    return answer;
}

// The accept of a running input makes the object of the points entered.
void *maker_accept(const Maker &m, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The object is made before the message goes up, so the shape sees the points and settings as
    // they stood when the accept arrived. An accept in another state makes nothing and is just
    // passed on.
    if (NqIaState(obj) == NqIASTATE_RUNNING) {
        nqiashape::Shape shape;
        const char *why = nullptr;
        // Two failures are told apart: the shape refuses the points and gives its own reason, or
        // the shape is fine but making or inserting the object fails, which gets the fixed text.
        if (!m.shape(obj, entered_points(obj), &shape, &why))
            NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)why);
        else if (!nqiashape::insert_made(obj, shape.make()))
            NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)"Nothing made: the object could not be made");
    }
    // Reached after a refusal too, so the superclass handles the accept whether or not an object
    // was made.
    return NqDoSuperA3(cl, obj, NqIAM_ACCEPT, p1, p2, p3);
}

// The dispatcher of an interactor that keeps the settings of its own number range and makes
// its object.
void *store_dispatch(const Maker &m, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The settings come first: a message that the attribute table answers ends here and is seen by
    // neither the cases below nor the superclass.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, m.ac, &answer)) return answer;
    // A message can also be sent to the class itself, with obj equal to cl. Such a message has no
    // entered points behind it, so it must not reach the enter and accept cases.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(m.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ENTER: return maker_enter(m, cl, obj, p1, p2, p3);
    case NqIAM_ACCEPT: return maker_accept(m, cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// One registration for each interactor class on the n-point and rectangle bases. It is filled at
// registration and freed by that class's dispatcher on NqRCM_FREECLASS, so two classes must not
// share one.
NqCLASSREG iasphere_reg, iacircle_reg, ianurbs_reg, iarect2_reg, iasphere2_reg, iacircle2_reg;

const Maker kSphereMaker = {&iasphere_class, &iasphere_reg, nqiashape::sphere_points, nqiashape::sphere_shape};
const Maker kCircleMaker = {&iacircle_class, &iacircle_reg, nqiashape::circle_points, nqiashape::circle_shape};
// An outline has no fixed number of points, so it gets no needed function and ends only when the
// host accepts it.
const Maker kNurbsMaker = {&ianurbs_class, &ianurbs_reg, nullptr, nqiashape::outline_shape};

// A dispatcher's signature has no room for extra data, so each class has a small function of its
// own that binds its Maker to the shared code.
void *iasphere_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return store_dispatch(kSphereMaker, cl, obj, m, p1, p2, p3);
}
void *iacircle_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return store_dispatch(kCircleMaker, cl, obj, m, p1, p2, p3);
}
void *ianurbs_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return store_dispatch(kNurbsMaker, cl, obj, m, p1, p2, p3);
}

// ---- 1400: the rectangle interactor's box made into the object its settings ask for ----

NqOBJ *interactive_layer(NqOBJ *ia)
{
    NqOBJ *ilayer = nullptr;
    NqGetAttrs(ia, NqIAA_InteractiveLayer, &ilayer, NqTAG_END);
    return ilayer;
}

// Relies on the preview being the first selected object of the interactive layer. Null when there
// is no such layer or nothing is selected in it, and the callers test for that.
NqOBJ *rect_preview(NqOBJ *ia)
{
    NqOBJ *ilayer = interactive_layer(ia);
    return ilayer ? (NqOBJ *)NqSendMsgA3(ilayer, NqOLAYM_GETFIRSTSELECTED, NULL, NULL, NULL) : nullptr;
}

// The box of NqIARM_CREATECUBE's and NqIARM_SETONCUBE's tags, or (tags NULL) the interactor's.
void box_of(NqOBJ *ia, NqTAG *tags, NqVECTOR box[4])
{
    if (!tags) {
        NqGetAttrs(ia, NqIARA_P0, &box[0], NqIARA_P1, &box[1], NqIARA_P2, &box[2], NqIARA_P3, &box[3], NqTAG_END);
        return;
    }
    for (int i = 0; i < 4; i++) {
        // Counts up from NqIARA_P0, so the four corner tags must have consecutive values in the
        // order P0 to P3. A corner missing from the tags is taken as the origin.
        const NqVECTOR *v = (const NqVECTOR *)NqTagVal(tags, NqIARA_P0 + i, NULL);
        box[i] = v ? *v : NqVECTOR{0, 0, 0};
    }
}

// Handles three stages of one box: making an object from it, bringing the preview up to date, and
// checking it at the accept. All three go through box_shape, so preview and result follow the same
// settings.
void *iarect2_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, m, p1, p2, p3, &NqHostNoAttrClass, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (m == NqRCM_FREECLASS) NqClassRegFree(&iarect2_reg);
        return NqDoSuperA3(cl, obj, m, p1, p2, p3);
    }
    // Declared ahead of the switch because C++ does not let a case label jump over the
    // initialisation of an object.
    NqVECTOR box[4];
    nqiashape::Shape shape;
    switch (m) {
    // The new object is only returned; inserting it is left to the caller. No reason is asked for,
    // so a refused box gives NULL without a word in the status line.
    case NqIARM_CREATECUBE:
        box_of(obj, (NqTAG *)p3, box);
        return nqiashape::box_shape(obj, box, true, &shape, nullptr) ? shape.make() : NULL;
    // Gives the existing preview new tags instead of replacing it, so the layer keeps the same
    // object and its selection while the box changes.
    case NqIARM_SETONCUBE: {
        box_of(obj, (NqTAG *)p3, box);
        NqOBJ *preview = rect_preview(obj), *ilayer = interactive_layer(obj);
        // Everything that can fail is tested before the lock is taken, so no early return leaves
        // the layer locked.
        if (!preview || !ilayer || !nqiashape::box_shape(obj, box, true, &shape, nullptr)) return NULL;
        NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSetAttrsA(preview, shape.tags());
        NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
        return preview;
    }
    case NqIAM_ACCEPT: {
        // A degenerate box goes nowhere: its preview leaves the view before the base inserts it.
        box_of(obj, nullptr, box);
        const char *why = nullptr;
        NqOBJ *preview = rect_preview(obj), *ilayer = interactive_layer(obj);
        // The box is tested last, after the state, the preview and the layer, so its shape is
        // worked out only when there is a preview that could be removed.
        if (NqIaState(obj) == NqIASTATE_RUNNING && preview && ilayer &&
            !nqiashape::box_shape(obj, box, false, &shape, &why)) {
            // The removal sits between lock and release, like the change of the preview above.
            NqSendMsgA3(ilayer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
            NqSendMsgA3(ilayer, NqOLAYM_DELETEOBJECT, NULL, NULL, preview);
            NqSendMsgA3(ilayer, NqOLAYM_RELEASE, NULL, NULL, NULL);
            // Sent after the release, so whoever receives the message does not run while this code
            // holds the layer locked.
            NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)why);
        }
        // A good box arrives here with its preview untouched; after a bad one the superclass finds
        // the preview gone.
        return NqDoSuperA3(cl, obj, m, p1, p2, p3);
    }
    default: return NqDoSuperA3(cl, obj, m, p1, p2, p3);
    }
}

// A subclass that adds nothing: it frees its registration with the class.
void *plain_dispatch(const NqATTRCLASS *ac, NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2,
                     void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, m, p1, p2, p3, ac, &answer)) return answer;
    if ((NqOBJ *)cl == obj && m == NqRCM_FREECLASS) NqClassRegFree(reg);
    return NqDoSuperA3(cl, obj, m, p1, p2, p3);
}
// Brings no settings of its own: the sphere's are kept in the superclass's StoreData, which is why
// this class is registered with an instance size of 0.
void *iasphere2_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plain_dispatch(&NqHostNoAttrClass, &iasphere2_reg, cl, obj, m, p1, p2, p3);
}
void *iacircle2_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return plain_dispatch(&NqHostNoAttrClass, &iacircle2_reg, cl, obj, m, p1, p2, p3);
}

// The size is that of the data this class adds, without its superclass's. It must match the struct
// that the class's attribute table points into, and is 0 for a class that adds none.
int register_class(NqAPP *app, NqCLID super, NqCLID clid, NqDISPATCHER dispatcher, int isize, const char *name,
                   NqCLASSREG *reg)
{
    const NqCLASSDEF def = {super, clid, dispatcher, isize, name, "nqia", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, reg);
}

// ---- the tools ----

struct ToolData {
    // For the NURBS tool, class 190, this is attribute 190500; for the rectangle tool, class 561,
    // it is 561500. The class id keeps the numbers of different tools apart.
    NqINT super_attr; // the class's own attribute (its class id * 1000 + 500)
    NqINT identifier; // NqTOOLA_Identifier
};

// A generic creation tool's rows: its own attribute, its identifier and the interactor it starts.
template <NqCLID CLID, NqCLID IA>
const NqTAGNAME creationtool_attrs[] = {
    NqField("Creation", (NqINT)(CLID * 1000 + 500), NqTID_INTEGER, NqIN(ToolData, super_attr)).hidden(),
    NqField("Identifier", NqTOOLA_Identifier, NqTID_INTEGER, NqIN(ToolData, identifier)).hidden(),
    NqConstant("Interactor", NqTOOLA_Interactor, (NqINT)IA).hidden(),
    NqTAGNAME{},
};
// Being templates, the table and this class exist once for each pair of ids, so each tool reports
// its own interactor as a constant.
template <NqCLID CLID, NqCLID IA>
const NqATTRCLASS creationtool_class = {
    creationtool_attrs<CLID, IA>, nullptr, "CreationTool", nullptr, nullptr, nullptr};

struct CreationTool {
    // The interactor id is what a click starts and what goes into a recorded macro.
    NqCLID clid, interactor;
    NqCLASSREG *reg;
    // Its table reports an interactor id as well, taken from the template arguments, so those must
    // be the same two ids as the ones above.
    const NqATTRCLASS *ac;
};

// A click of the button reaches the tool (or its subclass) as NqTOOLM_ACTION.
NqOBJ *mapped(NqOBJ *tool)
{
    // A tool that could not be created is null and is handed back as it is. Otherwise the tool
    // becomes the target of its own events.
    if (tool)
        NqSendMsg(tool, NqWGM_MAPCHANGES, NqWGA_MapToObj, tool, NqWGA_MapToMethod, NqIntToWord(NqTOOLM_ACTION),
                  NqTAG_END);
    return tool;
}

void *tool_dispatch(const CreationTool &def, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Only messages that for_table lets through are offered to the attribute table. For a creation
    // the answer is the new tool, which gets its event mapping before anybody else sees it.
    if (nqiatool::for_table(cl, obj, method) && NqAttrHandle(cl, obj, method, p1, p2, p3, def.ac, &answer))
        return method == NqRM_CREATE ? mapped((NqOBJ *)answer) : answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(def.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqTOOLM_ACTION:
        // The first parameter tells which event happened, and only the release of the button
        // starts the interactor. Other events are answered with the tool and go no further, so one
        // click does not start it twice.
        if (NqWordToInt(p1) == NqOGM_GADGETUP)
            nqiatool::start_through_macros(obj, def.interactor, nqiatool::layer_of(obj));
        return obj;
    // Recording takes the same interactor id as the start, so a macro names the interactor that
    // the click would run.
    case NqTOOLM_RECORDMACROOPTIONS: nqiatool::record_start(obj, def.interactor); return obj;
    case NqTOOLM_MAKEMACRONAME: nqiatool::make_name(obj, (char *)p1, (char *)p3); return obj;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqCLASSREG recttool_reg, spheretool_reg, circletool_reg, nurbstool_reg;
// Each of these four gives its pair of ids twice, once for the dispatcher and once for the
// attribute table. Change both together, or the tool reports one interactor and starts another.
const CreationTool kRectTool = {NqCLID_RECTANGLETOOL2, NqCLID_IARECT2, &recttool_reg,
                                &creationtool_class<NqCLID_RECTANGLETOOL2, NqCLID_IARECT2>};
const CreationTool kSphereTool = {NqCLID_SPHERETOOL2, NqCLID_IASPHERE2, &spheretool_reg,
                                  &creationtool_class<NqCLID_SPHERETOOL2, NqCLID_IASPHERE2>};
const CreationTool kCircleTool = {NqCLID_CIRCLETOOL2, NqCLID_IACIRCLE2, &circletool_reg,
                                  &creationtool_class<NqCLID_CIRCLETOOL2, NqCLID_IACIRCLE2>};
const CreationTool kNurbsTool = {NqCLID_NURBSTOOL, NqCLID_IANURBS, &nurbstool_reg,
                                 &creationtool_class<NqCLID_NURBSTOOL, NqCLID_IANURBS>};

void *recttool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return tool_dispatch(kRectTool, cl, obj, m, p1, p2, p3);
}
void *spheretool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return tool_dispatch(kSphereTool, cl, obj, m, p1, p2, p3);
}
void *circletool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return tool_dispatch(kCircleTool, cl, obj, m, p1, p2, p3);
}
void *nurbstool_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return tool_dispatch(kNurbsTool, cl, obj, m, p1, p2, p3);
}

// ---- the lathe ----

struct LatheData {
    NqFLOAT angle, radius, d;
    NqINT mode;
    // Indexed by the distance of the method id from NqIALATHEM_ENTERBYRADIUS, so the three ids
    // must follow each other in this order: NqIALATHEM_MOVEBYD counts in calls[1].
    NqINT calls[3]; // ENTERBYRADIUS, MOVEBYD, MOVEBYANGLE
};

NqCLASSREG lathe_reg, ialathe_reg;

// The lathe's numbers are kept for its gadgets; the headless host draws no lathe.
const NqTAGNAME ialathe_attrs[] = {
    NqField("Angle", NqIALATHEA_Angle, NqTID_FLOAT, NqIN(LatheData, angle)).unit("deg"),
    NqField("Mode", NqIALATHEA_Mode, NqTID_ENUM, NqIN(LatheData, mode)),
    NqField("Radius", NqIALATHEA_Radius, NqTID_FLOAT, NqIN(LatheData, radius)).unit("m"),
    NqField("D", NqIALATHEA_D, NqTID_FLOAT, NqIN(LatheData, d)).unit("m"),
    NqTAGNAME{},
};

// Carries no defaults, unlike the sphere, circle and NURBS settings.
const NqATTRCLASS ialathe_class = {ialathe_attrs, nullptr, "LatheInteractor", nullptr, nullptr, nullptr};

void *ialathe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *result;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ialathe_class, &result)) return result;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&ialathe_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ENTER:
    case NqIAM_UNDO: {
        // Its gadgets hear of each point entered or taken back.
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Sent after the superclass has changed the points, so a gadget that reads them on this
        // message finds the new state. The method id serves as the tag, which lets a listener tell
        // a point entered from one taken back.
        NqSendMsg(obj, NqMM_CHANGED, method, NqIntToWord(0), NqTAG_END);
        return answer;
    }
    // These three are only counted and answered with 1; they do not reach the superclass.
    // NqIaLatheCalls reads the counts back.
    case NqIALATHEM_ENTERBYRADIUS:
    case NqIALATHEM_MOVEBYD:
    case NqIALATHEM_MOVEBYANGLE:
        ((LatheData *)NqCL_IADDR(cl, obj))->calls[method - NqIALATHEM_ENTERBYRADIUS]++;
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The lathe tool keeps nothing of its own; it starts the lathe interactor.
const NqTAGNAME lathe_attrs[] = {
    NqConstant("Interactor", NqTOOLA_Interactor, (NqINT)NqCLID_IALATHE).hidden(),
    NqTAGNAME{},
};
// The interactor id is a constant of the table and needs no instance data, so the tool is
// registered with size 0.
const NqATTRCLASS lathe_class = {lathe_attrs, nullptr, "LatheTool", nullptr, nullptr, nullptr};

void *lathe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (nqiatool::for_table(cl, obj, method) && NqAttrHandle(cl, obj, method, p1, p2, p3, &lathe_class, &answer))
        return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&lathe_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // Follows the creation tools: the release of the button starts the interactor and any other
    // event is swallowed. The macro messages have no case here and go on to the tool class.
    if (method == NqTOOLM_ACTION) {
        if (NqWordToInt(p1) == NqOGM_GADGETUP)
            nqiatool::start_through_macros(obj, NqCLID_IALATHE, nqiatool::layer_of(obj));
        return obj;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// The n-point class comes first, and the && stops at its failure, so the sphere is never
// registered without its superclass. The functions below keep to the same pattern.
int NqRegisterIaSphereClass(NqAPP *app)
{
    return NqRegisterIaNpClass(app) && register_class(app, NqCLID_IANP, NqCLID_IASPHERE, iasphere_dispatch,
                                                      (int)sizeof(StoreData), "nqiasphere", &iasphere_reg);
}

int NqRegisterIaCircleClass(NqAPP *app)
{
    return NqRegisterIaNpClass(app) && register_class(app, NqCLID_IANP, NqCLID_IACIRCLE, iacircle_dispatch,
                                                      (int)sizeof(StoreData), "nqiacircle", &iacircle_reg);
}

int NqRegisterIaNurbsClass(NqAPP *app)
{
    return NqRegisterIaNpClass(app) && register_class(app, NqCLID_IANP, NqCLID_IANURBS, ianurbs_dispatch,
                                                      (int)sizeof(StoreData), "nqianurbs", &ianurbs_reg);
}

int NqRegisterIaRect2Class(NqAPP *app)
{
    return NqRegisterIaRectangleClass(app) &&
           register_class(app, NqCLID_IARECTANGLE, NqCLID_IARECT2, iarect2_dispatch, 0, "nqiarect2", &iarect2_reg);
}

// Registers a chain: the n-point class, the sphere on it, then this one. Calling this function
// alone is enough to bring up all three.
int NqRegisterIaSphere2Class(NqAPP *app)
{
    return NqRegisterIaSphereClass(app) &&
           register_class(app, NqCLID_IASPHERE, NqCLID_IASPHERE2, iasphere2_dispatch, 0, "nqiasphere2", &iasphere2_reg);
}

int NqRegisterIaCircle2Class(NqAPP *app)
{
    return NqRegisterIaCircleClass(app) &&
           register_class(app, NqCLID_IACIRCLE, NqCLID_IACIRCLE2, iacircle2_dispatch, 0, "nqiacircle2", &iacircle2_reg);
}

// Registers only the tool. The interactor it starts has a registration function of its own, which
// must have run before the tool is clicked.
int NqRegisterRectangleTool2Class(NqAPP *app)
{
    return NqRegisterToolClass(app) && register_class(app, NqCLID_TOOL, NqCLID_RECTANGLETOOL2, recttool_dispatch,
                                                      (int)sizeof(ToolData), "nqrectangletool2", &recttool_reg);
}

int NqRegisterSphereTool2Class(NqAPP *app)
{
    return NqRegisterToolClass(app) && register_class(app, NqCLID_TOOL, NqCLID_SPHERETOOL2, spheretool_dispatch,
                                                      (int)sizeof(ToolData), "nqspheretool2", &spheretool_reg);
}

int NqRegisterCircleTool2Class(NqAPP *app)
{
    return NqRegisterToolClass(app) && register_class(app, NqCLID_TOOL, NqCLID_CIRCLETOOL2, circletool_dispatch,
                                                      (int)sizeof(ToolData), "nqcircletool2", &circletool_reg);
}

int NqRegisterNurbsToolClass(NqAPP *app)
{
    return NqRegisterToolClass(app) && register_class(app, NqCLID_TOOL, NqCLID_NURBSTOOL, nurbstool_dispatch,
                                                      (int)sizeof(ToolData), "nqnurbstool", &nurbstool_reg);
}

// Registers both lathe classes, the interactor ahead of the tool, so a failure of the first leaves
// no tool that would start a missing interactor.
int NqRegisterLatheToolClass(NqAPP *app)
{
    return NqRegisterToolClass(app) && NqRegisterIaNpClass(app) &&
           register_class(app, NqCLID_IANP, NqCLID_IALATHE, ialathe_dispatch, (int)sizeof(LatheData), "nqialathe",
                          &ialathe_reg) &&
           register_class(app, NqCLID_TOOL, NqCLID_LATHETOOL, lathe_dispatch, 0, "nqlathetool", &lathe_reg);
}

// Tells how often one of the three counted lathe methods has reached this interactor. Anything
// that cannot be looked up gives 0, which is the same answer as for a method not called yet.
int NqIaLatheCalls(NqOBJ *ia, int method)
{
    // The class pointer is needed to find the data inside the object, so it is tested before use.
    // The kind test makes sure that the object has lathe data at all.
    if (!ia || !ialathe_reg.cl || !NqObjectIsOfKind(ia, NqCLID_IALATHE)) return 0;
    // Keeps the index within the three counters for any other method id.
    if (method < NqIALATHEM_ENTERBYRADIUS || method > NqIALATHEM_MOVEBYANGLE) return 0;
    // Goes through the lathe's own class pointer and not the object's class, so it finds the right
    // data in an instance of a subclass too.
    return ((LatheData *)NqCL_IADDR(ialathe_reg.cl, ia))->calls[method - NqIALATHEM_ENTERBYRADIUS];
}
