// The drop tools of the script controls, one row each: "CHGconslidedr", "CHGconcheckdr" and
// "CHGconbuttondr". Each shows a toggle button in the drop-tool palette, makes its control where
// the button is dropped, and writes and reads the control's settings in a saved layout
// (version 1, in the multibody library's binary stream encoding).
//
// A record is read whole before anything is applied: a stream that ends early, a text longer
// than CHGCONTROLS_TEXTMAX characters or a name that is no script name fails the load ("Error
// loading NqD file: " in the library's log) and the control keeps its settings.
#include <string.h>

#include <string>

#include "CHGconparts.h"
#include "chrono/chcore.h"
#include "chrono/chlog.h"
#include "nqwin/nqwidgetdroptool.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHGcontrols.h"
#include "plugins/objects/movira/CHstreamNqD.h"
#include "widget/nqdroptool.h"

namespace {

using chrono::ChException;
using chrono::ChStreamInNqDBinaryFile;
using chrono::ChStreamOutNqDBinaryFile;

// Registers three palette tools that share one dispatcher and one table of rows, and differ in
// their row and in the shape of their saved record. Registration installs a tool in the palette
// and also for the saving and loading of its control's class, so these requests are answered on
// the class as well as on a tool. A tool created inside a palette window makes a button that names
// the tool as its drag source; the drag yields a drop message that calls the tool back to build
// the control. Saving goes from control to Record to stream, and loading takes the same way back.
enum Kind { SLIDE, CHECK, BUTTON, KINDS };

struct Row {
    NqCLID clid, control;
    const char *name, *description, *button_text, *button_tip, *drop_text, *drop_tip;
    chgcon::Icon icon;
    int (*register_control)(NqAPP *);
};
// The rows stand in the order of Kind. register_tool indexes them by kind, while saving, loading
// and the class's release get the index back by subtracting rows from a row's address: the
// CHGconcheckdr row lies at offset 1, which is CHECK.
const Row rows[KINDS] = {
    {ChCLID_CHGCONSLIDEDR, ChCLID_CHGCONSLIDE, "CHGconslidedr", "Movira slider", "Movira slider",
     "Gadget which controls a MOVIRA variable through a slider. Useful for man-in-the-loop animations",
     "CH-variable slider ", "this is  a movira-variable-slider", chgcon::ICON_SLIDE_TOOL,
     ChrRegisterConSlideGadgetClass},
    {ChCLID_CHGCONCHECKDR, ChCLID_CHGCONCHECK, "CHGconcheckdr", "Movira check", "Movira checkb.",
     "Gadget which controls a MOVIRA variable through a check-button. Useful for man-in-the-loop animations",
     "CH-variable checkbutton", "this is  a movira-variable checkbutton", chgcon::ICON_CHECK_TOOL,
     ChrRegisterConCheckGadgetClass},
    {ChCLID_CHGCONBUTTONDR, ChCLID_CHGCONBUTTON, "CHGconbuttondr", "Movira button", "Movira button",
     "Gadget which executes a Javascript function through a button pressure. Useful for man-in-the-loop animations",
     "CH-variable button", "this is a button for Javascript function execution.", chgcon::ICON_BUTTON_TOOL,
     ChrRegisterConButtonGadgetClass},
};

struct DropData {
    NqKEPTHOLD button; // the palette button, held: the palette may delete it before the tool
};

NqCLASSREG regs[KINDS];

// Finds the row by the class id. It returns a reference into rows and not a copy, because callers
// work out the index from its address.
const Row &row_of(NqCLASS *cl)
{
    for (const Row &r : rows)
        if (r.clid == cl->object.clid) return r;
    return rows[0];
}

// ---- the record ----

// A control's settings as the record holds them.
struct Record {
    std::string text; // slider and check box: the variable; button: the button text
    double value = 0, min = 0, max = 0;
    int checked = 0;
    std::string label, callback, identifier;
};

// Copies the text, so a Record does not depend on the control's own buffer; a NULL text becomes an
// empty string.
std::string text_of(NqOBJ *obj, NqINT tag)
{
    const char *t = NULL;
    NqGetAttrs(obj, tag, &t, NqTAG_END);
    return t ? t : "";
}

Record record_of(Kind k, NqOBJ *control)
{
    Record r;
    r.text = text_of(control, k == BUTTON ? CHGCONBUTTONA_Text : CHGCONTROLSA_Variable);
    r.label = text_of(control, CHGCONTROLSA_Label);
    r.callback = text_of(control, CHGCONTROLSA_Callback);
    r.identifier = text_of(control, CHGCONTROLSA_Identifier);
    if (k == SLIDE)
        NqGetAttrs(control, CHGCONSLIDEA_Value, &r.value, CHGCONSLIDEA_Min, &r.min, CHGCONSLIDEA_Max, &r.max,
                   NqTAG_END);
    if (k == CHECK) NqGetAttrs(control, CHGCONCHECKA_Value, &r.checked, NqTAG_END);
    return r;
}

// The order here is the file format, and read_record must take the fields in the same order. A
// slider is stored as 1, variable, value, label, min, max, callback, identifier.
void write_record(Kind k, const Record &r, ChStreamOutNqDBinaryFile &out)
{
    out << 1 << r.text;
    if (k == SLIDE) out << r.value << r.label << r.min << r.max;
    if (k == CHECK) out << r.checked << r.label;
    // A 0 fills the place where a check box stores its state, so both records have the same shape;
    // read_record takes it into skipped.
    if (k == BUTTON) out << 0 << r.label;
    out << r.callback << r.identifier;
}

void read_text(ChStreamInNqDBinaryFile &in, std::string *s, const char *what, bool script_name, bool empty_ok)
{
    in >> *s;
    // An embedded zero is refused as well: apply hands the text on through c_str(), where it would
    // end early.
    if (s->size() > CHGCONTROLS_TEXTMAX || memchr(s->data(), 0, s->size()))
        throw ChException(std::string(what) + " longer than " + std::to_string(CHGCONTROLS_TEXTMAX) + " characters");
    if (script_name && !ChScriptNameOk(s->c_str(), empty_ok))
        throw ChException(std::string(what) + " is not a script name");
}

Record read_record(Kind k, ChStreamInNqDBinaryFile &in)
{
    Record r;
    int version = 0, skipped = 0;
    in >> version; // not tested
    // A variable must be a script name and not empty. Button text is not tested as a script name,
    // so the last argument has no effect on it and an empty text passes.
    read_text(in, &r.text, k == BUTTON ? "button text" : "variable", k != BUTTON, false);
    if (k == SLIDE) in >> r.value;
    if (k == CHECK) in >> r.checked;
    if (k == BUTTON) in >> skipped;
    read_text(in, &r.label, "label", false, true);
    if (k == SLIDE) in >> r.min >> r.max;
    read_text(in, &r.callback, "callback", true, true);
    read_text(in, &r.identifier, "identifier", true, true);
    return r;
}

// Every field in one request; the value before the variable, so that a known variable then
// gives the slider its current value.
void apply(Kind k, NqOBJ *control, const Record &r)
{
    // Ten entries cover the longest case: a slider fills three numbers, four texts and the end
    // tag, eight in all.
    NqTAG tags[10];
    int n = 0;
    if (k == SLIDE) {
        tags[n++] = {CHGCONSLIDEA_Value, (void *)&r.value};
        tags[n++] = {CHGCONSLIDEA_Min, (void *)&r.min};
        tags[n++] = {CHGCONSLIDEA_Max, (void *)&r.max};
    }
    // The check state travels in the tag's word itself. The slider's numbers and the texts travel
    // as addresses into r, which must live until NqSetAttrsA returns.
    if (k == CHECK) tags[n++] = {CHGCONCHECKA_Value, NqIntToWord(r.checked)};
    tags[n++] = {k == BUTTON ? (NqINT)CHGCONBUTTONA_Text : (NqINT)CHGCONTROLSA_Variable, (void *)r.text.c_str()};
    tags[n++] = {CHGCONTROLSA_Label, (void *)r.label.c_str()};
    tags[n++] = {CHGCONTROLSA_Callback, (void *)r.callback.c_str()};
    tags[n++] = {CHGCONTROLSA_Identifier, (void *)r.identifier.c_str()};
    tags[n] = {NqTAG_END, NULL};
    NqSetAttrsA(control, tags);
}

void *write_attributes(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // The base class goes first here and in read_attributes, so both keep the same order in the
    // stream. When it fails, no record is written.
    if (!NqDoSuperA3(cl, obj, NqDROPTOOLCM_WRITEATTRIBUTES, p1, p2, p3)) return NULL;
    NqOBJ *control = (NqOBJ *)p1;
    const Kind k = (Kind)(&row_of(cl) - rows);
    if (!control || !NqObjectIsOfKind(control, rows[k].control)) return NULL;
    try {
        ChStreamOutNqDBinaryFile out((NqOBJ *)p3);
        write_record(k, record_of(k, control), out);
    } catch (const ChException &e) {
        chrono::GetLog() << "Error saving NqD file: " << e.what() << "\n";
        return NULL;
    }
    return NqIntToWord(1);
}

void *read_attributes(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDROPTOOLCM_READATTRIBUTES, p1, p2, p3)) return NULL;
    NqOBJ *control = (NqOBJ *)p1;
    const Kind k = (Kind)(&row_of(cl) - rows);
    // The record's shape follows from the tool's kind, so a control of another class is turned
    // away before anything is read from the stream.
    if (!control || !NqObjectIsOfKind(control, rows[k].control)) return NULL;
    // Declared outside the try block so that it outlives the stream; the catch returns, so apply
    // is reached only with a complete record.
    Record r;
    try {
        ChStreamInNqDBinaryFile in((NqOBJ *)p2);
        r = read_record(k, in);
    } catch (const ChException &e) {
        chrono::GetLog() << "Error loading NqD file: " << e.what() << "\n";
        return NULL;
    }
    apply(k, control, r);
    return NqIntToWord(1);
}

