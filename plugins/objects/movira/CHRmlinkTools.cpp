// The motor, spring and linear-actuator tools: one template of a link interactor of a fixed
// type with its own settings, and of its gadget, given three times by the tables below.
#include "plugins/objects/movira/CHRmlinkTools.h"

#include <math.h>
#include <string.h>

#include "chrono/chfunction.h"
#include "chrono/chlinks.h"
#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHRmlinkToolGad.h"
#include "primgad/fieldref.h"
#include "primgad/s3record.h"

#include "CHRmlinkStep.h"

namespace {

// ---- the interactors ----

struct ToolData {
    // All three tools share this layout, and each attribute table exposes just the part its tool
    // uses. Point and Stored appear in all three.
    NqFLOAT point[3];
    // Speed belongs to the motor, k and r to the spring.
    NqFLOAT speed, k, r;
    chrono::ChFunction *function; // the actuator's, owned
    // Learn is exposed by the actuator alone.
    NqINT learn, stored;
};

// The kinds index every table and registration array below, so their rows must keep this order.
// KINDS is the number of tools.
enum ToolKind { MOTOR, SPRING, LINACT, KINDS };

NqCLASSREG tool_regs[KINDS];

// The class passed in must be the tool's own, because it decides which part of the object is
// addressed.
ToolData *tdata(NqCLASS *cl, NqOBJ *obj) { return (ToolData *)NqCL_IADDR(cl, obj); }

int point_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    memcpy(v, tdata(cl, obj)->point, sizeof tdata(cl, obj)->point);
    return 1;
}
// Only stores the three values. The interactor acts on them afterwards, in tool_changed.
int point_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    memcpy(tdata(cl, obj)->point, v, sizeof tdata(cl, obj)->point);
    return 1;
}
// Hands out the tool's own pointer, not a duplicate. The tool keeps ownership, and the next
// function_set with another function deletes the object, so a caller must not delete it or hold it
// beyond that.
int function_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(chrono::ChFunction **)v = tdata(cl, obj)->function;
    return 1;
}
// Takes a duplicate, so the caller keeps its own function. Null is refused with 0.
int function_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    chrono::ChFunction *f = *(chrono::ChFunction **)v;
    if (!f) return 0;
    ToolData *d = tdata(cl, obj);
    // Setting the function already held is a no-op; without this test a function would be
    // duplicated and replaced by itself.
    if (f == d->function) return 1;
    // The duplicate is made before the old function is deleted, because the new one might be a
    // part of the old one.
    chrono::ChFunction *copy = f->new_Duplicate();
    delete d->function;
    d->function = copy;
    return 1;
}

const NqTAGNAME motor_attrs[] = {
    NqAccess("Point", ChMOTORA_Point, NqTID_VECTOR, point_get, point_set),
    NqField("Speed", ChMOTORA_Speed, NqTID_FLOAT, NqIN(ToolData, speed)),
    NqField("Stored", ChMOTORA_Stored, NqTID_INTEGER, NqIN(ToolData, stored)).hidden(),
    NqTAGNAME{},
};
const NqTAGNAME spring_attrs[] = {
    NqAccess("Point", ChSPRINGA_Point, NqTID_VECTOR, point_get, point_set),
    NqField("Stiffness", ChSPRINGA_K, NqTID_FLOAT, NqIN(ToolData, k)).floor(0).refused(),
    NqField("Damping", ChSPRINGA_R, NqTID_FLOAT, NqIN(ToolData, r)).floor(0).refused(),
    NqField("Stored", ChSPRINGA_Stored, NqTID_INTEGER, NqIN(ToolData, stored)).hidden(),
    NqTAGNAME{},
};
// Extension goes through access functions because the pointer is owned and must be duplicated on a
// set; the plain values are ordinary fields.
const NqTAGNAME linact_attrs[] = {
    NqAccess("Point", ChLINACTA_Point, NqTID_VECTOR, point_get, point_set),
    NqAccess("Extension", ChLINACTA_Function, NqTID_OBJECT, function_get, function_set).hidden(),
    NqField("Learn", ChLINACTA_Learn, NqTID_BOOLEAN, NqIN(ToolData, learn)),
    NqField("Stored", ChLINACTA_Stored, NqTID_INTEGER, NqIN(ToolData, stored)).hidden(),
    NqTAGNAME{},
};

