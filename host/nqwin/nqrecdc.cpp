// The host's draw context of windows (4990, "nqrecdc"): records every drawing
// call in order, with copies of what it passed, and answers as the
// do-nothing base does.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqrecdc.h"

#include <string.h>

#include <deque>
#include <vector>

#include "nqwinprivate.h"
#include "oops/nqattrtable.h"

using namespace nqwin;

namespace {

struct Record {
    NqDRAWCALL call;
    std::vector<Nq2DPOINT> points;
    std::vector<char> text;
    NqFLOAT rgba[4];
};

// Records never move once made (a deque keeps its elements in place), so a
// call handed out stays valid until the recording is cleared. A cleared
// recording keeps its records and their buffers for the calls that come next:
// a window redrawn again and again records without allocating.
struct Recording {
    std::deque<Record> calls;
    size_t used = 0;
};

struct RecDCData {
    Recording *rec;
};

NqCLASSREG recdc_reg;

RecDCData *rdata(NqOBJ *obj) { return (RecDCData *)NqCL_IADDR(recdc_reg.cl, obj); }

bool is_recdc(NqOBJ *obj) { return recdc_reg.cl && obj && NqObjectIsOfKind(obj, NqCLID_RECDRAWCONTEXT); }

bool is_drawing_method(int method)
{
    return method >= NqDCM_ENABLEBUFFERS && method <= NqDCM_TICK && method != NqDCM_GETOWNERTHREAD;
}

void copy_rect(NqWORD dst[4], const void *src)
{
    if (src) memcpy(dst, src, 4 * sizeof(NqWORD));
}

void copy_clip(NqWORD dst[4], NqTAG *tags)
{
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        const int i = t->ident - NqDCA_ClipLeft;
        if (i >= 0 && i < 4) dst[i] = (NqWORD)NqWordToInt(t->value);
    }
}

void record(NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    Recording *rec = rdata(obj)->rec;
    if (!rec) return;
    if (rec->used == rec->calls.size()) rec->calls.emplace_back();
    Record &r = rec->calls[rec->used++];
    r.points.clear();
    r.text.clear();
    r.call = NqDRAWCALL();
    r.call.method = method;
    r.call.p1 = p1;
    r.call.p2 = p2;
    r.call.p3 = p3;
    r.call.value = NqWordToInt(p3);
    switch (method) {
    case NqDCM_POLY:
    case NqDCM_POLYFILL:
        if (p3 && NqWordToInt(p1) > 0) {
            const Nq2DPOINT *pts = (const Nq2DPOINT *)p3;
            r.points.assign(pts, pts + NqWordToInt(p1));
        }
        r.call.count = (int)r.points.size();
        r.call.points = r.points.empty() ? nullptr : r.points.data();
        break;
    case NqDCM_LINE:
        // p1 and p3 point at the two end points: recorded as the call's two points.
        if (p1 && p3) r.points = {*(const Nq2DPOINT *)p1, *(const Nq2DPOINT *)p3};
        r.call.count = (int)r.points.size();
        r.call.points = r.points.empty() ? nullptr : r.points.data();
        break;
    case NqDCM_SETCOLORRGBA:
        // The recorded p3 points at a copy of the red, green, blue and alpha it named.
        if (p3) {
            memcpy(r.rgba, p3, sizeof r.rgba);
            r.call.p3 = r.rgba;
        }
        break;
    case NqDCM_RECT:
    case NqDCM_RECTFILL: copy_rect(r.call.rect, p3); break;
    case NqDCM_SETCLIPRECTANGLE: copy_clip(r.call.rect, (NqTAG *)p3); break;
    case NqDCM_TEXT:
        if (p3) {
            const char *s = (const char *)p3;
            r.text.assign(s, s + strlen(s) + 1);
            r.call.text = r.text.data();
        }
        break;
    }
}

} // namespace

// What was drawn is no attribute: the table holds none. A new context (a copy too) records on
// its own.
const NqTAGNAME recdc_attrs[] = {NqTAGNAME{}};

void init_recdc(NqCLASS *, NqOBJ *obj) { rdata(obj)->rec = new Recording; }

const NqATTRCLASS recdc_class = {recdc_attrs, nullptr, "RecDrawContext", init_recdc, nullptr, nullptr};

static void *recdc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *copy = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &recdc_class);
        if (copy) init_recdc(cl, copy);
        return copy;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &recdc_class, &answer)) return answer;
    switch (method) {
    case NqRM_ASSIGN: {
        Recording *own = rdata(obj)->rec;
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        rdata(obj)->rec = own;
        return r;
    }
    case NqRM_DELETE:
        delete rdata(obj)->rec;
        rdata(obj)->rec = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&recdc_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (is_drawing_method(method)) record(obj, method, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRecDCCount(NqOBJ *dc)
{
    if (!is_recdc(dc) || !rdata(dc)->rec) return 0;
    return (int)rdata(dc)->rec->used;
}

const NqDRAWCALL *NqRecDCCall(NqOBJ *dc, int index)
{
    if (index < 0 || index >= NqRecDCCount(dc)) return NULL;
    return &rdata(dc)->rec->calls[(size_t)index].call;
}

void NqRecDCClear(NqOBJ *dc)
{
    if (is_recdc(dc) && rdata(dc)->rec) rdata(dc)->rec->used = 0;
}

int NqRegisterRecDrawContextClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DRAWCONTEXT,
                                   NqCLID_RECDRAWCONTEXT,
                                   recdc_dispatch,
                                   (int)sizeof(RecDCData),
                                   "nqrecdc",
                                   "nqwin",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterDrawContextClass(app) && NqClassRegister(app, &def, &recdc_reg);
}
