// The options panels of the exchange formats: QRX3IOgad (2964) with the format's picture, its
// title, the Mode and unit cycles (load) and the Quality slider (save), and the formats' own
// panels: STEP's (2303, 2359), IGES's with its Sewing check box (2356, 2360) and STL's with its
// Tolerance field in the save panel (2967, 2968). A panel follows its model and writes what the
// user changes back to it.
#include <string.h>

#include <string>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqvalgad.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmem.h"
#include "oops/nqmodel.h"
#include "oops/nqmx.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/quarnex/QRX3IO.h"

namespace {

const char *const kSource = "QRX3IOgad";

// Instance data of the base panel, shared with the format panels, which add none of their own.
// gad_create clears it to zero, and later code relies on that: a null widget pointer means the
// widget was not built or is already released.
struct GadData {
    NqINT save;
    NqOBJ *parent;
    NqOBJ *main, *load, *savep;
    NqOBJ *mode, *unit, *title, *quality;
    NqOBJ *picture, *loader;
    NqOBJ *model;   // followed
    NqOBJ *extra;   // the format's own widget: IGES's check box, STL's tolerance field
    NqINT disabled; // given to the cycles, the slider and the format's widget
    NqINT conflict; // the same
    // A copy of the creation text in a fixed buffer of 64 bytes; build hands it to the title
    // widget, so it must be filled first.
    char title_text[64];
};

// One registration record for the base and one for each format panel. A set cl marks the class as
// registered, which is what makes the Register functions repeatable.
NqCLASSREG gad_reg, step_reg, steps_reg, iges_reg, igess_reg, stl_reg, stls_reg;
// Kept from the registration of the base class, because add_picture needs the application to find
// the icon directory and no creation tag carries it.
NqAPP *gad_app = nullptr;

// Looks the data up with the base class and not with the caller's cl: the format panels are
// registered with an instance size of 0, so their own class has no GadData to address.
GadData *gad_of(NqOBJ *obj) { return (GadData *)NqCL_IADDR(gad_reg.cl, obj); }

void report(int line, const char *text)
{
    NqErrPos(kSource, line);
    Nq_Error("%s", text);
}

void insert(NqOBJ *packer, NqOBJ *slave, int flags, int anchor)
{
    NqSendMsg(packer, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_PackFlags, NqIntToWord(flags), NqPA_Anchor,
              NqIntToWord(anchor), NqTAG_END);
}

// Connects a widget's changes to a method of the panel, or cuts that connection. Cutting must name
// the same method as connecting did. A null widget is skipped, so gad_delete can call this on a
// panel that was only partly built.
void map_to(NqOBJ *widget, NqOBJ *gadget, int method, bool map)
{
    if (widget)
        NqSendMsg(widget, map ? NqWGM_MAPCHANGES : NqWGM_UNMAPCHANGES, NqWGA_MapToObj, gadget, NqWGA_MapToMethod,
                  NqIntToWord(method), NqTAG_END);
}

// Moves the panel from one model's dependents to another's. The old model is left before the new
// one is joined, so the panel depends on one model at a time; null only leaves, and the same model
// again does nothing, which avoids a second entry.
void follow(NqOBJ *obj, GadData *d, NqOBJ *model)
{
    if (model == d->model) return;
    if (d->model) NqSendMsgA3(d->model, NqMM_REMOVEDEPENDENT, NULL, NULL, obj);
    d->model = model;
    if (model) NqSendMsgA3(model, NqMM_ADDDEPENDENT, NqIntToWord(NqMF_SYNC | NqMF_NOREF), NULL, obj);
}

NqOBJ *packer() { return (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END); }

// ---- the table ----

// Disabled and Conflict go to the option widgets, the format's own included.
template <NqINT TAG>
NqINT &flag_of(GadData *d)
{
    // Whatever tag is not NqGA_Disabled selects conflict, so the template is only meant for the
    // two tags in gad_attrs.
    return TAG == NqGA_Disabled ? d->disabled : d->conflict;
}
template <NqINT TAG>
int flag_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = flag_of<TAG>((GadData *)NqCL_IADDR(cl, obj));
    return 1;
}
template <NqINT TAG>
int flag_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Stores the flag and passes it on to the option widgets that exist at this moment. The
    // format's own widget is added after the base is created, so during creation extra is still
    // null here.
    GadData *d = (GadData *)NqCL_IADDR(cl, obj);
    // Any nonzero value is stored as 1, so a given 7 reads back as 1.
    flag_of<TAG>(d) = *(const NqINT *)v ? 1 : 0;
    for (NqOBJ *w : {d->mode, d->unit, d->quality, d->extra})
        if (w) NqSetAttrs(w, TAG, NqIntToWord(flag_of<TAG>(d)), NqTAG_END);
    // A panel enabled again greys what its model's shape mode greys (IGES's Sewing box).
    if (TAG == NqGA_Disabled && d->extra) NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NqIntToWord(QRX3IOMA_ShapeMode));
    return 1;
}

