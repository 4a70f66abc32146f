// The photon-map wire gadget "p3phmapwi": the stepping (drawing density) of the photons shown
// in the view. A drag of the field is one undo step.
#include "primgad/p3phmapwi.h"

#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqlevel.h"
#include "primgad/p3page.h"

namespace {

using namespace p3page;

NqLOCALE locale[2] = {
    {(char *)"WireStepping", (char *)"Wire Stepping", 0},
    {(char *)"WireSteppingTip", (char *)"Controls drawing density of photons", 0},
};

// A stepping below 1 is drawn as 1.
NqINT drawn_stepping(NqINT v) { return v > 0 ? v : 1; }

// The stepping field: one drag is one undo step. Its press and release carry no change and write
// nothing, so a click keeps differing steppings; a relative move steps each object from its own;
// a typed value goes to every object.
void *write_stepping(const Page &, NqCLASS *, NqOBJ *obj, Data *d, const Field &f, void *p1, void *p3)
{
    const NqINTGVAL *rec = (const NqINTGVAL *)p3;
    guarded_write(d->model, NqWordToInt(p1), d->undo_active, NqWGK_INTRECORD, rec, [&] {
        if (rec && rec->relative) {
            if (rec->i != 0) NqOWuStepInt(d->model, f.attribute, rec->i, 1);
        } else {
            NqOWuSetInt(d->model, f.attribute, drawn_stepping(rec ? rec->i : 0));
        }
    });
    return obj;
}

constexpr Field fields[] = {
    stretched(counted(with_tip(routed(as_widget(int_field(0, WINDOW, PAGE, NqPHOA_Stepping, NqPHMAPWGM_STEP),
                                                NqCLID_INTGADGET, NqINTGA_Int),
                                      Route::HANDLER),
                               1),
                      1, 1000)),
};
constexpr NqINT update_tags[] = {NqPHOA_Stepping};
constexpr NqCLID models[] = {NqCLID_PHOTONMAPMODEL};

NqCLASSREG phmapwi_reg;

const Page page = p3page::define(NqCLID_PHOTONMAPWIREGADGET, NqCLID_PROPERTIESGADGETS, "p3phmapwi", 0,
                                 "models/geometrics/geometrics/photonmapobject", locale, 2, &phmapwi_reg)
                      .with_fields(fields)
                      .watching(update_tags)
                      .binding(models, NqPRPGADT_WIRE)
                      .registering_super(NqRegisterPropertiesGadgetsClass)
                      .handled_by(write_stepping)
                      .blind_to_transform();

} // namespace

int NqRegisterPhotonMapWireGadgetClass(NqAPP *app)
{
    if (!NqRegisterPhotonMapModelClass(app)) return FALSE;
    return p3page::page_register(page, app);
}
