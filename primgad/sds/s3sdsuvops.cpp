// The operations of the UV-set tool bar on the selected UV sets (2281): Unwrap UV, Connect, From
// View and To Face Material.
#include "s3sdsuv.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqcode/nqprogress.h"
#include "nqobj/nqmapping.h"
#include "nqobj/nqsdsuvset.h"
#include "nqwin/nqcamera.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "s3subdivdata.h"

void *NqSDSUVSetUnwrapUV(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqSUBDIVM_UNWRAPGEOMETRY), NULL, NULL);
    return layer;
}

void *NqSDSUVSetConnect(NqOBJ *layer, void *, void *, void *)
{
    NqSendMsgA3(layer, NqOLAYM_PERFORMONSELECTEDA2, NqIntToWord(NqSDSUVSETM_CONNECT), NULL, NULL);
    return layer;
}

namespace {

// What the operations read of a UV set and of its parent; `usable` when both have faces and
// the UV set its parent face indices.
struct Pair {
    NqOBJ *parent = NULL;
    bool editing = false, usable = false;
    NqINT parent_face_count = 0, face_count = 0;
    NqSUBDIVFACE *parent_faces = NULL, *faces = NULL;
    NqVECTOR *parent_points = NULL, *points = NULL;
    NqUBYTE *selected_points = NULL, *selected_faces = NULL;
    NqINT *parent_face_of = NULL;

