// The tube interactor gadget 2825 ("i3iatube"): the control bar's mode choice and radius field of
// the tube interactor.
#include "plugins/tools/analytictools/i3iatube.h"

#include <stdint.h>

#include <initializer_list>

#include "nqia/nqiagad.h"
#include "nqiagad_util.h"
#include "primgad/fieldplain.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/tools/analytictools/nqiatube.h"

namespace {

// Shows the tube interactor's mode as a cycle gadget and its radius as a number field, and carries
// changes both ways. The widgets report to the strip as NqIATUBEGM_SETTYPE and
// NqIATUBEGM_SETRADIUS; the mode is recorded at once, while the radius passes through the write
// guard, which calls write_radius. Changes of the interactor come back through NqIAGADM_DOUPDATE
// and update. The guard's state lives in undo_active in the instance data, so it has to be closed
// when the strip goes. Registration must run before creation, which uses its labels and texts.
enum { NqSTR_VIEW, NqSTR_VIEW_TIP, NqS_SIDE, NqS_FRONT, NqS_RADIUS, NqS_RADIUS_TIP, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"View", (char *)"Mode", 0},     {(char *)"ViewTip", (char *)"Tube mode", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},   {(char *)"Rounded", (char *)"Rounded", 0},
    {(char *)"Radius", (char *)"Radius", 0}, {(char *)"RadiusTip", (char *)"Current radius of the tube", 0},
};

const char *const help = "tools/analytic/TubeTool";

// The choice's labels: the entries' texts, filled at registration.
char *type_labels[3];

// The view choice is the tube interactor's mode, the number field its radius.
const fieldref::Plain fields[] = {
    {fieldref::ref(fieldref::Kind::CYCLE, NqIATUBEA_Mode, -1, NqSTR_VIEW_TIP, NqIATUBEGM_SETTYPE), type_labels, -1},
    {fieldref::ref(fieldref::Kind::FLOAT, NqIATUBEA_Radius, NqS_RADIUS, NqS_RADIUS_TIP, NqIATUBEGM_SETRADIUS), nullptr,
     NqUNIU_DISTANCE},
};
fieldref::Sheet sheet = {NqCLID_IATUBEGADGET, NqCLID_IATUBE, 2, fieldref::shown_plain, fields};

NqCLASSREG gad_reg;

NqIATUBEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqIATUBEGADDATA *)NqCL_IADDR(cl, obj); }

// Goes to the superclass's NqRM_GET rather than through NqDispatch; the result stays nullptr if
// the tag is not answered.
NqOBJ *gmanager_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *gm = nullptr;
    NqTAG asked[] = {{NqIAGADA_Gmanager, &gm}, {NqTAG_END, NULL}};
    NqDoSuperA(cl, obj, NqRM_GET, asked);
    return gm;
}

// The gadget keeps no attributes of its own: the interactor, the layers, the parent and the
// orientation are the base's and the widget's.
const NqTAGNAME gad_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "TubeGadget", nullptr, nullptr, nullptr};

// The choice and the field follow the strip to a new parent, take the anchor of a new
// orientation, and the field a new unit converter.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqIATUBEGADDATA *d = gdata(cl, obj);
    // Only the radius field has a unit, so the choice takes no converter.
    NqIaGadFollow(tags, NqIAGADA_UnitConverter, NqFLGA_UnitConverter, {d->gad_radius});
    if (NqTAG *t = NqTagFind(NqWGA_Orientation, tags)) {
        NqOBJ *gm = gmanager_of(cl, obj);
        const NqINT anchor = iagad::anchor_for(NqWordToInt(t->value));
        iagad::set_anchor(gm, d->type, anchor);
        iagad::set_anchor(gm, d->gad_radius, anchor);
    }
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->type, d->gad_radius});
}

// Cuts the ties between the strip and its widgets before the superclass deletes it: changes no
// longer reach obj, the field lets go of the converter, and the pointers are cleared.
void unmap(NqIATUBEGADDATA *d, NqOBJ *obj)
{
    iagad::map_changes(d->type, obj, NqIATUBEGM_SETTYPE, false);
    if (d->gad_radius) {
        NqSetAttrs(d->gad_radius, NqFLGA_UnitConverter, NULL, NqTAG_END);
        iagad::map_changes(d->gad_radius, obj, NqIATUBEGM_SETRADIUS, false);
    }
    // Ends a radius edit that is still open, since the unmapped field can send no further event to
    // end it.
    NqWriteGuardClose(&d->undo_active, NULL);
    d->type = d->gad_radius = nullptr; // the geometry manager disposes of them
}

