// Building the scene from what ObjParser read: the level, one polygonal subdivision surface per
// split entry with its texture coordinates, flipped faces and point groups, the curves, and
// the materials the faces were given by name.
#include <string.h>

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqgroup.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "nqobj/nqprimhandles.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsdsuvset.h"
#include "nqobj/nqsubdiv.h"
#include "nqobj/nqttag.h"
#include "nqobjparse.h"
#include "nqshade/nqmaterial.h"
#include "oops/nqerror.h"

namespace nqobj {

namespace {

// NqErrPos() notes the place for the Nq_Error() that follows, so the two calls stay together. The
// text goes through "%s", so a percent sign in it is not read as a format.
void report(const char *text)
{
    NqErrPos("objparser", __LINE__);
    Nq_Error("%s", text);
}

// The pointer starts as null, so a layer without a current level gives null, which build() takes
// as the sign to fall back on the root.
NqOBJ *current_level(NqOBJ *layer)
{
    NqOBJ *level = nullptr;
    NqGetAttrs(layer, NqPLAYA_CurrentLevel, &level, NqTAG_END);
    return level;
}

// Indices count from 0 here: with a size of 8, 0 to 7 pass while -1 and 8 fail. Face, line and
// texture indices from the file go through this before they are used to read vx or vt.
bool in_range(NqINT index, size_t size) { return index >= 0 && (size_t)index < size; }

} // namespace

// Reports and sets the flag only; the caller must still return its own failure value to stop its
// loop. The flag makes build() fail even when a stage goes on to return success.
void ObjParser::aborted(const char *text)
{
    report(text);
    stageAborted = true;
}

// The stages in their order; a stage that ends with 0 stops those after it, and the import
// fails.
NqBOOL ObjParser::build()
{
    if (!self->prim_layer) {
        report("Error:\nthere is no scene to import into.\nImport aborted");
        return 0;
    }
    // New objects go into the layer's current level; a layer that has none takes them into
    // its scene.
    prev_level = current_level(self->prim_layer);
    // Root is read even when a current level exists, but it is made current only when there is
    // none. levelChanged then tells resetLevel() that there is something to put back.
    NqOBJ *root = nullptr;
    NqGetAttrs(self->prim_layer, NqPLAYA_Root, &root, NqTAG_END);
    if (!prev_level && root) {
        NqSetAttrs(self->prim_layer, NqPLAYA_CurrentLevel, root, NqTAG_END);
        levelChanged = true;
    }
    // The order matters: the level comes first because the surfaces, groups and curves go into
    // whatever level is current when they are inserted.
    const bool built = createLevel(fileName) && createObjects() && createLines() && createMaterials();
    return built && !stageAborted ? 1 : 0;
}

// Without the level option this succeeds and leaves the current level alone. Otherwise the new
// level is inserted into the level current so far and then made current itself, so that what
// follows lands inside it.
NqBOOL ObjParser::createLevel(const std::string &name)
{
    if (!self->level) return 1;
    NqOBJ *level = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqRA_Name, name.c_str(), NqTAG_END);
    if (!level) return 0;
    NqSendMsgA3(self->prim_layer, NqOLAYM_INSERT, NULL, NULL, level);
    NqSetAttrs(self->prim_layer, NqPLAYA_CurrentLevel, level, NqTAG_END);
    levelChanged = true;
    return 1;
}

// Puts back the level that build() found, which may be null when the layer had none. build() does
// not call this itself, so the imported level is still current when it returns. Clearing the flag
// makes a second call do nothing.
void ObjParser::resetLevel()
{
    if (!levelChanged) return;
    NqSetAttrs(self->prim_layer, NqPLAYA_CurrentLevel, prev_level, NqTAG_END);
    levelChanged = false;
}

