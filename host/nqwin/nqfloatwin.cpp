// The drop-target window and the floating-window drop tool: a window of GUI elements saved into
// a window file and loaded back from one.
#include "nqwin/nqfloatwin.h"

#include <string.h>

#include <vector>

#include "nqwin/nqwindow.h"
#include "oops/nqfile.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

// Saves the elements right below a window as chunks of an IFF file and builds a new drop-target
// window from such a file. Each chunk holds the element's class id and then what the drop tool
// class writes for it, so save_window and load_window must keep the same order. The tool class
// takes both requests as class methods and passes on what it does not answer. A save or load that
// fails midway reports an error and returns NULL.
NqCLASSREG target_reg, tool_reg;

// The comma runs NqErrPos first and leaves Nq_Error to take the argument list that follows, so a
// use is still one statement and fits under an if without braces.
#define FLOATWIN_ERROR NqErrPos((char *)"nqfloatwin", __LINE__), Nq_Error

// Their attributes are the window's and the drop tool's: the tables hold none of their own.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS target_class = {no_attrs, NULL, "DropTargetWindow", NULL, NULL, NULL};
const NqATTRCLASS tool_class = {no_attrs, NULL, "FloatingWindowTool", NULL, NULL, NULL};

void *target_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &target_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && obj == (NqOBJ *)cl) NqClassRegFree(&target_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The GUI elements right below the window, in their order.
std::vector<NqOBJ *> elements_of(NqOBJ *window)
{
    std::vector<NqOBJ *> out;
    NqCLASS *widget = NqClassFind(NqCLID_WIDGET);
    // The cast below is good only for widgets; another kind of object gives an empty list.
    if (!widget || !NqObjectIsOfKind(window, NqCLID_WIDGET)) return out;
    NqWIDGET *rec = (NqWIDGET *)NqCL_IADDR(widget, window);
    // The last node has no next and is the list's end mark, not an element. With two children the
    // loop takes both and stops at the third node.
    for (NqNODE *c = rec->children.head; c && c->next; c = c->next) out.push_back((NqOBJ *)c);
    return out;
}

// The ids go by address: a save passes in the ones to write, a load passes zeros and looks at form
// after the opening.
NqOBJ *open_iff(const char *name, const char *mode, NqINT *outer, NqINT *form)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, name, NqFIA_Mode, mode, NqIFFA_ChunkID, outer,
                                   NqIFFA_SubID, form, NqTAG_END);
}

void *save_window(NqOBJ *window, const char *name)
{
    if (!window || !name || !name[0]) return NULL;
    NqINT outer = NqIFF_FORM, form = NqFLOATWIN_FORM;
    NqOBJ *f = open_iff(name, "wb", &outer, &form);
    if (!f) {
        FLOATWIN_ERROR((char *)"Cannot write the window file %s", name);
        return NULL;
    }
    bool ok = true;
    for (NqOBJ *e : elements_of(window)) {
        const NqCLID clid = ((NqOBJECT *)e)->nqclass->object.clid;
        // An element whose class has no handler is left out without an error, so a file can hold
        // fewer elements than the window.
        if (!NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_FINDIOHANDLER, NULL, NULL, NqIntToWord((NqINT)clid)))
            continue;
        // The chain stops at the first step that fails. The id goes before the element's data
        // because the loader needs it to choose the class.
        ok = NqSendMsgA(f, NqIFFM_BEGINWRITE, NqIntToWord(NqFLOATWIN_ELEMENT)) &&
             NqSendMsgA(f, NqFM_WRITELONG, NqIntToWord((NqINT)clid)) &&
             NqSendClassMsgA3(NqCLID_DROPTOOL, NqDROPTOOLCM_SAVE, e, NULL, f) && NqSendMsgA(f, NqIFFM_ENDWRITE, NULL);
        if (!ok) break;
    }
    NqObjectDelete(f);
    if (!ok) FLOATWIN_ERROR((char *)"Cannot write the window file %s", name);
    return ok ? NqIntToWord(1) : NULL;
}

