// The subdivision-surface property gadget "p3subdiv": registration, construction of its five
// collapsible frames, attribute setting, deletion, the frames' open/close logic, the refresh and
// the dispatcher. The fields of the first three frames are handled in p3sdsfields.cpp, the
// contents of "Multi UV" and "Faces" in p3sdsuvch.cpp and p3sdsfaces.cpp.
#include "sdsgad/p3subdiv.h"

#include <string.h>

#include <initializer_list>

#include "nqgad/nqmxsuper.h"
#include "nqgad/nqprpgad.h"
#include "nqgad/nqsdstypegad.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqsdsface.h"
#include "nqobj/nqsubdiv.h"
#include "nqshade/nqmapsource.h"
#include "nqshade/nquserimage.h"
#include "nqsystem/nqcursor.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "p3sdsuvset.h"
#include "p3subdivdata.h"
#include "p3util.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

p3subdiv_state p3subdiv_class;

namespace {

#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
NqLOCALE locale[NqSDIVSS_COUNT] = {
    T("SelectResolutionPoint", "Point"),
    T("SelectResolutionEdge", "Edge"),
    T("SelectResolutionFace", "Face"),
    T("Faces", "Faces"),
    T("Points", "Points"),
    T("Selected", "Selected"),
    T("Position", "Position"),
    T("SelectResolution", "Select"),
    T("Quality", "Quality"),
    T("QualityTip", "Rendering quality, the higher the value, the smoother the surface"),
    T("UV", "UV"),
    T("UVTip", "UV value for the selected vertices"),
    T("SelectPoints", "Select point"),
    T("SelectEdges", "Select edges"),
    T("SelectFaces", "Select faces"),
    T("SelectResolutionTip", "Select points/edges/faces"),
    T("Channel", "Channel"),
    T("ChannelTip", "Select channel to be added"),
    T("AddChannel", "Add"),
    T("AddChannelTip", "Use the selected channel to define 'UV' space"),
    T("AddDefaultChannel", "Add Default"),
    T("AddDefaultChannelTip", "Adds default 'UV' space 'UV Coord'"),
    T("DelChannel", "Del"),
    T("DelChannelTip", "Remove the selected channel"),
    T("Channels", ""),
    T("ChannelsTip", "UV Channels that exist in the object"),
    T("WrapU", "Wrap U"),
    T("WrapUTip", "Interpolate U to nearest modulo at below defined boundaries"),
    T("WrapV", "Wrap V"),
    T("WrapVTip", "Interpolate V to nearest modulo at below defined boundaries"),
    T("WrapMin", "Start"),
    T("WrapMinTip", "Minimum boundary for modulo wrapping"),
    T("WrapMax", "End"),
    T("WrapMaxTip", "Maximum boundary for modulo wrapping"),
    T("SelectedPoints", "Selected Points"),
    T("SelectedPointsTip", "This section shows attributes of selected points"),
    T("SelectedEdges", "Selected Edges"),
    T("SelectedEdgesTip", "This section shows attributes of selected edges"),
    T("Rendering", "Rendering"),
    T("MultiUV", "Multi UV"),
    T("Faces", "Faces"),
    T("Attribute", "Attribute"),
    T("AttributeTip", "Specify surface property to be set"),
    T("ClearAttribute", "Clear"),
    T("ClearAttributeTip", "Clear selected surface property"),
    T("Float", "Value"),
    T("FloatTip", "Float"),
    T("Color", "Value"),
    T("ColorTip", "Color"),
    T("Vector", "Value"),
    T("VectorTip", "Vector"),
    T("Rational", "Rational"),
    T("RationalTip", "Enables additional weight control for vertices"),
    T("Weight", "Weight"),
    T("WeightTip", "Weight"),
    T("InterpolateBoundary", "Interpolate Boundary"),
    T("InterpolateBoundaryTip", "Set maximum crease value for boundary edges"),
    T("VertexSharpness", "Vertex Sharpness"),
    T("VertexSharpnessTip", "Sharpness of the selected vertices"),
    T("EdgeSharpness", "Edge Sharpness"),
    T("EdgeSharpnessTip", "Sharpness of the selected edges"),
    T("Rounded", "Rounded"),
    T("SemiSharp", "SemiSharp"),
    T("Sharp", "Sharp"),
    T("Free", "Free"),
    T("EdgeRounding", "Edge Rounding"),
    T("EdgeRoundingTip", "Rounding of the selected edges"),
    T("SelectedFace", "Selected"),
    T("FaceMaterial", "Material"),
    T("Detach", "Detach"),
    T("FaceUV", "UV"),
    T("FaceUVTip", "UV value for the selected face material points"),
    T("SelectFaceVertices", "Select UV vertices"),
    T("SelectFaceVerticesTip",
      "If checked face vertices can be selected on UV editors, otherwise faces can be selected"),
    T("VertexUVsInFaceMode", "Vertex UVs in face mode"),
    T("VertexUVsInFaceModeTip", "If checked, vertice UVs can be edited on UV editors also in the face mode"),
    T("SelectedFacesOnly", "Show materials of selected faces only"),
    T("SelectedFacesOnlyTip", "If checked, only those face materials are listed that appear in the selected faces"),
    T("Displacement", "Max. Displacement"),
    T("DisplacementTip", "If greater than 0, surface geometry shaders displace surface in rendering"),
    T("PhongShaded", "Phong Shaded"),
    T("PhongShadedTip", "If checked, polygonal object is rendered as Phong shaded"),
    T("FaceTexture", "Texture"),
    T("FaceTextureTip", "Face Texture"),
    T("FaceTexturePrompt", "Select image for face texture"),
    T("AttachFaceTexture", "Attach"),
    T("AttachFaceTextureTip", "Attach face texture to selected faces"),
    T("FaceId", "Id"),
    T("FaceIdTip", "Unique face identifier"),
    T("SelectedId", "Index of the selected point"),
    T("MinimizedOutlines", "Minimal Outlines"),
    T("MinimizedOutlinesTip", "If checked, outline rendering density matches the control cage"),
};
#undef T

NqCLASSREG subdiv_reg;

p3::Labels<3> selectresolution_labels = {
    {NqSDIVSS_SelectResolutionPoint, NqSDIVSS_SelectResolutionEdge, NqSDIVSS_SelectResolutionFace}, {}};
p3::Labels<3> selectresolution_tooltips = {{NqSDIVSS_SelectPoints, NqSDIVSS_SelectEdges, NqSDIVSS_SelectFaces}, {}};
p3::Labels<3> vertexsharpness_labels = {{NqSDIVSS_Rounded, NqSDIVSS_SemiSharp, NqSDIVSS_Sharp}, {}};
p3::Labels<4> edgesharpness_labels = {{NqSDIVSS_Rounded, NqSDIVSS_SemiSharp, NqSDIVSS_Sharp, NqSDIVSS_Free}, {}};

// The three 24 by 24 images (depth 8) of the point/edge/face switch: a dot, a line, a square.
struct ResolutionIcons {
    NqUBYTE pixels[3][24 * 24];
    void *list[4];
    ResolutionIcons()
    {
        memset(pixels, 0, sizeof pixels);
        for (int y = 0; y < 24; y++)
            for (int x = 0; x < 24; x++) {
                if (x >= 10 && x < 14 && y >= 10 && y < 14) pixels[0][y * 24 + x] = 1;
                if (x == y) pixels[1][y * 24 + x] = 1;
                if (x >= 4 && x < 20 && y >= 4 && y < 20) pixels[2][y * 24 + x] = 1;
            }
        for (int i = 0; i < 3; i++) list[i] = pixels[i];
        list[3] = nullptr;
    }
};
ResolutionIcons resolution_icons;

// The public class attributes: the frames' open states and "selected faces only".
NqTAGNAME class_attr_names[] = {
    {(char *)"SelectedPointsOpen", NqSUBDIVGDCA_SelectedPointsFrameOpen, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL,
     NULL, 0, 0, 0, 0, 0},
    {(char *)"SelectedEdgesOpen", NqSUBDIVGDCA_SelectedEdgesFrameOpen, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL,
     NULL, 0, 0, 0, 0, 0},
    {(char *)"RenderingOpen", NqSUBDIVGDCA_RenderingFrameOpen, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL, NULL, 0, 0,
     0, 0, 0},
    {(char *)"MultiUVOpen", NqSUBDIVGDCA_MultiUVFrameOpen, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL, NULL, 0, 0, 0,
     0, 0},
    {(char *)"FacesOpen", NqSUBDIVGDCA_FacesFrameOpen, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL, NULL, 0, 0, 0, 0,
     0},
    {(char *)"SelectedFacesOnly", NqSUBDIVGDCA_SelectedFacesOnly, NqTID_BOOLEAN, 0, 0, 0, 0, NqTNS_NONE, NULL, NULL, 0,
     0, 0, 0, 0},
    NqTAGNAME{},
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

// The frames' class-wide open states, what every gadget made from then on opens with.
const p3page::Fold folds[] = {
    {0, 0, NqSUBDIVGDCA_SelectedPointsFrameOpen, NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED,
     &p3subdiv_class.selectedpoints_open},
    {0, 0, NqSUBDIVGDCA_SelectedEdgesFrameOpen, NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED,
     &p3subdiv_class.selectededges_open},
    {0, 0, NqSUBDIVGDCA_RenderingFrameOpen, NqSUBDIVGDM_RENDERINGFRAMECHANGED, &p3subdiv_class.rendering_open},
    {0, 0, NqSUBDIVGDCA_MultiUVFrameOpen, NqSUBDIVGDM_MULTIUVFRAMECHANGED, &p3subdiv_class.multiuv_open},
    {0, 0, NqSUBDIVGDCA_FacesFrameOpen, NqSUBDIVGDM_FACESFRAMECHANGED, &p3subdiv_class.faces_open},
};

void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (p3page::fold_attr(folds, p3page::countof(folds), method, t)) continue;
        if (t->ident == NqSUBDIVGDCA_SelectedFacesOnly) {
            if (method == NqRM_SETCLATTR)
                p3subdiv_class.selectedfaces_only = NqWordToInt(t->value) ? 1 : 0;
            else if (t->value)
                *(NqBOOL *)t->value = (NqBOOL)p3subdiv_class.selectedfaces_only;
            continue;
        }
        NqTAG one[2] = {{t->ident, t->value}, {NqTAG_END, NULL}};
        if (NqDoSuperA3(cl, obj, method, NULL, NULL, one)) result = t;
    }
    return result;
}

