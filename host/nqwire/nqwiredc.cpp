// The host's wireframe draw context (687, "nqwiredc"): headless, it draws nothing. It records
// every wireframe drawing call in order, with copies of the points, texts and stroke lists it
// was given, so that tests can read back what a wire drew. It is a recording draw context, so
// the flat drawing calls it gets are recorded by its superclass as well.
#include "nqwire/nqwirestandin.h"

#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "nqwin/nqcamera.h"
#include "nqwin/nqwinstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqtags.h"

namespace {

// Strokes of one fixed element the context copies at most; a longer list is refused.
const int MAX_ELEMENT = 4096;

struct Record {
    NqWIREDRAWCALL call;
    std::vector<NqVECTOR> points;
    std::vector<NqINT> element;
    std::vector<NqFLOATCOLOR> colors;
    std::vector<NqUBYTE> bytecolors;
    std::vector<NqTRISETFACE> triangles;
    std::string text;
};

// Records never move once made (a deque keeps its elements in place), so a call handed out
// stays valid until the recording is cleared.
struct WireDCData {
    std::deque<Record> *calls;
    NqOBJ *vcam;
    NqFLOATCOLOR color;
};

NqCLASSREG wiredc_reg;

WireDCData *wdata(NqOBJ *obj) { return (WireDCData *)NqCL_IADDR(wiredc_reg.cl, obj); }

bool is_wiredc(NqOBJ *obj) { return wiredc_reg.cl && obj && NqObjectIsOfKind(obj, NqCLID_WIREFRAMEDRAWCONTEXT); }

Record &new_record(NqOBJ *obj, int method)
{
    WireDCData *d = wdata(obj);
    d->calls->emplace_back();
    Record &r = d->calls->back();
    r.call = NqWIREDRAWCALL();
    r.call.method = method;
    r.call.color = d->color;
    return r;
}

void finish(Record &r, int answer)
{
    r.call.points = r.points.data();
    r.call.element = r.element.data();
    r.call.elementcount = (NqINT)r.element.size();
    r.call.text = r.text.c_str();
    r.call.colors = r.colors.empty() ? nullptr : r.colors.data();
    r.call.bytecolors = r.bytecolors.empty() ? nullptr : r.bytecolors.data();
    r.call.triangles = r.triangles.empty() ? nullptr : r.triangles.data();
    r.call.answer = answer;
}

// DRAWDIAMONDS: p1 the points, p2 a colour each (NULL: none), p3 their count.
void *draw_diamonds(NqOBJ *obj, void *p1, void *p2, void *p3)
{
    Record &r = new_record(obj, NqWFDCM_DRAWDIAMONDS);
    const intptr_t count = NqWordToInt(p3);
    const bool fits = count >= 0 && count <= NqWFDC_MAXDOTS;
    if (p1 && fits && count > 0) {
        r.points.assign((const NqVECTOR *)p1, (const NqVECTOR *)p1 + count);
        if (p2) r.colors.assign((const NqFLOATCOLOR *)p2, (const NqFLOATCOLOR *)p2 + count);
    }
    r.call.count = (NqINT)r.points.size();
    finish(r, fits ? 1 : 0);
    return fits ? NqIntToWord(1) : NULL;
}

void *draw_poly(NqOBJ *obj, void *p1, void *p3)
{
    Record &r = new_record(obj, NqWFDCM_DRAWPOLY);
    const int count = NqWordToInt(p1);
    if (p3 && count > 0) r.points.assign((const NqVECTOR *)p3, (const NqVECTOR *)p3 + count);
    r.call.count = (NqINT)r.points.size();
    finish(r, 1);
    return NqIntToWord(1);
}

// DRAWDOTS: p1 the points (object space), p2 their count, p3 tags (NqWFDCA_Selected): recorded
// as a poly of dots, `center` the selected flag.
void *draw_dots(NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Record &r = new_record(obj, NqWFDCM_DRAWDOTS);
    const intptr_t count = NqWordToInt(p2);
    if (p1 && count > 0 && count <= NqWFDC_MAXDOTS) r.points.assign((const NqVECTOR *)p1, (const NqVECTOR *)p1 + count);
    r.call.count = (NqINT)r.points.size();
    r.call.center = (NqINT)NqWordToInt(NqTagVal(tags, NqWFDCA_Selected, NULL));
    const int answer = count >= 0 && count <= NqWFDC_MAXDOTS ? 1 : 0;
    finish(r, answer);
    return NqIntToWord(answer);
}

// DRAWPOINTS: p1 the points (object space), p2 their selection bytes, p3 their count: recorded
// with the points, `center` the number of them selected.
void *draw_points(NqOBJ *obj, void *p1, void *p2, void *p3)
{
    Record &r = new_record(obj, NqWFDCM_DRAWPOINTS);
    const intptr_t count = NqWordToInt(p3);
    const bool fits = count >= 0 && count <= NqWFDC_MAXDOTS;
    if (p1 && fits && count > 0) r.points.assign((const NqVECTOR *)p1, (const NqVECTOR *)p1 + count);
    NqINT selected = 0;
    for (intptr_t i = 0; p2 && fits && i < count; i++) selected += ((const NqUBYTE *)p2)[i] != 0;
    r.call.count = (NqINT)r.points.size();
    r.call.center = selected;
    finish(r, fits ? 1 : 0);
    return fits ? NqIntToWord(1) : NULL;
}

void *set_color(NqOBJ *obj, void *p3)
{
    if (p3) wdata(obj)->color = *(const NqFLOATCOLOR *)p3;
    finish(new_record(obj, NqWFDCM_SETCOLOR), 1);
    return NqIntToWord(1);
}

// The anchor must be given and, with a camera, lie in front of it: only then has the element
// a place on the screen.
void *draw_fixed_element(NqOBJ *obj, void *p1, void *p3)
{
    Record &r = new_record(obj, NqWFDCM_DRAWFIXEDELEMENT);
    int answer = p1 && p3;
    if (p1) r.points.push_back(*(const NqVECTOR *)p1);
    if (p3) {
        const NqINT *e = (const NqINT *)p3;
        size_t i = 0;
        while (e[i] > 0 && i + 1 + 2 * (size_t)e[i] < MAX_ELEMENT) i += 1 + 2 * (size_t)e[i];
        if (e[i] != 0) answer = 0; // no end within reach
        r.element.assign(e, e + i + 1);
    }
    NqOBJ *vcam = wdata(obj)->vcam;
    if (answer && vcam) {
        NqVECTOR anchor = r.points[0];
        NqVCAMMSG msg = {};
        msg.p3d = &anchor;
        msg.count = 1;
        answer = NqWordToInt(NqSendMsgA3(vcam, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg)) != 0;
    }
    r.call.count = (NqINT)r.points.size();
    finish(r, answer);
    return NqIntToWord(answer);
}

void *draw_num_string(NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Record &r = new_record(obj, NqWFDCM_DRAWNUMSTRING);
    if (p1) r.call.start = *(const NqVECTOR *)p1;
    if (p2) r.call.end = *(const NqVECTOR *)p2;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqWFDCA_String: r.text = t->value ? (const char *)t->value : ""; break;
        case NqWFDCA_StringSize:
            if (t->value) r.call.size = *(const NqFLOAT *)t->value;
            break;
        case NqWFDCA_StringOffsetY:
            if (t->value) r.call.offsety = *(const NqFLOAT *)t->value;
            break;
        case NqWFDCA_StringCenter: r.call.center = NqWordToInt(t->value); break;
        case NqWFDCA_AutoFlip: r.call.autoflip = NqWordToInt(t->value); break;
        }
    }
    finish(r, 1);
    return NqIntToWord(1);
}

