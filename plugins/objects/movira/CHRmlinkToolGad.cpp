// The link tool's control-bar gadget.
#include "plugins/objects/movira/CHRmlinkToolGad.h"

#include <math.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqvalgad.h"
#include "nqia/nqiagad.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRmlinkInt.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHlinkTypesNqD.h"
#include "primgad/fieldref.h"
#include "primgad/s3record.h"

// Runs the control-bar gadget for a link interactor: it builds a type chooser, a step indicator, a
// check box and a scale field, and keeps them in step with the interactor. The interactor holds
// the values. Its updates reach dispatch, which calls refresh to copy attributes into the widgets.
// In the other direction, map ties a widget's changes to a ChMLINKGM_ method of the gadget, and
// changed turns that into an edit or a step message on the interactor. This table sets the order
// in which the chooser offers the link types, and code that walks it stops at the closing -1.
int ch_switchable_link_types[] = {10, 0,  1,  4,  8,  5,  2,  3,  6,  7,  16, 28, 11,
                                  12, 17, 13, 14, 15, 20, 22, 26, 32, 27, 33, 34, -1};

namespace {

// The count takes in the closing -1: 25 types give 26 slots, so lynk_labels has one slot more than
// there are types.
constexpr int kTypeCount = (int)(sizeof ch_switchable_link_types / sizeof *ch_switchable_link_types);

NqCLASSREG gad_reg;
// One label array serves all gadgets of this class; every make_widgets run fills it again from the
// same table.
char *lynk_labels[kTypeCount];

// The data of one gadget. create clears it before the widgets are made, so a null pointer means
// that the widget does not exist, and the functions below test for that.
struct GadData {
    NqOBJ *steps, *chooser, *scale, *leave, *row;
    // Four steps fill slots 0 to 3; slot 4 stays null and closes the list.
    const void *icons[5];
    char *tips[5];
};
GadData *gdata(NqCLASS *cl, NqOBJ *obj) { return (GadData *)NqCL_IADDR(cl, obj); }
GadData *gdata(NqOBJ *obj) { return gdata(gad_reg.cl, obj); }

// Hides or shows the packer row that holds the type chooser; the other widgets sit directly in the
// manager and are not touched. Any nonzero value counts as 1. Without a row nothing changes, and
// the answer is still 1.
int hide_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (NqOBJ *row = gdata(cl, obj)->row) NqSetAttrs(row, NqGMA_Stealth, NqIntToWord(*(NqINT *)v ? 1 : 0), NqTAG_END);
    return 1;
}

// HideType has a setter but no getter, which is why the copy in dispatch reads the state back from
// the row itself.
const NqTAGNAME gad_attrs[] = {
    NqAccess("HideType", ChMLINKGA_HideType, NqTID_BOOLEAN, nullptr, hide_set).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "Link tool gadget", nullptr, nullptr, nullptr};

NqINT int_of(NqOBJ *ia, NqINT tag)
{
    // Starts at 0 so that the result is defined even if the get writes nothing.
    NqINT v = 0;
    NqGetAttrs(ia, tag, &v, NqTAG_END);
    return v;
}

// The icons and texts of the four steps of the interactor's link type.
void fill_step_icons(NqOBJ *obj, GadData *d)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    // Without an interactor the icons are looked up for type 0.
    const int type = ia ? (int)int_of(ia, ChMLINKA_LinkType) : 0;
    chrono::ChBuilder_BASE *b = chrono::LinkNqD_FromTypeToInfo(type);
    // Clearing comes first, so a link type with fewer steps than the one before leaves no old
    // icons or tips behind.
    for (int i = 0; i < 5; i++) d->icons[i] = nullptr, d->tips[i] = nullptr;
    for (int i = 0; i < 4 && b; i++) {
        chrono::ChStepInfo step{};
        // The first step the builder does not fill ends the list; the later slots stay null.
        if (!b->Gui_FillStepInfo(i, &step)) break;
        d->icons[i] = step.image;
        d->tips[i] = (char *)step.message;
    }
    // make_widgets calls this before the step widget exists and hands over the tips at creation
    // instead. The icon array is not set again here, only rewritten in place.
    if (d->steps) NqSetAttrs(d->steps, NqMXILTGA_ToolTips, d->tips, NqTAG_END);
}