// The panel's place and size are its main packer's: the gadget itself is never laid out.
template <NqINT TAG>
int packer_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Answers from the main packer, so the result is the packer's present layout and not a stored
    // copy. With no packer, before build or after gad_delete, it returns 0.
    NqOBJ *main = ((GadData *)NqCL_IADDR(cl, obj))->main;
    if (!main) return 0;
    NqGetAttrs(main, TAG, v, NqTAG_END);
    return 1;
}
template <NqINT TAG>
int packer_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // Reads the given value as an NqINT and forwards it to the main packer; returns 0 when there
    // is no packer to take it.
    NqOBJ *main = ((GadData *)NqCL_IADDR(cl, obj))->main;
    if (!main) return 0;
    NqSetAttrs(main, TAG, NqIntToWord(*(const NqINT *)v), NqTAG_END);
    return 1;
}
template <NqINT TAG>
NqAttr placed(const char *name, NqTYPEID type, bool settable)
{
    // Builds one table entry for a packer attribute. A null setter is what makes the minimum sizes
    // and alignments read-only here.
    return NqAccess(name, TAG, type, packer_get<TAG>, settable ? packer_set<TAG> : nullptr).hidden();
}

// A new parent window takes the panel's widgets with it.
int parent_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    // The new parent has to reach the widgets one by one, since each was created with its own
    // NqWGA_Parent. If the parent is unchanged there is nothing to do, which is also the case at
    // creation, where gad_create has already stored it.
    GadData *d = (GadData *)NqCL_IADDR(cl, obj);
    NqOBJ *parent = (NqOBJ *)given->value;
    if (parent == d->parent || !d->main) return 1;
    d->parent = parent;
    for (NqOBJ *w : {d->title, d->mode, d->unit, d->quality, d->extra})
        if (w) NqSetAttrs(w, NqWGA_Parent, parent, NqTAG_END);
    return 1;
}

// The attributes the base panel answers itself. Those for place and size go through the main
// packer, Disabled and Conflict through the option widgets, and the two packers can be read but
// not replaced. The empty entry ends the table.
const NqTAGNAME gad_attrs[] = {
    NqField("Save", QRX3IOGA_Save, NqTID_BOOLEAN, NqIN(GadData, save)),
    NqField("LoadPacker", QRX3IOGA_LoadPacker, NqTID_OBJECT, NqIN(GadData, load)).readonly(),
    NqField("SavePacker", QRX3IOGA_SavePacker, NqTID_OBJECT, NqIN(GadData, savep)).readonly(),
    NqAccess("Disabled", NqGA_Disabled, NqTID_BOOLEAN, flag_get<NqGA_Disabled>, flag_set<NqGA_Disabled>),
    NqAccess("Conflict", NqGA_Conflict, NqTID_BOOLEAN, flag_get<NqGA_Conflict>, flag_set<NqGA_Conflict>),
    NqFollowed("Parent", NqWGA_Parent, NqTID_OBJECT, parent_before),
    placed<NqWGA_Left>("Left", NqTID_INTEGER, true),
    placed<NqWGA_Top>("Top", NqTID_INTEGER, true),
    placed<NqWGA_Width>("Width", NqTID_INTEGER, true),
    placed<NqWGA_Height>("Height", NqTID_INTEGER, true),
    placed<NqWGA_MinWidth>("MinWidth", NqTID_INTEGER, false),
    placed<NqWGA_MinHeight>("MinHeight", NqTID_INTEGER, false),
    placed<NqWGA_AlignX>("AlignX", NqTID_INTEGER, false),
    placed<NqWGA_AlignY>("AlignY", NqTID_INTEGER, false),
    placed<NqWGA_Visible>("Visible", NqTID_BOOLEAN, true),
    NqTAGNAME{},
};
const NqATTRCLASS gad_class = {gad_attrs, nullptr, "QRX3IOgad", nullptr, nullptr, nullptr};

