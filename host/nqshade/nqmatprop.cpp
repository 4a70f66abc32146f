// The host's material properties: the property 45 ("nqmatprop") every property class is a kind
// of (how its value combines with its channel's, what it gives, the inputs it reads), the
// property level 396 ("nqmplevel") that lists properties (a material's root shader; the phases
// are levels too), the phases a material has, and the property classes that are their table
// alone: constant 365, variable 1224, linear 1505, specular 787 and operation 738.
#include <string.h>

#include <vector>

#include "nqobj/nqlevel.h"
#include "nqshadestandin.h"
#include "nqshadetable.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"

namespace {

// ---- the property ----

struct MatpropData {
    NqINT operation;
    NqINT output_type;
    char *output_name;
    // The number of slots in use in the three arrays below, where slot i of each describes the
    // same input. Freeing and copying loop up to it, so it must not exceed the names that are
    // filled in.
    NqINT input_count;
    char *input_names[NqMATPRP_MAXINPUTS]; // owned
    NqCLID input_channels[NqMATPRP_MAXINPUTS];
    NqINT input_types[NqMATPRP_MAXINPUTS];
};

// cl is the class whose dispatcher is running, so this finds the property's part of the instance
// also when obj belongs to a derived class such as the constant.
MatpropData *prop_of(NqCLASS *cl, NqOBJ *obj) { return (MatpropData *)NqCL_IADDR(cl, obj); }

// Hands out the property's own array, not a copy. The strings are freed when the inputs are set
// again or the property is deleted, so a caller must not keep them past that.
int input_names_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const char *const **)v = prop_of(cl, obj)->input_names;
    return 1;
}
// Entries at or beyond the input count may be left over from earlier inputs; readers have to stop
// at the count.
int input_channels_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const NqCLID **)v = prop_of(cl, obj)->input_channels;
    return 1;
}
// An input that was set without types reads as type 0 here.
int input_types_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(const NqINT **)v = prop_of(cl, obj)->input_types;
    return 1;
}

