// The Illustrator plug-in's entry: the format class (with its options in the load requester)
// and the configuration record of the options.
#include "nqaipriv.h"

int NqLibraryInit(NqAPP *app)
{
    RegisterAIClass(app); // a plug-in that failed to register offers no format
    nqai::CreateConfig();
    return 1;
}

int NqLibraryFree(NqAPP *)
{
    nqai::DeleteConfig();
    return 0;
}
