// The function editor's kind panels and sequence editing.
#include "CHRfunpanels.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "nqgad/nqaxiscurve.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqtextgad.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqmx.h"
#include "oops/nqpacker.h"
#include "oops/nqrowcol.h"
#include "oops/nqvalcheck.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/movira/CHGfunctions.h"
#include "plugins/objects/movira/CHRcurveIO.h"
#include "plugins/objects/movira/CHRfunedit.h"
#include "plugins/objects/movira/CHfunctionNqD.h"

namespace chfunedit {

// Builds one panel of controls for each kind of function, shows a function's values in them and
// writes the user's edits back. Build makes a panel once and keeps it in a host slot, and its
// controls report to the editor under method numbers. Handle takes such a report, drops it when it
// carries no change and passes the rest to write_back or sequence_method, which answer with flags
// for the host. Fill goes the other way, from function to controls. Both directions share the
// widget pointers in Controls, null until built, and the current segment number, which counts from
// 1 and is reached through the host.
const char *const operation_labels[] = {
    "fa(t) + fb(t)",     "fa(t) - fb(t)",        "fa(t) * fb(t)", "fa(t) / fb(t)", "fa(t) ^ fb(t)", "max (fa(t),fb(t))",
    "min (fa(t),fb(t))", "modulus(fa(t),fb(t))", "fabs(fa(t))",   "fa(fb(t))",     nullptr};

} // namespace chfunedit

namespace chfunpanels {

using namespace chrono;

// One full turn in radians, the upper limit of the sine's phase slider.
constexpr double TURN = 6.283185307179586;

// The widget pointers of the panels, grouped by kind. A pointer stays null until its panel is
// built, and the reading and showing helpers accept null, so Fill and the write-back can run
// against a panel that is missing or was only partly made.
struct Controls {
    NqOBJ *constant;
    NqOBJ *ramp_y0, *ramp_ang;
    NqOBJ *sine_freq, *sine_phase, *sine_w, *sine_amp;
    NqOBJ *mocap_samples, *mocap_freq, *mocap_load;
    NqOBJ *recorder_reset;
    // One field for each coefficient C0 to C5, indexed by the power it belongs to.
    NqOBJ *poly_row, *poly_order, *poly_coeff[6];
    NqOBJ *sigma_start, *sigma_end, *sigma_amp;
    NqOBJ *curve_gadget, *curve_load;
    NqOBJ *p345_end, *p345_h;
    NqOBJ *acc_end, *acc_h, *acc_av, *acc_aw;
    NqOBJ *op_cycle, *op_fa, *op_fb;
    NqOBJ *noise_amp, *noise_freq, *noise_ratio, *noise_octaves;
    NqOBJ *js_string, *js_state;
    NqOBJ *derive_f;
    NqOBJ *integ_f, *integ_c, *integ_x0, *integ_x1, *integ_compute;
    NqOBJ *mirror_f, *mirror_axis;
    NqOBJ *repeat_f, *repeat_start, *repeat_length;
    // seq_add_cycle is a choice for the add button and reports nothing itself; the rest edit the
    // sequence, its current segment or the segment number.
    NqOBJ *seq_start, *seq_add, *seq_add_cycle, *seq_remove, *seq_prev, *seq_next, *seq_c[3], *seq_duration, *seq_end,
        *seq_f;
    // Every control that is mapped, with its method, for the deletion.
    struct Mapped {
        NqOBJ *widget;
        int method;
    } mapped[128];
    // Entries in use, filled from the front by Builder::map. With every panel built once, this
    // file maps 58 controls, well inside the 128 places.
    int mapped_count;
};

// The empty braces zero the whole struct: null pointers and a mapped_count of 0. Build, Fill and
// DeleteControls all rely on that start.
Controls *NewControls() { return new Controls{}; }

// Undoes the mappings made by Builder::map, then frees the struct. The widgets themselves are not
// disposed of here, and they must still exist at this point because each one is sent a message.
// The editor must be the same object that was given as the host's editor when the panels were
// built, since it names the mapping to remove.
void DeleteControls(Controls *c, NqOBJ *editor)
{
    if (!c) return;
    for (int i = 0; i < c->mapped_count; i++)
        NqSendMsg(c->mapped[i].widget, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, editor, NqWGA_MapToMethod,
                  NqIntToWord(c->mapped[i].method), NqTAG_END);
    delete c;
}

namespace {

// ---- building ----

// Makes the controls of one panel in order; the first control that cannot be made ends it.
struct Builder {
    Controls *c;
    // Held by reference, so the builder must not outlive the host description; build_panel uses it
    // only within one call.
    const Host &h;
    NqOBJ *panel;
    // Once false it stays false, and the helpers below then return null without creating anything.
    // The controls made before the failure stay in the panel and keep working.
    bool ok = true;

