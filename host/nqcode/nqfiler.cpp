// The host's filer (class 98): scene files written through the kernel's IFF class and object
// records, into a temporary file that replaces the target only when it is complete. A saved
// scene starts with its thumbnail: the wireframe picture of what is in it.
#include "nqcode/nqfiler.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "nqcode/nqcodestandin.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqthumbnail.h"
#include "nqlayer/nqlayerlist.h"
#include "nqlayer/nqlayerstandin.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqobjstandin.h"
#include "nqraytr/nqraytrstandin.h"
#include "nqwire/nqscenepicture.h"
#include "nqwire/nqwire.h"
#include "oops/nqattrpass.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

namespace {

struct MeshWalk;

struct FilerData {
    MeshWalk *walk; // the save walk of a format while it runs
    NqOBJ *scene;
    NqOBJ *prims;     // the primitive layer whose scene root the scene level becomes on a load
    NqOBJ *materials; // the scene's material layer: saved and loaded as the section "NMAT"
    NqOBJ *effects;   // the scene's effects layer: saved and loaded as the section "NEPF"
};

NqCLASSREG filer_reg;

FilerData *filer_data(NqCLASS *cl, NqOBJ *obj) { return (FilerData *)NqCL_IADDR(cl, obj); }

constexpr NqINT kAllSections = ~0;
constexpr NqINT kObjectsBit = 1 << 0;
constexpr NqINT kMaterialsBit = 1 << 1;
constexpr NqINT kEffectsBit = 1 << 2;

// The records the filer writes for an older version of a class (the stand-in's test hook).
struct OlderVersion {
    int version;
    NqHOSTOLDFIELDS fields;
    void *data;
};
std::mutex older_lock;
std::map<NqCLID, OlderVersion> older_versions;

bool older_version_of(NqCLID clid, OlderVersion *out)
{
    std::lock_guard<std::mutex> hold(older_lock);
    auto it = older_versions.find(clid);
    if (it == older_versions.end()) return false;
    *out = it->second;
    return true;
}

bool is_saved(NqOBJ *obj)
{
    NqINT not_saved = 0;
    if (NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) NqGetAttrs(obj, NqPRIMA_NotSaved, &not_saved, NqTAG_END);
    return !not_saved;
}

// The scene's top-level objects that are saved, in order.
std::vector<NqOBJ *> saved_objects(NqOBJ *scene)
{
    std::vector<NqOBJ *> found;
    for (intptr_t i = 0;; i++) {
        NqOBJ *o = (NqOBJ *)NqSendMsgA3(scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!o) break;
        if (is_saved(o)) found.push_back(o);
    }
    return found;
}

// The objects selected in `prims` that are saved, in selection order; one that lies under
// another selected object is saved with it, not again.
std::vector<NqOBJ *> selected_objects(NqOBJ *prims)
{
    NqOBJ *list = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    std::vector<NqOBJ *> selected;
    for (int i = 0; i < NqSelectListCount(list); i++)
        if (NqOBJ *o = NqSelectListGet(list, i)) selected.push_back(o);
    auto selected_above = [&](NqOBJ *o) {
        NqOBJ *up = NULL;
        NqGetAttrs(o, NqPRIMA_Parent, &up, NqTAG_END);
        for (int depth = 0; up && depth < 1000; depth++) {
            for (NqOBJ *s : selected)
                if (s == up) return true;
            NqOBJ *next = NULL;
            NqGetAttrs(up, NqPRIMA_Parent, &next, NqTAG_END);
            up = next;
        }
        return false;
    };
    std::vector<NqOBJ *> found;
    for (NqOBJ *o : selected)
        if (is_saved(o) && !selected_above(o)) found.push_back(o);
    return found;
}

bool write_record(NqOBJ *obj, NqOBJ *file)
{
    NqTAG tags[] = {{NqRA_FileObject, file}, {NqTAG_END, NULL}};
    const NqCLID clid = ((NqOBJECT *)obj)->clid;
    OlderVersion old;
    NqCLASS *cl = NqClassFind(clid);
    if (!cl || !older_version_of(clid, &old)) return NqWordToInt(NqObjectSaveA(obj, tags)) != 0;
    const NqINT current = cl->version;
    cl->version = old.version; // the header names the older version
    bool ok = old.fields ? NqWordToInt(NqRootWriteRecord(cl, obj, tags)) && old.fields(obj, file, old.data)
                         : NqWordToInt(NqObjectSaveA(obj, tags)) != 0;
    cl->version = current;
    return ok;
}

// The thumbnail chunk: a value of 1, then the thumbnail record of the scene's picture. A host
// without the wireframe draw context or the thumbnail writes none.
bool write_thumbnail(NqOBJ *iff, NqOBJ *scene)
{
    if (!NqClassFind(NqCLID_WIREFRAMEDRAWCONTEXT) || !NqClassFind(NqCLID_RAWIMAGE) || !NqClassFind(NqCLID_THUMBNAIL))
        return true;
    NqOBJ *image = NqHostScenePicture(scene);
    if (!image) return false;
    NqOBJ *thumbnail = (NqOBJ *)NqObjectCreate(NqCLID_THUMBNAIL, NqTHNA_Image, image, NqTAG_END); // takes the image
    if (!thumbnail) {
        NqObjectDelete(image);
        NqFAIL(false, "nqfiler: the scene's thumbnail cannot be made");
    }
    const bool ok = NqSendMsgA3(iff, NqIFFM_BEGINWRITE, NULL, NULL, NqIntToWord(NqIFF_THUMBNAIL)) &&
                    NqSendMsgA3(iff, NqFM_WRITELONG, NULL, NULL, NqIntToWord(1)) &&
                    NqObjectSave(thumbnail, NqRA_FileObject, iff, NqTAG_END) &&
                    NqSendMsgA3(iff, NqIFFM_ENDWRITE, NULL, NULL, NULL);
    NqObjectDelete(thumbnail);
    return ok;
}

// One section: its chunk with a 32-bit count, then one record per object.
bool write_section(NqOBJ *iff, NqINT id, const std::vector<NqOBJ *> &objects)
{
    if (!NqSendMsgA3(iff, NqIFFM_BEGINWRITE, NULL, NULL, NqIntToWord(id)) ||
        !NqSendMsgA3(iff, NqFM_WRITELONG, NULL, NULL, NqIntToWord((intptr_t)objects.size())))
        return false;
    for (NqOBJ *o : objects)
        if (!write_record(o, iff)) return false;
    return NqSendMsgA3(iff, NqIFFM_ENDWRITE, NULL, NULL, NULL) != NULL;
}

bool is_object_layer(NqOBJ *layer) { return layer && NqObjectIsOfKind(layer, NqCLID_OBJECTLAYER); }

// The top objects of a material or effects layer, in order (none without a layer).
std::vector<NqOBJ *> layer_objects(NqOBJ *layer)
{
    std::vector<NqOBJ *> found;
    if (!is_object_layer(layer)) return found;
    for (int i = 0; i < NqObjectLayerCount(layer); i++)
        if (NqOBJ *o = NqObjectLayerGet(layer, i)) found.push_back(o);
    return found;
}

// The numbers by which the records of a save name each other (nqobjstandin.h), while it runs.
struct SaveLinks {
    explicit SaveLinks(const std::vector<NqOBJ *> &objects)
    {
        NqHostLinksBeginSave(objects.data(), (int)objects.size());
    }
    ~SaveLinks() { NqHostLinksEndSave(); }
    SaveLinks(const SaveLinks &) = delete;
    SaveLinks &operator=(const SaveLinks &) = delete;
};

// The objects' section, then (for a whole scene) the materials' and the effects' sections of
// the layers the filer names.
bool write_scene(NqOBJ *iff, FilerData *fd, NqINT sections, const std::vector<NqOBJ *> &objects, bool layers)
{
    if (fd->scene && !write_thumbnail(iff, fd->scene)) return false;
    if (sections & kObjectsBit) {
        SaveLinks links(objects);
        if (!write_section(iff, NqIFF_SECTION_OBJECTS, objects)) return false;
    }
    if (!layers) return true;
    if ((sections & kMaterialsBit) && is_object_layer(fd->materials) &&
        !write_section(iff, NqIFF_SECTION_MATERIALS, layer_objects(fd->materials)))
        return false;
    if ((sections & kEffectsBit) && is_object_layer(fd->effects) &&
        !write_section(iff, NqIFF_SECTION_EFFECTS, layer_objects(fd->effects)))
        return false;
    return true;
}

// ---- formats of plug-ins ----

struct Format {
    char name[NqFIR_FORMATNAMESIZE];
    NqCLID clid;
};
std::mutex formats_lock;
std::vector<Format> savers, loaders;
// NqFIRA_SaverNames: the scene file first, then the savers in registration order; the nodes
// are rebuilt on each registration.
NqLIST saver_list;
std::vector<NqNODE> saver_nodes;
const char kNativeFormat[] = "Nordquil 3D";

void rebuild_saver_list()
{
    saver_nodes.assign(savers.size() + 1, NqNODE{});
    NqNewList(&saver_list);
    for (size_t i = 0; i < saver_nodes.size(); i++) {
        saver_nodes[i].name = (char *)(i ? savers[i - 1].name : kNativeFormat);
        NqAddTail(&saver_list, &saver_nodes[i]);
    }
}

NqLIST *saver_names()
{
    std::lock_guard<std::mutex> hold(formats_lock);
    if (saver_nodes.empty()) rebuild_saver_list();
    return &saver_list;
}

bool class_is_of(NqCLASS *cl, NqCLID clid)
{
    for (; cl; cl = cl->super)
        if (((NqOBJECT *)cl)->clid == clid) return true;
    return false;
}

void *register_format(std::vector<Format> &table, const char *name, NqCLID clid, bool saver)
{
    NqCLASS *cl = NqClassFind(clid);
    if (!cl || !class_is_of(cl, NqCLID_IMPORTEXPORT))
        NqFAIL(NULL, "nqfiler: class %u is no import/export class", (unsigned)clid);
    if (!name || !*name || strlen(name) >= NqFIR_FORMATNAMESIZE) NqFAIL(NULL, "nqfiler: a format name is refused");
    std::lock_guard<std::mutex> hold(formats_lock);
    Format *found = nullptr;
    for (Format &f : table)
        if (!strcmp(f.name, name)) found = &f;
    if (!found) {
        if (table.size() >= NqFIR_MAXFORMATS) NqFAIL(NULL, "nqfiler: no room for the format %s", name);
        table.push_back(Format{});
        found = &table.back();
        NqStrCpy(found->name, name, sizeof found->name);
    }
    found->clid = clid;
    if (saver) rebuild_saver_list();
    return NqIntToWord(1);
}

bool ends_with(const char *s, const char *tail)
{
    const size_t n = strlen(s), m = strlen(tail);
    return m && n >= m && !strcmp(s + n - m, tail);
}

// The class of the saver a save uses: the one at the position NqFIRA_Format gives in the list of
// saver names (0 the scene file), else the one whose extension ends the file name; 0 for the
// scene file. A position no saver has is reported (answer -1).
long saver_for(NqTAG *tags, const char *file)
{
    std::lock_guard<std::mutex> hold(formats_lock);
    if (NqTagFind(NqFIRA_Format, tags)) {
        const long at = NqWordToInt(NqTagVal(tags, NqFIRA_Format, NULL));
        if (at == 0) return 0;
        if (at < 0 || at > (long)savers.size()) NqFAIL(-1, "nqfiler: there is no saver %ld", at);
        return (long)savers[(size_t)at - 1].clid;
    }
    for (const Format &f : savers) {
        const char *ext = (const char *)NqSendClassMsgA3(f.clid, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL);
        if (ext && ends_with(file, ext)) return (long)f.clid;
    }
    return 0;
}

// ---- the save walk of a format: each saved object with its mesh ----

// The walk's render filter, a method of the filer sent with p1 the primitive about to render.
constexpr int kWalkRenderFilter = 98099;

constexpr int kMaxDepth = 1000;

NqOBJ *parent_of(NqOBJ *obj)
{
    NqOBJ *parent = NULL;
    if (NqObjectIsOfKind(obj, NqCLID_PRIMITIVE)) NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent;
}

// Whether a render of the scene leaves `obj` out: it, or a level above it, is hidden from
// rendering.
bool hidden_from_render(NqOBJ *obj)
{
    for (int depth = 0; obj && depth < kMaxDepth; depth++, obj = parent_of(obj)) {
        NqINT invisible = 0;
        NqGetAttrs(obj, NqPRIMA_RtInvisible, &invisible, NqTAG_END);
        if (invisible) return true;
    }
    return false;
}

// The mesh of each object the walk writes, taken from one ray engine.
struct MeshWalk {
    NqOBJ *engine = nullptr;
    NqOBJ *rendering = nullptr; // the object whose mesh is being taken
    std::vector<NqVECTOR> corners;
    NqIEOBJECTMESH mesh;

