// The duplicator interactor (2103) and its control-bar gadget (2102): copies of the selected
// parts of a mechanism, bound among themselves as a paste binds them.
#include "plugins/objects/movira/CHRduplicator.h"

#include <algorithm>
#include <deque>

#include "nqia/nqia2p.h"
#include "nqia/nqiagad.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHRiaEdit.h"
#include "plugins/objects/movira/CHRlink.h"
#include "plugins/objects/movira/CHRmarker.h"
#include "plugins/objects/movira/CHRsystem.h"
#include "plugins/objects/movira/CHRutils.h"
#include "plugins/objects/movira/CHbuildersNqD.h"
#include "plugins/objects/movira/CHexternalNqD.h"
#include "plugins/objects/movira/CHglobalNqD.h"
#include "plugins/objects/movira/CHpasteNqD.h"
#include "selgad/s3cgad.h"

namespace chrono {

void HI_ScanSetupMLlists(NqOBJ *object, std::vector<ChMarker *> *markers, std::vector<ChLink *> *links)
{
    if (!object) return;
    if (NqObjectIsOfKind(object, ChCLID_MARKER)) {
        ChMarker *m = nullptr;
        NqGetAttrs(object, ChMARKERA_Marker, &m, NqTAG_END);
        if (markers && m) markers->push_back(m);
    } else if (NqObjectIsOfKind(object, ChCLID_LINK)) {
        ChLink *l = nullptr;
        NqGetAttrs(object, ChLINKA_Link, &l, NqTAG_END);
        if (links && l) links->push_back(l);
    }
    if (!NqObjectIsOfKind(object, NqCLID_LEVEL)) return;
    for (intptr_t i = 0;; i++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(object, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!child) break;
        HI_ScanSetupMLlists(child, markers, links);
    }
}

} // namespace chrono

namespace {

using namespace chrono;

struct Data {
    NqINT internal_links;
};

const Data defaults = {1};

const NqTAGNAME duplicator_attrs[] = {
    NqField("InternalLinks", ChDUPA_InternalLinks, NqTID_INTEGER, NqIN(Data, internal_links)).range(0, 1),
    NqTAGNAME{},
};

void duplicator_changed(NqCLASS *, NqOBJ *obj, NqTAG *, int why)
{
    if (why == NqACH_SET) NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
}

const NqATTRCLASS duplicator_class = {duplicator_attrs, &defaults,          "CHRduplicatorInt",
                                      nullptr,          duplicator_changed, nullptr};
NqCLASSREG duplicator_reg;

Data *data_of(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *v = nullptr;
    if (obj) NqGetAttrs(obj, tag, &v, NqTAG_END);
    return v;
}

// A copy to insert and the level it goes into (the level of its source).
struct Pair {
    NqOBJ *copy, *parent;
};

// A referenced copy of `source` put at the head of `pairs`; false when the copy failed.
bool copy_beside(NqOBJ *source, std::deque<Pair> &pairs)
{
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(source, NqRM_COPY, NULL);
    if (!copy) return false;
    NqSendMsgA(copy, NqRM_REF, NULL);
    pairs.push_front({copy, object_attr(source, NqPRIMA_Parent)});
    return true;
}

// Every physics object of a copy (the copy and what it holds) gets a fresh identifier.
void make_unique_below(NqOBJ *o, void *paste)
{
    CH_paste_make_unique(o, paste);
    if (!NqObjectIsOfKind(o, NqCLID_LEVEL)) return;
    for (intptr_t i = 0;; i++) {
        NqOBJ *k = (NqOBJ *)NqSendMsgA3(o, NqLEVM_GETSUBBYORDNUM, NULL, NULL, (void *)i);
        if (!k) break;
        make_unique_below(k, paste);
    }
}

// In one undo step under the layer's lock: the copies of the selection, given fresh identifiers,
// inserted beside their sources, then their links bound to the copied markers as a paste binds
// them (the system's links between two copied markers copied too, when asked). Each copy is
// held by one reference of ours until its level took it.
void duplicate(NqCLASS *cl, NqOBJ *ia, NqOBJ *layer)
{
    const std::vector<NqOBJ *> selected = chr::selected_in(layer);
    chr::ChIaEdit edit(layer);
    void *paste = CH_paste_begin(layer, nullptr);
    if (!paste) return;
    std::deque<Pair> pairs;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) copy_beside(*it, pairs);
    for (const Pair &p : pairs) make_unique_below(p.copy, paste);
    // The levels (or the layer) hold the copies now; a copy nothing took goes with our
    // reference, before the binding, which leaves links to its markers unbound.
    for (const Pair &p : pairs) {
        if (p.parent)
            NqSendMsgA3(p.parent, NqPRIMM_INSERT, p.parent, NULL, p.copy);
        else
            NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, p.copy);
        NqSendMsgA(p.copy, NqRM_UNREF, NULL);
    }
    CH_paste_finish(paste, data_of(cl, ia)->internal_links);
}

