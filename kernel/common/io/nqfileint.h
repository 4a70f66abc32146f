// Inside the kernel: what the file class's sources share.
//
// - nqfilesys.cpp answers the file-system class methods (NqFCM_GETSTATUS ...) for the
//   file class's dispatcher.
// - The socket transport plugs into the file class through the NqFileSocket* functions.
//   They are weak: until a socket source defines them, a socket object cannot be opened
//   and the file class says so.
#ifndef NQ_KERNEL_COMMON_NQFILEINT_H
#define NQ_KERNEL_COMMON_NQFILEINT_H

#include <stddef.h>

#include "oops/nqfile.h"
#include "oops/nqoops.h"

// Answers a file-system class method; false when `method` is not one of them.
bool NqFileSysMethod(int method, void *p1, void *p2, void *p3, void **result);

// The file class's own transfers, for its subclass in the kernel (the IFF class), which
// moves a few bytes at a time: each does what the file class's method does, without a
// message. Read and write: exactly n bytes from or to a caller's buffer (NqFM_READ and
// NqFM_WRITE, and the typed values); tell and seek: NqFM_TELL and NqFM_SEEK from the start.
bool NqFileReadExactly(NqFILE *fd, void *dst, size_t n);
bool NqFileWriteExactly(NqFILE *fd, const void *src, size_t n);
long long NqFileTell(NqFILE *fd);
bool NqFileSeekTo(NqFILE *fd, long long pos);
// Writes n bytes over earlier bytes of a file at `pos` and stays at the current position,
// with every byte written before reaching the file first (a full disk fails here, as a seek
// there and back would): the chunk writer's size fields. False with the error recorded.
// `seeks`: what NqFileSeeksToWrite answered for the open stream (a stream that appends, or a
// socket, takes the seek there and back).
bool NqFilePatch(NqFILE *fd, long long pos, const void *src, size_t n, bool seeks);
bool NqFileSeeksToWrite(NqFILE *fd);

// The read path's opening (NqOpenRegularStream) for the kernel itself: `report` FALSE keeps
// a refusal quiet (the log opens its own file with it: a report would write the log again).
// A mode that only writes ("w", "a", no '+') also takes a device; anything else takes regular
// files only. NULL with errno set.
FILE *NqFileOpenStream(const char *name, const char *mode, bool report);

// The system's rename, for the file class's NqFCM_RENAME and the log's generations: files
// are replaced only here and by the write path. False with errno set.
bool NqFileRename(const char *from, const char *to);

// The file class's code (NqFERR_...) for a system error number, the same for opening, files
// and sockets; for a number it does not map, `recorded` (a code recorded already), else
// NqFERR_UNKNOWN.
int NqFileErrorCode(int err, int recorded);

// Tags of a socket opening, as creation received them.
struct NqFileSocketArgs {
    const char *host;    // NqFIA_HostName or NULL
    const char *mode;    // NqFIA_Mode
    int port;            // NqFIA_TcpPort
    const char *service; // NqFIA_TcpService or NULL
    int openport;        // NqFIA_OpenPort, -1 none
    int nonblocking;     // NqFIA_NonBlocking
    int timeout;         // NqFIA_TimeOut, seconds
};

extern "C" {
// Opens fd as a socket (flags already hold NqF_SOCKET); true on success. On failure the
// descriptor is closed and the error number (errno) tells why.
bool NqFileSocketOpen(NqFILE *fd, const NqFileSocketArgs *args) __attribute__((weak));
// Moves exactly `size` bytes; the count moved (size) or 0.
size_t NqFileSocketRead(NqFILE *fd, void *buffer, size_t size) __attribute__((weak));
size_t NqFileSocketWrite(NqFILE *fd, const void *buffer, size_t size) __attribute__((weak));
// NqFM_FLUSH of a socket: the bytes that were waiting, or -1.
int NqFileSocketFlush(NqFILE *fd) __attribute__((weak));
// Closes the socket (NqFM_CLOSE, or DELETE when `deleting`); false when a pending send failed.
bool NqFileSocketClose(NqFILE *fd, bool deleting) __attribute__((weak));
// The socket methods and attributes: true when `method` (or the attribute of a SET/GET
// entry) was handled, its answer in *result.
bool NqFileSocketMethod(NqCLASS *cl, NqOBJ *obj, NqFILE *fd, int method, void *p1, void *p2, void *p3, void **result)
    __attribute__((weak));
bool NqFileSocketAttr(NqFILE *fd, int set, NqTAG *entry, bool *failed) __attribute__((weak));
}

#endif
