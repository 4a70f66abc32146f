// The object system: the class table kept in the application record, class
// registration and replacement, lookup, object creation and deletion, sending,
// super calls, kind tests, extension methods, class path names, and the start
// and end of the whole system.
//
// Sending takes no lock and allocates nothing: a message is one indirect call
// through the receiver's dispatcher, a super call one more through the
// superclass dispatcher captured at registration.
#include "oops/nqoops.h"
#include "oops/nqvalcheck.h"

#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "nqsystem/nqsystem.h"
#include "oops/nqappstr.h"
#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

NqAPP *NqApplicationContext = nullptr;

// Number of registrations since the table was made; 0 means "no class yet".
static int num_classes = 0;

// ---------------------------------------------------------------------------
// Start and end

int NqOopsInit(NqAPP *r)
{
    NqApplicationContext = r;
    NqValueReportsRestart();
    r->lookup = (NqCLASS **)NqAllocMem(sizeof(NqCLASS *) * NqCL_LOOKUPSIZE, NqMEMF_CLEAR);
    if (!r->lookup) return 0;
    r->lookupsize = NqCL_LOOKUPSIZE;
    NqNewList(&r->classes);
    NqNewList(&r->extclasses);
    num_classes = 0;
    return P3OopsInit(r);
}

void NqRegisterClient(void *r) { NqApplicationContext = (NqAPP *)r; }

// Saves each class's defaults and lets it drop its caches: subclasses first.
static void free_cache(NqCLASS *cl)
{
    for (NqNODE *n = cl->subclasses.head; n->next; n = n->next) free_cache((NqCLASS *)n);
    NqClassWrite(cl);
    cl->object.proc(cl, cl, NqRCM_FREECACHE, NULL, NULL, NULL);
}

// The table entries that name each class (a replaced class answers two ids), gathered once
// before the classes are freed: freeing one clears its entries without walking the table.
using TableIds = std::unordered_map<NqCLASS *, std::vector<uint32_t>>;

// Frees a class and everything below it: subclasses first, then the class.
static void free_class(NqCLASS *cl, const TableIds &ids)
{
    NqNODE *sub;
    while ((sub = NqRemHead(&cl->subclasses)) != NULL) free_class((NqCLASS *)sub, ids);
    cl->object.proc(cl, cl, NqRCM_FREECLASS, NULL, NULL, NULL);
    NqNODE *n;
    while ((n = NqRemHead(&cl->extensionmethods)) != NULL) {
        NqEXTENSIONMETHOD *em = (NqEXTENSIONMETHOD *)n;
        NqStrFree(em->name);
        NqFreeMem(em, sizeof(NqEXTENSIONMETHOD));
    }
    NqAPP *app = NqApplicationContext;
    auto named = ids.find(cl);
    if (app && app->lookup && named != ids.end()) {
        // Clear every table entry that names this record.
        for (uint32_t i : named->second)
            if (i < app->lookupsize && app->lookup[i] == cl) app->lookup[i] = NULL;
    }
    NqFreeMem(cl, sizeof(NqCLASS));
}

// The root's: frees the objects deleted while referenced whose references were never released.
int NqRootFreeTornDown(void);

void NqOopsFree(NqAPP *app)
{
    if (app->main_thread) {
        NqOBJ *task = app->main_thread;
        app->main_thread = NULL;
        NqSendMsgA(task, NqRM_UNREF, NULL);
    }
    if (app->lookup) {
        NqAppBeginRegistryWrite(app, 1);
        for (NqNODE *n = app->classes.head; n->next; n = n->next) free_cache((NqCLASS *)n);
        NqAppEndRegistryWrite(app, 1);

        TableIds ids;
        for (uint32_t i = 0; i < app->lookupsize; i++)
            if (app->lookup[i]) ids[app->lookup[i]].push_back(i);
        NqNODE *n;
        while ((n = NqRemHead(&app->classes)) != NULL) free_class((NqCLASS *)n, ids);
    }
    NqRootFreeTornDown(); // before the plug-ins whose allocators may have made them go
    NqNODE *lib;
    while ((lib = NqRemHead(&app->extclasses)) != NULL) NqLibraryClose(app, lib, 1);

    if (app->lookup) NqFreeMem(app->lookup, sizeof(NqCLASS *) * app->lookupsize);
    // Nothing may read the freed table: lookups answer NULL from here on.
    app->lookup = NULL;
    app->lookupsize = 0;
    app->max_clid = 0;
    num_classes = 0;
    P3OopsFree(app);
}

