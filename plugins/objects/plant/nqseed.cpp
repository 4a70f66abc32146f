// The seed (2540, "Seed"): the plant a user plants, drawn and edited as an axis with two
// thickness handles; its attributes, handles, transformation, evaluation, bounding box, file
// record, and its rendering with raised complexity through a short-lived copy.
#include "plugins/objects/plant/nqseed.h"

#include <math.h>
#include <string.h>

#include "nqobj/nqgeomfuncs.h"
#include "nqobj/nqttag.h"
#include "nqraytr/nqrender.h"
#include "oops/nqattrcheck.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmodel.h"
#include "oops/nqpersist.h"
#include "oops/nqtags.h"
#include "oops/nqvalcheck.h"
#include "plugins/objects/measure/nqmsrprim.h"
#include "plugins/objects/plant/nqbranch.h"
#include "plugins/objects/plant/nqleaf.h"
#include "plugins/objects/plant/nqtreeroot.h"

#include "nqplantclass.h"
#include "nqseedgrow.h"

namespace {

// Handles the messages of the seed class. seed_dispatch offers most messages to the attribute
// table first, then to the class release, then to the seed's own cases, and passes the rest to the
// superclass. The four points are the state shared by handles, transformation, bounding box and
// growth; code that edits them announces the change to the animation system and asks for a
// rebuild. NqTTM_EXECUTE regrows the plant, and NqPLANTM_BEGINGROW hands the growth a copy of the
// seed's values. Bits in flags hold back rebuilds while the seed is updating or being copied for
// rendering.
struct nqseeddata {
    // In object space: the base, the end of the axis and the two thickness handles, in this order.
    NqVECTOR points[4];
    // Selection strength per handle, 0 for unselected up to 255.
    NqUBYTE selected[4];
    // Working state with no row in the attribute table, so it is not part of the record.
    NqUINT flags;
    NqINT RndSeed;
    NqINT MaxCount;
    NqUBYTE InitUV;
    NqUBYTE SetColor;
    NqUBYTE RenderComplexity;
    // In the record only since version 1.
    NqVECTOR NoiseSeed;
};

// A seed switched off (NqTTA_Enabled 0), as the seed keeps it for its rendering.
const NqUINT NqF_DISABLED = 1u << 2;
const NqINT DEFAULT_MAXCOUNT = 100000;
const NqINT MIN_MAXCOUNT = 10;
// The heaviest geometry, a tube, takes up to about 2.6 KB per item at the peak of a regrow (its
// ring of 4 points and 4 UVs and its 4 quads, 256 bytes, with up to as much again free after its
// array doubled, and the host's copy of the finished mesh): 5,000,000 items stay within about
// 13 GB, half of a 24 GiB machine.
const NqINT MAX_MAXCOUNT = 5000000;
// Keeps a handle off the base: at length 0 its direction would be lost and a later length could
// not be applied.
const NqFLOAT MIN_LENGTH = 1e-8;
// Raise this when a row is added to the record, and give the new row that version, as DeformSeed
// has with 1.
const int RECORD_VERSION = 1;

// Indices into seed_texts, so both must keep the same order; T_COUNT sizes the array and is passed
// on with the class definition.
enum { T_UPDATING, T_PLANT, T_MAXLIMITHIT, T_COUNT };
NqLOCALE seed_texts[T_COUNT] = {
    {(char *)"Updating", (char *)"Constructing plant, please wait...", 0},
    {(char *)"Plant", (char *)"Plant", 0},
    {(char *)"MaxLimitHit",
     (char *)"Maximum level of complexity reached. You can use property window to increase the limit.", 0},
};

// Its cl is empty until the class is registered, which NqRegisterSeedClass uses to tell a first
// registration from a repeated one.
NqCLASSREG seed_reg;
nqplant::ClassIcon class_icon;
// Class-wide: the MaxCount of new seeds, the wire binding, the name counter.
NqINT class_maxcount = DEFAULT_MAXCOUNT;
// A class of 0 means that no wire is bound, and NqPRIMM_WIREFOROBJECT then answers NULL.
NqINT wire_clid = 0, wire_mth = 0;
int name_counter = 0;

const char *const icon_xpm[] = {
    "16 16 2 1",        "  c none",         ". c #800000",      "       ..       ", "       ..       ",
    "       ..       ", "       ..       ", "       ..       ", "       ..       ", "       ..       ",
    "   ..........   ", "   ..........   ", "       ..       ", "       ..       ", "       ..       ",
    "       ..       ", "      ....      ", "     ......     ", "                ",
};
const void *const icon_data[] = {"nqplant2/clseed", icon_xpm};

nqseeddata *sdata(NqCLASS *cl, NqOBJ *obj) { return (nqseeddata *)NqCL_IADDR(cl, obj); }

void rebuild(NqOBJ *obj) { NqSendMsgA3(obj, NqTTM_RECONSTRUCT, NULL, NULL, NqIntToWord(1)); }

// Pairs with changed_anim: code that writes the points itself calls this before the write and
// changed_anim after it, with the same tag.
void prepare(NqOBJ *obj, NqINT tag, int type)
{
    NqSendMsg(obj, NqTTM_PREPANIMTAG, NqTTA_AniTag, NqIntToWord(tag), NqTTA_AniTagType, NqIntToWord(type), NqTAG_END);
}

void changed_anim(NqOBJ *obj, NqINT tag)
{
    NqSendMsgA3(obj, NqTTM_CHANGEANIMATEDTAGVALUE, NULL, NULL, NqIntToWord(tag));
}

// The box is marked invalid first, so that whoever reacts to the size message does not use the old
// one. Pass false for wire when the wire update has already been sent, as set_point does.
void geometry_refresh(NqOBJ *obj, bool wire)
{
    NqSendMsgA3(obj, NqPRIMM_CLEARFLAG, NqIntToWord(1), NULL, NqIntToWord(NqPRIMF_BOUNDINGBOXVALID));
    NqSendMsgA3(obj, NqPRIMM_SIZECHANGED, NULL, NULL, NULL);
    NqSendMsgA3(obj, NqPRIMM_COGCHANGED, NULL, NULL, NULL);
    if (wire) NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
}

// The absolute length of points[k] - points[0].
NqFLOAT handle_length(NqOBJ *obj, const nqseeddata *d, int k)
{
    NqVECTOR v;
    VSub(&v, &d->points[0], &d->points[k]);
    // Converts the difference rather than the two points, so the scale of the seed counts: an axis
    // of 0.4 in object space reads 0.8 under a scale of 2.
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &v);
    return VLen(&v);
}

