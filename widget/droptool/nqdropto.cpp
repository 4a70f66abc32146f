// The drop tool (869, "nqdropto"): the base of the GUI elements a user drags into the
// application's windows, the registries of tool classes, tool groups and I/O handlers, and the
// record of one GUI element in a layout file (class chain with versions, chunk "NqGO", name, the
// handler's fields).
#include "widget/nqdroptool.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <new>
#include <vector>

#include "nqcode/nqmacro.h"
#include "oops/nqattrpass.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

const NqINT CHUNK_GO = MakeID('N', 'q', 'G', 'O');

enum { T_ERRORINREADINGGUI, T_GENERIC, T_CANNOTFINDHANDLER, TEXT_COUNT = 11 };

NqLOCALE texts[TEXT_COUNT] = {
    {(char *)"ErrorInReadingGUI", (char *)"Error in reading GUI", 0},
    {(char *)"Generic", (char *)"Generic", 0},
    {(char *)"CanNotFindHandler", (char *)"Cannot load object, class %d %s is not installed", 0},
    {(char *)"Reserved3", (char *)"Reserved", 0},
    {(char *)"Reserved4", (char *)"Reserved", 0},
    {(char *)"Reserved5", (char *)"Reserved", 0},
    {(char *)"Reserved6", (char *)"Reserved", 0},
    {(char *)"Reserved7", (char *)"Reserved", 0},
    {(char *)"Reserved8", (char *)"Reserved", 0},
    {(char *)"Reserved9", (char *)"Reserved", 0},
    {(char *)"ClassDescription", (char *)"Drag & Drop", 0},
};

NqCLASSREG reg;

struct ToolEntry {
    NqCLID clid;
    NqINT group_index;
};
struct GroupEntry {
    NqINT id;
    const char *menu; // kept, not copied
};
struct IoEntry {
    NqCLID forclid, handlerclid;
};

// Class-wide state: one copy per process, nothing ever removed.
struct ClassState {
    NqOBJ *rootwindow = nullptr, *layerlist = nullptr, *gui = nullptr;
    NqINT mode = 0, auto_edit = 0;
    ToolEntry tool_classes[NqDROPTOOL_MAXTOOLCOUNT];
    int num_tool_classes = 0;
    GroupEntry tool_groups[NqDROPTOOL_MAXGROUPCOUNT];
    int num_tool_groups = 0;
    IoEntry ioclids[NqDROPTOOL_MAXIOCOUNT];
    int num_io_clids = 0;
};
ClassState state;

// ---- attributes ----

// The button and control windows are the subclasses'; the drop tool itself has none.
int no_object(NqCLASS *, NqOBJ *, void *value)
{
    *(void **)value = NULL;
    return 1;
}

const NqTAGNAME attrs[] = {
    NqAccess("Button", NqDROPTOOLA_Button, NqTID_OBJECT, no_object, NULL),
    NqAccess("Controls", NqDROPTOOLA_Controls, NqTID_OBJECT, no_object, NULL),
    NqAccess("StatusControls", NqDROPTOOLA_StatusControls, NqTID_OBJECT, no_object, NULL),
    NqField("Active", NqDROPTOOLA_Active, NqTID_INTEGER, NqIN(NqDROPTOOLDATA, active)),
    NqField("RootWindow", NqDROPTOOLA_RootWindow, NqTID_OBJECT, NqIN(NqDROPTOOLDATA, root_window)),
    NqField("LayerList", NqDROPTOOLA_LayerList, NqTID_OBJECT, NqIN(NqDROPTOOLDATA, layerlist)),
    NqConstant("Group", NqDROPTOOLA_Group, 0), // subclasses answer their tool group
    NqField("Model", NqWGA_Model, NqTID_OBJECT, NqIN(NqDROPTOOLDATA, model)),
    NqTAGNAME{},
};

