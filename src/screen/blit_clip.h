#pragma once

// One axis of a blit clipped as SDL_UpperBlit clips it: the source span against the source's
// 0..source_len, then the destination span against the clip span. `len` may end up 0 or less:
// nothing is drawn.
inline void clip_blit_axis(int& src, int& dst, int& len, int source_len, int clip_start, int clip_len)
{
    if (src < 0) {
        len += src;
        dst -= src;
        src = 0;
    }
    if (source_len - src < len)
        len = source_len - src;
    int d = clip_start - dst;
    if (d > 0) {
        len -= d;
        dst += d;
        src += d;
    }
    d = dst + len - clip_start - clip_len;
    if (d > 0)
        len -= d;
}
