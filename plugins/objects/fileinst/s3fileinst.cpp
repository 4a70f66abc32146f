// The file-instance tool bar (2610, "s3fileinst", on the base tool bar 609), a field bar of the bar
// scheme (primgad/s3bar.h) with widgets of its own: the edit mode, the file name and the check
// boxes Load Geometry and Render As Instance of the selected file instances. Each edit is written into every selected object through the host's gadget-event
// write (one undo step); the bar shows the selection's common values, marking disagreement.
#include <stddef.h>
#include <string.h>

#include "nqcode/nqmacro.h"
#include "nqgad/nqbrowsegad.h"
#include "nqgad/nqeditmode.h"
#include "nqgad/nqvalgad.h"
#include "nqlayer/nqobjlayer.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqgeoprims.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"
#include "oops/nqwriteguard.h"
#include "plugins/objects/fileinst/nqfileinst.h"
#include "primgad/p3page.h"
#include "primgad/s3bar.h"
#include "selgad/s3primgd.h"

#include <initializer_list>
#include <vector>

#ifndef NqPRIMA_PointSelection
#define NqPRIMA_PointSelection 141005
#endif
#ifndef NqPRIMA_FaceSelection
#define NqPRIMA_FaceSelection 140798
#endif

namespace {

enum { T_FILE, T_FILETIP, T_BROWSE, T_LOADGEOM, T_LOADGEOMTIP, T_RENDERINST, T_RENDERINSTTIP, T_COUNT };

NqLOCALE texts[T_COUNT] = {
    {(char *)"File", (char *)"File", 0},
    {(char *)"FileTip", (char *)"File name", 0},
    {(char *)"Browse", (char *)"Browse...", 0},
    {(char *)"LoadGeometry", (char *)"Load Geometry", 0},
    {(char *)"LoadGeometrytip", (char *)"Shows file instance in realtime rendering", 0},
    {(char *)"RenderInstance", (char *)"Render As Instance", 0},
    {(char *)"RenderInstancetip", (char *)"Uses render time instancing to save memory whenever possible", 0},
};

const char HELP_URL[] = "models/geometrics/primitives/FileInstanceObject";

NqCLASSREG bar_reg;

// Where the file requester of the bar's browse field starts: the class's own, shared by every bar.
char directory[256] = "";
char pattern[256] = "*";

// The bar's record after the base tool bar's.
struct BarData {
    NqOBJ *window;
    NqOBJ *packer; // the base's packer, one reference held while the bar lives
    NqOBJ *gad_emode, *gad_loadgeom, *gname, *gad_renderinst;
    NqOBJ *prims, *layer;
    NqINT undo_active; // the write guard's bracket state
    // What the name field showed at the last refresh where the selection's names differ (the
    // first one's, a copy), else NULL.
    char *name_shown;
};

char *text(int n) { return NqClassRegText(&bar_reg, n); }

// The changes that refresh the bar: all, its attributes, the point and face selection, the edit mode.
const NqINT watched[] = {0,
                         NqFINSTA_FullGeometry,
                         NqFINSTA_RenderInstance,
                         NqFINSTA_FileName,
                         NqPRIMA_PointSelection,
                         NqPRIMA_FaceSelection,
                         NqPRIMM_SETEDIT};

NqOBJ *make_edit_mode(const s3bar::FieldBar &bar, const s3bar::BarField &, NqOBJ *window)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_EDITMODEGADGET, NqWGA_Parent, window, NqWGA_HelpURL, bar.help, NqTAG_END);
}

NqOBJ *make_name(const s3bar::FieldBar &bar, const s3bar::BarField &f, NqOBJ *window)
{
    return (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, window, NqGA_Text, text(f.text), NqGA_ToolTip,
                                   text(f.tip), NqBRGA_BrowsePrompt, text(T_BROWSE), NqFLA_Directory, directory,
                                   NqFLA_Pattern, pattern, NqFLA_Action, NqIntToWord(NqFLACTION_OPEN), NqWGA_HelpURL,
                                   bar.help, NqTAG_END);
}

// A field of the bar: the edit-mode button and the name field are made by the bar itself.
s3bar::BarField field(size_t offset, p3page::Kind kind, int label, int tip, int method, NqINT attribute,
                      NqOBJ *(*make)(const s3bar::FieldBar &, const s3bar::BarField &, NqOBJ *) = nullptr)
{
    s3bar::BarField f = s3bar::bar_field(offset, kind, label, tip, method, attribute);
    f.pack_flags = make == make_edit_mode ? -1 : NqPAPF_FILLX;
    f.make = make;
    return f;
}