// The public class attributes. The class attributes are kept by class_attributes() below:
// the class-defaults registry takes a class attribute's value only from a handler that answers
// NULL for what it kept.
NqTAGNAME class_attrs[] = {
    NqTagDescr("AutoEdit", NqDROPTOOLCA_AutoEdit, NqTID_BOOLEAN),
    NqTAGNAME{},
};

void *class_attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    const bool set = method == NqRM_SETCLATTR;
    return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        switch (t->ident) {
        case NqDROPTOOLCA_RootWindow:
            if (set)
                state.rootwindow = (NqOBJ *)t->value;
            else if (t->value)
                *(NqOBJ **)t->value = state.rootwindow;
            break;
        case NqDROPTOOLCA_LayerList:
            if (set)
                state.layerlist = (NqOBJ *)t->value;
            else if (t->value)
                *(NqOBJ **)t->value = state.layerlist;
            break;
        case NqDROPTOOLCA_Mode:
            if (set)
                state.mode = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = state.mode;
            break;
        case NqDROPTOOLCA_AutoEdit:
            if (set)
                state.auto_edit = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = state.auto_edit;
            break;
        case NqDROPTOOLCA_Gui:
            if (set) {
                NqOBJ *old = state.gui, *gui = (NqOBJ *)t->value;
                if (gui) NqSendMsgA(gui, NqRM_REF, NULL);
                state.gui = gui;
                if (old) NqSendMsgA(old, NqRM_UNREF, NULL);
            } else if (t->value) {
                *(NqOBJ **)t->value = state.gui;
            }
            break;
        case NqDROPTOOLCA_HandlerOnly:
            if (!set) {
                if (t->value) *(NqINT *)t->value = 0;
                break;
            }
            [[fallthrough]];
        default: return false;
        }
        return true;
    });
}

const NqATTRCLASS attr_class = {attrs, NULL, "DropTool", NULL, NULL, NULL};

// A class's name for messages: the registered class's own, else the one the root class gives
// for ids of classes that are not installed.
const char *class_name(NqCLID clid)
{
    NqCLASS *cl = NqClassFind(clid);
    if (cl && cl->object.clid == clid && cl->object.name) return cl->object.name;
    const char *name = (const char *)NqSendClassMsgA3(NqCLID_ROOT, NqRCM_GETUNREGISTEREDCLASSNAME, NULL, NULL,
                                                      NqIntToWord((intptr_t)clid));
    return name ? name : "";
}

// The class id of the class object that received a class message (the drop tool or a subclass).
NqCLID receiver_clid(NqOBJ *obj) { return ((NqOBJECT *)obj)->clid; }

// ---- registries ----

void *install_tool_class(NqINT group, NqCLID clid)
{
    if (state.num_tool_classes >= NqDROPTOOL_MAXTOOLCOUNT) NqFAIL(NULL, "Too many tool classes");
    NqINT index = -1;
    for (int i = 0; i < state.num_tool_groups; i++)
        if (state.tool_groups[i].id == group) {
            index = i;
            break;
        }
    if (index < 0) {
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("Group not installed for tool %d/%s", (int)clid, class_name(clid));
        index = 0;
    }
    state.tool_classes[state.num_tool_classes++] = {clid, index};
    return NqIntToWord(1);
}

// A group installed before answers its index (0 for the first group) and keeps its first text.
void *install_tool_group(NqINT group, const char *menu)
{
    for (int i = 0; i < state.num_tool_groups; i++)
        if (state.tool_groups[i].id == group) return NqIntToWord(i);
    if (state.num_tool_groups >= NqDROPTOOL_MAXGROUPCOUNT) NqFAIL(NULL, "Too many tool groups");
    state.tool_groups[state.num_tool_groups++] = {group, menu};
    return NqIntToWord(1);
}

