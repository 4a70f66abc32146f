// The solid-modelling plug-in's scene utilities.
#include "plugins/objects/quarnex/QRX3utils.h"

#include <string.h>

#include <functional>

#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqnurbs.h"
#include "oops/nqapp.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "plugins/objects/quarnex/QRXglobals.h"

namespace {

// Searches object trees, reaches the parts of the current scene, makes lines and loads objects
// from files. The lookups share one depth-first search with a test passed in. The getters for the
// current scene chain object_attr, which answers NULL for a NULL object, so a gap at one step
// carries through to the result. The loader reads into a temporary layer list and takes the root
// out of it before letting the list go.
NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *value = NULL;
    if (obj) NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

// Depth first from obj (itself first).
void search(NqOBJ *obj, const std::function<bool(NqOBJ *)> &matches, NqOBJ **found)
{
    // A result already in *found ends the search at once, so callers must start it at NULL.
    if (!found || *found || !obj) return;
    if (matches(obj)) {
        *found = obj;
        return;
    }
    // Only levels are descended into.
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return;
    // Children are fetched by number until a missing one marks the end or a deeper call has set
    // the result.
    for (intptr_t i = 0; !*found; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        search(c, matches, found);
    }
}

// With an argument the text is a format with one %s; without one it is printed as it stands, so a
// percent sign in it is not interpreted.
void report(int line, const char *text, const char *arg = NULL)
{
    NqErrPos("QRX3utils", line);
    if (arg)
        Nq_Error(text, arg);
    else
        Nq_Error("%s", text);
}

} // namespace

NqOBJ *QrxOfirstInSelList(NqOBJ *selectlist)
{
    if (!selectlist) return NULL;
    NqSendMsgA3(selectlist, NqSLIM_LOCKSHARED, NULL, NULL, NULL);
    NqLIST *list = NULL;
    NqGetAttrs(selectlist, NqSLIA_List, &list, NqTAG_END);
    NqOBJ *first = NULL;
    // A head without a next node is taken as an empty list's end marker, not as an entry.
    if (list && list->head && list->head->next) first = ((NqSELECTED *)list->head)->object;
    NqSendMsgA3(selectlist, NqSLIM_RELEASE, NULL, NULL, NULL);
    return first;
}

void recurse_QrxFindByNqTag(NqOBJ *obj, int tag, int value, NqOBJ **found)
{
    search(
        obj,
        [tag, value](NqOBJ *o) {
            // An object that leaves v untouched counts as 0, so it matches a search for 0.
            NqINT v = 0;
            NqGetAttrs(o, tag, &v, NqTAG_END);
            return v == value;
        },
        found);
}

NqOBJ *QrxFindByNqTag(NqOBJ *root, int tag, int value)
{
    NqOBJ *found = NULL;
    recurse_QrxFindByNqTag(root, tag, value, &found);
    return found;
}

NqOBJ *QrxFindByClid(NqOBJ *root, int clid)
{
    NqOBJ *found = NULL;
    search(
        root, [clid](NqOBJ *o) { return NqObjectIsOfKind(o, (NqCLID)clid) != 0; }, &found);
    return found;
}

NqOBJ *QrxFindByName(NqOBJ *root, const char *name)
{
    NqOBJ *found = NULL;
    if (!name) return NULL;
    search(
        root,
        [name](NqOBJ *o) {
            const char *own = NULL;
            NqGetAttrs(o, NqRA_Name, &own, NqTAG_END);
            // Unnamed objects do not match; the comparison is exact, case included.
            return own && strcmp(own, name) == 0;
        },
        &found);
    return found;
}

NqOBJ *QrxCurrentLayer(void)
{
    NqOBJ *root = DEFAULT_App ? (NqOBJ *)NqAppGetRoot(DEFAULT_App) : NULL;
    return object_attr(object_attr(root, NqNORDA_LayerList), NqLAYLA_CurrentLayer);
}

