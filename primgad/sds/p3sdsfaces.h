// The "Multi UV" and "Faces" frames of the subdivision-surface property gadget (p3subdiv).
//
// Multi UV lists the UV spaces of the one selected surface, makes one current, turns a chosen
// three-component channel into a UV space ("Add"), adds the default UV space ("Add Default"),
// deletes one ("Del") and edits the wrapping of UV values.
//
// Faces shows the face count, selects a face by index, shows and sets the id of the selected
// faces, and manages face materials: the list of the face materials of all faces (or of the
// selected faces only), which one is current, reordering by drag and drop (before or after the
// row hit, by the position inside it), "Detach" and replacing through a pop-up menu of the
// scene's materials, attaching a texture image, the UV of the selected face-material points and
// two flags of the UV editors.
//
// The gadget keeps a UVFrame and a FacesFrame in its instance record (cleared with it, then
// sds_frames_init) and hands the frame functions an SdsFrameHost describing itself. The contents
// of a frame are built on its first opening; until then (or when a widget could not be made)
// every widget pointer is NULL and every function here skips it.
//
// The two edits that must replay from a recorded macro run as extension methods of the primitive
// layer (73): "NqSetSelectedFaceId" (layer, p3 the id) and "NqSwapFaceMaterial" (layer, p1 selected
// faces only, p2 the name to replace, p3 the new name). sds_frames_register_extensions adds them.
#ifndef NQ_PRIMGAD_SDS_P3SDSFACES_H
#define NQ_PRIMGAD_SDS_P3SDSFACES_H

#include "nqwin/nqmenu.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"
#include "oops/nqtypes.h"

// The frames' methods of the gadget class (the widgets are mapped to them).
#ifndef NqSUBDIVGDM_CHANNEL
#define NqSUBDIVGDM_CHANNEL 1238006
#define NqSUBDIVGDM_ADDCHANNEL 1238007
#define NqSUBDIVGDM_DELCHANNEL 1238008
#define NqSUBDIVGDM_CHANNELLIST 1238009
#define NqSUBDIVGDM_WRAPU 1238010
#define NqSUBDIVGDM_WRAPV 1238011
#define NqSUBDIVGDM_WRAPMIN 1238012
#define NqSUBDIVGDM_WRAPMAX 1238013
#define NqSUBDIVGDM_FILTERCHANNELS 1238032
#define NqSUBDIVGDM_SELECTEDFACE 1238034
#define NqSUBDIVGDM_SELECTEDFACEMATERIAL 1238035
#define NqSUBDIVGDM_DETACHFACEMATERIAL 1238036
#define NqSUBDIVGDM_DRAGFACEMATERIAL 1238038
#define NqSUBDIVGDM_DROPFACEMATERIAL 1238039
#define NqSUBDIVGDM_CANDROPFACEMATERIAL 1238040
#define NqSUBDIVGDM_FACEUV 1238041
#define NqSUBDIVGDM_SELECTFACEVERTICES 1238042
#define NqSUBDIVGDM_VERTEXUVSINFACEMODE 1238043
#define NqSUBDIVGDM_SELECTEDFACESONLY 1238044
#define NqSUBDIVGDM_ADDDEFAULTCHANNEL 1238045
#define NqSUBDIVGDM_FACETEXTURE 1238048
#define NqSUBDIVGDM_ATTACHFACETEXTURE 1238049
#define NqSUBDIVGDM_FACEID 1238050
#define NqSUBDIVGDM_ADDMATERIAL 1238052
#define NqSUBDIVGDM_SWAPMATERIAL 1238053
#endif

