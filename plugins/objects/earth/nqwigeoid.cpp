// The geoid wire (3033, "nqwigeoid", a wire): the host draws a geoid through it, shaded, in the
// class's own colour when one is defined.
#include "nqobj/nqlevel.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/earth/nqearthgad.h"
#include "plugins/objects/earth/nqgeoid.h"

namespace {

// Supplies the wire object through which a geoid is drawn. Registration enters this class and its
// factory method in the geoid class's attributes, so the geoid class must be registered first; the
// method then gets the object to draw and returns a new wire for it. The colour is one value for
// the whole class, reached by the attribute handler through color_of.
NqCLASSREG wire_reg;
NqWIRECOLOR color = NqWIRECOLOR_START;
NqWIRECOLOR *color_of(NqCLASS *) { return &color; }
const NqATTRCLASS *wire_class() { return NqWireColorClass<color_of, NqWIRECOLOR_ANSWERED>("Geoid wire"); }

void *wire_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, wire_class());
    case NqRCM_FREECLASS:
        // The freeing of a subclass must leave this record and the colour alone.
        if ((NqOBJ *)cl != obj) break;
        NqClassRegFree(&wire_reg);
        // The colour is static and outlives the class, so it is reset here; a later registration
        // would otherwise start with the last one set.
        color = NqWIRECOLOR_START;
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    case NqWIGEOIDM_NEWWIRE:
        // p3 is the object to be drawn; without one no wire is made.
        return p3 ? NqObjectCreate(NqCLID_WIGEOID, NqWIREA_Object, p3, NqWIREA_RenderShaded, NqIntToWord(1), NqTAG_END)
                  : NULL;
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, wire_class(), &answer)) return answer;
        break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterWiGeoidClass(NqAPP *app)
{
    static NqTAG tags[] = {
        {NqRCA_ClassAttrs, (void *)wire_class()->class_table}, {NqRCA_Description, (void *)"Geoid"}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WIRE, NqCLID_WIGEOID, wire_dispatch, 0, "nqwigeoid", "nqearth", NULL,
                                   0,           tags,           NULL};
    if (wire_reg.cl && NqClassFind(NqCLID_WIGEOID)) return 1;
    wire_reg.app = app;
    if (!NqRegisterWireClass(app) || !NqClassFind(NqCLID_GEOID) || !NqClassRegister(app, &def, &wire_reg)) return 0;
    NqSetClassAttrs(NqCLID_GEOID, NqPRIMCA_WireForObjClass, NqIntToWord(NqCLID_WIGEOID), NqPRIMCA_WireForObjMth,
                    NqIntToWord(NqWIGEOIDM_NEWWIRE), NqTAG_END);
    return 1;
}
