/*
 * Host class of message ports (class 4): a queue of messages between threads.
 * Putting a message raises the port's signal (a signal object of class 2),
 * so the receiver waits on that signal and then takes the messages.
 * Messages are pointers; the port neither copies nor frees them.
 */
#ifndef NQ_NQSYSTEM_NQMSGPORT_H
#define NQ_NQSYSTEM_NQMSGPORT_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_MSGPORT 4u

#define NqMPM_PUTMSG 4000 /* p3 the message; 1 */
#define NqMPM_GETMSG 4001 /* the oldest message, taken off the port, or NULL */
#define NqMPA_Signal 4501 /* get: NqOBJ *, the port's signal */

int NqRegisterMsgPortClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