void *install_io(NqCLID forclid, NqCLID handler)
{
    for (int i = 0; i < state.num_io_clids; i++)
        if (state.ioclids[i].forclid == forclid) {
            state.ioclids[i].handlerclid = handler;
            return NqIntToWord(1);
        }
    if (state.num_io_clids >= NqDROPTOOL_MAXIOCOUNT)
        NqFAIL(NULL, "The table of GUI element handlers is full (%d entries): class %d not installed",
               NqDROPTOOL_MAXIOCOUNT, (int)forclid);
    state.ioclids[state.num_io_clids++] = {forclid, handler};
    return NqIntToWord(1);
}

NqCLID find_io_handler(NqCLID forclid)
{
    for (int i = 0; i < state.num_io_clids; i++)
        if (state.ioclids[i].forclid == forclid) return state.ioclids[i].handlerclid;
    return 0;
}

// Calls the target once per entry installed when the enumeration starts; an entry is copied
// before the call, so a target that installs more reads nothing that moves.
void *enumerate(NqTAG *tags, bool groups)
{
    NqOBJ *target = NULL;
    NqINT method = 0;
    if (NqTagGetS(tags, NqRA_TargetObject, &target, (NqINT)sizeof target, NqRA_TargetMethod, &method,
                  (NqINT)sizeof method, NqTAG_END) != 1 ||
        !target)
        return NqIntToWord(1);
    const int count = groups ? state.num_tool_groups : state.num_tool_classes;
    for (int i = 0; i < count; i++) {
        void *answer;
        if (groups) {
            const GroupEntry g = state.tool_groups[i];
            answer = NqSendMsgA3(target, method, NqIntToWord(g.id), NqIntToWord(i), (void *)g.menu);
        } else {
            const ToolEntry t = state.tool_classes[i];
            answer = NqSendMsgA3(target, method, NqIntToWord(t.group_index), NULL, NqIntToWord((intptr_t)t.clid));
        }
        if (!answer) return NULL;
    }
    return NqIntToWord(1);
}

// ---- the record ----

bool write_long(NqOBJ *f, NqINT v) { return NqSendMsgA(f, NqFM_WRITELONG, NqIntToWord(v)) != NULL; }
bool write_word(NqOBJ *f, NqINT v) { return NqSendMsgA(f, NqFM_WRITEWORD, NqIntToWord(v)) != NULL; }

// The handler's chain up to the drop tool, at most NqDROPTOOL_MAXHIERARCHY classes; empty when it
// does not reach the drop tool within that many.
std::vector<NqCLASS *> handler_chain(NqCLID handler)
{
    std::vector<NqCLASS *> chain;
    for (NqCLASS *c = NqClassFind(handler); c && chain.size() < NqDROPTOOL_MAXHIERARCHY; c = c->super) {
        chain.push_back(c);
        if (c->object.clid == NqCLID_DROPTOOL) return chain;
    }
    chain.clear();
    return chain;
}

void *save(NqOBJ *w, bool noname, NqOBJ *f)
{
    if (!w || !f) NqFAIL(NULL, "Can not save Gui element: no element or no file");
    NqINT clid = 0;
    NqGetAttrs(w, NqRA_ClassID, &clid, NqTAG_END);
    const NqCLID handler = find_io_handler((NqCLID)clid);
    if (!handler) {
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("Can not save Gui element (clid %d/%s). Handler class not registered.", (int)clid,
                 class_name((NqCLID)clid));
        return NULL;
    }
    // A chain that does not reach the drop tool could not be read back (its drop-tool version
    // is unknown): nothing is written.
    const std::vector<NqCLASS *> chain = handler_chain(handler);
    if (chain.empty()) {
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("Too many hierarchy levels for class %d/%s, version control will fail\n", (int)handler,
                 class_name(handler));
        return NULL;
    }
    for (NqCLASS *c : chain)
        if (!write_long(f, (NqINT)c->object.clid) || !write_word(f, c->version)) return NULL;
    if (!NqSendMsgA(f, NqIFFM_BEGINWRITE, NqIntToWord(CHUNK_GO))) return NULL;
    bool ok = true;
    if (!noname) {
        char *name = NULL;
        NqGetAttrs(w, NqRA_Name, &name, NqTAG_END);
        ok = NqSendMsgA(f, NqFM_WRITESTR, name) != NULL;
    }
    ok = ok && NqSendClassMsgA3(handler, NqDROPTOOLCM_WRITECREATEONLYATTRIBUTES, w, NULL, f) != NULL &&
         NqSendClassMsgA3(handler, NqDROPTOOLCM_WRITEATTRIBUTES, w, NULL, f) != NULL;
    if (!NqSendMsgA(f, NqIFFM_ENDWRITE, NULL)) ok = false;
    return ok ? NqIntToWord(1) : NULL;
}

