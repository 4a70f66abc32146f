// "CHGcontrols": the base of the script controls: the variable, label, callback and identifier,
// the script object under the identifier, and what the three controls share (their scripts,
// parts and settings window).
#include "plugins/objects/movira/CHGcontrols.h"

#include <stdio.h>
#include <string.h>

#include "CHGconparts.h"
#include "chrono/chglobals.h"
#include "chrono/chjs.h"
#include "nqgad/nqvalgad.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHjsNqD.h"

// Holds the names of a script control and turns them into short scripts, so every name passes this
// test before it is stored. An operation on a control leaves its number in the global __ch_contr,
// then assigns it to the variable and calls the callback, all through run. The chgcon half builds
// the widgets and the settings window and routes messages to the kind's own functions; the base
// class half stores the four texts and binds the control to a script object under its identifier.
// Both halves depend on the engine in GLOBAL_Vars and skip the script work without one.
int ChScriptNameOk(const char *name, int empty_ok)
{
    if (!name) return 0;
    const size_t n = strlen(name);
    if (n == 0) return empty_ok ? 1 : 0;
    if (n > CHGCONTROLS_TEXTMAX) return 0;
    // Set at the beginning and after each dot, where a digit or another dot is refused. "a.b1"
    // passes: a clears it, the dot sets it, b clears it, and 1 is then allowed.
    bool start = true; // at the start of an identifier
    for (size_t i = 0; i < n; i++) {
        const unsigned char c = (unsigned char)name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (c == '.' && !start) {
            start = true;
            continue;
        }
        if (!(letter || (digit && !start))) return 0;
        start = false;
    }
    // Still set at the end means that the name stops on a dot, as in "a.", which is refused.
    return start ? 0 : 1;
}

namespace {
// Gives open_settings the application's window as parent; while it is NULL the settings window
// opens without one.
NqAPP *controls_app = nullptr; // kept by the registration
} // namespace

