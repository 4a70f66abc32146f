// The data-type base class (201, "datatype"): an image's size and sample layout, and the
// conversion of the raw rows a subclass answers to and from rows of 8-bit values.
//
// A subclass answers NqDTYPEM_GETROWRAW / NqDTYPEM_SETROWRAW in its own layout
// (NqDTYPEA_SubCount samples of NqDTYPEA_ChannelType per pixel). The byte methods send
// those through the object's own dispatcher and convert: samples are scaled from their
// full scale (NqDTYPEA_NormValue) to 0..255, and pixels are mapped between gray, gray and
// alpha, RGB and RGBA (gray from colour is the luma 0.299 R + 0.587 G + 0.114 B; a missing
// alpha is opaque).
#include <math.h>
#include <string.h>

#include "nqdtype/nqimgrgba.h"
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

NqCLASSREG datatype_reg;

DataTypeData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<DataTypeData *>(NqCL_IADDR(cl, obj)); }

// ---- samples ----

unsigned char to_byte(double unit)
{
    if (!(unit > 0)) return 0;
    if (unit >= 1) return 255;
    return static_cast<unsigned char>(lround(unit * 255));
}

// Sample i of a raw row as a value of 0..255.
unsigned char load_sample(const unsigned char *row, size_t i, int type, int norm)
{
    switch (type) {
    case NqTID_BYTE: return norm == 255 ? row[i] : to_byte(row[i] / double(norm));
    case NqTID_WORD: {
        uint16_t v;
        memcpy(&v, row + 2 * i, 2);
        return to_byte(v / double(norm));
    }
    default: {
        double v;
        memcpy(&v, row + 8 * i, 8);
        return to_byte(v / norm);
    }
    }
}

// Stores a value of 0..255 as sample i of a raw row.
void store_sample(unsigned char *row, size_t i, int type, int norm, unsigned char value)
{
    switch (type) {
    case NqTID_BYTE: row[i] = norm == 255 ? value : static_cast<unsigned char>(lround(value * norm / 255.0)); return;
    case NqTID_WORD: {
        uint16_t v = static_cast<uint16_t>(lround(value * norm / 255.0));
        memcpy(row + 2 * i, &v, 2);
        return;
    }
    default: {
        double v = value * double(norm) / 255.0;
        memcpy(row + 8 * i, &v, 8);
        return;
    }
    }
}

// ---- pixels: every layout goes through RGBA ----

unsigned char luma_of(const unsigned char rgba[4])
{
    return static_cast<unsigned char>((299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2] + 500) / 1000);
}

void to_rgba(const unsigned char *values, int count, unsigned char rgba[4])
{
    if (count >= 3) {
        rgba[0] = values[0];
        rgba[1] = values[1];
        rgba[2] = values[2];
    } else {
        rgba[0] = rgba[1] = rgba[2] = values[0];
    }
    rgba[3] = count == 4 ? values[3] : count == 2 ? values[1] : 255;
}

void from_rgba(const unsigned char rgba[4], int count, unsigned char *values)
{
    if (count >= 3) {
        memcpy(values, rgba, count);
        return;
    }
    values[0] = luma_of(rgba);
    if (count == 2) values[1] = rgba[3];
}

bool valid_pixel_count(int count) { return count >= 1 && count <= 4; }

// The raw row buffer of the object, grown to `size` bytes.
unsigned char *scratch_row(DataTypeData *d, size_t size)
{
    if (d->scratch_size >= size) return d->scratch;
    unsigned char *grown = static_cast<unsigned char *>(NqAllocMem(size, 0));
    if (!grown) return nullptr;
    if (d->scratch) NqFreeMem(d->scratch, d->scratch_size);
    d->scratch = grown;
    d->scratch_size = size;
    return grown;
}

void free_scratch(DataTypeData *d)
{
    if (d->scratch) NqFreeMem(d->scratch, d->scratch_size);
    d->scratch = nullptr;
    d->scratch_size = 0;
}

// A byte row transfer that needs no conversion goes straight to the raw method.
bool is_direct(const DataTypeData *d, int count)
{
    return d->channeltype == NqTID_BYTE && d->normvalue == 255 && d->subcount == count;
}

bool check_row(const DataTypeData *d, int y, int count, void *row, const char *what)
{
    if (!row || !valid_pixel_count(count) || y < 0 || y >= d->height || d->width <= 0)
        NqFAIL(false, "%s: row %d of %d values per pixel refused (image of %d x %d)", what, y, count, d->width,
               d->height);
    if (!raw_row_bytes(d->width, d->subcount, d->channeltype))
        NqFAIL(false, "%s: the image's layout (%d samples of type %d) cannot be converted", what, d->subcount,
               d->channeltype);
    return true;
}

