// Proxy objects whose property reads a function answers (see nqjsproxy.h).
#include "nqjsproxy.h"

#include <js/Proxy.h>
#include <js/Wrapper.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace nqjsproxy {
namespace {

const char handler_family = 0;

class ReadHandler final : public js::ForwardingProxyHandler {
  public:
    ReadFn read;
    void *hook;
    ReadHandler(ReadFn r, void *h) : js::ForwardingProxyHandler(&handler_family), read(r), hook(h) {}

    bool get(JSContext *cx, JS::HandleObject, JS::HandleValue, JS::HandleId id,
             JS::MutableHandleValue vp) const override
    {
        return read(cx, hook, id, vp);
    }
};

// One handler per hook, made once and never freed: the engine's objects point at them.
std::mutex handlers_lock;
std::unordered_map<void *, std::unique_ptr<ReadHandler>> handlers;

} // namespace

JSObject *NewReadProxy(JSContext *cx, JS::HandleObject target, ReadFn read, void *hook)
{
    const ReadHandler *handler;
    {
        std::lock_guard<std::mutex> guard(handlers_lock);
        auto &slot = handlers[hook];
        if (!slot) slot = std::make_unique<ReadHandler>(read, hook);
        handler = slot.get();
    }
    JS::RootedValue priv(cx, JS::ObjectValue(*target));
    return js::NewProxyObject(cx, handler, priv, nullptr);
}

} // namespace nqjsproxy