void map(NqOBJ *widget, NqOBJ *gadget, int method)
{
    if (widget && method)
        NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

NqOBJ *make_packer(int orientation, NqOBJ *frame = nullptr)
{
    return frame ? (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqGMA_Frame,
                                           frame, NqTAG_END)
                 : (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(orientation), NqTAG_END);
}

// Inserts `slave` into `container` (aligned unless `aligned` is false, with `flags`); a slave
// the container refuses is deleted. False then.
bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags, bool aligned = true)
{
    if (!slave) return false;
    bool ok;
    if (aligned)
        ok = p3::insert_aligned(container, slave, flags);
    else
        ok = container && (flags ? NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags,
                                             NqIntToWord(flags), NqTAG_END)
                                 : NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqTAG_END)) != nullptr;
    if (!ok) NqObjectDelete(slave);
    return ok;
}

// A horizontal row inserted aligned into `container`; NULL when it cannot be made.
NqOBJ *make_row(NqOBJ *container)
{
    NqOBJ *row = make_packer(NqPAOF_HORIZONTAL);
    return insert(container, row, 0) ? row : nullptr;
}

// One widget of a frame: made with the frame as its window, inserted into `container` and
// mapped. NULL (nothing left behind) when it cannot be made or inserted.
struct Field {
    NqCLID clid;
    int label, tip; // catalogue entries; -1: none
    int method;     // 0: not mapped
    NqINT flags;    // pack flags
    bool aligned;
    NqTAG *extra;
};

