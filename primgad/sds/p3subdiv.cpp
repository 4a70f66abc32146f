// The subdivision-surface property gadget "p3subdiv", a page of the page scheme
// (primgad/p3page.h): five frames that open and close for the whole class. The plain fields of
// "Selected Points", "Selected Edges" and "Rendering" are the table's rows; the point and edge
// fields whose value is read from the selected handles are shown by the page's refresh and
// written by its handler (p3sdsfields.cpp). What the table cannot hold stays hand code: the
// point-wise attribute frame inside "Selected Points" (p3pointwise.h), the contents of "Multi UV"
// and "Faces" made when first opened (p3sdsuvch.cpp, p3sdsfaces.cpp), the drop cursors and icon
// objects the pages share, and a refresh that also runs without a select list.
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
#include "oops/nqattrpass.h"
#include "oops/nqmx.h"
#include "p3sdssel.h"
#include "p3sdsuvset.h"
#include "p3subdivdata.h"
#include "p3util.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

p3subdiv_state p3subdiv_class;

namespace {

using namespace p3page;
using namespace p3sds;

#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
NqLOCALE locale[NqSDIVSS_COUNT] = {
    P3SDS_RESOLUTION_TEXTS,
    T("Quality", "Quality"),
    T("QualityTip", "Rendering quality, the higher the value, the smoother the surface"),
    T("UV", "UV"),
    T("UVTip", "UV value for the selected vertices"),
    P3SDS_SELECT_TEXTS,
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
    P3SDS_SECTION_TEXTS,
    T("MultiUV", "Multi UV"),
    T("Faces", "Faces"),
    P3SDS_PROPERTY_TEXTS,
    T("Rational", "Rational"),
    T("RationalTip", "Enables additional weight control for vertices"),
    P3SDS_SHARPNESS_TEXTS,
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

const int selectresolution_entries[] = {NqSDIVSS_SelectResolutionPoint, NqSDIVSS_SelectResolutionEdge,
                                        NqSDIVSS_SelectResolutionFace};
const int selectresolution_tips[] = {NqSDIVSS_SelectPoints, NqSDIVSS_SelectEdges, NqSDIVSS_SelectFaces};
char *selectresolution_slots[4], *selectresolution_tip_slots[4];
const Choices selectresolutions = {selectresolution_entries, selectresolution_tips, 3, selectresolution_slots,
                                   selectresolution_tip_slots};
const int vertexsharpness_entries[] = {NqSDIVSS_Rounded, NqSDIVSS_SemiSharp, NqSDIVSS_Sharp};
char *vertexsharpness_slots[4];
const Choices vertexsharpness = {vertexsharpness_entries, nullptr, 3, vertexsharpness_slots, nullptr};
const int edgesharpness_entries[] = {NqSDIVSS_Rounded, NqSDIVSS_SemiSharp, NqSDIVSS_Sharp, NqSDIVSS_Free};
char *edgesharpness_slots[5];
const Choices edgesharpness = {edgesharpness_entries, nullptr, 4, edgesharpness_slots, nullptr};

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
    NqTagDescr("SelectedPointsOpen", NqSUBDIVGDCA_SelectedPointsFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("SelectedEdgesOpen", NqSUBDIVGDCA_SelectedEdgesFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("RenderingOpen", NqSUBDIVGDCA_RenderingFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("MultiUVOpen", NqSUBDIVGDCA_MultiUVFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("FacesOpen", NqSUBDIVGDCA_FacesFrameOpen, NqTID_BOOLEAN),
    NqTagDescr("SelectedFacesOnly", NqSUBDIVGDCA_SelectedFacesOnly, NqTID_BOOLEAN),
    NqTAGNAME{},
};
NqTAG class_tags[] = {
    {NqRCA_Description, (void *)"SDS Property Gadget"}, {NqRCA_ClassAttrs, class_attr_names}, {NqTAG_END, NULL}};

// ---- the point-wise frame of "Selected Points" (p3pointwise.h) ----

p3::PointwiseHost host_of(NqOBJ *obj, Data *d)
{
    SubdivOwn *o = own_of(d);
    return p3::PointwiseHost{obj, d->model, d->frames[B_POINTS], o->channels, d->widgets[F_SELECTED], &o->bracket};
}

// Made right after the row of "Weight" and "Rational", before "Vertex Sharpness".
bool pointwise_frame_build(const Page &, NqOBJ *o, Data *d)
{
    const p3::PointwiseTexts texts = {p3subdiv_text(NqSDIVSS_Attribute),      p3subdiv_text(NqSDIVSS_AttributeTip),
                                      p3subdiv_text(NqSDIVSS_ClearAttribute), p3subdiv_text(NqSDIVSS_ClearAttributeTip),
                                      p3subdiv_text(NqSDIVSS_Float),          p3subdiv_text(NqSDIVSS_FloatTip),
                                      p3subdiv_text(NqSDIVSS_Color),          p3subdiv_text(NqSDIVSS_ColorTip),
                                      p3subdiv_text(NqSDIVSS_Vector),         p3subdiv_text(NqSDIVSS_VectorTip)};
    return p3::pointwise_build(p3sds::POINTWISE, own_of(d)->pw, o, d->frames[B_POINTS], d->packers[B_POINTS], false,
                               P3SUBDIV_HELP, texts);
}

// The frame's refresh; the frame "Selected Points" is fitted again when the table got wider.
void pointwise_frame_update(NqOBJ *obj, Data *d, NqOBJ *sel)
{
    SubdivOwn *o = own_of(d);
    NqINT width_before = 0, width_after = 0;
    if (o->pw.gad_tags) NqGetAttrs(o->pw.gad_tags, NqWGA_Width, &width_before, NqTAG_END);
    p3::pointwise_update(p3sds::POINTWISE, o->pw, host_of(obj, d), sel);
    if (o->pw.gad_tags) NqGetAttrs(o->pw.gad_tags, NqWGA_Width, &width_after, NqTAG_END);
    if (width_before != width_after && d->frames[B_POINTS])
        NqSendMsgA3(d->frames[B_POINTS], NqWGM_FIT, NULL, NULL, NULL);
}

bool pointwise_frame_dispatch(NqOBJ *obj, Data *d, int method, void *p1, void *p2, void *p3, void **answer)
{
    return p3::pointwise_dispatch(p3sds::POINTWISE, own_of(d)->pw, host_of(obj, d), method, p1, p2, p3, answer);
}

void pointwise_frame_unmap(NqOBJ *obj, Data *d) { p3::pointwise_unmap(p3sds::POINTWISE, own_of(d)->pw, obj); }

void pointwise_frame_converter(Data *d, void *converter) { p3::pointwise_set_converter(own_of(d)->pw, converter); }

bool pointwise_frame_shows(NqINT tag) { return p3::pointwise_needs_update(p3sds::POINTWISE, tag); }

// ---- the frames "Multi UV" and "Faces" ----

// What the frames' contents are told about the page.
SdsFrameHost frame_host(NqOBJ *o, Data *d)
{
    const p3subdiv_state &s = p3subdiv_class;
    SubdivOwn *own = own_of(d);
    SdsFrameHost h = {};
    h.app = p3subdiv_app();
    h.gadget = o;
    h.model = d->model;
    h.window = d->window;
    h.channels = own->channels;
    h.materials = own->materials;
    h.unitconverter = own->unitconverter;
    h.iconholder_material = s.iconholder_material;
    h.iconholder_texture = s.iconholder_texture;
    h.cursor_above = s.cursor_above;
    h.cursor_below = s.cursor_below;
    h.undo_active = &own->bracket;
    h.table = {own->pw.tag_count, own->pw.tag_labels, own->pw.tag_channels, own->pw.tag_types, own->pw.tag_attribs};
    return h;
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

// "Multi UV" opened: its contents are made the first time.
bool multiuv_opened(const Page &, NqOBJ *o, Data *d)
{
    UVFrame &uv = own_of(d)->uv;
    if (uv.pack) return true;
    if (uv_frame_build(uv, frame_host(o, d), d->packers[B_MULTIUV]) && realized(o))
        realize_all({uv.gad_channel, uv.gad_addchannel, uv.gad_adddefaultchannel, uv.gad_delchannel, uv.gad_channellist,
                     uv.gad_wrapu, uv.gad_wrapv, uv.gad_min, uv.gad_max});
    p3subdiv_refresh_locked(o, d);
    return true;
}

// An open "Faces" takes the room left in the page, a closed one only its title's.
void fit_faces(Data *d, bool open)
{
    if (!own_of(d)->faces.pack) return;
    NqSendMsg(d->manager, NqGMM_SETINSERTPARAMS, NqGMA_Slave, d->packers[B_FACES], NqPA_PackFlags,
              NqIntToWord(open ? NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY : NqPAPF_FILLX | NqPAPF_FILLY), NqTAG_END);
}

// "Faces" opened: its contents are made the first time.
bool faces_opened(const Page &, NqOBJ *o, Data *d)
{
    FacesFrame &faces = own_of(d)->faces;
    if (!faces.pack) {
        if (faces_frame_build(faces, frame_host(o, d), d->packers[B_FACES]) && realized(o))
            realize_all({faces.gad_facecount, faces.gad_selectedface, faces.gad_faceid, faces.gad_facemateriallist,
                         faces.gad_facetexture, faces.gad_attach_facetexture, faces.gad_faceuv,
                         faces.gad_selectfacevertices, faces.gad_vertexuvsinfacemode});
        p3subdiv_refresh_locked(o, d);
    }
    fit_faces(d, true);
    return true;
}

// The two frames' handlers, and the point-wise frame's, are given a copy of the page's bracket
// flag as a byte and give it back.
bool bracketed_dispatch(NqOBJ *obj, Data *d, int method, void *p1, void *p2, void *p3, void **answer)
{
    SubdivOwn *o = own_of(d);
    o->bracket = d->undo_active ? 1 : 0;
    const SdsFrameHost host = frame_host(obj, d);
    const bool handled = pointwise_frame_dispatch(obj, d, method, p1, p2, p3, answer) ||
                         uv_frame_dispatch(o->uv, host, method, p1, p2, p3, answer) ||
                         faces_frame_dispatch(o->faces, host, method, p1, p2, p3, answer);
    d->undo_active = o->bracket;
    return handled;
}

// The converter of the widgets the table does not hold (the table's take it from the scheme).
void give_converter(Data *d, void *converter)
{
    SubdivOwn *o = own_of(d);
    for (NqOBJ *w : {o->uv.gad_min, o->uv.gad_max})
        if (w) NqSetAttrs(w, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (o->faces.gad_faceuv) NqSetAttrs(o->faces.gad_faceuv, NqVCGA_UnitConverter, converter, NqTAG_END);
    pointwise_frame_converter(d, converter);
}

// ---- creation, tags, deletion ----

NqOBJ *make_cursor(const char *name)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_CURSOR, NqCURSORA_SystemName, name, NqCURSORA_HotX, NqIntToWord(0),
                                   NqCURSORA_HotY, NqIntToWord(0), NqTAG_END);
}

// The first box's own step, before any field: the record, the frames' lists and the drop
// cursors every page holds a reference to. From here on DELETE gives back what it took.
bool set_up(const Page &, NqOBJ *, Data *d)
{
    SubdivOwn *o = own_of(d);
    o->pw.bind();
    o->pw.prev_type = -1;
    o->setpoint = -1;
    sds_frames_init(o->uv, o->faces);
    p3subdiv_state &s = p3subdiv_class;
    if (!s.cursor_above) s.cursor_above = make_cursor("drop_above");
    if (!s.cursor_below) s.cursor_below = make_cursor("drop_below");
    for (NqOBJ *c : {s.cursor_above, s.cursor_below})
        if (c) NqSendMsgA3(c, NqRM_REF, NULL, NULL, NULL);
    o->faces.selectedfaces_only = s.selectedfaces_only;
    o->ready = true;
    return true;
}

// The layers and the converter the frames' contents use; every tag goes on to the scheme.
bool own_tag(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool)
{
    SubdivOwn *o = own_of(d);
    switch (t->ident) {
    case NqPRPGADA_Channels:
        if ((NqOBJ *)t->value != o->channels) {
            o->channels = (NqOBJ *)t->value;
            if (o->uv.gad_channel) NqSetAttrs(o->uv.gad_channel, NqWGA_Model, o->channels, NqTAG_END);
        }
        break;
    case NqPRPGADA_Materials: o->materials = (NqOBJ *)t->value; break;
    case NqPRPGADA_UnitConverter:
        o->unitconverter = (NqOBJ *)t->value;
        give_converter(d, t->value);
        break;
    default: break;
    }
    return false;
}

// What the table does not unmap; the scheme unmaps its fields and frames after this.
void subdiv_delete(NqOBJ *obj, Data *d)
{
    SubdivOwn *o = own_of(d);
    if (!o->ready) return; // a creation that failed before the record was set up
    sds_frames_free(o->uv, o->faces, frame_host(obj, d));
    give_converter(d, nullptr);
    pointwise_frame_unmap(obj, d);
    p3subdiv_state &s = p3subdiv_class;
    for (NqOBJ **cursor : {&s.cursor_above, &s.cursor_below}) {
        if (!*cursor) continue;
        NqINT left = 0;
        NqGetAttrs(*cursor, NqRA_RefCount, &left, NqTAG_END);
        NqSendMsgA3(*cursor, NqRM_UNREF, NULL, NULL, NULL);
        if (left <= 1) *cursor = nullptr; // that was the last reference: the next gadget makes it again
    }
    o->ready = false;
}

// ---- refresh ----

extern const Page subdiv_page;

void refresh(NqOBJ *obj, Data *d, NqOBJ *sel)
{
    SubdivOwn *o = own_of(d);
    if (sel) NqOWuSetSelectedPoints(sel, d->widgets[F_SELECTED], d->widgets[F_POSITION], &o->setfrom, &o->setpoint);
    refresh_page(subdiv_page, d, sel);
    pointwise_frame_update(obj, d, sel);
    fields_refresh(d, sel);
    const SdsFrameHost host = frame_host(obj, d);
    uv_frame_refresh(o->uv, host, sel);
    faces_frame_refresh(o->faces, host, sel);
}

// What a surface announces that the page shows, besides the fields' attributes.
constexpr NqINT shown_tags[] = {
    NqSUBDIVA_PointCount,
    NqSUBDIVA_Points,
    NqSUBDIVA_FaceCount,
    NqSUBDIVA_Faces,
    NqSUBDIVA_Type,
    NqSUBDIVA_SelectResolution,
    NqSUBDIVA_EdgeCount,
    NqSUBDIVA_UVCoords,
    NqSUBDIVA_Quality,
    NqSUBDIVA_CurrentUVName,
    NqSUBDIVA_WrapU,
    NqSUBDIVA_WrapV,
    NqSUBDIVA_UVWrapMin,
    NqSUBDIVA_UVWrapMax,
    NqSUBDIVA_InterpolateBoundary,
    NqSUBDIVA_CurrentFaceMaterialName,
    NqSUBDIVA_SelectFaceVertices,
    NqSUBDIVA_VertexUVsInFaceMode,
    NqSUBDIVA_PhongShade,
    NqSUBDIVA_MinimizedOutlines,
    NqSUBDIVA_MaxDisplacement, // "Max. Displacement" shows it: an undone change is shown too
    NqSUBDIVA_PointwiseData,   // the weights and point-wise values, set back by an undo
    NqPRIMA_Points,
    NqPRIMA_PointCount,
    ('V' << 24 | 140603), // the primitives' UV coordinates
    NqSUBDIVM_ADDFACE,
    NqSUBDIVM_MERGEVERTICES,
    NqSUBDIVM_SUBDIVIDE,
    NqSUBDIVM_SPLITEDGE,
    NqSUBDIVM_DIVIDEFACE,
    NqSUBDIVM_MERGEFACES,
    1235009, // SETUV
    NqSUBDIVM_SEPARATEFACES,
    NqSUBDIVM_MELT,
    NqSUBDIVM_CONNECTEDGES,
    NqSUBDIVM_DUPLICATEANDCONNECT,
    1235024, // BEVELVERTICES
    1235025, // BEVELEDGES
    NqSUBDIVM_ADDUVWCHANNEL,
    NqSUBDIVM_DELUVWCHANNEL,
    NqSUBDIVM_MERGEEDGES,
    NqSUBDIVM_DESTROYFACE,
    NqSUBDIVM_FACESTOTRIANGLES,
    NqSUBDIVM_SELECTEDFACESTOQUADS,
    NqSUBDIVM_MAKETUNNEL,
    NqSUBDIVM_SUBDIVIDELOCALLY,
    NqSUBDIVM_SELECTINVALIDFACES,
    NqSUBDIVM_REMOVEPOINTWISEATTRIBUTE,
    1235053, // CHANGEWEIGHTS
    NqSUBDIVM_TRIANGLESTOQUADS,
    NqSUBDIVM_INVERT,
    NqSUBDIVM_SETSELECTEDEDGESHARPNESS,
    NqSUBDIVM_SETSELECTEDVERTEXSHARPNESS,
    NqSUBDIVM_SETSELECTEDEDGEROUNDING,
    NqSUBDIVM_JOINFACES,
    NqSUBDIVM_ATTACHMATERIALTOSELECTEDFACES,
    NqSUBDIVM_DETACHMATFROMSELFACES,
    NqSUBDIVM_SETSELECTEDFACEMATERIALUV,
    NqSUBDIVM_DETACHMATFROMALLFACES,
    NqSUBDIVM_FILLHOLES,
    NqSUBDIVM_UNWRAPUV,
    NqSUBDIVM_DEFAULTUV,
    NqSUBDIVM_UNWRAPGEOMETRY,
    NqSUBDIVM_DUPLICATEANDMIRROR,
    NqRM_TRANSFORM,
    NqRA_Name,
    NqOLAYM_INSERT,
    NqPRIMM_SETSELECTEDPOINTS,
};

// ---- the messages the table does not answer ----

bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_DELETE: subdiv_delete(obj, d); return false; // the scheme unmaps the table
    case NqPRPGADM_NEEDSUPDATE:
        if (!pointwise_frame_shows(NqWordToInt(p3))) return false;
        *result = NqIntToWord(TRUE);
        return true;
    case NqPRPGADM_DOUPDATE:
        // Without a select list too: the fields read from the handles then show nothing to edit.
        refresh(obj, d, (NqOBJ *)p3);
        *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return true;
    case NqSUBDIVGDM_FACESFRAMECHANGED:
        if (!NqWordToInt(p3)) fit_faces(d, false);
        return false; // the scheme closes or opens the frame
    default: return bracketed_dispatch(obj, d, method, p1, p2, p3, result);
    }
}

// The class's own messages: its attributes and FREECACHE (defined after the table).
bool class_methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *p3, void **result);

// ---- the table ----

constexpr Box framed(int title, int before)
{
    Box b = frame_box(title, before);
    b.flags = NqPAPF_FILLX | NqPAPF_FILLY;
    return b;
}

constexpr Box boxes[B_BOXCOUNT] = {
    filled_by(tipped(framed(NqSDIVSS_SelectedPoints, F_POINTCOUNT), NqSDIVSS_SelectedPointsTip), set_up),
    packer_box(NqPAOF_HORIZONTAL, B_POINTS, 0, F_POINTCOUNT),
    // The point-wise frame follows the row of "Weight" and "Rational".
    filled_by(packer_box(NqPAOF_HORIZONTAL, B_POINTS, 0, F_WEIGHT), pointwise_frame_build),
    tipped(framed(NqSDIVSS_SelectedEdges, F_EDGESHARPNESS), NqSDIVSS_SelectedEdgesTip),
    framed(NqSDIVSS_Rendering, F_TYPE),
    framed(NqSDIVSS_MultiUV, F_FIELDCOUNT),
    framed(NqSDIVSS_FacesFrame, F_FIELDCOUNT),
};

constexpr Fold folds[] = {
    {B_POINTS, B_POINTS, NqSUBDIVGDCA_SelectedPointsFrameOpen, NqSUBDIVGDM_SELECTEDPOINTSFRAMECHANGED,
     &p3subdiv_class.selectedpoints_open},
    {B_EDGES, B_EDGES, NqSUBDIVGDCA_SelectedEdgesFrameOpen, NqSUBDIVGDM_SELECTEDEDGESFRAMECHANGED,
     &p3subdiv_class.selectededges_open},
    {B_RENDERING, B_RENDERING, NqSUBDIVGDCA_RenderingFrameOpen, NqSUBDIVGDM_RENDERINGFRAMECHANGED,
     &p3subdiv_class.rendering_open},
    {B_MULTIUV, B_MULTIUV, NqSUBDIVGDCA_MultiUVFrameOpen, NqSUBDIVGDM_MULTIUVFRAMECHANGED, &p3subdiv_class.multiuv_open,
     false, multiuv_opened},
    {B_FACES, B_FACES, NqSUBDIVGDCA_FacesFrameOpen, NqSUBDIVGDM_FACESFRAMECHANGED, &p3subdiv_class.faces_open, false,
     faces_opened},
};

NqTAG count_tags[] = {{NqGTA_Columns, NqIntToWord(5)},
                      {NqOGA_UseModuleWidth, NqIntToWord(1)},
                      {NqGTA_Border, NqIntToWord(1)},
                      {NqTAG_END, nullptr}};
NqTAG resolution_tags[] = {{NqMXSPA_GadgetClass, NqIntToWord(NqCLID_MXBUTTON)},
                           {NqMXILTGA_Icons, resolution_icons.list},
                           {NqMXILTGA_IconWidth, NqIntToWord(24)},
                           {NqMXILTGA_IconHeight, NqIntToWord(24)},
                           {NqMXILTGA_IconDepth, NqIntToWord(8)},
                           {NqTAG_END, nullptr}};
NqFLOAT rounding_max = 0.025;
NqTAG rounding_tags[] = {{NqFLGA_Max, &rounding_max}, {NqTAG_END, nullptr}};

// A field shown by the page's refresh and written by its handler (p3sdsfields.cpp).
constexpr Field own(Field f) { return shown_by_hook(routed(f, Route::HANDLER)); }
// Inserted without alignment or pack flags, after the aligned field of its row.
constexpr Field unaligned(Field f)
{
    f.flags = -1;
    return f;
}

constexpr Field fields[F_FIELDCOUNT] = {
    with_tags(count_field(NqSDIVSS_Points, B_POINTS, B_COUNTROW, NqSUBDIVA_PointCount), count_tags),
    own(unaligned(
        with_tip(int_field(NqSDIVSS_Selected, B_POINTS, B_COUNTROW, 0, NqSUBDIVGDM_SELECTPOINT), NqS_SelectedId))),
    own(vector_field(NqSDIVSS_Position, B_POINTS, B_POINTS, 0, NqSUBDIVGDM_SETPOINT)),
    own(with_tip(float_field(NqSDIVSS_Weight, B_POINTS, B_WEIGHTROW, 0, NqUNIU_ABSOLUTE, 0, NqSUBDIVGDM_WEIGHT),
                 NqSDIVSS_WeightTip)),
    own(unaligned(with_tip(check_field(NqSDIVSS_Rational, B_POINTS, B_WEIGHTROW, 0, NqSUBDIVGDM_RATIONAL),
                           NqSDIVSS_RationalTip))),
    own(with_tip(choosing(cycle_field(NqSDIVSS_VertexSharpness, B_POINTS, B_POINTS, 0, NqSUBDIVGDM_VERTEXSHARPNESS),
                          &vertexsharpness),
                 NqSDIVSS_VertexSharpnessTip)),
    with_tip(with_tags(as_widget(choosing(cycle_field(NqSDIVSS_SelectResolution, B_POINTS, B_POINTS,
                                                      NqSUBDIVA_SelectResolution, NqSUBDIVGDM_SELECTRESOLUTION),
                                          &selectresolutions),
                                 NqCLID_MXSUPERGADGET, NqMXGA_Active),
                       resolution_tags),
             NqSDIVSS_SelectResolutionTip),
    own(with_tip(
        choosing(cycle_field(NqSDIVSS_EdgeSharpness, B_EDGES, B_EDGES, 0, NqSUBDIVGDM_EDGESHARPNESS), &edgesharpness),
        NqSDIVSS_EdgeSharpnessTip)),
    own(with_tip(
        with_tags(float_field(NqSDIVSS_EdgeRounding, B_EDGES, B_EDGES, FILLX, NqUNIU_ABSOLUTE, 0, NqSUBDIVGDM_ROUNDING),
                  rounding_tags),
        NqSDIVSS_EdgeRoundingTip)),
    // The type gadget: its choice also greys out the fields the type has no use for at once.
    routed(as_widget(cycle_field(-1, B_RENDERING, B_RENDERING, NqSUBDIVA_Type, NqSUBDIVGDM_TYPE), NqCLID_SDSTYPEGADGET,
                     NqSDSTYPEGA_Type),
           Route::HANDLER),
    enabled_when(with_tip(counted(as_widget(int_field(NqSDIVSS_Quality, B_RENDERING, B_RENDERING, NqSUBDIVA_Quality,
                                                      NqSUBDIVGDM_QUALITY),
                                            NqCLID_SLIDER, NqGSLA_Level),
                                  1, 3),
                          NqSDIVSS_QualityTip),
                 enabled_for_type<F_QUALITY>),
    enabled_when(with_tip(check_field(NqSDIVSS_PhongShaded, B_RENDERING, B_RENDERING, NqSUBDIVA_PhongShade,
                                      NqSUBDIVGDM_PHONGSHADED),
                          NqSDIVSS_PhongShadedTip),
                 enabled_for_type<F_PHONGSHADED>),
    with_tip(check_field(NqSDIVSS_InterpolateBoundary, B_RENDERING, B_RENDERING, NqSUBDIVA_InterpolateBoundary,
                         NqSUBDIVGDM_INTERPBOUND),
             NqSDIVSS_InterpolateBoundaryTip),
    with_tip(check_field(NqSDIVSS_MinimizedOutlines, B_RENDERING, B_RENDERING, NqSUBDIVA_MinimizedOutlines,
                         NqSUBDIVGDM_MINIMIZEDOUTLINES),
             NqSDIVSS_MinimizedOutlinesTip),
    // Given the page's unit converter but no unit type of its own.
    enabled_when(with_tip(float_field(NqSDIVSS_Displacement, B_RENDERING, B_RENDERING, FILLX, -1,
                                      NqSUBDIVA_MaxDisplacement, NqSUBDIVGDM_DISPLACEMENT),
                          NqSDIVSS_DisplacementTip),
                 enabled_for_type<F_DISPLACEMENT>),
};

static_assert(F_FIELDCOUNT <= MAX_FIELDS && B_BOXCOUNT <= MAX_BOXES, "more fields or boxes than a page keeps");

int register_super(NqAPP *app)
{
    static int (*const dependencies[])(NqAPP *) = {
        NqRegisterSDSFaceMaterialClass, NqRegisterSDSTypeGadgetClass, NqRegisterMaterialBaseClass,
        NqRegisterWindowClass,          NqRegisterLevelGadgetClass,
    };
    for (auto *registration : dependencies)
        if (!registration(app)) return 0;
    return 1;
}

const Page subdiv_page = define(NqCLID_SUBDIVISIONPROPGADGET, NqCLID_LEVELGADGET, "p3subdiv", NqCLID_SUBDIVISION,
                                P3SUBDIV_HELP, locale, NqSDIVSS_COUNT, &subdiv_reg)
                             .with_boxes(boxes)
                             .with_fields(fields)
                             .watching(shown_tags)
                             .folding(folds)
                             .handled_by(fields_write)
                             .taking(own_tag)
                             .answering(methods)
                             .answering_class(class_methods)
                             .keeping_own((int)sizeof(SubdivOwn))
                             .converting(Converter::AFTER)
                             .realizing(Realize::FRAMES)
                             .registering_super(register_super)
                             .registering_with(class_tags)
                             .from_library("nqsdsgad");

// SETCLATTR / GETCLATTR: the frames' states and "selected faces only" here, every other tag up.
void *class_attrs(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        if (fold_attr(folds, countof(folds), method, t)) return true;
        if (t->ident != NqSUBDIVGDCA_SelectedFacesOnly) return false;
        if (method == NqRM_SETCLATTR)
            p3subdiv_class.selectedfaces_only = NqWordToInt(t->value) ? 1 : 0;
        else if (t->value)
            *(NqBOOL *)t->value = (NqBOOL)p3subdiv_class.selectedfaces_only;
        return true;
    });
}