    ~MeshWalk()
    {
        if (engine) NqObjectDelete(engine);
    }

    // Whether `prim`, about to render while `rendering` does, is left to the walk: a saved
    // object below it whose way up to it passes only saved objects is written after it, on its
    // own. What lies below a part that is not saved, and what is rendered for the object from
    // elsewhere (an instance's original), belongs to its mesh.
    bool walked_on_its_own(NqOBJ *prim) const
    {
        if (prim == rendering) return false;
        int depth = 0;
        for (NqOBJ *o = prim; o && depth < kMaxDepth; o = parent_of(o), depth++) {
            if (!is_saved(o)) return false;
            if (parent_of(o) == rendering) return true;
        }
        return false;
    }
};

// Takes the mesh of `obj` into walk.mesh: what the engine receives when it renders, leaving
// out the saved children the walk writes on their own, its corners in the object's space.
bool take_mesh(MeshWalk &walk, NqOBJ *filer, NqOBJ *obj)
{
    walk.corners.clear();
    NqIEOBJECTMESH &m = walk.mesh;
    m.count = 0;
    m.corners = NULL;
    m.other = 0;
    NqMxIdentity(m.toabs);
    NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m.toabs);
    if (!NqObjectIsOfKind(obj, NqCLID_PRIMITIVE) || hidden_from_render(obj)) return true;
    NqSendMsgA3(walk.engine, NqFRM_BEGINWORLD, NULL, NULL, NULL);
    NqHostRenderClear(walk.engine);
    walk.rendering = obj;
    const bool rendered = NqSendMsg(obj, NqPRIMM_RENDER, NqPRIMA_RenderEngine, walk.engine, NqPRIMA_RenderFilter, filer,
                                    NqPRIMA_RenderFilterMth, NqIntToWord(kWalkRenderFilter), NqTAG_END) != NULL;
    walk.rendering = nullptr;
    NqSendMsgA3(walk.engine, NqFRM_ENDWORLD, NULL, NULL, NULL);
    for (const NqRenderRecord &r : NqHostRenderLog(walk.engine)) {
        if (!r.accepted || (r.method != NqFRM_BEGINSURFACE && r.method != NqFRM_BEGINVOLUME)) continue;
        if (r.method == NqFRM_BEGINSURFACE && r.clid == NqCLID_STRIANGLE)
            walk.corners.insert(walk.corners.end(), r.triangles.begin(), r.triangles.end());
        else if (!m.other)
            m.other = r.clid;
    }
    NqHostRenderClear(walk.engine);
    char label[256];
    if (!rendered)
        NqFAIL(false, "nqfiler: %s could not be rendered to be saved", NqHostObjectLabel(obj, label, sizeof label));
    NqMATRIX toobj;
    if (NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, toobj)) {
        for (NqVECTOR &c : walk.corners) NqMxFTransform(&c, toobj);
    } else {
        NqMxIdentity(m.toabs); // a singular space: the corners stay absolute
    }
    walk.corners.resize(walk.corners.size() / 3 * 3);
    m.count = (int)(walk.corners.size() / 3);
    m.corners = walk.corners.data();
    return true;
}

