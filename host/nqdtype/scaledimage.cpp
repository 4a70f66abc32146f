// The scaled image (161, "scaledimage"): a source data type's picture scaled to this
// image's width and height by area averaging, computed at NqDTYPEM_BEGIN.
//
// The source is fitted in whole: its longer side fills the target, the other side keeps the
// aspect, and the picture is centred on a black background. Each target pixel is the mean
// of the source area it covers, with source pixels weighted by the part of them inside that
// area. Positions are counted in units that make every boundary an integer (a source pixel
// is `fitted` units wide, a target pixel `source` units), so the weights are exact integers
// and the sums are rounded once. The source is read row by row, in order, each row once;
// besides the result only one source row and one row of sums are held.
#include <string.h>

#include <new>

#include "nqdtype/nqscaledimage.h"
#include "nqdtypeint.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

struct ScaledImageData {
    NqOBJ *source;
    std::vector<unsigned char> *pixels; // width x height x 3, made at BEGIN
};

ScaledImageData *instance_data(NqCLASS *cl, NqOBJ *obj) { return static_cast<ScaledImageData *>(NqCL_IADDR(cl, obj)); }

// One source pixel's share of a target pixel, along one axis.
struct Share {
    int source;      // source column or row
    uint32_t weight; // units of overlap
};

// The shares of target cell i along an axis of `count` source cells fitted into `fitted`
// target cells: the cell covers [i * count, (i + 1) * count) and source cell s covers
// [s * fitted, (s + 1) * fitted).
void shares_of_cell(long long i, long long count, long long fitted, std::vector<Share> &out)
{
    const long long begin = i * count, end = (i + 1) * count;
    for (long long s = begin / fitted; s * fitted < end; ++s) {
        const long long lo = s * fitted > begin ? s * fitted : begin;
        const long long hi = (s + 1) * fitted < end ? (s + 1) * fitted : end;
        out.push_back({static_cast<int>(s), static_cast<uint32_t>(hi - lo)});
    }
}

// The fitted size and its place inside the target.
struct Fit {
    int width, height, left, top;
};

Fit fit_into(long long sw, long long sh, int tw, int th)
{
    Fit f;
    if (sw * th >= sh * tw) { // the source is as wide as the target or wider
        f.width = tw;
        f.height = static_cast<int>((sh * tw * 2 + sw) / (sw * 2));
    } else {
        f.height = th;
        f.width = static_cast<int>((sw * th * 2 + sh) / (sh * 2));
    }
    if (f.width < 1) f.width = 1;
    if (f.height < 1) f.height = 1;
    f.left = (tw - f.width) / 2;
    f.top = (th - f.height) / 2;
    return f;
}

class Scaler {
  public:
    Scaler(NqOBJ *source, int sw, int sh, int tw, int th, std::vector<unsigned char> &pixels)
        : source_(source), sw_(sw), sh_(sh), tw_(tw), fit_(fit_into(sw, sh, tw, th)), pixels_(pixels)
    {
    }

    bool run_scaling()
    {
        prepare_columns();
        row_.resize(size_t(sw_) * 3);
        sums_.resize(size_t(fit_.width) * 3);
        acc_.resize(size_t(fit_.width) * 3);
        std::vector<Share> rows;
        const unsigned long long total = static_cast<unsigned long long>(sw_) * sh_;
        for (int j = 0; j < fit_.height; ++j) {
            rows.clear();
            shares_of_cell(j, sh_, fit_.height, rows);
            std::fill(acc_.begin(), acc_.end(), 0);
            for (const Share &r : rows) {
                if (!load_sums(r.source)) return false;
                for (size_t k = 0; k < acc_.size(); ++k)
                    acc_[k] += static_cast<unsigned long long>(r.weight) * sums_[k];
            }
            unsigned char *out = &pixels_[(size_t(fit_.top + j) * tw_ + fit_.left) * 3];
            for (size_t k = 0; k < acc_.size(); ++k) out[k] = static_cast<unsigned char>((acc_[k] + total / 2) / total);
        }
        return true;
    }

  private:
    void prepare_columns()
    {
        column_start_.push_back(0);
        for (int i = 0; i < fit_.width; ++i) {
            shares_of_cell(i, sw_, fit_.width, columns_);
            column_start_.push_back(columns_.size());
        }
    }

