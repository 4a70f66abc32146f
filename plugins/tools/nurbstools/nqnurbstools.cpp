// The NURBS creation tools: one row each, driven by the tool design of libnqselgad
// (selgad/s3ctool.h). Each starts one of the host's creation interactors set up to build its
// NURBS primitive or trim curve, and is installed in the group "NURBS" at its registration.
#include "nqia/nqiacreate.h"
#include "nqia/nqiarect.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqnurbs.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "plugins/tools/nurbstools/nqnurbscircletool.h"
#include "plugins/tools/nurbstools/nqnurbscirculartrimcurvetool.h"
#include "plugins/tools/nurbstools/nqnurbsconetool.h"
#include "plugins/tools/nurbstools/nqnurbscubetool.h"
#include "plugins/tools/nurbstools/nqnurbscurvetool.h"
#include "plugins/tools/nurbstools/nqnurbscutconetool.h"
#include "plugins/tools/nurbstools/nqnurbscutpyramidtool.h"
#include "plugins/tools/nurbstools/nqnurbscylindertool.h"
#include "plugins/tools/nurbstools/nqnurbsdisktool.h"
#include "plugins/tools/nurbstools/nqnurbspyramidtool.h"
#include "plugins/tools/nurbstools/nqnurbsrectangletool.h"
#include "plugins/tools/nurbstools/nqnurbsrectangulartrimcurvetool.h"
#include "plugins/tools/nurbstools/nqnurbsspheretool.h"
#include "plugins/tools/nurbstools/nqnurbstools.h"
#include "plugins/tools/nurbstools/nqnurbstrimcurvetool.h"
#include "selgad/s3ctool.h"
#include "selgad/s3shapeicons.h"
#include "nqnurbsicons.h"

namespace {

using s3ctool::Pair;

// Builds a table of tools and registers them one by one through the shared tool code. For each
// tool, small tag lists are gathered into a Creation, row() combines that with the classes, icon
// and texts, and the result becomes an element of tools. A registering function then passes the
// whole table with the class ID of the tool it wants. One tool also gets a check that can refuse
// to start it. The table has to be filled before the first registration, and the Creation objects
// must outlive it because rows are given their addresses.
const Pair cube_start1[] = {{NqIARA_Type, 1}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 1}};
const Pair cube_start2[] = {{NqIARA_Order, 4}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1842}};
// In this source the options end with the Identifier pair, as does the last start list of each
// tool. The two Identifier values must agree; for this tool both are 1842.
const Pair cube_options[] = {{NqIARA_Type, 1},        {NqIARA_Order, 4},      {NqIARA_Extruded, 1},
                             {NqIARA_AcceptPhase, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1842}};
// Read from the inside out: two start lists of 3 pairs, their number 2, then one option list of 6
// pairs and its number 1. These lengths are typed by hand, so a pair added to a list without
// raising its number would not be counted.
const s3ctool::Creation cube = {{{cube_start1, 3}, {cube_start2, 3}}, 2, {{cube_options, 6}}, 1};

// CountU and CountV are set only at the start; rectangle_options leaves them out.
const Pair rectangle_start1[] = {{NqIARA_CountU, 2}, {NqIARA_CountV, 2}, {NqIARA_Type, 1}};
const Pair rectangle_start2[] = {{NqIARA_Order, 4}};
const Pair rectangle_start3[] = {{NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1845}};
const Pair rectangle_options[] = {
    {NqIARA_Type, 1}, {NqIARA_Order, 4}, {NqIARA_Extruded, 0}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1845}};
// The only list of one pair next to two of three, so the lengths are 3, 1 and 3 and the list count
// is 3.
const s3ctool::Creation rectangle = {
    {{rectangle_start1, 3}, {rectangle_start2, 1}, {rectangle_start3, 3}}, 3, {{rectangle_options, 5}}, 1};

// Differs from the cube's lists in two values only, AcceptPhase and Identifier. AcceptPhase is 1
// for the cube, 2 here and 3 for the cut pyramid.
const Pair pyramid_start1[] = {{NqIARA_Type, 1}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 2}};
const Pair pyramid_start2[] = {{NqIARA_Order, 4}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1844}};
const Pair pyramid_options[] = {{NqIARA_Type, 1},        {NqIARA_Order, 4},      {NqIARA_Extruded, 1},
                                {NqIARA_AcceptPhase, 2}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1844}};
