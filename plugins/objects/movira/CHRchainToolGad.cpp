// The chain tool's control-bar gadget.
#include "plugins/objects/movira/CHRchainToolGad.h"

#include <math.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRchainInt.h"
#include "plugins/objects/movira/CHRmlinkToolGad.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "primgad/fieldref.h"
#include "primgad/s3record.h"

namespace {

// 24 x 24, five colours: ' ' black, '.' none, 'X' grey, 'o' white, 'O' light grey.
const char *const joint_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "............OOOO........",
    "...........OXXXXO.......",
    "..........OX    XO......",
    "..........OX oo XO......",
    "..........OX    XO......",
    "...........OXXXXO.......",
    "............OXXO........",
    "............OXXO........",
    "............OXXO........",
    "............OXXO........",
    ".........OOOOXXOOOO.....",
    "........OXXXXXXXXXXO....",
    "........OX        XO....",
    "........OX  oooo  XO....",
    "........OX        XO....",
    "........OXXXXXXXXXXO....",
    ".........OOOOXXOOOO.....",
    "............OXXO........",
    "............OXXO........",
    "............OXXO........",
    "............OXXO........",
    "............OXXO........",
    "............OOOO........",
    "........................",
};
// The first string gives 24 columns, 24 rows, 5 colours and one character per pixel; the next five
// are the colours and the rest are the rows. A changed row must keep its 24 characters.
const char *const ground_xpm[] = {
    "24 24 5 1",
    "  c black",
    ". c none",
    "X c #808080",
    "o c white",
    "O c #C0C0C0",
    "........................",
    "...........XX...........",
    "...........XX...........",
    "...........XX...........",
    "...........XX...........",
    "...........XX...........",
    "...........XX...........",
    "...........XX...........",
    "..                    ..",
    "..  X  X  X  X  X  X  ..",
    ".. X  X  X  X  X  X   ..",
    "..X  X  X  X  X  X    ..",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
    "........................",
};

// Ties the icon name of each kind offered in the chooser to a built-in picture, in the order of
// ch_chain_kinds, because the position in the chooser is the joint kind. All nine share one
// picture.
const chrono::ChBuiltinImage kind_images[ChCHAIN_CHOSEN_KINDS] = {
    {ch_chain_kinds[0].icon, joint_xpm}, {ch_chain_kinds[1].icon, joint_xpm}, {ch_chain_kinds[2].icon, joint_xpm},
    {ch_chain_kinds[3].icon, joint_xpm}, {ch_chain_kinds[4].icon, joint_xpm}, {ch_chain_kinds[5].icon, joint_xpm},
    {ch_chain_kinds[6].icon, joint_xpm}, {ch_chain_kinds[7].icon, joint_xpm}, {ch_chain_kinds[8].icon, joint_xpm},
};
const chrono::ChBuiltinImage ch_w_ground_bits = {"movira1/ch_w_ground", ground_xpm};

// Filled when the class is registered. The one slot beyond the offered kinds is not written and
// stays null, which closes the list given to the chooser.
const void *switchable_link_icons[ChCHAIN_CHOSEN_KINDS + 1];
char *switchable_link_labels[ChCHAIN_CHOSEN_KINDS + 1];

NqCLASSREG gad_reg;

// The widgets of one gadget. A null pointer means not made or already deleted, and the functions
// below rely on that. The icons are held by their buttons.
struct GadData {
    NqOBJ *chooser, *scale, *leave, *mass, *ground_start, *ground_end;
    NqOBJ *separator, *icons[2];
};
GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }
// Uses the registered class, so it needs gad_reg.cl to be set; ChChainGadWidget checks that before
// calling it.
GadData *gdata(NqOBJ *obj) { return gdata(gad_reg.cl, obj); }

// The gadget has no attributes of its own: the values it shows belong to the interactor.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {no_attrs, nullptr, "Chain tool gadget", nullptr, nullptr, nullptr};

// The widgets with the method each is mapped to.
struct Mapped {
    // A pointer to member lets a single table serve for mapping, unmapping and realizing the
    // widgets.
    NqOBJ *GadData::*field;
    int method;
};
// The separator is left out as it reports no changes, which is why create realizes it by itself.
const Mapped mapped[] = {
    {&GadData::chooser, ChCHAINGM_KIND},         {&GadData::leave, ChCHAINGM_LEAVE},
    {&GadData::scale, ChCHAINGM_SCALE},          {&GadData::ground_start, ChCHAINGM_GROUNDSTART},
    {&GadData::ground_end, ChCHAINGM_GROUNDEND}, {&GadData::mass, ChCHAINGM_MASS},
};

