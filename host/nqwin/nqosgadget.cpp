// The host's OS gadget base (42, "nqosgad"): the common toolkit attributes of
// buttons, texts and frames, and the reporting of the toolkit's gadget events
// through the widget's mappings.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqosgadget.h"

#include "nqwinprivate.h"
#include "oops/nqhold.h"

using namespace nqwin;

namespace {

// Keeps the common gadget attributes with hand-written set and get loops, and turns toolkit events
// into mapping messages. Two lookup functions translate a tag into the address of its field and
// serve both loops; text, tool tip and icon have cases of their own because they carry ownership,
// and other tags are handed on towards the superclass. The gadget owns its two strings and holds a
// reference on its icon, so create, copy and delete must agree on both. Events pass through
// report_event to NqWGM_DOMAP, where the hook runs before the superclass.
struct OSGadgetData {
    char *text;
    char *tooltip;
    NqOBJ *icon; // referenced
    NqINT disabled, conflict, defaultbutton, multipletooltips;
    void *help, *context, *bitmap;
    NqINT placetext, hastextgadget, leftpopupmargin, usemodulewidth;
    NqOBJ *leftpopupmenu;
    void *hook, *hook_data; // NqRA_Hook (NqGADGETHOOK), NqRA_HookData
};

NqCLASSREG osgadget_reg;

OSGadgetData *odata(NqCLASS *cl, NqOBJ *obj) { return (OSGadgetData *)NqCL_IADDR(cl, obj); }

// Returns the address of the integer field behind a tag, or null when the tag is not one of them.
// Since os_set and os_get both use it, a new integer attribute needs only a field and a case here.
NqINT *int_field(OSGadgetData *d, NqINT tag)
{
    switch (tag) {
    case NqGA_Disabled: return &d->disabled;
    case NqGA_Conflict: return &d->conflict;
    case NqGA_DefaultButton: return &d->defaultbutton;
    case NqGA_MultipleToolTips: return &d->multipletooltips;
    case NqOGA_PlaceText: return &d->placetext;
    case NqOGA_HasTextGadget: return &d->hastextgadget;
    case NqOGA_LeftPopupMargin: return &d->leftpopupmargin;
    case NqOGA_UseModuleWidth: return &d->usemodulewidth;
    default: return nullptr;
    }
}

// Does the same for pointer-sized values, which are stored exactly as given: nothing is copied and
// no reference is taken, not even for the popup menu, so whoever sets one must keep it valid.
void **word_field(OSGadgetData *d, NqINT tag)
{
    switch (tag) {
    case NqGA_Help: return &d->help;
    case NqGA_Context: return &d->context;
    case NqGA_Bitmap: return &d->bitmap;
    case NqOGA_LeftPopupMenu: return (void **)&d->leftpopupmenu;
    case NqRA_Hook: return &d->hook;
    case NqRA_HookData: return &d->hook_data;
    default: return nullptr;
    }
}

void set_icon(OSGadgetData *d, NqOBJ *icon)
{
    // The new icon is referenced before the old one is released. When both are the same object
    // with a single reference, the count goes 1, 2, 1 and never touches 0. A null icon only
    // releases.
    if (icon) NqSendMsgA(icon, NqRM_REF, NULL);
    if (d->icon) NqSendMsgA(d->icon, NqRM_UNREF, NULL);
    d->icon = icon;
}

void *os_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    OSGadgetData *d = odata(cl, obj);
    NqATTRBEGIN;
    // NqTagNext advances this cursor, leaving `tags` as it was; a null list skips the loop and
    // goes straight to NqATTREND.
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (NqINT *f = int_field(d, t->ident)) {
            *f = NqWordToInt(t->value);
            continue;
        }
        if (void **f = word_field(d, t->ident)) {
            *f = t->value;
            continue;
        }
        switch (t->ident) {
        case NqGA_Text: replace_string(&d->text, (const char *)t->value); break;
        case NqGA_ToolTip: replace_string(&d->tooltip, (const char *)t->value); break;
        case NqGA_Icon: set_icon(d, (NqOBJ *)t->value); break;
        default: NqATTRSUPER(t->ident, t->value, creating);
        }
    }
    return NqATTREND(cl, obj);
}