// Moves points[k] along its direction from points[0] to the absolute length `value`.
void set_handle_length(NqOBJ *obj, nqseeddata *d, int k, NqFLOAT value)
{
    // Writes the point and tells the animation system only. The regrowth and the refresh follow
    // from seed_changed, which sees the Height or Thickness tag in the same SET.
    prepare(obj, NqPRIMA_Points, NqTID_VECTOR);
    NqVECTOR v;
    VSub(&v, &d->points[0], &d->points[k]);
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &v);
    VNorm(&v);
    // The length is applied in absolute space and then converted back, the reverse of
    // handle_length. A value of 0 or below ends up as MIN_LENGTH.
    VFMul(&v, value > MIN_LENGTH ? value : MIN_LENGTH);
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &v);
    VAdd(&d->points[k], &d->points[0], &v);
    changed_anim(obj, NqPRIMA_Points);
}

// The normal runs along the axis from base to end, (0, 0, 1) for a default seed. The other two
// directions are derived from it alone, so moving the thickness handles does not turn this space.
void default_space(const nqseeddata *d, NqCOORDSYS *cs)
{
    cs->origin = d->points[0];
    VSub(&cs->norm, &d->points[0], &d->points[1]);
    VNorm(&cs->norm);
    VGetPerpVect(&cs->norm, &cs->hor, &cs->vert);
}

// ---- the attributes ----

int height_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = handle_length(obj, sdata(cl, obj), 1);
    return 1;
}
int height_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_handle_length(obj, sdata(cl, obj), 1, *(const NqFLOAT *)v);
    return 1;
}
int thickness_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqFLOAT *)v = handle_length(obj, sdata(cl, obj), 2);
    return 1;
}
// Thickness is read from and written to points[2] only; points[3] stays where it is.
int thickness_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    set_handle_length(obj, sdata(cl, obj), 2, *(const NqFLOAT *)v);
    return 1;
}
// Gives out the address of the array itself, not a copy, so it is valid only as long as the
// instance.
int selection_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqUBYTE **)v = sdata(cl, obj)->selected;
    return 1;
}
int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = class_icon.get(icon_data);
    return 1;
}
int space_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    default_space(sdata(cl, obj), (NqCOORDSYS *)v);
    return 1;
}

