// The file instance (1999, "nqfileinst"): a level whose box shows the contents of another scene
// file, or of the member of a numbered sequence of files that the frame chooses.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "oops/nqoops.h" // before the routing numbers, which define what it leaves out

#include "core/nqcoordsys.h"
#include "core/nqmatrix.h"
#include "core/nqvector.h"
#include "nqlayer/nqprimlayer.h"
#include "nqlayer/nqlistlayer.h"
#include "nqobj/nqcube.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqprimroute.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nqrender.h"
#include "nqfinstprivate.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqpersist.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/invkin/nqpointpair.h"

#ifndef NqPRIMM_AUTOCHILDEDITING
// Keeps a box and a file name, and shows the file's contents warped into that box. Setting an
// attribute marks what has changed; the current file name is then worked out anew, the box fitted
// if need be, and the contents rebuilt. With F_FULLGEOMETRY the geometry is kept as hidden
// children, and rendering gets its layers from NqGetLayers. Messages about shape, points and
// handles go to the box, many others to the level superclass. A message can delete the object or
// change its data, so the data pointer is often fetched again after one.
#define NqPRIMM_AUTOCHILDEDITING 140013
#endif
#ifndef NqPRIMM_ENUMFACESRECURSIVE
#define NqPRIMM_ENUMFACESRECURSIVE 140129
#endif
#ifndef NqPRIMM_ENUMSELECTHANDLES
#define NqPRIMM_ENUMSELECTHANDLES 140156
#endif
#ifndef NqPRIMM_UPDATEWIRERECURSIVE
#define NqPRIMM_UPDATEWIRERECURSIVE 140093
#endif
#ifndef NqPRIMA_WireQuality2
#define NqPRIMA_WireQuality2 141243
#endif
#ifndef NqPRIMF_OPEN
#define NqPRIMF_OPEN 4
#endif
#define NqCLID_FRCOMPOUND 2638u
#define NqFRCOMPA_Identifier 2638500
#define NqFRCOMPA_Matrix 2638501
#define NqMATBM_RENDER 792000
#define NqMATBA_Engine 792500
#define NqPEFMM_RENDER 1211000
#define NqPEFMA_Engine 1211500

using namespace nqfinst;

namespace {

NqLOCALE finst_texts[] = {{(char *)"DefaultName", (char *)"file instance", 0},
                          {(char *)"ClassName", (char *)"File Instance", 0}};
enum { T_DEFAULTNAME, T_CLASSNAME };

NqCLASSREG finst_reg;
std::atomic<int> instances{0};
NqOBJ *class_icon = NULL;
nqpair::WireFor wire_for;
NqFINSTLOADER loader_function = NULL;

// Raise this with a change to what finst_write puts out, and give read_fields a branch for the
// older layout: up to version 1 a record held the box but no level part, version 2 stopped after
// the file name, and version 3 lacked the source system.
const int RECORD_VERSION = 4;
// The ten lowest bits. read_fields drops the rest of a stored flag word, so a new saved flag has
// to lie inside this mask: 0x1405 reads as 0x005.
const NqUINT KNOWN_FLAGS = 0x3FF;

const char *const icon_xpm[] = {
    "16 16 7 1",        "  c black",        ". c none",         "X c #808000",      "o c #808080",
    "O c yellow",       "+ c white",        "@ c red",          "................", ".    ..........",
    ". ++ + .........", ". ++++  ........", ". +++++ ........", ". +@@++ ........", ". +@@++    .....",
    ". +++++ OO  ....", ". +XXX+ OOO  ...", ". +XXX+ OOOO  ..", ". +++++ oooooo .", ".      oooooo .",
    "........oooooo .", "........       .", "................", "................",
};
const void *const icon_data[] = {"nqfileinst2/clfileinst", icon_xpm};

// Looks the data up without a test, so obj has to be a file instance; data_of is the form that
// tests first and may return NULL.
Data *idata(NqCLASS *cl, NqOBJ *obj) { return (Data *)NqCL_IADDR(cl, obj); }

// Tags set on the box when there is one and passed to the superclass as well.
bool box_and_super(NqINT tag)
{
    switch (tag) {
    case NqPRIMA_TextureMatrixTranslate:
    case NqPRIMA_TextureMatrixRotate:
    case NqPRIMA_TextureMatrixScale:
    case NqPRIMA_TextureMatrixSkew: return true;
    default: return false;
    }
}

// Takes away the first child until none is left or a removal fails. The next child then becomes
// the first, so the ordinal stays 0; the bound of 1024 ends the loop if the list does not shrink.
void remove_loaded_geometry(NqOBJ *obj)
{
    for (int guard = 0; guard < 1024; guard++) {
        NqOBJ *child = (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL);
        if (!child || !NqSendMsgA3(obj, NqLEVM_REMOVE, NULL, NULL, child)) break;
    }
    if (Data *d = data_of(obj)) d->loaded = 0;
}

void refresh_geom_flags(NqOBJ *obj)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA(obj, NqPRIMM_SIZECHANGED, NULL);
    NqSendMsgA(obj, NqPRIMM_COGCHANGED, NULL);
}

void get_corners(NqOBJ *box, NqVECTOR c[4])
{
    NqGetAttrs(box, NqCUBEA_P0, &c[0], NqCUBEA_P1, &c[1], NqCUBEA_P2, &c[2], NqCUBEA_P3, &c[3], NqTAG_END);
}

// Checks all twelve numbers (four corners of three coordinates) before it touches the box, so a
// refused set leaves the old shape whole. The check reads the corners as one run of numbers.
bool set_corners(NqOBJ *box, const NqVECTOR c[4])
{
    if (!NqValuesOk(&c[0].r, 12)) return false;
    NqSetAttrs(box, NqCUBEA_P0, &c[0], NqCUBEA_P1, &c[1], NqCUBEA_P2, &c[2], NqCUBEA_P3, &c[3], NqTAG_END);
    return true;
}

// Contents arrive either as a primitive layer, whose root is wanted, or as a primitive, which is
// its own root; anything else gives NULL. No reference is added, so a caller that releases prims
// must first reference a root it wants to keep.
NqOBJ *root_of_contents(NqOBJ *prims)
{
    if (!prims) return NULL;
    if (NqObjectIsOfKind(prims, NqCLID_PRIMLAYER)) {
        NqOBJ *root = NULL;
        NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
        return root;
    }
    return NqObjectIsOfKind(prims, NqCLID_PRIMITIVE) ? prims : NULL;
}

// The root's box in its own space, false when it has none (an empty level, a failure).
bool root_box(NqOBJ *root, NqBOUNDINGBOX *b)
{
    *b = {HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    // The limits start inside out, minimum at infinity and maximum at minus infinity. A root that
    // adds nothing leaves them so and fails the test below, while flat contents with minz equal to
    // maxz pass.
    if (!NqSendMsgA3(root, NqPRIMM_BOUNDINGBOX, NULL, NULL, b)) return false;
    return b->minx <= b->maxx && b->miny <= b->maxy && b->minz <= b->maxz && NqValuesOk(&b->minx, 6);
}

// A source system whose axes are zero (flat or empty contents) gets unit axes where they are
// missing, so that the placement stays finite: the flat contents lie in the box's face.
void make_axes_usable(NqCOORDSYS *cs)
{
    NqVECTOR *axes[3] = {&cs->hor, &cs->vert, &cs->norm};
    const NqVECTOR units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // An axis no longer than 1e-12 is replaced by the unit normal of the other two: hor (2,0,0),
    // vert (0,3,0) and no norm give a cross product of (0,0,6) and so norm (0,0,1). With only hor
    // present, vert finds no normal and falls back to (0,1,0), and norm, worked out after it,
    // becomes (0,0,1).
    for (int i = 0; i < 3; i++) {
        const NqVECTOR &a = *axes[(i + 1) % 3], &b = *axes[(i + 2) % 3];
        NqVECTOR &v = *axes[i];
        if (PMul(&v, &v) > 1e-24) continue;
        NqVECTOR n;
        VCross(&n, &a, &b);
        const double len = sqrt(PMul(&n, &n));
        if (len > 1e-12)
            VMul(&v, &n, 1.0 / len);
        else
            v = units[i];
    }
    // The product of this normal with norm is the volume the axes span. Three long axes can still
    // lie in one plane, such as (1,0,0), (0,1,0) and (1,1,0), whose volume is 0; no warp can be
    // computed from those.
    NqVECTOR n;
    VCross(&n, &cs->hor, &cs->vert);
    if (fabs(PMul(&n, &cs->norm)) < 1e-24) { // still no volume: the plain axes
        cs->hor = units[0], cs->vert = units[1], cs->norm = units[2];
    }
}

// The axes keep the full edge lengths instead of being normalised, so a warp onto this system
// scales the contents to the box as well as placing them.
void box_system(NqOBJ *box, NqCOORDSYS *cs)
{
    NqVECTOR c[4];
    get_corners(box, c);
    cs->origin = c[0];
    VSub(&cs->hor, &c[0], &c[1]);
    VSub(&cs->vert, &c[0], &c[2]);
    VSub(&cs->norm, &c[0], &c[3]);
}

// Works on a copy of `from`, because make_axes_usable changes what it is given and callers pass
// stored systems. Only that side is repaired; if the target makes the matrix non-finite, M becomes
// the identity and the contents stay where they were.
void space_warp(NqMATRIX M, const NqCOORDSYS *from, const NqCOORDSYS *to)
{
    NqCOORDSYS a = *from;
    make_axes_usable(&a);
    NqMxSpaceWarp(M, &a.origin, &a.hor, &a.vert, &a.norm, &to->origin, &to->hor, &to->vert, &to->norm);
    if (!NqValuesOk(&M[0][0], 16)) NqMxIdentity(M);
}

int set_nosave_hook(NqOBJ *o, void *data)
{
    const std::pair<NqOBJ *, int> *r = (const std::pair<NqOBJ *, int> *)data;
    if (o != r->first) NqSetAttrs(o, NqPRIMA_NotSaved, NqIntToWord(r->second), NqTAG_END);
    return 1;
}

int unselect_hook(NqOBJ *o, void *)
{
    NqSendMsgA3(o, NqPRIMM_CLEARFLAG, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED));
    return 1;
}

