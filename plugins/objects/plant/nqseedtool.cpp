// The axis wire of seeds, the seed interactor and the seed tool: a seed is drawn through a boolean
// wire of its own class (its definitions and generated levels draw themselves), two points plant
// a seed with a default trunk, and the tool's button starts that interactor.
#include "plugins/objects/plant/nqseedtool.h"

#include <math.h>

#include "core/nqvector.h"
#include "nqia/nqia2p.h"
#include "nqia/nqintact.h"
#include "nqia/nqtool.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqwin/nqosgadget.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqgadget.h"
#include "oops/nqhold.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "plugins/objects/plant/nqbranch.h"
#include "selgad/s3ctool.h"

#include "nqplantclass.h"

namespace {

// ---- the axis wire ----

NqCLASSREG wire_reg;
// One colour shared by all axis wires: wire_color_of ignores its class argument and returns this
// address. Freeing the class puts the start value back, so a later registration does not inherit
// an old colour.
NqWIRECOLOR wire_color = NqWIRECOLOR_START;
NqWIRECOLOR *wire_color_of(NqCLASS *) { return &wire_color; }
// No instance attributes of its own, the colour as its class attributes (the boolean wire's
// answer while the class defines none).
const NqATTRCLASS *wire_class() { return NqWireColorClass<wire_color_of, NqWIRECOLOR_ANSWERED>("Axis wire"); }

// Methods named in the switch are decided first; the rest are offered to the attribute table and
// reach the boolean wire only when NqAttrHandle declines them.
void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        // The class's own tag stands ahead of the caller's list, which NqTAG_MORE chains in from
        // p3.
        NqTAG tags[] = {{NqWIBOOLA_NoOwnWire, NqIntToWord(1)}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
        NqOBJ *wire = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, wire_class());
        // Applied after creation, hence after the caller's tags; a failed creation skips this and
        // its NULL is returned.
        if (wire)
            NqSetAttrs(wire, NqWIREA_IsopCurveU, NqIntToWord(1), NqWIREA_IsopCurveV, NqIntToWord(1), NqWIREA_DensityU,
                       NqIntToWord(2), NqWIREA_DensityV, NqIntToWord(1), NqWIREA_DontDrawV, NqIntToWord(1), NqTAG_END);
        return wire;
    }
    // Answers 1 without calling the superclass, so the boolean wire's rendering does not run for
    // this wire.
    case NqWIREM_RENDER: return NqIntToWord(1);
    // Reached through the class attributes that NqRegisterWiAxisClass sets on the seed class; p3
    // is the object the new wire is made for.
    case NqWIAXISM_WIREFOROBJECT: return NqObjectCreate(NqCLID_WIAXIS, NqWIREA_Object, p3, NqTAG_END);
    case NqRCM_FREECLASS:
        // The two pointers are equal only when this class itself is the receiver, so the shared
        // registration and colour are kept for any other one.
        if ((NqOBJ *)cl == obj) {
            NqClassRegFree(&wire_reg);
            wire_color = NqWIRECOLOR_START;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the seed interactor ----

enum { IA_P0, IA_P1, IA_READY, IA_NONE, IA_COUNT };
// Indexed by the enum above through NqClassRegText, so the rows must keep its order.
NqLOCALE ia_texts[IA_COUNT] = {
    {(char *)"P0", (char *)"Define the point where growing starts", 0},
    {(char *)"P1", (char *)"Define growing direction and speed", 0},
    {(char *)"Ready", (char *)"Planted", 0},
    {(char *)"NotPlanted", (char *)"Nothing was planted", 0},
};

NqCLASSREG ia_reg;

// Any value other than PLANTED and NOT_PLANTED is treated by status() as still collecting points.
enum { NOT_DONE = 0, PLANTED = 1, NOT_PLANTED = 2 };

// The result of the last accept: NqIAM_ACCEPT writes it and status() reads it. Its size is given
// to the class in NqRegisterIaSeedClass.
struct IaSeedData {
    NqINT done;
};

IaSeedData *iadata(NqCLASS *cl, NqOBJ *obj) { return (IaSeedData *)NqCL_IADDR(cl, obj); }

// Picks the status text from the result first and from the point count only while there is none.
// With one point the text of P1 is sent; with two points and nothing accepted yet, entry stays -1
// and no message goes out.
void *status(NqCLASS *cl, NqOBJ *obj)
{
    const NqINT done = iadata(cl, obj)->done;
    int entry = -1;
    if (done == PLANTED) {
        entry = IA_READY;
    } else if (done == NOT_PLANTED) {
        entry = IA_NONE;
    } else {
        NqINT count = 0;
        NqGetAttrs(obj, NqIA2PA_Count, &count, NqTAG_END);
        if (count == 0) entry = IA_P0;
        if (count == 1) entry = IA_P1;
    }
    if (entry >= 0) NqSendMsgA3(obj, NqIAM_STATUSMSG, NULL, NULL, NqClassRegText(&ia_reg, entry));
    return NqIntToWord(1);
}

NqVECTOR plus(const NqVECTOR &a, const NqVECTOR &b) { return {a.r + b.r, a.s + b.s, a.t + b.t}; }
NqVECTOR times(const NqVECTOR &a, NqFLOAT f) { return {a.r * f, a.s * f, a.t * f}; }

// A seed with a default trunk on the layer, as one undo step; false when no seed was made or the
// layer did not take it.
bool plant(NqOBJ *ia)
{
    // These initial values matter: with no points, a count of 0 or no layer, the code below still
    // takes a defined path.
    NqVECTOR *points = NULL;
    NqINT count = 0;
    NqOBJ *layer = NULL;
    NqGetAttrs(ia, NqIA2PA_Points, &points, NqIA2PA_Count, &count, NqIAA_Layer, &layer, NqTAG_END);
    NqVECTOR p[4];
    // Fills in for missing points. With none, the axis runs from (0, -0.2, 0) to (0, 0.2, 0); with
    // one, it ends 0.4 further along s from that point.
    p[0] = points && count > 0 ? points[0] : NqVECTOR{0, -0.2, 0};
    p[1] = points && count > 1 ? points[1] : plus(p[0], NqVECTOR{0, 0.4, 0});
    NqVECTOR d = {p[1].r - p[0].r, p[1].s - p[0].s, p[1].t - p[0].t};
    // Two points in practically the same place give no direction to normalise, so the end moves
    // 0.4 along s. d has to change with it, as the length and the side vectors come from d. The
    // fallback ends are already 0.4 away and need no test.
    if (count > 1 && VLen(&d) < 1e-8) {
        p[1].s += 0.4;
        d.s += 0.4;
    }
    // Taken before VNorm scales d to unit length; afterwards the drawn length would be lost.
    const NqFLOAT L = VLen(&d);
    VNorm(&d);
    NqVECTOR h, q;
    VGetPerpVect(&d, &h, &q);
    VCross(&q, &d, &h);
    // The side points scale with the drawn length: an axis of 0.4 gives a factor of 0.04 for both
    // h and q.
    p[2] = plus(p[0], times(h, 0.1 * L));
    p[3] = plus(p[0], times(q, 0.1 * L));
    // Tested before anything is created, so there is nothing to delete on this way out.
    if (!layer) return false;
    NqOBJ *seed = (NqOBJ *)NqObjectCreate(NqCLID_SEED, NqTAG_END);
    NqOBJ *trunk = (NqOBJ *)NqObjectCreate(NqCLID_BRANCH, NqTAG_END);
    // Only the seed is essential. A trunk left without a seed has no owner and is deleted here,
    // while a seed without a trunk is still planted.
    if (!seed) {
        if (trunk) NqObjectDelete(trunk);
        return false;
    }
    // The trunk joins the seed before the seed goes to the layer, so a single insertion brings in
    // both.
    if (trunk) NqSendMsgA3(seed, NqLEVM_ADDTAIL, NqIntToWord(1), NULL, trunk);
    // The lock encloses the undo bracket, and both are closed in reverse order whether or not the
    // insertion succeeds. A return added in between would leave the layer locked and the undo step
    // open.
    NqSendMsgA3(layer, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_BEGINATOMARYUNDO, NULL, NULL, NULL);
    const bool inserted = NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, seed) != NULL;
    if (inserted) {
        // p[0] is read here as the position before the loop below overwrites all four points in
        // place with their object space values.
        NqSetAttrs(seed, NqPRIMA_Position, &p[0], NqTAG_END);
        for (NqVECTOR &v : p) NqSendMsgA3(seed, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &v);
        NqSetAttrs(seed, NqPRIMA_Points, p, NqTAG_END);
    }
    NqSendMsgA3(layer, NqOLAYM_ENDATOMARYUNDO, NULL, NULL, NULL);
    NqSendMsgA3(layer, NqOLAYM_RELEASE, NULL, NULL, NULL);
    // A refused seed still belongs to this function; it is deleted once the undo step and the lock
    // are closed.
    if (!inserted) NqObjectDelete(seed);
    return inserted;
}

