// The working-volume tool.
#include "plugins/objects/movira/CHRwvolumeTool.h"

#include <math.h>
#include <string.h>

#include "chrono/chlinks.h"
#include "chrono/chobjects.h"
#include "core/nqvector4.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqconstool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqnurbsmesh.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "plugins/objects/movira/CHRconsTool.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"

using chrono::ChLinkLimit;
using chrono::ChLinkLock;

namespace {

// Works out the region a chosen Marker can reach by driving every limited lock link through its
// range and drawing the Marker's positions as NURBS. A selection check stores the Marker in the
// record, and applying reads it back, collects the limited links and hands them to a sampler. Each
// link gets one parameter t from 0 (lower limit) to 1 (upper limit), so m links span an
// m-dimensional box whose edges or faces are drawn. Sampling leaves the joints locked, so they
// must be freed once the last sample is taken.
const char *const volume_types[] = {"boundary surfaces", "edges only", NULL};

struct Record {
    chcons::Head head;
    NqOBJ *type, *samples, *dofs, *motion, *interpolate;
    NqKEPTHOLD marker; // the Marker of the last selection check
};

Record *rec(NqCLASS *cl, NqOBJ *obj) { return (Record *)NqCL_IADDR(cl, obj); }

// Walks the run-time type chain by name, so classes derived from ChLinkLock match too.
// FillListOfLimitedLinks relies on this test before its static_cast. A null link gives false.
bool is_lock(const chrono::ChLink *link)
{
    for (const chrono::ChRunTimeType *t = link ? link->GetRTTI() : nullptr; t; t = t->GetParent())
        if (strcmp(t->GetName(), "ChLinkLock") == 0) return true;
    return false;
}

// The limits in the order X, Y, Z, Rx, Ry, Rz with the mask constraint each drives.
const struct {
    // The constraint numbers jump from 2 to 4 because the link mask keeps the four quaternion
    // parts at 3 to 6, and a turn about one axis is held through its vector part.
    int limit, constraint;
} coordinates[] = {{ChLinkLock::LIMIT_X, 0},  {ChLinkLock::LIMIT_Y, 1},  {ChLinkLock::LIMIT_Z, 2},
                   {ChLinkLock::LIMIT_RX, 4}, {ChLinkLock::LIMIT_RY, 5}, {ChLinkLock::LIMIT_RZ, 6}};

// One active limit is enough to make the link a sampled one; a limit the link doesn't have is
// passed over.
bool limited(const ChLinkLock *link)
{
    for (const auto &c : coordinates)
        if (ChLinkLimit *l = link->GetLimit(c.limit); l && l->Get_active()) return true;
    return false;
}

bool controls(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent, chcons::Head *head)
{
    Record *r = rec(cl, obj);
    NqOBJ *column = head->columns[0];
    r->type =
        chcons::Cycle(parent, column, "Type of volume", volume_types,
                      "The 'edges only' mode is faster, but the 'surfaces' mode also creates NURBS boundaries", 0);
    r->samples = chcons::Slider(parent, column, "Samples", 5, 3, 12,
                                "Number of points N for each edge of volume (faces will have NxN control points)", 0);
    r->dofs = chcons::Integer(
        parent, column, "DOFs", 0,
        "Number of degrees of freedom with UP-LOW limits active. Will be used to compute working volume.", 0);
    r->motion = chcons::Check(parent, column, "Show motion", true,
                              "Show robot motions while building volume. Nice to see, but takes longer.");
    r->interpolate = chcons::Check(parent, column, "Interpolate", true,
                                   "If true, 'exact' spline interpolation through samples. Otherwise, samples are just "
                                   "spline control points (less precise, but less oscillations)");
    // A single control that could not be made fails the whole set-up, since the check and apply
    // steps use these pointers without testing them.
    return r->type && r->samples && r->dofs && r->motion && r->interpolate;
}

// The library marker of the remembered Marker and its system (NULL when either is gone).
chrono::ChMarker *marker_of(Record *r, chrono::ChSystem **system)
{
    *system = nullptr;
    NqOBJ *m = (NqOBJ *)NqHoldLive(&r->marker);
    chrono::ChMarker *marker = nullptr;
    if (m) NqGetAttrs(m, ChMARKERA_Marker, &marker, NqTAG_END);
    // The system is set only through a marker that has a body, so a null system and a null result
    // go together and callers may test either one.
    if (marker && marker->GetBody()) *system = marker->GetBody()->GetSystem();
    return *system ? marker : nullptr;
}

void *check(NqCLASS *cl, NqOBJ *obj, NqOBJ *selection)
{
    Record *r = rec(cl, obj);
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqTBA_Layer, &layer, NqTAG_END);
    const chcons::Progress progress(layer);
    // Dropped before the selection is read, so an empty or unsuitable selection can't leave an
    // earlier Marker in use.
    NqHoldDrop(&r->marker);
    if (selection) {
        // The list is read under a shared lock; there is no return before the matching release
        // below, and none may be added.
        NqSendMsgA3(selection, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
        NqLIST *list = nullptr;
        NqGetAttrs(selection, NqSLIA_List, &list, NqTAG_END);
        // The last node of the list is an end mark with no successor, so testing n->next stops
        // before it and also handles an empty list.
        for (NqNODE *n = list ? list->head : nullptr; n && n->next; n = n->next) {
            NqOBJ *o = ((NqSELECTED *)n)->object;
            chrono::ChMarker *marker = nullptr;
            if (o && NqObjectIsOfKind(o, ChCLID_MARKER)) NqGetAttrs(o, ChMARKERA_Marker, &marker, NqTAG_END);
            if (marker && marker->GetBody() && marker->GetBody()->GetSystem()) NqHoldKeep(&r->marker, o);
        }
        NqSendMsgA3(selection, NqSLIM_RELEASE, NULL, NULL, NULL);
    }
    chrono::ChSystem *system = nullptr;
    marker_of(r, &system);
    if (!system) {
        progress.Info("Please select a Movira 'marker' object...");
        // The shown count goes back to 0, or it would still describe the system of an earlier
        // selection.
        NqSetAttrs(r->dofs, NqGIA_Number, NqIntToWord(0), NqTAG_END);
        return NqIntToWord(0);
    }
    std::vector<ChLinkLock *> links;
    // The figure shown as DOFs counts links, not coordinates: a link with two active limits adds
    // 1.
    const int m = FillListOfLimitedLinks(system, links);
    NqSetAttrs(r->dofs, NqGIA_Number, NqIntToWord(m), NqTAG_END);
    if (!m) {
        progress.Info("Note: system should have at least one link with UP/LOW dof limit... ");
        return NqIntToWord(0);
    }
    progress.Info("Ok, press APPLY to compute volume");
    return NqIntToWord(1);
}

// One configuration: every link at its t, the mechanism assembled, the marker's place.
struct Sampler {
    chrono::ChSystem *system;
    chrono::ChMarker *marker;
    // Held by reference: the vector must outlive the sampler and keep its length while t is
    // indexed alongside it.
    const std::vector<ChLinkLock *> &links;
    bool show;
    NqVECTOR4 at(const std::vector<double> &t) const
    {
        // All links are forced before the system is touched, since forcing changes which
        // constraints are active. Setup and Update then take in the new set, the position assembly
        // moves the bodies to satisfy it, and only after that is the marker's place meaningful.
        for (size_t i = 0; i < links.size(); i++) ForceLimitedDof(links[i], t[i]);
        system->Setup();
        system->Update();
        system->DoAssembly(chrono::ChSystem::ASS_POSITION, 0);
        if (show) {
            system->UpdateExternalGeometry();
            ChWireRefresh();
        }
        const chrono::ChVector<double> p = marker->GetAbsCoord().pos;
        // The fourth component is the weight; 1 for every point keeps the curves and patches
        // non-rational.
        return {p.x, p.y, p.z, 1.0};
    }
};

// The other links at their maximum (bit i of k 0) or minimum (1), numbered without `skip`.
void fix_others(std::vector<double> &t, int k, int skip_a, int skip_b)
{
    int bit = 0;
    for (int i = 0; i < (int)t.size(); i++) {
        if (i == skip_a || i == skip_b) continue;
        t[(size_t)i] = (k >> bit) & 1 ? 0.0 : 1.0;
        bit++;
    }
}

// Accepts null, so callers may pass the result of a failed creation straight in.
void insert(NqOBJ *layer, NqOBJ *o)
{
    if (!o) return;
    NqHeld held(o);
    NqSendMsgA3(layer, NqPLAYM_RAWINSERT, NULL, NULL, o);
    NqSendMsgA(o, NqPRIMM_NORMALIZESPACE, NULL);
}

// Draws one curve per box edge: link j sweeps its range while the other m - 1 sit at each mix of
// their ends. That makes m * 2^(m-1) curves, so three links give 3 * 4 = 12, the edges of a cube.
void edges(const Sampler &s, NqOBJ *layer, int n, bool interpolate, const chcons::Progress &progress)
{
    const int m = (int)s.links.size();
    std::vector<double> t((size_t)m, 0.0);
    std::vector<NqVECTOR4> points((size_t)n + 1);
    for (int j = 0; j < m; j++) {
        for (int k = 0; k < (1 << (m - 1)); k++) {
            fix_others(t, k, j, -1);
            for (int i = 0; i <= n; i++) {
                // The cast keeps the division from truncating: with n = 5, t runs 0, 0.2, 0.4 and
                // so on up to exactly 1.
                t[(size_t)j] = (double)i / n;
                points[(size_t)i] = s.at(t);
            }
            NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(4), NqNUA_Count,
                                                   NqIntToWord(n + 1), NqNUA_Points, points.data(), NqTAG_END);
            insert(layer, curve);
            if (!curve) continue;
            NqSetAttrs(curve, NqNUA_Parametrization, NqIntToWord(0), NqTAG_END);
            if (interpolate) NqSendMsgA(curve, NqNUM_INTERPOLATE, NULL);
        }
        progress.To(j);
    }
}