// In the order of ToolKind, so that the template can pick its Point tag by K.
const NqINT point_tags[KINDS] = {ChMOTORA_Point, ChSPRINGA_Point, ChLINACTA_Point};

// Turns a set of Point into an entered point: after a SET that contains the tool's Point tag, the
// stored position is sent to the interactor as NqIAM_ENTER. Other reasons, such as creation, are
// ignored.
template <ToolKind K>
void tool_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    for (NqTAG *t = taken; t && t->ident != NqTAG_END; t++)
        if (t->ident == point_tags[K]) {
            // The position is read from the data and not from the tag, and the loop ends at the
            // first match, so a list with Point twice enters one point.
            const ToolData *d = tdata(cl, obj);
            NqVECTOR at = {d->point[0], d->point[1], d->point[2]};
            NqSendMsgA3(obj, NqIAM_ENTER, NULL, NULL, &at);
            return;
        }
}

// One set of start values serves all three tools; what is not named here is zero. The function
// stays null because it is owned: a pointer in these shared defaults would end up in several
// tools. The actuator gets its own in tool_dispatch.
ToolData tool_defaults()
{
    ToolData d{};
    d.speed = 1.0;
    d.k = 100.0;
    d.r = 10.0;
    return d;
}
const ToolData defaults = tool_defaults();

// The rows pair each attribute table with the tool_changed of the same kind, since the template
// looks for that kind's Point tag.
const NqATTRCLASS tool_classes[KINDS] = {
    {motor_attrs, &defaults, "Motor tool", nullptr, tool_changed<MOTOR>, nullptr},
    {spring_attrs, &defaults, "Spring tool", nullptr, tool_changed<SPRING>, nullptr},
    {linact_attrs, &defaults, "Actuator tool", nullptr, tool_changed<LINACT>, nullptr},
};

// What differs between the tools when they are registered and created. The type is the link type
// each tool is fixed to.
struct ToolRow {
    NqCLID clid;
    const char *class_name, *object_name;
    int type;
};
// Types 31 and 25 are not in ch_switchable_link_types, while 27 is. The tools set their type
// themselves and do not depend on the chooser.
const ToolRow tool_rows[KINDS] = {
    {ChCLID_MOTORINT, "CHRmotorInt", "link-motor", 31},
    {ChCLID_SPRINGINT, "CHRspringInt", "link-spring", 25},
    {ChCLID_LINACTINT, "CHRlinactInt", "actuator", 27},
};

// The distance of the Link's two markers, from where they stand in the scene.
double marker_distance(NqOBJ *link)
{
    NqOBJ *m[2] = {nullptr, nullptr};
    NqGetAttrs(link, ChLINKA_Marker1, &m[0], ChLINKA_Marker2, &m[1], NqTAG_END);
    // A Link with a marker missing counts as distance 0.
    if (!m[0] || !m[1]) return 0;
    double at[2][3];
    for (int k = 0; k < 2; k++) {
        NqMATRIX mx;
        // Gives the matrix defined contents before the marker is asked to work on it.
        NqMxIdentity(mx);
        NqSendMsgA3(m[k], NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, mx);
        // The position is the last column of the matrix.
        for (int r = 0; r < 3; r++) at[k][r] = mx[r][3];
    }
    // Plain Euclidean distance: markers at (0,0,0) and (3,4,0) give 5. A result that is not finite
    // is turned into 0 below, so it does not reach the Link.
    const double d =
        sqrt((at[1][0] - at[0][0]) * (at[1][0] - at[0][0]) + (at[1][1] - at[0][1]) * (at[1][1] - at[0][1]) +
             (at[1][2] - at[0][2]) * (at[1][2] - at[0][2]));
    return std::isfinite(d) ? d : 0;
}

