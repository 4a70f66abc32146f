/*
 * What only the stand-in's server detector has, for tests: the servers it knows. A server is a
 * name with the port it listens on at 127.0.0.1 and the memory it reports.
 */
#ifndef NQ_HOST_NQFRIO_NQSRVDETECTSTANDIN_H
#define NQ_HOST_NQFRIO_NQSRVDETECTSTANDIN_H

/* Adds a known server; 0 when the name is not a plain host name or the port is out of range. */
int NqStandInDetectorAdd(const char *name, int port, int memory);
/* Forgets every known server. */
void NqStandInDetectorClear(void);

#endif
