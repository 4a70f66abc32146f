// Object records: how an object is written into a file object and read back.
//
// A record, in the byte order of the file object (native for a plain file; native or
// big-endian as an IFF file is set up):
//   object class id   4 bytes (WRITELONG)
//   chain entries     6 bytes each, at most 64: class id (4, WRITELONG) and the low 16 bits
//                     of the class version (2, WRITEWORD), for the object's class, then its
//                     superclass, and so on up to the root (class id 0), which ends the chain
//   name              the object's name and its NUL; a single NUL without a name
//   callback data     whatever the caller's write callback writes
//   class fields      each class's own fields, from the root down (the root writes none)
// There are no chunk ids or lengths inside a record: the enclosing chunk gives its end.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "oops/nqappstr.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"

namespace {

enum { kRootTextCannotRead = 1, kRootTextNeedNewer = 2 };
// Longest name a record holds: the writer refuses a longer one, and to the reader a longer
// one means the record is corrupt.
constexpr size_t kMaxRecordName = 65535;

const char *root_text(int index)
{
    const char *t = NqRootString(index);
    return t ? t : "";
}

// The name the id-to-name service gives for a class id, "?" without one.
const char *class_id_name(NqCLID clid)
{
    const char *n = static_cast<const char *>(
        NqSendClassMsgA3(NqCLID_ROOT, NqRCM_GETUNREGISTEREDCLASSNAME, nullptr, nullptr, NqIntToWord(clid)));
    return n ? n : "?";
}

// A class id from a file is looked up only inside the table, so that hostile ids do not
// raise the table's "PANIC" report.
NqCLASS *find_registered_class(NqCLID clid)
{
    NqAPP *app = NqApplicationContext;
    if (!app || clid >= app->lookupsize) return nullptr;
    return NqClassFind(clid);
}

// The loads in progress on this thread, the one whose object refused its record after reading
// it whole, and what the last load that ended says.
thread_local int t_load_depth = 0;
thread_local int t_refused_depth = 0;
thread_local bool t_last_refused = false;

struct LoadLevel {
    const int depth = ++t_load_depth;
    bool refused = false;
    ~LoadLevel()
    {
        if (t_refused_depth >= depth) t_refused_depth = 0;
        --t_load_depth;
        t_last_refused = refused;
    }
};

// ---- writing ----

bool write_long(NqOBJ *file, long long v)
{
    return NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, NqIntToWord(v)) != nullptr;
}
bool write_word(NqOBJ *file, long long v)
{
    return NqSendMsgA3(file, NqFM_WRITEWORD, nullptr, nullptr, NqIntToWord(v)) != nullptr;
}

bool write_bytes(NqOBJ *file, const char *bytes, size_t n)
{
    NqTAG tags[] = {{NqFIA_Buffer, const_cast<char *>(bytes)},
                    {NqFIA_Size, NqIntToWord(static_cast<long long>(n))},
                    {NqTAG_END, nullptr}};
    return NqSendMsgA3(file, NqFM_WRITE, nullptr, nullptr, tags) != nullptr;
}

// ---- reading ----

bool read_long(NqOBJ *file, NqLONG *v) { return NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, v) != nullptr; }
bool read_word(NqOBJ *file, NqWORD *v) { return NqSendMsgA3(file, NqFM_READWORD, nullptr, nullptr, v) != nullptr; }

bool at_end_of_file(NqOBJ *file)
{
    FILE *fp = nullptr;
    NqTAG tags[] = {{NqRA_SysObject, &fp}, {NqTAG_END, nullptr}};
    NqSendMsgA(file, NqRM_GET, tags);
    return fp && feof(fp);
}

// Reads the name and its NUL. The first NqRECORD_NAME_SIZE bytes are read as one string;
// a longer name is read on to its NUL, so that the stream stays in step with the record.
bool read_name(NqOBJ *file, std::string &name)
{
    char buffer[NqRECORD_NAME_SIZE];
    name.clear();
    for (;;) {
        NqTAG tags[] = {{NqFIA_Buffer, buffer}, {NqFIA_Size, NqIntToWord(sizeof buffer)}, {NqTAG_END, nullptr}};
        long long stored = reinterpret_cast<intptr_t>(NqSendMsgA3(file, NqFM_READSTR, nullptr, nullptr, tags));
        if (stored <= 0 || at_end_of_file(file)) return false;
        if (buffer[stored - 1] == 0) {
            name.append(buffer, static_cast<size_t>(stored - 1));
            return true;
        }
        name.append(buffer, static_cast<size_t>(stored));
        if (name.size() > kMaxRecordName)
            NqFAIL(false, "Object name longer than %zu characters in a record", kMaxRecordName);
    }
}

