// The host's texture mappings (nqobj/nqmapping.h): the mapping base and its parallel and
// default kinds, classes whose attributes the primitive's store keeps as their tables type
// them; the parallel mapping computes its box sizes from its corners.
#include "nqobj/nqmapping.h"

#include "core/nqmatrix.h"
#include "nqderived.h"
#include "nqobjprivate.h"

using namespace nqobj;

namespace {

const NqTAGNAME mapping_attrs[] = {
    text<NqMAPA_Name>("Name"),
    integer<NqMAPA_SourceBaseClid>("SourceBaseClid"),
    point<NqMAPA_Translate>("Translate"),
    point<NqMAPA_Scale>("Scale"),
    point<NqMAPA_Skew>("Skew"),
    point<NqMAPA_Rotate>("Rotate"),
    on_off<NqMAPA_FiniteX>("FiniteX"),
    on_off<NqMAPA_FiniteY>("FiniteY"),
    on_off<NqMAPA_FiniteZ>("FiniteZ"),
    number<NqMAPA_Scope>("Scope"),
    number<NqMAPA_FadeX>("FadeX"),
    number<NqMAPA_FadeY>("FadeY"),
    number<NqMAPA_FadeZ>("FadeZ"),
    integer<NqMAPA_Priority>("Priority"),
    text<NqMAPA_MaterialName>("MaterialName"),
    text<NqMAPA_EffectName>("EffectName"),
    NqTAGNAME{},
};

// Width, Height and Depth each pair P0 with one other corner, P1, P2 and P3 in turn, so P0 is the
// corner the three edges share and a change to it bears on all three sizes.
const NqTAGNAME parallel_attrs[] = {
    point<NqPARMAPA_P0>("P0"),
    point<NqPARMAPA_P1>("P1"),
    point<NqPARMAPA_P2>("P2"),
    point<NqPARMAPA_P3>("P3"),
    edge<NqPARMAPA_Width, NqPARMAPA_P0, NqPARMAPA_P1, 0>("Width"),
    edge<NqPARMAPA_Height, NqPARMAPA_P0, NqPARMAPA_P2, 1>("Height"),
    edge<NqPARMAPA_Depth, NqPARMAPA_P0, NqPARMAPA_P3, 2>("Depth"),
    on_off<NqPARMAPA_Roll>("Roll"),
    NqTAGNAME{},
};

const NqTAGNAME default_attrs[] = {
    kept<NqDEFMAPA_Type, NqTID_ENUM>("Type"),
    text<NqDEFMAPA_Channel>("Channel"),
    NqTAGNAME{},
};

// The position of an entry is its identity: the registration functions at the end of the file and
// the dispatchers pick entries by index, so a reordering here must be matched there. Both derived
// kinds name the mapping base as superclass and its registration function as their first field.
TableClass mapping_classes[] = {
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_MAPPING, "nqmapping", table_of(mapping_attrs, "Mapping"), {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_PARALLELMAPPING,
     "nqparmapping",
     table_of(parallel_attrs, "ParallelMapping"),
     {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_DEFAULTMAPPING,
     "nqdefmapping",
     table_of(default_attrs, "DefaultMapping"),
     {}},
};

const NqINT CORNER_TAGS[4] = {NqPARMAPA_P0, NqPARMAPA_P1, NqPARMAPA_P2, NqPARMAPA_P3};

// The dispatch signature has no room for a table entry, so the index is a template argument and
// each class gets a function of its own.
template <size_t I>
void *mapping_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    TableClass &c = mapping_classes[I];
    void *answer;
    // The table's handler goes first, and a method it answers never reaches the switch below.
    if (table_class_method(c, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqPRIMM_ENUMHANDLES:
        // The corners of a parallel mapping; the other kinds have none.
        return c.clid == NqCLID_PARALLELMAPPING ? enum_point_tags(obj, CORNER_TAGS, 4, (NqTAG *)p3) : (void *)1;
    // Both transform methods move the corners here and then break rather than return, so the
    // superclass still receives the message.
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM:
        if (c.clid == NqCLID_PARALLELMAPPING) carry_point_tags(obj, (const NqPRIMTRANSFORM *)p3, CORNER_TAGS, 4);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

template <size_t I>
int register_mapping(NqAPP *app)
{
    // The same index picks the entry and its dispatcher: with 1, the parallel entry is registered
    // with mapping_dispatch<1>, which reads that entry again on every call.
    return register_table_class(app, mapping_classes[I], mapping_dispatch<I>);
}

} // namespace

int NqRegisterMappingClass(NqAPP *app) { return register_mapping<0>(app); }
int NqRegisterParallelMappingClass(NqAPP *app) { return register_mapping<1>(app); }
int NqRegisterDefaultMappingClass(NqAPP *app) { return register_mapping<2>(app); }