int enable_hook(NqOBJ *o, void *)
{
    NqSetAttrs(o, NqTTA_Enabled, NqIntToWord(1), NqTAG_END);
    return 1;
}

void enum_tree(NqOBJ *root, NqPRIMENUMHOOK hook, void *data)
{
    NqSendMsg(root, NqPRIMM_ENUM, NqRA_Hook, (void *)hook, NqRA_HookData, data, NqTAG_END);
}

// Whether the kept geometry of `obj` may be loaded: no file instance above it shows the same
// file, and it is not nested deeper than the bound (a file that holds itself ends there).
bool may_keep(NqOBJ *obj)
{
    Data *d = data_of(obj);
    int depth = 0;
    NqOBJ *p = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &p, NqTAG_END);
    // Walks up through the parents, counting just the file instances. A file that contains an
    // instance of itself is stopped at the inner one, whose ancestor shows the same name. Were the
    // nesting bound 3, an instance with two others above it would load and one with three would
    // not. The bound of 10000 ends a parent chain that runs in a circle.
    for (int guard = 0; p && guard < 10000; guard++) {
        if (Data *pd = data_of(p)) {
            if (++depth >= NqFINST_MAX_NESTING || strcmp(pd->currentname, d->currentname) == 0) return false;
        }
        NqOBJ *up = NULL;
        NqGetAttrs(p, NqPRIMA_Parent, &up, NqTAG_END);
        p = up;
    }
    return true;
}

// ---- fitting ----

void *init_box(NqOBJ *obj)
{
    Data *d = data_of(obj);
    NqOBJ *prims = NULL;
    // Loads the contents only to measure them. list and prims each hold a reference to release;
    // the list goes at once, prims after the box is fitted.
    NqOBJ *list = loader()(obj, 1, d->currentname, (d->flags & F_FULLGEOMETRY) != 0, &prims, NULL, NULL, 0);
    if (list) NqSendMsgA(list, NqRM_UNREF, NULL);
    if (!prims) return (void *)1;
    NqOBJ *root = root_of_contents(prims);
    void *result = NULL;
    NqBOUNDINGBOX b;
    if (root && (d = data_of(obj)) && d->box && root_box(root, &b)) {
        NqCOORDSYS os = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        NqGetAttrs(root, NqPRIMA_ObjectSpace, &os, NqTAG_END);
        NqVECTOR c[4];
        // P0 is the object-space origin moved to the minimum on each axis, and the other corners
        // add one full extent each. With unit axes, origin (10,0,0) and limits -1 to 3, 0 to 2 and
        // 0 to 1, the corners are (9,0,0), (13,0,0), (9,2,0) and (9,0,1).
        c[0] = os.origin;
        NqVECTOR t;
        VMul(&t, &os.hor, b.minx), VFAdd(&c[0], &t);
        VMul(&t, &os.vert, b.miny), VFAdd(&c[0], &t);
        VMul(&t, &os.norm, b.minz), VFAdd(&c[0], &t);
        VMul(&t, &os.hor, b.maxx - b.minx), VAdd(&c[1], &c[0], &t);
        VMul(&t, &os.vert, b.maxy - b.miny), VAdd(&c[2], &c[0], &t);
        VMul(&t, &os.norm, b.maxz - b.minz), VAdd(&c[3], &c[0], &t);
        set_corners(d->box, c);
        result = (void *)1;
    } else if (root) {
        result = (void *)1; // no box to fit to: the box stays as it was
    }
    NqSendMsgA(prims, NqRM_UNREF, NULL);
    return result;
}

// Fits the box to a new file while keeping its place and width. The old corners are read first, as
// NqFINSTM_INITBOX overwrites them with the new file's own box; height and depth then follow from
// the new proportions along the old directions. An old width of 4 and a new box of 2 by 3 by 1
// give a height of 3*4/2 = 6 and a depth of 4*1/2 = 2.
void swap_target(NqOBJ *obj)
{
    Data *d = data_of(obj);
    if (!d || !d->box) return;
    NqVECTOR p[4], q[4];
    get_corners(d->box, p);
    const double w = VDist(&p[0], &p[1]);
    NqVECTOR u, t;
    VSub(&u, &p[0], &p[2]);
    VSub(&t, &p[0], &p[3]);
    VNorm(&u);
    VNorm(&t);
    NqSendMsgA(obj, NqFINSTM_INITBOX, NULL);
    if (!(d = data_of(obj)) || !d->box) return;
    get_corners(d->box, q);
    // The floor keeps the divisions below finite when the new contents have no width.
    const double s = fmax(1e-8, VDist(&q[0], &q[1]));
    const double h = VDist(&q[0], &q[2]), dd = VDist(&q[0], &q[3]);
    NqVECTOR c[4] = {p[0], p[1], p[0], p[0]};
    VMul(&u, &u, h * w / s);
    VMul(&t, &t, w * dd / s);
    VFAdd(&c[2], &u);
    VFAdd(&c[3], &t);
    // The box already has the new file's corners here, so a refused result puts the old ones back.
    if (!set_corners(d->box, c)) set_corners(d->box, p);
}

// ---- attributes ----

// The file name: a new one takes the loaded geometry away, and the box is fitted to the first
// file given (see `finst_changed`).
int filename_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(char **)v = idata(cl, obj)->filename;
    return 1;
}

int filename_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *given = *(const char **)v;
    Data *d = idata(cl, obj);
    if (d->filename && given && strcmp(d->filename, given) == 0) return 0; // nothing changes
    // had_file tells finst_changed whether a real file was shown before. A new object starts with
    // an empty name and had_file 0, and an empty name leaves the mark as it is, so its first file
    // fits the box and a later one goes through swap_target.
    if (!d->filename)
        d->had_file = 0;
    else if (*d->filename)
        d->had_file = 1;
    if (d->filename) {
        remove_loaded_geometry(obj);
        free(d->filename);
        d->filename = NULL;
    }
    d->filename = given ? strdup(given) : NULL;
    refresh_geom_flags(obj);
    NqSendMsgA(obj, NqFINSTM_DETECTINDEXRANGE, NULL);
    // The source system was measured on the old contents, so it must be taken again on the next
    // load. The refit waits for finst_changed, when the other tags of the same SET are in.
    if ((d = data_of(obj))) d->flags |= F_REFIT | F_NOSOURCE;
    return 1;
}

int format_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(char **)v = idata(cl, obj)->format;
    return 1;
}

// A format must hold one integer conversion.
int format_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const char *given = *(const char **)v;
    // The test comes before the old format is freed, so a refused text changes nothing. NULL
    // passes and clears the format.
    if (given && !NqFinstFormatOk(given)) {
        NqError("File instance: Format refuses '%s': it must hold one integer conversion", NqShown(given).text);
        return 0;
    }
    Data *d = idata(cl, obj);
    free(d->format);
    d->format = given ? strdup(given) : NULL;
    return 1;
}

