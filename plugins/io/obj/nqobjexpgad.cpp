// The OBJ export gadget "expgadget" (2227, a file-format gadget 1734) in the save requester:
// the geometry options and the material options of an export, shown from the options model.
#include "nqcode/nqimpexp.h"
#include "nqobjgadget.h"
#include "nqobjpriv.h"
#include "nqwin/nqframe.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"

namespace nqobj {
namespace {

// Each entry pairs a key with its English text, and the widget rows refer to entries by position,
// counted from 0. Scale, for example, uses 26 for its label and 27 for its tooltip. Inserting an
// entry in the middle shifts all later numbers in the rows, so new texts are best added at the
// end. The choices of a cycle must stand next to each other.
NqLOCALE texts[] = {
    {(char *)"ExportNormals", (char *)"Export vertex normals", 0},
    {(char *)"ExportNormalsToolTip", (char *)"If checked, vertex normals are written to the output file", 0},
    {(char *)"ExportSdsToTriset", (char *)"SDS objects as triangles", 0},
    {(char *)"ExportSdsToTrisetToolTip", (char *)"If checked, SDS objects are written to the output file as triangles",
     0},
    {(char *)"ExportUVCoords", (char *)"Export uv coords", 0},
    {(char *)"ExportUVCoordsToolTip", (char *)"If checked, uv coords are exported", 0},
    {(char *)"ExportMaterials", (char *)"Export material definitions", 0},
    {(char *)"ExportMaterialsToolTip", (char *)"If checked, material definitions ('usemtl') are exported", 0},
    {(char *)"ExportSelectedObjects", (char *)"Export selected objects only", 0},
    {(char *)"ExportSelectedObjectsToolTip", (char *)"If checked, only selected objects are exported", 0},
    {(char *)"ExportHierarchy", (char *)"Export object hierarchy", 0},
    {(char *)"ExportHierarchyToolTip", (char *)"If checked, object names will contain the hierarchy of levels", 0},
    {(char *)"SuppressInvisible", (char *)"Suppress invisible objects", 0},
    {(char *)"SuppressInvisibleToolTip", (char *)"If checked, invisible objects are not exported", 0},
    {(char *)"Resolution", (char *)"Resolution", 0},
    {(char *)"ResolutionToolTip", (char *)"Resolution used for conversion of non-SDS objects to trisets", 0},
    {(char *)"UniqueObjects", (char *)"Unique object names", 0},
    {(char *)"UniqueObjectsToolTip", (char *)"Make exported object names unique", 0},
    {(char *)"ObjectsMethod", (char *)"Export objects as", 0},
    {(char *)"ObjectsToolTip", (char *)"Choose method of exporting object names", 0},
    {(char *)"ObjectsAsO", (char *)"object names", 0},
    {(char *)"ObjectsAsG", (char *)"group names", 0},
    {(char *)"UVMethod", (char *)"UV coords as", 0},
    {(char *)"UVMethodToolTip", (char *)"Choose method of exporting uv coords", 0},
    {(char *)"UVPointWise", (char *)"pointwise uv coords", 0},
    {(char *)"UVPerFace", (char *)"per face uv coords", 0},
    {(char *)"Scale", (char *)"Scale", 0},
    {(char *)"ScaleToolTip", (char *)"Scales the object during export", 0},
    {(char *)"GeometryFrameHeader", (char *)"Geometry export options", 0},
    {(char *)"MaterialFrameHeader", (char *)"Material export options", 0},
};

// Shared by the registration below and the gadget definition; its cl field is what tells whether
// the class has been registered already.
NqCLASSREG reg;

// The values behind both cycle gadgets, in the order of their texts. For the objects method, 0
// goes with text 20, "object names", and 1 with text 21, "group names"; the uv method uses texts
// 24 and 25 the same way.
const NqINT two_values[] = {0, 1};

// Positions in the packer table below, so both must keep the same order. The second column there
// names the parent: OUTER has none (-1), INNER lies in OUTER, and the two option packers lie in
// INNER. A parent stands before its children.
enum { OUTER, INNER, GEOMETRY, MATERIALS };
const PackerRow packers[] = {{0, -1, 0, 0, 0}, {3, OUTER, 3, 0, 40}, {9, INNER, 3, 10, 0}, {9, INNER, 2, 10, 0}};

// The widgets in the order they are shown.
enum {
    // These names are positions in rows, and the grey rules use them to point at widgets. A widget
    // added or moved must change place in both lists alike, or a rule would act on the wrong one.
    SCALE,
    DENSITY,
    OBJECTS_METHOD,
    SELECTED,
    SUPPRESS,
    HIERARCHY,
    UNIQUE,
    SDSTOTRISET,
    NORMALS,
    MATERIALS_W,
    UVCOORDS,
    UVMETHOD
};
// A row ties a widget to its label and tooltip texts, the gadget method that sets it, the model
// attribute it shows and the packer it sits in. Cycles also give their values, the number of them
// and the first choice text: 2 and 20 mean texts 20 and 21.
const WidgetRow rows[] = {
    {WK_FLOAT, 26, 27, 0, 10, 2, OBJEXPORTGM_SETSCALE, OBJIMPEXPMA_ExportScale, nullptr, 0, 0, GEOMETRY},
    {WK_FLOAT, 14, 15, 1, 50, 1, OBJEXPORTGM_SETDENSITY, OBJIMPEXPMA_Density, nullptr, 0, 0, GEOMETRY},
    {WK_CYCLE, 18, 19, 0, 0, 0, OBJEXPORTGM_SETOBJECTSMETHOD, OBJIMPEXPMA_ObjectsMethod, two_values, 2, 20, GEOMETRY},
    {WK_CHECK, 8, 9, 0, 0, 0, OBJEXPORTGM_SETSELECTEDOBJECTS, OBJIMPEXPMA_SelectedObjects, nullptr, 0, 0, GEOMETRY},
    {WK_CHECK, 12, 13, 0, 0, 0, OBJEXPORTGM_SETSUPPRESSINVISIBLE, OBJIMPEXPMA_SuppressInvisible, nullptr, 0, 0,
     GEOMETRY},
    {WK_CHECK, 10, 11, 0, 0, 0, OBJEXPORTGM_SETHIERARCHY, OBJIMPEXPMA_ExportHierarchy, nullptr, 0, 0, GEOMETRY},
    {WK_CHECK, 16, 17, 0, 0, 0, OBJEXPORTGM_SETUNIQUEOBJECTS, OBJIMPEXPMA_UniqueObjects, nullptr, 0, 0, GEOMETRY},
    {WK_CHECK, 2, 3, 0, 0, 0, OBJEXPORTGM_SETSDSTOTRISET, OBJIMPEXPMA_SdsToTriset, nullptr, 0, 0, GEOMETRY},
    {WK_CHECK, 0, 1, 0, 0, 0, OBJEXPORTGM_SETNORMALS, OBJIMPEXPMA_Normals, nullptr, 0, 0, GEOMETRY},
    {WK_CHECK, 6, 7, 0, 0, 0, OBJEXPORTGM_SETMATERIALS, OBJIMPEXPMA_ExportMaterials, nullptr, 0, 0, MATERIALS},
    {WK_CHECK, 4, 5, 0, 0, 0, OBJEXPORTGM_SETUVCOORDS, OBJIMPEXPMA_ExportUVCoords, nullptr, 0, 0, MATERIALS},
    {WK_CYCLE, 22, 23, 0, 0, 0, OBJEXPORTGM_SETUVMETHOD, OBJIMPEXPMA_UVMethod, two_values, 2, 24, MATERIALS},
};
// "UV coords as" only with uv coords; the level path only on "g" lines.
const GreyRow greys[] = {{UVCOORDS, 0, UVMETHOD}, {OBJECTS_METHOD, OBJ_OBJ_O, HIERARCHY}};

// Gathers the tables for the shared gadget code. The counts are taken from the arrays, so an added
// row is included without further change. The last field has one bit per packer: OUTER, GEOMETRY
// and MATERIALS give 1 + 4 + 8 = 13, with INNER left out.
const GadgetDef def = {"expgadget",
                       &reg,
                       rows,
                       (int)(sizeof rows / sizeof rows[0]),
                       packers,
                       (int)(sizeof packers / sizeof packers[0]),
                       greys,
                       (int)(sizeof greys / sizeof greys[0]),
                       (1u << OUTER) | (1u << GEOMETRY) | (1u << MATERIALS)};

// The class has no method handling of its own: this only adds the definition to the call, so
// behaviour is changed through the tables or in the shared gadget_dispatch().
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gadget_dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace
} // namespace nqobj

int RegisterObjExportGadgetClass(NqAPP *app)
{
    using namespace nqobj;
    // Already registered counts as success, so several callers may ask for the class without
    // registering it twice.
    if (reg.cl) return 1;
    // Static, so the definition outlives this call. The instance size must be that of GadgetData,
    // the data the shared dispatcher works with.
    static const NqCLASSDEF cdef = {NqCLID_FILEFORMATGADGET,
                                    NqCLID_OBJEXPORT_GADGET,
                                    dispatch,
                                    (int)sizeof(GadgetData),
                                    "expgadget",
                                    "nqobjfmt",
                                    texts,
                                    (int)(sizeof texts / sizeof texts[0]),
                                    NULL,
                                    NULL};
    // The superclass, packer and frame classes are registered before this one, since the gadget
    // builds on them. The first failure ends the chain and gives 0, and the export gadget class is
    // then not registered.
    return NqRegisterFileFormatGadgetClass(app) && NqRegisterPackerClass(app) && NqRegisterFrameClass(app) &&
           NqClassRegister(app, &cdef, &reg);
}