namespace chgcon {

namespace {

chrono::ChJavascriptEngine *engine() { return chrono::GLOBAL_Vars ? chrono::GLOBAL_Vars->scripting_engine : nullptr; }

} // namespace

// The format must hold exactly one %s, since name is the only argument passed to it.
void run(const char *format, const char *name)
{
    chrono::ChJavascriptEngine *e = engine();
    if (!e || !e->GetContext()) return;
    char script[kScript];
    const int n = snprintf(script, sizeof script, format, name);
    // snprintf returns the length it wanted, without the zero, so 199 characters fit and 200 do
    // not. A cut script is not run, because its remains could still be valid and do something
    // else.
    if (n < 0 || n >= (int)sizeof script) {
        NqErrPos("CHGcontrols", __LINE__);
        Nq_Error("The script for \"%.40s...\" does not fit %d bytes", name, kScript);
        return;
    }
    NqJsFrame frame(e->GetContext());
    NqJsEvaluate(e->GetContext(), script, (size_t)n, nullptr, 0, nullptr);
}

void set_contr(double value)
{
    chrono::ChJavascriptEngine *e = engine();
    if (!e || !e->GetContext()) return;
    NqJsRealm *cx = e->GetContext();
    NqJsFrame frame(cx);
    NqJsSetProperty(cx, e->GetGlobal(), "__ch_contr", NqJsDouble(cx, value));
}

// Evaluates the name as a script expression, so a dotted name works too. An empty name or a
// missing engine gives false and leaves value alone.
bool read_number(const char *name, double *value)
{
    chrono::ChJavascriptEngine *e = engine();
    if (!e || !name || !name[0]) return false;
    const int mode = e->chjs_GetReporterMode();
    // Reports are off only for this one evaluation, since a variable that does not exist yet is a
    // normal case. The caller's mode is put back whether it succeeds or not.
    e->chjs_SetReporterMode(chrono::CHJS_REPORT_NONE);
    const int ok = e->chjs_Eval(name, value);
    e->chjs_SetReporterMode(mode);
    return ok != 0;
}

void after_change(const char *variable, const char *callback, const char *callback_format)
{
    // The caller must have stored the number with set_contr. The variable is assigned first, so
    // the callback already sees its new value.
    if (variable) run("%s=__ch_contr", variable);
    if (callback && callback[0]) run(callback_format, callback);
    // While the animation plays, the rebuild and the wireframe refresh are left out.
    if (!ChAnimatorIsPlaying()) {
        NqSendClassMsgA3(ChCLID_SYSTEM, ChSYSM_ASSEMBLEQUIET, NULL, NULL, NULL);
        ChWireRefresh();
    }
}

// The pointers lead into the control's own buffers: they follow later changes of the names and
// must not be used after the control is deleted.
Names names_of(NqOBJ *gadget)
{
    Names n = {"", "", "", ""};
    NqGetAttrs(gadget, CHGCONTROLSA_Variable, &n.variable, CHGCONTROLSA_Label, &n.label, CHGCONTROLSA_Callback,
               &n.callback, CHGCONTROLSA_Identifier, &n.identifier, NqTAG_END);
    return n;
}

bool build(chg::Parts *parts, Widgets *w, NqOBJ *gadget, NqOBJ *window, Icon icon, NqOBJ *(*make_widget)(NqOBJ *frame),
           int edit_method)
{
    const Names n = names_of(gadget);
    NqOBJ *row = chg::framed_packer(parts, window, n.label, 1);
    if (!row) return false;
    NqOBJ *frame = chg::frame_of(parts);
    w->icon =
        (NqOBJ *)NqObjectCreate(NqCLID_ICON, NqICONA_Data, (void *)icon_bits(icon), NqICONA_Width, NqIntToWord(24),
                                NqICONA_Height, NqIntToWord(24), NqICONA_Depth, NqIntToWord(8), NqTAG_END);
    // This reference belongs to w->icon and lasts until unmap gives it back, or until the failure
    // branch below does.
    if (w->icon) NqSendMsgA(w->icon, NqRM_REF, NULL);
    w->edit = w->icon ? (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, frame, NqGA_Icon, w->icon, NqGA_ToolTip,
                                                "edit the parameters of this control", NqTAG_END)
                      : NULL;
    w->widget = w->edit ? make_widget(frame) : NULL;
    // One test catches a failure of the icon, the button or the widget, as each step passes NULL
    // on to the next. Nothing has been mapped to the gadget yet, so only the parts have to be
    // undone.
    if (!w->widget) {
        if (w->icon) NqSendMsgA(w->icon, NqRM_UNREF, NULL);
        w->icon = w->edit = NULL;
        NqObjectDelete(row);
        chg::release(parts);
        return false;
    }
    chg::pack(row, w->edit, 0, 7);
    chg::pack(row, w->widget, 3, 9);
    NqSetAttrs(frame, NqWGA_UserData, gadget, NqTAG_END);
    chg::map_to(w->widget, gadget, CHGCONTROLSM_WRITEVARIABLE);
    chg::map_to(w->edit, gadget, edit_method);
    // The reference is taken for parts->root, which is set only now that the row is complete.
    NqSendMsgA3(row, NqRM_REF, NULL, NULL, NULL);
    parts->root = row;
    return true;
}

// Undoes what build connected: the frame forgets the gadget, both mappings are cut and the icon's
// reference is returned. The pointers are cleared so that later calls find no widget.
void unmap(chg::Parts *parts, Widgets *w, NqOBJ *gadget, int edit_method)
{
    if (NqOBJ *frame = chg::frame_of(parts)) NqSetAttrs(frame, NqWGA_UserData, NULL, NqTAG_END);
    chg::unmap_from(w->widget, gadget, CHGCONTROLSM_WRITEVARIABLE);
    chg::unmap_from(w->edit, gadget, edit_method);
    if (w->icon) NqSendMsgA(w->icon, NqRM_UNREF, NULL);
    w->icon = w->edit = w->widget = NULL;
}

void show_label(chg::Parts *parts, const char *label)
{
    if (NqOBJ *frame = chg::frame_of(parts)) NqSetAttrs(frame, NqGA_Text, label ? label : "", NqTAG_END);
}

namespace {

// The close hook: the window is detached and forgotten by its control.
void *win_callback(NqOBJ *window, NqINT event)
{
    if (event != NqWM_CLOSEWINDOW) return NqIntToWord(1);
    Settings *s = NULL;
    NqGetAttrs(window, NqRA_HookData, &s, NqTAG_END);
    NqSendMsgA3(window, NqWGM_DETACH, NULL, NULL, NULL);
    // Lets go only if the block still holds this very window; a close message from an earlier one
    // must not clear the fields of its successor.
    if (s && NqHoldLive(&s->window) == window) {
        NqHoldDrop(&s->window);
        s->count = 0;
    }
    return NqIntToWord(1);
}

} // namespace

// Each access to the fields goes through here. When the window is gone the count drops to 0, so
// the old field pointers are no longer reached.
NqOBJ *settings_window(Settings *s)
{
    NqOBJ *w = (NqOBJ *)NqHoldLive(&s->window);
    if (!w) s->count = 0;
    return w;
}

void open_settings(Settings *s, NqOBJ *gadget, const char *label, const Field *fields, int count, int edited_method,
                   bool fit)
{
    if (settings_window(s)) return;
    // "Controller: " takes 12 characters, so a label of full length and the zero still fit in the
    // 16 extra bytes.
    char title[kText + 16];
    snprintf(title, sizeof title, "Controller: %s", label ? label : "");
    NqOBJ *main = controls_app ? controls_app->window : NULL;
    NqOBJ *window = (NqOBJ *)NqObjectCreate(
        NqCLID_WINDOW, main ? NqWGA_Parent : NqTAG_IGNORE, main, NqWGA_Left, NqIntToWord(200), NqWGA_Top,
        NqIntToWord(300), NqWA_Messages, NqIntToWord(NqWAMF_CLOSEWINDOW), NqWA_Flags,
        NqIntToWord(NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE), NqWA_SubClass, NqIntToWord(0), NqWA_Title, title,
        NqRA_Hook, (void *)win_callback, NqRA_HookData, s, NqWGA_UserData, gadget, NqTAG_END);
    if (!window) return;
    NqOBJ *packer = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!packer) {
        NqObjectDelete(window);
        return;
    }
    NqSetAttrs(window, NqWA_Gmanager, packer, NqTAG_END);
    // Held before the fields are made, so close_settings can find the window from here on.
    NqHoldKeep(&s->window, window);
    s->count = 0;
    for (int i = 0; i < count && i < kMostFields; i++) {
        const Field &f = fields[i];
        NqOBJ *field = f.is_float
                           ? (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, f.caption,
                                                     NqGA_ToolTip, f.tip, NqFLGA_NoSlider, NqIntToWord(1), NqTAG_END)
                           : (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, window, NqGA_Text, f.caption,
                                                     NqGSA_String, f.initial, NqGA_ToolTip, f.tip, NqTAG_END);
        // A field that could not be made keeps its place as NULL. Skipping it would shift the
        // later ones and break the indexes that the kinds use.
        s->fields[s->count++] = field;
        if (!field) continue;
        chg::pack(packer, field, 2, 9);
        chg::map_to(field, gadget, edited_method);
    }
    NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    if (fit) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NqIntToWord(1));
}