// Each tag's value is the address to write to. Integer tags write an NqINT and the others a
// pointer, so the caller's variable must have the matching type.
void *os_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    OSGadgetData *d = odata(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        // A tag without a destination is dropped here and not offered to the superclass either.
        if (!t->value) continue;
        if (NqINT *f = int_field(d, t->ident)) {
            *(NqINT *)t->value = *f;
            continue;
        }
        if (void **f = word_field(d, t->ident)) {
            *(void **)t->value = *f;
            continue;
        }
        switch (t->ident) {
        // Hands out the gadget's own string, not a copy, so the caller must not free it.
        case NqGA_Text: *(char **)t->value = d->text; break;
        case NqGA_ToolTip: *(char **)t->value = d->tooltip; break;
        case NqGA_Icon: *(NqOBJ **)t->value = d->icon; break;
        default: NqATTRSUPER(t->ident, t->value, 0);
        }
    }
    return NqATTREND(cl, obj);
}

bool reports(NqOBJ *obj, NqINT tag) { return NqWordToInt(get_word(obj, tag)) != 0; }

// Reports a toolkit event through the mappings; events the gadget was not asked to report stay silent.
void *report_event(NqOBJ *obj, int method, void *p3)
{
    const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
    // An event method sent without its structure reports the value 0.
    void *value = NqIntToWord(ev ? ev->u.gadget.data : 0);
    int type = NqWGMAPTYPE_VALUE;
    switch (method) {
    case NqOGM_GADGETDOWN:
        if (!reports(obj, NqGA_ReportGadgetDown)) return NqIntToWord(1);
        type = NqWGMAPTYPE_EVENT;
        break;
    case NqOGM_ACTIVE:
        if (!reports(obj, NqGA_ReportActive)) return NqIntToWord(1);
        type = NqWGMAPTYPE_EVENT;
        break;
    case NqOGM_ACCEPT:
        if (!reports(obj, NqGA_ReportAccept)) return NqIntToWord(1);
        type = NqWGMAPTYPE_EVENT;
        break;
    default: break; // GADGETUP, GADGETSCROLL, INACTIVE: value changes
    }
    // An NqOGM_GADGETUP with data 3 is sent as that method, NqWGMAPTYPE_VALUE and 3. It goes to
    // the object itself, so the NqWGM_DOMAP case below sees it and can call the hook.
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(method), NqIntToWord(type), value);
    return NqIntToWord(1);
}

void *os_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    OSGadgetData *d = odata(cl, obj);
    // Everything the gadget owns or holds is given up before the superclass deletes the object
    // that contains these fields.
    set_icon(d, nullptr);
    replace_string(&d->text, nullptr);
    replace_string(&d->tooltip, nullptr);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *osgadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        // The superclass makes the object, so there are no fields to set until it returns; a
        // failed creation is passed back as NULL.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) os_set(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE: return os_delete(cl, obj, p1, p2, p3);
    case NqRM_COPY: {
        // A copy owns its texts and holds its icon as the original does.
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        OSGadgetData *d = odata(cl, o);
        // The new object starts with the original's pointers. Without duplicates, deleting both
        // gadgets would free the same string twice; a null text stays null.
        d->text = d->text ? NqStrDup(d->text) : nullptr;
        d->tooltip = d->tooltip ? NqStrDup(d->tooltip) : nullptr;
        // The reference is taken directly because set_icon would also release the icon already in
        // the field, which is this same one, and leave the count unchanged.
        if (d->icon) NqSendMsgA(d->icon, NqRM_REF, NULL);
        return o;
    }
    case NqRM_SET: return os_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return os_get(cl, obj, (NqTAG *)p3);
    case NqOGM_GADGETUP:
    case NqOGM_GADGETDOWN:
    case NqOGM_GADGETSCROLL:
    case NqOGM_ACCEPT:
    case NqOGM_ACTIVE:
    case NqOGM_INACTIVE: return report_event(obj, method, p3);
    case NqWGM_DOMAP:
        if (void *hook = odata(cl, obj)->hook) {
            NqHeld held(obj); // the hook may release the gadget
            ((NqGADGETHOOK)hook)(nullptr, obj, NqWordToInt(p1), p3);
            // The hook may have released the gadget; passing it on to the superclass would then
            // use a deleted object.
            if (held.deleted()) return NqIntToWord(1);
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&osgadget_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterOSGadgetBase(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_GADGET, NqCLID_OSGADGET, osgadget_dispatch, (int)sizeof(OSGadgetData), "nqosgad", "nqwin", NULL, 0, NULL,
        NULL};
    return NqRegisterGadgetClass(app) && NqRegisterWindowClass(app) && NqClassRegister(app, &def, &osgadget_reg);
}
