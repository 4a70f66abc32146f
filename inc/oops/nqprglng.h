/*
 * The programming-language class (260, "nqprglng"): the abstract base of the
 * script languages.
 *
 * A language object binds an interpreter to a model object, the root of the
 * names its scripts see, and keeps a current position in that tree written as
 * a dotted path of public attribute names. It resolves names against that
 * position, walks to parents and siblings, lists attributes and describes
 * classes, and sends printed text and errors to configurable objects.
 *
 * The class also keeps two process-wide registries: the installed languages
 * (class id, name, file extension; at most 19) and the id mappers that turn
 * method ids and attribute tags into names and types for the root class's
 * id-to-name service.
 */
#ifndef NQ_OOPS_NQPROGLANG_H
#define NQ_OOPS_NQPROGLANG_H

#include "oops/nqapp.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_PRGLNG 260u

/* Attributes */
#define NqPLA_OutputObj 260500   /* NqOBJ *: receiver of printed text */
#define NqPLA_OutputMth 260501   /* int: method sent to it (p1 "%s", p3 the text) */
#define NqPLA_Output 260502      /* subclasses */
#define NqPLA_Model 260503       /* NqOBJ *: root of the names */
#define NqPLA_ErrorString 260504 /* subclasses */
#define NqPLA_Current 260505     /* char *: current path (copied) */
#define NqPLA_ErrorCode 260506   /* int: last navigation error */
#define NqPLA_ErrorObj 260507    /* NqOBJ *: receiver of error text */
#define NqPLA_ErrorMth 260508    /* int: method sent to it */

/* Navigation errors left in NqPLA_ErrorCode */
#define NqPLE_NOTFOUND 0    /* the model does not resolve the name */
#define NqPLE_NOTOBJECT 3   /* the name does not denote an object */
#define NqPLE_NONEIGHBOUR 4 /* no neighbour, no current path or no model */
#define NqPLE_NOTAGLIST 5   /* the attribute tables of an object were not delivered */

/* Methods */
#define NqPLM_INTERP 260000
#define NqPLM_EVAL 260001
#define NqPLM_PRINT 260002             /* p1 format, p3 its one argument */
#define NqCPLM_REGISTERLANGUAGE 260003 /* p1 class id, p2 name, p3 extension */
#define NqCPLM_ENUMLANGUAGES 260004    /* p1 receiver, p2 method, p3 data */
#define NqPLM_DEFINEVAR 260005
#define NqPLM_SETVAR 260006
#define NqPLM_GETVAR 260007
#define NqPLM_LOAD 260008
#define NqPLM_unused 260009
#define NqPLM_ERROR 260010        /* p1 format, p3 its one argument */
#define NqPLM_MAKECURRENT 260011  /* p3 name */
#define NqPLM_GETPUBATTR 260012   /* p1 name, p2 NqTAGNAME * out, p3 value out */
#define NqPLM_SETPUBATTR 260013   /* p1 name, p2, p3 */
#define NqPLM_LISTPUBATTRS 260014 /* p3 name */
#define NqPLM_PRINTCURRENT 260015
#define NqPLM_PARENT 260016
#define NqPLM_NEXT 260017
#define NqPLM_PREV 260018
#define NqPLM_PRINTCLASS 260019            /* p3 name */
#define NqPLM_REMOVE 260020                /* p3 name */
#define NqPLCM_GETNAMEFORID 260021         /* p2 kind, p3 id */
#define NqPLCM_REGISTERMAPPER 260022       /* p1 name function, p2 type function, p3 class id */
#define NqPLCM_FINDCLASSBYEXTENSION 260023 /* p3 extension */
#define NqPLCM_GETTYPEFORID 260024         /* p1 kind, p2 id, p3 four output words */
#define NqPLCM_GETEXTENSION 260025

/* Limits of the registries */
#define NqPL_MAXLANGUAGES 19
#define NqPL_PATHSIZE 512 /* resolved paths hold at most 511 characters */

/* Mappers of ids to names and types */
typedef char *(*NqIDNAMEFUNC)(int id, int kind);
typedef int (*NqIDTYPEFUNC)(int id, int kind, void *a, void *b, void *c, void *d);

/* Instance data */
typedef struct nqprglng {
    NqOBJ *model;
    char *current;
    int error_code;
    NqOBJ *output_obj;
    int output_mth;
    NqOBJ *error_obj;
    int error_mth;
} NqPRGLNG;

/* Registers the class once, makes it the id-to-name service of the root class; 1 when it
   exists. */
int NqRegisterPrgLngClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
