// The radar base line (3054, "nqbibaseline", a distance measure): the line from a receiver to a
// transmitter with both sites' Ids and the transmitter's frequency, drawn by the measure wire.
#include "plugins/objects/bistatic/nqbibaseline.h"

#include <stdio.h>
#include <string.h>

#include <atomic>

#include "nqobj/nqlevel.h"
#include "nqsystem/nqicon.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/invkin/nqpointpair.h"
#include "plugins/objects/measure/nqmsrdist.h"

namespace {

// Every message for the class arrives at one dispatcher, which tries creation first, then the
// attribute table, then class-level messages, then the object's own, and passes the rest to the
// superclass. The three stored values are read and saved through the table's rows, while the wire
// comes from a separate class named in wire_for. The registration record, name counter, icon and
// wire_for are shared by all objects. Registration must come before the first creation, because
// default names are read through line_reg.
NqLOCALE line_texts[] = {{(char *)"DefaultName", (char *)"Bibaseline", 0},
                         {(char *)"ClassName", (char *)"Bibaseline", 0}};
// Indices into line_texts, so both must keep the same order.
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG line_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;
nqpair::WireFor wire_for;

const int RECORD_VERSION = 4;

// The record does not follow this field order: the saved() numbers in line_attrs put the
// transmitter first, then the receiver, then the frequency.
struct nqidata_bibaseline {
    NqINT receiver_id;
    NqINT transmitter_id;
    NqFLOAT frequency;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "................", ".XX..........XX.", ".XX..........XX.", "..X..........X..", "...X........X...",
    "....X......X....", ".....      .....", ".....X....X.....", "......X..X......", ".......XX.......",
    "................", "................", "................", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clbibaseline", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

// None of the rows is public.
const NqTAGNAME line_attrs[] = {
    NqField("ReceiverId", NqBIBASELINEA_ReceiverId, NqTID_INTEGER, NqIN(nqidata_bibaseline, receiver_id))
        .hidden()
        .saved(2),
    NqField("TransmitterId", NqBIBASELINEA_TransmitterId, NqTID_INTEGER, NqIN(nqidata_bibaseline, transmitter_id))
        .hidden()
        .saved(1),
    NqField("Frequency", NqBIBASELINEA_Frequency, NqTID_FLOAT, NqIN(nqidata_bibaseline, frequency))
        .hidden()
        .unit("MHz")
        .saved(3),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};
const nqidata_bibaseline line_defaults = {0, 0, 1.0};
const NqATTRCLASS line_class = {line_attrs, &line_defaults, "Bibaseline",
                                nullptr,    nullptr,        nqpair::wire_for_rows<&wire_for>()};

nqidata_bibaseline *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_bibaseline *)NqCL_IADDR(cl, obj); }

void *line_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[128];
    // The first object is named "Bibaseline0" with the default text. A number is used up even if
    // the creation then fails, and a text too long for the buffer is cut.
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&line_reg, T_DEFAULTNAME), counter++);
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &line_class);
}

void *line_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return line_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &line_class, &answer)) return answer;
    // A class-level message carries the class itself as obj, so there is no instance data to read.
    // Each case returns, which keeps such messages out of the object switch below.
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        case NqRCM_FREECLASS:
            class_icon.release();
            wire_for = nqpair::WireFor();
            NqClassRegFree(&line_reg);
            NqDoSuperA3(cl, obj, method, p1, p2, p3);
            return NULL;
        case NqRCM_FREECACHE: class_icon.release(); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        }
    }
    switch (method) {
    case NqBIBASELINEM_MATCHIDS: {
        const nqidata_bibaseline *d = idata(cl, obj);
        // p1 is the transmitter and p3 the receiver; p2 is ignored. Direction counts: a line with
        // transmitter 5 and receiver 7 does not match a query for 7 and 5.
        return NqIntToWord(d->transmitter_id == (NqINT)NqWordToInt(p1) && d->receiver_id == (NqINT)NqWordToInt(p3));
    }
    case NqRM_ASSIGN:
        // A source of another kind has no such data block, so the Ids and frequency then stay as
        // they are and only the superclass assigns.
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_BIBASELINE))
            memcpy(idata(cl, obj), NqCL_IADDR(cl, (NqOBJ *)p3), sizeof(nqidata_bibaseline));
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqRM_UPDATE:
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqPRIMM_WIREFOROBJECT:
        // The wire class is looked up on each request, since it may not be registered; NULL then
        // means no wire.
        if (!wire_for.wire_class || !NqClassFind((NqCLID)wire_for.wire_class)) return NULL;
        return NqSendClassMsgA3((NqCLID)wire_for.wire_class, wire_for.wire_mth, p1, p2, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterBibaseLineClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_MEASURE, NqCLID_BIBASELINE,
                                   line_dispatch,  (int)sizeof(nqidata_bibaseline),
                                   "nqbibaseline", "nqbistatic",
                                   line_texts,     2,
                                   tags,           NULL};
    // Repeated registration succeeds without doing anything, provided both the record and the
    // class lookup still know the class.
    if (line_reg.cl && NqClassFind(NqCLID_BIBASELINE)) return 1;
    line_reg.app = app;
    // The measure class is the measuring plug-in's: without it the class cannot be made.
    if (!NqClassFind(NqCLID_MEASURE) || !NqClassRegister(app, &def, &line_reg)) return 0;
    NqSetClassAttrs(NqCLID_BIBASELINE, NqRCA_Description, NqClassRegText(&line_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
