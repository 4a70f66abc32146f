// The host's image post-processing: the frame-base object 761 with its typed tag I/O, the
// post-processor 251, the phase system 488 with the image-processing phase 745, the draw port
// 404, the post-image effect model 220 that makes a render's worker, and the pipeline that runs
// the effects of the special-effect layer on the frames of a render.
#include "nqraytr/nqpostproc.h"
#include "nqraytr/nqrender.h"

#include <string.h>

#include <mutex>
#include <vector>

#include "nqcode/nqprogress.h"
#include "nqlayer/nqobjlayer.h"
#include "nqobj/nqttag.h"
#include "oops/nqattrtable.h"
#include "oops/nqerror.h"
#include "oops/nqfile.h"
#include "oops/nqhold.h"
#include "oops/nqmem.h"
#include "oops/nqtags.h"
#include "oops/nqvaltype.h"

namespace {

// ---- the post-processing stage 250 and the special-effect layer 293: ids ----

NqCLASSREG postprocessing_reg, effectlayer_reg;

// Classes of no attributes of their own: their tables hold none.
const NqTAGNAME no_attrs[] = {NqTAGNAME{}};
const NqATTRCLASS postprocessing_class = {no_attrs, nullptr, "PostProcessing", nullptr, nullptr, nullptr};
const NqATTRCLASS effectlayer_class = {no_attrs, nullptr, "SpecialEffectLayer", nullptr, nullptr, nullptr};
const NqATTRCLASS frbase_class = {no_attrs, nullptr, "FrameBaseObject", nullptr, nullptr, nullptr};
const NqATTRCLASS phsys_class = {no_attrs, nullptr, "PhaseSystem", nullptr, nullptr, nullptr};
const NqATTRCLASS phimage_class = {no_attrs, nullptr, "PhaseImageProcessing", nullptr, nullptr, nullptr};

// The free-class message can also arrive from a derived class through its superclass call; obj is
// then that other class, and this registration must stay. The other dispatchers make the same
// comparison.
void *postprocessing_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&postprocessing_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &postprocessing_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *effectlayer_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&effectlayer_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &effectlayer_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- frame-base object 761 ----

NqCLASSREG frbase_reg;

constexpr int kMaxTagText = 256; // a stored text or file name, NUL included

// Writes the id in front of a tag's value. The read methods below do not read it back: their
// caller must have consumed the id already, since it needs it to choose the method.
bool write_id(NqOBJ *file, void *id) { return NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, id) != nullptr; }

// Stores a text as its id, a word with the length including the NUL, then the bytes: "abc" is
// written as id, 4, 'a', 'b', 'c', 0. The length is checked before the first write, so a refused
// text leaves the file untouched, while a write that fails later can leave part of the record
// behind.
void *write_text(NqOBJ *file, void *id, const char *text)
{
    // strlen needs a real string, so a null text is replaced instead of refused.
    if (!text) text = "";
    const size_t n = strlen(text) + 1;
    if (n > (size_t)kMaxTagText)
        NqFAIL(nullptr, "A tag text of %d characters is refused (at most %d)", (int)n - 1, kMaxTagText - 1);
    if (!write_id(file, id) || !NqSendMsgA3(file, NqFM_WRITEWORD, nullptr, nullptr, NqIntToWord((int)n)))
        return nullptr;
    NqTAG tags[] = {{NqFIA_Buffer, (void *)text}, {NqFIA_Size, NqIntToWord((int)n)}, {NqTAG_END, nullptr}};
    return NqSendMsgA3(file, NqFM_WRITE, nullptr, nullptr, tags) ? NqIntToWord(1) : nullptr;
}

// Reads the length word and the bytes that write_text put after the id. On success *out receives a
// new copy that the caller must free with NqStrFree; on failure *out is not changed.
void *read_text(NqOBJ *file, char **out)
{
    if (!out) return nullptr;
    NqWORD n = 0;
    if (!NqSendMsgA3(file, NqFM_READWORD, nullptr, nullptr, &n)) return nullptr;
    // The length comes from the file, so it is limited before it is used as the read size for
    // buffer and, less one, as an index into it.
    if (n < 1 || n > kMaxTagText) NqFAIL(nullptr, "A tag text of %d bytes is refused (1 to %d)", (int)n, kMaxTagText);
    char buffer[kMaxTagText];
    NqTAG tags[] = {{NqFIA_Buffer, buffer}, {NqFIA_Size, NqIntToWord(n)}, {NqTAG_END, nullptr}};
    if (!NqSendMsgA3(file, NqFM_READ, nullptr, nullptr, tags)) return nullptr;
    // The last byte is tested first, which guarantees that strlen stops inside buffer. The second
    // test refuses a NUL in the middle: for the 4 bytes 'a', 0, 'b', 0 strlen gives 1 instead of
    // 3.
    if (buffer[n - 1] != 0 || strlen(buffer) != (size_t)(n - 1))
        NqFAIL(nullptr, "A tag text is not ended where its length says");
    char *copy = NqStrDup(buffer);
    if (!copy) return nullptr;
    *out = copy;
    return NqIntToWord(1);
}

