// The list of pointers with its cursor.
#include "nqigessupport.h"

namespace nqiges {

// Keeps pointers in a doubly linked list with one cursor that both walking and editing move.
// Insert puts an item behind the cursor and steps onto it, so repeated inserts keep their order.
// Walking off either end leaves the cursor null until GetFirst or Insert sets it again.
void *CList::GetFirst()
{
    m_Cursor = m_Head;
    return GetCurrent();
}

void *CList::GetNext()
{
    if (m_Cursor) m_Cursor = m_Cursor->next;
    return GetCurrent();
}

void *CList::GetPrev()
{
    if (m_Cursor) m_Cursor = m_Cursor->prev;
    return GetCurrent();
}

// With a null cursor the item goes to the front, even after a walk past the end.
void CList::Insert(void *item)
{
    Node *n = new Node{item, nullptr, nullptr};
    if (!m_Cursor) {
        n->next = m_Head;
        if (m_Head) m_Head->prev = n;
        m_Head = n;
        if (!m_Tail) m_Tail = n;
    } else {
        n->prev = m_Cursor;
        n->next = m_Cursor->next;
        if (m_Cursor->next)
            m_Cursor->next->prev = n;
        else
            m_Tail = n;
        m_Cursor->next = n;
    }
    m_Cursor = n;
    m_Count++;
}

void CList::Erase()
{
    Node *n = m_Cursor;
    if (!n) return;
    if (n->prev)
        n->prev->next = n->next;
    else
        m_Head = n->next;
    if (n->next)
        n->next->prev = n->prev;
    else
        m_Tail = n->prev;
    // The cursor is now on the successor, so an erasing loop must not call GetNext as well. Only
    // the node is freed, not the item.
    m_Cursor = n->next;
    delete n;
    m_Count--;
}

void CList::Clear()
{
    for (Node *n = m_Head; n;) {
        Node *next = n->next;
        delete n;
        n = next;
    }
    m_Head = m_Tail = m_Cursor = nullptr;
    m_Count = 0;
}

} // namespace nqiges
