// The Probe object: its attributes, its owned curve, recorder, library probe and script tree,
// the kind of its parent, its copy, its reset and its record.
#include "plugins/objects/movira/CHRmeasure.h"

#include <string.h>

#include <string>
#include <utility>

#include "chrono/chlinks.h"
#include "nqobj/nqcurve.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "nqwire/nqasyncdraw.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHjsNqD.h"
#include "CHRmeasureData.h"

namespace chrono {
namespace probe {

namespace {

NqCLASSREG probe_reg;
int probe_counter = 0; // the default names' counter
NqHeldIcon<16, 16> probe_icon;

const char *const probe_xpm[] = {
    "16 16 3 1",        "  c None",         ". c #000000",      "+ c #40C040",      "                ",
    "  .             ", "  .       ++    ", "  .      +  +   ", "  .     +    +  ", "  .    +      + ",
    "  .   +         ", "  .  +          ", "  . +           ", "  .+            ", "  +             ",
    "  .             ", "  ............. ", "                ", "                ", "                ",
};
const void *const probe_icon_data[] = {"movira2/ch_o_probe", probe_xpm};

bool of_kind(NqOBJ *obj, NqCLID clid) { return obj && NqClassFind(clid) && NqObjectIsOfKind(obj, clid); }

// A new curve as a new probe has it: three sub-curves over 0 .. 1, its values between the
// probe's minimum and maximum.
NqOBJ *new_curve(const ProbeData *d)
{
    if (!NqClassFind(NqCLID_CURVE)) return NULL;
    NqFLOAT one = 1, zero = 0, max = d->max, min = d->min;
    return (NqOBJ *)NqObjectCreate(NqCLID_CURVE, NqCURVA_NCurves, NqIntToWord(3), NqCURVA_NumPoints, NqIntToWord(1),
                                   NqCURVA_MaxX, &one, NqCURVA_MinX, &zero, NqCURVA_MaxY, &max, NqCURVA_MinY, &min,
                                   NqTAG_END);
}

void release_curve(ProbeData *d)
{
    if (d->curve) NqSendMsgA3(d->curve, NqRM_UNREF, NULL, NULL, NULL);
    d->curve = NULL;
}

// A new library probe telling the Probe object `host` (a copy of `from`'s settings when given).
ChProbe *new_probe(NqOBJ *host, const ChProbe *from)
{
    ChProbe *p = new ChProbe();
    if (from) p->Copy(from);
    ChExternalObjectCHRprobe ext(host);
    p->SetExternalObject(&ext);
    return p;
}

ProbeData *own(NqCLASS *cl, NqOBJ *obj)
{
    ProbeData *d = (ProbeData *)NqCL_IADDR(cl, obj);
    chr::owned_item(d->probe, obj);
    return d;
}

// ---- the attributes ----

// The limits of the trajectory's points and of the snapshots: 0 is none, any other count is at
// least 3.
template <NqINT ProbeData::*FIELD>
int limit_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = own(cl, obj)->*FIELD;
    return 1;
}
template <NqINT ProbeData::*FIELD>
int limit_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = *(const NqINT *)v;
    own(cl, obj)->*FIELD = n == 0 ? 0 : n < 3 ? 3 : n;
    return 1;
}

int curve_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = own(cl, obj)->curve;
    return 1;
}
// The probe keeps a reference of the curve it is given and lets its own go.
int curve_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *given = *(NqOBJ **)v;
    if (given && !of_kind(given, NqCLID_CURVE)) return 0;
    ProbeData *d = own(cl, obj);
    if (given == d->curve) return 1;
    if (given) NqSendMsgA3(given, NqRM_REF, NULL, NULL, NULL);
    release_curve(d);
    d->curve = given;
    return 1;
}

int recorder_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChFunction **)v = own(cl, obj)->recorder;
    return 1;
}
// The probe keeps a duplicate of the function given (the caller keeps its own).
int recorder_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChFunction *given = *(ChFunction **)v;
    if (!given) return 0;
    ProbeData *d = own(cl, obj);
    if (given == d->recorder) return 1; // its own handed back
    ChFunction *copy = given->new_Duplicate();
    if (!copy) return 0;
    delete d->recorder;
    d->recorder = copy;
    return 1;
}

void build_tree(NqOBJ *obj);