// The frame is animated in Key Frame mode: the animation hears of it around the store.
int frame_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = idata(cl, obj)->frame;
    return 1;
}

// Outside Key Frame mode the number is just stored. In it, the first message goes out before the
// store and the second after it; the first can change the object, so the data is fetched again and
// the mode tested a second time.
int frame_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT frame = *(const NqINT *)v;
    Data *d = idata(cl, obj);
    if (d->animationtype != NqFINSTANIM_KEYFRAME) {
        d->frame = frame;
        return 1;
    }
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqFINSTA_Frame), NqTTA_AniTagType, NqIntToWord(1),
              NqTAG_END);
    if (!(d = data_of(obj))) return 0;
    d->frame = frame;
    if (d->animationtype == NqFINSTANIM_KEYFRAME)
        NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqFINSTA_Frame));
    return 1;
}

// How a row's value is handed to an accessor and given on in a tag: by its address (a vector, a
// number), as an integer, or as the pointer itself (an array).
enum { BY_ADDRESS, BY_INT, BY_POINTER };

template <int KIND>
void *word_of(void *v)
{
    return KIND == BY_INT ? NqIntToWord(*(const NqINT *)v) : KIND == BY_POINTER ? *(void **)v : v;
}

// The box's shape (its corners, lengths, rounding and points), under the box's own tag: a
// change of it is a change of the animated points.
template <NqINT CUBE>
int box_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    NqOBJ *box = idata(cl, obj)->box;
    return box && NqGetAttrs(box, CUBE, v, NqTAG_END) != 0;
}

// Whichever corner or length is set, the animation is told of NqPRIMA_Points, since all of them
// shape the same points. The closing message goes out also when the box refuses the value; the
// return value alone tells the two cases apart.
template <NqINT CUBE, int KIND>
int shape_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    if (!idata(cl, obj)->box) return 0;
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(NqPRIMA_Points), NqTAG_END);
    Data *d = data_of(obj);
    const bool taken = d && d->box && NqSetAttrs(d->box, CUBE, word_of<KIND>(v), NqTAG_END) != 0;
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    return taken;
}

// The primitive values the box answers (0 without a box where ZERO).
template <NqINT TAG, bool ZERO>
int prim_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // ZERO fits rows that hold an integer, as an NqINT is written to v. Without a box CountU reads
    // 0, while PointSize is reported as not answered.
    if (box_get<TAG>(cl, obj, v)) return 1;
    if (ZERO) *(NqINT *)v = 0;
    return ZERO;
}

// The points' selection is read from the box and set where the level keeps it.
template <NqINT TAG>
int level_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    // The one-tag SET goes straight to the superclass; sent to the object it would come back to
    // this accessor.
    NqTAG one[] = {{TAG, word_of<BY_POINTER>(v)}, {NqTAG_END, NULL}};
    return NqDoSuperA(cl, obj, NqRM_SET, one) != NULL;
}

bool shape_tag(NqINT tag)
{
    // The range tests rely on the tags from P0 to Depth being numbered in one run in both sets. A
    // shape tag outside them has to be named here, or its change will not rebuild the contents.
    return (tag >= NqFINSTA_P0 && tag <= NqFINSTA_Depth) || (tag >= NqCUBEA_P0 && tag <= NqCUBEA_Depth) ||
           tag == NqCUBEA_Rounding || tag == NqPRIMA_Points;
}

// The number of files of the sequence: 0 while none was counted (it stands for one file), at
// least 1 once set, at most 999999999.
int numframes_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqINT *)v = idata(cl, obj)->numframes;
    return 1;
}

int numframes_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    const NqINT n = *(const NqINT *)v;
    // 0 stays 0, -5 becomes 1 and 2000000000 becomes 999999999.
    idata(cl, obj)->numframes = n == 0 ? 0 : n < 1 ? 1 : n > 999999999 ? 999999999 : n;
    return 1;
}

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = nqpair::icon(&class_icon, icon_data, 16);
    return 1;
}

// NqBOX ties a tag here to one of the box's, for reading and setting. It hands values on by
// address, so Points, an array, has a row written out in full. NqPRIM rows have no setter, and
// NqFLAG ties a row to one bit of the flag word.
#define NqBOX(name, tag, cube, type) NqAccess(name, tag, type, box_get<cube>, shape_set<cube, BY_ADDRESS>)
#define NqPRIM(name, tag, type, zero) NqAccess(name, tag, type, prim_get<tag, zero>, nullptr).hidden()
#define NqFLAG(name, tag, bit) NqFlagBit<offsetof(Data, flags), bit>(name, tag)