// NULL means that there is no such field or no window, and is different from an empty text, which
// the user may have typed on purpose.
const char *settings_text(Settings *s, int i)
{
    if (!settings_window(s) || i >= s->count || !s->fields[i]) return NULL;
    const char *text = NULL;
    NqGetAttrs(s->fields[i], NqGSA_String, &text, NqTAG_END);
    return text;
}

// The fallback also stands when the widget does not answer, so a caller can compare the result
// with its current value to detect an edit.
double settings_float(Settings *s, int i, double fallback)
{
    if (!settings_window(s) || i >= s->count || !s->fields[i]) return fallback;
    double v = fallback;
    NqGetAttrs(s->fields[i], NqFLGA_Float, &v, NqTAG_END);
    return v;
}

void show_text(Settings *s, int i, const char *text)
{
    if (settings_window(s) && i < s->count && s->fields[i])
        NqSetAttrs(s->fields[i], NqGSA_String, text ? text : "", NqTAG_END);
}

void show_float(Settings *s, int i, double v)
{
    if (settings_window(s) && i < s->count && s->fields[i]) NqSetAttrs(s->fields[i], NqFLGA_Float, &v, NqTAG_END);
}

void close_settings(Settings *s)
{
    if (NqOBJ *w = settings_window(s)) {
        // The hook data is cleared first, so win_callback finds no block to write to if it is
        // still called for this window.
        NqSetAttrs(w, NqRA_HookData, NULL, NqTAG_END);
        NqObjectDelete(w);
    }
    NqHoldDrop(&s->window);
    s->count = 0;
}