// The record is the saved rows in their order: the points, MaxCount, RndSeed, InitUV,
// RenderComplexity, SetColor and (from version 1) the deform seed.
const NqTAGNAME seed_attrs[] = {
    NqField("InitUV", NqSEEDA_InitUV, NqTID_BOOLEAN, NqIN(nqseeddata, InitUV)).animated().saved(4),
    NqField("SetColor", NqSEEDA_SetColor, NqTID_BOOLEAN, NqIN(nqseeddata, SetColor)).animated().saved(6),
    NqField("RndSeed", NqSEEDA_RndSeed, NqTID_INTEGER, NqIN(nqseeddata, RndSeed)).animated().saved(3),
    NqField("RenderComplexity", NqSEEDA_RenderComplexity, NqTID_INTEGER, NqIN(nqseeddata, RenderComplexity)).saved(5),
    NqField("MaxCount", NqSEEDA_MaxCount, NqTID_INTEGER, NqIN(nqseeddata, MaxCount))
        .animated()
        .range(MIN_MAXCOUNT, MAX_MAXCOUNT)
        .saved(2),
    NqField("Points", NqPRIMA_Points, NqTID_VECTOR, NqIN(nqseeddata, points))
        .flagged(NqTNF_PERPOINT)
        .counted(NqPRIMA_PointCount, NqPRIMA_PointSize, NqPRIMA_PointsSelection)
        .saved(1),
    NqField("DeformSeed", NqSEEDA_NoiseSeed, NqTID_VECTOR, NqIN(nqseeddata, NoiseSeed)).animated().saved(7, 1),
    // Computed, not public: the handle lengths in absolute space and what the primitive asks.
    NqAccess("Height", NqSEEDA_Height, NqTID_FLOAT, height_get, height_set).unit("m").hidden(),
    NqAccess("Thickness", NqSEEDA_Thickness, NqTID_FLOAT, thickness_get, thickness_set).unit("m").hidden(),
    NqAccess("PointsSelection", NqPRIMA_PointsSelection, NqTID_OBJECT, selection_get, nullptr).hidden(),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqAccess("DefaultObjectSpace", NqPRIMA_DefaultObjectSpace, NqTID_COORDSYS, space_get, nullptr).hidden(),
    NqConstant("HasGeometry", NqPRIMA_HasGeometry, 1).hidden(),
    NqConstant("Dimensions", NqPRIMA_Dimensions, 1).hidden(),
    NqConstant("DegreeU", NqPRIMA_DegreeU, 2).hidden(),
    NqConstant("DegreeV", NqPRIMA_DegreeV, 1).hidden(),
    NqConstant("ComplexityU", NqPRIMA_ComplexityU, 2).hidden(),
    NqConstant("PointCount", NqPRIMA_PointCount, 4).hidden(),
    NqConstant("PointSize", NqPRIMA_PointSize, (NqINT)sizeof(NqVECTOR)).hidden(),
    NqTAGNAME{},
};

// The class MaxCount has the same limits as the instance row, so seed_init and reset can copy it
// without checking it again.
const NqTAGNAME seed_class_attrs[] = {
    NqClassVar("MaxCount", NqSEEDCA_MaxCount, NqTID_INTEGER, &class_maxcount).range(MIN_MAXCOUNT, MAX_MAXCOUNT),
    NqClassVar("WireForObjClass", NqPRIMCA_WireForObjClass, NqTID_INTEGER, &wire_clid).hidden(),
    NqClassVar("WireForObjMth", NqPRIMCA_WireForObjMth, NqTID_INTEGER, &wire_mth).hidden(),
    NqTAGNAME{},
};

// Whatever is not set here starts at 0. The axis is 0.4 long and the handles stand 0.04 off the
// base, the same tenth that reset restores.
const nqseeddata seed_defaults = [] {
    nqseeddata d = {};
    d.points[0] = {0, 0, -0.2};
    d.points[1] = {0, 0, 0.2};
    d.points[2] = {0.04, 0, -0.2};
    d.points[3] = {0, 0.04, -0.2};
    d.SetColor = 1;
    d.MaxCount = DEFAULT_MAXCOUNT;
    return d;
}();

// A new seed: its random seed drawn from the application's seedable stream (so that runs
// seeded alike plant alike) and the class's count.
void seed_init(NqCLASS *cl, NqOBJ *obj)
{
    nqseeddata *d = sdata(cl, obj);
    // A draw of 0.5 gives 2048, and the mask keeps the result within 0 to 4095.
    d->RndSeed = (NqINT)(NqRandom() * 4096) & 0xfff;
    // Replaces the fixed count from seed_defaults, since the class value may have been changed.
    d->MaxCount = class_maxcount;
}

// The plant follows every change but that of the render complexity; the points are the
// animation's and the geometry's. A record read leaves the regrowth to the loading.
void seed_changed(NqCLASS *, NqOBJ *obj, NqTAG *taken, int why)
{
    if (why == NqACH_READ) return;
    bool regrow = false, geometry = false;
    for (NqTAG *t = taken; t->ident != NqTAG_END; t++) {
        // Height and Thickness are not announced here because set_handle_length has already
        // announced the points they move.
        if (t->ident == NqPRIMA_Points || t->ident == NqSEEDA_NoiseSeed) {
            prepare(obj, t->ident, NqTID_VECTOR);
            changed_anim(obj, t->ident);
        }
        if (t->ident == NqPRIMA_Points || t->ident == NqSEEDA_Height || t->ident == NqSEEDA_Thickness) geometry = true;
        if (t->ident != NqSEEDA_RenderComplexity) regrow = true;
    }
    // The rebuild may lead to the seed being deleted, so it is held and checked before the refresh
    // touches it.
    NqHeld held(obj);
    if (regrow) rebuild(obj);
    if (geometry && !held.deleted()) geometry_refresh(obj, true);
}