// Copies interactor values into the widgets. Tag 0 means all of them; another tag limits the work
// to the widget of that attribute. Without an interactor or its prims nothing is touched.
void refresh(NqOBJ *obj, GadData *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    if (!ia || !NqIaGadObject(obj, NqIAGADA_Prims)) return;
    if (tag == 0 || tag == ChMLINKA_LinkType) {
        const int n = chrono::LinkNqD_from_type_to_labelN(ch_switchable_link_types, (int)int_of(ia, ChMLINKA_LinkType));
        // A negative n, for a type the table does not offer, is shown as entry 0.
        if (d->chooser) NqSetAttrs(d->chooser, NqMXGA_Active, NqIntToWord(n < 0 ? 0 : n), NqTAG_END);
        if (tag) return;
    }
    if ((tag == 0 || tag == ChMLINKA_Step) && d->steps)
        NqSetAttrs(d->steps, NqMXGA_Active, NqIntToWord(int_of(ia, ChMLINKA_Step)), NqTAG_END);
    if ((tag == 0 || tag == ChMLINKA_SymbolScale) && d->scale) {
        NqFLOAT s = 1;
        NqGetAttrs(ia, ChMLINKA_SymbolScale, &s, NqTAG_END);
        NqSetAttrs(d->scale, NqFLGA_Float, &s, NqTAG_END);
    }
    if (tag == 0 || tag == ChMLINKA_LeaveSymbols) {
        const NqINT leave = int_of(ia, ChMLINKA_LeaveSymbols);
        if (d->leave) NqSetAttrs(d->leave, NqGCBA_Checked, NqIntToWord(leave), NqTAG_END);
        // The scale matters only for symbols that are left behind, so its field is disabled while
        // LeaveSymbols is 0. Both widgets therefore depend on the one attribute.
        if (d->scale) NqSetAttrs(d->scale, NqGA_Disabled, NqIntToWord(leave == 0), NqTAG_END);
    }
}

