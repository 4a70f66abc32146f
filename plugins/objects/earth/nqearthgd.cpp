// The earth's property page (3025, "nqearthgd", below the level page): every setting of the
// earth, a page of the page scheme (primgad/p3page.h). The latitude and longitude the view
// update writes are shown at the next refresh: their change alone refreshes nothing.
#include "nqgad/nqvalgad.h"
#include "plugins/objects/earth/nqearth.h"
#include "plugins/objects/earth/nqearthgad.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

// The casts drop const from the literals, so the stored pointers must never be written through.
// The macro is undefined right after the table.
#define T(key, text)                                                                                                   \
    {                                                                                                                  \
        (char *)key, (char *)text, 0                                                                                   \
    }
// These values index the locale table, so both lists must keep the same order. Each label is
// directly followed by its tip, which tipped() relies on. The four service names at the end have
// no tips.
enum {
    E_ACTIVE,
    E_ACTIVETIP,
    E_COLOR,
    E_COLORTIP,
    E_ELEVATION,
    E_ELEVATIONTIP,
    E_ORDERLON,
    E_ORDERLONTIP,
    E_ORDERLAT,
    E_ORDERLATTIP,
    E_RESOLLON,
    E_RESOLLONTIP,
    E_RESOLLAT,
    E_RESOLLATTIP,
    E_THREADS,
    E_THREADSTIP,
    E_SERVER,
    E_SERVERTIP,
    E_LATITUDE,
    E_LATITUDETIP,
    E_LONGITUDE,
    E_LONGITUDETIP,
    E_ELEVSERVER,
    E_ELEVSERVERTIP,
    E_GOOGLE,
    E_OSM,
    E_MML,
    E_AMAZON,
    E_COUNT
};
// Sized by E_COUNT: a surplus row fails to compile, but a missing one only leaves a zeroed entry
// at the end, and a row out of place shifts the texts silently.
NqLOCALE locale[E_COUNT] = {
    T("Active", "Active"),
    T("ActiveTip", "Enable/Disable creation"),
    T("Color", "Color"),
    T("ColorTip", "Enable color"),
    T("Elevaton", "Elevation"),
    T("ElevationTip", "Enable elevation"),
    T("OrderLon", "Order Longitude"),
    T("OrderLonTip", "Degree in longitude"),
    T("OrderLat", "Order Latitude"),
    T("OrderLatTip", "Degree in latitude"),
    T("ResolLon", "Resol Longitude"),
    T("ResolLonTip", "Resolution in longitude"),
    T("ResolLat", "Resol Latitude"),
    T("ResolLatTip", "Resolution in latitude"),
    T("NumThreads", "Threads"),
    T("NumThreadsTip", "Number of threads for multi-threaded tile generation"),
    T("Server", "Server"),
    T("ServerTip", "Map server"),
    T("Latitude", "Latitude"),
    T("LatitudeTip", "Current latitude"),
    T("Longitude", "Longitude"),
    T("LongitudeTip", "Current longitude"),
    T("ElevServer", "Elevation"),
    T("ElevServerTip", "Elevation data server to be used"),
    T("GoogleMap", "Google Map"),
    T("OpenStreetMap", "Open Street Map"),
    T("Maanmittauslaitos", "Maanmittauslaitos"),
    T("AmazonAVS", "Amazon AVS"),
};
#undef T

NqCLASSREG earthgd_reg;

// The service table's labels, in the order of its indices.
constexpr int service_entries[] = {E_GOOGLE, E_OSM, E_MML, E_AMAZON};
// One slot more than the four services. Static storage starts zeroed, so the fifth is null unless
// something writes it.
char *service_slots[5];
// Shared by the map server and elevation server cycles, so a change to the list affects both.
const Choices services = {service_entries, nullptr, 4, service_slots, nullptr};

