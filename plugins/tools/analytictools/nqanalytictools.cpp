// The analytic creation tools: one row each, driven by the tool design of libnqselgad
// (selgad/s3ctool.h). Each starts one of the host's creation interactors set up to build its
// analytic primitive, and is installed in the group "Analytic" at its registration.
#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "plugins/tools/analytictools/nqiatube.h"
#include "plugins/tools/analytictools/nqtubetol.h"
#include "plugins/tools/analytictools/nqanalyticcircletool.h"
#include "plugins/tools/analytictools/nqanalyticconetool.h"
#include "plugins/tools/analytictools/nqanalyticcubetool.h"
#include "plugins/tools/analytictools/nqanalyticcutconetool.h"
#include "plugins/tools/analytictools/nqanalyticcutpyramidtool.h"
#include "plugins/tools/analytictools/nqanalyticcylindertool.h"
#include "plugins/tools/analytictools/nqanalyticdisktool.h"
#include "plugins/tools/analytictools/nqanalytichyperboloidtool.h"
#include "plugins/tools/analytictools/nqanalyticpolygontool.h"
#include "plugins/tools/analytictools/nqanalyticpolyhedrontool.h"
#include "plugins/tools/analytictools/nqanalyticpolymidtool.h"
#include "plugins/tools/analytictools/nqanalyticpyramidtool.h"
#include "plugins/tools/analytictools/nqanalyticrectangletool.h"
#include "plugins/tools/analytictools/nqanalyticspheretool.h"
#include "plugins/tools/analytictools/nqanalytictools.h"
#include "selgad/s3ctool.h"
#include "selgad/s3shapeicons.h"
#include "nqanalyticicons.h"

namespace {

using s3ctool::Pair;

// Builds one table of tool rows and registers single rows from it by class id. For most tools,
// constant attribute pairs are grouped into a Creation, row() combines that with the tool's
// classes, picture and texts, and the result becomes an entry of tools; the tube entry comes from
// tube_row() and has no Creation. Each register function passes the whole table, its length and
// one class id to s3ctool::register_row. The table is shared and not const, and it is filled
// during static initialisation, so registration belongs after that.
const Pair cube_start1[] = {{NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}};
const Pair cube_start2[] = {{NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1833}};
const Pair cube_options[] = {
    {NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1833}};
// A Creation lists the start lists with their lengths, the number of start lists, the option lists
// with their lengths, and the number of option lists. Here that is 3 and 2 pairs in 2 lists, then
// 5 pairs in 1 list. The lengths are literals and must follow any edit of the arrays.
const s3ctool::Creation cube = {{{cube_start1, 3}, {cube_start2, 2}}, 2, {{cube_options, 5}}, 1};

// Unlike the solids built on the same interactor, this one sets Filled and turns Extruded off, and
// it gives no AcceptPhase.
const Pair rectangle_start1[] = {{NqIARA_Type, 0}, {NqIARA_Filled, 1}};
const Pair rectangle_start2[] = {{NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1835}};
const Pair rectangle_options[] = {
    {NqIARA_Type, 0}, {NqIARA_Filled, 1}, {NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1835}};
const s3ctool::Creation rectangle = {{{rectangle_start1, 2}, {rectangle_start2, 3}}, 2, {{rectangle_options, 5}}, 1};

// Equal to the cube's pairs except for AcceptPhase, 2 instead of 1, and the identifier.
const Pair pyramid_start1[] = {{NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 2}};
const Pair pyramid_start2[] = {{NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1837}};
const Pair pyramid_options[] = {
    {NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 2}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1837}};
const s3ctool::Creation pyramid = {{{pyramid_start1, 3}, {pyramid_start2, 2}}, 2, {{pyramid_options, 5}}, 1};

// Continues the series on AcceptPhase: cube 1, pyramid 2, cut pyramid 3. The other pairs match
// apart from the identifier, so the phase value alone separates the three shapes in the
// interactor's setup.
const Pair cutpyramid_start1[] = {{NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 3}};
const Pair cutpyramid_start2[] = {{NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1847}};
const Pair cutpyramid_options[] = {
    {NqIARA_Type, 0}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 3}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1847}};
const s3ctool::Creation cutpyramid = {
    {{cutpyramid_start1, 3}, {cutpyramid_start2, 2}}, 2, {{cutpyramid_options, 5}}, 1};