const s3bar::BarField fields[] = {
    field(offsetof(BarData, gad_emode), p3page::Kind::INT, T_FILE, -1, NqFINSTGM_EDITMODE, 0, make_edit_mode),
    field(offsetof(BarData, gname), p3page::Kind::TEXT, T_FILE, T_FILETIP, NqFINSTGM_FILENAME, NqFINSTA_FileName,
          make_name),
    field(offsetof(BarData, gad_loadgeom), p3page::Kind::CHECK, T_LOADGEOM, T_LOADGEOMTIP, NqFINSTGM_FULLGEOMETRY,
          NqFINSTA_FullGeometry),
    field(offsetof(BarData, gad_renderinst), p3page::Kind::CHECK, T_RENDERINST, T_RENDERINSTTIP,
          NqFINSTGM_RENDERINSTANCE, NqFINSTA_RenderInstance),
};

// The name field, marked for differing names, shows the first one's; a release of it that
// carries that text unchanged confirms nothing (else every object would get the first's name).
void remember_name(BarData *d)
{
    NqStrFree(d->name_shown);
    d->name_shown = NULL;
    NqINT conflict = 0;
    const char *shown = NULL;
    if (d->gname) NqGetAttrs(d->gname, NqGA_Conflict, &conflict, NqFLA_File, &shown, NqTAG_END);
    if (conflict && shown) d->name_shown = NqStrDup(shown);
}

bool unchanged_name(const BarData *d, const void *value)
{
    return !value || (d->name_shown && !strcmp(d->name_shown, (const char *)value));
}

void forget_name(void *rec)
{
    BarData *d = (BarData *)rec;
    NqStrFree(d->name_shown);
    d->name_shown = NULL;
}

void show(void *rec, NqOBJ *list)
{
    BarData *d = (BarData *)rec;
    NqOWuSetEditModeGad(list, d->gad_emode);
    NqOWuSetStringGad(list, d->gname, NqFINSTA_FileName, NqFLA_File);
    remember_name(d);
    NqOWuSetIntGad(list, d->gad_loadgeom, NqFINSTA_FullGeometry, NqGCBA_Checked);
    NqOWuSetIntGad(list, d->gad_renderinst, NqFINSTA_RenderInstance, NqGCBA_Checked);
}

// A widget's change written into every selected object. The check boxes and the name field
// report their press and a loss of focus with what they show (the first object's value where
// the selection disagrees): written, it would give every object the first one's. Only the
// release is a change: a click of a check box, a confirmed name (none: nothing confirmed). The
// edit-mode button answers the resolution it set.
void *write(const s3bar::FieldBar &, NqOBJ *obj, void *rec, const s3bar::BarField &f, void *event, void *value)
{
    BarData *d = (BarData *)rec;
    const int code = (int)NqWordToInt(event);
    if (f.method == NqFINSTGM_EDITMODE) {
        if (!d->prims || code != NqOGM_GADGETUP) return NULL;
        return NqIntToWord(NqOWuSetEditResolution(d->prims, (int)NqWordToInt(value)));
    }
    const int kind = f.method == NqFINSTGM_FILENAME ? NqMCTP_STRING : NqMCTP_INT;
    if (!d->prims || code != NqOGM_GADGETUP || (kind == NqMCTP_STRING && unchanged_name(d, value))) return obj;
    NqSetModelAttributeFromGadgetEvent(NULL, d->prims, NULL, f.attribute, value, kind, code, 1, &d->undo_active);
    return obj;
}

s3bar::BarField field_of(const s3bar::FieldBar &, int i) { return fields[i]; }

s3bar::FieldBar scheme()
{
    s3bar::FieldBar bar = {&bar_reg,
                           HELP_URL,
                           (int)(sizeof fields / sizeof fields[0]),
                           field_of,
                           fields,
                           s3bar::record_layout<BarData>(),
                           watched,
                           (int)(sizeof watched / sizeof watched[0]),
                           (ptrdiff_t)offsetof(BarData, undo_active),
                           nullptr,
                           -1,
                           show,
                           false};
    bar.write = write;
    bar.release = forget_name;
    bar.own_edit_mode = true;
    bar.model = NqCLID_FILEINSTANCE;
    return bar;
}

void *bar_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    static const s3bar::FieldBar bar = scheme();
    return s3bar::field_bar_dispatch(bar, cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterFileInstanceToolGadgetClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_PRIMTOOLGADGET,
                                   NqCLID_FILEINSTANCETOOLGADGET,
                                   bar_dispatch,
                                   (int)sizeof(BarData),
                                   "s3fileinst",
                                   "nqfileinst",
                                   texts,
                                   T_COUNT,
                                   NULL,
                                   NULL};
    return s3bar::register_field_bar(app, def, &bar_reg, scheme());
}
