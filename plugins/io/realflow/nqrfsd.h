// The record of the RealFlow scene class and what its import and export share.
#pragma once

#include <stdio.h>

#include <vector>

#include "oops/nqoops.h"

namespace nqrf {

struct SdData {
    NqOBJ *layer, *pi, *animator;
    FILE *fp;
    NqINT frames, first, last;
    long header_field; // the position of the header-size field
    NqOBJ *model;      // the requester's
    NqINT mode;
    std::vector<char> *types; // the object type of each object record
    NqINT version, objects;
    char camera_present;
    NqINT header_size, frame_size;
    std::vector<NqOBJ *> *sets; // the triangle sets made on import, or collected for export
    NqOBJ *camera;              // the camera made on import
    NqINT anim, use_camera;
    NqOBJ *root;                   // the first object of an export
    std::vector<NqOBJ *> *cameras; // the cameras of an export
    NqINT play_range;
    NqINT error; // always 0
    NqINT created;
};

// The header of a scene file, read at creation: false for a file that is none (reported when
// its version is too new).
bool read_sd_header(SdData *d);
// The objects, the camera and (with the animation option) the frames of the file: 1 when read.
int read_sd(SdData *d, const char *file);
// The file written from what was collected: 1 when written.
int write_sd(SdData *d);
// The frames of the animator (frame count, play range and its frames) into the record.
void take_animator(SdData *d);

} // namespace nqrf
