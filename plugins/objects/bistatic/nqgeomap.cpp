// The geographic map (3019, "nqgeomap", a level): a textured rectangle under the radar scene;
// and its tool (3020, "nqgeomapt"), a push button of the radar tool group that creates a map in
// the current layer through the recorder.
#include "plugins/objects/bistatic/nqgeomap.h"

#include "plugins/objects/bistatic/nqbistatict.h"

#include <atomic>

#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "primgad/p3priwir.h"
#include "selgad/s3ctool.h"
#include "nqradarclass.h"
#include "nqradaredit.h"

namespace {

// Read by nqradar's indices T_DEFAULTNAME and T_CLASSNAME, so the order is fixed. The class
// definition gives the count 2 by hand.
NqLOCALE geomap_texts[] = {{(char *)"DefaultName", (char *)"Geomap", 0}, {(char *)"ClassName", (char *)"Geomap ", 0}};

NqCLASSREG geomap_reg;
// The next map is named after n and gets the serial n + 1; each creation advances it by two.
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 0;
const NqFLOAT PI = 3.141592653589793, HALF_PI = 1.5707963267948966;
const NqFLOAT BELOW = -0.001; // the picture lies just under the horizontal plane
const NqFLOAT HIDDEN_VISIBILITY = 0.7;
const NqINT TEXTURE_QUALITY = 12;

// The saved state of one map. geomap_defaults is positional, so a field added here needs its
// default at the same place there.
struct nqidata_geomap {
    NqINT show_bases;
    NqINT serial;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c green",        "................",
    ".              .", ". XXXX.....XXX .", ". XXXXX...XXXX .", ". .XXXX....XX. .", ". ..XX........ .",
    ". ......XXX... .", ". .....XXXXX.. .", ". ....XXXXXX.. .", ". .....XXXX... .", ". XX.....XX.... .",
    ". XXX......... .", ". .XX.....XXX. .", ".              .", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clgeomap", icon_xpm};

// Hands out the one icon held for the whole class, not a new one for each map. The result 1 tells
// the attribute code that a value was given.
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

const NqTAGNAME geomap_attrs[] = {
    NqField("ShowBases", NqGEOMAPA_ShowBases, NqTID_BOOLEAN, NqIN(nqidata_geomap, show_bases)).animated().saved(1),
    NqField("Serial", NqGEOMAPA_Serial, NqTID_INTEGER, NqIN(nqidata_geomap, serial)).hidden().saved(2),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_geomap geomap_defaults = {1, 0};

// Declared ahead because the class table names this function and the function passes the table on.
void geomap_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS geomap_class = {geomap_attrs, &geomap_defaults, "Geomap", nullptr, geomap_changed, nullptr};

void geomap_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why) { nqradar::animate(geomap_class, obj, taken, why); }

nqidata_geomap *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_geomap *)NqCL_IADDR(cl, obj); }

// The map picture: a rectangle over the whole globe in radians, textured.
NqOBJ *new_picture()
{
    // Three corners fix the rectangle: p0 to p1 runs along x for 2 PI, p0 to p2 along z for PI.
    // The fourth corner follows as p1 + p2 - p0, which is (PI, BELOW, HALF_PI).
    const NqVECTOR p0 = {-PI, BELOW, -HALF_PI}, p1 = {PI, BELOW, -HALF_PI}, p2 = {-PI, BELOW, HALF_PI};
    // The attribute takes the address of a number, so the constant is copied into a local variable
    // that lives through the call.
    const NqFLOAT hidden = HIDDEN_VISIBILITY;
    return (NqOBJ *)NqObjectCreate(NqCLID_RECT, NqRECTA_P0, &p0, NqRECTA_P1, &p1, NqRECTA_P2, &p2, NqPRIMA_UVTextureMap,
                                   NqGEOMAP_TEXTURE, NqPRIMA_HiddenVisibility, &hidden, NqPRIMA_TextureQuality,
                                   NqIntToWord(TEXTURE_QUALITY), NqTAG_END);
}

// Builds a map in three steps: the named object, its serial, its picture. A failure in the first
// or last gives NULL.
void *geomap_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // fetch_add returns the value before the addition, and does so in one step, so two creations
    // cannot get the same number. The first map is "Geomap0" with serial 1, the next "Geomap2"
    // with serial 3.
    const int n = counter.fetch_add(2);
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&geomap_reg, nqradar::T_DEFAULTNAME), n);
    // The generated name comes first, and the chain then continues in the caller's own tags
    // without copying them.
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &geomap_class);
    if (!o) return NULL;
    // A serial given by the caller is kept; the counter has advanced all the same.
    if (!NqTagFind(NqGEOMAPA_Serial, tags)) idata(cl, o)->serial = n + 1;
    NqOBJ *picture = new_picture();
    if (!picture) {
        // A map without its picture is not handed out: the object already made is deleted and the
        // creation fails.
        NqObjectDelete(o);
        return NULL;
    }
    // The picture becomes a child of the map, which is where the read case in geomap_dispatch()
    // looks for it.
    NqSendMsgA3(o, NqLEVM_ADDTAIL, NULL, NULL, picture);
    return o;
}