// Draws one patch per box face: links a and b sweep a grid while the others sit at their ends,
// giving m(m-1)/2 * 2^(m-2) patches. Three links give 3 * 2 = 6. With one link there is no pair,
// so the loops draw nothing.
void surfaces(const Sampler &s, NqOBJ *layer, int n, const chcons::Progress &progress)
{
    const int m = (int)s.links.size();
    std::vector<double> t((size_t)m, 0.0);
    std::vector<NqVECTOR4> points((size_t)((n + 1) * (n + 1)));
    int pair = 0;
    for (int a = 0; a < m; a++)
        for (int b = a + 1; b < m; b++, pair++) {
            for (int k = 0; k < (1 << (m - 2)); k++) {
                fix_others(t, k, a, b);
                for (int u = 0; u <= n; u++)
                    for (int v = 0; v <= n; v++) {
                        t[(size_t)a] = (double)u / n, t[(size_t)b] = (double)v / n;
                        // Row u, column v of a grid n + 1 wide. With n = 5, u = 2 and v = 3 land
                        // at 2 * 6 + 3 = 15 of 36 points.
                        points[(size_t)(u * (n + 1) + v)] = s.at(t);
                    }
                NqOBJ *patch = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_OrderU, NqIntToWord(4), NqNUMA_OrderV,
                                                       NqIntToWord(4), NqNUMA_CountU, NqIntToWord(n + 1), NqNUMA_CountV,
                                                       NqIntToWord(n + 1), NqNUMA_Points, points.data(), NqTAG_END);
                if (!patch) continue;
                NqSetAttrs(patch, NqNUMA_ParametrizationU, NqIntToWord(0), NqNUMA_ParametrizationV, NqIntToWord(0),
                           NqTAG_END);
                insert(layer, patch);
            }
            progress.To(pair);
        }
}

