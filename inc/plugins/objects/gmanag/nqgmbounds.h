/*
 * The bounds of the geometry-manager plug-in's counts.
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQGMBOUNDS_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQGMBOUNDS_H

/* Insert handlers the packer keeps ("Too many insert handlers" beyond). */
#define NqMAX_INSERTHANDLERS 50
/* Units a replicator lines up at most: a unit too thin for its box is refused with the error
   "nqgmrepl: too many units" and the replicator keeps the units it has. */
#define NqGMREPL_MAXUNITS 10000
/* Slave records a packer's file record holds at most. */
#define NqGMPACK_MAXSLAVES (1 << 20)

#endif