// The class chain at the start of a record: {class id, version} until the drop tool's pair.
struct Chain {
    std::vector<NqTAG> versions; // ended by ident 0
    NqINT handler_version = 0;
    NqINT droptool_version = 0;
};

// False when a read fails, when the chain holds a class id no class can have (it would be taken
// for a control entry of the version list) or when it does not reach the drop tool within
// NqDROPTOOL_MAXHIERARCHY pairs.
bool read_chain(NqOBJ *f, Chain *chain)
{
    for (int i = 0; i < NqDROPTOOL_MAXHIERARCHY; i++) {
        NqINT id = 0;
        int16_t version = 0;
        if (!NqSendMsgA(f, NqFM_READLONG, &id) || !NqSendMsgA(f, NqFM_READWORD, &version)) return false;
        if (id < NqTAG_FIRST || (NqUINT)id > NqCL_MAXCLID) {
            NqErrPos("nqdropto", __LINE__);
            Nq_Error("Cannot read object. Class id %d in the record is not valid.", (int)id);
            return false;
        }
        if (i == 0) chain->handler_version = version;
        chain->versions.push_back({id, NqIntToWord(version)});
        if ((NqCLID)id == NqCLID_DROPTOOL) {
            chain->droptool_version = version;
            chain->versions.push_back({NqTAG_END, NULL});
            return true;
        }
    }
    NqErrPos("nqdropto", __LINE__);
    Nq_Error("Cannot read object. The class chain does not reach class %d within %d levels.", (int)NqCLID_DROPTOOL,
             NqDROPTOOL_MAXHIERARCHY);
    return false;
}

// Opens the record's chunk; false (reported) when there is none or it has another id (skipped).
bool begin_chunk(NqOBJ *f, const char *verb)
{
    NqINT id = 0;
    if (!NqSendMsgA(f, NqIFFM_BEGINREAD, &id)) {
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("Cannot read object. End of File.");
        return false;
    }
    if (id != CHUNK_GO) {
        NqSendMsgA(f, NqIFFM_SKIP, NULL);
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("Cannot %s object. Out of sync.", verb);
        return false;
    }
    return true;
}

struct LoadTags {
    NqOBJ *rootwindow = nullptr, *layerlist = nullptr, *parent = nullptr, *model = nullptr;
    NqINT separate = 0, noname = 0;
};

