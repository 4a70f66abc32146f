// Reads arbitrary input the way the thumbnailer does: a scene's thumbnail chunks are loaded
// into thumbnails, an image file is opened through the raw-image file class with its colour
// channel selected, and the picture found is scaled and every scaled row fetched. The last
// byte of the input chooses the resolution (1 to 64).
//
// Given a corpus folder, the run first adds seeds written by the system's own writers: scenes
// with thumbnails and images with channels of every sample type, so that mutations start from
// files the readers accept.
#include <vector>

#include "fuzz_env.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqscaledimage.h"
#include "nqdtype/nqthumbnail.h"
#include "oops/nqpersist.h"

namespace {

constexpr int kMaxChunks = 256;
constexpr int kMaxResolution = 64;

bool register_classes(NqAPP *app)
{
    return NqRegisterThumbNailClass(app) && NqRegisterScaledImageClass(app) && NqRegisterRawFileClass(app);
}

// ---- the readers, as the thumbnailer drives them ----

// The last thumbnail of a scene; the walk stops at a thumbnail chunk that holds no thumbnail.
NqOBJ *read_scene(NqOBJ *iff)
{
    NqOBJ *thumbnail = nullptr;
    NqINT id = 0;
    for (int chunks = 0; chunks < kMaxChunks && NqSendMsgA(iff, NqIFFM_BEGINREAD, &id); ++chunks) {
        NqLONG value = 0;
        if (id == NqIFF_THUMBNAIL && NqSendMsgA(iff, NqFM_READLONG, &value) && value > 0) {
            NqOBJ *loaded = NqObjectLoad(nullptr, NqRA_FileObject, iff, NqTAG_END);
            if (!loaded) break;
            if (!NqObjectIsOfKind(loaded, NqCLID_THUMBNAIL)) {
                NqObjectDelete(loaded);
                break;
            }
            if (thumbnail) NqObjectDelete(thumbnail);
            thumbnail = loaded;
        }
        if (!NqSendMsgA(iff, NqIFFM_SKIP, nullptr)) break;
    }
    return thumbnail;
}

// Scales the source to resolution x resolution and fetches every row.
void scale(NqOBJ *source, int resolution)
{
    if (!source || !NqSendMsgA(source, NqDTYPEM_BEGIN, nullptr)) return;
    NqOBJ *scaled = NqObjectCreate(NqCLID_SCALEDIMAGE, NqDTYPEA_Width, NqIntToWord(resolution), NqDTYPEA_Height,
                                   NqIntToWord(resolution), NqSCLIMGA_Source, source, NqTAG_END);
    if (!scaled) return;
    if (NqSendMsgA(scaled, NqDTYPEM_BEGIN, nullptr)) {
        std::vector<unsigned char> row(static_cast<size_t>(resolution) * 3);
        for (int y = 0; y < resolution; ++y)
            if (!NqSendMsgA3(scaled, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data())) break;
    }
    NqObjectDelete(scaled);
}

void read_input(int resolution)
{
    NqINT outer = 0, form = 0;
    NqOBJ *iff = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, nqfuzz::inputPath().c_str(), NqFIA_Mode, "rb",
                                NqIFFA_ChunkID, &outer, NqIFFA_SubID, &form, NqTAG_END);
    if (!iff) return;
    if (form == NqIFF_SCENE) {
        NqOBJ *thumbnail = read_scene(iff);
        NqObjectDelete(iff);
        if (!thumbnail) return;
        NqOBJ *image = nullptr;
        NqGetAttrs(thumbnail, NqTHNA_Image, &image, NqTAG_END);
        scale(image, resolution);
        NqObjectDelete(thumbnail); // its image belongs to it
        return;
    }
    NqObjectDelete(iff);
    if (form != NqIFF_IMAGE) return;
    NqOBJ *file = NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, nqfuzz::inputPath().c_str(), NqDTFA_Mode,
                                 NqIntToWord(NqDTMODE_READ), NqTAG_END);
    if (!file) return;
    NqSendMsgA(file, NqRAWM_SELECTCHANNELBYNAME, (void *)NqRAW_COLORNAME);
    int clid = 0;
    NqGetAttrs(file, NqRAWA_ChannelClid, &clid, NqTAG_END);
    if (clid) scale(file, resolution);
    NqObjectDelete(file);
}

// ---- seeds ----

struct ChannelSeed {
    const char *name;
    NqCLID clid;
    int subcount;
    int type;
};

