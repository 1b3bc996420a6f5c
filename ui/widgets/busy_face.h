#pragma once

// The face the waiting animations of the system-message and delete-friend windows show
// next: one count for the whole program, so every window and every later dialog goes on
// where the last step left it. Returns the face (0 to 84) and moves on.
int NextBusyFace();
