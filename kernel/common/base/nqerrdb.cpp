// The error database class (596, "nqerrdb"): one process-wide table of
// error codes and their texts, grown 20 entries at a time.
//
// Classes register their texts while they are registered (main thread), but
// any thread may look a code up while it reports an error, so the table is
// guarded by a lock.
//
// The table keeps its own copies of the texts: a class's texts are often the
// translations of its catalogue, which are freed when the class is, while
// other classes may still look its codes up until the table goes. A text
// replaced by a new one is kept as well until then, as a caller may still be
// using the pointer it was given.
#include "oops/nqerrdb.h"

#include <stdint.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"

namespace {

struct ErrorEntry {
    int code;
    char *text; // the table's copy
};

const int GROWTH = 20;

std::mutex table_lock;
ErrorEntry *entries = nullptr;
int used = 0;
int allocated = 0;
// Never destroyed: the texts it keeps stay valid until the table is freed, also at exit.
std::vector<char *> &replaced_texts = *new std::vector<char *>;

} // namespace

static ErrorEntry *find_locked(int code)
{
    for (int i = 0; i < used; i++)
        if (entries[i].code == code) return &entries[i];
    return nullptr;
}

static void *register_error(int code, const char *text)
{
    char *copy = NULL;
    if (text && !(copy = NqStrDup(text))) return NULL; // reported by the memory layer
    std::lock_guard<std::mutex> lock(table_lock);
    if (ErrorEntry *e = find_locked(code)) {
        if (e->text && copy && strcmp(e->text, copy) == 0) {
            NqStrFree(copy); // registered again as it was: the text already held serves
        } else {
            if (e->text) replaced_texts.push_back(e->text);
            e->text = copy;
        }
        return (void *)1;
    }
    if (used == allocated) {
        size_t old_size = sizeof(ErrorEntry) * (size_t)allocated;
        size_t new_size = sizeof(ErrorEntry) * (size_t)(allocated + GROWTH);
        ErrorEntry *grown = (ErrorEntry *)NqAllocMem(new_size, NqMEMF_CLEAR);
        if (!grown) {
            NqStrFree(copy);
            return NULL; // the registered entries are kept
        }
        for (int i = 0; i < used; i++) grown[i] = entries[i];
        if (entries) NqFreeMem(entries, old_size);
        entries = grown;
        allocated += GROWTH;
    }
    entries[used].code = code;
    entries[used].text = copy;
    used++;
    return (void *)1;
}

static void *error_string(int code)
{
    std::lock_guard<std::mutex> lock(table_lock);
    ErrorEntry *e = find_locked(code);
    return e ? e->text : NULL;
}

static void free_table()
{
    std::lock_guard<std::mutex> lock(table_lock);
    for (int i = 0; i < used; i++) NqStrFree(entries[i].text);
    for (char *text : replaced_texts) NqStrFree(text);
    replaced_texts.clear();
    if (entries) NqFreeMem(entries, sizeof(ErrorEntry) * (size_t)allocated);
    entries = nullptr;
    used = allocated = 0;
}

static NqCLASSREG errdb_reg;

// The error database keeps its texts class-wide: no attributes of its own.
static const NqTAGNAME errdb_attrs[] = {NqTAGNAME{}};
static const NqATTRCLASS errdb_class = {errdb_attrs, nullptr, "ErrorDatabase", nullptr, nullptr, nullptr};

static void *errdb_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &errdb_class, &answer)) return answer;
    switch (method) {
    case NqERRDBCM_REGISTERERROR: return register_error((int)(intptr_t)p1, (const char *)p3);
    case NqERRDBCM_GETERRORSTRING: return error_string((int)(intptr_t)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&errdb_reg);
        free_table();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterErrorDatabaseClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_ERRORDATABASE, errdb_dispatch, 0, "nqerrdb", "nqcommon", NULL, 0, NULL, NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &errdb_reg);
}
