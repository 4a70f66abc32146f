/*
 * The packer and replicator tools (2588 "nqtogmpack", 2628 "nqtogmrepl", tools 187 of the
 * measuring tools' group 2590): a click starts the packer (replicator) interactor on the tool's
 * layer through the macro recorder; dragging the button makes a macro ("Packer", or "Packer"
 * and a unique number while the interactor runs, recording its mapping settings too).
 */
#ifndef NQ_PLUGINS_OBJECTS_GMANAG_NQGMTOOL_H
#define NQ_PLUGINS_OBJECTS_GMANAG_NQGMTOOL_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_GMPACKTOOL 2588u
#define NqCLID_GMREPLTOOL 2628u

int NqRegisterGmPackerToolClass(NqAPP *app);
int NqRegisterGmReplicatorToolClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
