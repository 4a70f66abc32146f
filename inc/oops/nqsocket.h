/*
 * Sockets: a file object (class 5, oops/nqfile.h) that stands for a TCP connection over IPv4.
 * The file class's transfer methods carry bytes over the network; the tags, methods and
 * state bits of sockets are declared with the file class.
 *
 * Opening (creation tags of the file class):
 *   NqFIA_HostName     the host to connect to; giving it makes the object a socket
 *   NqFIA_Mode         first character 'c' or 'w': a client; any other: a server. A mode
 *                      starting with 'c' or 's' makes the object a socket even without a host
 *   NqFIA_TcpPort      the port (a server given port 0 gets one from the system: GET
 *                      NqFIA_TcpPort tells which)
 *   NqFIA_TcpService   a service name of the system's table ("tcp"), in place of the port
 *   NqFIA_OpenPort     an open descriptor to adopt instead of creating one (-1: none)
 *   NqFIA_NonBlocking  client: non-blocking descriptor; the connect waits at most TimeOut
 *   NqFIA_TimeOut      client: receive time-out and connect wait in seconds (10000)
 * A failed open leaves no descriptor open and answers NULL with the error code.
 *
 * Everything a socket sends passes through a send buffer of NqSOCK_FRAMESIZE bytes and leaves
 * in frames: when the buffer is full, at NqFM_FLUSH, NqFM_CLOSE, NqFM_CLOSEACCEPTEDSOCKET and
 * deletion. A frame is
 *
 *     offset 0, 4 bytes   payload length, unsigned, big-endian
 *     offset 4, 1 byte    0: the payload is raw; 1: it is one zlib stream (RFC 1950)
 *     offset 5            the payload
 *
 * A frame carries at most NqSOCK_FRAMESIZE bytes of data (a compressed payload inflates to at
 * most that, and is itself at most NqSOCK_RLESIZE bytes long). Frames of 128 bytes or more are
 * sent compressed when that makes them shorter; frames of 512 bytes or more whose samples
 * (spread over the frame, judged by their byte statistics) all look random are sent raw at
 * once. A header with length 0 announces unframed data: the reader takes the next bytes of
 * the stream as one raw frame of the size of the read request it serves (at most
 * NqSOCK_FRAMESIZE).
 *
 * A reader takes a frame whole into its receive buffer and hands it out over as many reads as
 * needed. A read without NqFIA_Buffer leaves its bytes at the start of the scratch buffer
 * (GET NqFIA_Buffer), as on a file. A frame the protocol does not allow (a longer length, a
 * payload that does not inflate) is refused with an error report, and so is a connection the
 * peer closed in the middle of a frame; the descriptor is then marked closed (NqF_CLOSEDSOCKET or
 * NqF_CLOSEDACCEPTEDSOCKET) and every later read from it fails with a report. A peer that
 * closes never ends the process with a broken-pipe signal: the write fails.
 *
 * One thread uses a socket object at a time.
 */
#ifndef NQ_OOPS_NQSOCKET_H
#define NQ_OOPS_NQSOCKET_H

#include "oops/nqfile.h"

NQ_EXTERN_C_BEGIN

/* Data of one frame, the send and the receive buffer, and the system's socket buffers. */
#define NqSOCK_FRAMESIZE 0x7E8000 /* 8,290,304 bytes */
/* The compression buffer: 1.3 times the frame size, rounded down. */
#define NqSOCK_RLESIZE 0xA47333 /* 10,777,395 bytes */
/* Bytes of a frame header. */
#define NqSOCK_HEADERSIZE 5
/* Values of the header's flag byte. */
#define NqSOCK_RAW 0
#define NqSOCK_COMPRESSED 1
/* Frames shorter than this are never compressed. */
#define NqSOCK_MINCOMPRESS 128
/* Pending connections a server socket keeps. */
#define NqSOCK_BACKLOG 2

NQ_EXTERN_C_END

#endif