const s3ctool::Creation pyramid = {{{pyramid_start1, 3}, {pyramid_start2, 3}}, 2, {{pyramid_options, 6}}, 1};

const Pair cutpyramid_start1[] = {{NqIARA_Type, 1}, {NqIARA_Extruded, 1}, {NqIARA_AcceptPhase, 3}};
const Pair cutpyramid_start2[] = {{NqIARA_Order, 4}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1849}};
// AcceptPhase 3 has to match cutpyramid_start1, as it is what sets these settings apart from the
// pyramid's, besides the Identifier.
const Pair cutpyramid_options[] = {{NqIARA_Type, 1},        {NqIARA_Order, 4},      {NqIARA_Extruded, 1},
                                   {NqIARA_AcceptPhase, 3}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1849}};
const s3ctool::Creation cutpyramid = {
    {{cutpyramid_start1, 3}, {cutpyramid_start2, 3}}, 2, {{cutpyramid_options, 6}}, 1};

// These tag numbers are used with the sphere interactor alone; the circle and curve tools have
// number ranges of their own, so pairs cannot be copied from one family to another.
const Pair sphere_start1[] = {{123511, 4}};
const Pair sphere_start2[] = {{123503, 1}, {123517, 1}, {NqIAA_Identifier, 1846}};
const Pair sphere_options[] = {{123503, 1}, {123511, 4}, {123517, 1}, {NqIAA_Identifier, 1846}};
const s3ctool::Creation sphere = {{{sphere_start1, 1}, {sphere_start2, 3}}, 2, {{sphere_options, 4}}, 1};

// 144509 is written out as 0 here and as 1 for the disk. Apart from the Identifier, that is the
// whole difference between the two tools' settings.
const Pair circle_start1[] = {{144532, 4}, {144509, 0}};
const Pair circle_start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1839}};
const Pair circle_options[] = {{144507, 1}, {144509, 0}, {144532, 4}, {144537, 1}, {NqIAA_Identifier, 1839}};
const s3ctool::Creation circle = {{{circle_start1, 2}, {circle_start2, 3}}, 2, {{circle_options, 5}}, 1};

// The cylinder, the cone and the cut cone share these tags and differ in 144513, which is 1, 2 and
// 3 in that order, and in the Identifier.
const Pair cylinder_start1[] = {{144508, 1}, {144513, 1}, {144532, 4}};
const Pair cylinder_start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1843}};
const Pair cylinder_options[] = {{144507, 1}, {144532, 4}, {144508, 1},
                                 {144513, 1}, {144537, 1}, {NqIAA_Identifier, 1843}};
const s3ctool::Creation cylinder = {{{cylinder_start1, 3}, {cylinder_start2, 3}}, 2, {{cylinder_options, 6}}, 1};

const Pair cone_start1[] = {{144508, 1}, {144513, 2}, {144532, 4}};
const Pair cone_start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1840}};
// Holds the six start pairs in another order, so 144513 with its value 2 appears twice and both
// must be changed together.
const Pair cone_options[] = {{144507, 1}, {144532, 4}, {144508, 1}, {144513, 2}, {144537, 1}, {NqIAA_Identifier, 1840}};
const s3ctool::Creation cone = {{{cone_start1, 3}, {cone_start2, 3}}, 2, {{cone_options, 6}}, 1};

const Pair cutcone_start1[] = {{144508, 1}, {144513, 3}, {144532, 4}};
const Pair cutcone_start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1850}};
const Pair cutcone_options[] = {{144507, 1}, {144532, 4}, {144508, 1},
                                {144513, 3}, {144537, 1}, {NqIAA_Identifier, 1850}};
const s3ctool::Creation cutcone = {{{cutcone_start1, 3}, {cutcone_start2, 3}}, 2, {{cutcone_options, 6}}, 1};

