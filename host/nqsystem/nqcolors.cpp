// The host's widget colours: a light grey scheme with a blue pressed state.
#include "nqsystem/nqsystem.h"

namespace {

// red, green, blue of NqWCOL_BACKGROUND ... NqWCOL_TITLETEXT
constexpr double kColors[NqWCOL_COUNT][3] = {
    {0.6, 0.6, 0.6}, // background
    {0.0, 0.0, 0.0}, // foreground
    {0.8, 0.8, 0.8}, // top shadow
    {0.4, 0.4, 0.4}, // bottom shadow
    {0.0, 0.0, 1.0}, // down
    {1.0, 1.0, 1.0}, // down foreground
    {1.0, 1.0, 1.0}, // input background
    {0.4, 0.4, 0.4}, // active title background
    {0.3, 0.3, 0.3}, // inactive title background
    {0.8, 0.8, 0.8}, // title text
};

// Colour `which` (NqWCOL_*); an unknown number gives black.
void widget_color(int which, struct nqfloatcolor *color)
{
    if (!color) return;
    // The colour record is four doubles: red, green, blue, alpha.
    double *rgba = reinterpret_cast<double *>(color);
    bool known = which >= 0 && which < NqWCOL_COUNT;
    for (int i = 0; i < 3; ++i) rgba[i] = known ? kColors[which][i] : 0.0;
    rgba[3] = 1.0;
}

} // namespace

extern "C" {

void NqGetBackgroundColor(struct nqfloatcolor *c) { widget_color(NqWCOL_BACKGROUND, c); }
void NqGetForegroundColor(struct nqfloatcolor *c) { widget_color(NqWCOL_FOREGROUND, c); }
void NqGetTopshadowColor(struct nqfloatcolor *c) { widget_color(NqWCOL_TOPSHADOW, c); }
void NqGetBottomshadowColor(struct nqfloatcolor *c) { widget_color(NqWCOL_BOTTOMSHADOW, c); }
void NqGetDownColor(struct nqfloatcolor *c) { widget_color(NqWCOL_DOWN, c); }
void NqGetDownForegroundColor(struct nqfloatcolor *c) { widget_color(NqWCOL_DOWNFOREGROUND, c); }
void NqGetInputBackgroundColor(struct nqfloatcolor *c) { widget_color(NqWCOL_INPUTBACKGROUND, c); }
void NqGetActiveTitleBackgroundColor(struct nqfloatcolor *c) { widget_color(NqWCOL_ACTIVETITLEBACKGROUND, c); }
void NqGetInactiveTitleBackgroundColor(struct nqfloatcolor *c) { widget_color(NqWCOL_INACTIVETITLEBACKGROUND, c); }
void NqGetTitleTextColor(struct nqfloatcolor *c) { widget_color(NqWCOL_TITLETEXT, c); }

} // extern "C"