// The tool's settings into the Link it made.
void write_settings(ToolKind kind, const ToolData *d, NqOBJ *link)
{
    switch (kind) {
    case MOTOR: {
        // This function lives on the stack until the end of the case, so the Link must not be left
        // holding its address.
        chrono::ChFunction_Const speed(d->speed);
        NqSetAttrs(link, ChLINKA_EngMode, NqIntToWord(1), ChLINKA_EngRotFunct + 1, (chrono::ChFunction *)&speed,
                   NqRA_Name, "motor link", NqTAG_END);
        break;
    }
    case SPRING: {
        // The rest length is the present marker distance, so the spring starts unstretched:
        // markers 5 apart give a rest length of 5. The settings are copied into doubles because
        // the Link's attributes are given here by the address of a double.
        double d0 = marker_distance(link), k = d->k, r = d->r;
        NqSetAttrs(link, ChLINKA_SpringRest, &d0, ChLINKA_SpringK, &k, ChLINKA_SpringR, &r, NqTAG_END);
        break;
    }
    case LINACT: {
        // The marker distance is d(t) plus this offset, so with d(t) = 0 the markers keep the
        // distance they have now.
        double d0 = marker_distance(link);
        // Without a function the tag becomes NqTAG_IGNORE and the Link's own function is left as
        // it is.
        NqSetAttrs(link, ChLINKA_LinOffset, &d0, d->function ? ChLINKA_LinDistFunct : NqTAG_IGNORE, d->function,
                   ChLINKA_LinLearn, NqIntToWord(d->learn), NqRA_Name, "linear actuator", NqTAG_END);
        chrono::ChLink *cl = nullptr;
        NqGetAttrs(link, ChLINKA_Link, &cl, NqTAG_END);
        // Brings the link up to date at its current time, after the new offset and function are
        // set. A missing or invalid link is skipped.
        if (cl && cl->IsValid()) cl->Update(cl->GetChTime());
        break;
    }
    default: break;
    }
}