int tree_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (own(cl, obj)->tree_stale) build_tree(obj);
    *(NqLIST **)v = own(cl, obj)->tree;
    return 1;
}
int probe_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChProbe **)v = own(cl, obj)->probe;
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = probe_icon.get(probe_icon_data);
    return 1;
}
// The data-changed signal keeps nothing: a SET is only announced, a GET reads 0.
int signal_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqINT *)v = 0;
    return 1;
}
int signal_set(NqCLASS *, NqOBJ *, void *) { return 1; }

#define TEXT_ROW(name, tag, field) NqField(name, tag, NqTID_STRING, NqIN(ProbeData, field)).hidden()

const NqTAGNAME probe_attrs[] = {
    NqField("Type", ChPROBEA_Type, NqTID_INTEGER, NqIN(ProbeData, type)).range(0, 6).refused().hidden(),
    NqField("Index", ChPROBEA_Index, NqTID_INTEGER, NqIN(ProbeData, index)).range(0, 21).refused().hidden(),
    NqField("ParentKind", ChPROBEA_ParentKind, NqTID_INTEGER, NqIN(ProbeData, kind)).range(0, 6).refused().hidden(),
    NqField("C1", ChPROBEA_C1, NqTID_FLOAT, NqIN(ProbeData, c[0])).hidden(),
    NqField("C2", ChPROBEA_C2, NqTID_FLOAT, NqIN(ProbeData, c[1])).hidden(),
    NqField("C3", ChPROBEA_C3, NqTID_FLOAT, NqIN(ProbeData, c[2])).hidden(),
    NqField("C4", ChPROBEA_C4, NqTID_FLOAT, NqIN(ProbeData, c[3])).hidden(),
    NqField("Time", ChPROBEA_Time, NqTID_FLOAT, NqIN(ProbeData, time)).unit("s").hidden(),
    NqField("Active", ChPROBEA_Active, NqTID_INTEGER, NqIN(ProbeData, active)).hidden(),
    NqAccess("Curve", ChPROBEA_Curve, NqTID_OBJECT, curve_get, curve_set).hidden(),
    NqField("Max", ChPROBEA_Max, NqTID_FLOAT, NqIN(ProbeData, max)).hidden(),
    NqField("Min", ChPROBEA_Min, NqTID_FLOAT, NqIN(ProbeData, min)).hidden(),
    NqField("Stored", ChPROBEA_Stored, NqTID_FLOAT, NqIN(ProbeData, stored)).hidden(),
    NqField("AngleRep", ChPROBEA_AngleRep, NqTID_INTEGER, NqIN(ProbeData, angle_rep)).hidden(),
    NqAccess("MaxPoints", ChPROBEA_MaxPoints, NqTID_INTEGER, limit_get<&ProbeData::max_points>,
             limit_set<&ProbeData::max_points>)
        .hidden(),
    NqAccess("Recorder", ChPROBEA_Recorder, NqTID_OBJECT, recorder_get, recorder_set).flagged(NqTNF_OWNED).hidden(),
    NqField("Component", ChPROBEA_Component, NqTID_INTEGER, NqIN(ProbeData, component)).range(0, 6).refused().hidden(),
    NqAccess("DataChanged", ChPROBEA_DataChanged, NqTID_INTEGER, signal_get, signal_set).hidden(),
    NqField("ValueType", ChPROBEA_ValueType, NqTID_INTEGER, NqIN(ProbeData, value_type)).readonly().hidden(),
    TEXT_ROW("Variable", ChPROBEA_Variable, variable),
    TEXT_ROW("Expression", ChPROBEA_Expression, expression),
    TEXT_ROW("Text", ChPROBEA_Text, text),
    NqAccess("ObjectTree", ChPROBEA_ObjectTree, NqTID_OBJECT, tree_get, nullptr).hidden(),
    NqAccess("Probe", ChPROBEA_Probe, NqTID_OBJECT, probe_get, nullptr).hidden(),
    TEXT_ROW("Origin", ChPROBEA_Origin, origin),
    NqField("Scale", ChPROBEA_Scale, NqTID_FLOAT, NqIN(ProbeData, scale)).hidden(),
    NqField("Thickness", ChPROBEA_Thickness, NqTID_FLOAT, NqIN(ProbeData, thickness)).hidden(),
    NqAccess("MaxSnapshots", ChPROBEA_MaxSnapshots, NqTID_INTEGER, limit_get<&ProbeData::max_snapshots>,
             limit_set<&ProbeData::max_snapshots>)
        .hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

ProbeData make_defaults()
{
    ProbeData d;
    memset(&d, 0, sizeof d);
    d.active = 1;
    d.stored = 1.0;
    d.max_snapshots = 10;
    d.component = 1;
    d.value_type = ChPROBE_SCALAR;
    strcpy(d.origin, "context().p.pos");
    d.scale = 1.0;
    d.thickness = 0.02;
    d.tree_stale = 1;
    return d;
}
const ProbeData probe_defaults = make_defaults();

// A new Probe owns a new curve, recorder, script tree and library probe, and a number of its
// own.
void probe_init(NqCLASS *cl, NqOBJ *obj)
{
    ProbeData *d = (ProbeData *)NqCL_IADDR(cl, obj);
    d->number = (NqINT)NqUniqueId();
    d->curve = new_curve(d);
    d->recorder = new ChFunction_Recorder();
    d->tree = new NqLIST;
    NqNewList(d->tree);
    d->probe = new_probe(obj, nullptr);
}

// A type, index, active flag, angle representation, limit or plotted component asks for one new
// wireframe per SET.
void probe_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_SET) return;
    if (chr::took_any(taken, {ChPROBEA_Type, ChPROBEA_Index, ChPROBEA_Active, ChPROBEA_AngleRep, ChPROBEA_MaxPoints,
                              ChPROBEA_Component, ChPROBEA_MaxSnapshots}))
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
}

