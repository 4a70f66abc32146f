// The conversion of a selection into a file instance: "NqToFileInstance" of the layer starts the
// interactor (2614, "nqiatofileinst", on 126), which holds the file name and the Show Geometry
// choice; its accept saves the selected objects into a scene file of their own and, in one undo
// step, puts a file instance of that file in their place under the same parent level.
//
// The file instance is made before the objects leave the scene, so a conversion that cannot
// make it deletes nothing. The name taken from the first selected object by default keeps no
// '/' or "..", so that it names a file of the project folder, and it is numbered when a file of
// that name exists already; a name that does not fit the name buffer is refused, never cut.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "nqia/nqintact.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "oops/nqerror.h"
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

enum { T_DEFAULTNAME, T_ENTER, T_READY, T_TOOLONG, T_COUNT };
NqLOCALE texts[T_COUNT] = {
    {(char *)"DefaultName", (char *)"File Instance", 0},
    {(char *)"Enter", (char *)"Define the file name and click accept to convert selected objects to a file instance",
     0},
    {(char *)"Ready", (char *)"Objects replaced with a file instance", 0},
    {(char *)"TooLong", (char *)"The file name is too long", 0},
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

void *ia_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    Data *d = data(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqIATOFIA_FileName:
            NqStrFree(d->filename);
            d->filename = t->value ? NqStrDup((const char *)t->value) : NULL;
            d->default_name = 0;
            if (!creating) NqSendMsg(obj, NqMM_CHANGED, NqIATOFIA_FileName, d->filename, NqTAG_END);
            break;
        case NqIATOFIA_FullGeometry:
            d->full = t->value != NULL;
            if (!creating) NqSendMsg(obj, NqMM_CHANGED, NqIATOFIA_FullGeometry, NqIntToWord(d->full), NqTAG_END);
            break;
        case NqIATOFIA_SaverObj: d->saveobj = (NqOBJ *)t->value; break;
        case NqIATOFIA_SaverMth: d->savemth = (NqINT)NqWordToInt(t->value); break;
        default:
            if (creating) continue;
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (!NqDoSuperA(cl, obj, NqRM_SET, one)) result = t;
            continue;
        }
    }
    return result;
}

void *ia_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Data *d = data(cl, obj);
    void *result = NULL;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqIATOFIA_FileName) {
            if (t->value) *(char **)t->value = d->filename;
        } else if (t->ident == NqIATOFIA_FullGeometry) {
            if (t->value) *(NqINT *)t->value = d->full;
        } else {
            NqTAG one[] = {{t->ident, t->value}, {NqTAG_END, NULL}};
            if (!NqDoSuperA(cl, obj, NqRM_GET, one)) result = t;
        }
    }
    return result;
}

void *ia_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG named[] = {{NqRA_Name, (void *)text(T_DEFAULTNAME)}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *ia = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, named);
    if (!ia) return NULL;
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
    ia_set(cl, ia, tags, true);
    return ia;
}

// Saves the selection under `name` through the saver; NULL (nothing saved) without one.
void *copy_to(Data *d, const char *name)
{
    if (d->saveobj && d->savemth) return NqSendMsgA3(d->saveobj, d->savemth, NULL, NULL, (void *)name);
    return NULL;
}

// The parent level of the first selected object that has one, referenced; NULL: none.
NqOBJ *parent_of_selection(NqOBJ *prims)
{
    NqOBJ *list = NULL, *parent = NULL;
    NqGetAttrs(prims, NqOLAYA_SelectList, &list, NqTAG_END);
    if (!list) return NULL;
    NqSendMsgA(list, NqSLIM_LOCKEXCLUSIVE, NULL);
    NqLIST *nodes = NULL;
    NqGetAttrs(list, NqSLIA_List, &nodes, NqTAG_END);
    for (NqNODE *n = nodes ? nodes->head : NULL; n && n->next && !parent; n = n->next)
        if (NqOBJ *o = ((NqSELECTED *)n)->object) NqGetAttrs(o, NqPRIMA_Parent, &parent, NqTAG_END);
    NqSendMsgA(list, NqSLIM_RELEASE, NULL);
    if (parent) NqSendMsgA(parent, NqRM_REF, NULL);
    return parent;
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
    if (full.empty()) {
        NqSendMsgA3(ia, NqIAM_STATUSMSG, NULL, NULL, (void *)text(T_TOOLONG));
        NqError("nqiatofileinst: %s: \"%s\"", text(T_TOOLONG), d->filename);
        return false;
    }
    bool made = false;
    NqSendMsgA(prims, NqOLAYM_BEGINATOMARYUNDO, NULL);
    NqSendMsgA(prims, NqOLAYM_LOCKSHARED, NULL);
    NqOBJ *parent = parent_of_selection(prims);
    NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
    if (parent && copy_to(d, name.c_str())) {
        const size_t slash = name.rfind('/');
        const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        NqOBJ *fi = (NqOBJ *)NqObjectCreate(NqCLID_FILEINSTANCE, NqRA_Name, base.c_str(), NqFINSTA_FileName,
                                            full.c_str(), NqPRIMA_WireQuality2, NqIntToWord(1), NqFINSTA_FullGeometry,
                                            NqIntToWord(d->full), NqTAG_END);
        if (fi) {
            NqSendMsgA(prims, NqOLAYM_LOCKEXCLUSIVE, NULL);
            NqSendMsgA(prims, NqOLAYM_DELETESELECTION, NULL);
            made = NqSendMsgA3(prims, NqPLAYM_INSERTTO, parent, NULL, fi) != NULL;
            if (!made) NqObjectDelete(fi);
            NqSendMsgA(prims, NqOLAYM_RELEASE, NULL);
        }
    }
    if (parent) NqSendMsgA(parent, NqRM_UNREF, NULL);
    NqSendMsgA(prims, NqOLAYM_ENDATOMARYUNDO, NULL);
    return made;
}

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return ia_create(cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE:
        NqStrFree(data(cl, obj)->filename);
        data(cl, obj)->filename = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_SET: return ia_set(cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return ia_get(cl, obj, (NqTAG *)p3);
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