const NqATTRCLASS seed_class = {seed_attrs, &seed_defaults, "Seed", seed_init, seed_changed, seed_class_attrs};

// Reset: the switches, the count and the thickness.
void reset(NqCLASS *cl, NqOBJ *obj)
{
    // The axis, the random seed, the deform seed and InitUV are left alone.
    nqseeddata *d = sdata(cl, obj);
    d->SetColor = 1;
    d->RenderComplexity = 0;
    d->MaxCount = class_maxcount;
    NqVECTOR v, p, q;
    VSub(&v, &d->points[0], &d->points[1]);
    NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACEL, NULL, NULL, &v);
    // A tenth of the absolute axis length, 0.04 for an unscaled default seed. Both handles are
    // laid out at right angles in absolute space and converted afterwards, so they come out
    // equally long there even when the seed is scaled unevenly.
    NqFLOAT t = 0.1 * VLen(&v);
    VNorm(&v);
    VGetPerpVect(&v, &p, &q);
    VFMul(&p, t);
    VFMul(&q, t);
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &p);
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACEL, NULL, NULL, &q);
    VAdd(&d->points[2], &d->points[0], &p);
    VAdd(&d->points[3], &d->points[0], &q);
    // The fields above were written directly, which tells nobody. This SET runs through
    // set_handle_length and seed_changed, which announce the points, regrow the plant and refresh
    // its geometry.
    NqTAG thickness[] = {{NqSEEDA_Thickness, &t}, {NqTAG_END, NULL}};
    NqSetAttrsA(obj, thickness);
}

void *seed_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqCOORDSYS space = {{0, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    char name[128];
    // The counter advances with each creation, also when the caller's tags bring a name.
    snprintf(name, sizeof name, "%s%d", NqClassRegText(&seed_reg, T_PLANT), name_counter++);
    // The caller's tags are chained on after the seed's own name and space; without any, the third
    // entry simply ends the list.
    NqTAG first[] = {
        {NqRA_Name, name}, {NqPRIMA_ObjectSpace, &space}, {tags ? NqTAG_MORE : NqTAG_END, tags}, {NqTAG_END, NULL}};
    return NqAttrCreate(cl, obj, p1, p2, first, &seed_class);
}

// ---- handles, transformation, evaluation ----

void *enum_handles(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqseeddata *d = sdata(cl, obj);
    NqHANDLEHOOK hook = (NqHANDLEHOOK)NqTagVal(tags, NqRA_Hook, NULL);
    void *data = NqTagVal(tags, NqRA_HookData, NULL);
    const intptr_t space = NqWordToInt(NqTagVal(tags, NqPRIMA_PointSpace, NqIntToWord(0)));
    if (!hook) return (void *)1;
    // The identity stands for object space and remains in use when the space is neither absolute
    // nor parent, or when the seed's own matrix cannot be had.
    NqMATRIX m;
    NqMxIdentity(m);
    if (space == NqSPACE_ABSOLUTE) {
        NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m);
    } else if (space == NqSPACE_PARENT) {
        NqFLOAT(*own)[4] = NULL;
        if (!NqGetAttrs(obj, NqPRIMA_Matrix, &own, NqTAG_END) && own) NqMxCopy(m, own);
    }
    for (int i = 0; i < 4; i++) {
        NqVECTOR p;
        NqMxTransform(&p, m, &d->points[i]);
        // A hook that answers 0 stops the walk, and the caller gets NULL.
        if (!hook(data, obj, &p, i, 0)) return NULL;
    }
    return (void *)1;
}

void *handles(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    nqseeddata *d = sdata(cl, obj);
    const intptr_t i = NqWordToInt(p1);
    // An index outside 0 to 3 changes nothing, yet the select, unselect and toggle methods still
    // answer obj. For NqPRIMM_UNSELECTALLHANDLES the index is not looked at.
    const bool inside = i >= 0 && i < 4;
    switch (method) {
    case NqPRIMM_SELECTHANDLE: {
        const NqUBYTE v = (NqUBYTE)(NqWordToInt(p2) & 0xff);
        // Only the low byte counts and 0 becomes 255, so a handle asked to be selected is never
        // left unselected: strengths of 0 and 256 both give 255.
        if (inside) d->selected[i] = v ? v : 255;
        return obj;
    }
    case NqPRIMM_UNSELECTHANDLE:
        if (inside) d->selected[i] = 0;
        return obj;
    case NqPRIMM_TOGGLEHANDLE:
        if (inside) d->selected[i] = d->selected[i] ? 0 : 255;
        return obj;
    case NqPRIMM_HANDLESELECTED: return NqIntToWord(inside ? d->selected[i] : 0);
    case NqPRIMM_UNSELECTALLHANDLES:
        memset(d->selected, 0, sizeof d->selected);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: return NULL;
    }
}