void *apply(NqCLASS *cl, NqOBJ *obj, NqOBJ *layer)
{
    if (!layer) return NqIntToWord(0);
    Record *r = rec(cl, obj);
    const chcons::Progress progress(layer);
    chrono::ChSystem *system = nullptr;
    chrono::ChMarker *marker = marker_of(r, &system);
    std::vector<ChLinkLock *> links;
    const int m = system ? FillListOfLimitedLinks(system, links) : 0;
    if (!marker || !m) {
        progress.Info(marker ? "Note: system should have at least one link with UP/LOW dof limit... "
                             : "Please select a Movira 'marker' object...");
        return NqIntToWord(1);
    }
    // The number of samples doubles with each further link, so the count is capped before any work
    // begins.
    if (m > CH_WVOLUME_MAXLINKS) {
        NqErrPos("CHRwvolumeTool", __LINE__);
        Nq_Error("The working volume samples at most %d links with limits; the system has %d", CH_WVOLUME_MAXLINKS, m);
        return NqIntToWord(1);
    }
    NqINT n = chcons::IntOf(r->samples, NqGSLA_Level);
    // At least 3 intervals give 4 points, the fewest a curve of order 4 can have.
    n = n < 3 ? 3 : n > 12 ? 12 : n;
    // The number is the position in volume_types, so reordering those strings would swap the
    // modes.
    const bool only_edges = chcons::IntOf(r->type, NqMXGA_Active) == 1;
    progress.Info("Creating working volume...");
    // The assembly, the curves or patches and the joints' freeing: one step under the layer's lock.
    chrono::chr::ChIaEdit edit(layer);
    progress.Begin(m);
    NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLE, NULL, NULL, NULL);
    // The assembly may rebuild the model: the marker and the links are read again.
    marker = marker_of(r, &system);
    links.clear();
    // If the number of links differs from the one checked above, nothing is drawn, but the
    // progress display is still closed below.
    if (marker && system && FillListOfLimitedLinks(system, links) == m) {
        system->Setup();
        system->Update();
        const Sampler s = {system, marker, links, chcons::IntOf(r->motion, NqGCBA_Checked) != 0};
        if (only_edges)
            edges(s, layer, (int)n, chcons::IntOf(r->interpolate, NqGCBA_Checked) != 0, progress);
        else
            surfaces(s, layer, (int)n, progress);
        // The host objects follow the engine once, where the samples were not shown one by one.
        if (!s.show) system->UpdateExternalGeometry();
        // Undoes the sampler's forcing; without it the joints would stay locked at the last
        // sample. Setup and Update then take in the released constraints.
        for (ChLinkLock *l : links) FreeAllLimitedDofs(l);
        system->Setup();
        system->Update();
        ChWireRefresh();
    }
    progress.End();
    progress.Info("Done!");
    progress.To(0);
    return NqIntToWord(1);
}

