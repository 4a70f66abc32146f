/*
 * Intrusive doubly linked lists.
 *
 * A node (NqNODE or NqMINNODE) sits at the start of the record it links, so
 * linking needs no memory. The list header (NqLIST) doubles as two sentinel
 * nodes that overlap: the head sentinel is the header itself (next = head,
 * prev = the always-NULL tail), the tail sentinel starts at the `tail` field
 * (next = NULL, prev = pred). A walk therefore runs
 *
 *     for (n = list->head; n->next; n = n->next) ...
 *
 * No operation allocates, frees or locks; callers that share a list between
 * threads hold their own lock. A node is in at most one list at a time.
 */
#ifndef NQ_OOPS_NQLISTS_H
#define NQ_OOPS_NQLISTS_H

#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* Seek modes of NqListSeek */
#define NqLSEEK_BEGINNING 1
#define NqLSEEK_END 2
#define NqLSEEK_CURRENT 3

#define NqListIsEmpty(l) ((l)->head->next == NULL)

/* Makes `list` empty. */
void NqNewList(NqLIST *list);
/* Ends the process with a fault when the header is broken (a check for corrupted memory). */
void NqCheckListValidity(NqLIST *list);
/* 1 when `node` is linked in `list`. */
int NqIsInList(NqLIST *list, NqNODE *node);

/* Links `node` directly after `pred`; NULL `pred` links it at the head. */
void NqInsert(NqLIST *list, NqNODE *node, NqNODE *pred);
/* Unlinks `node` from its list; its own links keep their old values. */
void NqRemove(NqNODE *node);
void NqAddHead(NqLIST *list, NqNODE *node);
void NqAddTail(NqLIST *list, NqNODE *node);
/* Keeps falling priority; a newcomer goes behind the nodes of equal priority. */
void NqAddPri(NqLIST *list, NqNODE *node);
/* Unlink and answer the first / last node; NULL for an empty list. */
NqNODE *NqRemHead(NqLIST *list);
NqNODE *NqRemTail(NqLIST *list);

/*
 * First node named `name` (exact comparison, unnamed nodes skipped) or NULL.
 * Given a node in place of the header, the search starts at its successor.
 */
NqNODE *NqFindName(NqLIST *list, const char *name);
/* As NqFindName; when found, *index receives the node's position from 0. */
NqNODE *NqFindNameAndIndex(NqLIST *list, const char *name, int *index);
/* In a list sorted by strcmp: the last node whose name is <= `name` (the insertion point). */
NqNODE *NqFindSorted(NqLIST *list, const char *name);
/* The same with NqStrCaseCmp. */
NqNODE *NqFindSortedIgnoreCase(NqLIST *list, const char *name);
/* Inserts in ascending order; equal names keep their order of arrival. */
void NqSortedInsert(NqLIST *list, NqNODE *node);
void NqSortedInsertIgnoreCase(NqLIST *list, NqNODE *node);

/*
 * Rewrites `name` so that it ends with the decimal number `n`: an old index
 * (the digits from the third character on, and what follows them) is cut,
 * the name is shortened when needed and the number appended. The result has
 * at most `maxlen` characters: the buffer must hold maxlen + 1 bytes.
 * 1 when done; 0, name unchanged, for n above 999999 or a number longer than
 * maxlen.
 */
int NqIndexName(char *name, int n, int maxlen);

/*
 * Gives `node->name` the suffix 0, 1, 2 ... until no node of `list` has the
 * same name, then inserts it as NqSortedInsert does.
 *
 * The name is rewritten in place: its buffer must hold `maxlen` + 1 bytes.
 * A duplicate "Cube" becomes "Cube0", then "Cube1"; a name with no room
 * left for its suffix gets it in place of its last characters, and the
 * result never exceeds `maxlen` characters.
 */
void NqSortedInsertIndexed(NqLIST *list, NqNODE *node, NqWORD maxlen);

int NqNodeCount(NqLIST *list);

/*
 * Moves `*cursor` from the first node (NqLSEEK_BEGINNING), the last node
 * (NqLSEEK_END) or itself (NqLSEEK_CURRENT) by `count` nodes (negative:
 * backwards). 1 when it rests on a node; 0 when it ran onto a sentinel (the
 * cursor then holds the tail sentinel or the header), for an empty list
 * (cursor untouched) and for another mode ("Illegal seek code").
 */
int NqListSeek(NqLIST *list, NqNODE **cursor, int mode, int count);

NQ_EXTERN_C_END

#endif