// The public rows in the order the class publishes them; the rest are the class's own. The
// corners, lengths and points are the box's, and so are the primitive counts and selections it
// answers (0 without a box).
const NqTAGNAME finst_attrs[] = {
    NqAccess("FileName", NqFINSTA_FileName, NqTID_STRING, filename_get, filename_set)
        .max_length(NqFINST_MAXTEXT)
        .refused(),
    NqField("CurrentName", NqFINSTA_CurrentName, NqTID_STRING, NqIN(Data, currentname)).readonly(),
    NqFLAG("LoadGeometrics", NqFINSTA_Geometrics, F_GEOMETRICS),
    NqFLAG("LoadMaterials", NqFINSTA_Materials, F_MATERIALS),
    NqFLAG("LoadEffects", NqFINSTA_Effects, F_EFFECTS),
    NqFLAG("FullGeometry", NqFINSTA_FullGeometry, F_FULLGEOMETRY),
    NqFLAG("RenderAsInstance", NqFINSTA_RenderInstance, F_RENDERINSTANCE),
    NqBOX("P0", NqFINSTA_P0, NqCUBEA_P0, NqTID_VECTOR),
    NqBOX("P1", NqFINSTA_P1, NqCUBEA_P1, NqTID_VECTOR),
    NqBOX("P2", NqFINSTA_P2, NqCUBEA_P2, NqTID_VECTOR),
    NqBOX("P3", NqFINSTA_P3, NqCUBEA_P3, NqTID_VECTOR),
    NqBOX("Width", NqFINSTA_Width, NqCUBEA_Width, NqTID_FLOAT).floor(0).refused().unit("m"),
    NqBOX("Height", NqFINSTA_Height, NqCUBEA_Height, NqTID_FLOAT).floor(0).refused().unit("m"),
    NqBOX("Depth", NqFINSTA_Depth, NqCUBEA_Depth, NqTID_FLOAT).floor(0).refused().unit("m"),
    NqAccess("Points", NqPRIMA_Points, NqTID_VECTOR, box_get<NqPRIMA_Points>, shape_set<NqPRIMA_Points, BY_POINTER>)
        .flagged(NqTNF_ANIMATEABLE | NqTNF_ARRAY | NqTNF_PERPOINT)
        .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection),
    NqField("BaseIndex", NqFINSTA_BaseIndex, NqTID_INTEGER, NqIN(Data, baseindex)).range(0, 999999999),
    NqFLAG("Repeat", NqFINSTA_TileAnimation, F_REPEAT),
    NqFLAG("PingPong", NqFINSTA_FlipAnimation, F_PINGPONG),
    NqFLAG("Reverse", NqFINSTA_ReverseAnimation, F_REVERSE),
    NqAccess("Frame", NqFINSTA_Frame, NqTID_INTEGER, frame_get, frame_set).animated(),
    NqField("AnimationType", NqFINSTA_AnimationType, NqTID_INTEGER, NqIN(Data, animationtype))
        .range(NqFINSTANIM_NONE, NqFINSTANIM_KEYFRAME)
        .refused()
        .flagged(NqTNF_USERDEFINED),
    NqAccess("NumFrames", NqFINSTA_NumFrames, NqTID_INTEGER, numframes_get, numframes_set).hidden(),
    NqField("FormatType", NqFINSTA_FormatType, NqTID_ENUM, NqIN(Data, formattype)).range(0, 1).hidden(),
    NqField("FormatDigits", NqFINSTA_FormatDigits, NqTID_INTEGER, NqIN(Data, formatdigits))
        .range(0, NqFINST_MAX_FORMATDIGITS)
        .hidden(),
    NqAccess("Format", NqFINSTA_Format, NqTID_STRING, format_get, format_set)
        .max_length(NqFINST_MAXTEXT)
        .refused()
        .hidden(),
    NqBOX("BoxP0", NqCUBEA_P0, NqCUBEA_P0, NqTID_VECTOR).hidden(),
    NqBOX("BoxP1", NqCUBEA_P1, NqCUBEA_P1, NqTID_VECTOR).hidden(),
    NqBOX("BoxP2", NqCUBEA_P2, NqCUBEA_P2, NqTID_VECTOR).hidden(),
    NqBOX("BoxP3", NqCUBEA_P3, NqCUBEA_P3, NqTID_VECTOR).hidden(),
    NqBOX("BoxWidth", NqCUBEA_Width, NqCUBEA_Width, NqTID_FLOAT).floor(0).refused().hidden(),
    NqBOX("BoxHeight", NqCUBEA_Height, NqCUBEA_Height, NqTID_FLOAT).floor(0).refused().hidden(),
    NqBOX("BoxDepth", NqCUBEA_Depth, NqCUBEA_Depth, NqTID_FLOAT).floor(0).refused().hidden(),
    NqBOX("BoxRounding", NqCUBEA_Rounding, NqCUBEA_Rounding, NqTID_FLOAT).hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_OBJECT, prim_get<NqPRIMA_PointsSelection, false>,
             level_set<NqPRIMA_PointsSelection>)
        .hidden(),
    NqPRIM("PointSize", NqPRIMA_PointSize, NqTID_INTEGER, false),
    NqPRIM("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, false),
    NqPRIM("ClosedU", NqPRIMA_ClosedU, NqTID_BOOLEAN, true),
    NqPRIM("ClosedV", NqPRIMA_ClosedV, NqTID_BOOLEAN, true),
    NqPRIM("Dimensions", 140519, NqTID_INTEGER, true),
    NqPRIM("CountU", NqPRIMA_CountU, NqTID_INTEGER, true),
    NqPRIM("CountV", NqPRIMA_CountV, NqTID_INTEGER, true),
    NqPRIM("CountW", NqPRIMA_CountW, NqTID_INTEGER, true),
    NqPRIM("PointCount", NqPRIMA_PointCount, NqTID_INTEGER, true),
    NqPRIM("ComplexityU", NqPRIMA_ComplexityU, NqTID_INTEGER, true),
    NqPRIM("ComplexityV", NqPRIMA_ComplexityV, NqTID_INTEGER, true),
    NqPRIM("ComplexityW", NqPRIMA_ComplexityW, NqTID_INTEGER, true),
    NqPRIM("FaceSelection", NqPRIMA_FaceSelection, NqTID_INTEGER, true),
    NqPRIM("PointSelection", NqPRIMA_PointSelection, NqTID_INTEGER, true),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

#undef NqBOX
#undef NqPRIM
#undef NqFLAG

// A new file instance: its own texts and its unit box (the box must exist before the creation
// tags are taken: its corners are among them).
void finst_init(NqCLASS *cl, NqOBJ *obj)
{
    Data *d = idata(cl, obj);
    // Zeroed before anything is made, so a failure below leaves NULL pointers that NqRM_DELETE can
    // take.
    memset(d, 0, sizeof *d);
    // At least three digits, padded with zeros: number 7 becomes 007.
    d->format = strdup("%03d");
    d->filename = strdup("");
    d->flags = F_INITIAL;
    d->source = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const NqVECTOR o0 = {0, 0, 0}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    d->box = (NqOBJ *)NqObjectCreate(NqCLID_CUBE, NqCUBEA_P0, &o0, NqCUBEA_P1, &x, NqCUBEA_P2, &y, NqCUBEA_P3, &z,
                                     NqTAG_END);
    // The object owns the box through this reference; NqRM_DELETE and a new box from a record
    // release it.
    if (d->box) NqSendMsgA(d->box, NqRM_REF, NULL);
}

// What the values taken ask for after the walk: the current name anew (and the first file
// fits the box, a later one keeps the placement), the contents rebuilt.
void finst_changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int)
{
    NqHeld held(obj);
    bool name = false, rebuild = false;
    NqTAG *state = taken, *t;
    // The loop gathers the need for a new name and for a rebuild in two marks, so a SET with ten
    // tags does each of them once.
    while ((t = NqTagNext(&state)) != NULL && !held.deleted()) {
        switch (t->ident) {
        case NqFINSTA_FileName: name = rebuild = true; break;
        case NqFINSTA_FullGeometry:
        case NqPRIMA_Points: rebuild = true; break;
        case NqFINSTA_FormatType:
            if (idata(cl, obj)->formattype == 0) NqFindIndexRange(cl, obj);
            name = true;
            break;
        case NqFINSTA_FormatDigits:
            NqDefaultFormat(obj);
            name = true;
            break;
        case NqFINSTA_AnimationType:
        case NqFINSTA_NumFrames:
        case NqFINSTA_BaseIndex:
        case NqFINSTA_Frame:
        case NqFINSTA_TileAnimation:
        case NqFINSTA_FlipAnimation:
        case NqFINSTA_ReverseAnimation:
        case NqFINSTA_Format: name = true; break;
        default: rebuild = rebuild || shape_tag(t->ident); break;
        }
    }
    if (held.deleted()) return;
    // The name comes before the rebuild, because the rebuild loads the file that currentname
    // holds.
    if (name) {
        NqUpdateCurrentName(cl, obj);
        Data *d = data_of(obj);
        if (d && (d->flags & F_REFIT)) {
            if (d->filename) {
                // A first file gives the box its own size; a later one keeps the old place and
                // width through swap_target. F_REFIT is cleared afterwards even when there is no
                // file name, so the fit is not tried again on the next change.
                if (!d->had_file)
                    NqSendMsgA(obj, NqFINSTM_INITBOX, NULL);
                else
                    swap_target(obj);
            }
            if ((d = data_of(obj))) d->flags &= ~F_REFIT;
        }
    }
    if (Data *d = data_of(obj)) d->had_file = 0;
    if (rebuild && !held.deleted()) {
        NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1));
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
}

const NqATTRCLASS finst_class = {finst_attrs, nullptr, "File instance", finst_init, finst_changed, nullptr};

// After a SET or the creation: the texture placement follows onto the box, and an enabled file
// instance is rebuilt.
void after_set(NqOBJ *obj, NqTAG *tags)
{
    NqHeld held(obj);
    NqTAG *state = tags, *t;
    while (tags && (t = NqTagNext(&state)) != NULL && !held.deleted()) {
        Data *d = data_of(obj);
        if (box_and_super(t->ident) && d && d->box) NqSetAttrs(d->box, t->ident, t->value, NqTAG_END);
        if (t->ident == NqTTA_Enabled && t->value) NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1));
    }
}

// ---- records ----

bool read_long(NqOBJ *file, NqINT *out)
{
    NqLONG v = 0;
    if (!NqSendMsgA3(file, NqFM_READLONG, NULL, NULL, &v)) return false;
    *out = (NqINT)v;
    return true;
}

// A text of at most NqFINST_MAXTEXT characters; an empty one reads as none. A longer one is read
// past, so that the record can be refused as a whole, and marks it (*too_long).
bool read_text(NqOBJ *file, char **slot, bool *too_long)
{
    char buffer[NqFINST_NAMESIZE];
    const int got = NqFileReadText(file, buffer, sizeof buffer);
    if (got == 0) return false;
    if (got < 0) {
        *too_long = true;
        return true;
    }
    free(*slot);
    *slot = buffer[0] ? strdup(buffer) : NULL;
    return true;
}