    // The common last step for a new control: notes a failed creation, packs the control into its
    // container and maps its reports. Flags of 0, a negative anchor and a method of 0 each mean
    // "leave this out". It doesn't test ok itself, because its argument has already been created
    // by the time it runs.
    NqOBJ *made(NqOBJ *g, NqOBJ *into, NqINT flags, NqINT anchor, int method)
    {
        if (!g) {
            ok = false;
            return nullptr;
        }
        // NqTAG_IGNORE makes the toolkit skip the tag together with its value, so one call serves
        // with or without pack flags and an anchor.
        if (into)
            NqSendMsg(into, NqGMM_INSERT, NqGMA_Slave, g, flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags),
                      anchor >= 0 ? NqPA_Anchor : NqTAG_IGNORE, NqIntToWord(anchor), NqTAG_END);
        if (method) map(g, method);
        return g;
    }
    // Makes the control report to the editor under the given method number and records the pair,
    // so that DeleteControls can take back exactly what was mapped.
    void map(NqOBJ *g, int method)
    {
        // With the table full the control is left unmapped: it would still be shown, but its edits
        // would not reach the editor. Raise the size of mapped if panels with many more controls
        // are added.
        if (c->mapped_count >= (int)(sizeof c->mapped / sizeof c->mapped[0])) return;
        NqSendMsg(g, NqWGM_MAPCHANGES, NqWGA_MapToObj, h.editor, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
        c->mapped[c->mapped_count++] = {g, method};
    }
    // A float: with a slider (and its range when lo < hi), or without.
    NqOBJ *flt(NqOBJ **slot, const char *text, const char *tip, int method, bool slider = true, double lo = 0,
               double hi = 0, NqOBJ *into = nullptr)
    {
        // Later controls are skipped after a failure. This also keeps the fallback to the panel
        // below honest: a null `into` from a failed row() never reaches it, because ok is false by
        // then.
        if (!ok) return nullptr;
        // The default limits of 0 and 0 fail lo < hi, so a slider without given limits gets no
        // range. With 0 and 5, as for the sine's frequency, both limits are set; they are passed
        // by address, like other float values here.
        const bool range = slider && lo < hi;
        *slot = made((NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, h.controls_frame, NqGA_Text, text,
                                             tip ? NqGA_ToolTip : NqTAG_IGNORE, tip, NqFLGA_NoSlider,
                                             NqIntToWord(slider ? 0 : 1), range ? NqFLGA_Min : NqTAG_IGNORE, &lo,
                                             range ? NqFLGA_Max : NqTAG_IGNORE, &hi, NqTAG_END),
                     into ? into : panel, 0, 9, method);
        return *slot;
    }
    NqOBJ *button(NqOBJ **slot, const char *text, const char *tip, int method, NqINT flags, NqINT anchor,
                  NqOBJ *into = nullptr)
    {
        if (!ok) return nullptr;
        *slot = made((NqOBJ *)NqObjectCreate(NqCLID_BUTTON, NqWGA_Parent, h.controls_frame, NqGA_Text, text,
                                             NqGA_ToolTip, tip, NqTAG_END),
                     into ? into : panel, flags, anchor, method);
        return *slot;
    }
    // The level starts at 1, which lies inside both ranges used here, 0 to 6 for the polynomial
    // order and 1 to 6 for the octaves. Fill replaces it with the function's own value.
    NqOBJ *slider(NqOBJ **slot, const char *text, const char *tip, int lo, int hi, int method)
    {
        if (!ok) return nullptr;
        *slot = made((NqOBJ *)NqObjectCreate(NqCLID_SLIDER, NqWGA_Parent, h.controls_frame, NqGA_Text, text,
                                             NqGA_ToolTip, tip, NqGSLA_Level, NqIntToWord(1), NqGSLA_Min,
                                             NqIntToWord(lo), NqGSLA_Max, NqIntToWord(hi), NqTAG_END),
                     panel, 0, 9, method);
        return *slot;
    }
    // A chooser for a nested function. The host's degree settings are handed on, so that the
    // nested function is edited in the same units as the outer one.
    NqOBJ *selector(NqOBJ **slot, const char *text, const char *tip, int method)
    {
        if (!ok) return nullptr;
        *slot = made((NqOBJ *)NqObjectCreate(ChCLID_CHGFUNCTIONS, NqWGA_Parent, h.controls_frame, NqGA_Text, text,
                                             NqGA_ToolTip, tip, CHGFUNCTA_XDegrees, NqIntToWord(h.x_degrees),
                                             CHGFUNCTA_YDegrees, NqIntToWord(h.y_degrees), CHGFUNCTA_OwnCopy,
                                             NqIntToWord(1), NqTAG_END),
                     panel, 3, 8, method);
        return *slot;
    }
    // The labels must be an array closed by a null pointer. The entry's index is the value read
    // back, so the order of the labels matters to the code that reads it.
    NqOBJ *cycle(NqOBJ **slot, const char *const *labels, const char *tip, int method, NqOBJ *into = nullptr)
    {
        if (!ok) return nullptr;
        *slot = made((NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, h.controls_frame, NqMXILTGA_Labels, labels,
                                             NqMXGA_Active, NqIntToWord(0), NqGA_ToolTip, tip, NqTAG_END),
                     into ? into : panel, 3, 8, method);
        return *slot;
    }
    // A horizontal container for controls that sit side by side. It is packed without an anchor
    // and mapped to no method, since it has nothing to report.
    NqOBJ *row(NqOBJ *into, NqINT flags)
    {
        if (!ok) return nullptr;
        NqOBJ *r = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END);
        return made(r, into, flags, -1, 0);
    }
};

// Makes the controls of one kind in the order they appear. Most controls of a panel share one
// method, because write_back rereads the whole panel and finds for itself which values differ.
void build_panel(Controls *c, const Host &h, int code, NqOBJ *panel)
{
    Builder b{c, h, panel};
    switch (code) {
    case FUNCT_CONST: b.flt(&c->constant, "C", "the constant value", CHRFUNEDITM_SETCONSTANT); break;
    case FUNCT_RAMP:
        b.flt(&c->ramp_y0, "y(0)", "the value of the function for t=0", CHRFUNEDITM_SETRAMP);
        b.flt(&c->ramp_ang, "dy/dt", "the angular coefficient (speed)", CHRFUNEDITM_SETRAMP);
        break;
    case FUNCT_SINE:
        b.flt(&c->sine_freq, "frequency", "frequency of sine function in [Hz]", CHRFUNEDITM_SETSINE, true, 0, 5);
        b.flt(&c->sine_phase, "phase", "the phase shift of sine function, in radians", CHRFUNEDITM_SETSINE, true, 0,
              TURN);
        // For display: method 0 leaves it unmapped and no write-back reads it. Fill sets it from
        // Get_w(), so a value typed here doesn't reach the function.
        b.flt(&c->sine_w, "W", "the pulsation (freq*2PI)", 0, false);
        b.flt(&c->sine_amp, "amp", "the amplitude of sine", CHRFUNEDITM_SETSINE);
        break;
    case FUNCT_MOCAP:
        // Direct calls to made() need this test, since the widget is created before made() runs
        // and the builder's ok would not stop it.
        if (b.ok)
            c->mocap_samples = b.made((NqOBJ *)NqObjectCreate(NqCLID_INTEGER, NqWGA_Parent, h.controls_frame, NqGA_Text,
                                                              "samples", NqGA_ToolTip, "number of samples", NqTAG_END),
                                      panel, 0, 9, CHRFUNEDITM_SETMOCAP);
        b.flt(&c->mocap_freq, "samp.freq.", "frequency of sampling, in [Hz], that's samples/second",
              CHRFUNEDITM_SETMOCAP, false);
        b.button(&c->mocap_load, "load stream..", "load the stream of recorded data from file",
                 CHRFUNEDITM_LOADMOCAPSTREAM, 3, 9);
        break;
    case FUNCT_RECORDER:
        b.button(&c->recorder_reset, "Reset points", "deletes all recorded data", CHRFUNEDITM_RESETRECORDER, 3, 9);
        break;
    case FUNCT_POLY:
        // Three coefficients to a row where the host has the row/column manager, else one row.
        if (b.ok)
            c->poly_row =
                b.made(NqClassFind(NqCLID_ROWCOL)
                           ? (NqOBJ *)NqObjectCreate(NqCLID_ROWCOL, NqRA_RowsCols, NqIntToWord(3), NqPA_Orientation,
                                                     NqIntToWord(1), NqTAG_END)
                           : (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(1), NqTAG_END),
                       panel, 7, 9, 0);
        b.slider(&c->poly_order, "order", "order of polynomial function (0=costant, 1=linear, 2=quadratic,...)", 0, 6,
                 CHRFUNEDITM_SETPOLY);
        for (int i = 0; i < 6; i++) {
            char text[8];
            // The width of 2 pads the digit with a space, so the labels run from "C 0" to "C 5"
            // and take four bytes with the closing zero.
            snprintf(text, sizeof text, "C%2d", i);
            // No slider and no tip; the field goes into poly_row instead of straight into the
            // panel. Fill greys out the ones above the current order.
            b.flt(&c->poly_coeff[i], text, nullptr, CHRFUNEDITM_SETPOLY, false, 0, 0, c->poly_row);
        }
        break;
    case FUNCT_SIGMA:
        b.flt(&c->sigma_start, "start", "when the smooth 'sigma' ramp starts", CHRFUNEDITM_SETSIGMA);
        b.flt(&c->sigma_end, "end", "when the smooth 'sigma' ramp ends growing", CHRFUNEDITM_SETSIGMA);
        b.flt(&c->sigma_amp, "amp", "the Y value of the smooth 'sigma'ramp when it has reached the max.",
              CHRFUNEDITM_SETSIGMA);
        break;
    // The code is a bare 6 here, in Fill, in write_back and in NewFunction; the four places must
    // agree.
    case 6: // the host curve
        if (b.ok) {
            c->curve_gadget =
                b.made((NqOBJ *)NqObjectCreate(NqCLID_AXISCURVEGADGET, NqWGA_Parent, h.controls_frame, NqWGA_Width,
                                               NqIntToWord(130), NqWGA_Height, NqIntToWord(60),
                                               NqWGA_RecommendedMinHeight, NqIntToWord(60), NqTAG_END),
                       panel, 7, 9, CHRFUNEDITM_CURVECHANGED);
            if (c->curve_gadget) NqSendMsgA3(c->curve_gadget, NqWGM_REALIZE, NULL, NULL, NULL);
        }
        b.button(&c->curve_load, "load curve", "load the curves of recorded data from specified file",
                 CHRFUNEDITM_LOADCURVE, 0, 8);
        break;
    case FUNCT_POLY345:
        b.flt(&c->p345_end, "duration", "duration of the ramp of the polynomial 3-4-5 function",
              CHRFUNEDITM_SETPOLY345);
        b.flt(&c->p345_h, "h", "height of the ramp displacement", CHRFUNEDITM_SETPOLY345);
        break;
    case FUNCT_CONSTACC:
        b.flt(&c->acc_end, "duration", "duration of the ramp", CHRFUNEDITM_SETCONSTACC);
        b.flt(&c->acc_h, "h", "height of the ramp displacement", CHRFUNEDITM_SETCONSTACC);
        b.flt(&c->acc_av, "av", "duration of the first constant-acceleration phase, relative to total ramp duration",
              CHRFUNEDITM_SETCONSTACC);
        b.flt(&c->acc_aw, "aw",
              "duration of the second constant-(de)acceleration phase, relative to total ramp duration",
              CHRFUNEDITM_SETCONSTACC);
        break;
    case FUNCT_OPERATION:
        // The index of the label is used directly as the operation type, both when shown and when
        // written back, so the table's order must match the type values.
        b.cycle(&c->op_cycle, chfunedit::operation_labels, "Select the mathematical operation",
                CHRFUNEDITM_SETOPERATION);
        b.selector(&c->op_fa, "fa", "first operand", CHRFUNEDITM_SETOPERATION);
        b.selector(&c->op_fb, "fb", "second operand", CHRFUNEDITM_SETOPERATION);
        break;
    case FUNCT_NOISE:
        b.flt(&c->noise_amp, "Amplitude", "Max amplitude (Ymax - Ymin) of noise", CHRFUNEDITM_SETNOISE);
        b.flt(&c->noise_freq, "Frequency", "Frequency of first harmonic (octave n.1, fundamental)",
              CHRFUNEDITM_SETNOISE);
        b.flt(&c->noise_ratio, "Amp.ratio",
              "Ratio between max amplitude of harmonic i and max amp of previous harmonic i-1", CHRFUNEDITM_SETNOISE);
        b.slider(&c->noise_octaves, "Octaves", "Number of noise octaves (number of harmonics creating noise)", 1, 6,
                 CHRFUNEDITM_SETNOISE);
        break;
    case FUNCT_JSCRIPT:
        if (b.ok)
            c->js_string = b.made(
                (NqOBJ *)NqObjectCreate(NqCLID_STRING, NqWGA_Parent, h.controls_frame, NqGA_Text, "y=", NqGA_ToolTip,
                                        "JavaScript expression (ex: x*10+2.1) returning y as function of variable 'x'",
                                        NqWGA_MinWidth, NqIntToWord(300), NqWGA_Width, NqIntToWord(300), NqGSA_String,
                                        "", NqGSA_Columns, NqIntToWord(10), NqTAG_END),
                panel, 3, 8, CHRFUNEDITM_SETSCRIPT);
        if (b.ok)
            c->js_state = b.made(
                (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, h.controls_frame, NqGA_Text, "", NqGTA_Text, " ",
                                        NqGTA_Border, NqIntToWord(0), NqGA_ToolTip,
                                        "Info about state of script. Can tell you if script is inactive because of "
                                        "syntax errors or such.",
                                        NqTAG_END),
                panel, 2, 8, 0);
        break;
    case FUNCT_DERIVE: b.selector(&c->derive_f, "f", "function to be derived", CHRFUNEDITM_SETDERIVE); break;
    case FUNCT_INTEGRATE:
        b.selector(&c->integ_f, "f", "function to be integrated", CHRFUNEDITM_SETINTEGRATE);
        b.flt(&c->integ_c, "C start", "C integration constant (initial value of integral)", CHRFUNEDITM_SETINTEGRATE);
        b.flt(&c->integ_x0, "X start", "Integration begins at this value", CHRFUNEDITM_SETINTEGRATE);
        b.flt(&c->integ_x1, "X end", "Integration ends at this value", CHRFUNEDITM_SETINTEGRATE);
        // Integration also runs after an edit that changes a value; this button forces it when
        // nothing in the panel has changed.
        b.button(&c->integ_compute, "Compute", "Computes (or updates) the integral of the f() function.",
                 CHRFUNEDITM_COMPUTEINTEGRAL, 3, 9);
        break;
    case FUNCT_MIRROR:
        b.selector(&c->mirror_f, "f", "function to be mirrored", CHRFUNEDITM_SETMIRROR);
        b.flt(&c->mirror_axis, "Mirror axis", "The value of independent variable where the function is mirrored",
              CHRFUNEDITM_SETMIRROR);
        break;
    case FUNCT_REPEAT:
        b.selector(&c->repeat_f, "f", "function to be repeat", CHRFUNEDITM_SETREPEAT);
        b.flt(&c->repeat_start, "Repeat start", "The repeated function window starts with this phase",
              CHRFUNEDITM_SETREPEAT);
        b.flt(&c->repeat_length, "Window length", "The repeated function window has this length",
              CHRFUNEDITM_SETREPEAT);
        break;
    case FUNCT_SEQUENCE: {
        // Made without flt(), which always packs with anchor 9 while this control uses 2. The
        // limits are named variables because the toolkit takes floats by address.
        static const double start_min = -1, start_max = 1;
        if (b.ok)
            c->seq_start = b.made(
                (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, h.controls_frame, NqGA_Text, "start",
                                        NqGA_ToolTip, "set when the sequence of functions starts", NqFLGA_NoSlider,
                                        NqIntToWord(0), NqFLGA_Min, &start_min, NqFLGA_Max, &start_max, NqTAG_END),
                panel, 0, 2, CHRFUNEDITM_SETSEGMENT);
        NqOBJ *add_row = b.row(panel, 2);
        b.button(&c->seq_add, "add function", "add a new function after the curent one, in sequence",
                 CHRFUNEDITM_ADDSEGMENT, 0, 8, add_row);
        // Method 0: turning the cycle does nothing by itself. The add button's handler reads its
        // position when it is pressed.
        b.cycle(&c->seq_add_cycle, chfunedit::functions_labels, "Select the function to add with the 'add' button", 0,
                add_row);
        b.button(&c->seq_remove, "remove function", "remove the current function from sequence",
                 CHRFUNEDITM_REMOVESEGMENT, 3, 8);
        NqOBJ *step_row = b.row(panel, 2);
        b.button(&c->seq_prev, "prev", "select previous function as current, in sequence", CHRFUNEDITM_PREVSEGMENT, 3,
                 8, step_row);
        b.button(&c->seq_next, "next", "select next function as current, in sequence", CHRFUNEDITM_NEXTSEGMENT, 3, 8,
                 step_row);
        NqOBJ *check_row = b.row(panel, 2);
        static const char *const checks[3][2] = {
            {"C0", "Set ON if you want C0 (position) continuity with the function of previous section"},
            {"C1", "Set ON if you want C1 (tangency) continuity with the function of previous section"},
            {"C2", "Set ON if you want C2 (curvature) continuity with the function of previous section"}};
        // A failed checkbox ends the loop as well, leaving the remaining entries of seq_c null.
        for (int i = 0; i < 3 && b.ok; i++)
            c->seq_c[i] = b.made((NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, h.controls_frame, NqGA_Text,
                                                         checks[i][0], NqGA_ToolTip, checks[i][1], NqTAG_END),
                                 check_row, 0, 8, CHRFUNEDITM_SETSEGMENT);
        b.flt(&c->seq_duration, "duration", "duration of this segment of function", CHRFUNEDITM_SETSEGMENTDURATION);
        b.flt(&c->seq_end, "end", "set when this function segment ends", CHRFUNEDITM_SETSEGMENTEND);
        // Shares the segment method with the start and the continuity boxes, so the handler looks
        // at which control reported before it replaces the segment's function.
        b.selector(&c->seq_f, "segment function", "function which describes this segment of sequence",
                   CHRFUNEDITM_SETSEGMENT);
        break;
    }
    default: break; // the fillet: an empty panel
    }
}

// ---- reading and showing ----

void set_float(NqOBJ *g, double v)
{
    if (g) NqSetAttrs(g, NqFLGA_Float, &v, NqTAG_END);
}
// The value a float shows, `fallback` without the control or for a value no number can be.
double float_of(NqOBJ *g, double fallback)
{
    if (!g) return fallback;
    // Starting from the fallback means that a query which sets nothing also gives the fallback.
    // The write-back passes the value the function already holds, so a missing control or an
    // unusable number ends up as "no difference".
    NqFLOAT v = fallback;
    NqGetAttrs(g, NqFLGA_Float, &v, NqTAG_END);
    return NqValueOk(v) ? v : fallback;
}
// The whole-number twin of float_of. The tag says which attribute to read: a slider's level, a
// cycle's position, a checkbox's state or an integer field's number.
NqINT int_of(NqOBJ *g, NqINT tag, NqINT fallback)
{
    if (!g) return fallback;
    NqINT v = fallback;
    NqGetAttrs(g, tag, &v, NqTAG_END);
    return v;
}
void set_int(NqOBJ *g, NqINT tag, NqINT v)
{
    if (g) NqSetAttrs(g, tag, NqIntToWord(v), NqTAG_END);
}
// The selector's function.
ChFunction *selected(NqOBJ *selector)
{
    ChFunction *f = nullptr;
    if (selector) NqGetAttrs(selector, CHGFUNCTA_Function, &f, NqTAG_END);
    return f;
}
// With a null operand the selector keeps what it showed before, rather than being emptied.
void show_operand(NqOBJ *selector, ChFunction *operand)
{
    if (selector && operand) NqSetAttrs(selector, CHGFUNCTA_Function, operand, NqTAG_END);
}

// Shows the sequence's start and the current segment, after pulling the segment number back into
// range. It can be out of range because the sequence may have become shorter, or another function
// may have been given.
void fill_sequence(Controls *c, const Host &h, ChFunction_Sequence *s)
{
    const int count = s->GetCount();
    NqINT &seg = *h.segment;
    // The upper limit comes first and the lower one last, so the result is at least 1. With 2
    // segments, 5 becomes 2; with none, 5 becomes 0 and then 1, a number that names no segment
    // yet.
    if (count < seg) seg = count;
    if (seg < 1) seg = 1;
    for (NqOBJ *g : {c->seq_next, c->seq_prev, c->seq_remove}) set_int(g, NqGA_Disabled, count == 1 ? 1 : 0);
    // An empty sequence has no node to read, so the fields keep what they showed.
    if (count < 1) return;
    // The segment number counts from 1 and the nodes from 0.
    ChFseqNode *node = s->GetNthNode(seg - 1);
    set_float(c->seq_start, s->Get_start());
    show_operand(c->seq_f, node->f);
    set_float(c->seq_duration, node->duration);
    set_float(c->seq_end, node->GetEnd());
    const bool flags[3] = {node->c0, node->c1, node->c2};
    for (int i = 0; i < 3; i++) set_int(c->seq_c[i], NqGCBA_Checked, flags[i] ? 1 : 0);
}

// ---- the write-back ----

// Writes what differs: each setter is called only with a value that differs from the one held.
struct Changes {
    bool any = false;
    // The flag is raised only when the setter returns true, so a refused value is not reported as
    // a change. An equal value never reaches the setter, which keeps a reread of a whole panel
    // from disturbing the fields the user left alone.
    void put(double old, double v, const std::function<bool(double)> &set)
    {
        if (old != v && set(v)) any = true;
    }
};

// Whether the control's report carries a change, by the kind of control it is.
bool carries(NqOBJ *from, int event, void *value)
{
    if (!from) return true;
    if (NqObjectIsOfKind(from, ChCLID_CHGFUNCTIONS)) return event == CHGFUNCTM_CHANGED && value;
    if (NqObjectIsOfKind(from, NqCLID_FLOATGADGET)) return NqWriteGuardCarriesChange(NqWGK_FLOAT, event, value);
    if (NqObjectIsOfKind(from, NqCLID_SLIDER) || NqObjectIsOfKind(from, NqCLID_INTEGER))
        return NqWriteGuardCarriesChange(NqWGK_LEVEL, event, value);
    if (NqObjectIsOfKind(from, NqCLID_CHECKBOX) || NqObjectIsOfKind(from, NqCLID_CYCLE) ||
        NqObjectIsOfKind(from, NqCLID_BUTTON))
        return NqWriteGuardCarriesChange(NqWGK_CHOICE, event, value);
    // Text counts on every event but the press that starts an edit. Letting too much through does
    // no harm, since the script's write-back compares the text with the command held.
    if (NqObjectIsOfKind(from, NqCLID_STRING)) return event != NqOGM_GADGETDOWN;
    // Other kinds, such as the curve gadget, pass with every event.
    return true;
}

// The operand of a one-operand kind replaced by a copy of the selector's function.
bool replace_operand(ChFunction_OneOperand *f, NqOBJ *selector, NqOBJ *from)
{
    // A report from another control of the same panel must not touch the operand. Otherwise a
    // change of the mirror axis would also swap the operand for a fresh duplicate. A null `from`
    // means that no single control is to blame, and then the operand is replaced too.
    if (from && from != selector) return false;
    ChFunction *given = selected(selector);
    if (!given) return false;
    return f->Set_fa(given->new_Duplicate());
}

// Writes one panel back into the function. Each case checks both the type code and the cast, so a
// method that belongs to another kind's panel changes nothing. The controls are read with the
// function's present value as the fallback. The result is kNotify when something changed, else
// kNothing.
int write_back(Controls *c, const Host &h, ChFunction *f, int method, NqOBJ *from)
{
    const int type = f->Get_Type();
    Changes w;
    switch (method) {
    case CHRFUNEDITM_SETCONSTANT: {
        ChFunction_Const *k = type == FUNCT_CONST ? dynamic_cast<ChFunction_Const *>(f) : nullptr;
        if (!k) break;
        w.put(k->Get_yconst(), float_of(c->constant, k->Get_yconst()), [k](double v) { return k->Set_yconst(v); });
        break;
    }
    case CHRFUNEDITM_SETRAMP: {
        ChFunction_Ramp *r = type == FUNCT_RAMP ? dynamic_cast<ChFunction_Ramp *>(f) : nullptr;
        if (!r) break;
        w.put(r->Get_y0(), float_of(c->ramp_y0, r->Get_y0()), [r](double v) { return r->Set_y0(v); });
        w.put(r->Get_ang(), float_of(c->ramp_ang, r->Get_ang()), [r](double v) { return r->Set_ang(v); });
        break;
    }
    case CHRFUNEDITM_SETSINE: {
        ChFunction_Sine *s = type == FUNCT_SINE ? dynamic_cast<ChFunction_Sine *>(f) : nullptr;
        if (!s) break;
        w.put(s->Get_freq(), float_of(c->sine_freq, s->Get_freq()), [s](double v) { return s->Set_freq(v); });
        w.put(s->Get_phase(), float_of(c->sine_phase, s->Get_phase()), [s](double v) { return s->Set_phase(v); });
        w.put(s->Get_amp(), float_of(c->sine_amp, s->Get_amp()), [s](double v) { return s->Set_amp(v); });
        break;
    }
    case CHRFUNEDITM_SETMOCAP: {
        ChFunction_Mocap *m = type == FUNCT_MOCAP ? dynamic_cast<ChFunction_Mocap *>(f) : nullptr;
        if (!m) break;
        const NqINT n = int_of(c->mocap_samples, NqGIA_Number, m->Get_samples());
        // Tested by hand, since the value is a whole number and a negative count is turned away.
        // The samples are left as they are in that case, while the frequency below is still
        // written.
        if (n != m->Get_samples() && n >= 0 && m->Set_samples(n)) w.any = true;
        w.put(m->Get_samp_freq(), float_of(c->mocap_freq, m->Get_samp_freq()),
              [m](double v) { return m->Set_samp_freq(v); });
        break;
    }
    case CHRFUNEDITM_SETPOLY: {
        ChFunction_Poly *p = type == FUNCT_POLY ? dynamic_cast<ChFunction_Poly *>(f) : nullptr;
        if (!p) break;
        // The slider goes up to 6, so its level is cut to what the polynomial can hold.
        const int order =
            std::min((int)int_of(c->poly_order, NqGSLA_Level, p->Get_order()), ChFunction_Poly::MAX_ORDER);
        if (order != p->Get_order()) {
            // Set_order gives no result that is used here, so the change is flagged directly.
            p->Set_order(order);
            w.any = true;
        }
        // All six are compared, including those above the order. With order 2, an edited C4 would
        // still be stored, though Fill keeps that field disabled.
        for (int i = 0; i < 6; i++)
            w.put(p->Get_coeff(i), float_of(c->poly_coeff[i], p->Get_coeff(i)),
                  [p, i](double v) { return p->Set_coeff(v, i); });
        break;
    }
    case CHRFUNEDITM_SETSIGMA: {
        ChFunction_Sigma *s = type == FUNCT_SIGMA ? dynamic_cast<ChFunction_Sigma *>(f) : nullptr;
        if (!s) break;
        w.put(s->Get_start(), float_of(c->sigma_start, s->Get_start()), [s](double v) { return s->Set_start(v); });
        w.put(s->Get_end(), float_of(c->sigma_end, s->Get_end()), [s](double v) { return s->Set_end(v); });
        w.put(s->Get_amp(), float_of(c->sigma_amp, s->Get_amp()), [s](double v) { return s->Set_amp(v); });
        break;
    }
    case CHRFUNEDITM_SETPOLY345: {
        ChFunction_Poly345 *p = type == FUNCT_POLY345 ? dynamic_cast<ChFunction_Poly345 *>(f) : nullptr;
        if (!p) break;
        // A negative duration is raised to 0, so -2 is written as 0.
        w.put(p->Get_end(), std::max(0.0, float_of(c->p345_end, p->Get_end())),
              [p](double v) { return p->Set_end(v); });
        w.put(p->Get_h(), float_of(c->p345_h, p->Get_h()), [p](double v) { return p->Set_h(v); });
        break;
    }
    case CHRFUNEDITM_SETCONSTACC: {
        ChFunction_ConstAcc *a = type == FUNCT_CONSTACC ? dynamic_cast<ChFunction_ConstAcc *>(f) : nullptr;
        if (!a) break;
        w.put(a->Get_end(), std::max(0.0, float_of(c->acc_end, a->Get_end())), [a](double v) { return a->Set_end(v); });
        w.put(a->Get_h(), float_of(c->acc_h, a->Get_h()), [a](double v) { return a->Set_h(v); });
        auto clamp01 = [](double v) { return std::min(1.0, std::max(0.0, v)); };
        // Together with the step for av this keeps 0 <= av <= aw <= 1, and the order matters.
        // First aw is held to at least the old av, then av to at most the new aw. From av 0.3 and
        // aw 0.7, typing aw 0.2 gives aw 0.3; typing av 0.9 instead gives av 0.7. One field stops
        // at the other instead of pushing it.
        const double aw = std::max(a->Get_av(), clamp01(float_of(c->acc_aw, a->Get_aw())));
        w.put(a->Get_aw(), aw, [a](double v) { return a->Set_aw(v); });
        // Get_aw() is asked again here, so the limit is the value the function really holds after
        // the write above.
        const double av = std::min(a->Get_aw(), clamp01(float_of(c->acc_av, a->Get_av())));
        w.put(a->Get_av(), av, [a](double v) { return a->Set_av(v); });
        break;
    }
    case CHRFUNEDITM_SETOPERATION: {
        ChFunction_Operation *o = type == FUNCT_OPERATION ? dynamic_cast<ChFunction_Operation *>(f) : nullptr;
        if (!o) break;
        const NqINT op = int_of(c->op_cycle, NqMXGA_Active, o->Get_optype());
        if (op != o->Get_optype() && o->Set_optype(op)) w.any = true;
        // An operand is duplicated only for its own selector's report or for a call without a
        // control. Set_fa stands left of the `||`, so it runs even when a change was already
        // found, and the earlier result is kept.
        if (!from || from == c->op_fa)
            if (ChFunction *fa = selected(c->op_fa)) w.any = o->Set_fa(fa->new_Duplicate()) || w.any;
        if (!from || from == c->op_fb)
            if (ChFunction *fb = selected(c->op_fb)) w.any = o->Set_fb(fb->new_Duplicate()) || w.any;
        break;
    }
    case CHRFUNEDITM_SETNOISE: {
        ChFunction_Noise *n = type == FUNCT_NOISE ? dynamic_cast<ChFunction_Noise *>(f) : nullptr;
        if (!n) break;
        w.put(n->Get_amp(), float_of(c->noise_amp, n->Get_amp()), [n](double v) { return n->Set_amp(v); });
        w.put(n->Get_freq(), float_of(c->noise_freq, n->Get_freq()), [n](double v) { return n->Set_freq(v); });
        w.put(n->Get_amp_ratio(), float_of(c->noise_ratio, n->Get_amp_ratio()),
              [n](double v) { return n->Set_amp_ratio(v); });
        const NqINT oct = int_of(c->noise_octaves, NqGSLA_Level, n->Get_octaves());
        if (oct != n->Get_octaves()) {
            n->Set_octaves(oct);
            w.any = true;
        }
        break;
    }
    case CHRFUNEDITM_SETSCRIPT: {
        ChFunction_Jscript *j = type == FUNCT_JSCRIPT ? dynamic_cast<ChFunction_Jscript *>(f) : nullptr;
        if (!j || !c->js_string) break;
        const char *text = nullptr;
        NqGetAttrs(c->js_string, NqGSA_String, &text, NqTAG_END);
        // An unchanged text is not set again, so merely leaving the field doesn't count as an
        // edit.
        if (!text || !strcmp(text, j->Get_Command())) break;
        j->Set_Command(text);
        w.any = true;
        break;
    }
    case CHRFUNEDITM_SETDERIVE: {
        ChFunction_Derive *d = type == FUNCT_DERIVE ? dynamic_cast<ChFunction_Derive *>(f) : nullptr;
        if (d) w.any = replace_operand(d, c->derive_f, from);
        break;
    }
    case CHRFUNEDITM_SETINTEGRATE: {
        ChFunction_Integrate *i = type == FUNCT_INTEGRATE ? dynamic_cast<ChFunction_Integrate *>(f) : nullptr;
        if (!i) break;
        // An `if` rather than an assignment, so that the flag is only ever raised and the puts
        // that follow can add to it.
        if (replace_operand(i, c->integ_f, from)) w.any = true;
        w.put(i->Get_C_start(), float_of(c->integ_c, i->Get_C_start()), [i](double v) { return i->Set_C_start(v); });
        w.put(i->Get_x_start(), float_of(c->integ_x0, i->Get_x_start()), [i](double v) { return i->Set_x_start(v); });
        w.put(i->Get_x_end(), float_of(c->integ_x1, i->Get_x_end()), [i](double v) { return i->Set_x_end(v); });
        // Runs after the operand, the constant and both limits are in place, so the integral is
        // computed once from the new values, and not at all when nothing changed.
        if (w.any) i->ComputeIntegral();
        break;
    }
    case CHRFUNEDITM_COMPUTEINTEGRAL: {
        ChFunction_Integrate *i = type == FUNCT_INTEGRATE ? dynamic_cast<ChFunction_Integrate *>(f) : nullptr;
        if (!i) break;
        // Run on request without comparing anything, so this always counts as a change, even when
        // the result comes out the same.
        i->ComputeIntegral();
        w.any = true;
        break;
    }
    case CHRFUNEDITM_SETMIRROR: {
        ChFunction_Mirror *m = type == FUNCT_MIRROR ? dynamic_cast<ChFunction_Mirror *>(f) : nullptr;
        if (!m) break;
        if (replace_operand(m, c->mirror_f, from)) w.any = true;
        w.put(m->Get_mirror_axis(), float_of(c->mirror_axis, m->Get_mirror_axis()),
              [m](double v) { return m->Set_mirror_axis(v); });
        break;
    }
    case CHRFUNEDITM_SETREPEAT: {
        ChFunction_Repeat *r = type == FUNCT_REPEAT ? dynamic_cast<ChFunction_Repeat *>(f) : nullptr;
        if (!r) break;
        if (replace_operand(r, c->repeat_f, from)) w.any = true;
        w.put(r->Get_window_start(), float_of(c->repeat_start, r->Get_window_start()),
              [r](double v) { return r->Set_window_start(v); });
        w.put(r->Get_window_length(), float_of(c->repeat_length, r->Get_window_length()),
              [r](double v) { return r->Set_window_length(v); });
        break;
    }
    case CHRFUNEDITM_RESETRECORDER: {
        ChFunction_Recorder *r = type == FUNCT_RECORDER ? dynamic_cast<ChFunction_Recorder *>(f) : nullptr;
        if (!r) break;
        r->Reset();
        w.any = true;
        break;
    }
    // Both loads open the same window and differ in what it is given: the host curve as its model,
    // or the function itself as the stream's target. The type must match the method, or nothing
    // opens.
    case CHRFUNEDITM_LOADCURVE:
    case CHRFUNEDITM_LOADMOCAPSTREAM: {
        const bool curve = method == CHRFUNEDITM_LOADCURVE;
        if (type != (curve ? 6 : FUNCT_MOCAP)) break;
        NqOBJ *w2 = nullptr;
        if (curve) {
            ChFunction_NqCurve *nc = dynamic_cast<ChFunction_NqCurve *>(f);
            if (!nc || !nc->Get_xcurve()) break;
            w2 = (NqOBJ *)NqObjectCreate(CHRCLID_CURVEIO, NqRA_Name, "CurveIOwindow", NqWGA_Model, nc->Get_xcurve(),
                                         NqWGA_Parent, h.editor, NqTAG_END);
        } else {
            w2 = (NqOBJ *)NqObjectCreate(CHRCLID_CURVEIO, NqRA_Name, "CurveIOwindow", CHRCIOA_MocapX, f, NqWGA_Parent,
                                         h.editor, NqTAG_END);
        }
        if (w2) NqSendMsgA3(w2, NqWGM_REALIZE, NULL, NULL, NULL);
        // Opening the window has changed nothing in the function yet, so no change is reported.
        return kNothing;
    }
    default: return kNothing;
    }
    return w.any ? kNotify : kNothing;
}

// Edits the sequence or moves the current segment. It has flags of its own to return, since it may
// change the segment number or the length as well as the function: kRefresh goes with a change of
// the segment shown, and kGrowRange with edits that can move the sequence's end.
int sequence_method(Controls *c, const Host &h, ChFunction *f, int method, NqOBJ *from)
{
    ChFunction_Sequence *s = f->Get_Type() == FUNCT_SEQUENCE ? dynamic_cast<ChFunction_Sequence *>(f) : nullptr;
    if (!s) return kNothing;
    NqINT &seg = *h.segment;
    const int count = s->GetCount();
    // Null when the sequence is empty or the number is out of range. The cases that work on a
    // segment then return without doing anything; moving and adding don't need a node.
    ChFseqNode *node = count >= 1 && seg >= 1 && seg <= count ? s->GetNthNode(seg - 1) : nullptr;
    switch (method) {
    case CHRFUNEDITM_SETSEGMENT: {
        if (!node) return kNothing;
        bool any = false;
        const double start = float_of(c->seq_start, s->Get_start());
        if (start != s->Get_start() && s->Set_start(start)) any = true;
        // The segment owns its function, so the old one is deleted and a duplicate takes its
        // place. The test of `from` keeps a tick in C1 or a new start from replacing the function
        // as well.
        if (!from || from == c->seq_f)
            if (ChFunction *given = selected(c->seq_f)) {
                delete node->f;
                node->f = given->new_Duplicate();
                any = true;
            }
        // Pointers to the node's own flags, so the loop writes straight into the segment.
        bool *flags[3] = {&node->c0, &node->c1, &node->c2};
        for (int i = 0; i < 3; i++) {
            const bool on = int_of(c->seq_c[i], NqGCBA_Checked, *flags[i] ? 1 : 0) != 0;
            if (on != *flags[i]) *flags[i] = on, any = true;
        }
        if (!any) return kNothing;
        // Runs once, after the start, the function and the flags are settled, so the sequence
        // works out its segments from the complete edit.
        s->Setup();
        return kNotify;
    }
    case CHRFUNEDITM_NEXTSEGMENT:
        // Stops at the last segment: with 3 segments, 3 stays 3. Only the view moves, so the host
        // is asked to refresh and not told of a change.
        seg = std::min(seg + 1, (NqINT)count);
        if (count == 0 && seg > 0) seg = 0;
        return kRefresh;
    case CHRFUNEDITM_PREVSEGMENT: seg = std::max(seg - 1, (NqINT)1); return kRefresh;
    case CHRFUNEDITM_REMOVESEGMENT:
        // The last remaining segment can't be removed, so this command never empties a sequence.
        if (count < 2 || !node) return kNothing;
        // The number is left alone, so the segment that followed becomes the current one. After
        // removing the third of 3 it points one past the end, and the next fill_sequence brings it
        // back to 2.
        s->KillFunct(seg - 1);
        return kRefresh | kNotify;
    case CHRFUNEDITM_ADDSEGMENT: {
        // The cycle gives a position in the label list, which is not the kind's code and has to be
        // translated.
        const int code = chfunedit::KindOfPosition(int_of(c->seq_add_cycle, NqMXGA_Active, 0));
        // Held here until the sequence accepts it, so the new function is freed on a refusal. A
        // kind that NewFunction can't make gives null and leaves the sequence as it was.
        std::unique_ptr<ChFunction> made(NewFunction(code));
        if (!made) return kNothing;
        // After the current segment; the first segment of an empty sequence at its start.
        const int at = std::max(0, std::min((int)seg, count));
        // `at` counts the segments that come before the new one. With segment 2 of 3 current, `at`
        // is 2, so the new segment becomes the third and the number moves to 3. In an empty
        // sequence whose number is 1, the limit by count makes it 0.
        if (!s->InsertFunct(made.get(), 1, 1, false, false, false, at)) return kNothing;
        // The sequence has taken the function over; without the release it would be deleted a
        // second time.
        made.release();
        seg = at + 1;
        s->Setup();
        return kGrowRange | kRefresh | kNotify;
    }
    case CHRFUNEDITM_SETSEGMENTDURATION: {
        if (!node) return kNothing;
        const double d = float_of(c->seq_duration, node->duration);
        // An unchanged or refused duration ends here, before Setup() and before anything is
        // reported.
        if (d == node->duration || !node->SetDuration(d)) return kNothing;
        s->Setup();
        return kGrowRange | kNotify;
    }
    case CHRFUNEDITM_SETSEGMENTEND: {
        if (!node) return kNothing;
        // The end is stored as a duration measured from the segment's start. With a start of 2, an
        // end of 5 gives a duration of 3; an end of 1 is raised to 2 and gives 0.
        const double end = std::max(node->t_start, float_of(c->seq_end, node->GetEnd()));
        if (end == node->GetEnd() || !node->SetDuration(end - node->t_start)) return kNothing;
        s->Setup();
        return kGrowRange | kNotify;
    }
    default: return kNothing;
    }
}

} // namespace

