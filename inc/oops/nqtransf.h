/*
 * The URL transfer class (3034, "nqtransf"): downloads the resource at a URL into a local file
 * with libcurl, reports progress to a progress object of the host (class 247) and turns
 * libcurl's failure codes into readable error reports.
 *
 * A download is written to a temporary file next to the local file, which replaces the local
 * file only when the transfer succeeded and brought at least one byte: a failed, cancelled or
 * empty download leaves the file that was there as it was. HTTP answers with an error status
 * (400 and above) are failures. A connection that cannot be made within 30 seconds, or that
 * brings nothing for the stall time (NqTRANSFERA_StallSeconds, 60 seconds unless set), times
 * out. Only http and https URLs are fetched, also where a server redirects.
 *
 * The user agent is "Nordquil3D 8.1 contact " followed by a contact address: the value
 * "ContactAddress" of the key "Network" in the user registry, else NqTRANSFER_CONTACT.
 *
 * A download blocks the calling thread until it ends; the class takes no locks.
 */
#ifndef NQ_OOPS_NQTRANSFER_H
#define NQ_OOPS_NQTRANSFER_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_TRANSFER 3034u

/* Attributes (creation, SET, GET) */
#define NqTRANSFERA_DownloadsDir                                                                                       \
    3034500 /* char *: a download directory (at most 255 characters: a longer one is refused) */
#define NqTRANSFERA_ProgressModel 3034501 /* NqOBJ *: the progress object, referenced while held */
#define NqTRANSFERA_StallSeconds                                                                                       \
    3034502 /* int: seconds without data after which a transfer ends (1 to NqTRANSFER_MAXSTALL; default 60) */
#define NqTRANSFER_MAXSTALL 3600

/* Methods */
#define NqTRANSFM_DOWNLOAD                                                                                             \
    3034000                         /* p1 char * local file name, p3 char * URL: TRUE when the
                                       resource arrived (at least one byte) in the local file */
#define NqTRANSFM_SHOWERROR 3034001 /* p3 a libcurl result code: reports its text; NULL */

/* The user agent and where its contact address is set. */
#define NqTRANSFER_AGENT "Nordquil3D 8.1 contact "
#define NqTRANSFER_CONTACT "contact@nordquil.example"
#define NqTRANSFER_REGKEY "Network"
#define NqTRANSFER_REGCONTACT "ContactAddress"

/* Instance record */
typedef struct nqidata_aum {
    char downloads[1025]; /* the download directory; the class itself never reads it */
    NqOBJ *progm;         /* the progress object, or NULL */
    NqINT stall;          /* the stall time in seconds */
} NqIDATA_AUM;

/* Registers the class (after the root class); 1 when it exists, 0 on failure. */
int NqRegisterTransferClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
