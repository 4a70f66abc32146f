// The host's animated-tag base (70, "nqttag"): the class every primitive is of. The tagged
// values live in the primitive's attribute store, which answers their methods; this class
// passes every other message on; it queues an object's deferred messages. It keeps the time
// each object last heard (NqTTM_TIME, answered by NqTTA_Time): a change of time is no edit, so it
// is kept beside the object's values, never in its store or its undo steps.
#include "nqobj/nqttag.h"
#include "nqobjprivate.h"
#include "oops/nqidle.h"
#include "oops/nqmodel.h"

#include <mutex>
#include <unordered_map>
#include "nqobj/nqlevel.h" // NqPRIMM_CONSTRAINTS
#include "oops/nqvalcheck.h"

#include "nqobj/nqobjstandin.h"
#include "oops/nqattrtable.h"

namespace {

NqCLASSREG ttag_reg;

// The values every object may carry: a primitive keeps them in its store as these types say,
// an object of this class alone here.
struct TTagData {
    NqUBYTE enabled;
    NqUBYTE anim_record;
};

const NqTAGNAME ttag_attrs[] = {
    NqField("Enabled", NqTTA_Enabled, NqTID_BOOLEAN, NqIN(TTagData, enabled)),
    NqField("AnimRecord", NqTTA_AnimRecord, NqTID_BOOLEAN, NqIN(TTagData, anim_record)),
    NqTAGNAME{},
};

const NqATTRCLASS ttag_class = {ttag_attrs, nullptr, "TaggedValue", nullptr, nullptr, nullptr};

// The choreographies a test says animate an object (this host plays none itself).
std::mutex chor_lock;
std::unordered_map<NqOBJ *, int> chor_counts;

void *chor_count(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(chor_lock);
    auto it = chor_counts.find(obj);
    return it == chor_counts.end() ? NqIntToWord(NqHostChorCount(obj)) : NqIntToWord(it->second);
}

// The time each object last heard, in seconds (objects that heard none answer 0).
std::mutex time_lock;
std::unordered_map<NqOBJ *, NqFLOAT> times;

void *hear_time(NqOBJ *obj, const NqFLOAT *t)
{
    if (!t || !NqValueOk(*t)) return NULL; // no time to keep
    std::lock_guard<std::mutex> hold(time_lock);
    times[obj] = *t;
    return (void *)1;
}

void *ttag_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ttag_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&ttag_reg);
    if ((NqOBJ *)cl != obj) {
        if (method == NqTTM_TIME) hear_time(obj, (const NqFLOAT *)p3); // and on to the choreographies
        switch (method) {
        case NqTTM_DOMSGAWHENIDLE:
            if (!ttag_reg.app || !p1) return NULL;
            NqAppDoMsgAWhenIdle(ttag_reg.app, (NqOBJ *)p1, (int)NqWordToInt(p2), p3);
            return (void *)1;
        case NqTTM_FLUSHIDLES:
            if (!ttag_reg.app || !p3) return NULL;
            return NqIntToWord(NqAppFlushIdlesToObj(ttag_reg.app, (NqOBJ *)p3));
        case NqTTM_GETCHORCOUNT: return chor_count(obj);
        // An object is time-based while a choreography animates it.
        case NqTTM_ISTIMEBASED: return NqWordToInt(chor_count(obj)) > 0 ? (void *)1 : NULL;
        // The host keeps no constraints: every object is brought to the time p3 at once.
        case NqPRIMM_CONSTRAINTS: return (void *)1;
        case NqTTM_GETENDTIME:
            if (!p3) return NULL;
            *(NqFLOAT *)p3 = 1;
            return (void *)1;
        case NqRM_DELETE: {
            {
                std::lock_guard<std::mutex> hold(chor_lock);
                chor_counts.erase(obj);
            }
            {
                std::lock_guard<std::mutex> hold(time_lock);
                times.erase(obj);
            }
            NqHostConstructorForget(obj);
            NqHostChorForget(obj);
            break;
        }
        default: {
            int handled = 0;
            void *answer = NqHostChorMessage(obj, method, p1, p2, p3, &handled);
            if (handled) return answer;
            break;
        }
        }
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterTaggedValueClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(NqTTAG_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_MODEL, NqCLID_TTAG, ttag_dispatch, (int)sizeof(TTagData), "nqttag", "nqobj", NULL, 0, tags, NULL};
    return NqRegisterModelClass(app) && NqClassRegister(app, &def, &ttag_reg);
}

void NqHostSetChoreographyCount(NqOBJ *obj, int count)
{
    std::lock_guard<std::mutex> hold(chor_lock);
    if (count > 0)
        chor_counts[obj] = count;
    else
        chor_counts.erase(obj);
}

NqFLOAT NqHostHeardTime(NqOBJ *obj)
{
    std::lock_guard<std::mutex> hold(time_lock);
    auto it = times.find(obj);
    return it == times.end() ? 0 : it->second;
}