// Makes the panel of a kind the first time it is asked for; later calls return at the slot test.
// The Matlab kind has no panel.
void Build(Controls *c, const Host &h, int code)
{
    if (code == FUNCT_MATLAB || !h.controls_packer) return;
    const int position = chfunedit::PositionOfKind(code);
    if (h.slots[position]) return;
    NqOBJ *panel = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqPA_Orientation, NqIntToWord(0), NqTAG_END);
    if (!panel) return;
    // The slot is filled before the controls are made, so a panel that breaks off half way also
    // counts as built and is not tried again.
    h.slots[position] = panel;
    const bool sequence = code == FUNCT_SEQUENCE;
    NqSendMsg(h.controls_packer, NqGMM_INSERT, NqGMA_Slave, panel, NqPA_PackFlags, NqIntToWord(sequence ? 4 : 7),
              sequence ? NqPA_Anchor : NqTAG_IGNORE, NqIntToWord(8), NqTAG_END);
    build_panel(c, h, code, panel);
}

// Shows the function's values in the panel of its own kind and doesn't change the function. It
// doesn't build the panel: controls that don't exist are skipped. For a sequence it may correct
// the host's segment number.
void Fill(Controls *c, const Host &h, ChFunction *f)
{
    if (!f) return;
    switch (f->Get_Type()) {
    case FUNCT_CONST:
        if (ChFunction_Const *k = dynamic_cast<ChFunction_Const *>(f)) set_float(c->constant, k->Get_yconst());
        break;
    case FUNCT_RAMP:
        if (ChFunction_Ramp *r = dynamic_cast<ChFunction_Ramp *>(f)) {
            set_float(c->ramp_y0, r->Get_y0());
            set_float(c->ramp_ang, r->Get_ang());
        }
        break;
    case FUNCT_SINE:
        if (ChFunction_Sine *s = dynamic_cast<ChFunction_Sine *>(f)) {
            set_float(c->sine_freq, s->Get_freq());
            set_float(c->sine_phase, s->Get_phase());
            set_float(c->sine_w, s->Get_w());
            set_float(c->sine_amp, s->Get_amp());
        }
        break;
    case FUNCT_MOCAP:
        if (ChFunction_Mocap *m = dynamic_cast<ChFunction_Mocap *>(f)) {
            set_int(c->mocap_samples, NqGIA_Number, m->Get_samples());
            set_float(c->mocap_freq, m->Get_samp_freq());
        }
        break;
    case FUNCT_POLY:
        if (ChFunction_Poly *p = dynamic_cast<ChFunction_Poly *>(f)) {
            set_int(c->poly_order, NqGSLA_Level, p->Get_order());
            for (int i = 0; i < 6; i++) {
                set_float(c->poly_coeff[i], p->Get_coeff(i));
                // Coefficients above the order are disabled: with order 2, C0 to C2 can be edited
                // and C3 to C5 can't. They still show the values held.
                set_int(c->poly_coeff[i], NqGA_Disabled, i > p->Get_order() ? 1 : 0);
            }
        }
        break;
    case FUNCT_SIGMA:
        if (ChFunction_Sigma *s = dynamic_cast<ChFunction_Sigma *>(f)) {
            set_float(c->sigma_start, s->Get_start());
            set_float(c->sigma_end, s->Get_end());
            set_float(c->sigma_amp, s->Get_amp());
        }
        break;
    case 6:
        // The curve gadget edits the function's own host curve (the owner's copy may be new).
        if (ChFunction_NqCurve *nc = dynamic_cast<ChFunction_NqCurve *>(f))
            if (c->curve_gadget) {
                NqOBJ *model = nullptr;
                NqGetAttrs(c->curve_gadget, NqWGA_Model, &model, NqTAG_END);
                // Set only when it differs, so a repeated Fill doesn't hand the gadget the curve
                // it already edits.
                if (model != nc->Get_xcurve()) NqSetAttrs(c->curve_gadget, NqWGA_Model, nc->Get_xcurve(), NqTAG_END);
            }
        break;
    case FUNCT_POLY345:
        if (ChFunction_Poly345 *p = dynamic_cast<ChFunction_Poly345 *>(f)) {
            set_float(c->p345_end, p->Get_end());
            set_float(c->p345_h, p->Get_h());
        }
        break;
    case FUNCT_CONSTACC:
        if (ChFunction_ConstAcc *a = dynamic_cast<ChFunction_ConstAcc *>(f)) {
            set_float(c->acc_end, a->Get_end());
            set_float(c->acc_h, a->Get_h());
            set_float(c->acc_av, a->Get_av());
            set_float(c->acc_aw, a->Get_aw());
        }
        break;
    case FUNCT_OPERATION:
        if (ChFunction_Operation *o = dynamic_cast<ChFunction_Operation *>(f)) {
            set_int(c->op_cycle, NqMXGA_Active, o->Get_optype());
            show_operand(c->op_fa, o->Get_fa());
            show_operand(c->op_fb, o->Get_fb());
        }
        break;
    case FUNCT_NOISE:
        if (ChFunction_Noise *n = dynamic_cast<ChFunction_Noise *>(f)) {
            set_float(c->noise_amp, n->Get_amp());
            set_float(c->noise_freq, n->Get_freq());
            set_float(c->noise_ratio, n->Get_amp_ratio());
            set_int(c->noise_octaves, NqGSLA_Level, n->Get_octaves());
        }
        break;
    case FUNCT_JSCRIPT:
        if (ChFunction_Jscript *j = dynamic_cast<ChFunction_Jscript *>(f)) {
            if (c->js_string) NqSetAttrs(c->js_string, NqGSA_String, j->Get_Command(), NqTAG_END);
            if (c->js_state)
                NqSetAttrs(c->js_state, NqGTA_Text, j->Get_js_error() == 1 ? "ERROR - not active" : " ", NqTAG_END);
        }
        break;
    case FUNCT_DERIVE:
        if (ChFunction_Derive *d = dynamic_cast<ChFunction_Derive *>(f)) show_operand(c->derive_f, d->Get_fa());
        break;
    case FUNCT_INTEGRATE:
        if (ChFunction_Integrate *i = dynamic_cast<ChFunction_Integrate *>(f)) {
            show_operand(c->integ_f, i->Get_fa());
            set_float(c->integ_c, i->Get_C_start());
            set_float(c->integ_x0, i->Get_x_start());
            set_float(c->integ_x1, i->Get_x_end());
        }
        break;
    case FUNCT_MIRROR:
        if (ChFunction_Mirror *m = dynamic_cast<ChFunction_Mirror *>(f)) {
            show_operand(c->mirror_f, m->Get_fa());
            set_float(c->mirror_axis, m->Get_mirror_axis());
        }
        break;
    case FUNCT_REPEAT:
        if (ChFunction_Repeat *r = dynamic_cast<ChFunction_Repeat *>(f)) {
            show_operand(c->repeat_f, r->Get_fa());
            set_float(c->repeat_start, r->Get_window_start());
            set_float(c->repeat_length, r->Get_window_length());
        }
        break;
    case FUNCT_SEQUENCE:
        if (ChFunction_Sequence *s = dynamic_cast<ChFunction_Sequence *>(f)) fill_sequence(c, h, s);
        break;
    default: break; // the recorder, the fillet and the Matlab kind show nothing
    }
}