const NqATTRCLASS probe_class_ac = {probe_attrs, &probe_defaults, "Probe", probe_init, probe_changed, nullptr};

void notify(NqOBJ *obj, NqINT tag)
{
    NqTAG changed[] = {{tag, NULL}, {NqTAG_END, NULL}};
    NqSendMsgA3(obj, NqMM_CHANGED, NULL, NULL, changed);
}

// ---- the parent ----

// The kind of the parent the Probe measures: a later match wins (a Link whose library link is
// an engine is a motor).
NqINT kind_of(NqOBJ *parent)
{
    NqINT kind = ChPROBE_NOPARENT;
    if (!parent) return kind;
    if (of_kind(parent, ChCLID_SYSTEM)) kind = ChPROBE_SYSTEM;
    if (of_kind(parent, 2008u)) kind = ChPROBE_BODY;
    if (of_kind(parent, 2012u)) kind = ChPROBE_MARKER;
    if (of_kind(parent, ChCLID_LINK)) {
        kind = ChPROBE_LINK;
        ChLink *link = nullptr;
        NqGetAttrs(parent, ChLINKA_Link, &link, NqTAG_END);
        if (dynamic_cast<ChLinkEngine *>(link)) kind = ChPROBE_MOTOR;
    }
    if (of_kind(parent, 2021u)) kind = ChPROBE_FORCE;
    return kind;
}

void moved(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent)
{
    ProbeData *d = own(cl, obj);
    d->kind = kind_of(parent);
    d->tree_stale = 1;
    NqHeld held(obj);
    notify(obj, ChPROBEM_RESET);
}

// ---- the script tree ----

void free_tree(ProbeData *d)
{
    if (!d->tree) return;
    chjs_kill_nqdtree(d->tree);
    delete d->tree;
    d->tree = nullptr;
}

void build_tree(NqOBJ *obj)
{
    ProbeData *d = data_of(obj);
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (d->tree) ChrProbeObjectTree(parent, d->tree);
    data_of(obj)->tree_stale = 0;
}

// ---- reset, copy and delete ----

// The recorded data go: the range, the curve (a new one as a new probe has) and the recorder's
// points.
void reset(NqCLASS *cl, NqOBJ *obj)
{
    ProbeData *d = own(cl, obj);
    d->max = d->min = 0.0;
    release_curve(d);
    d->curve = new_curve(d);
    if (ChFunction_Recorder *r = d->recorder && d->recorder->Get_Type() == FUNCT_RECORDER
                                     ? dynamic_cast<ChFunction_Recorder *>(d->recorder)
                                     : nullptr)
        r->Reset();
    else {
        delete d->recorder;
        d->recorder = new ChFunction_Recorder();
    }
    notify(obj, ChPROBEM_RESET);
}

