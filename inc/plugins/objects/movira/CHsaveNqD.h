// Saving one host object alone as a file in the "3DS" format, through the host's filer.
#pragma once

#include "oops/nqoops.h"

// The longest file name ChSaveAs3DS takes.
constexpr size_t CH_SAVE_PATHMAX = 255;

// Saves a copy of `obj` alone in `filename` with the filer's "3DS" saver (the last one so
// named); 1 when saved, 0 (reported) without such a saver, for a name longer than
// CH_SAVE_PATHMAX, or when the save fails.
NQ_EXPORT int ChSaveAs3DS(NqOBJ *obj, const char *filename);
