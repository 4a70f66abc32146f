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
    attr_descr("Name", NqMAPA_Name, NqTID_STRING),
    attr_descr("SourceBaseClid", NqMAPA_SourceBaseClid, NqTID_INTEGER),
    attr_descr("Translate", NqMAPA_Translate, NqTID_VECTOR),
    attr_descr("Scale", NqMAPA_Scale, NqTID_VECTOR),
    attr_descr("Skew", NqMAPA_Skew, NqTID_VECTOR),
    attr_descr("Rotate", NqMAPA_Rotate, NqTID_VECTOR),
    attr_descr("FiniteX", NqMAPA_FiniteX, NqTID_BOOLEAN),
    attr_descr("FiniteY", NqMAPA_FiniteY, NqTID_BOOLEAN),
    attr_descr("FiniteZ", NqMAPA_FiniteZ, NqTID_BOOLEAN),
    attr_descr("Scope", NqMAPA_Scope, NqTID_FLOAT),
    attr_descr("FadeX", NqMAPA_FadeX, NqTID_FLOAT),
    attr_descr("FadeY", NqMAPA_FadeY, NqTID_FLOAT),
    attr_descr("FadeZ", NqMAPA_FadeZ, NqTID_FLOAT),
    attr_descr("Priority", NqMAPA_Priority, NqTID_INTEGER),
    attr_descr("MaterialName", NqMAPA_MaterialName, NqTID_STRING),
    attr_descr("EffectName", NqMAPA_EffectName, NqTID_STRING),
    NqTAGNAME{},
};

const NqTAGNAME parallel_attrs[] = {
    attr_descr("P0", NqPARMAPA_P0, NqTID_VECTOR),
    attr_descr("P1", NqPARMAPA_P1, NqTID_VECTOR),
    attr_descr("P2", NqPARMAPA_P2, NqTID_VECTOR),
    attr_descr("P3", NqPARMAPA_P3, NqTID_VECTOR),
    attr_descr("Width", NqPARMAPA_Width, NqTID_FLOAT),
    attr_descr("Height", NqPARMAPA_Height, NqTID_FLOAT),
    attr_descr("Depth", NqPARMAPA_Depth, NqTID_FLOAT),
    attr_descr("Roll", NqPARMAPA_Roll, NqTID_BOOLEAN),
    NqTAGNAME{},
};

const NqTAGNAME default_attrs[] = {
    attr_descr("Type", NqDEFMAPA_Type, NqTID_ENUM),
    attr_descr("Channel", NqDEFMAPA_Channel, NqTID_STRING),
    NqTAGNAME{},
};

TableClass mapping_classes[] = {
    {NqRegisterPrimitiveClass, NqCLID_PRIMITIVE, NqCLID_MAPPING, "nqmapping", mapping_attrs, {}, {}},
    {NqRegisterMappingClass,
     NqCLID_MAPPING,
     NqCLID_PARALLELMAPPING,
     "nqparmapping",
     parallel_attrs,
     {{},
      {{NqPARMAPA_Width, NqPARMAPA_P0, NqPARMAPA_P1, 0},
       {NqPARMAPA_Height, NqPARMAPA_P0, NqPARMAPA_P2, 1},
       {NqPARMAPA_Depth, NqPARMAPA_P0, NqPARMAPA_P3, 2}}},
     {}},
    {NqRegisterMappingClass, NqCLID_MAPPING, NqCLID_DEFAULTMAPPING, "nqdefmapping", default_attrs, {}, {}},
};

const NqINT CORNER_TAGS[4] = {NqPARMAPA_P0, NqPARMAPA_P1, NqPARMAPA_P2, NqPARMAPA_P3};

template <size_t I>
void *mapping_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    TableClass &c = mapping_classes[I];
    void *answer;
    if (table_class_method(c, cl, obj, method, p1, p2, p3, &answer)) return answer;
    switch (method) {
    case NqPRIMM_ENUMHANDLES:
        // The corners of a parallel mapping; the other kinds have none.
        return c.clid == NqCLID_PARALLELMAPPING ? enum_point_tags(obj, CORNER_TAGS, 4, (NqTAG *)p3) : (void *)1;
    case NqRM_TRANSFORM:
    case NqPRIMM_TRANSFORM:
        if (c.clid == NqCLID_PARALLELMAPPING) carry_point_tags(cl, obj, (const NqPRIMTRANSFORM *)p3, CORNER_TAGS, 4);
        break;
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

template <size_t I>
int register_mapping(NqAPP *app)
{
    return register_table_class(app, mapping_classes[I], mapping_dispatch<I>);
}

} // namespace

int NqRegisterMappingClass(NqAPP *app) { return register_mapping<0>(app); }
int NqRegisterParallelMappingClass(NqAPP *app) { return register_mapping<1>(app); }
int NqRegisterDefaultMappingClass(NqAPP *app) { return register_mapping<2>(app); }