void *load(NqOBJ *receiver, NqCLID element, NqOBJ *f, NqTAG *tags)
{
    if (!f) NqFAIL(NULL, "Cannot read object: no file");
    LoadTags t;
    NqTAG *state_ = tags, *e;
    while (tags && (e = NqTagNext(&state_)) != NULL) {
        switch (e->ident) {
        case NqDROPTOOLA_RootWindow: t.rootwindow = (NqOBJ *)e->value; break;
        case NqDROPTOOLA_LayerList: t.layerlist = (NqOBJ *)e->value; break;
        case NqDROPTOOLA_Parent: t.parent = (NqOBJ *)e->value; break;
        case NqWGA_Model: t.model = (NqOBJ *)e->value; break;
        case NqDROPTOOLA_SeparateWindow: t.separate = NqWordToInt(e->value); break;
        case NqDROPTOOLA_NoName: t.noname = NqWordToInt(e->value); break;
        default: break;
        }
    }
    Chain chain;
    if (!read_chain(f, &chain)) return NULL;
    const NqINT v = chain.droptool_version;
    const bool chunk = v > 1;
    if (chunk && !begin_chunk(f, "read")) return NULL;
    auto fail = [&]() -> void * {
        if (chunk) NqSendMsgA(f, NqIFFM_SKIP, NULL);
        return NULL;
    };
    const NqCLID handler = find_io_handler(element);
    NqCLASS *handler_class = handler ? NqClassFind(handler) : NULL;
    if (!handler_class) {
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("%s\n%s:%d (%s)", "Cannot read object", "Class not installed", (int)handler, class_name(handler));
        return fail();
    }
    if (chain.handler_version > handler_class->version) {
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("%s\n%s:%d (%s)", "Cannot read object", "Need newer version", (int)handler, class_name(handler));
        return fail();
    }
    char name[NqMAXGUINAMELEN] = "";
    if (v > 0 && !t.noname) {
        if (!NqSendMsg(f, NqFM_READSTR, NqFIA_Buffer, name, NqFIA_Size, NqIntToWord(sizeof name), NqTAG_END))
            return fail();
        // A name of 256 or more bytes fills the buffer without its NUL: it is refused, since the
        // rest of it would be read as the handler's fields.
        if (memchr(name, 0, sizeof name) == NULL) {
            NqErrPos("nqdropto", __LINE__);
            Nq_Error("Cannot read object. Its name is longer than %d characters.", NqMAXGUINAMELEN - 1);
            return fail();
        }
    }
    const NqCLID self = receiver_clid(receiver);
    NqLIST nodes;
    NqNewList(&nodes);
    NqSendClassMsg3(self, NqDROPTOOLCM_READCREATEONLYATTRIBUTES, NqIntToWord((intptr_t)element), f,
                    NqDROPTOOLA_CreateAttributeList, &nodes, NqDROPTOOLA_ClidVersions, chain.versions.data(),
                    NqDROPTOOLA_RootWindow, t.rootwindow, NqDROPTOOLA_LayerList, t.layerlist, NqDROPTOOLA_Parent,
                    t.parent, NqWGA_Model, t.model, NqDROPTOOLA_SeparateWindow, NqIntToWord(t.separate), NqTAG_END);
    std::vector<NqTAG> create;
    create.push_back({NqWGA_Parent, t.parent});
    if (v > 0) create.push_back({NqRA_Name, name});
    for (NqNODE *n = nodes.head; n && n->next; n = n->next) {
        NqTAG *ntags = ((NqDROPTOOLCREATENODE *)n)->tags, *ns = ntags, *nt;
        while (ntags && (nt = NqTagNext(&ns)) != NULL) create.push_back(*nt);
    }
    create.push_back({NqTAG_END, NULL});
    NqOBJ *made = (NqOBJ *)NqSendClassMsgA3(self, NqDROPTOOLCM_CREATEREADOBJECT, NqIntToWord((intptr_t)element),
                                            create.data(), tags);
    NqSendClassMsg2(self, NqDROPTOOLCM_FREECREATEONLYATTRIBUTES, NqIntToWord((intptr_t)element),
                    NqDROPTOOLA_CreateAttributeList, &nodes, NqDROPTOOLA_ClidVersions, chain.versions.data(),
                    NqDROPTOOLA_RootWindow, t.rootwindow, NqDROPTOOLA_LayerList, t.layerlist, NqDROPTOOLA_Parent, made,
                    NqWGA_Model, t.model, NqDROPTOOLA_SeparateWindow, NqIntToWord(t.separate), NqTAG_END);
    if (made)
        NqSendClassMsg3(self, NqDROPTOOLCM_READATTRIBUTES, made, f, NqDROPTOOLA_ClidVersions, chain.versions.data(),
                        NqDROPTOOLA_RootWindow, t.rootwindow, NqDROPTOOLA_LayerList, t.layerlist, NqDROPTOOLA_Parent,
                        t.parent, NqWGA_Model, t.model, NqDROPTOOLA_SeparateWindow, NqIntToWord(t.separate), NqTAG_END);
    if (chunk) {
        // A handler that read less than its chunk leaves the rest: the file goes on at the next record.
        if (!NqSendMsgA(f, NqIFFM_ENDREAD, NULL)) NqSendMsgA(f, NqIFFM_SKIP, NULL);
    }
    return made;
}

