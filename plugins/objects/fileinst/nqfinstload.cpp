// Loading scene files into file instances: the chosen sections of a file into a private,
// stripped scene, the loaded materials and effects renamed so that they cannot clash with the
// scene's own, the geometry placed into the box and brought to the object's time.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>

#include "core/nqmatrix.h"
#include "nqcode/nqfiler.h"
#include "nqlayer/nqclipboard.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqfinstprivate.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"

using namespace nqfinst;

namespace {

// The files being loaded and used on this thread, outermost first.
thread_local std::multiset<std::string> in_progress;
// Counts the guards that were let in on this thread. LoadGuard changes it together with
// in_progress, so neither may be altered alone.
thread_local int nesting = 0;

// Resolving links and relative parts gives a file reached under two names a single key. A name
// that cannot be resolved stands for itself, and NULL becomes the empty string.
std::string canonical(const char *name)
{
    char buffer[PATH_MAX];
    if (name && realpath(name, buffer)) return buffer;
    return name ? name : "";
}

NqINT section_bit(NqOBJ *filer, NqINT id)
{
    return (NqINT)NqWordToInt(NqSendMsgA3(filer, NqFIRM_FETCHSECTIONBIT, NULL, NULL, NqIntToWord(id)));
}

NqINT section(NqOBJ *filer, NqINT id)
{
    const NqINT bit = section_bit(filer, id);
    // A bit outside 0 to 30 yields an empty mask, so the section is simply not asked for; bit 5
    // gives 32.
    return bit >= 0 && bit < 31 ? 1 << bit : 0;
}

NqOBJ *root_of(NqOBJ *prims)
{
    NqOBJ *root = NULL;
    if (prims && NqObjectIsOfKind(prims, NqCLID_PRIMLAYER)) NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    return root;
}

// The loaded geometry meets the scene's paste hooks (unique names, plug-in data) without being
// inserted into the scene: its root goes through a clipboard of its own.
void run_paste_handlers(NqOBJ *obj, NqOBJ *prims)
{
    NqOBJ *top = obj, *parent = NULL;
    // The comma expression makes the fetched parent the loop condition. Clearing parent before
    // each further query ends the climb even if a query leaves the variable unset. The topmost
    // object is the one asked for its scene layer.
    while (NqGetAttrs(top, NqPRIMA_Parent, &parent, NqTAG_END), parent) {
        top = parent;
        parent = NULL;
    }
    NqOBJ *scene_layer = NULL;
    NqGetAttrs(top, NqPRIMA_ObjectLayer, &scene_layer, NqTAG_END);
    NqOBJ *root = root_of(prims);
    if (!scene_layer || !root || !NqClassFind(NqCLID_CLIPBOARD)) return;
    NqOBJ *clip = (NqOBJ *)NqObjectCreate(NqCLID_CLIPBOARD, NqTAG_END);
    if (!clip) return;
    NqSendMsgA(clip, NqRM_REF, NULL);
    NqSendMsgA(prims, NqMM_BEGINATOMARYCHANGE, NULL);
    // Between the removals and insertions below neither the layer nor the clipboard holds the
    // root; this reference keeps it alive until it is back in prims.
    NqSendMsgA(root, NqRM_REF, NULL);
    NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, root);
    NqSendMsgA3(clip, NqCLPBM_INSERT, NULL, NULL, root);
    NqSendMsgA3(scene_layer, NqOLAYM_DOPASTEHANDLERS, NULL, NULL, clip);
    // The root must leave the clipboard and return to its own layer before the clipboard is
    // released, because the caller goes on using prims with its root in place.
    NqSendMsgA3(clip, NqCLPBM_REMOVE, NULL, NULL, root);
    NqSendMsgA3(prims, NqOLAYM_INSERT, NULL, NULL, root);
    NqSendMsgA(prims, NqMM_ENDATOMARYCHANGE, NULL);
    NqSendMsgA(clip, NqRM_UNREF, NULL);
    NqSendMsgA(root, NqRM_UNREF, NULL);
}

struct RenameRecord {
    NqINT key;
    int loaded;
    NqOBJ *current_layer;
};

// Appends the record's key to the object's name, so "red" with key 6513249 becomes "red6513249".
// An object without a name gets the key alone.
int rename_object(NqOBJ *o, void *data)
{
    RenameRecord *r = (RenameRecord *)data;
    char *old = NULL;
    NqGetAttrs(o, NqRA_Name, &old, NqTAG_END);
    char name[256];
    // At most 235 characters of the old name, 11 for the number with its sign and the terminator
    // make 247, so the key is never cut off by the 256-byte buffer.
    snprintf(name, sizeof name, "%.235s%d", old ? old : "", (int)r->key);
    // References are renamed while the object still carries its old name, so this has to come
    // before the name is set. Once the instance is marked loaded the step is skipped.
    if (!r->loaded && r->current_layer) NqSendMsgA3(r->current_layer, NqLAYM_RENAMEREFERENCES, name, NULL, o);
    NqSetAttrs(o, NqRA_Name, name, NqTAG_END);
    return 1;
}

