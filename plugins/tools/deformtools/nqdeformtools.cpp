// The nine deformation tools: one row each, driven by the tool design of libnqselgad
// (selgad/s3ctool.h). A tool starts the host's plain move, scale or rotate interactor and turns
// it into a deformation with a falloff in one, two or three dimensions; the start, the switch
// and the macro options are messages to the macro recorder, which runs and records them.
#include "plugins/tools/deformtools/nqdeformtools.h"

#include "nqdeformicons.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqiatransform.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "selgad/s3ctool.h"

namespace {

using s3ctool::Event;
using s3ctool::Pair;

// The switch to a deformation: the deformation interactor's class, the one parameter of
// NqIATRANM_CREATEDEFORMINTERACTOR.
const Pair to_axis_projection[] = {{0, (NqINT)NqCLID_IAPROJTOAXIS}};
// The move, scale and rotate 2D tools share this array, so a change here alters all three. The
// class id is cast because a Pair carries its value as an NqINT.
const Pair to_axis_distance[] = {{0, (NqINT)NqCLID_IADISTTOAXIS}};
// Shared by the three 3D tools. The key is 0 in each of the three switch arrays and only the
// interactor class differs, so that class alone decides the falloff: 1D by projection to an axis,
// 2D by distance to an axis, 3D by distance to a point.
const Pair to_point_distance[] = {{0, (NqINT)NqCLID_IADISTTOPOINT}};

// The identification (the interactor's own deformation controls off, the tool named), then the
// switch; a macro records both while a foreign interactor runs.
const Pair move1d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                             {NqIAA_Identifier, (NqINT)NqCLID_MOVE1DDEFORMATIONTOOL}};
// Two lists, each followed by its length 2, hold the same two entries in the same order. Inside an
// entry the number counts pairs: {move1d_ident, 2} covers both attributes, {to_axis_projection, 1,
// ...} the single class parameter. The identification entry names no message and leaves that
// member at its default; the switch entry names its message explicitly. A change to one list
// belongs in the other too, or the two no longer describe the same tool.
const s3ctool::Creation move1d = {{{move1d_ident, 2}, {to_axis_projection, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                  2,
                                  {{move1d_ident, 2}, {to_axis_projection, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                  2,
                                  false};
// The identifier has to be the class id that the tool's row in tools passes as clid. A copied
// array that kept the 1D id would make two tools name themselves alike.
const Pair move2d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                             {NqIAA_Identifier, (NqINT)NqCLID_MOVE2DDEFORMATIONTOOL}};
// Differs from move1d in the identification array and the switch array, and each of them appears
// twice, once per list. When a tool is derived from another by copying, all four places have to
// change.
const s3ctool::Creation move2d = {{{move2d_ident, 2}, {to_axis_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                  2,
                                  {{move2d_ident, 2}, {to_axis_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                  2,
                                  false};
const Pair move3d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                             {NqIAA_Identifier, (NqINT)NqCLID_MOVE3DDEFORMATIONTOOL}};
const s3ctool::Creation move3d = {{{move3d_ident, 2}, {to_point_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                  2,
                                  {{move3d_ident, 2}, {to_point_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                  2,
                                  false};
const Pair scale1d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                              {NqIAA_Identifier, (NqINT)NqCLID_SCALE1DDEFORMATIONTOOL}};
// The switch array is the one move1d uses. Apart from the identifier nothing here speaks of
// scaling: that comes from the row, which pairs this data with NqCLID_SCALETOOL and
// NqCLID_IASCALE.
const s3ctool::Creation scale1d = {{{scale1d_ident, 2}, {to_axis_projection, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                   2,
                                   {{scale1d_ident, 2}, {to_axis_projection, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                   2,
                                   false};
const Pair scale2d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                              {NqIAA_Identifier, (NqINT)NqCLID_SCALE2DDEFORMATIONTOOL}};
const s3ctool::Creation scale2d = {{{scale2d_ident, 2}, {to_axis_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                   2,
                                   {{scale2d_ident, 2}, {to_axis_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                   2,
                                   false};
const Pair scale3d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                              {NqIAA_Identifier, (NqINT)NqCLID_SCALE3DDEFORMATIONTOOL}};
const s3ctool::Creation scale3d = {{{scale3d_ident, 2}, {to_point_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                   2,
                                   {{scale3d_ident, 2}, {to_point_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                   2,
                                   false};
const Pair rotate1d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                               {NqIAA_Identifier, (NqINT)NqCLID_ROTATE1DDEFORMATIONTOOL}};
// As with scaling, the rotation lies in the row, which names NqCLID_ROTATETRANSFORMTOOL and
// NqCLID_IAROTATE. The falloff is again chosen by the switch array, here the projection to an
// axis.
const s3ctool::Creation rotate1d = {{{rotate1d_ident, 2}, {to_axis_projection, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                    2,
                                    {{rotate1d_ident, 2}, {to_axis_projection, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                    2,
                                    false};
const Pair rotate2d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                               {NqIAA_Identifier, (NqINT)NqCLID_ROTATE2DDEFORMATIONTOOL}};
const s3ctool::Creation rotate2d = {{{rotate2d_ident, 2}, {to_axis_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                    2,
                                    {{rotate2d_ident, 2}, {to_axis_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                    2,
                                    false};
const Pair rotate3d_ident[] = {{NqIATRANA_NoDeformationControl, 1},
                               {NqIAA_Identifier, (NqINT)NqCLID_ROTATE3DDEFORMATIONTOOL}};
// Like the other creation constants this one has static storage. The table below passes on its
// address, not a copy, so it must stay at namespace scope; a local object would leave the pointer
// dangling.
const s3ctool::Creation rotate3d = {{{rotate3d_ident, 2}, {to_point_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                    2,
                                    {{rotate3d_ident, 2}, {to_point_distance, 1, NqIATRANM_CREATEDEFORMINTERACTOR}},
                                    2,
                                    false};

// Builds one table entry from the values that differ between the tools and adds those that all
// nine share: the module name "nqdeformtools" and the deformation group. Each class id is followed
// by the function that registers that class, so base with register_base and interactor with
// register_interactor must be changed as pairs.
s3ctool::Tool row(NqCLID clid, const char *name, NqCLID base, int (*register_base)(NqAPP *), NqCLID interactor,
                  int (*register_interactor)(NqAPP *), s3ctool::Icon icon, const char *help, s3ctool::Texts texts,
                  const s3ctool::Creation *creation)
{
    // The group id is the one NqLibraryInit sends with NqTOOLCM_INSTALLTOOLGROUP. It installs the
    // group before it calls the first registration function, so the group is already there when a
    // tool that names it is registered.
    return s3ctool::creation_tool(clid, name, "nqdeformtools", base, register_base, interactor, register_interactor,
                                  icon, help, texts, nullptr, creation, NqCLID_DEFORMATIONGROUP);
}

// The array is not const because register_row receives it as it stands. It is filled during static
// initialisation, when the plug-in is loaded and before NqLibraryInit can run. In each row the
// clid, the icon, the help path, the texts and the creation pointer must belong to the same tool;
// the three rows of a family agree in base tool and interactor and differ in the rest.
s3ctool::Tool tools[] = {
    row(NqCLID_MOVE1DDEFORMATIONTOOL, "nqmove1ddeformtool", NqCLID_MOVETOOL, NqRegisterMoveToolClass, NqCLID_IAMOVE,
        NqRegisterIaMoveClass, {"nqdeformtools/move1d", deformicons::move1d_raw_bits, 24, 24},
        "tools/deformation/Move1DTool",
        {"Tool", "Move1D", "Move with deformation as a function of projection to an axis", "Move 1D Deformation",
         "Move 1D Deformation"},
        &move1d),
    row(NqCLID_MOVE2DDEFORMATIONTOOL, "nqmove2ddeformtool", NqCLID_MOVETOOL, NqRegisterMoveToolClass, NqCLID_IAMOVE,
        NqRegisterIaMoveClass, {"nqdeformtools/move2d", deformicons::move2d_raw_bits, 24, 24},
        "tools/deformation/Move2DTool",
        {"Tool", "Move2D", "Move with deformation as a function of distance to an axis", "Move 2D Deformation",
         "Move 2D Deformation"},
        &move2d),
    row(NqCLID_MOVE3DDEFORMATIONTOOL, "nqmove3ddeformtool", NqCLID_MOVETOOL, NqRegisterMoveToolClass, NqCLID_IAMOVE,
        NqRegisterIaMoveClass, {"nqdeformtools/move3d", deformicons::move3d_raw_bits, 24, 24},
        "tools/deformation/Move3DTool",
        {"Tool", "Move3D", "Move with deformation as a function of distance to a point", "Move 3D Deformation",
         "Move 3D Deformation"},
        &move3d),
    row(NqCLID_SCALE1DDEFORMATIONTOOL, "nqscale1ddeformtool", NqCLID_SCALETOOL, NqRegisterScaleToolClass,
        NqCLID_IASCALE, NqRegisterIaScaleClass, {"nqdeformtools/scale1d", deformicons::scale1d_raw_bits, 24, 24},
        "tools/deformation/Scale1DTool",
        {"Tool", "Scale1D", "Scale with deformation as a function of projection to an axis", "Scale 1D Deformation",
         "Scale 1D Deformation"},
        &scale1d),
    row(NqCLID_SCALE2DDEFORMATIONTOOL, "nqscale2ddeformtool", NqCLID_SCALETOOL, NqRegisterScaleToolClass,
        NqCLID_IASCALE, NqRegisterIaScaleClass, {"nqdeformtools/scale2d", deformicons::scale2d_raw_bits, 24, 24},
        "tools/deformation/Scale2DTool",
        {"Tool", "Scale2D", "Scale with deformation as a function of distance to an axis", "Scale 2D Deformation",
         "Scale 2D Deformation"},
        &scale2d),
    row(NqCLID_SCALE3DDEFORMATIONTOOL, "nqscale3ddeformtool", NqCLID_SCALETOOL, NqRegisterScaleToolClass,
        NqCLID_IASCALE, NqRegisterIaScaleClass, {"nqdeformtools/scale3d", deformicons::scale3d_raw_bits, 24, 24},
        "tools/deformation/Scale3DTool",
        {"Tool", "Scale3D", "Scale with deformation as a function of distance to a point", "Scale 3D Deformation",
         "Scale 3D Deformation"},
        &scale3d),
    row(NqCLID_ROTATE1DDEFORMATIONTOOL, "nqrotate1ddeformtool", NqCLID_ROTATETRANSFORMTOOL, NqRegisterRotateToolClass,
        NqCLID_IAROTATE, NqRegisterIaRotateClass, {"nqdeformtools/rotate1d", deformicons::rotate1d_raw_bits, 24, 24},
        "tools/deformation/Rotate1DTool",
        {"Tool", "Rot1D", "Rotate with deformation as a function of projection to an axis", "Rotate 1D Deformation",
         "Rotate 1D Deformation"},
        &rotate1d),
    row(NqCLID_ROTATE2DDEFORMATIONTOOL, "nqrotate2ddeformtool", NqCLID_ROTATETRANSFORMTOOL, NqRegisterRotateToolClass,
        NqCLID_IAROTATE, NqRegisterIaRotateClass, {"nqdeformtools/rotate2d", deformicons::rotate2d_raw_bits, 24, 24},
        "tools/deformation/Rotate2DTool",
        {"Tool", "Rot2D", "Rotate with deformation as a function of distance to an axis", "Rotate 2D Deformation",
         "Rotate 2D Deformation"},
        &rotate2d),
    row(NqCLID_ROTATE3DDEFORMATIONTOOL, "nqrotate3ddeformtool", NqCLID_ROTATETRANSFORMTOOL, NqRegisterRotateToolClass,
        NqCLID_IAROTATE, NqRegisterIaRotateClass, {"nqdeformtools/rotate3d", deformicons::rotate3d_raw_bits, 24, 24},
        "tools/deformation/Rotate3DTool",
        {"Tool", "Rot3D", "Rotate with deformation as a function of distance to a point", "Rotate 3D Deformation",
         "Rotate 3D Deformation"},
        &rotate3d),
};
// Taken from the array itself, so a new row is counted without further edits. With the rows above
// it is 9: the size of the whole array divided by the size of one element.
constexpr int COUNT = (int)(sizeof tools / sizeof tools[0]);

} // namespace

// NqLibraryInit reaches this function through the move family's registrations array and calls it
// before the 2D and 3D ones. It does so only if the plain move tool's class is found, and after
// giving that class its no-deformation-controls attribute.
int NqRegisterMove1DDeformationToolClass(NqAPP *app)
{
    // The whole table and its length go in together with a class id instead of a row position, so
    // this function does not depend on the order of the rows. The id must be one that a row passes
    // as clid.
    return s3ctool::register_row(app, tools, COUNT, NqCLID_MOVE1DDEFORMATIONTOOL);
}
int NqRegisterMove2DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_MOVE2DDEFORMATIONTOOL);
}
int NqRegisterMove3DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_MOVE3DDEFORMATIONTOOL);
}
// First of the scale family, which NqLibraryInit handles after the move family. If the plain move
// tool is missing but the plain scale tool exists, the group is installed just before this call.
int NqRegisterScale1DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_SCALE1DDEFORMATIONTOOL);
}
int NqRegisterScale2DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_SCALE2DDEFORMATIONTOOL);
}
int NqRegisterScale3DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_SCALE3DDEFORMATIONTOOL);
}
// First of the rotate family, the last one handled. It depends on the plain rotate tool alone, so
// these three tools can be registered even when the move and scale families were skipped.
int NqRegisterRotate1DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ROTATE1DDEFORMATIONTOOL);
}
int NqRegisterRotate2DDeformationToolClass(NqAPP *app)
{
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ROTATE2DDEFORMATIONTOOL);
}
int NqRegisterRotate3DDeformationToolClass(NqAPP *app)
{
    // The last registration of a full run, which makes nine in all: three families with three
    // tools each. Whether a family takes part is decided in NqLibraryInit, not here.
    return s3ctool::register_row(app, tools, COUNT, NqCLID_ROTATE3DDEFORMATIONTOOL);
}