// The one Creation with a single start list; its options repeat the same three pairs.
const Pair sphere_start1[] = {{123503, 0}, {123517, 1}, {NqIAA_Identifier, 1836}};
const Pair sphere_options[] = {{123503, 0}, {123517, 1}, {NqIAA_Identifier, 1836}};
const s3ctool::Creation sphere = {{{sphere_start1, 3}}, 1, {{sphere_options, 3}}, 1};

// Circle and disk share their pairs except for 144509, 0 here and 1 for the disk, and the
// identifier.
const Pair circle_start1[] = {{144509, 0}};
const Pair circle_start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1830}};
// The options are not simply the start lists joined: 144507 comes from the second list but stands
// first here. The set of pairs is the same, 1 + 3 = 4.
const Pair circle_options[] = {{144507, 0}, {144509, 0}, {144537, 1}, {NqIAA_Identifier, 1830}};
const s3ctool::Creation circle = {{{circle_start1, 1}, {circle_start2, 3}}, 2, {{circle_options, 4}}, 1};

// Cylinder, cone and cut cone all set 144508 to 1 and differ in 144513, which is 1, 2 and 3 in
// that order, and in the identifier.
const Pair cylinder_start1[] = {{144508, 1}, {144513, 1}};
const Pair cylinder_start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1834}};
const Pair cylinder_options[] = {{144507, 0}, {144508, 1}, {144513, 1}, {144537, 1}, {NqIAA_Identifier, 1834}};
const s3ctool::Creation cylinder = {{{cylinder_start1, 2}, {cylinder_start2, 3}}, 2, {{cylinder_options, 5}}, 1};

const Pair cone_start1[] = {{144508, 1}, {144513, 2}};
const Pair cone_start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1831}};
const Pair cone_options[] = {{144507, 0}, {144508, 1}, {144513, 2}, {144537, 1}, {NqIAA_Identifier, 1831}};
const s3ctool::Creation cone = {{{cone_start1, 2}, {cone_start2, 3}}, 2, {{cone_options, 5}}, 1};

// With 144513 at 3 this agrees with the hyperboloid below, which is told apart by 144508, 1 here
// and 2 there.
const Pair cutcone_start1[] = {{144508, 1}, {144513, 3}};
const Pair cutcone_start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1848}};
const Pair cutcone_options[] = {{144507, 0}, {144508, 1}, {144513, 3}, {144537, 1}, {NqIAA_Identifier, 1848}};
const s3ctool::Creation cutcone = {{{cutcone_start1, 2}, {cutcone_start2, 3}}, 2, {{cutcone_options, 5}}, 1};

// Setting 144509 to 1 is what separates this from the circle; a change to the other shared pairs
// probably concerns both tools.
const Pair disk_start1[] = {{144509, 1}};
const Pair disk_start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1838}};
const Pair disk_options[] = {{144507, 0}, {144509, 1}, {144537, 1}, {NqIAA_Identifier, 1838}};
const s3ctool::Creation disk = {{{disk_start1, 1}, {disk_start2, 3}}, 2, {{disk_options, 4}}, 1};

const Pair polygon_start1[] = {{120512, 0}};
const Pair polygon_start2[] = {{120507, 0}, {120514, 1}, {NqIAA_Identifier, 1851}};
// 120508 appears in the options but in neither start list, so this list has 5 pairs where the
// starts have 1 + 3 = 4.
const Pair polygon_options[] = {{120512, 0}, {120508, 1}, {120507, 0}, {120514, 1}, {NqIAA_Identifier, 1851}};
const s3ctool::Creation polygon = {{{polygon_start1, 1}, {polygon_start2, 3}}, 2, {{polygon_options, 5}}, 1};

// Differs from the polygon in 120507, which is 1 instead of 0, and in the identifier; the extra
// 120508 in the options is the same.
const Pair polymid_start1[] = {{120512, 0}};
const Pair polymid_start2[] = {{120507, 1}, {120514, 1}, {NqIAA_Identifier, 1852}};
const Pair polymid_options[] = {{120512, 0}, {120508, 1}, {120507, 1}, {120514, 1}, {NqIAA_Identifier, 1852}};
const s3ctool::Creation polymid = {{{polymid_start1, 1}, {polymid_start2, 3}}, 2, {{polymid_options, 5}}, 1};

