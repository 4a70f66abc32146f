// Every class nqhost registers (its libraries and the plug-ins of the build), driven from its
// attribute table (oops/nqattrtable.h): each writable attribute is set to a valid value, to
// NaN, infinities and a value beyond its bound, and back; GET agrees; inside an undo bracket a
// set is one step and undo gives back the saved record byte for byte; a copy answers what the
// original answers; a table-driven record read back gives the values written. A class without
// a table fails unless nqclasstable_exceptions.h lists it; a listed class that has a table
// fails too, so that the list only shrinks.
#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "nqclasstable_exceptions.h"
#include "nqcode/nqimpexp.h"
#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqilbm.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqrimage.h"
#include "nqgad/nqmxsuper.h"
#include "nqlayer/nqprimlayer.h"
#include "nqobj/nqlevel.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrtable.h"
#include "oops/nqfile.h"
#include "oops/nqgadget.h"
#include "oops/nqwidget.h"
#include "oops/nqidle.h"
#include "oops/nqmx.h"
#include "oops/nqpersist.h"
#include "plugins/io/js/nqjsio.h"
#include "plugins/io/realflow/nqrealflow.h"
#include "support/host_classes.h"
#include "support/image_claims.h"
#include "support/record_bytes.h"

namespace classtable {

using ClassTables = HostClassesFixture;

// A value as GET writes it: 32 doubles of room, compared over the row's size.
struct Value {
    double d[32] = {};
    bool operator==(const Value &o) const { return memcmp(d, o.d, sizeof d) == 0; }
};

bool by_value(const NqTAGNAME &r)
{
    return !(r.flags & NqTNF_ARRAY) && (r.type == NqTID_INTEGER || r.type == NqTID_BOOLEAN || r.type == NqTID_ENUM);
}
bool float_record(const NqTAGNAME &r) { return !(r.flags & NqTNF_ARRAY) && NqTypeFloatChannels(r.type) > 0; }

// Rows a test can give a value of its own: writable integers, booleans and float records.
bool writable(const NqTAGNAME &r)
{
    if (r.flags & (NqTNF_READONLY | NqTNF_CLASSATTR)) return false;
    if (r.store == NqAS_CONST || (r.store == NqAS_ACCESSOR && !r.set)) return false;
    return by_value(r) || float_record(r);
}

// A matrix is handed out by its address unless its row says it is copied (NqTNF_BYVALUE): its
// values are read where the address points.
bool by_address(const NqTAGNAME &r) { return r.type == NqTID_MATRIX && !(r.flags & (NqTNF_ARRAY | NqTNF_BYVALUE)); }
static_assert(sizeof(NqMATRIX) <= sizeof(Value::d), "a matrix fits a value");
Value get(NqOBJ *o, const NqTAGNAME &r)
{
    Value v;
    if (by_address(r)) {
        const NqFLOAT(*m)[4] = nullptr;
        NqGetAttrs(o, r.tag, &m, NqTAG_END);
        if (m) memcpy(v.d, m, sizeof(NqMATRIX));
        return v;
    }
    NqGetAttrs(o, r.tag, v.d, NqTAG_END);
    if (by_value(r)) {
        const NqINT i = *(NqINT *)v.d; // only the integer is the value
        v = Value();
        *(NqINT *)v.d = i;
    }
    return v;
}

void set(NqOBJ *o, const NqTAGNAME &r, const Value &v)
{
    if (by_value(r))
        NqSetAttrs(o, r.tag, NqIntToWord(*(const NqINT *)v.d), NqTAG_END);
    else
        NqSetAttrs(o, r.tag, v.d, NqTAG_END);
}

Value of_int(NqINT i)
{
    Value v;
    *(NqINT *)v.d = i;
    return v;
}

// A value inside the row's rules other than `old`.
Value valid_other(const NqTAGNAME &r, const Value &old)
{
    if (by_value(r)) {
        const NqINT i = *(const NqINT *)old.d;
        if (r.type == NqTID_BOOLEAN) return of_int(i ? 0 : 1);
        const bool room = !(r.bound & NqAB_HIGH) || i + 1 <= r.high;
        return of_int(room ? i + 1 : i - 1);
    }
    Value v = old;
    for (int c = 0; c < NqTypeFloatChannels(r.type); c++) {
        const bool room = !(r.bound & NqAB_HIGH) || v.d[c] + 0.25 <= r.high;
        v.d[c] += room ? 0.25 : -0.25;
    }
    return v;
}

bool near(const NqTAGNAME &r, const Value &a, const Value &b)
{
    if (by_value(r)) return a == b;
    for (int c = 0; c < NqTypeFloatChannels(r.type); c++)
        if (!(fabs(a.d[c] - b.d[c]) <= 1e-9 * (1 + fabs(a.d[c])))) return false;
    return true;
}

// GET agrees with what was set, or with what the class derived from it (a normalised
// rotation): then setting the derived value keeps it.
void expect_taken(NqOBJ *o, const NqTAGNAME &r, const Value &given, const char *what)
{
    const Value now = get(o, r);
    if (near(r, now, given)) return;
    set(o, r, now);
    EXPECT_TRUE(near(r, get(o, r), now)) << what << ": neither the value set nor a value derived from it";
}

// Whether every channel of `v` keeps the row's bound.
bool within_bound(const NqTAGNAME &r, const Value &v)
{
    const int channels = by_value(r) ? 1 : NqTypeFloatChannels(r.type);
    for (int c = 0; c < channels; c++) {
        const double x = by_value(r) ? (double)*(const NqINT *)v.d : v.d[c];
        if ((r.bound & NqAB_LOW) && x < r.low) return false;
        if ((r.bound & NqAB_ABOVE) && x <= r.low) return false;
        if ((r.bound & NqAB_HIGH) && x > r.high) return false;
    }
    return true;
}

// A value beyond the row's bound and what it becomes: the bound (clamped) or the old value.
bool beyond_bound(const NqTAGNAME &r, const Value &old, Value *given, Value *kept)
{
    const bool low = r.bound & (NqAB_LOW | NqAB_ABOVE), high = r.bound & NqAB_HIGH;
    if (!low && !high) return false;
    const double edge = low ? r.low : r.high, past = low ? r.low - 1 : r.high + 1;
    const bool refused = (r.bound & (NqAB_REFUSE | NqAB_ABOVE)) != 0;
    if (by_value(r)) {
        *given = of_int((NqINT)past);
        *kept = refused ? old : of_int((NqINT)edge);
        return true;
    }
    *given = old;
    *kept = old;
    for (int c = 0; c < NqTypeFloatChannels(r.type); c++) {
        given->d[c] = past;
        if (!refused) kept->d[c] = edge;
    }
    return true;
}

std::string class_name(NqCLASS *cl) { return cl->object.name ? cl->object.name : std::to_string(cl->object.clid); }

// The rows' values of an object.
std::vector<Value> values_of(NqOBJ *o, const NqATTRCLASS *ac)
{
    std::vector<Value> out;
    for (const NqTAGNAME *r = ac->table; r->name; r++)
        if (by_value(*r) || float_record(*r)) out.push_back(get(o, *r));
    return out;
}

bool has_saved_rows(const NqATTRCLASS *ac)
{
    for (const NqTAGNAME *r = ac->table; r->name; r++)
        if (r->order) return true;
    return false;
}

NqOBJ *written_and_read(NqOBJ *o)
{
    char path[] = "/tmp/nqclasstableXXXXXX";
    close(mkstemp(path));
    NqOBJ *f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "wb", NqTAG_END);
    const bool saved = f && NqObjectSave(o, NqRA_FileObject, f, NqTAG_END);
    if (f) NqObjectDelete(f);
    NqOBJ *back = nullptr;
    if (saved && (f = (NqOBJ *)NqObjectCreate(NqCLID_FILE, NqFIA_FileName, path, NqFIA_Mode, "rb", NqTAG_END))) {
        back = (NqOBJ *)NqObjectLoad(NULL, NqRA_FileObject, f, NqTAG_END);
        NqObjectDelete(f);
    }
    remove(path);
    return back;
}

