// The Readme object (2268, "Readme", a level): the address of a document that explains the scene,
// a web address or a file name, which it opens in the user's web browser on request. Its record
// carries the address as one string of the library's binary stream.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_README 2268u
#define ChREADMEA_Address 2268500 /* char *: the document's address, at most 199 characters */
#define ChREADME_ADDRESS_SIZE 200
// Opens the document: an address holding ':' as it stands, any other text as a file under the
// network home; an empty text opens nothing. 1.
#define ChREADMEM_OPEN 2268000

extern "C" {
// Registers the class once; nonzero when it is there.
NQ_EXPORT int ChrRegisterReadmeClass(NqAPP *app);
}