    // The horizontal sums of source row y; rows are read in order and the last one is kept,
    // since neighbouring target rows share the source row on their boundary.
    bool load_sums(int y)
    {
        if (y == loaded_) return true;
        if (!NqSendMsgA3(source_, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), row_.data()))
            NqFAIL(false, "Scaled image: row %d of the source cannot be read", y);
        loaded_ = y;
        for (int i = 0; i < fit_.width; ++i) {
            uint32_t r = 0, g = 0, b = 0;
            for (size_t e = column_start_[i]; e < column_start_[i + 1]; ++e) {
                const unsigned char *p = &row_[size_t(columns_[e].source) * 3];
                const uint32_t w = columns_[e].weight;
                r += w * p[0];
                g += w * p[1];
                b += w * p[2];
            }
            sums_[size_t(i) * 3] = r;
            sums_[size_t(i) * 3 + 1] = g;
            sums_[size_t(i) * 3 + 2] = b;
        }
        return true;
    }

    NqOBJ *source_;
    int sw_, sh_, tw_;
    Fit fit_;
    std::vector<unsigned char> &pixels_;
    std::vector<Share> columns_;
    std::vector<size_t> column_start_;
    std::vector<unsigned char> row_;
    std::vector<uint32_t> sums_;
    std::vector<unsigned long long> acc_;
    int loaded_ = -1;
};

void *begin_rows(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    if (!NqDoSuperA3(cl, obj, NqDTYPEM_BEGIN, p1, p2, p3)) return nullptr;
    ScaledImageData *d = instance_data(cl, obj);
    const DataTypeData *own = data_type_of(obj);
    const int tw = own->width, th = own->height;
    if (!d->source) NqFAIL(nullptr, "Scaled image without a source");
    int sw = 0, sh = 0;
    NqGetAttrs(d->source, NqDTYPEA_Width, &sw, NqDTYPEA_Height, &sh, NqTAG_END);
    if (tw < 1 || th < 1 || tw > kMaxSide || th > kMaxSide || sw < 1 || sh < 1 || sw > kMaxSide || sh > kMaxSide)
        NqFAIL(nullptr, "Scaled image: %d x %d cannot be scaled to %d x %d", sw, sh, tw, th);
    try {
        delete d->pixels;
        d->pixels = nullptr;
        d->pixels = new std::vector<unsigned char>(size_t(tw) * th * 3, 0);
        if (!Scaler(d->source, sw, sh, tw, th, *d->pixels).run_scaling()) return nullptr;
    } catch (const std::bad_alloc &) {
        NqFAIL(nullptr, "Scaled image: no memory to scale %d x %d to %d x %d", sw, sh, tw, th);
    }
    return obj;
}

void *get_row(NqCLASS *cl, NqOBJ *obj, int y, void *row)
{
    const ScaledImageData *d = instance_data(cl, obj);
    const DataTypeData *own = data_type_of(obj);
    const size_t bytes = size_t(own->width) * 3;
    if (!d->pixels || !row || y < 0 || y >= own->height || d->pixels->size() != bytes * own->height) return nullptr;
    memcpy(row, d->pixels->data() + bytes * y, bytes);
    return obj;
}

// The image it scales, not referenced: its owner keeps it while the scaled image is read.
const NqTAGNAME scaledimage_attrs[] = {
    NqField("Source", NqSCLIMGA_Source, NqTID_OBJECT, NqIN(ScaledImageData, source)),
    NqTAGNAME{},
};
const NqATTRCLASS scaledimage_class = {scaledimage_attrs, nullptr, "ScaledImage", nullptr, nullptr, nullptr};

NqCLASSREG scaledimage_reg;

void *scaledimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqRM_COPY: {
        // The copy scales the same source; its rows are made at its own BEGIN.
        NqOBJ *o = static_cast<NqOBJ *>(NqAttrCopy(cl, obj, p1, p2, p3, &scaledimage_class));
        if (o) instance_data(cl, o)->pixels = nullptr;
        return o;
    }
    case NqRM_DELETE:
        delete instance_data(cl, obj)->pixels;
        instance_data(cl, obj)->pixels = nullptr;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqDTYPEM_BEGIN: return begin_rows(cl, obj, p1, p2, p3);
    case NqDTYPEM_GETROWRAW: return get_row(cl, obj, NqWordToInt(p1), p3);
    case NqDTYPEM_SETROWRAW: NqError("A scaled image cannot be written"); return nullptr;
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&scaledimage_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &scaledimage_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterScaledImageClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_DATATYPE,
                                   NqCLID_SCALEDIMAGE,
                                   scaledimage_dispatch,
                                   static_cast<int>(sizeof(ScaledImageData)),
                                   "scaledimage",
                                   "nqdtype",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    return NqRegisterDataTypeClass(app) && NqClassRegister(app, &def, &scaledimage_reg);
}
