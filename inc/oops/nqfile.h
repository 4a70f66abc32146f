/*
 * The file class: the kernel's one channel for byte streams. A file object is
 * an open standard I/O stream on a file or a TCP socket; everything the system
 * stores (object records, scenes, images) goes through its typed methods.
 *
 * Also here: the file-system services the class offers as class methods
 * (status, rename, remove, directories, copy, clean-up, existence) and the
 * exported path functions that take path names apart and put them together.
 */
#ifndef NQ_OOPS_NQFILE_H
#define NQ_OOPS_NQFILE_H

#include <stdio.h>

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* ---- sized integer types of the transfer methods ---- */
typedef int32_t NqLONG;
typedef int64_t NqLONGLONG;
typedef int SOCKET;

#define NqCLID_FILE 5u

/* Protocol name for service look-ups of sockets. */
#define NqFIL_SERVICETYPE "tcp"

/* ---- instance record ---- */
typedef struct nqfile {
    FILE *_fp;             /* open stream; NULL when closed and for sockets */
    char name[256];        /* the file name as opened (system form), or as last set */
    int error;             /* last error code */
    SOCKET socket;         /* main socket descriptor */
    SOCKET acceptedsocket; /* descriptor of an accepted connection */
    int tcp_port;          /* port of a server socket, 0 for clients */
    char *read_buffer;     /* scratch buffer; on a socket also the receive buffer */
    int read_total;        /* bytes held in the receive buffer */
    int read_bytes;        /* bytes of the receive buffer already handed out */
    int read_buffsize;     /* capacity of read_buffer */
    char *write_buffer;    /* socket send buffer */
    int write_bytes;       /* bytes waiting in the send buffer */
    int write_buffsize;    /* capacity of the send buffer */
    char *rle_buffer;      /* compression buffer of the socket transport */
    int rle_buffsize;      /* its capacity */
    char mode[128];        /* open mode as last set (at most 11 characters) */
    int flags;             /* NqF_* state bits */
} NqFILE;

/* State bits of NqFILE.flags */
#define NqF_NONBLOCKING 1
#define NqF_SOCKET 2
#define NqF_ACCEPTEDSOCKET 8
#define NqF_CLOSEDSOCKET 16
#define NqF_CLOSEDACCEPTEDSOCKET 32

/* ---- attributes (creation, SET, GET) ---- */
#define NqFIA_FileName 5501    /* char *: name in the program's path form */
#define NqFIA_Mode 5502        /* char *: fopen mode ("rb", "wb" ...) */
#define NqFIA_Size 5503        /* int: bytes to transfer */
#define NqFIA_Buffer 5504      /* char *: buffer of a transfer; SET fills the scratch buffer */
#define NqFIA_Seek 5505        /* int: seek origin, 0 start, 1 current, 2 end */
#define NqFIA_Offset 5506      /* NqLONGLONG: seek offset */
#define NqFIA_Paths 5507       /* char *: directories separated by ';' */
#define NqFIA_FullName 5508    /* char *: out, receives the name opened (256 bytes) */
#define NqFIA_ScanParam 5509   /* void *: one destination of NqFM_SCAN, repeated */
#define NqFIA_HostName 5510    /* char *: makes the object a socket */
#define NqFIA_TcpPort 5511     /* int */
#define NqFIA_TcpService 5512  /* char * */
#define NqFIA_OpenPort 5513    /* int: open descriptor to adopt, -1 none */
#define NqFIA_ActualCount 5514 /* int *: out, bytes transferred */
#define NqFICA_TimeOut 5515    /* class attribute, int seconds (60 at load) */
#define NqFIA_NonBlocking 5516 /* int boolean */
#define NqFIA_TimeOut 5517     /* int seconds */

