// Any other object as NURBS meshes made by the host, the patches of a subdivision surface merged
// where the host joins two exactly, and the progress count of a whole export.
#include <climits>
#include <cmath>
#include <vector>

#include "core/nqvector4.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbsmesh.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRXtranslate.h"

namespace {

// A non-null answer to the progress message is the request to stop. Without a progress object the
// answer is false and no message goes out.
bool stops(NqOBJ *progress, int step)
{
    return progress && NqSendMsgA3(progress, NqPROGREM_PROGRESSTO, NULL, NULL, NqIntToWord(step)) != NULL;
}

void release(NqOBJ *mesh)
{
    if (mesh) NqSendMsgA(mesh, NqRM_UNREF, NULL);
}

// Enum hook that adds the weight of one object to the running total. The sum is formed in 64 bits
// and capped at INT_MAX, so a huge scene cannot wrap it to a negative count.
int CountMeshes(NqOBJ *prim, void *data)
{
    nqenumdata *record = (nqenumdata *)data;
    const long long sum = (long long)record->total + QrxTranslate::Weight(prim);
    record->total = sum > INT_MAX ? INT_MAX : (int)sum;
    return 1;
}

// The box of a mesh in absolute space, widened by the margin; false when it has none.
bool box_of(QrxMeshBox *r)
{
    NqBOUNDINGBOX b;
    // A false return here leaves the counts and limits of the record unset, so the caller has to
    // fill them in itself.
    if (!NqSendMsgA3(r->mesh, NqPRIMM_BOUNDINGBOX, NULL, NULL, &b)) return false;
    NqMATRIX *M = nullptr;
    NqINT cu = 0, cv = 0;
    NqGetAttrs(r->mesh, NqPRIMA_Matrix, &M, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqTAG_END);
    r->count_u = cu;
    r->count_v = cv;
    r->minx = r->miny = r->minz = INFINITY;
    r->maxx = r->maxy = r->maxz = -INFINITY;
    // Each bit of k picks the low or high side of one axis, which visits all eight corners: k = 5
    // gives maxx, miny, maxz. All of them are needed because a rotation can turn any corner into
    // an extreme one. Without a matrix the corners count as they are.
    for (int k = 0; k < 8; k++) {
        NqVECTOR p = {k & 1 ? b.maxx : b.minx, k & 2 ? b.maxy : b.miny, k & 4 ? b.maxz : b.minz};
        if (M) NqMxFTransform(&p, *M);
        r->minx = std::fmin(r->minx, p.r);
        r->maxx = std::fmax(r->maxx, p.r);
        r->miny = std::fmin(r->miny, p.s);
        r->maxy = std::fmax(r->maxy, p.s);
        r->minz = std::fmin(r->minz, p.t);
        r->maxz = std::fmax(r->maxz, p.t);
    }
    const double m = QrxTranslate::kBoxMargin;
    r->minx -= m;
    r->miny -= m;
    r->minz -= m;
    r->maxx += m;
    r->maxy += m;
    r->maxz += m;
    return true;
}

// A cheap filter before the costly attempt to join. The two meshes need one point count in common,
// in any pairing of U and V, since the U edge of one may meet the V edge of the other. Boxes that
// merely touch also pass.
bool candidates(const QrxMeshBox *a, const QrxMeshBox *b)
{
    const bool common =
        a->count_u == b->count_u || a->count_u == b->count_v || a->count_v == b->count_u || a->count_v == b->count_v;
    return common && a->minx <= b->maxx && b->minx <= a->maxx && a->miny <= b->maxy && b->miny <= a->maxy &&
           a->minz <= b->maxz && b->minz <= a->maxz;
}

// Sets the mesh only. The box and the counts must come from box_of or from its fallback before
// candidates may look at the record.
QrxMeshBox *new_record(NqOBJ *mesh)
{
    QrxMeshBox *r = (QrxMeshBox *)NqAllocMem(sizeof(QrxMeshBox), 0);
    if (!r) return nullptr;
    r->mesh = mesh;
    return r;
}

// Frees the record but not the reference to its mesh, which has to be released or handed on
// separately.
void free_record(QrxMeshBox *r) { NqFreeMem(r, sizeof(QrxMeshBox)); }

} // namespace