// Adds 120515 to the first start list, which polygon and polymid do not set. Its options leave out
// 120508, so here they hold just the start pairs, 2 + 3 = 5.
const Pair polyhedron_start1[] = {{120512, 0}, {120515, 1}};
const Pair polyhedron_start2[] = {{120507, 1}, {120514, 1}, {NqIAA_Identifier, 1853}};
const Pair polyhedron_options[] = {{120512, 0}, {120507, 1}, {120515, 1}, {120514, 1}, {NqIAA_Identifier, 1853}};
const s3ctool::Creation polyhedron = {
    {{polyhedron_start1, 2}, {polyhedron_start2, 3}}, 2, {{polyhedron_options, 5}}, 1};

// The one user of the circle interactor that sets 144508 to 2; the remaining pairs equal the cut
// cone's, except for the identifier.
const Pair hyperboloid_start1[] = {{144508, 2}, {144513, 3}};
const Pair hyperboloid_start2[] = {{144507, 0}, {144537, 1}, {NqIAA_Identifier, 1858}};
const Pair hyperboloid_options[] = {{144507, 0}, {144508, 2}, {144513, 3}, {144537, 1}, {NqIAA_Identifier, 1858}};
const s3ctool::Creation hyperboloid = {
    {{hyperboloid_start1, 2}, {hyperboloid_start2, 3}}, 2, {{hyperboloid_options, 5}}, 1};

// Fills in what the creation tools have in common, the plug-in name and the group
// NqCLID_ANALYTICGROUP, so that a table entry states only what differs. The creation is handed on
// as a pointer; the objects passed below have static storage, so it stays valid for the whole run.
// A temporary or local Creation must not be passed here.
s3ctool::Tool row(NqCLID clid, const char *name, NqCLID base, int (*register_base)(NqAPP *), NqCLID interactor,
                  int (*register_interactor)(NqAPP *), s3ctool::Icon icon, const char *help, s3ctool::Texts texts,
                  const char *macro_key, const s3ctool::Creation *creation)
{
    return s3ctool::creation_tool(clid, name, "nqanalytictools", base, register_base, interactor, register_interactor,
                                  icon, help, texts, macro_key, creation, NqCLID_ANALYTICGROUP);
}

// The tube tool: a toggle that starts the tube interactor, installed by the plug-in entry; its
// picture is the cylinder tool's.
s3ctool::Tool tube_row()
{
    // Goes through host_tool instead of row(), so no base tool class, Creation or group is given.
    // The macro text is null, where the creation rows supply one.
    s3ctool::Tool tool =
        s3ctool::host_tool(NqCLID_TUBETOOL, "nqtubetol", "nqanalytictools", NqCLID_IATUBE, NqRegisterIaTubeClass,
                           {"nqanalytictools/tube", s3shape_cylinder_xpm, 24, 24}, "tools/analytic/AnalyticTubeTool",
                           {"Tool", "Tube", "Tube tool", "Tube tool", nullptr}, 0);
    // Set on the finished row because the host_tool call above is not given this key; it replaces
    // whatever the factory stored there.
    tool.long_key = "ToolDescr";
    return tool;
}

