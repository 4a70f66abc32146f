// The to-shape (2365) and from-shape (2491) interactors: twins that differ in their class, the
// name they give their objects, their tolerance tag and what they make of each selected object.
#include "plugins/objects/quarnex/QRX3convertInts.h"

#include <vector>

#include "core/nqmatrix.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRXshape.h"
#include "plugins/objects/quarnex/QRXspaces.h"
#include "plugins/objects/quarnex/QRXtranslate.h"

namespace {

struct Data {
    NqFLOAT tolerance;
};

const Data defaults = {1e-5};

const char *const kReady = "Press Accept or select other primitives";
const char *const kSelect = "Select a primitive (ex. a NURBS surface or a curve) to convert into a Quarnex shape";

// What tells the twins apart.
struct Twin {
    NqCLID clid;
    const char *class_name;
    // Becomes the name tag that dispatch puts ahead of the caller's tags on creation.
    const char *object_name;
    // Shown after an accept that found no node at all in the selection list.
    const char *empty_text;
    NqOBJ *(*convert)(NqOBJ *source); // the new object (no reference) or NULL
    // Called by accept for results that are not NULL, inside the layer's exclusive lock and its
    // undo step.
    void (*insert)(NqOBJ *layer, NqOBJ *made);
    // Creation and NqAttrHandle must both get this same table, since it describes the instance
    // data and its defaults.
    const NqATTRCLASS *attrs;
    // A pointer, so that registering and freeing the class can change the registration although
    // the Twin itself is const.
    NqCLASSREG *reg;
};

// The table announces a SET of the tolerance (NqMM_CHANGED with its tag and value).
const NqTAGNAME toshape_attrs[] = {
    NqField("Tolerance", QRX3TOSHAPEIA_Tolerance, NqTID_FLOAT, NqIN(Data, tolerance)),
    NqTAGNAME{},
};
const NqTAGNAME fromshape_attrs[] = {
    NqField("Tolerance", QRX3FROMSHAPEIA_Tolerance, NqTID_FLOAT, NqIN(Data, tolerance)),
    NqTAGNAME{},
};
// The two classes can share one set of defaults because both tables address the same Data; only
// the tag of the field differs.
const NqATTRCLASS toshape_class = {toshape_attrs, &defaults, "QRX3toshapeInt", nullptr, nullptr, nullptr};
const NqATTRCLASS fromshape_class = {fromshape_attrs, &defaults, "QRX3fromshapeInt", nullptr, nullptr, nullptr};
NqCLASSREG toshape_reg, fromshape_reg;

NqOBJ *to_shape(NqOBJ *source) { return (NqOBJ *)QrxTranslate::ToQRX3SHAPE_from_NqD(source, NULL); }

// The triangle set lies where the shape's faces lie: the source's absolute matrix, after the
// scale that takes its points (shape coordinates / 1000) back to shape coordinates.
NqOBJ *to_triset(NqOBJ *source)
{
    NqOBJ *triset = (NqOBJ *)QrxTranslate::FromQRX3SHAPE_to_Triset(source);
    if (!triset) return NULL;
    NqMATRIX M, S, MS;
    // M starts as the identity so that it holds a defined matrix even if the source leaves it
    // untouched.
    NqMxIdentity(M);
    NqSendMsgA3(source, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, M);
    NqMxScale(S, 1000, 1000, 1000);
    // The scale acts first and the placement second. With a source moved by 10 along x, a stored
    // 2.5 becomes 2500 and then 2510; the other way round it would be 12.5 times 1000, or 12500,
    // with the offset scaled as well.
    NqMxConcat(MS, M, S);
    NqSetAttrs(triset, NqPRIMA_Matrix, MS, NqTAG_END);
    return triset;
}

void insert_shape(NqOBJ *layer, NqOBJ *made)
{
    NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made);
    // The order matters: the shape's location is carried over to the object before Normalize
    // resets it, or the placement would be lost. The update comes last so that it works from the
    // settled shape.
    QrxSpaces::Sync_TopoDS_2_NqDobj(made);
    QrxSpaces::Normalize_TopoDS(made);
    if (QrxShape *record = QrxSpaces::ShapeOf(made)) record->UpdateAll();
}

// Nothing is left to do after the insert, because to_triset has already set the matrix.
void insert_plain(NqOBJ *layer, NqOBJ *made) { NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, made); }

const Twin toshape = {QRX3CLID_TOSHAPEINT,
                      "QRX3toshapeInt",
                      "Shape",
                      "Error: you must select at least one object to be converted as Quarnex' 'Shape' ",
                      to_shape,
                      insert_shape,
                      &toshape_class,
                      &toshape_reg};
const Twin fromshape = {QRX3CLID_FROMSHAPEINT,
                        "QRX3fromshapeInt",
                        "Object",
                        "Error: you must select at least one Quarnex 'Shape' object to be converted.",
                        to_triset,
                        insert_plain,
                        &fromshape_class,
                        &fromshape_reg};

// The variable starts as NULL, so an interactor that is given no layer yields NULL, which both
// callers test.
NqOBJ *layer_of(NqOBJ *obj)
{
    NqOBJ *layer = NULL;
    NqGetAttrs(obj, NqIAA_Layer, &layer, NqTAG_END);
    return layer;
}

