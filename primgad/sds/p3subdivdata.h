// What the subdivision-surface property page (p3subdiv.cpp, a page of the page scheme), the
// handlers and refreshes of its point and edge fields (p3sdsfields.cpp) and the contents of its
// "Multi UV" and "Faces" frames (p3sdsfaces.h) share: the numbers of the catalogue texts, the
// page's boxes and fields, its own record and the state the class keeps for all its pages.
#ifndef NQ_PRIMGAD_SDS_P3SUBDIVDATA_H
#define NQ_PRIMGAD_SDS_P3SUBDIVDATA_H

#include "core/nqvector4.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqwin/nqmenu.h"
#include "oops/nqlists.h"
#include "oops/nqoops.h"
#include "p3pointwise.h"
#include "p3sdsfaces.h"
#include "primgad/p3page.h"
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

namespace p3sds {

// The page's boxes: its five frames that open and close, and the two rows of "Selected Points".
enum SubdivBox { B_POINTS, B_COUNTROW, B_WEIGHTROW, B_EDGES, B_RENDERING, B_MULTIUV, B_FACES, B_BOXCOUNT };

// The page's fields, in creation order.
enum SubdivField {
    F_POINTCOUNT,
    F_SELECTED,
    F_POSITION,
    F_WEIGHT,
    F_RATIONAL,
    F_VERTEXSHARPNESS,
    F_SELECTRESOLUTION,
    F_EDGESHARPNESS,
    F_EDGEROUNDING,
    F_TYPE,
    F_QUALITY,
    F_PHONGSHADED,
    F_INTERPBOUND,
    F_MINOUTLINES,
    F_DISPLACEMENT,
    F_FIELDCOUNT
};

// What a page keeps besides the scheme's record (p3page::own_of). The contents of "Multi UV" and
// "Faces" (with their lists and the face-material pop-up menu) exist only once their frame was
// opened.
struct SubdivOwn {
    bool ready;        // set up: DELETE gives back what the creation took
    int setpoint;      // index of the selected point at the last refresh, -1 before
    NqVECTOR4 setfrom; // the selected point at the last refresh
    NqOBJ *channels, *materials, *unitconverter;
    // The attribute table ("Attribute", "Clear", the three "Value" fields and their packers).
    p3::PointwiseTable<P3SUBDIV_TAGS> pw;
    // The point-wise frame and the two frames' handlers keep the bracket flag as a byte: they are
    // handed a copy of the page's one flag (Data::undo_active) and it is taken back after them.
    NqUBYTE bracket;
    UVFrame uv;       // "Multi UV": its packer, widgets and the UV channel list
    FacesFrame faces; // "Faces": its packer, widgets, face-material list and pop-up menu
};

inline SubdivOwn *own_of(p3page::Data *d) { return p3page::own_of<SubdivOwn>(d); }

} // namespace p3sds

// The state of the class, one copy per process.
struct p3subdiv_state {
    NqINT selectedpoints_open = 1, selectededges_open = 1, rendering_open = 1, multiuv_open = 0, faces_open = 0;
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

// Sends the page's layer LOCKSHARED, locks its select list shared, runs the whole refresh of
// the page on it and releases both; nothing without a layer.
void p3subdiv_refresh_locked(NqOBJ *gadget, p3page::Data *d);

// The handlers and refreshes of the point and edge fields (p3sdsfields.cpp).
namespace p3sds {
// The scheme of the attribute table, with the subdivision surface's point-wise methods.
extern const p3::PointwiseScheme POINTWISE;
// The point-wise scheme of a page of a subdivision surface (or of its UV set) whose own seven
// point-wise methods are numbered on from `first`: add a tag's entry, add a user tag's entry, the
// "Attribute" choice, "Clear" and the float, colour and vector "Value" fields.
constexpr p3::PointwiseScheme surface_pointwise(NqINT first)
{
    return {first + 2,
            first + 3,
            first + 4,
            first + 5,
            first + 6,
            first,
            first + 1,
            NqSUBDIVM_SETPOINTWISEVALUE,
            NqSUBDIVM_GETPOINTWISEVALUE,
            NqSUBDIVM_ADDPOINTWISEATTRIBUTE,
            NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE,
            NqSUBDIVA_PointwiseID,
            NqSUBDIVA_PointwiseChannel,
            NqSUBDIVA_PointwiseType,
            NqSUBDIVA_PointwiseName,
            "NqAddPointwiseChannel",
            {NqSUBDIVA_PointCount, 0, 0},
            NqSUBDIVA_ChannelList};
}
// The page's handler of its Route::HANDLER fields.
void *fields_write(const p3page::Page &p, NqCLASS *cl, NqOBJ *gadget, p3page::Data *d, const p3page::Field &f, void *p1,
                   void *p3);
// The refreshes of "Rational", "Weight", "Vertex Sharpness", "Edge Sharpness" and "Edge
// Rounding", in that order, on `sellist` (which may be NULL).
void fields_refresh(p3page::Data *d, NqOBJ *sellist);
// Whether field `field` ("Quality", "Phong Shaded" or "Max. Displacement") is enabled for the
// subdivision type `type`; any other field is.
bool type_enables(int field, NqINT type);
// The subdivision type the type gadget shows.
NqINT shown_type(const p3page::Data *d);
// The subdivision type a refresh of `list` shows: the first selected object's (the type gadget's
// while there is no list).
NqINT refreshed_type(const p3page::Data *d, NqOBJ *list);
// The enabling rule of field FIELD: by the type the refresh shows (the choices are refreshed
// after the values).
template <int FIELD>
bool enabled_for_type(const p3page::Page &, const p3page::Data *d, NqOBJ *list)
{
    return type_enables(FIELD, refreshed_type(d, list));
}
// The extension method "NqAddPointwiseChannel" of the primitive layer.
void *add_pointwise_channel(NqOBJ *layer, void *p1, void *p2, void *p3);
} // namespace p3sds

#endif