// The base class, the interactor and their register functions go together: rectangle classes for
// cube, rectangle and both pyramids; circle classes for circle, cylinder, both cones, disk and
// hyperboloid; NURBS classes for polygon, polymid and polyhedron; sphere classes for the sphere.
// The Creation at the end must suit that interactor, since its tags are chosen for it, and the
// compiler cannot check this. The five texts are the name's key, the name, the long description,
// the description and the macro text.
s3ctool::Tool tools[] = {
    row(NqCLID_ANALYTICCUBETOOL, "nqanalyticcubetool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqanalytictools/analyticcube", s3shape_cube_xpm, 24, 24},
        "tools/analytic/AnalyticCubeTool",
        {"AnalyticCube", "Cube", "Create Analytic Cube", "Analytic Cube", "Analytic Cube"}, "MacroNameAnalyticCube",
        &cube),
    row(NqCLID_ANALYTICRECTANGLETOOL, "nqanalyticrectangletool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqanalytictools/analyticrectangle", s3shape_rectangle_xpm, 24, 24},
        "tools/analytic/AnalyticRectangleTool",
        {"AnalyticRectangle", "Rectangle", "Create Analytic Rectangle", "Analytic Rectangle", "Analytic Rectangle"},
        "MacroNameAnalyticRectangle", &rectangle),
    row(NqCLID_ANALYTICPYRAMIDTOOL, "nqanalyticpyramidtool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqanalytictools/analyticpyramid", s3shape_pyramid_xpm, 24, 24},
        "tools/analytic/AnalyticPyramidTool",
        {"AnalyticPyramid", "Pyramid", "Create Analytic Pyramid", "Analytic Pyramid", "Analytic Pyramid"},
        "MacroNameAnalyticPyramid", &pyramid),
    row(NqCLID_ANALYTICCUTPYRAMIDTOOL, "nqanalyticcutpyramidtool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqanalytictools/analyticcutpyramid", s3shape_cutpyramid_xpm, 24, 24},
        "tools/analytic/AnalyticCutPyramidTool",
        {"AnalyticCutPyramid", "Cut Pyramid", "Create Analytic Cut Pyramid", "Analytic Cut Pyramid",
         "Analytic Cut Pyramid"},
        "MacroNameAnalyticPyramid", &cutpyramid),
    row(NqCLID_ANALYTICSPHERETOOL, "nqanalyticspheretool", NqCLID_SPHERETOOL2, NqRegisterSphereTool2Class,
        NqCLID_IASPHERE2, NqRegisterIaSphere2Class, {"nqanalytictools/analyticsphere", s3shape_sphere_xpm, 24, 24},
        "tools/analytic/AnalyticSphereTool",
        {"AnalyticSphere", "Sphere", "Create Analytic Sphere", "Analytic Sphere", "Analytic Sphere"},
        "MacroNameAnalyticSphere", &sphere),
    row(NqCLID_ANALYTICCIRCLETOOL, "nqanalyticcircletool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class,
        NqCLID_IACIRCLE2, NqRegisterIaCircle2Class, {"nqanalytictools/analyticcircle", s3shape_circle_xpm, 24, 24},
        "tools/analytic/AnalyticCircleTool",
        {"AnalyticCircle", "Circle", "Create Analytic Circle", "Analytic Circle", "Analytic Circle"},
        "MacroNameAnalyticCircle", &circle),
    row(NqCLID_ANALYTICCYLINDERTOOL, "nqanalyticcylindertool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class,
        NqCLID_IACIRCLE2, NqRegisterIaCircle2Class, {"nqanalytictools/analyticcylinder", s3shape_cylinder_xpm, 24, 24},
        "tools/analytic/AnalyticCylinderTool",
        {"AnalyticCylinder", "Cylinder", "Create Analytic Cylinder", "Analytic Cylinder", "Analytic Cylinder"},
        "MacroNameAnalyticCylinder", &cylinder),
    row(NqCLID_ANALYTICCONETOOL, "nqanalyticconetool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class, NqCLID_IACIRCLE2,
        NqRegisterIaCircle2Class, {"nqanalytictools/analyticcone", s3shape_cone_xpm, 24, 24},
        "tools/analytic/AnalyticConeTool",
        {"AnalyticCone", "Cone", "Create Analytic Cone", "Analytic Cone", "Analytic Cone"}, "MacroNameAnalyticCone",
        &cone),
    row(NqCLID_ANALYTICCUTCONETOOL, "nqanalyticcutconetool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class,
        NqCLID_IACIRCLE2, NqRegisterIaCircle2Class, {"nqanalytictools/analyticcutcone", s3shape_cutcone_xpm, 24, 24},
        "tools/analytic/AnalyticCutConeTool",
        {"AnalyticCutCone", "Cut Cone", "Create Cut Analytic Cone", "Analytic Cut Cone", "Analytic Cut Cone"},
        "MacroNameAnalyticCutCone", &cutcone),
    row(NqCLID_ANALYTICDISKTOOL, "nqanalyticdisktool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class, NqCLID_IACIRCLE2,
        NqRegisterIaCircle2Class, {"nqanalytictools/analyticdisk", s3shape_disk_xpm, 24, 24},
        "tools/analytic/AnalyticDiskTool",
        {"AnalyticDisk", "Disk", "Create Analytic Disk", "Analytic Disk", "Analytic Disk"}, "MacroNameAnalyticDisk",
        &disk),
    row(NqCLID_ANALYTICPOLYGONTOOL, "nqanalyticpolygontool", NqCLID_NURBSTOOL, NqRegisterNurbsToolClass, NqCLID_IANURBS,
        NqRegisterIaNurbsClass, {"nqanalytictools/analyticpolygon", analyticpolygon_bits_xpm, 24, 24},
        "tools/analytic/AnalyticPolygonTool",
        {"AnalyticPolygon", "Polygon", "Create Analytic Polygon", "Analytic Polygon", "Analytic Polygon"},
        "MacroNameAnalyticPolygon", &polygon),
    row(NqCLID_ANALYTICPOLYMIDTOOL, "nqanalyticpolymidtool", NqCLID_NURBSTOOL, NqRegisterNurbsToolClass, NqCLID_IANURBS,
        NqRegisterIaNurbsClass, {"nqanalytictools/analyticpolymid", analyticpolymid_bits_xpm, 24, 24},
        "tools/analytic/AnalyticPolymidTool",
        {"AnalyticPolymid", "Polymid", "Create Analytic Polymid", "Analytic Polymid", "Analytic Polymid"},
        "MacroNameAnalyticPolymid", &polymid),
    row(NqCLID_ANALYTICPOLYHEDRONTOOL, "nqanalyticpolyhedrontool", NqCLID_NURBSTOOL, NqRegisterNurbsToolClass,
        NqCLID_IANURBS, NqRegisterIaNurbsClass,
        {"nqanalytictools/analyticpolyhedron", analyticpolyhedron_bits_xpm, 24, 24},
        "tools/analytic/AnalyticPolyhedronTool",
        {"AnalyticPolyhedron", "Polyhedron", "Create Analytic Polyhedron", "Analytic Polyhedron",
         "Analytic Polyhedron"},
        "MacroNameAnalyticPolyhedron", &polyhedron),
    row(NqCLID_ANALYTICHYPERBOLOIDTOOL, "nqanalytichyperboloidtool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class,
        NqCLID_IACIRCLE2, NqRegisterIaCircle2Class,
        {"nqanalytictools/analytichyperboloid", analytichyperboloid_bits_xpm, 24, 24},
        "tools/analytic/AnalyticHyperboloidTool",
        {"AnalyticHyperboloid", "Hyperboloid", "Create Analytic Hyperboloid/Ellipsoid segment",
         "Analytic Hyperboloid/Ellipsoid segment", "Analytic Hyperboloid/Ellipsoid segment"},
        "MacroNameAnalyticHyperboloid", &hyperboloid),
    tube_row(),
};
// Computed from the array, so a new row is counted without further edits; with the present rows it
// is 15.
constexpr int COUNT = (int)(sizeof tools / sizeof tools[0]);

} // namespace

