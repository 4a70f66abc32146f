/*
 * The render daemon's limits.
 */
#ifndef NQ_DISTR_NQRENDDBOUNDS_H
#define NQ_DISTR_NQRENDDBOUNDS_H

#define NqRENDD_MAXSLOTS 32        /* render slots; max_clients is kept within 1 .. this */
#define NqRENDD_MAXBOXES 32        /* boxes across or down, kept within 1 .. this */
#define NqRENDD_MAXHOSTS 256       /* remote hosts of the host list */
#define NqRENDD_MINPROXYAGE 172800 /* seconds: proxy files younger than two days stay */
#define NqRENDD_MAXTRANSFERS 8     /* transfer tasks at once; more are answered 10 */
#define NqRENDD_TEXTSIZE 200       /* bytes of the identity's texts and of the host-list log line */
#define NqRENDD_PATHSIZE 256       /* bytes of a path the daemon makes */
#define NqRENDD_POOLMESSAGES 10    /* task messages of the pool */
#define NqRENDD_BACKOFFFIRST 100   /* ms: first wait after a failed wait for a request */
#define NqRENDD_BACKOFFLAST 5000   /* ms: longest wait */

#endif