// One object with its mesh, and for a level its saved children between the level brackets.
bool write_tree(NqOBJ *io, NqOBJ *filer, MeshWalk &walk, NqOBJ *obj, int depth)
{
    if (depth > kMaxDepth) NqFAIL(false, "nqfiler: levels nested more than 1000 deep are not saved");
    // The scene level itself (depth 0) is handed over with an empty mesh: what it holds comes
    // object by object.
    bool meshed = false;
    if (walk.engine && depth == 0) {
        meshed = true;
        walk.corners.clear();
        walk.mesh = NqIEOBJECTMESH{0, NULL, {}, 0};
        NqMxIdentity(walk.mesh.toabs);
    } else if (walk.engine) {
        if (!(meshed = take_mesh(walk, filer, obj))) return false;
    }
    if (!NqSendMsgA3(io, NqIEM_WRITEOBJECTS, meshed ? &walk.mesh : NULL, NULL, obj)) return false;
    if (!NqObjectIsOfKind(obj, NqCLID_LEVEL)) return true;
    if (!NqSendMsgA3(io, NqIEM_WRITEOBJECTSBEGINLEVEL, NULL, NULL, obj)) return false;
    for (NqOBJ *child : saved_objects(obj))
        if (!write_tree(io, filer, walk, child, depth + 1)) return false;
    return NqSendMsgA3(io, NqIEM_WRITEOBJECTSENDLEVEL, NULL, NULL, obj) != NULL;
}

