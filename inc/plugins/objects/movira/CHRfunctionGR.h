// "FunctionGRwindow" (2292): the plot settings of a function editor (its model): the displayed
// extent, the title and axis labels with their PostScript fonts and sizes, the grid and line
// thickness and colour, the size of the EPS picture. Every gadget's change writes a new record
// of the library's defaults with the gadgets' values to the editor (members without a gadget
// return to the defaults; a text of 100 characters or more keeps the default). Without a model
// the gadgets keep their values and nothing is stored.
#pragma once

#include "oops/nqoops.h"

#define CHRCLID_FUNCTIONGR 2292u
#define CHRFGRM_SETTINGS 2292000

namespace chfungr {
// The font list, index = the font value of the settings record.
extern const char *const font_labels[];
} // namespace chfungr

// Registers the class (0 when the host lacks the gadget classes it is made of).
NQ_EXPORT int ChrRegisterFunGRClass(NqAPP *app);