// The layout the object answers: a subclass may answer its own size and samples (a file of
// layers and channels answers those of its selection), the base's fields otherwise. A full
// scale that no sample type has is taken as the type's own.
DataTypeData layout_of(NqOBJ *obj, const DataTypeData *base)
{
    DataTypeData d = *base;
    NqGetAttrs(obj, NqDTYPEA_Width, &d.width, NqDTYPEA_Height, &d.height, NqDTYPEA_SubCount, &d.subcount,
               NqDTYPEA_ChannelType, &d.channeltype, NqDTYPEA_NormValue, &d.normvalue, NqTAG_END);
    if (d.normvalue <= 0 || d.normvalue > default_norm(d.channeltype)) d.normvalue = default_norm(d.channeltype);
    return d;
}

void *get_row_byte(NqOBJ *obj, DataTypeData *base, int y, int count, unsigned char *row)
{
    DataTypeData layout = layout_of(obj, base);
    DataTypeData *d = &layout;
    if (!check_row(d, y, count, row, "NqDTYPEM_GETROWBYTE")) return nullptr;
    if (is_direct(d, count)) return NqSendMsgA3(obj, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, row);
    unsigned char *raw = scratch_row(base, raw_row_bytes(d->width, d->subcount, d->channeltype));
    if (!raw || !NqSendMsgA3(obj, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, raw)) return nullptr;
    unsigned char values[4], rgba[4];
    for (int x = 0; x < d->width; ++x) {
        for (int s = 0; s < d->subcount; ++s)
            values[s] = load_sample(raw, size_t(x) * d->subcount + s, d->channeltype, d->normvalue);
        to_rgba(values, d->subcount, rgba);
        from_rgba(rgba, count, row + size_t(x) * count);
    }
    return obj;
}

void *set_row_byte(NqOBJ *obj, DataTypeData *base, int y, int count, const unsigned char *row)
{
    DataTypeData layout = layout_of(obj, base);
    DataTypeData *d = &layout;
    if (!check_row(d, y, count, const_cast<unsigned char *>(row), "NqDTYPEM_SETROWBYTE")) return nullptr;
    if (is_direct(d, count))
        return NqSendMsgA3(obj, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, const_cast<unsigned char *>(row));
    unsigned char *raw = scratch_row(base, raw_row_bytes(d->width, d->subcount, d->channeltype));
    if (!raw) return nullptr;
    unsigned char values[4], rgba[4];
    for (int x = 0; x < d->width; ++x) {
        to_rgba(row + size_t(x) * count, count, rgba);
        from_rgba(rgba, d->subcount, values);
        for (int s = 0; s < d->subcount; ++s)
            store_sample(raw, size_t(x) * d->subcount + s, d->channeltype, d->normvalue, values[s]);
    }
    return NqSendMsgA3(obj, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, raw);
}

// ---- rows of doubles: samples at their full scale 1, pixels mapped as the byte rows map them ----

double load_unit(const unsigned char *row, size_t i, int type, int norm)
{
    switch (type) {
    case NqTID_BYTE: return row[i] / double(norm);
    case NqTID_WORD: {
        uint16_t v;
        memcpy(&v, row + 2 * i, 2);
        return v / double(norm);
    }
    default: {
        double v;
        memcpy(&v, row + 8 * i, 8);
        return v / norm;
    }
    }
}

// Integer samples keep 0..full scale; doubles are kept as they are (distances, normals).
void store_unit(unsigned char *row, size_t i, int type, int norm, double unit)
{
    if (type == NqTID_FLOAT) {
        const double v = unit * norm;
        memcpy(row + 8 * i, &v, 8);
        return;
    }
    const double c = unit > 0 ? (unit < 1 ? unit : 1) : 0; // NaN stores 0
    const long v = lround(c * norm);
    if (type == NqTID_BYTE) {
        row[i] = static_cast<unsigned char>(v);
    } else {
        const uint16_t w = static_cast<uint16_t>(v);
        memcpy(row + 2 * i, &w, 2);
    }
}

void map_pixel(const double *from, int from_count, double *to, int to_count)
{
    if (from_count == to_count) {
        for (int c = 0; c < to_count; ++c) to[c] = from[c];
        return;
    }
    double rgba[4];
    if (from_count >= 3) {
        rgba[0] = from[0], rgba[1] = from[1], rgba[2] = from[2];
    } else {
        rgba[0] = rgba[1] = rgba[2] = from[0];
    }
    rgba[3] = from_count == 4 ? from[3] : from_count == 2 ? from[1] : 1.0;
    if (to_count >= 3) {
        for (int c = 0; c < to_count; ++c) to[c] = rgba[c];
        return;
    }
    to[0] = from_count >= 3 ? 0.299 * rgba[0] + 0.587 * rgba[1] + 0.114 * rgba[2] : rgba[0];
    if (to_count == 2) to[1] = rgba[3];
}