// The position in these lists is the value kept in the model: for the shape mode 0 is one shape
// and 1 is multiple shapes, for the unit 0 is mm and 1 is m. Reordering the labels would change
// the meaning of stored options. NULL ends each list.
const char *const mode_labels[] = {"Create one shape", "Create multiple shapes", NULL};
const char *const unit_labels[] = {"[mm] millimeters", "[m]  meters", NULL};

// The picture beside the options; a missing picture loses only the picture.
void add_picture(GadData *d, const char *name)
{
    // Starts empty so that a missing application or picture name leaves path[0] at zero, and the
    // loader is then not created.
    char path[1024] = {0};
    if (gad_app && name) NqAppConfigFileName(gad_app, path, (char *)"quarnex/icons", (char *)name);
    d->loader = path[0] && NqClassFind(NqCLID_IMAGELOADER)
                    ? (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END)
                    : nullptr;
    if (!d->loader) {
        report(__LINE__, "Attention! QUARNEX cannot find the bitmap picture for the dialog, check that you have the "
                         "Quarnex directory correctly installed!");
        return;
    }
    // The loader is started before the display is looked for. If there is no display class the
    // loader stays in the panel's data and gad_delete deletes it.
    NqSendMsgA3(d->loader, NqDTYPEM_BEGIN, NULL, NULL, NULL);
    if (!NqClassFind(NqCLID_IMAGEDISPLAYWINDOW)) return;
    d->picture = (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqIMGDISPWA_Image, d->loader, NqIMGDISPWA_HasFrame,
                                         NqIntToWord(0), NqWGA_Parent, d->parent, NqWA_CanvasFlags,
                                         NqIntToWord(NqWACF_MAIN | NqWACF_TRUECOLOR | NqWACF_BACKDROP), NqTAG_END);
    if (d->picture) insert(d->main, d->picture, 0, NqPAAF_W);
}

// Creates the widgets, packs them and connects them to the panel. Returning false makes gad_create
// delete the object, so the pointers set so far must stay in GadData, where gad_delete looks for
// them. A missing picture or title is tolerated; a missing packer, cycle or slider is not.
bool build(NqOBJ *obj, GadData *d, NqTAG *tags)
{
    // Goes to the Mode cycle only; without one the tag is replaced by NqTAG_IGNORE so that the
    // rest of the tag list still counts.
    const char *tip = (const char *)NqTagVal(tags, NqGA_ToolTip, NULL);
    if (!(d->main = packer()) || !(d->load = packer()) || !(d->savep = packer())) return false;
    add_picture(d, (const char *)NqTagVal(tags, QRX3IOGA_Picture, NULL));
    d->title = (NqOBJ *)NqObjectCreate(NqCLID_TEXT, NqWGA_Parent, d->parent, NqGA_Text, d->title_text, NqTAG_END);
    if (d->title) insert(d->main, d->title, NqPAPF_FILLX, 0);
    d->mode = (NqOBJ *)NqObjectCreate(NqCLID_CYCLE, NqWGA_Parent, d->parent, NqGA_Text, "Mode", NqMXILTGA_Labels,
                                      mode_labels, tip ? NqGA_ToolTip : NqTAG_IGNORE, tip, NqTAG_END);
    d->unit = (NqOBJ *)NqObjectCreate(
        NqCLID_CYCLE, NqWGA_Parent, d->parent, NqGA_Text, "NqD units", NqMXILTGA_Labels, unit_labels, NqGA_ToolTip,
        "If you are assuming 1 Iges unit=1m, set [m], otherwise if 1 Iges unit=1mm leave [mm]", NqTAG_END);
    d->quality = (NqOBJ *)NqObjectCreate(
        NqCLID_SLIDER, NqWGA_Parent, d->parent, NqGA_Text, "Quality", NqGSLA_Min, NqIntToWord(1), NqGSLA_Max,
        NqIntToWord(6), NqGA_ToolTip,
        "Quality control for converting geometric objects to form required by the export format", NqTAG_END);
    if (!d->mode || !d->unit || !d->quality) return false;
    // Mode and unit go straight into the main packer, while the slider goes into savep. arrange
    // therefore switches the slider along with its packer but does not touch the two cycles.
    insert(d->main, d->mode, NqPAPF_FILLX, 9);
    insert(d->main, d->unit, NqPAPF_FILLX, 9);
    insert(d->main, d->load, NqPAPF_EXPAND, 9);
    insert(d->savep, d->quality, NqPAPF_FILLX, 9);
    insert(d->main, d->savep, NqPAPF_EXPAND | NqPAPF_FILLX, 9);
    // From here a change in one of the three widgets arrives at gad_dispatch as the SETMODE,
    // SETUNIT or SETQUALITY method. gad_delete cuts the same three pairs.
    map_to(d->mode, obj, QRX3IOGM_SETMODE, true);
    map_to(d->unit, obj, QRX3IOGM_SETUNIT, true);
    map_to(d->quality, obj, QRX3IOGM_SETQUALITY, true);
    // The panel's own reference to the main packer; the UNREF in gad_delete is its counterpart,
    // and the two must stay paired.
    NqSendMsgA3(d->main, NqRM_REF, NULL, NULL, NULL);
    return true;
}

