/*
 * The host's image loader (541, "nqimageloader"): opens an image file with whichever file data
 * type takes it.
 *
 * Image formats announce their file data types (subclasses of 204) with the class message
 * NqILCM_REGISTERFILETYPE. Creating a loader object with NqILA_FileName creates, in turn, an
 * object of each announced class with NqDTFA_FileName, NqDTFA_Mode (NqILA_Mode, default
 * NqDTMODE_READ) and NqRA_Error (the caller's, when given), by falling priority and, at equal
 * priority, in the order of announcement; the first object made is the answer of the creation
 * (an object of that data type, not of class 541), NULL when no class takes the file.
 *
 * Only local files are opened: a name with a URL scheme other than "file:" (as "http:",
 * "ftp:"), and a name starting with "|" or "@", is refused before any class sees it; a
 * "file:" name is opened as the path it holds. A name that is no regular file is refused too
 * (NqRA_Error receives NqFERR_NOFILE). The host's own images (BMP images 535, IFF pictures 544
 * and raw-image files 580, tried in this order) are announced at registration with priority -1,
 * below the plug-in formats (priority 0) and above the movies (-10).
 */
#ifndef NQ_NQDTYPE_NQIMAGELOADER_H
#define NQ_NQDTYPE_NQIMAGELOADER_H

#include "nqdtype/nqdtype.h"

NQ_EXTERN_C_BEGIN

#define NqCLID_IMAGELOADER 541u

/* Class message: p1 the priority (int), p2 0, p3 the class id of a file data type; nonzero
   when announced (a class announced twice keeps its first place). */
#define NqILCM_REGISTERFILETYPE 541001

/* Class message: p3 a text of ';'-separated folders (texture folders, a render daemon's proxy
   folder) that the loader records for names to be found in, each once and in the order given;
   empty parts are passed over. Nonzero when the text was taken. */
#define NqILCM_ADDSEARCHPATHS 541002

#define NqILA_FileName 541500 /* char *, creation */
#define NqILA_Mode 541501     /* int, creation: NqDTMODE_READ (default) or NqDTMODE_WRITE */

/* Priority of the host's own images. */
#define NqIL_HOSTPRIORITY (-1)

int NqRegisterImageLoaderClass(NqAPP *app);

/* The folders recorded by NqILCM_ADDSEARCHPATHS: how many, and the one at `index` (NULL past the
   end; valid until the class is freed). */
int NqImageLoaderSearchPathCount(void);
const char *NqImageLoaderSearchPath(int index);

/* Nonzero when `name` names a local file as the loader takes it: no URL scheme but "file:",
   no leading "|" or "@". `path` (256 bytes) receives the file's path. */
int NqImageLoaderLocalPath(const char *name, char *path);

NQ_EXTERN_C_END

#endif
