// What the sources of the DEM plug-in share: the import object's record, the header and grid
// reader, the terrain builder and the options.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "core/nqvector.h"
#include "nqobj/nqsubdiv.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "plugins/io/dem/nqdemfmt.h"

namespace nqdem {

// The import object's record.
struct nqidata {
    NqOBJ *file;          // the base's file object
    FILE *fp;             // its open text stream
    const char *filename; // the caller's, during creation only
    char mapLabel[145];   // the object's name
    double horScale, vertScale;
    NqINT DEMlevel, elevationPattern, groundSystem, groundZone;
    NqINT planeUnitOfMeasure, elevUnitOfMeasure, polygonSizes;
    double groundCoords[4][2];
    double elevBounds[2];
    double localRotation;
    NqINT accuracyCode;
    double spatialResolution[3];
    NqINT profileDimension[2];
    double projectParams[15];
    NqINT colInt, rowInt, rowStr, rowEnd, colStr, colEnd;
    NqINT colCount, rowCount;
    NqBOOL phong, hideGeometry;
    NqINT nrOfPoints, pcount, nrOfFaces, fcount;
    NqOBJ *prim_layer;
    NqINT mode;
    NqKEPTHOLD model; // held: the requester that made the model keeps it
    NqOBJ *pi;
    NqINT count_total, count_current;
    NqINT created; // creation is over: SET passes foreign tags on
};

// The options every import copies (the class attributes).
struct Options {
    double horScale = 1.0, vertScale = 0.1;
    NqINT startRow = 0, endRow = NqDEMFMT_LAST, startCol = 0, endCol = NqDEMFMT_LAST;
    NqINT colInt = 1, rowInt = 1;
    NqBOOL phong = 1, hideGeometry = 0;
};
extern Options options;

// The terrain the import builds: the points and the faces (indexes into the points; each face
// has its own run of 3 or 4 indexes in `indexes`).
struct Terrain {
    std::vector<NqVECTOR> points;
    std::vector<NqSUBDIVFACE> faces;
    std::vector<NqINT> indexes;
};

// The header record and the grid scan: 1 when both were read (the stream is then at the first
// profile), 0 with a log line saying which step failed.
int read_header(nqidata *d);
int getGridSize(nqidata *d);
// The profiles read into the terrain with the record's options (corrected first): 1 when the
// whole grid was read, 0 with a log line. `progress` runs once per profile.
int parseFile(nqidata *d, Terrain &t, void (*progress)(nqidata *d));
// The class version of the host's subdivision surfaces (0 without the class): phong shading is
// one of their options from version 15 on.
NqINT subdiv_version();
// The terrain as the subdivision surface put into the primitive layer: 1 when inserted.
int makeSubdiv(nqidata *d, Terrain &t);
// The whole import in the layer's exclusive lock and one undo step: 1 when the terrain went in.
int nqiem_readobjects(NqCLASS *cl, NqOBJ *obj, bool replace);

// A real number of the file's form (blanks, a sign, digits with a decimal point, an exponent
// introduced by D or E in either case): false for a text that is none or not finite.
bool demReal(const char *text, size_t length, double *out);

NqCLASS *format_class();
const char *format_text(int n);
enum { STR_NQDEMFMT, STR_SAVE_MSG, STR_SAVED_MSG, STR_IMPORT_MSG, STR_IMPORTED_MSG };

} // namespace nqdem