// Which packer shows: the save packer in save panels, the load packer in load panels.
void arrange(GadData *d)
{
    // The two values are opposites, so one of the packers is stealth and the other is not. For
    // save = 1, savep gets 0 and load gets 1.
    NqSetAttrs(d->savep, NqGMA_Stealth, NqIntToWord(d->save ? 0 : 1), NqTAG_END);
    NqSetAttrs(d->load, NqGMA_Stealth, NqIntToWord(d->save ? 1 : 0), NqTAG_END);
}

// Creates the superclass part first, then clears the data, builds the widgets, takes the creation
// attributes and finally follows the model. It does not fill the widgets from the model; the
// format panels send NqRM_UPDATE for that once their own widget exists.
void *gad_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqTAG *tags = (NqTAG *)p3;
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, p3);
    if (!o) return NULL;
    GadData *d = (GadData *)NqCL_IADDR(cl, o);
    // Has to come before anything that can fail: the deletion on failure runs gad_delete, which
    // tests these pointers.
    memset(d, 0, sizeof *d);
    d->parent = (NqOBJ *)NqTagVal(tags, NqWGA_Parent, NULL);
    d->save = NqWordToInt(NqTagVal(tags, QRX3IOGA_Save, NULL)) ? 1 : 0;
    const char *title = (const char *)NqTagVal(tags, NqGA_Text, (void *)"IGES file format");
    NqStrCpy(d->title_text, title, sizeof d->title_text);
    if (!build(o, d, tags)) {
        NqObjectDelete(o);
        return NULL;
    }
    // Runs after build because the setters act on widgets: earlier, packer_set would find no main
    // packer and flag_set no cycles or slider.
    NqAttrTakeCreation(cl, o, tags, &gad_class);
    // Follows the creation attributes, since Save is one of them and decides which packer shows.
    arrange(d);
    NqOBJ *model = nullptr;
    NqGetAttrs(o, NqWGA_Model, &model, NqTAG_END);
    follow(o, d, model);
    return o;
}

void gad_delete(NqOBJ *obj, GadData *d)
{
    // The model is left first, so it no longer has this panel as a dependent while the widgets are
    // being released.
    follow(obj, d, nullptr);
    map_to(d->mode, obj, QRX3IOGM_SETMODE, false);
    map_to(d->unit, obj, QRX3IOGM_SETUNIT, false);
    map_to(d->quality, obj, QRX3IOGM_SETQUALITY, false);
    if (d->main) NqSendMsgA3(d->main, NqRM_UNREF, NULL, NULL, NULL);
    // The loader was created by the panel and was not inserted in a packer, so it is deleted on
    // its own.
    if (d->loader) NqObjectDelete(d->loader);
    // Cleared because the superclass's deletion still follows; code such as the refresh case and
    // packer_get tests main before using it.
    d->main = d->load = d->savep = d->mode = d->unit = d->title = d->quality = d->picture = d->loader = nullptr;
}

// Asks the superclass attribute and not d->model, which is only the model last followed. The two
// can differ after the attribute is changed, until gad_update calls follow.
NqOBJ *model_of(NqOBJ *obj)
{
    NqOBJ *model = nullptr;
    NqGetAttrs(obj, NqWGA_Model, &model, NqTAG_END);
    return model;
}

// A shape mode or unit other than 0 and 1 is shown as 1, and said.
NqINT shown_choice(NqINT v, const char *said, int line)
{
    // Only the display is corrected; the model keeps its value. A stored unit of 5 is reported and
    // shown as entry 1, metres.
    if (v == 0 || v == 1) return v;
    report(line, said);
    return 1;
}

