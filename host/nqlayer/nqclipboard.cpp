// The host's clipboard (64, "nqclipboard"): the objects waiting to be pasted, referenced
// while held, walked in the order they came.
#include "nqlayer/nqclipboard.h"

#include <algorithm>
#include <vector>

#include "nqlayerstandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"

namespace {

NqCLASSREG clipboard_reg;

struct Clipboard {
    std::vector<NqOBJ *> objects; // referenced
    unsigned version = 0;         // counts inserts and removes
    std::vector<bool *> walks;    // the walks under way, told when the clipboard goes
};

struct ClipboardData {
    Clipboard *clip;
};

Clipboard *clip_of(NqCLASS *cl, NqOBJ *obj) { return ((ClipboardData *)NqCL_IADDR(cl, obj))->clip; }

bool holds(const Clipboard *c, NqOBJ *o)
{
    return std::find(c->objects.begin(), c->objects.end(), o) != c->objects.end();
}

void *insert(Clipboard *c, NqOBJ *o)
{
    if (!o || holds(c, o)) return NULL;
    NqSendMsgA(o, NqRM_REF, NULL);
    c->objects.push_back(o);
    c->version++;
    return o;
}

void *remove(Clipboard *c, NqOBJ *o)
{
    auto at = std::find(c->objects.begin(), c->objects.end(), o);
    if (at == c->objects.end()) return NULL;
    c->objects.erase(at);
    c->version++;
    NqSendMsgA(o, NqRM_UNREF, NULL);
    return NqIntToWord(1);
}

// Walks a copy of the objects, each held for the walk, so that a hook may take objects out or
// delete the clipboard. While nothing was inserted or removed the copy is the clipboard's list.
void *enumerate(Clipboard *c, NqCLPBHOOK *record)
{
    if (!record || !record->hook) return NULL;
    const std::vector<NqOBJ *> objects = c->objects;
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_REF, NULL);
    bool gone = false;
    c->walks.push_back(&gone);
    const unsigned version = c->version;
    bool go_on = true;
    for (NqOBJ *o : objects) {
        if (c->version != version && !holds(c, o)) continue;
        go_on = record->hook(o, record) != 0;
        if (!go_on || gone) break;
    }
    if (!gone) c->walks.erase(std::find(c->walks.begin(), c->walks.end(), &gone));
    for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    return go_on ? NqIntToWord(1) : NULL;
}

void destroy(Clipboard *c)
{
    for (bool *gone : c->walks) *gone = true;
    for (NqOBJ *o : c->objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    delete c;
}

// Its objects are no attributes: the table holds none.
const NqTAGNAME clipboard_attrs[] = {NqTAGNAME{}};

void init_clipboard(NqCLASS *cl, NqOBJ *obj) { ((ClipboardData *)NqCL_IADDR(cl, obj))->clip = new Clipboard; }

const NqATTRCLASS clipboard_class = {clipboard_attrs, nullptr, "Clipboard", init_clipboard, nullptr, nullptr};

// A copy holds (and references) the objects its original holds.
void *copy_clipboard(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &clipboard_class);
    if (!c) return NULL;
    init_clipboard(cl, c);
    for (NqOBJ *o : clip_of(cl, obj)->objects) insert(clip_of(cl, c), o);
    return c;
}

} // namespace

static void *clipboard_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) return copy_clipboard(cl, obj, p1, p2, p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &clipboard_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&clipboard_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        destroy(clip_of(cl, obj));
        ((ClipboardData *)NqCL_IADDR(cl, obj))->clip = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqCLPBM_INSERT: return insert(clip_of(cl, obj), (NqOBJ *)p3);
    case NqCLPBM_REMOVE: return remove(clip_of(cl, obj), (NqOBJ *)p3);
    case NqCLPBM_ENUM: return enumerate(clip_of(cl, obj), (NqCLPBHOOK *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterClipboardClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_CLIPBOARD,
                                   clipboard_dispatch,
                                   (int)sizeof(ClipboardData),
                                   "nqclipboard",
                                   "nqlayer",
                                   NULL,
                                   0,
                                   NULL,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &clipboard_reg);
}
