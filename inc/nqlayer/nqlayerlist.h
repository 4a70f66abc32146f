/*
 * The layer list (65), which holds the application's current layer, and the application's
 * root object (316), which holds the layer list: the way from the application to its scene.
 */
#ifndef NQ_NQLAYER_NQLAYERLIST_H
#define NQ_NQLAYER_NQLAYERLIST_H

#define NqCLID_LAYERLIST 65u
#define NqLAYLA_CurrentLayer 65500 /* the current layer 63 (not referenced): SET, GET */

#define NqCLID_NORD 316u
#define NqNORDA_LayerList 316503 /* the application's layer list 65 (not referenced): SET, GET */

#endif
