/*
 * The NURBS tools plug-in (libnqnurbstools): the tool group "NURBS" with fourteen creation tools
 * (selgad/s3ctool.h) that start the host's creation interactors to build NURBS primitives and
 * trim curves. NqLibraryInit installs the group and the tools when the host has its tool class.
 */
#ifndef NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSTOOLS_H
#define NQ_PLUGINS_TOOLS_NURBSTOOLS_NQNURBSTOOLS_H

#define NqCLID_NURBSGROUP 1499u

#endif