NqINT int_of(NqOBJ *ia, NqINT tag)
{
    // Stays 0 when the attribute is not answered.
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

void insert(NqOBJ *manager, NqOBJ *w, NqINT padx, NqINT packflags)
{
    // A zero argument turns its tag into NqTAG_IGNORE, leaving the matter to the manager. The
    // chooser, with 4 and 0, sends a padding and no pack flags; the mass field, with 0 and 2, does
    // the reverse.
    NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(9), padx ? NqPA_PadX : NqTAG_IGNORE,
              NqIntToWord(padx), packflags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(packflags), NqTAG_END);
}

// Works on a partly built gadget and may run twice: when create fails it calls this, and deleting
// the gadget then calls it again, finding null pointers.
void delete_widgets(NqOBJ *obj, GadData *d)
{
    // The mappings are undone before any widget is deleted, so that a dying widget does not report
    // to this gadget.
    for (const Mapped &m : mapped)
        if (NqOBJ *w = d->*m.field)
            NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(m.method), NqTAG_END);
    for (NqOBJ **w : {&d->chooser, &d->scale, &d->leave, &d->mass, &d->ground_start, &d->ground_end, &d->separator}) {
        if (*w) NqObjectDelete(*w);
        *w = nullptr;
    }
    d->icons[0] = d->icons[1] = nullptr; // their buttons let them go
}

// Makes the toggle for one end of the chain; k is 0 for the start and 1 for the end and picks the
// icon slot.
NqOBJ *ground_button(GadData *d, int k, NqOBJ *window, const char *text, const char *tip)
{
    d->icons[k] = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, &ch_w_ground_bits, NqICONA_Width, NqIntToWord(24),
                                          NqICONA_Height, NqIntToWord(16), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    if (!d->icons[k]) return nullptr;
    // The button holds the icon from here on.
    NqOBJ *button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqGA_Icon, d->icons[k], NqGA_Toggle, NqIntToWord(1),
                                            NqWGA_Parent, window, NqGA_Text, text, NqGA_ToolTip, tip, NqTAG_END);
    // Without a button nobody else holds the icon, so it is deleted here.
    if (!button) {
        NqObjectDelete(d->icons[k]);
        d->icons[k] = nullptr;
    }
    return button;
}

// Makes and packs the widgets one after the other and gives up at the first that fails. What
// exists by then stays in d for the caller to delete.
bool make_widgets(GadData *d, NqOBJ *window, NqOBJ *manager)
{
    d->chooser =
        (NqOBJ *)NqObjectCreate(NqCLID_MXBUTTON, NqWGA_Parent, window, NqGA_Text, "Joint type:", NqGA_ToolTip,
                                "type of costraint which will be created where you enter the position",
                                NqMXILTGA_Labels, switchable_link_labels, NqMXILTGA_Icons, switchable_link_icons,
                                NqMXA_RadioStyle, NqIntToWord(1), NqMXILTGA_IconWidth, NqIntToWord(24),
                                NqMXILTGA_IconHeight, NqIntToWord(24), NqMXILTGA_IconDepth, NqIntToWord(8), NqTAG_END);
    if (!d->chooser) return false;
    insert(manager, d->chooser, 4, 0);
    d->ground_start = ground_button(d, 0, window, "Ground start",
                                    "If checked, first segment of the chain starts connected to the ground.");
    if (!d->ground_start) return false;
    insert(manager, d->ground_start, 4, 2);
    d->ground_end = ground_button(d, 1, window, "Ground end",
                                  "If checked, last segment of the chain ends connected to the ground.");
    if (!d->ground_end) return false;
    insert(manager, d->ground_end, 4, 2);
    // Both number fields use these limits. shown states the same two numbers for the field
    // reference, so they must be changed together.
    NqFLOAT lo = 1e-06, hi = 3.0;
    d->mass = (NqOBJ *)NqObjectCreate(
        NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, "Linear mass", NqFLGA_Min, &lo, NqFLGA_Max, &hi,
        NqGA_ToolTip, "Linear mass of the connectiong rods, to compute total mass M (i.e. M = length*linear mass) ",
        NqTAG_END);
    if (!d->mass) return false;
    insert(manager, d->mass, 0, 2);
    d->separator = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, window, NqTAG_END);
    if (!d->separator) return false;
    NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, d->separator, NqTAG_END);
    d->leave = (NqOBJ *)NqObjectCreate(
        NqCLID_CHECKBOX, NqWGA_Parent, window, NqGCBA_Checked, NqIntToWord(0), NqGA_Text, "Leave 3D symbols",
        NqGA_ToolTip, "If checked, leave 3D the 'intuitive symbols' into the mechanism after link creation.",
        NqTAG_END);
    if (!d->leave) return false;
    insert(manager, d->leave, 4, 2);
    d->scale = (NqOBJ *)NqObjectCreate(
        NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, "Symbol scale", NqFLGA_Min, &lo, NqFLGA_Max, &hi,
        NqGA_ToolTip, "Scale the sizing of 3d symbols used to show the shape of the link in 3D", NqTAG_END);
    if (!d->scale) return false;
    insert(manager, d->scale, 0, 2);
    return true;
}