// One record per point array of the list, its points in order (a closed array's first point
// repeated at its end is the array's own business). 0 for a list without arrays.
void *render_point_arrays(NqOBJ *obj, void *p3)
{
    NqLIST *list = (NqLIST *)p3;
    int answer = 0;
    for (NqNODE *n = list ? list->head : NULL; n && n->next; n = n->next) {
        const NqPOINTARRAY *a = (const NqPOINTARRAY *)n;
        Record &r = new_record(obj, NqWFDCM_RENDERPOINTARRAYS);
        if (a->points && a->pcount > 0 && a->pcount <= MAX_ELEMENT) r.points.assign(a->points, a->points + a->pcount);
        r.call.count = (NqINT)r.points.size();
        r.call.center = a->closed;
        finish(r, 1);
        answer = 1;
    }
    return NqIntToWord(answer);
}

// An arrow from p1 to p3; both are kept as the record's start and end.
void *draw_arrow(NqOBJ *obj, void *p1, void *p3)
{
    Record &r = new_record(obj, NqWFDCM_DRAWARROW);
    const int answer = p1 && p3;
    if (p1) r.call.start = *(const NqVECTOR *)p1;
    if (p3) r.call.end = *(const NqVECTOR *)p3;
    finish(r, answer);
    return NqIntToWord(answer);
}

