// The parts the physics objects' property pages share (CHRpages.h).
#include "CHRpages.h"

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqgad/nqtabbed.h"
#include "nqlayer/nqobjlayer.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "oops/nqerror.h"
#include "oops/nqgmanag.h"
#include "oops/nqhold.h"
#include "oops/nqpacker.h"
#include "oops/nqwidget.h"

namespace chpage {

bool insert(NqOBJ *container, NqOBJ *slave, NqINT flags)
{
    return container && slave &&
           NqSendMsg(container, NqGMM_INSERT, NqGMA_Slave, slave, NqPA_Anchor, NqIntToWord(NqPAAF_ALIGN),
                     NqPA_PackFlags, NqIntToWord(flags), NqTAG_END) != nullptr;
}

void load_picture(NqAPP *app, const char *file, NqOBJ *window, NqOBJ *container, Picture *picture, bool report)
{
    picture->loader = picture->display = nullptr;
    if (!NqClassFind(NqCLID_IMAGELOADER) || !NqClassFind(NqCLID_IMAGEDISPLAYWINDOW) || !window) return;
    char path[512];
    NqAppConfigFileName(app, path, (char *)"movira/icons", (char *)file);
    NqOBJ *loader = (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END);
    if (!loader || !NqSendMsgA3(loader, NqDTYPEM_BEGIN, NULL, NULL, NULL)) {
        if (loader) NqObjectDelete(loader);
        if (report)
            NqError("Attention! MOVIRA cannot find the bitmap picture for the dialog, check that you have the Movira "
                    "directory correctly installed!");
        return;
    }
    NqOBJ *display =
        (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqWGA_Parent, window, NqIMGDISPWA_Image, loader,
                                NqIMGDISPWA_HasFrame, NqIntToWord(0), NqWA_CanvasFlags, NqIntToWord(0x29), NqTAG_END);
    if (!display || !insert(container, display, 0)) {
        if (display) NqObjectDelete(display);
        NqSendMsgA3(loader, NqDTYPEM_END, NULL, NULL, NULL);
        NqObjectDelete(loader);
        return;
    }
    NqSendMsgA3(loader, NqRM_REF, NULL, NULL, NULL);
    picture->loader = loader;
    picture->display = display;
}

void drop_picture(Picture *picture)
{
    if (!picture->loader) return;
    if (picture->display) NqSetAttrs(picture->display, NqIMGDISPWA_Image, NULL, NqTAG_END);
    NqSendMsgA3(picture->loader, NqDTYPEM_END, NULL, NULL, NULL);
    NqSendMsgA3(picture->loader, NqRM_UNREF, NULL, NULL, NULL);
    picture->loader = picture->display = nullptr;
}

void show_tab(NqOBJ *tabs, NqOBJ *const *pages, int count, NqOBJ *window, NqINT *active)
{
    if (tabs) NqGetAttrs(tabs, NqTABA_Active, active, NqTAG_END);
    for (int i = 0; i < count; i++)
        if (pages[i]) NqSetAttrs(pages[i], NqGMA_Stealth, NqIntToWord(i != *active), NqTAG_END);
    if (window) NqSendMsgA3(window, NqWGM_FIT, NULL, NULL, NULL);
}

void perform_on_selected(NqOBJ *model, NqINT method, void *message)
{
    if (!model) return;
    NqHeld held(model);
    NqSendMsgA3(model, NqOLAYM_LOCKEXCLUSIVE, NULL, NULL, NULL);
    NqSendMsg(model, NqOLAYM_PERFORMONSELECTED, NqOLAYA_PMethod, NqIntToWord(method), NqOLAYA_PMsg, message, NqTAG_END);
    NqSendMsgA3(model, NqOLAYM_RELEASE, NULL, NULL, NULL);
}

} // namespace chpage
