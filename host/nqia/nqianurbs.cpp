// The host's NURBS curve interactors (1330 add point, 1331 break, 1332 sharpen, 1680 set start,
// 2489 parallel curve, 2664 round): headless, each keeps the settings a tool bar or a macro
// sets on it and answers them on GET.
#include "nqia/nqianurbs.h"

#include <map>

#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

struct Settings {
    std::map<NqINT, void *> values; // by tag, the word given
};

struct IaData {
    Settings *settings;
};

Settings *settings_of(NqCLASS *cl, NqOBJ *obj) { return ((IaData *)NqCL_IADDR(cl, obj))->settings; }

// The root's own tags (below 1000) are not settings.
bool is_setting(NqINT tag) { return tag >= 1000; }

void *set_settings(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Settings *s = settings_of(cl, obj);
    NqATTRBEGIN;
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!is_setting(t->ident)) {
            NqATTRSUPER(t->ident, t->value, creating);
            continue;
        }
        s->values[t->ident] = t->value;
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return result ? result : up;
}

void *get_settings(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Settings *s = settings_of(cl, obj);
    NqATTRBEGINFOR(NqRM_GET);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (!is_setting(t->ident)) {
            NqATTRSUPER(t->ident, t->value, 0);
            continue;
        }
        auto it = s->values.find(t->ident);
        if (it == s->values.end() || !t->value) continue; // never set: left as it was
        const int type = NqTT_TYPE(t->ident);
        if (type == NqTT_P || type == NqTT_S)
            *(void **)t->value = it->second;
        else
            *(NqINT *)t->value = NqWordToInt(it->second);
        result = t;
    }
    void *up = NqATTREND(cl, obj);
    return up ? up : result;
}

// One dispatcher for the six classes: `reg` is the registration of the class it serves.
void *dispatch(NqCLASSREG *reg, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (!o) return NULL;
        ((IaData *)NqCL_IADDR(cl, o))->settings = new Settings;
        set_settings(cl, o, (NqTAG *)p3, true);
        return o;
    }
    case NqRM_DELETE:
        delete settings_of(cl, obj);
        ((IaData *)NqCL_IADDR(cl, obj))->settings = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return set_settings(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return get_settings(cl, obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqCLASSREG addpoint_reg, break_reg, sharp_reg, setstart_reg, parallel_reg, round_reg;

void *addpoint_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&addpoint_reg, cl, obj, m, p1, p2, p3);
}
void *break_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&break_reg, cl, obj, m, p1, p2, p3);
}
void *sharp_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&sharp_reg, cl, obj, m, p1, p2, p3);
}
void *setstart_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&setstart_reg, cl, obj, m, p1, p2, p3);
}
void *parallel_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&parallel_reg, cl, obj, m, p1, p2, p3);
}
void *round_dispatch(NqCLASS *cl, NqOBJ *obj, int m, void *p1, void *p2, void *p3)
{
    return dispatch(&round_reg, cl, obj, m, p1, p2, p3);
}

int register_ia(NqAPP *app, NqCLID clid, NqDISPATCHER dispatcher, const char *name, NqCLASSREG *reg)
{
    const NqCLASSDEF def = {NqCLID_ROOT, clid, dispatcher, (int)sizeof(IaData), name, "nqia", NULL, 0, NULL, NULL};
    return NqClassRegister(app, &def, reg);
}

} // namespace

int NqRegisterIaNurbsAddPointClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSADDPOINT, addpoint_dispatch, "nqianurbsaddpoint", &addpoint_reg);
}

int NqRegisterIaNurbsBreakClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSBREAK, break_dispatch, "nqianurbsbreak", &break_reg);
}

int NqRegisterIaNurbsSharpClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSSHARP, sharp_dispatch, "nqianurbssharp", &sharp_reg);
}

int NqRegisterIaNurbsSetStartClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANURBSSETSTART, setstart_dispatch, "nqianurbssetstart", &setstart_reg);
}

int NqRegisterIaParallelCurveClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IAPARALLELCURVE, parallel_dispatch, "nqiaparallelcurve", &parallel_reg);
}

int NqRegisterIaNurbsRoundClass(NqAPP *app)
{
    return register_ia(app, NqCLID_IANUROUND, round_dispatch, "nqianuround", &round_reg);
}
