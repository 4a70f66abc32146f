// What the RealFlow format classes share: the file names, the bytes left in a file, the creation
// on the import/export base, and the one class of the two ".bin" importers (particle and mesh):
// its record, its attributes, its creation checks, its progress and its read bracket.
#include <ctype.h>
#include <string.h>
#include <sys/stat.h>

#include <vector>

#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "nqcode/nqprogress.h"
#include "nqlayer/nqprimlayer.h"
#include "nqrfpriv.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqtags.h"

namespace nqrf {

// Gives the RealFlow importers checks of counts against the bytes left in a file, file name
// handling, class registration and one dispatcher for the ".bin" formats. Creation runs through
// bin_create, which has the base class open the file, takes its stream and lets the format's check
// test the header. A later NqIEM_READOBJECTS calls the format's read on the same stream, so
// reading goes on from where the check stopped. BinData carries the stream, layer, channels and
// progress indicator between these calls.
uint64_t bytes_left(FILE *fp)
{
    if (!fp) return 0;
    const long at = ftell(fp);
    // The size is found by seeking to the end, then back to where the caller was. A failure gives
    // 0, which makes fits refuse a nonzero count.
    if (at < 0 || fseek(fp, 0, SEEK_END) != 0) return 0;
    const long end = ftell(fp);
    fseek(fp, at, SEEK_SET);
    return end > at ? (uint64_t)(end - at) : 0;
}

// Bounds a count taken from the file before memory is allocated for it. Dividing the bytes left,
// instead of multiplying count by size, cannot overflow: with 100 bytes left and a size of 12, 100
// / 12 is 8, so 8 records fit and 9 do not.
bool fits(FILE *fp, int64_t count, uint64_t size)
{
    if (count < 0) return false;
    if (count == 0 || size == 0) return true;
    return (uint64_t)count <= bytes_left(fp) / size;
}

std::string extended_name(const char *name, const char *ext)
{
    if (!name) return std::string();
    std::string s(name);
    // Any dot keeps the name as it is: with ".bin", "wave" becomes "wave.bin" while "wave.sd"
    // stays.
    if (s.find('.') == std::string::npos) s += ext;
    return s;
}

bool has_extension(const char *name, const char *ext)
{
    if (!name) return false;
    const char *dot = strrchr(name, '.');
    // ext includes its dot. Equal lengths are required first, so the loop stays inside both
    // strings: ".BIN" matches ".bin", ".bin2" does not.
    if (!dot || strlen(dot) != strlen(ext)) return false;
    for (size_t i = 0; ext[i]; i++)
        if (tolower((unsigned char)dot[i]) != tolower((unsigned char)ext[i])) return false;
    return true;
}

int model_type(int reader_type)
{
    switch (reader_type) {
    case NqRF_MESH: return NqRFT_MESH;
    case NqRF_PARTICLE: return NqRFT_PARTICLE;
    case NqRF_SD: return NqRFT_SD;
    default: return NqRFT_UNKNOWN;
    }
}

NqOBJ *create_format(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given, const char *ext)
{
    const char *name = (const char *)NqTagVal(given, NqIEA_FileName, NULL);
    const std::string file = extended_name(name, ext);
    std::vector<NqTAG> rest;
    NqTAG *state = given;
    // The caller's own values for these three tags are dropped, so that they cannot compete with
    // the ones set below.
    while (NqTAG *t = NqTagNext(&state))
        if (t->ident != NqIEA_FileName && t->ident != NqIEA_Binary && t->ident != NqIEA_OpenClose) rest.push_back(*t);
    rest.push_back({NqTAG_END, NULL});
    // Without a name the slot turns into NqTAG_IGNORE, so the base class gets no file name instead
    // of an empty one. The tags point into file and rest, which are locals and last only until
    // this call returns.
    NqTAG tags[] = {{name ? NqIEA_FileName : NqTAG_IGNORE, (void *)file.c_str()},
                    {NqIEA_Binary, NqIntToWord(1)},
                    {NqIEA_OpenClose, NqIntToWord(1)},
                    {NqTAG_MORE, rest.data()}};
    return (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, tags);
}

// Goes in two steps: the base class gives its file object, and that object gives its stdio stream.
// The result stays NULL if there is no file object, and bin_create then refuses the file.
FILE *stream_of(NqCLASS *cl, NqOBJ *obj)
{
    NqOBJ *file = NULL;
    NqTAG ask[] = {{NqIEA_File, &file}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
    FILE *fp = NULL;
    if (file) NqGetAttrs(file, NqRA_SysObject, &fp, NqTAG_END);
    return fp;
}

int register_format(NqAPP *app, const NqCLASSDEF &def, NqCLASSREG *reg, const char *label, bool saver)
{
    // A class already registered is a success, so repeated calls do not announce the format to the
    // filer twice.
    if (reg->cl) return 1;
    // The filer class has to be there before the messages below are sent to it.
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app)) return 0;
    if (!NqClassRegister(app, &def, reg)) return 0;
    NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)label, NULL, NqIntToWord(def.clid));
    if (saver) NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)label, NULL, NqIntToWord(def.clid));
    return 1;
}