// Serves both directions: with the default message it ties the widget's changes to the gadget's
// method, and with NqWGM_UNMAPCHANGES it unties them. The same method number must be given both
// times.
void map(NqOBJ *w, NqOBJ *gadget, int method, int message = NqWGM_MAPCHANGES)
{
    if (w) NqSendMsg(w, message, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// Unties all widgets while they still exist, then deletes them, the row last because the chooser
// is packed in it. Nulling the pointers lets this run twice, which happens when create fails: once
// directly and once more through NqRM_DELETE.
void delete_widgets(NqOBJ *obj, GadData *d)
{
    map(d->chooser, obj, ChMLINKGM_TYPE, NqWGM_UNMAPCHANGES);
    map(d->steps, obj, ChMLINKGM_STEP, NqWGM_UNMAPCHANGES);
    map(d->leave, obj, ChMLINKGM_LEAVE, NqWGM_UNMAPCHANGES);
    map(d->scale, obj, ChMLINKGM_SCALE, NqWGM_UNMAPCHANGES);
    for (NqOBJ **w : {&d->steps, &d->chooser, &d->scale, &d->leave, &d->row}) {
        if (*w) NqObjectDelete(*w);
        *w = nullptr;
    }
}

// A zero packflags or padx turns its tag into NqTAG_IGNORE, so the option is left out of the
// message instead of being set to 0.
void insert(NqOBJ *manager, NqOBJ *w, NqINT anchor, NqINT packflags, NqINT padx)
{
    NqSendMsg(manager, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(anchor),
              packflags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(packflags), padx ? NqPA_PadX : NqTAG_IGNORE,
              NqIntToWord(padx), NqTAG_END);
}

// Builds the widgets in the order they are packed. At the first failure it returns false and
// leaves what exists in d, for create to remove.
bool make_widgets(NqOBJ *obj, GadData *d, NqOBJ *window, NqOBJ *manager)
{
    d->row = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!d->row) return false;
    insert(manager, d->row, 8, 0, 0);
    // The labels must be in place before the chooser below is created from them.
    chrono::LinkNqD_populate_labels(ch_switchable_link_types, lynk_labels, NULL, NULL);
    d->chooser =
        (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_Text, "Type", NqGA_ToolTip,
                                "type of costraint which will be created", NqMXILTGA_Labels, lynk_labels, NqTAG_END);
    if (!d->chooser) return false;
    map(d->chooser, obj, ChMLINKGM_TYPE);
    insert(d->row, d->chooser, 9, 0, 0);
    // Runs before the step widget is created, since the creation call takes both arrays from d.
    fill_step_icons(obj, d);
    d->steps = (NqOBJ *)NqObjectCreate(NqCLID_EASYMX, NqWGA_Parent, window, NqGA_Text, "Step:", NqGA_ToolTip,
                                       "Shows the completed step in link creation", NqMXA_RadioStyle, NqIntToWord(1),
                                       NqMXGA_Active, NqIntToWord(0), NqMXILTGA_ToolTips, d->tips, NqMXILTGA_Icons,
                                       d->icons, NqMXILTGA_IconWidth, NqIntToWord(24), NqMXILTGA_IconHeight,
                                       NqIntToWord(16), NqMXILTGA_IconDepth, NqIntToWord(8), NqTAG_END);
    if (!d->steps) return false;
    insert(manager, d->steps, 9, 2, 0);
    map(d->steps, obj, ChMLINKGM_STEP);
    d->leave =
        (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, window, NqGA_Text, "Leave 3D symbols", NqGA_ToolTip,
                                "If checked, leave 3D the 'intuitive symbols' into the mechanism after link creation.",
                                NqGCBA_Checked, NqIntToWord(0), NqTAG_END);
    if (!d->leave) return false;
    insert(manager, d->leave, 9, 2, 4);
    map(d->leave, obj, ChMLINKGM_LEAVE);
    // The sheet entry made by field repeats this range; change both together.
    NqFLOAT lo = 1e-06, hi = 3.0;
    d->scale =
        (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, "Symbol scale", NqGA_ToolTip,
                                "Scale the sizing of 3d symbols used to show the shape of the link in 3D", NqFLGA_Min,
                                &lo, NqFLGA_Max, &hi, NqTAG_END);
    if (!d->scale) return false;
    insert(manager, d->scale, 9, 2, 0);
    map(d->scale, obj, ChMLINKGM_SCALE);
    return true;
}

// Makes the base gadget first, then its widgets inside the base's manager. When either part fails,
// everything made so far is deleted and NULL is returned.
NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *window = nullptr;
    NqTagGetS(tags, NqWGA_Parent, &window, sizeof window, NqTAG_END);
    // ShowAccept is put before the caller's tags, which follow through NqTAG_MORE. It is on while
    // the widgets are built and is set to 0 afterwards, whatever the caller passed.
    NqTAG with_accept[] = {{NqIACONTROLGADA_ShowAccept, NqIntToWord(1)}, {NqTAG_MORE, tags}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, with_accept, &gad_class);
    if (!o) return NULL;
    GadData *d = gdata(cl, o);
    *d = GadData{};
    NqOBJ *manager = NqIaGadObject(o, NqIAGADA_Gmanager);
    if (!manager || !make_widgets(o, d, window, manager)) {
        delete_widgets(o, d);
        NqObjectDelete(o);
        return NULL;
    }
    NqSetAttrs(o, NqIACONTROLGADA_ShowAccept, NqIntToWord(0), NqTAG_END);
    refresh(o, d, 0);
    return o;
}