// Takes the record in the order finst_write puts it out: level, box, flags, file name, format,
// five integers, source system. Older records end sooner and mark the source with F_NOSOURCE, so
// that it is measured on the next load: version 3 is read up to the integers, version 2 up to the
// name, and up to version 1 the box's part stands where the level's would begin. NULL means the
// record could not be read, while an overlong text just sets *too_long.
void *read_fields(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags, bool *too_long)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    const int version = NqVersionForClid(NqCLID_FILEINSTANCE, tags);
    if (version > RECORD_VERSION)
        NqFAIL(NULL, "nqfileinst: a record of version %d is newer than this plug-in reads (%d)", version,
               RECORD_VERSION);
    Data *d = idata(cl, obj);
    if (version <= 1) {
        if (!d->box || !NqSendMsgA3(d->box, NqRM_READ, p1, p2, tags)) return NULL;
    } else {
        if (!NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
        NqOBJ *box = (NqOBJ *)NqObjectLoadA(NULL, tags); // the new box before the old one goes
        if (!box) return NULL;
        if (!NqObjectIsOfKind(box, NqCLID_CUBE)) {
            NqObjectDelete(box);
            NqFAIL(NULL, "nqfileinst: the record's box is no cube");
        }
        d = idata(cl, obj);
        NqSendMsgA(box, NqRM_REF, NULL);
        if (d->box) NqSendMsgA(d->box, NqRM_UNREF, NULL);
        d->box = box;
    }
    NqINT flags = 0;
    if (!read_long(file, &flags)) return NULL;
    d->flags = (NqUINT)flags & KNOWN_FLAGS;
    if (!read_text(file, &d->filename, too_long)) return NULL;
    if (version <= 2) {
        d->flags |= F_NOSOURCE;
        return (void *)1;
    }
    if (!read_text(file, &d->format, too_long)) return NULL;
    NqINT v[5];
    for (NqINT &x : v)
        if (!read_long(file, &x)) return NULL;
    // Stored numbers do not pass through the attribute rows, so limits are applied here: a digit
    // count of -2 becomes 0, and an animation type outside the known range becomes none.
    d->numframes = v[0] < 0 ? 0 : v[0];
    d->formattype = v[1] ? 1 : 0;
    d->formatdigits = v[2] < 0 ? 0 : v[2] > NqFINST_MAX_FORMATDIGITS ? NqFINST_MAX_FORMATDIGITS : v[2];
    d->baseindex = v[3] < 0 ? 0 : v[3];
    d->animationtype = v[4] < 0 || v[4] > NqFINSTANIM_KEYFRAME ? NqFINSTANIM_NONE : v[4];
    if (d->format && !NqFinstFormatOk(d->format)) NqDefaultFormat(obj); // a stored format that is no format
    if (version == 3) {
        d->flags |= F_NOSOURCE;
        return (void *)1;
    }
    NqCOORDSYS cs;
    if (!NqCsRead(&cs, file)) NqFAIL(NULL, "nqfileinst: a record cut short");
    if (NqValuesOk(&cs.origin.r, 12))
        d->source = cs;
    else
        d->flags |= F_NOSOURCE; // no numbers: measured again on the next load
    return (void *)1;
}

// A record whose file name or format is beyond the bound is read whole and refused: the
// scene around it loads without this object.
void *finst_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    bool too_long = false;
    void *read = read_fields(cl, obj, p1, p2, tags, &too_long);
    if (!read || !too_long) return read;
    const char *name = ((NqOBJECT *)obj)->name;
    NqError("nqfileinst: the file instance '%s' names a file or format longer than %d characters and is left out",
            NqShown(name ? name : "").text, NqFINST_MAXTEXT);
    NqRecordRefused();
    return NULL;
}

bool write_long(NqOBJ *file, NqINT v) { return NqSendMsgA3(file, NqFM_WRITELONG, NULL, NULL, NqIntToWord(v)); }
// No text is written as an empty one, and read_text turns an empty one back into NULL, so an empty
// and a missing name are the same after saving and loading.
bool write_text(NqOBJ *file, const char *s)
{
    return NqSendMsgA3(file, NqFM_WRITESTR, NULL, NULL, (void *)(s ? s : "")) != NULL;
}

// Marks the loaded primitives as not saved while the superclass writes the level, so the record
// holds the file's name and not a second copy of its contents. The marks come off before the
// result is tested, so a failed write does not leave them on. The parts that follow must keep the
// order read_fields expects.
void *finst_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = (NqOBJ *)NqTagVal(tags, NqRA_FileObject, NULL);
    if (!file) return NULL;
    std::pair<NqOBJ *, int> mark{obj, 1};
    enum_tree(obj, set_nosave_hook, &mark);
    void *up = NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags);
    mark.second = 0;
    enum_tree(obj, set_nosave_hook, &mark);
    if (!up) return NULL;
    Data *d = idata(cl, obj);
    if (!d->box || !NqSendMsgA3(d->box, NqRM_WRITE, p1, p2, tags)) return NULL;
    if (!write_long(file, (NqINT)d->flags) || !write_text(file, d->filename) || !write_text(file, d->format) ||
        !write_long(file, d->numframes) || !write_long(file, d->formattype) || !write_long(file, d->formatdigits) ||
        !write_long(file, d->baseindex) || !write_long(file, d->animationtype))
        return NULL;
    return NqCsWrite(&d->source, file) ? (void *)1 : NULL;
}

// ---- contents ----

void *get_geometry(NqOBJ *obj, void *paste)
{
    Data *d = data_of(obj);
    NqOBJ *prims = NULL;
    NqOBJ *list =
        loader()(obj, 1, d->currentname, (d->flags & F_FULLGEOMETRY) != 0, &prims, NULL, NULL, NqWordToInt(paste) != 0);
    transform_to_current(obj, prims);
    if (list) NqSendMsgA(list, NqRM_UNREF, NULL);
    return prims;
}

// Replaces the hidden children by the contents of the current file. Without F_FULLGEOMETRY
// removing them is all there is to do, and that counts as success. NULL means that the load was
// refused because of nesting, or gave no contents.
void *update_geometry(NqOBJ *obj)
{
    remove_loaded_geometry(obj);
    Data *d = data_of(obj);
    if (!d || !(d->flags & F_FULLGEOMETRY)) return (void *)1;
    if (!may_keep(obj)) return NULL; // a file that holds itself: not loaded again
    LoadGuard guard(d->currentname);
    if (!guard.ok()) return NULL;
    NqOBJ *prims = (NqOBJ *)NqSendMsgA3(obj, NqFINSTM_GETGEOMETRY, NULL, NULL, NqIntToWord(1));
    if (!prims) return NULL;
    NqOBJ *root = NULL;
    if (NqObjectIsOfKind(prims, NqCLID_PRIMLAYER)) NqGetAttrs(prims, NqPLAYA_Root, &root, NqTAG_END);
    if (root) {
        // The reference keeps the root alive between leaving its layer and joining the level.
        NqSendMsgA(root, NqRM_REF, NULL);
        NqSendMsgA(prims, NqMM_BEGINATOMARYCHANGE, NULL);
        NqSendMsgA3(prims, NqOLAYM_REMOVE, NULL, NULL, root);
        NqSendMsgA(prims, NqMM_ENDATOMARYCHANGE, NULL);
        enum_tree(root, unselect_hook, NULL);
        NqMATRIX M;
        NqMxIdentity(M);
        // The contents were placed in the space of the box's corners, but a child of the level is
        // read in the level's own space. Applying the matrix before the root is added keeps it in
        // place.
        NqSendMsgA3(obj, NqPRIMM_GETTOOBJSPACEMATRIX, NULL, NULL, M);
        NqSendMsgA3(root, NqPRIMM_PRECONCATMATRIX, NULL, NULL, M);
        NqSendMsgA3(obj, NqLEVM_ADDTAIL, NULL, NULL, root);
        enum_tree(root, enable_hook, NULL);
        NqSendMsgA(obj, NqPRIMM_INSERT, NULL);
        NqSendMsgA3(root, NqPRIMM_UPDATEWIRE, NULL, NULL, NULL);
        NqSendMsgA(root, NqRM_UNREF, NULL);
    }
    NqSendMsgA(prims, NqRM_UNREF, NULL);
    return (void *)1;
}

// The contents were warped into the box when they were loaded, so moved points need them loaded
// again. The object is held because these messages can delete it, and the last two are skipped
// once that has happened.
void *points_changed(NqOBJ *obj)
{
    NqHeld held(obj);
    refresh_geom_flags(obj);
    if (NqWordToInt(NqSendMsgA(obj, NqPRIMM_ISMAPPED, NULL)) == 4)
        NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    Data *d = data_of(obj);
    if (!held.deleted() && d && (d->flags & F_FULLGEOMETRY))
        NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1));
    if (!held.deleted())
        NqSendMsg(obj, NqMM_CHANGED, NqFINSTA_P0, 0, NqFINSTA_P1, 0, NqFINSTA_P2, 0, NqFINSTA_P3, 0, NqTAG_END);
    return obj;
}

// In Automatic mode p2 of the time message becomes the frame, so p2 = 12 sets frame 12. If the
// current name stays the same, nothing is loaded. Otherwise the box is refitted when F_REFIT asks
// for it and the points are announced as changed, which reloads kept geometry. The superclass
// hears the time last, with the new contents in place.
void *time_change(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqHeld held(obj);
    Data *d = idata(cl, obj);
    if (d->animationtype == NqFINSTANIM_AUTOMATIC) d->frame = (NqINT)NqWordToInt(p2);
    if (NqUpdateCurrentName(cl, obj)) {
        d = data_of(obj);
        if (d && (d->flags & F_REFIT)) {
            swap_target(obj);
            if ((d = data_of(obj))) d->flags &= ~F_REFIT;
        }
        NqSendMsgA(obj, NqPRIMM_POINTSCHANGED, NULL);
    }
    if (held.deleted()) return NULL;
    return NqDoSuperA3(cl, obj, NqTTM_TIME, p1, p2, p3);
}

