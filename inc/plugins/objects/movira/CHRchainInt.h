// The chain interactor (2272, "CHRchainInt", on the selector interactor 2233): the user clicks
// the joints of an articulated chain one after the other, each of the joint kind chosen, and
// accepts; the chain is built as one rod Body between each two points, a joint Link at every
// point, and, at its ends, joints to the selected bodies or the ground.
#pragma once

#include "oops/nqoops.h"

#define ChCLID_CHAININT 2272u

#define ChCHAINA_JointKind 2272500    /* integer: the kind of the next joint, an index of the chain's kind list */
#define ChCHAINA_PointCount 2272501   /* integer: the points entered */
#define ChCHAINA_LeaveSymbols 2272502 /* integer: the symbols' marker parts stay in the markers */
#define ChCHAINA_SymbolScale 2272503  /* double *: the class-wide scale of the symbols left in the scene */
#define ChCHAINA_GroundEnd 2272504    /* integer: the last point joins the ground without a second body */
#define ChCHAINA_GroundStart 2272505  /* integer: the first point joins the ground without a first body */
#define ChCHAINA_LinearMass 2272506   /* double *: the class-wide mass per unit length of the rods */

#define ChCHAIN_MAXPOINTS 49   /* the most points of a chain */
#define ChCHAIN_KINDS 14       /* the joint kinds of the list (9 ... 13 make free joints) */
#define ChCHAIN_CHOSEN_KINDS 9 /* the kinds the tool gadget offers */

// The parts of the chain's preview in the interactive layer (typed integer tags): 100 + i.
#define ChCHAINA_JointSymbol 0x49737969 /* the symbol of the joint at point i */
#define ChCHAINA_BarSymbol 0x49737970   /* the bar of the rod that ends at point i */

extern "C" {
// Registers the interactor (after the Link and selector classes); 1 when the class is there.
NQ_EXPORT int ChrRegisterChainInteractorClass(NqAPP *app);
}

#ifdef __cplusplus
// The joint kinds: label (NULL for the free kinds past the chosen ones), link type, icon name.
struct ChChainKind {
    const char *label;
    int type;
    const char *icon;
};
extern const ChChainKind ch_chain_kinds[ChCHAIN_KINDS];
#endif