// ---------------------------------------------------------------------------
// The class table

// The name the root's id-to-name service gives for a class id, "?" when there is none.
static const char *class_name_or_unknown(NqCLID clid)
{
    if (!NqClassFind(NqCLID_ROOT)) return "?";
    char *name =
        (char *)NqSendClassMsgA3(NqCLID_ROOT, NqRCM_GETUNREGISTEREDCLASSNAME, NULL, NULL, (void *)(uintptr_t)clid);
    return name ? name : "?";
}

static void report_not_installed(NqCLID clid)
{
    NqError("%s: %d (%s)", NqAppStr(NqAPPS_ERR_CLASSNOTINSTALLED), (int)clid, class_name_or_unknown(clid));
}

static void report_conflict(NqCLID clid, const NqCLASS *holder)
{
    NqError("%s: %d (%s)", NqAppStr(NqAPPS_ERR_CONFLICTINGCLASSID), (int)clid,
            holder->object.name ? holder->object.name : "?");
}

// Makes room for class id clid. Ids are bounded so that the table size can neither wrap nor explode.
static bool grow_table(NqAPP *app, NqCLID clid)
{
    if (clid < app->lookupsize) return true;
    if (clid > NqCL_MAXCLID)
        NqFAIL(false, "Class id %u out of range (largest %u)", (unsigned)clid, (unsigned)NqCL_MAXCLID);
    size_t newsize = (size_t)clid + 100;
    void *grown =
        NqReAllocMem(app->lookup, sizeof(NqCLASS *) * app->lookupsize, sizeof(NqCLASS *) * newsize, NqMEMF_CLEAR);
    if (!grown) return false;
    app->lookup = (NqCLASS **)grown;
    app->lookupsize = (uint32_t)newsize;
    return true;
}

// Any id may be looked up: one beyond the table names no class, and the caller that needs the
// class reports it as not installed.
NqCLASS *NqClassFind(NqCLID cl_id)
{
    NqAPP *app = NqApplicationContext;
    if (!app || !app->lookup || num_classes == 0) return NULL;
    if (cl_id < app->lookupsize) return app->lookup[cl_id];
    return NULL;
}

NqCLASS *NqClassFindByName(char *name)
{
    NqAPP *app = NqApplicationContext;
    if (!name || !app || !app->lookup) return NULL;
    for (uint32_t i = 0; i < app->lookupsize; i++) {
        NqCLASS *cl = app->lookup[i];
        if (cl && cl->object.name && strcmp(cl->object.name, name) == 0) return cl;
    }
    return NULL;
}

// Passes every message unchanged to the superclass: the dispatcher of a class registered without one.
static void *default_dispatcher(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return cl->superproc(cl->super, obj, method, p1, p2, p3);
}