// Called for each patch while createMesh renders a subdivision surface. It turns the patch into a
// small Bezier mesh, appends it to data->patches for mergeMeshes and also returns it; NULL means
// that no mesh was made.
extern "C" NqOBJ *NqPatchCallback(int clid, nqenumdata *data, NqTAG *tags)
{
    if (!data) return NULL;
    // The step is counted before the kind of patch is looked at, so a patch that yields no mesh
    // still moves the progress on. Without a progress object the counter stands still.
    if (data->progress && stops(data->progress, data->current++)) return NULL;
    NqINT tag = 0, n = 0;
    switch (clid) {
    case (int)NqCLID_STRIANGLE:
        tag = NqSTRIA_Points;
        // n serves as both point count and order in each direction: 2 by 2 points for the flat
        // kinds, 4 by 4 for the cubic one.
        n = 2;
        break;
    case (int)NqCLID_SBILINEAR:
        tag = NqSBILA_Points;
        n = 2;
        break;
    case (int)NqCLID_SCUBICBSPLINE:
        tag = NqSCUBBA_Points;
        n = 4;
        break;
    default: return NULL;
    }
    NqVECTOR *given = nullptr;
    if (NqTagGetS(tags, tag, &given, (NqINT)sizeof given, NqTAG_END) < 1 || !given) return NULL;
    NqVECTOR triangle[4];
    NqVECTOR *points = given;
    if (clid == (int)NqCLID_STRIANGLE) {
        // One edge collapsed: the first row holds the first vertex twice.
        triangle[0] = given[0];
        // The vertices 0, 1, 2 become the grid 0, 0, 1, 2, which lets a triangle go through the
        // same 2 by 2 mesh as a bilinear patch.
        triangle[1] = given[0];
        triangle[2] = given[1];
        triangle[3] = given[2];
        points = triangle;
    }
    NqOBJ *mesh = (NqOBJ *)NqObjectCreate(NqCLID_NUMESH, NqNUMA_CountU, NqIntToWord(n), NqNUMA_CountV, NqIntToWord(n),
                                          NqNUMA_OrderU, NqIntToWord(n), NqNUMA_OrderV, NqIntToWord(n), NqNUMA_Points3,
                                          points, NqNUMA_ParametrizationU, NqIntToWord(NqNUPC_BEZIER),
                                          NqNUMA_ParametrizationV, NqIntToWord(NqNUPC_BEZIER), NqTAG_END);
    if (!mesh) return NULL;
    NqAddTail(&data->patches, (NqNODE *)mesh);
    // This reference goes with the entry in the list. mergeMeshes gives it back through release()
    // when the mesh is replaced by a joined one or dropped after a stop.
    NqSendMsgA(mesh, NqRM_REF, NULL);
    return mesh;
}

// Progress steps expected for one object: 1 for anything but a subdivision surface, whose share
// follows from its face count and quality. Attributes that are not answered stay 0 and give a
// weight of 0.
int QrxTranslate::Weight(NqOBJ *prim)
{
    if (!prim || !NqObjectIsOfKind(prim, NqCLID_SUBDIVISION)) return 1;
    NqINT faces = 0, quality = 0;
    NqGetAttrs(prim, NqSUBDIVA_FaceCount, &faces, NqSUBDIVA_Quality, &quality, NqTAG_END);
    return WeightOf((double)faces, (int)quality);
}

// Every quality level multiplies the faces by four: 6 faces at quality 2 give 6 * 16 = 96. The
// product is formed in double and capped before the cast, because converting an out of range
// double to int is undefined.
int QrxTranslate::WeightOf(double faces, int quality)
{
    const double weight = std::trunc(faces * std::pow(4.0, (double)quality));
    // Written as a negation so that a NaN ends up here too, along with zero and negative products.
    if (!(weight > 0)) return 0;
    return weight >= (double)INT_MAX ? INT_MAX : (int)weight;
}

void QrxTranslate::setDensity(int u, int v)
{
    density_u = u;
    density_v = v;
}

