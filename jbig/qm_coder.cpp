/*
 * Resets the coder's state record, and codes single pixels or flushes through short-lived register
 * copies.
 */
#include "jbig/qm_coder.h"

#include <cstring>

void qm_init(brindle_qm_state* qm, BOOL keepContexts) {
  if (!keepContexts)
    for (ULONG cx = 0; cx < 1024; ++cx) std::memcpy(qm->st + 2 * cx, &qm::kFirstPair, 8);
  qm->a = 0x10000;
  qm->c = 0;
  qm->ct = 11;
  qm->sc = 0;
  qm->buffer = -1;
}

void qm_encode(brindle_qm_state* qm, ULONG context, ULONG pixel) {
  qm::Sink sink(qm);
  qm::Coder q(qm, &sink);
  q.encode(context & 0x3FF, pixel & 1);
  // Must precede the sink's store: writing due bytes here can still change sc and buffer.
  q.store(qm);
  sink.store(qm);
}

void qm_flush(brindle_qm_state* qm) {
  qm::Sink sink(qm);
  qm::Coder q(qm, &sink);
  q.flush();
  q.store(qm);
  sink.store(qm);
}