// Copies model values into the widgets. Tag 0 means all of them, while a particular tag refreshes
// only its own widget, so QRX3IOMA_Unit leaves the Mode cycle and the slider alone. Without a
// model nothing is changed and 1 is returned.
void *gad_update(NqOBJ *obj, GadData *d, NqINT tag)
{
    NqOBJ *model = model_of(obj);
    if (!model) return NqIntToWord(1);
    // Catches up with a model that was exchanged since the last update, before its values are
    // read.
    follow(obj, d, model);
    if (tag == 0 || tag == QRX3IOMA_ShapeMode) {
        const NqINT mode = shown_choice(QrxModelInt(model, QRX3IOMA_ShapeMode, 1),
                                        "Invalid shape mode, defaulting to 'multishape'", __LINE__);
        NqSetAttrs(d->mode, NqMXGA_Active, NqIntToWord(mode), NqTAG_END);
    }
    if (tag == 0 || tag == QRX3IOMA_Unit) {
        const NqINT unit =
            shown_choice(QrxModelInt(model, QRX3IOMA_Unit, 0), "Invalid unit, defaulting to 'm'", __LINE__);
        NqSetAttrs(d->unit, NqMXGA_Active, NqIntToWord(unit), NqTAG_END);
    }
    // The slider's visibility is set along with its level, so that it follows Save as well as the
    // packer around it.
    if (tag == 0 || tag == QRX3IOMA_Quality)
        NqSetAttrs(d->quality, NqGSLA_Level, NqIntToWord(QrxModelInt(model, QRX3IOMA_Quality, 1)), NqWGA_Visible,
                   NqIntToWord(d->save), NqTAG_END);
    return obj;
}

// A user's change of a widget goes to the model, which tells the panel back.
void *set_choice(NqOBJ *obj, int event, void *value, NqINT tag, const char *said, int line, int kind)
{
    // Returns NULL when there is no model to write to, and the panel itself otherwise, even if the
    // event carried no change.
    NqOBJ *model = model_of(obj);
    if (!model) return NULL;
    // Events that carry no change for this kind of widget stop here and leave the model unwritten.
    if (!NqWriteGuardCarriesChange(kind, event, value)) return obj;
    NqINT v = NqWordToInt(value);
    // Only choices are limited to 0 and 1: a choice of 3 is reported and stored as 1, while a
    // level of 3 is stored as 3. The slider passes null for said, which is fine because the kind
    // is tested before report is reached.
    if (kind == NqWGK_CHOICE && v != 0 && v != 1) {
        report(line, said);
        v = 1;
    }
    NqSetAttrs(model, tag, NqIntToWord(v), NqTAG_END);
    return obj;
}