    // The parent face that UV face `i` stands for, or -1.
    NqINT parent_face(NqINT i) const
    {
        const NqINT pf = parent_face_of[i];
        return pf >= 0 && pf < parent_face_count ? pf : -1;
    }
    NqINT corners(NqINT i, NqINT pf) const { return std::min(faces[i].vcount, parent_faces[pf].vcount); }
};

Pair read_pair(NqOBJ *u)
{
    Pair p;
    p.parent = (NqOBJ *)NqSendMsgA3(u, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL);
    if (!p.parent) return p;
    p.editing = NqSendMsgA3(u, NqPRIMM_EDITING, NULL, NULL, NULL) != NULL;
    NqGetAttrs(p.parent, NqSUBDIVA_Points, &p.parent_points, NqSUBDIVA_FaceCount, &p.parent_face_count, NqSUBDIVA_Faces,
               &p.parent_faces, NqTAG_END);
    NqGetAttrs(u, NqSUBDIVA_Points, &p.points, NqSUBDIVA_FaceCount, &p.face_count, NqSUBDIVA_Faces, &p.faces,
               NqSUBDIVA_SelectedVertices, &p.selected_points, NqSUBDIVA_SelectedFaces, &p.selected_faces,
               NqSDSUVSETA_ParentFaceIndices, &p.parent_face_of, NqTAG_END);
    p.usable = p.parent_face_of && p.faces && p.parent_faces;
    return p;
}

// The view coordinates of each mapped parent corner go to the UV vertex of the same corner of
// the UV face; in edit mode only selected UV vertices change. True when any did.
bool project_set(NqOBJ *u, NqOBJ *camera, NqINT width, NqINT height)
{
    const Pair p = read_pair(u);
    if (!p.parent || !p.usable || !p.points || !p.parent_points) return false;
    NqMATRIX to_abs;
    NqMxIdentity(to_abs);
    NqSendMsgA3(p.parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, to_abs);
    bool changed = false;
    for (NqINT i = 0; i < p.face_count; i++) {
        const NqINT pf = p.parent_face(i);
        if (pf < 0) continue;
        for (NqINT k = 0, n = p.corners(i, pf); k < n; k++) {
            const NqINT uvv = p.faces[i].vertexindices[k], pv = p.parent_faces[pf].vertexindices[k];
            if (p.editing && p.selected_points && !p.selected_points[uvv]) continue;
            NqVECTOR absolute, projected{0, 0, 0};
            NqMxTransform(&absolute, to_abs, &p.parent_points[pv]);
            NqVCAMMSG msg{};
            msg.p3d = &absolute;
            msg.to3d = &projected;
            NqSendMsgA3(camera, NqVCM_DO3DTO2DANDSIGN, NULL, NULL, &msg);
            VSet(&p.points[uvv], projected.r / width, projected.s / height, 0);
            changed = true;
        }
    }
    return changed;
}

// Each selected UV set's corners take the view coordinates by `camera` of the matching parent
// corners. True when any changed.
bool project_selected_sets(NqOBJ *prims, NqOBJ *camera)
{
    NqINT width = 0, height = 0;
    if (camera) NqGetAttrs(camera, NqVCA_Width, &width, NqVCA_Height, &height, NqTAG_END);
    bool changed = false;
    if (camera && width > 0 && height > 0) {
        s3sdsuv::SharedSelection selection(prims, false);
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSendMsgA(prims, NqOLAYM_DOUNDOCOPY, NULL); // the points below change in place
        for (NqOBJ *u : selection.objects()) {
            if (!NqSendMsgA3(u, NqSDSUVSETM_GETPARENT, NULL, NULL, NULL)) continue;
            if (project_set(u, camera, width, height)) changed = true;
            NqSendMsgA3(u, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
        }
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    return changed;
}

} // namespace

void *NqSDSUVSetUVFromView(NqOBJ *layer, void *, void *, void *)
{
    return s3sdsuv::run_from_view(layer, project_selected_sets);
}

namespace {

// The names of the UV set's texture-mapping children that name something, in child order.
std::vector<const char *> mapping_names(NqOBJ *u)
{
    std::vector<const char *> names;
    NqINT count = 0;
    NqGetAttrs(u, NqLEVA_SubCount, &count, NqTAG_END);
    for (NqINT i = 0; i < count; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(u, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!child || !NqObjectIsOfKind(child, NqCLID_MAPPING)) continue;
        const char *name = NULL;
        NqGetAttrs(child, NqMAPA_Name, &name, NqTAG_END);
        if (name && name[0]) names.push_back(name);
    }
    return names;
}

// Each processed UV face's coordinates go to a face material of each name on its parent face.
// True when any face material was written; `named` is set when the UV set has a named mapping.
bool to_face_materials(NqOBJ *u, bool &named)
{
    const Pair p = read_pair(u);
    if (!p.parent || !p.usable || !p.points) return false;
    const std::vector<const char *> names = mapping_names(u);
    if (names.empty()) return false;
    named = true;
    const NqINT m = (NqINT)NqWordToInt(NqSendMsgA3(p.parent, NqSUBDIVM_GETMAXEDGESPERFACE, NULL, NULL, NULL));
    const size_t uv_size = sizeof(NqVECTOR) * (size_t)std::max<NqINT>(m, 1);
    NqVECTOR *uv = (NqVECTOR *)NqAllocMem(uv_size, NqMEMF_CLEAR);
    if (!uv) return false;
    // The faces to process are tested against a copy of the selection: selecting each parent
    // face below must not change which UV faces count.
    NqUBYTE *selection = NULL;
    const size_t selection_size = (size_t)std::max<NqINT>(p.face_count, 1);
    bool any_selected = false;
    if (p.editing && p.selected_faces) {
        selection = (NqUBYTE *)NqAllocMem(selection_size, 0);
        if (!selection) {
            NqFreeMem(uv, uv_size);
            return false; // which faces count cannot be told
        }
        memcpy(selection, p.selected_faces, (size_t)p.face_count);
        for (NqINT i = 0; i < p.face_count && !any_selected; i++) any_selected = selection[i] != 0;
    }
    NqSetAttrs(p.parent, NqSUBDIVA_SelectResolution, NqIntToWord(NqSUBDIVRES_FACE), NqTAG_END);
    bool changed = false;
    for (NqINT i = 0; i < p.face_count; i++) {
        if (p.editing && any_selected && !selection[i]) continue;
        const NqINT pf = p.parent_face(i);
        if (pf < 0) continue;
        const NqINT n = p.corners(i, pf);
        NqSendMsgA3(p.parent, NqPRIMM_UNSELECTALLHANDLES, NULL, NULL, NULL);
        NqSendMsgA3(p.parent, NqPRIMM_SELECTHANDLE, NqIntToWord(pf), NULL, NqIntToWord(NqSUBDIVRES_FACE));
        // A face's UVs start from nothing: corners beyond those the UV face maps stay 0 rather
        // than keep the previous face's values.
        memset(uv, 0, uv_size);
        for (NqINT k = 0; k < n; k++) uv[k] = p.points[p.faces[i].vertexindices[k]];
        for (const char *name : names) {
            NqSendMsgA3(p.parent, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NULL, (void *)name, (void *)name);
            NqSendMsgA3(p.parent, NqSUBDIVM_SETFACEMATERIALUV, NqIntToWord(pf), (void *)name, uv);
            changed = true;
        }
    }
    if (selection) NqFreeMem(selection, selection_size);
    NqFreeMem(uv, uv_size);
    return changed;
}

} // namespace

void *NqSDSUVSetToFaceMaterial(NqOBJ *layer, void *, void *, void *)
{
    if (!layer) return layer;
    bool changed = false, named = false;
    {
        s3sdsuv::SharedSelection selection(layer, false);
        if (!selection.exists()) return layer;
        NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
        for (NqOBJ *u : selection.objects())
            if (to_face_materials(u, named)) changed = true;
        NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    if (!named)
        NqError("To Face Material: no selected UV set has a named texture mapping: no face material is written");
    else if (!changed)
        NqError("To Face Material: no UV face of the selected UV sets stands for a face of its surface");
    if (changed) NqSendMsg(layer, NqMM_CHANGED, NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES, NqIntToWord(0), NqTAG_END);
    return layer;
}
