// What the four measure wires share: their table (no instance attributes of their own, an own
// colour that applies only once the user defines it as their class attributes), the settings a new wire gets, the class method that makes a wire
// for an object, and the registration that binds the object class to the wire.
#ifndef NQ_PLUGINS_OBJECTS_MEASURE_NQMSRWIRE_H
#define NQ_PLUGINS_OBJECTS_MEASURE_NQMSRWIRE_H

#include <stdio.h>

#include <string>
#include <vector>

#include "core/nqcolor.h"
#include "nqcode/nqunitconv.h"
#include "nqwin/nqcamera.h"
#include "nqwire/nqwire.h"
#include "nqwire/nqwirecolor.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "plugins/objects/measure/nqmsrprim.h" // the primitive numbers the wires use

namespace msrwire {

// Room for a value text of the unit converter.
const int UNIT_TEXT_SIZE = 256;

// One wire class: what it is, and the class-wide colour it keeps.
// The settings the position and volume marks' wires start with: one isoparametric curve of
// density 1 each way, drawn neither way (the class draws the mark itself); NqTAG_END at the end.
inline std::vector<NqTAG> mark_settings()
{
    return {{NqWIREA_IsopCurveU, NqIntToWord(1)},
            {NqWIREA_IsopCurveV, NqIntToWord(1)},
            {NqWIREA_DensityU, NqIntToWord(1)},
            {NqWIREA_DensityV, NqIntToWord(1)},
            {NqWIREA_DontDrawV, NqIntToWord(1)},
            {NqWIREA_DontDrawU, NqIntToWord(1)},
            {NqTAG_END, NULL}};
}

struct WireClass {
    NqCLID clid;
    NqCLID object_clid;
    int wire_method;
    const char *name;
    const char *description;
    std::vector<NqTAG> settings; // given to every new wire, NqTAG_END at the end
    NqCLASSREG reg;
    NqWIRECOLOR color;
};

// The class's colour and its table: no instance attributes of its own, the colour as its class
// attributes (the wire base's answer while the class defines none).
template <WireClass &W>
NqWIRECOLOR *color_of(NqCLASS *)
{
    return &W.color;
}
template <WireClass &W>
const NqATTRCLASS *attr_class()
{
    return NqWireColorClass<color_of<W>, NqWIRECOLOR_ANSWERED>(W.description);
}

// What every measure wire answers the same way; *handled says whether it answered.
template <WireClass &W>
void *dispatch_common(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, bool *handled)
{
    *handled = true;
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        NqOBJ *wire = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, (NqTAG *)p3, attr_class<W>());
        if (wire) NqSetAttrsA(wire, W.settings.data());
        return wire;
    }
    case NqWIREM_RENDER: return NqIntToWord(1);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, attr_class<W>(), &answer)) return answer;
        if (method == W.wire_method && (NqOBJ *)cl == obj) return NqObjectCreate(W.clid, NqWIREA_Object, p3, NqTAG_END);
        *handled = false;
        return NULL;
    }
}

// Forgets the class (FREECLASS on the class object) and starts its colour afresh.
inline void free_class(WireClass &w)
{
    NqClassRegFree(&w.reg);
    w.color = NqWIRECOLOR_START;
}

// Registers the object class and the host's wire class, then the wire class, and binds the
// object class to it.
template <WireClass &W>
int register_class(NqAPP *app, NqDISPATCHER dispatcher, int (*register_object)(NqAPP *), NqLOCALE *texts = NULL,
                   int textcount = 0)
{
    WireClass &w = W;
    if (w.reg.cl && NqClassFind(w.clid) == w.reg.cl) return 1;
    if (!register_object(app) || !NqRegisterWireClass(app)) return 0;
    NqTAG tags[] = {{NqRCA_ClassAttrs, (void *)attr_class<W>()->class_table},
                    {NqRCA_Description, (void *)w.description},
                    {NqTAG_END, NULL}};
    const NqCLASSDEF def = {NqCLID_WIRE, w.clid, dispatcher, 1, w.name, "nqmeasure", texts, textcount, tags, NULL};
    if (!NqClassRegister(app, &def, &w.reg)) return 0;
    NqSetClassAttrs(w.object_clid, NqPRIMCA_WireForObjClass, NqIntToWord(w.clid), NqPRIMCA_WireForObjMth,
                    NqIntToWord(w.wire_method), NqTAG_END);
    return 1;
}

// The object the wire draws, as the wire base keeps it.
inline NqOBJ *drawn_object(NqCLASS *cl, NqOBJ *wire)
{
    NqOBJ *object = NULL;
    NqTAG tags[] = {{NqWIREA_Object, &object}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, wire, NqRM_GET, NULL, NULL, tags);
    return object;
}

// The unit converter of the view, from the drawing tags.
inline NqOBJ *unit_converter(NqTAG *tags)
{
    NqOBJ *converter = NULL;
    if (tags) NqTagGetS(tags, NqWIREA_UnitConverter, &converter, (int)sizeof converter, NqTAG_END);
    return converter;
}

// The camera of the draw context, or NULL.
inline NqOBJ *view_camera(NqOBJ *dc)
{
    NqOBJ *vcam = NULL;
    NqGetAttrs(dc, NqWFDCA_VCam, &vcam, NqTAG_END);
    return vcam;
}

// A value as the converter writes it for `unit`, or as "%g" without one.
inline std::string float_text(NqOBJ *converter, int unit, NqFLOAT value)
{
    char text[UNIT_TEXT_SIZE] = "";
    if (converter)
        NqSendMsgA3(converter, NqUNITCONVM_FLOATTOSTRING, NqIntToWord(unit), &value, text);
    else
        snprintf(text, sizeof text, "%g", value);
    text[UNIT_TEXT_SIZE - 1] = 0;
    return text;
}

// Text along the line from start to end; `autoflip` < 0 and a NULL `offset` leave those out.
inline void draw_string(NqOBJ *dc, NqVECTOR *start, NqVECTOR *end, const char *text, NqFLOAT *size, int center,
                        int autoflip, NqFLOAT *offset)
{
    NqTAG tags[] = {{NqWFDCA_String, (void *)text},
                    {NqWFDCA_StringCenter, NqIntToWord(center)},
                    {NqWFDCA_StringSize, size},
                    {autoflip >= 0 ? (NqINT)NqWFDCA_AutoFlip : (NqINT)NqTAG_IGNORE, NqIntToWord(autoflip)},
                    {offset ? (NqINT)NqWFDCA_StringOffsetY : (NqINT)NqTAG_IGNORE, offset},
                    {NqTAG_END, NULL}};
    NqSendMsgA3(dc, NqWFDCM_DRAWNUMSTRING, start, end, tags);
}

} // namespace msrwire

#endif
