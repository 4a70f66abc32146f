// Command-line options: the application's argument vector parsed with option descriptions.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "nqsysprivate.h"
#include "oops/nqerror.h"

namespace {

// Copies the pointer itself, so the field refers to the same text or block, which must outlive its
// use. memcpy writes by byte offset and needs no aligned field; with null `values` options are
// still parsed, just not stored.
void store_pointer(void *values, int offset, void *pointer)
{
    if (values) memcpy(static_cast<char *>(values) + offset, &pointer, sizeof pointer);
}

void store_int(void *values, int offset, int number)
{
    if (values) memcpy(static_cast<char *>(values) + offset, &number, sizeof number);
}

// The default or NOARG value of a description, stored by its type.
void store_given(const NqOPTIONDESC &desc, void *values, void *given)
{
    // A plain int travels inside the pointer-sized value and is unpacked here; an int array's
    // field holds a pointer, so it takes the other branch.
    if (desc.type == NqOPT_INT && desc.kind != NqOPT_ARRAY)
        store_int(values, desc.offset, static_cast<int>(reinterpret_cast<intptr_t>(given)));
    else
        store_pointer(values, desc.offset, given);
}

bool parse_int(const NqOPTIONDESC &desc, const char *text, int &number)
{
    errno = 0;
    char *end = nullptr;
    long parsed = strtol(text, &end, 10);
    // strtol alone accepts too much: "" would give 0 and "12x" would give 12. The int limits
    // matter where long is wider than int, as the cast below would otherwise change the number.
    if (!*text || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        NqFAIL(false, "Option %s: \"%s\" is not a whole number", desc.option_name, text);
    number = static_cast<int>(parsed);
    return true;
}

bool check_description(const NqOPTIONDESC &desc)
{
    // Must come first: the message below prints the name, and matching_option measures it.
    if (!desc.option_name || !*desc.option_name) NqFAIL(false, "Command-line option description without a name");
    bool kind_ok = desc.kind >= NqOPT_NOARG && desc.kind <= NqOPT_ARRAY;
    bool type_ok = desc.type == NqOPT_STRING || desc.type == NqOPT_INT;
    if (!kind_ok || !type_ok || desc.offset < 0)
        NqFAIL(false, "Option %s: bad description (kind %d, type %d, offset %d)", desc.option_name, desc.kind,
               desc.type, desc.offset);
    return true;
}

// The description of `arg`: an exact name first, else the longest sticky name it starts with.
const NqOPTIONDESC *matching_option(NqOPTIONDESC *options, int count, const char *arg)
{
    const NqOPTIONDESC *sticky = nullptr;
    size_t sticky_length = 0;
    for (int i = 0; i < count; ++i) {
        const NqOPTIONDESC &desc = options[i];
        if (strcmp(arg, desc.option_name) == 0) return &desc;
        size_t length = strlen(desc.option_name);
        // With sticky names "-D" and "-DX", the argument "-DXfoo" selects "-DX", whatever their
        // order in the table; between equal lengths the earlier one stays.
        if (desc.kind == NqOPT_STICKYARG && length > sticky_length && strncmp(arg, desc.option_name, length) == 0) {
            sticky = &desc;
            sticky_length = length;
        }
    }
    return sticky;
}

class Parser {
  public:
    Parser(NqAPP *app, nqsys::AppPrivate &priv, void *values) : app_(app), priv_(priv), values_(values) {}

    // Handles the option at argv[index]; `index` moves past what it consumed.
    bool handle_option(const NqOPTIONDESC &desc, int &index)
    {
        const char *arg = app_->argv[index++];
        switch (desc.kind) {
        case NqOPT_NOARG: store_given(desc, values_, desc.value); return true;
        // The value is the tail of the argument itself, not a copy. An argument equal to the bare
        // name gives "", which a string option stores and an int option refuses.
        case NqOPT_STICKYARG: return store_value(desc, const_cast<char *>(arg) + strlen(desc.option_name));
        case NqOPT_SEPARG:
            // The next argument is taken whatever it starts with, so "-o -x" gives "-x" as the
            // value.
            if (index >= app_->argc) NqFAIL(false, "Option %s needs a value", desc.option_name);
            return store_value(desc, app_->argv[index++]);
        default: return store_array(desc, index);
        }
    }

  private:
    bool store_value(const NqOPTIONDESC &desc, char *text)
    {
        if (desc.type == NqOPT_STRING) {
            store_pointer(values_, desc.offset, text);
            return true;
        }
        int number;
        if (!parse_int(desc, text, number)) return false;
        store_int(values_, desc.offset, number);
        return true;
    }

    // Takes arguments up to the next one starting with '-', so a negative number ends the list.
    // For "-n 3 4 -v" an int array becomes {2, 3, 4}, count first; a string array has no count and
    // ends with a null pointer.
    bool store_array(const NqOPTIONDESC &desc, int &index)
    {
        int first = index;
        while (index < app_->argc && app_->argv[index][0] != '-') ++index;
        int n = index - first;
        if (desc.type == NqOPT_STRING) {
            std::unique_ptr<char *[]> texts(new char *[n + 1]);
            for (int i = 0; i < n; ++i) texts[i] = app_->argv[first + i];
            texts[n] = nullptr;
            store_pointer(values_, desc.offset, texts.get());
            // Moving the unique_ptr leaves the block where it is, so the pointer just stored stays
            // valid while `priv_` keeps this entry.
            priv_.string_arrays.push_back(std::move(texts));
            return true;
        }
        std::unique_ptr<int[]> numbers(new int[n + 1]);
        numbers[0] = n;
        for (int i = 0; i < n; ++i)
            if (!parse_int(desc, app_->argv[first + i], numbers[i + 1])) return false;
        store_pointer(values_, desc.offset, numbers.get());
        priv_.int_arrays.push_back(std::move(numbers));
        return true;
    }

    NqAPP *app_;
    nqsys::AppPrivate &priv_;
    void *values_;
};

} // namespace

namespace nqsys {

bool parse_options(NqAPP *app, AppPrivate &priv, NqOPTIONDESC *options, int count, void *values)
{
    if (!options) count = 0;
    for (int i = 0; i < count; ++i)
        if (!check_description(options[i])) return false;
    // Defaults go in before the early return and before any argument, so they hold without
    // arguments and given options overwrite them.
    for (int i = 0; i < count; ++i) store_given(options[i], values, options[i].default_value);
    if (!app->argv || app->argc <= 1) return true;

    // The arguments that are no options keep their order; argv changes only on success.
    Parser parser(app, priv, values);
    std::vector<char *> kept(app->argv, app->argv + 1);
    int index = 1;
    while (index < app->argc) {
        const char *arg = app->argv[index];
        const NqOPTIONDESC *desc = arg ? matching_option(options, count, arg) : nullptr;
        if (!desc) {
            kept.push_back(app->argv[index++]);
            continue;
        }
        // A failure here leaves argv and argc as they were, but `values` keeps the defaults and
        // the options already stored.
        if (!parser.handle_option(*desc, index)) return false;
    }
    int remaining = static_cast<int>(kept.size());
    // `kept` starts with the program name and gains at most one entry per argument, so it fits in
    // argv.
    std::copy(kept.begin(), kept.end(), app->argv);
    if (remaining < app->argc) app->argv[remaining] = nullptr;
    app->argc = remaining;
    return true;
}

} // namespace nqsys