void *load_window(const char *name, NqTAG *tags)
{
    if (!name || !name[0]) return NULL;
    NqOBJ *parent = (NqOBJ *)NqTagVal(tags, NqDROPTOOLA_Parent, NULL);
    NqOBJ *root = (NqOBJ *)NqTagVal(tags, NqDROPTOOLA_RootWindow, NULL);
    NqOBJ *layers = (NqOBJ *)NqTagVal(tags, NqDROPTOOLA_LayerList, NULL);
    NqINT outer = 0, form = 0;
    // A missing file is no error of its own: the caller says what it does then.
    if (!NqIsRegularFile(name)) return NULL;
    NqOBJ *f = open_iff(name, "rb", &outer, &form);
    if (!f) return NULL;
    const NqLONGLONG size = NqFileBytesLeft(f);
    // Checked before a window is made: the form id must match and the size must lie between 0 and
    // the limit.
    if (form != NqFLOATWIN_FORM || size < 0 || size > NqFLOATWIN_MAXFILESIZE) {
        NqObjectDelete(f);
        FLOATWIN_ERROR((char *)"%s is no window file", name);
        return NULL;
    }
    // The title is what follows the last slash: "sets/lights" gives "lights", and a name without a
    // slash is used whole.
    const char *title = strrchr(name, '/');
    // Without a parent the tag becomes NqTAG_IGNORE, so the attribute is skipped rather than set
    // to NULL.
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_DROPTARGETWINDOW, parent ? NqWGA_Parent : NqTAG_IGNORE, parent,
                                            NqWA_Title, title ? title + 1 : name, NqTAG_END);
    bool ok = window != NULL;
    NqINT id = 0;
    // When no further chunk begins, the loop ends with ok still true, so a file without elements
    // gives an empty window. The chunk numbered NqFLOATWIN_MAXELEMENTS, counted from 0, is already
    // one too many and fails the load.
    for (int n = 0; ok && NqSendMsgA(f, NqIFFM_BEGINREAD, &id); n++) {
        if (n >= NqFLOATWIN_MAXELEMENTS || id != NqFLOATWIN_ELEMENT) {
            ok = false;
            break;
        }
        NqINT clid = 0;
        // A class id of 0 or below is refused before the drop tool class sees it. The new window
        // becomes the element's parent; root and layers come from the caller's tags.
        ok = NqSendMsgA(f, NqFM_READLONG, &clid) && clid > 0 &&
             NqSendClassMsg3(NqCLID_DROPTOOL, NqDROPTOOLCM_LOAD, NqIntToWord(clid), f, NqDROPTOOLA_Parent, window,
                             NqDROPTOOLA_RootWindow, root, NqDROPTOOLA_LayerList, layers, NqTAG_END) &&
             NqSendMsgA(f, NqIFFM_ENDREAD, NULL);
    }
    NqObjectDelete(f);
    if (!ok) {
        if (window) NqObjectDelete(window);
        FLOATWIN_ERROR((char *)"Cannot read the window file %s", name);
        return NULL;
    }
    return window;
}

void *tool_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &tool_class, &answer)) return answer;
    // Loading takes the name in p1 and the tags in p3; saving takes the window in p1 and the name
    // in p3. Freeing the class goes on to the superclass below.
    if (obj == (NqOBJ *)cl) switch (method) {
        case NqFLOATWINCM_LOADWINDOW: return load_window((const char *)p1, (NqTAG *)p3);
        case NqFLOATWINCM_SAVEWINDOW: return save_window((NqOBJ *)p1, (const char *)p3);
        case NqRCM_FREECLASS: NqClassRegFree(&tool_reg); break;
        default: break;
        }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDropTargetWindowClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_WINDOW, NqCLID_DROPTARGETWINDOW, target_dispatch, 0, "nqDroptargetwindow", "nqwin", NULL, 0, NULL, NULL};
    return NqRegisterWindowClass(app) && NqClassRegister(app, &def, &target_reg);
}

int NqRegisterFloatWinToolClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_DROPTOOL, NqCLID_FLOATWINTOOL, tool_dispatch, 0, "nqFloatingwindowtool", "nqwin", NULL, 0, NULL, NULL};
    // The target window class is registered too, because load_window creates its window by that
    // class id.
    return NqRegisterDropToolClass(app) && NqRegisterDropTargetWindowClass(app) &&
           NqClassRegister(app, &def, &tool_reg);
}
