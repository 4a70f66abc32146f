// "FunctionIOwindow" (2118): moves one library function between an attribute of a host object
// (its model) and a file, in five formats written and three read:
//   0 "Chrono binary (.chf)"         the signature 1234.56, the class name, the function's record
//   1 "ASCII periodic Y (.txt)"      two header lines (step, count), then one value per line
//   2 "ASCII X,Y pairs  (.txt)"      "x    y" lines
//   3 "Matlab X,Y pairs vector (.m)" a script setting m_<name> (written only)
//   4 "ASCII X, dX, ddX (.txt)"      the header lines, then value and both derivatives (written only)
// The text writers sample [X min, X max) at the frequency, x growing by 1 / frequency from X min:
// floor((X max - X min) * frequency) samples, 1 .. 999999 (else refused, nothing written).
// Failures go to the library's log at level 0 as "Cannot save file <path>, <why>" or "Cannot
// load file <path>, <why>"; the model is left as it was. A read function is handed to the model
// under the function tag (the model keeps its own copy) and announced with NqMM_CHANGED.
#pragma once

#include <string>

#include "chrono/chfunction.h"
#include "oops/nqoops.h"

#define CHRCLID_FUNCTIONIO 2118u
#define CHRFIOM_LOAD 2118000
#define CHRFIOM_SAVE 2118001
#define CHRFIOM_OPTIONS 2118003
// Creation: the tags (32-bit ints) under which the model holds its functions; the transfers use
// the first, the others only make the sub-stream selector appear.
#define CHRFIOA_FunctionTag 2118500
#define CHRFIOA_FunctionTag1 2118501
#define CHRFIOA_FunctionTag2 2118502

// Registers the class (with nothing when the host lacks the gadget classes it is made of); 1, or
// 0 when the registration failed.
NQ_EXPORT int ChrRegisterFunIOClass(NqAPP *app);

namespace chrono {
namespace funio {

// The signature a binary function file starts with.
constexpr double SIGNATURE = 1234.56;
// Samples a text writer takes at most.
constexpr int MAX_SAMPLES = 999999;
// Pairs the pairs reader takes at most (later ones are not read).
constexpr int MAX_PAIRS = 1000000;
// The longest path the window takes (its name buffer holds 250 characters, the NUL included).
constexpr size_t MAX_PATH = 249;

// What the text writers sample: [xmin, xmax) at `frequency` samples per second, the value (0),
// its first (1) or second (2) derivative.
struct Sampling {
    double xmin = 0, xmax = 1, frequency = 50;
    int derivation = 0;
    // The count of samples; a ChException with the writer's warning when it is below 1 (a
    // frequency that is 0, negative or no number included) or above MAX_SAMPLES.
    int Count() const;
};

// The writers; each throws a ChException with its reason.
void SaveAs_ChronoBinary(ChStreamOutBinary &out, ChFunction *f);
void SaveAs_MatlabXYpairs(ChStreamOutAscii &out, ChFunction *f, const Sampling &s, const std::string &variable);
void SaveAs_AsciiXYpairs(ChStreamOutAscii &out, ChFunction *f, const Sampling &s);
void SaveAs_AsciiPeriodic(ChStreamOutAscii &out, ChFunction *f, const Sampling &s);
void SaveAs_AsciiDerivatives(ChStreamOutAscii &out, ChFunction *f, const Sampling &s);

// The readers: a new function the caller owns, or a ChException with the reason.
// The binary reader refuses a stored class that is no registered function ("Stream cannot create
// object").
ChFunction *LoadAs_ChronoBinary(ChStreamInBinary &in);
// Pairs up to the end of the text; a number without its partner, or a token that is no number,
// refuses the whole file.
ChFunction_Recorder *LoadAs_AsciiXYpairs(ChStreamInAscii &in);
// The period, the count (0 .. 999999), the values at period, 2 period, ...
ChFunction_Recorder *LoadAs_AsciiPeriodic(ChStreamInAscii &in);

// The Matlab variable of a file: "m_" and the file's name up to its first "." (at most 250
// characters), every character but A-Z, a-z, 0-9 and "_" made "_".
std::string MatlabVariable(const char *path);

} // namespace funio
} // namespace chrono
