// Locale catalogues: a class's built-in table of texts, with the texts of the user's language
// taken from a catalogue file when one exists.
#include <cstring>
#include <mutex>

#include "nqsysprivate.h"
#include "nqsystem/nqsystemstandin.h"
#include "oops/nqerror.h"

namespace {

// A translated copy of a built-in table; the texts live in `texts`.
struct LocaleCopy {
    std::vector<NqLOCALE> entries;
    std::vector<std::string> texts;
};

std::mutex g_lock;
std::map<NqLOCALE *, std::unique_ptr<LocaleCopy>> g_copies;

// A name used as one component of a catalogue path: no separators, no "..".
bool is_plain_name(const char *name)
{
    return name && *name && !strchr(name, '/') && !strchr(name, '\\') && strcmp(name, ".") != 0 &&
           strcmp(name, "..") != 0;
}

std::vector<std::string> catalogue_paths(NqAPP *app, const char *library)
{
    std::vector<std::string> paths;
    const char *language = app && app->language[0] ? app->language : "english";
    if (!is_plain_name(language) || !is_plain_name(library)) return paths;
    std::string tail = std::string("/locale/") + language + "/" + library + ".cat";
    const char *home = NqGetUserHome();
    const char *folder = NqGetUserFolder();
    if (home && folder && *folder) paths.push_back(std::string(home) + "/" + folder + tail);
    if (app && app->home && *app->home) paths.push_back(std::string(app->home) + tail);
    return paths;
}

// The texts of `section` in the first catalogue that has it; false when none has.
bool find_section(NqAPP *app, const char *library, const char *section, std::map<std::string, std::string> &texts)
{
    for (const std::string &path : catalogue_paths(app, library)) {
        std::string content, error;
        nqsys::FileRead read = nqsys::read_whole_file(path, content, error);
        if (read == nqsys::FileRead::Failed) NqError("Cannot read catalogue %s: %s", path.c_str(), error.c_str());
        if (read != nqsys::FileRead::Ok) continue;
        nqsys::IniData data;
        nqsys::ini_parse(content, data);
        auto found = data.find(section);
        if (found != data.end()) {
            texts = std::move(found->second);
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" {

NqLOCALE *NqAppOpenLocale(NqAPP *app, const char *library, const char *section, NqLOCALE *table, int count)
{
    if (!app) app = NqApplicationContext;
    if (!table || count <= 0 || !section) return table;
    std::map<std::string, std::string> texts;
    if (!find_section(app, library, section, texts)) return table;

    auto copy = std::make_unique<LocaleCopy>();
    copy->entries.assign(table, table + count);
    copy->texts.reserve(count); // no reallocation: entries point into these strings
    std::vector<int> translated;
    for (int i = 0; i < count; ++i) {
        const char *key = table[i].string_name;
        auto text = key ? texts.find(key) : texts.end();
        if (text == texts.end()) continue;
        copy->texts.push_back(text->second);
        translated.push_back(i);
    }
    if (translated.empty()) return table;
    for (size_t t = 0; t < translated.size(); ++t) copy->entries[translated[t]].value = copy->texts[t].data();

    NqLOCALE *result = copy->entries.data();
    std::lock_guard<std::mutex> guard(g_lock);
    g_copies[result] = std::move(copy);
    return result;
}

int NqHostOpenLocaleCount(void)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return (int)g_copies.size();
}

void NqAppCloseLocale(NqAPP *, NqLOCALE *table, int)
{
    if (!table) return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_copies.erase(table); // a built-in table is not in the map and stays as it is
}

} // extern "C"