const Pair disk_start1[] = {{144532, 4}, {144509, 1}};
const Pair disk_start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1854}};
// Keeps 144509 at 1 as in disk_start1; with 0 in both places the settings would equal the circle's
// except for the Identifier.
const Pair disk_options[] = {{144507, 1}, {144509, 1}, {144532, 4}, {144537, 1}, {NqIAA_Identifier, 1854}};
const s3ctool::Creation disk = {{{disk_start1, 2}, {disk_start2, 3}}, 2, {{disk_options, 5}}, 1};

// 120507 and 120508 are passed explicitly as 0, so the settings do not rest on whatever the
// interactor holds by default.
const Pair curve_start1[] = {{120507, 0}, {120501, 4}, {120508, 0}};
const Pair curve_start2[] = {{120512, 1}, {120514, 1}, {NqIAA_Identifier, 1859}};
const Pair curve_options[] = {{120512, 1}, {120501, 4}, {120507, 0},
                              {120508, 0}, {120514, 1}, {NqIAA_Identifier, 1859}};
const s3ctool::Creation curve = {{{curve_start1, 3}, {curve_start2, 3}}, 2, {{curve_options, 6}}, 1};

const Pair trimcurve_start1[] = {{120502, 1}, {120508, 0}, {120503, 1}};
const Pair trimcurve_start2[] = {{120501, 4}, {120507, 0}, {120512, 1}};
const Pair trimcurve_start3[] = {{120514, 1}, {NqIAA_Identifier, 1860}};
// Seven pairs against eight in the start lists (3+3+2): 120508 is set at the start but is not
// among the options.
const Pair trimcurve_options[] = {
    {120512, 1}, {120501, 4}, {120507, 0}, {120503, 1}, {120502, 1}, {120514, 1}, {NqIAA_Identifier, 1860}};
// Eight start pairs are split into three lists, so the list count is 3 and the last length is 2.
const s3ctool::Creation trimcurve = {
    {{trimcurve_start1, 3}, {trimcurve_start2, 3}, {trimcurve_start3, 2}}, 3, {{trimcurve_options, 7}}, 1};

// Unlike the rectangle, this tool sets neither Type nor Order; it uses ObjectType 1 and gives
// Filled and Extruded as 0.
const Pair rectangulartrimcurve_start1[] = {{NqIARA_Filled, 0}, {NqIARA_Extruded, 0}};
const Pair rectangulartrimcurve_start2[] = {{NqIARA_ObjectType, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1861}};
const Pair rectangulartrimcurve_options[] = {
    {NqIARA_Filled, 0}, {NqIARA_Extruded, 0}, {NqIARA_ObjectType, 1}, {NqIARA_NonUnified, 1}, {NqIAA_Identifier, 1861}};
const s3ctool::Creation rectangulartrimcurve = {
    {{rectangulartrimcurve_start1, 2}, {rectangulartrimcurve_start2, 3}}, 2, {{rectangulartrimcurve_options, 5}}, 1};

// The circle's settings plus 144510 with the value 1, under an Identifier of its own. That extra
// pair raises the first list from 2 to 3 and the options from 5 to 6.
const Pair circulartrimcurve_start1[] = {{144510, 1}, {144532, 4}, {144509, 0}};
const Pair circulartrimcurve_start2[] = {{144507, 1}, {144537, 1}, {NqIAA_Identifier, 1862}};
const Pair circulartrimcurve_options[] = {{144507, 1}, {144509, 0}, {144532, 4},
                                          {144510, 1}, {144537, 1}, {NqIAA_Identifier, 1862}};
const s3ctool::Creation circulartrimcurve = {
    {{circulartrimcurve_start1, 3}, {circulartrimcurve_start2, 3}}, 2, {{circulartrimcurve_options, 6}}, 1};

// Fills in what the tools have in common, the plug-in name and the group, so that a table entry
// states only what varies. Each class ID is followed by the function that registers that class,
// and the two must belong together: the compiler accepts any function of this type. The Creation
// goes in by address, so it should be one of the constants above and not a temporary.
s3ctool::Tool row(NqCLID clid, const char *name, NqCLID base, int (*register_base)(NqAPP *), NqCLID interactor,
                  int (*register_interactor)(NqAPP *), s3ctool::Icon icon, const char *help, s3ctool::Texts texts,
                  const char *macro_key, const s3ctool::Creation *creation)
{
    return s3ctool::creation_tool(clid, name, "nqnurbstools", base, register_base, interactor, register_interactor,
                                  icon, help, texts, macro_key, creation, NqCLID_NURBSGROUP);
}

