// Object system: class table, registration, lookup, sending (being written).
#include "oops/nqapp.h"

NqAPP *NqApplicationContext = nullptr;