namespace p3sds {

// A row of the UV channel list: n.name is an owned copy of the channel's name.
struct UVChannelNode {
    NqNODE n;
    int id; // the point-wise attribute id
};

// A row of the face-material list: n.name is an owned copy of the face material's name.
struct FaceMaterialNode {
    NqNODE n;
    NqBYTE selected;    // 1 on the current face material's row
    NqOBJ *icon_holder; // the material or the texture icon (not owned)
};

// The most materials of the scene the pop-up menu lists; more are left out of the menu.
constexpr int MAX_MENU_MATERIALS = 256;

struct UVFrame {
    NqLIST uv_channellist;
    NqOBJ *pack;        // the frame's contents; NULL until first opened
    NqOBJ *gad_channel; // channel chooser
    NqOBJ *gad_addchannel, *gad_delchannel, *gad_adddefaultchannel;
    NqOBJ *gad_channellist;
    NqOBJ *gad_wrapu, *gad_wrapv;
    NqOBJ *gad_min, *gad_max;
};

struct FacesFrame {
    NqLIST facematerial_list;
    NqOBJ *pack; // the frame's contents; NULL until first opened
    NqOBJ *gad_facecount, *gad_selectedface, *gad_faceid;
    NqOBJ *gad_selectedfacesonly;
    NqOBJ *gad_facemateriallist;
    NqOBJ *gad_facetexture, *gad_attach_facetexture;
    NqOBJ *gad_faceuv, *gad_selectfacevertices, *gad_vertexuvsinfacemode;
    // The pop-up menu of the material list and the description it was built from (owned).
    NqOBJ *facematerials_menu;
    NqNEWMENU *facematerials_newmenu;
    int facemenuitemcnt;  // entries filled in the description
    int facemenucapacity; // entries allocated; items are added only below the end entry's slot
    int selectedfaces_only;
};

// The attribute table the gadget keeps (labels NULL-terminated); "Add" takes its entry from it.
struct SdsAttributeTable {
    int count;
    char **labels;
    NqINT *channels, *types, *attribs;
};

// What the gadget around the frames holds that the frames use; any pointer may be NULL.
struct SdsFrameHost {
    NqAPP *app;
    NqOBJ *gadget;
    NqOBJ *model;     // the object layer the gadget edits
    NqOBJ *window;    // parent of the widgets
    NqOBJ *channels;  // the properties window's channel list
    NqOBJ *materials; // the material layer
    NqOBJ *unitconverter;
    NqOBJ *iconholder_material, *iconholder_texture;
    NqOBJ *cursor_above, *cursor_below;
    NqUBYTE *undo_active; // the gadget's undo-bracket flag (the "UV" field's drags)
    SdsAttributeTable table;
};

// Empty lists and NULL widgets; call once at creation.
void sds_frames_init(UVFrame &uv, FacesFrame &faces);

// Builds a frame's contents into a vertical packer inserted into `outer` (once: a second call
// does nothing). Stops at the first widget that cannot be made, leaving what was built, which
// belongs to the packer. Answers whether every widget exists.
bool uv_frame_build(UVFrame &uv, const SdsFrameHost &host, NqOBJ *outer);
bool faces_frame_build(FacesFrame &faces, const SdsFrameHost &host, NqOBJ *outer);

// The refreshes (the gadget's DOUPDATE); `sellist` may be NULL (nothing selected).
void uv_frame_refresh(UVFrame &uv, const SdsFrameHost &host, NqOBJ *sellist);
void faces_frame_refresh(FacesFrame &faces, const SdsFrameHost &host, NqOBJ *sellist);

// A packer of `orientation` inserted aligned into `container` with pack flags `flags`; NULL
// (nothing left behind) when it cannot be made or inserted.
NqOBJ *sds_packer(NqOBJ *container, NqINT orientation, NqINT flags);

// Unmaps the widgets and frees the lists and the pop-up menu (the gadget's DELETE).
void sds_frames_free(UVFrame &uv, FacesFrame &faces, const SdsFrameHost &host);

// Handles one of the frames' methods; false (and `*result` untouched) for any other method.
bool uv_frame_dispatch(UVFrame &uv, const SdsFrameHost &host, NqINT method, void *p1, void *p2, void *p3,
                       void **result);
bool faces_frame_dispatch(FacesFrame &faces, const SdsFrameHost &host, NqINT method, void *p1, void *p2, void *p3,
                          void **result);

// The extension methods of the primitive layer (NqEXTENSIONMETHODFUNC); both answer 1.
void *sds_set_selected_face_id(NqOBJ *layer, void *p1, void *p2, void *p3);
void *sds_swap_face_material(NqOBJ *layer, void *p1, void *p2, void *p3);

// Adds "NqSetSelectedFaceId" and "NqSwapFaceMaterial" to the primitive layer class. False when the
// class or a method cannot be had.
bool sds_frames_register_extensions();

} // namespace p3sds

#endif
