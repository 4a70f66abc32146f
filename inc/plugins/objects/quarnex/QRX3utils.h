/*
 * The solid-modelling plug-in's scene utilities: objects found in a level tree by an attribute's
 * value, by class or by name (depth first, the root included, into levels' children), the
 * current layer, primitive layer, animator and scene root of the application the plug-in was
 * loaded into (DEFAULT_App), a straight line as a host curve, and a model file of the
 * configuration folder loaded as a free root level.
 */
#ifndef QRX_3UTILS_H
#define QRX_3UTILS_H

#include "oops/nqoops.h"

/* Under a shared lock of the select list, the object of its first entry (NULL when empty). */
NqOBJ *QrxOfirstInSelList(NqOBJ *selectlist);
/* The first object whose 32-bit attribute `tag` is `value` (one without it reads 0). */
NqOBJ *QrxFindByNqTag(NqOBJ *root, int tag, int value);
void recurse_QrxFindByNqTag(NqOBJ *obj, int tag, int value, NqOBJ **found);
/* The first object of the class or a subclass. */
NqOBJ *QrxFindByClid(NqOBJ *root, int clid);
/* The first object of that name. */
NqOBJ *QrxFindByName(NqOBJ *root, const char *name);
NqOBJ *QrxCurrentLayer(void);
NqOBJ *QrxCurrentPrimLayer(void);
NqOBJ *QrxCurrentAnimator(void);
NqOBJ *QrxCurrentRoot(void);
/* A curve of order 2 from p1 to p2 (absolute): into `level` (in its space) or, without one,
   into the current primitive layer under its exclusive lock, its space normalised. */
NqOBJ *QrxMakeLine(const double p1[3], const double p2[3], NqOBJ *level);
/* The model file `name` of the configuration folder `dir`, loaded into a layer of a fresh
   layer list: its root level, referenced and out of the layer; NULL (reported) when it cannot
   be read. */
NqOBJ *QrxLoad3DObject(const char *dir, const char *name);

#endif