namespace {

constexpr int kIcon = 24;
struct IconSet {
    unsigned char px[ICON_COUNT][kIcon * kIcon];
};
// A pencil on the edit buttons' icons; a groove with a knob, a box with a tick and a raised
// button on the tools'; each control's edit icon carries a small sign of its kind.
constexpr IconSet make_icons()
{
    IconSet set{};
    // Both corners belong to the box: 4 to 19 paints 16 pixels. Later boxes paint over earlier
    // ones, so the order of the calls matters.
    auto box = [&set](int which, int x0, int y0, int x1, int y1, unsigned char v) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) set.px[which][y * kIcon + x] = v;
    };
    for (int which = ICON_SLIDE; which <= ICON_BUTTON; which++) {
        // A 3 by 3 square moves one pixel right and one up per step, from columns 4 to 6 and rows
        // 17 to 19 up to columns 17 to 19 and rows 4 to 6.
        for (int i = 0; i < 14; i++) box(which, 4 + i, 17 - i, 6 + i, 19 - i, 200); // the pencil
        box(which, 2, 20, 5, 21, 90);
        // The bar sits two rows lower for each kind: rows 16 and 17 for the slider, 18 and 19 for
        // the check box, 20 and 21 for the button.
        box(which, 16, 16 + which * 2, 21, 17 + which * 2, 255); // the kind
    }
    box(ICON_SLIDE_TOOL, 2, 11, 21, 12, 128);
    box(ICON_SLIDE_TOOL, 9, 6, 13, 17, 255);
    box(ICON_CHECK_TOOL, 4, 4, 19, 19, 128);
    // Painting 6 to 17 with 0 hollows out the box from 4 to 19 and leaves a frame two pixels wide.
    box(ICON_CHECK_TOOL, 6, 6, 17, 17, 0);
    for (int i = 0; i < 4; i++) box(ICON_CHECK_TOOL, 7 + i, 11 + i, 8 + i, 12 + i, 255);
    // The long stroke starts beside the end of the short one, at column 11 and row 14, and climbs
    // two rows per column.
    for (int i = 0; i < 6; i++) box(ICON_CHECK_TOOL, 11 + i, 14 - 2 * i, 12 + i, 15 - 2 * i, 255);
    box(ICON_BUTTON_TOOL, 3, 7, 20, 16, 255);
    box(ICON_BUTTON_TOOL, 5, 9, 18, 14, 160);
    return set;
}
constexpr IconSet icons = make_icons();

} // namespace

