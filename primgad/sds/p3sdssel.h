// What both subdivision pages (the surface's and the UV set's) read of a selection of surfaces
// (the selected vertices and edges, the common weight, sharpness and rounding) and how they
// record an edit of the selected surfaces so that it replays.
#ifndef NQ_PRIMGAD_SDS_P3SDSSEL_H
#define NQ_PRIMGAD_SDS_P3SDSSEL_H

#include <initializer_list>
#include <vector>

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

// The catalogue entries both pages have, in the order each page's catalogue holds them (`T` is
// the page's entry of key and text):
//   P3SDS_RESOLUTION_TEXTS: the selection resolutions and the frame of the points;
//   P3SDS_SELECT_TEXTS: the selectors of points, edges and faces;
//   P3SDS_SECTION_TEXTS: the sections of the selected points and edges and the rendering;
//   P3SDS_PROPERTY_TEXTS: the surface property fields;
//   P3SDS_SHARPNESS_TEXTS: the weight, boundary, sharpness and rounding fields.
// clang-format off
#define P3SDS_RESOLUTION_TEXTS \
    T("SelectResolutionPoint", "Point"), \
    T("SelectResolutionEdge", "Edge"), \
    T("SelectResolutionFace", "Face"), \
    T("Faces", "Faces"), \
    T("Points", "Points"), \
    T("Selected", "Selected"), \
    T("Position", "Position"), \
    T("SelectResolution", "Select")
#define P3SDS_SELECT_TEXTS \
    T("SelectPoints", "Select point"), \
    T("SelectEdges", "Select edges"), \
    T("SelectFaces", "Select faces"), \
    T("SelectResolutionTip", "Select points/edges/faces")
#define P3SDS_SECTION_TEXTS \
    T("SelectedPoints", "Selected Points"), \
    T("SelectedPointsTip", "This section shows attributes of selected points"), \
    T("SelectedEdges", "Selected Edges"), \
    T("SelectedEdgesTip", "This section shows attributes of selected edges"), \
    T("Rendering", "Rendering")
#define P3SDS_PROPERTY_TEXTS \
    T("Attribute", "Attribute"), \
    T("AttributeTip", "Specify surface property to be set"), \
    T("ClearAttribute", "Clear"), \
    T("ClearAttributeTip", "Clear selected surface property"), \
    T("Float", "Value"), \
    T("FloatTip", "Float"), \
    T("Color", "Value"), \
    T("ColorTip", "Color"), \
    T("Vector", "Value"), \
    T("VectorTip", "Vector")
#define P3SDS_SHARPNESS_TEXTS \
    T("Weight", "Weight"), \
    T("WeightTip", "Weight"), \
    T("InterpolateBoundary", "Interpolate Boundary"), \
    T("InterpolateBoundaryTip", "Set maximum crease value for boundary edges"), \
    T("VertexSharpness", "Vertex Sharpness"), \
    T("VertexSharpnessTip", "Sharpness of the selected vertices"), \
    T("EdgeSharpness", "Edge Sharpness"), \
    T("EdgeSharpnessTip", "Sharpness of the selected edges"), \
    T("Rounded", "Rounded"), \
    T("SemiSharp", "SemiSharp"), \
    T("Sharp", "Sharp"), \
    T("Free", "Free"), \
    T("EdgeRounding", "Edge Rounding"), \
    T("EdgeRoundingTip", "Rounding of the selected edges")
// clang-format on

namespace p3sds {

// The objects of the select list `sellist` (the caller holds its shared lock); none for NULL.
std::vector<NqOBJ *> selected_objects(NqOBJ *sellist);

// The selected vertices of `o` (one byte per point).
std::vector<NqINT> selected_vertices(NqOBJ *o);

// The edge numbers of `o`'s selection: its selected edges in edge resolution, every corner
// number of its selected faces in face resolution (numbered face after face); none in point
// resolution (`*points` set then).
std::vector<NqINT> selected_edges(NqOBJ *o, bool *points);

// Shows `value` under widget tag `tag` with the disabled and conflict marks; nothing for NULL.
void show_state(NqOBJ *w, NqINT tag, void *value, int conflict, int disabled);

// The common value of the selected surfaces `sel` (their select lists held shared): `value` the
// value read (0 when none was), `conflict` set when the values differ or nothing could be read,
// `disabled` when there was nothing to read, `read` when a value was read.
template <typename T>
struct Common {
    T value = 0;
    int conflict = 0;
    int disabled = 1;
    bool read = false;
};

// The weight of the selected vertices (point-wise attribute 0); a failed read is a conflict.
// Its `disabled` is left to the page.
Common<NqFLOAT> common_weight(const std::vector<NqOBJ *> &sel);
// The sharpness of the selected vertices; a failed read shows 0 without a conflict.
Common<NqINT> common_vertex_sharpness(const std::vector<NqOBJ *> &sel);
// The sharpness of the selected edges.
Common<NqINT> common_edge_sharpness(const std::vector<NqOBJ *> &sel);
// The rounding of the selected edges: disabled when one of them is not free or an object is in
// point resolution.
Common<NqFLOAT> common_rounding(const std::vector<NqOBJ *> &sel);

// One parameter of a recorded PERFORMONSELECTED.
struct Param {
    NqINT tag;
    void *value;
    NqINT type;
};

// The layer's PERFORMONSELECTED of object method `method` with `params`, recorded by the macro
// object of `app` between the lock and the release on "NqCurrentPrims".
void record_perform(NqAPP *app, NqOBJ *model, NqINT method, std::initializer_list<Param> params);

} // namespace p3sds

#endif
