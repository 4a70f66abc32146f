// The OBJ import gadget "impgadget" (2228, a file-format gadget 1734) in the load requester: the
// options of an import, shown from the options model.
#include "nqcode/nqimpexp.h"
#include "nqobjgadget.h"
#include "nqobjpriv.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"

namespace nqobj {
namespace {

// Describes the OBJ import options as tables and leaves the work to shared code. Separate tables
// hold the texts, the nested packers, the widget rows and the greying rules, and one GadgetDef
// ties the last three to the class registration. The class's dispatcher hands what it receives to
// gadget_dispatch together with that definition. The tables refer to one another by position, so
// an entry inserted or moved in one of them shifts the numbers the others use.
NqLOCALE texts[] = {
    {(char *)"Scale", (char *)"Scale", 0},
    {(char *)"ScaleToolTip", (char *)"Scale factor for imported model", 0},
    {(char *)"GroupMethod", (char *)"Split geometry", 0},
    {(char *)"GroupMethodToolTip", (char *)"Choose splitting method for faces", 0},
    {(char *)"GroupNone", (char *)"don't split into different objects", 0},
    {(char *)"GroupByObject", (char *)"split by object name", 0},
    {(char *)"GroupByGroup", (char *)"split by group name", 0},
    {(char *)"GroupByUsemtl", (char *)"split by usemtl name", 0},
    {(char *)"GroupByUsemap", (char *)"split by usemap name", 0},
    {(char *)"GroupBySmoothing", (char *)"split by smoothing group name", 0},
    {(char *)"PlaceInLevel", (char *)"Place objects in level", 0},
    {(char *)"PlaceInLevelToolTip", (char *)"If checked, imported objects are placed in a new level", 0},
    {(char *)"ImportUVCoords", (char *)"Import uv coords", 0},
    {(char *)"ImportUVCoordsToolTip", (char *)"If checked, uv coords are imported", 0},
    {(char *)"ImportMaterials", (char *)"Import material definitions", 0},
    {(char *)"ImportMaterialsToolTip", (char *)"If checked, material definitions ('usemtl') are imported", 0},
    {(char *)"CreateGroups", (char *)"Create point groups", 0},
    {(char *)"CreateGroupsToolTip", (char *)"If checked, point groups are created", 0},
    {(char *)"FlipNormals", (char *)"Flip face normals", 0},
    {(char *)"FlipNormalsToolTip", (char *)"If checked, face normals are flipped during import", 0},
    {(char *)"FoldOutOfRangeUV", (char *)"Fold out of range uv coords", 0},
    {(char *)"FoldOutOfRangeUVToolTip", (char *)"If checked, out of range uv coords are folded to 0..1", 0},
    {(char *)"InvertV", (char *)"Invert V coordinate", 0},
    {(char *)"InvertVToolTip", (char *)"If checked, v coordinates are inverted (v=1-v)", 0},
    {(char *)"UVMethod", (char *)"UV coords as", 0},
    {(char *)"UVMethodToolTip", (char *)"Choose method of importing uv coords", 0},
    {(char *)"UVPointWise", (char *)"pointwise uv coords", 0},
    {(char *)"UVPerFace", (char *)"uv coords to per face materials", 0},
};

// Handed to NqClassRegister and named in def; a non-null cl is taken as the sign that the class is
// registered.
NqCLASSREG reg;

const NqINT uv_values[] = {0, 1};
// The values run parallel to the texts from index 4 on: value 0 goes with text 4, "don't split
// into different objects", and value 3 with text 7, "split by usemtl name".
const NqINT group_values[] = {0, 1, 2, 3, 4, 5};

enum { OUTER, INNER };
// The second field is the index of the enclosing packer, -1 for the outermost one, so these rows
// must stay in the order of the enum above.
const PackerRow packers[] = {{9, -1, 0, 0, 0}, {9, OUTER, 2, 20, 0}};

// Positions in rows, in the same order: greys names its widgets by them, so UVCOORDS must stay 5
// as long as the uv check box is the sixth row.
enum { SCALE, LEVEL, CREATE_GROUPS, FLIP_NORMALS, MATERIALS, UVCOORDS, FOLD, INVERTV, UV_METHOD, GROUP_METHOD };
// The two numbers after the kind are indices into texts, label and then tooltip: 10 and 11 are
// "PlaceInLevel" and its tooltip. A cycle row also gives its value array, the number of values and
// the index of its first choice text, so the six split methods use texts 4 to 9.
const WidgetRow rows[] = {
    {WK_FLOAT, 0, 1, 0, 10, 4, OBJIMPORTGM_SETSCALE, OBJIMPEXPMA_ImportScale, nullptr, 0, 0, INNER},
    {WK_CHECK, 10, 11, 0, 0, 0, OBJIMPORTGM_SETLEVEL, OBJIMPEXPMA_Level, nullptr, 0, 0, INNER},
    {WK_CHECK, 16, 17, 0, 0, 0, OBJIMPORTGM_SETCREATEGROUPS, OBJIMPEXPMA_CreateGroups, nullptr, 0, 0, INNER},
    {WK_CHECK, 18, 19, 0, 0, 0, OBJIMPORTGM_SETFLIPNORMALS, OBJIMPEXPMA_FlipNormals, nullptr, 0, 0, INNER},
    {WK_CHECK, 14, 15, 0, 0, 0, OBJIMPORTGM_SETMATERIALS, OBJIMPEXPMA_ImportMaterials, nullptr, 0, 0, INNER},
    {WK_CHECK, 12, 13, 0, 0, 0, OBJIMPORTGM_SETUVCOORDS, OBJIMPEXPMA_ImportUVCoords, nullptr, 0, 0, INNER},
    {WK_CHECK, 20, 21, 0, 0, 0, OBJIMPORTGM_SETFOLDOUTOFRANGEUV, OBJIMPEXPMA_FoldOutOfRangeUV, nullptr, 0, 0, INNER},
    {WK_CHECK, 22, 23, 0, 0, 0, OBJIMPORTGM_SETINVERTV, OBJIMPEXPMA_InvertV, nullptr, 0, 0, INNER},
    {WK_CYCLE, 24, 25, 0, 0, 0, OBJIMPORTGM_SETUV_METHOD, OBJIMPEXPMA_UVMethod, uv_values, 2, 26, INNER},
    {WK_CYCLE, 2, 3, 0, 0, 0, OBJIMPORTGM_SETGROUP_METHOD, OBJIMPEXPMA_GroupMethod, group_values, 6, 4, INNER},
};
// What depends on uv coords is greyed without them.
const GreyRow greys[] = {{UVCOORDS, 0, UV_METHOD}, {UVCOORDS, 0, FOLD}, {UVCOORDS, 0, INVERTV}};

// The counts come from the arrays themselves, so a new row needs no number changed here. The last
// field is a bit set by packer index: 1u << OUTER is 1.
const GadgetDef def = {"impgadget", &reg,
                       rows,        (int)(sizeof rows / sizeof rows[0]),
                       packers,     (int)(sizeof packers / sizeof packers[0]),
                       greys,       (int)(sizeof greys / sizeof greys[0]),
                       1u << OUTER};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return gadget_dispatch(def, cl, obj, method, p1, p2, p3);
}

} // namespace
} // namespace nqobj

// Gives 1 when the class is registered, now or from before, and 0 when a step fails.
int RegisterObjImportGadgetClass(NqAPP *app)
{
    using namespace nqobj;
    // Makes a repeated call harmless: the class is registered once and later calls leave reg
    // alone.
    if (reg.cl) return 1;
    // The instance size is that of GadgetData, the shared gadget code's data, since this class
    // adds no fields of its own.
    static const NqCLASSDEF cdef = {NqCLID_FILEFORMATGADGET,
                                    NqCLID_OBJIMPORT_GADGET,
                                    dispatch,
                                    (int)sizeof(GadgetData),
                                    "impgadget",
                                    "nqobjfmt",
                                    texts,
                                    (int)(sizeof texts / sizeof texts[0]),
                                    NULL,
                                    NULL};
    // The file-format gadget class and the packer class have to be there before this one is
    // registered on top of them; && stops at the first that fails.
    return NqRegisterFileFormatGadgetClass(app) && NqRegisterPackerClass(app) && NqClassRegister(app, &cdef, &reg);
}
