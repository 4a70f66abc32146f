// What the sources of the RealFlow plug-in share: the bytes left in a file, the file names, the
// records of the two ".bin" importers, their one dispatcher, the read bracket and the readers.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "nqlayer/nqobjlayer.h"
#include "oops/nqoops.h"
#include "plugins/io/realflow/nqrealflow.h"

namespace nqrf {

// The bytes from the stream's position to its end (0 when it cannot be told).
uint64_t bytes_left(FILE *fp);
// Whether `count` records of `size` bytes each fit in what is left of the file: false for a
// negative count.
bool fits(FILE *fp, int64_t count, uint64_t size);

// The name with `ext` appended when it holds no '.' at all; the name as it stands otherwise.
std::string extended_name(const char *name, const char *ext);
// Whether the name's extension (from its last '.') is `ext`, ignoring case.
bool has_extension(const char *name, const char *ext);
// The options model's type of a reader type.
int model_type(int reader_type);

// The record of the particle and mesh importers.
struct BinData {
    NqOBJ *layer;    // the target layer
    NqOBJ *pi;       // the progress indicator of the read
    NqOBJ *channels; // the mesh importer: the current layer's user-channel layer
    FILE *fp;
    NqOBJ *model; // the requester's
    NqINT mode, type;
    NqINT channel_created;
    NqINT created; // creation is over
};

// What a ".bin" format adds to the shared class: its header check (the stream at offset 0, true
// for a file of the format) and its reader (from offset 4, 1 for a file read, 0 when it failed).
struct BinFormat {
    NqCLID clid;
    const char *label; // the filer entry
    int type;          // NqRF_*
    bool (*check)(FILE *fp);
    int (*read)(BinData *d, const char *file);
    NqCLASSREG *reg;
};
void *bin_dispatch(const BinFormat &format, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);
int bin_register(NqAPP *app, const BinFormat &format, const NqCLASSDEF &def);

// The creation of a format object: the name extended, the base's own tags given first, the
// caller's after them without those. NULL when the base refused.
NqOBJ *create_format(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given, const char *ext);
// The stream of the file the base opened.
FILE *stream_of(NqCLASS *cl, NqOBJ *obj);
// Registration of a format class with the filer.
int register_format(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg, const char *label, bool saver);

// The read bracket on the target layer: locked, one undo step, emptied first when `replace`;
// the reader's result.
template <typename F>
int read_bracket(NqOBJ *layer, bool replace, F reader)
{
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
        if (replace) NqSendMsgA3(layer, NqOLAYM_DELETEALL, NULL, NULL, NULL);
    }
    const int rc = reader();
    if (layer) {
        NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
        NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    return rc;
}
// An object read put into the scene: into the layer's current level, or its scene root when it
// has none; false when the layer does not take it.
bool insert(NqOBJ *layer, NqOBJ *obj);
// The end of a read shown by the progress indicator.
void end_progress(NqOBJ *pi, const char *text);

// The readers, from offset 4 of the file (the magic read): 1 when the file was read, 0 when it
// was refused (reported); what they make goes into `layer`.
int read_particles(FILE *fp, NqOBJ *layer, const char *file);
int read_mesh(FILE *fp, NqOBJ *layer, NqOBJ *channels, NqINT *channel_created, const char *file);

} // namespace nqrf