NqBOOL ObjParser::createObjects()
{
    // Point numbers are kept as NqINT in the point map and in the face records, so the vertex
    // count must fit that type.
    if (vx.size() > (size_t)std::numeric_limits<NqINT>::max()) {
        report("Error:\ntoo many vertices.\nImport aborted");
        stageAborted = true;
        return 0;
    }
    // One point map for every entry: what an entry marked is cleared before the next.
    IndexList used_vxi(vx.size(), -1);
    for (const auto &entry : objects.entries()) {
        const Object &o = entry.second;
        // A name that got no faces makes no surface.
        if (o.faceIndices.empty()) continue;
        NqOBJ *subdiv = createSDS(o, used_vxi);
        bool ok = subdiv != nullptr;
        // Coordinates are set before the flip, while the corners still stand in the order of the
        // file, which is also the order of the texture indices.
        if (ok && self->importUVCoords) ok = createUVCoords(o, subdiv, used_vxi);
        if (ok && self->flipNormals) ok = flipNormals(subdiv);
        if (ok && self->createGroups) {
            // Each name list by the handle its faces keep of their entry. A list of one entry
            // holds every face, so covers every object: it makes no group.
            const int method = self->groupMethod;
            const std::tuple<int, const ObjectList *, Object * Face::*> lists[] = {
                {OBJ_GROUP_OBJECT, &ogroups, &Face::object},
                {OBJ_GROUP_GROUP, &ggroups, &Face::group},
                {OBJ_GROUP_USEMTL, &mgroups, &Face::matgroup},
                {OBJ_GROUP_USEMAP, &tgroups, &Face::texture},
                {OBJ_GROUP_SMOOTHING, &sgroups, &Face::smoothgroup}};
            bool inside = false;
            for (const auto &list : lists) {
                // The list the objects were already split by is passed over. After a failure the
                // remaining lists are only stepped through, so that the clean-up below still runs.
                if (!ok || std::get<0>(list) == method || std::get<1>(list)->entries().size() < 2) continue;
                // The search runs at most once per object, and only when some list needs it; the
                // other lists then share insideFaces.
                if (!inside) findInsideFaces(o, used_vxi);
                inside = true;
                ok = createGroups(subdiv, o, std::get<2>(list), used_vxi);
            }
        }
        // Only the entries this object marked are reset, so many small objects do not each pay for
        // the whole vertex array. This comes before the failure return, leaving the map and
        // pointOrder clean in both cases.
        for (NqINT v : pointOrder) used_vxi[(size_t)v] = -1;
        pointOrder.clear();
        if (!ok) return 0;
    }
    return 1;
}

