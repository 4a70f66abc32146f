// The movie settings gadget ("nqffmpegg", 2617, the animation settings gadget 571): seven
// choosers for the format, codec, pixel format, video system, frame rate, quality and bit rate of
// the movie settings it shows, filled from the wrapper's lists.
#include <string.h>

#include "nqdtype/nqdtypegadget.h"
#include "nqdtype/nqoutput.h"
#include "nqgad/nqlistview.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqdtype/nqdtype.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqseparg.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"
#include "plugins/dtype/ffmpeg/nqffmpeg.h"
#include "plugins/dtype/ffmpeg/nqffmpegav.h"

extern "C" {
#include <libavutil/mem.h>
}

namespace {

// Shows a movie settings model in its choosers and writes the user's choices back to it. Creation
// maps each chooser's changes to a method of this gadget; NqRM_UPDATE copies the model into the
// choosers, and choose() goes the other way. Codecs depend on the format and pixel formats on the
// codec, so update() fetches both lists again each time. List choosers report an index into the
// arrays last fetched, so arrays, counts and displayed labels have to stay in step.
NqCLASSREG gadget_reg;

// make_choosers names these texts by position, for example 15 and 16 for the format's label and
// tip, so entries must not be reordered or inserted without changing the numbers there.
NqLOCALE texts[] = {
    {(char *)"VideoSystem", (char *)"Video system", 0},
    {(char *)"VideoSystemTip", (char *)"Video system determining frames per second", 0},
    {(char *)"NTSC", (char *)"NTSC", 0},
    {(char *)"PAL", (char *)"PAL", 0},
    {(char *)"Cinematic", (char *)"Cinematic", 0},
    {(char *)"Custom", (char *)"Custom", 0},
    {(char *)"Fps", (char *)"Fps", 0},
    {(char *)"FpsTip", (char *)"Frames per second", 0},
    {(char *)"Quality", (char *)"Quality", 0},
    {(char *)"QualityTip", (char *)"Quality of the video", 0},
    {(char *)"Low", (char *)"Low", 0},
    {(char *)"Medium", (char *)"Medium", 0},
    {(char *)"High", (char *)"High", 0},
    {(char *)"Bitrate", (char *)"Bitrate", 0},
    {(char *)"BitrateTip", (char *)"Bitrate (kb/s)", 0},
    {(char *)"Formats", (char *)"Format", 0},
    {(char *)"FormatsTip", (char *)"Select the format to be used", 0},
    {(char *)"Codecs", (char *)"Codec", 0},
    {(char *)"CodecsTip", (char *)"Select the codec to be used", 0},
    {(char *)"PixelFormat", (char *)"PixelFormat", 0},
    {(char *)"PixelFormatTip", (char *)"Select the pixel format for the codec", 0},
};
constexpr int kTexts = int(sizeof texts / sizeof texts[0]);
// Catches an entry added or removed, but not two that have changed places.
static_assert(kTexts == 21, "the gadget's catalogue");

// update() uses the model's video system number directly as the active index, so the order here
// has to match those numbers. The null ends the list.
const char *video_system_labels[] = {"NTSC", "PAL", "Cinematic", "Current Monitor", "Custom", nullptr};
// Matched by position to the model's quality number, in the same way as the video systems.
const char *quality_labels[] = {"Low", "Medium", "High", "Custom", nullptr};
const char kHelp[] = "models/outputs/FFMPEG";

struct GadgetData {
    NqOBJ *window;
    // The seven choosers, each held from creation to deletion.
    NqKEPTHOLD video_system, fps, quality, bitrate, formats;
    // The wrapper's array, given back to it together with formatcount.
    char **format_labels;
    // One node per format label, in the same order, each with its own copy of the name. update()
    // gives the list view the address of this list.
    NqLIST format_list;
    int formatcount;
    NqKEPTHOLD codecs;
    char **codec_labels;
    int codeccount;
    NqKEPTHOLD pixelformats;
    char **pixelformat_labels;
    // Runs parallel to pixelformat_labels: entry i is the code that the model stores for label i.
    int *pixelformat_codes;
    int pixelformatcount;
    // While this is 0, NqRM_UPDATE is ignored.
    NqINT visible;
    // Told of format, codec and pixel format changes by changed_to_layer; may be null.
    NqOBJ *layer;
    // Undo state that NqSetModelAttributeFromGadgetEvent is given by address, kept here from one
    // event to the next.
    NqINT undo_active;
    // Set while make_choosers runs, so that gadget_changed leaves the choosers alone.
    NqINT creating;
};

GadgetData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<GadgetData *>(NqCL_IADDR(cl, obj)); }

