// The host's view (15, "nqview"): a window of the scene, with the handlers plug-ins register for
// geometry dropped on it as a file, and the drop itself (nqwinstandin.h).
#include "nqwin/nqview.h"

#include <vector>

#include "nqcode/nqfiler.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqwindow.h"
#include "nqwinstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"

namespace {

// Records certain mouse and rendering messages for each view, and carries out file drops. Plug-ins
// register through class messages into two lists shared by all views, which are emptied when the
// class is freed. NqHostViewDropFile offers the file to the whole-file handlers first; if none
// takes it, the file is loaded into a temporary scene, its objects are moved to the primitive
// layer, and the geometry handlers that match each object are called. The remaining functions let
// the host count, read and clear the recorded messages.
struct DropHandler {
    NqCLID geometry, handler;
    int method;
};

// A handler that takes a dropped file whole (by its name) before the view loads it as a scene.
struct FileHandler {
    NqCLID handler;
    int method;
};

NqCLASSREG view_reg;
std::vector<DropHandler> drop_handlers; // in registration order; emptied when the class goes
std::vector<FileHandler> file_handlers; // likewise

// A zero class or method is refused with 0. Registering the same three values again answers 1 but
// adds no entry, so a dropped object does not reach the same registration twice.
void *register_handler(NqCLID geometry, NqCLID handler, int method)
{
    if (!geometry || !handler || !method) return NqIntToWord(0);
    for (const DropHandler &h : drop_handlers)
        if (h.geometry == geometry && h.handler == handler && h.method == method) return NqIntToWord(1);
    drop_handlers.push_back(DropHandler{geometry, handler, method});
    return NqIntToWord(1);
}

void *register_file_handler(NqCLID handler, int method)
{
    if (!handler || !method) return NqIntToWord(0);
    for (const FileHandler &h : file_handlers)
        if (h.handler == handler && h.method == method) return NqIntToWord(1);
    file_handlers.push_back(FileHandler{handler, method});
    return NqIntToWord(1);
}

} // namespace

// What the view was sent of the camera and rendering messages (owned).
struct ViewData {
    std::vector<NqVIEWMESSAGE> *messages;
};

static ViewData *view_data(NqCLASS *cl, NqOBJ *obj) { return (ViewData *)NqCL_IADDR(cl, obj); }

static void view_init(NqCLASS *cl, NqOBJ *obj) { view_data(cl, obj)->messages = new std::vector<NqVIEWMESSAGE>; }

// Its attributes are its superclass's: the table holds none of its own.
const NqTAGNAME view_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS view_class = {view_attrs, nullptr, "View", view_init, nullptr, nullptr};

static bool kept_message(int method)
{
    switch (method) {
    case NqVM_MOUSEEVENT:
    case NqVM_REFRESHPOSTPROCESS:
    case NqVM_LEFTBUTTONDOWN:
    case NqVM_RIGHTBUTTONDOWN:
    case NqVM_LEFTBUTTONUP:
    case NqVM_RIGHTBUTTONUP:
    case NqVM_REFRESHRAYTRACE2: return true;
    default: return false;
    }
}

static void *view_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl != obj) {
        ViewData *d = view_data(cl, obj);
        // A kept message ends here: it is recorded with its parameters as they came and answered
        // with 1, and neither the attribute table nor the superclass sees it.
        if (kept_message(method)) {
            if (d->messages) d->messages->push_back(NqVIEWMESSAGE{method, p1, p2, p3});
            return NqIntToWord(1);
        }
        if (method == NqRM_COPY) {
            NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &view_class);
            if (c) view_data(cl, c)->messages = new std::vector<NqVIEWMESSAGE>; // a copy has heard nothing
            return c;
        }
        // The list goes first, as the superclass still has to handle the delete and the instance
        // data may not outlast that. The null pointer makes a kept message that arrives in between
        // be answered without being recorded.
        if (method == NqRM_DELETE) {
            delete d->messages;
            d->messages = nullptr;
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &view_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqVCM_REGISTERFILEDROPGEOMETRYHANDLER)
            return register_handler((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p2), NqWordToInt(p3));
        // The second parameter is not used here: a whole-file handler is tied to no geometry
        // class.
        if (method == NqVCM_REGISTERFILEDROPHANDLER_ALT)
            return register_file_handler((NqCLID)NqWordToInt(p1), NqWordToInt(p3));
        if (method == NqRCM_FREECLASS) {
            drop_handlers.clear();
            file_handlers.clear();
            NqClassRegFree(&view_reg);
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int NqRegisterViewClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, NqCLID_VIEW, view_dispatch, (int)sizeof(ViewData), "nqview", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterWindowClass(app) && NqClassRegister(app, &def, &view_reg);
}

