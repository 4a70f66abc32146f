// The host's OS gadget base (42, "nqosgad"): the common toolkit attributes of
// buttons, texts and frames, and the reporting of the toolkit's gadget events
// through the widget's mappings.
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqosgadget.h"

#include "nqwinprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"

using namespace nqwin;

namespace {

// Gives gadgets their common attributes from a table and turns toolkit events into mapping
// messages. NqAttrHandle works from the table, which ties each tag to a field of the instance
// data, so the dispatcher only deals with what the table cannot express. An event method goes to
// report_event, which filters it and sends NqWGM_DOMAP to the same object; that message comes back
// through the dispatcher, where a hook, if set, runs before the superclass. The icon is a counted
// reference, which copy and delete must keep balanced.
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

#define OS_INT(name, tag, field) NqField(name, tag, NqTID_INTEGER, NqIN(OSGadgetData, field))
#define OS_WORD(name, tag, field) NqField(name, tag, NqTID_WORD, NqIN(OSGadgetData, field))

// Plain fields are described by their place in OSGadgetData, while the icon goes through accessors
// instantiated with its offset, because setting it has to exchange references. The empty entry
// ends the table.
const NqTAGNAME os_attrs[] = {
    NqField("Text", NqGA_Text, NqTID_STRING, NqIN(OSGadgetData, text)),
    NqField("ToolTip", NqGA_ToolTip, NqTID_STRING, NqIN(OSGadgetData, tooltip)),
    NqAccess("Icon", NqGA_Icon, NqTID_OBJECT, held_get<offsetof(OSGadgetData, icon)>,
             held_set<offsetof(OSGadgetData, icon)>),
    OS_INT("Disabled", NqGA_Disabled, disabled),
    OS_INT("Conflict", NqGA_Conflict, conflict),
    OS_INT("DefaultButton", NqGA_DefaultButton, defaultbutton),
    OS_INT("MultipleToolTips", NqGA_MultipleToolTips, multipletooltips),
    OS_INT("PlaceText", NqOGA_PlaceText, placetext),
    OS_INT("HasTextGadget", NqOGA_HasTextGadget, hastextgadget),
    OS_INT("LeftPopupMargin", NqOGA_LeftPopupMargin, leftpopupmargin),
    OS_INT("UseModuleWidth", NqOGA_UseModuleWidth, usemodulewidth),
    OS_WORD("Help", NqGA_Help, help),
    OS_WORD("Context", NqGA_Context, context),
    OS_WORD("Bitmap", NqGA_Bitmap, bitmap),
    // Named, not referenced.
    NqField("LeftPopupMenu", NqOGA_LeftPopupMenu, NqTID_OBJECT, NqIN(OSGadgetData, leftpopupmenu)),
    OS_WORD("Hook", NqRA_Hook, hook).hidden(),
    OS_WORD("HookData", NqRA_HookData, hook_data).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS os_class = {os_attrs, nullptr, "OSGadget", nullptr, nullptr, nullptr};

// The report flags are not fields of this class, so they are read as attributes of the object.
bool reports(NqOBJ *obj, NqINT tag) { return NqWordToInt(get_word(obj, tag)) != 0; }

// Reports a toolkit event through the mappings; events the gadget was not asked to report stay silent.
void *report_event(NqOBJ *obj, int method, void *p3)
{
    const NqWINDOWEVENT *ev = (const NqWINDOWEVENT *)p3;
    void *value = NqIntToWord(ev ? ev->u.gadget.data : 0);
    // Events count as value changes unless a case below says otherwise; the three that do are sent
    // only when their report attribute is nonzero.
    int type = NqWGMAPTYPE_VALUE;
    switch (method) {
    case NqOGM_GADGETDOWN:
        // A silenced event still answers 1 and is not passed to the superclass.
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
    // An NqOGM_ACCEPT whose event data is 5 goes out as method, NqWGMAPTYPE_EVENT and 5; without
    // an event structure the value is 0.
    NqSendMsgA3(obj, NqWGM_DOMAP, NqIntToWord(method), NqIntToWord(type), value);
    return NqIntToWord(1);
}

void *os_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The reference is dropped before the superclass deletes the object, while the instance data
    // can still be reached.
    replace_object(&odata(cl, obj)->icon, nullptr);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

} // namespace

static void *osgadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Copying is taken before the attribute handler, since the new object needs a step of its own;
    // the second test limits this to instances.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy holds the original's icon too.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &os_class);
        // Original and copy each drop a reference when deleted, so the copy must take one as well
        // or the icon would be released once too often.
        if (c) hold_again({odata(cl, c)->icon});
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &os_class, &answer)) return answer;
    switch (method) {
    case NqRM_DELETE: return os_delete(cl, obj, p1, p2, p3);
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
            // Once the hook has released the gadget, the superclass must not be called with it, so
            // the message ends here.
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
    // The superclass and the window class are registered first; the first failure ends the chain
    // and gives 0.
    return NqRegisterGadgetClass(app) && NqRegisterWindowClass(app) && NqClassRegister(app, &def, &osgadget_reg);
}