struct RecordHeader {
    NqLONG clid = 0;
    int version = 0; // the record's version of the object's class
    NqTAG versions[NqMAX_HIERARCHY_LEVELS + 1];
    std::string name;
};

bool read_header(NqOBJ *file, RecordHeader &h)
{
    if (!read_long(file, &h.clid)) return false;
    int count = 0;
    while (count < NqMAX_HIERARCHY_LEVELS) {
        NqLONG id = 0;
        NqWORD version = 0;
        if (!read_long(file, &id) || !read_word(file, &version)) return false;
        const int v = static_cast<NqUWORD>(version);
        if (count == 0) h.version = v;
        h.versions[count].ident = static_cast<NqINT>(static_cast<NqUINT>(id) + 1);
        h.versions[count].value = NqIntToWord(v);
        ++count;
        if (id == 0) break;
    }
    h.versions[count].ident = NqTAG_END;
    h.versions[count].value = nullptr;
    return read_name(file, h.name);
}

// Sends READ with the version list added to the caller's tags.
void *send_read(NqOBJ *obj, void *replace, NqTAG *tags, NqTAG *versions)
{
    if (NqTAG *given = NqTagFind(NqRA_ClidVersionTagList, tags)) {
        void *old = given->value;
        given->value = versions;
        void *r = NqSendMsgA3(obj, NqRM_READ, replace, nullptr, tags);
        given->value = old;
        return r;
    }
    NqTAG chained[] = {{NqRA_ClidVersionTagList, versions}, {NqTAG_MORE, tags}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(obj, NqRM_READ, replace, nullptr, chained);
}

} // namespace

void *NqRootWriteRecord(NqCLASS *, NqOBJ *obj, NqTAG *tags)
{
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    if (!file) NqFAIL(NqIntToWord(0), "NqRM_WRITE without a file object");
    NqOBJECT *o = static_cast<NqOBJECT *>(obj);
    // Checked before anything is written, so that a refused object leaves no partial record.
    const char *name = o->name ? o->name : "";
    const size_t nameLength = strlen(name);
    if (nameLength > kMaxRecordName)
        NqFAIL(NqIntToWord(0), "Object name of %zu characters is longer than %zu characters and cannot be saved",
               nameLength, kMaxRecordName);
    if (!write_long(file, o->clid)) return NqIntToWord(0);

    NqCLASS *cl = NqClassFind(o->clid);
    if (!cl) cl = o->nqclass;
    int entries = 0;
    for (; cl && entries < NqMAX_HIERARCHY_LEVELS; cl = cl->super, ++entries)
        if (!write_long(file, cl->object.clid) || !write_word(file, cl->version & 0xffff)) return NqIntToWord(0);
    if (entries == NqMAX_HIERARCHY_LEVELS)
        NqError("Too many hierarchy levels for class %d, version control will fail\n", static_cast<int>(o->clid));

    if (!write_bytes(file, name, nameLength + 1)) return NqIntToWord(0);

    auto callback = reinterpret_cast<NqFILEOBJECTCALLBACK>(NqTagVal(tags, NqRA_FileWriteObjectCallback, nullptr));
    if (callback) callback(obj, file, NqTagVal(tags, NqRA_FileWriteObjectData, nullptr));
    return NqIntToWord(1);
}

void *NqRootReadRecord(NqCLASS *, NqOBJ *obj, void *, NqTAG *tags)
{
    auto callback = reinterpret_cast<NqFILEOBJECTCALLBACK>(NqTagVal(tags, NqRA_FileReadObjectCallback, nullptr));
    if (callback)
        callback(obj, NqTagVal(tags, NqRA_FileObject, nullptr), NqTagVal(tags, NqRA_FileReadObjectData, nullptr));
    return NqIntToWord(1);
}