// Classes made on a file (an image read, a script written): the tag that names it, how its
// name ends and what it holds (NULL: the empty file a new one is). The test makes the file
// before the object and removes it after.
struct MadeOnFile {
    NqCLID clid;
    NqINT name_tag;
    const char *ending;
    void (*fill)(const std::string &);
};
void small_bmp(const std::string &f) { nqtest::write_bmp_claim(f, {2, 2}); }
void small_nqi(const std::string &f) { nqtest::write_nqi_claim(f, {2, 2}); }
// A PSD document of 1 x 1 without layers: header, three empty sections, a raw composite.
void small_psd(const std::string &f)
{
    static const unsigned char doc[] = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1,
                                        0,   8,   0,   3,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 8, 7};
    if (FILE *out = fopen(f.c_str(), "wb")) {
        fwrite(doc, 1, sizeof doc, out);
        fclose(out);
    }
}
// An IFF picture of 1 x 1, one plane, no palette.
void small_ilbm(const std::string &f)
{
    static const unsigned char doc[] = {'F', 'O', 'R', 'M', 0, 0, 0,   42,  'I', 'L', 'B', 'M', 'B', 'M', 'H',  'D', 0,
                                        0,   0,   20,  0,   1, 0, 1,   0,   0,   0,   0,   1,   0,   0,   0,    0,   0,
                                        10,  11,  0,   1,   0, 1, 'B', 'O', 'D', 'Y', 0,   0,   0,   2,   0x80, 0};
    if (FILE *out = fopen(f.c_str(), "wb")) {
        fwrite(doc, 1, sizeof doc, out);
        fclose(out);
    }
}
// A terrarium elevation tile of 1 x 1 (a PNG image of one RGB pixel (128, 0, 0): 0 m).
void small_elevation(const std::string &f)
{
    static const unsigned char png[] = {
        137, 80, 78, 71, 13,  10, 26,  10,  0,   0,   0,   13, 73, 72, 68, 82, 0,  0,  0,   1,   0,  0,   0,
        1,   8,  2,  0,  0,   0,  144, 119, 83,  222, 0,   0,  0,  12, 73, 68, 65, 84, 120, 156, 99, 104, 96,
        96,  0,  0,  1,  132, 0,  129, 249, 254, 101, 136, 0,  0,  0,  0,  73, 69, 78, 68,  174, 66, 96,  130};
    if (FILE *out = fopen(f.c_str(), "wb")) {
        fwrite(png, 1, sizeof png, out);
        fclose(out);
    }
}
// A TIFF image of 1 x 1 RGB pixel, uncompressed: header, a directory of nine fields, the pixel.
void small_tif(const std::string &f)
{
    static const unsigned char doc[] = {
        73, 73, 42, 0, 8, 0, 0,  0, 9, 0, 0,  1, 3, 0, 1,   0, 0, 0, 1,  0, 0, 0, 1, 1, 3, 0, 1,  0,  0, 0, 1,  0,
        0,  0,  2,  1, 3, 0, 1,  0, 0, 0, 8,  0, 0, 0, 3,   1, 3, 0, 1,  0, 0, 0, 1, 0, 0, 0, 6,  1,  3, 0, 1,  0,
        0,  0,  2,  0, 0, 0, 17, 1, 4, 0, 1,  0, 0, 0, 122, 0, 0, 0, 21, 1, 3, 0, 1, 0, 0, 0, 3,  0,  0, 0, 22, 1,
        3,  0,  1,  0, 0, 0, 1,  0, 0, 0, 23, 1, 4, 0, 1,   0, 0, 0, 3,  0, 0, 0, 0, 0, 0, 0, 16, 32, 48};
    if (FILE *out = fopen(f.c_str(), "wb")) {
        fwrite(doc, 1, sizeof doc, out);
        fclose(out);
    }
}
// A PPM picture of 1 x 1 pixel, for the ImageMagick plug-in's data type.
void small_ppm(const std::string &f)
{
    if (FILE *out = fopen(f.c_str(), "wb")) {
        fputs("P6\n1 1\n255\n\x10\x20\x30", out);
        fclose(out);
    }
}
// A movie of two 16 x 16 frames (tests/data/ffmpeg).
void small_movie(const std::string &f)
{
    const std::string from = std::string(nqtest::data_dir()) + "/ffmpeg/small.mpg";
    FILE *in = fopen(from.c_str(), "rb");
    FILE *out = in ? fopen(f.c_str(), "wb") : nullptr;
    char buf[4096];
    size_t n;
    while (out && (n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
    if (out) fclose(out);
    if (in) fclose(in);
}
// A file of nothing but the four-byte little-endian mark a RealFlow .bin format knows it by.
void bin_mark(const std::string &f, uint32_t mark)
{
    const unsigned char b[] = {(unsigned char)mark, (unsigned char)(mark >> 8), (unsigned char)(mark >> 16),
                               (unsigned char)(mark >> 24)};
    if (FILE *out = fopen(f.c_str(), "wb")) {
        fwrite(b, 1, sizeof b, out);
        fclose(out);
    }
}
void small_particles(const std::string &f) { bin_mark(f, NqRF_PARTICLE_MAGIC); }
void small_mesh(const std::string &f) { bin_mark(f, NqRF_MESH_MAGIC); }
const MadeOnFile made_on_file[] = {
    {NqCLID_BMP, NqDTFA_FileName, ".bmp", small_bmp},
    {NqCLID_RAWFILE, NqDTFA_FileName, ".nqi", small_nqi},
    {NqCLID_RIMAGE, NqRIMGA_FileName, ".bmp", small_bmp},
    {NqCLID_ILBM, NqDTFA_FileName, ".iff", small_ilbm},
    {NqCLID_JSIO, NqIEA_FileName, ".js", nullptr},
    {2246, NqDTFA_FileName, ".psd", small_psd},       // the PSD plug-in's file data type
    {3059, NqDTFA_FileName, ".avs", small_elevation}, // the earth plug-in's elevation tile
    {2717, NqDTFA_FileName, ".tif", small_tif},       // the TIFF plug-in's file data type
    {2959, NqDTFA_FileName, ".ppm", small_ppm},       // the ImageMagick plug-in's file data type
    {2618, NqDTFA_FileName, ".mpg", small_movie},     // the movie plug-in's data type
    {2230, NqIEA_FileName, ".obj", nullptr},          // the OBJ plug-in's format, writing
    {2109, NqIEA_FileName, ".igs", nullptr},          // the IGES plug-in's format, writing
    {2962, NqIEA_FileName, ".stp", nullptr},          // the solid-modelling plug-in's formats, writing
    {2301, NqIEA_FileName, ".stp", nullptr},
    {2304, NqIEA_FileName, ".igs", nullptr},
    {2965, NqIEA_FileName, ".stl", nullptr},
    {NqCLID_REALFLOWPARTICLE, NqIEA_FileName, ".bin", small_particles}, // the RealFlow formats, reading
    {NqCLID_REALFLOWMESH, NqIEA_FileName, ".bin", small_mesh},
    {2447, NqIEA_FileName, ".md3", nullptr},     // the MD3 plug-in's format, writing
    {1077, NqIEA_FileName, ".md5mesh", nullptr}, // the MD5 plug-in's format, writing
};
// The formats made on their file that only read it (made with the reading mode).
const NqCLID made_reading[] = {NqCLID_REALFLOWPARTICLE, NqCLID_REALFLOWMESH};

bool reads(NqCLID id)
{
    for (NqCLID r : made_reading)
        if (r == id) return true;
    return false;
}

// The file a class is made on, and the tag naming it (NqTAG_IGNORE when it needs none).
NqINT file_for(NqCLID id, std::string *path)
{
    for (const MadeOnFile &m : made_on_file) {
        if (m.clid != id) continue;
        std::string name = std::string("/tmp/nqclasstableXXXXXX") + m.ending;
        const int fd = mkstemps(&name[0], (int)strlen(m.ending));
        if (fd < 0) return NqTAG_IGNORE;
        close(fd);
        if (m.fill) m.fill(name);
        *path = name;
        return m.name_tag;
    }
    return NqTAG_IGNORE;
}

// Classes that are made only with something to show (the choices of an mx button or a choice
// group): the tag and its value the test makes them with.
char *two_choices[] = {(char *)"one", (char *)"two", NULL};
struct MadeWith {
    NqCLID clid;
    NqINT tag;
    void *value;
};
const MadeWith made_with[] = {
    {NqCLID_MXBUTTON, NqMXILTGA_Labels, two_choices},
    {NqCLID_MXSUPERGADGET, NqMXILTGA_Labels, two_choices},
};

MadeWith made_with_for(NqCLID id)
{
    for (const MadeWith &m : made_with)
        if (m.clid == id) return m;
    return {id, NqTAG_IGNORE, NULL};
}

// A row bounded by another row's value (an order at most a count) whose other value is beyond
// that bound: the bounding row is raised first, so that the other value is one the row takes.
void make_room(NqOBJ *o, const NqTAGNAME &r)
{
    const NqATTRLINKS *links = r.address && !(r.flags & NqTNF_CLASSATTR) ? (const NqATTRLINKS *)r.address : nullptr;
    if (!links || !links->high_row || !by_value(r)) return;
    const NqINT wanted = *(const NqINT *)valid_other(r, get(o, r)).d;
    NqINT top = 0;
    NqGetAttrs(o, links->high_row, &top, NqTAG_END);
    if (wanted > top + links->high_add)
        NqSetAttrs(o, links->high_row, NqIntToWord(wanted - links->high_add), NqTAG_END);
}

int undo_steps(NqOBJ *layer)
{
    NqINT n = -1;
    NqGetAttrs(layer, NqOLAYA_UndoSteps, &n, NqTAG_END);
    return n;
}

// One class's table, on a new object of it (a widget or gadget lives in a window: one that is no
// window itself is made in `window`, with no other tag but one made_with names).
void drive(NqAPP *app, NqCLASS *cl, const NqATTRCLASS *ac, NqOBJ *layer, NqOBJ *window)
{
    SCOPED_TRACE(class_name(cl));
    const NqCLID id = cl->object.clid;
    const bool widget = (NqClassIdIsOfKind(id, NqCLID_WIDGET) || NqClassIdIsOfKind(id, NqCLID_GADGET)) &&
                        !NqClassIdIsOfKind(id, NqCLID_WINDOW);
    std::string file;
    const NqINT file_tag = file_for(id, &file);
    const MadeWith with = made_with_for(id);
    NqOBJ *o = (NqOBJ *)NqObjectCreate(id, widget ? (NqINT)NqWGA_Parent : (NqINT)NqTAG_IGNORE, window, file_tag,
                                       file.c_str(), with.tag, with.value,
                                       reads(id) ? (NqINT)NqIEA_Mode : (NqINT)NqTAG_IGNORE, NqIntToWord(1), NqTAG_END);
    if (!o && !file.empty()) remove(file.c_str());
    ASSERT_TRUE(o) << "a class with a table is made without tags (a widget with its window alone, one made on a "
                      "file with the file, one made with choices with them)";
    const bool journalled = NqObjectIsOfKind(o, NqCLID_PRIMITIVE);
    if (journalled) NqSendMsgA(layer, NqOLAYM_INSERT, o);
    const double bad[] = {NAN, INFINITY, -INFINITY, 1e300};
    for (const NqTAGNAME *r = ac->table; r->name; r++) {
        if (!writable(*r)) continue;
        SCOPED_TRACE(r->name);
        make_room(o, *r);
        const Value old = get(o, *r);
        const Value other = valid_other(*r, old);
        set(o, *r, other);
        // A value the row's bound from another row refuses, or that the class derives back to
        // the old one, changes nothing (and makes no undo step below).
        const bool moves = !near(*r, get(o, *r), old);
        expect_taken(o, *r, other, "a valid value");
        set(o, *r, old);
        // A default outside the row's bound stands for "not set yet": it cannot be set back.
        if (within_bound(*r, old)) {
            EXPECT_TRUE(near(*r, get(o, *r), old)) << "and back";
        }
        if (float_record(*r))
            for (double b : bad) {
                Value given;
                for (int c = 0; c < NqTypeFloatChannels(r->type); c++) given.d[c] = b;
                set(o, *r, given);
                EXPECT_TRUE(get(o, *r) == old) << b;
            }
        Value past, kept;
        if (beyond_bound(*r, old, &past, &kept)) {
            set(o, *r, past);
            EXPECT_TRUE(near(*r, get(o, *r), kept)) << "beyond the bound";
            set(o, *r, old);
        }
        if (journalled) {
            // The object at rest: what it queued for idle time (a deferred layout) has run, as
            // the journal's copy of it would have it run.
            for (int i = 0; i < 50 && NqAppDoIdle(app); i++) {}
            const std::string before = rtest::record_of(o);
            const int steps = undo_steps(layer);
            NqSendMsgA(layer, NqOLAYM_BEGINATOMARYUNDO, NULL);
            set(o, *r, other);
            NqSendMsgA(layer, NqOLAYM_ENDATOMARYUNDO, NULL);
            EXPECT_EQ(undo_steps(layer), steps + (moves ? 1 : 0)) << "one undo step";
            if (moves) {
                EXPECT_TRUE(NqSendMsgA(layer, NqOLAYM_UNDO, NULL)) << "undone";
            }
            EXPECT_TRUE(rtest::record_of(o) == before) << "undo gives the saved record back";
            EXPECT_TRUE(near(*r, get(o, *r), old)) << "undo gives the value back";
        }
    }
    NqOBJ *copy = (NqOBJ *)NqSendMsgA(o, NqRM_COPY, NULL);
    ASSERT_TRUE(copy);
    EXPECT_EQ(values_of(copy, ac), values_of(o, ac)) << "a copy answers what the original answers";
    NqObjectDelete(copy);
    if (has_saved_rows(ac)) {
        NqOBJ *back = written_and_read(o);
        ASSERT_TRUE(back) << "written and read";
        for (const NqTAGNAME *r = ac->table; r->name; r++)
            if (r->order && (by_value(*r) || float_record(*r))) {
                EXPECT_TRUE(get(back, *r) == get(o, *r)) << r->name;
            }
        NqObjectDelete(back);
    }
    if (journalled)
        NqSendMsgA(layer, NqOLAYM_REMOVE, o); // the layer's reference was the last
    else
        NqObjectDelete(o);
    if (!file.empty()) remove(file.c_str());
}

TEST_F(ClassTables, EveryClassIsATableThatTheKernelDrives)
{
    const std::set<std::string> excepted(std::begin(nqtest::classes_without_table),
                                         std::end(nqtest::classes_without_table));
    NqOBJ *layer = (NqOBJ *)NqObjectCreate(NqCLID_PRIMLAYER, NqTAG_END);
    ASSERT_TRUE(layer);
    NqOBJ *window = (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWGA_Width, NqIntToWord(400), NqWGA_Height,
                                            NqIntToWord(300), NqTAG_END);
    ASSERT_TRUE(window);
    int with = 0, without = 0;
    std::vector<std::string> missing, listed_with_table;
    for (NqCLASS *cl : hostclasses::classes(app)) {
        const NqATTRCLASS *ac = NqAttrClassOf(cl);
        const std::string name = class_name(cl);
        if (!ac) {
            without++;
            if (!excepted.count(name)) missing.push_back(name);
            continue;
        }
        with++;
        if (excepted.count(name)) listed_with_table.push_back(name);
        drive(app, cl, ac, layer, window);
    }
    NqObjectDelete(window);
    NqObjectDelete(layer);
    for (const std::string &m : missing) ADD_FAILURE() << m << ": no attribute table (NqAttrHandle), nor excepted";
    for (const std::string &l : listed_with_table)
        ADD_FAILURE() << l << ": has a table now: take it off nqclasstable_exceptions.h";
    printf("classes with a table: %d, without: %d\n", with, without);
    RecordProperty("with_table", with);
    RecordProperty("without_table", without);
}

} // namespace classtable