// The progress indicator of the prim layer while a format saves: the layer's own, else one made
// for the save and taken away after it.
struct SaveProgress {
    NqOBJ *layer = nullptr, *made = nullptr, *indicator = nullptr;
    explicit SaveProgress(NqOBJ *prims)
    {
        if (!is_object_layer(prims)) return;
        NqGetAttrs(prims, NqOLAYA_ProgressIndicator, &indicator, NqTAG_END);
        if (indicator || !NqClassFind(NqCLID_PROGRE)) return;
        indicator = made = (NqOBJ *)NqObjectCreate(NqCLID_PROGRE, NqTAG_END);
        if (made) {
            layer = prims;
            NqSetAttrs(layer, NqOLAYA_ProgressIndicator, made, NqTAG_END);
        }
    }
    ~SaveProgress()
    {
        if (layer) NqSetAttrs(layer, NqOLAYA_ProgressIndicator, NULL, NqTAG_END);
        if (made) NqObjectDelete(made);
    }
    SaveProgress(const SaveProgress &) = delete;
    SaveProgress &operator=(const SaveProgress &) = delete;
};

// The application's current layer when it shows the filer's scene (a loader reads the scene's
// channels from it), else NULL.
NqOBJ *current_layer(FilerData *fd)
{
    NqOBJ *root = filer_reg.app ? NqAppGetRoot(filer_reg.app) : NULL;
    NqOBJ *list = NULL, *layer = NULL, *prims = NULL;
    if (root) NqGetAttrs(root, NqNORDA_LayerList, &list, NqTAG_END);
    if (list) NqGetAttrs(list, NqLAYLA_CurrentLayer, &layer, NqTAG_END);
    if (layer) NqGetAttrs(layer, NqLAYA_Prims, &prims, NqTAG_END);
    return layer && prims == fd->prims ? layer : NULL;
}

