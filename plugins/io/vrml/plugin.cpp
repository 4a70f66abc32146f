// The VRML plug-in's entry: the format class announced to the filer as the loader and saver
// "VRML97", the options model with the requesters, and the one configuration.
#include "nqcode/nqfiler.h"
#include "nqcode/nqimpexp.h"
#include "oops/nqgadget.h"
#include "oops/nqoops.h"
#include "plugins/io/vrml/nqvrml.h"
#include "plugins/io/vrml/vrmlconvert.h"
#include "plugins/io/vrml/vrmlgadget.h"
#include "plugins/io/vrml/vrmlprim.h"
#include "plugins/io/vrml/vrmlreduce.h"
#include "vrmlpriv.h"

// Also the mark that RegisterVRMLClass has run: while it is set, a further call answers 1 at once.
NqAPP *g_VRMLApp = nullptr;
// Owned here and mirrored in CVRMLConvert::c_Config; the two pointers are changed together.
CVRMLConfiguration *g_VRMLConfig = nullptr;

void VRMLUnregistered()
{
    // The configuration goes while the application pointer is still set, since its destructor lets
    // go of the curves. Clearing the pointer afterwards allows a new registration.
    DeleteConfig();
    g_VRMLApp = nullptr;
}

// Replaces any existing configuration, so pointers to the old one become invalid. The constructor
// reads the registry through g_VRMLApp, which must be set by then for stored options to be found.
void CreateConfig(void)
{
    DeleteConfig();
    g_VRMLConfig = new CVRMLConfiguration();
    CVRMLConvert::c_Config = g_VRMLConfig;
}

void DeleteConfig(void)
{
    // Deleting a null pointer does nothing, so this may be called with no configuration.
    delete g_VRMLConfig;
    g_VRMLConfig = nullptr;
    CVRMLConvert::c_Config = nullptr;
}

int RegisterVRMLClass(NqAPP *app)
{
    if (g_VRMLApp) return 1;
    // Set ahead of the registrations, as the class code and the configuration read it.
    g_VRMLApp = app;
    if (!NqRegisterImportExportClass(app) || !NqRegisterFilerClass(app)) return 0;
    if (!RegisterVRMLFormatClass(app)) return 0;
    RegisterVRMLPrimClasses(app);
    VRMLRegisterReducer(app);
    if (NqClassFind(NqCLID_FILER)) {
        NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERLOADER, (void *)NqVRML_FORMATNAME, NULL,
                         NqIntToWord(NqCLID_VRML));
        NqSendClassMsgA3(NqCLID_FILER, NqFIRCM_REGISTERSAVER, (void *)NqVRML_FORMATNAME, NULL,
                         NqIntToWord(NqCLID_VRML));
    }
    // The option gadgets, where the host has widgets; the requesters learn of them then.
    if (NqClassFind(NqCLID_GADGET)) RegisterVRMLGadgetClasses(app);
    if (NqClassFind(NqCLID_FILELOAD)) {
        // The options model must exist before the requesters are told to use it with a gadget.
        if (!RegisterVRMLModelClass(app)) return 0;
        if (NqClassFind(NqCLID_VRMLIMPORTGADGET))
            NqSendClassMsgA3(NqCLID_FILELOAD, NqFLOADCM_REGISTEROPTIONS, NqIntToWord(NqCLID_VRML),
                             NqIntToWord(NqCLID_VRMLMODEL), NqIntToWord(NqCLID_VRMLIMPORTGADGET));
    }
    if (NqClassFind(NqCLID_FILESAVE) && NqClassFind(NqCLID_VRMLEXPORTGADGET))
        NqSendClassMsgA3(NqCLID_FILESAVE, NqCSAVEM_REGISTERGADGET, NqIntToWord(NqCLID_VRML),
                         NqIntToWord(NqCLID_VRMLMODEL), NqIntToWord(NqCLID_VRMLEXPORTGADGET));
    return 1;
}

int NqLibraryInit(NqAPP *app)
{
    if (NqClassFind(NqCLID_FILER)) {
        RegisterVRMLClass(app);
        // Follows the registration because that sets the application pointer the constructor
        // needs.
        CreateConfig();
    }
    return 1;
}

int NqLibraryFree(NqAPP *) { return 0; }
