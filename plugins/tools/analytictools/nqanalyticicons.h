// The pictures of the plug-in's tools; the cylinder tool's is the tube tool's too.
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICICONS_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICICONS_H

extern const char *const analyticcube_bits_xpm[30];
extern const char *const analyticrectangle_bits_xpm[28];
extern const char *const analyticpyramid_bits_xpm[30];
extern const char *const analyticcutpyramid_bits_xpm[30];
extern const char *const analyticsphere_bits_xpm[30];
extern const char *const analyticcircle_bits_xpm[27];
extern const char *const analyticcylinder_bits_xpm[30];
extern const char *const analyticcone_bits_xpm[30];
extern const char *const analyticcutcone_bits_xpm[30];
extern const char *const analyticdisk_bits_xpm[28];
extern const char *const analyticpolygon_bits_xpm[28];
extern const char *const analyticpolymid_bits_xpm[30];
extern const char *const analyticpolyhedron_bits_xpm[30];
extern const char *const analytichyperboloid_bits_xpm[30];

#endif
