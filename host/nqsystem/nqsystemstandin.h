/*
 * What only the stand-in's system library has: the registration of its classes
 * that the system's code does not ask for by name, and helpers its tests use.
 * Host code and tests include it as "nqsystem/nqsystemstandin.h".
 */
#ifndef NQ_HOST_NQSYSTEM_NQSYSTEMSTANDIN_H
#define NQ_HOST_NQSYSTEM_NQSYSTEMSTANDIN_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

/* Registers every class of the system library in dependency order; 1 when all of them exist. */
int NqRegisterSystemClasses(NqAPP *app);

/* The signal class (the task and the message port classes register it for their signals). */
int NqRegisterSignalClass(NqAPP *app);

/* NqAppReadRegistry with the buffer's size: at most size-1 characters and the NUL. */
int NqAppReadRegistryN(NqAPP *app, void *handle, const char *name, char *buffer, int size);

/* The main loop's wait: answers 1 as soon as NqWakeUpGui was called (also a call made before
   this wait began and not yet consumed), 0 after timeout_ms milliseconds without a wake.
   A negative timeout waits without limit. Every answer of 1 consumes all pending wakes. */
int NqHostWaitForWake(NqAPP *app, int timeout_ms);

/* Gives the programming-language class, for every class registered so far, a name mapper that
   answers a method's or attribute tag's name as the public headers define it and a class's
   registered name, and a type mapper that answers an attribute tag's type id and flags from the
   descriptor tables of the tag's class chain (nqidmappers.cpp). 1 when all were registered; 0
   without the language class. */
int NqHostRegisterIdMappers(NqAPP *app);

/* The translated locale tables open now (each NqAppOpenLocale that found its section in a
   catalogue, until its NqAppCloseLocale). */
int NqHostOpenLocaleCount(void);

/* The notices NqInformationDialog showed, oldest first: the button's label and the message of
   notice `index` (NULL outside; valid until the next notice or the clear). */
int NqHostNoticeCount(void);
const char *NqHostNoticeButton(int index);
const char *NqHostNoticeMessage(int index);
void NqHostNoticesClear(void);

/* The choice dialog (NqGetChoice) headless: each answer queued here answers the next question
   in turn, in place of the last button; the questions asked, oldest first, are kept as they
   were formatted (the newest 256; NULL outside; valid until the next question or the clear).
   The clear forgets the questions and the answers not used. */
void NqHostChoiceAnswer(int answer);
int NqHostChoiceCount(void);
const char *NqHostChoiceQuestion(int index);
void NqHostChoicesClear(void);

/* The documents NqAppShowHtml was asked to show, oldest first (NULL outside; valid until the
   next one or the clear). */
int NqHostShownHtmlCount(void);
const char *NqHostShownHtml(int index);
void NqHostShownHtmlClear(void);

/* The timers' virtual clock, for tests: switched on (or off) it starts at 0 and forgets the
   shots armed on it; while it is on a trigger falls due on it instead of real time, and
   NqHostClockAdvance(ms) moves it on by ms milliseconds, calling on the calling thread the
   hook of every shot that falls due meanwhile, in the order of their due times (ties in the
   order of their triggers), a shot triggered by a hook included. NqHostClockNow answers its
   time in milliseconds. Off (nqhost's way) the timers keep real time. */
void NqHostVirtualClock(int on);
void NqHostClockAdvance(int ms);
long long NqHostClockNow(void);

NQ_EXTERN_C_END

#endif
