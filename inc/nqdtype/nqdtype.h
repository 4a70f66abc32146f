/*
 * The host's data types (libnqhost, folder host/nqdtype): images that are read and written
 * row by row.
 *
 * The data-type base class (201) holds an image's size and the layout of its samples; a
 * subclass answers the raw row methods in that layout, and the base converts them to and
 * from rows of 8-bit channel values. The file data type (204) adds the file name and mode
 * of data types that live in files. Between NqDTYPEM_BEGIN and NqDTYPEM_END rows are read or
 * written; every method answers nonzero on success and 0 on failure.
 */
#ifndef NQ_NQDTYPE_NQDTYPE_H
#define NQ_NQDTYPE_NQDTYPE_H

#include "oops/nqapp.h"
#include "oops/nqtypes.h"

NQ_EXTERN_C_BEGIN

/* ---- the data-type base ---- */
#define NqCLID_DATATYPE 201u

/* p1 0, p2 0, p3 tags: open for reading or writing; the subclass passes BEGIN up first. */
#define NqDTYPEM_BEGIN 201000
/* Closes what BEGIN opened; a writer completes its file here. */
#define NqDTYPEM_END 201001
/* p1 row (0 = top), p2 values per pixel (1 gray, 2 gray and alpha, 3 RGB, 4 RGBA), p3 a row
   of width pixels of that many 8-bit values. */
#define NqDTYPEM_SETROWBYTE 201002
#define NqDTYPEM_GETROWBYTE 201007
/* p1 row (0 = top), p3 a row of width pixels of NqDTYPEA_SubCount samples of the type
   NqDTYPEA_ChannelType, in machine order. */
#define NqDTYPEM_SETROWRAW 201006
#define NqDTYPEM_GETROWRAW 201011

/* Attributes (int): samples per pixel, their type, their full-scale value, the size. */
#define NqDTYPEA_SubCount 201501    /* 1 to 4; default 3 */
#define NqDTYPEA_ChannelType 201502 /* NqTID_BYTE 4 (default), NqTID_WORD 3, NqTID_FLOAT 2 (doubles) */
#define NqDTYPEA_NormValue 201503   /* full scale: 255 bytes, 65535 words, 1 doubles */
#define NqDTYPEA_Width 201504
#define NqDTYPEA_Height 201505
/* int, GET: 1 when samples may be negative (a data type of doubles); 0 in the base. */
#define NqDTYPEA_Signed 201520

/* ---- the file data type ---- */
#define NqCLID_DTFILE 204u

#define NqDTMODE_READ 0
#define NqDTMODE_WRITE 1

#define NqDTFA_File 204500      /* NqOBJ *: an open file object given to the data type */
#define NqDTFA_FileName 204501  /* char *: copied */
#define NqDTFA_Mode 204502      /* int: NqDTMODE_READ or NqDTMODE_WRITE */
#define NqDTFA_OpenClose 204503 /* int: kept; the file data types of this host open their files themselves */

/* Registers the data-type base and the file data type; 1 when they exist. */
int NqRegisterDtFileClass(NqAPP *app);

NQ_EXTERN_C_END

#endif
