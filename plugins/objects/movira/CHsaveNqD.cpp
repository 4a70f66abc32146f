// Loading a model file as a free root level, and saving an object as a "3DS" file. Both go
// through a scene of their own (a layer of a private layer list, or a new layer of the
// application's list), so the scene the user works on is not touched.
#include "plugins/objects/movira/CHsaveNqD.h"

#include <string.h>

#include "nqcode/nqfiler.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
#include "oops/nqiff.h"
#include "oops/nqlists.h"
#include "oops/nqtags.h"
#include "plugins/objects/movira/CHglobalNqD.h"

using chrono::GLOBAL_VarsNqD;

namespace {

// Where each step of a load reports its failure.
struct LoadLines {
    int read, prims, root;
};
constexpr LoadLines kLoadLines = {1635, 1641, 1651}, kSafeLoadLines = {1725, 1731, 1739};

NqOBJ *object_attr(NqOBJ *obj, NqINT tag)
{
    NqOBJ *value = NULL;
    if (obj) NqGetAttrs(obj, tag, &value, NqTAG_END);
    return value;
}

// A private scene, as the loaders and the saver use it: a stripped layer list with one layer.
// The list goes with the last reference on it.
struct PrivateList {
    NqOBJ *list = NULL;
    PrivateList()
    {
        list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_Stripped, NqIntToWord(~0), NqTAG_END);
        if (list) NqSendMsgA(list, NqRM_REF, NULL);
    }
    ~PrivateList()
    {
        if (list) NqSendMsgA(list, NqRM_UNREF, NULL);
    }
    PrivateList(const PrivateList &) = delete;
    PrivateList &operator=(const PrivateList &) = delete;
};

// The exclusive lock of an object layer for the lifetime of the record.
struct Locked {
    NqOBJ *layer;
    explicit Locked(NqOBJ *l) : layer(l) { NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL); }
    ~Locked() { NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;
};

// The full name of `name` in `dir`, into `path` (CH_LOAD_PATHMAX + 1 bytes); false (reported)
// for a name that is missing or that does not fit.
bool full_name(const char *dir, const char *name, char *path)
{
    if (!name || !*name) NqFAIL(false, "NqLoad3DObject: no file name");
    char built[NqAPP_FILENAME_SIZE];
    NqAppConfigFileName(GLOBAL_VarsNqD ? GLOBAL_VarsNqD->application : NULL, built, (char *)dir, (char *)name);
    const size_t n = strlen(built);
    if (n == 0 || n > CH_LOAD_PATHMAX)
        NqFAIL(false, "NqLoad3DObject: the file name of %s is longer than %d characters", name, (int)CH_LOAD_PATHMAX);
    memcpy(path, built, n + 1);
    return true;
}

void report_at(int line, const char *text, const char *arg = NULL)
{
    NqErrPos("CHRutils", line);
    if (arg)
        Nq_Error(text, arg);
    else
        Nq_Error("%s", text);
}

// Loads `path` with the filer of `list` into `layer`'s scene (replacing what it held) and takes
// the scene's root level out of the layer; the root with one reference, or NULL (reported).
NqOBJ *load_root(NqOBJ *list, NqOBJ *layer, const char *path, const LoadLines &lines)
{
    NqOBJ *prims = object_attr(layer, NqLAYA_Prims);
    if (!prims) {
        report_at(lines.prims, "Could not get mprims");
        return NULL;
    }
    Locked lock(prims);
    NqOBJ *filer = object_attr(list, NqLAYLA_Filer);
    // The objects' section: the load reads the geometry and nothing the private scene cannot keep.
    const long bit = filer ? NqWordToInt(NqSendMsgA3(filer, NqFIRM_FETCHSECTIONBIT, NULL, NULL,
                                                     NqIntToWord((NqINT)NqIFF_SECTION_ROOTOBJECTS)))
                           : -1;
    const NqINT sections = bit >= 0 && bit < 31 ? (NqINT)1 << bit : ~(NqINT)0;
    if (!filer || !NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, path, NqFIRA_Sections, NqIntToWord(sections),
                             NqFIRA_Replace, NqIntToWord(1), NqTAG_END)) {
        // Nothing was read: an empty root would pass for a model that has no parts.
        report_at(lines.read, "Could not read object %s", path);
        return NULL;
    }
    NqOBJ *root = object_attr(prims, NqPLAYA_Root);
    if (!root) {
        report_at(lines.root, "Could not get mroot");
        return NULL;
    }
    NqSendMsgA(root, NqRM_REF, NULL);
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, root);
    return root;
}