// Makes the class; `read_defaults` applies the user's saved class defaults at once (a
// registration through NqClassRegister applies them itself, once its record names the class).
static NqCLASS *create_class(NqCLID superid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqTAG *tags,
                             bool read_defaults)
{
    NqAPP *app = NqApplicationContext;
    if (!app || !app->lookup) return NULL;
    if (!grow_table(app, clid)) return NULL;

    NqCLASS *existing = app->lookup[clid];
    if (existing) {
        // A registration function may run more than once: the class stays as it is. A class of
        // another dispatcher claiming the id gets nothing (its instance data and methods are not
        // those of the registered class, which is kept).
        if (dispatcher && existing->object.proc != dispatcher) {
            report_conflict(clid, existing);
            return NULL;
        }
        return existing;
    }

    NqCLASS *super = NULL;
    if (superid != NqCLID_GOD) {
        super = NqClassFind(superid);
        if (!super) {
            report_not_installed(superid);
            return NULL;
        }
    }
    // Every message of the class ends in a dispatcher: its own, or the superclass's.
    if (super ? !super->object.proc : !dispatcher)
        NqFAIL(NULL, "Class %d cannot be registered: %s has no dispatcher", (int)clid, super ? "its superclass" : "it");
    NqCLASS *cl = (NqCLASS *)NqAllocMem(sizeof(NqCLASS), NqMEMF_CLEAR);
    if (!cl) return NULL;

    cl->object.proc = dispatcher;
    cl->object.clid = clid;
    cl->object.nqclass = cl;
    cl->instancesize = isize;
    NqNewList(&cl->subclasses);
    if (super) {
        cl->super = super;
        cl->totalisize = NqALIGN(isize) + super->totalisize;
        cl->superproc = super->object.proc;
        if (!dispatcher) cl->object.proc = default_dispatcher;
    } else {
        cl->totalisize = NqALIGN(isize);
    }
    cl->offset = cl->totalisize - NqALIGN(isize);

    app->lookup[clid] = cl;
    if (clid > app->max_clid) app->max_clid = clid;
    NqNewList(&cl->extensionmethods);
    num_classes++;

    cl->object.proc(cl, cl, NqRM_SETCLATTR, NULL, NULL, tags);
    if (!cl->object.name) cl->object.name = (char *)"private";

    if (super)
        NqAddHead(&super->subclasses, (NqNODE *)cl);
    else
        NqAddHead(&app->classes, (NqNODE *)cl);

    if (read_defaults) NqClassRead(cl);
    return cl;
}

NqCLASS *NqClassCreateA(NqCLID superid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqTAG *tags)
{
    return create_class(superid, clid, dispatcher, isize, tags, true);
}

// ---------------------------------------------------------------------------
// Registration

// The class under `clid` is the one `def` describes: same dispatcher (NULL: none of its own).
static bool is_defined_class(const NqCLASS *cl, const NqCLASSDEF *def)
{
    return def->dispatcher ? cl->object.proc == def->dispatcher : cl->object.proc == default_dispatcher;
}

int NqClassRegister(NqAPP *app, const NqCLASSDEF *def, NqCLASSREG *reg)
{
    NqCLASS *existing = NqClassFind(def->clid);
    if (existing) {
        // Registered before by this record, made by another path to the same class, or claimed
        // by another class. A class made elsewhere keeps its catalogue: this record reads its
        // texts (through the class) but does not close them.
        if (!is_defined_class(existing, def)) {
            report_conflict(def->clid, existing);
            return 0;
        }
        if (existing == reg->cl) return 1;
        *reg = NqCLASSREG();
        reg->cl = existing;
        reg->app = app;
        reg->textcount = def->textcount;
        return 1;
    }
    if (def->superid != NqCLID_GOD && !NqClassFind(def->superid)) {
        report_not_installed(def->superid);
        reg->app = app; // a failed registration still knows its application
        return 0;
    }

    NqLOCALE *texts = def->texts ? NqAppOpenLocale(app, def->library, def->name, def->texts, def->textcount) : NULL;
    NqTAG tags[] = {{NqRCA_Name, (void *)def->name},
                    {NqRCA_Organization, (void *)(def->organization ? def->organization : "Nordquil")},
                    {NqRCA_Library, (void *)def->library},
                    {NqRCA_Group, NULL},
                    {texts ? (NqINT)NqRCA_Locale : (NqINT)NqTAG_IGNORE, texts},
                    {def->tags ? (NqINT)NqTAG_MORE : (NqINT)NqTAG_END, def->tags}};
    // The class's own dispatcher may read its registration record while it takes its
    // attributes, so the record is filled before the class is made.
    reg->app = app;
    reg->texts = texts;
    reg->textcount = def->textcount;
    NqCLASS *cl = create_class(def->superid, def->clid, def->dispatcher, def->isize, tags, false);
    if (!cl || !is_defined_class(cl, def)) {
        if (texts) NqAppCloseLocale(app, texts, def->textcount);
        *reg = NqCLASSREG();
        reg->app = app;
        return 0;
    }
    reg->cl = cl;
    // The saved class defaults come last: a dispatcher that finds its class through this record
    // (a scheme shared by many classes) answers its class attributes only from here on.
    NqClassRead(cl);
    return 1;
}

