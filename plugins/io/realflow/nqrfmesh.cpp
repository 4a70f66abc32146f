// The RealFlow mesh importer "nqrealflowmesh" (2659): one mesh ".bin" file, the surface around
// a fluid at one frame, read into a smoothed triangle set with the file's texture coordinates as
// the point-wise vectors "RealFlow" and its velocities as the points' velocities.
#include <string.h>

#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqcode/nqimpexp.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqtriset.h"
#include "nqrfpriv.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"

namespace nqrf {

namespace {

// Reads a mesh file chunk by chunk into a triangle set and inserts it in the target layer. The
// dispatcher passes its calls to the shared bin_dispatch, which runs check at creation and read
// later on the same stream, so read_mesh starts at the version word. A geometry chunk has to come
// before texture or velocity, because it gives their vertex count. Nothing is inserted until the
// end chunk has been met.
NqCLASSREG mesh_reg;

// These ids are too large for a signed int, so read_mesh converts what nqrf_readint gives to
// uint32_t before comparing.
constexpr uint32_t kGeometry = 0xCCCCCCCCu, kTexture = 0xCCCCCC00u, kVelocity = 0xCCCCCC11u, kEnd = 0xDEDEDEDEu;
constexpr const char *kChannel = "RealFlow";

bool check(FILE *fp)
{
    int magic = 0;
    // Consumes the magic word, and read_mesh relies on that: the next word it reads is the
    // version.
    return nqrf_readint(&magic, 1, fp) && (uint32_t)magic == NqRF_MESH_MAGIC;
}

// The channel flag goes by address, so that it lasts in BinData from one read to the next within a
// bracket.
int read(BinData *d, const char *file) { return read_mesh(d->fp, d->layer, d->channels, &d->channel_created, file); }

const BinFormat format = {NqCLID_REALFLOWMESH, "RealFlow .bin Mesh", NqRF_MESH, check, read, &mesh_reg};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return bin_dispatch(format, cl, obj, method, p1, p2, p3);
}

// The triangle set being read: the last geometry chunk's, deleted unless it is inserted.
struct Made {
    NqOBJ *set = nullptr;
    ~Made() { drop(); }
    // Clears the pointer as well, so that the destructor does not delete the same set again.
    void drop()
    {
        if (set) NqObjectDelete(set);
        set = nullptr;
    }
};

// Returns 0, the reader's failure value, so that a caller can report and leave in one statement.
int refuse(const char *file)
{
    NqErrPos(__FILE__, __LINE__);
    Nq_Error("Cannot read RealFlow mesh file %s", file);
    return 0;
}

// The user channel "RealFlow" in the channel layer, made once.
void make_channel(NqOBJ *channels, NqINT *created)
{
    if (!channels || *created) return;
    NqHeld hold(channels);
    // Search and insertion happen under one exclusive lock, so that no other user of the lock can
    // add the same name in between. Each path below has to reach the release at the end.
    NqSendMsgA3(channels, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    if (!NqSendMsgA3(channels, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)kChannel)) {
        NqOBJ *channel = (NqOBJ *)NqObjectCreate(NqCLID_USERVECTORCHANNEL, NqRA_Name, kChannel, NqTAG_END);
        // The flag is set only when the channel was made and inserted here; one found by name
        // leaves it at 0. A channel the layer did not take is still ours to delete.
        if (channel && NqSendMsgA3(channels, NqOLAYM_INSERT, NULL, NULL, channel))
            *created = 1;
        else if (channel)
            NqObjectDelete(channel);
    }
    NqSendMsgA3(channels, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

} // namespace

int read_mesh(FILE *fp, NqOBJ *layer, NqOBJ *channels, NqINT *channel_created, const char *file)
{
    int version = 0;
    if (!nqrf_readint(&version, 1, fp)) return 0;
    // The cast lets one comparison refuse negative versions too: -1 becomes 4294967295. Versions 0
    // to 4 pass.
    if ((unsigned)version > 4) {
        NqInfoPos(__FILE__, __LINE__);
        Nq_Info("Warning RealFlow mesh .bin V.%d file", version);
        return 0;
    }
    Made made;
    int vertices = 0;
    bool geometry = false;
    for (;;) {
        int id = 0;
        if (!nqrf_readint(&id, 1, fp)) return 0; // no end chunk: nothing is inserted
        const uint32_t chunk = (uint32_t)id;
        if (chunk == kEnd) break;
        if (chunk == kGeometry) {
            int count = 0, faces = 0;
            // The count is held against the bytes left before the vector is sized by it: with 1200
            // bytes left, at most 100 points of 12 bytes pass.
            if (!nqrf_readint(&count, 1, fp) || !fits(fp, count, 12)) return refuse(file);
            std::vector<NqVECTOR> points((size_t)count);
            // An empty vector may give a null pointer, which nqrf_readvector refuses, so a count
            // of 0 skips the call.
            if (count && !nqrf_readvector(points.data(), count, fp)) return refuse(file);
            if (!nqrf_readint(&faces, 1, fp) || !fits(fp, faces, 12)) return refuse(file);
            // Texture and velocity chunks carry no vertex count of their own and are sized by this
            // one. The separate flag tells a geometry with 0 points from no geometry at all.
            vertices = count;
            geometry = true;
            if (faces == 0) continue;
            std::vector<NqTRISETFACE> records((size_t)faces);
            for (NqTRISETFACE &f : records) {
                memset(&f, 0, sizeof f);
                int corner[3];
                if (!nqrf_readint(corner, 3, fp)) return refuse(file);
                for (int k = 0; k < 3; k++) {
                    // Corners count from 0, so with 3 points only 0, 1 and 2 are accepted. The
                    // test comes before the index reaches the triangle set.
                    if (corner[k] < 0 || corner[k] >= count) {
                        NqErrPos(__FILE__, __LINE__);
                        Nq_Error("RealFlow mesh file %s: a face names point %d of %d points", file, corner[k], count);
                        return 0;
                    }
                    f.vertexind[k] = corner[k];
                }
            }
            made.drop();
            made.set = (NqOBJ *)NqObjectCreate(NqCLID_TRISET, NqTRISA_PointCount, NqIntToWord(count), NqTRISA_Points,
                                               points.data(), NqTRISA_FaceCount, NqIntToWord(faces), NqTRISA_Faces,
                                               records.data(), NqTAG_END);
            if (!made.set) return 0;
            NqSendMsgA3(made.set, NqTRISM_SMOOTHALLQUICKLY, NULL, NULL, NqIntToWord(3));
        } else if (chunk == kTexture) {
            if (!geometry) return refuse(file); // no vertex count to size the data by
            int fluids = 0;
            // Only versions 3 and 4 store a number of fluids here; in older files the coordinates
            // follow at once.
            if (version >= 3 && !nqrf_readint(&fluids, 1, fp)) return refuse(file);
            // Each vertex record starts with one 4-byte weight per fluid, which is skipped,
            // followed by 12 bytes of coordinates. Two fluids make 8 + 12 = 20 bytes per vertex; a
            // negative number counts as none.
            const uint64_t weights = fluids > 0 ? (uint64_t)fluids : 0;
            if (!fits(fp, vertices, 12 + 4 * weights)) return refuse(file);
            std::vector<NqVECTOR> uvw((size_t)vertices);
            for (NqVECTOR &t : uvw) {
                if (weights && fseek(fp, (long)(4 * weights), SEEK_CUR) != 0) return refuse(file);
                if (!nqrf_readvector(&t, 1, fp)) return refuse(file);
            }
            // A geometry without faces makes no set. Its texture data has been read all the same,
            // which brings the stream to the next chunk id.
            if (made.set) {
                // The id ties the messages together: the attribute is added under it, and each
                // point's value is then set through it.
                const NqINT tag = (NqINT)NqUniqueId();
                NqSendMsg(made.set, NqTRISM_ADDPOINTWISEATTRIBUTE, NqTRISA_PointwiseType, NqIntToWord(NqTID_VECTOR),
                          NqTRISA_PointwiseChannel, NqIntToWord(NqCLID_VECTORCHANNEL), NqTRISA_PointwiseID,
                          NqIntToWord(tag), NqTRISA_PointwiseName, kChannel, NqTAG_END);
                for (size_t i = 0; i < uvw.size(); i++)
                    NqSendMsgA3(made.set, NqTRISM_SETPOINTWISEVALUE, (void *)(intptr_t)i, NqIntToWord(tag), &uvw[i]);
            }
        } else if (chunk == kVelocity) {
            if (!geometry) return refuse(file);
            if (!fits(fp, vertices, 12)) return refuse(file);
            std::vector<NqVECTOR> velocity((size_t)vertices);
            if (vertices && !nqrf_readvector(velocity.data(), vertices, fp)) return refuse(file);
            if (made.set) NqSetAttrs(made.set, NqPRIMA_PointwiseVelocity, velocity.data(), NqTAG_END);
        }
        // any other word is skipped: the next one is read as a chunk id
    }
    // A file without faces leaves no set to insert, yet still counts as read.
    if (made.set) {
        if (!insert(layer, made.set)) return 0;
        // The layer has taken the set, so the pointer is cleared to keep Made from deleting it on
        // return.
        made.set = nullptr;
    }
    // Comes last, so that a refused file adds no channel.
    make_channel(channels, channel_created);
    return 1;
}

} // namespace nqrf

int RegisterRealFlowMeshClass(NqAPP *app)
{
    using namespace nqrf;
    if (mesh_reg.cl) return 1;
    // make_channel creates a user vector channel, so those classes have to be registered before a
    // file is read.
    if (!NqRegisterUserChannelClasses(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, NULL}};
    // The definition and its tags are static, so their addresses stay valid after this call. The
    // size of BinData reserves the part of each instance that bin_data reaches.
    static const NqCLASSDEF def = {NqCLID_IMPORTEXPORT,
                                   NqCLID_REALFLOWMESH,
                                   dispatch,
                                   (int)sizeof(BinData),
                                   "nqrealflowmesh",
                                   "nqrealflow",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return bin_register(app, format, def);
}