// The message handler of all three interactors; K selects the rows. Creation and class messages
// come first because they have no finished tool to work on, and whatever is not handled goes to
// the link interactor.
template <ToolKind K>
void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const NqATTRCLASS *ac = &tool_classes[K];
    void *answer;
    if (method == NqRM_CREATE) {
        {
            NqTAG *tags = (NqTAG *)p3;
            // The default name is used only if the caller's tags have no NqRA_Name.
            NqTAG named[] = {{NqRA_Name, (void *)tool_rows[K].object_name}, {NqTAG_MORE, tags}};
            NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, NqTagFind(NqRA_Name, tags) ? tags : named, ac);
            if (!o) return NULL;
            // The messages below may lead to the deletion of the new object, so it is watched, and
            // NULL is returned if it is gone.
            NqHeld held(o);
            if (K == LINACT) {
                // Each actuator starts with its own sequence holding a single constant 0, meaning
                // no extension. For the other kinds the pointer stays null.
                auto *sequence = new chrono::ChFunction_Sequence();
                sequence->InsertFunct(new chrono::ChFunction_Const(0), 0.0, 1.0, false, false, false, 0);
                tdata(cl, o)->function = sequence;
            }
            // The link type is set before the status update, which should see the type this tool
            // is fixed to.
            NqSetAttrs(o, ChMLINKA_LinkType, NqIntToWord(tool_rows[K].type), NqTAG_END);
            if (!held.deleted()) NqSendMsgA3(o, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
            return held.deleted() ? NULL : o;
        }
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&tool_regs[K]);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (method == NqRM_COPY) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, ac);
        if (c) {
            const ToolData *from = tdata(cl, obj);
            // The copy needs a duplicate of its own. With a shared pointer both objects would
            // delete the same function. This assignment replaces whatever the attribute copy left
            // there.
            tdata(cl, c)->function = from->function ? from->function->new_Duplicate() : nullptr;
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, &answer)) return answer;
    switch (method) {
    // The owned function is freed before the base class deletes the object, and the pointer is
    // nulled so that nothing called from there finds a freed one.
    case NqRM_DELETE:
        delete tdata(cl, obj)->function;
        tdata(cl, obj)->function = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAM_ACCEPT: {
        // The settings are written in the accept's own undo step: the bracket opens first.
        NqHeld held(obj);
        NqOBJ *layer = nullptr;
        NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
        NqHeld held_layer(layer);
        // The number of undo steps is taken before anything is opened, as the mark to return to if
        // no Link comes out.
        const NqINT before = chmlink::undo_steps(layer);
        if (layer) {
            NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
            NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        }
        // The link interactor's own accept makes the Link, inside the bracket opened above.
        NqDoSuperA3(cl, obj, NqIAM_ACCEPT, NULL, NULL, NULL);
        // Stays null if the interactor was deleted during the accept. In that case its data is not
        // touched either, since the settings are written only when there is a Link.
        NqOBJ *link = nullptr;
        if (!held.deleted()) NqGetAttrs(obj, ChMLINKA_CreatedLink, &link, NqTAG_END);
        if (link) write_settings(K, tdata(cl, obj), link);
        // The accept may also have deleted the layer, so it is checked again. The bracket is
        // closed before the lock is released, the reverse of the opening order.
        if (layer && !held_layer.deleted()) {
            NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
            NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
            if (!link) chmlink::take_back_failed(layer, before); // nothing without its Link stays
        }
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// Registers one tool, or returns 1 if that is already done. The Link class and the link interactor
// come first, the latter being the superclass. The statics are separate for each K, so every tool
// has its own definition.
template <ToolKind K>
int register_tool(NqAPP *app)
{
    if (tool_regs[K].cl) return 1;
    if (!ChrRegisterLinkClass(app) || !ChrRegisterMLinkInteractorClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {ChCLID_MLINKINT,
                                   tool_rows[K].clid,
                                   tool_dispatch<K>,
                                   (int)sizeof(ToolData),
                                   tool_rows[K].class_name,
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   "Nordquil"};
    return NqClassRegister(app, &def, &tool_regs[K]);
}

// ---- the gadgets ----

enum FieldKind { FLOAT, FUNCTION, CHECK };
// Describes one widget of a gadget: method is the message the widget's change sends to the gadget,
// and setting is the interactor attribute it shows and edits.
struct GadField {
    FieldKind kind;
    const char *text, *tip;
    int method;
    NqINT setting;
};
// Only the first count entries are in use. More than two fields would also need a larger
// ToolGadData, another entry in the list given to NqIaGadFollow and a higher limit in
// ChLinkToolGadField.
struct GadRow {
    NqCLID clid;
    const char *class_name;
    GadField fields[2];
    int count;
};
const GadRow gad_rows[KINDS] = {
    {ChCLID_MOTORTOOLGAD,
     "CHRmotorToolGad",
     {{FLOAT, "speed", "rotation speed for the motor", ChMOTORGM_SPEED, ChMOTORA_Speed}},
     1},
    {ChCLID_SPRINGTOOLGAD,
     "CHRspringToolGad",
     {{FLOAT, "stiffness", "K stiffness coefficient for spring (force/deformation)", ChSPRINGGM_K, ChSPRINGA_K},
      {FLOAT, "damping", "R damping coefficient for damper (force / speed of deformation)", ChSPRINGGM_R, ChSPRINGA_R}},
     2},
    {ChCLID_LINACTTOOLGAD,
     "CHRlinactToolGad",
     {{FUNCTION, "d(t), extension time-function", "Extension as function of time. Marker distance=d(t)+offset",
       ChLINACTGM_FUNCTION, ChLINACTA_Function},
      {CHECK, "learn",
       "Check this if you want the actuator to be temporarily disabled, so that it can record its extension as "
       "imposed by other engines.",
       ChLINACTGM_LEARN, ChLINACTA_Learn}},
     2},
};
// What each gadget's refresh shows besides its fields: the interactor's stored value.
const NqINT stored_tags[KINDS] = {ChMOTORA_Stored, ChSPRINGA_Stored, ChLINACTA_Stored};

NqCLASSREG gad_regs[KINDS];

// The widgets stand at the same index as their descriptions in GadRow; an unused slot is null.
struct ToolGadData {
    NqOBJ *fields[2];
};
ToolGadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (ToolGadData *)NqCL_IADDR(cl, obj); }

// The gadgets have no attributes of their own: the settings belong to the interactor.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {no_attrs, nullptr, "Link tool gadget", nullptr, nullptr, nullptr};

NqOBJ *make_field(const GadField &f, NqOBJ *window)
{
    switch (f.kind) {
    case FLOAT:
        return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, f.text, NqGA_ToolTip, f.tip,
                                       NqTAG_END);
    case FUNCTION:
        // The function editor is a class of its own that must be registered already. Without it
        // the result is null, and the creation of the gadget fails.
        if (!NqClassFind(ChCLID_CHGFUNCTIONS)) return nullptr;
        return (NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, window, NqGA_Text, f.text, NqGA_ToolTip,
                                       f.tip, CHGFUNCTA_XLabel, "t", CHGFUNCTA_YLabel, "d(t)", CHGFUNCTA_OwnCopy,
                                       NqIntToWord(1), NqTAG_END);
    case CHECK:
        return (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, f.text, NqGA_ToolTip, f.tip,
                                       NqTAG_END);
    }
    return nullptr;
}

// Unties each widget before deleting it, while it can still take the message. The nulled pointer
// makes a second run do nothing, as happens when a failed creation is followed by NqRM_DELETE.
void unmap_fields(const GadRow &row, NqOBJ *obj, ToolGadData *d)
{
    for (int i = 0; i < row.count; i++)
        if (d->fields[i]) {
            NqSendMsg(d->fields[i], NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                      NqIntToWord(row.fields[i].method), NqTAG_END);
            NqObjectDelete(d->fields[i]);
            d->fields[i] = nullptr;
        }
}

// Copies the interactor's settings into the fields: all of them for tag 0, otherwise just the
// field whose setting is that tag. Without an interactor or its prims nothing is shown.
void show(const GadRow &row, NqOBJ *obj, ToolGadData *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    if (!ia || !NqIaGadObject(obj, NqIAGADA_Prims)) return;
    for (int i = 0; i < row.count; i++) {
        const GadField &f = row.fields[i];
        if ((tag && tag != f.setting) || !d->fields[i]) continue;
        switch (f.kind) {
        case FLOAT: {
            NqFLOAT v = 0;
            NqGetAttrs(ia, f.setting, &v, NqTAG_END);
            NqSetAttrs(d->fields[i], NqFLGA_Float, &v, NqTAG_END);
            break;
        }
        case FUNCTION: {
            chrono::ChFunction *fn = nullptr;
            NqGetAttrs(ia, f.setting, &fn, NqTAG_END);
            // With no function the editor is left showing what it has.
            if (fn) NqSetAttrs(d->fields[i], CHGFUNCTA_Function, fn, NqTAG_END);
            break;
        }
        case CHECK: {
            NqINT v = 0;
            NqGetAttrs(ia, f.setting, &v, NqTAG_END);
            NqSetAttrs(d->fields[i], NqGCBA_Checked, NqIntToWord(v), NqTAG_END);
            break;
        }
        }
    }
}

// A change of field i: a recorded SET of the interactor (a value at its release, a function
// when its editor changed it).
void *field_changed(ToolKind kind, NqOBJ *obj, int i, void *p1, void *p3)
{
    const GadField &f = gad_rows[kind].fields[i];
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    NqAPP *app = gad_regs[kind].app;
    // With no interactor to edit, the change is answered as handled.
    if (!ia) return NqIntToWord(1);
    switch (f.kind) {
    case FLOAT: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
        if (!v) break;
        NqFLOAT value = v->f;
        // A relative value is added to the interactor's present one: -0.5 on a speed of 1.0 gives
        // 0.5. A relative 0 is dropped as no change.
        if (v->relative) {
            if (v->f == 0) break;
            NqFLOAT now = 0;
            NqGetAttrs(ia, f.setting, &now, NqTAG_END);
            value += now;
        }
        // Only values that are not finite are stopped here. The sign is not tested, so a negative
        // speed goes through, while limits such as those of the spring belong to the interactor's
        // attributes.
        if (!std::isfinite(value)) break;
        s3record::record_gadget_edit(app, ia, p1, f.setting, &value, NqMCTP_FLOAT);
        break;
    }
    case FUNCTION:
        // For the function editor p1 is read as the kind of message, and anything but a change
        // with a function is ignored. The interactor duplicates p3 in function_set, so the
        // editor's function stays its own.
        if (NqWordToInt(p1) == CHGFUNCTM_CHANGED && p3)
            s3record::run_on_interactor(app, ia, NqRM_SET, f.setting, p3, NqMCTP_INT);
        break;
    case CHECK:
        s3record::record_gadget_edit(app, ia, p1, f.setting, NqIntToWord(NqWordToInt(p3) ? 1 : 0), NqMCTP_INT);
        break;
    }
    return NqIntToWord(1);
}