// Copies values from the interactor to the widgets. Tag 0 stands for all of them; another tag
// updates the widgets that depend on it, and a tag with no widget changes nothing.
void refresh(NqOBJ *obj, GadData *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    // With no interactor, or nothing under the Prims attribute, the widgets keep what they show.
    if (!ia || !NqIaGadObject(obj, NqIAGADA_Prims)) return;
    auto wants = [tag](NqINT t) { return tag == 0 || tag == t; };
    if (wants(ChCHAINA_JointKind) && d->chooser)
        NqSetAttrs(d->chooser, NqMXGA_Active, NqIntToWord(int_of(ia, ChCHAINA_JointKind)), NqTAG_END);
    // Floats are passed by address in both directions, unlike the integer values, so they cannot
    // go through int_of.
    for (NqINT t : {ChCHAINA_SymbolScale, ChCHAINA_LinearMass}) {
        NqOBJ *w = t == ChCHAINA_SymbolScale ? d->scale : d->mass;
        if (!wants(t) || !w) continue;
        NqFLOAT v = 0;
        NqGetAttrs(ia, t, &v, NqTAG_END);
        NqSetAttrs(w, NqFLGA_Float, &v, NqTAG_END);
    }
    if (wants(ChCHAINA_LeaveSymbols)) {
        const NqINT leave = int_of(ia, ChCHAINA_LeaveSymbols);
        if (d->leave) NqSetAttrs(d->leave, NqGCBA_Checked, NqIntToWord(leave), NqTAG_END);
        // The scale field can be used while symbols are to be left: leave 0 disables it, leave 1
        // enables it.
        if (d->scale) NqSetAttrs(d->scale, NqGA_Disabled, NqIntToWord(leave == 0), NqTAG_END);
    }
    if (wants(ChCHAINA_GroundStart) && d->ground_start)
        NqSetAttrs(d->ground_start, NqGA_Selected, NqIntToWord(int_of(ia, ChCHAINA_GroundStart)), NqTAG_END);
    if (wants(ChCHAINA_GroundEnd) && d->ground_end)
        NqSetAttrs(d->ground_end, NqGA_Selected, NqIntToWord(int_of(ia, ChCHAINA_GroundEnd)), NqTAG_END);
}