// The trim curve starts only when a NURBS mesh is selected to be trimmed; otherwise the button
// is released again and a notice (its own fifth text) says why.
int mesh_selected(s3ctool::Tool *tool, NqOBJ *obj, NqOBJ *layer)
{
    // Starts as null so that the test below also holds if the layer supplies no value.
    NqOBJ *prims = nullptr;
    NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    // Without a list of primitives there is nothing to ask, so the start is refused at once,
    // before the button or the notice is reached.
    if (!prims) return 0;
    // The class ID limits the question to NURBS meshes; a selection of other objects alone does
    // not count. A nonzero answer lets the tool start and leaves the button as it is.
    if (NqSendMsgA3(prims, NqOLAYM_SELECTEDOFKIND, NULL, NULL, NqIntToWord(NqCLID_NUMESH))) return 1;
    // Clears the selected state before the notice is put up, as the tool will not be started.
    NqSetAttrs(obj, NqGA_Selected, NqIntToWord(0), NqTAG_END);
    // Takes the button label from the gadget class, with a plain "OK" in case none is returned.
    const char *ok = (const char *)NqSendClassMsgA3(NqCLID_GADGET, NqRCM_GETSTR, NULL, NULL, NqIntToWord(NqGADS_OK));
    // T_OWN asks for the text that trim_curve_row puts into the row, so this check belongs only on
    // a row that has one.
    NqInformationDialog(ok ? ok : "OK", s3ctool::text(tool, s3ctool::T_OWN));
    return 0;
}

// Takes a finished row by value, adds the notice and the check to the copy and returns it, which
// lets it wrap row() inside the table. The text and the check go together: mesh_selected shows the
// row's own text when it refuses. A further tool that needs a selected mesh could be wrapped in
// the same way.
s3ctool::Tool trim_curve_row(s3ctool::Tool tool)
{
    tool.own_key = "SelectNURBSMesh";
    tool.own = "Select NURBS mesh to be trimmed";
    tool.may_start = mesh_selected;
    return tool;
}

