// The Controls object: its library controls item, the names of its script and panel files, its
// record, its copy and the opening of its panel window.
#include "plugins/objects/movira/CHRcontrols.h"

#include <string.h>

#include <string>

#include "nqlayer/nqlayerlist.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqfloatwin.h"
#include "oops/nqapp.h"
#include "oops/nqattrtable.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHRattrs.h"
#include "plugins/objects/movira/CHRutils.h"

namespace chrono {

namespace {

// The instance data of a Controls object. Create, copy and delete keep the reference count right
// between them: each object gets an item of its own and gives it up once.
struct ControlsData {
    ChControls *controls; // one reference held
    // Set by the first delete message, so that a delete arriving during the deletion does not
    // release the item twice.
    NqINT deleted;
};

// Each access passes the item and its object through owned_item before use. A new object's data is
// read raw in controls_init and copy, because its item pointer is replaced there at once.
ControlsData *data_of(NqCLASS *cl, NqOBJ *obj)
{
    ControlsData *d = (ControlsData *)NqCL_IADDR(cl, obj);
    chr::owned_item(d->controls, obj);
    return d;
}

NqCLASSREG controls_reg;
// Reset to 1 when the class is freed, so a later registration starts again at controls1.
int controls_counter = 1; // the default names' counter: the first is controls1
NqHeldIcon<16, 16> controls_icon;

// The header promises 16 columns, 16 rows, 3 colours and one character per pixel, so three colour
// lines and 16 rows of 16 characters must follow it.
const char *const controls_xpm[] = {
    "16 16 3 1",        "  c None",         ". c #000000",      "+ c #D0A040",      "                ",
    " .............. ", " .++++++++++++. ", " .+..++++++..+. ", " .+..++++++..+. ", " .++++++++++++. ",
    " .+.++.++.++.+. ", " .+.++.++.++.+. ", " .+.++.++.++.+. ", " .+.++.++.++.+. ", " .++++++++++++. ",
    " .+..........+. ", " .++++++++++++. ", " .............. ", "                ", "                ",
};
const void *const controls_icon_data[] = {"movira2/ch_o_controls", controls_xpm};

// A file name from a scene or a user: printable characters, no parent-directory part, at most
// the library's length. Names of script files and of the panel window steer what runs and where
// a file is made, so nothing else is taken.
bool file_name_ok(const char *name)
{
    // Null is refused but an empty name passes; open_panel takes an empty name as no panel at all.
    if (!name) return false;
    const size_t n = strlen(name);
    if (n > ChControls::MAX_NAME) return false;
    for (size_t i = 0; i < n; i++)
        if ((unsigned char)name[i] < 0x20 || name[i] == 0x7f) return false;
    const std::string s(name);
    // Only a whole path part of two dots is refused. In "a/../b" the match at 2 has a slash on
    // both sides and fails the name, while "a..b" and "..." pass. Stepping on by two skips
    // nothing, since a real part begins at the start or right after a slash.
    for (size_t at = 0; (at = s.find("..", at)) != std::string::npos; at += 2) {
        const bool starts = at == 0 || s[at - 1] == '/';
        const bool ends = at + 2 == s.size() || s[at + 2] == '/';
        if (starts && ends) return false;
    }
    return true;
}

// One getter serves the five name rows, with the item's method as template argument. The caller
// gets the item's own pointer, or an empty string when there is no item.
template <const char *(ChControls::*GET)() const>
int name_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    ChControls *c = data_of(cl, obj)->controls;
    *(const char **)v = c ? (c->*GET)() : "";
    return 1;
}
// The value arrives as a pointer to the string pointer. A name that fails the check leaves the
// item unchanged and answers 0, as does one the item's own setter turns down.
template <bool (ChControls::*SET)(const char *)>
int name_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *name = *(const char **)v;
    ChControls *c = data_of(cl, obj)->controls;
    if (!c || !file_name_ok(name)) return 0;
    return (c->*SET)(name) ? 1 : 0;
}
#define NAME_ROW(label, tag, G, S)                                                                                     \
    NqAccess(label, tag, NqTID_STRING, name_get<&ChControls::G>, name_set<&ChControls::S>)

// The pointer is handed out without taking a reference, so whoever keeps it must take one.
int controls_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(ChControls **)v = data_of(cl, obj)->controls;
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = controls_icon.get(controls_icon_data);
    return 1;
}

