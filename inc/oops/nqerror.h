/*
 * Errors, informations and the log.
 *
 * Code reports a problem by storing its source position and then formatting
 * the message, written together as
 *
 *     NqError("Cannot open %s", name);
 *
 * The kernel drops messages that end with the name of a disabled plug-in,
 * hands the text to the application's error handler and appends a line to
 * the log file "<appname>.log" in the folder "logs" of the user folder
 * (rotated above 10240 bytes into "<log>.1" ... "<log>.3"). Each log line is
 * "time file/line: text" and is also printed to standard output.
 *
 * Positions, the disabled plug-ins and the log are process-wide and guarded
 * by locks; a position stored by one thread may still be shown with the
 * report of another thread that reports at the same moment.
 */
#ifndef NQ_OOPS_NQERROR_H
#define NQ_OOPS_NQERROR_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#ifndef NQ_PRINTF_LIKE
#define NQ_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

/* Levels of NqAppInfo */
#define NqAPP_ERROR 0
#define NqAPP_WARNING 1
#define NqAPP_INFO 2
#define NqAPP_DEBUG 3

/* Method of the host's information object (class 604) that receives NqAppInfo messages:
   p1 the level, p2 NULL, p3 the text. */
#define NqIBM_ADDMSG 604000

/* Log file size above which it is moved into the generations 1 to 3. */
#define NqLOG_ROTATESIZE 10240

/* Stores the source position of the next error report (at most 78 characters kept); 0. */
int NqErrPos(const char *file, int line);
/* Formats (1023 characters at most) and reports an error; 0. */
int Nq_Error(const char *format, ...) NQ_PRINTF_LIKE(1, 2);
/* Stores the source position of the next information; 0. */
int NqInfoPos(const char *file, int line);
/* Formats (255 characters at most) and reports an information; 0. */
int Nq_Info(const char *format, ...) NQ_PRINTF_LIKE(1, 2);
/* Appends one line (511 characters of text at most) to the log and prints it; 1 when written. */
int Nq_WriteLog(const char *format, ...) NQ_PRINTF_LIKE(1, 2);

/* Names and texts that come from files reach a message only through NqEscapeText: printable
   ASCII (32 to 126) stays, every other byte is shown as \xNN (two upper-case hex digits). A
   text that does not fit `size` bytes (NUL included) is cut at a whole character and ends with
   "...". NqEscapeBytes takes `length` bytes, NULs included. Both return `out`; NULL text gives
   the empty text. NqESCAPED_SIZE holds any message name. */
#define NqESCAPED_SIZE 256
char *NqEscapeText(char *out, size_t size, const char *text);
char *NqEscapeBytes(char *out, size_t size, const void *bytes, size_t length);

/* Errors whose text ends with `name` (which may hold wildcards) are dropped from now on.
   The name is not copied: it must stay valid. At most 64 names. */
void NqDisablePlugin(NqAPP *app, const char *name);

/* Sends "<level name>: <text>" to the application's information object, when there is one. */
void NqAppInfo(NqAPP *app, int level, const char *format, ...) NQ_PRINTF_LIKE(3, 4);

/* Error handler of console applications: text, file and line on standard error; 0. */
int NqAppConsoleError(char *file, int line, char *text, void *data);
/* Default error handler: a dialog with the text and "Error Code:file/line", button OK; 0. */
int NqAppDefaultErrorHandler(char *file, int line, char *text, void *data);
/* Default information handler: a dialog with the text, button OK; 0. */
int NqAppDefaultInfoHandler(char *file, int line, char *text, void *data);

#define NqError NqErrPos(__FILE__, __LINE__), Nq_Error
/* The one form of an error path: reports at this position and returns `result` from the
   calling function (leave `result` empty in a function without result).
       if (!file) NqFAIL(NULL, "Cannot open %s", name);  */
#define NqFAIL(result, ...)                                                                                            \
    do {                                                                                                               \
        NqErrPos(__FILE__, __LINE__);                                                                                  \
        Nq_Error(__VA_ARGS__);                                                                                         \
        return result;                                                                                                 \
    } while (0)
#define NqInfo NqInfoPos(__FILE__, __LINE__), Nq_Info
#define NqLog NqErrPos(__FILE__, __LINE__), Nq_WriteLog

NQ_EXTERN_C_END

#ifdef __cplusplus
/* NqEscapeText for one message: NqError("... '%s'", NqShown(name).text). */
struct NqShown {
    explicit NqShown(const char *name) { NqEscapeText(text, sizeof text, name); }
    char text[NqESCAPED_SIZE];
};
#endif

#endif
