// The pictures of the plug-in's own tools (the shapes it shares with the NURBS tools are in
// selgad/s3shapeicons.h; the cylinder's is the tube tool's too).
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICICONS_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICICONS_H

extern const char *const analyticpolygon_bits_xpm[28];
extern const char *const analyticpolymid_bits_xpm[30];
extern const char *const analyticpolyhedron_bits_xpm[30];
extern const char *const analytichyperboloid_bits_xpm[30];

#endif
