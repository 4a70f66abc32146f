// The shape object's page: the level page's settings but the boolean and simulation ones, and
// the solid's picture beside them; its class makes the shape's wire.
#include "plugins/objects/quarnex/QRX3shapeGad.h"

#include <string.h>

#include "nqdtype/nqdtype.h"
#include "nqdtype/nqimageloader.h"
#include "nqobj/nqlevel.h"
#include "nqobj/nqttag.h"
#include "nqwin/nqimgdisp.h"
#include "nqwin/nqwindow.h"
#include "nqwire/nqwire.h"
#include "oops/nqerror.h"
#include "oops/nqgadget.h"
#include "oops/nqgmanag.h"
#include "oops/nqwidget.h"
#include "primgad/p3level.h"
#include "primgad/p3page.h"
#include "plugins/objects/quarnex/QRX3shape.h"
#include "plugins/objects/quarnex/QRX3shapeWire.h"

namespace {

using namespace p3page;

// Builds a settings page on top of the level gadget, with a picture beside the settings. The page
// definition at the end names the callbacks for layout, instance messages and class messages.
// Layout stores a loader and a window in the page's own Picture block, the instance handler later
// realizes and deletes them, and the class handler makes a wire for a given object. The
// registration function stores the application that layout needs to look up the picture's path, so
// it has to run before a page is laid out.
enum Entry { E_TITLE, E_COUNT };
NqLOCALE texts[E_COUNT] = {{(char *)"Title", (char *)"Shape", 0}};

// The picture: its loader and the window showing it, the page's own.
struct Picture {
    NqOBJ *loader;
    NqOBJ *window;
};

NqCLASSREG shapegad_reg;
NqAPP *shapegad_app = nullptr;

const NqTAG hide_level_settings[] = {{NqLEVELPROPGA_HideBoolean, (void *)1}, {NqLEVELPROPGA_HideSimulation, (void *)1}};

// The picture in the page's packer; a missing picture file only loses the picture.
bool lay_out_picture(const Page &, NqOBJ *, Data *d)
{
    // This is the only path that returns false. A missing loader, display class or manager returns
    // true further down, so it costs the page just its picture.
    if (!d->window) {
        NqErrPos("QRX3shapeGad", __LINE__);
        Nq_Error("No window for Shape property-gadget");
        return false;
    }
    Picture *pic = own_of<Picture>(d);
    char path[1024] = {0};
    // The buffer starts zeroed, so without a stored application the path stays empty, the path[0]
    // test below creates no loader, and the error message follows.
    if (shapegad_app) NqAppConfigFileName(shapegad_app, path, (char *)"quarnex/icons", (char *)"ico-shape.bmp");
    NqOBJ *loader = path[0] && NqClassFind(NqCLID_IMAGELOADER)
                        ? (NqOBJ *)NqObjectCreate(NqCLID_IMAGELOADER, NqILA_FileName, path, NqTAG_END)
                        : nullptr;
    if (!loader) {
        NqErrPos("QRX3shapeGad", __LINE__);
        Nq_Error("Attention! QUARNEX cannot find the bitmap picture for the dialog, check that you have the Quarnex "
                 "directory correctly installed!");
        return true;
    }
    // Stored before the window is attempted, so the delete handler finds the loader even when no
    // window gets made.
    pic->loader = loader;
    NqSendMsgA3(loader, NqDTYPEM_BEGIN, NULL, NULL, NULL);
    if (!NqClassFind(NqCLID_IMAGEDISPLAYWINDOW) || !d->manager) return true;
    pic->window =
        (NqOBJ *)NqObjectCreate(NqCLID_IMAGEDISPLAYWINDOW, NqIMGDISPWA_Image, loader, NqIMGDISPWA_HasFrame,
                                NqIntToWord(0), NqWGA_Parent, d->window, NqWA_CanvasFlags, NqIntToWord(41), NqTAG_END);
    if (pic->window)
        NqSendMsg(d->manager, NqGMM_INSERT, NqGMA_Slave, pic->window, NqPA_Anchor, NqIntToWord(NqPAAF_W), NqTAG_END);
    return true;
}

bool shown_tag(NqINT tag)
{
    return tag == 0 || tag == 2297500 || tag == 2297004 || tag == NqPRIMM_TRANSFORM || tag == NqPRIMM_MATRIXCHANGED ||
           tag == NqTTM_TIME;
}

bool page_methods(const Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    // A tag outside the list gets false with the result untouched, which leaves the message
    // unanswered here.
    if (method == NqPRPGADM_NEEDSUPDATE && shown_tag((NqINT)NqWordToInt(p3))) {
        *result = NqIntToWord(1);
        return true;
    }
    return false;
}

// The instance's own messages the scheme does not know: the picture realized with the page and
// released with it.
bool picture_methods(const Page &p, NqCLASS *cl, NqOBJ *obj, int method, void *p1, void *p2, void *p3, void **result)
{
    // The update question is settled first. Realize and delete are not handled there, so they
    // reach the picture code below.
    if (page_methods(p, cl, obj, method, p1, p2, p3, result)) return true;
    Picture *pic = own_of<Picture>(data_of(cl, obj));
    if (method == NqWGM_REALIZE && pic->window) NqSendMsgA3(pic->window, NqWGM_REALIZE, NULL, NULL, NULL);
    if (method == NqRM_DELETE) {
        // The window goes before the loader because it was created with that loader as its image.
        // Both pointers are then cleared, so a repeated delete finds nothing to free.
        if (pic->window) NqObjectDelete(pic->window);
        if (pic->loader) NqObjectDelete(pic->loader);
        *pic = Picture{nullptr, nullptr};
    }
    // False is returned even after realizing or deleting, because the picture is only an addition
    // to the page's own handling of those messages.
    return false;
}

// The class's method that makes a shape's wire.
bool class_methods(const Page &, NqCLASS *, NqOBJ *, int method, void *, void *, void *p3, void **result)
{
    // The wire request counts as answered even when no wire can be made: a null object or an
    // unavailable wire class gives a NULL result with true.
    if (method != QRX3SHAPEGADM_WIREFOROBJECT) return false;
    *result = p3 && NqClassFind(QRX3CLID_SHAPEWIRE) ? NqObjectCreate(QRX3CLID_SHAPEWIRE, NqWIREA_Object, p3,
                                                                     NqWIREA_RenderShaded, NqIntToWord(1), NqTAG_END)
                                                    : NULL;
    return true;
}

const Page page = define(QRX3CLID_SHAPEGAD, NqCLID_LEVELGADGET, "QRX3shapeGad", QRX3CLID_SHAPE,
                         "models/solids/ShapeObject", texts, E_COUNT, &shapegad_reg)
                      .creating_super_with_all(hide_level_settings)
                      .laid_out_by(lay_out_picture)
                      .answering(picture_methods)
                      .answering_class(class_methods)
                      .keeping_own((int)sizeof(Picture))
                      .registering_super(NqRegisterLevelGadgetClass)
                      .from_library("quarnex");

} // namespace

int QrxRegisterShapeGadClass(NqAPP *app)
{
    // A repeated call returns 1 at once and keeps the application stored by the first one.
    if (shapegad_reg.cl) return 1;
    if (!NqRegisterGadgetClass(app)) return 0;
    shapegad_app = app;
    return p3page::page_register(page, app);
}