// Sample values that differ from pixel to pixel, in the channel's own layout.
bool draw_channel(NqOBJ *image, int index, const ChannelSeed &c, int width, int height)
{
    NqTAG tags[] = {{NqRAWA_Name, const_cast<char *>(c.name)},
                    {NqDTYPEA_SubCount, NqIntToWord(c.subcount)},
                    {NqDTYPEA_ChannelType, NqIntToWord(c.type)},
                    {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(image, NqRAWM_ADDCHANNEL, NqIntToWord(index), NqIntToWord(c.clid), tags)) return false;
    NqSendMsgA(image, NqRAWM_SELECTCHANNELBYNAME, const_cast<char *>(c.name));
    std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(37 * y + 11 * i);
        if (!NqSendMsgA3(image, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(4), row.data())) return false;
    }
    return true;
}

void write_image_seed(const std::string &path, int width, int height, const std::vector<ChannelSeed> &channels)
{
    NqOBJ *file =
        NqObjectCreate(NqCLID_RAWFILE, NqDTFA_FileName, path.c_str(), NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE),
                       NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height, NqIntToWord(height), NqTAG_END);
    if (!file) return;
    bool ok = NqSendMsgA(file, NqDTYPEM_BEGIN, nullptr) != nullptr;
    for (size_t i = 0; ok && i < channels.size(); ++i)
        ok = draw_channel(file, static_cast<int>(i), channels[i], width, height);
    NqSendMsgA(file, NqDTYPEM_END, nullptr);
    NqObjectDelete(file);
}

bool write_thumbnail_chunk(NqOBJ *iff, int width, int height)
{
    NqOBJ *image = NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(width), NqDTYPEA_Height,
                                  NqIntToWord(height), NqTAG_END);
    if (!image) return false;
    const ChannelSeed colour = {NqRAW_COLORNAME, NqCLID_COLORCHANNEL, 3, NqTID_BYTE};
    NqOBJ *thumbnail = nullptr;
    bool ok = draw_channel(image, 0, colour, width, height) &&
              (thumbnail = NqObjectCreate(NqCLID_THUMBNAIL, NqTHNA_Image, image, NqTAG_END)) != nullptr &&
              NqSendMsgA(iff, NqIFFM_BEGINWRITE, NqIntToWord(NqIFF_THUMBNAIL)) &&
              NqSendMsgA(iff, NqFM_WRITELONG, NqIntToWord(1)) &&
              NqObjectSave(thumbnail, NqRA_FileObject, iff, NqTAG_END) && NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
    if (thumbnail)
        NqObjectDelete(thumbnail);
    else
        NqObjectDelete(image);
    return ok;
}

void write_scene_seed(const std::string &path, NqINT outer, const std::vector<int> &sizes)
{
    NqINT form = NqIFF_SCENE;
    NqOBJ *iff = NqObjectCreate(NqCLID_IFF, NqFIA_FileName, path.c_str(), NqFIA_Mode, "wb", NqIFFA_ChunkID, &outer,
                                NqIFFA_SubID, &form, NqTAG_END);
    if (!iff) return;
    bool ok = true;
    for (int size : sizes) ok = ok && write_thumbnail_chunk(iff, size, size + 1);
    if (ok) NqSendMsgA(iff, NqIFFM_ENDWRITE, nullptr);
    NqObjectDelete(iff);
}

void write_seeds(const std::string &corpus)
{
    const std::string seed = corpus + "/seed-thumbread-";
    write_scene_seed(seed + "scene32", NqIFF_FORM32, {3});
    write_scene_seed(seed + "scene64", NqIFF_FORM64, {2, 5});
    write_image_seed(seed + "rgb", 5, 3, {{NqRAW_COLORNAME, NqCLID_COLORCHANNEL, 3, NqTID_BYTE}});
    write_image_seed(
        seed + "words", 3, 4,
        {{"Alpha", NqCLID_ALPHACHANNEL, 1, NqTID_WORD}, {NqRAW_COLORNAME, NqCLID_COLORCHANNEL, 2, NqTID_WORD}});
    write_image_seed(seed + "doubles", 2, 2, {{NqRAW_COLORNAME, NqCLID_COLORCHANNEL, 4, NqTID_FLOAT}});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    NqAPP *app = nqfuzz::kernel();
    if (!register_classes(app)) abort();
    // The first argument that is no option is the corpus folder.
    for (int i = 1; i < *argc; ++i) {
        const std::string arg = (*argv)[i];
        if (arg.empty() || arg[0] == '-') continue;
        if (std::filesystem::is_directory(arg)) write_seeds(arg);
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!nqfuzz::writeInput(data, size)) return 0;
    const int resolution = 1 + (size > 0 ? data[size - 1] % kMaxResolution : 0);
    read_input(resolution);
    return 0;
}
