/*
 * Decides each datagram's fate from seeded draws: dropped, passed once or doubled.
 */
#include "server/fault_injector.h"

FaultInjector::FaultInjector(double loss, double dup, uint32_t seed)
    : loss_(loss), dup_(dup), engine_(seed) {}

int FaultInjector::copies() {
    if (loss_ > 0 && chance_(engine_) < loss_) return 0;
    if (dup_ > 0 && chance_(engine_) < dup_) return 2;
    return 1;
}
