// What the tube and lathe gadgets share (nqiagad_util.h).
#include "nqiagad_util.h"

#include "nqia/nqintact.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwidget.h"
#include "primgad/s3record.h"

namespace iagad {

// Wraps the toolkit calls that the gadgets use to build number fields, place widgets, forward
// their changes and send edits to the interactor. A field reports through map_changes, value_of
// turns its record into a number, and record_int or record_float passes a value on as a recorded
// set.
NqOBJ *make_number_field(NqOBJ *window, const char *text, const char *tip, NqOBJ *converter, NqINT unit)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, window, NqGA_Text, text, NqGA_ToolTip, tip,
                                   NqFLGA_UnitConverter, converter, NqFLGA_UnitType, NqIntToWord(unit),
                                   NqGA_ReportGadgetDown, NqIntToWord(1), NqGA_ReportActive, NqIntToWord(1),
                                   NqFLGA_NoSlider, NqIntToWord(1), NqTAG_END);
}

void map_changes(NqOBJ *widget, NqOBJ *gadget, int method, bool on)
{
    // A missing widget is skipped, so callers can map optional fields without a test.
    if (!widget) return;
    NqSendMsg(widget, on ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod,
              NqIntToWord(method), NqTAG_END);
}

void insert(NqOBJ *gmanager, NqOBJ *widget, NqINT anchor)
{
    if (gmanager && widget)
        NqSendMsg(gmanager, NqGMM_INSERT, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}

void set_anchor(NqOBJ *gmanager, NqOBJ *widget, NqINT anchor)
{
    if (gmanager && widget)
        NqSendMsg(gmanager, NqGMM_SETINSERTPARAMS, NqGMA_Slave, widget, NqPA_Anchor, NqIntToWord(anchor), NqTAG_END);
}

NqINT anchor_for(NqINT orientation) { return orientation == NqPAOF_HORIZONTAL ? NqPAAF_S : NqPAAF_ALIGN; }

void record_int(NqAPP *app, NqOBJ *ia, NqINT tag, NqINT value)
{
    s3record::run_on_interactor(app, ia, NqRM_SET, tag, NqIntToWord(value), NqMCTP_INT);
}

void record_float(NqAPP *app, NqOBJ *ia, NqINT tag, NqFLOAT value)
{
    // The recorder keeps a float parameter as a value record; it travels as one.
    NqFLOATGVAL carried = {value, FALSE};
    // Passes the address of a local, which is valid only until this function returns.
    s3record::run_on_interactor(app, ia, NqRM_SET, tag, &carried, NqMCTP_FLOAT);
}

bool value_of(const NqFLOATGVAL *v, NqFLOAT current, NqFLOAT *out)
{
    // Only a relative 0 counts as no change; an absolute 0 is a real value and goes on.
    if (!v || (v->relative && v->f == 0)) return false;
    // With current 5, a record of 2 gives 7 when relative and 2 when absolute.
    const NqFLOAT value = v->relative ? current + v->f : v->f;
    // On refusal out keeps its old content, so callers must test the result first.
    if (!NqValueOk(value)) return false;
    *out = value;
    return true;
}

} // namespace iagad