NqOBJ *make_field(NqOBJ *gadget, NqOBJ *frame, NqOBJ *container, const Field &f)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *w = (NqOBJ *)NqObjectCreate(
        f.clid, NqWGA_Parent, frame, NqGA_Text, f.label < 0 ? nullptr : p3subdiv_text(f.label), NqGA_ToolTip,
        f.tip < 0 ? nullptr : p3subdiv_text(f.tip), NqWGA_HelpURL, P3SUBDIV_HELP, NqTAG_MORE, f.extra ? f.extra : none);
    if (!insert(container, w, f.flags, f.aligned)) return nullptr;
    map(w, gadget, f.method);
    return w;
}

// A frame with its checkbox and the outer packer that lays it out, inserted into pack_main.
bool make_frame(NqOBJ *gadget, nqidata *d, int title, int tip, int open, int method, NqINT flags, NqOBJ *&frame,
                NqOBJ *&outer)
{
    frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, p3subdiv_text(title),
                                    NqFRA_HasCheckbox, NqIntToWord(1), NqFRA_Checked, NqIntToWord(open), NqWGA_HelpURL,
                                    P3SUBDIV_HELP, NqGA_ToolTip, tip < 0 ? nullptr : p3subdiv_text(tip), NqTAG_END);
    if (!frame) return false;
    map(frame, gadget, method);
    NqOBJ *packer = make_packer(NqPAOF_VERTICAL, frame);
    if (!insert(d->pack_main, packer, flags)) return false;
    outer = packer;
    return true;
}

// A first-three frame: its own packer inside the outer one.
bool make_plain_frame(NqOBJ *gadget, nqidata *d, int title, int tip, int open, int method, NqOBJ *&frame, NqOBJ *&pack)
{
    NqOBJ *outer = nullptr;
    if (!make_frame(gadget, d, title, tip, open, method, NqPAPF_FILLX | NqPAPF_FILLY, frame, outer)) return false;
    NqOBJ *inner = make_packer(NqPAOF_VERTICAL);
    if (!insert(outer, inner, NqPAPF_FILLX | NqPAPF_FILLY)) return false;
    pack = inner;
    return true;
}

