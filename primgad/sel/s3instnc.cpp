// The instance tool bar (1718, "s3instnc"): the base's invisibility toggles and an Attach button
// (a row of the bar scheme);
// the primitive layer's extension method "NqInstanceAttach" the button records; dragged buttons
// as macros; and the object layer's paste handler that renews the keys linking pasted sources
// and instances.
#include "selgad/s3instnc.h"

#include <stddef.h>
#include <stdio.h>

#include <vector>

#include "nqcode/nqmacro.h"
#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqbutton.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3bar.h"
#include "s3util.h"

namespace {

enum { T_ATTACH, T_ATTACH_TIP, T_REATTACH, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"Attach", (char *)"Attach", 0},
    {(char *)"AttachTip", (char *)"Attach the selected instance(s) to the sample object", 0},
    {(char *)"ReAttachInstance", (char *)"Attach Instance", 0},
};

const char EMTH_ATTACH[] = "NqInstanceAttach";
const char HELP_URL[] = "models/geometrics/primitives/instanceobject";

// 24 x 24 picture, one character a pixel: a solid source and its dashed copy, joined.
const char *instattach_xpm[] = {
    "24 24 3 1",
    ". c None",
    "# c #000000",
    "o c #3060c0",
    "........................",
    "........................",
    "..oooooooo..............",
    "..oooooooo..............",
    "..oooooooo..............",
    "..oooooooo..............",
    "..oooooooo..............",
    "..oooooooo..............",
    "..oooooooo..............",
    "..oooooooo..............",
    "......#.................",
    "......#.................",
    "......#######...........",
    "............#...........",
    "............#...........",
    "..........#.#.#.#.#.....",
    "..........#.......#.....",
    "..........#.......#.....",
    "..........#.......#.....",
    "..........#.......#.....",
    "..........#.......#.....",
    "..........#.#.#.#.#.....",
    "........................",
    "........................",
};

const s3bar::Icon instattach_bits = {"nqselgad/instattach", instattach_xpm};

// The Attach button: enabled when the selection passes the attach test (asked of the class);
// its release records (and so runs) lock, the extension method and release, even when disabled,
// for the extension method says why it changes nothing. Dragged, it is the macro named after
// its label written twice.
const s3bar::Layout layout = {offsetof(NqINSTANCETOOLDATA, window), offsetof(NqINSTANCETOOLDATA, packer),
                              s3bar::NO_SLOT, offsetof(NqINSTANCETOOLDATA, prims)};
const s3bar::Row rows[] = {s3bar::button(NqINSTANCETOOLGADM_ATTACH, T_ATTACH, T_ATTACH_TIP)
                               .showing(&instattach_bits)
                               .help_at(HELP_URL)
                               .on_prims(EMTH_ATTACH)
                               .dragged_as(T_ATTACH)
                               .asking(NqINSTANCETOOLGADCM_QUERYATTACH)
                               .self_checked()
                               .kept_at(offsetof(NqINSTANCETOOLDATA, gad_attach))};

bool is_instance(NqOBJ *o) { return o && NqObjectIsOfKind(o, NqCLID_INSTANCE); }

// ---- the attach test and the extension method ----

// At least one instance and exactly one other node (a node without object counts as other).
bool attach_possible(const NqLIST *nodes)
{
    int instances = 0, others = 0;
    for (NqNODE *node = nodes ? nodes->head : NULL; node && node->next; node = node->next)
        (is_instance(((NqSELECTED *)node)->object) ? instances : others)++;
    return instances > 0 && others == 1;
}

