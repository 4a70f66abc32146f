// The conversion of a selection into a file instance: "NqToFileInstance" of the layer starts the
// interactor (2614, "nqiatofileinst", on 126), which holds the file name and the Show Geometry
// choice; its accept saves the selected objects into a scene file of their own and, in one undo
// step, puts a file instance of that file in their place under the same parent level.
//
// What is converted are the selection's top-most objects: a selected object that lies under
// another selected object goes with it. They share one parent level, and the file instance takes
// the place of the first of them in that level, in the level's own space (the file holds the
// objects as they lie in it). Nothing of the scene changes before the file is written and read
// back whole through a file instance of it; undo gives back the objects, their places and the
// selection in one step.
//
// A file name is never written over when a file instance of the scene shows that file (the new
// file would show itself, and the old contents would be gone), when another conversion is
// writing it, or when it names something that is no file; an existing file is replaced only
// when the user says so. The name taken from the first selected object by default keeps no '/'
// or "..", so that it names a file of the project folder, and it is numbered when a file of that
// name exists already; a name that does not fit the name buffer is refused, never cut.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqtags.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "plugins/tools/primplus2/nqprimplus2.h"
#include "primgad/p3priwir.h"
#include "nqp2private.h"

namespace {

// The longest file name a file instance is given (its name buffer holds one more byte).
constexpr size_t MAX_NAME = 255;
// How many numbered names a default name tries before it is refused.
constexpr int MAX_NUMBERED = 1000;

// The deepest chain of parents looked up.
constexpr int MAX_DEPTH = 1000;

enum {
    T_DEFAULTNAME,
    T_ENTER,
    T_READY,
    T_TOOLONG,
    T_LEVELS,
    T_SHOWN,
    T_WRITING,
    T_NOTAFILE,
    T_EXISTS,
    T_REPLACE,
    T_NOSAVER,
    T_NOTREAD,
    T_COUNT
};
NqLOCALE texts[T_COUNT] = {
    {(char *)"DefaultName", (char *)"File Instance", 0},
    {(char *)"Enter", (char *)"Define the file name and click accept to convert selected objects to a file instance",
     0},
    {(char *)"Ready", (char *)"Objects replaced with a file instance", 0},
    {(char *)"TooLong", (char *)"The file name is too long", 0},
    {(char *)"Levels", (char *)"The selected objects lie in different levels: nothing was converted", 0},
    {(char *)"Shown", (char *)"A file instance of the scene shows this file: choose another name", 0},
    {(char *)"Writing", (char *)"This file is being written: choose another name", 0},
    {(char *)"NotAFile", (char *)"This name belongs to something that is no file: choose another name", 0},
    {(char *)"Exists", (char *)"The file exists already. Replace it?", 0},
    {(char *)"ReplaceButtons", (char *)"Replace|Cancel", 0},
    {(char *)"NoSaver", (char *)"There is nothing to save the selection with: nothing was converted", 0},
    {(char *)"NotRead", (char *)"The saved file cannot be read back whole: nothing was converted", 0},
};

NqCLASSREG reg;

struct Data {
    char *filename; // owned
    NqINT full;
    NqINT savemth;
    NqOBJ *saveobj;
    NqINT default_name; // the name is still the one taken from the selection
};

Data *data(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

const char *text(int n) { return NqClassRegText(&reg, n); }

// A name from an object's name that stays in the folder it is saved in.
std::string folder_name(const char *name)
{
    std::string out;
    for (const char *c = name ? name : ""; *c; c++) {
        if (*c == '/') continue;
        if (c[0] == '.' && c[1] == '.') {
            c++;
            continue;
        }
        out += *c;
    }
    return out;
}

// The name the file instance is given: the file name with the default extension unless it ends
// in a dot and three characters. Empty when it does not fit.
std::string full_name(NqAPP *app, const std::string &name)
{
    std::string full = name;
    if (name.size() < 4 || name[name.size() - 4] != '.') full += NqAppDefaultExtension(app);
    return full.size() <= MAX_NAME ? full : std::string();
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A default name whose file exists already is numbered ("lamp_1", "lamp_2" ...) until it names
// none; empty when no free name fits.
std::string free_name(NqAPP *app, const std::string &name)
{
    const std::string full = full_name(app, name);
    if (full.empty() || !exists(full)) return full.empty() ? std::string() : name;
    for (int n = 1; n <= MAX_NUMBERED; n++) {
        std::string numbered = name + "_" + std::to_string(n);
        const std::string f = full_name(app, numbered);
        if (f.empty()) return std::string();
        if (!exists(f)) return numbered;
    }
    return std::string();
}

void set_name(Data *d, const char *name)
{
    NqStrFree(d->filename);
    d->filename = NqStrDup(name ? name : "");
}

// The saver (an object and its method) is the tool's, which outlives the interactor.
const NqTAGNAME ia_attrs[] = {
    NqField("FileName", NqIATOFIA_FileName, NqTID_STRING, NqIN(Data, filename)),
    NqField("FullGeometry", NqIATOFIA_FullGeometry, NqTID_BOOLEAN, NqIN(Data, full)).range(0, 1),
    NqField("SaverObj", NqIATOFIA_SaverObj, NqTID_OBJECT, NqIN(Data, saveobj)),
    NqField("SaverMth", NqIATOFIA_SaverMth, NqTID_INTEGER, NqIN(Data, savemth)),
    NqTAGNAME{},
};

// The name starts as the first selected object's, kept in the folder it is saved in.
void ia_init(NqCLASS *cl, NqOBJ *ia)
{
    Data *d = data(cl, ia);
    NqOBJ *prims = NULL;
    NqGetAttrs(ia, NqIAA_Layer, &prims, NqTAG_END);
    if (prims) {
        NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
        if (NqOBJ *first = (NqOBJ *)NqSendMsgA(prims, NqOLAYM_GETFIRSTSELECTED, NULL)) {
            const char *name = NULL;
            NqGetAttrs(first, NqRA_Name, &name, NqTAG_END);
            if (name) {
                set_name(d, folder_name(name).c_str());
                d->default_name = 1;
            }
        }
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
    if (!d->filename) set_name(d, "");
}

// A name given is no longer the default one.
void ia_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    if (NqTagFind(NqIATOFIA_FileName, taken)) data(cl, obj)->default_name = 0;
}

const NqATTRCLASS ia_class = {ia_attrs, nullptr, "ToFileInstance", ia_init, ia_changed, nullptr};

void *ia_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG named[] = {{NqRA_Name, (void *)text(T_DEFAULTNAME)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &ia_class);
}

// Saves the selection under `name` through the saver; NULL (nothing saved) without one.
void *copy_to(Data *d, const char *name)
{
    if (d->saveobj && d->savemth) return NqSendMsgA3(d->saveobj, d->savemth, NULL, NULL, (void *)name);
    return NULL;
}

NqOBJ *parent_of(NqOBJ *o)
{
    NqOBJ *parent = NULL;
    NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
    return parent;
}

// The selection's top-most objects in selection order, each referenced while the conversion
// holds them: a selected object with a selected ancestor goes with that ancestor.
struct TopMost {
    std::vector<NqOBJ *> objects;
    explicit TopMost(NqOBJ *prims)
    {
        std::vector<NqOBJ *> selected;
        NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
        NqOBJ *list = NULL;
        NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
        if (list) {
            NqSendMsgA(list, NqSLIM_LOCKEXCLUSIVE, NULL);
            NqLIST *nodes = NULL;
            NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
            for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next; n = n->next)
                if (NqOBJ *o = ((NqSELECTED *)n)->object) selected.push_back(o);
            NqSendMsgA(list, NqSLIM_RELEASE, NULL);
        }
        auto under_selected = [&](NqOBJ *o) {
            NqOBJ *up = parent_of(o);
            for (int depth = 0; up && depth < MAX_DEPTH; depth++, up = parent_of(up))
                if (std::find(selected.begin(), selected.end(), up) != selected.end()) return true;
            return false;
        };
        for (NqOBJ *o : selected)
            if (!under_selected(o) && std::find(objects.begin(), objects.end(), o) == objects.end()) {
                NqSendMsgA(o, NqRM_REF, NULL);
                objects.push_back(o);
            }
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    }
    ~TopMost()
    {
        for (NqOBJ *o : objects) NqSendMsgA(o, NqRM_UNREF, NULL);
    }
    TopMost(const TopMost &) = delete;
    TopMost &operator=(const TopMost &) = delete;
    // Whether a scene file keeps `o` (one marked not to be saved is left out of it, and so is
    // never taken out of the scene for the file instance).
    static bool saved(NqOBJ *o)
    {
        NqINT not_saved = 0;
        NqGetAttrs(o, NqPRIMA_NotSaved, &not_saved, NqTAG_END);
        return !not_saved;
    }
    NqINT saved_count() const { return (NqINT)std::count_if(objects.begin(), objects.end(), saved); }
};

// The name of a file as the system knows it, so that two spellings of one file compare equal;
// a file that does not exist yet by its folder's name.
std::string canonical(const std::string &name)
{
    char buffer[PATH_MAX];
    if (realpath(name.c_str(), buffer)) return buffer;
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (realpath(folder.c_str(), buffer)) return std::string(buffer) + "/" + base;
    return name;
}

struct ShownSearch {
    std::string file;
    bool shown;
};

int find_shown(NqOBJ *o, void *data)
{
    ShownSearch *search = (ShownSearch *)data;
    if (!NqObjectIsOfKind(o, NqCLID_FILEINSTANCE)) return 1;
    for (NqINT tag : {NqFINSTA_FileName, NqFINSTA_CurrentName}) {
        const char *name = NULL;
        NqGetAttrs(o, tag, &name, NqTAG_END);
        if (name && *name && canonical(name) == search->file) search->shown = true;
    }
    return search->shown ? 0 : 1;
}

// Whether a file instance of the scene shows `file` (a canonical name).
bool shown_in_scene(NqOBJ *prims, const std::string &file)
{
    ShownSearch search = {file, false};
    NqSendMsg(prims, NqPRIMM_ENUM, NqRA_Hook, (void *)find_shown, NqRA_HookData, &search, NqTAG_END);
    return search.shown;
}

// The files conversions are writing now; a guard holds its name while it lasts, and a name
// another conversion holds is refused.
std::mutex writing_lock;
std::set<std::string> writing;

class WritingGuard {
  public:
    explicit WritingGuard(const std::string &file) : file_(file)
    {
        std::lock_guard<std::mutex> hold(writing_lock);
        ok_ = writing.insert(file_).second;
    }
    ~WritingGuard()
    {
        std::lock_guard<std::mutex> hold(writing_lock);
        if (ok_) writing.erase(file_);
    }
    WritingGuard(const WritingGuard &) = delete;
    WritingGuard &operator=(const WritingGuard &) = delete;
    bool ok() const { return ok_; }

  private:
    std::string file_;
    bool ok_ = false;
};

// How many top objects the file instance finds in its file, read afresh.
NqINT objects_read_back(NqOBJ *fi)
{
    NqOBJ *prims = (NqOBJ *)NqSendMsgA3(fi, NqFINSTM_GETGEOMETRY, NULL, NULL, NqIntToWord(0));
    if (!prims) return 0;
    NqINT count = 0;
    NqOBJ *root = NULL;
    if (NqObjectIsOfKind(prims, NqCLID_PRIMLAYER)) NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    if (root) NqGetAttrs(root, NqLEVA_SubCount, &count, NqTAG_END);
    NqSendMsgA(prims, NqRM_UNREF, NULL);
    return count;
}

// The child of `level` right before `child` (NULL: `child` is the first).
NqOBJ *predecessor(NqOBJ *level, NqOBJ *child)
{
    NqOBJ *before = NULL;
    for (int i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(level, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c || c == child) return before;
        before = c;
    }
}

// Shown in the status line and reported; the conversion then does nothing.
bool refuse(NqOBJ *ia, int why, const std::string &name)
{
    NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)text(why));
    NqError("nqiatofileinst: %s: \"%s\"", text(why), name.c_str());
    return false;
}

