// The host's float and UV channel classes (432, 446) and the user channels (1307 with its
// vector, colour and float kinds 1308-1310). A channel class answers its value type as the
// class attributes NqCHCA_Type and NqCHCA_SubCount; a user channel keeps its base channel class and unique id.
#include "nqdtype/nqchannel.h"

#include <atomic>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqvaltype.h"

namespace {

// ---- channel classes: their value type as class attributes ----

NqCLASSREG float_reg, lsc_reg;

// The class attribute tables below are given the addresses of these variables, so they need static
// storage. A query for the float channel's Type and SubCount yields NqTID_FLOAT and 1; for the UV
// channel it yields NqTID_VECTOR and 3.
NqINT float_type = NqTID_FLOAT, float_components = 1;
NqINT lsc_type = NqTID_VECTOR, lsc_components = 3;

// An empty entry ends an attribute table. This one holds nothing else and serves the classes here
// that add no instance attributes: float, UV and the fixed user kinds.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
// Fixed by the class: not kept in the registry.
const NqTAGNAME float_class_attrs[] = {
    NqClassVar("Type", NqCHCA_Type, NqTID_INTEGER, &float_type).readonly().hidden(),
    NqClassVar("SubCount", NqCHCA_SubCount, NqTID_INTEGER, &float_components).readonly().hidden(),
    NqTAGNAME{},
};
const NqTAGNAME lsc_class_attrs[] = {
    NqClassVar("Type", NqCHCA_Type, NqTID_INTEGER, &lsc_type).readonly().hidden(),
    NqClassVar("SubCount", NqCHCA_SubCount, NqTID_INTEGER, &lsc_components).readonly().hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS float_class = {no_attrs, nullptr, "FloatChannel", nullptr, nullptr, float_class_attrs};
const NqATTRCLASS lsc_class = {no_attrs, nullptr, "LscChannel", nullptr, nullptr, lsc_class_attrs};

// The attribute tables get the first chance at a message, and what NqAttrHandle does not take goes
// on to the superclass. The answer is read only when NqAttrHandle returns true.
void *float_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &float_class, &answer)) return answer;
    // A class message has the class itself as obj. The comparison keeps a subclass's
    // NqRCM_FREECLASS, which passes through here with a different obj, from releasing this class's
    // registration.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&float_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *lsc_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &lsc_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&lsc_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- user channels ----

struct UserChannel {
    NqINT base;
    NqINT id;
};

NqCLASSREG user_reg, user_vector_reg, user_color_reg, user_float_reg;

// Counting starts at 1, so no new channel is handed the 0 that stands in user_defaults. The atomic
// increment gives two threads creating channels at once different ids.
std::atomic<NqINT> next_id{1};

// Looks the data up through user_reg.cl rather than a dispatcher's cl, because the kind classes
// call it too and their own class adds no data.
UserChannel *user_of(NqOBJ *obj) { return (UserChannel *)NqCL_IADDR(user_reg.cl, obj); }

// Each new user channel gets an id of its own (a copy keeps the original's).
void init_user(NqCLASS *, NqOBJ *obj) { user_of(obj)->id = next_id++; }

const NqTAGNAME user_attrs[] = {
    NqField("BaseChannelClid", NqUSERCHNA_BaseChannelClid, NqTID_INTEGER, NqIN(UserChannel, base)),
    NqField("UniqueId", NqUSERCHNA_UniqueId, NqTID_INTEGER, NqIN(UserChannel, id)),
    NqTAGNAME{},
};
const UserChannel user_defaults = {NqCLID_FLOATCHANNEL, 0};
const NqATTRCLASS user_class = {user_attrs, &user_defaults, "UserChannel", init_user, nullptr, nullptr};

void *user_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Answered for the user channel class only, without an instance: p3 is an offset, so 5 gives
    // NqUSERCHN_POINTWISEBASE + 5. A kind's class object does not match here, since obj is then
    // not cl.
    if ((NqOBJ *)cl == obj && method == NqUSERCHNCM_TOPOINTWISE)
        return NqIntToWord(NqUSERCHN_POINTWISEBASE + NqWordToInt(p3));
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &user_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&user_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// A user channel of a fixed kind: its base channel class is set at creation.
template <NqINT BASE, NqCLASSREG *REG>
void *kind_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    static const NqATTRCLASS kind_class = {no_attrs, nullptr, "UserChannel", nullptr, nullptr, nullptr};
    void *answer;
    // Creation is taken out of NqAttrHandle's hands because the base can be written only once the
    // object exists.
    if (method == NqRM_CREATE) {
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, &kind_class);
        // Written after the creation tags have been handled, so it replaces both the float default
        // and a BaseChannelClid passed by the caller. A vector kind thus starts with
        // NqCLID_LSCCHANNEL.
        if (o) user_of(o)->base = BASE;
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &kind_class, &answer)) return answer;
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
    // The size of 0 means a kind adds no instance data and lives in the UserChannel part of its
    // superclass.
    static const NqCLASSDEF kinds[] = {
        {NqCLID_USERCHANNEL, NqCLID_USERVECTORCHANNEL, kind_dispatch<NqCLID_LSCCHANNEL, &user_vector_reg>, 0,
         "nquservectorchannel", "nqdtype", NULL, 0, NULL, NULL},
        {NqCLID_USERCHANNEL, NqCLID_USERCOLORCHANNEL, kind_dispatch<NqCLID_COLORCHANNEL, &user_color_reg>, 0,
         "nqusercolorchannel", "nqdtype", NULL, 0, NULL, NULL},
        {NqCLID_USERCHANNEL, NqCLID_USERFLOATCHANNEL, kind_dispatch<NqCLID_FLOATCHANNEL, &user_float_reg>, 0,
         "nquserfloatchannel", "nqdtype", NULL, 0, NULL, NULL},
    };
    // Must stay in the order of kinds, and each entry must be the REG of that row's dispatcher, or
    // NqRCM_FREECLASS would release another kind's registration. A further kind also needs the
    // loop bound of 3 raised.
    NqCLASSREG *regs[] = {&user_vector_reg, &user_color_reg, &user_float_reg};
    // The user channel class comes first because the kinds name it as their superclass.
    if (!NqRegisterRootClass(app) || !NqClassRegister(app, &user, &user_reg)) return 0;
    for (int i = 0; i < 3; i++)
        if (!NqClassRegister(app, &kinds[i], regs[i])) return 0;
    return 1;
}