// Rows with a null setter can only be read. A file name added here also belongs in the list that
// controls_read checks, or a stored one would get in unchecked.
const NqTAGNAME controls_attrs[] = {
    NqAccess("Controls", ChCONTROLSA_Controls, NqTID_OBJECT, controls_get, nullptr).hidden(),
    NAME_ROW("JsStart", ChCONTROLSA_JsStart, GetJsForStartFile, SetJsForStartFile),
    NAME_ROW("JsUpdate", ChCONTROLSA_JsUpdate, GetJsForUpdateFile, SetJsForUpdateFile),
    NAME_ROW("JsStep", ChCONTROLSA_JsStep, GetJsForStepFile, SetJsForStepFile),
    NAME_ROW("Js3DStep", ChCONTROLSA_Js3DStep, GetJsFor3DStepFile, SetJsFor3DStepFile),
    NAME_ROW("Panel", ChCONTROLSA_Panel, GetPanelWindowFile, SetPanelWindowFile),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};
#undef NAME_ROW

// A new Controls object owns a new library item that names it back.
void controls_init(NqCLASS *cl, NqOBJ *obj)
{
    ControlsData *d = (ControlsData *)NqCL_IADDR(cl, obj);
    d->controls = new ChControls();
    ChExternalObjectCHRcontrols ext(obj);
    d->controls->SetExternalObject(&ext);
}

const ControlsData controls_defaults = {nullptr, 0};
const NqATTRCLASS controls_class = {controls_attrs, &controls_defaults, "Controls", controls_init, nullptr, nullptr};

void *controls_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ChControls *c = data_of(cl, obj)->controls;
    if (!c) return NULL;
    return chr::write_record(cl, obj, p1, p2, tags, [c](ChStreamOutBinary &out) { c->StreamOUT(out); });
}

// The names are read into an item of their own and kept only when all were read and pass.
void *controls_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ChControls *c = data_of(cl, obj)->controls;
    if (!c) return NULL;
    return chr::read_record(cl, obj, p1, p2, tags, 0, [c](ChStreamInBinary &in) {
        // An exception from the stream or from the check below leaves before Copy, so the object
        // keeps its old names in full.
        ChControls read;
        read.StreamIN(in);
        for (const char *name : {read.GetJsForStartFile(), read.GetJsForUpdateFile(), read.GetJsForStepFile(),
                                 read.GetJsFor3DStepFile(), read.GetPanelWindowFile()})
            if (!file_name_ok(name)) throw ChException("A stored Controls object names a file that is refused");
        c->Copy(&read);
        // Name and identifier are carried over explicitly after Copy, because a record restores
        // the item's identity as well; copying an object calls Copy alone.
        c->SetName(read.GetName());
        c->SetIdentifier(read.GetIdentifier());
    });
}

void *copy(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    // Pending idle work is flushed first, so that the copy is taken from an object that is up to
    // date.
    NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, NULL);
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &controls_class);
    if (!c) return NULL;
    // The source goes through data_of, the new object does not: its item pointer is not yet its
    // own and is about to be replaced.
    ControlsData *s = data_of(cl, obj), *d = (ControlsData *)NqCL_IADDR(cl, c);
    d->deleted = 0;
    d->controls = new ChControls();
    // A source without an item still yields a copy with a fresh item of its own.
    if (s->controls) d->controls->Copy(s->controls);
    // The link back names the new object c; with obj the copy's item would point at the source.
    ChExternalObjectCHRcontrols ext(c);
    d->controls->SetExternalObject(&ext);
    return c;
}

// The flag goes up before the item is released, so a delete that comes back during the release or
// from the base class answers NULL and does nothing more.
void *delete_once(NqCLASS *cl, NqOBJ *obj, void *p3)
{
    ControlsData *d = data_of(cl, obj);
    if (d->deleted) return NULL;
    d->deleted = 1;
    chr::release_item(d->controls);
    return NqDoSuperA3(cl, obj, NqRM_DELETE, NULL, NULL, p3);
}

// A comma expression: the arguments written after the macro go to Nq_Error, and position and
// message stay one statement, so it can follow an if without braces.
#define CONTROLS_ERROR NqErrPos((char *)"CHRcontrols", __LINE__), Nq_Error

// The panel window loaded from its file by the floating-window drop tool, realized; NULL when it
// could not be loaded.
NqOBJ *load_panel(NqAPP *app, const char *file, NqOBJ *layers)
{
    if (!file[0] || !NqClassFind(NqCLID_FLOATWINTOOL)) return NULL;
    NqOBJ *window = (NqOBJ *)NqSendClassMsg3(NqCLID_FLOATWINTOOL, NqFLOATWINCM_LOADWINDOW, (void *)file, NULL,
                                             NqDROPTOOLA_RootWindow, app->window, NqDROPTOOLA_LayerList, layers,
                                             NqDROPTOOLA_Parent, app->window, NqTAG_END);
    // Realized before it is returned, so both callers in open_panel get a window ready to show.
    if (window) NqSendMsgA3(window, NqWGM_REALIZE, NULL, NULL, NULL);
    return window;
}

