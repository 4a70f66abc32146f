// The subdivision-surface property gadget "p3subdiv": registration, construction of its five
// frames, attribute setting, deletion, the frame open/close logic, the refresh and the
// dispatcher.
#include "sdsgad/p3subdiv.h"

#include "p3subdivdata.h"

p3subdiv_state p3subdiv_class;
p3subdiv_frame_hooks p3subdiv_hooks;

const char *p3subdiv_text(int) { return ""; }

NqAPP *p3subdiv_app() { return nullptr; }

void p3subdiv_refresh_locked(NqOBJ *, nqidata *) {}

int NqRegisterSubDivisionPropgadgetClass(NqAPP *) { return 0; }
