// What the subdivision surface tells its subclasses of its messages (nqsubdiv.cpp).
#ifndef NQ_HOST_NQOBJ_NQSUBDIVPRIVATE_H
#define NQ_HOST_NQOBJ_NQSUBDIVPRIVATE_H

namespace nqobj {

// The queries a refresh asks edge after edge or point after point: they change nothing of the
// surface (no face, no face id).
bool subdiv_answers_only(int method);

} // namespace nqobj

#endif
