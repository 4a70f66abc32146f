// The physics plug-in's script side in the host: the programming language "Ch-Javascript" that
// runs text in the multibody library's own script engine, the gadget that shows the property
// tree of a script variable, and its drop tool. Each registration takes the application
// object and answers 1 on success (again at once when it ran before), 0 when a registration
// failed.
#pragma once

#include "oops/nqoops.h"

// Class ids and messages of the language object and the selection gadget.
constexpr NqCLID ChCLID_CHJAVASCRIPT = 2216;
constexpr NqCLID ChCLID_JSSELECT = 2218;
constexpr NqCLID ChCLID_JSSELECTDR = 2221;

constexpr NqULONG ChJSSA_Variable = 2218500; // the variable or expression shown (char *)
constexpr NqULONG ChJSSA_Command = 2218501;  // the expression of the picked property (char *)
constexpr int ChJSSM_CHANGED = 2218000;      // the change code the gadget announces
constexpr int ChJSSM_PICKED = 2218001;       // the tree view picked a node
constexpr int ChJSSM_EDITED = 2218002;       // the variable entry was edited

// The texts of the gadget hold at most this many characters.
constexpr int ChJSS_TEXTMAX = 299;

// Registers the programming-language class and "Ch-Javascript" 2216 with its extension "chjs".
NQ_EXPORT int ChrRegisterChJavascript(NqAPP *app);
// Registers the selection gadget "CHRjsselect" 2218 and the classes it is made of.
NQ_EXPORT int ChrRegisterJsSelectClass(NqAPP *app);
// Registers the drop tool "CHRjsselectdr" 2221 (with the host's widget drop tool and the
// selection gadget) and installs it in the drop tool's generic group 0 and as the handler that
// saves and loads gadgets of class 2218.
NQ_EXPORT int ChrRegisterJsSelectDropToolClass(NqAPP *app);

struct NqJsRealm;
// Puts the library's and the plug-in's script classes into a script realm the caller owns (the
// first argument is not used); a NULL realm or global registers nothing and logs a warning.
struct NqJsVal;
extern "C" NQ_EXPORT void InitChronoJavaClassesExternalContext(void *unused, NqJsRealm *cx, const NqJsVal *global);
