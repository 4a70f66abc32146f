// Pictures the plug-in's classes share: the cylinder tool's, which the tube tool shows too.
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICICONS_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICICONS_H

extern const char *const analyticcylinder_bits_xpm[30];

#endif
