// The host's interactors of subdivision surfaces (see nqia/nqiasubdiv.h): interactors (126) that
// keep the options the tool bar gives them. One dispatcher serves them all; each class knows its
// own options from its row of the table below.
#include "nqia/nqiasubdiv.h"

#include "nqia/nqintact.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"

namespace {

// The options each class keeps, with their values at start.
struct IaData {
    // Each class is registered with this same instance size, so two slots must do for the longest
    // table below; a class with fewer options leaves the rest unused.
    NqINT values[2];
};

const NqTAGNAME subdivision_attrs[] = {
    NqField("EditSelected", NqIASUBDA_EditSelected, NqTID_BOOLEAN, NqIN(IaData, values[0])),
    NqTAGNAME{},
};
// The slot order ties this table to extrude_start: values[0] is the action and values[1] the
// region option, so both must change together.
const NqTAGNAME extrude_attrs[] = {
    NqField("Action", NqIASUBDIVEXTA_Action, NqTID_ENUM, NqIN(IaData, values[0])),
    NqField("RegionOption", NqIASUBDIVEXTA_RegionOption, NqTID_ENUM, NqIN(IaData, values[1])),
    NqTAGNAME{},
};
const NqTAGNAME bevel_attrs[] = {
    NqField("Action", NqIASUBDIVBEVELA_Action, NqTID_ENUM, NqIN(IaData, values[0])),
    NqTAGNAME{},
};
// Only the ending row: the classes without options still go through NqAttrHandle like the others,
// and need a table to give it.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};

const IaData extrude_start = {{NqSUBDIVACTION_EXTRUDE, NqSUBDIVEXTRREGIONOPT_GROUPS}};
const IaData bevel_start = {{NqIASUBBEVELACTION_BEVELVERTEX, 0}};

const NqATTRCLASS subdivision_class = {subdivision_attrs, nullptr, "SubdivInteractor", nullptr, nullptr, nullptr};
const NqATTRCLASS extrude_class = {extrude_attrs, &extrude_start, "SubdivExtrude", nullptr, nullptr, nullptr};
const NqATTRCLASS bevel_class = {bevel_attrs, &bevel_start, "SubdivBevel", nullptr, nullptr, nullptr};
const NqATTRCLASS plain_class = {no_attrs, nullptr, nullptr, nullptr, nullptr, nullptr};

struct IaKind {
    NqCLID clid;
    const char *name;
    const NqATTRCLASS *ac;
};

// The row order is the order of the registration functions' indices below.
const IaKind kinds[] = {
    {NqCLID_IASUBDIVISION, "nqiasubdivision", &subdivision_class},
    {NqCLID_IASUBDIVEXTRUDE, "nqiasubdivextrude", &extrude_class},
    {NqCLID_IASUBDIVEXTRUDEVERTEX, "nqiasubdivextrudevertex", &plain_class},
    {NqCLID_IASUBDIVTRANSFORMFACE, "nqiasubdivtransformface", &plain_class},
    {NqCLID_IASUBDIVBEVEL, "nqiasubdivbevel", &bevel_class},
    {NqCLID_IASUBDIVADDPOINTS, "nqiasubdivaddpoints", &plain_class},
    {NqCLID_IASUBDIVJOINFACES, "nqiasubdivjoinfaces", &plain_class},
    {NqCLID_IASDSFILLHOLES, "nqiasdsfillholes", &plain_class},
    {NqCLID_IASDSAUTOCREASE, "nqiasdsautocrease", &plain_class},
    {NqCLID_IASDSSPLITEDGES, "nqiasdssplitedges", &plain_class},
    {NqCLID_IASDSTRIANGULATE, "nqiasdstriangulate", &plain_class},
};
constexpr int kind_count = (int)(sizeof kinds / sizeof kinds[0]);

// One record per row of `kinds`, under the same index; ia_dispatch<K> frees exactly the one that
// register_kind<K> filled.
NqCLASSREG regs[kind_count];

// A dispatcher's signature has no room for a row number, so the row is a template argument and
// each class gets a dispatcher function of its own.
template <int K>
void *ia_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, kinds[K].ac, &answer)) return answer;
    // The class object itself is the receiver when cl equals obj; the test keeps a message to an
    // instance from freeing the record of the whole class.
    if ((NqOBJ *)cl == obj && method == NqRCM_FREECLASS) NqClassRegFree(&regs[K]);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

template <int K>
int register_kind(NqAPP *app)
{
    // Catches an index past the table's end when compiling. It can't catch rows that were swapped:
    // those would register a class under the wrong function.
    static_assert(K < kind_count, "a registration without its row");
    const NqCLASSDEF def = {
        NqCLID_INTACT, kinds[K].clid, ia_dispatch<K>, (int)sizeof(IaData), kinds[K].name, "nqia", NULL, 0, NULL, NULL};
    // The superclass must exist before a class is built on it; when that registration answers 0,
    // && skips this one and the function answers 0.
    return NqRegisterIntactClass(app) && NqClassRegister(app, &def, &regs[K]);
}

} // namespace

// The numbers here are positions in `kinds`. A row put in the middle of the table shifts all the
// later ones, so a new row belongs at the end.
int NqRegisterIaSubdivisionClass(NqAPP *app) { return register_kind<0>(app); }
int NqRegisterIaSubdivisionExtrudeClass(NqAPP *app) { return register_kind<1>(app); }
int NqRegisterIaSubdivisionExtrudeVertexClass(NqAPP *app) { return register_kind<2>(app); }
int NqRegisterIaSubdivisionTransformFaceClass(NqAPP *app) { return register_kind<3>(app); }
int NqRegisterIaSubdivisionBevelClass(NqAPP *app) { return register_kind<4>(app); }
int NqRegisterIaSubdivisionAddPointsClass(NqAPP *app) { return register_kind<5>(app); }
int NqRegisterIaSubdivisionJoinFacesClass(NqAPP *app) { return register_kind<6>(app); }
int NqRegisterIaSubdivisionFillHolesClass(NqAPP *app) { return register_kind<7>(app); }
int NqRegisterIaSubdivAutoCreaseClass(NqAPP *app) { return register_kind<8>(app); }
int NqRegisterIaSubdivisionSplitEdgesClass(NqAPP *app) { return register_kind<9>(app); }
int NqRegisterIaSubdivisionTriangulateClass(NqAPP *app) { return register_kind<10>(app); }
