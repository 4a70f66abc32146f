/*
 * The solid-modelling plug-in's globals: the application it was loaded into (DEFAULT_App) and
 * its one global record (GLOBAL_QrxVars), made when the plug-in loads and deleted when it is
 * freed. The record's streams are null streams: loading the plug-in creates no file.
 */
#ifndef QRX_GLOBALS_H
#define QRX_GLOBALS_H

#include "oops/nqoops.h"

class QrxFile;

class QrxGlobals {
  public:
    QrxFile *out_js;       /* "stub_out_js.js" */
    QrxFile *log;          /* "stub_log.chl" */
    QrxFile *out;          /* "stub_out.cho" */
    QrxFile *data;         /* "stub_data.chd" */
    char default_out[32];  /* "test.cho" */
    char default_data[32]; /* "test.chd" */
    char default_log[32];  /* "test.chl" */
    long time_of_day;      /* seconds since midnight, local time, at creation */

    QrxGlobals();
    virtual ~QrxGlobals();
    QrxGlobals(const QrxGlobals &) = delete;
    QrxGlobals &operator=(const QrxGlobals &) = delete;

    /* Each takes a stream and answers 1, reading or writing nothing. */
    int FileParse(QrxFile *f);
    int FileDump(QrxFile *f);
};

NQ_EXTERN_C_BEGIN
NQ_EXPORT extern NqAPP *DEFAULT_App;
NQ_EXTERN_C_END
extern QrxGlobals *GLOBAL_QrxVars;

/* The multibody library's globals (shared with other users of the library), then the record. */
QrxGlobals *CreateQrxGlobals(NqAPP *app);
/* The record, if there is one, and this plug-in's use of the library's globals. */
void DeleteQrxGlobals();

#endif