bool build_selected_points(NqOBJ *o, nqidata *d)
{
    if (!make_plain_frame(o, d, NqSDIVSS_SelectedPoints, NqSDIVSS_SelectedPointsTip, d->selectedpoints_open,
                          NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED, d->selectedpoints_frame, d->selectedpoints_pack))
        return false;
    NqOBJ *f = d->selectedpoints_frame, *pack = d->selectedpoints_pack;
    NqTAG count_tags[] = {{NqGTA_Columns, NqIntToWord(5)},
                          {NqOGA_UseModuleWidth, NqIntToWord(1)},
                          {NqGTA_Border, NqIntToWord(1)},
                          {NqTAG_END, nullptr}};
    NqTAG position_tags[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG absolute_tags[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    NqTAG vertex_tags[] = {{NqMXILTGA_Labels, vertexsharpness_labels.slots}, {NqTAG_END, nullptr}};
    NqTAG select_tags[] = {{NqMXSPA_GadgetClass, NqIntToWord(NqCLID_MXBUTTON)},
                           {NqMXILTGA_Labels, selectresolution_labels.slots},
                           {NqMXILTGA_Icons, resolution_icons.list},
                           {NqMXILTGA_ToolTips, selectresolution_tooltips.slots},
                           {NqMXILTGA_IconWidth, NqIntToWord(24)},
                           {NqMXILTGA_IconHeight, NqIntToWord(24)},
                           {NqMXILTGA_IconDepth, NqIntToWord(8)},
                           {NqTAG_END, nullptr}};
    NqOBJ *row = make_row(pack);
    if (!row) return false;
    if (!(d->gad_pointcount = make_field(o, f, row, {NqCLID_TEXT, NqSDIVSS_Points, -1, 0, 0, true, count_tags})))
        return false;
    if (!(d->gad_selected =
              make_field(o, f, row, {NqCLID_INTEGER, NqSDIVSS_Selected, NqS_SelectedId, 0, 0, false, nullptr})))
        return false;
    if (!(d->gad_position =
              make_field(o, f, pack, {NqCLID_VECTORGADGET, NqSDIVSS_Position, -1, 0, 0, true, position_tags})))
        return false;
    if (!(row = make_row(pack))) return false;
    if (!(d->gad_weight = make_field(
              o, f, row, {NqCLID_FLOATGADGET, NqSDIVSS_Weight, NqSDIVSS_WeightTip, 0, 0, true, absolute_tags})))
        return false;
    if (!(d->gad_rational =
              make_field(o, f, row, {NqCLID_CHECKBOX, NqSDIVSS_Rational, NqSDIVSS_RationalTip, 0, 0, false, nullptr})))
        return false;
    const p3::PointwiseTexts texts = {p3subdiv_text(NqSDIVSS_Attribute),      p3subdiv_text(NqSDIVSS_AttributeTip),
                                      p3subdiv_text(NqSDIVSS_ClearAttribute), p3subdiv_text(NqSDIVSS_ClearAttributeTip),
                                      p3subdiv_text(NqSDIVSS_Float),          p3subdiv_text(NqSDIVSS_FloatTip),
                                      p3subdiv_text(NqSDIVSS_Color),          p3subdiv_text(NqSDIVSS_ColorTip),
                                      p3subdiv_text(NqSDIVSS_Vector),         p3subdiv_text(NqSDIVSS_VectorTip)};
    if (!p3::pointwise_build(p3sds::POINTWISE, d->pw, o, f, pack, false, P3SUBDIV_HELP, texts)) return false;
    if (!(d->gad_vertexsharpness = make_field(
              o, f, pack,
              {NqCLID_CYCLE, NqSDIVSS_VertexSharpness, NqSDIVSS_VertexSharpnessTip, 0, 0, true, vertex_tags})))
        return false;
    d->gad_selectresolution = make_field(
        o, f, pack,
        {NqCLID_MXSUPERGADGET, NqSDIVSS_SelectResolution, NqSDIVSS_SelectResolutionTip, 0, 0, true, select_tags});
    return d->gad_selectresolution != nullptr;
}

bool build_selected_edges(NqOBJ *o, nqidata *d)
{
    if (!make_plain_frame(o, d, NqSDIVSS_SelectedEdges, NqSDIVSS_SelectedEdgesTip, d->selectededges_open,
                          NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED, d->selectededges_frame, d->selectededges_pack))
        return false;
    NqOBJ *f = d->selectededges_frame, *pack = d->selectededges_pack;
    static NqFLOAT rounding_max = 0.025;
    NqTAG edge_tags[] = {{NqMXILTGA_Labels, edgesharpness_labels.slots}, {NqTAG_END, nullptr}};
    NqTAG rounding_tags[] = {
        {NqFLGA_Max, &rounding_max}, {NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    if (!(d->gad_edgesharpness = make_field(
              o, f, pack, {NqCLID_CYCLE, NqSDIVSS_EdgeSharpness, NqSDIVSS_EdgeSharpnessTip, 0, 0, true, edge_tags})))
        return false;
    d->gad_edgerounding = make_field(
        o, f, pack,
        {NqCLID_FLOATGADGET, NqSDIVSS_EdgeRounding, NqSDIVSS_EdgeRoundingTip, 0, NqPAPF_FILLX, true, rounding_tags});
    return d->gad_edgerounding != nullptr;
}

bool build_rendering(NqOBJ *o, nqidata *d)
{
    if (!make_plain_frame(o, d, NqSDIVSS_Rendering, -1, d->rendering_open, NqSUBDIVGDM_RENDERINGFRAMECHANGED,
                          d->rendering_frame, d->rendering_pack))
        return false;
    NqOBJ *f = d->rendering_frame, *pack = d->rendering_pack;
    NqTAG quality_tags[] = {{NqGSLA_Min, NqIntToWord(1)},
                            {NqGSLA_Max, NqIntToWord(3)},
                            {NqGA_ReportActive, NqIntToWord(1)},
                            {NqTAG_END, nullptr}};
    NqTAG disp_tags[] = {{NqFLGA_UnitConverter, d->unitconverter}, {NqTAG_END, nullptr}};
    if (!(d->gad_type = make_field(o, f, pack, {NqCLID_SDSTYPEGADGET, -1, -1, 0, 0, true, nullptr}))) return false;
    if (!(d->gad_quality = make_field(
              o, f, pack, {NqCLID_SLIDER, NqSDIVSS_Quality, NqSDIVSS_QualityTip, 0, NqPAPF_FILLX, true, quality_tags})))
        return false;
    if (!(d->gad_phongshaded = make_field(
              o, f, pack, {NqCLID_CHECKBOX, NqSDIVSS_PhongShaded, NqSDIVSS_PhongShadedTip, 0, 0, true, nullptr})))
        return false;
    if (!(d->gad_interpbound = make_field(
              o, f, pack,
              {NqCLID_CHECKBOX, NqSDIVSS_InterpolateBoundary, NqSDIVSS_InterpolateBoundaryTip, 0, 0, true, nullptr})))
        return false;
    if (!(d->gad_minoutl = make_field(
              o, f, pack,
              {NqCLID_CHECKBOX, NqSDIVSS_MinimizedOutlines, NqSDIVSS_MinimizedOutlinesTip, 0, 0, true, nullptr})))
        return false;
    d->gad_disp = make_field(
        o, f, pack,
        {NqCLID_FLOATGADGET, NqSDIVSS_Displacement, NqSDIVSS_DisplacementTip, 0, NqPAPF_FILLX, true, disp_tags});
    return d->gad_disp != nullptr;
}

// Maps the fields of the first three frames once they all exist.
void map_fields(NqOBJ *o, nqidata *d)
{
    const std::initializer_list<std::pair<NqOBJ *, int>> fields = {
        {d->gad_selected, NqSUBDIVGDM_SELECTPOINT},
        {d->gad_position, NqSUBDIVGDM_SETPOINT},
        {d->gad_weight, NqSUBDIVGDM_WEIGHT},
        {d->gad_rational, NqSUBDIVGDM_RATIONAL},
        {d->gad_vertexsharpness, NqSUBDIVGDM_VERTEXSHARPNESS},
        {d->gad_selectresolution, NqSUBDIVGDM_SELECTRESOLUTION},
        {d->gad_edgesharpness, NqSUBDIVGDM_EDGESHARPNESS},
        {d->gad_edgerounding, NqSUBDIVGDM_ROUNDING},
        {d->gad_type, NqSUBDIVGDM_TYPE},
        {d->gad_quality, NqSUBDIVGDM_QUALITY},
        {d->gad_phongshaded, NqSUBDIVGDM_PHONGSHADED},
        {d->gad_interpbound, NqSUBDIVGDM_INTERPBOUND},
        {d->gad_minoutl, NqSUBDIVGDM_MINIMIZEDOUTLINES},
        {d->gad_disp, NqSUBDIVGDM_DISPLACEMENT},
    };
    for (const auto &f : fields) map(f.first, o, f.second);
}

// What the frames' contents are told about the gadget.
p3sds::SdsFrameHost frame_host(NqOBJ *o, nqidata *d)
{
    const p3subdiv_state &s = p3subdiv_class;
    p3sds::SdsFrameHost h = {};
    h.app = p3subdiv_app();
    h.gadget = o;
    h.model = d->model;
    h.window = d->window;
    h.channels = d->channels;
    h.materials = d->materials;
    h.unitconverter = d->unitconverter;
    h.iconholder_material = s.iconholder_material;
    h.iconholder_texture = s.iconholder_texture;
    h.cursor_above = s.cursor_above;
    h.cursor_below = s.cursor_below;
    h.undo_active = &d->undo_active;
    h.table = {d->pw.tag_count, d->pw.tag_labels, d->pw.tag_channels, d->pw.tag_types, d->pw.tag_attribs};
    return h;
}

void stealth(NqOBJ *packer, int open)
{
    if (packer) NqSetAttrs(packer, NqGMA_Stealth, NqIntToWord(!open), NqTAG_END);
}

bool realized(NqOBJ *o)
{
    NqINT r = 0;
    NqGetAttrs(o, NqWGA_Realized, &r, NqTAG_END);
    return r != 0;
}

void realize_all(std::initializer_list<NqOBJ *> widgets)
{
    for (NqOBJ *w : widgets)
        if (w) NqSendMsgA3(w, NqWGM_REALIZE, NULL, NULL, NULL);
}

void update_multiuvframe(NqOBJ *o, nqidata *d)
{
    p3sds::UVFrame &uv = d->uv;
    if (d->multiuv_open && !uv.pack) {
        if (p3sds::uv_frame_build(uv, frame_host(o, d), d->multiuv_outer_pack) && realized(o))
            realize_all({uv.gad_channel, uv.gad_addchannel, uv.gad_adddefaultchannel, uv.gad_delchannel,
                         uv.gad_channellist, uv.gad_wrapu, uv.gad_wrapv, uv.gad_min, uv.gad_max});
        p3subdiv_refresh_locked(o, d);
    }
    stealth(uv.pack, d->multiuv_open);
}

void update_facesframe(NqOBJ *o, nqidata *d)
{
    p3sds::FacesFrame &faces = d->faces;
    if (d->faces_open && !faces.pack) {
        if (p3sds::faces_frame_build(faces, frame_host(o, d), d->faces_outer_pack) && realized(o))
            realize_all({faces.gad_facecount, faces.gad_selectedface, faces.gad_faceid, faces.gad_facemateriallist,
                         faces.gad_facetexture, faces.gad_attach_facetexture, faces.gad_faceuv,
                         faces.gad_selectfacevertices, faces.gad_vertexuvsinfacemode});
        p3subdiv_refresh_locked(o, d);
    }
    if (faces.pack) {
        NqSendMsg(
            d->pack_main, NqGMM_SETINSERTPARAMS, NqGMA_Slave, d->faces_outer_pack, NqPA_PackFlags,
            NqIntToWord(d->faces_open ? NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY : NqPAPF_FILLX | NqPAPF_FILLY),
            NqTAG_END);
        stealth(faces.pack, d->faces_open);
    }
}

void update_frames(NqOBJ *o, nqidata *d)
{
    stealth(d->selectedpoints_pack, d->selectedpoints_open);
    stealth(d->selectededges_pack, d->selectededges_open);
    stealth(d->rendering_pack, d->rendering_open);
    update_multiuvframe(o, d);
    update_facesframe(o, d);
}

// A frame's checkbox: the state goes to the gadget and to the class, the frame follows.
void *frame_changed(NqOBJ *o, nqidata *d, int method, NqINT open)
{
    open = open ? 1 : 0;
    p3subdiv_state &s = p3subdiv_class;
    switch (method) {
    case NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED:
        d->selectedpoints_open = s.selectedpoints_open = open;
        stealth(d->selectedpoints_pack, open);
        break;
    case NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED:
        d->selectededges_open = s.selectededges_open = open;
        stealth(d->selectededges_pack, open);
        break;
    case NqSUBDIVGDM_RENDERINGFRAMECHANGED:
        d->rendering_open = s.rendering_open = open;
        stealth(d->rendering_pack, open);
        break;
    case NqSUBDIVGDM_MULTIUVFRAMECHANGED:
        d->multiuv_open = s.multiuv_open = open;
        update_multiuvframe(o, d);
        break;
    default:
        d->faces_open = s.faces_open = open;
        update_facesframe(o, d);
        break;
    }
    if (d->window) NqSendMsgA3(d->window, NqWGM_FIT, NULL, NULL, NULL);
    return NqIntToWord(1);
}

void give_converter(nqidata *d, void *converter)
{
    for (NqOBJ *w : {d->gad_weight, d->uv.gad_min, d->uv.gad_max, d->gad_edgerounding, d->gad_disp})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, converter, NqTAG_END);
    for (NqOBJ *w : {d->faces.gad_faceuv, d->gad_position})
        if (w) NqSetAttrs(w, NqVCGA_UnitConverter, converter, NqTAG_END);
    p3::pointwise_set_converter(d->pw, converter);
}

void *subdiv_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_Channels:
            if ((NqOBJ *)t->value != d->channels) {
                d->channels = (NqOBJ *)t->value;
                if (d->uv.gad_channel) NqSetAttrs(d->uv.gad_channel, NqWGA_Model, d->channels, NqTAG_END);
            }
            break;
        case NqPRPGADA_Materials: d->materials = (NqOBJ *)t->value; break;
        case NqPRPGADA_UnitConverter:
            d->unitconverter = (NqOBJ *)t->value;
            give_converter(d, t->value);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) continue;
            d->window = (NqOBJ *)t->value;
            if (creating) continue;
            for (NqOBJ *f : {d->selectedpoints_frame, d->selectededges_frame, d->rendering_frame, d->multiuv_frame,
                             d->faces_frame})
                p3::reparent(f, d->window);
            break;
        case NqWGA_Model: d->model = (NqOBJ *)t->value; break;
        default: break;
        }
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

void subdiv_delete(NqOBJ *obj, nqidata *d)
{
    // A superclass whose own creation failed deletes the object before this class made anything.
    if (!d->pw.tag_labels) return;
    p3sds::sds_frames_free(d->uv, d->faces, frame_host(obj, d));
    const std::initializer_list<std::pair<NqOBJ *, int>> frames = {
        {d->selectedpoints_frame, NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED},
        {d->selectededges_frame, NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED},
        {d->rendering_frame, NqSUBDIVGDM_RENDERINGFRAMECHANGED},
        {d->multiuv_frame, NqSUBDIVGDM_MULTIUVFRAMECHANGED},
        {d->faces_frame, NqSUBDIVGDM_FACESFRAMECHANGED},
    };
    for (const auto &f : frames) p3::unmap_widget(f.first, obj, f.second);
    give_converter(d, nullptr);
    const std::initializer_list<std::pair<NqOBJ *, int>> fields = {
        {d->gad_selected, NqSUBDIVGDM_SELECTPOINT},
        {d->gad_position, NqSUBDIVGDM_SETPOINT},
        {d->gad_type, NqSUBDIVGDM_TYPE},
        {d->gad_selectresolution, NqSUBDIVGDM_SELECTRESOLUTION},
        {d->gad_quality, NqSUBDIVGDM_QUALITY},
        {d->gad_disp, NqSUBDIVGDM_DISPLACEMENT},
        {d->gad_phongshaded, NqSUBDIVGDM_PHONGSHADED},
        {d->gad_minoutl, NqSUBDIVGDM_MINIMIZEDOUTLINES},
        {d->gad_rational, NqSUBDIVGDM_RATIONAL},
        {d->gad_weight, NqSUBDIVGDM_WEIGHT},
        {d->gad_interpbound, NqSUBDIVGDM_INTERPBOUND},
        {d->gad_vertexsharpness, NqSUBDIVGDM_VERTEXSHARPNESS},
        {d->gad_edgesharpness, NqSUBDIVGDM_EDGESHARPNESS},
        {d->gad_edgerounding, NqSUBDIVGDM_ROUNDING},
    };
    for (const auto &f : fields) p3::unmap_widget(f.first, obj, f.second);
    p3::pointwise_unmap(p3sds::POINTWISE, d->pw, obj);
    p3::close_bracket(d->model, d->undo_active); // a drag in progress stays one undo step
    p3subdiv_state &s = p3subdiv_class;
    for (NqOBJ **cursor : {&s.cursor_above, &s.cursor_below}) {
        if (!*cursor) continue;
        NqINT left = 0;
        NqGetAttrs(*cursor, NqRA_RefCount, &left, NqTAG_END);
        NqSendMsgA3(*cursor, NqRM_UNREF, NULL, NULL, NULL);
        if (left <= 1) *cursor = nullptr; // that was the last reference: the next gadget makes it again
    }
}

NqOBJ *make_cursor(const char *name)
{
    NqOBJ *c = (NqOBJ *)NqObjectCreate(NqCLID_CURSOR, NqCURSORA_SystemName, name, NqCURSORA_HotX, NqIntToWord(0),
                                       NqCURSORA_HotY, NqIntToWord(0), NqTAG_END);
    return c;
}

void *subdiv_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->pw.bind(); // from here on DELETE frees what this class made
    d->pw.prev_type = -1;
    p3sds::sds_frames_init(d->uv, d->faces);
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqTagGetS(tags, NqPRPGADA_UnitConverter, &d->unitconverter, (NqINT)sizeof(d->unitconverter), NqTAG_END);

    p3subdiv_state &s = p3subdiv_class;
    if (!s.cursor_above) s.cursor_above = make_cursor("drop_above");
    if (!s.cursor_below) s.cursor_below = make_cursor("drop_below");
    for (NqOBJ *c : {s.cursor_above, s.cursor_below})
        if (c) NqSendMsgA3(c, NqRM_REF, NULL, NULL, NULL);

    d->selectedpoints_open = s.selectedpoints_open;
    d->selectededges_open = s.selectededges_open;
    d->rendering_open = s.rendering_open;
    d->multiuv_open = s.multiuv_open;
    d->faces_open = s.faces_open;
    d->selectedfaces_only = s.selectedfaces_only;
    d->faces.selectedfaces_only = d->selectedfaces_only;
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->pack_main, NqTAG_END);

    bool built = d->pack_main && build_selected_points(o, d) && build_selected_edges(o, d) && build_rendering(o, d) &&
                 make_frame(o, d, NqSDIVSS_MultiUV, -1, d->multiuv_open, NqSUBDIVGDM_MULTIUVFRAMECHANGED,
                            NqPAPF_FILLX | NqPAPF_FILLY, d->multiuv_frame, d->multiuv_outer_pack) &&
                 make_frame(o, d, NqSDIVSS_FacesFrame, -1, d->faces_open, NqSUBDIVGDM_FACESFRAMECHANGED,
                            d->faces_open ? NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY : NqPAPF_FILLX | NqPAPF_FILLY,
                            d->faces_frame, d->faces_outer_pack);
    if (!built) {
        // Deleting the gadget unmaps what was made and gives back its cursor references; the
        // widgets stay in the window, which owns them.
        p3::fail_creation(o);
        return NULL;
    }
    map_fields(o, d);
    d->setpoint = -1;
    subdiv_set(cl, o, tags, true);
    update_frames(o, d);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqSUBDIVA_PointCount:
    case NqSUBDIVA_Points:
    case NqSUBDIVA_FaceCount:
    case NqSUBDIVA_Faces:
    case NqSUBDIVA_Type:
    case NqSUBDIVA_SelectResolution:
    case NqSUBDIVA_EdgeCount:
    case NqSUBDIVA_UVCoords:
    case NqSUBDIVA_Quality:
    case NqSUBDIVA_CurrentUVName:
    case NqSUBDIVA_WrapU:
    case NqSUBDIVA_WrapV:
    case NqSUBDIVA_UVWrapMin:
    case NqSUBDIVA_UVWrapMax:
    case NqSUBDIVA_InterpolateBoundary:
    case NqSUBDIVA_CurrentFaceMaterialName:
    case NqSUBDIVA_SelectFaceVertices:
    case NqSUBDIVA_VertexUVsInFaceMode:
    case NqSUBDIVA_PhongShade:
    case NqSUBDIVA_MinimizedOutlines:
    case NqSUBDIVA_MaxDisplacement: // "Max. Displacement" shows it: an undone change is shown too
    case NqSUBDIVA_PointwiseData:   // the weights and point-wise values, set back by an undo
    case NqPRIMA_Points:
    case NqPRIMA_PointCount:
    case ('V' << 24 | 140603): // the primitives' UV coordinates
    case NqSUBDIVM_ADDFACE:
    case NqSUBDIVM_MERGEVERTICES:
    case NqSUBDIVM_SUBDIVIDE:
    case NqSUBDIVM_SPLITEDGE:
    case NqSUBDIVM_DIVIDEFACE:
    case NqSUBDIVM_MERGEFACES:
    case 1235009: // SETUV
    case NqSUBDIVM_SEPARATEFACES:
    case NqSUBDIVM_MELT:
    case NqSUBDIVM_CONNECTEDGES:
    case NqSUBDIVM_DUPLICATEANDCONNECT:
    case 1235024: // BEVELVERTICES
    case 1235025: // BEVELEDGES
    case NqSUBDIVM_ADDUVWCHANNEL:
    case NqSUBDIVM_DELUVWCHANNEL:
    case NqSUBDIVM_MERGEEDGES:
    case NqSUBDIVM_DESTROYFACE:
    case NqSUBDIVM_FACESTOTRIANGLES:
    case NqSUBDIVM_SELECTEDFACESTOQUADS:
    case NqSUBDIVM_MAKETUNNEL:
    case NqSUBDIVM_SUBDIVIDELOCALLY:
    case NqSUBDIVM_SELECTINVALIDFACES:
    case NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE:
    case 1235053: // CHANGEWEIGHTS
    case NqSUBDIVM_TRIANGLESTOQUADS:
    case NqSUBDIVM_INVERT:
    case NqSUBDIVM_SETSELECTEDEDGESHARPNESS:
    case NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS:
    case NqSUBDIVM_SETSELECTEDEDGEROUNDING:
    case NqSUBDIVM_JOINFACES:
    case NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES:
    case NqSUBDIVM_DETACHMATFROMSELFACES:
    case NqSUBDIVM_SETSELECTEDFACEMATERIALUV:
    case NqSUBDIVM_DETACHMATFROMALLFACES:
    case NqSUBDIVM_FILLHOLES:
    case NqSUBDIVM_UNWRAPUV:
    case NqSUBDIVM_DEFAULTUV:
    case NqSUBDIVM_UNWRAPGEOMETRY:
    case NqSUBDIVM_DUPLICATEANDMIRROR:
    case NqRM_TRANSFORM:
    case NqRA_Name:
    case NqOLAYM_INSERT:
    case NqPRIMM_TRANSFORM:
    case NqPRIMM_SETSELECTEDPOINTS: return true;
    default: return false;
    }
}