int enable_one(NqOBJ *o, void *)
{
    NqSetAttrs(o, NqTTA_Enabled, NqIntToWord(1), NqTAG_END);
    return 1;
}

// Returns 0 at the first time-based object, as one is enough to decide, and 1 to go on with the
// enumeration.
int find_time_based(NqOBJ *o, void *data)
{
    if (!NqSendMsgA(o, NqTTM_ISTIMEBASED, NULL)) return 1;
    *(bool *)data = true;
    return 0;
}

void enum_tree(NqOBJ *root, NqPRIMENUMHOOK hook, void *data)
{
    NqSendMsg(root, NqPRIMM_ENUM, NqRA_Hook, (void *)hook, NqRA_HookData, data, NqTAG_END);
}

} // namespace

namespace nqfinst {

// Refuses a file already in progress on this thread, which stops a scene that includes itself,
// directly or through another file (A loads B, B loads A). Too deep a chain of different files is
// refused as well. A refused guard leaves both records untouched.
LoadGuard::LoadGuard(const char *name) : key_(canonical(name))
{
    if (nesting >= NqFINST_MAX_NESTING || in_progress.count(key_)) return;
    in_progress.insert(key_);
    nesting++;
    ok_ = true;
}

// Only a guard that was let in undoes its entry; otherwise a refused inner guard would strike out
// the entry of the outer load of the same file.
LoadGuard::~LoadGuard()
{
    if (!ok_) return;
    in_progress.erase(in_progress.find(key_));
    nesting--;
}

// Loads the geometry alone, through the current loader, and throws it away again. A primitive
// layer counts as readable only if its root has at least one sub-object, so an empty scene is
// reported as unreadable.
bool contents_readable(NqOBJ *obj)
{
    Data *d = data_of(obj);
    if (!d || !d->filename || !*d->filename || !d->currentname[0]) return false;
    NqOBJ *prims = NULL;
    NqOBJ *list = loader()(obj, 1, d->currentname, 0, &prims, NULL, NULL, 0);
    bool readable = false;
    if (prims && NqObjectIsOfKind(prims, NqCLID_PRIMLAYER)) {
        NqINT count = 0;
        if (NqOBJ *root = root_of(prims)) NqGetAttrs(root, NqLEVA_SubCount, &count, NqTAG_END);
        readable = count > 0;
    } else {
        readable = prims && NqObjectIsOfKind(prims, NqCLID_PRIMITIVE); // a loader's own contents
    }
    if (prims) NqSendMsgA(prims, NqRM_UNREF, NULL);
    if (list) NqSendMsgA(list, NqRM_UNREF, NULL);
    return readable;
}

} // namespace nqfinst

