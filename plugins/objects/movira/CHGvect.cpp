// "CHGvect": the vector gadget, three float fields x, y, z in a frame.
#include "plugins/objects/movira/CHGvect.h"

#include <iterator>
#include <vector>

#include "CHGparts.h"
#include "chrono/chmath.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqframe.h"
#include "oops/nqwriteguard.h"

namespace {

using chrono::ChVector;

// The record behind each gadget. The value lives in vector; the widgets only show it. refresh
// copies it out to them, and edited reads them back and stores the result, so code that needs the
// value reads the record and not the widgets.
struct VectData {
    chg::Parts parts;
    ChVector<double> vector;
    // The widgets for X, Y and Z in that order, matching field_rows. An entry stays null when its
    // widget could not be created, which is why refresh and edited test each one.
    NqOBJ *fields[3];
    NqINT read_only;
    NqINT disabled, conflict;
};
// parts has to stay the first member of the record; a new member goes after it.
CHG_PARTS_FIRST(VectData);

NqCLASSREG vect_reg;

VectData *data_of(NqCLASS *cl, NqOBJ *obj) { return (VectData *)NqCL_IADDR(cl, obj); }

std::vector<NqOBJ *> inner_widgets(VectData *d)
{
    return std::vector<NqOBJ *>(std::begin(d->fields), std::end(d->fields));
}

struct FieldRow {
    const char *text, *tip;
};
const FieldRow field_rows[3] = {
    {"x", "Component X of vector coordinates"},
    {"y", "Component Y of vector coordinates"},
    {"z", "Component Z of vector coordinates"},
};

// While shown, the fields show the vector and the read-only flag.
void refresh(NqCLASS *cl, NqOBJ *obj)
{
    if (!chg::is_visible(cl, obj)) return;
    VectData *d = data_of(cl, obj);
    const double v[3] = {d->vector.x, d->vector.y, d->vector.z};
    for (int i = 0; i < 3; i++)
        if (d->fields[i])
            NqSetAttrs(d->fields[i], NqFLGA_Float, &v[i], NqFLGA_ReadOnly, NqIntToWord(d->read_only), NqTAG_END);
}

// An edit: the three fields become the vector, which is reported. A press, or a loss of focus
// without typing, carries no edit.
void *edited(NqCLASS *cl, NqOBJ *obj, int event, const void *value)
{
    if (!NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value)) return NULL;
    VectData *d = data_of(cl, obj);
    // The present vector is the starting value, so a component without a widget keeps what it had.
    // With (1, 2, 3), no Y widget and 5 typed in X, the result is (5, 2, 3).
    double v[3] = {d->vector.x, d->vector.y, d->vector.z};
    for (int i = 0; i < 3; i++)
        if (d->fields[i]) NqGetAttrs(d->fields[i], NqFLGA_Float, &v[i], NqTAG_END);
    ChVector<double> typed(v[0], v[1], v[2]);
    NqHeld held(obj);
    // The new value goes in through the attribute rather than straight into the record. The set
    // can run other code that deletes the gadget, so d is used again only after the held test.
    NqSetAttrs(obj, CHGVECTA_Vector, &typed, NqTAG_END);
    if (held.deleted()) return NULL;
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(CHGVECTM_CHANGED), NULL, &d->vector);
    return NqIntToWord(1);
}

const NqTAGNAME vect_attrs[] = {
    NqField("Vector", CHGVECTA_Vector, NqTID_VECTOR, NqIN(VectData, vector)),
    NqField("ReadOnly", CHGVECTA_ReadOnly, NqTID_BOOLEAN, NqIN(VectData, read_only)),
    CHG_INNER_ROWS(VectData),
    CHG_LAYOUT_ROWS,
    CHG_CREATION_TEXT_ROW,
    NqTAGNAME{},
};

const VectData vect_defaults = chg::shown_defaults<VectData>();

void vect_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why != NqACH_READ) chg::show_change(cl, obj, taken, refresh);
}

void build_parts(NqCLASS *cl, NqOBJ *o)
{
    VectData *d = data_of(cl, o);
    const chg::Creation *c = chg::current_creation();
    // Without a window to build in, the gadget has a record but no widgets.
    if (!c || !c->window) return;
    NqOBJ *root = chg::framed_packer(&d->parts, c->window, c->text, 0);
    if (!root) return;
    NqOBJ *frame = chg::frame_of(&d->parts);
    for (int i = 0; i < 3; i++) {
        d->fields[i] = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, frame, NqGA_Text, field_rows[i].text,
                                               NqGA_ToolTip, field_rows[i].tip, NqFLGA_NoSlider, NqIntToWord(1),
                                               NqFLGA_NumDecimals, NqIntToWord(4), NqTAG_END);
        if (!d->fields[i]) continue;
        chg::pack(root, d->fields[i], 3, 9);
        // An edit in the widget now arrives at the gadget as CHGVECTM_EDITED, which the dispatcher
        // hands to edited. destroy removes the mapping with the same method number, so the two
        // must change together.
        chg::map_to(d->fields[i], o, CHGVECTM_EDITED);
    }
    NqSendMsgA3(root, NqRM_REF, NULL, NULL, NULL);
    d->parts.root = root;
}

void forget(NqCLASS *cl, NqOBJ *obj)
{
    for (NqOBJ *&f : data_of(cl, obj)->fields) f = NULL;
}

// Deletion: the mappings go; the parts go after (answer_common).
void destroy(NqCLASS *cl, NqOBJ *obj)
{
    VectData *d = data_of(cl, obj);
    for (NqOBJ *f : d->fields) chg::unmap_from(f, obj, CHGVECTM_EDITED);
}

const NqATTRCLASS vect_class = {vect_attrs, &vect_defaults, "CHGvect", build_parts, vect_changed, nullptr};
const chg::Kind vect_kind = {&vect_class, "CHGvect", &vect_reg, forget, refresh, destroy};

void *vect_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The handling shared by the gadgets comes first and uses the callbacks in vect_kind; only a
    // method it leaves unanswered reaches the switch.
    if (chg::answer_common(vect_kind, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case CHGVECTM_EDITED: return edited(cl, obj, NqWordToInt(p1), p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterVectGadgetClass(NqAPP *app)
{
    // The record size given here must be that of VectData, because data_of casts the instance data
    // to it.
    return chg::register_gadget(
        app, {NqCLID_FLOATGADGET, NqCLID_VECTORGADGET, NqCLID_FRAME, NqCLID_PACKER, NqCLID_GADGET}, NqCLID_GADGET,
        ChCLID_CHGVECT, vect_dispatch, (int)sizeof(VectData), "CHGvect", &vect_reg);
}