void *accept(NqCLASS *cl, NqOBJ *ia)
{
    NqOBJ *layer = object_attr(ia, NqIAA_Layer), *interactive = object_attr(ia, NqIAA_InteractiveLayer);
    if (!layer || !interactive) return NqIntToWord(1);
    NqHeld held(ia);
    duplicate(cl, ia, layer);
    if (held.deleted()) return NULL;
    return NqDoSuperA3(cl, ia, NqIAM_ACCEPT, NULL, NULL, NULL);
}

void *duplicator_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer = NULL;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)"duplicated"}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &duplicator_class);
        if (!o) return NULL;
        data_of(cl, o)->internal_links = 1;
        NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &duplicator_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&duplicator_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, NULL, NULL, p3); return NqIntToWord(1);
    case NqIAM_ENTER: {
        NqSendMsgA(obj, NqIAM_UPDATESTATUS, NULL);
        if (!NqDoSuperA3(cl, obj, method, NULL, NULL, p3)) return NULL;
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
        return NqIntToWord(1);
    }
    case NqIAM_ACCEPT: return accept(cl, obj);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO:
        NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    case NqIAM_UPDATESTATUS:
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL,
                    (void *)"Create a duplicate of the selected part(s) of mechanism. Click 'Accept' or 'Cancel'");
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

// ---- the control-bar gadget ----

enum { T_INTERNAL, T_INTERNALTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"DuplicateInternalLinks", (char *)"duplicate internal links", 0},
    {(char *)"DuplicateInternalLinksTip",
     (char *)"if you select a mechanism made of joint-connected rigid bodies, also the 'link' objects which connect "
             "these bodies will be automatically duplicated",
     0},
};

const s3cgad::Widget widgets[] = {
    s3cgad::widget(s3cgad::Kind::CHECK, T_INTERNAL, T_INTERNALTIP, ChDUPGADM_CHANGED, ChDUPA_InternalLinks, 0)
        .sets(ChDUPA_InternalLinks),
};

s3cgad::Panel panel = {0, "CHRduplicatorToolGad", "movira", nullptr, nullptr, texts, T_COUNT, widgets, 1, 1, 0, 0};

s3cgad::Control make_control()
{
    s3cgad::Control c = {ChCLID_DUPLICATORTOOLGAD, "CHRduplicatorToolGad", "movira", nullptr, &panel, 0, false};
    c.flat = true;
    c.texts = texts;
    c.text_count = T_COUNT;
    c.interactor = ChCLID_DUPLICATORINT;
    c.class_tags = class_tags;
    return c;
}

s3cgad::Control control = make_control();

} // namespace

int ChrRegisterDuplicatorInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   ChCLID_DUPLICATORINT,
                                   duplicator_dispatch,
                                   (int)sizeof(Data),
                                   "CHRduplicatorInt",
                                   "movira",
                                   NULL,
                                   0,
                                   class_tags,
                                   "Nordquil"};
    if (duplicator_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app)) return 0;
    return NqClassRegister(app, &def, &duplicator_reg) ? 1 : 0;
}

int ChrRegisterDuplicatorToolGadgetClass(NqAPP *app)
{
    return ChrRegisterDuplicatorInteractorClass(app) && NqRegisterInteractorGadgetClass(app) &&
           s3cgad::register_control(app, &control);
}