// A change of a widget, recorded as a SET of the interactor.
void *changed(NqOBJ *obj, GadData *d, int method, void *p1, void *p3)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    NqAPP *app = gad_reg.app;
    // There is nothing to edit without an interactor, yet the message counts as handled.
    if (!ia) return NqIntToWord(1);
    switch (method) {
    case ChCHAINGM_KIND:
        s3record::record_gadget_edit(app, ia, p1, ChCHAINA_JointKind, NqIntToWord(NqWordToInt(p3)), NqMCTP_INT);
        break;
    case ChCHAINGM_LEAVE:
        s3record::record_gadget_edit(app, ia, p1, ChCHAINA_LeaveSymbols, NqIntToWord(NqWordToInt(p3) ? 1 : 0),
                                     NqMCTP_INT);
        break;
    case ChCHAINGM_GROUNDSTART:
    case ChCHAINGM_GROUNDEND: {
        // The state is read from the button itself and not from the message argument. It counts as
        // off when the button is missing.
        NqOBJ *button = method == ChCHAINGM_GROUNDSTART ? d->ground_start : d->ground_end;
        NqINT selected = 0;
        if (button) NqGetAttrs(button, NqGA_Selected, &selected, NqTAG_END);
        s3record::record_gadget_edit(app, ia, p1,
                                     method == ChCHAINGM_GROUNDSTART ? ChCHAINA_GroundStart : ChCHAINA_GroundEnd,
                                     NqIntToWord(selected ? 1 : 0), NqMCTP_INT);
        break;
    }
    case ChCHAINGM_SCALE:
    case ChCHAINGM_MASS: {
        const NqINT tag = method == ChCHAINGM_SCALE ? ChCHAINA_SymbolScale : ChCHAINA_LinearMass;
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
        if (!v) break;
        NqFLOAT value = v->f;
        // A relative value is a step from the present one: 0.25 on a present 1.0 gives 1.25. A
        // step of zero changes nothing, so no edit is recorded.
        if (v->relative) {
            if (v->f == 0) break;
            NqFLOAT now = 0;
            NqGetAttrs(ia, tag, &now, NqTAG_END);
            value += now;
        }
        // The same test as in the interactor's positive_set, made here so that a value it would
        // refuse is not recorded. A step of -2 from 1.0 gives -1 and ends here; the negated
        // comparison also catches NaN.
        if (!(value > 0) || !std::isfinite(value)) break;
        s3record::record_gadget_edit(app, ia, p1, tag, &value, NqMCTP_FLOAT);
        break;
    }
    default: break;
    }
    return NqIntToWord(1);
}

NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *window = nullptr;
    // All widgets are made as children of this window, which the caller gives as the gadget's
    // parent.
    NqTagGetS(tags, NqWGA_Parent, &window, sizeof window, NqTAG_END);
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &gad_class);
    if (!o) return NULL;
    // The fields are set to null before any widget is made, as delete_widgets tests them if the
    // work stops half way.
    GadData *d = gdata(cl, o);
    *d = GadData{};
    NqOBJ *manager = NqIaGadObject(o, NqIAGADA_Gmanager);
    if (!manager || !make_widgets(d, window, manager)) {
        delete_widgets(o, d);
        // Deleting the gadget runs its delete method too, which goes through delete_widgets again
        // with all pointers already null.
        NqObjectDelete(o);
        return NULL;
    }
    // Done when all widgets exist, so no field in the table can be null here.
    for (const Mapped &m : mapped)
        NqSendMsg(d->*m.field, NqWGM_MAPCHANGES, NqWGA_MapToObj, o, NqWGA_MapToMethod, NqIntToWord(m.method),
                  NqTAG_END);
    NqSendMsgA3(d->separator, NqWGM_REALIZE, NULL, NULL, NULL);
    NqSendMsgA3(d->separator, NqWGM_FIT, NULL, NULL, NULL);
    // Shows the interactor's values in place of the ones the widgets were created with.
    refresh(o, d, 0);
    return o;
}

