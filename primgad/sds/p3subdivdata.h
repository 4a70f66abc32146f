// What the subdivision-surface property gadget (p3subdiv.cpp), its point, edge and rendering
// fields (p3sdsfields.cpp) and the contents of its "Multi UV" and "Faces" frames (p3sdsfaces.h)
// share: the instance record of a gadget, the numbers of the catalogue texts and the state the
// class keeps for all its gadgets.
#ifndef NQ_PRIMGAD_SDS_P3SUBDIVDATA_H
#define NQ_PRIMGAD_SDS_P3SUBDIVDATA_H

#include "core/nqvector4.h"
#include "nqwin/nqmenu.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "p3pointwise.h"
#include "p3sdsfaces.h"
#include "sdsgad/p3subdiv.h"

// Numbers of the texts of the class's catalogue ("nqsdsgad", "p3subdiv").
enum p3subdiv_text {
    NqSDIVSS_SelectResolutionPoint,
    NqSDIVSS_SelectResolutionEdge,
    NqSDIVSS_SelectResolutionFace,
    NqSDIVSS_Faces,
    NqSDIVSS_Points,
    NqSDIVSS_Selected,
    NqSDIVSS_Position,
    NqSDIVSS_SelectResolution,
    NqSDIVSS_Quality,
    NqSDIVSS_QualityTip,
    NqSDIVSS_UV,
    NqSDIVSS_UVTip,
    NqSDIVSS_SelectPoints,
    NqSDIVSS_SelectEdges,
    NqSDIVSS_SelectFaces,
    NqSDIVSS_SelectResolutionTip,
    NqSDIVSS_Channel,
    NqSDIVSS_ChannelTip,
    NqSDIVSS_AddChannel,
    NqSDIVSS_AddChannelTip,
    NqSDIVSS_AddDefaultChannel,
    NqSDIVSS_AddDefaultChannelTip,
    NqSDIVSS_DelChannel,
    NqSDIVSS_DelChannelTip,
    NqSDIVSS_Channels,
    NqSDIVSS_ChannelsTip,
    NqSDIVSS_WrapU,
    NqSDIVSS_WrapUTip,
    NqSDIVSS_WrapV,
    NqSDIVSS_WrapVTip,
    NqSDIVSS_WrapMin,
    NqSDIVSS_WrapMinTip,
    NqSDIVSS_WrapMax,
    NqSDIVSS_WrapMaxTip,
    NqSDIVSS_SelectedPoints,
    NqSDIVSS_SelectedPointsTip,
    NqSDIVSS_SelectedEdges,
    NqSDIVSS_SelectedEdgesTip,
    NqSDIVSS_Rendering,
    NqSDIVSS_MultiUV,
    NqSDIVSS_FacesFrame,
    NqSDIVSS_Attribute,
    NqSDIVSS_AttributeTip,
    NqSDIVSS_ClearAttribute,
    NqSDIVSS_ClearAttributeTip,
    NqSDIVSS_Float,
    NqSDIVSS_FloatTip,
    NqSDIVSS_Color,
    NqSDIVSS_ColorTip,
    NqSDIVSS_Vector,
    NqSDIVSS_VectorTip,
    NqSDIVSS_Rational,
    NqSDIVSS_RationalTip,
    NqSDIVSS_Weight,
    NqSDIVSS_WeightTip,
    NqSDIVSS_InterpolateBoundary,
    NqSDIVSS_InterpolateBoundaryTip,
    NqSDIVSS_VertexSharpness,
    NqSDIVSS_VertexSharpnessTip,
    NqSDIVSS_EdgeSharpness,
    NqSDIVSS_EdgeSharpnessTip,
    NqSDIVSS_Rounded,
    NqSDIVSS_SemiSharp,
    NqSDIVSS_Sharp,
    NqSDIVSS_Free,
    NqSDIVSS_EdgeRounding,
    NqSDIVSS_EdgeRoundingTip,
    NqSDIVSS_SelectedFace,
    NqSDIVSS_FaceMaterial,
    NqSDIVSS_Detach,
    NqSDIVSS_FaceUV,
    NqSDIVSS_FaceUVTip,
    NqSDIVSS_SelectFaceVertices,
    NqSDIVSS_SelectFaceVerticesTip,
    NqSDIVSS_VertexUVsInFaceMode,
    NqSDIVSS_VertexUVsInFaceModeTip,
    NqSDIVSS_SelectedFacesOnly,
    NqSDIVSS_SelectedFacesOnlyTip,
    NqSDIVSS_Displacement,
    NqSDIVSS_DisplacementTip,
    NqSDIVSS_PhongShaded,
    NqSDIVSS_PhongShadedTip,
    NqS_FaceTexture,
    NqS_FaceTextureTip,
    NqS_FaceTexturePrompt,
    NqS_AttachFaceTexture,
    NqS_AttachFaceTextureTip,
    NqS_FaceId,
    NqS_FaceIdTip,
    NqS_SelectedId,
    NqSDIVSS_MinimizedOutlines,
    NqSDIVSS_MinimizedOutlinesTip,
    NqSDIVSS_COUNT // 92
};