// The selected objects, each referenced: detaching or attaching may call out to code that
// changes the selection or removes an object from the layer.
struct HeldSelection {
    std::vector<NqOBJ *> objects;
    explicit HeldSelection(const NqLIST *nodes)
    {
        for (NqNODE *node = nodes ? nodes->head : NULL; node && node->next; node = node->next) {
            NqOBJ *o = ((NqSELECTED *)node)->object;
            if (!o) continue;
            NqSendMsgA(o, NqRM_REF, NULL);
            objects.push_back(o);
        }
    }
    ~HeldSelection()
    {
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    HeldSelection(const HeldSelection &) = delete;
    HeldSelection &operator=(const HeldSelection &) = delete;
};

// "NqInstanceAttach": the selected instances show the one selected object that is not an
// instance, in one undo step. Without such an object, or with more than one, nothing changes.
void *emth_attach(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *sellist = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &sellist, NqTAG_END);
    if (!sellist) NqFAIL(NULL, "Attach failed! The layer has no selection");
    NqSendMsgA(sellist, NqSLIM_LOCKSHARED, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(sellist, NqSLIA_List, &nodes, NqTAG_END);
    HeldSelection held(nodes);

    NqOBJ *source = NULL;
    int sources = 0;
    for (NqOBJ *o : held.objects)
        if (!is_instance(o)) {
            source = o;
            sources++;
        }
    if (sources == 1) {
        for (NqOBJ *o : held.objects)
            if (is_instance(o)) NqSendMsgA3(o, NqINSTANCEM_DETACH, NULL, NULL, NULL);
        for (NqOBJ *o : held.objects)
            if (is_instance(o)) NqSendMsgA3(o, NqINSTANCEM_ATTACH, NULL, NULL, source);
    }
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(sellist, NqSLIM_RELEASE, NULL);
    if (sources != 1) NqFAIL(NULL, "Attach failed! Select one source object");
    NqSendMsg(layer, NqMM_CHANGED, NqINSTANCEM_ATTACH, NqIntToWord(0), NqRA_Name, NqIntToWord(0), NqPRIMA_Points,
              NqIntToWord(0), NqTAG_END);
    return layer;
}

// ---- the paste handler ----

struct PasteContext {
    NqOBJ *layer;
    NqOBJ *clipboard;
};

// What the clipboard search looks for: an object of kind `clid` whose int attribute `tag` holds
// `value`.
struct Search {
    NqINT tag;
    NqINT value;
    NqCLID clid;
    NqOBJ *found;
};

NqINT int_of(NqOBJ *o, NqINT tag)
{
    NqINT v = 0;
    NqGetAttrs(o, tag, &v, NqTAG_END);
    return v;
}

int object_test(NqOBJ *o, void *data)
{
    Search *s = (Search *)data;
    if (!NqObjectIsOfKind(o, s->clid) || int_of(o, s->tag) != s->value) return 1;
    s->found = o;
    return 0;
}

// Walks each primitive of the clipboard and what it holds.
int clipboard_test(NqOBJ *o, NqCLPBHOOK *record)
{
    if (!NqObjectIsOfKind(o, NqCLID_PRIMITIVE)) return 1;
    NqTAG walk[] = {{NqRA_Hook, (void *)object_test}, {NqRA_HookData, record->data}, {NqTAG_END, NULL}};
    return NqSendMsgA3(o, NqPRIMM_ENUM, NULL, NULL, walk) != NULL;
}

NqOBJ *find_in_clipboard(NqOBJ *clipboard, NqINT tag, NqINT value, NqCLID clid)
{
    Search search = {tag, value, clid, NULL};
    NqCLPBHOOK record = {clipboard_test, &search};
    NqSendMsgA3(clipboard, NqCLPBM_ENUM, NULL, NULL, &record);
    return search.found;
}

NqOBJ *find_in_layer(const PasteContext *c, NqINT tag, NqINT value)
{
    return (NqOBJ *)NqSendMsgA3(c->layer, NqOLAYM_FINDTAGCLOSE, NqIntToWord(tag), NqIntToWord(value), NULL);
}

// A new key, never 0 and never the key it replaces: the loops below that re-point every instance
// still holding the old key would otherwise find the same instance again and again.
NqINT new_key(NqINT replaced)
{
    NqINT n;
    do n = (NqINT)NqUniqueId();
    while (n == 0 || n == replaced);
    return n;
}

// Every instance of the clipboard that holds `old_key` as its SourceId holds `key` instead and
// no source object (the pasted copy is found by key).
void repoint_instances(NqOBJ *clipboard, NqINT old_key, NqINT key)
{
    NqOBJ *inst;
    while ((inst = find_in_clipboard(clipboard, NqINSTANCEA_SourceId, old_key, NqCLID_INSTANCE)) != NULL)
        NqSetAttrs(inst, NqINSTANCEA_SourceObject, NULL, NqINSTANCEA_SourceId, NqIntToWord(key), NqTAG_END);
}

void *begin_paste(NqOBJ *layer, NqOBJ *clipboard)
{
    PasteContext *c = (PasteContext *)NqAllocMem(sizeof(PasteContext), NqMEMF_CLEAR);
    if (!c) NqFAIL(NULL, "no memory to paste");
    c->layer = layer;
    c->clipboard = clipboard;
    return c;
}

void end_paste(void *context)
{
    if (context) NqFreeMem(context, sizeof(PasteContext));
}

// A pasted source whose key the layer uses already gets a new key, and so do the pasted
// instances of it; one whose key is used but whose instances are not pasted loses its key.
void renew_source_key(NqOBJ *obj, const PasteContext *c)
{
    const NqINT key = int_of(obj, NqTTA_SourceKey);
    if (!key) return;
    NqSendMsgA3(obj, NqTTM_REMOVEDEPENDENTTAGGED, NqIntToWord(NqTTA_DependencyKey), NULL, NULL);
    if (!find_in_layer(c, NqTTA_SourceKey, key)) return;
    NqINT renewed = 0;
    if (c->clipboard && find_in_clipboard(c->clipboard, NqINSTANCEA_SourceId, key, NqCLID_INSTANCE)) {
        renewed = new_key(key);
        NqSetAttrs(obj, NqTTA_SourceKey, NqIntToWord(renewed), NqTAG_END);
        repoint_instances(c->clipboard, key, renewed);
    }
    if (!renewed) NqSendMsgA3(obj, NqTTM_DELETETAG, NULL, NULL, NqIntToWord(NqTTA_SourceKey));
}

// A pasted instance whose source is pasted with it, under a key the layer uses already: the
// pasted source, this instance and the other pasted instances of it share a new key. Then the
// instance's dependency key, when the layer uses it, is renewed and the object of the layer
// holding it is moved to the new key.
void renew_instance_keys(NqOBJ *obj, const PasteContext *c)
{
    const NqINT key = int_of(obj, NqINSTANCEA_SourceId);
    NqOBJ *source =
        key && c->clipboard ? find_in_clipboard(c->clipboard, NqTTA_SourceKey, key, NqCLID_PRIMITIVE) : NULL;
    if (source && find_in_layer(c, NqTTA_SourceKey, key)) {
        NqSendMsgA3(source, NqTTM_REMOVEDEPENDENTTAGGED, NqIntToWord(NqTTA_DependencyKey), NULL, NULL);
        const NqINT renewed = new_key(key);
        NqSetAttrs(source, NqTTA_SourceKey, NqIntToWord(renewed), NqTAG_END);
        NqSetAttrs(obj, NqINSTANCEA_SourceObject, NULL, NqTAG_END);
        NqSetAttrs(obj, NqTTA_DependencyKey, NqIntToWord(new_key(0)), NqINSTANCEA_SourceId, NqIntToWord(renewed),
                   NqTAG_END);
        repoint_instances(c->clipboard, key, renewed);
    }
    const NqINT dependency = int_of(obj, NqTTA_DependencyKey);
    NqOBJ *linked = find_in_layer(c, NqTTA_DependencyKey, dependency);
    if (!linked) return;
    const NqINT renewed = new_key(dependency);
    NqSetAttrs(obj, NqTTA_DependencyKey, NqIntToWord(renewed), NqTAG_END);
    NqSendMsgA3(linked, NqTTM_CHANGEDEPENDENTTAGGED, NqIntToWord(NqTTA_DependencyKey), NULL, NqIntToWord(renewed));
}

// Called for each object about to be pasted; a paste without context changes nothing.
int make_unique_before_paste(NqOBJ *obj, void *context)
{
    const PasteContext *c = (const PasteContext *)context;
    if (!c || !c->layer) NqFAIL(0, "a paste handler was called without its paste");
    if (!obj || !NqObjectIsOfKind(obj, NqCLID_TTAG)) return 1;
    renew_source_key(obj, c);
    if (NqObjectIsOfKind(obj, NqCLID_INSTANCE)) renew_instance_keys(obj, c);
    return 1;
}

void *select_list_test(NqOBJ *list)
{
    NqLIST *nodes = NULL;
    if (list) NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    return NqIntToWord(attach_possible(nodes));
}

// The attach test answers the button's query and whether the bar applies to a selection.
bool own(NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **answer)
{
    switch (method) {
    case NqINSTANCETOOLGADCM_QUERYATTACH: *answer = NqIntToWord(attach_possible((NqLIST *)p3)); return true;
    case NqPTGCM_ISACTIVE: *answer = select_list_test((NqOBJ *)p3); return true;
    default: return false;
    }
}

s3bar::Bar instance_bar = {
    "s3instnc", NqCLID_INSTANCETOOLGADGET,       0,    rows, 1, texts, T_COUNT, -1, NULL, 0, NULL, {},
    &layout,    (int)sizeof(NqINSTANCETOOLDATA), true, own};
NqCLASSREG &instance_reg = instance_bar.reg;

} // namespace

int NqRegisterInstanceToolGadgetClass(NqAPP *app)
{
    if (instance_reg.cl) return 1;
    if (!s3bar::register_bar(app, &instance_bar)) return 0;
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)EMTH_ATTACH, emth_attach);
    NqSendClassMsg3(NqCLID_PRIMTOOLGADGET, NqPTGCM_INSTALLTOOLCLASS, NqIntToWord(NqCLID_PRIMITIVE),
                    NqClassRegText(&instance_reg, T_REATTACH), NqPTGA_ExtensionMethod, EMTH_ATTACH, NqPTGA_QueryObject,
                    instance_reg.cl, NqPTGA_QueryMethod, NqIntToWord(NqINSTANCETOOLGADCM_QUERYATTACH), NqPTGA_QueryId,
                    NqIntToWord(NqINSTANCETOOLGADCA_QueryAttachId), NqTAG_END);
    NqSendClassMsgA3(NqCLID_OBJECTLAYER, NqOLAYCM_REGISTERPASTEHANDLER, (void *)begin_paste, (void *)end_paste,
                     (void *)make_unique_before_paste);
    return 1;
}