namespace {
// Relies on the order of the method numbers: whatever lies between these two is sent to
// sequence_method. A new number placed inside the range needs a case there, or it is swallowed
// without effect.
bool is_sequence_method(int method) { return method >= CHRFUNEDITM_SETSEGMENT && method <= CHRFUNEDITM_SETSEGMENTEND; }
} // namespace

// Tells whether a method belongs to the panels at all. It also uses ranges, so numbers added
// between their ends are claimed here too.
bool IsPanelMethod(int method)
{
    return is_sequence_method(method) || (method >= CHRFUNEDITM_SETCONSTANT && method <= CHRFUNEDITM_SETCONSTACC) ||
           method == CHRFUNEDITM_SETOPERATION || method == CHRFUNEDITM_LOADCURVE ||
           method == CHRFUNEDITM_LOADMOCAPSTREAM || method == CHRFUNEDITM_RESETRECORDER ||
           (method >= CHRFUNEDITM_SETSCRIPT && method <= CHRFUNEDITM_COMPUTEINTEGRAL);
}

// The result says whether the method was one of the panels', not whether anything changed; that is
// in *what, which is set on every path. False leaves the method to the caller.
bool Handle(Controls *c, const Host &h, ChFunction *f, int method, int event, NqOBJ *from, void *value, int *what)
{
    *what = kNothing;
    const bool sequence = is_sequence_method(method);
    if (!IsPanelMethod(method)) return false;
    // Still true, since the method is the panels' own even when there is no function to edit or
    // the report carries no change.
    if (!f || !carries(from, event, value)) return true;
    *what = sequence ? sequence_method(c, h, f, method, from) : write_back(c, h, f, method, from);
    return true;
}

