// What the physics plug-in's tool windows share.
#include "plugins/objects/movira/CHwindowNqD.h"

#include <string.h>

#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqwindow.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/movira/CHglobalNqD.h"

namespace chwin {

// Cycle passes such a list without a count, so the closing nullptr has to stay last.
const char *const xyz_labels[] = {"X,Y,Z", "X only", "Y only", "Z only", nullptr};
const char *const derive_labels[] = {"Y", "dY/dt", "ddY/dtdt", nullptr};
const char *const help_url = "movira/reference.html";

// Covers the classes the gadget helpers below create; a helper that uses a further class needs it
// added here.
bool HostHasClasses()
{
    for (NqCLID needed : {NqCLID_WINDOW, NqCLID_SLIDER, NqCLID_BUTTON, NqCLID_PACKER, NqCLID_FLOATGADGET,
                          NqCLID_BROWSEGADGET, NqCLID_CYCLE, NqCLID_FRAME})
        if (!NqClassFind(needed)) return false;
    return true;
}

void Placement::Next(bool wrap)
{
    // Each coordinate wraps by itself, once it is past 400: left goes from 390 to 420, and the
    // next call puts it at 130. Without `wrap` both keep growing.
    left = wrap && left > 400 ? 130 : left + 30;
    top = wrap && top > 400 ? 110 : top + 10;
}

// Builds the window from two tag lists joined into one, then sets up its record. The model is
// noted here, but the window becomes its dependent through Follow.
NqOBJ *MakeWindow(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *own, NqTAG *caller, Common *(*record)(NqOBJ *),
                  const NqATTRCLASS *ac)
{
    // `own` ends with an NqTAG_MORE slot that takes the caller's list.
    NqTAG *t = own;
    while (t->ident != NqTAG_END && t->ident != NqTAG_MORE) t++;
    // Overwrites the slot in the array of the caller, which therefore must be writable. Without a
    // caller's list the slot becomes the end.
    t->ident = caller ? NqTAG_MORE : NqTAG_END;
    t->value = caller;
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, own, ac);
    if (!o) return nullptr;
    Common *c = record(o);
    // Cleared before the tag lookup below, so that a list without NqWGA_Model leaves no model.
    c->model = nullptr;
    c->deleted = 0;
    // CloseHook receives just the window and finds the record again through this attribute.
    NqSetAttrs(o, NqWGA_UserData, (void *)c, NqTAG_END);
    NqTagGetS(caller, NqWGA_Model, &c->model, sizeof c->model, NqTAG_END);
    return o;
}

NqOBJ *MakeFunctionWindow(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqAPP *app, Placement &placement,
                          const char *title, NqTAG *caller, Common *(*record)(NqOBJ *), const NqATTRCLASS *ac)
{
    // Moves before the position is read, so successive windows do not cover each other exactly.
    placement.Next(true);
    // Without a main window the parent tag below turns into NqTAG_IGNORE and NqWA_SubClass becomes
    // 1.
    NqOBJ *main = app ? app->window : nullptr;
    NqTAG own[] = {{NqWGA_Left, NqIntToWord(placement.left)},
                   {NqWGA_Top, NqIntToWord(placement.top)},
                   {NqWA_Messages, NqIntToWord(NqWAMF_CLOSEWINDOW)},
                   {NqWA_Flags, NqIntToWord(NqWASF_SIZE | NqWASF_DRAGBAR | NqWASF_DEPTH | NqWASF_CLOSE)},
                   {NqWA_SubClass, NqIntToWord(main ? 0 : 1)},
                   {main ? NqWGA_Parent : NqTAG_IGNORE, main},
                   {NqWA_Title, (void *)title},
                   {NqRA_Hook, (void *)CloseHook},
                   {NqWGA_HelpURL, (void *)help_url},
                   {NqTAG_MORE, NULL},
                   {NqTAG_END, NULL}};
    return MakeWindow(cl, obj, p1, p2, own, caller, record, ac);
}