// The copy has the source's values but owns a curve, recorder, library probe and script tree of
// its own, and a number of its own.
void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, NULL);
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &probe_class_ac);
    if (!c) return NULL;
    const ProbeData *s = own(cl, obj);
    ProbeData *d = (ProbeData *)NqCL_IADDR(cl, c);
    d->notify_counter = 0;
    d->deleted = 0;
    d->tree = new NqLIST;
    NqNewList(d->tree);
    d->tree_stale = 1;
    d->curve = s->curve ? (NqOBJ *)NqSendMsgA3(s->curve, NqRM_COPY, NULL, NULL, NULL) : NULL;
    if (!d->curve) d->curve = new_curve(d);
    d->number = (NqINT)NqUniqueId();
    d->recorder = s->recorder ? s->recorder->new_Duplicate() : nullptr;
    if (!d->recorder) d->recorder = new ChFunction_Recorder();
    d->probe = new_probe(c, s->probe);
    return c;
}

void *delete_once(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    ProbeData *d = own(cl, obj);
    if (d->deleted) return NULL;
    d->deleted = 1;
    release_curve(d);
    delete d->recorder;
    d->recorder = nullptr;
    free_tree(d);
    chr::release_item(d->probe);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, NULL, NULL, p3);
}

// ---- the record ----

void write_fields(const ProbeData *d, ChStreamOutBinary &out)
{
    out.AbstractWrite(d->recorder);
    out << (int)d->type << (int)d->index << (int)d->active << (int)d->kind << (int)d->number;
    out << d->stored << d->max << d->min;
    out << (int)d->max_points << (int)d->component << (int)d->value_type;
    out << d->variable << d->text << d->expression << d->origin;
    out << d->scale << d->thickness << (int)d->max_snapshots;
}

void read_text(ChStreamInBinary &in, char (&field)[ChPROBE_TEXT_SIZE])
{
    std::string s;
    in >> s;
    if (s.size() >= sizeof field || s.find('\0') != std::string::npos)
        throw ChException("A stored probe text is longer than 349 characters");
    memcpy(field, s.c_str(), s.size() + 1);
}

bool limit_ok(int n) { return n == 0 || n >= 3; }

// The fields read into a record of their own and kept only when all were read and checked; the
// recorder read replaces the probe's.
void read_fields(ProbeData *d, ChStreamInBinary &in)
{
    std::string name;
    in >> name;
    if (name == "NULL") {
        int index = 0;
        in >> index;
        throw ChException("cannot load probe object: unsupported type?");
    }
    ChFunction *recorder = in.AbstractReadCreateNamed<ChFunction>(name);
    try {
        ProbeData r = *d;
        int type, index, active, kind, number, max_points, component, value_type, max_snapshots;
        in >> type >> index >> active >> kind >> number;
        in >> r.stored >> r.max >> r.min;
        in >> max_points >> component >> value_type;
        read_text(in, r.variable);
        read_text(in, r.text);
        read_text(in, r.expression);
        read_text(in, r.origin);
        in >> r.scale >> r.thickness >> max_snapshots;
        const double values[] = {r.stored, r.max, r.min, r.scale, r.thickness};
        if (!NqValuesOk(values, 5)) throw ChException("A stored probe holds a value that is not finite");
        if (type < 0 || type > 6 || index < 0 || index > 21 || kind < 0 || kind > 6 || component < 0 || component > 6 ||
            value_type < ChPROBE_VECTORVALUE || value_type > ChPROBE_SCALAR || !limit_ok(max_points) ||
            !limit_ok(max_snapshots))
            throw ChException("A stored probe holds a setting out of its range");
        r.type = type, r.index = index, r.active = active, r.kind = kind, r.number = number;
        r.max_points = max_points, r.component = component, r.value_type = value_type;
        r.max_snapshots = max_snapshots;
        r.recorder = recorder;
        delete d->recorder;
        *d = r;
    } catch (...) {
        delete recorder;
        throw;
    }
}

// The kind written is that of the parent the probe is in (the one it gets again when it is read
// into that parent), so that a kind set by hand does not make the file read back otherwise.
void *probe_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ProbeData written = *own(cl, obj);
    NqOBJ *parent = nullptr;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (parent) written.kind = kind_of(parent);
    const ProbeData *d = &written;
    return chr::write_record(cl, obj, p1, p2, tags, [d](ChStreamOutBinary &out) { write_fields(d, out); });
}