// Makes both widgets, maps their changes to the strip and gives them to the geometry manager, the
// choice before the radius. Without a parent the strip is returned empty; if either widget fails
// the strip is deleted and NULL returned, so a strip holds both widgets or neither.
NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    NqIATUBEGADDATA *d = gdata(cl, o);
    NqOBJ *window = NULL, *converter = NULL;
    NqINT orientation = NqPAOF_HORIZONTAL;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, (NqINT)sizeof window, NqWGA_Orientation, &orientation,
              (NqINT)sizeof orientation, NqTAG_END);
    if (!window) return o; // nowhere to show widgets: the strip stays empty
    const NqINT anchor = iagad::anchor_for(orientation);
    NqOBJ *gm = gmanager_of(cl, o);
    d->type = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_ToolTip,
                                      NqClassRegText(&gad_reg, NqSTR_VIEW_TIP), NqMXILTGA_Labels, type_labels,
                                      NqWGA_HelpURL, help, NqTAG_END);
    iagad::map_changes(d->type, o, NqIATUBEGM_SETTYPE, true);
    // Row 1 of the fields table is the radius; its unit, text and tip are taken from there, so the
    // rows cannot change places.
    const fieldref::Plain &radius = fields[1];
    d->gad_radius = (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqFLGA_UnitType, NqIntToWord(radius.unit), NqWGA_Parent,
                                            window, NqGA_Text, NqClassRegText(&gad_reg, radius.ref.text), NqGA_ToolTip,
                                            NqClassRegText(&gad_reg, radius.ref.tip), NqWGA_HelpURL, help, NqTAG_END);
    iagad::map_changes(d->gad_radius, o, NqIATUBEGM_SETRADIUS, true);
    iagad::insert(gm, d->type, anchor);
    iagad::insert(gm, d->gad_radius, anchor);
    // The converter is asked from the finished object, not taken from the creation tags as the
    // parent is.
    converter = NqIaGadObject(o, NqIAGADA_UnitConverter);
    if (d->gad_radius && converter) NqSetAttrs(d->gad_radius, NqFLGA_UnitConverter, converter, NqTAG_END);
    if (!d->type || !d->gad_radius) {
        NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, o, NqRM_SET, orphan);
        NqObjectDelete(o);
        return NULL;
    }
    return o;
}

// Copies the interactor's state into the widgets. Tag 0 refreshes both, an attribute's tag just
// the widget that shows it. The radius field needs no check of its own, because create makes both
// widgets or fails.
void update(NqOBJ *obj, NqIATUBEGADDATA *d, NqINT tag)
{
    NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
    if (!ia || !d->type || !NqIaGadObject(obj, NqIAGADA_Prims)) return;
    if (tag == 0 || tag == NqIATUBEA_Mode) {
        NqINT mode = 0;
        NqGetAttrs(ia, NqIATUBEA_Mode, &mode, NqTAG_END);
        NqSetAttrs(d->type, NqMXGA_Active, NqIntToWord(mode ? 1 : 0), NqTAG_END);
    }
    if (tag == 0 || tag == NqIATUBEA_Radius) {
        NqFLOAT radius = 0;
        NqGetAttrs(ia, NqIATUBEA_Radius, &radius, NqTAG_END);
        NqSetAttrs(d->gad_radius, NqFLGA_Float, &radius, NqTAG_END);
    }
}

// What write_radius needs, packed behind the guard's context pointer. It sits on the dispatcher's
// stack and v points at the message's value, so neither may be kept after the event.
struct RadiusEdit {
    NqOBJ *interactor;
    const NqFLOATGVAL *v;
};

// A radius change goes to the interactor as the radius it asks for: a relative step moves from
// the interactor's radius, as the recorder carries the value alone.
int write_radius(void *context)
{
    const RadiusEdit *e = (const RadiusEdit *)context;
    NqFLOAT current = 0, radius;
    NqGetAttrs(e->interactor, NqIATUBEA_Radius, &current, NqTAG_END);
    // If the event yields no radius, nothing is recorded and 0 is returned; 1 means a radius was
    // recorded.
    if (!iagad::value_of(e->v, current, &radius)) return 0;
    iagad::record_float(gad_reg.app, e->interactor, NqIATUBEA_Radius, radius);
    return 1;
}

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's widgets.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        // Clears undo_active along with the pointers, so the copy neither unmaps the original's
        // widgets nor takes over its open edit.
        if (c) *gdata(cl, c) = NqIATUBEGADDATA{};
        return c;
    }
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(cl, obj, tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    // Class messages leave here, so that gdata below is applied to instances.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqIATUBEGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE: unmap(d, obj); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: update(obj, d, NqWordToInt(p3)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        // These are the tags update acts on, and the two lists have to stay in step.
        if (tag == 0 || tag == NqIATUBEA_Mode || tag == NqIATUBEA_Radius) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIATUBEGM_SETTYPE: {
        NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
        // p1 is the event and p3 the chosen entry, which mode_of_entry turns into the mode to
        // record. Events that carry no change are answered but not recorded.
        if (ia && NqWriteGuardCarriesChange(NqWGK_CHOICE, NqWordToInt(p1), p3))
            iagad::record_int(gad_reg.app, ia, NqIATUBEA_Mode, iagad::mode_of_entry(NqWordToInt(p3)));
        return NqIntToWord(1);
    }
    case NqIATUBEGM_SETRADIUS: {
        NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
        if (!ia) return obj;
        RadiusEdit edit = {ia, (const NqFLOATGVAL *)p3};
        // The guard gets the event and the value and calls write_radius for the change;
        // undo_active keeps the state of the edit from one event to the next.
        NqWriteGuardEvent(&d->undo_active, NULL, NqWordToInt(p1), NqWGK_FLOAT, p3, write_radius, &edit);
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaTubeGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IATUBEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqIATUBEGADDATA),
                                   "i3iatube",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    // If this class is already registered, the labels are left as they are and the sheet is not
    // enlisted again.
    if (gad_reg.cl && NqClassFind(NqCLID_IATUBEGADGET) == gad_reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app) ||
        !NqClassRegister(app, &def, &gad_reg))
        return 0;
    // The indices have to be put back at each registration, because NqLocaleStringArray overwrites
    // them with texts. Slot 1 starts as 3, which is Rounded in the built-in table used when the
    // class has no texts.
    type_labels[0] = (char *)(intptr_t)NqS_SIDE;
    type_labels[1] = (char *)(intptr_t)NqS_FRONT;
    type_labels[2] = NULL;
    NqLocaleStringArray(type_labels, gad_reg.texts ? gad_reg.texts : locale, 2);
    // Comes last, so a failed registration leaves no sheet enlisted.
    fieldref::enlist(&sheet);
    return 1;
}
