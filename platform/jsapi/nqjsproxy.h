// The engine's proxy objects for the adapter. The engine is built without run-time type
// information, so its proxy handler classes are subclassed only in nqjsproxy.cpp, which is
// compiled the same way.
#pragma once

#include <jsapi.h>

namespace nqjsproxy {

// Answers a property read of a read-hook object: false fails the read.
typedef bool (*ReadFn)(JSContext *cx, void *hook, JS::HandleId id, JS::MutableHandleValue vp);

// A proxy forwarding everything to target except reads, which read(cx, hook, ...) answers.
JSObject *NewReadProxy(JSContext *cx, JS::HandleObject target, ReadFn read, void *hook);

} // namespace nqjsproxy