bool insert(NqOBJ *layer, NqOBJ *obj)
{
    if (!layer || !obj) return false;
    // In a primitive layer that has a root but no current level, the object goes under the root by
    // name. In other cases the layer's plain insert chooses the place.
    if (NqObjectIsOfKind(layer, NqCLID_PRIMLAYER) > 0) {
        NqOBJ *current = NULL, *root = NULL;
        NqGetAttrs(layer, NqPLAYA_CurrentLevel, &current, NqPLAYA_Root, &root, NqTAG_END);
        if (!current && root) return NqSendMsgA3(layer, NqPLAYM_INSERTTO, root, NULL, obj) != NULL;
    }
    return NqSendMsgA3(layer, NqOLAYM_INSERT, NULL, NULL, obj) != NULL;
}

void end_progress(NqOBJ *pi, const char *text)
{
    // The indicator is optional, so a read without one passes through here.
    if (!pi) return;
    NqSendMsgA3(pi, NqPROGREM_PROGRESSTO, NULL, NULL, NULL);
    NqSendMsgA3(pi, NqPROGREM_END, NULL, NULL, (void *)text);
}

namespace {

BinData *bin_data(NqCLASS *cl, NqOBJ *obj) { return (BinData *)NqCL_IADDR(cl, obj); }

int layer_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    bin_data(cl, obj)->layer = (NqOBJ *)given->value;
    return 1;
}
// Keeps the layer's user channels and not the layer itself; the mesh reader later adds its channel
// there. A null layer leaves the earlier value standing.
int current_before(NqCLASS *cl, NqOBJ *obj, const NqTAG *given)
{
    NqOBJ *layer = (NqOBJ *)given->value;
    if (layer) NqGetAttrs(layer, NqLAYA_UserChannels, &bin_data(cl, obj)->channels, NqTAG_END);
    return 1;
}
int model_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = bin_data(cl, obj)->model;
    return 1;
}
int model_set(NqCLASS *cl, NqOBJ *obj, void *v)
{
    bin_data(cl, obj)->model = *(NqOBJ **)v;
    return 1;
}

// The same table serves creation, attribute access and copying, through bin_class. The first two
// entries store what they are given for the reader, while the model can be read and set.
const NqTAGNAME bin_attrs[] = {
    NqFollowed("PrimLayer", NqIEA_PrimLayer, NqTID_OBJECT, layer_before),
    NqFollowed("CurrentLayer", NqIEA_CurrentLayer, NqTID_OBJECT, current_before),
    NqAccess("Model", NqIEA_Model, NqTID_OBJECT, model_get, model_set),
    NqTAGNAME{},
};
const NqATTRCLASS bin_class = {bin_attrs, nullptr, "RealFlow .bin", nullptr, nullptr, nullptr};

