// The pictures of the plug-in's tools.
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSICONS_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSICONS_H

extern const char *const nurbscube_bits_xpm[30];
extern const char *const nurbsrectangle_bits_xpm[28];
extern const char *const nurbspyramid_bits_xpm[30];
extern const char *const nurbscutpyramid_bits_xpm[30];
extern const char *const nurbssphere_bits_xpm[30];
extern const char *const nurbscircle_bits_xpm[27];
extern const char *const nurbscylinder_bits_xpm[30];
extern const char *const nurbscone_bits_xpm[30];
extern const char *const nurbscutcone_bits_xpm[30];
extern const char *const nurbsdisk_bits_xpm[28];
extern const char *const nurbscurve_bits_xpm[27];
extern const char *const nurbstrimcurve_bits_xpm[28];
extern const char *const nurbsrectangulartrimcurve_bits_xpm[28];
extern const char *const nurbscirculartrimcurve_bits_xpm[28];

#endif