// The help path every widget of the gadget carries.
#define P3SUBDIV_HELP "models/geometrics/primitives/sdsobject"

// The attribute table holds at most P3SUBDIV_TAGS - 1 entries (one slot ends the label list).
#define P3SUBDIV_TAGS 500

// One gadget. Every widget field is NULL until the widget exists; the contents of "Multi UV" and
// "Faces" (with their lists and the face-material pop-up menu) live in `uv` and `faces` and exist
// only once their frame was opened.
struct nqidata {
    int setpoint; // index of the selected point at the last refresh, -1 before
    NqOBJ *pack_main;
    NqOBJ *gad_pointcount, *gad_selected, *gad_type, *gad_position, *gad_selectresolution;
    NqOBJ *gad_quality, *gad_disp;
    NqOBJ *window, *model;
    NqVECTOR4 setfrom; // the selected point at the last refresh
    NqOBJ *channels, *materials;
    int selectedpoints_open, selectededges_open, rendering_open, multiuv_open, faces_open;
    NqOBJ *selectedpoints_frame, *selectededges_frame, *rendering_frame, *multiuv_frame, *faces_frame;
    NqOBJ *selectedpoints_pack, *selectededges_pack, *rendering_pack;
    NqOBJ *multiuv_outer_pack, *faces_outer_pack;
    // The attribute table ("Attribute", "Clear", the three "Value" fields and their packers).
    p3::PointwiseTable<P3SUBDIV_TAGS> pw;
    NqOBJ *gad_rational, *gad_weight, *gad_interpbound, *gad_vertexsharpness, *gad_edgerounding, *gad_edgesharpness;
    p3sds::UVFrame uv;       // "Multi UV": its packer, widgets and the UV channel list
    NqUBYTE undo_active;     // 1 while an undo bracket this gadget opened is open
    p3sds::FacesFrame faces; // "Faces": its packer, widgets, face-material list and pop-up menu
    int selectedfaces_only;
    NqOBJ *unitconverter;
    NqOBJ *gad_phongshaded, *gad_minoutl;
};

// The state of the class, one copy per process.
struct p3subdiv_state {
    int selectedpoints_open = 1, selectededges_open = 1, rendering_open = 1, multiuv_open = 0, faces_open = 0;
    int selectedfaces_only = 0;
    NqOBJ *cursor_above = nullptr, *cursor_below = nullptr;              // drop cursors, one reference per gadget
    NqOBJ *iconholder_material = nullptr, *iconholder_texture = nullptr; // one reference each, or NULL
    char directory[256] = "textures";                                    // the face-texture browse field's
    char pattern[256] = "*";
    NqCLID phases[1] = {0}; // no channel phase classes for the channel chooser
};
extern p3subdiv_state p3subdiv_class;

// The text `entry` of the class's catalogue (the default text while the catalogue is closed: "").
const char *p3subdiv_text(int entry);

// The application the class was registered with.
NqAPP *p3subdiv_app();

// Sends the gadget's layer LOCKSHARED, locks its select list shared, runs the whole refresh of
// the gadget on it and releases both; nothing without a layer.
void p3subdiv_refresh_locked(NqOBJ *gadget, nqidata *d);

// The point, edge and rendering fields (p3sdsfields.cpp).
namespace p3sds {
// The scheme of the attribute table, with the subdivision surface's point-wise methods.
extern const p3::PointwiseScheme POINTWISE;
// Handles one of the fields' methods (`*handled` set); false for any other.
void *fields_dispatch(NqOBJ *gadget, nqidata *d, int method, void *p1, void *p2, void *p3, bool *handled);
// The refresh functions of "Rational", "Weight", "Vertex Sharpness", "Edge Sharpness" and
// "Edge Rounding", in that order, on `sellist` (which may be NULL).
void fields_refresh(nqidata *d, NqOBJ *sellist);
// Enables "Max. Displacement", "Quality" and "Phong Shaded" for the subdivision type `type`.
void enable_for_type(nqidata *d, NqINT type);
// The extension method "NqAddPointwiseChannel" of the primitive layer.
void *add_pointwise_channel(NqOBJ *layer, void *p1, void *p2, void *p3);
} // namespace p3sds

#endif
