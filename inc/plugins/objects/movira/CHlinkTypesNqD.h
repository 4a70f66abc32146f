// The physics plug-in's table of link types: one builder object per kind of joint, made when
// the plug-in is loaded and entered in chstatic_register_link in the order of construction,
// with its library link-type code, label, tooltip, picture and symbol scene. The link property
// gadget and the link tools take labels, pictures, steps and symbols from it; the Link object
// makes its library link through it. The table never changes after loading.
#pragma once

#include <vector>

#include "chrono/chlinks.h"

namespace chrono {

struct ChStepInfo;

class ChBuilder_BASE {
  public:
    ChBuilder_BASE();
    // Frees the four strings; the table is left as it is.
    ~ChBuilder_BASE();
    ChBuilder_BASE(const ChBuilder_BASE &) = delete;
    ChBuilder_BASE &operator=(const ChBuilder_BASE &) = delete;

    // A new library link of the entry's kind (the caller holds its one reference).
    virtual ChLink *CreateType() = 0;
    // The interactive steps of placing a link of the kind: true while `step` is one of them.
    virtual bool Gui_FillStepInfo(int step, ChStepInfo *info) = 0;
    virtual bool Gui_SetupFromStepInfos(ChLinkMarkers *link, ChStepInfo *steps) = 0;

    int type;
    char *label;
    char *tooltip;
    char *pic;
    char *symbol;

  protected:
    // The five fields of a row.
    void set_row(int type, const char *label, const char *tooltip, const char *pic, const char *symbol);
};

class ChBuilder_ChLink : public ChBuilder_BASE {
  public:
    ChBuilder_ChLink();
    // The interactive steps come with the link tools: until then no step and no setup.
    bool Gui_FillStepInfo(int step, ChStepInfo *info) override;
    bool Gui_SetupFromStepInfos(ChLinkMarkers *link, ChStepInfo *steps) override;
};

// The rows whose link is a plain lock link of the row's code.
class ChBuilder_ChLinkLock : public ChBuilder_ChLink {
  public:
    ChLink *CreateType() override;
};

#define CH_LINK_ROW(NAME)                                                                                              \
    class ChBuilder_ChLink_LNK_##NAME : public ChBuilder_ChLinkLock {                                                  \
      public:                                                                                                          \
        ChBuilder_ChLink_LNK_##NAME();                                                                                 \
    };                                                                                                                 \
    extern ChBuilder_ChLink_LNK_##NAME abuilder_LNK_##NAME;
#define CH_LINK_ROW_OWN(NAME)                                                                                          \
    class ChBuilder_ChLink_LNK_##NAME : public ChBuilder_ChLinkLock {                                                  \
      public:                                                                                                          \
        ChBuilder_ChLink_LNK_##NAME();                                                                                 \
        ChLink *CreateType() override;                                                                                 \
    };                                                                                                                 \
    extern ChBuilder_ChLink_LNK_##NAME abuilder_LNK_##NAME;

CH_LINK_ROW(FREE)
CH_LINK_ROW(LOCK)
CH_LINK_ROW(SPHERICAL)
CH_LINK_ROW(CYLINDRICAL)
CH_LINK_ROW(REVOLUTE)
CH_LINK_ROW(PRISMATIC)
CH_LINK_ROW(POINTPLANE)
CH_LINK_ROW(POINTLINE)
CH_LINK_ROW(PLANEPLANE)
CH_LINK_ROW(OLDHAM)
CH_LINK_ROW(UNIVERSAL)
CH_LINK_ROW(CARDANO)
CH_LINK_ROW(HOOK)
CH_LINK_ROW(ALIGN)
CH_LINK_ROW(PARALLEL)
CH_LINK_ROW(PERPEND)
CH_LINK_ROW_OWN(ENGINE)
CH_LINK_ROW_OWN(BRAKE)
CH_LINK_ROW_OWN(CLEARANCE)
CH_LINK_ROW_OWN(POINTSPLINE)

// Built on the point-spline row: its constructor runs first, then the trajectory's own fields.
class ChBuilder_ChLink_LNK_TRAJECTORY : public ChBuilder_ChLink_LNK_POINTSPLINE {
  public:
    ChBuilder_ChLink_LNK_TRAJECTORY();
    ChLink *CreateType() override;
};
extern ChBuilder_ChLink_LNK_TRAJECTORY abuilder_LNK_TRAJECTORY;

CH_LINK_ROW_OWN(SCREW)
CH_LINK_ROW_OWN(GEAR)
CH_LINK_ROW_OWN(SPRING)
CH_LINK_ROW_OWN(LINACTUATOR)
CH_LINK_ROW_OWN(PNEUMATIC)
CH_LINK_ROW_OWN(WHEEL)

#undef CH_LINK_ROW
#undef CH_LINK_ROW_OWN

// The table, in the order of construction; it does not own the builders.
extern std::vector<ChBuilder_BASE *> chstatic_register_link;

// The first entry of the type (NULL entries skipped), NULL when none has it.
ChBuilder_BASE *LinkNqD_FromTypeToInfo(int type);
// The entry's strings (its own buffers, valid while the plug-in is loaded), NULL without one.
char *LinkNqD_FromTypeToLabel(int type);
char *LinkNqD_FromTypeToTooltip(int type);
char *LinkNqD_FromTypeToPic(int type);

// The most codes a -1-ended list of link types may hold before its -1: positions 0 to 1000.
constexpr int LINKNQD_MAX_LIST = 1001;
// For each code before the list's -1 (at most LINKNQD_MAX_LIST): its label, and its tooltip
// and picture where those arrays are given (NULL for a code without entry); then labels[n] =
// NULL. labels must hold n + 1 entries, tooltips and pics n. A list without -1 in its first
// LINKNQD_MAX_LIST positions fills nothing but labels[0] = NULL; NULL types or labels: nothing.
void LinkNqD_populate_labels(int *types, char **labels, char **tooltips, char **pics);
// The code at position n of a -1-ended list; -1 for a negative n, a NULL list, or an n at or
// past the list's -1 (or past LINKNQD_MAX_LIST).
int LinkNqD_from_labelN_to_type(int *types, int n);
// The position of `type` before the list's -1 within positions 0 to 1000, else -1.
int LinkNqD_from_type_to_labelN(int *types, int type);

} // namespace chrono
