// The emitter gadget "p3paemitter": how particles emitted from a surface get their initial values
// (randomness of life time, speed, direction and position, the surface colour), on the selected
// particle systems. Also the scheme it shares with the distributor gadget (p3padistr.cpp).
#include "primgad/p3paemitter.h"

#include "nqobj/nqlevel.h"
#include "nqobj/nqpaemit.h"
#include "nqwin/nqwindow.h"
#include "p3pasource.h"
#include "p3util.h"

namespace p3pasource {

namespace {

constexpr const char *HELP = "models/geometrics/primitives/ParticleObjects";

struct SourceData {
    NqOBJ *widgets[MAX_FIELDS]; // NULL where not created
    NqOBJ *window;              // the parent widget
    NqOBJ *model;               // the object layer
    NqOBJ *gmanager;            // the geometry manager the gadget holds a reference on
    uint8_t undo_active;        // inside the undo bracket of a drag
};

SourceData *sdata(NqCLASS *cl, NqOBJ *obj) { return (SourceData *)NqCL_IADDR(cl, obj); }

bool is_float(const Field &f) { return f.clid == NqCLID_FLOATGADGET; }

NqOBJ *make_widget(const Source &s, const Field &f, NqOBJ *gadget, SourceData *d)
{
    NqTAG unit[2] = {{is_float(f) ? (NqINT)NqFLGA_UnitType : (NqINT)NqTAG_IGNORE, NqIntToWord(NqUNIU_ABSOLUTE)},
                     {NqTAG_END, nullptr}};
    NqOBJ *w =
        (NqOBJ *)NqObjectCreate(f.clid, NqWGA_Parent, d->window, NqGA_Text, NqClassRegText(s.reg, f.label),
                                NqGA_ToolTip, NqClassRegText(s.reg, f.tip), NqWGA_HelpURL, HELP, NqTAG_MORE, unit);
    if (!w) return nullptr;
    if (!p3::insert_aligned(d->gmanager, w, NqPAPF_FILLX)) {
        NqObjectDelete(w);
        return nullptr;
    }
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod, NqIntToWord(f.method), NqTAG_END);
    return w;
}

void *source_set(const Source &s, NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating)
{
    SourceData *d = sdata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        switch (t->ident) {
        case NqPRPGADA_UnitConverter:
            for (int i = 0; i < s.nfields; i++)
                if (d->widgets[i] && is_float(s.fields[i]))
                    NqSetAttrs(d->widgets[i], NqFLGA_UnitConverter, t->value, NqTAG_END);
            break;
        case NqWGA_Parent:
            if ((NqOBJ *)t->value == d->window) break;
            d->window = (NqOBJ *)t->value;
            if (!creating)
                for (int i = 0; i < s.nfields; i++) p3::reparent(d->widgets[i], d->window);
            break;
        case NqWGA_Model:
            // A drag in progress ends its undo step on the layer it began on (the particle
            // gadget takes its layer from its constructor gadgets before they are deleted).
            if ((NqOBJ *)t->value != d->model) p3::close_bracket(d->model, d->undo_active);
            d->model = (NqOBJ *)t->value;
            break;
        default: break;
        }
        if (!creating && NqInherit(cl, obj, NqRM_SET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

void *source_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    SourceData *d = sdata(cl, obj);
    void *result = nullptr;
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL) {
        if (t->ident == NqWGA_UserData || t->ident == NqWGA_Model) {
            if (t->value) *(NqOBJ **)t->value = d->model;
            continue;
        }
        if (NqInherit(cl, obj, NqRM_GET, t->ident, t->value, NqTAG_END)) result = t;
    }
    return result;
}

void *source_create(const Source &s, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    SourceData *d = sdata(cl, o);
    NqTAG *tags = (NqTAG *)p3;
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    NqInherit(cl, o, NqRM_GET, NqPRPGADA_Gmanager, &d->gmanager, NqTAG_END);
    // A widget that cannot be made is left out; the others work without it.
    for (int i = 0; i < s.nfields; i++) d->widgets[i] = make_widget(s, s.fields[i], o, d);
    if (d->gmanager) NqSendMsgA3(d->gmanager, NqRM_REF, NULL, NULL, NULL);
    source_set(s, cl, o, tags, true);
    NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
    return o;
}

void *source_delete(const Source &s, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    SourceData *d = sdata(cl, obj);
    // A drag still in progress ends its undo step with the gadget.
    p3::close_bracket(d->model, d->undo_active);
    for (int i = 0; i < s.nfields; i++) {
        if (!d->widgets[i]) continue;
        if (is_float(s.fields[i])) NqSetAttrs(d->widgets[i], NqFLGA_UnitConverter, NULL, NqTAG_END);
        p3::unmap_widget(d->widgets[i], obj, s.fields[i].method);
    }
    if (d->gmanager) NqSendMsgA3(d->gmanager, NqRM_UNREF, NULL, NULL, NULL);
    d->gmanager = nullptr;
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

bool concerns(const Source &s, NqINT tag)
{
    if (tag == 0 || tag == NqPRIMA_PointwiseColor) return true;
    for (int i = 0; i < s.nfields; i++)
        if (s.fields[i].attribute == tag) return true;
    return false;
}

void refresh(const Source &s, SourceData *d, NqOBJ *list)
{
    for (int i = 0; i < s.nfields; i++) {
        if (!d->widgets[i]) continue;
        if (is_float(s.fields[i]))
            NqOWuSetFloatGad(list, d->widgets[i], s.fields[i].attribute);
        else
            NqOWuSetIntGad(list, d->widgets[i], s.fields[i].attribute, NqGCBA_Checked);
    }
}

// One event of a widget: a float field writes inside the drag's undo bracket, the check box by its release.
void write(const Field &f, SourceData *d, void *p1, void *p3)
{
    if (!is_float(f)) {
        p3::chosen_write(d->model, p1, [&] {
            if (d->model) NqOWuSetInt(d->model, f.attribute, NqWordToInt(p3));
        });
        return;
    }
    p3::guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_FLOAT, p3, [&] {
        if (d->model && p3) NqOWuSetFloat(d->model, f.attribute, (const NqFLOATGVAL *)p3);
    });
}

} // namespace

void *dispatch(const Source &s, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(s.reg);
            return NULL;
        }
        if (method == NqRM_CREATE) return source_create(s, cl, obj, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: return source_delete(s, cl, obj, p1, p2, p3);
    case NqRM_SET: return source_set(s, cl, obj, (NqTAG *)p3, false);
    case NqRM_GET: return source_get(cl, obj, (NqTAG *)p3);
    case NqPRPGADM_NEEDSUPDATE: return NqIntToWord(concerns(s, NqWordToInt(p3)));
    case NqPRPGADM_DOUPDATE: refresh(s, sdata(cl, obj), (NqOBJ *)p3); return obj;
    default:
        for (int i = 0; i < s.nfields; i++)
            if (s.fields[i].method == method) {
                write(s.fields[i], sdata(cl, obj), p1, p3);
                return obj;
            }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int register_class(const Source &s, NqAPP *app, NqDISPATCHER dispatcher)
{
    if (s.reg->cl) return TRUE;
    if (!NqClassFind(NqCLID_PROPERTIESGADGETS)) return FALSE;
    if (!NqRegisterWindowClass(app)) return FALSE;
    const NqCLASSDEF def = p3::gadget_class(NqCLID_PROPERTIESGADGETS, s.clid, dispatcher, (int)sizeof(SourceData),
                                            s.name, s.locale, s.entries);
    return NqClassRegister(app, &def, s.reg);
}

} // namespace p3pasource

namespace {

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

const p3pasource::Field fields[] = {
    {NqCLID_FLOATGADGET, 0, 1, NqPAEMITGM_LIFETIMERND, NqPAA_LifeTimeRnd},
    {NqCLID_FLOATGADGET, 2, 3, NqPAEMITGM_SPEEDRND, NqPAA_SpeedRnd},
    {NqCLID_FLOATGADGET, 4, 5, NqPAEMITGM_VELOCITYRND, NqPAA_VelocityRnd},
    {NqCLID_FLOATGADGET, 6, 7, NqPAEMITGM_POSITIONRND, NqPAA_PositionRnd},
    {NqCLID_CHECKBOX, 8, 9, NqPAEMITGM_EMITCOLOR, NqPAA_EmitColor},
};

NqCLASSREG emitter_reg;

const p3pasource::Source source = {NqCLID_PARTICLEEMITTERGADGET, "p3paemitter", locale, 10, fields, 5, &emitter_reg};

void *emitter_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return p3pasource::dispatch(source, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterParticleEmitterGadgetClass(NqAPP *app)
{
    return p3pasource::register_class(source, app, emitter_dispatch);
}
