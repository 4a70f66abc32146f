// The host's user image (538, "nquserimage", nqshade/nquserimage.h): the reference to an image
// file or a sequence of frame files, its current frame, and whom it tells of its changes.
#include "nqshade/nquserimage.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "nqdtype/nqimageloader.h"
#include "nqdtype/nqoutput.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace {

// Keeps a file name and a frame number as table attributes, and derives from them a frame format
// and the path of the current frame's file. Setting either one forwards the tags to the object in
// alsochanges. A channel enumeration loads that file, creates the output settings belonging to the
// loader's class and has them report channels back to this object, which relays them to the target
// noted in its instance data for the length of the call.
NqCLASSREG userimage_reg;

// The method by which an image's output settings report the channels to the image.
constexpr int kChannelReport = 538090;

struct UserImageData {
    char *imagefile;
    NqINT frame;
    NqOBJ *alsochanges;
    NqINT alsomethod;
    // Backs the FormatName attribute: a get hands out a pointer to this buffer, so the next get
    // overwrites the text.
    char format[512];
    // The enumeration under way: its callback.
    NqOBJ *enum_target;
    NqINT enum_method;
    void *enum_data;
};

UserImageData *Data(NqCLASS *cl, NqOBJ *obj) { return static_cast<UserImageData *>(NqCL_IADDR(cl, obj)); }

// True for a %d or %i with optional flags and width. A doubled percent is skipped as a pair, so
// "50%%d" has no conversion; neither has "%ld", as length modifiers are not accepted.
bool has_conversion(const char *name)
{
    for (const char *p = name; *p; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char *q = p + 1;
        while (*q && strchr("-+ #0", *q)) ++q;
        while (isdigit((unsigned char)*q)) ++q;
        if (*q == 'd' || *q == 'i') return true;
    }
    return false;
}

// The file name as a frame format: the last run of digits of the file part becomes "%0Nd".
std::string format_of(const char *name)
{
    if (!name) return "";
    if (has_conversion(name)) return name;
    const char *file = strrchr(name, '/');
    file = file ? file + 1 : name;
    // The frame number stands before the extension ("movie.mp4" is no sequence).
    const char *dot = strrchr(file, '.');
    // A dot that opens the file part starts no extension, so the digits of ".0042" still count.
    const char *stop = dot && dot != file ? dot : file + strlen(file);
    const char *end = nullptr, *start = nullptr;
    for (const char *p = file; p < stop; ++p)
        if (isdigit((unsigned char)*p) && (p + 1 == stop || !isdigit((unsigned char)p[1]))) end = p + 1;
    // For "shot2_0042.png" the scan leaves end behind the 2 of "0042", and start backs up over
    // four digits, giving "shot2_%04d.png". Without digits start stays null and no character is
    // replaced.
    if (end) {
        start = end;
        while (start > file && isdigit((unsigned char)start[-1])) --start;
    }
    std::string out;
    for (const char *p = name; *p; ++p) {
        if (p == start) {
            out += "%0" + std::to_string(end - start) + "d";
            p = end - 1;
            continue;
        }
        out += *p;
        // A literal percent is doubled so that it is not read as a conversion later: "50%_01.png"
        // becomes "50%%_%02d.png".
        if (*p == '%') out += '%';
    }
    return out;
}

int format_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    UserImageData *d = Data(cl, obj);
    NqStrCpy(d->format, format_of(d->imagefile).c_str(), (int)sizeof d->format);
    *(const char **)v = d->format;
    return 1;
}

void changed(NqCLASS *cl, NqOBJ *obj, NqTAG *taken, int why)
{
    UserImageData *d = Data(cl, obj);
    // Only a set is passed on, and only when it took the name or the frame; the other attributes
    // change without notice.
    if (why != NqACH_SET || !d->alsochanges) return;
    if (!NqTagFind(NqUIMGA_ImageFile, taken) && !NqTagFind(NqUIMGA_Frame, taken)) return;
    NqSendMsgA3(d->alsochanges, d->alsomethod, nullptr, nullptr, taken);
}

