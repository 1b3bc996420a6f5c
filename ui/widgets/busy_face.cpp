/*
 * One static counter shared by all callers, wrapping to 0 after kFaceCount.
 */
#include "ui/widgets/busy_face.h"

#include "ui/widgets/pictures.h"

int NextBusyFace() {
    static int next = 0;
    const int face = next;
    next = next + 1 < kFaceCount ? next + 1 : 0;
    return face;
}