void *NqRootLoadObject(NqCLASS *, NqMEMPARAM *mem, NqOBJ *obj, NqTAG *tags)
{
    NqOBJ *file = static_cast<NqOBJ *>(NqTagVal(tags, NqRA_FileObject, nullptr));
    if (!file) NqFAIL(nullptr, "NqRCM_LOADOBJECT without a file object");
    NqTAG *createTags = static_cast<NqTAG *>(NqTagVal(tags, NqRA_LoadCreateTags, nullptr));
    void *replace = NqTagVal(tags, NqRA_LoadReplace, nullptr);

    LoadLevel level;
    RecordHeader h;
    if (!read_header(file, h)) return nullptr;

    const NqCLID clid = static_cast<NqCLID>(h.clid);
    NqCLASS *cl = find_registered_class(clid);
    if (!cl) {
        if (NqRootReportsMissingClasses())
            NqError("%s '%s', %s (%d %s)", root_text(kRootTextCannotRead), NqShown(h.name.c_str()).text,
                    NqAppStr(NqAPPS_ERR_CLASSNOTINSTALLED), static_cast<int>(h.clid), class_id_name(clid));
        return nullptr;
    }
    const int classVersion = static_cast<NqWORD>(cl->version & 0xffff);
    if (h.version > classVersion) {
        const char *name = class_id_name(clid);
        if (!strcmp(name, "?") && cl->object.name) name = cl->object.name;
        NqFAIL(nullptr, "%s '%s', %s (class %d/%s: %d < %d)", root_text(kRootTextCannotRead),
               NqShown(h.name.c_str()).text, root_text(kRootTextNeedNewer), static_cast<int>(h.clid), name,
               classVersion, h.version);
    }

    const bool created = obj == nullptr;
    if (created) {
        NqTAG empty[] = {{NqTAG_END, nullptr}};
        obj = NqSendMsgA3(cl, NqRM_CREATE, mem, nullptr, createTags ? createTags : empty);
        if (!obj) return nullptr;
    }
    if (!mem && !h.name.empty()) {
        NqTAG nameTags[] = {{NqRA_Name, const_cast<char *>(h.name.c_str())}, {NqTAG_END, nullptr}};
        NqSendMsgA(obj, NqRM_SET, nameTags);
    }
    if (send_read(obj, replace, tags, h.versions)) return obj;
    level.refused = t_refused_depth == level.depth;
    if (created) NqSendMsgA3(obj, NqRM_DELETE, mem, nullptr, nullptr);
    return nullptr;
}

void NqRecordRefused(void)
{
    if (t_load_depth > 0) t_refused_depth = t_load_depth;
}

int NqObjectLoadRefused(void) { return t_last_refused ? TRUE : FALSE; }

void *NqObjectSaveA(void *obj, NqTAG *tags)
{
    if (!obj) return NqIntToWord(0);
    return NqIntToWord(NqSendMsgA3(obj, NqRM_WRITE, nullptr, nullptr, tags) ? 1 : 0);
}

void *NqObjectLoadA(void *obj, NqTAG *tags)
{
    return NqSendClassMsgA3(NqCLID_ROOT, NqRCM_LOADOBJECT, nullptr, obj, tags);
}

void *NqObjectSave(void *obj, NqINT _first_tag, ...)
{
    NqTAG tags[NqMAX_TAGS];
    va_list ap;
    va_start(ap, _first_tag);
    NqTagGatherV(tags, _first_tag, ap);
    va_end(ap);
    return NqObjectSaveA(obj, tags);
}

void *NqObjectLoad(void *obj, NqINT _first_tag, ...)
{
    NqTAG tags[NqMAX_TAGS];
    va_list ap;
    va_start(ap, _first_tag);
    NqTagGatherV(tags, _first_tag, ap);
    va_end(ap);
    return NqObjectLoadA(obj, tags);
}

int NqVersionForClid(int clid, NqTAG *tags)
{
    NqTAG *list = static_cast<NqTAG *>(NqTagVal(tags, NqRA_ClidVersionTagList, nullptr));
    if (!list) return 0;
    const NqINT ident = static_cast<NqINT>(static_cast<NqUINT>(clid) + 1);
    for (NqTAG *t = list; t->ident != NqTAG_END; ++t)
        if (t->ident == ident) return static_cast<int>(reinterpret_cast<intptr_t>(t->value));
    return 0;
}