// The position of the last saver named "3DS" in the filer's list of savers, -1 when none.
long saver_position()
{
    if (!NqClassFind(NqCLID_FILER)) return -1;
    NqLIST *names = NULL;
    NqTAG tags[2] = {{NqFIRA_SaverNames, &names}, {NqTAG_END, NULL}};
    NqSendClassMsgA3(NqCLID_FILER, NqRM_GETCLATTR, NULL, NULL, tags);
    if (!names) return -1;
    long at = 0, found = -1;
    for (NqNODE *n = names->head; n && n->next; n = n->next, at++)
        if (n->name && strcmp(n->name, "3DS") == 0) found = at;
    return found;
}

} // namespace

NqOBJ *NqLoad3DObject(const char *dir, const char *name)
{
    char path[CH_LOAD_PATHMAX + 1];
    if (!full_name(dir, name, path)) return NULL;
    PrivateList scene;
    if (!scene.list) return NULL;
    NqOBJ *layer = (NqOBJ *)NqSendMsgA(scene.list, NqOLAYM_NEWOBJECT, NULL);
    if (!layer) return NULL;
    NqSetAttrs(scene.list, NqLAYLA_CurrentLayer, layer, NqTAG_END);
    return load_root(scene.list, layer, path, kLoadLines);
}

NqOBJ *NqLoad3DObjectSafe(const char *dir, const char *name)
{
    char path[CH_LOAD_PATHMAX + 1];
    if (!full_name(dir, name, path)) return NULL;
    NqAPP *app = GLOBAL_VarsNqD ? GLOBAL_VarsNqD->application : NULL;
    NqOBJ *list = object_attr(app ? (NqOBJ *)NqAppGetRoot(app) : NULL, NqNORDA_LayerList);
    if (!list) NqFAIL(NULL, "NqLoad3DObjectSafe: the application has no layer list to load %s", path);
    NqOBJ *saved = object_attr(list, NqLAYLA_CurrentLayer);
    NqOBJ *layer = (NqOBJ *)NqSendMsgA(list, NqOLAYM_NEWOBJECT, NULL);
    if (!layer) {
        NqSetAttrs(list, NqLAYLA_CurrentLayer, saved, NqTAG_END);
        NqFAIL(NULL, "NqLoad3DObjectSafe: no layer to load %s into", path);
    }
    NqSetAttrs(list, NqLAYLA_CurrentLayer, layer, NqTAG_END);
    NqOBJ *root = load_root(list, layer, path, kSafeLoadLines);
    // The new layer goes (with its empty scene), the user's layer is current again.
    NqSetAttrs(list, NqLAYLA_CurrentLayer, saved, NqTAG_END);
    NqSendMsgA3(list, NqLAYLM_REMOVELAYER, NULL, NULL, layer);
    return root;
}

int ChSaveAs3DS(NqOBJ *obj, const char *filename)
{
    if (!obj || !filename || !*filename) NqFAIL(0, "ChSaveAs3DS: no object or no file name");
    if (strlen(filename) > CH_SAVE_PATHMAX) NqFAIL(0, "ChSaveAs3DS: the file name is too long: %.40s...", filename);
    const long format = saver_position();
    // Without the saver the filer would write its own scene format under the name given.
    if (format <= 0) NqFAIL(0, "ChSaveAs3DS: no \"3DS\" saver is registered, %s not saved", filename);
    PrivateList scene;
    NqOBJ *layer = scene.list ? (NqOBJ *)NqSendMsgA(scene.list, NqOLAYM_NEWOBJECT, NULL) : NULL;
    NqOBJ *root = object_attr(object_attr(layer, NqLAYA_Prims), NqPLAYA_Root);
    if (!root) NqFAIL(0, "ChSaveAs3DS: no scene to save %s from", filename);
    // Without its copy the file would hold nothing and still pass for the object.
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(obj, NqRM_COPY, NULL);
    if (!copy) NqFAIL(0, "ChSaveAs3DS: the object cannot be copied, %s not saved", filename);
    NqSendMsgA3(root, NqLEVM_ADDTAIL, NULL, NULL, copy);
    NqOBJ *filer = object_attr(scene.list, NqLAYLA_Filer);
    if (!filer) NqFAIL(0, "ChSaveAs3DS: no filer to save %s", filename);
    const long bit = NqWordToInt(
        NqSendMsgA3(filer, NqFIRM_FETCHSECTIONBIT, NULL, NULL, NqIntToWord((NqINT)NqIFF_SECTION_ROOTOBJECTS)));
    const NqINT sections = bit >= 0 && bit < 31 ? (NqINT)1 << bit : 1;
    if (!NqSendMsg(filer, NqFIRM_SAVEAS, NqFIRA_FileName, filename, NqFIRA_Sections, NqIntToWord(sections),
                   NqFIRA_Format, NqIntToWord((NqINT)format), NqTAG_END))
        NqFAIL(0, "ChSaveAs3DS: %s could not be saved", filename);
    return 1;
}