// Makes the surface for one entry and fills used_vxi (file vertex to point number, -1 for unused)
// and pointOrder (the used vertices in order of first use). The coordinate and group steps rely on
// both, so they can run only after this.
NqOBJ *ObjParser::createSDS(const Object &o, IndexList &used_vxi)
{
    const size_t nv = vx.size();
    if (o.faceIndices.size() > (size_t)std::numeric_limits<NqINT>::max()) {
        aborted("Error:\ntoo many faces in one object.\nImport aborted");
        return nullptr;
    }
    fcount = (int)o.faceIndices.size();
    // With no grouping the points keep their file numbers, and otherwise they are numbered by
    // first use. A face on vertices 7, 4, 9 gives 10 points with corners 7, 4, 9 in the first
    // case, and 3 points with corners 0, 1, 2 in the second. Unused slots below the highest number
    // stay at the origin.
    const bool fileNumbering = self->groupMethod == OBJ_GROUP_NONE;
    std::vector<NqVECTOR> points;
    if (fileNumbering) points.assign(nv, NqVECTOR{0, 0, 0});
    size_t corners = 0;
    for (std::uint32_t fi : o.faceIndices) corners += (size_t)faces[fi].vcount;
    pointOrder.reserve(std::min(nv, corners));
    if (!fileNumbering) points.reserve(std::min(nv, corners));
    // Sized in full beforehand, because each record below points into this array; growing it later
    // could move it and leave those pointers dangling.
    std::vector<NqINT> indices(corners);
    std::vector<NqSUBDIVFACE> records((size_t)fcount);
    size_t p = 0, at = 0;
    for (size_t k = 0; k < o.faceIndices.size(); k++) {
        const Face &f = faces[o.faceIndices[k]];
        records[k] = NqSUBDIVFACE{f.vcount, indices.data() + at, nullptr, nullptr, nullptr, 0};
        for (NqINT c = 0; c < f.vcount; c++) {
            const NqINT v = vidx[f.vfirst + (size_t)c];
            if (!in_range(v, nv)) {
                aborted("Error:\nincorrect vertex index in face.\nImport aborted");
                return nullptr;
            }
            // A vertex shared by several corners becomes one point: only its first use adds it,
            // later ones just read its number.
            if (used_vxi[(size_t)v] < 0) {
                pointOrder.push_back(v);
                if (fileNumbering) {
                    points[(size_t)v] = vx[(size_t)v];
                    used_vxi[(size_t)v] = v;
                    // Here p is one past the highest vertex used, not a count of used vertices.
                    // Vertices 4 and 7 alone give p = 8.
                    if ((size_t)v >= p) p = (size_t)v + 1;
                } else {
                    points.push_back(vx[(size_t)v]);
                    used_vxi[(size_t)v] = (NqINT)p++;
                }
            }
            indices[at++] = used_vxi[(size_t)v];
        }
    }
    new_vcount = (int)p;
    // What the later steps would set is given at creation: the point-wise coordinates and the
    // unique id the point groups name the surface by.
    std::vector<NqVECTOR> uv;
    pointwiseDone = false;
    // On bad coordinates this returns false after reporting, and the surface is still made, but
    // without the coordinates. createUVCoords() then sees pointwiseDone unset and ends the import.
    if (self->importUVCoords && self->uvMethod == OBJ_UV_POINTWISE) pointwiseDone = pointwiseUV(o, used_vxi, uv);
    // Zero stands for "no id" in the creation tags below, so drawing goes on until a nonzero one
    // comes. Without groups the id stays zero and its tag is ignored.
    NqINT id = 0;
    while (self->createGroups && !id) id = (NqINT)NqUniqueId();
    NqOBJ *subdiv = (NqOBJ *)NqObjectCreate(
        NqCLID_SUBDIVISION, NqRA_Name, o.name.c_str(), NqSUBDIVA_PointCount, NqIntToWord(new_vcount), NqSUBDIVA_Points,
        points.data(), NqSUBDIVA_FaceCount, NqIntToWord(fcount), NqSUBDIVA_Faces, records.data(),
        NqSUBDIVA_InterpolateBoundary, NqIntToWord(1), NqSUBDIVA_Type, NqIntToWord(NqSUBDIVTYPE_POLYGONAL),
        pointwiseDone ? NqSUBDIVA_PointwiseUVCoords : NqTAG_IGNORE, uv.data(), id ? NqTTA_UniqueId : NqTAG_IGNORE,
        NqIntToWord(id), NqTAG_END);
    if (subdiv) NqSendMsgA3(self->prim_layer, NqOLAYM_INSERT, NULL, NULL, subdiv);
    return subdiv;
}

// With folding on, a negative component is raised by one, once: -0.25 becomes 0.75, while values
// of 0 and above, 1.5 included, are left as they are by that step.
NqVECTOR ObjParser::foldAndInvert(NqVECTOR uv) const
{
    if (!self->foldOutOfRangeUV) return uv;
    for (double *c : {&uv.r, &uv.s, &uv.t})
        if (*c < 0) *c += 1.0;
    if (self->invertV) uv.s = 1.0 - uv.s;
    return uv;
}