const NqTAGNAME userimage_attrs[] = {
    NqField("ImageFile", NqUIMGA_ImageFile, NqTID_STRING, NqIN(UserImageData, imagefile))
        .subtyped(NqTNS_FILENAME)
        .saved(1, 1),
    NqField("Frame", NqUIMGA_Frame, NqTID_INTEGER, NqIN(UserImageData, frame)).floor(0).saved(2, 1),
    NqAccess("FormatName", NqUIMGA_FormatName, NqTID_STRING, format_get, nullptr).hidden(),
    NqField("AlsoChangesObj", NqUIMGA_AlsoChangesObj, NqTID_OBJECT, NqIN(UserImageData, alsochanges)).hidden(),
    NqField("AlsoChangesMethod", NqUIMGA_AlsoChangesMethod, NqTID_INTEGER, NqIN(UserImageData, alsomethod)).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS userimage_class = {userimage_attrs, nullptr, "UserImage", nullptr, changed, nullptr};

// The channels of the current frame's file, through the output settings of its data type.
void *enum_channels(NqCLASS *cl, NqOBJ *obj, NqOBJ *target, NqINT method, void *data)
{
    UserImageData *d = Data(cl, obj);
    if (!target || !d->imagefile || !*d->imagefile) return nullptr;
    char name[256];
    std::string format = format_of(d->imagefile);
    const int n = snprintf(name, sizeof name, "%s", d->imagefile);
    // A name of 256 bytes or more is refused, since a truncated path would name another file.
    if (n < 0 || n >= (int)sizeof name) return nullptr;
    // The current frame's file, when the name is a sequence's.
    if (format != d->imagefile || has_conversion(d->imagefile)) {
        std::string made;
        for (size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%') {
                made += format[i];
                continue;
            }
            if (format[i + 1] == '%') {
                made += '%';
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < format.size() && strchr("-+ #0", format[j])) ++j;
            size_t width = 0;
            bool zero = format.compare(i + 1, 1, "0") == 0;
            while (j < format.size() && isdigit((unsigned char)format[j])) width = width * 10 + (format[j++] - '0');
            // Frame 7 in "shot_%04d.png" has width 4 and becomes "0007". Longer numbers stay
            // whole, so 12345 is not cut, and a width of 64 or more adds no padding.
            std::string digits = std::to_string(d->frame);
            while (digits.size() < width && width < 64) digits.insert(digits.begin(), zero ? '0' : ' ');
            made += digits;
            // Leaves i on the conversion letter, which the loop's own increment then skips.
            i = j;
        }
        // Leaves room for the terminator that strcpy writes.
        if (made.size() >= sizeof name) return nullptr;
        strcpy(name, made.c_str());
    }
    NqOBJ *dt = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, name, NqTAG_END);
    if (!dt) return nullptr;
    const NqCLID clid = ((NqOBJECT *)dt)->nqclass->object.clid;
    const NqCLID settings = (NqCLID)NqWordToInt(
        NqSendClassMsgA3(NqCLID_OUTPUT, NqOUTPCM_FINDSETTINGCLASS, nullptr, nullptr, NqIntToWord(clid)));
    NqOBJ *out = settings ? (NqOBJ *)NqObjectCreate(settings, NqOUTPA_OutputObject, dt, NqTAG_END) : nullptr;
    if (!out) {
        NqObjectDelete(dt);
        return nullptr;
    }
    // The target's callback may delete this object during the enumeration. The hold lets the code
    // detect that afterwards and leave the instance data alone.
    NqHeld held(obj);
    d->enum_target = target;
    d->enum_method = method;
    d->enum_data = data;
    void *r = NqSendMsgA3(out, NqOUTPM_ENUMCHANNELS, obj, nullptr, NqIntToWord(kChannelReport));
    // A null target marks that no enumeration runs, so a later channel report is ignored.
    if (!held.deleted()) Data(cl, obj)->enum_target = nullptr;
    NqObjectDelete(out);
    return r ? NqIntToWord(1) : nullptr;
}

void *userimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    case NqTTM_TIME:
        // Negative times become frame 0. Going through the attribute rather than the field lets
        // the change notice run.
        NqSetAttrs(obj, NqUIMGA_Frame, NqIntToWord(NqWordToInt(p2) < 0 ? 0 : NqWordToInt(p2)), NqTAG_END);
        return obj;
    case NqUIMGM_ENUMCHANNELS: return enum_channels(cl, obj, (NqOBJ *)p1, NqWordToInt(p2), p3);
    case kChannelReport: {
        // p1 the storage type, p2 the channel's name.
        UserImageData *d = Data(cl, obj);
        if (!d->enum_target) return nullptr;
        return NqSendMsgA3(d->enum_target, d->enum_method, d->enum_data, nullptr, p2);
    }
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &userimage_class);
        // The copy gets neither the listener nor a running enumeration; otherwise its changes
        // would reach the original's listener.
        if (c) Data(cl, c)->alsochanges = nullptr, Data(cl, c)->enum_target = nullptr;
        return c;
    }
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &userimage_class, &answer)) return answer;
        if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&userimage_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

} // namespace

int NqRegisterUserImageClass(NqAPP *app)
{
    // Static because def, itself static, keeps a pointer to it beyond the first call.
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqTAG_END, nullptr}};
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_USERIMAGE,
                                   userimage_dispatch,
                                   (int)sizeof(UserImageData),
                                   "nquserimage",
                                   "nqshade",
                                   NULL,
                                   0,
                                   tags,
                                   NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &userimage_reg);
}