// Like the functions after it, this picks its row by class id and not by position, so the rows may
// be reordered without touching the callers. The id must be one that a row carries. The result of
// register_row is returned as it is.
int NqRegisterAnalyticCubeToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICCUBETOOL);
}
int NqRegisterAnalyticRectangleToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICRECTANGLETOOL);
}
int NqRegisterAnalyticPyramidToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICPYRAMIDTOOL);
}
int NqRegisterAnalyticCutPyramidToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICCUTPYRAMIDTOOL);
}
// The caller passes just the application: the row itself brings the sphere's base and interactor
// classes with their register functions.
int NqRegisterAnalyticSphereToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICSPHERETOOL);
}
int NqRegisterAnalyticCircleToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICCIRCLETOOL);
}
int NqRegisterAnalyticCylinderToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICCYLINDERTOOL);
}
int NqRegisterAnalyticConeToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICCONETOOL);
}
int NqRegisterAnalyticCutConeToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICCUTCONETOOL);
}
int NqRegisterAnalyticDiskToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICDISKTOOL);
}
int NqRegisterAnalyticPolygonToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICPOLYGONTOOL);
}
int NqRegisterAnalyticPolymidToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICPOLYMIDTOOL);
}
int NqRegisterAnalyticPolyhedronToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICPOLYHEDRONTOOL);
}
// A new tool needs the same three parts as this one: a Creation, a row that points to it and a
// register function that names the row's class id.
int NqRegisterAnalyticHyperboloidToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ANALYTICHYPERBOLOIDTOOL);
}
// The tube takes the same route as the others, although its row was built by tube_row() and names
// no group.
int NqRegisterTubeToolClass(NqAPP *app) { return s3ctool::register_row(app, tools, COUNT, NqCLID_TUBETOOL); }
