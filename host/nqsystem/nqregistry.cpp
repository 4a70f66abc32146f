// The registry: three databases of keys holding named text values, each kept in a text file
// of the user folder and saved whole by replacing the file.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "nqsysprivate.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqerror.h"

namespace {

constexpr int kDatabases = 3;
constexpr const char *kDatabaseNames[kDatabases] = {"machine", "user", "private"};
constexpr unsigned kHandleMagic = 0x4e515247; // "NQRG"

struct Database {
    bool loaded = false;
    std::string path;      // the file it was loaded from; empty: kept in memory only
    nqsys::IniData keys;   // key -> (name -> value)
    bool dirty = false;    // changes not saved yet
    bool readonly = false; // the file exists but could not be read: never overwrite it
    int batch = 0;         // depth of NqAppBeginRegistryWrite brackets
};

struct Handle {
    unsigned magic;
    int database;
    std::string key;
    bool wrote;
};

// Recursive: an error report made while the registry is locked may reach an error handler
// that reads the registry again on the same thread.
std::recursive_mutex g_lock;
Database g_databases[kDatabases];

std::string database_path(int database)
{
    const char *home = NqGetUserHome();
    const char *folder = NqGetUserFolder();
    if (!home || !folder || !*folder) return std::string();
    return std::string(home) + "/" + folder + "/registry-" + kDatabaseNames[database] + ".txt";
}

bool save_database(Database &db, int database)
{
    if (!db.dirty) return true;
    if (db.path.empty()) // no user folder: nothing to save to
        return true;
    if (db.readonly) NqFAIL(false, "Registry %s was not saved: the file could not be read before", db.path.c_str());
    std::string title = std::string("Nordquil 3D registry, ") + kDatabaseNames[database] + " database";
    std::string error;
    if (!nqsys::write_file_atomically(db.path, nqsys::ini_format(db.keys, title), error))
        NqFAIL(false, "Cannot save registry %s: %s", db.path.c_str(), error.c_str());
    db.dirty = false;
    return true;
}

void load_database(Database &db, const std::string &path)
{
    db = Database();
    db.loaded = true;
    db.path = path;
    if (path.empty()) return;
    std::string content, error;
    switch (nqsys::read_whole_file(path, content, error)) {
    case nqsys::FileRead::Ok: nqsys::ini_parse(content, db.keys); break;
    case nqsys::FileRead::Missing: break;
    case nqsys::FileRead::Failed:
        db.readonly = true;
        NqError("Cannot read registry %s: %s", path.c_str(), error.c_str());
        break;
    }
}

// The database, loaded from the file of the present user folder. When the user home or the
// user folder changed since it was loaded, unsaved changes go to the old file first; those of
// a file that could not be read stay unsaved, as that was reported when it was read, and the
// new folder's user hears nothing of it.
Database *use_database(int database)
{
    if (database < 0 || database >= kDatabases) return nullptr;
    Database &db = g_databases[database];
    std::string path = database_path(database);
    if (!db.loaded || db.path != path) {
        if (db.loaded && !db.readonly) save_database(db, database);
        int batch = db.batch;
        load_database(db, path);
        db.batch = batch;
    }
    return &db;
}

Handle *checked_handle(void *handle)
{
    Handle *h = static_cast<Handle *>(handle);
    if (!h || h->magic != kHandleMagic) return nullptr;
    return h;
}

// The value `name` of the key of `handle`, or NULL.
const std::string *find_value(void *handle, const char *name)
{
    Handle *h = checked_handle(handle);
    if (!h || !name) return nullptr;
    Database *db = use_database(h->database);
    auto key = db->keys.find(h->key);
    if (key == db->keys.end()) return nullptr;
    auto value = key->second.find(name);
    return value == key->second.end() ? nullptr : &value->second;
}

void *make_handle(int database, const char *key) { return new Handle{kHandleMagic, database, key, false}; }

} // namespace

namespace nqsys {

bool save_all_registries()
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    bool ok = true;
    for (int i = 0; i < kDatabases; ++i)
        if (g_databases[i].loaded && !save_database(g_databases[i], i)) ok = false;
    return ok;
}

} // namespace nqsys

extern "C" {

void *NqAppOpenRegistry(NqAPP *, int database, const char *key)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Database *db = use_database(database);
    if (!db || !key || db->keys.find(key) == db->keys.end()) return nullptr;
    return make_handle(database, key);
}

void *NqAppCreateRegistry(NqAPP *, int database, const char *key)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Database *db = use_database(database);
    if (!db || !key) NqFAIL(nullptr, "Cannot create registry key %s in database %d", key ? key : "(none)", database);
    if (db->keys.find(key) == db->keys.end()) {
        db->keys[key];
        db->dirty = true;
    }
    Handle *h = static_cast<Handle *>(make_handle(database, key));
    h->wrote = true; // a new key is a change that closing the handle saves
    return h;
}

int NqAppReadRegistryN(NqAPP *, void *handle, const char *name, char *buffer, int size)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const std::string *value = find_value(handle, name);
    if (!value) return 0;
    if (buffer && size > 0) {
        size_t n = std::min(value->size(), static_cast<size_t>(size - 1));
        memcpy(buffer, value->data(), n);
        buffer[n] = '\0';
    }
    return 1;
}

int NqAppReadRegistry(NqAPP *app, void *handle, const char *name, char *buffer)
{
    return NqAppReadRegistryN(app, handle, name, buffer, NqREG_VALUE_SIZE);
}

int NqAppReadRegistryInt(NqAPP *, void *handle, const char *name, int *value)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const std::string *text = find_value(handle, name);
    if (!text || text->empty()) return 0;
    errno = 0;
    char *end = nullptr;
    long number = strtol(text->c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) return 0;
    if (value) *value = static_cast<int>(number);
    return 1;
}

int NqAppReadRegistryFloat(NqAPP *, void *handle, const char *name, double *value)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    const std::string *text = find_value(handle, name);
    if (!text || text->empty()) return 0;
    char *end = nullptr;
    double number = strtod(text->c_str(), &end);
    if (*end != '\0') return 0;
    if (value) *value = number;
    return 1;
}

int NqAppWriteRegistryString(NqAPP *, void *handle, const char *name, const char *text)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Handle *h = checked_handle(handle);
    if (!h || !name || !*name)
        NqFAIL(0, "Cannot write registry value %s: no open key or no name", name ? name : "(none)");
    Database *db = use_database(h->database);
    auto &values = db->keys[h->key];
    std::string fresh = text ? text : "";
    auto old = values.find(name);
    if (old == values.end() || old->second != fresh) {
        values[name] = fresh;
        db->dirty = true;
    }
    h->wrote = true;
    return 1;
}

int NqAppWriteRegistryInt(NqAPP *app, void *handle, const char *name, int *value)
{
    if (!value) return 0;
    return NqAppWriteRegistryString(app, handle, name, std::to_string(*value).c_str());
}

void NqAppCloseRegistry(NqAPP *, void *handle)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Handle *h = checked_handle(handle);
    if (!h) return;
    if (h->wrote) {
        Database *db = use_database(h->database);
        if (db->batch == 0) save_database(*db, h->database);
    }
    h->magic = 0;
    delete h;
}

int NqAppBeginRegistryWrite(NqAPP *, int database)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Database *db = use_database(database);
    if (!db) return 0;
    ++db->batch;
    return 1;
}

int NqAppEndRegistryWrite(NqAPP *, int database)
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    Database *db = use_database(database);
    if (!db || db->batch == 0) return 0;
    if (--db->batch > 0) return 1;
    return save_database(*db, database) ? 1 : 0;
}

} // extern "C"