// Whether `full` may be written: not shown by the scene, no folder or other non-file, and an
// existing file only when the user says it may be replaced.
bool may_write(NqOBJ *ia, NqOBJ *prims, const std::string &full, const std::string &file)
{
    if (shown_in_scene(prims, file)) return refuse(ia, T_SHOWN, full);
    struct stat st;
    if (lstat(full.c_str(), &st) != 0) return true;
    if (!S_ISREG(st.st_mode)) return refuse(ia, T_NOTAFILE, full);
    return NqGetChoice(text(T_REPLACE), "%s\n%s", text(T_EXISTS), full.c_str()) == 1;
}

// The conversion; true when a file instance took the objects' place.
bool convert(NqCLASS *cl, NqOBJ *ia)
{
    Data *d = data(cl, ia);
    NqOBJ *prims = NULL;
    NqGetAttrs(ia, NqIAA_Layer, &prims, NqTAG_END);
    if (!prims || !d->filename || !*d->filename) return false;
    std::string name = d->filename;
    if (d->default_name) name = free_name(reg.app, name);
    const std::string full = name.empty() ? std::string() : full_name(reg.app, name);
    if (full.empty()) return refuse(ia, T_TOOLONG, d->filename);
    const TopMost top(prims);
    NqOBJ *parent = top.objects.empty() ? NULL : parent_of(top.objects.front());
    if (!parent) return false; // nothing selected that lies in a level
    for (NqOBJ *o : top.objects)
        if (parent_of(o) != parent) return refuse(ia, T_LEVELS, full);
    if (!d->saveobj || !d->savemth) return refuse(ia, T_NOSAVER, full);
    const std::string file = canonical(full);
    WritingGuard guard(file);
    if (!guard.ok()) return refuse(ia, T_WRITING, full);
    if (!may_write(ia, prims, full, file)) return false;
    NqSendMsgA(parent, NqRM_REF, NULL); // the level outlives whatever the save and the deletion do
    bool made = false;
    NqOBJ *fi = NULL;
    if (copy_to(d, name.c_str())) { // the saver reports its own failures
        const size_t slash = name.rfind('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        fi = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, base.c_str(), NqFINSTA_FileName, full.c_str(),
                                     NqPRIMA_WireQuality2, NqIntToWord(1), NqFINSTA_FullGeometry, NqIntToWord(d->full),
                                     NqTAG_END);
        const NqINT saved = top.saved_count();
        if (fi && (saved == 0 || objects_read_back(fi) != saved)) {
            NqObjectDelete(fi);
            fi = NULL;
            refuse(ia, T_NOTREAD, full);
        }
    }
    if (fi) {
        NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
        NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
        // The first object that leaves gives its place (the file holds at least one).
        NqOBJ *first = *std::find_if(top.objects.begin(), top.objects.end(), TopMost::saved);
        made = parent_of(first) == parent &&
               NqSendMsgA3(parent, NqLEVM_INSERT, NULL, predecessor(parent, first), fi) != NULL;
        if (made) {
            NqSendMsgA(prims, NqOLAYM_CLEARSELECTION, NULL); // inside the step: undo selects them again
            for (NqOBJ *o : top.objects)
                if (TopMost::saved(o)) NqSendMsgA3(prims, NqOLAYM_DELETEOBJECT, NULL, NULL, o);
        } else {
            NqObjectDelete(fi);
        }
        NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
        NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    }
    NqSendMsgA(parent, NqRM_UNREF, NULL);
    return made;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return ia_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ENTER: return NqIntToWord(1);
    case NqIAM_ACCEPT: {
        const bool made = convert(cl, obj);
        void *result = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        if (made) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)text(T_READY));
        return result;
    }
    case NqIAM_UPDATESTATUS:
        NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, (void *)text(T_ENTER));
        return NqIntToWord(1);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterIaToFileInstanceClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_INTACT,
                                   NqCLID_IATOFILEINSTANCE,
                                   ia_dispatch,
                                   (int)sizeof(Data),
                                   "nqiatofileinst",
                                   "nqprimplus2",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return NqRegisterIntactClass(app) && NqClassRegister(app, &def, &reg);
}

namespace p2fileinst {

void *to_file_instance(NqOBJ *layer, void *, void *, void *)
{
    NqOBJ *ia = (NqOBJ *)NqSendMsgA3(layer, NqLAYM_NEWINTERACTOR, NULL, NULL, NqIntToWord(NqCLID_IATOFILEINSTANCE));
    if (ia)
        NqSetAttrs(ia, NqIATOFIA_SaverObj, layer, NqIATOFIA_SaverMth, NqIntToWord(NqLAYM_SAVESELECTEDGEOMETRY),
                   NqTAG_END);
    return ia;
}

} // namespace p2fileinst