// A value outside the enum gives the first icon, so the result always points to 576 readable
// bytes.
const unsigned char *icon_bits(Icon which) { return icons.px[which >= 0 && which < ICON_COUNT ? which : 0]; }

void *report(NqOBJ *gadget, int code, void *value)
{
    NqSendMsgA3(gadget, NqWGM_DOMAP, NqIntToWord(code), NULL, value);
    return NqIntToWord(1);
}

// A control created without a window gets no parts, so functions that show values must test for
// the widget first. The result of build is not passed on, and a failure leaves the control in the
// same state.
void init(const Kind &k, NqCLASS *cl, NqOBJ *obj)
{
    const chg::Creation *c = chg::current_creation();
    if (!c || !c->window) return;
    Control *ctl = control_of(cl, obj);
    build(&ctl->parts, &ctl->w, obj, c->window, k.icon, k.make_widget, k.edit_method);
}

// Overwrites the pointers and the window hold without releasing or deleting anything. It suits
// data whose parts belong to someone else; destroy is the one that takes parts down.
void forget(NqCLASS *cl, NqOBJ *obj)
{
    Control *ctl = control_of(cl, obj);
    ctl->w = Widgets{};
    ctl->settings = Settings{};
}

void destroy(const Kind &k, NqCLASS *cl, NqOBJ *obj)
{
    Control *ctl = control_of(cl, obj);
    // The settings window goes first, because its fields are mapped to this control and its hook
    // points into this data.
    close_settings(&ctl->settings);
    unmap(&ctl->parts, &ctl->w, obj, k.edit_method);
}

void *dispatch(const Kind &k, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (chg::answer_common(k.gadget, cl, obj, method, p1, p2, p3, &answer)) return answer;
    Control *ctl = control_of(cl, obj);
    if (method == k.edit_method) {
        // The button's press and release: the window opens on the release.
        if (p2 && NqWordToInt(p1) != NqOGM_GADGETUP) return NULL;
        NqHeld held(obj);
        open_settings(&ctl->settings, obj, names_of(obj).label, k.fields, k.field_count, k.edited_method, k.fit);
        if (!held.deleted()) NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return NqIntToWord(1);
    }
    if (method == k.edited_method) {
        // The edits can run scripts, and a script may delete the control; the guard keeps the
        // update from going to a dead object.
        NqHeld held(obj);
        k.edited(cl, obj);
        if (!held.deleted()) NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return NqIntToWord(1);
    }
    switch (method) {
    // The mapped widget's message brings the event in p1, the sender in p2 and the value in p3. A
    // message without a sender reaches write with from NULL.
    case CHGCONTROLSM_WRITEVARIABLE: return k.write(cl, obj, (NqOBJ *)p2, NqWordToInt(p1), p3);
    case CHGCONTROLSM_READVARIABLE: k.read(cl, obj); return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// The names of the settings window that differ from the control's, set in one request (a name
// refused keeps the old one); field indexes below 0 are not shown.
void apply_names(NqOBJ *gadget, Settings *s, int variable, int label, int callback, int identifier)
{
    const Names now = names_of(gadget);
    // Room for four names and the end tag. The tags point at the fields' own texts, which must
    // stay in place until the request below is done.
    NqTAG tags[5];
    int n = 0;
    auto add = [&](int field, NqINT tag, const char *current) {
        const char *typed = field >= 0 ? settings_text(s, field) : NULL;
        if (typed && strcmp(typed, current ? current : "") != 0) tags[n++] = {tag, (void *)typed};
    };
    add(variable, CHGCONTROLSA_Variable, now.variable);
    add(label, CHGCONTROLSA_Label, now.label);
    add(callback, CHGCONTROLSA_Callback, now.callback);
    add(identifier, CHGCONTROLSA_Identifier, now.identifier);
    tags[n] = {NqTAG_END, NULL};
    // With nothing changed no request is made, which also spares the script read and write that a
    // new variable brings.
    if (n) NqSetAttrsA(gadget, tags);
}

// The names into the settings window's fields.
void show_names(NqOBJ *gadget, Settings *s, int variable, int label, int callback, int identifier)
{
    if (!settings_window(s)) return;
    const Names n = names_of(gadget);
    if (variable >= 0) show_text(s, variable, n.variable);
    if (label >= 0) show_text(s, label, n.label);
    if (callback >= 0) show_text(s, callback, n.callback);
    if (identifier >= 0) show_text(s, identifier, n.identifier);
}

} // namespace chgcon

namespace {

// The four buffers must keep this order and equal size: text_set divides a field's offset by kText
// to find its name for error reports. label lies at 150, and 150 / 150 gives index 1, "Label".
struct ControlsData {
    char variable[chgcon::kText];
    char label[chgcon::kText];
    char callback[chgcon::kText];
    char identifier[chgcon::kText];
};

NqCLASSREG controls_reg;
int identifier_counter = 0; // grows by one per control the application makes

ControlsData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ControlsData *)NqCL_IADDR(cl, obj); }

