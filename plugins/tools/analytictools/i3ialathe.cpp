// The lathe interactor gadget 2822 ("i3ialathe"): the control bar's surface-continuity choice of
// the host's lathe interactor.
#include "plugins/tools/analytictools/i3ialathe.h"

#include <stdint.h>

#include "nqia/nqiacreate.h"
#include "nqia/nqiagad.h"
#include "nqiagad_util.h"
#include "primgad/fieldplain.h"
#include "nqlayer/nqobjlayer.h"
#include "oops/nqgadget.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"

namespace {

// Puts a single cycle gadget on the control bar and ties it to the lathe interactor's mode.
// Registration fills the labels and the class record that creation draws on, so it has to come
// first. A user's choice arrives as NqIALATHEGADM_SETTYPE and is recorded on the interactor; in
// the other direction NqIAGADM_DOUPDATE reads the mode back and sets the shown entry. A strip made
// without a parent, or a copy, has no choice, and both follow and the update check for that.
enum { NqSTR_VIEW, NqSTR_VIEW_TIP, NqS_AXIS, NqS_SMOOTH, NqS_COUNT };

NqLOCALE locale[NqS_COUNT] = {
    {(char *)"Mode", (char *)"Mode", 0},
    {(char *)"Mode", (char *)"Surface continuity", 0},
    {(char *)"Sharp", (char *)"Sharp", 0},
    {(char *)"Smooth", (char *)"Smooth", 0},
};

// Two entries and a closing NULL. Entry 0 is shown for mode 0 and entry 1 for any other mode, so
// the update in NqDispatch depends on the order of the labels.
char *type_labels[3]; // the choice's labels, filled at registration

NqCLASSREG gad_reg;

// The surface-continuity choice is the lathe interactor's mode.
const fieldref::Plain fields[] = {
    {fieldref::ref(fieldref::Kind::CYCLE, NqIALATHEA_Mode, -1, NqSTR_VIEW_TIP, NqIALATHEGADM_SETTYPE), type_labels, -1},
};
fieldref::Sheet sheet = {NqCLID_IALATHEGADGET, NqCLID_IALATHE, 1, fieldref::shown_plain, fields};

NqIALATHEGADDATA *gdata(NqCLASS *cl, NqOBJ *obj) { return (NqIALATHEGADDATA *)NqCL_IADDR(cl, obj); }

// Asks the superclass directly, past this class's own dispatcher. The answer is written through
// the pointer in the tag, and nullptr comes back if nothing is written.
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
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "LatheGadget", nullptr, nullptr, nullptr};

// The choice follows the strip to a new parent and takes the anchor of a new orientation.
void follow(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    NqIALATHEGADDATA *d = gdata(cl, obj);
    if (!d->type) return;
    if (NqTAG *t = NqTagFind(NqWGA_Orientation, tags))
        iagad::set_anchor(gmanager_of(cl, obj), d->type, iagad::anchor_for(NqWordToInt(t->value)));
    NqIaGadFollow(tags, NqWGA_Parent, NqWGA_Parent, {d->type});
}

// Builds the superclass's part first, then the choice. The geometry manager is asked from the
// finished object, while parent and orientation are read from the creation tags, with horizontal
// as the default.
NqOBJ *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &gad_class);
    if (!o) return NULL;
    NqIALATHEGADDATA *d = gdata(cl, o);
    NqOBJ *window = NULL;
    NqINT orientation = NqPAOF_HORIZONTAL;
    NqTagGetS((NqTAG *)p3, NqWGA_Parent, &window, (NqINT)sizeof window, NqWGA_Orientation, &orientation,
              (NqINT)sizeof orientation, NqTAG_END);
    if (!window) return o; // nowhere to show widgets: the strip stays empty
    d->type = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, window, NqGA_ToolTip,
                                      NqClassRegText(&gad_reg, NqSTR_VIEW_TIP), NqMXILTGA_Labels, type_labels,
                                      NqWGA_HelpURL, "tools/analytic/LatheTool", NqTAG_END);
    if (!d->type) {
        // This set goes straight to the superclass, so follow does not run on the half-made strip.
        NqTAG orphan[] = {{NqWGA_Parent, NULL}, {NqTAG_END, NULL}};
        NqDoSuperA(cl, o, NqRM_SET, orphan);
        NqObjectDelete(o);
        return NULL;
    }
    iagad::map_changes(d->type, o, NqIALATHEGADM_SETTYPE, true);
    iagad::insert(gmanager_of(cl, o), d->type, iagad::anchor_for(orientation));
    return o;
}

