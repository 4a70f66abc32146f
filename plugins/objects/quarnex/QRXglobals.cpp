// The solid-modelling plug-in's globals.
#include "plugins/objects/quarnex/QRXglobals.h"

#include <string.h>
#include <time.h>

#include "chrono/chglobals.h"
#include "plugins/objects/quarnex/QRXfile.h"

// Keeps the plug-in's one shared QrxGlobals, with its four output files, default file names and
// start time. CreateQrxGlobals takes a hold on the library's globals under the plug-in's own key
// and builds the object if there is none; DeleteQrxGlobals undoes both.
NqAPP *DEFAULT_App = nullptr;
QrxGlobals *GLOBAL_QrxVars = nullptr;

namespace {
// This plug-in's name among the users of the library's globals.
const int quarnex_user = 0;
} // namespace

QrxGlobals::QrxGlobals()
    : out_js(new QrxFile("stub_out_js.js", "w", QRXFILE_NULL)), log(new QrxFile("stub_log.chl", "w", QRXFILE_NULL)),
      out(new QrxFile("stub_out.cho", "w", QRXFILE_NULL)), data(new QrxFile("stub_data.chd", "w", QRXFILE_NULL))
{
    strcpy(default_out, "test.cho");
    strcpy(default_data, "test.chd");
    strcpy(default_log, "test.chl");
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // Seconds since local midnight: 01:02:03 gives 3600 + 120 + 3 = 3723.
    time_of_day = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

QrxGlobals::~QrxGlobals()
{
    delete out_js;
    delete log;
    delete out;
    delete data;
}

int QrxGlobals::FileParse(QrxFile *) { return 1; }

int QrxGlobals::FileDump(QrxFile *) { return 1; }

QrxGlobals *CreateQrxGlobals(NqAPP *)
{
    chrono::DLL_CreateGlobals(&quarnex_user);
    if (!GLOBAL_QrxVars) GLOBAL_QrxVars = new QrxGlobals();
    return GLOBAL_QrxVars;
}

void DeleteQrxGlobals()
{
    delete GLOBAL_QrxVars;
    // Null again, so that a later CreateQrxGlobals builds a new object instead of returning the
    // deleted one.
    GLOBAL_QrxVars = nullptr;
    chrono::DLL_DeleteGlobals(&quarnex_user);
}
