// Class defaults: the public class attributes of a class (its NqRCA_ClassAttrs table) are
// carried from one run of the application to the next in the user registry.
//
// Key: the class's path name, "/" before each class name from the root down ("/nqroot/nqfile").
// One value per descriptor, named by the descriptor:
//   INTEGER, BOOLEAN     the registry's integer value
//   FLOAT                text "%.10g"
//   COLOR_RGBA           text "%g %g %g %g" (red, green, blue, alpha)
//   COLOR_RGB, VECTOR    text "%g %g %g"
//   STRING               the text
// Other types are not stored ("Type not supported").
#include <stdio.h>
#include <string.h>

#include "nqsystem/nqsystem.h"
#include "oops/nqerror.h"
#include "oops/nqoops.h"
#include "oops/nqpersist.h"

namespace {

constexpr int kReadKeySize = 1024;
constexpr int kWriteKeySize = 256;
// A text value read back: the registry fills a buffer of NqREG_VALUE_SIZE bytes.
constexpr int kTextSize = NqREG_VALUE_SIZE;
constexpr int kNumberSize = 256; // a formatted number text

const NqTAGNAME *public_table(const NqCLASS *cl)
{
    if (!cl || !cl->object.name || !cl->publicattrs) return nullptr;
    return static_cast<const NqTAGNAME *>(cl->publicattrs);
}

// The class's path name in a buffer of `size` bytes; false (reported) when it would not fit.
bool class_key(const NqCLASS *cl, char *key, size_t size)
{
    size_t length = 0;
    for (const NqCLASS *c = cl; c; c = c->super) length += 1 + (c->object.name ? strlen(c->object.name) : 0);
    if (length >= size)
        NqFAIL(false, "Class path of class %u is longer than %zu characters", static_cast<unsigned>(cl->object.clid),
               size - 1);
    return NqMakeClassName(key, cl->object.clid) != 0;
}

void set_class_attr(NqCLASS *cl, NqINT tag, void *value)
{
    NqTAG tags[] = {{tag, value}, {NqTAG_END, nullptr}};
    NqSendMsgA3(cl, NqRM_SETCLATTR, nullptr, nullptr, tags);
}

int component_count(int type) { return type == NqTID_COLOR_RGBA ? 4 : 3; }

bool is_numbers_type(int type) { return type == NqTID_COLOR_RGBA || type == NqTID_COLOR_RGB || type == NqTID_VECTOR; }

void read_one(NqAPP *app, void *key, NqCLASS *cl, const NqTAGNAME &d)
{
    switch (d.type) {
    case NqTID_INTEGER:
    case NqTID_BOOLEAN: {
        int v = 0;
        if (NqAppReadRegistryInt(app, key, d.name, &v))
            set_class_attr(cl, d.tag, reinterpret_cast<void *>(static_cast<intptr_t>(v)));
        break;
    }
    case NqTID_FLOAT: {
        double v = 0;
        if (NqAppReadRegistryFloat(app, key, d.name, &v)) set_class_attr(cl, d.tag, &v);
        break;
    }
    case NqTID_COLOR_RGBA:
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: {
        char text[kTextSize];
        if (!NqAppReadRegistry(app, key, d.name, text) || !text[0]) break;
        double v[4] = {0, 0, 0, 0};
        int n = sscanf(text, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
        // A text with fewer numbers than the type has is not applied: the class keeps its value.
        if (n >= component_count(d.type)) set_class_attr(cl, d.tag, v);
        break;
    }
    case NqTID_STRING: {
        char text[kTextSize];
        if (NqAppReadRegistry(app, key, d.name, text)) set_class_attr(cl, d.tag, text);
        break;
    }
    default: NqError("Type not supported"); break;
    }
}

void write_one(NqAPP *app, void *key, NqCLASS *cl, const NqTAGNAME &d)
{
    if (d.type != NqTID_INTEGER && d.type != NqTID_BOOLEAN && d.type != NqTID_FLOAT && d.type != NqTID_STRING &&
        !is_numbers_type(d.type)) {
        NqError("Type not supported");
        return;
    }
    // Room for what any of these types stores: an int, a double, four doubles or a pointer.
    union {
        int i;
        double f;
        double v[4];
        char *s;
    } value;
    memset(&value, 0, sizeof value);
    NqTAG tags[] = {{d.tag, &value}, {NqTAG_END, nullptr}};
    if (NqSendMsgA3(cl, NqRM_GETCLATTR, nullptr, nullptr, tags) != nullptr) return;

    char text[kNumberSize];
    switch (d.type) {
    case NqTID_INTEGER:
    case NqTID_BOOLEAN: NqAppWriteRegistryInt(app, key, d.name, &value.i); return;
    case NqTID_FLOAT: snprintf(text, sizeof text, "%.10g", value.f); break;
    case NqTID_COLOR_RGBA:
        snprintf(text, sizeof text, "%g %g %g %g", value.v[0], value.v[1], value.v[2], value.v[3]);
        break;
    case NqTID_COLOR_RGB:
    case NqTID_VECTOR: snprintf(text, sizeof text, "%g %g %g", value.v[0], value.v[1], value.v[2]); break;
    default: NqAppWriteRegistryString(app, key, d.name, value.s ? value.s : ""); return;
    }
    NqAppWriteRegistryString(app, key, d.name, text);
}

} // namespace

int NqClassRead(NqCLASS *cl)
{
    const NqTAGNAME *table = public_table(cl);
    if (!table) return 1;
    if (!table->name) return 0; // nothing published: the registry is not touched
    NqAPP *app = NqApplicationContext;
    char key[kReadKeySize];
    if (!class_key(cl, key, sizeof key)) return 0;
    void *handle = NqAppOpenRegistry(app, NqREG_USER, key);
    if (!handle) return 0;
    for (const NqTAGNAME *d = table; d->name; ++d)
        if (!(d->flags & NqTNF_PRIVATE)) read_one(app, handle, cl, *d);
    NqAppCloseRegistry(app, handle);
    return 0;
}

int NqClassWrite(NqCLASS *cl)
{
    const NqTAGNAME *table = public_table(cl);
    if (!table) return 1;
    if (!table->name) return 0;
    NqAPP *app = NqApplicationContext;
    char key[kWriteKeySize];
    if (!class_key(cl, key, sizeof key)) return 0;
    void *handle = NqAppCreateRegistry(app, NqREG_USER, key);
    if (!handle) return 0;
    for (const NqTAGNAME *d = table; d->name; ++d)
        if (!(d->flags & NqTNF_PRIVATE)) write_one(app, handle, cl, *d);
    NqAppCloseRegistry(app, handle);
    return 0;
}
