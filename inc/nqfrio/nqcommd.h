/*
 * The host's communication daemon (class 2786): numbered requests, reply codes and records
 * over TCP between a render daemon and its clients.
 *
 * Server mode (NqCOMMDA_Server 1): listens on NqCOMMDA_Port (0: the system picks one, GET tells
 * which) at NqCOMMDA_BindAddress (default 127.0.0.1). Client mode: connects to NqCOMMDA_Host
 * and NqCOMMDA_Port for each request.
 *
 * Every connection opens with a challenge: the server sends a random nonce, the client answers
 * HMAC-SHA256 of it under the shared secret (NqCOMMDA_Secret, else the user-folder file
 * "rendd.secret", made with random contents and mode 0600 when missing). The server compares in
 * constant time and closes a connection that fails before it reads anything else. The daemon
 * never connects out: a data link is a second authenticated connection the client opens with
 * the one-time token the server sent on the request's connection.
 *
 * On the wire everything travels in frames (nqfriowire.h). A connection object is an object of
 * this class that stands for one connection; NqCOMMDM_END closes and deletes it.
 */
#ifndef NQ_NQFRIO_NQCOMMD_H
#define NQ_NQFRIO_NQCOMMD_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_COMMD 2786u

/* Client side */
#define NqCOMMDM_OPEN 2786000      /* p3 request number: a connection that sent it, or NULL */
#define NqCOMMDM_READREPLY 2786008 /* p1 connection, p3 int *: reads a reply code; 0 on failure */
#define NqCOMMDM_SENDINT 2786015   /* p1 connection, p3 the value: sends one integer; 0 on failure */
#define NqCOMMDM_OPENLINK 2786017  /* p1 connection: reads the token and opens the data link, or NULL */
/* Server side */
#define NqCOMMDM_WAIT 2786001      /* p3 int *: waits for a request, writes its type; the connection or NULL */
#define NqCOMMDM_END 2786002       /* p3 connection: closes and deletes it */
#define NqCOMMDM_SENDIDENT 2786003 /* p1 connection, p3 NqRENDDIDENT * */
#define NqCOMMDM_READ2INTS 2786006 /* p1 connection, p2 int *, p3 int *: two integers; 0 on failure */
#define NqCOMMDM_REPLY 2786007     /* p1 connection, p3 code */
#define NqCOMMDM_DATALINK 2786009  /* p3 connection: a data link from the same client, or NULL */
#define NqCOMMDM_SENDSTATUS 2786010
#define NqCOMMDM_READSTATUS 2786011 /* host names arrive as NqStrDup strings the caller frees */
#define NqCOMMDM_SENDLOAD 2786012
#define NqCOMMDM_READLOAD 2786013
#define NqCOMMDM_CLOSE 2786014   /* ends the service: a waiting request returns NULL */
#define NqCOMMDM_READINT 2786016 /* p1 connection, p3 int * */
#define NqCOMMDM_READIDENT 2786018
/* Transfers over a data link: p1 the link; p2 1 on the daemon's side (the file is the one the
   peer names, inside the user folder's "temp"), 0 on the client's side with p3 an NqCOMMDXFER.
   The daemon takes only names inside "temp": no absolute name, device part, ".." or symbolic
   link, a file of at most NqCOMMDA_MaxFile bytes. 1 when the file arrived whole. */
#define NqCOMMDM_DOWNLOAD 2786019 /* the daemon sends the file the client names */
#define NqCOMMDM_UPLOAD 2786020   /* the daemon receives a file under the name the client gives */
#define NqCOMMDM_SENDPLAY 2786021
#define NqCOMMDM_READPLAY 2786022 /* p1 data link, p3 NqRENDDPLAY * */
/* A connection also answers NqFM_WRITEWORD (p3 the value), NqFM_READWORD (p3 NqWORD *) and
   NqFM_FLUSH of the file class. */

#define NqCOMMDA_Host 2786500        /* char *: client: the server's host */
#define NqCOMMDA_Port 2786501        /* int: the port (server: 0 picks one) */
#define NqCOMMDA_TimeOut 2786502     /* int seconds: connect, read and handshake time-out (1 .. 3600) */
#define NqCOMMDA_Server 2786504      /* boolean, creation: server mode */
#define NqCOMMDA_BindAddress 2786505 /* char *, creation: address the server listens on */
#define NqCOMMDA_Secret 2786506      /* char *, creation, never answered by GET: the shared secret */
#define NqCOMMDA_MaxFile 2786507     /* int bytes: the largest file a transfer takes (1 GiB) */

/* Error codes (root attribute NqRA_Error 512; texts in the error database 596) */
#define NqCOMMDERR_CONNECT 2786100
#define NqCOMMDERR_AUTH 2786101
#define NqCOMMDERR_FRAME 2786102
#define NqCOMMDERR_TIMEOUT 2786103
#define NqCOMMDERR_CLOSED 2786104
#define NqCOMMDERR_SOCKET 2786105
#define NqCOMMDERR_ENDED 2786106
#define NqCOMMDERR_SECRET 2786107
#define NqCOMMDERR_NAME 2786108
#define NqCOMMDERR_FILE 2786109

typedef struct nqcommdxfer {
    const char *remote; /* the name inside the daemon's "temp" */
    const char *local;  /* the client's file */
} NqCOMMDXFER;

#define NqCOMMD_MAXFILE (1 << 30)

/* Connections a server keeps in hand before their first request; more are closed at once. */
#define NqCOMMD_MAXPENDING 64

int NqRegisterCommDaemonClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
