// The headless render driver: an image's colour and alpha channels handed to a render output
// through its bindings, row by row, as the renderer hands a finished frame.
#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "nqdtype/nqchannel.h"
#include "nqdtype/nqoutput.h"
#include "nqdtypeint.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

using namespace nqdtype;

namespace {

// Copies an image into an output one finished row at a time. NqHostRenderToOutput groups the
// output's bindings by the channel they fill and builds each group's rows: select_rendered picks
// the image channel, load turns a stored value into a fraction of its norm, and store writes that
// fraction in the output's own type. BEGIN precedes the first channel selection and END follows
// the last row. The selected channel is state kept by the image and the output, so each row must
// follow its selection.
struct Layout {
    NqINT subcount = 1, type = NqTID_BYTE, norm = 255;
};

// Dividing by the norm makes a byte of 51 with norm 255 into 0.2. A type other than byte or word
// is read as an 8-byte double; memcpy is used because a byte row need not be aligned for wider
// types.
double load(const unsigned char *row, size_t i, const Layout &l)
{
    double v;
    if (l.type == NqTID_BYTE) {
        v = row[i];
    } else if (l.type == NqTID_WORD) {
        uint16_t w;
        memcpy(&w, row + 2 * i, 2);
        v = w;
    } else {
        memcpy(&v, row + 8 * i, 8);
    }
    return v / l.norm;
}

void store(unsigned char *row, size_t i, const Layout &l, double unit)
{
    // Clamped before the conversion, so that 1.7 stores the norm instead of wrapping round; a NaN
    // fails the first comparison and becomes 0. With norm 255, 0.5 gives 127.5 and is stored as
    // 128.
    unit = unit > 0 ? (unit < 1 ? unit : 1) : 0;
    if (l.type == NqTID_BYTE) {
        row[i] = static_cast<unsigned char>(lround(unit * l.norm));
    } else if (l.type == NqTID_WORD) {
        const uint16_t w = static_cast<uint16_t>(lround(unit * l.norm));
        memcpy(row + 2 * i, &w, 2);
    } else {
        const double v = unit * l.norm;
        memcpy(row + 8 * i, &v, 8);
    }
}

// Selects the image's first channel of class `clid`.
bool select_rendered(NqOBJ *image, NqCLID clid, Layout &l)
{
    for (int index = 0; index < 64; ++index)
        if (NqSendMsgA3(image, NqRAWM_SELECTCHANNEL, NqIntToWord(index), nullptr, NqIntToWord(clid))) {
            NqGetAttrs(image, NqDTYPEA_SubCount, &l.subcount, NqDTYPEA_ChannelType, &l.type, NqDTYPEA_NormValue,
                       &l.norm, NqTAG_END);
            // load divides by the norm, so a channel without a positive one counts as not found.
            return l.norm > 0;
        }
    return false;
}

int index_of(const char *const *names, const char *name)
{
    // A missing name list or component name means component 0; a name that matches nothing gives
    // -1, and the caller skips that binding.
    if (!names || !name || !*name) return 0;
    for (int i = 0; names[i]; ++i)
        if (strcmp(names[i], name) == 0) return i;
    return -1;
}

const NqOUTPBINDINGS *bindings_of(NqOBJ *output)
{
    const NqOUTPBINDINGS *b = nullptr;
    NqGetAttrs(output, NqOUTPA_BindingList, &b, NqTAG_END);
    return b;
}

} // namespace

int NqHostRenderToOutput(NqOBJ *output, NqOBJ *image)
{
    NqINT w = 0, h = 0;
    NqGetAttrs(image, NqDTYPEA_Width, &w, NqDTYPEA_Height, &h, NqTAG_END);
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) NqFAIL(0, "A rendering of %d x %d is refused", w, h);
    const NqOUTPBINDINGS *b = bindings_of(output);
    if (!b || b->count == 0) {
        NqSendMsgA3(output, NqOUTPM_MAKEDEFAULTBINDINGS, nullptr, nullptr, nullptr);
        // The output has made the defaults itself, so its list has to be asked for again.
        b = bindings_of(output);
    }
    if (!b) return 0;
    // The bindings as they are now, grouped by the image channel they fill.
    std::vector<NqOUTPBINDING> all(b->items, b->items + b->count);
    std::vector<std::string> targets;
    for (const NqOUTPBINDING &e : all) {
        bool seen = false;
        for (const std::string &t : targets) seen = seen || t == e.img_channel;
        if (!seen) targets.push_back(e.img_channel);
    }
    std::vector<std::vector<NqOUTPBINDING>> groups;
    for (const std::string &t : targets) {
        groups.emplace_back();
        for (const NqOUTPBINDING &e : all)
            if (t == e.img_channel) groups.back().push_back(e);
    }
    const char *const *ray_names = nullptr;
    NqGetClassAttrs(NqCLID_COLORCHANNEL, NqCHCA_SubNames, &ray_names, NqTAG_END);
    if (!NqSendMsgA3(output, NqOUTPM_BEGIN, NqIntToWord(w), NqIntToWord(h), nullptr)) return 0;
    bool ok = true;
    for (size_t g = 0; ok && g < groups.size(); ++g) {
        // A channel the output cannot select is passed over without failing the rendering.
        if (!NqSendMsgA3(output, NqOUTPM_SELECTCHANNELBYNAME, nullptr, nullptr, (void *)targets[g].c_str())) continue;
        Layout out;
        char **out_names = nullptr;
        NqGetAttrs(output, NqOUTPA_SubCount, &out.subcount, NqOUTPA_StorageType, &out.type, NqOUTPA_NormValue,
                   &out.norm, NqOUTPA_SubNames, &out_names, NqTAG_END);
        const size_t out_bytes = raw_row_bytes(w, out.subcount, out.type);
        if (!out_bytes || out.norm <= 0) NqFAIL(0, "Output channel '%s' has no row layout", targets[g].c_str());
        std::vector<unsigned char> out_row(out_bytes), in_row;
        for (int y = 0; ok && y < h; ++y) {
            // The buffer is reused, so components that no binding fills would otherwise keep the
            // previous row's values.
            memset(out_row.data(), 0, out_bytes);
            for (const NqOUTPBINDING &e : groups[g]) {
                Layout in;
                // Selected anew for each row and binding, since one output channel may draw on
                // several image channels.
                if (!select_rendered(image, e.ray_class, in)) continue;
                const int from = e.ray_class == NqCLID_COLORCHANNEL ? index_of(ray_names, e.ray_sub) : 0;
                const int to = index_of(out_names, e.img_sub);
                if (from < 0 || from >= in.subcount || to < 0 || to >= out.subcount) continue;
                in_row.resize(raw_row_bytes(w, in.subcount, in.type));
                if (in_row.empty() || !NqSendMsgA3(image, NqDTYPEM_GETROWRAW, NqIntToWord(y), nullptr, in_row.data())) {
                    ok = false;
                    break;
                }
                // Components are interleaved: with 3 per pixel, component 1 of pixel 2 is value 2
                // * 3 + 1 = 7.
                for (int x = 0; x < w; ++x)
                    store(out_row.data(), size_t(x) * out.subcount + to, out,
                          load(in_row.data(), size_t(x) * in.subcount + from, in));
            }
            ok = ok && NqSendMsgA3(output, NqOUTPM_SETROW, NqIntToWord(y), nullptr, out_row.data());
        }
    }
    // The message stands first so that END is sent after a failed row too; the other way round &&
    // would skip it.
    ok = NqSendMsgA3(output, NqOUTPM_END, nullptr, nullptr, nullptr) && ok;
    return ok ? 1 : 0;
}
