// What the host's particle systems keep for the particle constructors (nqpacons.cpp, used by
// nqparticles.cpp): the constructor table and, per system, the per-particle arrays, settings,
// selection and re-creation batch.
#ifndef NQ_HOST_NQOBJ_NQPACONSDATA_H
#define NQ_HOST_NQOBJ_NQPACONSDATA_H

#include <vector>

#include "oops/nqoops.h"

namespace nqobj {
namespace pacons {

// Handles `method` when it is one of the constructor services (the class message included);
// false for any other. *answer is the message's answer.
bool handle(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
// SET or GET of the constructor attributes among `tags` (*any set when one was there); the
// other tags are copied to `rest`, end-marked.
void attrs(NqOBJ *obj, int method, NqTAG *tags, std::vector<NqTAG> *rest, bool *any);
// The emission speed and the time of the last creation, kept per system: accessors of the
// particle base's rows.
int speed_get(NqCLASS *cl, NqOBJ *obj, void *v);
int speed_set(NqCLASS *cl, NqOBJ *obj, void *v);
int creation_time_get(NqCLASS *cl, NqOBJ *obj, void *v);
int creation_time_set(NqCLASS *cl, NqOBJ *obj, void *v);
void copy(NqOBJ *from, NqOBJ *to);
// Exchanges what copy() copies (an undo exchanging two states).
void swap(NqOBJ *a, NqOBJ *b);
void forget(NqOBJ *obj);
// What a system keeps for the constructors, in its record (the emission speed and creation time,
// the selection and the per-particle arrays): false when the file failed or what it holds is
// corrupt (reported); nothing changes before the whole of it was read.
bool write(NqOBJ *obj, NqOBJ *file);
bool read(NqOBJ *obj, NqOBJ *file);
// Empties the constructor table (the particle class is freed).
void forget_constructors();
int advance(NqOBJ *obj, NqFLOAT prev_time, NqFLOAT new_time);

} // namespace pacons
} // namespace nqobj

#endif
