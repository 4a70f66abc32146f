// The host's macro recorder (class 101): executes the actions it is sent
// (NqMCM_EXECSNDMSG), keeps every message so that the actions can be read back, and in record
// mode collects the actions into a macro named when record mode ends.
#include "nqcode/nqmacro.h"

#include "nqcode/nqcodestandin.h"

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/nqcolor.h"
#include "core/nqvector.h"
#include "nqcode/nqmacmon.h"
#include "nqgad/nqguimodel.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqobjlayer.h" // NqMCTP_COLOR3
#include "nqobj/nqnurbs2.h"     // the radius method takes a float record
#include "nqwin/nqvmodel.h"

#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// One parameter of an action; a value given by address is kept as a copy of what it pointed to.
struct Param {
    NqINT type = NqMCTP_INT;
    void *word = nullptr;
    std::string bytes;
    NqINT tag = 0; // NqMCT_ExecTag: the parameter is the value of this tag of a tag list
    void *value() const { return (type == NqMCTP_INT || bytes.empty()) ? word : (void *)bytes.data(); }
};

// An action as the recorder executes and replays it.
struct Action {
    std::string objname;
    NqOBJ *on = nullptr;
    NqINT method = 0;
    std::string extmethod;
    std::deque<Param> params;
};

struct Recording {
    std::recursive_mutex mutex;
    // Deques: records handed out stay where they are while more are added.
    std::deque<NqMACRORECORD> records;
    std::deque<std::vector<NqTAG>> tag_copies; // storage of each record's tags (or empty)
    std::deque<Action> actions;                // the parameters the tag copies point to
    bool record_mode = false;
    std::vector<Action> collecting;
    std::map<std::string, std::vector<Action>> macros;
    NqOBJ *layer = nullptr, *prims = nullptr;
    // The layer locks the executed messages took and hold (true: exclusive), innermost last.
    std::vector<std::pair<NqOBJ *, bool>> locks;
    NqKEPTHOLD monitor{}; // the macro monitor shown each recorded action
};

struct RecorderData {
    Recording *recording;
};

// The size of the value a parameter of `type` points to: 0 for a parameter that is its value
// (an int, an object) and for a text, whose size is its length.
size_t value_size(NqINT type)
{
    switch (type) {
    case NqMCTP_FLOAT: return sizeof(NqFLOAT);
    case NqMCTP_VECTOR: return sizeof(NqVECTOR);
    case NqMCTP_COLOR: return sizeof(NqFLOATCOLOR); // red, green, blue and alpha
    case NqMCTP_COLOR3: return sizeof(NqFLOATCOLOR3);
    default: return 0;
    }
}

// A parameter given by address is kept as a copy of what it points to: the sender's buffer may
// be gone when the action is read back or replayed.
void copy_param(Param &p)
{
    if (!p.word) return;
    if (p.type == NqMCTP_STRING)
        p.bytes.assign((const char *)p.word, strlen((const char *)p.word) + 1);
    else if (size_t size = value_size(p.type))
        p.bytes.assign((const char *)p.word, size);
}

// The skeleton-map operations and the radius of the selected NURBS2 points take a float
// field's whole value record (value and relative flag): their float parameter is kept as that
// record, not as its first member alone.
bool takes_float_record(const Action &a)
{
    if (a.extmethod == "NqSkelMapFidelity" || a.extmethod == "NqSkelMapWeight") return true;
    if (a.method != NqOLAYM_PERFORMONSELECTED) return false;
    for (const Param &p : a.params)
        if (p.tag == NqOLAYA_PMethod && NqWordToInt(p.word) == NqNURBS2M_SETSELECTEDRADIUS) return true;
    return false;
}

void keep_float_records(Action &a)
{
    if (!takes_float_record(a)) return;
    for (Param &p : a.params)
        if (p.type == NqMCTP_FLOAT && p.word) p.bytes.assign((const char *)p.word, sizeof(NqFLOATGVAL));
}

