// The host's float and UV channel classes (432, 446) and the user channels (1307 with its
// vector, colour and float kinds 1308-1310). A channel class answers its value type as the
// class attributes NqCHCA_Type and NqCHCA_SubCount; a user channel keeps its base channel class and unique id.
#include "nqdtype/nqchannel.h"

#include <atomic>
#include <vector>

#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace {

// Answers NqCHCA_Type and NqCHCA_SubCount of a class's GETCLATTR with `type` and `components`;
// the other tags go to the superclass.
void *class_attrs(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, NqINT type, NqINT components)
{
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqCHCA_Type) {
            if (t->value) *(NqINT *)t->value = type;
        } else if (t->ident == NqCHCA_SubCount) {
            if (t->value) *(NqINT *)t->value = components;
        } else {
            rest.push_back(*t);
        }
    }
    if (rest.empty()) return NULL;
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_GETCLATTR, NULL, NULL, rest.data());
}

// ---- channel classes ----

NqCLASSREG float_reg, lsc_reg;

void *float_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRM_GETCLATTR) return class_attrs(cl, obj, (NqTAG *)p3, NqTID_FLOAT, 1);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&float_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *lsc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method == NqRM_GETCLATTR) return class_attrs(cl, obj, (NqTAG *)p3, NqTID_VECTOR, 3);
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&lsc_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- user channels ----

struct UserChannel {
    NqINT base;
    NqINT id;
};

NqCLASSREG user_reg, user_vector_reg, user_color_reg, user_float_reg;

std::atomic<NqINT> next_id{1};

UserChannel *user_of(NqOBJ *obj) { return (UserChannel *)NqCL_IADDR(user_reg.cl, obj); }

void *user_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    UserChannel *u = user_of(obj);
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqUSERCHNA_BaseChannelClid)
            u->base = (NqINT)NqWordToInt(t->value);
        else if (t->ident == NqUSERCHNA_UniqueId)
            u->id = (NqINT)NqWordToInt(t->value);
        else
            rest.push_back(*t);
    }
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, rest.data());
}

void *user_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    UserChannel *u = user_of(obj);
    std::vector<NqTAG> rest;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqUSERCHNA_BaseChannelClid && t->value)
            *(NqINT *)t->value = u->base;
        else if (t->ident == NqUSERCHNA_UniqueId && t->value)
            *(NqINT *)t->value = u->id;
        else
            rest.push_back(*t);
    }
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, rest.data());
}

void *user_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj && method != NqRM_CREATE) {
        if (method == NqUSERCHNCM_TOPOINTWISE) return NqIntToWord(NqUSERCHN_POINTWISEBASE + NqWordToInt(p3));
        if (method == NqRCM_FREECLASS) NqClassRegFree(&user_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, NULL);
        if (!o) return NULL;
        user_of(o)->base = NqCLID_FLOATCHANNEL;
        user_of(o)->id = next_id++;
        user_set(cl, o, (NqTAG *)p3);
        return o;
    }
    case NqRM_SET: return user_set(cl, obj, (NqTAG *)p3);
    case NqRM_GET: return user_get(cl, obj, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A user channel of a fixed kind: its base channel class is set at creation.
template <NqINT BASE, NqCLASSREG *REG>
void *kind_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (o) user_of(o)->base = BASE;
        return o;
    }
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(REG);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFloatChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FLOATCHANNEL, float_dispatch, 0, "nqfloatchannel", "nqdtype", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &float_reg);
}

int NqRegisterLscChannelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_LSCCHANNEL, lsc_dispatch, 0, "nqlscchannel", "nqdtype", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &lsc_reg);
}

int NqRegisterUserChannelClasses(NqAPP *app)
{
    static const NqCLASSDEF user = {NqCLID_ROOT,
                                    NqCLID_USERCHANNEL,
                                    user_dispatch,
                                    (int)sizeof(UserChannel),
                                    "nquserchannel",
                                    "nqdtype",
                                    NULL,
                                    0,
                                    NULL,
                                    NULL};
    static const NqCLASSDEF kinds[] = {
        {NqCLID_USERCHANNEL, NqCLID_USERVECTORCHANNEL, kind_dispatch<NqCLID_LSCCHANNEL, &user_vector_reg>, 0,
         "nquservectorchannel", "nqdtype", NULL, 0, NULL, NULL},
        {NqCLID_USERCHANNEL, NqCLID_USERCOLORCHANNEL, kind_dispatch<NqCLID_COLORCHANNEL, &user_color_reg>, 0,
         "nqusercolorchannel", "nqdtype", NULL, 0, NULL, NULL},
        {NqCLID_USERCHANNEL, NqCLID_USERFLOATCHANNEL, kind_dispatch<NqCLID_FLOATCHANNEL, &user_float_reg>, 0,
         "nquserfloatchannel", "nqdtype", NULL, 0, NULL, NULL},
    };
    NqCLASSREG *regs[] = {&user_vector_reg, &user_color_reg, &user_float_reg};
    if (!NqRegisterRootClass(app) || !NqClassRegister(app, &user, &user_reg)) return 0;
    for (int i = 0; i < 3; i++)
        if (!NqClassRegister(app, &kinds[i], regs[i])) return 0;
    return 1;
}