/* ---- methods ---- */
#define NqFM_READ 5000
#define NqFM_READLONG 5001
#define NqFM_READWORD 5002
#define NqFM_READFLOAT 5003
#define NqFM_READSTR 5004
#define NqFM_WRITE 5005
#define NqFM_WRITELONG 5006
#define NqFM_WRITEWORD 5007
#define NqFM_WRITEFLOAT 5008
#define NqFM_WRITESTR 5009
#define NqFM_SEEK 5010
#define NqFM_REMOVE 5011
#define NqFM_TELL 5012
#define NqFM_GETS 5013
#define NqFM_SCAN 5014
#define NqFM_FLUSH 5015
#define NqFM_FERROR 5016
#define NqFM_PUTC 5017
#define NqFM_FREAD 5018
#define NqFM_FWRITE 5019
#define NqFM_GETC 5020
#define NqFM_PUTS 5021
#define NqFCM_CREATEFILEERRORSTRING 5022
#define NqFM_ACCEPTSOCKET 5023
#define NqFM_CLOSEACCEPTEDSOCKET 5024
#define NqFM_WRITEFLOAT32 5025
#define NqFM_READFLOAT32 5026
#define NqFCM_GETSTATUS 5027
#define NqFCM_RENAME 5028
#define NqFCM_REMOVE 5029
#define NqFCM_GETHOSTNAME 5030
#define NqFCM_MAKEDIR 5031
#define NqFCM_COPYFILE 5032
#define NqFM_WRITEBYTE 5033
#define NqFM_READBYTE 5034
#define NqFCM_REMOVEDIR 5035
#define NqFCM_CLEANUPDIR 5036
#define NqFM_OPEN 5037
#define NqFM_CLOSE 5038
#define NqFM_WRITELONGLONG 5039
#define NqFM_READLONGLONG 5040
#define NqFCM_GETHOSTIP 5041
#define NqFCM_GETHOSTBYNAME 5042
#define NqFM_WAITSOCKET 5043
#define NqFCM_GETHOSTBYADDR 5044
#define NqFM_WRITESIZE 5045
#define NqFM_READSIZE 5046
#define NqFM_WRITEFILENAME 5047 /* p3 name: WORD length (NUL included), then the name and its NUL */
#define NqFM_READFILENAME 5048  /* p3 buffer, p1 its size (0: 256 bytes); a longer stored name fails */
#define NqFCM_EXISTS 5049

/* ---- error codes (texts registered with the error database) ---- */
enum {
    NqFERR_NOERROR = 5500,      /* "No error" */
    NqFERR_NOFILE = 5501,       /* "No such file or directory" */
    NqFERR_NOPERMISSION = 5502, /* "Permission denied for file or directory" */
    NqFERR_ISDIR = 5503,        /* "Can not open a directory" */
    NqFERR_READONLYFS = 5504,   /* "Can not write on a read only file system" */
    NqFERR_EOF = 5505,          /* "File seems to be truncated" */
    NqFERR_TOOBIG = 5506,       /* "File is getting too big" */
    NqFERR_NOSPACE = 5507,      /* "No more space left on disk" */
    NqFERR_UNKNOWN = 5508,      /* "Unknown system error" */
    NqFERR_TIMEOUT = 5509       /* "Timeout" */
};

/* ---- file status (NqFCM_GETSTATUS) ---- */
typedef struct nqfilestatus {
    NqSIZE size;    /* bytes */
    NqINT created;  /* last status change, seconds since 1970 UTC */
    NqINT modified; /* last modification, seconds since 1970 UTC */
    NqINT pad[10];  /* reserved; not written */
} NqFILESTATUS;

/* Registers the file class (and the root and error-database classes first).
   1 when the class exists afterwards, also on every later call; 0 on failure. */
int NqRegisterFileClass(NqAPP *app);

/* NqFCM_EXISTS as a function: TRUE when the name exists (file or directory). */
int nqfcm_exists(NqCLASS *cl, NqOBJ *obj, char *filename);

/* ---- the one write path ----
   A file is written whole or not at all. NqWriteFileBegin makes a new, empty file of its own
   in the target's folder; the caller fills it, by its name (NqWriteFileName, for a file object
   opened "wb" on it, which is closed again before the end) or through its stream
   (NqWriteFileStream). NqWriteFileEnd(w, TRUE) then flushes it, writes it to the disk
   (fsync), gives it its mode and renames it over the target; NqWriteFileEnd(w, FALSE), for a
   write that failed, removes it. Every failure of the path is reported, leaves the target as
   it was and no file behind; errno tells why.
   The mode: NqWRITE_TARGETMODE gives an existing target's permissions, else those of a new
   file (0666 less the umask); NqWRITE_PRIVATE (0600) is for the user's private settings only.
   A symbolic link as the target is followed; a target that exists and is no regular file (a
   folder, a device, a FIFO), a link that leads nowhere and a file the user may not write are
   refused. The file made is named "." and the target's name with a unique ending. */