// Handles the typed tag methods sent to the class itself, with the file in p1, the id in p2 and
// the value or its destination in p3. A null result can mean failure or "not mine", so answered
// carries that difference to frbase_dispatch. The range test relies on the ids lying between
// NqFRBOCM_WRITELONGTAG and NqFRBOCM_READFLOATTAG.
void *frbase_class_method(int method, void *p1, void *p2, void *p3, bool *answered)
{
    NqOBJ *file = (NqOBJ *)p1;
    *answered = method >= NqFRBOCM_WRITELONGTAG && method <= NqFRBOCM_READFLOATTAG;
    // With a null file answered stays true for a tag method, so the dispatcher returns the failure
    // and does not pass the message on.
    if (!*answered || !file) return nullptr;
    switch (method) {
    case NqFRBOCM_WRITELONGTAG:
        // Here p3 is the number itself, whereas the float methods take a pointer to theirs.
        return write_id(file, p2) && NqSendMsgA3(file, NqFM_WRITELONG, nullptr, nullptr, p3) ? NqIntToWord(1) : nullptr;
    case NqFRBOCM_READLONGTAG: {
        // Reads into a local of the file's type and stores it as NqINT only after the read
        // succeeded, so a failed read leaves the caller's value alone.
        NqLONG v = 0;
        if (!p3 || !NqSendMsgA3(file, NqFM_READLONG, nullptr, nullptr, &v)) return nullptr;
        *(NqINT *)p3 = v;
        return NqIntToWord(1);
    }
    case NqFRBOCM_WRITESTRINGTAG:
    case NqFRBOCM_WRITEFILENAMETAG: return write_text(file, p2, (const char *)p3);
    case NqFRBOCM_READSTRINGTAG:
    case NqFRBOCM_READFILENAMETAG: return read_text(file, (char **)p3);
    case NqFRBOCM_WRITEFLOATTAG:
        // p3 is tested before the id goes out; otherwise a null pointer would leave an id without
        // a value in the file.
        return p3 && write_id(file, p2) && NqSendMsgA3(file, NqFM_WRITEFLOAT, nullptr, nullptr, p3) ? NqIntToWord(1)
                                                                                                    : nullptr;
    case NqFRBOCM_READFLOATTAG:
        return p3 && NqSendMsgA3(file, NqFM_READFLOAT, nullptr, nullptr, p3) ? NqIntToWord(1) : nullptr;
    // An id inside the range that has no case here is handed back to the dispatcher for the normal
    // route.
    default: *answered = false; return nullptr;
    }
}

void *frbase_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // Only messages to the class itself carry typed tag I/O; the same numbers sent to an instance
    // go on to the switch and the superclass.
    if ((NqOBJ *)cl == obj) {
        bool answered = false;
        void *answer = frbase_class_method(method, p1, p2, p3, &answered);
        if (answered) return answer;
    }
    switch (method) {
    case NqFRBOM_CHANNELLINK: return obj;
    case NqFRBOCM_WRITETAG:
    case NqFRBOCM_READTAG: return nullptr; // the base has no tags of its own
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&frbase_reg);
        break;
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &frbase_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- post-processor 251 ----

NqCLASSREG postpr_reg;

// Answers a null list, meaning that the base needs no channels.
int needs_none_get(NqCLASS *, NqOBJ *, void *v)
{
    *(const char ***)v = nullptr;
    return 1;
}