// Works in two passes: the selected objects are converted while the selection list is locked, and
// the results are inserted after that lock is released, so the list is not being walked while the
// layer changes. The sources stay in the layer. The insertions share one undo step.
void accept(const Twin &twin, NqOBJ *obj)
{
    NqOBJ *layer = layer_of(obj);
    if (!layer) return;
    NqSendMsgA(layer, NqOLAYM_LOCKEXCLUSIVE, NULL);
    NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
    int count = 0;
    std::vector<NqOBJ *> made;
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = NULL;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        // The node without a successor is the list's end mark and not a selection: with two
        // objects selected the loop runs twice and stops at the third node.
        for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next) {
            // Counts nodes, not successes. With three selected and one conversion giving NULL, two
            // objects are inserted and the message about an empty selection stays away.
            count++;
            if (NqOBJ *source = ((NqSELECTED *)n)->object) made.push_back(twin.convert(source));
        }
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    // A conversion that gave nothing left a NULL in the vector, which is skipped here so that the
    // others still go in.
    for (NqOBJ *o : made)
        if (o) twin.insert(layer, o);
    NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
    NqSendMsgA(layer, NqOLAYM_RELEASE, NULL);
    if (count == 0) {
        NqInfoPos(__FILE__, __LINE__);
        Nq_Info("%s", twin.empty_text);
    }
}

// One node that holds an object is enough for the ready prompt, so the walk stops at the first.
// Unlike the count in accept, a node without an object does not qualify. The prompt is sent after
// the list is released.
void *update_status(NqOBJ *obj)
{
    NqOBJ *layer = layer_of(obj);
    if (!layer) return NqIntToWord(1);
    bool any = false;
    NqOBJ *list = NULL;
    NqGetAttrs(layer, NqOLAYA_SelectList, &list, NqTAG_END);
    if (list) {
        NqSendMsgA(list, NqSLIM_LOCKSHARED, NULL);
        NqLIST *nodes = NULL;
        NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
        for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next && !any; n = n->next)
            any = ((NqSELECTED *)n)->object != NULL;
        NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    }
    NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)(any ? kReady : kSelect));
    return NqIntToWord(1);
}

// The common dispatcher of both classes; the twin supplies whatever differs. Creation is handled
// first, then the attribute table, then messages to the class itself, and only what remains is
// treated as a message to an instance.
void *dispatch(const Twin &twin, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        NqTAG named[] = {{NqRA_Name, (void *)twin.object_name}, {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, twin.attrs);
        if (o) NqSendMsgA(o, NqIAM_UPDATESTATUS, NULL);
        return o;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, twin.attrs, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        // The registration freed here has to be the one register_twin filled, so a class's
        // dispatcher and its Register function must use the same twin.
        if (method == NqRCM_FREECLASS) NqClassRegFree(twin.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_MOVE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return NqIntToWord(1);
    case NqIAM_ENTER:
        // Only p3 is passed up, with NULL for the other two. A refusal by the superclass is
        // returned as NULL and no change is announced.
        if (!NqDoSuperA3(cl, obj, method, NULL, NULL, p3)) return NULL;
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_ENTER, NULL, NqTAG_END);
        return NqIntToWord(1);
    // The conversion runs before the superclass sees the accept. The superclass is called even
    // when there was no layer or nothing was selected, and its answer is the one returned.
    case NqIAM_ACCEPT: accept(twin, obj); return NqDoSuperA3(cl, obj, method, NULL, NULL, NULL);
    case NqIAM_CANCEL:
    case NqIAM_REFRESH: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqIAM_UNDO:
        // The change is announced after the superclass has undone its step, and the superclass's
        // answer gives way to 1.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NULL, NqTAG_END);
        return NqIntToWord(1);
    case NqIAM_UPDATESTATUS: return update_status(obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// A dispatcher's signature has no room for a twin, so each class gets a small function of its own
// that binds one.
void *toshape_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(toshape, cl, obj, method, p1, p2, p3);
}

void *fromshape_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return dispatch(fromshape, cl, obj, method, p1, p2, p3);
}

NqTAG class_tags[] = {{NqRCA_Group, NqIntToWord(0)}, {NqTAG_END, NULL}};

// Answers 1 at once for a class that is already registered, so it may be called repeatedly. The
// superclass comes first because def names it as its base, and a failure there leaves the twin
// unregistered.
int register_twin(NqAPP *app, const Twin &twin, const NqCLASSDEF &def)
{
    if (twin.reg->cl) return 1;
    if (!NqRegisterIa2PClass(app)) return 0;
    return NqClassRegister(app, &def, twin.reg) ? 1 : 0;
}

} // namespace

int RegisterQrxToshapeInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_IA2P, QRX3CLID_TOSHAPEINT, toshape_dispatch, (int)sizeof(Data), "QRX3toshapeInt", "quarnex", NULL,
        0,           class_tags,          "Nordquil"};
    return register_twin(app, toshape, def);
}

int RegisterQrxFromshapeInteractorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_IA2P,
                                   QRX3CLID_FROMSHAPEINT,
                                   fromshape_dispatch,
                                   (int)sizeof(Data),
                                   "QRX3fromshapeInt",
                                   "quarnex",
                                   NULL,
                                   0,
                                   class_tags,
                                   "Nordquil"};
    // The definition and the twin must belong together: def brings in fromshape_dispatch, which
    // works with fromshape and its registration.
    return register_twin(app, fromshape, def);
}