// Loads the panel, and when that fails offers to make one from the template and loads again. The
// answer is NULL only without an application or its root; otherwise it is 1, even if no window
// opened, so it does not tell success.
void *open_panel(NqCLASS *cl, NqOBJ *obj)
{
    NqAPP *app = controls_reg.app;
    if (!app || !app->root) return NULL;
    ChControls *c = data_of(cl, obj)->controls;
    if (!c) return NqIntToWord(1);
    NqOBJ *layers = NULL;
    NqGetAttrs(app->root, NqNORDA_LayerList, &layers, NqTAG_END);
    // Loading a window can run other code that deletes this object; the hold lets the test after
    // the load find that out.
    NqHeld held(obj);
    // The name is the object's: what the question or a load does to the object leaves this copy.
    const std::string file = c->GetPanelWindowFile();
    if (load_panel(app, file.c_str(), layers)) return NqIntToWord(1);
    // No question is asked for an object that has gone, nor for an empty name, which load_panel
    // refuses before trying.
    if (held.deleted() || file.empty()) return NqIntToWord(1);
    // Buttons count from 1 but the last, which answers 0: "Yes" is 1.
    if (NqGetChoice("Yes|No", "Cannot load this window %s. Create a new empty window with this name?", file.c_str()) !=
        1)
        return NqIntToWord(1);
    // From here on only the copied name, the application and the layer list are used, not the
    // item, since the object may go while the question is open. The empty start lets the source[0]
    // test below catch a lookup that wrote nothing.
    char source[NqAPP_FILENAME_SIZE] = "";
    NqAppConfigFileName(app, source, (char *)ChCONTROLS_TEMPLATE_DIR, (char *)ChCONTROLS_TEMPLATE_NAME);
    // A new file only: a file of that name that is no window stays as it is.
    const bool exists = NqSendClassMsgA3(NqCLID_FILE, NqFCM_EXISTS, NULL, NULL, (void *)file.c_str()) != NULL;
    // The tests run left to right, so the copy is tried only when the target is new and a template
    // path was found. The three failures share one message.
    if (exists || !source[0] || !NqSendClassMsgA3(NqCLID_FILE, NqFCM_COPYFILE, source, NULL, (void *)file.c_str())) {
        CONTROLS_ERROR((char *)"Error copying %s. Source was removed (reinstall Movira) or destination was invalid "
                               "filename.",
                       ChCONTROLS_TEMPLATE_DIR "/" ChCONTROLS_TEMPLATE_NAME);
        return NqIntToWord(1);
    }
    // A copied file that will not load is reported and left on disk.
    if (!load_panel(app, file.c_str(), layers))
        CONTROLS_ERROR((char *)"It was impossible to create the 'panel window' template");
    return NqIntToWord(1);
}

void *controls_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message to the class itself has obj equal to cl. The cases that need instance data break
    // out for it and leave it to the attribute table and the base class.
    const bool instance = obj != (NqOBJ *)cl;
    switch (method) {
    case NqRM_CREATE:
        return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &controls_class, "controls", controls_counter);
    case NqRM_DELETE:
        if (!instance) break;
        return delete_once(cl, obj, p3);
    case NqRM_COPY:
        if (!instance) break;
        return copy(cl, obj, p1, p2, p3);
    case NqRM_SET:
        if (!instance) break;
        return chr::set_or_move(cl, obj, p1, p2, (NqTAG *)p3, &controls_class, controls_reg.app, nullptr);
    case NqPRIMM_STATEEXCHANGED:
        // Both items are swapped before the base class acts on the message; without a partner
        // object in p3 nothing is swapped.
        if (instance && p3) chr::exchange_items(data_of(cl, obj)->controls, data_of(cl, (NqOBJ *)p3)->controls);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_WRITE: return controls_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return controls_read(cl, obj, p1, p2, (NqTAG *)p3);
    case ChCONTROLSM_OPENPANEL:
        if (!instance) break;
        return open_panel(cl, obj);
    case NqRCM_FREECACHE:
        // Only the shared icon is dropped. The class lives on, and icon_get asks for the picture
        // again with the same data.
        if (!instance) controls_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (!instance) {
            controls_icon.release();
            // Must come before the registration is freed, because it takes the application from
            // controls_reg.
            chr::forget_queued_rebuild(controls_reg.app);
            NqClassRegFree(&controls_reg);
            controls_counter = 1;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &controls_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

// Succeeds only when both classes are registered. The drop tool comes first, and if it fails the
// Controls class is not tried.
int ChrRegisterControlsClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_LEVEL,
                                   ChCLID_CONTROLS,
                                   chrono::controls_dispatch,
                                   sizeof(chrono::ControlsData),
                                   "Controls",
                                   "movira",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    // The panel windows are loaded by the floating-window drop tool.
    return NqRegisterFloatWinToolClass(app) && NqClassRegister(app, &def, &chrono::controls_reg);
}
