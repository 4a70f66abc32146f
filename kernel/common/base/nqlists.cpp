// Intrusive doubly linked lists whose header doubles as two sentinel nodes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "oops/nqerror.h"
#include "oops/nqlists.h"
#include "oops/nqmem.h"

namespace {

// The head sentinel is the header itself: its next is `head`, its prev the NULL `tail`.
NqNODE *head_sentinel(NqLIST *list) { return reinterpret_cast<NqNODE *>(list); }

// The tail sentinel starts at `tail`: its next is the NULL `tail`, its prev is `pred`.
NqNODE *tail_sentinel(NqLIST *list) { return reinterpret_cast<NqNODE *>(&list->tail); }

const char *name_of(const NqNODE *node) { return node->name ? node->name : ""; }

using NameCompare = int (*)(const char *, const char *);

NqNODE *find_sorted(NqLIST *list, const char *name, NameCompare compare)
{
    NqNODE *insert_after = nullptr;
    for (NqNODE *n = list->head; n->next; n = n->next) {
        if (compare(name_of(n), name) > 0) break;
        insert_after = n;
    }
    return insert_after;
}

} // namespace

void NqNewList(NqLIST *list)
{
    list->head = tail_sentinel(list);
    list->tail = nullptr;
    list->pred = head_sentinel(list);
}

void NqCheckListValidity(NqLIST *list)
{
    if (list && list->head && list->pred && !list->tail) return;
    NqError("Invalid list header");
    abort(); // the memory around the list is corrupted: going on would spread the damage
}

int NqIsInList(NqLIST *list, NqNODE *node)
{
    for (NqNODE *n = list->head; n->next; n = n->next)
        if (n == node) return 1;
    return 0;
}

void NqInsert(NqLIST *list, NqNODE *node, NqNODE *pred)
{
    if (!pred) pred = head_sentinel(list);
    node->next = pred->next;
    node->prev = pred;
    pred->next->prev = node;
    pred->next = node;
}

void NqRemove(NqNODE *node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
}

void NqAddHead(NqLIST *list, NqNODE *node) { NqInsert(list, node, nullptr); }

void NqAddTail(NqLIST *list, NqNODE *node) { NqInsert(list, node, list->pred); }

void NqAddPri(NqLIST *list, NqNODE *node)
{
    NqNODE *n = list->head;
    while (n->next && n->pri >= node->pri) n = n->next;
    NqInsert(list, node, n->prev); // before the first lower priority, or after the last node
}

NqNODE *NqRemHead(NqLIST *list)
{
    if (NqListIsEmpty(list)) return nullptr;
    NqNODE *node = list->head;
    NqRemove(node);
    return node;
}

NqNODE *NqRemTail(NqLIST *list)
{
    if (NqListIsEmpty(list)) return nullptr;
    NqNODE *node = list->pred;
    NqRemove(node);
    return node;
}

NqNODE *NqFindNameAndIndex(NqLIST *list, const char *name, int *index)
{
    if (!name) return nullptr;
    int position = 0;
    // The header's first field is `head`, so a node in its place starts the search at its successor.
    for (NqNODE *n = head_sentinel(list)->next; n->next; n = n->next, position++) {
        if (n->name && strcmp(n->name, name) == 0) {
            if (index) *index = position;
            return n;
        }
    }
    return nullptr;
}

NqNODE *NqFindName(NqLIST *list, const char *name) { return NqFindNameAndIndex(list, name, nullptr); }

NqNODE *NqFindSorted(NqLIST *list, const char *name) { return find_sorted(list, name ? name : "", strcmp); }

NqNODE *NqFindSortedIgnoreCase(NqLIST *list, const char *name)
{
    return find_sorted(list, name ? name : "", NqStrCaseCmp);
}

void NqSortedInsert(NqLIST *list, NqNODE *node) { NqInsert(list, node, NqFindSorted(list, node->name)); }

void NqSortedInsertIgnoreCase(NqLIST *list, NqNODE *node)
{
    NqInsert(list, node, NqFindSortedIgnoreCase(list, node->name));
}

int NqIndexName(char *name, int n, int maxlen)
{
    if (!name || n > 999999) return 0;
    char number[16];
    const int numlen = snprintf(number, sizeof number, "%d", n);
    if (numlen > maxlen) return 0;
    // An old index starts at the first digit from the third character on;
    // the first two characters are kept so that names like "A1" survive.
    if (strlen(name) > 1) {
        for (char *p = name + 2; *p; p++) {
            if (*p >= '0' && *p <= '9') {
                *p = '\0';
                break;
            }
        }
    }
    if ((int)strlen(name) + numlen > maxlen) name[maxlen - numlen] = '\0';
    strcat(name, number);
    return 1;
}

void NqSortedInsertIndexed(NqLIST *list, NqNODE *node, NqWORD maxlen)
{
    if (node->name) {
        // maxlen is the caller's word for its buffer (maxlen + 1 bytes); NqIndexName stays within it.
        for (int i = 0; NqFindName(list, node->name); i++)
            if (!NqIndexName(node->name, i, maxlen)) break;
    }
    NqSortedInsert(list, node);
}

int NqNodeCount(NqLIST *list)
{
    int count = 0;
    for (NqNODE *n = list->head; n->next; n = n->next) count++;
    return count;
}

int NqListSeek(NqLIST *list, NqNODE **cursor, int mode, int count)
{
    if (NqListIsEmpty(list)) return 0;
    NqNODE *n;
    switch (mode) {
    case NqLSEEK_BEGINNING: n = *cursor = list->head; break;
    case NqLSEEK_END: n = *cursor = list->pred; break;
    case NqLSEEK_CURRENT: n = *cursor; break;
    default: NqError("Illegal seek code"); return 0;
    }
    if (count == 0) return n->next != nullptr;
    for (; count > 0; count--) {
        if (!n->next) // already on the tail sentinel
            return 0;
        n = *cursor = n->next;
        if (!n->next) return 0;
    }
    for (; count < 0; count++) {
        if (!n->prev) // already on the header
            return 0;
        n = *cursor = n->prev;
        if (!n->prev) return 0;
    }
    return 1;
}
