// The particle tools' interactors (emitter 2857, filler 2867, distributor 2871, entropizer
// 3065): thin subclasses of the base interactor that name their particle constructor and, after
// an accept that made a system, show their own ready text. They differ only in the row of
// constants below, so one dispatcher serves them all.
#include "nqia/nqintact.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/tools/partic/nqpartic.h"

namespace {

struct ToolIa {
    NqCLID clid;
    const char *name;         // class name and locale section
    const char *default_name; // the object's name
    const char *handler;      // the particle constructor
    NqLOCALE *texts;
    int textcount;
    int ready; // the entry shown after an accept, -1 for the base's own
    NqCLASSREG reg;
    NqCLASSDEF def;
};

NqLOCALE emit_texts[] = {{(char *)"Select", (char *)"Select one or more geometric objects for the emitter", 0},
                         {(char *)"Accept", (char *)"Click Accept to create emitter", 0},
                         {(char *)"Ready", (char *)"Emitter created", 0}};
NqLOCALE fill_texts[] = {{(char *)"Select", (char *)"Select one or more geometric objects for the filler", 0},
                         {(char *)"Accept", (char *)"Click Accept to create filler", 0},
                         {(char *)"Ready", (char *)"Filler created", 0}};
NqLOCALE distr_texts[] = {{(char *)"Distribute", (char *)"Distribute", 0}};
NqLOCALE toe_texts[] = {{(char *)"Select", (char *)"Select one or more geometric objects for the toeter", 0},
                        {(char *)"Accept", (char *)"Click Accept to create toeter", 0},
                        {(char *)"Ready", (char *)"Toeter created", 0}};

ToolIa tool_ias[] = {
    {NqCLID_IAPAEMIT, "nqpaemitia", "Emitter", "emit", emit_texts, 3, 2, {}, {}},
    {NqCLID_IAPAFILL, "nqpafillia", "Filler", "fill", fill_texts, 3, 2, {}, {}},
    {NqCLID_IAPADISTR, "nqpadistria", "Distributor", "surface", distr_texts, 1, -1, {}, {}},
    {NqCLID_IATOETER, "nqpatoeia", "Toeter", "entropizer", toe_texts, 3, 2, {}, {}},
};

ToolIa *row_of(NqCLASS *cl)
{
    for (ToolIa &t : tool_ias)
        if (t.reg.cl == cl) return &t;
    return nullptr;
}

// Unused instance record of the tool interactors (the base keeps the settings).
struct nqpatoolia {
    NqOBJ *obj;
    int flags, rate, maxcount;
};

// The tool interactors keep no attributes of their own: every tag is the base interactor's.
const NqTAGNAME toolia_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS toolia_class = {toolia_attrs, nullptr, "ParticleToolInteractor", nullptr, nullptr, nullptr};

void *toolia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    ToolIa *row = row_of(cl);
    void *answer;
    if (method == NqRM_CREATE && row) {
        NqTAG named[] = {{NqRA_Name, (void *)row->default_name}, {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, named, &toolia_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &toolia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            if (row) NqClassRegFree(&row->reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    if (!row) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    switch (method) {
    case NqIAM_ACCEPT: {
        NqHeld held(obj);
        NqOBJ *layer = NULL;
        NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // Only an accept that made a system says so; the base has reported the missing layer.
        if (!held.deleted() && layer && row->ready >= 0)
            NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&row->reg, row->ready));
        return answer;
    }
    case NqIAPABASEM_CREATEPARTICLE: {
        NqTAG handler[] = {{NqIAPABASEA_Handler, (void *)row->handler}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        return NqDoSuperA3(cl, obj, method, p1, p2, handler);
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_row(NqAPP *app, ToolIa &row)
{
    if (row.reg.cl && NqClassFind(row.clid)) return 1;
    row.def = NqCLASSDEF{NqCLID_IAPABASE,
                         row.clid,
                         toolia_dispatch,
                         (int)sizeof(nqpatoolia),
                         row.name,
                         "nqpartic",
                         row.texts,
                         row.textcount,
                         NULL,
                         NULL};
    row.reg.app = app;
    return NqRegisterIaPaBaseClass(app) && NqClassRegister(app, &row.def, &row.reg);
}

} // namespace

int NqRegisterIaPaEmitClass(NqAPP *app) { return register_row(app, tool_ias[0]); }
int NqRegisterIaPaFillClass(NqAPP *app) { return register_row(app, tool_ias[1]); }
int NqRegisterIaPaDistrClass(NqAPP *app) { return register_row(app, tool_ias[2]); }
int NqRegisterIaPaToeClass(NqAPP *app) { return register_row(app, tool_ias[3]); }
