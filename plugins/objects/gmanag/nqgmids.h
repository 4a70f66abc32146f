// The host's primitive and animation numbers the managers send and answer.
#pragma once

#include "nqobj/nqprimroute.h"