// The action a message's tags describe; parameters and types pair in the order given.
Action parse_action(NqTAG *tags)
{
    Action a;
    std::vector<NqINT> types;
    NqINT pending_tag = 0;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqMCT_ObjName: a.objname = t->value ? (const char *)t->value : ""; break;
        case NqMCT_ExecOn: a.on = (NqOBJ *)t->value; break;
        case NqMCT_ExecMth: a.method = NqWordToInt(t->value); break;
        case NqMCT_ExecEMth: a.extmethod = t->value ? (const char *)t->value : ""; break;
        case NqMCT_ExecTag: pending_tag = NqWordToInt(t->value); break;
        case NqMCT_ExecType: types.push_back(NqWordToInt(t->value)); break;
        case NqMCT_ExecParam: {
            Param p;
            p.word = t->value;
            p.tag = pending_tag;
            pending_tag = 0;
            a.params.push_back(p);
            break;
        }
        default: break;
        }
    }
    for (size_t i = 0; i < a.params.size() && i < types.size(); i++) a.params[i].type = types[i];
    for (Param &p : a.params) copy_param(p);
    keep_float_records(a);
    return a;
}

bool carries_tags(int method)
{
    return method == NqMCM_EXECSNDMSG || method == NqMCM_ADDMACEVENT || method == NqRM_SET;
}

// Messages about the recorder object itself are not user actions.
bool is_recorded(int method) { return method >= 1000 || method == NqRM_SET; }

} // namespace

static NqCLASSREG recorder_reg;

static RecorderData *recorder_data(NqCLASS *cl, NqOBJ *obj) { return (RecorderData *)NqCL_IADDR(cl, obj); }

static Recording *recording_of(NqOBJ *recorder)
{
    if (!recorder || !recorder_reg.cl || !NqObjectIsOfKind(recorder, NqCLID_MACCL)) return nullptr;
    return recorder_data(recorder_reg.cl, recorder)->recording;
}

static void record(Recording *r, int method, void *p1, void *p2, void *p3)
{
    std::vector<NqTAG> tags;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    if (carries_tags(method)) {
        NqTAG *state = (NqTAG *)p3, *t;
        while ((t = NqTagNext(&state)) != NULL) tags.push_back(*t);
        tags.push_back(NqTAG{NqTAG_END, NULL});
    }
    if (method == NqMCM_EXECSNDMSG || method == NqMCM_ADDMACEVENT) {
        // The copy's parameters point to the recorder's own copies, never to the sender's stack.
        r->actions.push_back(parse_action((NqTAG *)p3));
        const Action &a = r->actions.back();
        size_t n = 0;
        for (NqTAG &t : tags) {
            if (t.ident == NqMCT_ExecParam && n < a.params.size()) t.value = a.params[n++].value();
            // The names too: a sender's name is often a local copy.
            if (t.ident == NqMCT_ObjName && t.value) t.value = (void *)a.objname.c_str();
            if (t.ident == NqMCT_ExecEMth && t.value) t.value = (void *)a.extmethod.c_str();
        }
        if (r->record_mode) r->collecting.push_back(r->actions.back());
    }
    r->tag_copies.push_back(std::move(tags));
    std::vector<NqTAG> &copy = r->tag_copies.back();
    NqMACRORECORD rec = {
        method, p1, p2, p3, copy.empty() ? NULL : copy.data(), copy.empty() ? 0 : (int)copy.size() - 1};
    r->records.push_back(rec);
}

// The view-model layer of the current layer, and its active 3D view model (the current view).
static NqOBJ *view_models(Recording *r)
{
    NqOBJ *views = NULL;
    if (r->layer) NqGetAttrs(r->layer, NqLAYA_ViewModels, &views, NqTAG_END);
    return views;
}

static NqOBJ *current_view(Recording *r)
{
    NqOBJ *views = view_models(r), *view = NULL;
    if (views) NqGetAttrs(views, NqVMODLAYERA_Active3DViewModel, &view, NqTAG_END);
    return view;
}

// The object an action names ("NqCurrentPrims", "NqCurrentLayer", "NqCurrentInteractor",
// "NqCurrentView", "NqViewModels", "NqGuiModel", "NqCurrentGui", in any case) in the scene the
// recorder works on.
static NqOBJ *resolve(Recording *r, const std::string &name)
{
    if (strcasecmp(name.c_str(), "NqCurrentPrims") == 0) return r->prims;
    if (strcasecmp(name.c_str(), "NqCurrentLayer") == 0) return r->layer;
    if (strcasecmp(name.c_str(), "NqCurrentInteractor") == 0) return NqHostLayerInteractor(r->layer);
    if (strcasecmp(name.c_str(), "NqCurrentView") == 0) return current_view(r);
    if (strcasecmp(name.c_str(), "NqViewModels") == 0) return view_models(r);
    // The settings model of the current view's canvas.
    if (strcasecmp(name.c_str(), "NqCurrentCanvas") == 0) return NqViewModelCanvasExtension(current_view(r));
    // The GUI editor's model and the element selected in it.
    if (strcasecmp(name.c_str(), "NqGuiModel") == 0) return NqGuiModelCurrent();
    if (strcasecmp(name.c_str(), "NqCurrentGui") == 0) {
        NqOBJ *current = NULL;
        if (NqGuiModelCurrent()) NqGetAttrs(NqGuiModelCurrent(), NqGUIMODELA_CurrentObject, &current, NqTAG_END);
        return current;
    }
    return NULL;
}