// The rows are made by function calls, so the table is filled while the module's static objects
// are initialised; a registration made from another static initialiser could come too early. In
// each row the base class and the interactor must fit the tag lists of the Creation at the end:
// the cone, for example, uses 1445xx tags and so needs the circle classes. The icon's 24, 24
// repeats the picture's size. The five texts are a key, a short label, the "Create ..." text and
// two further names, which are equal in each row.
s3ctool::Tool tools[] = {
    row(NqCLID_NURBSCUBETOOL, "nqnurbscubetool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class, NqCLID_IARECT2,
        NqRegisterIaRect2Class, {"nqnurbstools/nurbscube", s3shape_cube_xpm, 24, 24}, "tools/nurbs/numeshCubeTool",
        {"NURBSCube", "Cube", "Create NURBS Cube", "NURBS Cube", "NURBS Cube"}, "MacroNameNURBSCube", &cube),
    row(NqCLID_NURBSRECTANGLETOOL, "nqnurbsrectangletool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqnurbstools/nurbsrectangle", s3shape_rectangle_xpm, 24, 24},
        "tools/nurbs/numeshRectangleTool",
        {"NURBSRectangle", "Rectangle", "Create NURBS Rectangle", "NURBS Rectangle", "NURBS Rectangle"},
        "MacroNameNURBSRectangle", &rectangle),
    row(NqCLID_NURBSPYRAMIDTOOL, "nqnurbspyramidtool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqnurbstools/nurbspyramid", s3shape_pyramid_xpm, 24, 24},
        "tools/nurbs/numeshPyramidTool",
        {"NURBSPyramid", "Pyramid", "Create NURBS Pyramid", "NURBS Pyramid", "NURBS Pyramid"}, "MacroNameNURBSPyramid",
        &pyramid),
    row(NqCLID_NURBSCUTPYRAMIDTOOL, "nqnurbscutpyramidtool", NqCLID_RECTANGLETOOL2, NqRegisterRectangleTool2Class,
        NqCLID_IARECT2, NqRegisterIaRect2Class, {"nqnurbstools/nurbscutpyramid", s3shape_cutpyramid_xpm, 24, 24},
        "tools/nurbs/numeshCutPyramidTool",
        {"NURBSCutPyramid", "CutPyram", "Create NURBS Cut Pyramid", "NURBS Cut Pyramid", "NURBS Cut Pyramid"},
        "MacroNameNURBSCutPyramid", &cutpyramid),
    row(NqCLID_NURBSSPHERETOOL, "nqnurbsspheretool", NqCLID_SPHERETOOL2, NqRegisterSphereTool2Class, NqCLID_IASPHERE2,
        NqRegisterIaSphere2Class, {"nqnurbstools/nurbssphere", s3shape_sphere_xpm, 24, 24},
        "tools/nurbs/numeshSphereTool",
        {"NURBSSphere", "Sphere", "Create NURBS Sphere", "NURBS Sphere", "NURBS Sphere"}, "MacroNameNURBSSphere",
        &sphere),
    row(NqCLID_NURBSCIRCLETOOL, "nqnurbscircletool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class, NqCLID_IACIRCLE2,
        NqRegisterIaCircle2Class, {"nqnurbstools/nurbscircle", s3shape_circle_xpm, 24, 24},
        "tools/nurbs/numeshCircleTool",
        {"NURBSCircle", "Circle", "Create NURBS Circle", "NURBS Circle", "NURBS Circle"}, "MacroNameNURBSCircle",
        &circle),
    row(NqCLID_NURBSCYLINDERTOOL, "nqnurbscylindertool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class,
        NqCLID_IACIRCLE2, NqRegisterIaCircle2Class, {"nqnurbstools/nurbscylinder", s3shape_cylinder_xpm, 24, 24},
        "tools/nurbs/numeshCylinderTool",
        {"NURBSCylinder", "Cylinder", "Create NURBS Cylinder", "NURBS Cylinder", "NURBS Cylinder"},
        "MacroNameNURBSCylinder", &cylinder),
    row(NqCLID_NURBSCONETOOL, "nqnurbsconetool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class, NqCLID_IACIRCLE2,
        NqRegisterIaCircle2Class, {"nqnurbstools/nurbscone", s3shape_cone_xpm, 24, 24}, "tools/nurbs/numeshConeTool",
        {"NURBSCone", "Cone", "Create NURBS Cone", "NURBS Cone", "NURBS Cone"}, "MacroNameNURBSCone", &cone),
    row(NqCLID_NURBSCUTCONETOOL, "nqnurbscutconetool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class, NqCLID_IACIRCLE2,
        NqRegisterIaCircle2Class, {"nqnurbstools/nurbscutcone", s3shape_cutcone_xpm, 24, 24},
        "tools/nurbs/numeshCutConeTool",
        {"NURBSCutCone", "Cut Cone", "Create NURBS Cut Cone", "NURBS Cut Cone", "NURBS Cut Cone"},
        "MacroNameNURBSCutCone", &cutcone),
    row(NqCLID_NURBSDISKTOOL, "nqnurbsdisktool", NqCLID_CIRCLETOOL2, NqRegisterCircleTool2Class, NqCLID_IACIRCLE2,
        NqRegisterIaCircle2Class, {"nqnurbstools/nurbsdisk", s3shape_disk_xpm, 24, 24}, "tools/nurbs/numeshDiskTool",
        {"NURBSDisk", "Disk", "Create NURBS Disk", "NURBS Disk", "NURBS Disk"}, "MacroNameNURBSDisk", &disk),
    row(NqCLID_NURBSCURVETOOL, "nqnurbscurvetool", NqCLID_NURBSTOOL, NqRegisterNurbsToolClass, NqCLID_IANURBS,
        NqRegisterIaNurbsClass, {"nqnurbstools/nurbscurve", nurbscurve_bits_xpm, 24, 24}, "tools/nurbs/numeshCurveTool",
        {"NURBSCurve", "Curve", "Create NURBS Curve", "NURBS Curve", "NURBS Curve"}, "MacroNameNURBSCurve", &curve),
    trim_curve_row(
        row(NqCLID_NURBSTRIMCURVETOOL, "nqnurbstrimcurvetool", NqCLID_NURBSTOOL, NqRegisterNurbsToolClass,
            NqCLID_IANURBS, NqRegisterIaNurbsClass, {"nqnurbstools/nurbstrimcurve", nurbstrimcurve_bits_xpm, 24, 24},
            "tools/nurbs/numeshTrimCurveTool",
            {"NURBSTrimCurve", "TrimCurve", "Create NURBS Trim Curve", "NURBS Trim Curve", "NURBS Trim Curve"},
            "MacroNameNURBSTrimCurve", &trimcurve)),
    row(NqCLID_NURBSRECTANGULARTRIMCURVETOOL, "nqnurbsrectangulartrimcurvetool", NqCLID_RECTANGLETOOL2,
        NqRegisterRectangleTool2Class, NqCLID_IARECT2, NqRegisterIaRect2Class,
        {"nqnurbstools/nurbsrectangulartrimcurve", nurbsrectangulartrimcurve_bits_xpm, 24, 24},
        "tools/nurbs/numeshRectangularTrimCurveTool",
        {"RectangularTrimCurve", "Rect.Trim", "Create Rectangular Trim Curve", "Rectangular Trim Curve",
         "Rectangular Trim Curve"},
        "MacroNameRectangularTrimCurve", &rectangulartrimcurve),
    row(NqCLID_NURBSCIRCULARTRIMCURVETOOL, "nqnurbscirculartrimcurvetool", NqCLID_CIRCLETOOL2,
        NqRegisterCircleTool2Class, NqCLID_IACIRCLE2, NqRegisterIaCircle2Class,
        {"nqnurbstools/nurbscirculartrimcurve", nurbscirculartrimcurve_bits_xpm, 24, 24},
        "tools/nurbs/numeshCircularTrimCurveTool",
        {"CircularTrimCurve", "Circ.Trim", "Create Circular Trim Curve", "Circular Trim Curve", "Circular Trim Curve"},
        "MacroNameCircularTrimCurve", &circulartrimcurve),
};
// Worked out from the array, so a new row is counted without further edits; the table now gives
// 14. It has to stand after tools, whose size is known only once its initialiser is complete.
constexpr int COUNT = (int)(sizeof tools / sizeof tools[0]);

} // namespace

