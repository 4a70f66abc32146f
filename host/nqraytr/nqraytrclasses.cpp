// The classes of the host's render library, registered in dependency order.
#include "nqraytrstandin.h"

int NqRegisterRaytrClasses(NqAPP *app) { return NqRegisterFRBaseClass(app) && NqRegisterFREngineClass(app); }
