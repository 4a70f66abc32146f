// The growing pointer array the directory tables are kept in.
#include <stdlib.h>
#include <string.h>

#include "nqigessupport.h"

namespace nqiges {

// Keeps a sparse pointer array that grows in whole chunks of CHUNKSIZE slots. New slots are
// zeroed, so an index skipped over reads back as null, and GetAt answers null beyond the highest
// index set. Clear frees the array but not the items it points to.
bool CDirectAccess::SetAt(int index, void *item)
{
    if (index < 0 || index >= m_Limit) return false;
    if (index >= m_Capacity) {
        const int capacity = (index / CHUNKSIZE + 1) * CHUNKSIZE;
        void **grown = (void **)realloc(m_Items, (size_t)capacity * sizeof(void *));
        if (!grown) return false;
        memset(grown + m_Capacity, 0, (size_t)(capacity - m_Capacity) * sizeof(void *));
        m_Items = grown;
        m_Capacity = capacity;
    }
    m_Items[index] = item;
    if (index >= m_Used) m_Used = index + 1;
    return true;
}

void *CDirectAccess::GetAt(int index) const
{
    if (index < 0 || index >= m_Used) return nullptr;
    return m_Items[index];
}

void CDirectAccess::Clear()
{
    free(m_Items);
    m_Items = nullptr;
    m_Used = m_Capacity = 0;
}

} // namespace nqiges