// A name that scripts would be made from, or a text, that the control refuses: reported, the
// old one kept.
bool refused(const char *what, const char *text, bool script_name, bool empty_ok)
{
    // A NULL text counts as refused but is not reported.
    if (!text) return true;
    const bool ok = script_name ? ChScriptNameOk(text, empty_ok) != 0 : strlen(text) <= CHGCONTROLS_TEXTMAX;
    if (ok) return false;
    NqErrPos("CHGcontrols", __LINE__);
    if (strlen(text) > CHGCONTROLS_TEXTMAX)
        Nq_Error("%s refuses a text of %d characters (at most %d)", what, (int)strlen(text), CHGCONTROLS_TEXTMAX);
    else
        Nq_Error("%s refuses \"%s\": not a script name", what, text);
    return true;
}

// The script object of the control under its identifier: the old one deleted, the new one made.
void bind_identifier(NqOBJ *obj, ControlsData *d, const char *id)
{
    // Must run while the buffer still holds the old name; after the copy below, the old script
    // object could no longer be named.
    if (d->identifier[0]) chgcon::run("delete %s", d->identifier);
    snprintf(d->identifier, sizeof d->identifier, "%s", id);
    // An empty identifier is allowed and leaves the control without a script object.
    if (!d->identifier[0]) return;
    chrono::ChJavascriptEngine *e = chrono::GLOBAL_Vars ? chrono::GLOBAL_Vars->scripting_engine : nullptr;
    if (!e || !e->GetContext()) return;
    NqJsRealm *cx = e->GetContext();
    NqJsFrame frame(cx);
    // run can pass only names, not objects, so the object is parked in a global first. For GUIID3
    // the scripts are "GUIID3=__ch_gui" and then "delete __ch_gui", which leaves the object under
    // its identifier alone.
    NqJsSetProperty(cx, e->GetGlobal(), "__ch_gui", chrono::chjs_from_data(cx, obj, chrono::chjs_GuiControl()));
    chgcon::run("%s=__ch_gui", d->identifier);
    chgcon::run("delete %s", "__ch_gui");
}

// Hands out the address of the control's buffer and not a copy, so the text changes with the next
// set.
template <size_t FIELD>
int text_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(char **)v = (char *)data_of(cl, obj) + FIELD;
    return 1;
}

// FIELD is a byte offset into ControlsData. The text is checked before the buffer is touched, so a
// refusal keeps the old one, and the length limit means that snprintf does not cut it.
template <size_t FIELD, bool SCRIPT_NAME, bool EMPTY_OK>
int text_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *text = *(const char **)v;
    static const char *const names[] = {"Variable", "Label", "Callback", "Identifier"};
    if (refused(names[FIELD / chgcon::kText], text, SCRIPT_NAME, EMPTY_OK)) return 0;
    snprintf((char *)data_of(cl, obj) + FIELD, chgcon::kText, "%s", text);
    return 1;
}