// The interactor keeps no attributes of its own: every tag is the two-point interactor's.
const NqTAGNAME ia_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS ia_class = {ia_attrs, nullptr, "SeedInteractor", nullptr, nullptr, nullptr};

void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) {
        // The list ends by chaining to the caller's tags, so no NqTAG_END follows.
        NqTAG tags[] = {{NqRA_Name, (void *)"Plant"},
                        {NqIA2PA_NoDraw, NqIntToWord(0)},
                        {NqIA2PA_ShowText1, NqIntToWord(NqIA2P_SHOWPOS)},
                        {NqIA2PA_ShowText2, NqIntToWord(NqIA2P_SHOWDLT)},
                        {NqTAG_MORE, p3}};
        return NqAttrCreate(cl, obj, p1, p2, tags, &ia_class);
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &ia_class, &answer)) return answer;
    // A message to the class itself has no instance data behind it, so it must leave before the
    // switch, where iadata() is used.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&ia_reg);
            return NULL;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqIAM_ENTER: {
        // The superclass enters first, so the status text describes the state it leaves behind.
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
        return answer;
    }
    case NqIAM_UNDO: {
        // The superclass steps back before the change is announced and the points are counted
        // again; if the count falls from 2 to 1, the text of P1 returns.
        void *answer = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsg(obj, NqMM_CHANGED, NqIAM_UNDO, NqIntToWord(0), NqTAG_END);
        NqSendMsgA3(obj, NqIAM_UPDATESTATUS, NULL, NULL, NULL);
        return answer;
    }
    case NqIAM_ACCEPT: {
        NqHeld held(obj);
        const bool planted = plant(obj);
        // Planting sends messages that may end in the deletion of this interactor. In that case
        // neither its instance data nor the superclass may be touched any more.
        if (held.deleted()) return NULL;
        // Stored before the superclass accepts, so a status update sent from there already shows
        // the result.
        iadata(cl, obj)->done = planted ? PLANTED : NOT_PLANTED;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqIAM_UPDATESTATUS: return status(cl, obj);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the seed tool ----

// A small plant on a mound, 24 x 24.
const char *const tool_xpm[] = {
    "24 24 3 1",
    "  c none",
    ". c #008000",
    "o c #800000",
    "                        ",
    "          ....          ",
    "        ........        ",
    "       ...    ...       ",
    "      ..  .  .  ..      ",
    "     ..   .  .   ..     ",
    "     .  ...  ...  .     ",
    "        . o  o .        ",
    "   ...    o  o    ...   ",
    "  .....   oooo   .....  ",
    "  ..  ..   oo   ..  ..  ",
    "       ..  oo  ..       ",
    "        .. oo ..        ",
    "          oooo          ",
    "           oo           ",
    "           oo           ",
    "           oo           ",
    "           oo           ",
    "           oo           ",
    "          oooo          ",
    "        oooooooo        ",
    "      oooooooooooo      ",
    "                        ",
    "                        ",
};

// A toggle of the creation group, a row of the tool design of libnqselgad (selgad/s3ctool.h).
s3ctool::Tool seed_row()
{
    // The icon size given here has to agree with the 24 x 24 header of tool_xpm.
    return s3ctool::host_tool(NqCLID_SEEDTOOL, "nqseedtool", "nqplant", NqCLID_IASEED, NqRegisterIaSeedClass,
                              {"nqplant2/seedtool", tool_xpm, 24, 24}, "tools/creation/PlantTool",
                              {"PlantSeed", "Plant", "Create a fractal plant", "Fractal Plant", nullptr},
                              NqCLID_CREATIONGROUP);
}

// Kept for the life of the program, as register_tool is handed its address.
s3ctool::Tool seed_tool = seed_row();

} // namespace

