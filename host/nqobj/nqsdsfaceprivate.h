// What the subdivision surface's dispatcher calls of its UV spaces and face materials
// (nqsdsface.cpp).
#ifndef NQ_HOST_NQOBJ_NQSDSFACEPRIVATE_H
#define NQ_HOST_NQOBJ_NQSDSFACEPRIVATE_H

#include <stddef.h>

#include <vector>

#include "nqobj/nqsdsface.h"
#include "nqpointwise.h"
#include "oops/nqoops.h"

namespace nqobj {

// The face materials of one face: an NqLIST of NqFACEMATERIAL the face owns, at an address that
// stays put while the face is moved. A copy copies every entry with its UVs.
class FaceMaterials {
  public:
    FaceMaterials();
    ~FaceMaterials();
    FaceMaterials(const FaceMaterials &other);
    FaceMaterials &operator=(const FaceMaterials &other);
    FaceMaterials(FaceMaterials &&other) noexcept;
    FaceMaterials &operator=(FaceMaterials &&other) noexcept;

    NqLIST *list() const { return l; }
    bool empty() const;
    void clear();
    // Replaces the entries by copies of those of `from` (an NqLIST of NqFACEMATERIAL; NULL: none),
    // each with `corners` UVs (those it had, then zeros).
    void assign(const NqLIST *from, size_t corners);
    // Adds an entry with `corners` UVs copied from `uv` (none when NULL); false when out of memory.
    bool add(const char *name, const NqVECTOR *uv, size_t corners, NqINT flags);
    // Every entry's UVs become those at `corners` of its old ones (zeros past them): the face's
    // corners were reordered or it became a part of its old face.
    void pick_corners(const std::vector<size_t> &corners);

    // The words that stand for the entries in an undo record, and back (false: cut short).
    void write(std::vector<unsigned char> *out) const;
    bool read(const unsigned char **at, const unsigned char *end);

  private:
    NqLIST *l;
};

// The number of UVs an entry holds.
size_t face_material_uv_count(const NqFACEMATERIAL *entry);
// Unlinks and frees an entry.
void face_material_remove(NqFACEMATERIAL *entry);

// Whether `method` is one of the UV-space and face-material methods sds_face_dispatch handles.
bool sds_face_handles(int method);
// Handles the UV-space and face-material methods (true, with *answer); false for any other.
// `lists` are the face-material lists of the surface's faces in face order.
bool sds_face_dispatch(NqOBJ *obj, int method, void *p1, void *p2, void *p3, const std::vector<NqLIST *> &lists,
                       void **answer);
// Whether `method` is one of the face-material edits (journalled by the surface before it runs).
bool sds_face_material_edit(int method);
// SET or GET (`method`) of the attributes kept here; answers the tags the surface handles: `tags`
// itself when none of them is kept here, else the others copied into `rest`.
NqTAG *sds_face_attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest);
// The attributes of these in a creation's tags.
void sds_face_created(NqOBJ *obj, NqTAG *tags);
// A copy of the surface gets copies of its UV spaces and settings.
void sds_face_copy(NqOBJ *from, NqOBJ *to);
// Frees what the surface kept here (its DELETE).
void sds_face_forget(NqOBJ *obj);
// The channel list follows the surface's point-wise attributes `store`: each attribute not
// listed yet is appended as a node that is no UV space, and a node that is no UV space goes
// once its attribute is gone. UV spaces, and attributes under a UV tag (`is_uv_tag`), are left
// as they are.
void sds_face_follow_pointwise(NqOBJ *obj, const PointwiseStore &store, bool (*is_uv_tag)(NqINT tag));

} // namespace nqobj

#endif