extern "C" {

// In readflags 1 asks for geometry, 2 for materials and 4 for effects. The returned list is
// referenced for the caller, and geometry, materials and effects handed out carry references of
// their own, so each is released separately and can outlive the list.
NqOBJ *nqloadlayers(NqOBJ *obj, int readflags, const char *filename, int fullgeom, NqOBJ **prims, NqOBJ **materials,
                    NqOBJ **effects, int dopastehandlers)
{
    if (prims) *prims = NULL;
    if (materials) *materials = NULL;
    if (effects) *effects = NULL;
    if (!filename || !*filename || !NqClassFind(NqCLID_LAYERLIST)) return NULL;
    NqOBJ *list = (NqOBJ *)NqObjectCreate(NqCLID_LAYERLIST, NqLAYLA_Stripped, NqIntToWord(NqSTRIPPEDLAYER), NqTAG_END);
    if (!list) return NULL;
    NqSendMsgA(list, NqRM_REF, NULL);
    NqOBJ *layer = (NqOBJ *)NqSendMsgA(list, NqOLAYM_NEWOBJECT, NULL);
    if (layer) NqSetAttrs(layer, NqLAYA_UndoDepth, NqIntToWord(0), NqTAG_END);
    NqOBJ *filer = NULL;
    NqGetAttrs(list, NqLAYLA_Filer, &filer, NqTAG_END);
    NqINT sections = 0;
    if (filer && (readflags & 2)) sections = section(filer, NqIFF_SECTION_MATERIALS);
    if (readflags & 1) {
        // With fullgeom the object's existing first sub-object serves as the geometry, and the
        // file's object section is read only when there is none.
        if (fullgeom && prims && obj) *prims = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
        if (filer && (!prims || !*prims)) sections |= section(filer, NqIFF_SECTION_OBJECTS);
    }
    if (filer && (readflags & 4)) sections |= section(filer, NqIFF_SECTION_EFFECTS);
    if (filer)
        NqSendMsg(filer, NqFIRM_LOAD, NqFIRA_FileName, filename, NqFIRA_Sections, NqIntToWord(sections), NqFIRA_Replace,
                  NqIntToWord(1), NqTAG_END);
    if (!layer) return list;
    NqOBJ *lprims = NULL, *lmaterials = NULL, *leffects = NULL;
    NqGetAttrs(layer, NqLAYA_Prims, &lprims, NqLAYA_Materials, &lmaterials, NqLAYA_PostParticleEffects, &leffects,
               NqTAG_END);
    if ((readflags & 1) && prims) {
        // Paste handlers are meant for geometry that has just come from the file; a sub-object the
        // instance already had does not go through them again.
        const bool fresh = !*prims;
        if (fresh) *prims = lprims;
        if (*prims) NqSendMsgA(*prims, NqRM_REF, NULL);
        if (dopastehandlers && fresh && lprims && obj) run_paste_handlers(obj, lprims);
    }
    if ((readflags & 2) && materials && lmaterials) {
        *materials = lmaterials;
        NqSendMsgA(lmaterials, NqRM_REF, NULL);
    }
    if ((readflags & 4) && effects && leffects) {
        *effects = leffects;
        NqSendMsgA(leffects, NqRM_REF, NULL);
    }
    return list;
}

// Loads the current file, places its geometry, renames materials and effects and finally applies
// the object's time. The references in the three outputs pass to the caller, while the returned
// root gets none here. NULL comes back without a file name, geometry or a successful
// transformation.
NqOBJ *NqGetLayers(NqCLASS *, NqOBJ *obj, NqINT f, NqOBJ **prims, NqOBJ **materials, NqOBJ **effects)
{
    *prims = *materials = *effects = NULL;
    Data *d = data_of(obj);
    if (!d || !d->filename || !*d->filename) return NULL;
    NqOBJ *list = loader()(obj, f & 7, d->currentname, (f & F_FULLGEOMETRY) != 0, prims, materials, effects, 0);
    NqOBJ *root = NULL;
    if (*prims) {
        // The key comes from the file name as set, not from the current frame's name, so all
        // frames of a sequence give their materials the same suffix.
        RenameRecord record = {NqFinstNameKey(d->filename), d->loaded, NULL};
        if (list) NqGetAttrs(list, NqLAYLA_CurrentLayer, &record.current_layer, NqTAG_END);
        root = transform_to_current(obj, *prims);
        if (root) {
            NqOBJ *kept = NULL, *scene_prims = NULL;
            if ((f & F_FULLGEOMETRY) && record.current_layer)
                NqGetAttrs(record.current_layer, NqLAYA_Prims, &scene_prims, NqTAG_END);
            // The renaming of references is sent to the private layer, so the instance's existing
            // geometry is moved into that layer while the materials and effects are renamed. The
            // extra reference carries it through both moves.
            if (scene_prims) {
                kept = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
                if (kept) {
                    NqSendMsgA(kept, NqRM_REF, NULL);
                    NqSendMsgA3(obj, NqLEVM_REMOVE, NULL, NULL, kept);
                    NqSendMsgA3(scene_prims, NqPLAYM_RAWINSERT, NULL, NULL, kept);
                }
            }
            if (*materials)
                NqSendMsg(*materials, NqOLAYM_ENUMOBJECTS, NqRA_Hook, (void *)rename_object, NqRA_HookData, &record,
                          NqTAG_END);
            if (*effects)
                NqSendMsg(*effects, NqOLAYM_ENUMOBJECTS, NqRA_Hook, (void *)rename_object, NqRA_HookData, &record,
                          NqTAG_END);
            // With the kept geometry's references now on the new names, later calls see this mark
            // and rename only the loaded objects.
            if (*materials && (f & F_FULLGEOMETRY)) d = data_of(obj), d ? (void)(d->loaded = 1) : (void)0;
            if (kept) {
                NqSendMsgA3(scene_prims, NqOLAYM_REMOVE, NULL, NULL, kept);
                NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, kept);
                enum_tree(kept, enable_one, NULL);
                NqSendMsgA(kept, NqRM_UNREF, NULL);
            }
            bool timed = false;
            enum_tree(root, find_time_based, &timed);
            // Geometry without time-based objects skips this work. Otherwise the time is set first
            // and the constraints are run afterwards with the same value.
            if (timed) {
                NqFLOAT t = 0;
                NqGetAttrs(obj, NqTTA_Time, &t, NqTAG_END);
                if (NqObjectIsOfKind(*prims, NqCLID_PRIMLAYER)) {
                    NqSendMsgA(*prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
                    NqSendMsg(*prims, NqPLAYM_PERFORMONROOT, NqOLAYA_PMethod, NqIntToWord(NqTTM_TIME), NqOLAYA_PMsg, &t,
                              NqTAG_END);
                    NqSendMsg(*prims, NqPLAYM_PERFORMONROOT, NqOLAYA_PMethod, NqIntToWord(NqPRIMM_CONSTRAINTS),
                              NqOLAYA_PMsg, &t, NqTAG_END);
                    NqSendMsgA(*prims, NqOLAYM_RELEASE, NULL);
                } else {
                    // Contents supplied by a loader may be a plain primitive, which has no layer
                    // to lock or root to address, so it gets both messages directly.
                    NqSendMsgA3(*prims, NqTTM_TIME, NULL, NULL, &t);
                    NqSendMsgA3(*prims, NqPRIMM_CONSTRAINTS, NULL, NULL, &t);
                }
            }
        }
    }
    // The outputs survive this release through the references taken for them during loading.
    if (list) NqSendMsgA(list, NqRM_UNREF, NULL);
    return root;
}

} // extern "C"