// The point-wise coordinates of the object being built, one per point: false (reported) when
// a face's coordinates do not match its corners or name no texture vertex.
bool ObjParser::pointwiseUV(const Object &o, const IndexList &used_vxi, std::vector<NqVECTOR> &uv)
{
    // Holds, for each point of the surface, the texture index it took first, or -1. It is indexed
    // by the new point number, not by the file's vertex number.
    IndexList texmap((size_t)new_vcount, -1);
    uv.assign((size_t)new_vcount, NqVECTOR{0, 0, 0});
    for (std::uint32_t fi : o.faceIndices) {
        const Face &f = faces[fi];
        if (f.tcount != f.vcount) {
            aborted("Error:\nNumber of uv coordinates does not match number of face vertices.\nImport aborted");
            return false;
        }
        for (NqINT c = 0; c < f.vcount; c++) {
            const size_t p = (size_t)used_vxi[(size_t)vidx[f.vfirst + (size_t)c]];
            const NqINT t = tidx[f.tfirst + (size_t)c];
            if (!in_range(t, vt.size())) {
                aborted("Error:\nincorrect texture index in face.\nImport aborted");
                return false;
            }
            // The first corner to reach a point decides its coordinates. Indices are compared, not
            // values, so two texture vertices with equal coordinates still count as different.
            // dialogDisplayed keeps the warning from coming up again for every further point.
            if (texmap[p] < 0) {
                uv[p] = foldAndInvert(vt[(size_t)t]);
                texmap[p] = t;
            } else if (texmap[p] != t && !dialogDisplayed) {
                dialogDisplayed = true;
                report("Warning:\nMultiple UV coordinates for vertex found,\nonly first one used.");
            }
        }
    }
    return true;
}

