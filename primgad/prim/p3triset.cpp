// The triangle-set page "p3triset": below the level gadget's widgets a frame "Triset" (face and
// point counts, the selected point's index and position, Phong fix, selection resolution), then
// the point-wise attribute row and its "Value" gadgets, shared with the mesh page.
#include "primgad/p3triset.h"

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

using namespace p3page;

const int resolution_entries[] = {E_RES_POINT, E_RES_EDGE, E_RES_FACE};
char *resolution_slots[4];
const Choices resolution_labels = {resolution_entries, nullptr, 3, resolution_slots, nullptr};

// The "Triset" frame, its rows in a packer of their own inserted last.
enum { FRAME, ROWS };
constexpr Box boxes[] = {
    tipped({true, NqPAOF_VERTICAL, E_TRISET, PAGE, NqPAPF_FILLX | NqPAPF_FILLY, 0, false, false}, E_TRISET_TIP),
    late(packer_box(NqPAOF_VERTICAL, FRAME, 0, 0))};

const NqTAG count_tags[] = {{NqGTA_Columns, NqIntToWord(5)}, {NqGTA_Border, NqIntToWord(1)}, {NqTAG_END, nullptr}};

enum { F_FACES, F_POINTS, F_SELECTED, F_POSITION, F_PHONG, F_RESOLUTION };
constexpr Field fields[] = {
    with_tags(count_field(E_FACES, FRAME, ROWS, NqTRISA_FaceCount), count_tags),
    with_tags(count_field(E_POINTS, FRAME, ROWS, NqTRISA_PointCount), count_tags),
    shown_by_hook(routed(int_field(E_SELECTED, FRAME, ROWS, 0, NqTRISGDM_SELECTPOINT), Route::HANDLER)),
    shown_by_hook(routed(vector_field(E_POSITION, FRAME, ROWS, 0, NqTRISGDM_SETPOINT), Route::HANDLER)),
    with_tip(float_field(E_PHONG, FRAME, ROWS, 0, NqUNIU_ABSOLUTE, NqTRISA_PhongCorrection, NqTRISGDM_PHONGC),
             E_PHONG_TIP),
    choosing(cycle_field(E_SELECT_RESOLUTION, FRAME, ROWS, NqTRISA_SelectResolution, NqTRISGDM_SELECTRESOLUTION),
             &resolution_labels)};

constexpr NqINT watched[] = {NqTRISA_SelectResolution,
                             NqTRISA_PointCount,
                             NqTRISA_Points,
                             NqTRISA_FaceCount,
                             NqTRISA_Faces,
                             NqTRISA_PhongCorrection,
                             NqTRISM_ADDFACE,
                             NqPRIMM_DELSELECTEDPOINTS,
                             NqTRISM_MERGE};

// The page's own record: the point-wise frame below the "Triset" frame, and the point the last
// refresh showed.
struct Own {
    p3::PointwiseTable<100> pw;
    int setpoint; // index of the selected point at the last refresh, -1 before
    NqVECTOR4 setfrom;
    NqOBJ *channels; // the properties window's user channels
};

Own *own_rec(Data *d) { return own_of<Own>(d); }

p3::PointwiseHost host_of(NqOBJ *obj, Data *d)
{
    Own *o = own_rec(d);
    return p3::PointwiseHost{obj, d->model, d->window, o->channels, d->widgets[F_SELECTED], nullptr, &d->undo_active};
}

// What the point-wise frame takes of the tags: the channels, the unit converter and a new
// window (its widgets are the window's children; the rows stay in their frame, which moves).
bool own_tags(const Page &, NqCLASS *, NqOBJ *, Data *d, const NqTAG *t, bool creating)
{
    Own *o = own_rec(d);
    p3::pointwise_page_tag(o->pw, t, creating, d->window, &o->channels);
    return false;
}

// The point-wise row and its "Value" gadgets below the frame.
bool layout(const Page &p, NqOBJ *obj, Data *d)
{
    Own *o = own_rec(d);
    o->pw.bind();
    o->setpoint = -1;
    NqGetAttrs(obj, NqPRPGADA_Channels, &o->channels, NqTAG_END);
    const int texts[10] = {E_ATTRIBUTE, E_ATTRIBUTE_TIP, E_CLEAR,     E_CLEAR_TIP, E_FLOAT,
                           E_FLOAT_TIP, E_COLOR,         E_COLOR_TIP, E_VECTOR,    E_VECTOR_TIP};
    return p3::pointwise_build(SCHEME, o->pw, obj, d->window, d->manager, false, HELP,
                               p3::pointwise_texts(p.reg, texts));
}

void refresh_point(const Page &, Data *d, NqOBJ *list)
{
    Own *o = own_rec(d);
    NqOWuSetSelectedPoints(list, d->widgets[F_SELECTED], d->widgets[F_POSITION], &o->setfrom, &o->setpoint);
}

void perform(NqOBJ *model, NqINT method, void *msg, void *msg2)
{
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, msg, NqOLAYA_PMsg2,
              msg2, NqTAG_END);
}

void set_point(Data *d, NqINT event, NqVECTGVAL *v)
{
    if (!d->model) {
        NqSetAttrs(d->widgets[F_POSITION], NqGA_Conflict, NqIntToWord(TRUE), NqVCGA_Vector, NULL, NqTAG_END);
        return;
    }
    guarded_write(d->model, event, d->undo_active, NqWGK_VECTOR, v, [&] {
        if (!v) return;
        uintptr_t mask = v->ordnum >= 0 && v->ordnum < 32 ? (uintptr_t)1 << v->ordnum : 0;
        NqSendMsgA3(d->model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        perform(d->model, NqPRIMM_SETSELECTEDPOINTS, (void *)mask, v);
        NqSendMsgA3(d->model, NqOLAYM_RELEASE, NULL, NULL, NULL);
    });
}

// The selected point: its index picks the point, its position moves it.
void *handle(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    if (f.method == NqTRISGDM_SELECTPOINT)
        p3::select_only_point(d->model, NqWordToInt(p3));
    else
        set_point(d, NqWordToInt(p1), (NqVECTGVAL *)p3);
    return obj;
}

// The point-wise frame's part of the page's messages (its refresh runs with or without a
// selection; the methods of its widgets are its own).
bool methods(const Page &, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    return p3::pointwise_page_methods(SCHEME, own_rec(d)->pw, host_of(obj, d), method, p1, p2, p3, result, true);
}

int register_super(NqAPP *app) { return NqRegisterWindowClass(app) && NqRegisterLevelGadgetClass(app); }

const Page page =
    define(NqCLID_TRISETPROPGADGET, NqCLID_LEVELGADGET, "p3triset", NqCLID_TRISET, HELP, locale, E_COUNT, &triset_reg)
        .with_boxes(boxes)
        .with_fields(fields)
        .watching(watched)
        .registering_super(register_super)
        .taking(own_tags)
        .laid_out_by(layout)
        .refreshing_first(refresh_point)
        .handled_by(handle)
        .answering(methods)
        .keeping_own((int)sizeof(Own));

void *add_pointwise_channel(NqOBJ *layer, void *, void *, void *tags)
{
    return p3::pointwise_add_to_selection(SCHEME, layer, (NqTAG *)tags);
}

} // namespace

int NqRegisterTrisetPropgadgetClass(NqAPP *app)
{
    const bool registered_before = triset_reg.cl != nullptr;
    if (!page_register(page, app)) return FALSE;
    if (!registered_before) p3::pointwise_register_extension(app, SCHEME, add_pointwise_channel);
    return TRUE;
}