NqOBJ *QrxCurrentPrimLayer(void) { return object_attr(QrxCurrentLayer(), NqLAYA_Prims); }

NqOBJ *QrxCurrentAnimator(void) { return object_attr(QrxCurrentLayer(), NqLAYA_Animator); }

NqOBJ *QrxCurrentRoot(void) { return object_attr(QrxCurrentPrimLayer(), NqPLAYA_Root); }

NqOBJ *QrxMakeLine(const double p1[3], const double p2[3], NqOBJ *level)
{
    if (!p1 || !p2 || !NqClassFind(NqCLID_NURBS)) return NULL;
    NqVECTOR a = {p1[0], p1[1], p1[2]}, b = {p2[0], p2[1], p2[2]};
    // The points are converted because the curve will live in the level's own space.
    if (level) {
        NqSendMsgA3(level, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &a);
        NqSendMsgA3(level, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &b);
    }
    // Order 2 with two points of weight 1 gives a straight segment.
    const NqVECTOR4 points[2] = {{a.r, a.s, a.t, 1.0}, {b.r, b.s, b.t, 1.0}};
    NqOBJ *curve = (NqOBJ *)NqObjectCreate(NqCLID_NURBS, NqNUA_Order, NqIntToWord(2), NqNUA_Count, NqIntToWord(2),
                                           NqNUA_Points, points, NqTAG_END);
    if (!curve) return NULL;
    NqSetAttrs(curve, NqNUA_Parametrization, NqIntToWord(0), NqTAG_END);
    if (level) {
        NqSendMsgA3(level, NqLEVM_ADDTAIL, NULL, NULL, curve);
        return curve;
    }
    NqOBJ *layer = QrxCurrentLayer();
    if (layer) NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    // Without a primitive layer the curve is inserted nowhere and goes to the caller as it is.
    if (NqOBJ *prims = QrxCurrentPrimLayer()) NqSendMsgA3(prims, NqPLAYM_RAWINSERT, NULL, NULL, curve);
    NqSendMsgA3(curve, NqPRIMM_NORMALIZESPACE, NULL, NULL, NULL);
    if (layer) NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    return curve;
}

NqOBJ *QrxLoad3DObject(const char *dir, const char *name)
{
    if (!name || !*name) return NULL;
    char path[NqAPP_FILENAME_SIZE] = {0};
    NqAppConfigFileName(DEFAULT_App, path, (char *)dir, (char *)name);
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqTAG_END);
    if (!list) {
        report(__LINE__, "Could not read object %s", path);
        return NULL;
    }
    // The unref at the end gives this reference back, on the failure paths as well.
    NqSendMsgA(list, NqRM_REF, NULL);
    NqOBJ *root = NULL;
    NqOBJ *layer = (NqOBJ *)NqSendMsgA(list, NqOLAYM_NEWOBJECT, NULL);
    NqOBJ *filer = object_attr(list, NqLAYLA_Filer);
    if (layer) NqSetAttrs(list, NqLAYLA_CurrentLayer, layer, NqTAG_END);
    NqOBJ *prims = object_attr(layer, NqLAYA_Prims);
    if (!layer || !filer ||
        !NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path, NqFIRA_Replace, NqIntToWord(1), NqTAG_END)) {
        report(__LINE__, "Could not read object %s", path);
    } else if (!prims) {
        report(__LINE__, "Could not get mprims");
    } else if (!(root = object_attr(prims, NqPLAYA_Root))) {
        report(__LINE__, "Could not get mroot");
    } else {
        // The reference must come before the removal and the list's release, so that the root
        // outlives both; it passes to the caller.
        NqSendMsgA(root, NqRM_REF, NULL);
        NqSendMsgA3(prims, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
        NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, root);
        NqSendMsgA3(prims, NqOLAYM_RELEASE, NULL, NULL, NULL);
    }
    NqSendMsgA(list, NqRM_UNREF, NULL);
    return root;
}
