// The class factory's table and the matrices' out-of-range report.
#include "chrono/chcore.h"

#include <map>
#include <mutex>
#include <vector>

#include "chrono/chlog.h"
#include "chrono/chmath.h"

namespace chrono {

namespace {

std::mutex &factory_lock()
{
    static std::mutex lock;
    return lock;
}

struct Entry {
    const ChRunTimeType *type;
    ChClassRegisterCommon::Maker maker;
    const void *owner;
};

// Each name's registrations, the last one in force: a class whose code is in two modules (a
// program and a plug-in it loads) is registered by a registration object in each, and a module
// that is unloaded takes back only its own.
std::map<std::string, std::vector<Entry>> &factory()
{
    static std::map<std::string, std::vector<Entry>> makers;
    return makers;
}

const Entry *in_force(const std::string &name)
{
    auto it = factory().find(name);
    return it == factory().end() || it->second.empty() ? nullptr : &it->second.back();
}

} // namespace

void ChClassRegisterCommon::Register(const ChRunTimeType *type, Maker maker, const void *owner)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    std::vector<Entry> &entries = factory()[type->GetName()];
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->owner == owner) {
            entries.erase(it);
            break;
        }
    entries.push_back(Entry{type, std::move(maker), owner});
}

void ChClassRegisterCommon::Unregister(const std::string &name)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    factory().erase(name);
}

void ChClassRegisterCommon::Unregister(const std::string &name, const void *owner)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    auto it = factory().find(name);
    if (it == factory().end()) return;
    std::vector<Entry> &entries = it->second;
    for (auto e = entries.begin(); e != entries.end(); ++e)
        if (e->owner == owner) {
            entries.erase(e);
            break;
        }
    if (entries.empty()) factory().erase(it);
}

bool ChClassRegisterCommon::IsRegistered(const std::string &name)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    return in_force(name) != nullptr;
}

const ChRunTimeType *ChClassRegisterCommon::TypeOf(const std::string &name)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    const Entry *e = in_force(name);
    return e ? e->type : nullptr;
}

void *ChClassRegisterCommon::Create(const std::string &name)
{
    Maker maker;
    {
        std::lock_guard<std::mutex> hold(factory_lock());
        const Entry *e = in_force(name);
        if (!e) return nullptr;
        maker = e->maker;
    }
    return maker();
}

void ChMatrixReportOutOfRange(int row, int col, int rows, int cols)
{
    ChLog &log = GetLog();
    log.SetCurrentLevel(ChLog::ChERROR);
    log.Format("Matrix element (%d, %d) is outside the %d x %d matrix\n", row, col, rows, cols);
}

} // namespace chrono