// Weighs the whole scene and resets the step counter, so it has to run before the createMesh calls
// whose steps are to be counted against this total. A null root gives a total of 0.
void QrxTranslate::beginExport(void *root, void *progress)
{
    nqenumdata record{};
    record.progress = (NqOBJ *)progress;
    NqNewList(&record.patches);
    record.total = 0;
    if (root)
        NqSendMsg((NqOBJ *)root, NqPRIMM_ENUM, NqRA_Hook, (void *)(NqPRIMENUMHOOK)CountMeshes, NqRA_HookData, &record,
                  NqTAG_END);
    total = record.total;
    current = 0;
    if (progress) {
        NqSetAttrs((NqOBJ *)progress, NqPROGREA_InfoString, (void *)"Exporting", NqTAG_END);
        NqSendMsgA3((NqOBJ *)progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(total));
    }
}

void QrxTranslate::endExport(void *, void *progress)
{
    if (!progress) return;
    NqSetAttrs((NqOBJ *)progress, NqPROGREA_InfoString, (void *)"Exported", NqTAG_END);
    NqSendMsgA((NqOBJ *)progress, NqPROGREM_END, NULL);
}

// Appends the meshes of one object to out. It returns 0 for a missing argument or after a stop and
// 1 otherwise, even when the object yielded no mesh.
int QrxTranslate::createMesh(NqLIST *out, void *obj, void *progress)
{
    if (!out || !obj) return 0;
    nqenumdata record{};
    record.progress = (NqOBJ *)progress;
    record.out = out;
    NqNewList(&record.patches);
    record.density_u = density_u;
    record.density_v = density_v;
    // The counter travels through the record, where the patch callback advances it, and is copied
    // back before returning, so that the progress runs on across the objects of one export.
    record.current = current;
    record.total = total;
    NqOBJ *object = (NqOBJ *)obj;
    if (NqObjectIsOfKind(object, NqCLID_SUBDIVISION)) {
        NqSendMsgA3(object, NqSUBDIVM_RENDERPATCHES, (void *)&NqPatchCallback, NULL, &record);
    } else {
        NqINT dims = 0;
        NqGetAttrs(object, NqPRIMA_Dimensions, &dims, NqTAG_END);
        if (dims > 0) {
            NqOBJ *mesh =
                (NqOBJ *)NqSendClassMsgA3(NqCLID_NUMESH, NqNUMCM_CREATEBEZIERMESH, NqIntToWord(record.density_u),
                                          NqIntToWord(record.density_v), object);
            if (mesh) {
                NqAddTail(out, (NqNODE *)mesh);
                NqSendMsgA(mesh, NqRM_REF, NULL);
            }
        }
        // The mesh is already in out at this point, so a stop answered here does not take it away
        // again.
        if (progress && stops(record.progress, record.current++)) {
            current = record.current;
            return 0;
        }
        current = record.current;
        return 1;
    }
    const int merged = mergeMeshes(out, &record.patches, record.progress);
    current = record.current;
    return merged;
}

