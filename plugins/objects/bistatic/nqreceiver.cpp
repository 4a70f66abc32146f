// The radar receiver (3012, "nqreceiver", a radar base): ShowBases, type, noise factor and its
// antenna spheres.
#include "plugins/objects/bistatic/nqreceiver.h"

#include <atomic>

#include "nqobj/nqanalytic.h"
#include "oops/nqattrtable.h"
#include "oops/nqvalcheck.h"
#include "nqradarclass.h"

namespace {

// Defines the receiver as a class whose objects carry a small record and can take antenna spheres
// as children. NqRegisterReceiverClass hands the class definition to the system, and from then on
// messages arrive in receiver_dispatch. Creation is tried first, then the attribute table, then
// the handling shared by the radar classes, and what is left goes to the receiver's own methods or
// to the superclass. The registration record, the name counter and the icon holder are shared by
// the whole class, while the record belongs to one object.
NqLOCALE receiver_texts[] = {{(char *)"DefaultName", (char *)"Receiver", 0},
                             {(char *)"ClassName", (char *)"Receiver consisting of bistatic bases", 0}};

NqCLASSREG receiver_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 1;
const NqFLOAT ANTENNA_RADIUS = 0.01; // 10 km

// One of these lies in each receiver, reached with NqCL_IADDR. receiver_defaults fills it by
// position, so a changed member order has to be followed there.
struct nqidata_receiver {
    NqINT showbases;
    NqINT type;
    NqFLOAT noise;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    ".X............X.", "..X..........X..", "...X........X...", "....X......X....", ".....X....X.....",
    "......X..X......", ".......XX.......", ".......  .......", ".......  .......", ".......  .......",
    ".......  .......", "......    ......", ".....      .....", "....        ....", "................",
};
const void *const icon_data[] = {"nqbistatic2/clreceiver", icon_xpm};

// Answers a read of the Icon attribute: the object pointer is written through v and 1 reports
// success. The icon comes from the class-wide holder, not from the object asked.
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

const NqTAGNAME receiver_attrs[] = {
    NqField("ShowBases", NqRECEIVERA_ShowBases, NqTID_BOOLEAN, NqIN(nqidata_receiver, showbases)).animated().saved(1),
    NqField("Noise", NqRECEIVERA_Noise, NqTID_FLOAT, NqIN(nqidata_receiver, noise)).range(0, 1).animated().saved(3),
    NqField("Type", NqRECEIVERA_Type, NqTID_INTEGER, NqIN(nqidata_receiver, type))
        .range(NqRECEIVERTYPE_UNKNOWN, NqRECEIVERTYPE_MOBILE)
        .animated()
        .hidden()
        .saved(2),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_receiver receiver_defaults = {1, NqRECEIVERTYPE_UNKNOWN, 0.1};

// Declared ahead because the two need each other: receiver_class names this function, and its body
// passes receiver_class on.
void receiver_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why);
const NqATTRCLASS receiver_class = {receiver_attrs, &receiver_defaults, "Receiver", nullptr, receiver_changed, nullptr};

void receiver_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    nqradar::animate(receiver_class, obj, taken, why);
}

void *receiver_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    // The generated name is put ahead of the caller's tags, which NqTAG_MORE chains on. Both name
    // and named live on this stack frame, so they are valid just for the create call below.
    nqradar::default_name(name, sizeof name, &receiver_reg, counter);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &receiver_class);
}

void *new_antenna(NqOBJ *obj, const NqVECTOR *centre)
{
    if (!centre) return NULL;
    NqVECTOR c = *centre;
    // The three coordinates are read as an array starting at r, so r, s and t must stay adjacent
    // in NqVECTOR. The test runs before the sphere is made, so a refused centre leaves nothing to
    // clean up.
    if (NqRefuseValues("Receiver", "antenna centre", &c.r, 3)) return NULL;
    const NqFLOAT radius = ANTENNA_RADIUS;
    NqOBJ *sphere = (NqOBJ *)NqObjectCreate(NqCLID_SPHERE, NqRA_Name, "antenna", NqSPHA_Center, &c, NqSPHA_Radius,
                                            &radius, NqTAG_END);
    if (!sphere) return NULL;
    // The sphere becomes the last child of the receiver's own level. The caller also gets its
    // pointer, or NULL when the centre was missing or refused or the sphere could not be created.
    NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, sphere);
    return sphere;
}

void *receiver_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation is caught before NqAttrHandle so that receiver_create can add the default name
    // first.
    if (method == NqRM_CREATE) return receiver_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &receiver_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &receiver_reg, &class_icon, nullptr, &answer))
        return answer;
    switch (method) {
    case NqRECEIVERM_NEWANTENNA: return new_antenna(obj, (const NqVECTOR *)p3);
    // The record is copied whole: ShowBases, Type and Noise. The kind test must come first,
    // because the record's address in the other object is meaningful only if that object is a
    // receiver too.
    case NqRM_ASSIGN:
        // The radar base takes the Id over.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_RECEIVER))
            *(nqidata_receiver *)NqCL_IADDR(cl, obj) = *(const nqidata_receiver *)NqCL_IADDR(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterReceiverClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE,
                                   NqCLID_RECEIVER,
                                   receiver_dispatch,
                                   (int)sizeof(nqidata_receiver),
                                   "nqreceiver",
                                   "nqbistatic",
                                   receiver_texts,
                                   2,
                                   tags,
                                   NULL};
    // A repeated call ends here, but only if the record holds a class and the id can still be
    // found; otherwise registration runs again.
    if (receiver_reg.cl && NqClassFind(NqCLID_RECEIVER)) return 1;
    receiver_reg.app = app;
    // The superclass has to exist before the class built on it, and new_antenna needs the sphere
    // class. The chain stops at the first failure and 0 is returned.
    if (!NqRegisterBibaseClass(app) || !NqRegisterSphereClass(app) || !NqClassRegister(app, &def, &receiver_reg))
        return 0;
    NqSetClassAttrs(NqCLID_RECEIVER, NqRCA_Description, NqClassRegText(&receiver_reg, nqradar::T_CLASSNAME), NqTAG_END);
    return 1;
}