// A format's save: the materials first, then the scene level itself and depth first what is
// under it, each level's children between its brackets.
void *save_with(NqOBJ *filer, FilerData *fd, NqCLID clid, const char *name)
{
    SaveProgress progress(fd->prims);
    NqOBJ *io = (NqOBJ *)NqObjectCreate(clid, NqIEA_FileName, name, NqIEA_Mode, NqIntToWord(0), NqIEA_PrimLayer,
                                        fd->prims, NqIEA_MaterialLayer, fd->materials, NqIEA_ProgressIndicator,
                                        progress.indicator, NqTAG_END);
    if (!io) NqFAIL(NULL, "nqfiler: '%s' cannot be written", NqShown(name).text);
    // The shapes are taken as the waiting rebuilds make them.
    NqHostRunWaitingReconstructs();
    MeshWalk walk;
    // A host without the ray engine hands the formats no meshes.
    if (NqClassFind(NqCLID_FRENGINE)) walk.engine = (NqOBJ *)NqObjectCreate(NqCLID_FRENGINE, NqTAG_END);
    fd->walk = &walk;
    bool ok = NqSendMsgA3(io, NqIEM_BEGINWRITE, NULL, NULL, NULL) != NULL;
    for (NqOBJ *m : ok ? layer_objects(fd->materials) : std::vector<NqOBJ *>())
        if (!(ok = NqSendMsgA3(io, NqIEM_WRITEMATERIALS, NULL, NULL, m) != NULL)) break;
    // The scene's objects within the primitive layer's bracket.
    const bool began = ok && fd->prims && NqSendMsgA3(io, NqIEM_BEGINLAYER, NULL, NULL, fd->prims) != NULL;
    ok = ok && (began || !fd->prims);
    ok = ok && write_tree(io, filer, walk, fd->scene, 0);
    if (began && !NqSendMsgA3(io, NqIEM_ENDLAYER, NULL, NULL, fd->prims)) ok = false;
    // ENDWRITE finishes the file only after a whole write; otherwise deletion drops it.
    ok = ok && NqSendMsgA3(io, NqIEM_ENDWRITE, NULL, NULL, NULL);
    fd->walk = nullptr;
    NqObjectDelete(io);
    if (!ok) NqFAIL(NULL, "nqfiler: '%s' could not be written; the file is left as it was", NqShown(name).text);
    return (void *)1;
}

// The loaders a load offers its file to, in order: those whose extension ends the name, then
// the others, each group in registration order.
std::vector<NqCLID> loaders_for(const char *file)
{
    std::lock_guard<std::mutex> hold(formats_lock);
    std::vector<NqCLID> by_name, others;
    for (const Format &f : loaders) {
        const char *ext = (const char *)NqSendClassMsgA3(f.clid, NqIECM_GETFILEEXTENSION, NULL, NULL, NULL);
        (ext && ends_with(file, ext) ? by_name : others).push_back(f.clid);
    }
    by_name.insert(by_name.end(), others.begin(), others.end());
    return by_name;
}