// Joins the patches pairwise until no pair can be joined any more, then moves the result to out. B
// holds the records still to be tried in a round, A those joined during it. Each record carries
// one mesh together with its reference.
int QrxTranslate::mergeMeshes(NqLIST *out, NqLIST *patches, NqOBJ *progress)
{
    int count = 0;
    // The list ends in a node whose next is null and which is not a mesh. Every merge removes one
    // mesh, so the progress can reach count - 1 at most.
    for (NqNODE *n = patches->head; n->next; n = n->next) count++;
    if (progress) {
        NqSetAttrs(progress, NqPROGREA_InfoString, (void *)"Optimizing", NqTAG_END);
        NqSendMsgA3(progress, NqPROGREM_BEGIN, NULL, NULL, NqIntToWord(count));
    }
    // Boxing.
    std::vector<QrxMeshBox *> B, A;
    B.reserve(count);
    bool abandoned = false;
    while (NqNODE *n = NqRemHead(patches)) {
        NqOBJ *mesh = (NqOBJ *)n;
        QrxMeshBox *r = new_record(mesh);
        if (!r) {
            // Out of records: the meshes go on unmerged, the one in hand first.
            NqAddTail(out, (NqNODE *)mesh);
            abandoned = true;
            break;
        }
        if (!box_of(r)) {
            // A mesh without a box is no candidate for anything.
            r->count_u = r->count_v = -1;
            r->minx = r->miny = r->minz = INFINITY;
            r->maxx = r->maxy = r->maxz = -INFINITY;
        }
        B.push_back(r);
    }
    if (abandoned) {
        while (NqNODE *n = NqRemHead(patches)) NqAddTail(out, n);
        // The meshes already boxed follow last. Their references pass to out unchanged and only
        // the records are freed.
        for (QrxMeshBox *r : B) {
            NqAddTail(out, (NqNODE *)r->mesh);
            free_record(r);
        }
        if (progress) NqSendMsgA(progress, NqPROGREM_END, NULL);
        return 1;
    }
    double threshold = kFirstThreshold, tolerance = kMergeTolerance;
    int merges = 0;
    bool stopped = false;
    int attempts = 0;
    for (;;) {
        size_t s = 0;
        // s moves on only when nothing could be joined to its record. After a join both partners
        // have left B and s already names the next one.
        while (s < B.size() && !stopped) {
            QrxMeshBox *a = B[s];
            bool joined = false;
            for (size_t j = s + 1; j < B.size(); j++) {
                QrxMeshBox *b = B[j];
                if (!candidates(a, b)) continue;
                attempts++;
                NqOBJ *made = (NqOBJ *)NqSendMsgA3(a->mesh, NqNUMM_CONCATEXACT, b->mesh, &tolerance, &threshold);
                // A null answer means the host could not join the two, so both stay in B for other
                // partners or a later round.
                if (!made) continue;
                NqSendMsgA(made, NqRM_REF, NULL);
                // j is greater than s, so it has to go first; erasing s first would shift j by
                // one. With s = 0 and j = 2 out of five, the old 1, 3 and 4 remain.
                B.erase(B.begin() + j);
                B.erase(B.begin() + s);
                merges++;
                if (stops(progress, merges)) {
                    // The pair has left B and is not in A, so the cleanup after the loop would
                    // miss it and the new mesh.
                    release(made);
                    release(a->mesh);
                    release(b->mesh);
                    free_record(a);
                    free_record(b);
                    stopped = true;
                    break;
                }
                // The record of a is reused for the joined mesh. Both boxes already contain the
                // margin, so their union needs no further widening.
                a->minx = std::fmin(a->minx, b->minx);
                a->maxx = std::fmax(a->maxx, b->maxx);
                a->miny = std::fmin(a->miny, b->miny);
                a->maxy = std::fmax(a->maxy, b->maxy);
                a->minz = std::fmin(a->minz, b->minz);
                a->maxz = std::fmax(a->maxz, b->maxz);
                NqINT cu = 0, cv = 0;
                // Joining changes the point counts, and candidates must compare those of the new
                // mesh from now on.
                NqGetAttrs(made, NqNUMA_CountU, &cu, NqNUMA_CountV, &cv, NqTAG_END);
                a->count_u = cu;
                a->count_v = cv;
                release(a->mesh);
                release(b->mesh);
                a->mesh = made;
                A.push_back(a);
                free_record(b);
                joined = true;
                break;
            }
            if (!joined) s++;
        }
        if (stopped) break;
        if (!A.empty()) {
            // Joined meshes compete again only in the next round, at the same threshold, since
            // they may now fit partners that neither half did.
            B.insert(B.end(), A.begin(), A.end());
            A.clear();
            attempts = 0;
            continue;
        }
        threshold -= 0.1;
        // The threshold drops only after a round without a merge. When no candidate pair has
        // turned up since the last merging round, a lower threshold could not change anything and
        // the search ends early.
        if (threshold <= -0.1 || attempts == 0) break;
    }
    if (stopped) {
        // Boxing emptied the patches list, so A and B together own every mesh that is left, and
        // out has received nothing from this call.
        for (QrxMeshBox *r : A) {
            release(r->mesh);
            free_record(r);
        }
        for (QrxMeshBox *r : B) {
            release(r->mesh);
            free_record(r);
        }
        return 0;
    }
    for (QrxMeshBox *r : B) {
        NqAddTail(patches, (NqNODE *)r->mesh);
        free_record(r);
    }
    if (progress) NqSendMsgA(progress, NqPROGREM_END, NULL);
    while (NqNODE *n = NqRemHead(patches)) NqAddTail(out, n);
    return 1;
}
