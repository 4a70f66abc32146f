// The paste handlers. The context holds a reference to the scene system and to every library
// object it notes, so that what the copies and insertions of the end set off (a rebuild of the
// model, a deleted object) leaves its records valid.
#include "plugins/objects/movira/CHpasteNqD.h"

#include <new>
#include <vector>

#include "nqobj/nqlevel.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "plugins/objects/movira/CHRbody.h"
#include "plugins/objects/movira/CHRforce.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace {

using namespace chrono;

struct IdRecord {
    int old_id;
    ChObj *source; // one reference held
    int new_id;
    ChObj *pasted; // one reference held
};

struct PasteContext {
    ChSystem *system; // one reference held, NULL: none
    std::vector<IdRecord> *records;
};

void note(PasteContext *c, ChObj *o)
{
    if (!o) return;
    o->AddRef();
    c->records->push_back({o->GetIdentifier(), o, 0, nullptr});
}

NqOBJ *host_of(ChObj *o)
{
    ChExternalObjectNqD *ext = o ? dynamic_cast<ChExternalObjectNqD *>(o->GetExternalObject()) : nullptr;
    return ext ? ext->host_object : nullptr;
}

// The pasted copy noted for the source identifier `id` (the last such record), NULL when none;
// a copy whose host object went (a paste refused it) is none.
const IdRecord *copy_of(const PasteContext *c, int id)
{
    const IdRecord *found = nullptr;
    for (const IdRecord &r : *c->records)
        if (r.new_id && r.old_id == id && host_of(r.pasted)) found = &r;
    return found;
}

ChObj *library_object(NqOBJ *obj)
{
    ChObj *o = nullptr;
    const struct {
        NqCLID clid;
        NqINT tag;
    } kinds[] = {{ChCLID_BODY, ChBODYA_Body},
                 {ChCLID_MARKER, ChMARKERA_Marker},
                 {ChCLID_LINK, ChLINKA_Link},
                 {ChCLID_FORCE, ChFORCEA_Force}};
    for (const auto &k : kinds)
        if (NqClassFind(k.clid) && NqObjectIsOfKind(obj, k.clid)) {
            ChObj *p = nullptr;
            NqGetAttrs(obj, k.tag, &p, NqTAG_END);
            o = p;
        }
    return o;
}

// Copies the host Link of `source`, joins the copy to the two pasted markers and puts it beside
// its source.
void copy_link(ChLinkMarkers *source, const IdRecord &r1, const IdRecord &r2)
{
    NqOBJ *host = host_of(source);
    if (!host) return;
    NqHeld held(host);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(host, NqRM_COPY, NULL, NULL, NULL);
    if (!copy) return;
    ChLink *l = nullptr;
    NqGetAttrs(copy, ChLINKA_Link, &l, NqTAG_END);
    if (ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(l)) {
        lm->SetMarkers(static_cast<ChMarker *>(r1.pasted), static_cast<ChMarker *>(r2.pasted));
        lm->SetMarkID1(r1.new_id);
        lm->SetMarkID2(r2.new_id);
    }
    NqOBJ *parent = nullptr;
    NqGetAttrs(host, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent && GLOBAL_VarsNqD) parent = GLOBAL_VarsNqD->HI_GetSystemLevel(nullptr);
    if (!parent) parent = ChCurrentRoot();
    if (!parent || !NqSendMsgA3(parent, NqPRIMM_INSERT, parent, NULL, copy)) NqObjectDelete(copy);
}

} // namespace

extern "C" {

void *CH_paste_begin(NqOBJ *, NqOBJ *)
{
    PasteContext *c = (PasteContext *)NqAllocMem(sizeof(PasteContext), NqMEMF_CLEAR);
    if (!c) return nullptr;
    c->records = new (std::nothrow) std::vector<IdRecord>();
    if (!c->records) {
        NqFreeMem(c, sizeof(PasteContext));
        return nullptr;
    }
    ChSystem *s = GLOBAL_VarsNqD ? GLOBAL_VarsNqD->scene_system : nullptr;
    if (!s) return c;
    s->AddRef();
    c->system = s;
    for (int i = 0; i < s->GetNbodies(); i++) {
        ChBody *b = s->GetBody(i);
        note(c, b);
        for (int m = 0; m < s->GetNmarkers(); m++)
            if (s->GetMarker(m)->GetBody() == b) note(c, s->GetMarker(m));
    }
    for (int i = 0; i < s->GetNlinks(); i++) note(c, s->GetLink(i));
    return c;
}

int CH_paste_make_unique(NqOBJ *object, void *context)
{
    PasteContext *c = (PasteContext *)context;
    ChObj *o = object ? library_object(object) : nullptr;
    if (!c || !o) return 1;
    const int id = o->GetIdentifier();
    for (IdRecord &r : *c->records)
        if (r.old_id == id) {
            r.new_id = ChNewIdentifierNqD();
            o->SetIdentifier(r.new_id);
            if (r.pasted) r.pasted->RemoveRef();
            o->AddRef();
            r.pasted = o;
            // A Marker object keeps the identifier as its own attribute too.
            if (NqObjectIsOfKind(object, ChCLID_MARKER)) NqSetAttrs(object, ChMARKERA_MarkerID, r.new_id, NqTAG_END);
        }
    return 1;
}

void CH_paste_end(void *context) { CH_paste_finish(context, 1); }

void CH_paste_finish(void *context, int copy_links)
{
    PasteContext *c = (PasteContext *)context;
    if (!c) return;
    std::vector<IdRecord> &records = *c->records;
    for (IdRecord &r : records) {
        ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(r.pasted);
        if (!lm) continue;
        const IdRecord *m1 = copy_of(c, lm->GetMarkID1()), *m2 = copy_of(c, lm->GetMarkID2());
        ChMarker *c1 = m1 ? dynamic_cast<ChMarker *>(m1->pasted) : nullptr;
        ChMarker *c2 = m2 ? dynamic_cast<ChMarker *>(m2->pasted) : nullptr;
        if (c1 && c2)
            lm->ReferenceMarkers(c1, c2);
        else
            lm->SetMarkers(nullptr, nullptr);
    }
    const size_t n = copy_links ? records.size() : 0; // copies made below add no records
    for (size_t i = 0; i < n; i++) {
        IdRecord r = records[i];
        ChLinkMarkers *lm = dynamic_cast<ChLinkMarkers *>(r.source);
        if (r.pasted || !lm) continue;
        const IdRecord *m1 = copy_of(c, lm->GetMarkID1()), *m2 = copy_of(c, lm->GetMarkID2());
        if (!m1 || !m2 || !dynamic_cast<ChMarker *>(m1->pasted) || !dynamic_cast<ChMarker *>(m2->pasted)) continue;
        copy_link(lm, *m1, *m2);
    }
    if (c->system) {
        c->system->Reference_LM_byID();
        c->system->RemoveRef();
    }
    for (IdRecord &r : records) {
        if (r.source) r.source->RemoveRef();
        if (r.pasted) r.pasted->RemoveRef();
    }
    delete c->records;
    NqFreeMem(c, sizeof(PasteContext));
}

} // extern "C"
