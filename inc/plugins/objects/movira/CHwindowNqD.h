// What the physics plug-in's tool windows share (the curve and function import/export and the
// function analysis windows): their record's head, the host classes they are made of, their
// placement, the window with its close hook, the gadgets they make and read, and the model they
// follow as its dependent.
#pragma once

#include <string>

#include "chrono/chfunction.h"
#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace chwin {

// The head of every such window's record (the record is the window's instance data and its
// NqWGA_UserData).
struct Common {
    NqOBJ *model; // followed as its dependent; NULL when none or forgotten
    NqINT deleted;
};

// Whether the host has the window, slider, button, packer, float gadget and browse gadget
// classes (with the cycle and the frame the windows use too).
bool HostHasClasses();

// Where the next window of a class opens: 30 to the right and 10 lower than the one before,
// from (30, 10). With `wrap`, a left edge above 400 comes back to 130 and a top above 400 to 110.
struct Placement {
    NqINT left = 0, top = 0;
    void Next(bool wrap);
};

// The window of a class (made through its table `ac`) with `own` tags before the caller's; the
// record becomes its user data, the model is read from the caller's NqWGA_Model. NULL when no
// window is made.
NqOBJ *MakeWindow(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqTAG *own, NqTAG *caller, Common *(*record)(NqOBJ *),
                  const NqATTRCLASS *ac);

// A window of the function windows: placed with the wrap, with the close event, sized, dragged,
// deepened and closed, a child of the application's main window (a window of its own without
// one), titled, with the close hook and the help page, then the caller's tags.
NqOBJ *MakeFunctionWindow(NqCLASS *cl, NqOBJ *obj, void *p1, void *p2, NqAPP *app, Placement &placement,
                          const char *title, NqTAG *caller, Common *(*record)(NqOBJ *), const NqATTRCLASS *ac);

// The close hook of the windows: the window leaves its model's dependents and forgets it, and
// its detach is queued on the idle queue; 1.
void *CloseHook(NqOBJ *window, NqINT event);

// The function the model holds under `tag` (NULL without a model, tag or function).
chrono::ChFunction *FunctionOf(const Common *c, NqINT tag);

// The messages to a window class itself: CREATE made by `create`, FREECLASS forgetting the
// registration and the placement, the table's, the superclass's. False for a message to a
// window (the class's own dispatcher answers it).
bool ClassMessage(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, NqCLASSREG *reg,
                  Placement *placement, const NqATTRCLASS *ac,
                  void *(*create)(NqCLASS *, NqOBJ *, void *, void *, NqTAG *), void **answer);

// NqRM_DELETE: handled once (the model's dependent no more, the record marked deleted, the
// message passed on); a second one does nothing. 0.
void *Delete(NqCLASS *cl, NqOBJ *obj, Common *c, void *p1, void *p2, void *p3);
// NqRM_UNREF: the model is forgotten when it is the object released; passed on.
void *Unref(NqCLASS *cl, NqOBJ *obj, Common *c, void *p1, void *p2, void *p3);
// Makes the window a dependent of its model (when it has one).
void Follow(NqOBJ *window, Common *c);

// Gadgets made in `parent` and inserted into `packer` with anchor 9 (`anchored` false: none)
// and the pack flags (0: none); NULL when the host refuses one. `labels` of a cycle must live
// as long as the gadget.
NqOBJ *Cycle(NqOBJ *parent, NqOBJ *packer, const char *text, const char *const *labels, NqINT active, const char *tip);
NqOBJ *Float(NqOBJ *parent, NqOBJ *packer, const char *text, const double *value, const char *tip,
             bool read_only = false);
NqOBJ *Button(NqOBJ *parent, NqOBJ *packer, const char *text, const char *tip);
NqOBJ *Browse(NqOBJ *parent, NqOBJ *packer, const char *directory, const char *prompt);
NqOBJ *Frame(NqOBJ *window);
NqOBJ *Packer(NqOBJ *frame);
// The gadget's changes go to method `method` of the window.
void Map(NqOBJ *gadget, NqOBJ *window, NqINT method);

double FloatOf(NqOBJ *gadget);
void SetFloat(NqOBJ *gadget, double v);
NqINT ActiveOf(NqOBJ *gadget);
std::string FileOf(NqOBJ *gadget);
void Disable(NqOBJ *gadget, bool disabled);

// The labels of the sub-stream and derivation selectors.
extern const char *const xyz_labels[];
extern const char *const derive_labels[];

// The help page of the windows.
extern const char *const help_url;

} // namespace chwin
