// The creation tools (the end of selgad/s3ctool.h): one design for every tool class that starts
// a host creation interactor with a fixed set of attributes, written once and driven by the
// class's descriptor. The start goes through the recorder as every tool's of the design does.
#include "selgad/s3ctool.h"

#include <string.h>

#include <initializer_list>

#include "nqcode/nqmacro.h"
#include "nqia/nqiacreate.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqprimlayer.h"
#include "nqsystem/nqicon.h"
#include "nqwin/nqosgadget.h"
#include "oops/nqgadget.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "primgad/s3record.h"

namespace {

// Runs a tool class from two records: a constant descriptor, and a state holding the class
// registration and one shared icon. NqCToolRegister comes first, because the texts and the macro
// recorder are reached through the registration it fills. From then on NqCToolDispatch receives
// the messages: a button release or a request for an interactor leads to NqCToolStart, which
// starts the interactor and then sends it the descriptor's start events. Recording and naming a
// macro both depend on whether the layer's running interactor is of the descriptor's kind.
enum { E_LABEL, E_LONG, E_DESC, E_MACRONAME };

// The events of one recorder message: `head` tags, then (ExecTag, ExecParam, ExecType) for each
// pair of the events, then the end.
struct EventTags {
    // Room for 104 tags: 8 for the head and the end, and three for each of 32 pairs.
    NqTAG tags[8 + 3 * 32];
    int n = 0;
    void add(NqINT ident, void *value)
    {
        // The last slot is kept for end(), so adding stops at 103 tags and further ones are
        // dropped silently. A start event with 3 head tags and 32 pairs needs 99 and fits.
        if (n < (int)(sizeof tags / sizeof tags[0]) - 1) tags[n++] = NqTAG{ident, value};
    }
    void add_pairs(const NqCTOOLEVENT &event)
    {
        for (int i = 0; i < event.count; i++) {
            add(NqMCT_ExecTag, NqIntToWord(event.pairs[i].tag));
            add(NqMCT_ExecParam, NqIntToWord(event.pairs[i].value));
            add(NqMCT_ExecType, NqIntToWord(NqMCTP_INT));
        }
    }
    NqTAG *end()
    {
        // The returned pointer leads into this struct, which must outlive the message it is sent
        // with.
        tags[n] = NqTAG{NqTAG_END, NULL};
        return tags;
    }
};

NqOBJ *macros_of(const NqCTOOLSTATE *state) { return state->reg.app ? NqAppMacros(state->reg.app) : NULL; }

NqOBJ *class_icon(const NqCTOOLDEF *def, NqCTOOLSTATE *state)
{
    // A failed creation leaves NULL behind, so the next request tries again.
    if (!state->class_icon) {
        state->class_icon = (NqOBJ *)NqObjectCreate(
            NqCLID_ICON, NqICONA_Data, def->icon_data, NqICONA_Width, NqIntToWord(24), NqICONA_Height, NqIntToWord(24),
            NqICONA_Depth, NqIntToWord(8), NqICONA_Format, NqIntToWord(NqICONF_XPM), NqTAG_END);
        // This reference belongs to the state; release_icon gives it back.
        if (state->class_icon) NqSendMsgA(state->class_icon, NqRM_REF, NULL);
    }
    return state->class_icon;
}

void release_icon(NqCTOOLSTATE *state)
{
    if (!state->class_icon) return;
    NqSendMsgA(state->class_icon, NqRM_UNREF, NULL);
    // Clearing the pointer makes a second release harmless, as when the cache is freed before the
    // class, and lets class_icon build a new icon later.
    state->class_icon = nullptr;
}

// Each tag alone to the superclass; the last one it answered non-NULL for, else NULL.
void *pass_alone(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *t, void *result)
{
    // A list of one tag ties the superclass's answer to that tag, which a call with the whole list
    // could not do.
    NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
    return NqDoSuperA(cl, obj, method, one) ? (void *)t : result;
}

void *get(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *walk = tags, *t;
    while (tags && (t = NqTagNext(&walk)) != NULL) {
        if (t->ident == NqRA_Icon) {
            // Answered for the class object as well as for its tools; create() relies on this when
            // it asks the class for its icon.
            if (t->value) *(NqOBJ **)t->value = class_icon(def, state);
        } else if (t->ident == NqTOOLA_Interactor && (NqOBJ *)cl != obj) {
            if (t->value) *(NqINT *)t->value = (NqINT)def->interactor;
        } else {
            result = pass_alone(cl, obj, NqRM_GET, t, result);
        }
    }
    return result;
}

void *set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    void *result = NULL;
    NqTAG *walk = tags, *t;
    while (tags && (t = NqTagNext(&walk)) != NULL) result = pass_alone(cl, obj, NqRM_SET, t, result);
    return result;
}