// The input attributes are read-only because count, names, channels and types have to change
// together; NqMATPRPM_SETINPUTS writes them as one step.
const NqTAGNAME matprop_attrs[] = {
    NqField("Operation", NqMATPRPA_Operation, NqTID_INTEGER, NqIN(MatpropData, operation)),
    NqField("OutputType", NqMATPRPA_OutputType, NqTID_INTEGER, NqIN(MatpropData, output_type)),
    NqField("OutputName", NqMATPRPA_OutputName, NqTID_STRING, NqIN(MatpropData, output_name)).max_length(255),
    NqField("InputChannelCount", NqMATPRPA_InputChannelCount, NqTID_INTEGER, NqIN(MatpropData, input_count)).readonly(),
    NqAccess("InputNames", NqMATPRPA_InputNames, NqTID_LIST, input_names_get, nullptr).readonly().hidden(),
    NqAccess("InputChannels", NqMATPRPA_InputChannels, NqTID_LIST, input_channels_get, nullptr).readonly().hidden(),
    NqAccess("InputTypes", NqMATPRPA_InputTypes, NqTID_LIST, input_types_get, nullptr).readonly().hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS matprop_class = {matprop_attrs, nullptr, "MaterialProperty", nullptr, nullptr, nullptr};

NqCLASSREG matprop_reg;

// Leaves the count at 0, so a second call frees nothing. Old channels and types stay in their
// arrays, out of use because of the count.
void free_inputs(MatpropData *d)
{
    for (NqINT i = 0; i < d->input_count; i++) NqStrFree(d->input_names[i]), d->input_names[i] = nullptr;
    d->input_count = 0;
}

// The inputs of the tags, all or none: no count or one out of range, or a name missing or too
// long, keeps the inputs the property had.
void *set_inputs(MatpropData *d, NqTAG *tags)
{
    // The count tag must be there even for no inputs: a count of 0 without any arrays is valid and
    // clears the property.
    if (!NqTagFind(NqMATPRPA_InputChannelCount, tags)) NqFAIL(NULL, "nqmatprop: the inputs are set with their count");
    // Kept at pointer width until the range check is done, so that a huge value cannot shrink into
    // a valid NqINT first.
    const intptr_t count = NqWordToInt(NqTagVal(tags, NqMATPRPA_InputChannelCount, NULL));
    const char *const *names = (const char *const *)NqTagVal(tags, NqMATPRPA_InputNames, NULL);
    const NqCLID *channels = (const NqCLID *)NqTagVal(tags, NqMATPRPA_InputChannels, NULL);
    const NqINT *types = (const NqINT *)NqTagVal(tags, NqMATPRPA_InputTypes, NULL);
    if (count < 0 || count > NqMATPRP_MAXINPUTS)
        NqFAIL(NULL, "nqmatprop: %ld inputs (0 to %d)", (long)count, NqMATPRP_MAXINPUTS);
    if (count > 0 && (!names || !channels)) NqFAIL(NULL, "nqmatprop: inputs need their names and channels");
    // Every name is checked before the old inputs are freed, which is what lets a refusal leave
    // them untouched. A name of 255 bytes passes, one of 256 does not.
    for (intptr_t i = 0; i < count; i++)
        if (!names[i] || !*names[i] || strlen(names[i]) > 255)
            NqFAIL(NULL, "nqmatprop: input %ld has no name of 1 to 255 bytes", (long)i);
    free_inputs(d);
    for (intptr_t i = 0; i < count; i++) {
        // The property keeps its own copy of each name, so the caller's strings need not outlive
        // the call.
        d->input_names[i] = NqStrDup(names[i]);
        d->input_channels[i] = channels[i];
        d->input_types[i] = types ? types[i] : 0;
    }
    d->input_count = (NqINT)count;
    return NqIntToWord(1);
}

// Checks that each input's channel class is registered by now. Setting inputs does not check this,
// so they may be set before their channels exist; a property without inputs passes.
void *compile(const MatpropData *d)
{
    for (NqINT i = 0; i < d->input_count; i++)
        if (!d->input_channels[i] || !NqClassFind(d->input_channels[i]))
            NqFAIL(NULL, "nqmatprop: input \"%s\" reads channel class %u, which is not registered", d->input_names[i],
                   (unsigned)d->input_channels[i]);
    return NqIntToWord(1);
}

void *matprop_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // The copy starts out with the source's name pointers, and deleting both would free the same
    // strings twice. Each name in use is therefore duplicated in place before the copy is
    // returned.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &matprop_class);
        if (c) {
            MatpropData *d = prop_of(cl, c);
            for (NqINT i = 0; i < d->input_count; i++) d->input_names[i] = NqStrDup(d->input_names[i]);
        }
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &matprop_class, &answer)) return answer;
    // The class object is no property instance, so its messages leave here before the cases below
    // reach for instance data.
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&matprop_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    // The names are freed while the instance data still exists; the superclass then finishes the
    // deletion.
    case NqRM_DELETE: free_inputs(prop_of(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqMATPRPM_SETINPUTS: return set_inputs(prop_of(cl, obj), (NqTAG *)p3);
    case NqMATPRPM_COMPILE: return compile(prop_of(cl, obj));
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the property level ----

// What a level lists; the material that owns the level owns what it lists.
struct LevelData {
    // Held by pointer because the class registration knows this struct only by its size in bytes:
    // init_level creates the vector and the delete message destroys it.
    std::vector<NqOBJ *> *listed;
};

// Usable only between init_level and deletion, since the pointer is followed unchecked.
std::vector<NqOBJ *> &listed_of(NqCLASS *cl, NqOBJ *obj) { return *((LevelData *)NqCL_IADDR(cl, obj))->listed; }

// Overwrites the pointer without freeing what it held, which the copy case relies on.
void init_level(NqCLASS *cl, NqOBJ *obj) { ((LevelData *)NqCL_IADDR(cl, obj))->listed = new std::vector<NqOBJ *>; }

const NqTAGNAME level_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS level_class = {level_attrs, nullptr, "PropertyLevel", init_level, nullptr, nullptr};

NqCLASSREG level_reg;

void *level_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    // A copy lists nothing: what a level lists belongs to its material, which fills its copy's.
    if (method == NqRM_COPY && (NqOBJ *)cl != obj) {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &level_class);
        // The copy must not keep the source's vector, or deleting one level would take the list
        // from the other. A new vector replaces the pointer and leaves the source's list as it
        // was.
        if (c) init_level(cl, c);
        return c;
    }
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &level_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&level_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    case NqRM_DELETE: {
        LevelData *d = (LevelData *)NqCL_IADDR(cl, obj);
        // Only the vector goes; the objects it lists are not deleted here.
        delete d->listed;
        d->listed = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    case NqLEVM_GETSUBBYORDNUM: {
        const std::vector<NqOBJ *> &l = listed_of(cl, obj);
        // Positions count from 0 in the order of listing: with three objects, 0 to 2 find one,
        // while -1 and 3 give NULL.
        const intptr_t i = NqWordToInt(p3);
        return i >= 0 && (size_t)i < l.size() ? l[(size_t)i] : NULL;
    }
    default: return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the classes that are their table alone ----

struct ConstantData {
    NqVECTOR value;
};
const NqTAGNAME constant_attrs[] = {
    NqField("Value", NqMPCONSTA_Value, NqTID_VECTOR, NqIN(ConstantData, value)),
    NqTAGNAME{},
};

struct VariableData {
    char *name;
    NqINT clid;
};
const NqTAGNAME variable_attrs[] = {
    NqField("Name", NqMPVARA_Name, NqTID_STRING, NqIN(VariableData, name)).max_length(255),
    NqField("Clid", NqMPVARA_Clid, NqTID_INTEGER, NqIN(VariableData, clid)).floor(0),
    NqTAGNAME{},
};

struct LinearData {
    NqVECTOR k;
    NqINT value_type;
};
// In field order: k is (1, 1, 1) and the value type 0.
const LinearData linear_defaults = {{1, 1, 1}, 0};
const NqTAGNAME linear_attrs[] = {
    NqField("K", NqMPLINA_K, NqTID_VECTOR, NqIN(LinearData, k)),
    NqField("ValueType", NqMPLINA_ValueType, NqTID_INTEGER, NqIN(LinearData, value_type)),
    NqTAGNAME{},
};

struct SpecularData {
    NqFLOAT exponent, size;
};
// In field order: exponent 20, size 1.
const SpecularData specular_defaults = {20, 1};
const NqTAGNAME specular_attrs[] = {
    NqField("Exponent", NqMPSPECA_Exponent, NqTID_FLOAT, NqIN(SpecularData, exponent)).floor(0),
    NqField("Size", NqMPSPECA_Size, NqTID_FLOAT, NqIN(SpecularData, size)).floor(0),
    NqTAGNAME{},
};

struct OperationData {
    NqINT code;
};
const NqTAGNAME operation_attrs[] = {
    NqField("Code", NqMPOPA_Code, NqTID_INTEGER, NqIN(OperationData, code)),
    NqTAGNAME{},
};

// Phases keep nothing of their own: a phase is a level of one phase class.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};

const NqATTRCLASS constant_class = {constant_attrs, nullptr, "Constant", nullptr, nullptr, nullptr};
const NqATTRCLASS variable_class = {variable_attrs, nullptr, "Variable", nullptr, nullptr, nullptr};
// The second entry points to the starting values, laid out like the class's data struct; a change
// to the struct's fields has to be made in both.
const NqATTRCLASS linear_class = {linear_attrs, &linear_defaults, "Linear", nullptr, nullptr, nullptr};
const NqATTRCLASS specular_class = {specular_attrs, &specular_defaults, "Specular", nullptr, nullptr, nullptr};
const NqATTRCLASS operation_class = {operation_attrs, nullptr, "Operation", nullptr, nullptr, nullptr};
const NqATTRCLASS surface_class = {no_attrs, nullptr, "SurfacePhase", nullptr, nullptr, nullptr};
const NqATTRCLASS volume_class = {no_attrs, nullptr, "VolumePhase", nullptr, nullptr, nullptr};
const NqATTRCLASS illuminate_class = {no_attrs, nullptr, "IlluminationPhase", nullptr, nullptr, nullptr};
const NqATTRCLASS init_class = {no_attrs, nullptr, "InitializationPhase", nullptr, nullptr, nullptr};

// The first id of a row is the superclass and decides the behaviour: rows under NqCLID_MATPROP
// take inputs and compile like the property, rows under NqCLID_MPLEVEL list objects. The phases
// add no data, hence their size of 0.
NqShadeTableClass table_classes[] = {
    {NqCLID_MATPROP, NqCLID_MPCONSTANT, "nqmpconstant", &constant_class, (int)sizeof(ConstantData), {}},
    {NqCLID_MATPROP, NqCLID_MPVARIABLE, "nqmpvariable", &variable_class, (int)sizeof(VariableData), {}},
    {NqCLID_MATPROP, NqCLID_MPLINEAR, "nqmplinear", &linear_class, (int)sizeof(LinearData), {}},
    {NqCLID_MATPROP, NqCLID_MPSPECULAR, "nqmpspecular", &specular_class, (int)sizeof(SpecularData), {}},
    {NqCLID_MATPROP, NqCLID_MPOPERATION, "nqmpoperation", &operation_class, (int)sizeof(OperationData), {}},
    {NqCLID_MPLEVEL, NqCLID_PHASESURFACE, "nqphasesurface", &surface_class, 0, {}},
    {NqCLID_MPLEVEL, NqCLID_PHASEVOLUME, "nqphasevolume", &volume_class, 0, {}},
    {NqCLID_MPLEVEL, NqCLID_PHASEILLUMINATE, "nqphaseilluminate", &illuminate_class, 0, {}},
    {NqCLID_MPLEVEL, NqCLID_PHASEINITIALIZATION, "nqphaseinit", &init_class, 0, {}},
};

} // namespace

int NqRegisterMaterialPropertyClasses(NqAPP *app)
{
    static const NqCLASSDEF prop = {
        NqCLID_ROOT, NqCLID_MATPROP, matprop_dispatch, (int)sizeof(MatpropData), "nqmatprop", "nqshade", NULL, 0, NULL,
        NULL};
    static const NqCLASSDEF level = {
        NqCLID_ROOT, NqCLID_MPLEVEL, level_dispatch, (int)sizeof(LevelData), "nqmplevel", "nqshade", NULL, 0, NULL,
        NULL};
    // The property and the level come before the table classes that name them as superclasses. The
    // chain stops at the first failure and answers 0, leaving what was registered before it in
    // place.
    return NqRegisterRootClass(app) && NqClassRegister(app, &prop, &matprop_reg) &&
           NqClassRegister(app, &level, &level_reg) && NQ_SHADE_REGISTER_TABLE_CLASSES(app, table_classes);
}

// Appends obj to the level's list without taking ownership. A NULL argument, a level class not yet
// registered or an object of another kind is ignored silently; an object added twice is listed
// twice.
void NqHostMpLevelList(NqOBJ *level, NqOBJ *obj)
{
    if (!level || !obj || !level_reg.cl || !NqObjectIsOfKind(level, NqCLID_MPLEVEL)) return;
    // The level class, not the object's own, locates the list: a phase is of a derived class, but
    // the vector sits in its level part.
    listed_of(level_reg.cl, level).push_back(obj);
}