void *skip(NqOBJ *f)
{
    if (!f) return NULL;
    Chain chain;
    if (!read_chain(f, &chain)) return NULL;
    if (chain.droptool_version <= 1) return NqIntToWord(1);
    if (!begin_chunk(f, "skip")) return NULL;
    NqSendMsgA(f, NqIFFM_SKIP, NULL);
    return NqIntToWord(1);
}

// ---- other class methods ----

NqINT freedom(NqOBJ *w, NqOBJ *m)
{
    if (!w) return NqDRPMSGFREEDOM_WIDTH | NqDRPMSGFREEDOM_HEIGHT | NqDRPMSGFREEDOM_EXPAND;
    NqINT ex = 0, ey = 0, bits = 0;
    NqGetAttrs(w, NqWGA_ExpandX, &ex, NqTAG_END);
    NqGetAttrs(w, NqWGA_ExpandY, &ey, NqTAG_END);
    if (ex) bits |= NqDRPMSGFREEDOM_WIDTH;
    if (ey) bits |= NqDRPMSGFREEDOM_HEIGHT;
    if (m && NqObjectIsOfKind(m, NqCLID_PACKER)) {
        NqINT orientation = 0;
        NqGetAttrs(m, NqPA_Orientation, &orientation, NqTAG_END);
        if ((ex && orientation == 1) || (ey && orientation == 0)) bits |= NqDRPMSGFREEDOM_EXPAND;
    }
    return bits;
}

// "<class name>_<number>" into a buffer of NqDROPTOOL_UNIQUENAMELEN bytes; a name that does not
// fit is refused (the buffer holds the empty string).
void *unique_name(NqCLID clid, char *buffer)
{
    if (!buffer) return NULL;
    char *name = NULL;
    NqGetClassAttrs(clid, NqRCA_Name, &name, NqTAG_END);
    const int n = snprintf(buffer, NqDROPTOOL_UNIQUENAMELEN, "%s_%u", name ? name : "", (unsigned)NqUniqueId());
    if (n < 0 || n >= NqDROPTOOL_UNIQUENAMELEN) {
        buffer[0] = 0;
        NqErrPos("nqdropto", __LINE__);
        Nq_Error("The name of class %d is too long for a unique name", (int)clid);
        return NULL;
    }
    return NqIntToWord(1);
}