// Makes a function of the given kind with usable starting values. The caller owns the result and
// must be ready for null, which the Matlab kind gives. An unlisted code gives a constant 0, as the
// constant kind does.
ChFunction *NewFunction(int code)
{
    switch (code) {
    case FUNCT_RAMP: return new ChFunction_Ramp(0, 1);
    case FUNCT_SINE: return new ChFunction_Sine(0, 1, 1);
    case FUNCT_MOCAP: return new ChFunction_Mocap;
    case FUNCT_RECORDER: return new ChFunction_Recorder;
    case FUNCT_POLY: return new ChFunction_Poly;
    case FUNCT_SIGMA: return new ChFunction_Sigma(1, 0, 1);
    case 6: return new ChFunction_NqCurve;
    case FUNCT_POLY345: return new ChFunction_Poly345(1, 1);
    case FUNCT_CONSTACC: return new ChFunction_ConstAcc(1, 0.5, 0.5, 1);
    case FUNCT_FILLET3: {
        ChFunction_Fillet3 *f = new ChFunction_Fillet3;
        f->Set_end(1);
        // Comes after Set_end, since the coefficients are worked out from the values the fillet
        // holds at that moment.
        f->SetupCoefficients();
        return f;
    }
    case FUNCT_OPERATION: {
        ChFunction_Operation *f = new ChFunction_Operation;
        f->Set_optype(ChOP_ADD);
        // Each operand gets its own constant, as each is handed over separately. The new operation
        // starts out as 0 + 0.
        f->Set_fa(new ChFunction_Const(0));
        f->Set_fb(new ChFunction_Const(0));
        return f;
    }
    case FUNCT_NOISE: return new ChFunction_Noise;
    case FUNCT_JSCRIPT: return new ChFunction_Jscript;
    case FUNCT_DERIVE: {
        ChFunction_Derive *f = new ChFunction_Derive;
        // Gives the derivative something to work on from the start, and the selector something to
        // show, since show_operand ignores a null operand. The mirror and the repeat get a
        // constant for the same reason.
        f->Set_fa(new ChFunction_Const(0));
        return f;
    }
    case FUNCT_INTEGRATE: return new ChFunction_Integrate;
    case FUNCT_MIRROR: {
        ChFunction_Mirror *f = new ChFunction_Mirror;
        f->Set_mirror_axis(0);
        f->Set_fa(new ChFunction_Const(0));
        return f;
    }
    case FUNCT_REPEAT: {
        ChFunction_Repeat *f = new ChFunction_Repeat;
        f->Set_window_start(0);
        f->Set_window_length(1);
        f->Set_fa(new ChFunction_Const(0));
        return f;
    }
    case FUNCT_SEQUENCE: {
        ChFunction_Sequence *f = new ChFunction_Sequence;
        // A new sequence starts with one segment, so there is a node to show and edit at once. Its
        // continuity flags are off, as there is no earlier segment to join on to.
        f->InsertFunct(new ChFunction_Const(0), 0, 1, false, false, false, 0);
        f->Setup();
        return f;
    }
    case FUNCT_MATLAB: return nullptr;
    default: return new ChFunction_Const(0);
    }
}

} // namespace chfunpanels