void destroy(NqCLASS *cl, NqOBJ *obj) { NqHoldDrop(&rec(cl, obj)->marker); }

// Filled by position, so the entries must keep the order of chcons::Tool's members.
chcons::Tool tool = {ChCLID_WVOLUMETOOL,
                     "Robot w.volume",
                     "Robot w.volume",
                     (int)sizeof(Record),
                     "ico-wvolume.bmp",
                     controls,
                     check,
                     apply,
                     nullptr,
                     destroy};

} // namespace

// Appends without clearing and returns the number added, so a caller reusing a vector must empty
// it first. A null system adds nothing and gives 0.
int FillListOfLimitedLinks(chrono::ChSystem *system, std::vector<ChLinkLock *> &list)
{
    int n = 0;
    for (int i = 0; system && i < system->GetNlinks(); i++) {
        chrono::ChLink *link = system->GetLink(i);
        if (!is_lock(link)) continue;
        ChLinkLock *lock = static_cast<ChLinkLock *>(link);
        if (!limited(lock)) continue;
        list.push_back(lock);
        n++;
    }
    return n;
}

// Places every active limit of the link at the same fraction t of its own range and locks it
// there. With limits 0.2 and 1.0, t = 0.5 gives 0.2 + 0.5 * 0.8 = 0.6. Coordinates without an
// active limit keep the offset they had.
int ForceLimitedDof(ChLinkLock *link, double t)
{
    chrono::ChCoordsys<double> c = link->GetDeltaC();
    for (const auto &k : coordinates) {
        ChLinkLimit *l = link->GetLimit(k.limit);
        if (!l || !l->Get_active()) continue;
        const double v = l->Get_min() + t * (l->Get_max() - l->Get_min());
        switch (k.limit) {
        case ChLinkLock::LIMIT_X: c.pos.x = v; break;
        case ChLinkLock::LIMIT_Y: c.pos.y = v; break;
        case ChLinkLock::LIMIT_Z: c.pos.z = v; break;
        // A turn by v about one axis is the quaternion with cos(v/2) as scalar part and sin(v/2)
        // on that axis, so v is in radians.
        case ChLinkLock::LIMIT_RX: c.rot = {cos(v / 2), sin(v / 2), 0, 0}; break;
        case ChLinkLock::LIMIT_RY: c.rot = {cos(v / 2), 0, sin(v / 2), 0}; break;
        default: c.rot = {cos(v / 2), 0, 0, sin(v / 2)}; break;
        }
        link->GetLinkMask().Constr_N(k.constraint)->SetActive(true);
    }
    link->SetDeltaC(c);
    // Reports the edited mask to the link; the caller still has to run the system's Setup.
    link->ChangedLinkMask();
    return 1;
}

// The counterpart of ForceLimitedDof. It finds the constraints through the limits that are active
// now, so the limits must not be switched off between the two calls.
int FreeAllLimitedDofs(ChLinkLock *link)
{
    for (const auto &k : coordinates)
        if (ChLinkLimit *l = link->GetLimit(k.limit); l && l->Get_active())
            link->GetLinkMask().Constr_N(k.constraint)->SetActive(false);
    link->ChangedLinkMask();
    return 1;
}

extern "C" int ChrRegisterWvolumeToolClass(NqAPP *app) { return chcons::Register(app, &tool); }