void *move_row_float(NqOBJ *obj, DataTypeData *base, int y, int count, double *row, bool reading)
{
    DataTypeData layout = layout_of(obj, base);
    DataTypeData *d = &layout;
    if (!check_row(d, y, count, row, reading ? "NqDTYPEM_GETROWFLOAT" : "NqDTYPEM_SETROWFLOAT")) return nullptr;
    unsigned char *raw = scratch_row(base, raw_row_bytes(d->width, d->subcount, d->channeltype));
    if (!raw) return nullptr;
    double in[4], out[4];
    if (reading) {
        if (!NqSendMsgA3(obj, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, raw)) return nullptr;
        for (int x = 0; x < d->width; ++x) {
            for (int s = 0; s < d->subcount; ++s)
                in[s] = load_unit(raw, size_t(x) * d->subcount + s, d->channeltype, d->normvalue);
            map_pixel(in, d->subcount, row + size_t(x) * count, count);
        }
        return obj;
    }
    for (int x = 0; x < d->width; ++x) {
        map_pixel(row + size_t(x) * count, count, out, d->subcount);
        for (int s = 0; s < d->subcount; ++s)
            store_unit(raw, size_t(x) * d->subcount + s, d->channeltype, d->normvalue, out[s]);
    }
    return NqSendMsgA3(obj, NqDTYPEM_SETROWRAW, NqIntToWord(y), nullptr, raw);
}

// ---- attributes ----

const NqTAGNAME datatype_attrs[] = {
    NqField("Width", NqDTYPEA_Width, NqTID_INTEGER, NqIN(DataTypeData, width)),
    NqField("Height", NqDTYPEA_Height, NqTID_INTEGER, NqIN(DataTypeData, height)),
    NqField("SubCount", NqDTYPEA_SubCount, NqTID_INTEGER, NqIN(DataTypeData, subcount)),
    NqField("ChannelType", NqDTYPEA_ChannelType, NqTID_INTEGER, NqIN(DataTypeData, channeltype)),
    NqField("NormValue", NqDTYPEA_NormValue, NqTID_INTEGER, NqIN(DataTypeData, normvalue)),
    NqConstant("Signed", NqDTYPEA_Signed, 0),
    NqTAGNAME{},
};
// Three bytes a pixel, normalised to 255.
const DataTypeData datatype_defaults = {0, 0, 3, NqTID_BYTE, 255, 0, nullptr, 0};
const NqATTRCLASS datatype_class = {datatype_attrs, &datatype_defaults, "DataType", nullptr, nullptr, nullptr};

void *datatype_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY: {
        // A copy has no rows begun and a scratch row of its own.
        NqOBJ *o = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &datatype_class));
        if (o) {
            DataTypeData *d = instance_data(cl, o);
            d->begun = 0;
            d->scratch = nullptr;
            d->scratch_size = 0;
        }
        return o;
    }
    case NqRM_DELETE: free_scratch(instance_data(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_BEGIN: instance_data(cl, obj)->begun = 1; return obj;
    case NqDTYPEM_END:
        instance_data(cl, obj)->begun = 0;
        free_scratch(instance_data(cl, obj));
        return obj;
    case NqDTYPEM_GETROWBYTE:
        return get_row_byte(obj, instance_data(cl, obj), NqWordToInt(p1), NqWordToInt(p2),
                            static_cast<unsigned char *>(p3));
    case NqDTYPEM_SETROWBYTE:
        return set_row_byte(obj, instance_data(cl, obj), NqWordToInt(p1), NqWordToInt(p2),
                            static_cast<unsigned char *>(p3));
    case NqDTYPEM_GETROWFLOAT:
    case NqDTYPEM_SETROWFLOAT:
        return move_row_float(obj, instance_data(cl, obj), NqWordToInt(p1), NqWordToInt(p2), static_cast<double *>(p3),
                              method == NqDTYPEM_GETROWFLOAT);
    case NqDTYPEM_GETROWRAW:
    case NqDTYPEM_SETROWRAW: return nullptr; // a data type without pixels of its own
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&datatype_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &datatype_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

namespace nqdtype {

DataTypeData *data_type_of(NqOBJ *obj) { return instance_data(datatype_reg.cl, obj); }

int sample_size(int channeltype)
{
    switch (channeltype) {
    case NqTID_BYTE: return 1;
    case NqTID_WORD: return 2;
    case NqTID_FLOAT: return 8;
    default: return 0;
    }
}

int default_norm(int channeltype)
{
    switch (channeltype) {
    case NqTID_WORD: return 65535;
    case NqTID_FLOAT: return 1;
    default: return 255;
    }
}

size_t raw_row_bytes(int width, int subcount, int channeltype)
{
    const int sample = sample_size(channeltype);
    if (width <= 0 || width > kMaxSide || !valid_pixel_count(subcount) || !sample) return 0;
    return size_t(width) * subcount * sample;
}

} // namespace nqdtype

int NqRegisterDataTypeClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_DATATYPE, datatype_dispatch, static_cast<int>(sizeof(DataTypeData)),
        "datatype",  "nqdtype",       nullptr,           0,
        nullptr,     nullptr};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &datatype_reg);
}
