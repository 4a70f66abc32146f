// The triangle-set page "p3triset": below the level gadget's widgets a frame "Triset" (face and
// point counts, the selected point's index and position, Phong fix, selection resolution), then
// the point-wise attribute row and its "Value" gadgets, shared with the mesh page.
#include "primgad/p3triset.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "core/nqvector4.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "nqobj/nqtriset.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "p3pointwise.h"
#include "p3handles.h"
#include "p3util.h"
#include "primgad/p3level.h"

namespace {

constexpr const char *HELP = "models/geometrics/primitives/TrisetObject";

enum Entry {
    E_RES_POINT,
    E_RES_EDGE,
    E_RES_FACE,
    E_TYPE_DEFAULT,
    E_FACES,
    E_POINTS,
    E_SELECTED,
    E_POSITION,
    E_TYPE,
    E_SELECT_RESOLUTION,
    E_TRISET,
    E_TRISET_TIP,
    E_PHONG,
    E_PHONG_TIP,
    E_VECTOR,
    E_VECTOR_TIP,
    E_FLOAT,
    E_FLOAT_TIP,
    E_COLOR,
    E_COLOR_TIP,
    E_ATTRIBUTE,
    E_ATTRIBUTE_TIP,
    E_CLEAR,
    E_CLEAR_TIP,
    E_COUNT
};

NqLOCALE locale[E_COUNT] = {
    {(char *)"SelectResolutionPoint", (char *)"Point", 0},
    {(char *)"SelectResolutionEdge", (char *)"Edge", 0},
    {(char *)"SelectResolutionFace", (char *)"Face", 0},
    {(char *)"TypeDefault", (char *)"Default", 0},
    {(char *)"Faces", (char *)"Faces", 0},
    {(char *)"Points", (char *)"Points", 0},
    {(char *)"Selected", (char *)"Selected", 0},
    {(char *)"Position", (char *)"Position", 0},
    {(char *)"Type", (char *)"Type", 0},
    {(char *)"SelectResolution", (char *)"Select", 0},
    {(char *)"Triset", (char *)"Triset", 0},
    {(char *)"TrisetTip", (char *)"TrisetTip", 0},
    {(char *)"PhongCorrection", (char *)"Phong Fix", 0},
    {(char *)"PhongCorrectionTip", (char *)"Illumination fading towards surface tangent", 0},
    {(char *)"Vector", (char *)"Value", 0},
    {(char *)"VectorTip", (char *)"Define property for the selected points", 0},
    {(char *)"Float", (char *)"Value", 0},
    {(char *)"FloatTip", (char *)"Define property for the selected points", 0},
    {(char *)"Color", (char *)"Value", 0},
    {(char *)"ColorTip", (char *)"Define property for the selected points", 0},
    {(char *)"Attribute", (char *)"Attribute", 0},
    {(char *)"AttributeTip", (char *)"Select property to be set", 0},
    {(char *)"Clear", (char *)"Clear", 0},
    {(char *)"ClearTip", (char *)"Remove the selected property from the object", 0},
};

const p3::PointwiseScheme SCHEME = {
    NqTRISGDM_TAGS,
    NqTRISGDM_CLEARTAG,
    NqTRISGDM_FLOAT,
    NqTRISGDM_COLOR,
    NqTRISGDM_VECTOR,
    NqTRISGDM_ADDTAGPROP,
    NqTRISGDM_ADDUSERTAG,
    NqTRISM_SETPOINTWISEVALUE,
    NqTRISM_GETPOINTWISEVALUE,
    NqTRISM_ADDPOINTWISEATTRIBUTE,
    NqTRISM_REMOVEPOINTWISEATTRIBUTE,
    NqTRISA_PointwiseID,
    NqTRISA_PointwiseChannel,
    NqTRISA_PointwiseType,
    NqTRISA_PointwiseName,
    "NqTrisetAddPointwiseChannel",
    {NqPRIMA_PointCount, 0, 0},
};

NqCLASSREG triset_reg;
p3::Labels<3> resolution_labels = {{E_RES_POINT, E_RES_EDGE, E_RES_FACE}, {}};

struct nqidata {
    int setpoint; // index of the selected point at the last refresh, -1 before
    NqOBJ *triset_pack, *triset_frame, *pack_main;
    NqOBJ *gad_facecount, *gad_pointcount, *gad_selected, *gad_phongc, *gad_position, *gad_selectresolution;
    NqOBJ *channels;
    p3::PointwiseTable<100> pw; // the attribute table and its widgets
    NqOBJ *window, *model;
    NqVECTOR4 setfrom; // the selected point at the last refresh
    NqUBYTE undo_active;
};

nqidata *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata *)NqCL_IADDR(cl, obj); }