// A change of a widget, recorded as a SET of the interactor at its release.
void *changed(NqOBJ *obj, GadData *d, int method, void *p1, void *p3)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    // Without an interactor the change is answered as handled and dropped.
    if (!ia) return NqIntToWord(1);
    switch (method) {
    // A step is a request to the interactor and not an attribute, so it goes out as a message with
    // p3 passed on as it came.
    case ChMLINKGM_STEP: NqSendMsgA3(ia, ChMLINKM_GOTOSTEP, NULL, NULL, p3); break;
    case ChMLINKGM_TYPE: {
        const int type = chrono::LinkNqD_from_labelN_to_type(ch_switchable_link_types, (int)NqWordToInt(p3));
        if (type < 0) break;
        // The icons belong to the link type, so they are filled again only when the edit call
        // reports a nonzero result.
        if (s3record::record_gadget_edit(gad_reg.app, ia, p1, ChMLINKA_LinkType, NqIntToWord(type), NqMCTP_INT))
            fill_step_icons(obj, d);
        break;
    }
    case ChMLINKGM_LEAVE:
        s3record::record_gadget_edit(gad_reg.app, ia, p1, ChMLINKA_LeaveSymbols, NqIntToWord(NqWordToInt(p3) ? 1 : 0),
                                     NqMCTP_INT);
        break;
    case ChMLINKGM_SCALE: {
        const NqFLOATGVAL *v = (const NqFLOATGVAL *)p3;
        if (!v) break;
        NqFLOAT value = v->f;
        // A relative value is added to the interactor's present scale: 0.25 on a scale of 1.0
        // gives 1.25. A relative 0 is no change and is dropped.
        if (v->relative) {
            if (v->f == 0) break;
            NqFLOAT now = 0;
            NqGetAttrs(ia, ChMLINKA_SymbolScale, &now, NqTAG_END);
            value += now;
        }
        // Written as a negated test so that NaN is refused too. A relative -1 on a scale of 1.0
        // gives 0 and is also dropped.
        if (!(value > 0) || !std::isfinite(value)) break;
        s3record::record_gadget_edit(gad_reg.app, ia, p1, ChMLINKA_SymbolScale, &value, NqMCTP_FLOAT);
        break;
    }
    default: break;
    }
    return NqIntToWord(1);
}

void follow(NqOBJ *obj, NqTAG *tags)
{
    GadData *d = gdata(obj);
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->steps, d->chooser, d->leave, d->scale});
    // A new interactor may have another link type, so the icons are filled before all widgets are
    // refreshed.
    if (NqTagFind(NqIAGADA_Interactor, tags)) {
        fill_step_icons(obj, d);
        refresh(obj, d, 0);
    }
}