NqBOOL ObjParser::createUVCoords(const Object &o, NqOBJ *subdiv, const IndexList &)
{
    if (self->uvMethod == OBJ_UV_POINTWISE) {
        // Made with the surface (createSDS), so that its coordinates are no change to undo.
        return pointwiseDone ? 1 : 0;
    } else if (self->uvMethod == OBJ_UV_PERFACE) {
        // Every face with coordinates first gets its face material, one attachment per name.
        std::map<std::string, std::vector<NqINT>> byMaterial;
        // Every face is checked here before the surface is touched, so the second loop below can
        // read tidx and vt without testing again.
        for (size_t i = 0; i < o.faceIndices.size(); i++) {
            const Face &f = faces[o.faceIndices[i]];
            if (f.tcount == 0) continue;
            if (f.tcount != f.vcount) {
                aborted("Error:\nNumber of uv coordinates does not match number of face vertices. Import aborted.");
                return 0;
            }
            for (NqINT c = 0; c < f.tcount; c++)
                if (!in_range(tidx[f.tfirst + (size_t)c], vt.size())) {
                    aborted("Error:\nincorrect texture index in face.\nImport aborted");
                    return 0;
                }
            // The position within the object is stored, not the file's face number, since the
            // surface numbers its faces in the order createSDS() gave them.
            byMaterial[f.matgroup->name].push_back((NqINT)i);
        }
        for (const auto &m : byMaterial) {
            // The selection is emptied first, or the faces of the previous name would also receive
            // this material.
            NqSendMsgA3(subdiv, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
            for (NqINT i : m.second)
                NqSendMsgA3(subdiv, NqPRIMM_SELECTHANDLE, NqIntToWord(i), NULL, NqIntToWord(NqH_FACE));
            NqSendMsgA3(subdiv, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), (void *)m.first.c_str(), NULL);
        }
        if (!byMaterial.empty()) NqSendMsgA3(subdiv, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
        std::vector<NqVECTOR> uv;
        for (size_t i = 0; i < o.faceIndices.size(); i++) {
            const Face &f = faces[o.faceIndices[i]];
            if (f.tcount == 0) {
                if (!attachFaceMaterial(subdiv, (NqINT)i, f.matgroup->name)) return 0;
                continue;
            }
            // One buffer serves all faces in turn, so its contents belong to a face only until the
            // next round.
            uv.resize((size_t)f.tcount);
            for (NqINT c = 0; c < f.tcount; c++) uv[(size_t)c] = foldAndInvert(vt[(size_t)tidx[f.tfirst + (size_t)c]]);
            if (!setFaceMaterialUV(subdiv, (NqINT)i, f.matgroup->name, uv.data())) return 0;
        }
    }
    // The surface announces its changed coordinates itself.
    return 1;
}

// A null answer from the surface counts as failure and, through createUVCoords(), ends the import.
NqBOOL ObjParser::setFaceMaterialUV(NqOBJ *subdiv, NqINT findex, const std::string &mat_name, const NqVECTOR *uv)
{
    return NqSendMsgA3(subdiv, NqSUBDIVM_SETFACEMATERIALUV, NqIntToWord(findex), (void *)mat_name.c_str(),
                       (void *)uv) != NULL;
}

// A face without coordinates keeps the material it has.
NqBOOL ObjParser::attachFaceMaterial(NqOBJ *, NqINT, const std::string &) { return 1; }

// The flip works on selected faces, so all of them are selected first, by the count the surface
// itself gives. The selection is emptied afterwards so that the imported object does not arrive
// with every face selected.
NqBOOL ObjParser::flipNormals(NqOBJ *subdiv)
{
    NqINT count = 0;
    NqGetAttrs(subdiv, NqSUBDIVA_FaceCount, &count, NqTAG_END);
    for (NqINT i = 0; i < count; i++)
        NqSendMsgA3(subdiv, NqPRIMM_SELECTHANDLE, NqIntToWord(i), NULL, NqIntToWord(NqH_FACE));
    NqSendMsgA3(subdiv, NqSUBDIVM_FLIPSELECTEDFACES, NULL, NULL, NULL);
    NqSendMsgA3(subdiv, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
    return 1;
}

// The faces that lie wholly in the object (every corner one of its points), found through the
// faces of its points: an object's groups cost what its own neighbourhood holds, not the file.
void ObjParser::findInsideFaces(const Object &o, const IndexList &used_vxi)
{
    const size_t nv = vx.size();
    insideFaces.clear();
    // All faces of the file belong to this object, so all lie in it and no search is needed.
    if (o.faceIndices.size() == faces.size()) { // the object is the whole file
        insideFaces.assign(o.faceIndices.begin(), o.faceIndices.end());
        return;
    }
    // Built at the first object that needs it and kept for the later ones, so faces, vidx and vx
    // must not change in between. The faces of vertex v stand in vertexFaces from
    // vertexFaceStart[v] up to, but not including, vertexFaceStart[v + 1].
    if (vertexFaceStart.empty()) {
        vertexFaceStart.assign(nv + 1, 0);
        for (const Face &f : faces)
            for (NqINT c = 0; c < f.vcount; c++) {
                const NqINT v = vidx[f.vfirst + (size_t)c];
                if (in_range(v, nv)) vertexFaceStart[(size_t)v + 1]++;
            }
        // Turns the counts into start positions. Faces 0,1,2 and 1,2,3 over four vertices give
        // counts 0,1,2,2,1 and then starts 0,1,3,5,6, so the two faces of vertex 1 stand at places
        // 1 and 2.
        for (size_t v = 0; v < nv; v++) vertexFaceStart[v + 1] += vertexFaceStart[v];
        vertexFaces.resize(vertexFaceStart[nv]);
        // A copy of the starts serves as the write positions, because the starts themselves must
        // stay as they are for lookups.
        std::vector<size_t> fill(vertexFaceStart.begin(), vertexFaceStart.end() - 1);
        for (size_t fi = 0; fi < faces.size(); fi++)
            for (NqINT c = 0; c < faces[fi].vcount; c++) {
                const NqINT v = vidx[faces[fi].vfirst + (size_t)c];
                if (in_range(v, nv)) vertexFaces[fill[(size_t)v]++] = fi;
            }
        faceStamp.assign(faces.size(), 0);
    }
    // A new number for each object makes all older stamps stale at once, without clearing
    // faceStamp. A face reached through several of its points is thus tested once.
    stamp++;
    for (NqINT v : pointOrder)
        for (size_t k = vertexFaceStart[(size_t)v]; k < vertexFaceStart[(size_t)v + 1]; k++) {
            const size_t fi = vertexFaces[k];
            if (faceStamp[fi] == stamp) continue;
            faceStamp[fi] = stamp;
            const Face &f = faces[fi];
            bool inside = true;
            for (NqINT c = 0; inside && c < f.vcount; c++) {
                const NqINT w = vidx[f.vfirst + (size_t)c];
                // Any mapped vertex counts, so a face of another object is inside too when all its
                // corners are points of this one.
                inside = in_range(w, nv) && used_vxi[(size_t)w] >= 0;
            }
            if (inside) insideFaces.push_back(fi);
        }
    // Faces were found in the order of the points; sorting brings back file order, which
    // createGroups() passes on.
    std::sort(insideFaces.begin(), insideFaces.end());
}

// The entries of one name list whose faces lie in the object, in name order, each with those
// faces in file order.
NqBOOL ObjParser::createGroups(NqOBJ *target, const Object &, Object *Face::*entryOf, const IndexList &used_vxi)
{
    std::map<std::string, std::pair<const Object *, std::vector<size_t>>> byEntry;
    for (size_t fi : insideFaces) {
        // The member pointer picks which of the face's entries is read, so one method serves all
        // the name lists. That entry must be set for each face, as it is read without a test.
        const Object *entry = faces[fi].*entryOf;
        auto &slot = byEntry[entry->name];
        slot.first = entry;
        slot.second.push_back(fi);
    }
    for (const auto &e : byEntry) {
        // An entry that holds every face lying in the object covers it.
        if (e.second.second.size() == insideFaces.size()) continue;
        if (!createGroup(target, *e.second.first, e.second.second, used_vxi)) return 0;
    }
    return 1;
}

// Gathers the distinct points of the given faces, each with its position, its number in the
// surface and the surface's id, by which the group refers back to it. The corners need no range
// test, since faces with a bad index never get into insideFaces.
NqBOOL ObjParser::createGroup(NqOBJ *target, const Object &objgroup, const std::vector<size_t> &inside,
                              const IndexList &used_vxi)
{
    const NqINT id = (NqINT)NqWordToInt(NqSendMsgA3(target, NqTTM_ALLOCANDGETUNIQUEID, NULL, NULL, NULL));
    if (marks.size() != vx.size()) marks.assign(vx.size(), 0);
    std::vector<NqGROUPPOINT> points;
    std::vector<NqINT> marked;
    for (size_t fi : inside) {
        const Face &f = faces[fi];
        for (NqINT c = 0; c < f.vcount; c++) {
            const NqINT v = vidx[f.vfirst + (size_t)c];
            if (marks[(size_t)v]) continue;
            marks[(size_t)v] = 1;
            marked.push_back(v);
            points.push_back(NqGROUPPOINT{vx[(size_t)v], used_vxi[(size_t)v], {NqTTA_UniqueId, id}});
        }
    }
    // Only the marks set here are undone, which leaves the array all zero for the next group at
    // little cost.
    for (NqINT v : marked) marks[(size_t)v] = 0;
    // Every point of the object is in the group: the object itself says as much.
    const bool covers = points.size() == pointOrder.size();
    if (points.empty() || covers) return 1;
    return createGroup(target, objgroup.prefix + objgroup.name, points.data(), (int)points.size());
}

// The group gets an id of its own, which is announced to the surface as a dependent and then set
// on the group. Both must be the same number, or the surface would name a dependent that does not
// exist.
NqBOOL ObjParser::createGroup(NqOBJ *target, const std::string &name, const NqGROUPPOINT *points, int npoints)
{
    const NqINT id = (NqINT)NqUniqueId();
    NqSendMsgA3(target, NqTTM_ADDDEPENDENTTAGGED, NqIntToWord(NqTTA_UniqueId), NULL, NqIntToWord(id));
    NqOBJ *group = (NqOBJ *)NqObjectCreate(NqCLID_GROUP, NqRA_Name, name.c_str(), NqGROUPA_PointCount,
                                           NqIntToWord(npoints), NqGROUPA_Points, points, NqTAG_END);
    if (!group) return 0;
    NqSetAttrs(group, NqTTA_UniqueId, NqIntToWord(id), NqTAG_END);
    NqSendMsgA3(group, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    // Inserted, the group announces itself to the scene.
    NqSendMsgA3(self->prim_layer, NqOLAYM_INSERT, NULL, NULL, group);
    return 1;
}

// Each line of the file becomes a curve of its own, and the first one that fails ends the stage.
NqBOOL ObjParser::createLines()
{
    for (const Line &ln : lines)
        if (!createLine(ln)) return 0;
    return 1;
}

NqBOOL ObjParser::createLine(const Line &ln)
{
    if (ln.count < 2) {
        aborted("Error:\nline with fewer than two points.\nImport aborted");
        return 0;
    }
    std::vector<NqVECTOR> points((size_t)ln.count);
    for (NqINT k = 0; k < ln.count; k++) {
        const NqINT v = lidx[ln.first + (size_t)k];
        if (!in_range(v, vx.size())) {
            aborted("Error:\nincorrect vertex index in line.\nImport aborted");
            return 0;
        }
        points[(size_t)k] = vx[(size_t)v];
    }
    // Order 2 means straight segments between the control points, so the curve passes through each
    // vertex of the line. It also needs at least two points, hence the test above.
    NqOBJ *curve =
        (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Points3, points.data(), NqNUA_Count, NqIntToWord(ln.count),
                                NqNUA_Order, NqIntToWord(2), NqPRIMA_RtInvisible, NqIntToWord(0), NqTAG_END);
    if (!curve) return 0;
    NqSendMsgA3(self->prim_layer, NqOLAYM_INSERT, NULL, NULL, curve);
    return 1;
}

// ---- materials ----

NqBOOL ObjParser::createMaterials()
{
    if (!self->importMaterials) return 1;
    // Materials read with definitions come first. Names that are merely used by faces follow, and
    // createMaterial() passes over those that exist by then, so a name in several lists makes one
    // material.
    for (const Material &m : materials)
        if (!createMaterial(m)) return 0;
    for (const ObjectList *list : {&mgroups, &tgroups})
        for (const auto &entry : list->entries())
            if (entry.second.faceCount && !createMaterial(Material(entry.first))) return 0;
    return 1;
}

// Having no material layer counts as success, so the geometry is still imported. A material
// already in the layer under this name is kept unchanged.
NqBOOL ObjParser::createMaterial(const Material &material)
{
    NqOBJ *layer = self->mat_layer;
    if (!layer) return 1;
    if (NqSendMsgA3(layer, NqOLAYM_FINDBYNAME, NULL, NULL, (void *)material.name.c_str())) return 1;
    NqOBJ *mat = (NqOBJ *)NqObjectCreate(NqCLID_VOV, NqRA_Name, material.name.c_str(), NqTAG_END);
    if (!mat) return 0;
    if (!NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, mat)) {
        // The layer did not take the material, so it is still ours and has to be deleted here.
        NqObjectDelete(mat);
        return 0;
    }
    return createMatPhase(mat) ? 1 : 0;
}

// Asks the material for its surface phase; createMaterial() only tests the result, and null there
// fails the import.
NqOBJ *ObjParser::createMatPhase(NqOBJ *mat)
{
    return (NqOBJ *)NqSendMsgA3(mat, NqVSLM_GETPHASELEVEL, NULL, NULL, NqIntToWord(NqCLID_PHASESURFACE));
}

} // namespace nqobj
