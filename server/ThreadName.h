// Names the calling thread, as `top -H`, perf and /proc/PID/task/*/comm show it, so an
// operator can tell the writer, the flusher and the network threads apart at load.
#pragma once

namespace server {

// At most 15 characters are kept.
void NameThisThread(const char* name);

} // namespace server
