// The solution (3009, "nqsolution", a radar base): the noisy measurements of one target by one
// radar, bistatic objects under a boolean AND level.
#include "plugins/objects/bistatic/nqsolution.h"

#include <string.h>

#include <math.h>
#include <stdio.h>

#include <atomic>

#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqlevel.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqhold.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/bistatic/nqbistatic.h"
#include "nqradarclass.h"

#ifndef NqPRIMA_SelectiveVisibility
// Keeps the simulated measurements of a target as child objects, one for each set of target,
// receiver and transmitter ids that make_solution is asked for. A MAKESOLUTION message brings the
// three records; they are checked, a random width and a displaced target position are drawn, and
// the matching child is updated or a new one is added. New children go through the ADDBISTATIC
// message to the end of the level. The registration record, counter and icon are shared by the
// class, while target, colouring and visibility settings belong to each object.
#define NqPRIMA_SelectiveVisibility 141246
#endif

namespace {

NqLOCALE solution_texts[] = {{(char *)"DefaultName", (char *)"Solution", 0},
                             {(char *)"ClassName", (char *)"Solution consisting of bistatic bases", 0}};

NqCLASSREG solution_reg;
std::atomic<int> counter{0};
NqHeldIcon<16> class_icon;

const int RECORD_VERSION = 0;
const NqFLOAT FADE = 0.6;
const NqFLOATCOLOR COLOR = {1.0, 1.0, 0.5, 1.0};
const NqINT ONLY_UNSHADED = 2;
// Kept between the width's denominator and 0: at noise 1 and a draw near 1 the width stays finite.
const NqFLOAT LEAST_DENOMINATOR = 1e-3;
// The cross section is a divisor in make_solution, so this floor also keeps a zero or negative
// value from reaching the division: an rcs of 0 counts as 0.01.
const NqFLOAT LEAST_RCS = 0.01; // a target's own bound

// The colorby member steers later calls of make_solution only; changing it does not by itself
// recolour children already there.
struct nqidata_solution {
    NqINT target_id;
    NqINT showbases;
    NqINT colorby;
};

const char *const icon_xpm[] = {
    "16 16 3 1",        "  c black",        ". c none",         "X c red",          "................",
    "....XXXXXXXX....", "..XX........XX..", ".X....XXXX....X.", "X...XX....XX...X", "X..X........X..X",
    "X..X...  ...X..X", "X..X...  ...X..X", "X..X........X..X", "X...XX....XX...X", ".X....XXXX....X.",
    "..XX........XX..", "....XXXXXXXX....", "................", "................", "................",
};
const void *const icon_data[] = {"nqbistatic2/clsolution", icon_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}

const NqTAGNAME solution_attrs[] = {
    NqField("TargetId", NqSOLUTIONA_TargetId, NqTID_INTEGER, NqIN(nqidata_solution, target_id)).saved(1),
    NqField("ShowBases", NqSOLUTIONA_ShowBases, NqTID_BOOLEAN, NqIN(nqidata_solution, showbases)).hidden().saved(2),
    NqField("ColorBy", NqSOLUTIONA_ColorBy, NqTID_INTEGER, NqIN(nqidata_solution, colorby))
        .range(NqSOLUTIONCOLOR_NONE, NqSOLUTIONCOLOR_TARGET)
        .hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const nqidata_solution solution_defaults = {0, 1, NqSOLUTIONCOLOR_NONE};
const NqATTRCLASS solution_class = {solution_attrs, &solution_defaults, "Solution", nullptr, nullptr, nullptr};

nqidata_solution *idata(NqCLASS *cl, NqOBJ *obj) { return (nqidata_solution *)NqCL_IADDR(cl, obj); }

void *solution_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    char name[100];
    nqradar::default_name(name, sizeof name, &solution_reg, counter);
    // Floating point values and colours go into a tag list by address, so these locals must
    // outlive the NqAttrCreate call that reads them.
    const NqFLOAT fade = FADE;
    NqFLOATCOLOR color = COLOR;
    // The solution's own settings, among them the AND operation for the level, stand ahead of the
    // caller's tags, which are chained on at the end.
    NqTAG named[] = {{NqRA_Name, name},
                     {NqLEVA_Boolean, NqIntToWord(NqBOOL_AND)},
                     {NqPRIMA_SelectiveVisibility, NqIntToWord(ONLY_UNSHADED)},
                     {NqPRIMA_Fade, (void *)&fade},
                     {NqPRIMA_Color, &color},
                     {NqTAG_MORE, tags},
                     {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, named, &solution_class);
}

// The first child measuring these ids; the walk stops there.
NqOBJ *find_bistatic(NqOBJ *obj, NqINT target, NqINT receiver, NqINT transmitter)
{
    NqOBJ *c;
    // The walk ends when child() gives NULL for an index. Its cost grows with the number of
    // children, and make_solution pays it once per measurement.
    for (intptr_t i = 0; (c = nqradar::child(obj, i)) != NULL; i++)
        if (nqradar::bistatic_matches(c, target, receiver, transmitter)) return c;
    return NULL;
}

bool finite_vector(const NqVECTOR &v)
{
    // The members are copied into an array, so the check does not depend on how NqVECTOR lays them
    // out.
    const NqFLOAT f[3] = {v.r, v.s, v.t};
    return NqValuesOk(f, 3) != 0;
}

void *make_solution(NqCLASS *cl, NqOBJ *obj, const NqBITARGETREC *T, const NqBIRECEIVERREC *R,
                    const NqBITRANSMITTERREC *X)
{
    if (!T || !R || !X) NqFAIL(NULL, "nqsolution: a measurement needs its target, receiver and transmitter");
    // This has to precede the clamping below: fmax and fmin return the other operand when one is
    // NaN, so a NaN noise would quietly turn into 0 and a NaN rcs into the floor value.
    if (!finite_vector(T->position) || !finite_vector(R->position) || !finite_vector(X->position) ||
        !NqValueOk(X->wavelength) || !NqValueOk(X->power) || !NqValueOk(T->rcs) || !NqValueOk(R->noise))
        NqFAIL(NULL, "nqsolution: a measurement of values that are not finite");
    const NqFLOAT noise = fmin(fmax(R->noise, 0.0), 1.0);
    const NqFLOAT rcs = fmax(T->rcs, LEAST_RCS);
    const NqFLOAT u0 = NqRandom();
    // The width grows with wavelength, power and noise and shrinks with the cross section. With
    // wavelength 0.1, power 100, rcs 2, noise 0.5 and a draw of 0.4, the denominator is 0.8 and
    // the width 0.1 / 0.8 / 2 * 100 = 6.25. At noise 1 and a draw of 0.9995 the denominator would
    // be 0.0005 and is raised to 0.001.
    NqFLOAT w = X->wavelength / fmax(1 - u0 * noise, LEAST_DENOMINATOR) / rcs * X->power;
    NqOBJ *found = find_bistatic(obj, T->id, R->id, X->id);
    // NULL stands for no colouring. Otherwise it points into the caller's record, and the colour
    // is copied before it is handed on.
    const NqFLOATCOLOR *color = NULL;
    switch (idata(cl, obj)->colorby) {
    case NqSOLUTIONCOLOR_TRANSMITTER: color = &X->color; break;
    case NqSOLUTIONCOLOR_RECEIVER: color = &R->color; break;
    case NqSOLUTIONCOLOR_TARGET: color = &T->color; break;
    default: break;
    }
    char name[NqBISTATIC_MAXNAME + 1];
    // A missing site name becomes an empty part, so two missing names give "-". Longer results are
    // cut to NqBISTATIC_MAXNAME characters plus the terminator.
    snprintf(name, sizeof name, "%s-%s", R->name ? R->name : "", X->name ? X->name : "");
    const NqFLOAT s = w / NqBIBASE_METRES;
    // The three draws are made even at noise 0, so each measurement that gets this far takes four
    // random numbers, counting u0. Reordering the draws would change the results of a repeatable
    // sequence.
    const NqFLOAT u1 = NqRandom(), u2 = NqRandom(), u3 = NqRandom();
    // Each axis is shifted by its own draw, centred on the true position. With s 0.002, noise 0.5
    // and a draw of 0.25 the shift is 0.002 * 0.25 * 0.5 = 0.00025. At noise 0 the measured
    // position equals the true one.
    NqVECTOR measured = {T->position.r + s * (0.5 - u3) * noise, T->position.s + s * (0.5 - u2) * noise,
                         T->position.t + s * (0.5 - u1) * noise};
    NqVECTOR receiver = R->position, transmitter = X->position;
    // Taken before the attribute and message calls below, so that deleted() can tell afterwards
    // whether the solution survived them. Past such a point obj must not be used without asking.
    NqHeld held(obj);
    NqOBJ *m = found;
    if (m) {
        // The name is given again only when the sites' names changed.
        const char *had = ((NqOBJECT *)m)->name;
        // NqTAG_IGNORE makes the tag list skip the pair, so one call serves both cases. A child
        // without a stored name counts as changed.
        const NqINT name_tag = had && !strcmp(had, name) ? (NqINT)NqTAG_IGNORE : (NqINT)NqRA_Name;
        NqSetAttrs(m, name_tag, name, NqBISTATICA_TargetPosition, &measured, NqBISTATICA_ReceiverPosition, &receiver,
                   NqBISTATICA_TransmitterPosition, &transmitter, NqBISTATICA_BistaticWidth, &w, NqTAG_END);
    } else {
        // The ids are given only here: a child found by the search already carries them.
        m = (NqOBJ *)NqObjectCreate(NqCLID_BISTATIC, NqRA_Name, name, NqBISTATICA_TargetId, NqIntToWord(T->id),
                                    NqBISTATICA_TransmitterId, NqIntToWord(X->id), NqBISTATICA_ReceiverId,
                                    NqIntToWord(R->id), NqBISTATICA_TargetPosition, &measured,
                                    NqBISTATICA_ReceiverPosition, &receiver, NqBISTATICA_TransmitterPosition,
                                    &transmitter, NqBISTATICA_BistaticWidth, &w, NqTAG_END);
        if (!m) return NULL;
        NqSendMsgA3(obj, NqPRIMM_SETFLAG, NULL, NULL, NqIntToWord(NqPRIMF_PAINT));
        if (held.deleted()) return NULL;
        NqSendMsgA3(obj, NqSOLUTIONM_ADDBISTATIC, NULL, NULL, m);
    }
    if (held.deleted()) return NULL;
    // Placed after both branches so that a reused child is recoloured as well. With no colouring
    // chosen, the child's present colour is left alone.
    if (color) {
        NqFLOATCOLOR c = *color;
        NqSetAttrs(m, NqPRIMA_Color, &c, NqTAG_END);
    }
    return m;
}

void *solution_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // Creation goes first so that solution_create can put its settings ahead of the tags.
    if (method == NqRM_CREATE) return solution_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &solution_class, &answer)) return answer;
    if (nqradar::class_message(cl, obj, method, p1, p2, p3, &solution_reg, &class_icon, nullptr, &answer))
        return answer;
    switch (method) {
    case NqSOLUTIONM_FINDBISTATIC:
        return find_bistatic(obj, (NqINT)NqWordToInt(p1), (NqINT)NqWordToInt(p2), (NqINT)NqWordToInt(p3));
    case NqSOLUTIONM_ADDBISTATIC:
        // A null child is ignored, and the answer is NULL either way, so a sender cannot tell the
        // two apart.
        if (p3) NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, p3);
        return NULL;
    case NqSOLUTIONM_MAKESOLUTION:
        return make_solution(cl, obj, (const NqBITARGETREC *)p1, (const NqBIRECEIVERREC *)p2,
                             (const NqBITRANSMITTERREC *)p3);
    case NqRM_ASSIGN:
        if (p3 && NqObjectIsOfKind((NqOBJ *)p3, NqCLID_SOLUTION)) {
            // Target id and ShowBases are taken over, while the receiving solution keeps its own
            // colorby. The superclass then assigns its part, whatever kind of object p3 is.
            idata(cl, obj)->target_id = idata(cl, (NqOBJ *)p3)->target_id;
            idata(cl, obj)->showbases = idata(cl, (NqOBJ *)p3)->showbases;
        }
        return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSolutionClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_BIBASE,
                                   NqCLID_SOLUTION,
                                   solution_dispatch,
                                   (int)sizeof(nqidata_solution),
                                   "nqsolution",
                                   "nqbistatic",
                                   solution_texts,
                                   2,
                                   tags,
                                   NULL};
    if (solution_reg.cl && NqClassFind(NqCLID_SOLUTION)) return 1;
    solution_reg.app = app;
    // The radar base is the superclass and the bistatic class is what make_solution creates, so
    // both are registered before the solution itself.
    if (!NqRegisterBibaseClass(app) || !NqRegisterBistaticClass(app) || !NqClassRegister(app, &def, &solution_reg))
        return 0;
    NqSetClassAttrs(NqCLID_SOLUTION, NqRCA_Description, NqClassRegText(&solution_reg, nqradar::T_CLASSNAME), NqTAG_END);
    return 1;
}