// ---- the tool ----

const NqATTRCLASS *drop_table();

void *drop_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, drop_table());
    if (!o) return NULL;
    NqOBJ *window = (NqOBJ *)NqTagVal((NqTAG *)p3, NqDROPTOOLA_Window, NULL);
    if (!window) return o; // a tool not placed in a palette shows no button
    const Row &r = row_of(cl);
    NqOBJ *icon = (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, (void *)chgcon::icon_bits(r.icon), NqICONA_Width,
                                          NqIntToWord(24), NqICONA_Height, NqIntToWord(24), NqICONA_Depth,
                                          NqIntToWord(8), NqTAG_END);
    NqOBJ *button = NULL;
    if (icon) {
        // This hold lasts only while the button is made. It is given back whether or not the
        // button came to be, so a failure leaves no reference of ours on the icon.
        NqSendMsgA(icon, NqRM_REF, NULL);
        button = (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, window, NqGA_Icon, icon, NqGA_Text, r.button_text,
                                         NqGA_ToolTip, r.button_tip, NqGA_Toggle, NqIntToWord(1), NqWGA_DragSourceObj,
                                         o, NqWGA_DragSourceMth, NqIntToWord(NqDROPTOOLM_DRAG), NqTAG_END);
        NqSendMsgA(icon, NqRM_UNREF, NULL);
    }
    // Covers a missing icon as well as a missing button. The tool is deleted, so a palette never
    // receives one without its button.
    if (!button) {
        NqObjectDelete(o);
        return NULL;
    }
    NqHoldKeep(&((DropData *)NqCL_IADDR(cl, o))->button, button);
    return o;
}

