// What the physics plug-in's construction tools share (the working volume, the optimizer, the
// motion capture and the man model): tools of the host's construction tool class 335, shown by
// its construction tool gadget 338 in the tools window 219. A tool is one row of constants and
// its own steps; the record of every tool begins with `chcons::Head`.
#pragma once

#include <stddef.h>

#include "oops/nqattrtable.h"
#include "oops/nqoops.h"

namespace chcons {

// The head of a tool's record (its instance data): the controls' main packer (answered for
// NqTBA_Controls, owned by the tool), its two column packers and the picture's image (owned).
struct Head {
    NqOBJ *packer;
    NqOBJ *columns[2];
    NqOBJ *image;
};

struct Tool {
    NqCLID clid;
    const char *class_name;  // NqRCA_Name of the class
    const char *object_name; // NqRA_Name of a new tool
    int isize;               // the record's size, Head included
    const char *picture;     // the picture in "movira/icons" shown in the second column
    // The tool's own controls (the parent window and the head's columns made); false when one
    // cannot be made (the tool is then deleted and the message answers 0).
    bool (*controls)(NqCLASS *cl, NqOBJ *obj, NqOBJ *parent, Head *head);
    // The selection check (p3 the select list of the layer); NULL: 1.
    void *(*check)(NqCLASS *cl, NqOBJ *obj, NqOBJ *selection);
    // The apply into the primitive layer of p3's NqTBA_Layer (NULL when p3 has none).
    void *(*apply)(NqCLASS *cl, NqOBJ *obj, NqOBJ *layer);
    // The tool's other methods: true with *answer when it answered one.
    bool (*own)(NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **answer);
    // DELETE: what the tool frees before its controls' packer and the base (NULL: nothing).
    void (*destroy)(NqCLASS *cl, NqOBJ *obj);
    // Filled by the registration.
    NqAPP *app = nullptr;
    NqCLASSREG reg = {};
};

// Stores the application; registers the host's construction tool and its gadget, then the
// class (on 335, named class_name and nothing else) and shows it in the tools window (219001
// to 219 with 338, 337000 to 338 with the class). 1, or 0 when a registration fails.
int Register(NqAPP *app, Tool *tool);

// The record of the tool object `obj` of `cl`.
inline Head *HeadOf(NqCLASS *cl, NqOBJ *obj) { return (Head *)NqCL_IADDR(cl, obj); }

// Gadgets of the tools, made in `parent` and inserted into `column` with anchor 9 and the pack
// flags (0: none): a float field, an integer field, a slider, a check box, a cycle.
NqOBJ *Float(NqOBJ *parent, NqOBJ *column, const char *text, double value, const char *tip, NqINT flags = 2);
NqOBJ *Integer(NqOBJ *parent, NqOBJ *column, const char *text, NqINT value, const char *tip, NqINT flags = 2);
NqOBJ *Slider(NqOBJ *parent, NqOBJ *column, const char *text, NqINT level, NqINT min, NqINT max, const char *tip,
              NqINT flags = 2);
NqOBJ *Check(NqOBJ *parent, NqOBJ *column, const char *text, bool checked, const char *tip, NqINT flags = 2);
NqOBJ *Cycle(NqOBJ *parent, NqOBJ *column, const char *text, const char *const *labels, const char *tip,
             NqINT flags = 2);
NqOBJ *Browse(NqOBJ *parent, NqOBJ *column, const char *text, const char *directory, const char *prompt,
              NqINT flags = 2);

double FloatOf(NqOBJ *gadget);
NqINT IntOf(NqOBJ *gadget, NqINT tag);
// The browse gadget's text into `buffer`; false, with the buffer empty, when it does not fit in
// `size` - 1 characters (a cut name would name another file).
bool StringOf(NqOBJ *gadget, char *buffer, size_t size);

// The progress indicator of a primitive layer (NqOLAYA_ProgressIndicator); every call does
// nothing without one.
struct Progress {
    NqOBJ *indicator = nullptr;
    explicit Progress(NqOBJ *layer);
    void Info(const char *text) const;
    void Begin(int steps) const;
    void To(int step) const;
    void End() const;
};

// The help page of the tools' controls.
extern const char *const help_url;
// The note of a missing dialog picture.
extern const char *const missing_picture;

} // namespace chcons