int NqHostViewDropFile(NqOBJ *prims, const char *path, const NqCOORDSYS *ipcs)
{
    if (!prims || !path || !NqClassFind(NqCLID_FILER) || !NqClassFind(NqCLID_LEVEL))
        NqFAIL(-1, "a file drop needs a primitive layer, a file and the filer");
    // A handler of whole files takes the drop when it answers an object.
    const std::vector<FileHandler> takers = file_handlers; // a handler may register others
    for (const FileHandler &h : takers) {
        // A registration can outlast its handler's class, so a handler whose class is not
        // registered now is passed over.
        if (!NqClassFind(h.handler)) continue;
        // Each handler gets a fresh copy of the plane, so one that writes to it changes neither
        // the caller's coordinate system nor what the next handler sees.
        NqCOORDSYS plane = ipcs ? *ipcs : NqCOORDSYS{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // The first nonzero answer ends the drop with 1: later handlers are not asked and no scene
        // is loaded.
        if (NqSendClassMsgA3(h.handler, h.method, &plane, prims, (void *)path)) return 1;
    }
    NqOBJ *scene = (NqOBJ *)NqObjectCreate(NqCLID_LEVEL, NqTAG_END);
    NqOBJ *filer = scene ? (NqOBJ *)NqObjectCreate(NqCLID_FILER, NqFIRA_Scene, scene, NqTAG_END) : NULL;
    const bool loaded = filer && NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path, NqTAG_END);
    // The filer is needed only for the load and goes whether or not that worked; the scene is
    // kept, as its objects are still to be taken out.
    if (filer) NqObjectDelete(filer);
    if (!loaded) {
        if (scene) NqObjectDelete(scene);
        return -1;
    }
    std::vector<NqOBJ *> dropped;
    // The loop asks for number 0 each time because the removal below takes the first object out.
    // With three objects it runs three times, and the fourth request answers NULL and ends it.
    for (NqOBJ *o; (o = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)));) {
        // The reference has to come before the removal, so that the object stays alive once the
        // scene lets go of it. It is given back after the insertion, in the handler loop.
        NqSendMsgA(o, NqRM_REF, NULL);
        NqSendMsgA3(scene, NqLEVM_REMOVE, NULL, NULL, o);
        dropped.push_back(o);
    }
    NqObjectDelete(scene);
    int inserted = 0;
    // One exclusive lock spans all the insertions. It is released before the geometry handlers
    // run, so they are not called under it.
    NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    for (NqOBJ *o : dropped)
        if (NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, o)) inserted++;
    NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    const std::vector<DropHandler> handlers = drop_handlers; // a handler may register others
    for (NqOBJ *o : dropped) {
        NqHeld held(o);
        // Gives back the reference taken while emptying the scene. If nothing else holds the
        // object, for example because the layer did not take it, it may go here; held is set up
        // first so that this can be noticed.
        NqSendMsgA(o, NqRM_UNREF, NULL);
        for (const DropHandler &h : handlers) {
            // Tested before each handler, since the one before may have deleted the object.
            if (held.deleted()) break;
            // An object can match several registrations; each match is called, in order of
            // registration.
            if (!NqObjectIsOfKind(o, h.geometry)) continue;
            NqCOORDSYS plane = ipcs ? *ipcs : NqCOORDSYS{};
            NqSendClassMsgA3(h.handler, h.method, &plane, prims, o);
        }
    }
    // Counts the objects the layer accepted, so a file that loads but holds none gives 0, whereas
    // a failed load gives -1.
    return inserted;
}

static ViewData *view_of(NqOBJ *view)
{
    // The registration has no class until the view class is registered, and the kind test has to
    // pass before the instance data is looked up, as any other object has no ViewData.
    return view && view_reg.cl && NqObjectIsOfKind(view, NqCLID_VIEW) ? view_data(view_reg.cl, view) : nullptr;
}

int NqHostViewMessageCount(NqOBJ *view)
{
    ViewData *d = view_of(view);
    return d && d->messages ? (int)d->messages->size() : 0;
}

const NqVIEWMESSAGE *NqHostViewMessageAt(NqOBJ *view, int index)
{
    ViewData *d = view_of(view);
    if (!d || !d->messages || index < 0 || index >= (int)d->messages->size()) return NULL;
    // Points into the view's list, so it holds only until another message is recorded, the list is
    // cleared or the view is deleted.
    return &(*d->messages)[(size_t)index];
}

void NqHostViewMessagesClear(NqOBJ *view)
{
    if (ViewData *d = view_of(view))
        if (d->messages) d->messages->clear();
}