int NqRegisterWiAxisClass(NqAPP *app)
{
    if (wire_reg.cl) return 1;
    // Both must exist first: the boolean wire is the superclass, and the seed class receives the
    // attributes set below.
    if (!NqRegisterSeedClass(app) || !NqRegisterWiBooleanClass(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Description, (void *)"Axis Wire"},
                           {NqRCA_ClassAttrs, (void *)wire_class()->class_table},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {
        NqCLID_WIBOOLEAN, NqCLID_WIAXIS, wire_dispatch, 0, "nqwiaxis", "nqplant", NULL, 0, tags, NULL};
    if (!NqClassRegister(app, &def, &wire_reg)) return 0;
    // Done last, so the seed class names the axis wire only once that class is registered.
    NqSetClassAttrs(NqCLID_SEED, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WIAXIS), NqPRIMCA_WireForObjMth,
                    NqIntToWord(NqWIAXISM_WIREFOROBJECT), NqTAG_END);
    return 1;
}

int NqRegisterIaSeedClass(NqAPP *app)
{
    // A repeated call succeeds at once and leaves the registered class alone.
    if (ia_reg.cl) return 1;
    if (!NqRegisterIa2PClass(app) || !NqRegisterSeedClass(app)) return 0;
    static const NqCLASSDEF def = {NqCLID_IA2P, NqCLID_IASEED, ia_dispatch, (int)sizeof(IaSeedData),
                                   "nqiaseed",  "nqplant",     ia_texts,    IA_COUNT,
                                   NULL,        NULL};
    return NqClassRegister(app, &def, &ia_reg);
}

int NqRegisterSeedToolClass(NqAPP *app) { return s3ctool::register_tool(app, &seed_tool); }
