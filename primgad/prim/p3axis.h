// The block of a page that shows both ends of an axis (the cut cone, the hyperboloid, the
// ellipsoid segment): the centre and the first end's point, vectors, start angle and the point
// that angle gives in one column, the second end's in another. The three classes number the
// block's attributes and the pages its methods alike, from the centre's; the catalogue entries
// follow one another in field order from the centre's.
#ifndef NQ_PRIMGAD_P3AXIS_H
#define NQ_PRIMGAD_P3AXIS_H

#include <array>

#include "primgad/p3page.h"

namespace p3axis {

using p3page::Field;

// The block's fields, in table order.
enum { CENTER, B, P1, N1, M1, AS, AS3D, A, C, P2, N2, M2, AE, AE3D, FIELDS };

// What field `i` shows, from the centre's attribute, and the method it sends, from the centre's
// method (-1: a shown point, not mapped).
constexpr int ATTRIBUTE[FIELDS] = {0, 2, 4, 5, 6, 10, 12, 1, 3, 7, 8, 9, 11, 13};
constexpr int METHOD[FIELDS] = {0, 2, 4, 5, 6, 7, -1, 1, 3, 9, 10, 11, 8, -1};

// The block's catalogue entries, in field order: keys and labels, the labels with or without the
// colon a page's style gives them.
constexpr const char *KEY[FIELDS] = {"Center", "B", "P1", "N1", "M1", "AS", "AS3D",
                                     "A",      "C", "P2", "N2", "M2", "AE", "AE3D"};
constexpr const char *LABEL[FIELDS] = {"Center", "B", "P1", "N1", "M1", "Start Angle", "AS3D",
                                       "A",      "C", "P2", "N2", "M2", "End Angle",   "AE3D"};
constexpr const char *LABEL_COLON[FIELDS] = {"Center:", "B:", "P1:", "N1:", "M1:", "Start Angle:", "AS3D:",
                                             "A:",      "C:", "P2:", "N2:", "M2:", "End Angle:",   "AE3D:"};

// A page's catalogue: the block's entries, then the page's own (`rest`, from entry FIELDS on).
template <int N, int R>
constexpr std::array<NqLOCALE, N> catalogue(bool colon, const NqLOCALE (&rest)[R])
{
    static_assert(N == FIELDS + R, "the block and the rest are the page's entries");
    std::array<NqLOCALE, N> c{};
    for (int i = 0; i < FIELDS; i++)
        c[i] = {const_cast<char *>(KEY[i]), const_cast<char *>(colon ? LABEL_COLON[i] : LABEL[i]), 0};
    for (int i = 0; i < R; i++) c[FIELDS + i] = rest[i];
    return c;
}

template <int N>
struct Table {
    Field fields[N];
};

// The page's fields: the block (the first end in box `first`, the second in `second`), then
// `rest`. The centre carries the help path unless `center_help` is false.
template <int N, int R>
constexpr Table<N> fields(int center_text, NqINT center, int center_method, int first, int second, bool center_help,
                          const Field (&rest)[R])
{
    static_assert(N == FIELDS + R, "the block and the rest are the page's fields");
    Table<N> t{};
    for (int i = 0; i < FIELDS; i++) {
        const int box = i < A ? first : second;
        const NqINT attribute = center + ATTRIBUTE[i];
        const int text = center_text + i, method = center_method + METHOD[i];
        t.fields[i] = i == AS || i == AE ? p3page::float_field(text, p3page::WINDOW, box, p3page::FILLX, NqUNIU_ANGLE,
                                                               attribute, method)
                      : i == AS3D || i == AE3D ? p3page::shown_field(text, p3page::WINDOW, box, attribute)
                                               : p3page::vector_field(text, p3page::WINDOW, box, attribute, method);
    }
    if (!center_help) t.fields[CENTER] = p3page::no_help(t.fields[CENTER]);
    for (int i = 0; i < R; i++) t.fields[FIELDS + i] = rest[i];
    return t;
}

// ---- the solids of two covers (the cut cone and the hyperboloid) ----

// Their entries after the block (on a page whose block's entries start at 0), in this order: the
// sector and infinite switches, the two covers, the depth and the first two radii.
enum SolidEntry { E_SECTOR = FIELDS, E_UNCOVER1, E_UNCOVER2, E_INFINITE, E_LEN, E_R1, E_R2, E_SOLID_END };
constexpr int SOLID_ENTRIES = E_SOLID_END - FIELDS;
constexpr NqLOCALE SOLID[SOLID_ENTRIES] = {
    {(char *)"Sector", (char *)"Sector", 0},
    {(char *)"NoCover1", (char *)"No Cover1", 0},
    {(char *)"NoCover2", (char *)"No Cover2", 0},
    {(char *)"Infinite", (char *)"Infinite", 0},
    {(char *)"Depth", (char *)"Depth", 0},
    {(char *)"R1", (char *)"R1", 0},
    {(char *)"R2", (char *)"R2", 0},
};

// A solid's catalogue: the block's entries (with colons), the solid's, then the page's `more`.
template <int N, int M>
constexpr std::array<NqLOCALE, N> solid_catalogue(const NqLOCALE (&more)[M])
{
    NqLOCALE rest[SOLID_ENTRIES + M] = {};
    for (int i = 0; i < SOLID_ENTRIES; i++) rest[i] = SOLID[i];
    for (int i = 0; i < M; i++) rest[SOLID_ENTRIES + i] = more[i];
    return catalogue<N>(true, rest);
}

// A solid's boxes: the row holding the two columns, the left column and the right one (which
// the switches share).
enum { ROW, LEFT, RIGHT };
constexpr p3page::Box SOLID_BOXES[] = {
    p3page::packer_box(NqPAOF_HORIZONTAL, p3page::PAGE, p3page::FILLX, 0),
    p3page::packer_box(NqPAOF_VERTICAL, ROW, p3page::COLUMN, 0),
    p3page::reparented(p3page::packer_box(NqPAOF_VERTICAL, ROW, p3page::COLUMN, 7)),
};

} // namespace p3axis

#endif
