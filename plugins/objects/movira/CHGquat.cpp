// "CHGquat": the rotation gadget. A cycle chooses one of four pages of float fields; editing a
// page derives the other three representations from it through a rotation matrix and reports
// the quaternion.
#include "plugins/objects/movira/CHGquat.h"

#include <iterator>
#include <vector>

#include "CHGparts.h"
#include "chrono/chmath.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "oops/nqmx.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwriteguard.h"

const char *const coords_labels[] = {"Quaternion", "Eulero", "Cardano", "Rodriguez", nullptr};

namespace {

using chrono::ChMatrix33;
using chrono::ChQuaternion;
using chrono::ChVector;

constexpr int kPages = 4, kFields = 13;

struct QuatData {
    chg::Parts parts;
    ChQuaternion<double> quat;
    ChVector<double> euler, cardano, rodriguez;
    NqOBJ *cycle;
    NqOBJ *pages[kPages];
    NqOBJ *fields[kFields];
    NqINT source;
    NqINT disabled, conflict;
};
CHG_PARTS_FIRST(QuatData);

NqCLASSREG quat_reg;

QuatData *data_of(NqCLASS *cl, NqOBJ *obj) { return (QuatData *)NqCL_IADDR(cl, obj); }

struct FieldRow {
    int page;
    const char *text, *tip;
};
const FieldRow field_rows[kFields] = {
    {0, "q(0)", "Component 0 of quaternion coordinates"},
    {0, "q(1)", "Component 1 of quaternion coordinates"},
    {0, "q(2)", "Component 2 of quaternion coordinates"},
    {0, "q(3)", "Component 3 of quaternion coordinates"},
    {1, "p", "Phi, Precession angle (1:about OZ axis)"},
    {1, "r", "Rho, Nutation angle (2:about OX' axis)"},
    {1, "x", "Csi, Spin angle (3:about OZ'' axis)"},
    {2, "s", "Sigma, banking angle (1:about OZ axis)"},
    {2, "r", "Rho, pitch angle (2:about OX' axis)"},
    {2, "b", "Beta, heading angle (3:about OY'' axis)"},
    {3, "G1", "Gamma 1 = tan(a/2)*v1 "},
    {3, "G2", "Gamma 2 = tan(a/2)*v2 "},
    {3, "G3", "Gamma 3 = tan(a/2)*v3 "},
};
// The first field of each page.
constexpr int page_start[kPages + 1] = {0, 4, 7, 10, 13};

// The thirteen values in the order of the fields.
void values_of(QuatData *d, double v[kFields])
{
    const double all[kFields] = {d->quat.e0,     d->quat.e1,     d->quat.e2,    d->quat.e3,   d->euler.x,
                                 d->euler.y,     d->euler.z,     d->cardano.x,  d->cardano.y, d->cardano.z,
                                 d->rodriguez.x, d->rodriguez.y, d->rodriguez.z};
    for (int i = 0; i < kFields; i++) v[i] = all[i];
}

void take_page(QuatData *d, int page, const double *v)
{
    switch (page) {
    case CHGQUAT_QUATERNION: d->quat = {v[0], v[1], v[2], v[3]}; break;
    case CHGQUAT_EULER: d->euler = {v[0], v[1], v[2]}; break;
    case CHGQUAT_CARDANO: d->cardano = {v[0], v[1], v[2]}; break;
    default: d->rodriguez = {v[0], v[1], v[2]}; break;
    }
}

bool finite3(const ChVector<double> &v) { return NqValueOk(v.x) && NqValueOk(v.y) && NqValueOk(v.z); }

// The representations the source does not give, from the rotation it gives; then the fields.
void recompute(NqCLASS *cl, NqOBJ *obj)
{
    if (!chg::is_visible(cl, obj)) return;
    QuatData *d = data_of(cl, obj);
    ChMatrix33<double> A;
    switch (d->source) {
    case CHGQUAT_QUATERNION: A.Set_A_quaternion(d->quat); break;
    case CHGQUAT_EULER: A.Set_A_Eulero(d->euler); break;
    case CHGQUAT_CARDANO: A.Set_A_Cardano(d->cardano); break;
    default: A.Set_A_Rodriguez(d->rodriguez); break;
    }
    const ChQuaternion<double> q = A.Get_A_quaternion();
    if (d->source != CHGQUAT_QUATERNION) d->quat = q;
    if (d->source != CHGQUAT_EULER) d->euler = A.Get_A_Eulero();
    if (d->source != CHGQUAT_CARDANO) d->cardano = A.Get_A_Cardano();
    if (d->source != CHGQUAT_RODRIGUEZ && q.e0 != 0) {
        // A half turn, or one so near it that the parameters are no values: the last stay.
        const ChVector<double> r = {q.e1 / q.e0, q.e2 / q.e0, q.e3 / q.e0};
        if (finite3(r)) d->rodriguez = r;
    }
    double v[kFields];
    values_of(d, v);
    for (int i = 0; i < kFields; i++)
        if (d->fields[i]) NqSetAttrs(d->fields[i], NqFLGA_Float, &v[i], NqTAG_END);
}

// Edit of page k: the page's fields become its representation, the others follow, and the
// quaternion is reported. A press, or a loss of focus without typing, carries no edit.
void *page_edited(NqCLASS *cl, NqOBJ *obj, int page, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return NULL;
    QuatData *d = data_of(cl, obj);
    double v[4] = {0, 0, 0, 0};
    for (int i = page_start[page]; i < page_start[page + 1]; i++)
        if (d->fields[i]) NqGetAttrs(d->fields[i], NqFLGA_Float, &v[i - page_start[page]], NqTAG_END);
    take_page(d, page, v);
    d->source = page;
    NqHeld held(obj);
    recompute(cl, obj);
    if (held.deleted()) return NULL;
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(CHGQUATM_CHANGED), NULL, &d->quat);
    return NqIntToWord(1);
}