void NqClassRegFree(NqCLASSREG *reg)
{
    if (reg->texts) NqAppCloseLocale(reg->app, reg->texts, reg->textcount);
    *reg = NqCLASSREG();
}

char *NqClassRegText(const NqCLASSREG *reg, int n)
{
    const NqLOCALE *texts = reg->texts ? reg->texts : reg->cl ? (const NqLOCALE *)reg->cl->locale : NULL;
    if (!texts || n < 0 || n >= reg->textcount || !texts[n].value) return (char *)"";
    return texts[n].value;
}

// Recomputes sizes and offsets below a class whose instance size changed.
static void update_subclass_isizes(NqCLASS *cl)
{
    for (NqNODE *n = cl->subclasses.head; n->next; n = n->next) {
        NqCLASS *sub = (NqCLASS *)n;
        sub->totalisize = NqALIGN(sub->instancesize) + cl->totalisize;
        sub->offset = sub->totalisize - NqALIGN(sub->instancesize);
        update_subclass_isizes(sub);
    }
}

NqCLASS *NqClassReplaceA(NqCLID oldclid, NqCLID clid, NqDISPATCHER dispatcher, int isize, NqTAG *tags)
{
    NqAPP *app = NqApplicationContext;
    if (!app || !app->lookup) return NULL;
    if (!grow_table(app, clid)) return NULL;

    NqCLASS *cl = NqClassFind(oldclid);
    if (!cl) {
        report_not_installed(oldclid);
        return NULL;
    }
    // Offsets of every subclass move with the new size, so no object of the class or of any
    // subclass may be alive; and the new id must not belong to another class.
    NqCLASS *holder = app->lookup[clid];
    if (__atomic_load_n(&cl->total_instances, __ATOMIC_RELAXED) != 0 || !cl->super || (holder && holder != cl))
        NqFAIL(NULL, "%s: %d->%d", NqAppStr(NqAPPS_ERR_CANNOTREPLACECLASS), (int)oldclid, (int)clid);
    cl->object.proc = dispatcher ? dispatcher : default_dispatcher;
    cl->object.clid = clid;
    cl->object.nqclass = cl;
    cl->instancesize = isize;
    cl->totalisize = NqALIGN(isize) + cl->super->totalisize;
    cl->offset = cl->totalisize - NqALIGN(isize);
    app->lookup[clid] = cl;
    if (clid > app->max_clid) app->max_clid = clid;
    cl->object.proc(cl, cl, NqRM_SETCLATTR, NULL, NULL, tags);
    update_subclass_isizes(cl);
    return cl;
}

int NqClassIdIsOfKind(NqCLID clid_to_search, NqCLID clid)
{
    for (NqCLASS *cl = NqClassFind(clid_to_search); cl; cl = cl->super)
        if (cl->object.clid == clid) return 1;
    return 0;
}

// NqRM_SETCLATTR or NqRM_GETCLATTR to the class object of `clid`; a class that is not
// installed is reported and answers 1.
static int class_attrs(NqCLID clid, int method, NqTAG *tags)
{
    NqCLASS *cl = NqClassFind(clid);
    if (!cl) {
        report_not_installed(clid);
        return 1;
    }
    return cl->object.proc(cl, cl, method, NULL, NULL, tags) != NULL;
}

