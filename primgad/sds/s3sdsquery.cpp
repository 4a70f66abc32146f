// The enabling queries of the subdivision-surface tool bar's operations.
#include "s3sdsquery.h"

int s3sds::query(int, NqINT, NqINT, NqLIST *, bool *handled)
{
    *handled = false;
    return 0;
}