// The fields as the Sheet of the field reference gives them, in creation order.
fieldref::Shown shown(const fieldref::Sheet &, int i)
{
    struct Field {
        fieldref::Kind kind;
        NqINT attribute;
        int method, labels;
        bool ranged;
    };
    // The order is the one in make_widgets, which differs from the numbering in ChChainGadWidget.
    // A label count of -1 marks a field without labels.
    static const Field fields[] = {
        {fieldref::Kind::RADIO, ChCHAINA_JointKind, ChCHAINGM_KIND, ChCHAIN_CHOSEN_KINDS, false},
        {fieldref::Kind::CHECK, ChCHAINA_GroundStart, ChCHAINGM_GROUNDSTART, -1, false},
        {fieldref::Kind::CHECK, ChCHAINA_GroundEnd, ChCHAINGM_GROUNDEND, -1, false},
        {fieldref::Kind::FLOAT, ChCHAINA_LinearMass, ChCHAINGM_MASS, -1, true},
        {fieldref::Kind::CHECK, ChCHAINA_LeaveSymbols, ChCHAINGM_LEAVE, -1, false},
        {fieldref::Kind::FLOAT, ChCHAINA_SymbolScale, ChCHAINGM_SCALE, -1, true},
    };
    // There is no check of i, so the caller must stay within 0 to 5, the six fields that sheet
    // announces.
    const Field &f = fields[i];
    fieldref::Shown g;
    g.ref = fieldref::ref(f.kind, f.attribute, -1, -1, f.method);
    g.model = ChCLID_CHAININT;
    g.labels = f.labels;
    g.ranged = f.ranged;
    if (f.ranged) g.lo = 1e-06, g.hi = 3.0;
    return g;
}
// The 6 must equal the number of rows in shown.
const fieldref::Sheet sheet = {ChCLID_CHAINTOOLGAD, ChCLID_CHAININT, 6, shown, nullptr};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            // The sheet was enlisted when the class was registered, so it is taken off the list
            // before the class goes.
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // A copy is made by the helper shared by tool gadgets, before the data of this one is looked
    // at.
    if (method == NqRM_COPY) return ChToolGadgetCopy(obj);
    GadData *d = gdata(cl, obj);
    if (method == NqRM_SET)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) {
            // A new parent window is passed on to all seven widgets, the separator included, since
            // they were created as children of the old one.
            NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent,
                          {d->chooser, d->leave, d->scale, d->mass, d->ground_start, d->ground_end, d->separator});
            // Another interactor may have other values for everything, hence the refresh with tag
            // 0.
            if (NqTagFind(NqIAGADA_Interactor, tags)) refresh(obj, d, 0);
        });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    switch (method) {
    // The widgets go first, while the gadget they are mapped to still exists.
    case NqRM_DELETE: delete_widgets(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The superclass is realized first, then the mapped widgets with the same arguments. The
        // separator is not among them, having been realized in create.
        for (const Mapped &m : mapped)
            if (NqOBJ *w = d->*m.field) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return obj;
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        // These tags, and 0 for all, are answered with yes at once; for others the superclass
        // decides.
        if (tag == 0 || tag == ChCHAINA_JointKind || tag == ChCHAINA_PointCount || tag == ChCHAINA_LeaveSymbols)
            return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAGADM_DOUPDATE: refresh(obj, d, (NqINT)NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The mapped widgets send these methods when the user changes them, and changed turns them
    // into edits of the interactor.
    case ChCHAINGM_KIND:
    case ChCHAINGM_LEAVE:
    case ChCHAINGM_SCALE:
    case ChCHAINGM_GROUNDSTART:
    case ChCHAINGM_GROUNDEND:
    case ChCHAINGM_MASS: return changed(obj, d, method, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

NqOBJ *ChChainGadWidget(NqOBJ *gadget, int which)
{
    // The class must be registered before the kind and the data of the gadget can be looked up, so
    // that test comes first.
    if (!gad_reg.cl || !gadget || !NqObjectIsOfKind(gadget, ChCLID_CHAINTOOLGAD)) return nullptr;
    GadData *d = gdata(gadget);
    // The position is the number that callers pass: 0 is the chooser, 5 the ground end button.
    // Reordering this list would change what they get, and any other number gives null.
    NqOBJ *const w[6] = {d->chooser, d->scale, d->leave, d->mass, d->ground_start, d->ground_end};
    return which >= 0 && which < 6 ? w[which] : nullptr;
}

int ChrRegisterChainToolGadgetClass(NqAPP *app)
{
    if (gad_reg.cl) return 1;
    // The superclass must be registered before a class can be built on it.
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app)) return 0;
    // The lists are filled before the class is registered, so they are ready for the first gadget.
    // The cast drops const from string literals, which must therefore not be written through this
    // list.
    for (int i = 0; i < ChCHAIN_CHOSEN_KINDS; i++) {
        switchable_link_labels[i] = (char *)ch_chain_kinds[i].label;
        switchable_link_icons[i] = &kind_images[i];
    }
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   ChCLID_CHAINTOOLGAD,
                                   dispatch,
                                   (int)sizeof(GadData),
                                   "CHRchainToolGad",
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    // Enlisted after the registration has succeeded, as the counterpart of the delisting when the
    // class is freed.
    fieldref::enlist(&sheet);
    return 1;
}
