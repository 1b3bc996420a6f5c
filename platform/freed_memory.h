#pragma once

// Gives the pages that the C library's allocator holds free back to the system. The
// allocator keeps what the program freed for its next allocations; after a large
// working set that lived only a while (a whole history loaded, shown and dropped)
// that is memory nobody uses, and the process would keep it until it ends.
void ReturnFreedMemory();
