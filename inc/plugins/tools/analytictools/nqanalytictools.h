/*
 * The analytic tools plug-in (libnqanalytictools): the tool group "Analytic" with fourteen
 * creation tools (selgad/s3ctool.h) for analytic primitives, the tube tool and the host's lathe
 * tool, and the gadgets the status and control bars show while the tube and lathe interactors
 * run. NqLibraryInit installs them when the host has its tool class.
 */
#ifndef NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICTOOLS_H
#define NQ_PLUGINS_TOOLS_ANALYTICTOOLS_NQANALYTICTOOLS_H

#define NqCLID_ANALYTICGROUP 1832u

#endif
