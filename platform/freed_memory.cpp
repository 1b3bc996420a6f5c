/*
 * Hands the allocator's free pages back through glibc's malloc_trim, keeping no padding.
 */
#include "platform/freed_memory.h"

#include <malloc.h>

void ReturnFreedMemory() {
    malloc_trim(0);
}
