/*
 * The VRML option gadgets of the load and save requesters: the import gadget 2148 and the
 * export gadget 2147 (both below the gadget class 21). Each is a tabbed set of pages of the
 * host's widgets showing the plug-in's configuration; every change a user makes is a SET of the
 * options model 2146 the requester gives the gadget as its NqWGA_Model. The export gadget makes
 * the sky and ground colour curves (curve 49, three sub-curves: red, green, blue) from the stored
 * point lists while a configuration exists, and edits them with two axis-curve gadgets (47).
 *
 * The export gadget class, sent NqRCM_FREECACHE as a class message, deletes the configuration
 * (the next format object makes it again from the registry).
 */
#pragma once

#include <vector>

#include "core/nqvector.h"
#include "oops/nqapp.h"
#include "oops/nqoops.h"

NQ_EXTERN_C_BEGIN

/* The tab hooks of the two gadgets (the tabbed widget's NqRA_Hook): page `index` of the pages
   kept in the tabbed widget's NqWGA_UserData shown, the others hidden (NqGMA_Stealth), the
   window fitted (NqWGM_FIT); 1. */
int ImportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *event, NqINT index);
int ExportTabbedhook(NqOBJ *window, NqOBJ *tabbed, void *event, NqINT index);

NQ_EXTERN_C_END

/* The tab changes (p3 the tab) and the widgets' methods: 2148000 + n and 2147000 + n. */
#define NqVRMLIGM_TAB 2148000
#define NqVRMLEGM_TAB 2147000

namespace vrmlgadget {

constexpr int kMaxPages = 6;
constexpr int kMaxItems = 64;

// Instance record of both gadget classes (the shared packed-gadget rows read window, packer,
// model, created, disabled and conflict).
struct GadgetData {
    NqOBJ *window;
    NqOBJ *packer; // the outer packer, referenced
    NqOBJ *model;  // followed: the gadget is its dependent
    NqINT created, disabled, conflict;
    NqOBJ *tabbed;
    NqOBJ *pages[kMaxPages + 1]; // NULL-ended: the tabbed widget's user data
    NqOBJ *frames[kMaxItems];    // per table item: its frame, or the side-by-side packer
    NqOBJ *widgets[kMaxItems];   // per table item: its value widget or axis-curve gadget
    NqOBJ *curves[2];            // sky, ground: the gadget's references
};

// The widget of the table item labelled `label` (the first one), or NULL.
NqOBJ *widget_labelled(const GadgetData *d, NqCLID gadget_class, const char *label);
// The axis-curve gadget of the sky (0) or the ground (1), or NULL.
NqOBJ *curve_gadget(const GadgetData *d, int which);

// Which stored list seeds a curve of three: the longest (the earlier of equally long ones).
int seeding_list(const std::vector<NqVECTOR> lists[3]);

} // namespace vrmlgadget

// The registrations of the two gadget classes (1 when both exist after the call).
int RegisterVRMLGadgetClasses(NqAPP *app);