// A format that took the file reads it: BEGINREAD, READOBJECTS (p3 the replace flag), ENDREAD.
// What the scene held before a replacing load is held meanwhile, so that a format that empties
// the scene itself leaves nothing behind for the filer to remove twice.
void *load_with(FilerData *fd, NqOBJ *io, const char *name, bool replace)
{
    const std::vector<NqOBJ *> before = replace ? saved_objects(fd->scene) : std::vector<NqOBJ *>();
    for (NqOBJ *o : before) NqSendMsgA(o, NqRM_REF, NULL);
    NqOBJ *indicator = NULL;
    if (is_object_layer(fd->prims)) NqGetAttrs(fd->prims, NqOLAYA_ProgressIndicator, &indicator, NqTAG_END);
    NqTAG begin[] = {{NqIEA_ProgressIndicator, indicator}, {NqTAG_END, NULL}};
    const bool ok = NqSendMsgA3(io, NqIEM_BEGINREAD, NULL, NULL, begin) &&
                    NqSendMsgA3(io, NqIEM_READOBJECTS, NULL, NULL, NqIntToWord(replace ? 1 : 0)) &&
                    NqSendMsgA3(io, NqIEM_ENDREAD, NULL, NULL, NULL);
    NqObjectDelete(io);
    // What was there before a whole load goes when it replaces; what the format took apart
    // itself is no longer the scene's and is only let go.
    const std::vector<NqOBJ *> now = ok && replace ? saved_objects(fd->scene) : std::vector<NqOBJ *>();
    for (NqOBJ *o : before) {
        if (std::find(now.begin(), now.end(), o) != now.end())
            NqSendMsgA3(fd->scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, o);
        NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    if (!ok) NqFAIL(NULL, "nqfiler: '%s' was not loaded", NqShown(name).text);
    return (void *)1;
}

void *save_as(NqOBJ *filer, FilerData *fd, NqTAG *tags)
{
    const char *name = (const char *)NqTagVal(tags, NqFIRA_FileName, NULL);
    const NqINT sections = NqWordToInt(NqTagVal(tags, NqFIRA_Sections, NqIntToWord(kAllSections)));
    const bool selected = NqWordToInt(NqTagVal(tags, NqFIRA_Selected, NULL)) != 0;
    if (!name || !*name) NqFAIL(NULL, "nqfiler: saving needs a file name");
    if (!selected && !fd->scene) NqFAIL(NULL, "nqfiler: there is no scene to save into '%s'", NqShown(name).text);
    if (selected && !fd->prims) NqFAIL(NULL, "nqfiler: there is no selection to save into '%s'", NqShown(name).text);
    const long format = saver_for(tags, name);
    if (format < 0) return NULL;
    if (format > 0 && selected)
        NqFAIL(NULL, "nqfiler: a selection is saved as a scene file only ('%s')", NqShown(name).text);
    if (format > 0) return save_with(filer, fd, (NqCLID)format, name);
    const std::vector<NqOBJ *> objects = selected ? selected_objects(fd->prims) : saved_objects(fd->scene);
    if (selected && objects.empty()) NqFAIL(NULL, "nqfiler: nothing is selected to save into '%s'", NqShown(name).text);
    NqWRITEFILE *out = NqWriteFileBegin(name, NqWRITE_TARGETMODE);
    if (!out) return NULL;

    NqINT chunk = NqIFF_FORM, form = NqIFF_SCENE;
    NqOBJ *iff = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, NqWriteFileName(out), NqFIA_Mode, "wb",
                                         NqIFFA_ChunkID, &chunk, NqIFFA_SubID, &form, NqTAG_END);
    bool ok = iff && write_scene(iff, fd, sections, objects, !selected) &&
              NqSendMsgA3(iff, NqIFFM_ENDWRITE, NULL, NULL, NULL) && NqSendMsgA3(iff, NqFM_CLOSE, NULL, NULL, NULL);
    if (iff) NqObjectDelete(iff);
    if (!ok) NqError("nqfiler: '%s' could not be written; the file is left as it was", NqShown(name).text);
    return NqWriteFileEnd(out, ok) ? (void *)1 : NULL;
}

// What a load read, per section: owned until the scene and its layers take it.
struct Loaded {
    std::vector<NqOBJ *> objects, materials, effects;
    void drop()
    {
        for (std::vector<NqOBJ *> *v : {&objects, &materials, &effects}) {
            for (NqOBJ *o : *v) NqObjectDelete(o);
            v->clear();
        }
    }
};

