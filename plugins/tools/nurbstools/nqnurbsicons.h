// The pictures of the plug-in's own tools (the shapes it shares with the analytic tools are in
// selgad/s3shapeicons.h).
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSICONS_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSICONS_H

extern const char *const nurbscurve_bits_xpm[27];
extern const char *const nurbstrimcurve_bits_xpm[28];
extern const char *const nurbsrectangulartrimcurve_bits_xpm[28];
extern const char *const nurbscirculartrimcurve_bits_xpm[28];

#endif
