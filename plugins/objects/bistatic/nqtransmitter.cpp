// The radar transmitter (2998, "nqtransmitter", a point light): Id and altitude as a radar base
// answers them, ShowBases, type, wavelength (or frequency) and power.
#include "plugins/objects/bistatic/nqtransmitter.h"

#include <atomic>

#include "nqobj/nqlight.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "nqradarclass.h"

namespace {

// The order is fixed: nqradar::T_CLASSNAME picks the description by index at registration, and the
// class definition gives the number of entries as 2.
NqLOCALE transmitter_texts[] = {{(char *)"DefaultName", (char *)"Transmitter", 0},
                                {(char *)"ClassName", (char *)"Transmitter consisting of bistatic bases", 0}};

NqCLASSREG transmitter_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;
nqpair::WireFor wire_for;

const int RECORD_VERSION = 2;
// A rounded value. Both conversions use it, so a frequency set and read back agrees with itself:
// 900 MHz is stored as 1/3 m and read as 900 MHz again.
const NqFLOAT LIGHT_SPEED = 300000000.0; // metres per second
const NqFLOAT MHZ = 1000000.0;

// The transmitter's own part of the object. The attribute table reaches the members by offset,
// transmitter_defaults fills them by position, and NqRM_ASSIGN copies the whole struct, so a new
// member touches all three.
struct nqidata_transmitter {
    NqINT showbases;
    NqINT type;
    NqFLOAT wavelength;
    NqFLOAT power;
    NqINT id;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "......XXXX......", "....XX....XX....", "...X..XXXX..X...", "..X.XX....XX.X..", "..X.X..  ..X.X..",
    "..X.X.    .X.X..", "..X.X..  ..X.X..", "..X.XX....XX.X..", "...X..XXXX..X...", "....XX....XX....",
    "......XXXX......", ".......  .......", "......    ......", ".....      .....", "................",
};
const void *const icon_data[] = {"nqbistatic2/cltransmitter", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}
// The altitude has no member in the record. The class derives from the point light, not from the
// radar base, and so borrows the radar base's helpers to work it out from the object.
int altitude_get(NqCLASS *, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = NqBibaseAltitude(obj);
    return 1;
}
int altitude_set(NqCLASS *, NqOBJ *obj, void *v)
{
    NqBibaseSetAltitude(obj, *(const NqFLOAT *)v);
    return 1;
}
// Derived from the wavelength at each read and never stored, which keeps the two from drifting
// apart. The default of 1/3 m gives 300000000 / (1/3) / 1000000 = 900 MHz.
int frequency_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = LIGHT_SPEED / ((nqidata_transmitter *)NqCL_IADDR(cl, obj))->wavelength / MHZ;
    return 1;
}
// The wavelength of the frequency, set as every wavelength is (its bound, hooks and notice).
int frequency_set(NqCLASS *, NqOBJ *obj, void *v)
{
    const NqFLOAT hz = *(const NqFLOAT *)v * MHZ;
    // The two limits also keep zero and negative frequencies out of the division. They join the
    // formula without a jump: 1000 Hz gives 300000 m and 1e12 Hz gives 0.0003 m either way. In
    // between, 300 MHz gives 1 m.
    const NqFLOAT metres = hz < 1000.0 ? 300000.0 : hz > 1e12 ? 0.0003 : LIGHT_SPEED / hz;
    NqSetAttrs(obj, NqTRANSMITTERA_WaveLength, &metres, NqTAG_END);
    return 1;
}

// The public rows in the order of the public table; the record is the saved rows in their order.
const NqTAGNAME transmitter_attrs[] = {
    NqField("Id", NqBIBASEA_Id, NqTID_INTEGER, NqIN(nqidata_transmitter, id)).saved(1),
    NqAccess("Altitude", NqBIBASEA_Altitude, NqTID_FLOAT, altitude_get, altitude_set).animated().unit("m"),
    NqField("ShowBases", NqTRANSMITTERA_ShowBases, NqTID_BOOLEAN, NqIN(nqidata_transmitter, showbases))
        .animated()
        .saved(2),
    NqAccess("Frequency", NqTRANSMITTERA_Frequency, NqTID_FLOAT, frequency_get, frequency_set).unit("MHz"),
    NqField("WaveLength", NqTRANSMITTERA_WaveLength, NqTID_FLOAT, NqIN(nqidata_transmitter, wavelength))
        .range(0.001, 1000.0)
        .animated()
        .unit("m")
        .saved(4),
    NqField("Power", NqTRANSMITTERA_Power, NqTID_FLOAT, NqIN(nqidata_transmitter, power)).animated().saved(5),
    NqField("Type", NqTRANSMITTERA_Type, NqTID_INTEGER, NqIN(nqidata_transmitter, type))
        .range(NqTRANSMITTERTYPE_GENERIC, NqTRANSMITTERTYPE_TV)
        .animated()
        .hidden()
        .saved(3),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

// By position: bases shown, generic type, 1/3 m, power 1000, Id 0. The Id is only a placeholder,
// since transmitter_init gives each object its own.
const nqidata_transmitter transmitter_defaults = {1, NqTRANSMITTERTYPE_GENERIC, 1.0 / 3.0, 1000.0, 0};

void transmitter_init(NqCLASS *cl, NqOBJ *obj)
{
    ((nqidata_transmitter *)NqCL_IADDR(cl, obj))->id = (NqINT)NqUniqueId();
}
// Declared ahead because the class table points to this function and the function needs the class
// table.
void transmitter_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS transmitter_class = {transmitter_attrs, &transmitter_defaults, "Transmitter",
                                       transmitter_init,  transmitter_changed,   nqpair::wire_for_rows<&wire_for>()};

void transmitter_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    nqradar::animate(transmitter_class, obj, taken, why);
}

