// The host's information object (class 604): prints each message it is given
// and keeps the most recent ones.
#include "nqcode/nqinfo.h"

#include "nqcode/nqcodestandin.h"

#include <stdint.h>
#include <stdio.h>

#include <deque>
#include <mutex>
#include <string>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

// Each information object's class data is one pointer to a heap-allocated queue with its own
// mutex, made on init or copy and freed on delete. Added messages come in through the dispatcher;
// the count and text functions lock the same mutex but find the queue through info_reg, so they
// answer 0 or NULL while no class is registered.
struct Message {
    int level;
    std::string text;
};

struct Messages {
    std::mutex mutex;
    std::deque<Message> kept;
};

struct InfoData {
    Messages *messages;
};

} // namespace

static NqCLASSREG info_reg;

static InfoData *info_data(NqCLASS *cl, NqOBJ *obj) { return (InfoData *)NqCL_IADDR(cl, obj); }

// A new information object, or a copy: a copy keeps messages of its own, none yet.
static void init_info(NqCLASS *cl, NqOBJ *obj) { info_data(cl, obj)->messages = new Messages; }

// The information object has no attributes of its own: its messages are no values a user sets.
static const NqTAGNAME info_attrs[] = {NqTAGNAME{}};
static const NqATTRCLASS info_class = {info_attrs, nullptr, "Info", init_info, nullptr, nullptr};

static Messages *messages_of(NqOBJ *info)
{
    if (!info || !info_reg.cl || !NqObjectIsOfKind(info, NqCLID_INFOBASE)) return nullptr;
    return info_data(info_reg.cl, info)->messages;
}

static void *add_message(Messages *m, int level, const char *text)
{
    // A std::string must not be built from a null pointer, so a missing text is printed and kept
    // as an empty line.
    if (!text) text = "";
    printf("%s\n", text);
    fflush(stdout);
    std::lock_guard<std::mutex> lock(m->mutex);
    m->kept.push_back(Message{level, text});
    // One push is matched by at most one pop, so the queue stays within the limit. With a limit of
    // 3, a fourth message drops the first, and index 0 then means the second.
    if (m->kept.size() > NqINFO_KEPT) m->kept.pop_front();
    return NqIntToWord(1);
}

static void *info_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY: {
        NqOBJ *info = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &info_class);
        // The copy needs its own queue, since each object deletes the one it points to.
        if (info) init_info(cl, info);
        return info;
    }
    case NqRM_DELETE:
        // The queue goes before the superclass handles the delete, while the instance data can
        // still be reached.
        delete info_data(cl, obj)->messages;
        info_data(cl, obj)->messages = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIBM_ADDMSG: return add_message(info_data(cl, obj)->messages, NqWordToInt(p1), (const char *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&info_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &info_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterInfoClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_INFOBASE, info_dispatch, (int)sizeof(InfoData), "nqinfo", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &info_reg);
}

int NqInfoMessageCount(NqOBJ *info)
{
    Messages *m = messages_of(info);
    if (!m) return 0;
    std::lock_guard<std::mutex> lock(m->mutex);
    return (int)m->kept.size();
}

const char *NqInfoMessageText(NqOBJ *info, int index, int *level)
{
    Messages *m = messages_of(info);
    if (!m) return NULL;
    std::lock_guard<std::mutex> lock(m->mutex);
    // Index 0 is the oldest kept message. Negatives are refused before the cast, which would turn
    // them into huge values.
    if (index < 0 || (size_t)index >= m->kept.size()) return NULL;
    if (level) *level = m->kept[(size_t)index].level;
    return m->kept[(size_t)index].text.c_str();
}
