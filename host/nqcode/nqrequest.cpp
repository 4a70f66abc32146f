// The host's requester (1642): a message box that, headless, keeps what it showed and is
// answered at once by its user.
#include "nqcode/nqrequest.h"

#include <deque>
#include <mutex>
#include <string>

#include "nqcode/nqcodestandin.h"
#include "oops/nqattrtable.h"
#include "oops/nqmem.h"
#include "oops/nqoops.h"
#include "oops/nqwidget.h"

namespace {

struct RequestData {
    NqOBJ *parent;
    NqINT left, top;
    NqINT type;
    char *text;
    char *title;
    NqINT ok;
};

NqCLASSREG request_reg;

// What the requesters showed, oldest first (the newest of them).
constexpr size_t kKept = 256;
struct Shown {
    std::string title, text;
    NqINT type, ok;
};
std::mutex shown_lock;
std::deque<Shown> shown; // its elements stay where they are as boxes come and go

const NqTAGNAME request_attrs[] = {
    NqField("Parent", NqWGA_Parent, NqTID_OBJECT, NqIN(RequestData, parent)),
    NqField("Left", NqWGA_Left, NqTID_INTEGER, NqIN(RequestData, left)),
    NqField("Top", NqWGA_Top, NqTID_INTEGER, NqIN(RequestData, top)),
    NqField("Type", NqREQUESTA_Type, NqTID_INTEGER, NqIN(RequestData, type)),
    NqField("Text", NqREQUESTA_Text, NqTID_STRING, NqIN(RequestData, text)),
    NqField("Title", NqREQUESTA_Title, NqTID_STRING, NqIN(RequestData, title)),
    NqField("Ok", NqREQUESTA_Ok, NqTID_BOOLEAN, NqIN(RequestData, ok)),
    NqTAGNAME{},
};
const NqATTRCLASS request_class = {request_attrs, nullptr, "Request", nullptr, nullptr, nullptr};

// The box is shown: its texts are kept, then its user presses its button and it closes.
void *realize(NqCLASS *cl, NqOBJ *obj)
{
    const RequestData *d = (const RequestData *)NqCL_IADDR(cl, obj);
    {
        std::lock_guard<std::mutex> hold(shown_lock);
        if (shown.size() >= kKept) shown.pop_front();
        shown.push_back(Shown{d->title ? d->title : "", d->text ? d->text : "", d->type, d->ok});
    }
    NqObjectDelete(obj);
    return NqIntToWord(1);
}

void *request_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&request_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &request_class, &answer)) return answer;
    if (method == NqWGM_REALIZE && (NqOBJ *)cl != obj) return realize(cl, obj);
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqHostRequestCount(void)
{
    std::lock_guard<std::mutex> hold(shown_lock);
    return (int)shown.size();
}

const char *NqHostRequestShown(int index, const char **title, int *type, int *ok)
{
    std::lock_guard<std::mutex> hold(shown_lock);
    if (index < 0 || (size_t)index >= shown.size()) return NULL;
    const Shown &s = shown[(size_t)index];
    if (title) *title = s.title.c_str();
    if (type) *type = (int)s.type;
    if (ok) *ok = (int)s.ok;
    return s.text.c_str();
}

void NqHostRequestsClear(void)
{
    std::lock_guard<std::mutex> hold(shown_lock);
    shown.clear();
}

int NqRegisterRequestClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_REQUEST, request_dispatch, (int)sizeof(RequestData), "nqrequest", "nqcode", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &request_reg);
}