// The choosers in the order of their methods' table.
struct Chooser {
    // A pointer to member, so that one constant table serves every gadget's own record.
    NqKEPTHOLD GadgetData::*hold;
    // The method that the chooser's changes are mapped to.
    int method;
};
// Each method must be the one make_choosers passes for the same widget, because release() removes
// the mapping with the method named here.
const Chooser choosers[] = {
    {&GadgetData::formats, NqFFMPEGSETGDM_FORMATS},
    {&GadgetData::codecs, NqFFMPEGSETGDM_CODECS},
    {&GadgetData::pixelformats, NqFFMPEGSETGDM_PIXELFORMATS},
    {&GadgetData::video_system, NqFFMPEGSETGDM_VIDEOSYSTEM},
    {&GadgetData::fps, NqFFMPEGSETGDM_FPS},
    {&GadgetData::quality, NqFFMPEGSETGDM_QUALITY},
    {&GadgetData::bitrate, NqFFMPEGSETGDM_BITRATE},
};

// Callers test the answer for null: a chooser may not have been made yet, and a copied gadget
// starts with none.
NqOBJ *live(NqKEPTHOLD &h) { return (NqOBJ *)NqHoldLive(&h); }

// ---- attributes ----

// A new parent goes to each chooser too (not while the gadget is being made).
void gadget_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    GadgetData *d = Data(cl, obj);
    if (const NqTAG *v = NqTagFind(NqWGA_Visible, taken)) d->visible = NqWordToInt(v->value);
    // The tag is looked for, not its value, so a null parent is passed on like any other.
    // gadget_create relies on this when it gives up.
    const NqTAG *p = NqTagFind(NqWGA_Parent, taken);
    if (!p) return;
    d->window = (NqOBJ *)p->value;
    // During creation add_widget gives each chooser its parent from d->window.
    if (d->creating) return;
    for (const Chooser &c : choosers)
        if (NqOBJ *w = live(d->*c.hold)) NqSetAttrs(w, NqWGA_Parent, d->window, NqTAG_END);
}

// Layer is stored straight into its member. Visible and Parent name no member, so gadget_changed
// takes their values.
const NqTAGNAME gadget_attrs[] = {
    NqField("Layer", NqDTYPEGA_Layer, NqTID_OBJECT, NqIN(GadgetData, layer)).hidden(),
    NqFollowed("Visible", NqWGA_Visible, NqTID_BOOLEAN),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT),
    NqTableEnd().quiet(),
};
const NqATTRCLASS gadget_class = {gadget_attrs, nullptr, "FFMPEGGadget", nullptr, gadget_changed, nullptr};

// ---- the lists ----

void free_format_list(GadgetData *d)
{
    // Nodes and names were allocated here and are freed here; the label array goes back to the
    // wrapper.
    while (NqNODE *n = NqRemHead(&d->format_list)) {
        NqStrFree(n->name);
        NqFreeMem(n, sizeof(NqNODE));
    }
    NqFFMPEGFreeFormats(d->format_labels, d->formatcount);
    // The null pointer and zero count are also what makes update() fill the list again.
    d->format_labels = nullptr;
    d->formatcount = 0;
}

// The wrapper needs the count that came with the array, so it is reset only after the call.
void free_codecs(GadgetData *d)
{
    NqFFMPEGFreeCodecs(d->codec_labels, d->codeccount);
    d->codec_labels = nullptr;
    d->codeccount = 0;
}

// Labels and codes come from one wrapper call and go back in one, with the count they share.
void free_pixelformats(GadgetData *d)
{
    NqFFMPEGFreePixelFormats(d->pixelformat_labels, d->pixelformat_codes, d->pixelformatcount);
    d->pixelformat_labels = nullptr;
    d->pixelformat_codes = nullptr;
    d->pixelformatcount = 0;
}

// Adding at the tail keeps node i equal to label i, which choose() needs to turn a list position
// into a format. If a node cannot be allocated, those already added stay in the list for
// free_format_list.
bool fill_format_list(GadgetData *d)
{
    d->format_labels = NqFFMPEGGetAvailFormats(&d->formatcount);
    for (int i = 0; i < d->formatcount; ++i) {
        NqNODE *n = (NqNODE *)NqAllocMem(sizeof(NqNODE), NqMEMF_CLEAR);
        if (!n) return false;
        n->name = NqStrDup(d->format_labels[i]);
        NqAddTail(&d->format_list, n);
    }
    return true;
}