// Puts the file's own objects into the scene in place of the file instance. The contents are made
// children if they are not yet; materials and effects move to the layers given; the root's
// children go up to the parent, and the file instance is taken out. With no parent to receive
// them, the root is returned instead.
void *replace_with_target(NqOBJ *obj, NqOBJ *effects_to, NqOBJ *materials_to)
{
    NqHeld held(obj);
    Data *d = data_of(obj);
    if (!d) return NULL;
    LoadGuard guard(d->currentname);
    if (!guard.ok()) return NULL;
    // Nothing is taken away before the contents are known to be there.
    const bool readable = contents_readable(obj);
    if (held.deleted() || !(d = data_of(obj))) return NULL;
    if (!readable)
        NqFAIL(NULL, "nqfileinst: '%s' cannot be read or holds no objects; the file instance stays", d->currentname);
    if (!(d->flags & F_FULLGEOMETRY)) {
        d->flags |= F_FULLGEOMETRY;
        update_geometry(obj);
        if (held.deleted() || !(d = data_of(obj))) return NULL;
    }
    NqOBJ *prims = NULL, *materials = NULL, *effects = NULL;
    NqOBJ *root = NqGetLayers(finst_reg.cl, obj, (NqINT)d->flags, &prims, &materials, &effects);
    auto move_all = [](NqOBJ *from, NqOBJ *to) {
        if (!from) return;
        // The first object is taken each time, as removal moves the rest up. A NULL target moves
        // nothing, and the layer is just released. The reference carries the object over the
        // moment in which it is in neither layer.
        for (int guard_count = 0; to && guard_count < 1000000; guard_count++) {
            NqOBJ *o = (NqOBJ *)NqSendMsgA3(from, NqLLAYM_GETBYORDNUM, NULL, NULL, NqIntToWord(0));
            if (!o) break;
            NqSendMsgA(o, NqRM_REF, NULL);
            NqSendMsgA3(from, NqOLAYM_REMOVE, NULL, NULL, o);
            NqSendMsgA3(to, NqOLAYM_INSERT, NULL, NULL, o);
            NqSendMsgA(o, NqRM_UNREF, NULL);
        }
        NqSendMsgA(from, NqRM_UNREF, NULL);
    };
    move_all(effects, effects_to);
    move_all(materials, materials_to);
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    if (!parent || !root) {
        if (prims) NqSendMsgA(prims, NqRM_UNREF, NULL);
        return root;
    }
    NqSendMsgA(root, NqRM_REF, NULL);
    NqSendMsgA3(obj, NqLEVM_REMOVE, NULL, NULL, root);
    // The children lose two levels at once, the file instance and the root, so M joins both
    // matrices to keep them in place. A matrix that is not answered leaves m at NULL and adds
    // nothing.
    NqMATRIX M, X;
    NqMxIdentity(M);
    NqFLOAT(*m)[4] = NULL;
    if (NqGetAttrs(obj, NqPRIMA_Matrix, &m, NqTAG_END), m) memcpy(X, m, sizeof X), NqMxFConcat(M, X);
    m = NULL;
    if (NqGetAttrs(root, NqPRIMA_Matrix, &m, NqTAG_END), m) memcpy(X, m, sizeof X), NqMxFConcat(M, X);
    // The list is made first, because removing a child shifts the ordinals of those behind it.
    std::vector<NqOBJ *> children;
    for (int i = 0;; i++) {
        NqOBJ *c = (NqOBJ *)NqSendMsgA3(root, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NqIntToWord(i));
        if (!c) break;
        children.push_back(c);
    }
    // Each child goes in behind the one before, starting behind the file instance: x, obj, y with
    // children a and b becomes x, obj, a, b, y. The instance serves as the anchor, so it can leave
    // only after the loop.
    NqOBJ *after = obj;
    for (NqOBJ *c : children) {
        NqSendMsgA(c, NqRM_REF, NULL);
        NqSendMsgA3(root, NqLEVM_REMOVE, NULL, NULL, c);
        NqSendMsgA3(c, NqPRIMM_PRECONCATMATRIX, NULL, NULL, M);
        NqSendMsgA3(parent, NqLEVM_INSERT, NqIntToWord(1), after, c);
        after = c;
        NqSendMsgA(c, NqRM_UNREF, NULL);
    }
    NqSendMsgA(root, NqRM_UNREF, NULL);
    if (prims) NqSendMsgA(prims, NqRM_UNREF, NULL);
    NqSendMsgA3(parent, NqLEVM_REMOVE, NULL, NULL, obj);
    return (void *)1;
}

// ---- rendering ----

struct InstanceRecord {
    // The render id of the instance that rendered the file first; compounds for later ones point
    // to it.
    NqINT identifier;
    NqCOORDSYS system;
};

void render_contents(NqOBJ *root, int method, NqTAG *tags)
{
    if (root) NqSendMsgA3(root, method, NULL, NULL, tags);
}

// Renders the contents, not the box. An object that is invisible, has no file or sits inside its
// own file answers 1, as there is nothing to draw. With F_RENDERINSTANCE the first object showing
// a file renders it and leaves a record under the file's name with the engine; later ones can then
// add a compound that refers to it. The layers and the working copy are released at the end on
// both paths.
void *render(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    if (!NqDoSuperA3(cl, obj, NqPRIMM_ISRENDERVISIBLE, NULL, NULL, tags)) return (void *)1;
    Data *d = idata(cl, obj);
    if (!d->filename || !*d->filename) return (void *)1;
    LoadGuard guard(d->currentname);
    if (!guard.ok()) return (void *)1; // a file that holds itself renders once
    NqOBJ *parent = NULL;
    NqINT instance_id = 0;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqPRIMA_RenderInstanceId, &instance_id, NqTAG_END);
    NqOBJ *work = obj, *copy = NULL;
    // The contents have to be placed in absolute space. The parent's matrix therefore goes into a
    // temporary copy, and the object in the scene stays untouched; without a parent no matrix is
    // needed.
    if (parent) {
        copy = (NqOBJ *)NqSendMsgA(obj, NqRM_COPY, NULL);
        if (!copy) return NULL;
        NqSendMsgA(copy, NqRM_REF, NULL);
        NqMATRIX A;
        NqMxIdentity(A);
        NqSendMsgA3(parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, A);
        NqSendMsgA3(copy, NqPRIMM_PRECONCATMATRIX, NULL, NULL, A);
        work = copy;
    }
    void *result = (void *)1;
    NqOBJ *prims = NULL, *materials = NULL, *effects = NULL;
    NqOBJ *engine = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
    Data *wd = data_of(work);
    if (method == NqPRIMM_RENDER && wd) {
        bool done = false;
        if ((wd->flags & F_RENDERINSTANCE) && engine) {
            const InstanceRecord *found =
                (const InstanceRecord *)NqSendMsgA3(engine, NqFRM_FINDSTRING, NULL, NULL, wd->currentname);
            if (found) {
                NqCOORDSYS boxcs;
                box_system(wd->box, &boxcs);
                NqMATRIX M, I;
                space_warp(M, &found->system, &boxcs);
                NqMxToIntui(I, M, NULL);
                // Only a warp whose three values in this row are 1 within 1e-8 is drawn as a
                // reference. A value such as 1.00000002 is off by 2e-8 and leaves done at false,
                // so the contents are rendered in full below.
                if (fabs(I[1][0] - 1) < 1e-8 && fabs(I[1][1] - 1) < 1e-8 && fabs(I[1][2] - 1) < 1e-8) {
                    NqTAG compound[] = {{NqFRCOMPA_Matrix, M},
                                        {NqFRCOMPA_Identifier, NqIntToWord(found->identifier)},
                                        {NqFRHA_Identifier, NqIntToWord(instance_id)},
                                        {NqTAG_END, NULL}};
                    result = NqSendMsgA2(engine, NqFRM_CREATECOMPOUND, NqIntToWord(NqCLID_FRCOMPOUND), compound);
                    done = true;
                }
            } else {
                NqOBJ *root = NqGetLayers(cl, work, (NqINT)wd->flags, &prims, &materials, &effects);
                if (root) {
                    InstanceRecord record = {instance_id, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
                    NqSendMsgA3(root, NqPRIMM_GETORIENTEDBB, NULL, NULL, &record.system);
                    NqSetAttrs(root, NqPRIMA_RenderInstanceId, NqIntToWord(instance_id), NqTAG_END);
                    // The record is stored before the rendering; if the engine does not take it,
                    // the result is NULL, and root, materials and effects are all left out.
                    if (!NqSendMsgA3(engine, NqFRM_ADDSTRING, NqIntToWord(sizeof record), &record, wd->currentname))
                        result = NULL;
                    else
                        render_contents(root, method, tags);
                }
                done = result == NULL;
                if (!done) done = true, result = (void *)1; // rendered; materials and effects below
                if (result) {
                    if (materials)
                        NqSendMsg(materials, NqLLAYM_OOENUM, NqRA_TargetMethod, NqIntToWord(NqMATBM_RENDER),
                                  NqMATBA_Engine, engine, NqTAG_END);
                    if (effects)
                        NqSendMsg(effects, NqLLAYM_OOENUM, NqRA_TargetMethod, NqIntToWord(NqPEFMM_RENDER),
                                  NqPEFMA_Engine, engine, NqTAG_END);
                }
            }
        }
        if (!done) {
            NqOBJ *root = NqGetLayers(cl, work, (NqINT)wd->flags, &prims, &materials, &effects);
            render_contents(root, method, tags);
            if (materials)
                NqSendMsg(materials, NqLLAYM_OOENUM, NqRA_TargetMethod, NqIntToWord(NqMATBM_RENDER), NqMATBA_Engine,
                          engine, NqTAG_END);
            if (effects)
                NqSendMsg(effects, NqLLAYM_OOENUM, NqRA_TargetMethod, NqIntToWord(NqPEFMM_RENDER), NqPEFMA_Engine,
                          engine, NqTAG_END);
        }
    }
    for (NqOBJ *o : {prims, materials, effects})
        if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
    if (copy) NqSendMsgA(copy, NqRM_UNREF, NULL);
    return result;
}