bool class_methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *p3, void **result)
{
    switch (method) {
    case NqRM_SETCLATTR:
    case NqRM_GETCLATTR: *result = class_attrs(cl, obj, method, (NqTAG *)p3); return true;
    case NqRCM_FREECACHE:
        // Each icon object's reference is given back once; a later FREECACHE finds none.
        for (NqOBJ **icon : {&p3subdiv_class.iconholder_material, &p3subdiv_class.iconholder_texture}) {
            if (*icon) NqSendMsgA3(*icon, NqRM_UNREF, NULL, NULL, NULL);
            *icon = nullptr;
        }
        *result = NULL;
        return true;
    default: return false;
    }
}

} // namespace

const char *p3subdiv_text(int entry)
{
    const char *t = NqClassRegText(&subdiv_reg, entry);
    return t ? t : "";
}

NqAPP *p3subdiv_app() { return subdiv_reg.app; }

void p3subdiv_refresh_locked(NqOBJ *gadget, Data *d)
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
    if (!page_register(subdiv_page, app)) return 0;
    p3sds::register_layer_extensions(app);
    p3subdiv_state &s = p3subdiv_class;
    if (!s.iconholder_material) s.iconholder_material = (NqOBJ *)NqObjectCreate(NqCLID_MATERIALBASE, NqTAG_END);
    if (!s.iconholder_texture && NqClassFind(NqCLID_USERIMAGE))
        s.iconholder_texture = (NqOBJ *)NqObjectCreate(NqCLID_USERIMAGE, NqTAG_END);
    for (NqOBJ *icon : {s.iconholder_material, s.iconholder_texture})
        if (icon) NqSendMsgA3(icon, NqRM_REF, NULL, NULL, NULL);
    return 1;
}
