#pragma once

#include <cstdint>

// The block cipher of request bodies and profile values: DES without its initial
// and final permutations, so desEncrypt(x) = IP(DES(IP^-1(x))) under the same key.
// Blocks are 8 bytes; the first four are the left half, big-endian. The key schedule
// is process-wide: one key at a time for the whole program, set at each login.

// Prepares the cipher once per process (a second call does nothing); returns 0.
// Mode 0, a key of 8 bytes, is the only mode: any other returns -1.
int desInit(int mode);
// Wipes the key schedule; desInit may be called again afterwards.
void desFree();
// key is 8 bytes; the lowest bit of each is unused.
void desSetKey(const uint8_t *key);
// The key of an account: the password's first 8 bytes, zero-padded when shorter.
void desSetPasswordKey(const char *password);
void desEncrypt(uint8_t *block);
void desDecrypt(uint8_t *block);
