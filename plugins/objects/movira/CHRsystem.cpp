// The physics System object and its class messages.
#include "plugins/objects/movira/CHRsystem.h"

#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

NqCLASSREG system_reg;

template <class T>
T *item(NqOBJ *obj, NqINT tag)
{
    T *p = nullptr;
    NqGetAttrs(obj, tag, &p, NqTAG_END);
    return p;
}

// Adds what `obj` and its subtree stand for to the scene system; a marker goes on the nearest
// Body above it, else on the ground body.
void collect(NqOBJ *obj, ChBody *body, ChGlobalsNqD &g)
{
    if (NqObjectIsOfKind(obj, ChCLID_BODY)) {
        if (ChBody *b = item<ChBody>(obj, ChBODYA_Body)) {
            b->AddRef();
            g.scene_system->AddBody(ChSharedPtr<ChBody>(b));
            body = b;
        }
    } else if (NqObjectIsOfKind(obj, ChCLID_MARKER)) {
        if (ChMarker *m = item<ChMarker>(obj, ChMARKERA_Marker)) {
            m->SetBody(body);
            m->AddRef();
            g.scene_system->AddMarker(ChSharedPtr<ChMarker>(m));
        }
    } else if (NqObjectIsOfKind(obj, ChCLID_LINK)) {
        if (ChLink *l = item<ChLink>(obj, ChLINKA_Link)) {
            l->AddRef();
            g.scene_system->AddLink(ChSharedPtr<ChLink>(l));
        }
    }
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    for (intptr_t i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!c) break;
        collect(c, body, g);
    }
}

void *rebuild()
{
    ChGlobalsNqD *g = GLOBAL_VarsNqD;
    if (!g) return NULL;
    g->assembly_running = 1;
    g->scene_system->Clear();
    g->ground_system->Clear();
    g->ground_body->AddRef();
    g->ground_system->AddBody(ChSharedPtr<ChBody>(g->ground_body));
    g->scene_system->Clear();
    if (NqOBJ *root = ChCurrentRoot()) collect(root, g->ground_body, *g);
    g->scene_system->Reference_LM_byID();
    g->assembly_running = 0;
    return NqIntToWord(1);
}

void *get_system_level(NqOBJ **out, NqOBJ *start)
{
    NqOBJ *root = start ? start : ChCurrentRoot();
    if (!root) return NULL;
    if (out) *out = ChFindByClid(root, ChCLID_SYSTEM);
    return NqIntToWord(1);
}

// The working system every System object stands for: the plug-in's scene system.
int system_get(NqCLASS *, NqOBJ *, void *v)
{
    *(ChSystem **)v = GLOBAL_VarsNqD ? GLOBAL_VarsNqD->scene_system : nullptr;
    return 1;
}

const NqTAGNAME system_attrs[] = {
    NqAccess("System", ChSYSA_System, NqTID_OBJECT, system_get, nullptr).hidden(),
    NqTAGNAME{},
};

const NqATTRCLASS system_class = {system_attrs, nullptr, "System", nullptr, nullptr, nullptr};

void *system_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (obj == (NqOBJ *)cl) {
        switch (method) {
        case ChSYSCM_GETSYSTEMLEVEL: return get_system_level((NqOBJ **)p1, (NqOBJ *)p2);
        case ChSYSCM_REBUILD: return rebuild();
        case NqRCM_FREECLASS: NqClassRegFree(&system_reg); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: break;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &system_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

int ChrRegisterSystemClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Multibody system"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL, ChCLID_SYSTEM, chrono::system_dispatch, 0, "System", "movira", NULL, 0,
                                   tags,         NULL};
    return NqClassRegister(app, &def, &chrono::system_reg);
}