NqOBJ *create(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *icon = nullptr;
    NqGetAttrs((NqOBJ *)cl, NqRA_Icon, &icon, NqTAG_END);
    if (!icon) return NULL;
    // The caller's tags are chained in through NqTAG_MORE, not copied. The sixth ident is computed
    // from the superclass id: an id of 7 would give 7500.
    NqTAG tags[] = {{NqGA_Icon, icon},
                    {NqGA_Text, NqCToolText(state, E_LABEL)},
                    {NqGA_Toggle, NqIntToWord(1)},
                    {NqGA_ToolTip, NqCToolText(state, E_LONG)},
                    {NqOGA_LeftPopupMargin, NqIntToWord(0)},
                    {(NqINT)(def->superclass * 1000 + 500), NqIntToWord(1)},
                    {NqTOOLA_Identifier, NqIntToWord(def->clid)},
                    {NqWGA_HelpURL, (void *)def->help},
                    {NqTAG_MORE, p3},
                    {NqTAG_END, NULL}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
}

NqOBJ *layer_of(NqOBJ *tool)
{
    NqOBJ *layer = nullptr;
    NqGetAttrs(tool, NqTOOLA_Layer, &layer, NqTAG_END);
    return layer;
}

NqOBJ *interactor_of(NqOBJ *layer)
{
    NqOBJ *ia = nullptr;
    if (layer) NqGetAttrs(layer, NqLAYA_Interactor, &ia, NqTAG_END);
    return ia;
}

// Records the tool's part of the macro: who started the running interactor, or what it needs
// to be set to so that it builds the tool's primitive.
void record_options(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqOBJ *tool)
{
    NqOBJ *ia = interactor_of(layer_of(tool));
    NqOBJ *macros = macros_of(state);
    if (!ia || !macros) return;
    EventTags e;
    e.add(NqMCT_ObjName, (void *)"NqCurrentInteractor");
    e.add(NqMCT_ExecMth, NqIntToWord(NqRM_SET));
    if (NqObjectIsOfKind(ia, def->interactor)) {
        // add_pairs copies the values into the tags, so this local pair need not last until the
        // message is sent.
        const NqCTOOLPAIR id = {NqIAA_Identifier, (NqINT)def->clid};
        e.add_pairs(NqCTOOLEVENT{&id, 1});
    } else {
        e.add_pairs(def->options);
    }
    // This only adds an event to the macro; NqCToolStart instead executes its events on the live
    // interactor, named by NqMCT_ExecOn.
    NqSendMsgA(macros, NqMCM_ADDMACEVENT, e.end());
}

} // namespace

char *NqCToolText(const NqCTOOLSTATE *state, int n) { return NqClassRegText(&state->reg, n); }

void *NqCToolStart(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqOBJ *tool, NqOBJ *layer)
{
    NqOBJ *macros = macros_of(state);
    // The tool is returned on every path, so the result does not tell whether an interactor was
    // started.
    if (!layer || !macros) return tool;
    const NqINT replace = NqWordToInt(NqSendMsgA3(tool, NqTOOLM_GETREPLACEOPT, NULL, NULL, NULL));
    NqOBJ *ia = (NqOBJ *)s3record::start_interactor_replacing(state->reg.app, layer, def->interactor, replace);
    if (!ia) return tool;
    // One message per start event, in the descriptor's order; entries beyond NqCTOOL_MAXSTARTS are
    // ignored.
    for (int i = 0; i < def->startcount && i < NqCTOOL_MAXSTARTS; i++) {
        EventTags e;
        e.add(NqMCT_ObjName, (void *)"NqCurrentInteractor");
        e.add(NqMCT_ExecOn, ia);
        e.add(NqMCT_ExecMth, NqIntToWord(NqRM_SET));
        e.add_pairs(def->starts[i]);
        NqSendMsgA(macros, NqMCM_EXECSNDMSG, e.end());
    }
    return tool;
}