// The window of a widget: the first of its parents that is a window.
NqOBJ *window_of(NqOBJ *widget)
{
    for (NqOBJ *w = widget; w;) {
        NqOBJ *parent = NULL;
        NqGetAttrs(w, NqWGA_Parent, &parent, NqTAG_END);
        if (parent && NqObjectIsOfKind(parent, NqCLID_WINDOW)) return parent;
        w = parent;
    }
    return NULL;
}

// Page switch (the cycle's hook): on a choice only the chosen page is shown and the window is
// laid out again.
void *quat_tabbed_callback(void *, NqOBJ *cycle, NqINT event, void *index)
{
    if (event != NqOGM_GADGETUP) return NqIntToWord(1);
    NqOBJ **pages = NULL;
    NqGetAttrs(cycle, NqWGA_UserData, &pages, NqTAG_END);
    if (!pages) return NqIntToWord(1);
    const NqINT shown = NqWordToInt(index);
    for (int k = 0; k < kPages; k++)
        if (pages[k]) NqSetAttrs(pages[k], NqGMA_Stealth, NqIntToWord(k == shown ? 0 : 1), NqTAG_END);
    if (NqOBJ *window = window_of(cycle)) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
    return NqIntToWord(1);
}

std::vector<NqOBJ *> inner_widgets(QuatData *d)
{
    std::vector<NqOBJ *> all(std::begin(d->fields), std::end(d->fields));
    all.push_back(d->cycle);
    return all;
}

const NqTAGNAME quat_attrs[] = {
    NqField("Quaternion", CHGQUATA_Quaternion, NqTID_VECTOR4, NqIN(QuatData, quat)),
    NqField("Source", CHGQUATA_Source, NqTID_INTEGER, NqIN(QuatData, source)).range(0, 3),
    CHG_INNER_ROWS(QuatData),
    CHG_LAYOUT_ROWS,
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

QuatData make_defaults()
{
    QuatData d = chg::shown_defaults<QuatData>();
    d.quat = {1, 0, 0, 0};
    return d;
}
const QuatData quat_defaults = make_defaults();

void build_parts(NqCLASS *cl, NqOBJ *o);

// A new quaternion sets the source to it; the source alone recomputes nothing; shown again, the
// gadget updates.
void quat_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    QuatData *d = data_of(cl, obj);
    if (why == NqACH_READ) return;
    if (why == NqACH_CREATE || chg::took(taken, CHGQUATA_Quaternion)) {
        if (chg::took(taken, CHGQUATA_Quaternion) || why == NqACH_CREATE) d->source = CHGQUAT_QUATERNION;
        recompute(cl, obj);
    } else if (chg::made_visible(taken)) {
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
    }
}

