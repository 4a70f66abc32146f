/*
 * The layer list (65), which holds every layer of the application's scene and names the current
 * one, and the application's root object (316), which holds the layer list: the way from the
 * application to its scene. The list holds its layers across their deletion: a layer deleted
 * meanwhile drops out of it (and is no longer current), never touched.
 */
#ifndef NQ_NQLAYER_NQLAYERLIST_H
#define NQ_NQLAYER_NQLAYERLIST_H

#define NqCLID_LAYERLIST 65u
#define NqLAYLA_CurrentLayer 65500 /* the current layer 63, added to the list when new: SET, GET */
#define NqLAYLA_LayerCount 65530   /* NqINT *: how many layers the list holds (GET) */
/* GET: the list's filer 98 (made on the first ask, owned by the list), which saves and loads the
   current layer's scene: its scene level is the root of the current layer's primitive layer. */
#define NqLAYLA_Filer 65501
/* Creation only: the strip flags (NqSTRIPF_...) of a private scene, a second scene beside the
   application's that gets none of the stripped services; its layers come from NqOLAYM_NEWOBJECT.
   GET answers the flags given (0 for the application's list). */
#define NqLAYLA_Stripped 65522
#define NqSTRIPF_UNITCONVERTER (1 << 0)
#define NqSTRIPF_CLIPBOARD (1 << 1)
#define NqSTRIPF_ASYNCEXEC (1 << 2)
#define NqSTRIPF_DEFAULTRSPECS (1 << 3)
#define NqSTRIPF_PROGRESSMODEL (1 << 4)
#define NqSTRIPF_WMATEV (1 << 5)
#define NqSTRIPF_ANIMATOR (1 << 6)
#define NqSTRIPF_PAINTERS (1 << 7)
#define NqSTRIPF_INTERACTORS (1 << 8)
#define NqSTRIPF_CHANNELMANAGEMENT (1 << 9)
#define NqSTRIPPEDLAYER 0x2FF /* every strip flag but NqSTRIPF_INTERACTORS */
/* NqOBJ ***: the layers the list holds, oldest first, LayerCount of them (GET; the array stays
   valid until the next GET of it or the list's deletion). The public attributes "CurrentLayer",
   "LayerCount" and "Layers" name these; a layer's "Prims" its primitive layer and a primitive
   layer's "Root" its scene root level, so that attribute paths reach every object of the scene. */
#define NqLAYLA_Layers 65531
#define NqLAYLA_LayerSize 65532 /* NqINT *: the width of an element of Layers (GET) */

#define NqLAYLM_ADDLAYER 65000 /* p3 a layer 63: held from now on (once); 1, NULL for no layer */
/* p3 a layer: let go (no longer current), and one that NqOLAYM_NEWOBJECT made goes now with what
   it names, unless someone else keeps a reference; 1, NULL when not held. */
#define NqLAYLM_REMOVELAYER 65001
#define NqLAYLM_LAYERAT 65002 /* p1 an index (a word): that layer, oldest first, or NULL */
/* A new layer 63 owned by the list (deleted with it or when removed from it), with its own primitive layer whose scene
   root is a new, empty level, its own material and effects layers; it becomes the current layer.
   Answers the layer, or NULL. */
#ifndef NqOLAYM_NEWOBJECT
#define NqOLAYM_NEWOBJECT 75006
#endif

#define NqCLID_NORD 316u
#define NqNORDA_LayerList 316503 /* the application's layer list 65 (not referenced): SET, GET */

#endif
