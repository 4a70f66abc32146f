// The volume measure wire (2720, "nqwivolmeasure"): the wire base draws the measure; this class
// writes the measured volume and area at its origin when the measure is to show them in views.
#include "plugins/objects/measure/nqmsrvolwire.h"

#include <string>

#include "nqmsrwire.h"
#include "plugins/objects/measure/nqmsrvol.h"

using namespace msrwire;

namespace {

// Adds a text label to the wire drawing of a volume measure. Messages go first to the handling
// shared by the measure wires, and what that leaves over reaches the local switch, where a draw
// request reads the measure's switches and stored results, lets the superclass draw, then writes
// the text. Nothing is computed here: the numbers are those of the measure's last rebuild or
// record. Registration, dispatch and label texts share one static class record, so registration
// has to come first.
enum { TEXT_VOLUME, TEXT_AREA, TEXT_COUNT };

NqLOCALE wivol_texts[TEXT_COUNT] = {
    {(char *)"Volume", (char *)"Volume", 0},
    {(char *)"Area", (char *)"Area", 0},
};

} // namespace

static void *wivol_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3);

static WireClass wivol = {
    NqCLID_WIVOLUMEMEASURE,
    NqCLID_VOLUMEMEASURE,
    NqWIVOLMEASM_WIREFOROBJECT,
    "nqwivolmeasure",
    "Volume Measure Wire",
    mark_settings(),
    {},
    NqWIRECOLOR_START,
};

// " <name> <value>" for each quantity the measure measures.
static std::string label(NqOBJ *converter, bool volume, NqFLOAT v, bool area, NqFLOAT a)
{
    // Each part brings its own leading space: without a converter, volume 8 and area 24 give "
    // Volume 8 Area 24" with the default texts. With both switches off the result is empty.
    std::string text;
    if (volume)
        text +=
            std::string(" ") + NqClassRegText(&wivol.reg, TEXT_VOLUME) + " " + float_text(converter, NqUNIT_VOLUME, v);
    if (area)
        text += std::string(" ") + NqClassRegText(&wivol.reg, TEXT_AREA) + " " + float_text(converter, NqUNIT_AREA, a);
    return text;
}

static void *render_geometry(NqCLASS *cl, NqOBJ *wire, void *p1, NqOBJ *dc, NqTAG *tags)
{
    NqOBJ *object = drawn_object(cl, wire);
    if (!object || !dc) return NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags); // nothing of its own
    NqOBJ *converter = unit_converter(tags);
    NqINT show = 0, measure_volume = 0, measure_area = 0;
    NqFLOAT textsize = 0, volume = 0, area = 0;
    // The two measure switches come back as their flag bit, not as 1, so test them only for
    // nonzero.
    NqGetAttrs(object, NqVOLMEASA_ShowOnView, &show, NqVOLMEASA_MeasureVolume, &measure_volume, NqVOLMEASA_MeasureArea,
               &measure_area, NqMSRBASEA_TextSize, &textsize, NqVOLMEASA_Volume, &volume, NqVOLMEASA_Area, &area,
               NqTAG_END);
    if (!NqDoSuperA3(cl, wire, NqWIREM_RENDERGEOMETRY, p1, dc, tags)) return NULL;
    if (show) {
        const std::string text = label(converter, measure_volume, volume, measure_area, area);
        NqVECTOR start = {0, 0, 0}, end = {0, 0, 0};
        draw_string(dc, &start, &end, text.c_str(), &textsize, 0, -1, NULL);
    }
    return NqIntToWord(1);
}

static void *wivol_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    bool handled;
    void *answer = dispatch_common<wivol>(cl, obj, method, p1, p2, p3, &handled);
    // Test the flag, not the answer: a handled creation that failed also returns NULL.
    if (handled) return answer;
    switch (method) {
    case NqWIREM_RENDERGEOMETRY: return render_geometry(cl, obj, p1, (NqOBJ *)p2, (NqTAG *)p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl != obj) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
        free_class(wivol); // closes the catalogue; the class's freeing ends here
        return NULL;
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

int NqRegisterWiVolumeMeasureClass(NqAPP *app)
{
    return register_class<wivol>(app, wivol_dispatch, NqRegisterVolumeMeasureClass, wivol_texts, TEXT_COUNT);
}