// Reads through the hold, so a button that the palette has already deleted is not handed out.
int button_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = (NqOBJ *)NqHoldLive(&((DropData *)NqCL_IADDR(cl, obj))->button);
    return 1;
}

const NqTAGNAME drop_attrs[] = {
    NqAccess("Button", NqDROPTOOLA_Button, NqTID_OBJECT, button_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS drop_class = {drop_attrs, nullptr, "CHGcondr", nullptr, nullptr, nullptr};
const NqATTRCLASS *drop_table() { return &drop_class; }

// The dropped control, named uniquely by the drop-tool base.
void *make_control(const Row &r, void *p1, NqOBJ *window)
{
    char name[NqDROPTOOL_UNIQUENAMELEN];
    // The name is built from p1 when the caller gives one, otherwise from the control's class id.
    // Without a name no control is made.
    if (!NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_CREATEUNIQUENAME, p1 ? p1 : NqIntToWord(r.control), NULL, name))
        return NULL;
    return NqObjectCreate(r.control, NqRA_Name, name, NqWGA_Parent, window, NqGA_Text, r.drop_text, NqGA_ToolTip,
                          r.drop_tip, NqTAG_END);
}

void *drop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    const Row &r = row_of(cl);
    // Create and copy are taken before NqAttrHandle because each needs a step beyond the attribute
    // table: making the button, and clearing the hold in the copy.
    if (method == NqRM_CREATE) return drop_create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &drop_class);
        // Without this, deleting the copy would delete the original's button, since NqRM_DELETE
        // below deletes whatever live button the hold gives.
        if (c) ((DropData *)NqCL_IADDR(cl, c))->button = NqKEPTHOLD{}; // the button is the original's
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &drop_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS: NqClassRegFree(&regs[&r - rows]); return NULL;
        case NqDROPTOOLCM_WRITEATTRIBUTES: return write_attributes(cl, obj, p1, p2, p3);
        case NqDROPTOOLCM_READATTRIBUTES: return read_attributes(cl, obj, p1, p2, p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqRM_DELETE: {
        DropData *d = (DropData *)NqCL_IADDR(cl, obj);
        // A button already gone gives NULL here and is not deleted twice. The base class comes
        // last, because d points into the object that it deletes.
        if (NqOBJ *button = (NqOBJ *)NqHoldLive(&d->button)) NqObjectDelete(button);
        NqHoldDrop(&d->button);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // No control exists yet. The message carries the control's class and names this tool with
    // NqDROPTOOLM_CREATEDROPOBJECT, which leads to make_control when the drop happens.
    case NqDROPTOOLM_DRAG:
        return NqObjectCreate(NqCLID_DROPMESSAGE, NqDRPMSGA_DropObject, NULL, NqDRPMSGA_DropClid,
                              NqIntToWord(r.control), NqDRPMSGA_CreatorObject, obj, NqDRPMSGA_CreateMethod,
                              NqIntToWord(NqDROPTOOLM_CREATEDROPOBJECT), NqTAG_END);
    case NqDROPTOOLM_CREATEDROPOBJECT: return make_control(r, p1, (NqOBJ *)p2);
    case NqDROPTOOLCM_WRITEATTRIBUTES: return write_attributes(cl, obj, p1, p2, p3);
    case NqDROPTOOLCM_READATTRIBUTES: return read_attributes(cl, obj, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_tool(NqAPP *app, Kind k)
{
    const Row &r = rows[k];
    // The stored class must also be the one now found under the id, so a stale entry in regs does
    // not count as registered.
    if (regs[k].cl && NqClassFind(r.clid) == regs[k].cl) return 1;
    if (!NqRegisterWidgetDropToolClass(app) || !r.register_control(app)) return 0;
    // Static, with one row per kind: the tags stay valid after the return, and registering one
    // tool does not overwrite the description of another.
    static NqTAG tags[KINDS][2];
    tags[k][0] = {NqRCA_Description, (void *)r.description};
    tags[k][1] = {NqTAG_END, NULL};
    const NqCLASSDEF def = {
        NqCLID_WIDGETDROPTOOL, r.clid, drop_dispatch, (int)sizeof(DropData), r.name, "movira", NULL, 0, tags[k], NULL};
    if (!NqClassRegister(app, &def, &regs[k])) return 0;
    // Shown in the palette's generic group 0 (installed here when no one did before).
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLGROUP, NqIntToWord(0), NULL,
                     NqSendClassMsgA3(NqCLID_DROPTOOL, NqRCM_GETSTR, NULL, NULL, NqIntToWord(1)));
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLTOOLCLASS, NqIntToWord(0), NULL, NqIntToWord(r.clid));
    // Ties the control's class to this tool for saving and loading, which is why write_attributes
    // and read_attributes check for exactly that class.
    NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_INSTALLIO, NqIntToWord(r.control), NULL, NqIntToWord(r.clid));
    return 1;
}

} // namespace

// A repeated call returns 1 early in register_tool, before the palette calls, so the tool is not
// installed twice.
int ChrRegisterConSlideDropToolClass(NqAPP *app) { return register_tool(app, SLIDE); }
int ChrRegisterConCheckDropToolClass(NqAPP *app) { return register_tool(app, CHECK); }
int ChrRegisterConButtonDropToolClass(NqAPP *app) { return register_tool(app, BUTTON); }
