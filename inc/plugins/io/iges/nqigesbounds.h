/*
 * The bounds of the IGES plug-in: what a file may ask of the import before an entity is refused
 * (result 13, "Unsuccesfull conversion!") and the import goes on with the next one.
 */
#ifndef NQ_PLUGINS_IO_IGES_NQIGESBOUNDS_H
#define NQ_PLUGINS_IO_IGES_NQIGESBOUNDS_H

/* Entities that create other entities (groups, bounded and trimmed surfaces, offset surfaces,
   swept surfaces and solids with their curves) nest at most this deep; a group listing itself
   or an offset surface over itself ends here. */
#define NqIGES_MAX_CREATE_DEPTH 64

/* One entity is created at most this often during an import (nested groups that list one
   member twice would otherwise create it twice per level). */
#define NqIGES_MAX_CREATIONS 16

/* The control points of one B-spline surface read from a file (count U times count V). */
#define NqIGES_MAX_SURFACE_POINTS (1 << 22)

/* The render patches of one subdivision surface that an export joins into larger surfaces (each
   pass tries every pair); a surface of more is written patch by patch. */
#define NqIGES_MAX_JOINED_PATCHES 1024

#endif
