// Helpers shared by the host's scene object classes.
#ifndef NQ_HOST_NQOBJ_NQOBJPRIVATE_H
#define NQ_HOST_NQOBJ_NQOBJPRIVATE_H

#include "nqobjstandin.h"
#include "nqsystem/nqhostattrs.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace nqobj {

using nqhost::array_descr;
using nqhost::attr_descr;
using nqhost::bounded_descr;

// After the state of two levels was exchanged: each gets its own children back (the children
// are objects of their own, not state of the level). Nothing for other objects.
void keep_own_children(NqOBJ *a, NqOBJ *b);

// After the state of two surfaces was exchanged: their UV spaces, face-material settings and
// corner selection (kept beside the instance) are exchanged too. Nothing for other objects.
void sds_face_swap(NqOBJ *a, NqOBJ *b);

// The start of a scene object's READ: the file object of `tags`, the superclass's part and the
// version of the class's record, refused when newer than `newest`. Answers -1 after reporting
// (the read fails), else the version (0: a record written before the class kept its data, so
// there is nothing more to read); *file is the file object. `name` names the class in reports.
int read_start(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, NqCLID clid, int newest, const char *name,
               NqOBJ **file);

// Whether a level's record holds this child (one not marked NqPRIMA_NotSaved).
bool saved_child(NqOBJ *child);

// The typed fields of a scene object's record, through the file object's methods: false when
// the file failed (at its end, for a reader).
bool write_long(NqOBJ *file, intptr_t v);
bool write_float(NqOBJ *file, NqFLOAT v);
bool write_vector(NqOBJ *file, const NqVECTOR &v);
bool write_bytes(NqOBJ *file, const unsigned char *data, size_t size);
bool read_long(NqOBJ *file, NqLONG *v);
bool read_float(NqOBJ *file, NqFLOAT *v);
bool read_vector(NqOBJ *file, NqVECTOR *v);
bool read_bytes(NqOBJ *file, unsigned char *data, size_t size);
// A count of a record: false, with one report naming `name` and `what`, when the file failed
// or the count lies outside 0..max.
bool read_count(NqOBJ *file, NqLONG max, const char *name, const char *what, size_t *count);

} // namespace nqobj

#endif