p3::PointwiseHost host_of(NqOBJ *obj, nqidata *d)
{
    return p3::PointwiseHost{obj, d->model, d->selectedpoints_frame, d->channels, d->gad_selected, &d->undo_active};
}

void refresh(NqOBJ *obj, nqidata *d, NqOBJ *sel)
{
    if (sel) {
        NqOWuSetSelectedPoints(sel, d->gad_selected, d->gad_position, &d->setfrom, &d->setpoint);
        NqOWuSetTextIntGad(sel, d->gad_pointcount, NqSUBDIVA_PointCount, NqGTA_Text);
        NqOWuSetIntGad(sel, d->gad_selectresolution, NqSUBDIVA_SelectResolution, NqMXGA_Active);
        NqOWuSetIntGad(sel, d->gad_quality, NqSUBDIVA_Quality, NqGSLA_Level);
        NqOWuSetFloatGad(sel, d->gad_disp, NqSUBDIVA_MaxDisplacement);
        NqOWuSetIntGad(sel, d->gad_phongshaded, NqSUBDIVA_PhongShade, NqGCBA_Checked);
        NqOWuSetIntGad(sel, d->gad_minoutl, NqSUBDIVA_MinimizedOutlines, NqGCBA_Checked);
        if (d->gad_type) {
            NqOWuSetIntGad(sel, d->gad_type, NqSUBDIVA_Type, NqSDSTYPEGA_Type);
            NqINT type = 0;
            NqGetAttrs(d->gad_type, NqSDSTYPEGA_Type, &type, NqTAG_END);
            p3sds::enable_for_type(d, type);
        }
        NqOWuSetIntGad(sel, d->gad_interpbound, NqSUBDIVA_InterpolateBoundary, NqGCBA_Checked);
    }
    NqINT width_before = 0, width_after = 0;
    if (d->pw.gad_tags) NqGetAttrs(d->pw.gad_tags, NqWGA_Width, &width_before, NqTAG_END);
    p3::pointwise_update(p3sds::POINTWISE, d->pw, host_of(obj, d), sel);
    if (d->pw.gad_tags) NqGetAttrs(d->pw.gad_tags, NqWGA_Width, &width_after, NqTAG_END);
    p3sds::fields_refresh(d, sel);
    const p3sds::SdsFrameHost host = frame_host(obj, d);
    p3sds::uv_frame_refresh(d->uv, host, sel);
    p3sds::faces_frame_refresh(d->faces, host, sel);
    if (width_before != width_after && d->selectedpoints_frame)
        NqSendMsgA3(d->selectedpoints_frame, NqWGM_FIT, NULL, NULL, NULL);
}