namespace {

Common *record_of(NqOBJ *window)
{
    void *user = nullptr;
    NqGetAttrs(window, NqWGA_UserData, &user, NqTAG_END);
    return (Common *)user;
}

// Clearing the pointer makes a second call harmless: closing a window runs this from CloseHook,
// and its deletion runs it again from Delete.
void leave_model(NqOBJ *window, Common *c)
{
    if (c->model) NqSendMsgA3(c->model, NqMM_REMOVEDEPENDENT, NULL, NULL, window);
    c->model = nullptr;
}

} // namespace

void *CloseHook(NqOBJ *window, NqINT event)
{
    if (event != NqWM_CLOSEWINDOW) return NqIntToWord(1);
    if (Common *c = record_of(window)) leave_model(window, c);
    NqAPP *app = chrono::GLOBAL_VarsNqD ? chrono::GLOBAL_VarsNqD->application : nullptr;
    // Detaching waits until the application is idle, so the window is not taken away while it is
    // still handling its own close event.
    if (app) NqAppDoMsgAWhenIdle(app, window, NqWGM_DETACH, NULL);
    return NqIntToWord(1);
}

// Answers null without a model, with a tag of 0, or when the model leaves `f` unset. No reference
// is added here.
chrono::ChFunction *FunctionOf(const Common *c, NqINT tag)
{
    chrono::ChFunction *f = nullptr;
    if (c->model && tag) NqGetAttrs(c->model, tag, &f, NqTAG_END);
    return f;
}

// Handles what the window classes have in common. True means `*answer` holds the result; false
// means a message to an instance that the calling class must handle itself.
bool ClassMessage(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqCLASSREG *reg,
                  Placement *placement, const NqATTRCLASS *ac,
                  void *(*create)(NqCLASS *, NqOBJ *, void *, void *, NqTAG *), void **answer)
{
    const bool to_class = (NqOBJ *)cl == obj;
    if (to_class && method == NqRM_CREATE) {
        *answer = create(cl, obj, p1, p2, (NqTAG *)p3);
        return true;
    }
    // Does not return: after the registration is freed and the placement is back at its start, the
    // message still has to reach the superclass below.
    if (to_class && method == NqRCM_FREECLASS) {
        NqClassRegFree(reg);
        *placement = Placement();
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, ac, answer)) return true;
    if (!to_class) return false;
    *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
    return true;
}

void *Delete(NqCLASS *cl, NqOBJ *obj, Common *c, void *p1, void *p2, void *p3)
{
    // A delete message that arrives again, for instance while the superclass is still deleting,
    // ends here.
    if (c->deleted) return nullptr;
    // Leaves the model while the window is still whole; otherwise the model would keep a dependent
    // that no longer exists. The flag is set before the superclass call, and `c` is not touched
    // after it.
    leave_model(obj, c);
    c->deleted = 1;
    NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
    return nullptr;
}

void *Unref(NqCLASS *cl, NqOBJ *obj, Common *c, void *p1, void *p2, void *p3)
{
    // When the object named in the message is the model, the pointer is dropped without
    // NqMM_REMOVEDEPENDENT, so FunctionOf and a later Delete no longer send to it.
    if (p3 && p3 == c->model) c->model = nullptr;
    return NqDoSuperA3(cl, obj, NqRM_UNREF, p1, p2, p3);
}

// The counterpart of leave_model, which ends this dependency.
void Follow(NqOBJ *window, Common *c)
{
    if (c->model) NqSendMsgA3(c->model, NqMM_ADDDEPENDENT, NULL, NULL, window);
}

namespace {

// Hands the gadget back so that the creators below can return it directly; a gadget that could not
// be created passes through as null and is not packed.
NqOBJ *inserted(NqOBJ *packer, NqOBJ *g, bool anchored, NqINT flags)
{
    if (!g) return nullptr;
    // NqTAG_IGNORE takes the place of an option that is not wanted, which keeps the tags and
    // values in pairs.
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, g, anchored ? NqPA_Anchor : NqTAG_IGNORE, NqIntToWord(9),
              flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags), NqTAG_END);
    return g;
}

} // namespace

