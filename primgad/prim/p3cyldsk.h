// The cylinder and disk mapping gadgets are twins: the same eighteen fields in the same two
// columns, on attributes numbered from each mapping's own base, every field written through the
// host's gadget-event setter. twin_tables() builds a twin's tables for the page scheme
// (primgad/p3page.h) from its attributes; each twin's source adds its catalogue and names.
#ifndef NQ_PRIMGAD_P3CYLDSK_H
#define NQ_PRIMGAD_P3CYLDSK_H

#include "primgad/p3map.h"
#include "primgad/p3page.h"

namespace p3cd {

using namespace p3page;

// The fields in the order of their methods (class id * 1000 + n).
enum TwinMethod {
    TM_CENTER,
    TM_A,
    TM_B,
    TM_C,
    TM_P1,
    TM_N1,
    TM_M1,
    TM_AS,
    TM_AE,
    TM_AS3D,
    TM_AE3D,
    TM_P2,
    TM_N2,
    TM_M2,
    TM_SECTOR,
    TM_LEN,
    TM_ALEN,
    TM_BLEN,
    TM_COUNT
};

// Catalogue entries of both twins (their keys and texts differ, not their order).
enum TwinEntry {
    TE_CENTER,
    TE_B,
    TE_P1,
    TE_N1,
    TE_M1,
    TE_AS,
    TE_AS3D,
    TE_A,
    TE_C,
    TE_P2,
    TE_N2,
    TE_M2,
    TE_AE,
    TE_AE3D,
    TE_SECTOR,
    TE_RADIUS1,
    TE_RADIUS2,
    TE_LENGTH,
    TE_COUNT
};

// The row of the two columns in the page, the left column and the right one.
enum TwinBox { TB_ROW, TB_LEFT, TB_RIGHT, TB_COUNT };

constexpr NqINT FILL = NqPAPF_FILLX;
constexpr NqINT EXPAND_FILL = NqPAPF_EXPAND | NqPAPF_FILLX;

// The right column is made after the left column's six vectors.
inline constexpr Box TWIN_BOXES[TB_COUNT] = {
    packer_box(NqPAOF_HORIZONTAL, PAGE, FILL, 0),
    packer_box(NqPAOF_VERTICAL, TB_ROW, EXPAND_FILL, 0),
    packer_box(NqPAOF_VERTICAL, TB_ROW, EXPAND_FILL, 6),
};

struct TwinTables {
    Field fields[TM_COUNT]; // in creation order
    NqINT update[TM_COUNT]; // the attributes shown
};

// A twin's tables: `attributes` by method (TwinMethod), its methods numbered from clid * 1000.
// The left column reads Center, B, P1, N1, M1, AS3D, Sector (or Sector below both columns),
// Start Angle, End Angle, Radius1, Radius2, Depth; the right one A, C, P2, N2, M2, AE3D.
constexpr TwinTables twin_tables(const NqINT (&attributes)[TM_COUNT], NqCLID clid, bool sector_below)
{
    struct Made {
        TwinMethod method;
        TwinEntry label;
        Kind kind;
        int box;
        NqINT flags, unit;
    };
    const Made order[TM_COUNT] = {
        {TM_CENTER, TE_CENTER, Kind::VECTOR, TB_LEFT, 0, NqUNIU_DISTANCE},
        {TM_B, TE_B, Kind::VECTOR, TB_LEFT, 0, NqUNIU_DISTANCE},
        {TM_P1, TE_P1, Kind::VECTOR, TB_LEFT, 0, NqUNIU_DISTANCE},
        {TM_N1, TE_N1, Kind::VECTOR, TB_LEFT, 0, NqUNIU_DISTANCE},
        {TM_M1, TE_M1, Kind::VECTOR, TB_LEFT, 0, NqUNIU_DISTANCE},
        {TM_AS3D, TE_AS3D, Kind::VECTOR, TB_LEFT, 0, NqUNIU_DISTANCE},
        {TM_A, TE_A, Kind::VECTOR, TB_RIGHT, 0, NqUNIU_DISTANCE},
        {TM_C, TE_C, Kind::VECTOR, TB_RIGHT, 0, NqUNIU_DISTANCE},
        {TM_P2, TE_P2, Kind::VECTOR, TB_RIGHT, 0, NqUNIU_DISTANCE},
        {TM_N2, TE_N2, Kind::VECTOR, TB_RIGHT, 0, NqUNIU_DISTANCE},
        {TM_M2, TE_M2, Kind::VECTOR, TB_RIGHT, 0, NqUNIU_DISTANCE},
        {TM_AE3D, TE_AE3D, Kind::VECTOR, TB_RIGHT, 0, NqUNIU_DISTANCE},
        {TM_SECTOR, TE_SECTOR, Kind::CHECK, sector_below ? PAGE : (int)TB_LEFT, 0, 0},
        {TM_AS, TE_AS, Kind::FLOAT, TB_LEFT, FILL, NqUNIU_ANGLE},
        {TM_AE, TE_AE, Kind::FLOAT, TB_LEFT, FILL, NqUNIU_ANGLE},
        {TM_ALEN, TE_RADIUS1, Kind::FLOAT, TB_LEFT, EXPAND_FILL, NqUNIU_DISTANCE},
        {TM_BLEN, TE_RADIUS2, Kind::FLOAT, TB_LEFT, EXPAND_FILL, NqUNIU_DISTANCE},
        {TM_LEN, TE_LENGTH, Kind::FLOAT, TB_LEFT, EXPAND_FILL, NqUNIU_DISTANCE},
    };
    TwinTables t{};
    for (int i = 0; i < TM_COUNT; i++) {
        const Made &m = order[i];
        const NqINT attribute = attributes[m.method];
        const int method = (int)clid * 1000 + m.method;
        Field f = m.kind == Kind::VECTOR  ? vector_field(m.label, WINDOW, PAGE, attribute, method, m.unit)
                  : m.kind == Kind::FLOAT ? float_field(m.label, WINDOW, PAGE, 0, m.unit, attribute, method)
                                          : check_field(m.label, WINDOW, PAGE, attribute, method);
        if (m.box != PAGE) f = in_box(f, m.box, false, m.flags);
        t.fields[i] = routed(f, Route::EVENT);
        t.update[i] = attribute;
    }
    return t;
}

// The scheme's page of a twin.
inline Page twin_page(NqCLID clid, NqCLID mapping, const char *name, const char *help, NqLOCALE *locale,
                      const TwinTables &tables, NqCLASSREG *reg)
{
    return define(clid, NqCLID_MAPPROPGADGET, name, mapping, help, locale, TE_COUNT, reg)
        .with_boxes(TWIN_BOXES)
        .with_fields(tables.fields)
        .watching(tables.update)
        .converting(Converter::AFTER)
        .registering_super(NqRegisterMappropgadgetClass);
}

} // namespace p3cd

#endif
