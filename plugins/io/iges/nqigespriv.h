// What the IGES plug-in's classes share: the option store of the process and the format
// class's instance record.
#pragma once

#include <stddef.h>

#include "nqigesconfig.h"
#include "nqigesconvert.h"
#include "oops/nqoops.h"

namespace nqiges {

// The option store (NULL while there is none) and the application the plug-in was
// initialised in.
extern CConfiguration *g_Config;
extern NqAPP *g_PluginApp;

// The instance record of "Iges" (2109).
struct IgesData {
    NqOBJ *file;        // the file the converter writes or reads
    char filename[256]; // the file's name (".igs" in write mode)
    NqOBJ *prims, *materials;
    NqINT mode; // 0 write, 1 read
    NqOBJ *model;
    CConvertIGES *converter; // owned
    NqOBJ *own_file;         // read mode: the file object the object opened
    NqINT created;
};

// Where the option the model's tag writes lives in the store's values; NQIGES_NOOPTION for a
// tag the model does not have.
#define NQIGES_NOOPTION ((size_t)-1)
size_t IGESOptionOffset(NqINT tag);

int RegisterIGESFormatClass(NqAPP *app);
int RegisterIGESModelClass(NqAPP *app);
int RegisterIGESExportGadgetClass(NqAPP *app);
int RegisterIGESImportGadgetClass(NqAPP *app);

} // namespace nqiges
