// The Readme object: its document address and the opening of that document.
#include "plugins/objects/movira/CHRreadme.h"

#include <string.h>

#include <string>

#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqsystem/nqicon.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqapp.h"
#include "oops/nqattrtable.h"
#include "plugins/objects/movira/CHRattrs.h"

namespace chrono {

namespace {

// The array includes the terminating zero, so an address can hold one character fewer than its
// size.
struct ReadmeData {
    char address[ChREADME_ADDRESS_SIZE];
};

ReadmeData *data_of(NqCLASS *cl, NqOBJ *obj) { return (ReadmeData *)NqCL_IADDR(cl, obj); }

NqCLASSREG readme_reg;
int readme_counter = 0; // the default names' counter
// One icon for the class: icon_get hands it out, and the dispatcher releases it when the class is
// asked to free its cache or is itself freed.
NqHeldIcon<16, 16> readme_icon;

// In XPM order: the size line (16 by 16, 3 colours, 1 character a pixel), the three colours, then
// 16 rows of pixels.
const char *const readme_xpm[] = {
    "16 16 3 1",        "  c None",         ". c #000000",      "+ c #FFFFFF",      "   ..........   ",
    "   .++++++++..  ", "   .++++++++.+. ", "   .+....+++....", "   .++++++++++. ", "   .+......+++. ",
    "   .++++++++++. ", "   .+.......++. ", "   .++++++++++. ", "   .+.....++++. ", "   .++++++++++. ",
    "   .+......+++. ", "   .++++++++++. ", "   .++++++++++. ", "   ............ ", "                ",
};
const void *const readme_icon_data[] = {"movira2/ch_o_readme", readme_xpm};

int icon_get(NqCLASS *, NqOBJ *, void *v)
{
    *(NqOBJ **)v = readme_icon.get(readme_icon_data);
    return 1;
}

// The address maps straight onto the instance data, whereas the icon is computed by icon_get and
// has no set function. The empty row ends the table.
const NqTAGNAME readme_attrs[] = {
    NqField("Address", ChREADMEA_Address, NqTID_STRING, NqIN(ReadmeData, address)),
    NqAccess("Icon", NqRA_Icon, NqTID_OBJECT, icon_get, nullptr).hidden(),
    NqTAGNAME{},
};

const ReadmeData readme_defaults = {};
const NqATTRCLASS readme_class = {readme_attrs, &readme_defaults, "Readme", nullptr, nullptr, nullptr};

// The document opens in the user's browser: an address with a scheme as it stands, a file name
// under the network home (else the home, else the current directory).
void open_document(NqCLASS *cl, NqOBJ *obj)
{
    const std::string address = data_of(cl, obj)->address;
    if (address.empty()) return;
    // Any colon counts as a scheme, so a path with a drive letter such as C:/a.html is also passed
    // on as it stands.
    if (address.find(':') != std::string::npos) {
        NqAppShowHtml(readme_reg.app, address.c_str());
        return;
    }
    char path[NqAPP_FILENAME_SIZE] = "";
    // The lookup takes a non-const char pointer, so it gets a writable copy of the address.
    std::string name = address;
    // If the lookup fails or leaves the path empty, nothing is opened and no message is given.
    if (NqAppConfigExternalFileName(readme_reg.app, path, (char *)"", &name[0]) && path[0])
        NqAppShowHtml(readme_reg.app, path);
}

// The record after the group's fields: the address as one string.
void *readme_write(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    const ReadmeData *d = data_of(cl, obj);
    // A single string is the whole record; readme_read must take back exactly what is written
    // here.
    return chr::write_record(cl, obj, p1, p2, tags, [d](ChStreamOutBinary &out) { out << d->address; });
}

void *readme_read(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *tags)
{
    ReadmeData *d = data_of(cl, obj);
    return chr::read_record(cl, obj, p1, p2, tags, 0, [d](ChStreamInBinary &in) {
        std::string address;
        in >> address;
        // The size must stay below that of the array to leave room for the terminating zero, and
        // an embedded zero would cut the address short. Throwing before the copy leaves the
        // object's present address untouched.
        if (address.size() >= sizeof d->address || address.find('\0') != std::string::npos)
            throw ChException("A stored Readme address is longer than 199 characters");
        memcpy(d->address, address.c_str(), address.size() + 1);
    });
}

void *readme_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    // A message sent to the class itself arrives with obj equal to cl; there is then no instance
    // data to use.
    const bool instance = obj != (NqOBJ *)cl;
    switch (method) {
    case NqRM_CREATE: return chr::create_named(cl, obj, p1, p2, (NqTAG *)p3, &readme_class, "Readme", readme_counter);
    case NqRM_DELETE: return NqDoSuperA3(cl, obj, method, NULL, NULL, p3);
    case NqRM_COPY:
        // Pending idles are flushed before the attributes are copied, not after.
        NqSendMsgA3(obj, NqTTM_FLUSHIDLES, NULL, NULL, NULL);
        return NqAttrCopy(cl, obj, p1, p2, p3, &readme_class);
    case NqRM_WRITE: return readme_write(cl, obj, p1, p2, (NqTAG *)p3);
    case NqRM_READ: return readme_read(cl, obj, p1, p2, (NqTAG *)p3);
    case ChREADMEM_OPEN:
        // Sent to the class, the method has no address to open and falls through to the attribute
        // handler and the superclass.
        if (!instance) break;
        open_document(cl, obj);
        return NqIntToWord(1);
    case NqRCM_FREECACHE:
        if (!instance) readme_icon.release();
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    case NqRCM_FREECLASS:
        if (!instance) {
            readme_icon.release();
            NqClassRegFree(&readme_reg);
            // Default names start over if the class is registered again.
            readme_counter = 0;
        }
        return NqDoSuperA3(cl, obj, method, p1, p2, p3);
    default: break;
    }
    void *answer;
    // Whatever the switch left over is offered to the attribute table first; the superclass gets
    // only what the table does not handle.
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &readme_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

} // namespace chrono

int ChrRegisterReadmeClass(NqAPP *app)
{
    // Static, so the definition whose address is passed on outlives this call.
    static const NqCLASSDEF def = {
        NqCLID_LEVEL, ChCLID_README, chrono::readme_dispatch, sizeof(chrono::ReadmeData), "Readme", "movira", NULL, 0,
        NULL,         NULL};
    return NqClassRegister(app, &def, &chrono::readme_reg);
}