// Names its row by class ID and not by position, so rows can be moved within the table without
// touching the registering functions. The ID must be the same one the row was built with. The
// result of the shared code is returned as it is.
int NqRegisterNURBSCubeToolClass(NqAPP *app) { return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCUBETOOL); }
int NqRegisterNURBSRectangleToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSRECTANGLETOOL);
}
// Passes the full table and COUNT, not a single row; the class ID is all that differs from the
// other registering functions.
int NqRegisterNURBSPyramidToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSPYRAMIDTOOL);
}
int NqRegisterNURBSCutPyramidToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCUTPYRAMIDTOOL);
}
int NqRegisterNURBSSphereToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSSPHERETOOL);
}
int NqRegisterNURBSCircleToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCIRCLETOOL);
}
int NqRegisterNURBSCylinderToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCYLINDERTOOL);
}
int NqRegisterNURBSConeToolClass(NqAPP *app) { return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCONETOOL); }
int NqRegisterNURBSCutConeToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCUTCONETOOL);
}
int NqRegisterNURBSDiskToolClass(NqAPP *app) { return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSDISKTOOL); }
// The curve and trim curve rows share one base class and interactor but have separate class IDs,
// and each is registered by its own call.
int NqRegisterNURBSCurveToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCURVETOOL);
}
// Registering does not look at the selection; the mesh check is only stored in this row, as
// may_start.
int NqRegisterNURBSTrimCurveToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSTRIMCURVETOOL);
}
// Its row is not wrapped by trim_curve_row, so the mesh check and its notice are not attached to
// this tool.
int NqRegisterNURBSRectangularTrimCurveToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSRECTANGULARTRIMCURVETOOL);
}
// Like the rectangular tool, it uses a row without the mesh check. A new tool needs the same three
// parts: a Creation, a row in tools and a function of this form.
int NqRegisterNURBSCircularTrimCurveToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_NURBSCIRCULARTRIMCURVETOOL);
}
