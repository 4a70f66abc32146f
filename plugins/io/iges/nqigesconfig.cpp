// The option store: its defaults, the registry section it is read from and written to.
#include "nqigesconfig.h"

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

#include "nqsystem/nqsystem.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "plugins/io/iges/nqiges.h"

namespace nqiges {

// Keeps the converter's options in memory and mirrors them in the user's registry. One table,
// keys, ties each registry name to a type and a byte offset in ConfigValues, and both ReadRegistry
// and WriteRegistry walk it. The constructor sets the text defaults first and then lets the
// registry override them, so a missing key or registry section leaves a usable value. Text fields
// are heap copies that change hands only through Replace.
const char *const UnitLabels[UNIT_COUNT + 1] = {"Inches",      "Millimeters", "Feet", "Miles",
                                                "Meters",      "Kilometers",  "Mils", "Microns",
                                                "Centimeters", "Microinches", nullptr};

namespace {

const char DEFAULT_TEXT[] = "<unspecified>";
const char DEFAULT_PRODUCT[] = "Nordquil3D-IGES";

// Selects the C type behind the offset: char * for TEXT, int for INTEGER, double for REAL. It has
// to agree with the member's declaration, because field() casts without a check.
enum Kind { TEXT, INTEGER, REAL };

// One registry key: where its value lives and, for an index into a list, the list's length
// (a value outside it reads as the default).
struct Key {
    // Made from the member's own name by the macro, so renaming a member also renames its registry
    // key and values stored under the old name are no longer found.
    const char *name;
    Kind kind;
    // Counted from the start of ConfigValues, not of CConfiguration, which also has a virtual
    // table pointer.
    size_t offset;
    // 0 means that the number is no list index and is taken unchecked.
    int choices;
};

#define NQIGES_KEY(field, kind, choices)                                                                               \
    {                                                                                                                  \
#field, kind, offsetof(ConfigValues, field), choices                                                           \
    }

// In the order the keys are written.
const Key keys[] = {
    NQIGES_KEY(Author, TEXT, 0),
    NQIGES_KEY(Organization, TEXT, 0),
    NQIGES_KEY(Receiver, TEXT, 0),
    NQIGES_KEY(Sender, TEXT, 0),
    NQIGES_KEY(Unit, INTEGER, UNIT_COUNT),
    NQIGES_KEY(ModelScale, REAL, 0),
    NQIGES_KEY(Scale, REAL, 0),
    NQIGES_KEY(SDSExport, INTEGER, SDS_COUNT),
    NQIGES_KEY(Hierarchy, INTEGER, 0),
    NQIGES_KEY(SeparateLevels, INTEGER, 0),
    NQIGES_KEY(ConcatSDSMesh, INTEGER, 0),
    NQIGES_KEY(Terminator, INTEGER, TERMINATOR_COUNT),
    NQIGES_KEY(TrimExport, INTEGER, TRIM_COUNT),
    NQIGES_KEY(Tolerance, REAL, 0),
    NQIGES_KEY(CurvesToBezier, INTEGER, 0),
    NQIGES_KEY(PolylineImport, INTEGER, POLYLINE_COUNT),
    NQIGES_KEY(InvisibleConstructors, INTEGER, 0),
    NQIGES_KEY(PolyForceClosed, INTEGER, 0),
    NQIGES_KEY(PolyhedronDepth, REAL, 0),
    NQIGES_KEY(AutoScale, INTEGER, 0),
    NQIGES_KEY(IGESScale, INTEGER, 0),
    NQIGES_KEY(CenterHandles, INTEGER, 0),
    NQIGES_KEY(CenterModel, INTEGER, 0),
    NQIGES_KEY(ShowImportDialog, INTEGER, 0),
    NQIGES_KEY(GroupByColor, INTEGER, 0),
    NQIGES_KEY(ImportTolerance, REAL, 0),
    NQIGES_KEY(ImportScaleValue, REAL, 0),
    NQIGES_KEY(YAsUp, INTEGER, 0),
    NQIGES_KEY(NoDuplicates, INTEGER, 0),
    NQIGES_KEY(NoTrimming, INTEGER, 0),
};

#undef NQIGES_KEY

template <class T>
T &field(ConfigValues *c, const Key &k)
{
    // The parameter type makes the compiler convert a CConfiguration pointer to its ConfigValues
    // base before the offset is added; a cast straight from the derived object would miss that
    // adjustment.
    return *(T *)((char *)c + k.offset);
}
template <class T>
const T &field(const ConfigValues *c, const Key &k)
{
    return *(const T *)((const char *)c + k.offset);
}

} // namespace

CConfiguration::CConfiguration()
{
    SetAuthor(DEFAULT_TEXT);
    SetOrganization(DEFAULT_TEXT);
    SetSender(DEFAULT_PRODUCT);
    SetReceiver(DEFAULT_PRODUCT);
    // Has to follow the setters, which would otherwise overwrite the stored texts.
    ReadRegistry();
}

CConfiguration::~CConfiguration()
{
    NqStrFree(Author);
    NqStrFree(Organization);
    NqStrFree(Sender);
    NqStrFree(Receiver);
}

// Copies before it frees, so the text passed in may be the very string being replaced. NULL is
// stored as an empty string.
void CConfiguration::Replace(char **field, const char *text)
{
    char *copy = NqStrDup(text ? text : "");
    if (!copy) return; // out of memory: the old text stays
    NqStrFree(*field);
    *field = copy;
}

NqAPP *CConfiguration::App()
{
    // Stays NULL when the class is not registered; both registry methods then do nothing.
    NqAPP *app = nullptr;
    if (NqClassFind(NqCLID_IGES)) NqGetClassAttrs(NqCLID_IGES, NqIGESCA_App, &app, NqTAG_END);
    return app;
}

void CConfiguration::ReadRegistry()
{
    NqAPP *app = App();
    void *handle = app ? NqAppOpenRegistry(app, NqREG_USER, NqIGES_REGISTRYKEY) : nullptr;
    if (!handle) return;
    for (const Key &k : keys) {
        char buffer[NqREG_VALUE_SIZE] = "";
        // An unreadable key is skipped and the member keeps the value it had.
        if (!NqAppReadRegistry(app, handle, k.name, buffer)) continue;
        switch (k.kind) {
        case TEXT: Replace(&field<char *>(this, k), buffer); break;
        case INTEGER: {
            // For Unit, with 10 choices, "9" is accepted while "10" and "-1" are refused. Text
            // without a number reads as 0.
            const long v = strtol(buffer, nullptr, 10);
            // An index outside its list keeps the default.
            if (k.choices && (v < 0 || v >= k.choices)) break;
            field<int>(this, k) = (int)v;
            break;
        }
        case REAL: field<double>(this, k) = strtod(buffer, nullptr); break;
        }
    }
    NqAppCloseRegistry(app, handle);
}

void CConfiguration::WriteRegistry() const
{
    NqAPP *app = App();
    void *handle = app ? NqAppCreateRegistry(app, NqREG_USER, NqIGES_REGISTRYKEY) : nullptr;
    if (!handle) return;
    NqAppBeginRegistryWrite(app, NqREG_USER);
    for (const Key &k : keys) {
        char text[64];
        const char *value = text;
        switch (k.kind) {
        // A text member can be NULL if its first copy failed, so an empty string is written
        // instead.
        case TEXT: value = field<char *>(this, k) ? field<char *>(this, k) : ""; break;
        case INTEGER: snprintf(text, sizeof text, "%i", field<int>(this, k)); break;
        // %g keeps six significant digits: 0.0001 is written in full, 0.12345678 comes back as
        // 0.123457.
        case REAL: snprintf(text, sizeof text, "%g", field<double>(this, k)); break;
        }
        NqAppWriteRegistryString(app, handle, k.name, value);
    }
    NqAppEndRegistryWrite(app, NqREG_USER);
    NqAppCloseRegistry(app, handle);
}

} // namespace nqiges