nqidata_transmitter *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_transmitter *)NqCL_IADDR(cl, obj); }

void *transmitter_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    nqradar::default_name(name, sizeof name, &transmitter_reg, counter);
    // The caller's tags are chained on through NqTAG_MORE, not copied. This list and the name
    // buffer live on the stack, so they serve only for the length of the create call.
    NqTAG named[] = {{NqLSA_CastShadow, NqIntToWord(0)}, {NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &transmitter_class);
}

// The first sub-object of kind radar base with that Id.
void *find_by_id(NqOBJ *obj, NqINT id)
{
    for (NqOBJ *c : nqradar::children(obj)) {
        // Other kinds of children are passed over before they are asked for an Id they need not
        // have.
        if (!NqObjectIsOfKind(c, NqCLID_BIBASE)) continue;
        // Set to 0 for each child, so that one which leaves the value unset is not compared with
        // its predecessor's Id.
        NqINT cid = 0;
        NqGetAttrs(c, NqBIBASEA_Id, &cid, NqTAG_END);
        if (cid == id) return c;
    }
    return NULL;
}

// The order decides who answers: creation first, then the attribute table, then the messages
// shared by the radar classes, then the cases here, and the superclass last. A method taken by an
// earlier stage never reaches the switch.
void *transmitter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return transmitter_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &transmitter_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &transmitter_reg, &class_icon, &wire_for, &answer))
        return answer;
    switch (method) {
    // The Id travels in p3 as a plain integer, unlike the altitude below, which comes as a
    // pointer.
    case NqBIBASEM_FINDBYID: return find_by_id(obj, (NqINT)NqWordToInt(p3));
    case NqBIBASEM_SETALTITUDE: {
        if (!p3) return NULL;
        NqFLOAT h = *(const NqFLOAT *)p3;
        // Puts the value through the attribute's own check first, as this method does not pass
        // through the attribute table. The check gets a local copy, so the caller's value is not
        // touched. NULL means not set, 1 means set.
        if (NqObjAttrRefuses(obj, NqBIBASEA_Altitude, &h, 1)) return NULL;
        NqBibaseSetAltitude(obj, h);
        return (void *)1;
    }
    case NqRM_ASSIGN:
        // Everything but the Id.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_TRANSMITTER)) {
            nqidata_transmitter *d = idata(cl, obj);
            // Saved before the struct copy overwrites it. If a transmitter with Id 7 takes over
            // one with Id 9, it gets the other's type, wavelength, power and ShowBases but is
            // still 7, so lookups by Id keep telling them apart.
            const NqINT id = d->id;
            *d = *idata(cl, (NqOBJ *)p3);
            d->id = id;
        }
        // The superclass runs even when the source is no transmitter, so the parts both have in
        // common are still assigned.
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqPRIMM_WIREFOROBJECT:
        // Without its interactor's wire the light's own draws it.
        if (NqOBJ *wire = nqradar::bound_wire(wire_for, p1, p2, obj)) return wire;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterTransmitterClass(NqAPP *app)
{
    // Static, like the definition that points to it, so both stay valid after this function has
    // returned.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LIGHTPOINT,
                                   NqCLID_TRANSMITTER,
                                   transmitter_dispatch,
                                   (int)sizeof(nqidata_transmitter),
                                   "nqtransmitter",
                                   "nqbistatic",
                                   transmitter_texts,
                                   2,
                                   tags,
                                   NULL};
    // A repeated call succeeds at once and does not register the class a second time.
    if (transmitter_reg.cl && NqClassFind(NqCLID_TRANSMITTER)) return 1;
    transmitter_reg.app = app;
    // The radar base is registered on demand, but the point light is only looked up: it has to be
    // there already, or the result is 0.
    if (!NqRegisterBibaseClass(app) || !NqClassFind(NqCLID_LIGHTPOINT) || !NqClassRegister(app, &def, &transmitter_reg))
        return 0;
    // Comes after the registration because the text is fetched through transmitter_reg.
    NqSetClassAttrs(NqCLID_TRANSMITTER, NqRCA_Description, NqClassRegText(&transmitter_reg, nqradar::T_CLASSNAME),
                    NqTAG_END);
    return 1;
}