p3::PointwiseHost host_of(NqOBJ *obj, nqidata *d)
{
    return p3::PointwiseHost{obj, d->model, d->window, d->channels, d->gad_selected, &d->undo_active};
}

// The value widgets that take a new parent: the frame's six rows, the attribute row and the
// three "Value" gadgets (the frame and the packers are not told).
std::array<NqOBJ *, 11> value_widgets(const nqidata *d)
{
    return {d->gad_facecount, d->gad_pointcount,       d->gad_selected, d->gad_position,
            d->gad_phongc,    d->gad_selectresolution, d->pw.gad_tags,  d->pw.gad_cleartag,
            d->pw.float_gad,  d->pw.color_gad,         d->pw.vector_gad};
}

void give_converter(nqidata *d, void *converter)
{
    p3::pointwise_set_converter(d->pw, converter);
    if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, converter, NqTAG_END);
    if (d->gad_phongc) NqSetAttrs(d->gad_phongc, NqFLGA_UnitConverter, converter, NqTAG_END);
}

void *triset_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    nqidata *d = idata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_Channels:
            if ((NqOBJ *)t->value != d->channels) d->channels = (NqOBJ *)t->value;
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        case NqPRPGADA_UnitConverter:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            give_converter(d, t->value);
            break;
        case NqWGA_Model:
            if (!creating) NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END);
            d->model = (NqOBJ *)t->value;
            break;
        case NqWGA_Parent: {
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (creating) break;
            for (NqOBJ *w : value_widgets(d)) p3::reparent(w, d->window);
            if (NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
        default:
            if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
            break;
        }
    }
    return result;
}

const char *text(int entry) { return NqClassRegText(&triset_reg, entry); }

// A widget of the "Triset" frame, inserted aligned into `triset_pack`; NULL (nothing left
// behind) on failure.
NqOBJ *frame_widget(nqidata *d, NqCLID clid, int label, int tip, NqTAG *extra)
{
    NqTAG none[1] = {{NqTAG_END, nullptr}};
    NqOBJ *w =
        (NqOBJ *)NqObjectCreate(clid, NqWGA_Parent, d->triset_frame, NqGA_Text, text(label), NqGA_ToolTip,
                                tip < 0 ? nullptr : text(tip), NqWGA_HelpURL, HELP, NqTAG_MORE, extra ? extra : none);
    if (w && !p3::insert_aligned(d->triset_pack, w, 0)) {
        NqObjectDelete(w);
        return nullptr;
    }
    return w;
}

