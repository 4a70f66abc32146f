// The deformation tools plug-in's entry: the host opens nqdeformtools and calls NqLibraryInit,
// which installs the tool group "Deformation" with the first family whose plain host tool exists
// and registers the three tools of every such family; NqLibraryFree closes the string table.
#include "nqia/nqiatransform.h"
#include "nqia/nqtool.h"
#include "nqsystem/nqsystem.h"
#include "oops/nqoops.h"
#include "oops/nqplugins.h"
#include "plugins/tools/deformtools/nqdeformtools.h"

namespace {

NqLOCALE plugin_locale[1] = {
    {(char *)"Deformation", (char *)"Deformation", 0},
};
NqLOCALE *plugin_l = nullptr; // the open "plugin" table

struct Family {
    NqCLID tool;
    NqINT no_deformation_controls; // the class attribute the plain tool is given
    int (*registrations[3])(NqAPP *);
};

const Family families[] = {
    {NqCLID_MOVETOOL,
     NqMOVTOLCA_NoDeformationControls,
     {NqRegisterMove1DDeformationToolClass, NqRegisterMove2DDeformationToolClass,
      NqRegisterMove3DDeformationToolClass}},
    {NqCLID_SCALETOOL,
     NqSCLTOLCA_NoDeformationControls,
     {NqRegisterScale1DDeformationToolClass, NqRegisterScale2DDeformationToolClass,
      NqRegisterScale3DDeformationToolClass}},
    {NqCLID_ROTATETRANSFORMTOOL,
     NqROTTOLCA_NoDeformationControls,
     {NqRegisterRotate1DDeformationToolClass, NqRegisterRotate2DDeformationToolClass,
      NqRegisterRotate3DDeformationToolClass}},
};

} // namespace

extern "C" NQ_EXPORT int NqLibraryInit(NqAPP *app)
{
    if (!plugin_l) plugin_l = NqAppOpenLocale(app, "nqdeformtools", "plugin", plugin_locale, 1);
    if (!NqClassFind(NqCLID_TOOL)) return 1;
    bool group_installed = false;
    for (const Family &f : families) {
        if (!NqClassFind(f.tool)) continue;
        NqSetClassAttrs(f.tool, f.no_deformation_controls, NqIntToWord(1), NqTAG_END);
        if (!group_installed) {
            const char *group = plugin_l ? plugin_l[0].value : plugin_locale[0].value;
            NqSendClassMsgA3(NqCLID_TOOL, NqTOOLCM_INSTALLTOOLGROUP, NqIntToWord(NqCLID_DEFORMATIONGROUP), NULL,
                             (void *)group);
            group_installed = true;
        }
        for (auto *registration : f.registrations) registration(app);
    }
    return 1;
}

extern "C" NQ_EXPORT int NqLibraryFree(NqAPP *app)
{
    if (plugin_l) NqAppCloseLocale(app, plugin_l, 1);
    plugin_l = nullptr;
    return 1;
}