// ---- creation ----

NqOBJ *add_widget(NqOBJ *obj, GadgetData *d, NqOBJ *gm, NqCLID clid, int text, int tip, int method, int flags,
                  NqTAG *extra)
{
    // text and tip are positions in texts; the extra tags, if there are some, are chained on
    // behind the common ones.
    NqTAG tags[] = {{NqWGA_Parent, d->window},
                    {NqGA_Text, NqClassRegText(&gadget_reg, text)},
                    {NqGA_ToolTip, NqClassRegText(&gadget_reg, tip)},
                    {NqWGA_HelpURL, (void *)kHelp},
                    {extra ? NqTAG_MORE : NqTAG_END, extra}};
    NqOBJ *w = (NqOBJ *)NqObjectCreateA(clid, tags);
    if (!w) return nullptr;
    // From here on a change in the widget arrives at obj as the given method, which
    // gadget_dispatch passes to choose().
    NqSendMsg(w, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(method), NqTAG_END);
    // Without a manager the widget is made and mapped but not packed. Flags of 0, as for the bit
    // rate, turn the pack flags tag into NqTAG_IGNORE.
    if (gm)
        NqSendMsg(gm, NqGMM_INSERT, NqGMA_Slave, w, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                  flags ? NqPA_PackFlags : NqTAG_IGNORE, NqIntToWord(flags), NqTAG_END);
    return w;
}

bool add_separator(GadgetData *d, NqOBJ *gm)
{
    NqOBJ *s = (NqOBJ *)NqObjectCreate(NqCLID_SEPARATORGADGET, NqWGA_Parent, d->window, NqWGA_Orientation,
                                       NqIntToWord(0), NqWGA_Visible, NqIntToWord(1), NqTAG_END);
    if (!s) return false;
    if (gm) NqSendMsg(gm, NqGMM_INSERT, NqGMA_Slave, s, NqPA_PadY, NqIntToWord(10), NqTAG_END);
    return true;
}

// Makes the widgets in the order in which they are inserted into the manager, and stops at the
// first failure. The codec and pixel format cycles get no labels yet, since those depend on the
// model and come with update().
bool make_choosers(NqOBJ *obj, GadgetData *d)
{
    NqOBJ *gm = nullptr;
    NqGetAttrs(obj, NqDTYPEGA_GManager, &gm, NqTAG_END);
    const int fill = NqPAPF_EXPAND | NqPAPF_FILLX | NqPAPF_FILLY;
    NqTAG tall[] = {{NqWGA_MinHeight, NqIntToWord(200)}, {NqTAG_END, nullptr}};
    NqTAG systems[] = {{NqMXILTGA_Labels, (void *)video_system_labels}, {NqTAG_END, nullptr}};
    NqTAG levels[] = {{NqMXILTGA_Labels, (void *)quality_labels}, {NqTAG_END, nullptr}};
    NqOBJ *w;
    if (!(w = add_widget(obj, d, gm, NqCLID_LISTVIEW, 15, 16, NqFFMPEGSETGDM_FORMATS, fill, tall))) return false;
    // Each widget is held as soon as it exists, so that if a later one fails, release() still
    // finds it and removes its mapping.
    NqHoldKeep(&d->formats, w);
    if (!(w = add_widget(obj, d, gm, NqCLID_CYCLE, 17, 18, NqFFMPEGSETGDM_CODECS, NqPAPF_FILLX, nullptr))) return false;
    NqHoldKeep(&d->codecs, w);
    if (!(w = add_widget(obj, d, gm, NqCLID_CYCLE, 19, 20, NqFFMPEGSETGDM_PIXELFORMATS, NqPAPF_FILLX, nullptr)))
        return false;
    NqHoldKeep(&d->pixelformats, w);
    if (!add_separator(d, gm)) return false;
    if (!(w = add_widget(obj, d, gm, NqCLID_CYCLE, 0, 1, NqFFMPEGSETGDM_VIDEOSYSTEM, NqPAPF_FILLX, systems)))
        return false;
    NqHoldKeep(&d->video_system, w);
    if (!(w = add_widget(obj, d, gm, NqCLID_INTEGER, 6, 7, NqFFMPEGSETGDM_FPS, NqPAPF_FILLX, nullptr))) return false;
    NqHoldKeep(&d->fps, w);
    if (!add_separator(d, gm)) return false;
    if (!(w = add_widget(obj, d, gm, NqCLID_CYCLE, 8, 9, NqFFMPEGSETGDM_QUALITY, NqPAPF_FILLX, levels))) return false;
    NqHoldKeep(&d->quality, w);
    if (!(w = add_widget(obj, d, gm, NqCLID_INTEGER, 13, 14, NqFFMPEGSETGDM_BITRATE, 0, nullptr))) return false;
    NqHoldKeep(&d->bitrate, w);
    return add_separator(d, gm);
}