void *set_point(NqCLASS *cl, NqOBJ *obj, intptr_t index, const NqVECTOR *position)
{
    if (index < 0 || index > 3 || !position) return NULL;
    nqseeddata *d = sdata(cl, obj);
    NqVECTOR p = *position;
    // Converted first, because the points are kept in object space and the check below has to see
    // the value that would be stored.
    NqSendMsgA3(obj, NqPRIMM_POINTTOOBJSPACE, NULL, NULL, &p);
    // Tested before anything is announced or written, so a refused position leaves the seed
    // untouched.
    if (NqAttrRefuses(&seed_class, NqPRIMA_Points, &p.r, 3)) return NULL;
    prepare(obj, NqPRIMA_Points, NqTID_VECTOR);
    d->points[index] = p;
    NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    changed_anim(obj, NqPRIMA_Points);
    rebuild(obj);
    // The wire was told above, right after the point was written, hence false.
    geometry_refresh(obj, false);
    return (void *)1;
}

void *transform(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqPRIMTRANSFORM *rec)
{
    // The superclass goes first, so the matrix fetched below already includes what it did to the
    // seed.
    if (!NqDoSuperA3(cl, obj, NqRM_TRANSFORM, p1, p2, rec)) return NULL;
    if (!rec) return (void *)1;
    nqseeddata *d = sdata(cl, obj);
    NqMATRIX toabs, toobj;
    const bool matrices = NqSendMsgA3(obj, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, toabs) != NULL;
    // toobj is filled only when the seed has an absolute matrix; otherwise both matrices go on as
    // NULL.
    if (matrices) NqMxInvert(toobj, toabs);
    // With NqPRTRF_OBJECT all four points move as a whole. With NqPRTRF_POINTS each is moved with
    // its own selection strength.
    if (rec->flags & NqPRTRF_OBJECT) {
        prepare(obj, NqPRIMA_Points, NqTID_VECTOR);
        for (NqVECTOR &p : d->points) NqPrimTransformPoint(&p, rec, matrices ? toabs : NULL, matrices ? toobj : NULL);
        changed_anim(obj, NqPRIMA_Points);
    }
    if (rec->flags & NqPRTRF_POINTS) {
        prepare(obj, NqPRIMA_Points, NqTID_VECTOR);
        for (int i = 0; i < 4; i++)
            NqPrimTransformPointSelected(&d->points[i], rec, matrices ? toabs : NULL, matrices ? toobj : NULL,
                                         d->selected[i]);
        changed_anim(obj, NqPRIMA_Points);
        NqSendMsgA3(obj, NqPRIMM_UPDATEWIRE, NULL, NULL, NqIntToWord(NqPRIMA_Points));
    }
    NqSendMsg(obj, NqMM_CHANGED, NqRM_TRANSFORM, NqIntToWord(0), NqTAG_END);
    rebuild(obj);
    return (void *)1;
}

void *evaluate(NqCLASS *cl, NqOBJ *obj, intptr_t space, const NqVECTOR *param, NqVECTOR *result)
{
    if (!param || !result) return NULL;
    nqseeddata *d = sdata(cl, obj);
    // Only param->r is used, as the position along the axis; 0.5 on a default seed gives the
    // origin.
    VInterpolate(result, &d->points[0], &d->points[1], param->r);
    // Any other space leaves the result in object space.
    if (space == NqSPACE_ABSOLUTE)
        NqSendMsgA3(obj, NqPRIMM_POINTTOABSSPACE, NULL, NULL, result);
    else if (space == NqSPACE_PARENT)
        NqSendMsgA3(obj, NqPRIMM_POINTFROMOBJTOPARENT, NULL, NULL, result);
    return (void *)1;
}

void *bounding_box(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqBOUNDINGBOX *box)
{
    // The superclass has to run first: the loop only widens the box it is given and sets no
    // starting values.
    NqDoSuperA3(cl, obj, NqPRIMM_COMPUTEBOUNDINGBOX, p1, p2, box);
    if (!box) return (void *)1;
    for (const NqVECTOR &p : sdata(cl, obj)->points) {
        if (p.r < box->minx) box->minx = p.r;
        if (p.r > box->maxx) box->maxx = p.r;
        if (p.s < box->miny) box->miny = p.s;
        if (p.s > box->maxy) box->maxy = p.s;
        if (p.t < box->minz) box->minz = p.t;
        if (p.t > box->maxz) box->maxz = p.t;
    }
    return (void *)1;
}