// Shaded triangles: the record's points, colours and triangles copied; refused (0) when a count
// is out of range, an array missing or a triangle names a point the record does not have.
void *render_trisets_shaded(NqOBJ *obj, void *p3)
{
    Record &r = new_record(obj, NqWFDCM_RENDERTRISETSSHADED);
    const NqWFDCTRISETSHADED *t = (const NqWFDCTRISETSHADED *)p3;
    bool ok = t && t->pointcount >= 0 && t->pointcount <= NqWFDC_MAXDOTS && t->trianglecount >= 0 &&
              t->trianglecount <= NqWFDC_MAXDOTS && (t->pointcount == 0 || (t->points && t->colors && t->zeroes)) &&
              (t->trianglecount == 0 || t->triangles);
    for (NqINT i = 0; ok && i < t->trianglecount; i++)
        for (int k = 0; k < 3; k++)
            if (t->triangles[i].vertexind[k] < 0 || t->triangles[i].vertexind[k] >= t->pointcount) ok = false;
    if (ok) {
        r.points.assign(t->points, t->points + t->pointcount);
        r.bytecolors.assign(t->colors, t->colors + 3 * (size_t)t->pointcount);
        r.triangles.assign(t->triangles, t->triangles + t->trianglecount);
        r.call.trianglecount = t->trianglecount;
        r.call.factor1 = t->factor1;
        r.call.factor2 = t->factor2;
        r.call.zeroed = 1;
        for (size_t i = 0; i < 16 * (size_t)t->pointcount; i++)
            if (t->zeroes[i]) r.call.zeroed = 0;
    }
    r.call.count = (NqINT)r.points.size();
    finish(r, ok ? 1 : 0);
    return ok ? NqIntToWord(1) : NULL;
}

void start(NqOBJ *obj)
{
    WireDCData *d = wdata(obj);
    d->calls = new std::deque<Record>;
    d->color = NqFLOATCOLOR{1, 1, 1, 1};
}

// A new context (or a copy) records on its own and draws white.
void init_wiredc(NqCLASS *, NqOBJ *obj) { start(obj); }

const NqTAGNAME wiredc_attrs[] = {
    NqField("VCam", NqWFDCA_VCam, NqTID_OBJECT, NqIN(WireDCData, vcam)),
    NqTAGNAME{},
};
const NqATTRCLASS wiredc_class = {wiredc_attrs, nullptr, "WireDrawContext", init_wiredc, nullptr, nullptr};

} // namespace

static void *wiredc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy draws through the same camera and records on its own.
        NqOBJ *copy = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &wiredc_class);
        if (copy) start(copy);
        return copy;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &wiredc_class, &answer)) return answer;
    switch (method) {
    case NqRM_ASSIGN: {
        std::deque<Record> *own = wdata(obj)->calls;
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        wdata(obj)->calls = own;
        return r;
    }
    case NqRM_DELETE:
        delete wdata(obj)->calls;
        wdata(obj)->calls = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWFDCM_DRAWPOLY: return draw_poly(obj, p1, p3);
    case NqWFDCM_DRAWDIAMONDS: return draw_diamonds(obj, p1, p2, p3);
    case NqWFDCM_DRAWDOTS: return draw_dots(obj, p1, p2, (NqTAG *)p3);
    case NqWFDCM_DRAWPOINTS: return draw_points(obj, p1, p2, p3);
    case NqWFDCM_SETCOLOR: return set_color(obj, p3);
    case NqWFDCM_DRAWFIXEDELEMENT: return draw_fixed_element(obj, p1, p3);
    case NqWFDCM_DRAWNUMSTRING: return draw_num_string(obj, p1, p2, (NqTAG *)p3);
    case NqWFDCM_RENDERPOINTARRAYS: return render_point_arrays(obj, p3);
    case NqWFDCM_DRAWARROW: return draw_arrow(obj, p1, p3);
    case NqWFDCM_RENDERTRISETSSHADED: return render_trisets_shaded(obj, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&wiredc_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqWireDCCount(NqOBJ *dc)
{
    if (!is_wiredc(dc) || !wdata(dc)->calls) return 0;
    return (int)wdata(dc)->calls->size();
}

const NqWIREDRAWCALL *NqWireDCCall(NqOBJ *dc, int index)
{
    if (index < 0 || index >= NqWireDCCount(dc)) return NULL;
    return &(*wdata(dc)->calls)[(size_t)index].call;
}

void NqWireDCClear(NqOBJ *dc)
{
    if (is_wiredc(dc) && wdata(dc)->calls) wdata(dc)->calls->clear();
}

int NqRegisterWireDrawContextClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_RECDRAWCONTEXT,
                                   NqCLID_WIREFRAMEDRAWCONTEXT,
                                   wiredc_dispatch,
                                   (int)sizeof(WireDCData),
                                   "nqwiredc",
                                   "nqwire",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRecDrawContextClass(app) && NqClassRegister(app, &def, &wiredc_reg);
}
