// What the VRML plug-in's source files share beyond the public headers.
#pragma once

#include "oops/nqapp.h"

// The class registrations (1, or 0 on failure).
int RegisterVRMLFormatClass(NqAPP *app);
int RegisterVRMLModelClass(NqAPP *app);
// The format class was freed with its application: the plug-in forgets it and its configuration.
void VRMLUnregistered();