// ---- rendering with raised complexity ----

struct Raise {
    NqFLOAT c;
};

int raise_branch(NqOBJ *o, void *data)
{
    const NqFLOAT c = ((Raise *)data)->c;
    if (!NqObjectIsOfKind(o, NqCLID_BRANCH) || NqObjectIsOfKind(o, NqCLID_TREEROOT)) return 1;
    // For a whole c this gives c + 1: c = 1 makes ceil(1.51) = 2, so both leaf densities double,
    // and c = 2 triples them.
    const NqINT k = (NqINT)ceil(c + 0.51);
    NqINT u = 1, v = 1;
    NqFLOAT age = 0;
    NqGetAttrs(o, NqBRANCHA_LeafDensityU, &u, NqBRANCHA_LeafDensityV, &v, NqBRANCHA_Age, &age, NqTAG_END);
    // Handed over by address, so it must last until the SET. A negative age is left alone by
    // turning its tag into NqTAG_IGNORE.
    NqFLOAT raised = age + c;
    NqTAG set[] = {{NqBRANCHA_LeafDensityU, NqIntToWord(u * k)},
                   {NqBRANCHA_LeafDensityV, NqIntToWord(v * k)},
                   {age >= 0 ? NqBRANCHA_Age : NqTAG_IGNORE, &raised},
                   {NqTAG_END, NULL}};
    NqSetAttrsA(o, set);
    return 1;
}

void *render(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // An invisible seed counts as done, hence the answer 1 without rendering.
    if (!NqDoSuperA3(cl, obj, NqPRIMM_ISRENDERVISIBLE, NULL, NULL, p3)) return (void *)1;
    nqseeddata *d = sdata(cl, obj);
    NqTAG *tags = (NqTAG *)p3;
    const NqINT g = (NqINT)NqWordToInt(NqTagVal(tags, NqPRIMA_GlobalRenderQuality, NqIntToWord(0)));
    // A global quality of -2 turns raising off whatever the seed says; otherwise the two are added
    // and kept from going below 0. A seed with 2 under a quality of -1 is raised by 1.
    NqINT c = g == -2 ? 0 : d->RenderComplexity + g;
    if (c < 0) c = 0;
    // A seed already in the render state is drawn as it stands instead of being copied once more.
    if (c == 0 || (d->flags & NqF_RENDERSTATE)) return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    // The copy is made of a switched-off seed in the render state, so that neither it nor the
    // seed rebuilds: the seed's own switch is put back while the state still holds.
    const bool was_enabled = !(d->flags & NqF_DISABLED);
    d->flags |= NqF_RENDERSTATE;
    NqTAG off[] = {{NqTTA_Enabled, NqIntToWord(0)}, {NqTAG_END, NULL}};
    NqSetAttrsA(obj, off);
    NqOBJ *copy = (NqOBJ *)NqSendMsgA3(obj, NqRM_COPY, NULL, NULL, NULL);
    NqTAG back[] = {{NqTTA_Enabled, NqIntToWord(was_enabled ? 1 : 0)}, {NqTAG_END, NULL}};
    NqSetAttrsA(obj, back);
    d = sdata(cl, obj);
    d->flags &= ~NqF_RENDERSTATE;
    if (!copy) return NULL;
    NqHeld held(copy);
    NqOBJ *parent = NULL;
    NqGetAttrs(obj, NqPRIMA_Parent, &parent, NqTAG_END);
    // Puts the parent's absolute matrix onto the copy, so that it is rendered where the seed
    // stands.
    if (parent) {
        NqMATRIX m;
        if (NqSendMsgA3(parent, NqPRIMM_GETTOABSSPACEMATRIX, NULL, NULL, m))
            NqSendMsgA3(copy, NqPRIMM_PRECONCATMATRIX, NULL, NULL, m);
    }
    // The raised definitions of the copy ask it for no rebuild of its own: it regrows at once.
    sdata(cl, copy)->flags |= NqF_UPDATING;
    Raise raise{(NqFLOAT)c};
    NqTAG walk[] = {{NqRA_Hook, (void *)raise_branch}, {NqRA_HookData, &raise}, {NqTAG_END, NULL}};
    NqSendMsgA3(copy, NqPRIMM_ENUM, NULL, NULL, walk);
    // A copy deleted during the walk must not be touched any more, not even to clear its flag.
    if (held.deleted()) return NULL;
    sdata(cl, copy)->flags &= ~NqF_UPDATING;
    // Grows the copy right here through seed_regrow, so it is complete before the render message
    // below.
    NqSendMsgA3(copy, NqTTM_EXECUTE, NULL, NULL, NULL);
    void *result = NULL;
    if (method == NqPRIMM_RENDER) {
        NqOBJ *engine = (NqOBJ *)NqTagVal(tags, NqPRIMA_RenderEngine, NULL);
        NqINT id = 0;
        NqGetAttrs(obj, NqPRIMA_RenderId, &id, NqTAG_END);
        // The level carries the render id of the seed itself, so the engine meets the copy under
        // the seed's identity. Without an engine or a level the copy is not rendered and the
        // answer is NULL.
        if (engine && NqSendMsg2(engine, NqFRM_BEGINLEVEL, NqIntToWord(NqCLID_FRLEVEL), NqFRHA_Identifier,
                                 NqIntToWord(id), NqTAG_END)) {
            result = NqSendMsgA3(copy, method, p1, p2, p3);
            if (result) NqSendMsgA2(engine, NqFRM_ENDLEVEL, NULL, NULL);
        }
    } else {
        result = NqSendMsgA3(copy, method, p1, p2, p3);
    }
    // The copy serves this one call and is deleted whether or not it was rendered.
    if (!held.deleted()) NqObjectDelete(copy);
    return result;
}