int NqSetClassAttrsA(NqCLID clid, NqTAG *tags) { return class_attrs(clid, NqRM_SETCLATTR, tags); }

int NqGetClassAttrsA(NqCLID clid, NqTAG *tags) { return class_attrs(clid, NqRM_GETCLATTR, tags); }

int NqMakeClassName(char *name, NqCLID clid)
{
    NqCLASS *cl = NqClassFind(clid);
    if (!cl) return 0;
    std::string path;
    for (; cl; cl = cl->super) path = "/" + std::string(cl->object.name ? cl->object.name : "private") + path;
    memcpy(name, path.c_str(), path.size() + 1);
    return 1;
}

// ---------------------------------------------------------------------------
// Objects

void *NqObjectCreateA(NqCLID classid, NqTAG *tags)
{
    NqCLASS *cl = NqClassFind(classid);
    if (!cl) {
        report_not_installed(classid);
        return NULL;
    }
    return cl->object.proc(cl, cl, NqRM_CREATE, NULL, NULL, tags);
}

void *NqObjectDelete(void *obj) { return NqSendMsgA3(obj, NqRM_DELETE, NULL, NULL, NULL); }

int NqObjectIsOfKind(void *obj, NqCLID clid)
{
    return (int)(intptr_t)NqSendMsgA3(obj, NqRM_ISOFKIND, NULL, NULL, (void *)(uintptr_t)clid);
}

void *NqAltObjectCreateA2(NqCLID classid, NqMEMPARAM *p1, void *p2, NqTAG *tags)
{
    NqCLASS *cl = NqClassFind(classid);
    if (!cl) NqFAIL(NULL, "%s: %d", NqAppStr(NqAPPS_ERR_CLASSNOTINSTALLED), (int)classid);
    return cl->object.proc(cl, cl, NqRM_CREATE, p1, p2, tags);
}

void *NqAltObjectDelete(NqOBJ *obj, NqMEMPARAM *p1) { return NqSendMsgA3(obj, NqRM_DELETE, p1, NULL, NULL); }

// ---------------------------------------------------------------------------
// Sending

void *NqSendMsgA3(void *o, int m, void *p1, void *p2, void *d)
{
    NqOBJECT *obj = (NqOBJECT *)o;
    if (m == NqRM_DELETE) return NqObjectDeleteA3(o, p1, p2, d);
    // The dispatcher is replaced when the object is deleted while referenced, possibly on
    // another thread (see nqroot.cpp): read as the atomic it is written as.
    NqDISPATCHER proc = __atomic_load_n(&obj->proc, __ATOMIC_RELAXED);
    return proc(obj->nqclass, obj, m, p1, p2, d);
}

void *NqSendMsgA2(void *o, int m, void *p1, void *d) { return NqSendMsgA3(o, m, p1, NULL, d); }
void *NqSendMsgA(void *o, int m, void *d) { return NqSendMsgA3(o, m, NULL, NULL, d); }
void *NqSetAttrsA(void *o, NqTAG *t) { return NqSendMsgA3(o, NqRM_SET, NULL, NULL, t); }
void *NqGetAttrsA(void *o, NqTAG *t) { return NqSendMsgA3(o, NqRM_GET, NULL, NULL, t); }

void *NqSendClassMsgA3(NqCLID id, int mth, void *p1, void *p2, void *msg)
{
    NqCLASS *cl = NqClassFind(id);
    if (!cl) return NULL; // nothing is sent to a missing class
    return cl->object.proc(cl, cl, mth, p1, p2, msg);
}

void *NqSendClassMsgA2(NqCLID id, int mth, void *p1, void *msg) { return NqSendClassMsgA3(id, mth, p1, NULL, msg); }
void *NqSendClassMsgA(NqCLID id, int mth, void *msg) { return NqSendClassMsgA3(id, mth, NULL, NULL, msg); }

char *NqGetStr(NqCLID clid, int strid)
{
    return (char *)NqSendClassMsgA3(clid, NqRCM_GETSTR, NULL, NULL, (void *)(intptr_t)strid);
}