// Has its own setter because storing the name is not enough: the script object has to move from
// the old name to the new one.
int identifier_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *text = *(const char **)v;
    if (refused("Identifier", text, true, true)) return 0;
    bind_identifier(obj, data_of(cl, obj), text);
    return 1;
}

int script_class_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const void **)v = chrono::chjs_GuiControl();
    return 1;
}

const NqTAGNAME controls_attrs[] = {
    NqAccess("Identifier", CHGCONTROLSA_Identifier, NqTID_STRING, text_get<offsetof(ControlsData, identifier)>,
             identifier_set),
    NqAccess("ScriptClass", CHGCONTROLSA_ScriptClass, NqTID_OBJECT, script_class_get, nullptr).hidden(),
    NqAccess("Variable", CHGCONTROLSA_Variable, NqTID_STRING, text_get<offsetof(ControlsData, variable)>,
             text_set<offsetof(ControlsData, variable), true, false>),
    NqAccess("Label", CHGCONTROLSA_Label, NqTID_STRING, text_get<offsetof(ControlsData, label)>,
             text_set<offsetof(ControlsData, label), false, true>),
    NqAccess("Callback", CHGCONTROLSA_Callback, NqTID_STRING, text_get<offsetof(ControlsData, callback)>,
             text_set<offsetof(ControlsData, callback), true, true>),
    NqTAGNAME{},
};

const ControlsData controls_defaults = {"my_var", "Control", "", ""};

// A new control is named from the counter.
void controls_init(NqCLASS *cl, NqOBJ *obj)
{
    char id[32];
    snprintf(id, sizeof id, "GUIID%d", identifier_counter++);
    // In a copy this buffer may still hold the original's name, and bind_identifier would then
    // delete the original's script object.
    data_of(cl, obj)->identifier[0] = 0;
    bind_identifier(obj, data_of(cl, obj), id);
}

// A new variable is read and written back; every change refreshes.
void controls_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    // Creation is left out here; slide_changed, for one, does its own first read.
    if (why != NqACH_SET) return;
    NqHeld held(obj);
    if (chg::took(taken, CHGCONTROLSA_Variable)) {
        // Reading comes first, so a variable that already has a number gives it to the control.
        // Writing back then creates a variable that did not exist, with the value the control
        // holds.
        NqSendMsgA3(obj, CHGCONTROLSM_READVARIABLE, NULL, NULL, NULL);
        if (held.deleted()) return;
        NqSendMsgA3(obj, CHGCONTROLSM_WRITEVARIABLE, NULL, NULL, NULL);
        if (held.deleted()) return;
    }
    NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
}

const NqATTRCLASS controls_class = {controls_attrs, &controls_defaults, "CHGcontrols",
                                    controls_init,  controls_changed,   nullptr};

void *controls_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Only the copy of a control is taken here; a copy message to the class itself goes on to the
    // general handling.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy is a control of its own: a new identifier.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &controls_class);
        if (c) controls_init(cl, c);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &controls_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&controls_reg);
            identifier_counter = 0; // a new application counts from 0
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        ControlsData *d = data_of(cl, obj);
        // Done before the base class deletes the control, so scripts can no longer reach a dead
        // object through the identifier.
        if (d->identifier[0]) chgcon::run("delete %s", d->identifier);
        d->identifier[0] = 0;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    // The base has no value of its own to read. The derived kinds answer this method in
    // chgcon::dispatch, so it does not get here from them.
    case CHGCONTROLSM_READVARIABLE: return NULL;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int ChrRegisterControlsGadgetClass(NqAPP *app)
{
    controls_app = app;
    return chg::register_gadget(app, {NqCLID_GADGET}, NqCLID_GADGET, ChCLID_CHGCONTROLS, controls_dispatch,
                                (int)sizeof(ControlsData), "CHGcontrols", &controls_reg);
}