void *create_manager_window(NqOBJ *element)
{
    if (!element) return NULL;
    char name[NqMAXGUINAMELEN] = "";
    NqSendMsgA3(element, NqWGM_MAKENAME, NqIntToWord(sizeof name), NULL, name);
    name[sizeof name - 1] = 0;
    NqOBJ *macros = NqAppMacros(reg.app);
    if (!macros) return NqIntToWord(1);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqGuiModel", NqMCT_ExecOn, state.gui, NqMCT_ExecEMth,
              "NqGuiSelect", NqMCT_ExecParam, name, NqMCT_ExecType, NqIntToWord(NqMCTP_STRING), NqTAG_END);
    NqSendMsg(macros, NqMCM_EXECSNDMSG, NqMCT_ObjName, "NqCurrentGui", NqMCT_ExecOn, element, NqMCT_ExecEMth,
              "NqGuiEdit", NqMCT_ExecParam, NqIntToWord(0), NqMCT_ExecType, NqIntToWord(NqMCTP_INT), NqTAG_END);
    return NqIntToWord(1);
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_attributes(cl, obj, method, (NqTAG *)p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &attr_class, &answer)) return answer;
    switch (method) {
    case NqRM_UPDATE: return NULL;
    case NqRCM_FREECLASS:
        // The registries name classes of the application that is ending: they go with it, so
        // that a new application starts from empty tables (as at load).
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&reg);
            state.~ClassState();
            new (&state) ClassState();
        }
        break;
    case NqRCM_FREECACHE:
        if ((NqOBJ *)cl == obj && state.gui) {
            NqOBJ *gui = state.gui;
            state.gui = nullptr;
            NqSendMsgA(gui, NqRM_UNREF, NULL);
        }
        break;
    case NqDROPTOOLCM_INSTALLTOOLCLASS: return install_tool_class(NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
    case NqDROPTOOLCM_ENUMTOOLCLASSES: return enumerate((NqTAG *)p3, false);
    case NqDROPTOOLM_CREATECONTROLS: return NULL;
    case NqDROPTOOLCM_INSTALLTOOLGROUP: return install_tool_group(NqWordToInt(p1), (const char *)p3);
    case NqDROPTOOLCM_ENUMTOOLGROUPS: return enumerate((NqTAG *)p3, true);
    case NqDROPTOOLM_ACTIVATE:
    case NqDROPTOOLM_INACTIVATE: return NULL;
    case NqDROPTOOLCM_INSTALLIO: return install_io((NqCLID)NqWordToInt(p1), (NqCLID)NqWordToInt(p3));
    case NqDROPTOOLCM_WRITECREATEONLYATTRIBUTES:
    case NqDROPTOOLCM_WRITEATTRIBUTES:
    case NqDROPTOOLCM_READCREATEONLYATTRIBUTES:
    case NqDROPTOOLCM_FREECREATEONLYATTRIBUTES:
    case NqDROPTOOLCM_READATTRIBUTES:
    case NqDROPTOOLCM_RELEASE: return obj;
    case NqDROPTOOLCM_CREATEREADOBJECT: return NqObjectCreateA((NqCLID)NqWordToInt(p1), (NqTAG *)p2);
    case NqDROPTOOLCM_LOAD: return load(obj, (NqCLID)NqWordToInt(p1), (NqOBJ *)p2, (NqTAG *)p3);
    case NqDROPTOOLCM_SAVE: return save((NqOBJ *)p1, p2 != NULL, (NqOBJ *)p3);
    case NqDROPTOOLCM_FINDIOHANDLER: return NqIntToWord((intptr_t)find_io_handler((NqCLID)NqWordToInt(p3)));
    case NqDROPTOOLCM_SETEDITMODE: return NqIntToWord(1);
    case NqDROPTOOLCM_EXTENSIONEVENT: return NULL;
    case NqDROPTOOLCM_GETFREEDOM: return NqIntToWord(freedom((NqOBJ *)p1, (NqOBJ *)p2));
    case NqDROPTOOLCM_CREATEUNIQUENAME: return unique_name((NqCLID)NqWordToInt(p1), (char *)p3);
    case NqDROPTOOLCM_SKIP: return skip((NqOBJ *)p3);
    case NqDROPTOOLCM_CREATEMANAGERWINDOW: return create_manager_window((NqOBJ *)p3);
    case NqDROPTOOLCM_CREATEDROPMESSAGEOBJECT: return NqObjectCreateA(NqCLID_DROPMESSAGE, (NqTAG *)p3);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterDropToolClass(NqAPP *app)
{
    if (reg.cl) return 1;
    static NqTAG tags[] = {{NqRCA_ClassAttrs, class_attrs},
                           {NqRCA_Description, (void *)"Drag & Drop"},
                           {NqRCA_Version, NqIntToWord(2)},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_DROPTOOL, dispatch, (int)sizeof(NqDROPTOOLDATA),
                                   "nqdropto",  "nqdroptool",    texts,    TEXT_COUNT,
                                   tags,        "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
