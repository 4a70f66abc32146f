// The event handlers of the windows the host's views show (nqsystem/nqsystem.h): one handler
// and its data for each window of an application, looked up when the toolkit has an event for
// the window. A handler is called without the table's lock, so that it may change the table.
#include <map>
#include <mutex>
#include <utility>

#include "nqsystem/nqsystem.h"

namespace {

struct Handler {
    NqEVENTHANDLER handler;
    void *data;
};

std::mutex table_lock;
std::map<std::pair<NqAPP *, unsigned long>, Handler> &table()
{
    static std::map<std::pair<NqAPP *, unsigned long>, Handler> handlers;
    return handlers;
}

} // namespace

int NqAppAddEventHandler(NqAPP *app, unsigned long window, NqEVENTHANDLER handler, void *data)
{
    if (!window || !handler) return 0;
    std::lock_guard<std::mutex> hold(table_lock);
    table()[{app, window}] = Handler{handler, data};
    return 1;
}

int NqAppRemoveEventHandler(NqAPP *app, unsigned long window)
{
    std::lock_guard<std::mutex> hold(table_lock);
    return table().erase({app, window}) ? 1 : 0;
}

int NqAppDispatchEvent(NqAPP *app, unsigned long window, void *event)
{
    Handler h;
    {
        std::lock_guard<std::mutex> hold(table_lock);
        auto it = table().find({app, window});
        if (it == table().end()) return 0;
        h = it->second;
    }
    h.handler(app, event, h.data);
    return 1;
}