const NqATTRCLASS quat_class = {quat_attrs, &quat_defaults, "CHGquat", build_parts, quat_changed, nullptr};

NqOBJ *make_packer() { return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END); }

// The frame, the root packer with the four pages, the cycle and the thirteen fields; the root
// packer stays NULL when a part cannot be made (the creation then yields none).
void build_parts(NqCLASS *cl, NqOBJ *o)
{
    QuatData *d = data_of(cl, o);
    const chg::Creation *c = chg::current_creation();
    if (!c || !c->window) return;
    NqOBJ *root = chg::framed_packer(&d->parts, c->window, c->text, 0);
    if (!root) return;
    NqOBJ *frame = chg::frame_of(&d->parts);
    bool ok = true;
    for (int k = 0; ok && k < kPages; k++) {
        d->pages[k] = make_packer();
        ok = d->pages[k] != NULL;
        if (ok) chg::pack(root, d->pages[k], 7, 9);
    }
    if (ok)
        d->cycle =
            (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqRA_Hook, (void *)quat_tabbed_callback, NqWGA_Parent, frame,
                                    NqGA_Text, c->text, NqMXILTGA_Labels, (void *)coords_labels, NqGA_ToolTip,
                                    "Select the most confortable representation of rotational coordinates", NqTAG_END);
    if (!d->cycle) {
        d->cycle = NULL;
        for (NqOBJ *&p : d->pages) p = NULL;
        NqObjectDelete(root);
        chg::release(&d->parts);
        return;
    }
    chg::pack(root, d->cycle, 3, 9);
    for (int i = 0; i < kFields; i++) {
        const FieldRow &r = field_rows[i];
        d->fields[i] =
            (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, frame, NqGA_Text, r.text, NqGA_ToolTip, r.tip,
                                    NqFLGA_NoSlider, NqIntToWord(1), NqFLGA_NumDecimals, NqIntToWord(4), NqTAG_END);
        if (!d->fields[i]) continue;
        chg::pack(d->pages[r.page], d->fields[i], 3, 9);
        chg::map_to(d->fields[i], o, CHGQUATM_QUATCHANGED + r.page);
    }
    NqSetAttrs(d->cycle, NqWGA_UserData, d->pages, NqTAG_END);
    NqSendMsgA3(root, NqRM_REF, NULL, NULL, NULL);
    d->parts.root = root;
    quat_tabbed_callback(NULL, d->cycle, NqOGM_GADGETUP, NULL);
}

void forget(NqCLASS *cl, NqOBJ *obj)
{
    QuatData *d = data_of(cl, obj);
    d->cycle = NULL;
    for (NqOBJ *&p : d->pages) p = NULL;
    for (NqOBJ *&f : d->fields) f = NULL;
}

// Deletion: the mappings go; the parts go after (answer_common).
void destroy(NqCLASS *cl, NqOBJ *obj)
{
    QuatData *d = data_of(cl, obj);
    for (int i = 0; i < kFields; i++) chg::unmap_from(d->fields[i], obj, CHGQUATM_QUATCHANGED + field_rows[i].page);
    if (d->cycle) NqSetAttrs(d->cycle, NqWGA_UserData, NULL, NqTAG_END);
}

const chg::Kind quat_kind = {&quat_class, "CHGquat", &quat_reg, forget, recompute, destroy};

void *quat_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (chg::answer_common(quat_kind, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case CHGQUATM_QUATCHANGED:
    case CHGQUATM_EULERCHANGED:
    case CHGQUATM_CARDANOCHANGED:
    case CHGQUATM_RODRIGUEZCHANGED: return page_edited(cl, obj, method - CHGQUATM_QUATCHANGED, NqWordToInt(p1), p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterQuatGadgetClass(NqAPP *app)
{
    return chg::register_gadget(
        app, {NqCLID_CYCLE, NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_FRAME, NqCLID_PACKER, NqCLID_GADGET},
        NqCLID_GADGET, ChCLID_CHGQUAT, quat_dispatch, (int)sizeof(QuatData), "CHGquat", &quat_reg);
}
