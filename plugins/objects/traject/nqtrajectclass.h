// What the classes of nqtraject share: the settings panel of the gadget scheme.
#pragma once

#include "selgad/s3cgad.h"

namespace nqtraject {
extern s3cgad::Panel settings_panel; // nqtrajectg.cpp
} // namespace nqtraject