// Reads the objects of the sections asked for (materials and effects only where the filer has
// a layer for them); false (reported) when the file cannot be read whole.
bool read_scene(FilerData *fd, const char *name, NqINT sections, Loaded &loaded)
{
    NqINT chunk = 0, form = 0;
    int error = 0;
    NqOBJ *iff = (NqOBJ *)NqObjectCreate(NqCLID_IFF, NqFIA_FileName, name, NqFIA_Mode, "rb", NqIFFA_ChunkID, &chunk,
                                         NqIFFA_SubID, &form, NqRA_Error, &error, NqTAG_END);
    if (!iff) NqFAIL(false, "nqfiler: '%s' cannot be read", NqShown(name).text);
    bool ok = form == NqIFF_SCENE;
    if (!ok) NqError("nqfiler: '%s' is not a scene file", NqShown(name).text);
    NqINT id = 0;
    int refused = 0;
    while (ok && NqSendMsgA3(iff, NqIFFM_BEGINREAD, NULL, NULL, &id)) {
        std::vector<NqOBJ *> *into = NULL;
        if (id == NqIFF_SECTION_OBJECTS && (sections & kObjectsBit))
            into = &loaded.objects;
        else if (id == NqIFF_SECTION_MATERIALS && (sections & kMaterialsBit) && is_object_layer(fd->materials))
            into = &loaded.materials;
        else if (id == NqIFF_SECTION_EFFECTS && (sections & kEffectsBit) && is_object_layer(fd->effects))
            into = &loaded.effects;
        if (!into) {
            ok = NqSendMsgA3(iff, NqIFFM_SKIP, NULL, NULL, NULL) != NULL;
            continue;
        }
        NqLONG count = 0;
        ok = NqSendMsgA3(iff, NqFM_READLONG, NULL, NULL, &count) && count >= 0;
        for (NqLONG i = 0; ok && i < count; i++) {
            NqOBJ *o = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, iff, NqTAG_END);
            if (o)
                into->push_back(o);
            else if (NqObjectLoadRefused()) // reported by the object; the next record follows
                refused++;
            else
                ok = false;
        }
        ok = ok && NqSendMsgA3(iff, NqIFFM_ENDREAD, NULL, NULL, NULL);
    }
    ok = ok && NqSendMsgA3(iff, NqIFFM_ENDREAD, NULL, NULL, NULL); // the whole form, to its end
    NqObjectDelete(iff);
    if (!ok) NqError("nqfiler: '%s' is damaged and was not loaded", NqShown(name).text);
    if (ok && refused) NqError("nqfiler: '%s' was loaded without %d of its objects", NqShown(name).text, refused);
    return ok;
}

void *load(FilerData *fd, NqTAG *tags)
{
    const char *name = (const char *)NqTagVal(tags, NqFIRA_FileName, NULL);
    const NqINT sections = NqWordToInt(NqTagVal(tags, NqFIRA_Sections, NqIntToWord(kAllSections)));
    const bool replace = NqWordToInt(NqTagVal(tags, NqFIRA_Replace, NULL)) != 0;
    if (!name || !*name) NqFAIL(NULL, "nqfiler: loading needs a file name");
    if (!fd->scene) NqFAIL(NULL, "nqfiler: there is no scene to load '%s' into", NqShown(name).text);
    // Each loader in turn is offered the file; one that does not know it refuses the creation.
    for (NqCLID clid : loaders_for(name))
        if (NqOBJ *io = (NqOBJ *)NqObjectCreate(clid, NqIEA_FileName, name, NqIEA_Mode, NqIntToWord(1), NqIEA_PrimLayer,
                                                fd->prims, NqIEA_MaterialLayer, fd->materials, NqIEA_CurrentLayer,
                                                current_layer(fd), NqTAG_END))
            return load_with(fd, io, name, replace);
    if (fd->prims && !NqObjectIsOfKind(fd->prims, NqCLID_PRIMLAYER))
        NqFAIL(NULL, "nqfiler: the scene of '%s' is shown by an object that is no primitive layer", NqShown(name).text);
    Loaded loaded;
    if (!read_scene(fd, name, sections, loaded)) {
        loaded.drop();
        return NULL;
    }
    // The records name each other by their numbers in the file: each object gets what its
    // record named.
    NqHostLinksResolve(loaded.objects.data(), (int)loaded.objects.size());
    if (replace)
        while (NqOBJ *o = (NqOBJ *)NqSendMsgA3(fd->scene, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(0)))
            if (!NqSendMsgA3(fd->scene, NqLEVM_REMOVE, NqIntToWord(1), NULL, o)) break; // kept by the scene
    for (NqOBJ *o : loaded.objects)
        if (!NqSendMsgA3(fd->scene, NqLEVM_ADDTAIL, NULL, NULL, o)) NqObjectDelete(o);
    // A replacing load of materials or effects replaces those of the layer; the layer holds a
    // reference on each object it takes, the load's own goes when it has taken them.
    const std::pair<NqOBJ *, std::vector<NqOBJ *> *> layers[] = {
        {(sections & kMaterialsBit) ? fd->materials : NULL, &loaded.materials},
        {(sections & kEffectsBit) ? fd->effects : NULL, &loaded.effects}};
    for (const auto &l : layers) {
        if (!is_object_layer(l.first)) continue;
        if (replace) // what the layer held goes, as the scene's objects do
            for (NqOBJ *o : layer_objects(l.first)) {
                NqSendMsgA(o, NqRM_REF, NULL);
                NqSendMsgA3(l.first, NqOLAYM_REMOVE, NULL, NULL, o);
                NqSendMsgA(o, NqRM_UNREF, NULL);
            }
        for (NqOBJ *o : *l.second) {
            NqSendMsgA(o, NqRM_REF, NULL);
            NqSendMsgA3(l.first, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA(o, NqRM_UNREF, NULL);
        }
        l.second->clear();
    }
    loaded.objects.clear(); // the scene's now
    loaded.drop();          // what no layer took (each section read has its layer: none)
    if (fd->prims && !NqHostSetSceneRoot(fd->prims, fd->scene))
        NqFAIL(NULL, "nqfiler: '%s' was loaded, but its scene is not the root of its layer", NqShown(name).text);
    return (void *)1;
}

void *section_bit(NqINT id)
{
    switch (id) {
    case NqIFF_SECTION_OBJECTS:
    case NqIFF_SECTION_ROOTOBJECTS: return NqIntToWord(0);
    case NqIFF_SECTION_MATERIALS: return NqIntToWord(1);
    case NqIFF_SECTION_EFFECTS: return NqIntToWord(2);
    default: return NqIntToWord(-1);
    }
}

int saver_names_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqLIST **)v = saver_names();
    return 1;
}