void *probe_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ProbeData *d = own(cl, obj);
    return chr::read_record(cl, obj, p1, p2, tags, 0, [d](ChStreamInBinary &in) { read_fields(d, in); });
}

// NqRM_SET: the table (the data-changed signal is announced as every row is) and the parent's
// kind when the Probe enters a level.
void *probe_set(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    return chr::set_or_move(cl, obj, p1, p2, tags, &probe_class_ac, probe_reg.app, moved);
}

void *probe_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    const bool instance = obj != (NqOBJ *)cl;
    switch (method) {
    case NqRM_CREATE: return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &probe_class_ac, "probe", probe_counter);
    case NqRM_DELETE:
        if (!instance) break;
        return delete_once(cl, obj, p3);
    case NqRM_COPY:
        if (!instance) break;
        return copy(cl, obj, p1, p2, p3);
    case NqRM_SET:
        if (!instance) break;
        return probe_set(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_STATEEXCHANGED:
        if (instance && p3) {
            // Each keeps its library probe and its number, which its generated curves and
            // copies carry.
            ProbeData *mine = own(cl, obj), *copys = own(cl, (NqOBJ *)p3);
            chr::exchange_items(mine->probe, copys->probe);
            std::swap(mine->number, copys->number);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return probe_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return probe_read(cl, obj, p1, p2, (NqTAG *)p3);
    case ChPROBEM_NOTHING:
    case ChPROBEM_NOTHING2: return NqIntToWord(1);
    case ChPROBEM_RESET:
        if (!instance) break;
        reset(cl, obj);
        return NqIntToWord(1);
    case ChPROBEM_RECORD:
        if (!instance) break;
        return p3 && NqValueOk(*(const double *)p3) ? record_event(obj, *(const double *)p3) : NULL;
    case ChPROBEM_CURVEIO:
        if (!instance) break;
        ChrProbeCurveWindow(obj, (NqOBJ *)p3);
        return NqIntToWord(1);
    case ChPROBEM_MONITOR:
        if (!instance) break;
        ChrProbeMonitorWindow(obj);
        return NqIntToWord(1);
    case ChPROBEM_CONTEXT: {
        NqOBJ *parent = NULL;
        if (instance) NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
        return NqIntToWord(ChrProbeSetContext(parent));
    }
    case ChPROBEM_SETCONTEXT: return NqIntToWord(ChrProbeSetContext((NqOBJ *)p3));
    case ChPROBEM_OBJECTTREE: ChrProbeObjectTree((NqOBJ *)p1, (NqLIST *)p3); return NqIntToWord(1);
    case NqRCM_FREECACHE:
        if (!instance) probe_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (!instance) {
            probe_icon.release();
            chr::forget_queued_rebuild(probe_reg.app);
            NqClassRegFree(&probe_reg);
            probe_counter = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &probe_class_ac, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

ProbeData *data_of(NqOBJ *obj) { return (ProbeData *)NqCL_IADDR(probe_reg.cl, obj); }
NqCLASS *probe_class() { return probe_reg.cl; }
NqAPP *probe_app() { return probe_reg.app; }

} // namespace probe

void ChExternalObjectCHRprobe::onChronoProbeRecord(double t)
{
    if (host_object) NqSendMsgA3(host_object, ChPROBEM_RECORD, NULL, NULL, &t);
}

void ChExternalObjectCHRprobe::onChronoProbeReset()
{
    if (host_object) NqSendMsgA3(host_object, ChPROBEM_RESET, NULL, NULL, NULL);
}

} // namespace chrono

int ChrRegisterMeasureClass(NqAPP *app)
{
    if (chrono::probe::probe_reg.cl && NqClassFind(ChCLID_PROBE)) return 1;
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_PROBE,
                                   chrono::probe::probe_dispatch,
                                   sizeof(chrono::probe::ProbeData),
                                   "Probe",
                                   "movira",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    if (!NqClassRegister(app, &def, &chrono::probe::probe_reg)) return 0;
    // A new type redraws the views.
    static const NqUINT updates[] = {ChPROBEA_Type, 0};
    if (NqClassFind(NqCLID_ASYNCDRAW))
        NqSendClassMsgA3(NqCLID_ASYNCDRAW, NqADRWCM_ADDUPDATEEVENT, NULL, NULL, (void *)updates);
    return 1;
}