// The base class makes the object first, because BinData exists only inside it. From then on each
// refusal has to delete the object before returning NULL.
void *bin_create(const BinFormat &format, NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *given)
{
    NqOBJ *o = create_format(cl, obj, p1, p2, given, ".bin");
    if (!o) return NULL;
    // Fills layer, channels and model from the caller's tags; the model is needed at the end of
    // this function.
    NqAttrTakeCreation(cl, o, given, &bin_class);
    BinData *d = bin_data(cl, o);
    d->created = 1;
    d->fp = stream_of(cl, o);
    NqTAG ask[] = {{NqIEA_Mode, &d->mode}, {NqTAG_END, NULL}};
    NqDoSuperA3(cl, o, NqRM_GET, NULL, NULL, ask);
    // Mode 1 is import. NqIEM_READOBJECTS tests it again before it reads.
    if (d->mode != 1) {
        NqErrPos(__FILE__, __LINE__);
        Nq_Error("RealFlow doesn't support export");
        NqObjectDelete(o);
        return NULL;
    }
    // create_format completed only its own copy of the name, so the extension is added here again
    // before it is tested: "wave" passes as "wave.bin", "wave.sd" is refused.
    const std::string name = extended_name((const char *)NqTagVal(given, NqIEA_FileName, NULL), ".bin");
    // The order matters: the check gets the stream only once it is known not to be NULL, and what
    // it reads is consumed for the format's reader.
    if (!d->fp || !has_extension(name.c_str(), ".bin") || !format.check(d->fp)) {
        NqObjectDelete(o);
        return NULL;
    }
    d->type = format.type;
    // The options model hears of the type only after the file has passed the tests above.
    if (d->model) NqSetAttrs(d->model, NqRFMA_Type, NqIntToWord(model_type(d->type)), NqTAG_END);
    return o;
}

} // namespace

void *bin_dispatch(const BinFormat &format, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Creation is handled before bin_data is used, as there is no instance until the base class
    // has made one.
    if (method == NqRM_CREATE) return bin_create(format, cl, obj, p1, p2, (NqTAG *)p3);
    if ((NqOBJ *)cl == obj) {
        if (method == NqIECM_GETFILEEXTENSION) return (void *)".bin";
        if (method == NqRCM_ATTRCLASS) return (void *)&bin_class;
        // The registration is given up here, and the method still goes on to the base class.
        if (method == NqRCM_FREECLASS) NqClassRegFree(format.reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    BinData *d = bin_data(cl, obj);
    switch (method) {
    case NqRM_COPY: {
        // A copy has the original's options and no file of its own open: it reads nothing.
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &bin_class);
        if (c) {
            BinData *cd = bin_data(cl, c);
            cd->fp = NULL;
            cd->pi = NULL;
            cd->channels = NULL;
            cd->channel_created = 0;
        }
        return c;
    }
    // Reports success without writing, since bin_create lets no object with a mode other than
    // import come about.
    case NqIEM_WRITEOBJECTS: return (void *)1;
    case NqIEM_BEGINREAD:
        d->pi = (NqOBJ *)NqTagVal((NqTAG *)p3, NqIEA_ProgressIndicator, NULL);
        // Allows the reader to make its user channel again; within one bracket the flag keeps it
        // from being made twice.
        d->channel_created = 0;
        return (void *)1;
    case NqIEM_ENDREAD: end_progress(d->pi, "RealFlow file read"); return (void *)1;
    case NqIEM_READOBJECTS: {
        if (d->mode != 1 || !d->fp) return NULL;
        char *file = NULL;
        NqTAG ask[] = {{NqIEA_FileName, &file}, {NqTAG_END, NULL}};
        NqDoSuperA3(cl, obj, NqRM_GET, NULL, NULL, ask);
        const std::string name = file ? file : "";
        const int rc = read_bracket(d->layer, p3 != NULL, [&] {
            const int read = format.read(d, name.c_str());
            if (d->pi) {
                NqSendMsgA3(d->pi, NqPROGREM_END, NULL, NULL, NULL);
                NqSetAttrs(d->pi, NqPROGREA_InfoString, "File succesfully imported", NqTAG_END);
            }
            return read;
        });
        return rc ? (void *)1 : NULL;
    }
    default: break;
    }
    void *answer;
    // Attribute methods are answered from the table; what it does not handle falls through to the
    // base class.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &bin_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

int bin_register(NqAPP *app, const BinFormat &format, const NqCLASSDEF &def)
{
    return register_format(app, def, format.reg, format.label, false);
}

} // namespace nqrf