// The layers a save writes and a load fills: objects of the scene, kept as they are.
const NqTAGNAME filer_attrs[] = {
    NqField("Scene", NqFIRA_Scene, NqTID_OBJECT, NqIN(FilerData, scene)),
    NqField("Prims", NqFIRA_Prims, NqTID_OBJECT, NqIN(FilerData, prims)),
    NqField("Materials", NqFIRA_Materials, NqTID_OBJECT, NqIN(FilerData, materials)),
    NqField("Effects", NqFIRA_Effects, NqTID_OBJECT, NqIN(FilerData, effects)),
    NqAccess("SaverNames", NqFIRA_SaverNames, NqTID_LIST, saver_names_get, nullptr),
    NqTAGNAME{},
};
const NqATTRCLASS filer_class = {filer_attrs, nullptr, "Filer", nullptr, nullptr, nullptr};

void *filer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The saver names as a class attribute are computed: answered before the table.
    if (method != NqRM_GETCLATTR && NqAttrHandle(cl, obj, method, p1, p2, p3, &filer_class, &answer)) return answer;
    switch (method) {
    case NqFIRM_SAVEAS: return save_as(obj, filer_data(cl, obj), (NqTAG *)p3);
    case kWalkRenderFilter: {
        const MeshWalk *walk = filer_data(cl, obj)->walk;
        return NqIntToWord(!walk || !walk->walked_on_its_own((NqOBJ *)p1));
    }
    case NqFIRM_LOAD: return load(filer_data(cl, obj), (NqTAG *)p3);
    case NqFIRM_FETCHSECTIONBIT: return section_bit((NqINT)NqWordToInt(p3));
    case NqFIRCM_REGISTERSAVER:
    case NqFIRCM_REGISTERLOADER: {
        const bool saver = method == NqFIRCM_REGISTERSAVER;
        return register_format(saver ? savers : loaders, (const char *)p1, (NqCLID)NqWordToInt(p3), saver);
    }
    case NqRM_GETCLATTR:
        // The class's own attribute is answered here; the rest go to the superclass.
        return NqAttrOwnOrPass(cl, obj, method, (NqTAG *)p3, [](NqTAG *t) {
            if (t->ident != NqFIRA_SaverNames) return false;
            if (t->value) *(NqLIST **)t->value = saver_names();
            return true;
        });
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&filer_reg);
            std::lock_guard<std::mutex> hold(formats_lock);
            savers.clear();
            loaders.clear();
            saver_nodes.clear();
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

const char *NqHostObjectLabel(NqOBJ *obj, char *buffer, size_t size)
{
    if (!buffer || !size) return "";
    const char *name = NULL;
    if (obj) NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    NqCLASS *cl = obj ? ((NqOBJECT *)obj)->nqclass : NULL;
    if (name && *name)
        snprintf(buffer, size, "%s", name);
    else
        snprintf(buffer, size, "an unnamed %s", cl && cl->object.name ? cl->object.name : "object");
    return buffer;
}

void NqHostFilerWriteOlder(NqCLID clid, int version, NqHOSTOLDFIELDS fields, void *data)
{
    std::lock_guard<std::mutex> hold(older_lock);
    if (version < 0)
        older_versions.erase(clid);
    else
        older_versions[clid] = OlderVersion{version, fields, data};
}

int NqRegisterFilerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FILER, filer_dispatch, (int)sizeof(FilerData), "nqfiler", "nqcode", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqRegisterIFFClass(app) && NqRegisterImportExportClass(app) &&
           NqClassRegister(app, &def, &filer_reg);
}
