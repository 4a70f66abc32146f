// The kernel's own texts: built-in defaults, localised through the host's catalogue.
#include <atomic>

#include "nqsystem/nqsystem.h"
#include "oops/nqappstr.h"

namespace {

NqLOCALE g_builtin[NqAPPS_COUNT] = {
    {const_cast<char *>("OK"), const_cast<char *>("OK"), 0},
    {const_cast<char *>("Cancel"), const_cast<char *>("Cancel"), 0},
    {const_cast<char *>("NotEnoughMemory"), const_cast<char *>("Cannot allocate %du bytes"), 0},
    {const_cast<char *>("ConflictingClassId"), const_cast<char *>("Conflicting ClassID"), 0},
    {const_cast<char *>("ClassNotInstalled"), const_cast<char *>("Class Not Installed"), 0},
    {const_cast<char *>("CannotInstallExtension"), const_cast<char *>("Cannot Install Extension"), 0},
    {const_cast<char *>("CannotReplaceClass"), const_cast<char *>("Cannot Replace Class"), 0},
    {const_cast<char *>("Error"), const_cast<char *>("Error"), 0},
    {const_cast<char *>("Warning"), const_cast<char *>("Warning"), 0},
    {const_cast<char *>("Info"), const_cast<char *>("Info"), 0},
    {const_cast<char *>("Debug"), const_cast<char *>("Debug"), 0},
};

// The opened table; NULL before NqAppInitStrings and after NqAppCloseStrings.
// Opening and closing run on the main thread at creation and deletion of the
// application; other threads only read.
std::atomic<NqLOCALE *> g_opened{nullptr};

} // namespace

void NqAppInitStrings(NqAPP *app)
{
    if (g_opened.load()) return;
    g_opened.store(NqAppOpenLocale(app, "nqcommon", "nqappstr", g_builtin, NqAPPS_COUNT));
}

char *NqAppStr(int index)
{
    if (index < 0 || index >= NqAPPS_COUNT) return const_cast<char *>("");
    NqLOCALE *table = g_opened.load();
    if (table && table[index].value) return table[index].value;
    return g_builtin[index].value;
}

void NqAppCloseStrings(NqAPP *app)
{
    NqLOCALE *table = g_opened.exchange(nullptr);
    if (table) NqAppCloseLocale(app, table, NqAPPS_COUNT);
}
