// The image viewer window (1903, "nqshowimgw"): images shown by channel, rendering boxes
// assembled into one image, the shown image saved as BMP or raw-image file. The jobs run on an
// async executor's worker and hand everything that touches a widget back to the main thread.
#include "utils/nqshowimg.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "nqcode/nqprogmodel.h"
#include "nqdtype/nqbmp.h"
#include "nqdtype/nqdtype.h"
#include "nqdtype/nqrawimage.h"
#include "nqdtype/nqrimage.h"
#include "nqgad/nqbrowsegad.h"
#include "nqsystem/nqsystem.h"
#include "nqwin/nqabout.h"
#include "nqwin/nqhelp.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqmenu.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrpass.h"
#include "oops/nqasync.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqgmanag.h"
#include "oops/nqidle.h"
#include "oops/nqiff.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqpacker.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"
#include "oops/nqwidget.h"

namespace {

// Entry numbers into the texts table below, used as array positions. A new entry goes at the same
// place in both lists, or text() and the menu strips show the wrong words from that point on.
enum {
    T_OPENIMAGE,
    T_FILE,
    T_OPEN,
    T_OPENBOXES,
    T_EXIT,
    T_HELP,
    T_ABOUT,
    T_CANNOTOPEN,
    T_INVALIDHEADER,
    T_NOBOXES,
    T_SHOWFAILED,
    T_CANNOTREGISTER,
    T_SHOWIMAGE,
    T_GUIERROR,
    T_CHANNELS,
    T_MANUAL,
    T_TOOMANYCHANNELS,
    T_SAVECURRENT,
    T_SAVEALL,
    T_SAVETITLE,
    T_SAVEERROR,
    T_DONE,
    T_LOADING,
    T_SAVING,
    T_COPYRIGHT,
    TEXT_COUNT
};

// Each row is a catalogue key followed by the built-in English wording, in the order of the enum
// above. The rows with %s are used as printf formats, so a changed wording has to keep the same
// conversions: queue_error passes one string to the "Cannot open" and "Failed to read" texts.
NqLOCALE texts[TEXT_COUNT] = {
    {(char *)"OpenImage", (char *)"Open Image", 0},
    {(char *)"File", (char *)"File", 0},
    {(char *)"Open", (char *)"&Open..", 0},
    {(char *)"OpenBoxes", (char *)"Open Rendering &Boxes..", 0},
    {(char *)"Exit", (char *)"E&xit", 0},
    {(char *)"Help", (char *)"Help", 0},
    {(char *)"About", (char *)"&About Showimg", 0},
    {(char *)"CannotOpen", (char *)"Cannot open image\n'%s'", 0},
    {(char *)"InvalidHeader", (char *)"Failed to read image header information from file\n'%s'", 0},
    {(char *)"NoBoxes", (char *)"Cannot find any boxes with the selected name\n'%s'", 0},
    {(char *)"ShowFailed", (char *)"Writing image data to window failed\nImage '%s', Error %s", 0},
    {(char *)"CannotRegisterClasses", (char *)"Cannot register required classes", 0},
    {(char *)"ShowImage", (char *)"Show Image", 0},
    {(char *)"GUIError", (char *)"Cannot Create User Interface", 0},
    {(char *)"Channels", (char *)"Channels", 0},
    {(char *)"Manual", (char *)"User Manual", 0},
    {(char *)"ErrTooManyChannels", (char *)"The image has more than 100 channels; only the first 100 are listed", 0},
    {(char *)"SaveCurrent", (char *)"Save Current Channel", 0},
    {(char *)"SaveAll", (char *)"Save All Channels", 0},
    {(char *)"SaveTitle", (char *)"Save Image", 0},
    {(char *)"SaveError", (char *)"Cannot save image", 0},
    {(char *)"Done", (char *)"Done", 0},
    {(char *)"Loading", (char *)"Loading", 0},
    {(char *)"Saving", (char *)"Saving", 0},
    {(char *)"Copyright", (char *)"Copyright", 0},
};

// Registration record of the class. It also supplies the application pointer and the localised
// texts, and a set reg.cl marks the class as registered.
NqCLASSREG reg;
// The largest size of one sample of one channel: what a row buffer holds per pixel.
const size_t MAXDTYPESIZE = 96;
// Longest side, in pixels, that assemble accepts for a picture built from boxes: 65536. The
// indices come from file names, so this limit keeps one stray high index from asking for a huge
// image.
const int MAXSIDE = 1 << 16;
// Timer messages to count before the boxes are read again, so that a picture still being rendered
// is refreshed while it is on show.
const int BOX_RELOAD_TICKS = 101;
const char HELP_TOPIC[] = "showimg";

// State shared by all windows of the class: where and how large a new window opens, the folder of
// the manual and the about text. The initialisers are the defaults that come back when the class
// is freed.
struct ClassState {
    NqINT left = 300, top = 200, width = 400, height = 300, propleft = 300, proptop = 200;
    char reference_dir[256] = "";
    char about[256] = "";
};
ClassState cstate;

// The class attributes stay with class_attributes() below: the class-defaults registry takes a
// class attribute's value only from a handler that answers NULL for what it kept.
NqTAGNAME class_attrs[] = {
    NqTagDescr("Left", NqSHOWIMGWCA_Left, NqTID_INTEGER),
    NqTagDescr("Top", NqSHOWIMGWCA_Top, NqTID_INTEGER),
    NqTagDescr("Width", NqSHOWIMGWCA_Width, NqTID_INTEGER),
    NqTagDescr("Height", NqSHOWIMGWCA_Height, NqTID_INTEGER),
    NqTagDescr("PropLeft", NqSHOWIMGWCA_PropLeft, NqTID_INTEGER),
    NqTagDescr("PropTop", NqSHOWIMGWCA_PropTop, NqTID_INTEGER),
    [] {
        NqTAGNAME d = NqTagDescr("Reference", NqSHOWIMGWCA_ReferenceManual, NqTID_STRING);
        d.subtype = NqTNS_FILENAME;
        return d;
    }(),
    NqTAGNAME{},
};

// Reads or writes the class attributes in cstate. The lambda answers true for a tag it knows and
// false for one that NqAttrOwnOrPass has to pass on.
void *class_attributes(NqCLASS *cl, NqOBJ *obj, int method, NqTAG *tags)
{
    return NqAttrOwnOrPass(cl, obj, method, tags, [&](NqTAG *t) {
        // The integer attributes differ just in the field they touch, so the tag is first turned
        // into a pointer and one branch then serves them all. On a read, t->value is the address
        // to fill; a null address is skipped, yet the tag still counts as handled.
        NqINT *field = t->ident == NqSHOWIMGWCA_Left       ? &cstate.left
                       : t->ident == NqSHOWIMGWCA_Top      ? &cstate.top
                       : t->ident == NqSHOWIMGWCA_Width    ? &cstate.width
                       : t->ident == NqSHOWIMGWCA_Height   ? &cstate.height
                       : t->ident == NqSHOWIMGWCA_PropLeft ? &cstate.propleft
                       : t->ident == NqSHOWIMGWCA_PropTop  ? &cstate.proptop
                                                           : nullptr;
        const bool set = method == NqRM_SETCLATTR;
        if (field) {
            if (set)
                *field = NqWordToInt(t->value);
            else if (t->value)
                *(NqINT *)t->value = *field;
        } else if (t->ident == NqSHOWIMGWCA_ReferenceManual) {
            // Setting copies at most 255 characters, and a null value clears the folder. Reading
            // hands out the address of the buffer itself, so the text seen there changes with the
            // next set.
            if (set)
                snprintf(cstate.reference_dir, sizeof cstate.reference_dir, "%s",
                         t->value ? (const char *)t->value : "");
            else if (t->value)
                *(char **)t->value = cstate.reference_dir;
        } else {
            return false;
        }
        return true;
    });
}

struct Channel {
    std::string name;
};

// The window's instance data. Its size goes to the class system as plain bytes and no constructor
// is run on it here, so the atomics and vectors are pointers, made with new in win_create and
// deleted in win_delete.
struct WinData {
    char directory[256];
    char boxdirectory[512];
    char filename[512];
    // The open and save requesters, made at first use by browse and kept, each with a reference,
    // until the window is deleted.
    NqOBJ *flist, *flist_save;
    NqOBJ *image_display, *scrolled, *menu;
    NqOBJ *help, *about; // both referenced; the last about box shown
    // boxes and savecurrent hold the latest menu choice, because the requester's answer carries
    // just a file name: boxes picks between LOAD and LOADBOXES, savecurrent between BMP and raw
    // file. chindex is a position in channels; ticks counts timer messages in box mode.
    NqINT boxes, chindex, ticks, savecurrent;
    NqOBJ *progm, *proggd, *progpacker;
    NqOBJ *async;
    NqOBJ *shown;  // the image shown, referenced
    NqOBJ *loader; // its loader, referenced
    NqINT flags;
    // doing is 1 while a job function runs, cancel asks that job to stop, and queued counts the
    // jobs handed out plus the messages waiting for the main thread. The window is busy while
    // doing is set or queued is above zero.
    std::atomic<int> *doing, *cancel, *queued; // shared with the worker
    std::vector<Channel> *channels;
    std::vector<NqNewMenu> *strip; // the menu description: file entries, channels, help
};

// Instance data of a window object. It must not be used on the class object, which is why dispatch
// filters that case out first.
WinData *wdata(NqOBJ *obj) { return (WinData *)NqCL_IADDR(reg.cl, obj); }
const char *text(int n) { return NqClassRegText(&reg, n); }

// ---- menus ----

// The file and help strips as built in: texts hold catalogue entry numbers until registration
// localises copies of them (NqLocaleMenu); each window's menu is made from those copies.
NqNewMenu menu_entry(NqUBYTE type, intptr_t text, const char *key, NqINT mth, intptr_t msg, NqINT id)
{
    // A negative text makes a separator bar. Any other value is stored in the text pointer as a
    // bare number, which NqLocaleMenu later swaps for a string in the copied strips; build_strip
    // overwrites it with a real string for the channel entries.
    NqNewMenu e = {};
    e.type = type;
    e.text = text < 0 ? NqNM_BAR : (char *)text;
    e.key = (char *)key;
    e.mth = mth;
    e.msg = (void *)msg;
    e.id = id;
    return e;
}
// The msg value of an item reaches dispatch as p3: Open and Open Rendering Boxes send the same
// method and differ by 0 and 1, which browse stores in d->boxes. The id 1 on the File menu is the
// one show_progress uses to grey it.
const NqNewMenu file_strip_def[] = {
    menu_entry(NqNM_MENU, T_FILE, NULL, 0, 0, 1),
    menu_entry(NqNM_ITEM, T_OPEN, "o", NqSHOWIMGWM_BROWSEFILE, 0, 0),
    menu_entry(NqNM_ITEM, T_OPENBOXES, "b", NqSHOWIMGWM_BROWSEFILE, 1, 0),
    menu_entry(NqNM_ITEM, -1, NULL, 0, 0, 0),
    menu_entry(NqNM_ITEM, T_SAVECURRENT, "s", NqSHOWIMGWM_BROWSESAVECURRENT, 0, 0),
    menu_entry(NqNM_ITEM, T_SAVEALL, "a", NqSHOWIMGWM_BROWSESAVEALL, 0, 0),
    menu_entry(NqNM_ITEM, -1, NULL, 0, 0, 0),
    menu_entry(NqNM_ITEM, T_EXIT, "x", NqSHOWIMGWM_EXIT, 0, 0),
    menu_entry(NqNM_END, 0, NULL, 0, 0, 0),
};
const NqNewMenu help_strip_def[] = {
    menu_entry(NqNM_MENU, T_HELP, NULL, 0, 0, 0),
    menu_entry(NqNM_ITEM, T_ABOUT, "a", NqSHOWIMGWM_ABOUT, 0, 0),
    menu_entry(NqNM_ITEM, T_MANUAL, "h", NqSHOWIMGWM_MANUAL, 0, 0),
    menu_entry(NqNM_END, 0, NULL, 0, 0, 0),
};
const size_t FILE_STRIP_LEN = sizeof file_strip_def / sizeof file_strip_def[0];
const size_t HELP_STRIP_LEN = sizeof help_strip_def / sizeof help_strip_def[0];
NqNewMenu file_strip[FILE_STRIP_LEN], help_strip[HELP_STRIP_LEN];

// Copies the built-in strips before localising them, so the definitions keep their entry numbers
// and the class can be registered again after it was freed. The built-in texts serve when the
// registration has no table of its own.
void localise_strips()
{
    std::copy(file_strip_def, file_strip_def + FILE_STRIP_LEN, file_strip);
    std::copy(help_strip_def, help_strip_def + HELP_STRIP_LEN, help_strip);
    NqLOCALE *table = reg.texts ? reg.texts : texts;
    NqLocaleMenu(file_strip, table);
    NqLocaleMenu(help_strip, table);
}

// Puts together the full menu description: file entries, a channel menu if there are channels,
// then help. The channel entries point into the strings of d->channels, so the strip has to be
// built again after that vector changes.
void build_strip(WinData *d)
{
    std::vector<NqNewMenu> &m = *d->strip;
    // The last file entry is the end mark and is left off, since it would cut the menu short
    // there. The end mark of the help strip closes the whole list.
    m.assign(file_strip, file_strip + FILE_STRIP_LEN - 1);
    if (!d->channels->empty()) {
        NqNewMenu e = menu_entry(NqNM_MENU, 0, NULL, 0, 0, 0);
        e.text = (char *)text(T_CHANNELS);
        m.push_back(e);
        for (size_t i = 0; i < d->channels->size(); i++) {
            // The position in the list travels as the message value, and the id is the class
            // number plus that position. select_channel computes the same ids to move the check
            // mark, so both places must change together.
            e = menu_entry(NqNM_ITEM, 0, NULL, NqSHOWIMGWM_SELECTCHANNEL, (intptr_t)i,
                           (NqINT)(NqCLID_SHOWIMAGEWINDOW + i));
            e.text = (char *)(*d->channels)[i].name.c_str();
            e.flags = i == 0 ? 3 : 1; // radio, the first checked
            m.push_back(e);
        }
    }
    m.insert(m.end(), help_strip, help_strip + HELP_STRIP_LEN);
}

// Replaces the window's menu with one made from the current channel list. The pointer is cleared
// before the old menu is let go, so code that runs meanwhile finds no menu instead of a dying one;
// after a failed creation it stays NULL, which the users of d->menu test for.
void remake_menu(NqOBJ *obj, WinData *d)
{
    if (d->menu) {
        NqOBJ *old = d->menu;
        d->menu = NULL;
        NqSendMsgA(old, NqRM_UNREF, NULL);
    }
    build_strip(d);
    d->menu = (NqOBJ *)NqObjectCreate(NqCLID_MENU, NqMENUA_Window, obj, NqMENUA_NewMenu, d->strip->data(),
                                      NqMENUA_Accelerated, NqIntToWord(1), NqTAG_END);
    if (d->menu) {
        NqSendMsgA(d->menu, NqRM_REF, NULL);
        NqSetAttrs(obj, NqWGA_Menu, d->menu, NqTAG_END);
    }
}

// Appends one channel by name; a missing name becomes an empty string. A full list reports the
// limit and answers NULL. The menu is not touched here, as enum_channels rebuilds it once after
// the whole list has arrived.
void *add_channel(WinData *d, NqTAG *tags)
{
    if (d->channels->size() >= NqMAX_CHANNELS) {
        NqErrPos("nqshowimgw", __LINE__);
        Nq_Error("%s", text(T_TOOMANYCHANNELS));
        return NULL;
    }
    const char *name = (const char *)NqTagVal(tags, NqRAWA_Name, NULL);
    d->channels->push_back({name ? name : ""});
    return NqIntToWord(1);
}

// ENUMCHANNELS's target: the channels arrive as the image's ADDCHANNEL would take them.
void *enum_channels(NqOBJ *obj, WinData *d, NqOBJ *image)
{
    d->channels->clear();
    if (image) NqSendMsgA3(image, NqRAWM_ENUMCHANNELS, obj, NULL, NqIntToWord(NqSHOWIMGWM_ADDCHANNEL));
    remake_menu(obj, d);
    return NqIntToWord(1);
}

// Shows channel k and moves the radio mark to it. An index outside the list, which includes 0 for
// an image without channels, answers NULL and leaves chindex and the display as they were.
void *select_channel(WinData *d, NqINT k)
{
    if (k < 0 || (size_t)k >= d->channels->size()) return NULL;
    d->chindex = k;
    NqSetAttrs(d->image_display, NqIMGDISPWA_Channel, (*d->channels)[k].name.c_str(), NqTAG_END);
    for (size_t i = 0; i < d->channels->size() && d->menu; i++)
        NqSendMsgA3(d->menu, NqMENUM_CHECKBYID, NqIntToWord(NqCLID_SHOWIMAGEWINDOW + i), NULL,
                    NqIntToWord((NqINT)i == k));
    return NqIntToWord(1);
}

// Switches the window between working and idle: the File menu is greyed while a job shows its
// progress, the progress row is taken out of or put back into hiding, and the window is laid out
// again because its contents changed size. It touches widgets, so jobs reach it through
// SHOWPROGRESS or SETIMAGE.
void *show_progress(NqOBJ *obj, WinData *d, bool show)
{
    if (d->menu) NqSendMsgA3(d->menu, NqMENUM_GHOSTBYID, NqIntToWord(1), NULL, NqIntToWord(show));
    if (d->progpacker) NqSetAttrs(d->progpacker, NqGMA_Stealth, NqIntToWord(show ? 0 : 1), NqTAG_END);
    NqSendMsgA(obj, NqWGM_FIT, NULL);
    return NqIntToWord(1);
}

// ---- what the worker hands to the main thread ----

void queue(NqOBJ *obj, WinData *d, int method, void *p1, void *p3)
{
    d->queued->fetch_add(1);
    NqAppDoMsgA2WhenIdle(reg.app, obj, method, p1, p3);
}

// Formats an error on the worker and posts it as a duplicated string, which the ERROR case shows
// and then frees. The format may take one string; a non-empty `more` follows on a line of its own.
void queue_error(NqOBJ *obj, WinData *d, const char *format, const char *arg, const char *more = "")
{
    char message[512];
    snprintf(message, sizeof message, format, arg);
    if (*more) {
        const size_t n = strlen(message);
        // snprintf cuts the first part at 511 characters, so n is at most 511 and at least the
        // byte for the ending zero remains.
        snprintf(message + n, sizeof message - n, "\n%s", more);
    }
    queue(obj, d, NqSHOWIMGWM_ERROR, NULL, NqStrDup(message));
}

// The file class's text for an error code.
std::string error_text(int code, const char *name)
{
    char buffer[512] = "";
    NqSendClassMsgA3(NqCLID_FILE, NqFCM_CREATEFILEERRORSTRING, NqIntToWord(code), buffer, (void *)name);
    buffer[sizeof buffer - 1] = 0;
    return buffer;
}

struct HookData {
    NqOBJ *window;
};

// Called with a percentage while files are read or rows copied; 0 means stop, 1 means go on. A job
// is stopped by a non-zero answer from the progress model, by its cancelled state or by the
// window's cancel flag, so a long loop has to call this regularly for stop_job to return soon.
int progress_hook(NqINT level, void *data)
{
    NqOBJ *obj = ((HookData *)data)->window;
    WinData *d = wdata(obj);
    if (d->progm) {
        if (NqSendMsgA(d->progm, NqPROGREM_PROGRESSTO, NqIntToWord(level))) return 0;
        if (NqSendMsgA(d->progm, NqPROGREM_ISCANCELED, NULL)) return 0;
    }
    return d->cancel->load() ? 0 : 1;
}

// Opens one image file; the loader and its image (NULL when it cannot be opened).
NqOBJ *open_image(NqOBJ *obj, const char *name, NqOBJ **image, int *error)
{
    HookData hook = {obj};
    *image = NULL;
    NqOBJ *loader = (NqOBJ *)NqObjectCreate(NqCLID_RIMAGE, NqRIMGA_FileName, name, NqRIMGA_OpenSilently, NqIntToWord(1),
                                            NqRIMGA_ProgressHook, (void *)progress_hook, NqRIMGA_ProgressData, &hook,
                                            NqRA_Error, error, NqTAG_END);
    if (!loader) return NULL;
    // This reference belongs to the caller, who gives it back with release(loader). The image is
    // fetched from the loader without a reference of its own, so it must be referenced separately
    // if it is to be kept.
    NqSendMsgA(loader, NqRM_REF, NULL);
    NqGetAttrs(loader, NqRIMGA_RamImage, image, NqTAG_END);
    return loader;
}

void release(NqOBJ *o)
{
    if (o) NqSendMsgA(o, NqRM_UNREF, NULL);
}

void progress_text(WinData *d, int entry, const char *name)
{
    if (!d->progm) return;
    char line[256];
    snprintf(line, sizeof line, "%s %s", text(entry), name ? name : "");
    NqSetAttrs(d->progm, NqPROGREA_InfoString, line, NqTAG_END);
}

// Last step of a job. stop_job waits on these two flags, so nothing that uses the window's data
// may come after this call in a job function.
void end_job(WinData *d)
{
    d->cancel->store(0);
    d->doing->store(0);
}

// Worker side of loading one file. It owns `name` and frees it at the end, opens the image, and
// sends the result to the main thread as two messages: first the channel list, then the image with
// its loader.
void *do_load(NqOBJ *obj, WinData *d, char *name)
{
    d->doing->store(1);
    progress_text(d, T_LOADING, name);
    if (d->progm) NqSendMsgA(d->progm, NqPROGREM_BEGIN, NqIntToWord(100));
    int error = 0;
    NqOBJ *image = NULL, *loader = open_image(obj, name, &image, &error);
    // An image that opens but cannot begin has an unreadable header. Its error code is asked for
    // before the loader is released, because the image comes from that loader. The other failure,
    // no loader or no image, gets the plainer message without a code.
    if (loader && image && !NqSendMsgA(image, NqDTYPEM_BEGIN, NULL)) {
        NqGetAttrs(image, NqRA_Error, &error, NqTAG_END);
        queue_error(obj, d, text(T_INVALIDHEADER), name, error_text(error, name).c_str());
        release(loader);
        loader = image = NULL;
    } else if (!loader || !image) {
        if (loader) release(loader);
        loader = image = NULL;
        queue_error(obj, d, text(T_CANNOTOPEN), name);
    }
    if (image) {
        // Two references for two messages: one is given back by the ENUMCHANNELS case, the other
        // becomes d->shown in set_image and lasts until clear_display.
        NqSendMsgA(image, NqRM_REF, NULL);
        // The channel menu belongs to the main thread: it is rebuilt there before the image shows.
        NqSendMsgA(image, NqRM_REF, NULL);
        queue(obj, d, NqSHOWIMGWM_ENUMCHANNELS, NULL, image);
    }
    if (d->progm) {
        progress_text(d, T_DONE, NULL);
        NqSendMsgA(d->progm, NqPROGREM_PROGRESSTO, NqIntToWord(0));
        NqSendMsgA(d->progm, NqPROGREM_END, NULL);
    }
    // Sent after a failure too, with loader and image both NULL: set_image then leaves the display
    // empty and takes the progress row away.
    queue(obj, d, NqSHOWIMGWM_SETIMAGE, loader, image);
    NqStrFree(name);
    end_job(d);
    return NqIntToWord(1);
}

// ---- rendering boxes ----

struct Box {
    std::string path;
    long x, y;
    NqINT width, height;
};

// What scan_entry needs while a folder is read: the window for the progress hook, the prefix a
// file name must start with, and the boxes found so far.
struct BoxScan {
    NqOBJ *window;
    std::string base; // "<base>_box_"
    std::vector<Box> boxes;
};

// A decimal index of at most NqSHOWIMG_MAXBOXINDEX: digits only, no sign.
bool read_index(const char **p, long *out)
{
    const char *s = *p;
    long v = 0;
    if (*s < '0' || *s > '9') return false;
    while (*s >= '0' && *s <= '9') {
        v = v * 10 + (*s - '0');
        // Checked after each digit, so a long run of digits is refused before v can overflow.
        // Leading zeros are accepted: "007" reads as 7. On a refusal the caller's pointer and
        // value are left unchanged.
        if (v > NqSHOWIMG_MAXBOXINDEX) return false;
        s++;
    }
    *out = v;
    *p = s;
    return true;
}

// Folder callback that collects the boxes of one picture. A file that does not match is passed
// over without a message, and so is one that has no image or an empty one.
int scan_entry(int kind, char *path, void *data)
{
    BoxScan *scan = (BoxScan *)data;
    if (kind != NqEDT_FILE) return 1;
    const char *file = NqFileNameOfPath(path);
    if (strncmp(file, scan->base.c_str(), scan->base.size()) != 0) return 1;
    const char *p = file + scan->base.size();
    long x, y;
    // The order of the tests matters: the pointer steps past the underscore after the first index
    // has been read. With the base "room_box_", the name "room_box_3_12.bmp" gives x = 3 and y =
    // 12, while "room_box_3.bmp" is refused at the dot. What follows the second index is not
    // looked at.
    if (!read_index(&p, &x) || *p++ != '_' || !read_index(&p, &y)) return 1;
    NqOBJ *image = NULL;
    int error = 0;
    // The file is opened just to learn its size, and closed again below. assemble opens it anew
    // when its band is due, so a large set of boxes is not held open all at once.
    NqOBJ *loader = open_image(scan->window, path, &image, &error);
    if (image) {
        Box b = {path, x, y, 0, 0};
        NqGetAttrs(image, NqDTYPEA_Width, &b.width, NqDTYPEA_Height, &b.height, NqTAG_END);
        if (b.width > 0 && b.height > 0) scan->boxes.push_back(b);
    }
    release(loader);
    return 1;
}

// The channels of the result, as the first box lists them.
struct ChannelList {
    struct Entry {
        NqINT index;
        NqCLID clid;
        size_t pixel_bytes;
    };
    std::vector<Entry> list;
};

// Bytes of one pixel of a channel of `sub` samples of `type`.
size_t pixel_bytes_of(NqINT sub, NqINT type)
{
    // Float samples take 8 bytes, word samples 2 and other types 1. Three byte samples make 3
    // bytes a pixel, four float samples 32; a negative sample count gives 0.
    return (type == NqTID_FLOAT ? 8 : type == NqTID_WORD ? 2 : 1) * (size_t)(sub > 0 ? sub : 0);
}

// Adds a channel to the result and notes its index, class and pixel size for the copying loops. A
// channel the result refuses is not noted, so later no rows are fetched for it.
void *take_channel(NqOBJ *result, void *p1, void *p2, NqTAG *tags, ChannelList *channels)
{
    const NqINT sub = NqWordToInt(NqTagVal(tags, NqDTYPEA_SubCount, NqIntToWord(3)));
    const NqINT type = NqWordToInt(NqTagVal(tags, NqDTYPEA_ChannelType, NqIntToWord(NqTID_BYTE)));
    if (!NqSendMsgA3(result, NqRAWM_ADDCHANNEL, p1, p2, tags)) return NULL;
    channels->list.push_back({NqWordToInt(p1), (NqCLID)NqWordToInt(p2), pixel_bytes_of(sub, type)});
    return NqIntToWord(1);
}

// Assembles the boxes band by band (the boxes of one row index side by side), so that every
// row of the result is written once; every box row is read once.
NqOBJ *assemble(NqOBJ *obj, std::vector<Box> &boxes, NqINT *error_code)
{
    // The minimum starts one above the highest index allowed, so any real index replaces it. Cell
    // size comes from the boxes with the lowest indices and edge size from those with the highest,
    // since the last column and row may be smaller. In a one-column picture both are the same box.
    long max_x = -1, max_y = -1, min_x = NqSHOWIMG_MAXBOXINDEX + 1, min_y = NqSHOWIMG_MAXBOXINDEX + 1;
    NqINT box_width = 0, box_height = 0, last_width = 0, last_height = 0;
    for (const Box &b : boxes) {
        if (b.x > max_x) max_x = b.x, last_width = b.width;
        if (b.x < min_x) min_x = b.x, box_width = b.width;
        if (b.y > max_y) max_y = b.y, last_height = b.height;
        if (b.y < min_y) min_y = b.y, box_height = b.height;
    }
    // The grid starts at index 0 even if the first boxes are absent. With columns 0 to 3, cells 64
    // wide and a last box 32 wide, the width is 3 * 64 + 32 = 224. The product is formed in long
    // long so that it cannot wrap before the size check.
    const long long total_width = (long long)max_x * box_width + last_width;
    const long long total_height = (long long)max_y * box_height + last_height;
    if (total_width <= 0 || total_height <= 0 || total_width > MAXSIDE || total_height > MAXSIDE) {
        NqErrPos("nqshowimgw", __LINE__);
        Nq_Error("The boxes make an image of %lld x %lld pixels, which is refused", total_width, total_height);
        return NULL;
    }
    // A box that does not fit its cell of the grid is left out.
    std::vector<Box> fitting;
    // This check is what makes the offsets below work: a box narrower or wider than its cell would
    // leave a gap or run into its neighbour, and one of another height would not have the rows the
    // band asks for.
    for (const Box &b : boxes) {
        const NqINT want_w = b.x == max_x ? last_width : box_width, want_h = b.y == max_y ? last_height : box_height;
        if (b.width == want_w && b.height == want_h)
            fitting.push_back(b);
        else {
            NqErrPos("nqshowimgw", __LINE__);
            Nq_Error("Box '%s' of %d x %d does not fit its place (%d x %d) and is left out", b.path.c_str(),
                     (int)b.width, (int)b.height, (int)want_w, (int)want_h);
        }
    }
    // Sorting by y and then x brings the boxes of a band together and in column order, which the
    // band loop relies on. The sort is stable so that boxes with equal indices stay in the order
    // found, and the removal of duplicates then keeps the first.
    std::stable_sort(fitting.begin(), fitting.end(),
                     [](const Box &a, const Box &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    // Of boxes with the same indices the first found counts.
    fitting.erase(std::unique(fitting.begin(), fitting.end(),
                              [](const Box &a, const Box &b) { return a.x == b.x && a.y == b.y; }),
                  fitting.end());
    if (fitting.empty()) return NULL;

    NqOBJ *result = (NqOBJ *)NqObjectCreate(NqCLID_RAWIMAGE, NqDTYPEA_Width, NqIntToWord(total_width), NqDTYPEA_Height,
                                            NqIntToWord(total_height), NqTAG_END);
    if (!result) return NULL;
    ChannelList channels;
    {
        NqOBJ *first = NULL;
        int error = 0;
        NqOBJ *loader = open_image(obj, fitting[0].path.c_str(), &first, &error);
        if (first) {
            // The first box's channels, found by data-type index and class id, make the result's.
            for (NqINT index = 0; index < 256; index++) {
                for (NqCLID clid : {NqCLID_COLORCHANNEL, NqCLID_ALPHACHANNEL}) {
                    if (!NqSendMsgA3(first, NqRAWM_SELECTCHANNEL, NqIntToWord(index), NULL,
                                     NqIntToWord((intptr_t)clid)))
                        continue;
                    char *name = NULL;
                    NqINT sub = 3, type = NqTID_BYTE, norm = 255;
                    NqGetAttrs(first, NqRAWA_Name, &name, NqDTYPEA_SubCount, &sub, NqDTYPEA_ChannelType, &type,
                               NqDTYPEA_NormValue, &norm, NqTAG_END);
                    NqTAG tags[] = {{NqRAWA_Name, name},
                                    {NqDTYPEA_SubCount, NqIntToWord(sub)},
                                    {NqDTYPEA_ChannelType, NqIntToWord(type)},
                                    {NqDTYPEA_NormValue, NqIntToWord(norm)},
                                    {NqTAG_END, NULL}};
                    take_channel(result, NqIntToWord(index), NqIntToWord((intptr_t)clid), tags, &channels);
                }
            }
        }
        release(loader);
    }
    // Without channels there is nothing to copy. No reference has been taken on the result yet, so
    // it is deleted outright, as after the failed allocation below.
    if (channels.list.empty()) {
        NqObjectDelete(result);
        return NULL;
    }
    size_t widest = 0;
    for (const auto &c : channels.list) widest = std::max(widest, c.pixel_bytes);
    std::vector<unsigned char> row;
    try {
        // One buffer serves all channels and bands, sized for the widest pixel and for at least 96
        // bytes. At the largest width that is 65536 * 96 = 6291456 bytes, or more if a channel is
        // wider still.
        row.assign((size_t)total_width * std::max(widest, MAXDTYPESIZE), 0);
    } catch (...) {
        NqObjectDelete(result);
        return NULL;
    }
    NqSendMsgA(result, NqDTYPEM_BEGIN, NULL);
    const size_t count = fitting.size();
    size_t done = 0;
    bool stop = false;
    // One pass for each band. `last` moves to the first box of the next row index, so first to
    // last - 1 are the boxes side by side. Just the files of the current band are open at a time.
    for (size_t first = 0; first < count && !stop;) {
        size_t last = first;
        while (last < count && fitting[last].y == fitting[first].y) last++;
        std::vector<NqOBJ *> loaders, images;
        for (size_t i = first; i < last; i++) {
            NqOBJ *image = NULL;
            int error = 0;
            NqOBJ *loader = open_image(obj, fitting[i].path.c_str(), &image, &error);
            loaders.push_back(loader);
            images.push_back(image && NqSendMsgA(image, NqDTYPEM_BEGIN, NULL) ? image : NULL);
        }
        const long band = fitting[first].y;
        // The topmost index may have its own height; the other bands have the common one. The
        // fitting test above has already held the boxes to the same rule.
        const NqINT height = band == max_y ? last_height : box_height;
        for (const auto &c : channels.list) {
            if (!NqSendMsgA3(result, NqRAWM_SELECTCHANNEL, NqIntToWord(c.index), NULL, NqIntToWord((intptr_t)c.clid)))
                continue;
            for (size_t i = first; i < last; i++)
                if (images[i - first] && !NqSendMsgA3(images[i - first], NqRAWM_SELECTCHANNEL, NqIntToWord(c.index),
                                                      NULL, NqIntToWord((intptr_t)c.clid)))
                    images[i - first] = NULL;
            // A row of the result holds total_width pixels of this channel: only that part of
            // the buffer is handed over, and only that part needs clearing, unless the band's
            // boxes cover all of it (one box at every column of the grid).
            const size_t used = std::min(row.size(), (size_t)total_width * c.pixel_bytes);
            long filling = 0; // boxes whose rows fill their cells exactly
            for (NqOBJ *image : images) {
                NqINT sub = 0, type = 0;
                if (image) NqGetAttrs(image, NqDTYPEA_SubCount, &sub, NqDTYPEA_ChannelType, &type, NqTAG_END);
                if (image && sub > 0 && pixel_bytes_of(sub, type) == c.pixel_bytes) filling++;
            }
            // The indices in a band are unique and lie between 0 and max_x, so max_x + 1 boxes can
            // only mean one at each column. With max_x = 3, four boxes skip the clearing; with
            // three, the buffer is zeroed before each row so that the gap does not show the
            // previous row.
            const bool covered = filling == max_x + 1;
            for (NqINT r = 0; r < height && !stop; r++) {
                if (!covered) std::fill(row.begin(), row.begin() + (ptrdiff_t)used, 0);
                for (size_t i = first; i < last; i++) {
                    NqOBJ *image = images[i - first];
                    if (!image) continue;
                    // Byte position of the box within the row: column 2 with cells 64 wide and 3
                    // bytes a pixel starts at 2 * 64 * 3 = 384.
                    unsigned char *at = row.data() + (size_t)fitting[i].x * (size_t)box_width * c.pixel_bytes;
                    if (!NqSendMsgA3(image, NqDTYPEM_GETROWRAW, NqIntToWord(r), NULL, at)) {
                        NqGetAttrs(image, NqRA_Error, error_code, NqTAG_END);
                        stop = true;
                    }
                }
                // The common height places the band, also for the last one: band 2 with cells 48
                // high puts its row 5 at 2 * 48 + 5 = 101. After a failed read the half-filled row
                // is not written.
                if (!stop && !NqSendMsgA3(result, NqDTYPEM_SETROWRAW, NqIntToWord((NqINT)(band * box_height + r)), NULL,
                                          row.data())) {
                    NqGetAttrs(result, NqRA_Error, error_code, NqTAG_END);
                    stop = true;
                }
            }
        }
        for (size_t i = 0; i < loaders.size(); i++) {
            if (images[i]) NqSendMsgA(images[i], NqDTYPEM_END, NULL);
            release(loaders[i]);
        }
        done += last - first;
        HookData hook = {obj};
        // Progress counts finished boxes, so 4 of 16 report 25. A stop, from here or from an
        // error, ends the loop after the band's files are closed, and what was assembled so far is
        // still returned.
        if (!progress_hook((NqINT)(done * 100 / count), &hook)) stop = true;
        first = last;
    }
    NqSendMsgA(result, NqDTYPEM_END, NULL);
    return result;
}

// Worker side of loading boxes. Any one box of the picture names the whole set: its base and
// folder are taken from the path and the folder is searched for the others. `name` belongs to this
// job.
void *do_load_boxes(NqOBJ *obj, WinData *d, char *name)
{
    d->doing->store(1);
    if (name) {
        char file[256];
        snprintf(file, sizeof file, "%s", NqFileNameOfPath(name));
        // The first "_box" ends the base, so "frame_box_0_0.bmp" gives the prefix "frame_box_". A
        // name without it loads nothing and just falls through to the message that hides the
        // progress row.
        const char *box = strstr(file, "_box");
        if (box) {
            BoxScan scan;
            scan.window = obj;
            scan.base = std::string(file, (size_t)(box - file)) + "_box_";
            char dir[512];
            NqDirectoryOfPath(name, dir);
            // A bare file name has no folder part, in which case the current folder is searched.
            NqExamineDir(*dir ? dir : "./", scan_entry, &scan);
            if (scan.boxes.empty()) {
                NqErrPos("nqshowimgw", __LINE__);
                Nq_Error(text(T_NOBOXES), name);
                NqStrFree(name);
                end_job(d);
                return NULL;
            }
            progress_text(d, T_LOADING, name);
            if (d->progm) NqSendMsgA(d->progm, NqPROGREM_BEGIN, NqIntToWord(100));
            NqINT error = 0;
            NqOBJ *result = assemble(obj, scan.boxes, &error);
            // An error does not rule out a picture: assemble returns the bands done before a
            // failed row, so the message and the partial result may both be sent.
            if (error) queue_error(obj, d, "%s", error_text(error, name).c_str());
            if (result) {
                NqSendMsgA(result, NqRM_REF, NULL);
                NqSendMsgA(result, NqRM_REF, NULL); // one for the channel menu's message
                queue(obj, d, NqSHOWIMGWM_ENUMCHANNELS, NULL, result);
                // The loader is NULL here because the result was made in memory and no file object
                // stands behind it.
                queue(obj, d, NqSHOWIMGWM_SETIMAGE, NULL, result);
            }
            if (d->progm) {
                NqSendMsgA(d->progm, NqPROGREM_END, NULL);
                progress_text(d, T_DONE, NULL);
            }
        }
        NqStrFree(name);
    }
    queue(obj, d, NqSHOWIMGWM_SHOWPROGRESS, NULL, NULL);
    end_job(d);
    return NqIntToWord(1);
}

// ---- saving ----

struct SaveJob {
    char *name;
    NqOBJ *image;        // referenced
    std::string channel; // the channel shown
    bool current;
};

// A name whose fourth character from the end is a dot already has an extension and is kept:
// "a.bmp" stays as it is, while "room" becomes "room.bmp" for the current channel. An empty or
// missing name becomes "showimg" plus the extension.
std::string save_name(const char *n, bool current)
{
    if (!n || !*n) n = "showimg";
    const size_t len = strlen(n);
    if (len > 3 && n[len - 4] == '.') return n;
    return std::string(n) + (current ? ".bmp" : NqRAWFILE_EXTENSION);
}

// Copies `height` rows of the selected channel, either converted to three byte samples or raw in
// the channel's own format. It stops with false at the first row that fails and when the progress
// hook asks for a stop.
bool copy_rows(NqOBJ *from, NqOBJ *to, NqINT height, bool bytes, std::vector<unsigned char> &row, WinData *d,
               NqOBJ *obj, int base, int total)
{
    for (NqINT y = 0; y < height; y++) {
        const bool ok = bytes ? NqSendMsgA3(from, NqDTYPEM_GETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data()) &&
                                    NqSendMsgA3(to, NqDTYPEM_SETROWBYTE, NqIntToWord(y), NqIntToWord(3), row.data())
                              : NqSendMsgA3(from, NqDTYPEM_GETROWRAW, NqIntToWord(y), NULL, row.data()) &&
                                    NqSendMsgA3(to, NqDTYPEM_SETROWRAW, NqIntToWord(y), NULL, row.data());
        if (!ok) return false;
        HookData hook = {obj};
        (void)d;
        // base and total put this channel into the whole job: for the third of three channels of
        // 100 rows, base is 200 and total 300, so row 50 reports 250 * 100 / 300 = 83. The larger
        // of total and 1 avoids a division by zero.
        if (!progress_hook((NqINT)((base + y) * 100LL / std::max(total, 1)), &hook)) return false;
    }
    return true;
}

// Worker side of saving. The current channel goes to a BMP as byte rows, all channels go to a raw
// file as raw rows. Widget changes and messages are posted to the main thread, and the job is
// taken apart on both paths.
void *do_save(NqOBJ *obj, WinData *d, SaveJob *job)
{
    d->doing->store(1);
    bool ok = false;
    if (!job->image) {
        queue(obj, d, NqSHOWIMGWM_ERROR, NULL, NqStrDup(text(T_SAVEERROR)));
    } else {
        NqINT width = 0, height = 0;
        NqGetAttrs(job->image, NqDTYPEA_Width, &width, NqDTYPEA_Height, &height, NqTAG_END);
        progress_text(d, T_SAVING, job->name);
        if (d->progm) NqSendMsgA(d->progm, NqPROGREM_BEGIN, NqIntToWord(100));
        queue(obj, d, NqSHOWIMGWM_SHOWPROGRESS, NULL, NqIntToWord(1));
        const std::string file = save_name(job->name, job->current);
        std::vector<unsigned char> row((size_t)std::max(width, 1) * MAXDTYPESIZE, 0);
        NqSendMsgA(job->image, NqDTYPEM_BEGIN, NULL);
        int error = 0;
        NqOBJ *out =
            (NqOBJ *)NqObjectCreate(job->current ? NqCLID_BMP : NqCLID_RAWFILE, NqDTFA_FileName, file.c_str(),
                                    NqDTFA_Mode, NqIntToWord(NqDTMODE_WRITE), NqDTYPEA_Width, NqIntToWord(width),
                                    NqDTYPEA_Height, NqIntToWord(height), NqRA_Error, &error, NqTAG_END);
        if (out && job->current) {
            // The channel is chosen by the name stored in the job, not by the window's present
            // selection. With no name stored, no selection is made.
            if (!job->channel.empty()) NqSendMsgA(job->image, NqRAWM_SELECTCHANNELBYNAME, (void *)job->channel.c_str());
            ok = NqSendMsgA(out, NqDTYPEM_BEGIN, NULL) &&
                 copy_rows(job->image, out, height, true, row, d, obj, 0, height);
        } else if (out) {
            // The image sends its channels straight to the output file, which thus knows them
            // before it begins. The loops below then find the same channels by index and class and
            // copy them one after another.
            NqSendMsgA3(job->image, NqRAWM_ENUMCHANNELS, out, NULL, NqIntToWord(NqRAWM_ADDCHANNEL));
            ok = NqSendMsgA(out, NqDTYPEM_BEGIN, NULL) != NULL;
            struct Entry {
                NqINT index;
                NqCLID clid;
            };
            std::vector<Entry> list;
            for (NqINT index = 0; index < 256; index++)
                for (NqCLID clid : {NqCLID_COLORCHANNEL, NqCLID_ALPHACHANNEL})
                    if (NqSendMsgA3(job->image, NqRAWM_SELECTCHANNEL, NqIntToWord(index), NULL,
                                    NqIntToWord((intptr_t)clid)))
                        list.push_back({index, clid});
            for (size_t c = 0; ok && c < list.size(); c++) {
                // The channel has to be selected on both sides before its rows are copied, since
                // the row methods work on the selected channel. The first failure ends the loop
                // through `ok`.
                ok = NqSendMsgA3(job->image, NqRAWM_SELECTCHANNEL, NqIntToWord(list[c].index), NULL,
                                 NqIntToWord((intptr_t)list[c].clid)) &&
                     NqSendMsgA3(out, NqRAWM_SELECTCHANNEL, NqIntToWord(list[c].index), NULL,
                                 NqIntToWord((intptr_t)list[c].clid)) &&
                     copy_rows(job->image, out, height, false, row, d, obj, (int)(height * c),
                               (int)(height * list.size()));
            }
        }
        // Closing the file writes it (through a temporary file that only a complete write renames).
        if (out && !NqSendMsgA(out, NqDTYPEM_END, NULL)) ok = false;
        if (out && !ok) {
            NqObjectDelete(out);
            out = NULL;
        } else if (out) {
            NqObjectDelete(out);
        }
        NqSendMsgA(job->image, NqDTYPEM_END, NULL);
        // An error code gives the file class's wording; a failure without one, a cancelled save
        // included, gives the general text.
        if (!ok) {
            if (error)
                queue_error(obj, d, "%s", error_text(error, file.c_str()).c_str());
            else
                queue(obj, d, NqSHOWIMGWM_ERROR, NULL, NqStrDup(text(T_SAVEERROR)));
        }
        if (d->progm) {
            progress_text(d, T_DONE, NULL);
            NqSendMsgA(d->progm, NqPROGREM_PROGRESSTO, NqIntToWord(0));
            NqSendMsgA(d->progm, NqPROGREM_END, NULL);
        }
        queue(obj, d, NqSHOWIMGWM_SHOWPROGRESS, NULL, NULL);
    }
    release(job->image);
    NqStrFree(job->name);
    delete job;
    end_job(d);
    return ok ? NqIntToWord(1) : NULL;
}

// ---- main thread ----

NqOBJ *executor(WinData *d)
{
    if (!d->async) {
        d->async = (NqOBJ *)NqObjectCreate(NqCLID_ASYNCEXECUTOR, NqTAG_END);
        if (d->async) NqSendMsgA(d->async, NqRM_REF, NULL);
    }
    return d->async;
}

// Queues a job for the worker (run at once without an executor or when it refuses).
void start_job(NqOBJ *obj, WinData *d, int method, void *job)
{
    NqOBJ *a = executor(d);
    d->queued->fetch_add(1); // until the job has run
    if (a && NqSendMsg3(a, NqASYNCM_DOMSGA3NOREFCOUNT, obj, NqIntToWord(method), NqRA_P3, job, NqTAG_END)) return;
    NqSendMsgA3(obj, method, NULL, NULL, job);
}

// Takes the shown image off the window. The fields are emptied and the display is told to let go
// first, so that neither still points at the image when it is released. The loader goes last, as
// the image came from it.
void clear_display(WinData *d)
{
    NqOBJ *shown = d->shown, *loader = d->loader;
    d->shown = d->loader = NULL;
    NqSetAttrs(d->image_display, NqIMGDISPWA_Image, NULL, NqTAG_END);
    if (shown) {
        NqSendMsgA(shown, NqDTYPEM_END, NULL);
        release(shown);
    }
    release(loader);
}

// Main-thread end of a load. It takes over the references passed in and does not add its own. The
// channel is set after the image because the display needs the image first, and the channel list
// was filled by the ENUMCHANNELS message queued ahead of this one.
void *set_image(NqOBJ *obj, WinData *d, NqOBJ *loader, NqOBJ *image)
{
    clear_display(d);
    d->shown = image; // the reference the job took
    d->loader = loader;
    NqSetAttrs(d->image_display, NqIMGDISPWA_Image, image, NqTAG_END);
    if (image && !d->channels->empty() && (size_t)d->chindex < d->channels->size())
        NqSetAttrs(d->image_display, NqIMGDISPWA_Channel, (*d->channels)[d->chindex].name.c_str(), NqTAG_END);
    NqSendMsgA(obj, NqWGM_REFRESH, NULL);
    NqSendMsgA(d->image_display, NqWGM_FIT, NULL);
    show_progress(obj, d, false);
    return NqIntToWord(1);
}

// Asks a running job to stop and waits until it has (it clears `cancel` when it ends).
void stop_job(WinData *d)
{
    if (!d->doing->load()) return;
    d->cancel->store(1);
    while (d->cancel->load() && d->doing->load()) NqSleepMs(10);
}

// The running job is stopped before the application is told to end, so that it is not cut off in
// its work.
void *close_window(WinData *d)
{
    stop_job(d);
    NqAppTerminate(reg.app);
    return NqIntToWord(1);
}

// Opens the file requester. The menu choice is stored before it opens, since the confirmed name
// arrives as SHOWIMAGE or SAVE while the requester is still on screen, and those cases read it.
// Open and Open Rendering Boxes share one requester.
void *browse(NqOBJ *obj, WinData *d, bool save, NqINT arg)
{
    NqOBJ **field = save ? &d->flist_save : &d->flist;
    if (save)
        d->savecurrent = arg;
    else
        d->boxes = arg;
    if (!*field) {
        // Each requester keeps the folder of its first use.
        *field =
            (NqOBJ *)NqObjectCreate(NqCLID_BROWSEGADGET, NqWGA_Parent, obj, NqBRGA_BrowsePrompt,
                                    text(save ? T_SAVETITLE : T_OPENIMAGE), NqBRGA_NoUserInterface, NqIntToWord(1),
                                    NqFLA_Directory, (!save && d->boxes) ? d->boxdirectory : d->directory, NqFLA_Action,
                                    NqIntToWord(save ? NqFLACTION_SAVE : NqFLACTION_OPEN), NqTAG_END);
        if (!*field) return NULL;
        NqSendMsgA(*field, NqRM_REF, NULL);
        // Maps the requester's result to this window: the chosen name comes back as a SAVE or
        // SHOWIMAGE message, with the name in p3.
        NqSendMsg(*field, NqWGM_MAPCHANGES, NqWGA_MapToObj, obj, NqWGA_MapToMethod,
                  NqIntToWord(save ? NqSHOWIMGWM_SAVE : NqSHOWIMGWM_SHOWIMAGE), NqTAG_END);
    }
    // The field is held across the requester, whose confirmed name reaches the window before
    // the requester returns.
    NqOBJ *f = *field;
    NqSendMsgA(f, NqRM_REF, NULL);
    void *answer = NqSendMsgA(f, NqBRGM_OPENBROWSEWINDOW, NULL);
    release(f);
    return answer;
}

// The manual at a help topic (NULL: the manual's start).
void *show_help(WinData *d, const char *topic)
{
    return d->help ? NqSendMsgA(d->help, NqHELPM_HELP, (void *)topic) : NULL;
}

// The manual at the help topic of a widget.
void *context_help(WinData *d, NqOBJ *widget)
{
    const char *url = NULL;
    if (widget) NqGetAttrs(widget, NqWGA_HelpURL, &url, NqTAG_END);
    return show_help(d, url);
}

// Makes a new about box for each request. The new one is referenced before the previous one is
// released, so d->about holds a box of its own at any time after the first.
void *show_about(NqOBJ *obj, WinData *d)
{
    NqOBJ *about = (NqOBJ *)NqObjectCreate(NqCLID_ABOUT, NqWGA_Parent, obj, NqREQUESTA_FileName, "icons/showimg.bmp",
                                           NqWGA_Left, NqIntToWord(320), NqWGA_Top, NqIntToWord(200),
                                           NqABOUTA_Copyright, cstate.about, NqTAG_END);
    if (!about) return NULL;
    NqSendMsgA(about, NqRM_REF, NULL);
    release(d->about);
    d->about = about;
    NqSendMsgA(about, NqWGM_REALIZE, NULL);
    return NqIntToWord(1);
}

int html_help_get(NqCLASS *, NqOBJ *obj, void *value)
{
    *(NqINT *)value = wdata(obj)->flags & 1;
    return 1;
}
// Bit 0 of flags stands for the HTML manual. win_create reads it when it makes the help object, so
// a later change alters the flag but not a help object that already exists.
int html_help_set(NqCLASS *, NqOBJ *obj, void *value)
{
    WinData *d = wdata(obj);
    d->flags = *(NqINT *)value ? (d->flags | 1) : (d->flags & ~1);
    return 1;
}
// A load or save running or a result waiting for the main thread.
int busy_get(NqCLASS *, NqOBJ *obj, void *value)
{
    WinData *d = wdata(obj);
    *(NqINT *)value = d->doing && (d->doing->load() || d->queued->load() > 0);
    return 1;
}
int channel_count_get(NqCLASS *, NqOBJ *obj, void *value)
{
    WinData *d = wdata(obj);
    *(NqINT *)value = d->channels ? (NqINT)d->channels->size() : 0;
    return 1;
}
// The window keeps no user data: what it is given is taken and dropped.
int no_user_data_get(NqCLASS *, NqOBJ *, void *value)
{
    *(void **)value = NULL;
    return 1;
}
int user_data_dropped(NqCLASS *, NqOBJ *, void *) { return 1; }

const NqTAGNAME win_attrs[] = {
    NqAccess("HtmlHelp", NqSHOWIMGWA_HtmlHelp, NqTID_BOOLEAN, html_help_get, html_help_set),
    NqAccess("Busy", NqSHOWIMGWA_Busy, NqTID_BOOLEAN, busy_get, NULL),
    NqAccess("ChannelCount", NqSHOWIMGWA_ChannelCount, NqTID_INTEGER, channel_count_get, NULL),
    NqAccess("UserData", NqWGA_UserData, NqTID_OBJECT, no_user_data_get, user_data_dropped).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS win_class = {win_attrs, NULL, "ShowImageWindow", NULL, NULL, NULL};

// Builds the window from the outside in: menu, scrolled area, image display, progress row, help.
// The caller's tags are chained behind the window's own in the creation list.
void *win_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    NqTAG first[] = {{NqWA_Messages, NqIntToWord(387)},          {NqWA_Flags, NqIntToWord(783)},
                     {NqWA_CanvasFlags, NqIntToWord(1)},         {NqWGA_Left, NqIntToWord(cstate.left)},
                     {NqWGA_Top, NqIntToWord(cstate.top)},       {NqWGA_Width, NqIntToWord(cstate.width)},
                     {NqWGA_Height, NqIntToWord(cstate.height)}, {NqWGA_HelpURL, (void *)HELP_TOPIC},
                     {tags ? NqTAG_MORE : NqTAG_END, tags},      {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqAttrCreate(cl, obj, p1, p2, first, &win_class);
    if (!o) return NULL;
    WinData *d = wdata(o);
    // These come before anything that can fail: remake_menu needs channels and strip, and the
    // deletion path expects them once the window exists.
    d->doing = new std::atomic<int>(0);
    d->cancel = new std::atomic<int>(0);
    d->queued = new std::atomic<int>(0);
    d->channels = new std::vector<Channel>;
    d->strip = new std::vector<NqNewMenu>;
    NqAppConfigUserFileName(reg.app, d->boxdirectory, (char *)"temp", (char *)"");
    // Reports the failure and deletes the half-made window. That runs win_delete, so a member
    // added there must cope with still being NULL.
    auto fail = [&]() -> void * {
        NqErrPos("nqshowimgw", __LINE__);
        Nq_Error("%s", text(T_GUIERROR));
        NqObjectDelete(o);
        return NULL;
    };
    remake_menu(o, d);
    if (!d->menu) return fail();
    NqOBJ *pack = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    if (!pack) return fail();
    NqSetAttrs(o, NqWA_Gmanager, pack, NqTAG_END);
    d->scrolled =
        (NqOBJ *)NqObjectCreate(NqCLID_WINDOW, NqWA_SubClass, NqIntToWord(NqWASUBCL_SCROLLEDSUBWINDOW), NqWGA_Parent, o,
                                NqWA_Messages, NqIntToWord(7), NqWA_SmartRefresh, NqIntToWord(1), NqWA_MaxWidth,
                                NqIntToWord(2048), NqWA_MaxHeight, NqIntToWord(2048), NqTAG_END);
    if (!d->scrolled) return fail();
    NqOBJ *spack = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    if (!spack) return fail();
    NqSetAttrs(d->scrolled, NqWA_Gmanager, spack, NqTAG_END);
    d->image_display =
        (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqWGA_Parent, d->scrolled, NqWA_CanvasFlags, NqIntToWord(41),
                                NqIMGDISPWA_Scaling, NqIntToWord(1), NqWA_ReportRawKey, NqIntToWord(1), NqTAG_END);
    if (!d->image_display) return fail();
    NqSendMsg(spack, NqGMM_INSERT, NqGMA_Slave, d->image_display, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    NqSendMsg(pack, NqGMM_INSERT, NqGMA_Slave, d->scrolled, NqPA_PackFlags, NqIntToWord(7), NqTAG_END);
    d->progpacker = (NqOBJ *)NqObjectCreate(NqCLID_PACKER, NqTAG_END);
    d->progm = (NqOBJ *)NqObjectCreate(NqCLID_PROGRESSMODEL, NqTAG_END);
    if (!d->progpacker || !d->progm) return fail();
    NqSendMsgA(d->progm, NqRM_REF, NULL);
    d->proggd = (NqOBJ *)NqObjectCreate(NqCLID_PROGRESSGADGET, NqWGA_Parent, o, NqWGA_Model, d->progm, NqTAG_END);
    if (!d->proggd) return fail();
    NqSendMsg(d->progpacker, NqGMM_INSERT, NqGMA_Slave, d->proggd, NqPA_PackFlags, NqIntToWord(2), NqTAG_END);
    NqSendMsg(pack, NqGMM_INSERT, NqGMA_Slave, d->progpacker, NqPA_PackFlags, NqIntToWord(2), NqTAG_END);
    // The progress row starts hidden and comes up with the first job.
    NqSetAttrs(d->progpacker, NqGMA_Stealth, NqIntToWord(1), NqTAG_END);
    // The window works without help: a help object that cannot be made is left out.
    d->help = (NqOBJ *)NqObjectCreate(NqCLID_HELP, NqHELPA_Directory, cstate.reference_dir, NqHELPA_Document,
                                      "nordquil", NqHELPA_Root, "reference/showimg", NqHELPA_Native,
                                      NqIntToWord(!(d->flags & 1)), NqTAG_END);
    if (d->help) NqSendMsgA(d->help, NqRM_REF, NULL);
    return o;
}

// Takes the window down in the order of dependence: the worker first, then the image, the progress
// model and the remaining objects, and last the counters and vectors, which a job could still be
// using until the worker is gone.
void *win_delete(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, void *p3)
{
    WinData *d = wdata(obj);
    if (d->doing) stop_job(d); // a job still running stops first
    if (d->async) {
        NqOBJ *a = d->async;
        d->async = NULL;
        NqObjectDelete(a); // runs what was queued, then stops the worker
        release(a);
    }
    if (d->image_display) clear_display(d);
    // The gadget is detached from the model before the window gives up its reference, so it does
    // not go on pointing at it.
    if (d->proggd) NqSetAttrs(d->proggd, NqWGA_Model, NULL, NqTAG_END);
    release(d->progm);
    d->progm = NULL;
    release(d->flist);
    release(d->flist_save);
    d->flist = d->flist_save = NULL;
    release(d->menu);
    d->menu = NULL;
    release(d->help);
    release(d->about);
    d->help = d->about = NULL;
    // Remembers the position in the class state, so the next window opens where this one was
    // closed. This has to happen while the object still exists.
    NqGetAttrs(obj, NqWGA_Left, &cstate.left, NqWGA_Top, &cstate.top, NqTAG_END);
    delete d->doing;
    delete d->cancel;
    delete d->queued;
    delete d->channels;
    delete d->strip;
    d->doing = d->cancel = d->queued = NULL;
    d->channels = NULL;
    d->strip = NULL;
    // The superclass comes last, because d lies inside the object that it deletes.
    return NqDoSuperA3(cl, obj, NqRM_DELETE, p1, p2, p3);
}

// A job or a queued result ran: one fewer outstanding.
void done_one(WinData *d)
{
    if (d->queued->load() > 0) d->queued->fetch_sub(1);
}

// Entry point for all messages, from both threads: the DO... methods run on the worker, or
// directly when there is none, while the rest belong to the main thread. Creation and class
// messages are handled first, as no instance data exists for them.
void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if (method == NqRM_CREATE) return win_create(cl, obj, p1, p2, (NqTAG *)p3);
    if (method == NqRM_SETCLATTR || method == NqRM_GETCLATTR) return class_attributes(cl, obj, method, (NqTAG *)p3);
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &win_class, &answer)) return answer;
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) {
            NqClassRegFree(&reg);
            // Puts the built-in defaults back, so that a later registration does not inherit
            // positions or the manual folder.
            cstate = ClassState();
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    WinData *d = wdata(obj);
    switch (method) {
    case NqRM_DELETE: return win_delete(cl, obj, p1, p2, p3);
    case NqSHOWIMGWM_ABOUT: return show_about(obj, d);
    case NqSHOWIMGWM_MANUAL: return show_help(d, HELP_TOPIC); // the window's own topic
    case NqWGM_CONTEXTSENSITIVEHELP: return context_help(d, (NqOBJ *)p3);
    case NqSHOWIMGWM_LOAD:
        clear_display(d);
        // The name is duplicated because the job may run after the caller's string has changed or
        // gone. With no name the message just clears the display.
        if (p3) start_job(obj, d, NqSHOWIMGWM_DOLOAD, NqStrDup((const char *)p3));
        if (p3) show_progress(obj, d, true);
        return NqIntToWord(1);
    case NqSHOWIMGWM_LOADBOXES:
        // The display is cleared here, on the main thread that owns it, before the job starts.
        clear_display(d);
        show_progress(obj, d, true);
        start_job(obj, d, NqSHOWIMGWM_DOLOADBOXES, p3 ? NqStrDup((const char *)p3) : NULL);
        return NqIntToWord(1);
    case NqSHOWIMGWM_EXIT:
    case NqWM_CLOSEWINDOW: return close_window(d);
    case NqSHOWIMGWM_SHOWIMAGE:
        if (!p3) return NULL;
        // The copy is kept because the timer loads the same boxes again from it. The channel goes
        // back to the first, as the old index means nothing in a new image.
        snprintf(d->filename, sizeof d->filename, "%s", (const char *)p3);
        d->chindex = 0;
        return NqSendMsgA(obj, d->boxes ? NqSHOWIMGWM_LOADBOXES : NqSHOWIMGWM_LOAD, d->filename);
    case NqSHOWIMGWM_ADDCHANNEL: return add_channel(d, (NqTAG *)p3);
    case NqSHOWIMGWM_BROWSEFILE: return browse(obj, d, false, NqWordToInt(p3));
    case NqSHOWIMGWM_SELECTCHANNEL: return select_channel(d, NqWordToInt(p3));
    case NqSHOWIMGWM_ENUMCHANNELS: {
        // Queued by a job with a reference on the image, which it gives back here.
        void *r = enum_channels(obj, d, (NqOBJ *)p3);
        // The new menu has its first entry checked, so the selection is set to match it. For an
        // image without channels this does nothing.
        select_channel(d, 0);
        release((NqOBJ *)p3);
        done_one(d);
        return r;
    }
    case NqSHOWIMGWM_CLEARCHANNELS:
        d->channels->clear();
        remake_menu(obj, d);
        return NqIntToWord(1);
    case NqSHOWIMGWM_SAVE: {
        SaveJob *job = new SaveJob;
        job->name = p3 ? NqStrDup((const char *)p3) : NULL;
        job->image = d->shown;
        // The worker gets its own reference, so the image outlives the save even if another one is
        // shown meanwhile.
        if (job->image) NqSendMsgA(job->image, NqRM_REF, NULL);
        job->current = d->savecurrent != 0;
        if (!d->channels->empty() && (size_t)d->chindex < d->channels->size())
            job->channel = (*d->channels)[d->chindex].name;
        start_job(obj, d, NqSHOWIMGWM_DOSAVE, job);
        return NqIntToWord(1);
    }
    case NqSHOWIMGWM_BROWSESAVECURRENT:
    case NqSHOWIMGWM_BROWSESAVEALL: return browse(obj, d, true, method == NqSHOWIMGWM_BROWSESAVECURRENT);
    case NqSHOWIMGWM_SETIMAGE: {
        void *r = set_image(obj, d, (NqOBJ *)p1, (NqOBJ *)p3);
        done_one(d);
        return r;
    }
    case NqSHOWIMGWM_DOLOAD: {
        void *r = p3 ? do_load(obj, d, (char *)p3) : NULL;
        done_one(d);
        return r;
    }
    case NqSHOWIMGWM_ERROR:
        NqErrPos("nqshowimgw", __LINE__);
        Nq_Error("%s", p3 ? (const char *)p3 : "");
        NqStrFree((char *)p3);
        done_one(d);
        return NqIntToWord(1);
    case NqSHOWIMGWM_DOSAVE: {
        void *r = do_save(obj, d, (SaveJob *)p3);
        done_one(d);
        return r;
    }
    case NqSHOWIMGWM_SHOWPROGRESS: {
        void *r = show_progress(obj, d, p3 != NULL);
        done_one(d);
        return r;
    }
    case NqSHOWIMGWM_DOLOADBOXES: {
        void *r = do_load_boxes(obj, d, (char *)p3);
        done_one(d);
        return r;
    }
    case NqWM_TIMER:
        // Counts in box mode alone: on the 101st timer message the count restarts and the last
        // chosen boxes are loaded anew, which picks up files written since.
        if (d->boxes && ++d->ticks >= BOX_RELOAD_TICKS) {
            d->ticks = 0;
            NqSendMsgA(obj, NqSHOWIMGWM_LOADBOXES, d->filename);
        }
        return NqIntToWord(1);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

// Registers the classes this window is built from and then the window's own. It answers 1 at once
// if that was done before, and 0 as soon as one of the registrations fails.
int NqRegisterShowImageWindowClass(NqAPP *app)
{
    if (reg.cl) return 1;
    int (*const classes[])(NqAPP *) = {
        NqRegisterWindowClass,        NqRegisterImageDisplayWindowClass,
        NqRegisterIFFClass,           NqRegisterRenderImageClass,
        NqRegisterBMPClass,           NqRegisterRawFileClass,
        NqRegisterBrowseGadgetClass,  NqRegisterPackerClass,
        NqRegisterProgressModelClass, NqRegisterProgressGadgetClass,
        NqRegisterAsyncExecutorClass, NqRegisterMenuClass,
        NqRegisterAboutClass,         NqRegisterHelpClass,
    };
    for (auto c : classes)
        if (!c(app)) return 0;
    static NqTAG tags[] = {{NqRCA_Version, NqIntToWord(1)}, {NqRCA_ClassAttrs, class_attrs}, {NqTAG_END, NULL}};
    static const NqCLASSDEF def = {NqCLID_WINDOW, NqCLID_SHOWIMAGEWINDOW,
                                   dispatch,      (int)sizeof(WinData),
                                   "nqshowimgw",  "nqshowimg",
                                   texts,         TEXT_COUNT,
                                   tags,          "Nordquil"};
    if (!NqClassRegister(app, &def, &reg)) return 0;
    // Needs the texts set up by the registration just above, as does the about line below.
    localise_strips();
    snprintf(cstate.about, sizeof cstate.about, "%s Nordquil. The image viewer of Nordquil 3D.", text(T_COPYRIGHT));
    return 1;
}