void *NqDispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) {
        // A copy's strip shows none of the original's widgets.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gad_class);
        // The copied pointer would otherwise let the copy's delete unmap the original's choice,
        // and the copy's updates change it.
        if (c) gdata(cl, c)->type = nullptr;
        return c;
    }
    if (method == NqRM_SET && (NqOBJ *)cl != obj)
        return NqIaGadSet(cl, obj, p1, p2, p3, &gad_class, [&](NqTAG *tags) { follow(cl, obj, tags); });
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    // Messages to the class itself end here, before gdata is applied to obj as an instance.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            fieldref::delist(&sheet);
            NqClassRegFree(&gad_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    NqIALATHEGADDATA *d = gdata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        iagad::map_changes(d->type, obj, NqIALATHEGADM_SETTYPE, false);
        d->type = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIAGADM_DOUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
        if (ia && d->type && NqIaGadObject(obj, NqIAGADA_Prims) && (tag == 0 || tag == NqIALATHEA_Mode)) {
            NqINT mode = 0;
            NqGetAttrs(ia, NqIALATHEA_Mode, &mode, NqTAG_END);
            // Any mode but 0 selects entry 1: mode 0 shows Sharp, and a mode of 2 would show
            // Smooth.
            NqSetAttrs(d->type, NqMXGA_Active, NqIntToWord(mode != 0), NqTAG_END);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAGADM_NEEDSUPDATE: {
        const NqINT tag = NqWordToInt(p3);
        // Claims the same two tags that the update acts on; a tag added there has to be added here
        // as well.
        if (tag == 0 || tag == NqIALATHEA_Mode) return NqIntToWord(1);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIALATHEGADM_SETTYPE: {
        NqOBJ *ia = NqIaGadObject(obj, NqIAGADA_Interactor);
        // p1 carries the event and p3 the chosen entry. An event that the write guard does not
        // accept as a change leaves the interactor alone, yet the message is still answered with
        // 1.
        if (ia && NqWriteGuardCarriesChange(NqWGK_CHOICE, NqWordToInt(p1), p3))
            iagad::record_int(gad_reg.app, ia, NqIALATHEA_Mode, iagad::mode_of_entry(NqWordToInt(p3)));
        return NqIntToWord(1);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaLatheGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IACONTROLGADGET,
                                   NqCLID_IALATHEGADGET,
                                   NqDispatch,
                                   (int)sizeof(NqIALATHEGADDATA),
                                   "i3ialathe",
                                   "nqanalytictools",
                                   locale,
                                   NqS_COUNT,
                                   NULL,
                                   NULL};
    // A repeated call finds its own class in place and stops, so the sheet is not enlisted twice.
    if (gad_reg.cl && NqClassFind(NqCLID_IALATHEGADGET) == gad_reg.cl) return 1;
    if (!NqRegisterInteractorGadgetClass(app) || !NqRegisterIaControlGadgetClass(app) ||
        !NqClassRegister(app, &def, &gad_reg))
        return 0;
    // The slots first hold text indices cast to pointers, which NqLocaleStringArray exchanges for
    // texts: slot 0 starts as 2, which is Sharp in the built-in table. The count of 2 leaves the
    // closing NULL out.
    type_labels[0] = (char *)(intptr_t)NqS_AXIS;
    type_labels[1] = (char *)(intptr_t)NqS_SMOOTH;
    type_labels[2] = NULL;
    NqLocaleStringArray(type_labels, gad_reg.texts ? gad_reg.texts : locale, 2);
    fieldref::enlist(&sheet);
    return 1;
}