// The fields as the Sheet of the field reference gives them: the step indicator (no setting of
// its own), the type chooser, the check box and the scale field with its range.
fieldref::Shown field(fieldref::Kind kind, NqINT attribute, int method, int labels = -1, bool ranged = false)
{
    fieldref::Shown g;
    g.ref = fieldref::ref(kind, attribute, -1, -1, method);
    g.model = ChCLID_MLINKINT;
    g.labels = labels;
    g.ranged = ranged;
    if (ranged) g.lo = 1e-06, g.hi = 3.0;
    return g;
}
// Counts up to the closing -1, which gives 25, one less than kTypeCount.
int offered_types()
{
    int n = 0;
    while (ch_switchable_link_types[n] >= 0) n++;
    return n;
}
// The index order is that of ChMLinkGadWidget for 0 to 3. The default case serves index 3, so the
// count of 4 in the sheet must grow along with a new case.
fieldref::Shown shown(const fieldref::Sheet &, int i)
{
    switch (i) {
    case 0: return field(fieldref::Kind::RADIO, 0, ChMLINKGM_STEP);
    case 1: return field(fieldref::Kind::CYCLE, ChMLINKA_LinkType, ChMLINKGM_TYPE, offered_types());
    case 2: return field(fieldref::Kind::CHECK, ChMLINKA_LeaveSymbols, ChMLINKGM_LEAVE);
    default: return field(fieldref::Kind::FLOAT, ChMLINKA_SymbolScale, ChMLINKGM_SCALE, -1, true);
    }
}
const fieldref::Sheet sheet = {ChCLID_MLINKTOOLGAD, ChCLID_MLINKINT, 4, shown, nullptr};

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A creation (of this class or a subclass) is sent to the class object being made.
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, (NqTAG *)p3);
    // A message to the class object itself has no gadget data behind it, so it is dealt with
    // before gdata is used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // A copy is a newly created gadget, not a duplicate of the data, so the two do not share
    // widget pointers. The hidden state of the row is passed along by hand.
    if (method == NqRM_COPY) {
        NqINT hidden = 0;
        if (NqOBJ *row = gdata(cl, obj)->row) NqGetAttrs(row, NqGMA_Stealth, &hidden, NqTAG_END);
        return ChToolGadgetCopy(obj, ChMLINKGA_HideType, NqIntToWord(hidden ? 1 : 0));
    }
    if (method == NqRM_SET) return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(obj, tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    GadData *d = gdata(cl, obj);
    switch (method) {
    // The widgets go before the base class deletes the gadget, while the data in d can still be
    // used.
    case NqRM_DELETE: delete_widgets(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        for (NqOBJ *w : {d->chooser, d->steps, d->leave, d->scale})
            if (w) NqSendMsgA3(w, NqWGM_REALIZE, p1, p2, p3);
        return obj;
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = (NqINT)NqWordToInt(p3);
        if (tag == 0 || tag == ChMLINKA_LinkType || tag == ChMLINKA_Step || tag == ChMLINKA_LeaveSymbols)
            return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAGADM_DOUPDATE:
        // The icons must match the new type before the widgets are refreshed.
        if ((NqINT)NqWordToInt(p3) == ChMLINKA_LinkType) fill_step_icons(obj, d);
        refresh(obj, d, (NqINT)NqWordToInt(p3));
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case ChMLINKGM_STEP:
    case ChMLINKGM_TYPE:
    case ChMLINKGM_LEAVE:
    case ChMLINKGM_SCALE: return changed(obj, d, method, p1, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

// Creates a gadget of the same class as the given one, taken from its clid, with the same parent,
// interactor and prims. Subclasses can therefore use it unchanged; tag and value carry one extra
// attribute.
NqOBJ *ChToolGadgetCopy(NqOBJ *gadget, NqINT tag, void *value)
{
    NqOBJ *parent = nullptr;
    NqGetAttrs(gadget, NqWGA_Parent, &parent, NqTAG_END);
    return (NqOBJ *)NqObjectCreate(((NqOBJECT *)gadget)->clid, NqWGA_Parent, parent, NqIAGADA_Interactor,
                                   NqIaGadObject(gadget, NqIAGADA_Interactor), NqIAGADA_Prims,
                                   NqIaGadObject(gadget, NqIAGADA_Prims), tag, value, NqTAG_END);
}

// Gives a widget by number: 0 steps, 1 chooser, 2 check box, 3 scale, 4 row. Gadgets of subclasses
// are accepted as well; an unregistered class, another kind of object or a number outside 0 to 4
// gives null.
NqOBJ *ChMLinkGadWidget(NqOBJ *gadget, int which)
{
    if (!gad_reg.cl || !gadget || !NqObjectIsOfKind(gadget, ChCLID_MLINKTOOLGAD)) return nullptr;
    GadData *d = gdata(gadget);
    NqOBJ *const w[5] = {d->steps, d->chooser, d->leave, d->scale, d->row};
    return which >= 0 && which < 5 ? w[which] : nullptr;
}

// Can be called repeatedly: once registered it returns 1 at once. The base classes come first, and
// the sheet is enlisted only after the registration succeeds; freeing the class delists it.
int ChrRegisterMLinkToolGadgetClass(NqAPP *app)
{
    if (gad_reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   ChCLID_MLINKTOOLGAD,
                                   dispatch,
                                   (int)sizeof(GadData),
                                   "CHRmlinkToolGad",
                                   "movira",
                                   NULL,
                                   0,
                                   tags,
                                   "Nordquil"};
    if (!NqClassRegister(app, &def, &gad_reg)) return 0;
    fieldref::enlist(&sheet);
    return 1;
}
