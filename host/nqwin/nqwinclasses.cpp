// The classes of the host's window library, registered in dependency order.
#include "nqwin/nqview.h"
#include "nqwin/nqabout.h"
#include "nqwin/nqbutton.h"
#include "nqwin/nqcamera.h"
#include "nqwin/nqframe.h"
#include "nqwin/nqgrid.h"
#include "nqwin/nqhelp.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqosgadget.h"
#include "nqwin/nqtextgad.h"
#include "nqwin/nqwidgetdroptool.h"
#include "nqwin/nqwindow.h"
#include "nqwin/nqwinstandin.h"
#include "nqwin/nqwinlist.h"
#include "nqwin/nqmainwin.h"
#include "nqwin/nqviewbar.h"
#include "oops/nqcanvas.h"
#include "oops/nqseparg.h"
#include "nqobj/nqsdsuvset.h" // the view models

// The OS gadget base and the toolkit gadgets on it, with the menus they pop up.
int NqRegisterOSGadgetClass(NqAPP *app)
{
    // The base must come first, since the gadgets are built on it. The chain stops at the first
    // failure, and what was registered before that stays registered.
    return NqRegisterOSGadgetBase(app) && NqRegisterMenuClass(app) && NqRegisterButtonClass(app) &&
           NqRegisterTextGadgetClass(app) && NqRegisterFrameClass(app);
}

int NqRegisterWinClasses(NqAPP *app)
{
    // The && chain runs strictly left to right, so a new class belongs after those it builds on.
    // The first failure ends it with 0, without undoing earlier registrations. Some functions
    // register their own bases as well: the window class registers the font class again, and both
    // view model classes call NqRegisterModelClass, so registering a class repeatedly has to be
    // harmless.
    return NqRegisterFontClass(app) && NqRegisterRecDrawContextClass(app) && NqRegisterWindowClass(app) &&
           NqRegisterOSGadgetClass(app) && NqRegisterSplitterClass(app) && NqRegisterVCamClass(app) &&
           NqRegisterGridClass(app) && NqRegisterViewModelLayerClass(app) && NqRegisterViewModelClass(app) &&
           NqRegisterShellClass(app) && NqRegisterViewClass(app) && NqRegisterImageDisplayWindowClass(app) &&
           NqRegisterSeparatorGadgetClass(app) && NqRegisterMainWindowClass(app) && NqRegisterTabbedToolBarClass(app) &&
           NqRegisterHelpClass(app) && NqRegisterAboutClass(app) && NqRegisterWidgetDropToolClass(app) &&
           NqRegisterWindowListClass(app) && NqRegisterCanvasClass(app) && NqRegisterViewBarClass(app) &&
           NqRegisterPaletteClass(app) && NqRegisterWinPropsClasses(app);
}
