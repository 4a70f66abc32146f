// The geoid's property page (3031, "nqgeoidgd", below the level page): the level of detail and
// the longitude/latitude box, a page of the page scheme (primgad/p3page.h). Only a change of
// the level (or of everything) refreshes it; the box's fields follow at the next refresh.
#include "nqgad/nqvalgad.h"
#include "plugins/objects/earth/nqearthgad.h"
#include "plugins/objects/earth/nqgeoid.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
enum {
    E_LEVEL,
    E_LEVELTIP,
    E_MINLON,
    E_MINLONTIP,
    E_MAXLON,
    E_MAXLONTIP,
    E_MINLAT,
    E_MINLATTIP,
    E_MAXLAT,
    E_MAXLATTIP,
    E_COUNT
};
NqLOCALE locale[E_COUNT] = {
    T("Level", "Level"),    T("LevelTip", "Leve of detail"),
    T("MinLon", "Min Lon"), T("MinLonTip", "Minimum longitude coordinate"),
    T("MaxLon", "Max Lon"), T("MaxLonTip", "Minimum longitude coordinate"),
    T("MinLat", "Min Lat"), T("MinLatTip", "Minimum latitude coordinate"),
    T("MaxLat", "Max Lat"), T("MaxLatTip", "Minimum latitude coordinate"),
};
#undef T

NqCLASSREG geoidgd_reg;

// The box's fields are written by the page's handler: the table watches only the level.
constexpr Field bound(int text, NqINT attribute, int method)
{
    return with_tip(float_field(text, WINDOW, PAGE, 0, NqUNIU_ANGLE, attribute, method, Route::HANDLER), text + 1);
}

constexpr Field fields[] = {
    with_tip(counted(as_widget(int_field(E_LEVEL, WINDOW, PAGE, NqGEOIDA_Level, NqGEOIDGM_LEVEL), NqCLID_SLIDER,
                               NqGSLA_Level),
                     0, 2),
             E_LEVELTIP),
    bound(E_MINLON, NqGEOIDA_MinLon, NqGEOIDGM_MINLON),
    bound(E_MAXLON, NqGEOIDA_MaxLon, NqGEOIDGM_MAXLON),
    bound(E_MINLAT, NqGEOIDA_MinLat, NqGEOIDGM_MINLAT),
    bound(E_MAXLAT, NqGEOIDA_MaxLat, NqGEOIDGM_MAXLAT),
};

void *write_bound(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    write_value(f, d->model, NqWordToInt(p1), p3, &d->undo_active);
    return obj;
}

int register_super(NqAPP *app) { return NqRegisterGeoidClass(app) && NqRegisterLevelGadgetClass(app); }

const Page page = define(NqCLID_GEOIDGADGET, NqCLID_LEVELGADGET, "nqgeoidgd", NqCLID_GEOID,
                         "models/geometrics/primitives/GeoidObject", locale, E_COUNT, &geoidgd_reg)
                      .with_fields(fields)
                      .handled_by(write_bound)
                      .converting(Converter::AFTER)
                      .registering_super(register_super)
                      .from_library("nqearth");

} // namespace

int NqRegisterGeoidGadgetClass(NqAPP *app) { return page_register(page, app); }
