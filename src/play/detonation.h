#pragma once

// The burst from the pivot, 32 frames; 0 when it ran out, 1 on ESC, 2 on a quit request.
int detonate();