void *subdiv_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return subdiv_create(cl, obj, p1, p2, p3); // sent to the class
    if ((NqOBJ *)cl == obj) {                                             // the class itself
        switch (method) {
        case NqRM_SETCLATTR:
        case NqRM_GETCLATTR: return class_attrs(cl, obj, method, (NqTAG *)p3);
        case NqRCM_FREECLASS:
            selectresolution_labels.clear();
            selectresolution_tooltips.clear();
            vertexsharpness_labels.clear();
            edgesharpness_labels.clear();
            NqClassRegFree(&subdiv_reg);
            return NULL;
        case NqRCM_FREECACHE:
            // Each icon object's reference is given back once; a later FREECACHE finds none.
            for (NqOBJ **icon : {&p3subdiv_class.iconholder_material, &p3subdiv_class.iconholder_texture}) {
                if (*icon) NqSendMsgA3(*icon, NqRM_UNREF, NULL, NULL, NULL);
                *icon = nullptr;
            }
            return NULL;
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    nqidata *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE: subdiv_delete(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return subdiv_set(cl, obj, (NqTAG *)p3, false);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        realize_all(
            {d->selectedpoints_frame, d->selectededges_frame, d->rendering_frame, d->multiuv_frame, d->faces_frame});
        return NqIntToWord(1);
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3)) || p3::pointwise_needs_update(p3sds::POINTWISE, NqWordToInt(p3)))
            return NqIntToWord(TRUE);
        break;
    case NqPRPGADM_DOUPDATE: refresh(obj, d, (NqOBJ *)p3); break;
    case NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED:
    case NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED:
    case NqSUBDIVGDM_RENDERINGFRAMECHANGED:
    case NqSUBDIVGDM_MULTIUVFRAMECHANGED:
    case NqSUBDIVGDM_FACESFRAMECHANGED: return frame_changed(obj, d, method, NqWordToInt(p3));
    default: {
        bool handled = false;
        void *answer = p3sds::fields_dispatch(obj, d, method, p1, p2, p3, &handled);
        if (handled) return answer;
        if (p3::pointwise_dispatch(p3sds::POINTWISE, d->pw, host_of(obj, d), method, p1, p2, p3, &answer))
            return answer;
        const p3sds::SdsFrameHost host = frame_host(obj, d);
        if (p3sds::uv_frame_dispatch(d->uv, host, method, p1, p2, p3, &answer)) return answer;
        if (p3sds::faces_frame_dispatch(d->faces, host, method, p1, p2, p3, &answer)) return answer;
        break;
    }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