void map(NqOBJ *widget, NqOBJ *gadget, int method)
{
    NqSendMsg(widget, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// Makes the "Triset" frame and its rows; false when a part cannot be made. `packer1` is the
// frame's packer, pending (the gadget's to delete) until it is inserted into `pack_main`.
bool build_frame(nqidata *d, NqOBJ *&packer1, bool &triset_pack_pending)
{
    d->triset_pack = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqTAG_END);
    if (!d->triset_pack) return false;
    triset_pack_pending = true;
    d->triset_frame = (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, d->window, NqGA_Text, text(E_TRISET),
                                              NqGA_ToolTip, text(E_TRISET_TIP), NqWGA_HelpURL, HELP, NqTAG_END);
    if (!d->triset_frame) return false;
    packer1 = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(NqPAOF_VERTICAL), NqGMA_Frame,
                                      d->triset_frame, NqTAG_END);
    if (!packer1) return false;
    NqTAG count_tags[] = {{NqGTA_Columns, NqIntToWord(5)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    NqTAG position_tags[] = {{NqVCGA_UnitType, NqIntToWord(NqUNIU_DISTANCE)}, {NqTAG_END, nullptr}};
    NqTAG phong_tags[] = {{NqFLGA_UnitType, NqIntToWord(NqUNIU_ABSOLUTE)}, {NqTAG_END, nullptr}};
    NqTAG select_tags[] = {{NqMXILTGA_Labels, resolution_labels.slots}, {NqTAG_END, nullptr}};
    if (!(d->gad_facecount = frame_widget(d, NqCLID_TEXT, E_FACES, -1, count_tags))) return false;
    if (!(d->gad_pointcount = frame_widget(d, NqCLID_TEXT, E_POINTS, -1, count_tags))) return false;
    if (!(d->gad_selected = frame_widget(d, NqCLID_INTEGER, E_SELECTED, -1, nullptr))) return false;
    if (!(d->gad_position = frame_widget(d, NqCLID_VECTORGADGET, E_POSITION, -1, position_tags))) return false;
    if (!(d->gad_phongc = frame_widget(d, NqCLID_FLOATGADGET, E_PHONG, E_PHONG_TIP, phong_tags))) return false;
    if (!(d->gad_selectresolution = frame_widget(d, NqCLID_CYCLE, E_SELECT_RESOLUTION, -1, select_tags))) return false;
    if (!p3::insert_aligned(packer1, d->triset_pack, 0)) return false;
    triset_pack_pending = false;
    return true;
}

void *triset_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    nqidata *d = idata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->pw.bind();
    NqTagGetS(tags, NqWGA_Parent, &d->window, (NqINT)sizeof(d->window), NqTAG_END);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->pack_main, NqTAG_END);

    NqOBJ *packer1 = nullptr;
    bool triset_pack_pending = false;
    bool built = build_frame(d, packer1, triset_pack_pending) &&
                 p3::insert_aligned(d->pack_main, packer1, NqPAPF_FILLX | NqPAPF_FILLY);
    if (built) {
        packer1 = nullptr; // held by the gadget's manager now
        const p3::PointwiseTexts texts = {text(E_ATTRIBUTE), text(E_ATTRIBUTE_TIP), text(E_CLEAR), text(E_CLEAR_TIP),
                                          text(E_FLOAT),     text(E_FLOAT_TIP),     text(E_COLOR), text(E_COLOR_TIP),
                                          text(E_VECTOR),    text(E_VECTOR_TIP)};
        built = p3::pointwise_build(SCHEME, d->pw, o, d->window, d->pack_main, false, HELP, texts);
    }
    if (!built) {
        // Packers not yet held by a container are the gadget's own; the rows go with them.
        if (triset_pack_pending || packer1) {
            if (triset_pack_pending) NqObjectDelete(d->triset_pack);
            if (packer1) NqObjectDelete(packer1);
            d->gad_facecount = d->gad_pointcount = d->gad_selected = d->gad_position = d->gad_phongc =
                d->gad_selectresolution = nullptr;
        }
        d->triset_pack = nullptr;
        p3::fail_creation(o);
        return NULL;
    }
    map(d->gad_selected, o, NqTRISGDM_SELECTPOINT);
    map(d->gad_position, o, NqTRISGDM_SETPOINT);
    map(d->gad_phongc, o, NqTRISGDM_PHONGC);
    map(d->gad_selectresolution, o, NqTRISGDM_SELECTRESOLUTION);
    d->setpoint = -1;
    triset_set(cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void perform(NqOBJ *model, NqINT method, void *msg, void *msg2)
{
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, msg, NqOLAYA_PMsg2,
              msg2, NqTAG_END);
}

void set_point(nqidata *d, NqINT event, NqVECTGVAL *v)
{
    if (!d->model) {
        NqSetAttrs(d->gad_position, NqGA_Conflict, NqIntToWord(TRUE), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, v, [&] {
        if (!v) return;
        uintptr_t mask = v->ordnum >= 0 && v->ordnum < 32 ? (uintptr_t)1 << v->ordnum : 0;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        perform(d->model, NqPRIMM_SETSELECTEDPOINTS, (void *)mask, v);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

void set_phong(nqidata *d, NqINT event, const NqFLOATGVAL *v)
{
    if (!d->model) return;
    p3::guarded_write(d->model, event, d->undo_active, NqWGK_FLOAT, v, [&] {
        if (v) NqOWuSetFloat(d->model, NqTRISA_PhongCorrection, v);
    });
}

bool shows(NqINT tag)
{
    switch (tag) {
    case 0:
    case NqTRISA_SelectResolution:
    case NqTRISA_PointCount:
    case NqTRISA_Points:
    case NqTRISA_FaceCount:
    case NqTRISA_Faces:
    case NqTRISA_PhongCorrection:
    case NqPRIMM_TRANSFORM:
    case NqTRISM_ADDFACE:
    case NqPRIMM_DELSELECTEDPOINTS:
    case NqTRISM_MERGE: return true;
    default: return p3::pointwise_needs_update(SCHEME, tag);
    }
}

void refresh(NqOBJ *obj, nqidata *d, NqOBJ *sel)
{
    p3::pointwise_update(SCHEME, d->pw, host_of(obj, d), sel);
    if (!sel) return;
    NqOWuSetSelectedPoints(sel, d->gad_selected, d->gad_position, &d->setfrom, &d->setpoint);
    NqOWuSetTextIntGad(sel, d->gad_facecount, NqTRISA_FaceCount, NqGTA_Text);
    NqOWuSetTextIntGad(sel, d->gad_pointcount, NqTRISA_PointCount, NqGTA_Text);
    NqOWuSetFloatGad(sel, d->gad_phongc, NqTRISA_PhongCorrection);
    NqOWuSetIntGad(sel, d->gad_selectresolution, NqTRISA_SelectResolution, NqMXGA_Active);
}

void *triset_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: return triset_create(cl, obj, p1, p2, p3);
    case NqRM_DELETE: {
        nqidata *d = idata(cl, obj);
        p3::unmap_widget(d->gad_selected, obj, NqTRISGDM_SELECTPOINT);
        if (d->gad_position) NqSetAttrs(d->gad_position, NqVCGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(d->gad_position, obj, NqTRISGDM_SETPOINT);
        if (d->gad_phongc) NqSetAttrs(d->gad_phongc, NqFLGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(d->gad_phongc, obj, NqTRISGDM_PHONGC);
        p3::unmap_widget(d->gad_selectresolution, obj, NqTRISGDM_SELECTRESOLUTION);
        p3::pointwise_unmap(SCHEME, d->pw, obj);
        p3::close_bracket(d->model, d->undo_active); // a drag in progress stays one undo step
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqRM_SET: return triset_set(cl, obj, (NqTAG *)p3, false);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            resolution_labels.clear();
            NqClassRegFree(&triset_reg);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRPGADM_NEEDSUPDATE:
        if (shows(NqWordToInt(p3))) return NqIntToWord(TRUE);
        break;
    case NqPRPGADM_DOUPDATE: refresh(obj, idata(cl, obj), (NqOBJ *)p3); break;
    case NqTRISGDM_SELECTPOINT: p3::select_only_point(idata(cl, obj)->model, NqWordToInt(p3)); return obj;
    case NqTRISGDM_SETPOINT: set_point(idata(cl, obj), NqWordToInt(p1), (NqVECTGVAL *)p3); return obj;
    case NqTRISGDM_PHONGC: set_phong(idata(cl, obj), NqWordToInt(p1), (const NqFLOATGVAL *)p3); return obj;
    case NqTRISGDM_SELECTRESOLUTION: {
        nqidata *d = idata(cl, obj);
        p3::chosen_write(d->model, p1, [&] {
            if (d->model) NqOWuSetInt(d->model, NqTRISA_SelectResolution, NqWordToInt(p3));
        });
        return obj;
    }
    default: {
        if ((NqOBJ *)cl == obj) break;
        nqidata *d = idata(cl, obj);
        void *answer = nullptr;
        if (p3::pointwise_dispatch(SCHEME, d->pw, host_of(obj, d), method, p1, p2, p3, &answer)) return answer;
        break;
    }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *add_pointwise_channel(NqOBJ *layer, void *, void *, void *tags)
{
    return p3::pointwise_add_to_selection(SCHEME, layer, (NqTAG *)tags);
}

} // namespace

int NqRegisterTrisetPropgadgetClass(NqAPP *app)
{
    if (!NqRegisterWindowClass(app) || !NqRegisterLevelGadgetClass(app)) return FALSE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    bool registered_before = triset_reg.cl != nullptr;
    static const NqCLASSDEF def = p3::gadget_class(NqCLID_LEVELGADGET, NqCLID_TRISETPROPGADGET, triset_dispatch,
                                                   (int)sizeof(nqidata), "p3triset", locale, E_COUNT);
    if (!NqClassRegister(app, &def, &triset_reg)) return FALSE;
    if (!registered_before) {
        resolution_labels.fill(triset_reg);
        p3::install(NqCLID_TRISETPROPGADGET, NqCLID_TRISET, NqPRPGADT_SPECIFIC);
        p3::pointwise_register_extension(app, SCHEME, add_pointwise_channel);
    }
    return TRUE;
}
