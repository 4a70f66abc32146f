// The host's information object (class 604): prints each message it is given
// and keeps the most recent ones.
#include "nqcode/nqinfo.h"

#include <stdint.h>
#include <stdio.h>

#include <deque>
#include <mutex>
#include <string>

#include "oops/nqoops.h"

#define NqCLASSNAME "nqinfo"
#define NqORGANIZATIONNAME "Nordquil"
#define NqLIBRARYNAME "nqcode"

namespace {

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

static InfoData *info_data(NqCLASS *cl, NqOBJ *obj) { return (InfoData *)NqCL_IADDR(cl, obj); }

static Messages *messages_of(NqOBJ *info)
{
    NqCLASS *cl = NqClassFind(NqCLID_INFOBASE);
    if (!info || !cl || !NqObjectIsOfKind(info, NqCLID_INFOBASE)) return nullptr;
    return info_data(cl, info)->messages;
}

static void *add_message(Messages *m, int level, const char *text)
{
    if (!text) text = "";
    printf("%s\n", text);
    fflush(stdout);
    std::lock_guard<std::mutex> lock(m->mutex);
    m->kept.push_back(Message{level, text});
    if (m->kept.size() > NqINFO_KEPT) m->kept.pop_front();
    return (void *)1;
}

static void *info_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *info = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (info) info_data(cl, info)->messages = new Messages;
        return info;
    }
    case NqRM_DELETE:
        delete info_data(cl, obj)->messages;
        info_data(cl, obj)->messages = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqIBM_ADDMSG: return add_message(info_data(cl, obj)->messages, (int)(intptr_t)p1, (const char *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterInfoClass(NqAPP *app)
{
    if (NqClassFind(NqCLID_INFOBASE)) return 1;
    if (!NqRegisterRootClass(app)) return 0;
    return NqClassCreate(NqCLID_ROOT, NqCLID_INFOBASE, info_dispatch, (int)sizeof(InfoData), NqDEFAULTCLASSTAGS,
                         NqTAG_END) != NULL;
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
    if (index < 0 || (size_t)index >= m->kept.size()) return NULL;
    if (level) *level = m->kept[(size_t)index].level;
    return m->kept[(size_t)index].text.c_str();
}