const char *p3subdiv_text(int entry)
{
    const char *t = NqClassRegText(&subdiv_reg, entry);
    return t ? t : "";
}

NqAPP *p3subdiv_app() { return subdiv_reg.app; }

void p3subdiv_refresh_locked(NqOBJ *gadget, nqidata *d)
{
    if (!d->model) return;
    NqSendMsgA3(d->model, NqOLAYM_LOCKSHARED, NULL, NULL, NULL);
    NqOBJ *sellist = nullptr;
    NqGetAttrs(d->model, NqOLAYA_SelectList, &sellist, NqTAG_END);
    if (sellist) NqSendMsgA3(sellist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    refresh(gadget, d, sellist);
    if (sellist) NqSendMsgA3(sellist, NqSLIM_RELEASE, NULL, NULL, NULL);
    NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

int NqRegisterSubDivisionPropgadgetClass(NqAPP *app)
{
    if (subdiv_reg.cl) return 1;
    static int (*const dependencies[])(NqAPP *) = {
        NqRegisterSDSFaceMaterialClass, NqRegisterSDSTypeGadgetClass, NqRegisterMaterialBaseClass,
        NqRegisterWindowClass,          NqRegisterLevelGadgetClass,
    };
    for (auto *registration : dependencies)
        if (!registration(app)) return 0;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return 0;
    static NqTAG tags[] = {
        {NqRCA_Description, (void *)"SDS Property Gadget"}, {NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVELGADGET,
                                   NqCLID_SUBDIVISIONPROPGADGET,
                                   subdiv_dispatch,
                                   (int)sizeof(nqidata),
                                   "p3subdiv",
                                   "nqsdsgad",
                                   locale,
                                   NqSDIVSS_COUNT,
                                   tags,
                                   NULL};
    if (!NqClassRegister(app, &def, &subdiv_reg)) return 0;
    selectresolution_labels.fill(subdiv_reg);
    selectresolution_tooltips.fill(subdiv_reg);
    vertexsharpness_labels.fill(subdiv_reg);
    edgesharpness_labels.fill(subdiv_reg);
    p3::install(NqCLID_SUBDIVISIONPROPGADGET, NqCLID_SUBDIVISION, NqPRPGADT_SPECIFIC);
    p3sds::register_layer_extensions(app);
    p3subdiv_state &s = p3subdiv_class;
    if (!s.iconholder_material) s.iconholder_material = (NqOBJ *)NqObjectCreate(NqCLID_MATERIALBASE, NqTAG_END);
    if (!s.iconholder_texture && NqClassFind(NqCLID_USERIMAGE))
        s.iconholder_texture = (NqOBJ *)NqObjectCreate(NqCLID_USERIMAGE, NqTAG_END);
    for (NqOBJ *icon : {s.iconholder_material, s.iconholder_texture})
        if (icon) NqSendMsgA3(icon, NqRM_REF, NULL, NULL, NULL);
    return 1;
}