// ---- the record ----

void *seed_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqplant::file_of(tags, "Seed");
    if (!file) return NULL;
    // The generated levels are written empty: their geometry is regrown after loading.
    nqplant::mark_not_saved(obj, true);
    void *up = NqDoSuperA3(cl, obj, NqRM_WRITE, p1, p2, tags);
    // The marks are taken off before the result is looked at, so a failed write leaves none
    // behind.
    nqplant::mark_not_saved(obj, false);
    return up && NqAttrWriteFields(cl, obj, file, &seed_class) ? (void *)1 : NULL;
}

// The fields are kept only when the whole record was read and its values pass.
void *seed_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqOBJ *file = nqplant::file_of(tags, "Seed");
    // Reads the superclass part first, in the order seed_write wrote it.
    if (!file || !NqDoSuperA3(cl, obj, NqRM_READ, p1, p2, tags)) return NULL;
    return NqAttrReadFields(cl, obj, file, NqVersionForClid(NqCLID_SEED, tags), &seed_class) ? (void *)1 : NULL;
}

void *child_changed(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    NqOBJ *child = (NqOBJ *)p3;
    // While the seed is updating, changes among its children ask for no rebuild; otherwise raising
    // the definitions of a render copy would trigger one for each branch.
    if (child && !(sdata(cl, obj)->flags & NqF_UPDATING)) {
        NqOBJ *parent = NULL;
        if (!NqObjectIsOfKind(child, NqCLID_PLANT)) NqGetAttrs(child, NqPRIMA_Parent, &parent, NqTAG_END);
        // A changed child matters for the growth when it is a plant object itself or an object
        // lying directly under a leaf. For others the message is only passed on.
        if (NqObjectIsOfKind(child, NqCLID_PLANT) || (parent && NqObjectIsOfKind(parent, NqCLID_LEAF))) rebuild(obj);
    }
    return NqDoSuperA3(cl, obj, NqPRIMM_CHILDCHANGED, p1, p2, p3);
}