// Undoes make_choosers, including one that stopped halfway, since choosers that are not live are
// skipped. The mapping is removed before the hold is dropped, so a widget that outlives the gadget
// no longer sends changes to it.
void release(GadgetData *d, NqOBJ *obj)
{
    for (const Chooser &c : choosers) {
        if (NqOBJ *w = live(d->*c.hold))
            NqSendMsg(w, NqWGM_UNMAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod, NqIntToWord(c.method), NqTAG_END);
        NqHoldDrop(&(d->*c.hold));
    }
    free_format_list(d);
    free_codecs(d);
    free_pixelformats(d);
}

void *gadget_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, tags, &gadget_class);
    if (!o) return nullptr;
    GadgetData *d = Data(cl, o);
    // The list must be ready before anything can fail, because deleting the gadget walks it in
    // free_format_list.
    NqNewList(&d->format_list);
    // Set before make_choosers, which gives this window to every widget as its parent.
    d->window = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, nullptr);
    d->creating = 1;
    const bool made = make_choosers(o, d);
    d->creating = 0;
    if (!made) {
        // creating is already 0, so gadget_changed passes the null parent on to the choosers made
        // so far before the gadget is deleted.
        NqSetAttrs(o, NqWGA_Parent, nullptr, NqTAG_END);
        NqObjectDelete(o);
        NqFAIL(nullptr, "The FFMPEG settings gadget could not make its widgets");
    }
    d->visible = 1;
    return o;
}

// ---- showing the settings ----

NqOBJ *model_of(NqOBJ *obj)
{
    NqOBJ *model = nullptr;
    NqGetAttrs(obj, NqWGA_Model, &model, NqTAG_END);
    // A model of another kind counts as none, since the attributes used by update() and choose()
    // are those of the movie settings.
    return model && NqObjectIsOfKind(model, NqCLID_FFMPEGSETTINGS) ? model : nullptr;
}

// A negative index means that the model's value is not in the list, and the chooser is then marked
// as in conflict: -1 sets NqGA_Conflict to 1, while 2 sets it to 0.
void set_choice(NqOBJ *w, int active)
{
    if (w) NqSetAttrs(w, NqMXGA_Active, NqIntToWord(active), NqGA_Conflict, NqIntToWord(active < 0), NqTAG_END);
}

