// The host's view-settings bar (290), the palette (200) and the window-properties classes (91,
// 1711, 1884) as the canvas kinds meet them (nqwin/nqviewbar.h): the bar keeps the shading modes
// it is given and presses them, the palette keeps its colour map, the properties classes keep
// which page edits which canvas kind's settings.
#include "nqwin/nqviewbar.h"

#include <string>
#include <vector>

#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// Keeps shading modes, palette values and the pages that edit each canvas kind. Class messages
// fill two lists, modes and pages, which the plain functions near the end read; the palette
// instead stores its values in each object. The three window-properties classes share one
// dispatcher and one page list, and are told apart by class id. Freeing the bar or a properties
// class removes the entries that belong to it.
struct Mode {
    NqVIEWBARMODEENTRY entry;
    std::string text, tooltip;
};
std::vector<Mode> &modes()
{
    static std::vector<Mode> m;
    return m;
}

NqCLASSREG bar_reg, palette_reg, props_reg[3];

const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS bar_class = {no_attrs, nullptr, "ViewBar", nullptr, nullptr, nullptr};

void *add_mode(void *p1, void *p2, NqTAG *tags)
{
    Mode m;
    m.entry.canvas = NqWordToInt(p1);
    m.entry.callback = (NqVIEWBARMODE)p2;
    // These start as NULL so that a tag the caller leaves out gives an empty string or no icon
    // function.
    const char *text = NULL, *tip = NULL;
    void *icon = NULL;
    NqTagGetS(tags, NqGA_Text, &text, sizeof text, NqGA_ToolTip, &tip, sizeof tip, NqVIEWBARA_IconFunction, &icon,
              sizeof icon, NqTAG_END);
    // The strings are copied, so the caller's need not outlive the call. The entry's own text
    // pointers are filled in only when the mode is looked up.
    m.text = text ? text : "";
    m.tooltip = tip ? tip : "";
    m.entry.icon = (NqOBJ * (*)(void)) icon;
    modes().push_back(m);
    return NqIntToWord(1);
}

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqVIEWBARCM_ADDSHADINGMODE) return add_mode(p1, p2, (NqTAG *)p3);
        if (method == NqRCM_FREECLASS) {
            // Numbering starts again at 0 after this, so mode indexes and entry pointers from
            // before must not be used.
            modes().clear();
            NqClassRegFree(&bar_reg);
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bar_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

struct PaletteData {
    NqINT colors;
    NqOBJ *colormap; // the toolkit's colour map
};
const NqTAGNAME palette_attrs[] = {
    NqField("Colors", NqPALA_Colors, NqTID_INTEGER, NqIN(PaletteData, colors)).range(0, 65536),
    NqField("SysObject", NqRA_SysObject, NqTID_OBJECT, NqIN(PaletteData, colormap)).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS palette_class = {palette_attrs, nullptr, "Palette", nullptr, nullptr, nullptr};

void *palette_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &palette_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&palette_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The pages of the three properties classes: canvas class, settings model class, page class.
struct Page {
    NqCLID props;
    NqINT canvas, model, page;
};
std::vector<Page> &pages()
{
    static std::vector<Page> p;
    return p;
}

const NqATTRCLASS props_class = {no_attrs, nullptr, "WindowProperties", nullptr, nullptr, nullptr};
const NqCLID props_ids[3] = {NqCLID_WINPROPS, NqCLID_UVWINPROPS, NqCLID_CANVASPROPS};
// Runs parallel to props_ids and props_reg: the same index must mean the same class in all three,
// and in the definitions they are registered from.
const int props_methods[3] = {NqWINPROPSCM_INSTALLCANVASPAGE, NqUVWINPROPSCM_INSTALLCANVASPAGE,
                              NqCANVASPROPSCM_INSTALLCANVASPAGE};

void *props_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj)
        for (int i = 0; i < 3; i++) {
            // Finds which of the three classes was sent the message; its index then picks the
            // method to accept and the registration to free.
            if (cl->object.clid != props_ids[i]) continue;
            if (method == props_methods[i]) {
                auto &all = pages();
                // A canvas has at most one page in each properties class, and the latest wins:
                // installing page 5 and then page 7 for the same canvas leaves only 7. One erase
                // is therefore enough, and the loop must stop there because the erase invalidates
                // the iterator.
                for (auto it = all.begin(); it != all.end(); ++it)
                    if (it->props == props_ids[i] && it->canvas == NqWordToInt(p1)) {
                        all.erase(it);
                        break;
                    }
                all.push_back({props_ids[i], NqWordToInt(p1), NqWordToInt(p2), NqWordToInt(p3)});
                return NqIntToWord(1);
            }
            if (method == NqRCM_FREECLASS) {
                auto &all = pages();
                // Walks backwards because an erase moves the later entries down. With matches at 1
                // and 2, going forwards would erase 1, move the other into its place and step past
                // it. Testing before the decrement lets the unsigned index end at 0 without
                // wrapping below it inside the loop.
                for (size_t k = all.size(); k-- > 0;)
                    if (all[k].props == props_ids[i]) all.erase(all.begin() + (std::ptrdiff_t)k);
                NqClassRegFree(&props_reg[i]);
            }
        }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &props_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqViewBarModeCount(void) { return (int)modes().size(); }

const NqVIEWBARMODEENTRY *NqViewBarModeAt(int index)
{
    if (index < 0 || index >= (int)modes().size()) return NULL;
    Mode &m = modes()[(size_t)index];
    // The pointers are set at each look-up because adding a mode can move the strings in memory.
    // The entry returned holds only until the mode list next changes.
    m.entry.text = m.text.c_str();
    m.entry.tooltip = m.tooltip.c_str();
    return &m.entry;
}

int NqViewBarPress(int index, NqOBJ *view)
{
    const NqVIEWBARMODEENTRY *m = NqViewBarModeAt(index);
    // A bad index or a mode without a callback gives 0; otherwise the answer is the callback's
    // own, which may be 0 too.
    return m && m->callback ? m->callback(index, view, 0) : 0;
}

NqINT NqWinPropsCanvasPage(NqCLID props, NqCLID canvas)
{
    // The first match is the only one, since installing a page removes the one before it. 0 is the
    // answer when none is installed.
    for (const Page &p : pages())
        if (p.props == props && p.canvas == (NqINT)canvas) return p.page;
    return 0;
}

int NqRegisterViewBarClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT, NqCLID_VIEWBAR, bar_dispatch, 0, "nqviewbar", "nqwin", NULL,
                                   0,           NULL,           NULL};
    // The bar has no instance data, hence the size of 0 in its definition: its modes belong to the
    // class as a whole.
    return NqClassRegister(app, &def, &bar_reg);
}

int NqRegisterPaletteClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PALETTE, palette_dispatch, (int)sizeof(PaletteData), "nqpalette", "nqwin", NULL, 0, NULL,
        NULL};
    return NqClassRegister(app, &def, &palette_reg);
}

int NqRegisterWinPropsClasses(NqAPP *app)
{
    static const NqCLASSDEF defs[3] = {
        {NqCLID_ROOT, NqCLID_WINPROPS, props_dispatch, 0, "nqwinprops", "nqwin", NULL, 0, NULL, NULL},
        {NqCLID_ROOT, NqCLID_UVWINPROPS, props_dispatch, 0, "nquvwinprops", "nqwin", NULL, 0, NULL, NULL},
        {NqCLID_ROOT, NqCLID_CANVASPROPS, props_dispatch, 0, "nqcanvasprops", "nqwin", NULL, 0, NULL, NULL},
    };
    // Each definition goes with the registration of the same index, which props_dispatch relies on
    // when it frees a class.
    for (int i = 0; i < 3; i++)
        if (!NqClassRegister(app, &defs[i], &props_reg[i])) return 0;
    return 1;
}