const NqTAGNAME postpr_attrs[] = {
    NqAccess("NeedsChannels", NqPOSTPRA_NeedsChannels, NqTID_LIST, needs_none_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS postpr_class = {postpr_attrs, nullptr, "PostProcessor", nullptr, nullptr, nullptr};

void *postpr_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    // run_model takes any result other than null as success, so an unchanged image counts as
    // processed.
    case NqPOSTPRM_PROCESS: return NqIntToWord(1); // the base changes nothing
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&postpr_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &postpr_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- phase system 488, image-processing phase 745 ----

NqCLASSREG phsys_reg, phimage_reg;
// Guards phases. It is not recursive, so find_phase does not lock it and relies on its callers to
// hold it.
std::mutex phases_lock;
// A phase's number is its index here. Entries are only appended, and are cleared together when the
// class is freed, so a number stays valid as long as the class does.
std::vector<NqCLID> phases;

int find_phase(NqCLID clid)
{
    for (size_t i = 0; i < phases.size(); ++i)
        if (phases[i] == clid) return (int)i;
    return -1;
}

void *phsys_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    if ((NqOBJ *)cl == obj) {
        switch (method) {
        // Installing is repeatable: a class already in the list gets its old number back, so
        // installing A, B and A again gives 0, 1 and 0. An id of 0 or of an unregistered class
        // gives -1.
        case NqPHSYSCM_INSTALLPHASE: {
            const NqCLID clid = (NqCLID)NqWordToInt(p3);
            if (!clid || !NqClassFind(clid)) return NqIntToWord(-1);
            std::lock_guard<std::mutex> hold(phases_lock);
            int at = find_phase(clid);
            if (at >= 0) return NqIntToWord(at);
            // A failed allocation becomes the same -1 as a refused class, so no exception leaves
            // the dispatcher through the message call.
            try {
                phases.push_back(clid);
            } catch (...) {
                return NqIntToWord(-1);
            }
            return NqIntToWord((int)phases.size() - 1);
        }
        case NqPHSYSCM_FINDPHASE: {
            std::lock_guard<std::mutex> hold(phases_lock);
            // The first phase has number 0, so callers have to compare with -1 and cannot treat a
            // zero answer as "not found".
            return NqIntToWord(find_phase((NqCLID)NqWordToInt(p3)));
        }
        case NqRCM_FREECLASS: {
            {
                // The inner block lets go of the lock before the registration is freed.
                std::lock_guard<std::mutex> hold(phases_lock);
                phases.clear();
            }
            NqClassRegFree(&phsys_reg);
            break;
        }
        }
    }
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &phsys_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

void *phimage_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&phimage_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &phimage_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- draw port 404 ----

NqCLASSREG drawport_reg;

struct DrawPortData {
    NqOBJ *image; // not owned
};

// The port just carries the pointer to the image it draws into; deleting the port leaves the image
// to its owner.
const NqTAGNAME drawport_attrs[] = {
    NqField("Image", NqDRAWPA_Image, NqTID_OBJECT, NqIN(DrawPortData, image)).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS drawport_class = {drawport_attrs, nullptr, "DrawPort", nullptr, nullptr, nullptr};

void *drawport_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &drawport_class, &answer)) return answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&drawport_reg);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

// ---- post-image effect model 220 ----

NqCLASSREG effect_reg;

struct EffectData {
    NqOBJ *worker; // owned during a render
};

EffectData *effect_of(NqCLASS *cl, NqOBJ *obj) { return static_cast<EffectData *>(NqCL_IADDR(cl, obj)); }

// Gives null outside a render, since the worker exists only from NqPEFMM_RENDERBEGIN to
// NqPEFMM_RENDEREND. The attribute has no setter.
int worker_get(NqCLASS *cl, NqOBJ *obj, void *v)
{
    *(NqOBJ **)v = effect_of(cl, obj)->worker;
    return 1;
}

const NqTAGNAME effect_attrs[] = {
    NqAccess("Worker", NqPEFMA_Worker, NqTID_OBJECT, worker_get, nullptr).hidden(),
    NqTAGNAME{},
};
const NqATTRCLASS effect_class = {effect_attrs, nullptr, "PostImageEffect", nullptr, nullptr, nullptr};

// Empties the field before deleting, so that anything reading the Worker attribute during the
// deletion finds null and not an object on its way out. Calling it with no worker does nothing.
void drop_worker(EffectData *d)
{
    NqOBJ *w = d->worker;
    d->worker = nullptr;
    if (w) NqObjectDelete(w);
}

