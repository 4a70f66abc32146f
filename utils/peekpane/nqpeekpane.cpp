// The preview window (2131, "preview"): an RGB image that a computation in a task of its own
// fills row by row through double-precision row buffers guarded by a semaphore.
#include "utils/nqpeekpane.h"

#include <stdint.h>
#include <string.h>

#include <new>
#include <vector>

#include "nqdtype/nqimgrgba.h"
#include "nqsystem/nqsemaphore.h"
#include "nqsystem/nqsystem.h"
#include "nqsystem/nqtask.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "oops/nqattrpass.h"
#include "oops/nqerror.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqtags.h"
#include "oops/nqwidget.h"

namespace {

NqCLASSREG reg;

// One update request as its task sees it: the window and a copy of the request's tag list.
struct Job {
    // Once the task has started it owns the job and do_update deletes it; if no task could be
    // made, update deletes it.
    NqOBJ *window;
    std::vector<NqTAG> tags;
};

struct nqidata {
    NqOBJ *image;
    // The size asked for. preview_set changes it before the buffers follow, so for a while it can
    // differ from buffer_width and buffer_height.
    NqINT width, height;
    NqINT running; // atomic: tasks started whose Nq_PREVIEW_START has not returned
    NqOBJ *gadget;
    // The task of the latest update. It stays here after its work is done, until terminate deletes
    // it.
    NqOBJ *thread;
    PREVIEWDATA data;
    // The size the row buffers were made with (the table has buffer_height rows of
    // buffer_width pixels); what deletion and the row copies use.
    NqINT buffer_width, buffer_height;
};

// Uses the registered class and not the cl of a message, so it finds the same data in objects of
// subclasses.
nqidata *idata(NqOBJ *obj) { return (nqidata *)NqCL_IADDR(reg.cl, obj); }

// Exclusive while the row buffers are replaced; the shared form is for those who just read rows or
// the minimum and maximum, and lets them work side by side.
void lock(PREVIEWDATA *pd) { NqSendMsgA3(pd->data_sem, NqSEMM_OBTAIN, NULL, NULL, NqIntToWord(NqSEM_EXCLUSIVE)); }
void lockshared(PREVIEWDATA *pd) { NqSendMsgA3(pd->data_sem, NqSEMM_OBTAIN, NULL, NULL, NqIntToWord(NqSEM_SHARED)); }
void unlock(PREVIEWDATA *pd) { NqSendMsgA3(pd->data_sem, NqSEMM_RELEASE, NULL, NULL, NULL); }

void free_buffers(nqidata *d)
{
    if (d->data.image_buffer) {
        // The sizes must be those of the allocation, as NqFreeMem is given the size. On a change
        // from 100 to 200 pixels, width is already 200 while the old rows hold 100. Null rows are
        // skipped, so a half-built table can be freed too.
        for (NqINT y = 0; y < d->buffer_height; y++)
            if (d->data.image_buffer[y])
                NqFreeMem(d->data.image_buffer[y], sizeof(NqFLOATCOLOR3) * (size_t)d->buffer_width);
        NqFreeMem(d->data.image_buffer, sizeof(NqFLOATCOLOR3 *) * (size_t)d->buffer_height);
    }
    d->data.image_buffer = NULL;
    // With zero rows image_row refuses each request and clear_image does nothing.
    d->buffer_width = d->buffer_height = 0;
}

// Row buffers of the window's size, cleared; false (reported, nothing kept) when short of memory.
bool alloc_buffers(nqidata *d)
{
    free_buffers(d);
    // A height of zero is no error: it succeeds and leaves no table.
    if (d->height <= 0) return true;
    d->data.image_buffer = (NqFLOATCOLOR3 **)NqAllocMem(sizeof(NqFLOATCOLOR3 *) * (size_t)d->height, 0);
    if (!d->data.image_buffer) NqFAIL(false, "Error allocating preview buffer");
    // Clearing the table first lets free_buffers tell made rows from missing ones. If row 3 of 10
    // fails, rows 0 to 2 are freed and the null ones after them skipped.
    memset(d->data.image_buffer, 0, sizeof(NqFLOATCOLOR3 *) * (size_t)d->height);
    // Recorded before the rows are made, because free_buffers goes by these sizes when a row
    // fails.
    d->buffer_height = d->height;
    d->buffer_width = d->width;
    for (NqINT y = 0; y < d->height; y++) {
        d->data.image_buffer[y] = (NqFLOATCOLOR3 *)NqAllocMem(sizeof(NqFLOATCOLOR3) * (size_t)d->width, 0);
        // With a width of zero a null row is not a shortage of memory.
        if (!d->data.image_buffer[y] && d->width > 0) {
            free_buffers(d);
            NqFAIL(false, "Error allocating preview buffer");
        }
        if (d->data.image_buffer[y]) memset(d->data.image_buffer[y], 0, sizeof(NqFLOATCOLOR3) * (size_t)d->width);
    }
    return true;
}

// Writes the (cleared) buffers into the image, row by row.
bool clear_image(nqidata *d)
{
    // The 3 is the number of channels and matches the image made in preview_create.
    for (NqINT y = 0; y < d->buffer_height; y++)
        if (!NqSendMsgA3(d->image, NqDTYPEM_SETROWFLOAT, NqIntToWord(y), NqIntToWord(3), d->data.image_buffer[y]))
            return false;
    return true;
}

void do_update(void *p1, void *p2)
{
    NqOBJ *window = (NqOBJ *)p1;
    Job *job = (Job *)p2;
    // The whole computation runs inside this call, so running stays at 1 until it has returned.
    NqSendMsgA3(window, Nq_PREVIEW_START, NULL, NULL, job->tags.data());
    delete job;
    // Must be the last use of the window: once the count is zero, terminate stops polling and the
    // window's parts may be released.
    __atomic_fetch_sub(&idata(window)->running, 1, __ATOMIC_SEQ_CST);
}

void *terminate(nqidata *d)
{
    // The flag only asks the computation to stop; it has to look at data.terminate itself. The
    // wait has no time limit and ends when Nq_PREVIEW_START returns, so calling this from inside
    // that method would wait forever.
    if (__atomic_load_n(&d->running, __ATOMIC_SEQ_CST) > 0) {
        __atomic_store_n(&d->data.terminate, 1, __ATOMIC_SEQ_CST);
        while (__atomic_load_n(&d->running, __ATOMIC_SEQ_CST) > 0) NqSleepMs(10);
    }
    if (d->thread) {
        NqOBJ *t = d->thread;
        d->thread = NULL;
        NqObjectDelete(t); // waits for the thread's end
    }
    return NULL;
}

void *update(NqOBJ *obj, nqidata *d, NqTAG *tags)
{
    // A window has one update at a time: the old task is ended first. The flag is lowered only
    // after that, since lowering it earlier could hide the request from the old task, and leaving
    // it raised would stop the new one.
    terminate(d);
    __atomic_store_n(&d->data.terminate, 0, __ATOMIC_SEQ_CST);
    // The task keeps its own copy: the sender's list may be a temporary one.
    Job *job = new (std::nothrow) Job;
    if (!job) NqFAIL(NULL, "Cannot start the preview update");
    job->window = obj;
    try {
        // Copies the tags but not what their values point to; such data must live as long as the
        // task. A null list gives a copy holding just the end tag.
        for (NqTAG *st = tags, *t; tags && (t = NqTagNext(&st)) != NULL;) job->tags.push_back(*t);
        job->tags.push_back({NqTAG_END, NULL});
    } catch (const std::bad_alloc &) {
        delete job;
        NqFAIL(NULL, "Cannot start the preview update");
    }
    // Set before the task exists. A quick task could finish and lower the count before the
    // creation call returns; setting it to 1 after that would make the next terminate wait
    // forever.
    __atomic_store_n(&d->running, 1, __ATOMIC_SEQ_CST);
    // The two NqTA_Param values reach do_update in this order, as window and job.
    d->thread = (NqOBJ *)NqObjectCreate(NqCLID_TASK, NqTA_Code, (void *)do_update, NqTA_Priority,
                                        NqIntToWord(NqTPRI_BELOWNORMAL), NqTA_Param, obj, NqTA_Param, job, NqTAG_END);
    if (!d->thread) {
        // No task: nothing will lower `running`, so the next terminate must not wait for it.
        __atomic_store_n(&d->running, 0, __ATOMIC_SEQ_CST);
        delete job;
        NqFAIL(NULL, "Cannot start the preview update");
    }
    return NqIntToWord(1);
}

void *image_row(nqidata *d, NqINT y)
{
    // Checked against the rows that exist, not the height asked for: with 50 rows, 49 is the last
    // one accepted.
    if (y < 0 || y >= d->buffer_height || !d->data.image_buffer) {
        NqErrPos("preview", __LINE__);
        Nq_Error("Preview row %d is outside the image (%d rows)", (int)y, (int)d->buffer_height);
        return NULL;
    }
    // The shared lock keeps a resize from freeing the row while it is copied into the image.
    lockshared(&d->data);
    void *r = NqSendMsgA3(d->image, NqDTYPEM_SETROWFLOAT, NqIntToWord(y), NqIntToWord(3), d->data.image_buffer[y]);
    unlock(&d->data);
    return r ? NqIntToWord(1) : NULL;
}

void *result(nqidata *d)
{
    // A window without a result gadget has nothing to report, which counts as success.
    if (!d->gadget) return NqIntToWord(1);
    // Both values are sent under one lock, so a writer holding the exclusive lock cannot change
    // one between the two messages.
    lockshared(&d->data);
    NqSendMsgA3(d->gadget, Nq_PREVIEW_RESULT_MIN, NULL, NULL, &d->data.min);
    NqSendMsgA3(d->gadget, Nq_PREVIEW_RESULT_MAX, NULL, NULL, &d->data.max);
    unlock(&d->data);
    return NqIntToWord(1);
}

bool valid_side(NqINT v, const char *what)
{
    // Both ends are allowed, so a side of 0 passes.
    if (v >= 0 && v <= Nq_PREVIEW_MAXSIDE) return true;
    NqErrPos("preview", __LINE__);
    Nq_Error("Preview %s %d refused (0 to %d)", what, (int)v, Nq_PREVIEW_MAXSIDE);
    return false;
}

// A size change of a window with buffers: the task is ended, the buffers and the image take the
// new size, cleared.
bool resize(NqOBJ *obj, nqidata *d)
{
    // The task has to end before the rows it fills are freed. The exclusive lock then waits for
    // readers such as image_row.
    terminate(d);
    lock(&d->data);
    const bool made = alloc_buffers(d);
    unlock(&d->data);
    // The image is closed before it takes its new size and opened again afterwards.
    NqSendMsgA(d->image, NqDTYPEM_END, NULL);
    NqSetAttrs(d->image, NqDTYPEA_Width, NqIntToWord(d->width), NqDTYPEA_Height, NqIntToWord(d->height), NqTAG_END);
    const bool begun = NqSendMsgA(d->image, NqDTYPEM_BEGIN, NULL) != NULL;
    if (!begun) {
        NqErrPos("preview", __LINE__);
        Nq_Error("Error creating preview image");
    }
    // Cleared only if both the rows and the image are there. The window is refreshed either way,
    // and the result tells whether the resize worked.
    if (made && begun) clear_image(d);
    NqSendMsgA(obj, NqWM_REFRESHWINDOW, NULL);
    return made && begun;
}

void *preview_set(NqCLASS *cl, NqOBJ *obj, NqTAG *tags, bool creating, bool *refused)
{
    nqidata *d = idata(obj);
    std::vector<NqTAG> rest; // passed on in one list, however many tags there are
    bool resized = false;
    for (NqTAG *st = tags, *t; tags && (t = NqTagNext(&st)) != NULL;) {
        switch (t->ident) {
        // Only the pointer is kept; no reference to the gadget is taken here.
        case Nq_PREVIEW_Gadget: d->gadget = (NqOBJ *)t->value; break;
        case Nq_PREVIEW_ImageWidth:
        case Nq_PREVIEW_ImageHeight: {
            const bool width = t->ident == Nq_PREVIEW_ImageWidth;
            const NqINT v = NqWordToInt(t->value);
            // A refused size leaves the old one in place and the loop goes on with the other tags.
            // At creation the flag makes preview_create give up the window.
            if (!valid_side(v, width ? "width" : "height")) {
                if (refused) *refused = true;
                break;
            }
            // Setting the size a window already has must not end its running task and clear its
            // picture.
            if ((width ? d->width : d->height) == v) break;
            (width ? d->width : d->height) = v;
            if (d->image) NqSetAttrs(d->image, width ? NqDTYPEA_Width : NqDTYPEA_Height, NqIntToWord(v), NqTAG_END);
            NqInherit(cl, obj, NqRM_SET, width ? NqIMGDISPWA_ImageWidth : NqIMGDISPWA_ImageHeight, NqIntToWord(v),
                      NqTAG_END);
            NqDoSuperA3(cl, obj, NqWM_REFRESHWINDOW, NULL, NULL, NULL);
            // Only noted here, so that width and height changed in one list, say from 300 by 200
            // to 640 by 480, rebuild the buffers once.
            resized = true;
            break;
        }
        default:
            // At creation the superclass has already been given the full list, so the other tags
            // are not sent to it again.
            if (!creating) rest.push_back(*t);
        }
    }
    if (resized && !creating && d->data.image_buffer) resize(obj, d);
    if (rest.empty()) return NULL;
    rest.push_back({NqTAG_END, NULL});
    return NqDoSuperA3(cl, obj, NqRM_SET, NULL, NULL, rest.data());
}

void *preview_get(NqCLASS *cl, NqOBJ *obj, NqTAG *tags)
{
    nqidata *d = idata(obj);
    return NqAttrOwnOrPass(cl, obj, NqRM_GET, tags, [&](NqTAG *t) {
        switch (t->ident) {
        case Nq_PREVIEW_Image:
            if (t->value) *(NqOBJ **)t->value = d->image;
            break;
        case Nq_PREVIEW_Gadget:
            if (t->value) *(NqOBJ **)t->value = d->gadget;
            break;
        // The smallest window size is answered with the image size, as is the height below.
        case Nq_PREVIEW_ImageWidth:
        case NqWGA_MinWidth:
            if (t->value) *(NqINT *)t->value = d->width;
            break;
        case Nq_PREVIEW_ImageHeight:
        case NqWGA_MinHeight:
            if (t->value) *(NqINT *)t->value = d->height;
            break;
        // False marks a tag as not answered here, true one that is done.
        default: return false;
        }
        return true;
    });
}

// Frees what creation made so far (also of a window whose creation failed half way).
void release(nqidata *d)
{
    // The task goes first, as it may still use the semaphore, the rows and the image released
    // below.
    terminate(d);
    if (d->data.data_sem) NqObjectDelete(d->data.data_sem);
    d->data.data_sem = NULL;
    // Existing row buffers stand for an opened image. preview_create frees them when opening
    // fails, so that no end message goes to an image that was never begun.
    if (d->image && d->data.image_buffer && !NqSendMsgA(d->image, NqDTYPEM_END, NULL)) {
        NqErrPos("preview", __LINE__);
        Nq_Error("Error writing to preview window");
    }
    free_buffers(d);
    if (d->image) {
        NqOBJ *image = d->image;
        d->image = NULL;
        // Gives back the reference taken in preview_create. The image is not deleted outright,
        // because the display window was handed it as well.
        NqSendMsgA(image, NqRM_UNREF, NULL);
    }
}

void *preview_create(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    // The window's own settings come first and the caller's list is chained on with NqTAG_MORE;
    // without a list the fourth entry ends the array.
    NqTAG first[] = {{NqWA_SubClass, NqIntToWord(2)},
                     {NqIMGDISPWA_HasFrame, NqIntToWord(1)},
                     {NqWA_Selected, NqIntToWord(1)},
                     {tags ? NqTAG_MORE : NqTAG_END, tags},
                     {NqTAG_END, NULL}};
    NqOBJ *o = (NqOBJ *)NqDoSuperA3(cl, obj, NqRM_CREATE, p1, p2, first);
    if (!o) return NULL;
    nqidata *d = idata(o);
    // Deleting the window leads through NqRM_DELETE to release, which checks each part, so this
    // works at each stage below. A null text means the cause has already been reported.
    auto fail = [&](const char *text) -> void * {
        if (text) {
            NqErrPos("preview", __LINE__);
            Nq_Error("%s", text);
        }
        NqObjectDelete(o); // DELETE releases what was made
        return NULL;
    };
    d->running = 0;
    d->data.terminate = 0;
    d->data.data_sem = (NqOBJ *)NqObjectCreate(NqCLID_SEMAPHORE, NqTAG_END);
    if (!d->data.data_sem) return fail("Cannot create preview semaphore");
    d->image = (NqOBJ *)NqObjectCreate(NqCLID_IMGRGBA, NqIMGA_Channels, NqIntToWord(3), NqTAG_END);
    if (!d->image) return fail("Cannot create preview image");
    NqSendMsgA(d->image, NqRM_REF, NULL);
    bool refused = false;
    // Runs once the image exists, so that the sizes reach it. With creating set it does not
    // resize, as there are no buffers yet.
    preview_set(cl, o, tags, true, &refused);
    if (refused) return fail(NULL);
    NqSetAttrs(d->image, NqDTYPEA_Width, NqIntToWord(d->width), NqDTYPEA_Height, NqIntToWord(d->height), NqTAG_END);
    if (!alloc_buffers(d)) return fail(NULL);
    // Hands out the address of the shared data, so that whoever answers this attribute gets the
    // semaphore, the rows and the terminate flag.
    NqSetAttrs(o, Nq_PREVIEW_Data, &d->data, NqTAG_END);
    NqInherit(cl, o, NqRM_SET, NqIMGDISPWA_Image, d->image, NqTAG_END);
    if (!NqSendMsgA(d->image, NqDTYPEM_BEGIN, NULL)) {
        free_buffers(d); // the image was not opened: deletion must not close it
        return fail("Error creating preview image");
    }
    clear_image(d);
    NqSendMsgA(o, NqRM_UPDATE, NULL);
    return o;
}

void *dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Must come before the test for class messages, which would pass creation straight up and
    // leave the window without image and buffers. Nq_PREVIEW_START has no case here and goes to
    // the superclass, so the computation is for a subclass to supply.
    if (method == NqRM_CREATE) return preview_create(cl, obj, p1, p2, (NqTAG *)p3); // sent to the class
    if ((NqOBJ *)cl == obj) {
        if (method == NqRCM_FREECLASS) NqClassRegFree(&reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
    switch (method) {
    // Breaks instead of returning, so that the superclass deletes the window after its parts are
    // released.
    case NqRM_DELETE: release(idata(obj)); break;
    case NqRM_SET: return preview_set(cl, obj, (NqTAG *)p3, false, NULL);
    case NqRM_GET: return preview_get(cl, obj, (NqTAG *)p3);
    case NqRM_UPDATE: NqSendMsgA(obj, NqWM_REFRESHWINDOW, NULL); return NULL;
    case Nq_PREVIEW_UPDATE: return update(obj, idata(obj), (NqTAG *)p3);
    case Nq_PREVIEW_TERMINATE: return terminate(idata(obj));
    case Nq_PREVIEW_IMAGE_ROW: return image_row(idata(obj), NqWordToInt(p3));
    case Nq_PREVIEW_RESULT: return result(idata(obj));
    case Nq_PREVIEW_ADJUST:
        // Passed on to the gadget if there is one; without one the answer is still success.
        if (idata(obj)->gadget) NqSendMsgA3(idata(obj)->gadget, Nq_PREVIEW_ADJUST, NULL, NULL, NULL);
        return NqIntToWord(1);
    default: break;
    }
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int RegisterNqpeekpanedowClass(NqAPP *app)
{
    // Registering again is harmless and reports success.
    if (reg.cl) return 1;
    // The display window class must be there first because it is the superclass, and the other two
    // because preview_create makes an object of each.
    if (!NqRegisterImageRGBAClass(app) || !NqRegisterSemaphoreClass(app) || !NqRegisterImageDisplayWindowClass(app))
        return 0;
    static const NqCLASSDEF def = {NqCLID_IMAGEDISPLAYWINDOW,
                                   NqCLID_PREVIEW_WINDOW,
                                   dispatch,
                                   (int)sizeof(nqidata),
                                   "preview",
                                   "nqpeekpane",
                                   nullptr,
                                   0,
                                   nullptr,
                                   "Nordquil"};
    return NqClassRegister(app, &def, &reg);
}