void *NqCToolDispatch(const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqCLASS *cl, NqOBJ *obj, int method, void *p1,
                      void *p2, void *p3)
{
    // A class message that reaches this dispatcher on behalf of a subclass is not the class's own.
    const bool itself = (NqOBJ *)cl == obj;
    switch (method) {
    case NqRM_CREATE: return create(def, state, cl, obj, p1, p2, p3);
    case NqRM_DELETE: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqRM_SET: return set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return get(def, state, cl, obj, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if (itself) {
            release_icon(state);
            NqClassRegFree(&state->reg);
        }
        // Unlike NqRCM_FREECACHE, this message is not passed on to the superclass.
        return NULL;
    case NqRCM_FREECACHE:
        if (itself) release_icon(state);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTOOLM_ACTION:
        if (NqWordToInt(p1) != NqOGM_GADGETUP) return obj;
        return NqCToolStart(def, state, obj, layer_of(obj));
    case NqTOOLCM_GETLONGDESCRIPTION: return NqCToolText(state, E_LONG);
    case NqTOOLCM_GETDESCRIPTION: return NqCToolText(state, E_DESC);
    // Here the caller names the layer in p3, while a button release uses the tool's own.
    case NqTOOLCM_CREATEINTERACTOR: return NqCToolStart(def, state, obj, (NqOBJ *)p3);
    case NqTOOLM_RECORDMACROOPTIONS:
        // The superclass goes first, so whatever it records precedes the tool's own options.
        NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
        record_options(def, state, obj);
        return obj;
    case NqTOOLM_MAKEMACRONAME: {
        NqOBJ *ia = interactor_of(layer_of(obj));
        // With no interactor, or one of the tool's own kind, the superclass makes the name; the
        // class's macro name serves only when another kind is running.
        if (!ia || NqObjectIsOfKind(ia, def->interactor)) {
            NqDoSuperA3(cl, obj, method, p1, NULL, p3);
            return obj;
        }
        for (char *buffer : {(char *)p1, (char *)p3}) {
            if (!buffer) continue;
            // Either buffer may be NULL, but a given one must hold NqTOOL_MACRONAMESIZE bytes:
            // strncpy pads short names with zeros and leaves long ones unterminated, hence the
            // next line.
            strncpy(buffer, NqCToolText(state, E_MACRONAME), NqTOOL_MACRONAMESIZE - 1);
            buffer[NqTOOL_MACRONAMESIZE - 1] = '\0';
        }
        return obj;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqCToolRegister(NqAPP *app, const NqCTOOLDEF *def, NqCTOOLSTATE *state, NqDISPATCHER dispatcher)
{
    // Comparing with the class found under the id means a state left from a class that is gone
    // registers again.
    if (state->reg.cl && NqClassFind(def->clid) == state->reg.cl) return 1;
    // The superclass must exist before a class can be registered on it; if that fails, the
    // interactor is not tried.
    if (!def->register_superclass(app) || !def->register_interactor(app)) {
        state->reg.app = app;
        return 0;
    }
    const NqCLASSDEF cdef = {def->superclass, def->clid,   dispatcher,       4,    def->name,
                             def->library,    def->locale, def->localecount, NULL, NULL};
    if (!NqClassRegister(app, &cdef, &state->reg)) return 0;
    // Must follow the registration, since the label is read through state->reg.
    NqSetClassAttrs(def->clid, NqRCA_Description, NqCToolText(state, E_LABEL), NqTAG_END);
    NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLCLASS, NqIntToWord(def->group), NULL, NqIntToWord(def->clid));
    return 1;
}