void *gad_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A message to the class itself has no instance data, so d is null there; the cases that use d
    // are for instances.
    GadData *d = (NqOBJ *)cl == obj ? nullptr : (GadData *)NqCL_IADDR(cl, obj);
    switch (method) {
    case NqRM_CREATE: return gad_create(cl, obj, p1, p2, p3);
    // A copy is a newly created panel of the same class with widgets of its own, since widgets
    // cannot belong to two panels. Parent, model and Save are handed over; the format's dispatcher
    // adds picture and title again during that creation.
    case NqRM_COPY:
        return NqObjectCreate(NqCL_ID(obj), NqWGA_Parent, d->parent, NqWGA_Model, model_of(obj), QRX3IOGA_Save,
                              NqIntToWord(d->save), NqTAG_END);
    // The panel's own data is released before the superclass takes the object apart.
    case NqRM_DELETE: gad_delete(obj, d); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: return gad_update(obj, d, NqWordToInt(p3));
    case NqWGM_REFRESH: return d->main ? NqSendMsgA3(d->main, method, p1, p2, p3) : NULL;
    case NqWGM_REALIZE:
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        // The picture is realized explicitly after the superclass has handled the panel.
        if (d->picture) NqSendMsgA3(d->picture, NqWGM_REALIZE, NULL, NULL, NULL);
        return NqIntToWord(1);
    case QRX3IOGM_SETMODE:
        return set_choice(obj, NqWordToInt(p1), p3, QRX3IOMA_ShapeMode, "Invalid mode, defaulting to 'multishape'",
                          __LINE__, NqWGK_CHOICE);
    case QRX3IOGM_SETUNIT:
        return set_choice(obj, NqWordToInt(p1), p3, QRX3IOMA_Unit, "Invalid unit, using the default 'm'", __LINE__,
                          NqWGK_CHOICE);
    case QRX3IOGM_SETQUALITY:
        return set_choice(obj, NqWordToInt(p1), p3, QRX3IOMA_Quality, nullptr, __LINE__, NqWGK_LEVEL);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&gad_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &gad_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- the formats' panels ----

struct Panel {
    const char *picture, *title;
    bool save;
};
const Panel step_load = {"ico-step.bmp", "STEP file format", false},
            step_save = {"ico-step.bmp", "STEP file format", true};
const Panel iges_load = {"ico-iges.bmp", "IGES file format", false},
            iges_save = {"ico-iges.bmp", "IGES file format", true};
const Panel stl_load = {"ico-stl.bmp", "STL file format", false}, stl_save = {"ico-stl.bmp", "STL file format", true};

// IGES's Sewing check box (in the load packer), STL's Tolerance field (in the save packer).
bool add_sewing(NqOBJ *obj, GadData *d)
{
    // Called for both IGES panels. The box goes into the load packer, so in the save panel it
    // exists inside the packer that arrange makes stealth.
    d->extra = (NqOBJ *)NqObjectCreate(NqCLID_CHECKBOX, NqWGA_Parent, d->parent, NqGA_Text, "Sewing", NqGA_ToolTip,
                                       "Apply sewing and healing to neighbouring surfaces, to create a solid (a shell) "
                                       "from separate faces.",
                                       NqTAG_END);
    if (!d->extra) return false;
    insert(d->load, d->extra, NqPAPF_FILLX, 9);
    map_to(d->extra, obj, QRX3IGESGM_SETSEWING, true);
    return true;
}
bool add_tolerance(NqOBJ *obj, GadData *d)
{
    // Called for the save panel only, so extra stays null in the STL load panel and the code using
    // it has to test for that.
    d->extra =
        (NqOBJ *)NqObjectCreate(NqCLID_FLOATGADGET, NqWGA_Parent, d->parent, NqGA_Text, "Tolerance", NqGA_ToolTip,
                                "Tolerance for controlling the density of the generated Stl mesh", NqTAG_END);
    if (!d->extra) return false;
    insert(d->savep, d->extra, NqPAPF_FILLX, 9);
    map_to(d->extra, obj, QRX3STLGM_SETTOLERANCE, true);
    return true;
}

// The dispatcher of the format panels, layered over gad_dispatch. P gives the creation values, Reg
// is the record to free with the class, and Extra selects the additional widget: 0 none, 1 Sewing,
// 2 Tolerance. Each combination is compiled as a function of its own.
template <const Panel *P, NqCLASSREG *Reg, int Extra>
void *panel_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: {
        // The panel's values stand before the caller's list, which is chained on at the end
        // through NqTAG_MORE.
        NqTAG tags[] = {{QRX3IOGA_Picture, (void *)P->picture},
                        {NqGA_Text, (void *)P->title},
                        {QRX3IOGA_Save, NqIntToWord(P->save ? 1 : 0)},
                        {NqTAG_MORE, p3}};
        NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, method, p1, p2, tags);
        if (!o) return NULL;
        GadData *d = gad_of(o);
        // Set again from the panel's constant, because the caller's chained tags can hold
        // QRX3IOGA_Save too, as they do when a panel is copied.
        d->save = P->save ? 1 : 0;
        // The additional widget can only be added now, as it is inserted in a packer that the
        // base's creation has just built. If it cannot be made, the whole panel is given up.
        if ((Extra == 1 && !add_sewing(o, d)) || (Extra == 2 && P->save && !add_tolerance(o, d))) {
            NqObjectDelete(o);
            return NULL;
        }
        // A null tag counts as 0 in gad_update, so this first update fills all the widgets, the
        // format's own included.
        NqSendMsgA3(o, NqRM_UPDATE, NULL, NULL, NULL);
        return o;
    }
    case NqRM_DELETE:
        // Disconnects the additional widget while it still exists; the superclass call below
        // releases the main packer. The method must match the one used in add_sewing or
        // add_tolerance.
        if (GadData *d = gad_of(obj); d->extra) {
            map_to(d->extra, obj, Extra == 1 ? QRX3IGESGM_SETSEWING : QRX3STLGM_SETTOLERANCE, false);
            d->extra = nullptr;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_UPDATE: {
        // The base refreshes its widgets and follows the model first. The format's own widget is
        // then refreshed whatever tag came in, because Sewing also depends on the shape mode.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqOBJ *model = model_of(obj);
        if (!model) return NqIntToWord(1);
        GadData *d = gad_of(obj);
        if (Extra == 1 && d->extra) {
            // Sewing is available only for one shape in a panel that is not disabled. Shape mode 0
            // with disabled 0 gives Disabled 0; shape mode 1, or disabled 1, gives Disabled 1. The
            // check mark is taken from the model in both cases.
            const bool single = QrxModelInt(model, QRX3IOMA_ShapeMode, 1) == 0;
            NqSetAttrs(d->extra, NqGA_Disabled, NqIntToWord(single && !d->disabled ? 0 : 1), NqGCBA_Checked,
                       NqIntToWord(QrxModelInt(model, QRX3IGESMA_Sewing, 0)), NqTAG_END);
        }
        if (Extra == 2 && d->extra) {
            // The value shown if the model does not supply a tolerance.
            NqFLOAT tolerance = 0.01;
            NqGetAttrs(model, QRX3STLMA_Tolerance, &tolerance, NqTAG_END);
            NqSetAttrs(d->extra, NqFLGA_Float, &tolerance, NqTAG_END);
        }
        return obj;
    }
    case QRX3IGESGM_SETSEWING:
        // In the other formats' panels the method is not handled here and goes on to the
        // superclass, like an unknown one.
        if (Extra != 1) break;
        if (!model_of(obj)) return NULL;
        if (NqWriteGuardCarriesChange(NqWGK_CHOICE, NqWordToInt(p1), p3))
            NqSetAttrs(model_of(obj), QRX3IGESMA_Sewing, NqIntToWord(NqWordToInt(p3) ? 1 : 0), NqTAG_END);
        // Sent even when no change was written, so the box goes back to what the model holds.
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return obj;
    case QRX3STLGM_SETTOLERANCE: {
        if (Extra != 2) break;
        NqOBJ *model = model_of(obj);
        GadData *d = gad_of(obj);
        if (!model) return NULL;
        // Here p3 only helps to decide whether there was a change. The number itself is read from
        // the field, as a float and not through NqWordToInt, which would lose the fraction.
        if (NqWriteGuardCarriesChange(NqWGK_FLOAT, NqWordToInt(p1), p3) && d->extra) {
            NqFLOAT v = 0;
            NqGetAttrs(d->extra, NqFLGA_Float, &v, NqTAG_END);
            NqSetAttrs(model, QRX3STLMA_Tolerance, &v, NqTAG_END);
        }
        NqSendMsgA3(obj, NqRM_UPDATE, NULL, NULL, NULL);
        return obj;
    }
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(Reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    // The format panels have no attributes of their own. The table is empty, and attributes such
    // as Disabled or Width are answered by the base's table through the superclass call.
    static const NqTAGNAME none[] = {NqTAGNAME{}};
    static const NqATTRCLASS table = {none, nullptr, nullptr, nullptr, nullptr, nullptr};
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &table, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// Registers one format panel and does nothing if that is already done. The base class is
// registered first, since NqClassFind must find it as the superclass. The instance size of 0 is
// what makes gad_of necessary.
int register_panel(NqAPP *app, NqCLID super, NqCLID clid, NqDISPATCHER d, const char *name, NqCLASSREG *reg)
{
    if (reg->cl) return 1;
    if (!RegisterQrx3IOGadgetClass(app) || !NqClassFind(super)) return 0;
    const NqCLASSDEF def = {super, clid, d, 0, name, "quarnex", NULL, 0, NULL, "Nordquil"};
    return NqClassRegister(app, &def, reg);
}

} // namespace

int RegisterQrx3IOGadgetClass(NqAPP *app)
{
    // Safe to call repeatedly, which register_panel does for every format panel. The gadget and
    // packer classes must be there first, because the panel derives from the one and builds with
    // the other.
    if (gad_reg.cl) return 1;
    if (!NqRegisterGadgetClass(app) || !NqRegisterPackerClass(app)) return 0;
    gad_app = app;
    static const NqCLASSDEF def = {NqCLID_GADGET, QRX3CLID_IOGAD, gad_dispatch, (int)sizeof(GadData),
                                   "QRX3IOgad",   "quarnex",      NULL,         0,
                                   NULL,          "Nordquil"};
    return NqClassRegister(app, &def, &gad_reg);
}

int RegisterQrx3StepIOGadgetClass(NqAPP *app)
{
    // The record appears twice, as template argument for freeing the class and as parameter for
    // registering it; both must name the same one.
    return register_panel(app, QRX3CLID_IOGAD, QRX3CLID_STEPIOGAD, panel_dispatch<&step_load, &step_reg, 0>,
                          "QRX3stepIOgad", &step_reg);
}
int RegisterQrx3StepIOGadgetSaveClass(NqAPP *app)
{
    return register_panel(app, QRX3CLID_IOGAD, QRX3CLID_STEPIOGADS, panel_dispatch<&step_save, &steps_reg, 0>,
                          "QRX3stepIOgadS", &steps_reg);
}
int RegisterQrx3IgesIOGadgetClass(NqAPP *app)
{
    return register_panel(app, QRX3CLID_IOGAD, QRX3CLID_IGESIOGAD, panel_dispatch<&iges_load, &iges_reg, 1>,
                          "QRX3igesIOgad", &iges_reg);
}
int RegisterQrx3IgesIOGadgetSaveClass(NqAPP *app)
{
    return register_panel(app, QRX3CLID_IOGAD, QRX3CLID_IGESIOGADS, panel_dispatch<&iges_save, &igess_reg, 1>,
                          "QRX3igesIOgadS", &igess_reg);
}
int RegisterQrx3StlIOGadgetClass(NqAPP *app)
{
    // Extra is 2 here as well, but add_tolerance is skipped because stl_load has save false.
    return register_panel(app, QRX3CLID_IOGAD, QRX3CLID_STLIOGAD, panel_dispatch<&stl_load, &stl_reg, 2>,
                          "QRX3stlIOgad", &stl_reg);
}
int RegisterQrx3StlIOGadgetSaveClass(NqAPP *app)
{
    return register_panel(app, QRX3CLID_IOGAD, QRX3CLID_STLIOGADS, panel_dispatch<&stl_save, &stls_reg, 2>,
                          "QRX3stlIOgadS", &stls_reg);
}

// The formats with the filer and the requesters, STEP, IGES, STL in this order.
int QrxRegisterFormats(NqAPP *app)
{
    // The functions and class ids of one format, kept in one row so that a further format needs
    // only another entry in the table.
    struct Format {
        int (*io)(NqAPP *);
        int (*model)(NqAPP *);
        int (*load_gadget)(NqAPP *);
        int (*save_gadget)(NqAPP *);
        NqCLID io_class, model_class, load_class, save_class;
    };
    static const Format formats[] = {
        {RegisterQrxStepIOClass, RegisterQrxStepIOModelClass, RegisterQrx3StepIOGadgetClass,
         RegisterQrx3StepIOGadgetSaveClass, QRX3CLID_STEPIO, QRX3CLID_STEPIOMODEL, QRX3CLID_STEPIOGAD,
         QRX3CLID_STEPIOGADS},
        {RegisterQrxIgesIOClass, RegisterQrxIgesIOModelClass, RegisterQrx3IgesIOGadgetClass,
         RegisterQrx3IgesIOGadgetSaveClass, QRX3CLID_IGESIO, QRX3CLID_IGESIOMODEL, QRX3CLID_IGESIOGAD,
         QRX3CLID_IGESIOGADS},
        {RegisterQrxStlIOClass, RegisterQrxStlIOModelClass, RegisterQrx3StlIOGadgetClass,
         RegisterQrx3StlIOGadgetSaveClass, QRX3CLID_STLIO, QRX3CLID_STLIOMODEL, QRX3CLID_STLIOGAD, QRX3CLID_STLIOGADS},
    };
    // Stops at the first failure and leaves the formats before it registered. The result is 0 if a
    // format's reader and writer class fails, 2 if its model or one of its panels fails, and 1 if
    // the loop completes, so callers cannot take every nonzero result as success.
    for (const Format &f : formats) {
        if (NqClassFind(NqCLID_FILER) && !f.io(app)) return 0;
        if (NqClassFind(NqCLID_FILESAVE)) {
            if (!f.model(app) || !f.load_gadget(app) || !f.save_gadget(app)) return 2;
            // The save requester is given the format's class together with its options model and
            // save panel; this comes after their registration above, so the ids already have
            // classes behind them.
            NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord((NqINT)f.io_class),
                             NqIntToWord((NqINT)f.model_class), NqIntToWord((NqINT)f.save_class));
        }
        if (NqClassFind(NqCLID_FILELOAD))
            NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord((NqINT)f.io_class),
                             NqIntToWord((NqINT)f.model_class), NqIntToWord((NqINT)f.load_class));
    }
    return 1;
}