// Finds the tip by position: E_SERVER is 16, so its tip is 17, E_SERVERTIP. Pass only a label that
// has a tip after it; E_GOOGLE would pick up E_OSM.
constexpr Field tipped(Field f, int text) { return with_tip(f, text + 1); }
constexpr Field check(int text, NqINT attribute, int method)
{
    return tipped(check_field(text, WINDOW, PAGE, attribute, method), text);
}
// A slider over the record's bound.
constexpr Field slider(int text, NqINT attribute, int method)
{
    // An integer field with its widget class swapped for a slider, whose value goes through
    // NqGSLA_Level. No limits are given here, unlike the longitude.
    return tipped(as_widget(int_field(text, WINDOW, PAGE, attribute, method), NqCLID_SLIDER, NqGSLA_Level), text);
}
constexpr Field service(int text, NqINT attribute, int method)
{
    // The range 0 to 3 covers the four entries of services. A fifth service needs this bound
    // raised along with the count, the slots, service_entries, the enum and the locale table.
    return tipped(counted(choosing(cycle_field(text, WINDOW, PAGE, attribute, method), &services), 0, 3), text);
}
// Latitude and longitude are written by the page's handler, so that the table does not watch them.
constexpr Field angle(int text, NqINT attribute, int method)
{
    return tipped(float_field(text, WINDOW, PAGE, 0, NqUNIU_ANGLE, attribute, method, Route::HANDLER), text);
}
// Same handler route as above, with limits added. Longitude uses it with -180 to 180, while
// latitude takes the overload without limits.
constexpr Field angle(int text, NqINT attribute, int method, NqFLOAT lo, NqFLOAT hi)
{
    return tipped(ranged(float_field(text, WINDOW, PAGE, 0, NqUNIU_ANGLE, attribute, method, Route::HANDLER), lo, hi),
                  text);
}

// Each row ties a label to the attribute it shows and the method that sets it. The two angle rows
// are the ones routed to write_angle.
constexpr Field fields[] = {
    check(E_ACTIVE, NqEARTHA_Active, NqEARTHGM_ACTIVE),
    service(E_SERVER, NqEARTHA_MapServer, NqEARTHGM_SERVER),
    service(E_ELEVSERVER, NqEARTHA_ElevServer, NqEARTHGM_ELEVSERVER),
    check(E_COLOR, NqEARTHA_Color, NqEARTHGM_COLOR),
    check(E_ELEVATION, NqEARTHA_Elevation, NqEARTHGM_ELEVATION),
    slider(E_ORDERLON, NqEARTHA_OrderLon, NqEARTHGM_ORDERLON),
    slider(E_ORDERLAT, NqEARTHA_OrderLat, NqEARTHGM_ORDERLAT),
    slider(E_RESOLLON, NqEARTHA_ResolLon, NqEARTHGM_RESOLLON),
    slider(E_RESOLLAT, NqEARTHA_ResolLat, NqEARTHGM_RESOLLAT),
    slider(E_THREADS, NqEARTHA_NumThreads, NqEARTHGM_NUMTHREADS),
    angle(E_LATITUDE, NqEARTHA_Latitude, NqEARTHGM_LATITUDE),
    angle(E_LONGITUDE, NqEARTHA_Longitude, NqEARTHGM_LONGITUDE, -180, 180),
};

// One handler serves both angles, because the field f passed in says which is being written. The
// undo flag goes by address, so its state lives in the page's data between calls.
void *write_angle(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    write_value(f, d->model, NqWordToInt(p1), p3, &d->undo_active);
    return obj;
}

// The && stops at the first failure: if the earth class does not register, the level gadget class
// is not tried and the result is 0. The page names both classes, the latter as its super class.
int register_super(NqAPP *app) { return NqRegisterEarthClass(app) && NqRegisterLevelGadgetClass(app); }

const Page page = define(NqCLID_EARTHGADGET, NqCLID_LEVELGADGET, "nqearthgd", NqCLID_EARTH,
                         "models/geometrics/primitives/EarthObject", locale, E_COUNT, &earthgd_reg)
                      .with_fields(fields)
                      .handled_by(write_angle)
                      .converting(Converter::AFTER)
                      .registering_super(register_super)
                      .from_library("nqearth");

} // namespace

// The only name here visible outside, since the rest sits in the unnamed namespace. The caller
// gets page_register's result unchanged.
int NqRegisterEarthGadgetClass(NqAPP *app) { return page_register(page, app); }
