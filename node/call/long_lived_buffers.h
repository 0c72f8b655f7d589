// The buffers the node holds from start-up to its end (Buffers).
#pragma once

namespace node {

// Allocates the buffers in their order, each announced by its check line; false when
// one cannot be had (its check line is then the last one shown).
bool AllocateBuffers();
// Releases them in the same order, the message object last.  The current area
// (CurrentArea) is node state of its own.
void ReleaseBuffers();

}  // namespace node