// A message to a layer: what an executed exclusive lock covers up to its release (a tool's
// lock, method, release) is one atomic-undo step of the layer.
static void *execute_on_layer(Recording *r, NqOBJ *layer, int method, void *p1, void *p2, void *p3)
{
    if (method == NqOLAYM_RELEASE) {
        bool exclusive = false;
        {
            std::lock_guard<std::recursive_mutex> lock(r->mutex);
            for (size_t i = r->locks.size(); i-- > 0;)
                if (r->locks[i].first == layer) {
                    exclusive = r->locks[i].second;
                    r->locks.erase(r->locks.begin() + (std::ptrdiff_t)i);
                    break;
                }
        }
        if (exclusive) NqHostLayerEndStep(layer);
        return NqSendMsgA3(layer, method, p1, p2, p3);
    }
    void *answer = NqSendMsgA3(layer, method, p1, p2, p3);
    if (answer && (method == NqOLAYM_LOCKEXCLUSIVE || method == NqOLAYM_LOCKSHARED)) {
        {
            std::lock_guard<std::recursive_mutex> lock(r->mutex);
            r->locks.push_back({layer, method == NqOLAYM_LOCKEXCLUSIVE});
        }
        if (method == NqOLAYM_LOCKEXCLUSIVE) NqHostLayerBeginStep(layer);
    }
    return answer;
}

// Runs an action on `on` (or the object it names when `on` is NULL); answers the method's answer.
// One positional parameter fills p3, two fill p1 and p3, three p1, p2 and p3; tagged parameters
// make p3 a tag list.
static void *execute(Recording *r, const Action &a, NqOBJ *on)
{
    NqOBJ *target = on ? on : resolve(r, a.objname);
    if (!target) return NULL;
    std::vector<void *> positional;
    std::vector<NqTAG> tags;
    for (const Param &p : a.params) {
        if (p.tag)
            tags.push_back({p.tag, p.value()});
        else
            positional.push_back(p.value());
    }
    void *p1 = NULL, *p2 = NULL, *p3 = NULL;
    if (positional.size() == 1) p3 = positional[0];
    if (positional.size() == 2) p1 = positional[0], p3 = positional[1];
    if (positional.size() >= 3) p1 = positional[0], p2 = positional[1], p3 = positional[2];
    if (!tags.empty()) {
        tags.push_back({NqTAG_END, NULL});
        p3 = tags.data();
    }
    if (!a.extmethod.empty()) return NqSendEMsgA3(target, (char *)a.extmethod.c_str(), p1, p2, p3);
    if (!a.method) return NULL;
    if (!NqObjectIsOfKind(target, NqCLID_OBJECTLAYER)) return NqSendMsgA3(target, a.method, p1, p2, p3);
    return execute_on_layer(r, target, a.method, p1, p2, p3);
}

// One parameter as a monitor's event carries it: the value copied out of what it points to.
static NqMACEVENTPARAM event_param(const Param &p)
{
    NqMACEVENTPARAM e;
    memset(&e, 0, sizeof e);
    e.tag = (int)p.tag;
    e.type = (int)p.type;
    const void *at = p.value();
    auto copy = [&](void *to, size_t size) {
        if (at) memcpy(to, at, std::min(size, p.bytes.empty() ? size : p.bytes.size()));
    };
    switch (p.type) {
    case NqMCTP_INT: e.value.i = NqWordToInt(p.word); break;
    case NqMCTP_FLOAT: copy(&e.value.f, sizeof e.value.f); break;
    case NqMCTP_STRING: e.value.s = (char *)at; break;
    case NqMCTP_VECTOR: copy(&e.value.v, sizeof e.value.v); break;
    case NqMCTP_COLOR: copy(&e.value.c, sizeof e.value.c); break;
    case NqMCTP_COORDSYS: copy(&e.value.cs, sizeof e.value.cs); break;
    case NqMCTP_VECTOR4: copy(&e.value.v4, sizeof e.value.v4); break;
    case NqMCTP_COLOR3: copy(&e.value.c3, sizeof e.value.c3); break;
    case NqMCTP_UV: copy(&e.value.uv, sizeof e.value.uv); break;
    case NqMCTP_OBJECT: e.value.obj = (NqOBJ *)p.word; break;
    default: e.value.i = NqWordToInt(p.word); break;
    }
    return e;
}