// ---- handles ----

struct EnumWrap {
    NqHANDLEHOOK hook;
    void *data;
    NqOBJ *obj;
};

// The box enumerates its own handles and would name itself; the caller asked the file instance, so
// the object argument is replaced and the rest passed on.
int enum_hook(void *data, NqOBJ *, NqVECTOR *point, NqINT index, NqINT reserved)
{
    EnumWrap *w = (EnumWrap *)data;
    return w->hook(w->data, w->obj, point, index, reserved);
}

void *enum_handles(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    Data *d = idata(cl, obj);
    if (!d->box) return NqDoSuperA3(cl, obj, NqPRIMM_ENUMHANDLES, p1, p2, tags);
    EnumWrap w = {(NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL), NqTagVal(tags, NqRA_HookData, NULL), obj};
    if (!w.hook) return NqSendMsgA3(d->box, NqPRIMM_ENUMHANDLES, p1, p2, tags);
    // The replacements stand before NqTAG_MORE, so they are found ahead of the caller's own hook
    // and data. w lives on the stack, which is enough while the enumeration runs inside this call.
    NqTAG wrapped[] = {{NqRA_Hook, (void *)enum_hook}, {NqRA_HookData, &w}, {NqTAG_MORE, tags}, {NqTAG_END, NULL}};
    return NqSendMsgA3(d->box, NqPRIMM_ENUMHANDLES, p1, p2, wrapped);
}

void *copy_object(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *c = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_COPY, p1, p2, p3);
    if (!c) return NULL;
    Data *s = idata(cl, obj), *d = idata(cl, c);
    // The pointers that the superclass's copy left here are overwritten without being freed,
    // because they can be the source's; the copy then gets texts and a box of its own. That has to
    // happen before c is deleted for want of a box, or NqRM_DELETE could free what the source
    // still uses.
    d->filename = s->filename ? strdup(s->filename) : NULL;
    d->format = s->format ? strdup(s->format) : NULL;
    d->box = s->box ? (NqOBJ *)NqSendMsgA3(s->box, NqRM_COPY, p1, NULL, NULL) : NULL;
    if (!d->box) {
        NqSendMsgA(c, NqRM_DELETE, NULL);
        return NULL;
    }
    NqSendMsgA(d->box, NqRM_REF, NULL);
    NqSendMsgA(c, NqPRIMM_UPDATEWIRE, NULL);
    return c;
}

void *assign_object(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *src = (NqOBJ *)p3;
    // Assigning an object to itself would free the very texts it is about to copy.
    if (src && src != obj && NqObjectIsOfKind(src, NqCLID_FILEINSTANCE)) {
        Data *d = idata(cl, obj), *s = idata(cl, src);
        free(d->filename);
        free(d->format);
        // The structure copy overwrites each pointer. The object keeps its own box, which takes
        // over the source's shape by a message, and the two texts are duplicated, so each object
        // can free its own.
        NqOBJ *box = d->box;
        *d = *s;
        d->box = box;
        if (box && s->box) NqSendMsgA3(box, NqRM_ASSIGN, NULL, NULL, s->box);
        d->filename = s->filename ? strdup(s->filename) : NULL;
        d->format = s->format ? strdup(s->format) : NULL;
    }
    return NqDoSuperA3(cl, obj, NqRM_ASSIGN, p1, p2, p3);
}

void *create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    char name[100];
    // Numbering starts at 0, giving file instance0 and then file instance1 with the built-in text.
    // The number is used up even when the caller names the object.
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&finst_reg, T_DEFAULTNAME), instances++);
    // The caller's name, when it gives one, replaces the default.
    NqTAG named[] = {{NqRA_Name, name}, {NqTAG_MORE, p3}, {NqTAG_END, NULL}};
    NqTAG *given = NqTagFind(NqRA_Name, (NqTAG *)p3);
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, given ? (NqTAG *)p3 : named, &finst_class);
    if (!o) return NULL;
    if (!idata(cl, o)->box) {
        NqObjectDelete(o);
        return NULL;
    }
    NqSendMsgA3(o, NqLEVM_HIDECHILDREN, NULL, NULL, NqIntToWord(1));
    // The creation tags do not pass the NqRM_SET branch, so their follow-up is run here.
    after_set(o, (NqTAG *)p3);
    return o;
}

