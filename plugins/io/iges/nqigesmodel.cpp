// The IGES options model (2111, a file-format model 1691): no values of its own; each attribute
// writes one option of the store, and every SET is announced to the model's dependents (the
// option gadgets), which show the store. The options are not readable as attributes.
#include <stddef.h>

#include "nqcode/nqimpexp.h"
#include "nqigespriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

namespace {

// Maps each attribute of the options class to one field of ConfigValues at compile time. One
// option list is expanded twice: into the attribute table, where every row binds a setter built
// for that field's offset, and into the tag-to-offset search of IGESOptionOffset. A SET passes
// through the dispatcher to the attribute handler, which uses the table's setter to write into the
// store that g_Config points to. The registration record here is shared by the register call and
// the dispatcher, which frees it with the class.
NqCLASSREG model_reg;

// The store's field at `OFFSET` of its values; nothing is written while there is no store.
template <size_t OFFSET>
int text_set(NqCLASS *, NqOBJ *, void *v)
{
    // The value arrives as a pointer to the string pointer, hence the double indirection below.
    CConfiguration *c = g_Config;
    if (!c) return 1;
    const char *text = *(const char **)v;
    // OFFSET is a constant, so each instantiation can match at most one of these four tests.
    // Strings go through the store's own setters instead of a raw write at the offset. A further
    // TEXT option needs its own line here, or its SET would return 1 and change nothing.
    if (OFFSET == offsetof(ConfigValues, Author)) c->SetAuthor(text);
    if (OFFSET == offsetof(ConfigValues, Organization)) c->SetOrganization(text);
    if (OFFSET == offsetof(ConfigValues, Sender)) c->SetSender(text);
    if (OFFSET == offsetof(ConfigValues, Receiver)) c->SetReceiver(text);
    return 1;
}
template <size_t OFFSET>
int int_set(NqCLASS *, NqOBJ *, void *v)
{
    // The offset counts from the start of ConfigValues, so the cast to that base must come before
    // the byte arithmetic. The field has to be an int, since nothing checks its type; INT and
    // CHOICE options both land here.
    if (CConfiguration *c = g_Config) *(int *)((char *)static_cast<ConfigValues *>(c) + OFFSET) = *(const NqINT *)v;
    return 1;
}
template <size_t OFFSET>
int switch_set(NqCLASS *, NqOBJ *, void *v)
{
    // Stores exactly 0 or 1: a SET of 5 leaves 1 in the field, which must be an int like those
    // int_set writes.
    if (CConfiguration *c = g_Config)
        *(int *)((char *)static_cast<ConfigValues *>(c) + OFFSET) = *(const NqINT *)v ? 1 : 0;
    return 1;
}
template <size_t OFFSET>
int real_set(NqCLASS *, NqOBJ *, void *v)
{
    // Writes a whole double at the offset, so a REAL row may only name a double field; with a
    // smaller one the write would run over its neighbour.
    if (CConfiguration *c = g_Config) *(double *)((char *)static_cast<ConfigValues *>(c) + OFFSET) = *(const double *)v;
    return 1;
}

// The options the model writes: the kind of value, the store's field, the tag, and for a
// choice the length of its list.
#define NQIGES_OPTIONS(X)                                                                                              \
    X(TEXT, Author, NqIGESMA_Author, 0)                                                                                \
    X(TEXT, Organization, NqIGESMA_Organization, 0)                                                                    \
    X(TEXT, Sender, NqIGESMA_Sender, 0)                                                                                \
    X(TEXT, Receiver, NqIGESMA_Receiver, 0)                                                                            \
    X(REAL, ModelScale, NqIGESMA_ModelScale, 0)                                                                        \
    X(CHOICE, Unit, NqIGESMA_Unit, UNIT_COUNT)                                                                         \
    X(REAL, Scale, NqIGESMA_Scale, 0)                                                                                  \
    X(CHOICE, SDSExport, NqIGESMA_SDSExport, SDS_COUNT)                                                                \
    X(CHOICE, TrimExport, NqIGESMA_TrimExport, TRIM_COUNT)                                                             \
    X(INT, Hierarchy, NqIGESMA_Hierarchy, 0)                                                                           \
    X(INT, SeparateLevels, NqIGESMA_SeparateLevels, 0)                                                                 \
    X(CHOICE, Terminator, NqIGESMA_Terminator, TERMINATOR_COUNT)                                                       \
    X(REAL, Tolerance, NqIGESMA_Tolerance, 0)                                                                          \
    X(INT, ConcatSDSMesh, NqIGESMA_ConcatSDSMesh, 0)                                                                   \
    X(SWITCH, AutoScale, NqIGESMA_AutoScale, 0)                                                                        \
    X(REAL, ImportScaleValue, NqIGESMA_ImportScaleValue, 0)                                                            \
    X(SWITCH, IGESScale, NqIGESMA_IGESScale, 0)                                                                        \
    X(SWITCH, CenterModel, NqIGESMA_CenterModel, 0)                                                                    \
    X(SWITCH, CenterHandles, NqIGESMA_CenterHandles, 0)                                                                \
    X(SWITCH, InvisibleConstructors, NqIGESMA_InvisibleConstructors, 0)                                                \
    X(SWITCH, ShowImportDialog, NqIGESMA_ShowImportDialog, 0)                                                          \
    X(SWITCH, GroupByColor, NqIGESMA_GroupByColor, 0)                                                                  \
    X(CHOICE, PolylineImport, NqIGESMA_PolylineImport, POLYLINE_COUNT)                                                 \
    X(REAL, PolyhedronDepth, NqIGESMA_PolyhedronDepth, 0)                                                              \
    X(SWITCH, PolyForceClosed, NqIGESMA_PolyForceClosed, 0)                                                            \
    X(REAL, ImportTolerance, NqIGESMA_ImportTolerance, 0)                                                              \
    X(SWITCH, YAsUp, NqIGESMA_YAsUp, 0)                                                                                \
    X(SWITCH, NoDuplicates, NqIGESMA_NoDuplicates, 0)                                                                  \
    X(SWITCH, NoTrimming, NqIGESMA_NoTrimming, 0)

#define NQIGES_TEXT(name, tag, count)                                                                                  \
    NqAccess(#name, tag, NqTID_STRING, nullptr, text_set<offsetof(ConfigValues, name)>)
#define NQIGES_INT(name, tag, count) NqAccess(#name, tag, NqTID_INTEGER, nullptr, int_set<offsetof(ConfigValues, name)>)
// The last value allowed is one below the list's length, so a list of 3 choices has the range 0 to
// 2. The count ends here: NQIGES_INT ignores its third argument and gets 0.
#define NQIGES_CHOICE(name, tag, count) NQIGES_INT(name, tag, 0).range(0, (count)-1).refused()
#define NQIGES_SWITCH(name, tag, count)                                                                                \
    NqAccess(#name, tag, NqTID_BOOLEAN, nullptr, switch_set<offsetof(ConfigValues, name)>)
#define NQIGES_REAL(name, tag, count) NqAccess(#name, tag, NqTID_FLOAT, nullptr, real_set<offsetof(ConfigValues, name)>)

// Each row's kind is pasted onto NQIGES_ to pick the macro that builds it, so a new kind needs a
// macro of that name. The empty entry at the end closes the table and must stay last.
const NqTAGNAME model_attrs[] = {
#define NQIGES_ROW(kind, name, tag, count) NQIGES_##kind(name, tag, count),
    NQIGES_OPTIONS(NQIGES_ROW)
#undef NQIGES_ROW
        NqTAGNAME{},
};

#undef NQIGES_TEXT
#undef NQIGES_INT
#undef NQIGES_CHOICE
#undef NQIGES_SWITCH
#undef NQIGES_REAL

const NqATTRCLASS model_class = {model_attrs, nullptr, "IGES options", nullptr, nullptr, nullptr};

// The registration is released only when the class itself is the object of the free message. That
// message is not consumed: like any other it goes on to the attribute handler and, if unanswered
// there, to the superclass.
void *model_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&model_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &model_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// The result is a byte offset from the start of ConfigValues, not from a CConfiguration pointer,
// and it says nothing about the field's type. An unknown tag gives NQIGES_NOOPTION, which callers
// must test for before using the offset.
size_t IGESOptionOffset(NqINT tag)
{
    struct Place {
        NqINT tag;
        size_t offset;
    };
    static const Place places[] = {
#define NQIGES_PLACE(kind, name, tag, count) {tag, offsetof(ConfigValues, name)},
        NQIGES_OPTIONS(NQIGES_PLACE)
#undef NQIGES_PLACE
    };
    for (const Place &p : places)
        if (p.tag == tag) return p.offset;
    return NQIGES_NOOPTION;
}

int RegisterIGESModelClass(NqAPP *app)
{
    // A second call finds the class in place and succeeds without registering again.
    if (model_reg.cl) return 1;
    static const NqCLASSDEF def = {
        NqCLID_FILEFORMATMODEL, NqCLID_IGESMODEL, model_dispatch, 0, "Iges", "nqiges", NULL, 0, NULL, "Nordquil"};
    // The file-format model is the superclass named in the definition, so it is registered first;
    // if that fails, this class is not attempted and the answer is 0.
    return NqRegisterFileFormatModelClass(app) && NqClassRegister(app, &def, &model_reg);
}

} // namespace nqiges
