// The emitter gadget "p3paemitter": how particles emitted from a surface get their initial values
// (randomness of life time, speed, direction and position, the surface colour), on the selected
// particle systems. Also the hooks it shares with the distributor gadget (p3padistr.cpp).
#include "primgad/p3paemitter.h"

#include "nqobj/nqlevel.h"
#include "nqobj/nqpaemit.h"
#include "nqwin/nqwindow.h"
#include "p3pasource.h"
#include "p3util.h"

namespace p3pasource {

using p3page::Data;
using p3page::data_of;

// Takes a reference on the manager that the NqRM_DELETE case of methods() gives back; a gadget
// without a manager skips both steps, so the count stays balanced.
bool hold_manager(const p3page::Page &, NqOBJ *, Data *d)
{
    if (d->manager) NqSendMsgA3(d->manager, NqRM_REF, NULL, NULL, NULL);
    return true;
}

namespace {

// Answers the user data and model tags from the gadget's own record and passes each other tag to
// the superclass in a call of its own. The result is the last tag the superclass answered, or null
// if it answered none.
void *get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    Data *d = data_of(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWGA_UserData || t->ident == NqWGA_Model) {
            // A tag without storage is skipped, yet still counts as handled and does not reach the
            // superclass.
            if (t->value) *(NqOBJ **)t->value = d->model;
            continue;
        }
        if (NqInherit(cl, obj, NqRM_GET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

// Tag 0 and the pointwise colour concern every page, though no field need carry them; otherwise a
// field must show the attribute. NqPAA_SpeedRnd, for instance, matches the emitter's second field,
// while the distributor has no field for it.
bool concerns(const p3page::Page &p, NqINT tag)
{
    if (tag == 0 || tag == NqPRIMA_PointwiseColor) return true;
    for (int i = 0; i < p.nfields; i++)
        if (p.fields[i].attribute == tag) return true;
    return false;
}

} // namespace

// True means the method is answered and *result is set; false leaves *result untouched.
bool methods(const p3page::Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *, void *, void *p3, void **result)
{
    Data *d = data_of(cl, obj);
    switch (method) {
    case NqRM_GET: *result = get(cl, obj, (NqTAG *)p3); return true;
    case NqPRPGADM_NEEDSUPDATE: *result = NqIntToWord(concerns(p, NqWordToInt(p3))); return true;
    case NqPRPGADM_DOUPDATE:
        p3page::refresh_page(p, d, (NqOBJ *)p3);
        *result = obj;
        return true;
    case NqRM_DELETE:
        if (d->manager) NqSendMsgA3(d->manager, NqRM_UNREF, NULL, NULL, NULL);
        // Cleared so that the reference cannot be given back twice. The false that follows reports
        // the deletion as not yet answered, although the reference is already gone.
        d->manager = nullptr;
        return false;
    default: return false;
    }
}

} // namespace p3pasource

namespace {

// The fields name their label by its index here (0, 2, 4, 6, 8), so a pair inserted in the middle
// shifts the numbers after it. The 10 passed to the page is the count of these entries and must
// grow with them.
NqLOCALE locale[] = {
    {(char *)"LifeTimeRnd", (char *)"Life time randomness", 0},
    {(char *)"LifeTimeRndTip", (char *)"Random deviation for life time", 0},
    {(char *)"SpeedRnd", (char *)"Speed randomness", 0},
    {(char *)"SpeedRndTip", (char *)"Random deviation for speed", 0},
    {(char *)"Direction", (char *)"Direction randomness", 0},
    {(char *)"DirectionTip", (char *)"Random deviation for surface normal", 0},
    {(char *)"PositionRnd", (char *)"Position randomness", 0},
    {(char *)"PositionRndTip", (char *)"Level of randomness for creation coordinates", 0},
    {(char *)"Colorize", (char *)"Colorize", 0},
    {(char *)"ColorizeTip", (char *)"Set particle color from the surface color", 0},
};

// Each label is followed by its tool tip.
constexpr p3page::Field fields[] = {
    p3pasource::float_field(0, NqPAA_LifeTimeRnd, NqPAEMITGM_LIFETIMERND),
    p3pasource::float_field(2, NqPAA_SpeedRnd, NqPAEMITGM_SPEEDRND),
    p3pasource::float_field(4, NqPAA_VelocityRnd, NqPAEMITGM_VELOCITYRND),
    p3pasource::float_field(6, NqPAA_PositionRnd, NqPAEMITGM_POSITIONRND),
    p3pasource::check_field(8, NqPAA_EmitColor, NqPAEMITGM_EMITCOLOR),
};

NqCLASSREG emitter_reg;

const p3page::Page page =
    p3pasource::page(NqCLID_PARTICLEEMITTERGADGET, "p3paemitter", locale, 10, &emitter_reg, fields);

} // namespace

int NqRegisterParticleEmitterGadgetClass(NqAPP *app)
{
    // A class that is already registered counts as success, so repeated calls do no further work.
    if (emitter_reg.cl) return TRUE;
    return p3page::page_register(page, app);
}
