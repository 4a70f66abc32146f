// What the sources of the OBJ plug-in share: the format object's record, the options kept as
// class attributes, the names, the line output and the writer.
#pragma once

#include <stdio.h>

#include <cstdint>
#include <map>
#include <string>

#include "oops/nqoops.h"
#include "plugins/io/obj/nqobjfmt.h"

namespace nqobj {

// The object names an export handed out: per name the times it was asked for (a name handed
// out with a suffix is entered too, so that no later name is given it again).
using NameDictionary = std::map<std::string, std::int64_t>;

// The format object's record.
struct ObjData {
    NqOBJ *file;                        // the file object the base opened (class 5)
    FILE *fp;                           // its stream: every line goes through it
    char *filename;                     // owned; on write it ends in ".obj"
    NqINT nvx, nvt, nvn;                // the OBJ numbers of the next v, vt, vn line
    NqINT startovx, startovt, startovn; // their values when the current object began
    NqINT sdsToTriset, exportUVCoords, exportMaterials, selectedObjects, exportNormals, exportHierarchy;
    NqINT uvMethod, objectsMethod, groupMethod;
    NqFLOAT exportScale, importScale, density;
    NqINT level, importUVCoords, importMaterials, uniqueObjects, createGroups, suppressInvisible, flipNormals,
        foldOutOfRangeUV, invertV;
    NqINT exportedObjects;
    NameDictionary *objectNames; // owned
    NqOBJ *prim_layer, *mat_layer;
    NqINT mode;   // 0 write, 1 read
    NqOBJ *model; // the options model, referenced
    NqOBJ *pi;    // the progress indicator, or NULL
    int count_total, count_current;
    int failed; // a line could not be written: the export is not put in place
    int opened; // creation is over
};

// The options, one set per process (the class attributes of 2230).
struct Options {
    NqINT createGroups = 1, level = 1, exportUVCoords = 1, importUVCoords = 1, exportMaterials = 1, importMaterials = 1,
          groupMethod = OBJ_GROUP_GROUP, uvMethod = OBJ_UV_SETS;
    NqFLOAT exportScale = 1.0, importScale = 1.0, density = 10.0;
    NqINT exportNormals = 1, sdsToTriset = 0, objectsMethod = OBJ_OBJ_G, uniqueObjects = 1, selectedObjects = 0,
          suppressInvisible = 1, flipNormals = 0, foldOutOfRangeUV = 1, exportHierarchy = 0, invertV = 0;
};
extern Options options;

// The class (set while registered) and a text of its catalogue.
NqCLASS *format_class();
const char *format_text(int n);
enum { STR_NAME, STR_NQOBJFMT, STR_SAVE_MSG, STR_SAVED_MSG, STR_IMPORT_MSG, STR_IMPORTED_MSG };

// File names: the name with its extension replaced by ext (only after the last '/'); whether
// the name ends as an OBJ file's (".obj" in any case, from the last '.' of its last part).
std::string makeFileName(const std::string &name, const char *ext);
bool checkFileExt(const char *name);

std::string stripLeadingBlanks(const std::string &s);
std::string stripTrailingBlanks(const std::string &s);
std::string stripBlanks(const std::string &s);

// Names of objects and materials.
std::string clean(const std::string &name);
std::string uniqueName(ObjData *self, const std::string &name);
std::string getName(ObjData *self, NqOBJ *prim, bool hierarchical);

// The density a conversion or a curve uses: NaN and values below 1 are 1, above the largest
// NqOBJFMT_MAXDENSITY.
double usable_density(double density);

// Shortest text of a double that reads back as the same double ("." as decimal point), written
// into buf (at least 32 bytes); answers the end.
char *put_number(char *buf, double v);

// The line writers: true when the whole line went into the stream.
bool write_comment(ObjData *self, const char *text);
bool write_header(ObjData *self);
int write_end(ObjData *self);
void progress(ObjData *self);

// One object (NqIEM_WRITEOBJECTS): 1 when written or left out, 0 when writing it failed.
int nqiem_saveobjects(NqCLASS *cl, NqOBJ *obj, NqOBJ *prim);

} // namespace nqobj
