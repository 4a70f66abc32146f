// The probe tool's interactor (2088): a single click makes one Probe under the selected physics
// object, in one undo step.
#include "plugins/objects/movira/CHRmeasureInt.h"

#include "nqia/nqia2p.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqlink.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRmeasure.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

using namespace chrono::chr;

// The settings of one tool object, which the attribute table reaches by field offset. make_probe
// passes type, index, kind and expression on to the new Probe, while monitor only decides whether
// its window opens.
struct Data {
    NqINT index, kind, type, stored, monitor;
    char expression[ChMEASUREINT_EXPRESSION_SIZE];
};

// The values go by position, so the third one, ChPROBE_RECORDER, is the type. Reordering the
// fields of Data means reordering these too.
const Data defaults = {0, 0, ChPROBE_RECORDER, 0, 0, ""};

void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why);

// A longer expression is refused whole: a cut one would fetch something else.
const NqTAGNAME measure_ia_attrs[] = {
    NqField("Type", ChMEASUREINTA_Type, NqTID_INTEGER, NqIN(Data, type)),
    NqField("Index", ChMEASUREINTA_Index, NqTID_INTEGER, NqIN(Data, index)),
    NqField("Kind", ChMEASUREINTA_Kind, NqTID_INTEGER, NqIN(Data, kind)),
    NqField("Stored", ChMEASUREINTA_Stored, NqTID_INTEGER, NqIN(Data, stored)),
    NqField("Monitor", ChMEASUREINTA_Monitor, NqTID_INTEGER, NqIN(Data, monitor)),
    NqField("Expression", ChMEASUREINTA_Expression, NqTID_STRING, NqIN(Data, expression))
        .max_length(ChMEASUREINT_EXPRESSION_SIZE - 1)
        .refused(),
    NqTAGNAME{},
};
const NqATTRCLASS measure_ia_class = {measure_ia_attrs, &defaults, "CHRmeasureInt", nullptr, changed, nullptr};
NqCLASSREG measure_ia_reg;

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// The status text depends on the type, so a SET that names Type sends the update message, which
// comes back through the dispatcher to update_status. Setting Kind sends none; the next status
// update computes it anew from the selection.
void changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_SET && NqTagFind(ChMEASUREINTA_Type, taken)) NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
}

NqOBJ *first_selected(NqOBJ *ia)
{
    NqOBJ *layer = ia_layer(ia);
    return layer ? (NqOBJ *)NqSendMsgA(layer, NqOLAYM_GETFIRSTSELECTED, NULL) : NULL;
}

const char *const NOTHING_TEXT =
    "Create a probe which measures variables of MOVIRA objects. (Suggestion: select a MOVIRA object)";

// The kind of the selected object and the status line it gives, in the order of precedence.
void update_status(NqOBJ *ia, Data *d)
{
    struct Row {
        NqCLID clid;
        NqINT kind;
        const char *text;
    };
    // The first match ends the search, so an object that is of two of these classes gets the kind
    // of the upper row.
    static const Row rows[] = {
        {ChCLID_FORCE, ChPROBE_FORCE, "Create a probe which measures variables of force object. Accept?"},
        {ChCLID_SYSTEM, ChPROBE_SYSTEM,
         "Create a probe which measures global variables of Movira's physical system. Accept?"},
        {ChCLID_LINK, ChPROBE_LINK, "Create a probe which measures variables of link. Accept?"},
        {ChCLID_MARKER, ChPROBE_MARKER, "Create a probe which measures variables of marker. Accept?"},
        {ChCLID_BODY, ChPROBE_BODY, "Create a probe which measures variables of rigid body. Accept?"},
    };
    NqOBJ *selected = first_selected(ia);
    // Stays in force when nothing is selected or the selection matches no row, so a kind from an
    // earlier selection does not linger.
    d->kind = ChPROBE_NOPARENT;
    const char *text = NOTHING_TEXT;
    for (const Row &r : rows)
        if (selected && NqObjectIsOfKind(selected, r.clid)) {
            d->kind = r.kind;
            text = r.text;
            break;
        }
    status(ia, text);
    // Comes after the general text, so the snapshot text is the last one given. The kind found
    // above stays as it is.
    if (d->type == ChPROBE_SNAPSHOTS)
        status(ia, selected
                       ? "Create a probe which creates trailing snapshots of a moving shape. Accept selected shape?"
                       : "Create a probe which creates trailing snapshots of a moving shape. Please choose shape!");
}

