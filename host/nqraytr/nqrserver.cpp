// The host's render-server entry 1701: one remote render server by its name, with the
// settings the daemon model keeps of it.
#include <string.h>

#include "nqraytr/nqfrserver.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace {

// Keeps a remote server's settings as fields served by an attribute table, and answers whether a
// string names the entry. The dispatcher takes the identify message itself, offers the others to
// the table's handler and passes what that leaves to the superclass. Registration needs the root
// class first and fills a record that is released when the class object is freed.
struct EntryData {
    NqINT disabled;
    NqINT memory;
    NqINT status;
    char *host_name;
    NqINT port;
    char *alias;
};

NqCLASSREG rserver_reg;

const NqTAGNAME entry_attrs[] = {
    NqField("Disabled", NqRSA_Disabled, NqTID_BOOLEAN, NqIN(EntryData, disabled)),
    NqField("Memory", NqRSA_Memory, NqTID_INTEGER, NqIN(EntryData, memory)).unit("MB"),
    NqField("Status", NqRSA_Status, NqTID_INTEGER, NqIN(EntryData, status)),
    NqField("HostName", NqRSA_HostName, NqTID_STRING, NqIN(EntryData, host_name)).max_length(255),
    NqField("Port", NqRSA_Port, NqTID_INTEGER, NqIN(EntryData, port)).range(0, 65535),
    NqField("Alias", NqRSA_Alias, NqTID_STRING, NqIN(EntryData, alias)).max_length(255),
    NqTAGNAME{},
};
const NqATTRCLASS entry_class = {entry_attrs, nullptr, "RServer", nullptr, nullptr, nullptr};

// An entry is identified by its name or its alias.
void *identifies(NqCLASS *cl, NqOBJ *obj, const char *id)
{
    if (!id) return NULL;
    const EntryData *d = (const EntryData *)NqCL_IADDR(cl, obj);
    char *name = NULL;
    // The name is no field of EntryData, so it is asked for as an attribute; if it stays NULL, the
    // alias can still match.
    NqGetAttrs(obj, NqRA_Name, &name, NqTAG_END);
    // The comparison is exact, case included, and the answer is only a yes or no in pointer form.
    return (name && strcmp(name, id) == 0) || (d->alias && strcmp(d->alias, id) == 0) ? (void *)1 : NULL;
}

void *entry_dispatch(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3)
{
    void *answer;
    if (method == NqRSM_IDENTIFIES) return identifies(cl, obj, (const char *)p3);
    // Only the class object gets messages with itself as obj, which keeps entries from releasing
    // the registration.
    if (method == NqRCM_FREECLASS && (NqOBJ *)cl == obj) NqClassRegFree(&rserver_reg);
    if (NqAttrHandle(cl, obj, method, p1, p2, p3, &entry_class, &answer)) return answer;
    return NqDoSuperA3(cl, obj, method, p1, p2, p3);
}

} // namespace

int NqRegisterRServerClass(NqAPP *app)
{
    static const NqCLASSDEF def = {
        NqCLID_ROOT, NqCLID_RSERVER, entry_dispatch, (int)sizeof(EntryData), "nqrserver", "nqraytr", NULL, 0, NULL,
        NULL};
    return NqRegisterRootClass(app) && NqClassRegister(app, &def, &rserver_reg);
}