// The fields of each gadget as the Sheet of the field reference gives them.
fieldref::Shown sheet_field(const fieldref::Sheet &s, int i)
{
    // The table pointer of the sheet leads to the row in gad_rows, so the sheet and the widgets
    // are described by the same data.
    const GadField &f = ((const GadRow *)s.table)->fields[i];
    const fieldref::Kind kind = f.kind == FLOAT      ? fieldref::Kind::FLOAT
                                : f.kind == FUNCTION ? fieldref::Kind::PANEL
                                                     : fieldref::Kind::CHECK;
    fieldref::Shown g;
    g.ref = fieldref::ref(kind, f.setting, -1, -1, f.method);
    g.model = s.model;
    return g;
}
const fieldref::Sheet sheets[KINDS] = {
    {ChCLID_MOTORTOOLGAD, ChCLID_MOTORINT, gad_rows[MOTOR].count, sheet_field, &gad_rows[MOTOR]},
    {ChCLID_SPRINGTOOLGAD, ChCLID_SPRINGINT, gad_rows[SPRING].count, sheet_field, &gad_rows[SPRING]},
    {ChCLID_LINACTTOOLGAD, ChCLID_LINACTINT, gad_rows[LINACT].count, sheet_field, &gad_rows[LINACT]},
};

// The message handler of the three gadgets. The base class supplies the common widgets and their
// updates; this adds the fields of gad_rows[K] and passes on what it does not handle itself.
template <ToolKind K>
void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const GadRow &row = gad_rows[K];
    void *answer;
    if (method == NqRM_CREATE) {
        {
            // The base class has already built its own widgets when this returns, so the fields
            // below are inserted after them.
            NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
            if (!o) return NULL;
            ToolGadData *d = gdata(cl, o);
            *d = ToolGadData{};
            // The link type of these tools is fixed, so the row with the chooser is hidden. The
            // row exists by now.
            NqSetAttrs(o, ChMLINKGA_HideType, NqIntToWord(1), NqTAG_END);
            NqOBJ *window = nullptr, *manager = NqIaGadObject(o, NqIAGADA_Gmanager);
            NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, sizeof window, NqTAG_END);
            // A missing manager skips the loop and ends in the same cleanup as a field that could
            // not be made.
            bool made = manager != nullptr;
            for (int i = 0; made && i < row.count; i++) {
                d->fields[i] = make_field(row.fields[i], window);
                made = d->fields[i] != nullptr;
                if (!made) break;
                NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, d->fields[i], NqPA_Anchor, NqIntToWord(9), NqTAG_END);
                NqSendMsg(d->fields[i], NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod,
                          NqIntToWord(row.fields[i].method), NqTAG_END);
                NqINT realized = 0;
                // A field added to a window that is already realized has to be realized here by
                // itself. Without a window the flag stays 0.
                if (window) NqGetAttrs(window, NqWGA_Realized, &realized, NqTAG_END);
                if (realized) NqSendMsgA3(d->fields[i], NqWGM_REALIZE, NULL, NULL, NULL);
            }
            if (!made) {
                // The fields made so far are removed first; deleting the object then takes the
                // base class's widgets with it.
                unmap_fields(row, o, d);
                NqObjectDelete(o);
                return NULL;
            }
            show(row, o, d, 0);
            return o;
        }
    }
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            fieldref::delist(&sheets[K]);
            NqClassRegFree(&gad_regs[K]);
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // No extra attribute is needed, because the creation hides the chooser row anyway.
    if (method == NqRM_COPY) return ChToolGadgetCopy(obj);
    ToolGadData *d = gdata(cl, obj);
    if (method == NqRM_SET)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) {
            // Both slots are listed whatever the count; the motor's second one is null. A new
            // interactor makes all fields show its values.
            NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->fields[0], d->fields[1]});
            if (NqTagFind(NqIAGADA_Interactor, tags)) show(row, obj, d, 0);
        });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: unmap_fields(row, obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        bool mine = tag == 0 || tag == stored_tags[K];
        // An update is wanted for any setting shown by a field, besides tag 0 and the stored
        // value; other tags are left to the base class to decide.
        for (int i = 0; i < row.count; i++) mine = mine || tag == row.fields[i].setting;
        return mine ? NqIntToWord(1) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // The fields are refreshed first, then the base class does the same for its own widgets.
    case NqIAGADM_DOUPDATE: show(row, obj, d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    // The changes tied to the fields at creation arrive here; the method number tells which field
    // it was.
    for (int i = 0; i < row.count; i++)
        if (method == row.fields[i].method) return field_changed(K, obj, i, p1, p3);
    if (method == (int)(row.clid * 1000)) return NqIntToWord(1);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The common link gadget is registered first because it is the superclass. The class of the
// function editor is not registered here, though the actuator's gadget needs it when it is
// created.
template <ToolKind K>
int register_gadget(NqAPP *app)
{
    if (gad_regs[K].cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !ChrRegisterMLinkToolGadgetClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {ChCLID_MLINKTOOLGAD,
                                   gad_rows[K].clid,
                                   gad_dispatch<K>,
                                   (int)sizeof(ToolGadData),
                                   gad_rows[K].class_name,
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &gad_regs[K])) return 0;
    fieldref::enlist(&sheets[K]);
    return 1;
}

} // namespace

NqOBJ *ChLinkToolGadField(NqOBJ *gadget, int which)
{
    if (which < 0 || which > 1 || !gadget) return nullptr;
    // The kind of the gadget must be found first, since the data is addressed through that kind's
    // class. Unregistered kinds are skipped; a gadget of none of the three gives null, as does
    // field 1 of the motor's gadget.
    for (int k = 0; k < KINDS; k++)
        if (gad_regs[k].cl && NqObjectIsOfKind(gadget, gad_rows[k].clid))
            return gdata(gad_regs[k].cl, gadget)->fields[which];
    return nullptr;
}

// The templates are local to this file, so these functions are how other code registers the tools
// and their gadgets.
int ChrRegisterMotorInteractorClass(NqAPP *app) { return register_tool<MOTOR>(app); }
int ChrRegisterSpringInteractorClass(NqAPP *app) { return register_tool<SPRING>(app); }
int ChrRegisterLinactInteractorClass(NqAPP *app) { return register_tool<LINACT>(app); }
int ChrRegisterMotorToolGadgetClass(NqAPP *app) { return register_gadget<MOTOR>(app); }
int ChrRegisterSpringToolGadgetClass(NqAPP *app) { return register_gadget<SPRING>(app); }
int ChrRegisterLinactToolGadgetClass(NqAPP *app) { return register_gadget<LINACT>(app); }