// Works from format to codec to pixel format, because each list is asked for with the model's
// value from the step before. A chooser that is gone is skipped, but the arrays are still renewed.
void update(NqCLASS *cl, NqOBJ *obj, NqOBJ *model)
{
    GadgetData *d = Data(cl, obj);
    NqINT fps = 0, system = 0, pixel = -1, quality = 0, bitrate = 0;
    char *codec = nullptr, *format = nullptr;
    NqGetAttrs(model, NqFFMPEGOSETA_Fps, &fps, NqFFMPEGOSETA_VideoSystem, &system, NqFFMPEGOSETA_Codec, &codec,
               NqFFMPEGOSETA_PixelFormat, &pixel, NqFFMPEGOSETA_Format, &format, NqFFMPEGOSETA_Quality, &quality,
               NqFFMPEGOSETA_Bitrate, &bitrate, NqTAG_END);
    if (NqOBJ *w = live(d->video_system)) NqSetAttrs(w, NqMXGA_Active, NqIntToWord(system), NqTAG_END);
    // The frame rate can be edited only with the custom video system, just as the bit rate below
    // needs the custom quality.
    if (NqOBJ *w = live(d->fps))
        NqSetAttrs(w, NqGIA_Number, NqIntToWord(fps), NqGA_Disabled, NqIntToWord(system != NqFFMPEGFPS_CUSTOM),
                   NqTAG_END);
    if (NqOBJ *w = live(d->quality)) NqSetAttrs(w, NqMXGA_Active, NqIntToWord(quality), NqTAG_END);
    if (NqOBJ *w = live(d->bitrate))
        NqSetAttrs(w, NqGIA_Number, NqIntToWord(bitrate), NqGA_Disabled, NqIntToWord(quality != NqFFMPEGQUALITY_CUSTOM),
                   NqTAG_END);
    if (NqOBJ *w = live(d->formats)) {
        // The formats do not depend on the model, so they are fetched on the first update and then
        // reused.
        if (!d->format_labels && !d->formatcount) fill_format_list(d);
        NqSetAttrs(w, NqGLVA_List, &d->format_list, NqTAG_END);
        set_choice(w, format ? NqFFMPEGGetFormatOrdnum(format) : -1);
    }
    free_codecs(d);
    d->codec_labels = NqFFMPEGGetAvailCodecs(format, &d->codeccount);
    // Stays -1 when the model has no codec or names one that this format does not offer. With
    // labels "a", "b", "c" and the codec "b" it becomes 1.
    int active = -1;
    for (int i = 0; codec && i < d->codeccount && active < 0; ++i)
        if (strcmp(d->codec_labels[i], codec) == 0) active = i;
    if (NqOBJ *w = live(d->codecs)) {
        NqSetAttrs(w, NqMXILTGA_Labels, d->codec_labels, NqTAG_END);
        set_choice(w, active);
    }
    free_pixelformats(d);
    d->pixelformat_labels = NqFFMPEGGetAvailPixelFormats(codec, &d->pixelformat_codes, &d->pixelformatcount);
    active = -1;
    // Turns the model's code into a list position: with codes 0 and 12, a model value of 12
    // selects entry 1.
    for (int i = 0; i < d->pixelformatcount && active < 0; ++i)
        if (d->pixelformat_codes[i] == pixel) active = i;
    if (NqOBJ *w = live(d->pixelformats)) {
        NqSetAttrs(w, NqMXILTGA_Labels, d->pixelformat_labels, NqTAG_END);
        set_choice(w, active);
    }
}

// ---- the choosers ----

void changed_to_layer(GadgetData *d, NqINT tag)
{
    if (!d->layer) return;
    // The tag tells the layer which attribute changed; its value is left null.
    NqTAG tags[] = {{tag, nullptr}, {NqTAG_END, nullptr}};
    NqSendMsgA3(d->layer, NqMM_CHANGED, nullptr, nullptr, tags);
}

// Writes one chooser's new value to the model. For the list choosers the value is an index, for
// the others it is the number to store.
void *choose(NqCLASS *cl, NqOBJ *obj, int method, void *event, void *value)
{
    NqOBJ *model = model_of(obj);
    if (!model) return nullptr;
    // Setting the model can send messages that lead to this gadget's deletion, so the cases below
    // that use its record afterwards ask held first.
    NqHeld held(obj);
    GadgetData *d = Data(cl, obj);
    const int i = NqWordToInt(value);
    switch (method) {
    case NqFFMPEGSETGDM_VIDEOSYSTEM:
    case NqFFMPEGSETGDM_FPS:
    case NqFFMPEGSETGDM_QUALITY:
    case NqFFMPEGSETGDM_BITRATE: {
        // These four differ only in the attribute they set, and they pass the event and the undo
        // state along.
        const NqINT tag = method == NqFFMPEGSETGDM_VIDEOSYSTEM ? NqFFMPEGOSETA_VideoSystem
                          : method == NqFFMPEGSETGDM_FPS       ? NqFFMPEGOSETA_Fps
                          : method == NqFFMPEGSETGDM_QUALITY   ? NqFFMPEGOSETA_Quality
                                                               : NqFFMPEGOSETA_Bitrate;
        NqSetModelAttributeFromGadgetEvent(model, d->layer, nullptr, tag, value, 0, NqWordToInt(event), 0,
                                           &d->undo_active);
        return obj;
    }
    case NqFFMPEGSETGDM_FORMATS: {
        // formatcount is 0 until the list has been filled, so an index that arrives before that is
        // refused.
        if (const char *name = i >= 0 && i < d->formatcount ? NqFFMPEGGetFormatByOrdnum(i) : nullptr) {
            // The new format brings its default codec with it, as the old codec may not be
            // available there. Both are set in one call.
            char *codec = NqFFMPEGGetDefaultCodec(name);
            NqSetAttrs(model, NqFFMPEGOSETA_Format, name, NqFFMPEGOSETA_Codec, codec, NqTAG_END);
            av_free(codec);
        }
        if (!held.deleted()) changed_to_layer(Data(cl, obj), NqFFMPEGOSETA_Format);
        return obj;
    }
    case NqFFMPEGSETGDM_CODECS:
        if (i >= 0 && i < d->codeccount) NqSetAttrs(model, NqFFMPEGOSETA_Codec, d->codec_labels[i], NqTAG_END);
        if (!held.deleted()) changed_to_layer(Data(cl, obj), NqFFMPEGOSETA_Codec);
        return obj;
    case NqFFMPEGSETGDM_PIXELFORMATS:
        // The reverse of the search in update(): with codes 0 and 12, index 1 stores 12.
        if (i >= 0 && i < d->pixelformatcount)
            NqSetAttrs(model, NqFFMPEGOSETA_PixelFormat, NqIntToWord(d->pixelformat_codes[i]), NqTAG_END);
        if (!held.deleted()) changed_to_layer(Data(cl, obj), NqFFMPEGOSETA_PixelFormat);
        return obj;
    default: return nullptr;
    }
}