// Creation is taken first, because the general attribute handler would make a map without name,
// serial and picture. Class messages come after the attributes, and the rest falls to the level
// class.
void *geomap_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return geomap_create(cl, obj, p1, p2, (NqTAG *)p3);
    // Emptying the map has to happen before the handler below reads the record. Otherwise a map
    // read from a file would hold two pictures, the one from its creation and the one from the
    // record.
    if (method == NqRM_READ && (NqOBJ *)cl != obj) {
        // The picture creation made leaves: the record's own takes its place.
        for (NqOBJ *c : nqradar::children(obj)) NqSendMsgA3(obj, NqLEVM_REMOVE, NqIntToWord(1), NULL, c);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &geomap_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &geomap_reg, &class_icon, nullptr, &answer)) return answer;
    switch (method) {
    case NqRM_ASSIGN:
        // The record is copied only from another map, since an object of a different class has no
        // such data to read. The serial goes along with it, so both maps then carry the same one.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_GEOMAP)) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the tool ----

// On the primitive layer, inside the lock of the recorded bracket: one new map, one undo step.
void *new_geomap(NqOBJ *prims, void *, void *, void *) { return nqradaredit::insert_new(prims, NqCLID_GEOMAP); }

// The release, and the dragged macro "Geomap": one new map in the locked primitive layer.
const s3ctool::Step geomap_step = {0, NqGEOMAP_NEWGEOMAP, {{0, 0}}, 1};

// Called once the tool is registered. The name added here has to be the one in geomap_step,
// through which the button reaches new_geomap().
void geomap_tool_registered(NqAPP *)
{
    NqClassAddExtensionMethod(NqCLID_PRIMLAYER, (char *)NqGEOMAP_NEWGEOMAP, new_geomap);
}

const char *const geomap_xpm[] = {
    "32 16 2 1",
    "  c black",
    ". c none",
    "................................",
    "..                            ..",
    ".. .......................... ..",
    ".. ...    ..........   ...... ..",
    ".. ...     ........    ...... ..",
    ".. ....    .........  ....... ..",
    ".. .....  ................... ..",
    ".. ..............    ........ ..",
    ".. .............      ....... ..",
    ".. ..............     ....... ..",
    ".. ...  ..........   ........ ..",
    ".. ...   ..........  ........ ..",
    ".. ....  .................... ..",
    ".. .......................... ..",
    "..                            ..",
    "................................",
};

s3ctool::Tool make_geomap_tool()
{
    // No interactor class and no function to register one are given: the tool takes no points on
    // the scene and acts through on_prims alone.
    s3ctool::Tool t = s3ctool::host_tool(NqCLID_GEOMAPTOOL, "nqgeomapt", "nqbistatic", 0, nullptr,
                                         {"nqbistatic1/geomap", geomap_xpm, 32}, "tools/construction/geomaptool",
                                         {"Geomap", "Map", "Geographic map ", "Geographic map", "Geomap"}, 0);
    // As a push button it does its work on release instead of staying active.
    t.push_button = true;
    t.on_prims = &geomap_step;
    t.registered = geomap_tool_registered;
    return t;
}
s3ctool::Tool geomap_tool = make_geomap_tool();

} // namespace

int NqRegisterGeomapClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL, NqCLID_GEOMAP, geomap_dispatch, (int)sizeof(nqidata_geomap),
                                   "nqgeomap",   "nqbistatic",  geomap_texts,    2,
                                   tags,         NULL};
    // A second call returns at once, so the description is not set again.
    if (geomap_reg.cl && NqClassFind(NqCLID_GEOMAP)) return 1;
    geomap_reg.app = app;
    // The level and rectangle classes are only looked up, not registered, so the caller has to
    // have them in place; if either is absent the result is 0.
    if (!NqClassFind(NqCLID_LEVEL) || !NqClassFind(NqCLID_RECT) || !NqClassRegister(app, &def, &geomap_reg)) return 0;
    // Done after the registration, because the text is fetched through geomap_reg.
    NqSetClassAttrs(NqCLID_GEOMAP, NqRCA_Description, NqClassRegText(&geomap_reg, nqradar::T_CLASSNAME), NqTAG_END);
    return 1;
}

int NqRegisterGeomapToolClass(NqAPP *app)
{
    // Asked before register_tool(), after which the class would be found in any case. Only the
    // call that really adds the class installs the button, so a repeated call does not put a
    // second one into the group.
    const bool before = NqClassFind(NqCLID_GEOMAPTOOL) != NULL;
    // The map class comes first, since the tool creates its object by that class id.
    if (!NqRegisterGeomapClass(app) || !NqRegisterToolClass(app) || !s3ctool::register_tool(app, &geomap_tool))
        return 0;
    if (!before) s3ctool::install_tool(&geomap_tool, NqCLID_BISTATICGROUP);
    return 1;
}
