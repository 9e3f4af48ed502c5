/*
 * At the chosen frame sets `screen`, then draws the backdrop.
 */
#include "replay/pictures_from.h"

#include "base/screen.h"
#include "play/progress.h"

void PicturesFrom::frame_begun(int frames)
{
    if (frames != from_)
        return;
    screen = shown_;
    draw_level_backdrop();
}