void *gadget_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return gadget_create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    // The class itself has no GadgetData, so its messages must not reach the cases below, which
    // use one.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&gadget_reg);
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_COPY: {
        // A copy shows the same settings in the same window once it has choosers of its own.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &gadget_class);
        if (!c) return nullptr;
        GadgetData *d = Data(cl, c);
        // The holds, arrays and list belong to the source. Cleared here, they are not released a
        // second time when the copy is deleted, and the zero format count makes update() fetch the
        // formats anew.
        for (const Chooser &ch : choosers) (d->*ch.hold).obj = nullptr;
        d->format_labels = d->codec_labels = d->pixelformat_labels = nullptr;
        d->pixelformat_codes = nullptr;
        d->formatcount = d->codeccount = d->pixelformatcount = 0;
        NqNewList(&d->format_list);
        return c;
    }
    case NqRM_DELETE:
        // Comes first, while the record and the object are still whole; the attributes and the
        // superclass follow.
        release(Data(cl, obj), obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: {
        if (!Data(cl, obj)->visible) return nullptr;
        NqHeld held(obj);
        if (NqOBJ *model = model_of(obj)) update(cl, obj, model);
        // If showing the settings led to the gadget's deletion, the superclass must not be called
        // with it.
        if (held.deleted()) return nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqFFMPEGSETGDM_VIDEOSYSTEM:
    case NqFFMPEGSETGDM_FPS:
    case NqFFMPEGSETGDM_QUALITY:
    case NqFFMPEGSETGDM_BITRATE:
    case NqFFMPEGSETGDM_CODECS:
    case NqFFMPEGSETGDM_FORMATS:
    // p1 carries the event and p3 the chooser's new value.
    case NqFFMPEGSETGDM_PIXELFORMATS: return choose(cl, obj, method, p1, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gadget_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterFfmpegSettingsGadgetClass(NqAPP *app)
{
    if (gadget_reg.cl) return 1;
    static const NqCLASSDEF def = {NqCLID_ANIMSETTINGSGADGET,
                                   NqCLID_FFMPEGSETTINGSGADGET,
                                   gadget_dispatch,
                                   (int)sizeof(GadgetData),
                                   "nqffmpegg",
                                   "nqffmpeg",
                                   texts,
                                   kTexts,
                                   nullptr,
                                   "Nordquil"};
    // The superclass and the class of the model have to exist before this one is registered.
    if (!NqRegisterAnimSettingsGadgetClass(app) || !NqRegisterFfmpegSettingsClass(app)) return 0;
    if (!NqClassRegister(app, &def, &gadget_reg)) return 0;
    // Offers the gadget to the output gadget under the name "FFMPEG", paired with the settings
    // class it edits.
    NqSendClassMsgA3(NqCLID_OUTPUTGADGET, NqOUTPGADCM_REGISTERFORMAT, NqIntToWord(NqCLID_FFMPEGSETTINGSGADGET),
                     NqIntToWord(NqCLID_FFMPEGSETTINGS), (void *)"FFMPEG");
    return 1;
}