void *(NqDoSuperA3)(NqCLASS *c, void *o, int m, void *p1, void *p2, void *p3)
{
    return c->superproc(c->super, o, m, p1, p2, p3);
}

void *NqInheritA(NqCLASS *c, void *o, int m, void *p1, void *p2, void *p3) { return NqDoSuperA3(c, o, m, p1, p2, p3); }
void *NqDoSuperA2(NqCLASS *c, void *o, int m, void *p1, void *p3) { return NqDoSuperA3(c, o, m, p1, NULL, p3); }
void *NqDoSuperA(NqCLASS *c, void *o, int m, void *p3) { return NqDoSuperA3(c, o, m, NULL, NULL, p3); }

// Attribute handlers: pairs a class does not handle go to its superclass in one message. An
// object deleted while its handler ran (by a dependent told of a change) takes no more of them;
// the handler holds it.
static void flush_collected(NqATTRCOLLECT *c, NqCLASS *cl, void *obj)
{
    if (NqObjectIsDeleted(obj)) {
        c->count = 0;
        return;
    }
    c->tags[c->count].ident = NqTAG_END;
    c->tags[c->count].value = NULL;
    void *r = cl->superproc(cl->super, obj, c->method, NULL, NULL, c->tags);
    if (r) c->result = r;
    c->count = 0;
}

void NqAttrCollectAdd(NqATTRCOLLECT *c, NqCLASS *cl, void *obj, NqINT tid, void *tval)
{
    if (c->count == NqMAX_TAGS - 1) flush_collected(c, cl, obj);
    c->tags[c->count].ident = tid;
    c->tags[c->count].value = tval;
    c->count++;
}

void *NqAttrCollectEnd(NqATTRCOLLECT *c, NqCLASS *cl, void *obj)
{
    if (c->count > 0) flush_collected(c, cl, obj);
    return c->result;
}

// ---------------------------------------------------------------------------
// Extension methods

int NqClassAddExtensionMethod(NqCLID clid, char *name, NqEXTENSIONMETHODFUNC func)
{
    if (!name || !func) return 0;
    NqCLASS *cl = NqClassFind(clid);
    if (!cl) {
        report_not_installed(clid);
        return 0;
    }
    NqEXTENSIONMETHOD *em = (NqEXTENSIONMETHOD *)NqAllocMem(sizeof(NqEXTENSIONMETHOD), NqMEMF_CLEAR);
    if (!em) return 0;
    em->name = NqStrDup(name);
    if (!em->name) {
        NqFreeMem(em, sizeof(NqEXTENSIONMETHOD));
        return 0;
    }
    em->n.name = em->name;
    em->func = func;
    NqAddTail(&cl->extensionmethods, &em->n);
    return 1;
}

void *NqSendEMsgA3(NqOBJ *obj, char *mth, void *p1, void *p2, void *p3)
{
    if (!mth) return NULL;
    NqCLID clid = ((NqOBJECT *)obj)->clid;
    NqCLASS *start = NqClassFind(clid);
    if (!start) {
        report_not_installed(clid);
        return NULL;
    }
    for (NqCLASS *cl = start; cl; cl = cl->super) {
        for (NqNODE *n = cl->extensionmethods.head; n->next; n = n->next) {
            NqEXTENSIONMETHOD *em = (NqEXTENSIONMETHOD *)n;
            if (strcmp(em->name, mth) == 0) return em->func(obj, p1, p2, p3);
        }
    }
    NqFAIL(NULL, "Extension method %s not installed for class %d", mth, (int)clid);
}

void *NqSendEMsgA2(NqOBJ *obj, char *mth, void *p1, void *p3) { return NqSendEMsgA3(obj, mth, p1, NULL, p3); }
void *NqSendEMsgA(NqOBJ *obj, char *mth, void *p3) { return NqSendEMsgA3(obj, mth, NULL, NULL, p3); }