// Hands a recorded action to the monitor as one event: plain parameters first, then the pairs.
static void show_action(Recording *r, const Action &a)
{
    NqOBJ *monitor;
    {
        std::lock_guard<std::recursive_mutex> lock(r->mutex);
        monitor = (NqOBJ *)NqHoldLive(&r->monitor);
    }
    if (!monitor) return;
    std::vector<NqMACEVENTPARAM> params;
    for (int pass = 0; pass < 2; pass++)
        for (const Param &p : a.params)
            if ((p.tag != 0) == (pass == 1)) params.push_back(event_param(p));
    NqMACEVENT ev;
    memset(&ev, 0, sizeof ev);
    ev.target = (char *)a.objname.c_str();
    if (!a.extmethod.empty()) {
        ev.type = NqSEND_EMSG;
        ev.m.emth = (char *)a.extmethod.c_str();
    } else {
        ev.type = NqSEND_MSG;
        ev.m.mth = (int)a.method;
    }
    ev.num_params = (int)params.size();
    ev.params = params.empty() ? NULL : params.data();
    NqHeld held(monitor); // a writer may take the monitor down
    NqSendMsgA3(monitor, NqMMM_EVENT, NULL, NULL, &ev);
}

// SET: the recorder's own settings are accepted, anything else goes to the superclass.
// ---- attributes ----
// Record mode and the macro name are the recorder's state; the other tags of a SET are the
// parts of the action the SET was recorded as (record), taken as they are.

static int record_mode_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Recording *r = recorder_data(cl, obj)->recording;
    if (!r) return 0;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    *(NqINT *)v = r->record_mode ? 1 : 0;
    return 1;
}

// Record mode on starts a new collection of actions.
static int record_mode_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Recording *r = recorder_data(cl, obj)->recording;
    if (!r) return 0;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    r->record_mode = *(const NqINT *)v != 0;
    if (r->record_mode) r->collecting.clear();
    return 1;
}

// A name keeps the actions collected so far as the macro of that name.
static int macro_name_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    Recording *r = recorder_data(cl, obj)->recording;
    const char *name = *(const char **)v;
    if (!r) return 0;
    if (!name) return 1;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    r->macros[name] = std::move(r->collecting);
    r->collecting.clear();
    return 1;
}

static int action_part(NqCLASS *, NqOBJ *, void *) { return 1; }

#define NQ_ACTION_PART(name, tag, type) NqAccess(name, tag, type, nullptr, action_part).hidden()
static const NqTAGNAME recorder_attrs[] = {
    NqAccess("RecordMode", NqMCT_RecordMode, NqTID_BOOLEAN, record_mode_get, record_mode_set),
    NqAccess("MacroName", NqMCT_MacroName, NqTID_STRING, nullptr, macro_name_set),
    NQ_ACTION_PART("ExecOn", NqMCT_ExecOn, NqTID_OBJECT),
    NQ_ACTION_PART("ExecMth", NqMCT_ExecMth, NqTID_INTEGER),
    NQ_ACTION_PART("ExecEMth", NqMCT_ExecEMth, NqTID_STRING),
    NQ_ACTION_PART("ExecTag", NqMCT_ExecTag, NqTID_INTEGER),
    NQ_ACTION_PART("ExecParam", NqMCT_ExecParam, NqTID_LIST), // a word or an address, as the type says
    NQ_ACTION_PART("ExecType", NqMCT_ExecType, NqTID_INTEGER),
    NQ_ACTION_PART("ObjName", NqMCT_ObjName, NqTID_STRING),
    NqTAGNAME{},
};
#undef NQ_ACTION_PART