typedef struct nqwritefile NqWRITEFILE;
#define NqWRITE_TARGETMODE 0
#define NqWRITE_PRIVATE 0600
/* NULL (reported) when no file can be made for the target. */
NqWRITEFILE *NqWriteFileBegin(const char *target, int mode);
/* The name of the file being written (fits NqFILE.name). */
const char *NqWriteFileName(NqWRITEFILE *w);
/* Its stream ("wb"), made on the first call and closed by the end; NULL (reported) on failure. */
FILE *NqWriteFileStream(NqWRITEFILE *w);
/* Puts the file in place (ok TRUE) or removes it (ok FALSE); frees w. TRUE when the target
   holds the new file. */
int NqWriteFileEnd(NqWRITEFILE *w, int ok);
/* Writes `size` bytes as the whole of `target` through the path above; TRUE when done. */
int NqWriteFileWhole(const char *target, const void *bytes, size_t size, int mode);

/* ---- the one read path of outside files ----
   A file a scene, a script, a sequence or a requester names is opened only when it is a
   regular file: it is opened without waiting (O_NONBLOCK), examined (fstat) and used only
   then; a FIFO, a device, a socket or a folder is refused with a message. The file class opens
   every file it reads this way (a file it only writes may also be a device). */
/* The stream of a regular file (fopen modes; the file is opened close-on-exec); NULL with
   errno set: ENOENT for a missing file (not reported), EISDIR for a folder, EINVAL for any other
   file that is no regular file (both reported). */
FILE *NqOpenRegularStream(const char *name, const char *mode);
/* The whole of a regular file of at most `limit` bytes, read as above, in a new block of
   NqAllocMem: *size bytes and a NUL after them (free it with NqFreeMem(block, *size + 1)). NULL
   with errno set: ENOENT for a missing file (not reported), EFBIG for a longer one (reported). */
void *NqReadFileWhole(const char *name, size_t limit, size_t *size);
/* TRUE when `name` is a regular file (a link to one counts); the file is never opened. */
int NqIsRegularFile(const char *name);
/* Bytes between the file object's position and the end of its file, -1 when that is unknown
   (a socket, a stream that is no regular file): the bound a reader checks a size against before
   it allocates anything for it. */
NqLONGLONG NqFileBytesLeft(NqOBJ *file);
/* TRUE when `count` items of at least `each` bytes each can still be in the file (or the file
   cannot tell, see above): a reader asks before it allocates for a count read from a file. */
int NqFileHolds(NqOBJ *file, NqLONGLONG count, size_t each);

/* Reads a text and its NUL from a file object into `buffer` (`size` bytes, NUL included): 1
   when it fits; -1 when it is longer, with its first size-1 characters in the buffer and the rest
   read on to its NUL, so that the file stays in step with the record around it (a record reader
   refuses that record then); 0 when the file ends first, or after NqTEXT_MAXREAD characters. */
#define NqTEXT_MAXREAD 65535
int NqFileReadText(NqOBJ *file, char *buffer, size_t size);

/* ---- path functions ('/' and '\' both separate; a name may start with "D:") ---- */
int NqIsAbsolutePath(char *path);
char *NqFileNameOfPath(char *path);
/* directory: 256 bytes */
char *NqDirectoryOfPath(char *path, char *directory);
/* result: 256 bytes; a result that would not fit is refused: reported, result left empty */
void NqMakeFileName(char *result, char *path, char *file);
int NqCmpFileNames(char *f1, char *f2);
char *NqSkipDevicePartOfPath(char *filename);
/* curdir: 256 bytes */
int NqAppGetCurrentDir(NqAPP *app, char *curdir);
NqBOOL NqFileMatchExtension(char *fileExt, char *fileName);

NQ_EXTERN_C_END

#endif