void *effect_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    switch (method) {
    // Takes the worker's class in p2 and its creation tags in p3 and answers the new worker, which
    // the model keeps owning. A worker left from an unfinished render is dropped first, so a
    // refused class leaves the model with none. run_model sends no class, so a derived model has
    // to supply its own when it passes the message up.
    case NqPEFMM_RENDERBEGIN: {
        EffectData *d = effect_of(cl, obj);
        drop_worker(d);
        const NqCLID worker = (NqCLID)NqWordToInt(p2);
        // The kind check ensures that the worker understands the post-processor messages run_model
        // sends it.
        if (!worker || !NqClassIdIsOfKind(worker, NqCLID_POSTPROCESSOR))
            NqFAIL(nullptr, "An image effect's worker must be a post-processor (class %u refused)", (unsigned)worker);
        d->worker = (NqOBJ *)NqObjectCreateA(worker, (NqTAG *)p3);
        return d->worker;
    }
    case NqPEFMM_RENDEREND: drop_worker(effect_of(cl, obj)); return NqIntToWord(1);
    case NqPEFMM_ENUMCHANNELS: return NqIntToWord(1); // the base writes no channel
    case NqPEFMM_RENAMECHANNELREF: return NqIntToWord(1);
    case NqRM_COPY: {
        NqOBJ *c = (NqOBJ *)NqAttrCopy(cl, obj, p1, p2, p3, &effect_class);
        // If both objects held the same pointer, each would delete the worker.
        if (c) effect_of(cl, c)->worker = nullptr; // a render's worker is not copied
        return c;
    }
    // The worker goes first, while the model's instance data still exists.
    case NqRM_DELETE: drop_worker(effect_of(cl, obj)); return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if ((NqOBJ *)cl == obj) NqClassRegFree(&effect_reg);
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default:
        if (NqAttrHandle(cl, obj, method, p1, p2, p3, &effect_class, &answer)) return answer;
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    }
}

// ---- the pipeline ----

struct Collected {
    // Borrowed pointers in the order the layer enumerates them, which is also the order the
    // effects run in.
    std::vector<NqOBJ *> models;
};

// Enumeration hook: objects of other kinds are passed over, and the answer is 1 either way, so
// they do not count as an error.
int collect_effect(NqOBJ *obj, void *data)
{
    if (NqObjectIsOfKind(obj, NqCLID_POSTIMAGEEFFECTMODEL)) static_cast<Collected *>(data)->models.push_back(obj);
    return 1;
}

// One frame through one model: 1 when it went through.
int run_model(NqOBJ *model, NqOBJ *port, int frame, NqOBJ *mapper, int *cancel, NqTAG *pass)
{
    // Time runs at a fixed 25 frames per second: frame 50 gives 2.0 seconds, and the
    // floating-point divisor keeps frame 10 at 0.4 instead of 0.
    NqFLOAT seconds = frame / 25.0;
    // The time is sent before the render begins, so the model already has it when it makes its
    // worker.
    NqSendMsgA3(model, NqTTM_TIME, nullptr, NqIntToWord(frame), &seconds);
    NqOBJ *worker = (NqOBJ *)NqSendMsgA3(model, NqPEFMM_RENDERBEGIN, nullptr, nullptr, nullptr);
    // Without a worker there is nothing to end, so NqPEFMM_RENDEREND is skipped.
    if (!worker) return 0;
    // The worker gets the address, not the value, so it can notice a cancel while it processes.
    // The pipeline does not look at the flag itself.
    if (cancel) NqSetAttrs(worker, NqFRLOA_CancelIndicator, cancel, NqTAG_END);
    if (mapper) NqSendMsgA3(worker, NqFRBOM_CHANNELLINK, nullptr, nullptr, mapper);
    // The result is reduced to a number before the render ends, because ending it deletes the
    // worker. The end message is sent after a failed process too.
    const int ok = NqSendMsgA3(worker, NqPOSTPRM_PROCESS, port, nullptr, pass) != nullptr;
    NqSendMsgA3(model, NqPEFMM_RENDEREND, nullptr, nullptr, nullptr);
    return ok;
}

} // namespace

int NqRegisterPostProcessingClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_POSTPROCESSING,
                                   postprocessing_dispatch,
                                   0,
                                   "nqpostprocessing",
                                   "nqraytr",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &postprocessing_reg);
}

int NqRegisterSpecialEffectLayerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_OBJECTLAYER,
                                   NqCLID_SPECIALEFFECTLAYER,
                                   effectlayer_dispatch,
                                   0,
                                   "nqspecialeffectlayer",
                                   "nqraytr",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    // The object layer is only looked up, not registered here, so its own registration has to come
    // first or this one returns 0.
    return NqClassFind(NqCLID_OBJECTLAYER) && NqClassRegister(app, &def, &effectlayer_reg);
}

int NqRegisterFrameBaseObjectClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_FRBASEOBJECT, frbase_dispatch, 0, "nqfrbaseobject", "nqraytr", nullptr, 0, nullptr,
        nullptr};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &frbase_reg);
}

int NqRegisterPostProcessorClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_FRBASEOBJECT,
                                   NqCLID_POSTPROCESSOR,
                                   postpr_dispatch,
                                   0,
                                   "nqpostprocessor",
                                   "nqraytr",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    // Registers the base class first, since a class can only be derived from one that exists;
    // repeated calls rely on the registration functions accepting them.
    return NqRegisterFrameBaseObjectClass(app) && NqClassRegister(app, &def, &postpr_reg);
}

int NqRegisterPhaseSystemClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_PHASESYSTEM, phsys_dispatch, 0, "nqphasesystem", "nqraytr", nullptr, 0, nullptr, nullptr};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &phsys_reg);
}

int NqRegisterPhaseImageProcessingClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,
                                   NqCLID_PHASEIMAGEPROCESSING,
                                   phimage_dispatch,
                                   0,
                                   "nqphaseimageprocessing",
                                   "nqraytr",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    // Registering does not install the phase. That takes a separate NqPHSYSCM_INSTALLPHASE
    // message, which accepts the class only once it is registered.
    return NqRegisterPhaseSystemClass(app) && NqClassRegister(app, &def, &phimage_reg);
}

int NqRegisterDrawPortClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_ROOT,  NqCLID_DRAWPORT, drawport_dispatch, (int)sizeof(DrawPortData),
                                   "nqdrawport", "nqraytr",       nullptr,           0,
                                   nullptr,      nullptr};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &drawport_reg);
}

int NqRegisterPostImageEffectModelClass(NqAPP *app)
{
    static const NqCLASSDEF def = {NqCLID_TTAG,
                                   NqCLID_POSTIMAGEEFFECTMODEL,
                                   effect_dispatch,
                                   (int)sizeof(EffectData),
                                   "nqpostimageeffect",
                                   "nqraytr",
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr};
    // The tag class must already exist, while the other two are registered on demand: the
    // post-processor for the kind check on workers and the draw port for NqHostPostProcessFrames.
    return NqClassFind(NqCLID_TTAG) && NqRegisterPostProcessorClass(app) && NqRegisterDrawPortClass(app) &&
           NqClassRegister(app, &def, &effect_reg);
}

// Runs each frame through all collected effects on one shared image, so a later effect works on
// what the earlier ones left. The hooks are called before and after the effects of a frame, and a
// 0 from either stops the run. The result is the number of completed frames: with first = 10 and
// frames = 3, a failure in frame 12 gives 2. It is also 0 when the arguments are refused or the
// port cannot be made.
int NqHostPostProcessFrames(NqOBJ *effects, NqOBJ *image, int first, int frames, NqPOSTFRAMEHOOK frame_image,
                            NqPOSTFRAMEHOOK frame_done, void *data, NqOBJ *mapper, NqOBJ *progress, int *cancel)
{
    if (!effects || !image || frames < 0) NqFAIL(0, "The post-effect pipeline needs an effects layer and a post image");
    Collected found;
    NqTAG walk[] = {{NqRA_Hook, (void *)collect_effect}, {NqRA_HookData, &found}, {NqTAG_END, nullptr}};
    // The models are collected once, before the first frame, so the same list serves the whole
    // run.
    NqSendMsgA3(effects, NqOLAYM_ENUMOBJECTS, nullptr, nullptr, walk);
    NqOBJ *port = (NqOBJ *)NqObjectCreate(NqCLID_DRAWPORT, NqDRAWPA_Image, image, NqTAG_END);
    if (!port) return 0;
    // Without a progress object the entry becomes an ignored tag, so the worker does not receive a
    // null indicator.
    NqTAG pass[] = {{progress ? NqPOSTPRA_ProgressIndicator : NqTAG_IGNORE, progress}, {NqTAG_END, nullptr}};
    int done = 0;
    bool ok = true;
    for (int f = first; ok && f < first + frames; ++f) {
        if (frame_image && !frame_image(f, image, data)) break;
        for (NqOBJ *model : found.models) {
            // Watches the model during its own run: if it is deleted there, ok turns false and the
            // loops end before the stale pointer is used for the next frame.
            NqHeld held(model);
            ok = run_model(model, port, f, mapper, cancel, pass) && !held.deleted();
            if (!ok) break;
        }
        if (!ok) break;
        if (frame_done && !frame_done(f, image, data)) break;
        // Reached only when all models and frame_done succeeded, so a frame refused at the end is
        // not counted.
        ++done;
    }
    // The loops are left by break, never by return, so each way out passes here and the port is
    // freed; the image stays with the caller.
    NqObjectDelete(port);
    return done;
}