NqOBJ *Cycle(NqOBJ *parent, NqOBJ *packer, const char *text, const char *const *labels, NqINT active, const char *tip)
{
    return inserted(packer,
                    (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, parent, NqGA_Text, text, NqMXILTGA_Labels,
                                            labels, NqMXGA_Active, NqIntToWord(active), NqGA_ToolTip, tip, NqTAG_END),
                    true, 0);
}

NqOBJ *Float(NqOBJ *parent, NqOBJ *packer, const char *text, const double *value, const char *tip, bool read_only)
{
    // The tag takes the address of an NqFLOAT, hence the local copy. With a null `value` the tag
    // is ignored and the gadget keeps its own default.
    NqFLOAT v = value ? *value : 0;
    return inserted(packer,
                    (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, parent, NqGA_Text, text,
                                            value ? NqFLGA_Float : NqTAG_IGNORE, &v, NqFLGA_ReadOnly,
                                            NqIntToWord(read_only), NqFLGA_NoSlider, NqIntToWord(read_only),
                                            NqGA_ToolTip, tip, NqTAG_END),
                    true, 0);
}

NqOBJ *Button(NqOBJ *parent, NqOBJ *packer, const char *text, const char *tip)
{
    return inserted(
        packer,
        (NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, parent, NqGA_Text, text, NqGA_ToolTip, tip, NqTAG_END),
        true, 2);
}

NqOBJ *Browse(NqOBJ *parent, NqOBJ *packer, const char *directory, const char *prompt)
{
    return inserted(packer,
                    (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, parent, NqGA_Text, "File",
                                            directory ? NqFLA_Directory : NqTAG_IGNORE, directory, NqBRGA_BrowsePrompt,
                                            prompt, NqTAG_END),
                    false, 3);
}

NqOBJ *Frame(NqOBJ *window)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FRAME, NqWGA_Parent, window, NqFRA_Style, NqIntToWord(5), NqWGA_HelpURL,
                                   help_url, NqTAG_END);
}

// A null frame gives a packer without one, for nesting in another packer.
NqOBJ *Packer(NqOBJ *frame)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), frame ? NqGMA_Frame : NqTAG_IGNORE,
                                   frame, NqTAG_END);
}

// Changes of the gadget reach the window as the message `method`, which its class has to handle.
void Map(NqOBJ *gadget, NqOBJ *window, NqINT method)
{
    NqSendMsg(gadget, NqWGM_MAPCHANGES, NqWGA_MapToObj, window, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
}

// A missing gadget reads as 0; the other accessors below accept null too, so a failed creation
// needs no check at each use.
double FloatOf(NqOBJ *gadget)
{
    NqFLOAT v = 0;
    if (gadget) NqGetAttrs(gadget, NqFLGA_Float, &v, NqTAG_END);
    return v;
}

void SetFloat(NqOBJ *gadget, double v)
{
    NqFLOAT f = v;
    if (gadget) NqSetAttrs(gadget, NqFLGA_Float, &f, NqTAG_END);
}

NqINT ActiveOf(NqOBJ *gadget)
{
    NqINT v = 0;
    if (gadget) NqGetAttrs(gadget, NqMXGA_Active, &v, NqTAG_END);
    return v;
}

std::string FileOf(NqOBJ *gadget)
{
    char *name = nullptr;
    if (gadget) NqGetAttrs(gadget, NqFLA_File, &name, NqTAG_END);
    // Copied into a string, so the result does not depend on the gadget's own text staying in
    // place.
    return name ? name : "";
}

void Disable(NqOBJ *gadget, bool disabled)
{
    if (gadget) NqSetAttrs(gadget, NqGA_Disabled, NqIntToWord(disabled ? 1 : 0), NqTAG_END);
}

} // namespace chwin
