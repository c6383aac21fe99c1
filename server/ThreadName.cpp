/*
 * Linux refuses a name over 15 characters outright, so a longer one is cut; the zeroed sixteenth
 * byte ends it.
 */
#include "server/ThreadName.h"

#include <pthread.h>

namespace server {

void NameThisThread(const char* name) {
    char kept[16] = {};
    for (int i = 0; i < 15 && name[i] != '\0'; ++i) {
        kept[i] = name[i];
    }
    pthread_setname_np(pthread_self(), kept);
}

} // namespace server
