// The class factory's table and the matrices' out-of-range report.
#include "chrono/chcore.h"

#include <map>
#include <mutex>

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
};

std::map<std::string, Entry> &factory()
{
    static std::map<std::string, Entry> makers;
    return makers;
}

} // namespace

void ChClassRegisterCommon::Register(const ChRunTimeType *type, Maker maker)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    factory()[type->GetName()] = Entry{type, std::move(maker)};
}

void ChClassRegisterCommon::Unregister(const std::string &name)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    factory().erase(name);
}

bool ChClassRegisterCommon::IsRegistered(const std::string &name)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    return factory().count(name) != 0;
}

const ChRunTimeType *ChClassRegisterCommon::TypeOf(const std::string &name)
{
    std::lock_guard<std::mutex> hold(factory_lock());
    auto it = factory().find(name);
    return it == factory().end() ? nullptr : it->second.type;
}

void *ChClassRegisterCommon::Create(const std::string &name)
{
    Maker maker;
    {
        std::lock_guard<std::mutex> hold(factory_lock());
        auto it = factory().find(name);
        if (it == factory().end()) return nullptr;
        maker = it->second.maker;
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
