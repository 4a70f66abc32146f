// Loading a model file as a free root level, and saving one host object alone as a file in
// the "3DS" format, through the host's filer.
#pragma once

#include "oops/nqoops.h"

// The longest file name ChSaveAs3DS takes, and the longest full name the loaders build.
constexpr size_t CH_SAVE_PATHMAX = 255;
constexpr size_t CH_LOAD_PATHMAX = 255;

extern "C" {

// Loads the scene file `name` in `dir` (under the application's home unless `dir` is
// absolute) into a private scene and answers its root level, taken out of that scene, with
// one reference for the caller (NqRM_UNREF lets it go). NULL, reported, when the file cannot
// be read (missing, damaged, not a scene file), when the full name would be longer than
// CH_LOAD_PATHMAX, or when no private scene can be made.
NQ_EXPORT NqOBJ *NqLoad3DObject(const char *dir, const char *name);
// As NqLoad3DObject, loaded through a new layer of the application's own layer list, which is
// let go afterwards; the list's current layer stays as it was. NULL also without the
// application's layer list.
NQ_EXPORT NqOBJ *NqLoad3DObjectSafe(const char *dir, const char *name);

// Saves a copy of `obj` alone in `filename` with the filer's "3DS" saver (the last one so
// named); 1 when saved, 0 (reported) without such a saver, for a name longer than
// CH_SAVE_PATHMAX, or when the save fails.
NQ_EXPORT int ChSaveAs3DS(NqOBJ *obj, const char *filename);
}