void *seed_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_CREATE: return seed_create(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return seed_read(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_WRITE: return seed_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_SET:
        // The primitive keeps the switch; the seed follows it for its rendering.
        if (const NqTAG *on = NqTagFind(NqTTA_Enabled, (NqTAG *)p3)) {
            nqseeddata *d = sdata(cl, obj);
            const bool enabled = NqWordToInt(on->value) != 0;
            // Follows the switch even in the render state; only the rebuild below is held back
            // there.
            d->flags = enabled ? d->flags & ~NqF_DISABLED : d->flags | NqF_DISABLED;
            NqHeld held(obj);
            NqAttrHandle(cl, obj, method, p1, p2, p3, &seed_class, &answer);
            // Comes after the SET, so the plant regrows with all values of the same message in
            // place. Switching off asks for no rebuild here.
            if (enabled && !held.deleted() && !(sdata(cl, obj)->flags & NqF_RENDERSTATE)) rebuild(obj);
            return answer;
        }
        break;
    default: break;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &seed_class, &answer)) return answer;
    // Has to stand before class_release_method, which answers this method and would return first.
    // The comparison tells the class object from an instance.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) {
        class_maxcount = DEFAULT_MAXCOUNT;
        wire_clid = wire_mth = 0;
    }
    if (nqplant::class_release_method(cl, obj, method, p1, p2, p3, class_icon, &seed_reg, &answer)) return answer;
    switch (method) {
    case NqRM_TRANSFORM: return transform(cl, obj, p1, p2, (NqPRIMTRANSFORM *)p3);
    case NqRM_ASSIGN:
        // Copies the whole instance data, selection and flags included, and does so before the
        // superclass acts. A source that is not a seed, or the seed itself, reaches only the
        // superclass.
        if (p3 && p3 != obj && NqObjectIsOfKind(p3, NqCLID_SEED)) *sdata(cl, obj) = *sdata(cl, (NqOBJ *)p3);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqTTM_RECONSTRUCTOPTIMIZED: {
        void *r = NqDoSuperA3(cl, obj, method, p1, p2, p3);
        NqSendMsgA3(obj, NqPRIMM_INSERT, NULL, NULL, NULL);
        return r;
    }
    case NqPRIMM_EVALUATE: return evaluate(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p2, (NqVECTOR *)p3);
    case NqPRIMM_CHILDCHANGED: return child_changed(cl, obj, p1, p2, p3);
    case NqPRIMM_ENUMHANDLES: return enum_handles(cl, obj, (NqTAG *)p3);
    case NqPRIMM_SELECTHANDLE:
    case NqPRIMM_UNSELECTHANDLE:
    case NqPRIMM_UNSELECTALLHANDLES:
    case NqPRIMM_TOGGLEHANDLE:
    case NqPRIMM_HANDLESELECTED: return handles(cl, obj, method, p1, p2, p3);
    case NqPRIMM_SETPOINT: return set_point(cl, obj, NqWordToInt(p1), (const NqVECTOR *)p3);
    case NqPRIMM_RENDER:
    case NqPRIMM_RENDERSURFACES: return render(cl, obj, method, p1, p2, p3);
    case NqPRIMM_WIREFOROBJECT: return wire_clid ? NqSendClassMsgA3((NqCLID)wire_clid, wire_mth, p1, p2, obj) : NULL;
    case NqPRIMM_COMPUTEBOUNDINGBOX: return bounding_box(cl, obj, p1, p2, (NqBOUNDINGBOX *)p3);
    case NqPLANTM_RESET: reset(cl, obj); return (void *)1;
    case NqTTM_EXECUTE:
        // The superclass runs first and its answer is dropped; the result of the regrowth is the
        // answer.
        NqDoSuperA3(cl, obj, method, p1, p2, p3);
        return nqplant::seed_regrow(obj, &sdata(cl, obj)->flags, NqClassRegText(&seed_reg, T_UPDATING),
                                    NqClassRegText(&seed_reg, T_MAXLIMITHIT));
    case NqPLANTM_BEGINGROW: {
        // The growth gets its own copy of the values, so it needs no knowledge of nqseeddata.
        const nqseeddata *d = sdata(cl, obj);
        nqplant::SeedValues v;
        memcpy(v.points, d->points, sizeof v.points);
        v.RndSeed = d->RndSeed;
        v.MaxCount = d->MaxCount;
        v.InitUV = d->InitUV;
        v.SetColor = d->SetColor;
        v.NoiseSeed = d->NoiseSeed;
        return nqplant::seed_begin_grow(obj, v, (NqTREEDATA *)p3);
    }
    case NqPLANTM_ENDGROW: return nqplant::seed_end_grow(obj, (NqTREEDATA *)p3);
    case NqSEEDM_INIT: return nqplant::seed_init(obj, (NqTREEDATA *)p1, (NqOBJ *)p2, (NqTAG *)p3);
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterSeedClass(NqAPP *app)
{
    static NqTAG tags[] = {{NqRCA_Name, (void *)"Seed"},
                           {NqRCA_Version, NqIntToWord(RECORD_VERSION)},
                           {NqRCA_ClassAttrs, (void *)seed_class_attrs},
                           {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_PLANT, NqCLID_SEED, seed_dispatch, (int)sizeof(nqseeddata),
                                   "nqseed",     "nqplant",   seed_texts,    T_COUNT,
                                   tags,         NULL};
    // The seed is defined as a subclass of the plant class, so that one must be registered first;
    // if it fails, nothing of the seed is set up.
    if (!NqRegisterPlantClass(app)) return 0;
    // Taken before NqClassRegister, since the answer depends on whether seed_reg is still empty.
    const bool fresh = !seed_reg.cl;
    if (fresh) {
        // A class registered anew (a new application in the same process) starts its numbering
        // and its defaults, before the registration applies the user's saved ones.
        name_counter = 0;
        class_maxcount = DEFAULT_MAXCOUNT;
    }
    if (!NqClassRegister(app, &def, &seed_reg)) return 0;
    // Done only at the first registration, so a repeated one leaves the description as it is.
    if (fresh) {
        NqSetClassAttrs(NqCLID_SEED, NqRCA_Description, NqClassRegText(&seed_reg, T_PLANT), NqTAG_END);
    }
    return 1;
}
