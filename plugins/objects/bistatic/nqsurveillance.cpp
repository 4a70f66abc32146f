// The surveillance volume (3017, "nqsurveillance", a radar base): a level of simple solids, a
// serial from the class counter.
#include "plugins/objects/bistatic/nqsurveillance.h"

#include <atomic>

#include "nqobj/nqanalytic.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqpolygon.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/bistatic/nqreceiver.h"
#include "plugins/objects/bistatic/nqsolution.h"
#include "plugins/objects/bistatic/nqtransmitter.h"
#include "nqradarclass.h"

namespace {

// Provides a level object to which simple solids are added on request, with a serial number stored
// in each object. surveillance_dispatch deals with creation and copying itself, offers the rest to
// the attribute table and the shared radar handling, and then serves the calls for a new cube,
// cylinder or polyhedron. Each of these creates a solid and passes it to add_solid. One class-wide
// atomic counter feeds the default names and the serials.
NqLOCALE surveillance_texts[] = {{(char *)"DefaultName", (char *)"Surveillance", 0},
                                 {(char *)"ClassName", (char *)"Surveillance consisting of bistatic bases", 0}};

NqCLASSREG surveillance_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 1;

struct nqidata_surveillance {
    NqINT serial;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c blue",         "................",
    "....XXXXXXXX....", "..XX        XX..", ".X            X.", ".XX          XX.", ".X XXXXXXXXXX X.",
    ".X            X.", ".X            X.", ".X            X.", ".X            X.", ".X            X.",
    ".XX          XX.", "..XX        XX..", "....XXXXXXXX....", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clsurveillance", icon_xpm};

// Reads of the Icon attribute end here. The pointer handed out comes from the holder shared by the
// class, and 1 reports success.
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

const NqTAGNAME surveillance_attrs[] = {
    NqField("Serial", NqSURVEILLANCEA_Serial, NqTID_INTEGER, NqIN(nqidata_surveillance, serial)).hidden().saved(1),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// No default record is given, in contrast to a class with preset fields; surveillance_create sets
// the serial itself after the object exists.
const NqATTRCLASS surveillance_class = {surveillance_attrs, nullptr, "Surveillance", nullptr, nullptr, nullptr};

nqidata_surveillance *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_surveillance *)NqCL_IADDR(cl, obj); }

void *surveillance_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The atomic step gives two threads creating at once different numbers. A number is used up
    // even if creation then fails or the caller brings a name.
    const int n = counter.fetch_add(1);
    char name[128];
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&surveillance_reg, nqradar::T_DEFAULTNAME), n);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, named, &surveillance_class);
    // A serial among the caller's tags is left as it is. Otherwise it is one above the number in
    // the default name: the first object drawn gets "Surveillance0" and serial 1. The record is
    // reached through o, the new object, and not through obj.
    if (o && !NqTagFind(NqSURVEILLANCEA_Serial, tags)) idata(cl, o)->serial = n + 1;
    return o;
}

// Takes the result of a create call directly, so a failed creation arrives as null and adds
// nothing. The answer is NULL in both cases; a caller who wants the solid has to look for it among
// the level's children.
void *add_solid(NqOBJ *obj, NqOBJ *solid)
{
    if (solid) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, solid);
    return NULL;
}

void *surveillance_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return surveillance_create(cl, obj, p1, p2, (NqTAG *)p3);
    // Only a copy asked of an instance is taken here; when obj is the class itself, the message
    // goes on to the general handlers. The test has to stand before NqAttrHandle, which is offered
    // the remaining messages.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        // A copy is a volume of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &surveillance_class);
        if (c && !p1) idata(cl, c)->serial = counter.fetch_add(1);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &surveillance_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &surveillance_reg, &class_icon, nullptr, &answer))
        return answer;
    // The sizes are passed by address, so this local has to live through the create calls. A new
    // cube measures 1 in width, height and depth, and a new cylinder has length 1 and radius 1.
    const NqFLOAT one = 1.0;
    switch (method) {
    case NqSURVEILLANCEM_NEWCUBE:
        return add_solid(obj, (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_Width, &one, NqCUBEA_Height, &one,
                                                      NqCUBEA_Depth, &one, NqTAG_END));
    case NqSURVEILLANCEM_NEWCYLINDER:
        return add_solid(obj,
                         (NqOBJ *)NqObjectCreate(NqCLID_CYLINDER, NqCYLA_Len, &one, NqCYLA_Radius, &one, NqTAG_END));
    case NqSURVEILLANCEM_NEWPOLYHEDRON: return add_solid(obj, (NqOBJ *)NqObjectCreate(NqCLID_POLYHEDRON, NqTAG_END));
    // Answered here, so the superclass does not see this message.
    case NqSURVEILLANCEM_RESERVED: return NULL;
    case NqRM_ASSIGN:
        // The serial is read from the other object only after the kind test, since another class
        // keeps no such record at that address.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_SURVEILLANCE)) *idata(cl, obj) = *idata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSurveillanceClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE,
                                   NqCLID_SURVEILLANCE,
                                   surveillance_dispatch,
                                   (int)sizeof(nqidata_surveillance),
                                   "nqsurveillance",
                                   "nqbistatic",
                                   surveillance_texts,
                                   2,
                                   tags,
                                   NULL};
    // Makes repeated calls cheap, yet registers anew if the class can no longer be found under its
    // id.
    if (surveillance_reg.cl && NqClassFind(NqCLID_SURVEILLANCE)) return 1;
    surveillance_reg.app = app;
    // Besides the site and solution classes, the classes of the three solids are registered,
    // because the NEW methods create them by id. The surveillance class comes last, and the first
    // failure ends the chain with 0.
    if (!NqRegisterSolutionClass(app) || !NqRegisterReceiverClass(app) || !NqRegisterTransmitterClass(app) ||
        !NqRegisterCubeClass(app) || !NqRegisterCylinderClass(app) || !NqRegisterPolyhedronClass(app) ||
        !NqClassRegister(app, &def, &surveillance_reg))
        return 0;
    NqSetClassAttrs(NqCLID_SURVEILLANCE, NqRCA_Description, NqClassRegText(&surveillance_reg, nqradar::T_CLASSNAME),
                    NqTAG_END);
    return 1;
}