// The probe the settings describe, under the selected object (a level) or its parent; with the
// snapshot type its first child links to the selected shape.
void make_probe(NqOBJ *ia, const Data &d)
{
    NqOBJ *layer = ia_layer(ia);
    NqOBJ *selected = first_selected(ia);
    if (!selected) {
        NqErrPos("CHRmeasureInt", __LINE__);
        Nq_Error("ERROR: you must select at least one MOVIRA object to create the probe.");
        return;
    }
    // Opened only once something is selected, and alive until the function returns, so the
    // insertion, the settings and the shape link all fall within the same edit.
    ChIaEdit edit(layer);
    NqOBJ *probe = (NqOBJ *)NqObjectCreate(ChCLID_PROBE, NqTAG_END);
    if (!probe) return;
    NqOBJ *into = selected;
    if (!NqObjectIsOfKind(selected, NqCLID_LEVEL)) {
        // Cleared before the query, so a selected object without a parent leads to the branch
        // below that deletes the probe.
        into = NULL;
        NqGetAttrs(selected, NqPRIMA_Parent, &into, NqTAG_END);
    }
    // A probe with nowhere to go is not kept.
    if (!into || !NqSendMsgA3(into, NqPRIMM_INSERT, into, NULL, probe)) {
        NqObjectDelete(probe);
        return;
    }
    // The messages that follow can end in the probe's deletion, so the monitor and link steps ask
    // this holder first.
    NqHeld held(probe);
    // All four go in one SET, because the Probe asks for a new wireframe once per SET that has
    // Type or Index in it. The Probe's table refuses a type outside 0 to 6 or an index outside 0
    // to 21.
    NqSetAttrs(probe, ChPROBEA_Type, NqIntToWord(d.type), ChPROBEA_Index, NqIntToWord(d.index), ChPROBEA_ParentKind,
               NqIntToWord(d.kind), ChPROBEA_Expression, d.expression, NqTAG_END);
    // Has to follow the settings, since the window opened depends on the probe's type.
    if (d.monitor && !held.deleted()) NqSendMsgA(probe, ChPROBEM_MONITOR, NULL);
    if (d.type == ChPROBE_SNAPSHOTS && !held.deleted()) {
        // The link points to the selected shape itself, even when the probe was put into that
        // shape's parent. A link the probe does not take is deleted, and the probe stays.
        NqOBJ *link = (NqOBJ *)NqObjectCreate(NqCLID_LINK, NqRA_Name, "link to shape to snapshot", NqLINKA_SourceObj,
                                              selected, NqTAG_END);
        if (link && !NqSendMsgA3(probe, NqLEVM_ADDHEAD, NULL, NULL, link)) NqObjectDelete(link);
    }
    // ChPROBEA_Type is the tag the Probe class registers as an update event for drawing, so
    // announcing it on the layer gets the views redrawn.
    if (layer) NqSendMsg(layer, NqMM_CHANGED, ChPROBEA_Type, NULL, NqTAG_END);
}

// The superclass handles the click first, and its refusal ends the step. Only a count of exactly 1
// sends the accept message, which makes the probe; with 0 or 2, for example, the click is
// announced but nothing is created.
void *enter(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqIAM_ENTER, NULL, NULL, p3)) return NULL;
    NqHeld held(obj);
    NqINT count = 0;
    NqGetAttrs(obj, NqIA2PA_Count, &count, NqTAG_END);
    if (count == 1) NqSendMsgA3(obj, NqIAM_ACCEPT, NULL, NULL, NULL);
    if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
    return NqIntToWord(1);
}

void *measure_ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The default name goes in front and the caller's own tags are chained behind it.
        NqTAG named[] = {{NqRA_Name, (void *)"probe"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &measure_ia_class);
        // Gives the new tool its kind and status text at once, from what is selected at that
        // moment.
        if (o) NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &measure_ia_class, &answer)) return answer;
    // Messages to the class itself stop here, because the cases below read instance data through
    // data_of.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&measure_ia_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_UPDATESTATUS: update_status(obj, data_of(cl, obj)); return NqIntToWord(1);
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqIntToWord(1);
    case NqIAM_ENTER: return enter(cl, obj, p3);
    case NqIAM_ACCEPT: {
        // Making the probe sends messages that may delete this tool, so the superclass gets the
        // accept only if the tool is still there. It gets it even when no probe could be made, as
        // make_probe reports no result.
        NqHeld held(obj);
        make_probe(obj, *data_of(cl, obj));
        if (held.deleted()) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    }
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO: {
        NqHeld held(obj);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!held.deleted()) NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

} // namespace

int ChrRegisterMeasureInteractorClass(NqAPP *app)
{
    if (measure_ia_reg.cl) return 1;
    // The superclass must exist before a class can be derived from it, and make_probe needs the
    // Probe class. Both come first, and failure of either registers nothing here.
    if (!NqRegisterIa2PClass(app) || !ChrRegisterMeasureClass(app)) return 0;
    // The result is not checked: only snapshot probes need a link, and make_probe copes with a
    // link that could not be created.
    NqRegisterLinkClass(app);
    static const NqCLASSDEF def = {
        NqCLID_IA2P, ChCLID_MEASUREINT, measure_ia_dispatch, (int)sizeof(Data), "CHRmeasureInt", "movira", NULL,
        0,           class_tags,        "Nordquil"};
    return NqClassRegister(app, &def, &measure_ia_reg) == 1;
}