void *class_message(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    switch (method) {
    case NqRCM_FREECLASS:
        nqpair::release_icon(&class_icon);
        NqClassRegFree(&finst_reg);
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return NULL;
    case NqRCM_FREECACHE: nqpair::release_icon(&class_icon); return (void *)1;
    case NqRM_SETCLATTR: {
        NqTAG *state = (NqTAG *)p3, *t;
        std::vector<NqTAG> rest;
        // The loader function is taken out, and the other tags go on to the helper that keeps the
        // wire attributes. Setting the loader to NULL brings back nqloadlayers.
        while (p3 && (t = NqTagNext(&state)) != NULL)
            if (t->ident == NqFINSTCA_LoaderFunction)
                loader_function = (NqFINSTLOADER)t->value;
            else
                rest.push_back(*t);
        rest.push_back({NqTAG_END, NULL});
        return nqpair::wire_class_attrs(cl, obj, method, rest.data(), &wire_for);
    }
    case NqRM_GETCLATTR: return nqpair::wire_class_attrs(cl, obj, method, (NqTAG *)p3, &wire_for);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

void *box_alone(Data *d, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    return d->box ? NqSendMsgA3(d->box, method, p1, p2, p3) : NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *box_first(Data *d, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (d->box) NqSendMsgA3(d->box, method, p1, p2, p3);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// The order of the tests matters. Creation and copying go past the attribute handler, as do the
// class attributes, whose loader tag class_message takes out. SET calls the handler and then
// after_set, unless the object was deleted on the way. Messages to the class itself have to leave
// before idata, because a class has no instance data. What follows is sent to the box, handled
// here or passed to the superclass.
void *finst_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRM_CREATE) return create(cl, obj, p1, p2, p3);
    if (method == NqRM_COPY) return copy_object(cl, obj, p1, p2, p3);
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_message(cl, obj, method, p1, p2, p3);
    if (method == NqRM_SET) {
        // What the SET announced may delete the object: then nothing follows.
        NqHeld held(obj);
        NqAttrHandle(cl, obj, method, p1, p2, p3, &finst_class, &answer);
        if (!held.deleted()) after_set(obj, (NqTAG *)p3);
        return answer;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &finst_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) return class_message(cl, obj, method, p1, p2, p3);
    Data *d = idata(cl, obj);
    switch (method) {
    case NqRM_DELETE:
        // The pointers are cleared before the superclass runs, so a message that reaches the
        // object during its deletion finds no box or text.
        free(d->filename);
        free(d->format);
        d->filename = d->format = NULL;
        if (d->box) NqSendMsgA(d->box, NqRM_UNREF, NULL);
        d->box = NULL;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRM_READ: return finst_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return finst_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_TRANSFORM:
    case NqSLCTBLM_SELECT: return box_first(d, cl, obj, method, p1, p2, p3);
    case NqRM_ASSIGN: return assign_object(cl, obj, p1, p2, p3);
    case NqTTM_TIME: return time_change(cl, obj, p1, p2, p3);
    case NqTTM_USESMATERIAL: return (void *)1;
    case NqTTM_EXECUTE: NqDoSuperA3(cl, obj, method, p1, p2, p3); return update_geometry(obj);
    case NqTTM_CALLUPDATE:
        if (!NqDoSuperA3(cl, obj, method, p1, p2, p3)) return NULL;
        // A changed matrix moves and scales the box as well, so the listener in p1 is told of the
        // four corners and three lengths too.
        if (NqWordToInt(p3) == NqPRIMA_Matrix && p1)
            for (NqINT tag :
                 {NqFINSTA_P0, NqFINSTA_P1, NqFINSTA_P2, NqFINSTA_P3, NqFINSTA_Width, NqFINSTA_Height, NqFINSTA_Depth})
                NqSendMsgA3((NqOBJ *)p1, NqRM_UPDATE, obj, p2, NqIntToWord(tag));
        return (void *)1;
    case NqPRIMM_SETFLAG:
    case NqPRIMM_CLEARFLAG:
        if (NqWordToInt(p3) == NqPRIMF_OPEN) return obj;
        return NqDoSuperA3(cl, obj, method, p1, NULL, p3);
    case NqPRIMM_SETEDIT:
    case NqPRIMM_EDITING:
    case NqPRIMM_EVALUATE:
    case NqPRIMM_NORMAL:
    case NqPRIMM_REPARAM:
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_UNSELECTALLHANDLES:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED:
    case NqPRIMM_EVALUATECURVE:
    case NqPRIMM_EVALUATENORMALS:
    case NqPRIMM_EVALUATEDERIVATIVES:
    case NqPRIMM_GETPOINT:
    case NqPRIMM_ENUMSELECTHANDLES:
    case NqPRIMM_BOUNDINGBOX: return box_alone(d, cl, obj, method, p1, p2, p3);
    case NqPRIMM_AUTOCHILDEDITING: return NULL;
    case NqPRIMM_GETFACESPACE:
    case NqPRIMM_ENUMFACES:
    // Without a box there are no faces to give, and the superclass is not asked.
    case NqPRIMM_ENUMFACESRECURSIVE: return d->box ? NqSendMsgA3(d->box, method, p1, p2, p3) : NULL;
    case NqPRIMM_ENUMHANDLES: return enum_handles(cl, obj, p1, p2, (NqTAG *)p3);
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES: return render(cl, obj, method, (NqTAG *)p3);
    case NqPRIMM_TRANSFORM: {
        NqPRIMTRANSFORM *rec = (NqPRIMTRANSFORM *)p3;
        // The added flag keeps a non-linear transform off the loaded children. The record belongs
        // to the caller, so its flags are put back afterwards.
        if (!rec || !(rec->flags & NqPRTRF_NONLINEAR)) return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        const NqINT saved = rec->flags;
        rec->flags |= NqPRTRF_NOTONCHILDREN;
        void *up = NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
        rec->flags = saved;
        return up;
    }
    case NqPRIMM_SETPOINT:
    case NqPRIMM_SETSELECTEDPOINTS: return d->box ? NqSendMsgA3(d->box, method, NULL, NULL, p3) : NULL;
    case NqPRIMM_WIREFOROBJECT:
        // The wire class can go away after it was set, so it is looked up on each request.
        if (!wire_for.wire_class || !NqClassFind((NqCLID)wire_for.wire_class)) return NULL;
        return NqSendClassMsgA3((NqCLID)wire_for.wire_class, wire_for.wire_mth, p1, p2, obj);
    case NqPRIMM_POINTSCHANGED: return points_changed(obj);
    case NqPRIMM_ENUMDRAGHANDLES:
    case NqPRIMM_ENUMDRAGHANDLESRECURSIVE:
        // A missing box or a hidden object answers 1 with no handles. Without kept geometry the
        // box alone offers handles; with it the box joins in while the object is both edited and
        // selected, and the superclass is asked in either case.
        if (!d->box || NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_WFINVISIBLE)))
            return (void *)1;
        if (!(d->flags & F_FULLGEOMETRY)) return NqSendMsgA3(d->box, method, p1, p2, p3);
        if (NqSendMsgA(obj, NqPRIMM_EDITING, NULL) &&
            NqSendMsgA3(obj, NqPRIMM_FLAGISSET, NULL, NULL, NqIntToWord(NqPRIMF_SELECTED)))
            NqSendMsgA3(d->box, method, p1, p2, p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqFINSTM_INITBOX: return init_box(obj);
    case NqFINSTM_GETGEOMETRY: return get_geometry(obj, p3);
    case NqFINSTM_REPLACEWITHTARGET: return replace_with_target(obj, (NqOBJ *)p1, (NqOBJ *)p2);
    case NqFINSTM_DETECTINDEXRANGE: return NqIntToWord(NqFindIndexRange(cl, obj));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace nqfinst {

// Answers NULL for no object, an unregistered class or an object of another kind, so callers fetch
// the data through it after sending messages and test the result.
Data *data_of(NqOBJ *obj)
{
    if (!obj || !finst_reg.cl || !NqObjectIsOfKind(obj, NqCLID_FILEINSTANCE)) return NULL;
    return idata(finst_reg.cl, obj);
}

NqCLASS *file_instance_class() { return finst_reg.cl; }

NqFINSTLOADER loader() { return loader_function ? loader_function : nqloadlayers; }

// Warps the contents from their source system into the box and returns their root, to which no
// reference is added. The source is measured while F_NOSOURCE is set and then kept, so files of a
// sequence can share one system: contents that shift from file to file then shift inside the box.
// A source width of 2 and a box width of 6 enlarge three times.
NqOBJ *transform_to_current(NqOBJ *obj, NqOBJ *prims)
{
    NqOBJ *root = root_of_contents(prims);
    Data *d = data_of(obj);
    if (!root || !d || !d->box) return root;
    // Kept geometry was placed when it was loaded; applying the warp again would move it twice.
    if (root == (NqOBJ *)NqSendMsgA3(obj, NqLEVM_GETSUBBYORDNUM, NULL, NULL, NULL)) return root;
    if (d->flags & F_NOSOURCE) {
        NqCOORDSYS cs;
        NqBOUNDINGBOX b;
        // If the contents cannot be measured the flag stays set, so the next load tries again;
        // until then the source system already held is used.
        if (root_box(root, &b) && NqSendMsgA3(root, NqPRIMM_GETORIENTEDBB, NULL, NULL, &cs) &&
            NqValuesOk(&cs.origin.r, 12)) {
            d->source = cs;
            d->flags &= ~F_NOSOURCE;
        }
    }
    NqCOORDSYS boxcs;
    box_system(d->box, &boxcs);
    NqMATRIX M;
    space_warp(M, &d->source, &boxcs);
    NqSendMsgA3(root, NqPRIMM_PRECONCATMATRIX, NULL, NULL, M);
    return root;
}

} // namespace nqfinst

int NqRegisterFileInstanceClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(RECORD_VERSION)}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_LEVEL,   NqCLID_FILEINSTANCE,
                                   finst_dispatch, (int)sizeof(Data),
                                   "nqfileinst",   "nqfileinst",
                                   finst_texts,    2,
                                   tags,           NULL};
    if (finst_reg.cl && NqClassFind(NqCLID_FILEINSTANCE)) return 1;
    finst_reg.app = app;
    // The box is a cube and the superclass is the level, so both classes must exist before this
    // one is registered; otherwise the answer is 0.
    if (!NqRegisterCubeClass(app) || !NqClassFind(NqCLID_LEVEL) || !NqClassRegister(app, &def, &finst_reg)) return 0;
    NqSetClassAttrs(NqCLID_FILEINSTANCE, NqRCA_Description, NqClassRegText(&finst_reg, T_CLASSNAME), NqTAG_END);
    return 1;
}