static void recorder_init(NqCLASS *cl, NqOBJ *obj) { recorder_data(cl, obj)->recording = new Recording; }

static const NqATTRCLASS recorder_class = {recorder_attrs, nullptr, "Macro recorder", recorder_init, nullptr, nullptr};

// A copy is a recorder of its own: it records in the same scene and knows the same macros,
// with no records, locks or monitor of the original's.
static void *recorder_copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &recorder_class);
    if (!c) return NULL;
    Recording *from = recorder_data(cl, obj)->recording, *to = new Recording;
    recorder_data(cl, c)->recording = to;
    if (from) {
        std::lock_guard<std::recursive_mutex> lock(from->mutex);
        to->macros = from->macros;
        to->layer = from->layer;
        to->prims = from->prims;
    }
    return c;
}

static void *recorder_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY:
        if (obj != (NqOBJ *)cl) return recorder_copy(cl, obj, p1, p2, p3);
        break;
    case NqRM_DELETE:
        if (recorder_data(cl, obj)->recording) NqHoldDrop(&recorder_data(cl, obj)->recording->monitor);
        delete recorder_data(cl, obj)->recording;
        recorder_data(cl, obj)->recording = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&recorder_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (obj == (NqOBJ *)cl || !is_recorded(method)) {
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &recorder_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    Recording *r = recorder_data(cl, obj)->recording;
    record(r, method, p1, p2, p3);
    if (method == NqMCM_EXECSNDMSG || method == NqMCM_ADDMACEVENT) {
        Action a;
        {
            std::lock_guard<std::recursive_mutex> lock(r->mutex);
            a = r->actions.back();
        }
        show_action(r, a);
    }
    switch (method) {
    case NqRM_SET: NqAttrHandle(cl, obj, method, p1, p2, p3, &recorder_class, &answer); return answer;
    case NqMCM_EXECSNDMSG: {
        Action a;
        {
            std::lock_guard<std::recursive_mutex> lock(r->mutex);
            a = r->actions.back();
        }
        return execute(r, a, a.on);
    }
    case NqMCM_FINDNAMEDMACRO: {
        std::lock_guard<std::recursive_mutex> lock(r->mutex);
        auto it = p3 ? r->macros.find((const char *)p3) : r->macros.end();
        return it == r->macros.end() ? NULL : (void *)&it->second;
    }
    default: return NULL;
    }
}

int NqRegisterMacroRecorderClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_MACCL, recorder_dispatch, (int)sizeof(RecorderData), "nqmacrorecorder", "nqcode", NULL, 0,
        NULL,        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &recorder_reg);
}

int NqMacroRecorderCount(NqOBJ *recorder)
{
    Recording *r = recording_of(recorder);
    if (!r) return 0;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    return (int)r->records.size();
}

const NqMACRORECORD *NqMacroRecorderAt(NqOBJ *recorder, int index)
{
    Recording *r = recording_of(recorder);
    if (!r) return NULL;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    if (index < 0 || (size_t)index >= r->records.size()) return NULL;
    return &r->records[(size_t)index];
}

void NqMacroRecorderClear(NqOBJ *recorder)
{
    Recording *r = recording_of(recorder);
    if (!r) return;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    r->records.clear();
    r->tag_copies.clear();
    r->actions.clear();
}

void NqMacroRecorderSetScene(NqOBJ *recorder, NqOBJ *layer, NqOBJ *prims)
{
    Recording *r = recording_of(recorder);
    if (!r) return;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    r->layer = layer;
    r->prims = prims;
}

void NqMacroRecorderSetMonitor(NqOBJ *recorder, NqOBJ *monitor)
{
    Recording *r = recording_of(recorder);
    if (!r) return;
    std::lock_guard<std::recursive_mutex> lock(r->mutex);
    NqHoldKeep(&r->monitor, monitor);
}

int NqMacroRecorderPlay(NqOBJ *recorder, const char *name)
{
    Recording *r = recording_of(recorder);
    if (!r || !name) return -1;
    std::vector<Action> actions;
    {
        std::lock_guard<std::recursive_mutex> lock(r->mutex);
        auto it = r->macros.find(name);
        if (it == r->macros.end()) return -1;
        actions = it->second;
    }
    // A replay names its objects: the scene it runs in is the recorder's current one.
    for (const Action &a : actions) execute(r, a, a.objname.empty() ? a.on : NULL);
    return (int)actions.size();
}
