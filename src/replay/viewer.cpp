#include "replay/viewer.h"

#include <cstdio>
#include <cstring>

#include "base/asked_replays.h"
#include "base/screen.h"
#include "base/sprites.h"
#include "replay/play_time.h"
#include "replay/timeline.h"
#include "replay/viewer_keys.h"
#include "screen/held_draws.h"
#include "screen/text.h"

namespace {

constexpr int MAX_SPEED = 16;
constexpr Uint32 PICTURE_MS = 16;
// Long enough to read the time after a key, short enough that a seek soon shows its picture whole.
constexpr Uint32 TIMELINE_MS = 2000;

bool is_leave(const SDL_Event& event)
{
    return event.type == SDL_QUIT || is_alt_f4(event) ||
           (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE);
}

// A seek ends the game as a quit does, once.
int seek_quit(SDL_Event* event)
{
    std::memset(event, 0, sizeof *event);
    event->type = SDL_QUIT;
    return 1;
}

int text_w(const char* text) { return font_cell_w() * static_cast<int>(std::strlen(text)); }

// One box for every label, the widest's, so what it covers is always put back whole. It stands
// on the floor between the fuse and the right detonator, where only debris passes and the status
// line is never hidden.
SDL_Rect label_box()
{
    int w = text_w("SPEED 16X") + 4;
    int h = font_h() + 4;
    return rect_of(SCREEN_W - sprite_w(IMG_DETONATOR) - w - 2, SCREEN_H - h, w, h);
}

// The end's card, in the middle of the picture, as wide as the longest score line.
SDL_Rect card_box()
{
    int w = text_w("SCORE 99999  LEVEL 20") + 24;
    int h = 2 * font_h() + 32;
    return rect_of((SCREEN_W - w) / 2, (SCREEN_H - h) / 2, w, h);
}

}  // namespace

Viewer::~Viewer()
{
    for (SDL_Surface* copy : under_)
        SDL_FreeSurface(copy);
    SDL_FreeSurface(between_);
}

Uint32 Viewer::ticks()
{
    Uint32 real = inner_.ticks();
    if (!clock_started_) {
        clock_started_ = true;
        clock_ = real;
    } else {
        // Scales just the time since the last reading, so a new speed does not touch time already
        // counted and the clock cannot jump back. At 4x, 10 real ms add 40.
        clock_ += (real - last_real_) * static_cast<Uint32>(speed_);
    }
    last_real_ = real;
    return clock_;
}

// Rounds up so that a short wait does not shrink to nothing: at 16x, 1 ms still waits 1 and 20 ms
// wait 2.
void Viewer::delay(Uint32 ms) { inner_.delay((ms + static_cast<Uint32>(speed_) - 1) / static_cast<Uint32>(speed_)); }

const char* Viewer::label()
{
    if (over_)
        return "";
    if (paused_)
        return "PAUSED";
    if (speed_ == 1)
        return timeline_ ? "REPLAY" : "";
    std::snprintf(label_, sizeof label_, "SPEED %dX", speed_);
    return label_;
}

void Viewer::seek(int frame)
{
    int to = frame < 0 ? 0 : frame > total_frames_ ? total_frames_ : frame;
    if (to == this->frame())
        return;
    wanted_frame_ = to;
    steps_ = 0;
}

void Viewer::land(int frame)
{
    wanted_frame_ = -1;
    frames_seen_ = frame;
    titled_second_ = -1;
    told_second_ = -1;
    count_frame();
}

bool Viewer::take_key(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN)
        return false;
    SDLKey key = event.key.keysym.sym;
    const ViewerKey* row = viewer_key(key, (event.key.keysym.mod & KMOD_SHIFT) != 0);
    if (!row)
        return false;
    switch (row->action) {
    case ViewerAction::PAUSE:
        paused_ = !paused_;
        steps_ = 0;
        break;
    case ViewerAction::FASTER:
        if (speed_ < MAX_SPEED)
            speed_ *= 2;
        break;
    case ViewerAction::SLOWER:
        if (speed_ > 1)
            speed_ /= 2;
        break;
    case ViewerAction::SEEK:
        seek(frame() + row->seconds * 1000 / FRAME_MS);
        break;
    case ViewerAction::STEP:
        steps_ += paused_ ? 1 : 0;
        break;
    case ViewerAction::START:
        seek(0);
        break;
    case ViewerAction::TENTHS:
        seek(total_frames_ * (key - SDLK_0) / 10);
        break;
    case ViewerAction::LEAVE:
        return false;
    }
    if (timeline_) {
        keyed_ = true;
        key_taken_ = inner_.ticks();
    }
    return true;
}

int Viewer::poll_event(SDL_Event* event)
{
    // The playback empties the queue after the quit that ends the game for a seek: no pause holds
    // it then, or the seek would wait for the pause to end.
    if (wanted_frame_ >= 0)
        return 0;
    for (;;) {
        bool changed = false;
        while (inner_.poll_event(event)) {
            if (is_leave(*event)) {
                paused_ = false;
                std::memset(event, 0, sizeof *event);
                event->type = SDL_QUIT;
                return 1;
            }
            changed |= take_key(*event);
            if (wanted_frame_ >= 0)
                return seek_quit(event);
        }
        // The platform's own timeline (the page's) seeks as the keys do.
        int asked = take_asked_frame();
        if (asked >= 0)
            seek(asked);
        if (asked >= 0 && wanted_frame_ >= 0)
            return seek_quit(event);
        if (changed)
            tell_where(true);
        if (last_surface_ && (changed || shown_[TIMELINE] != wanted(TIMELINE)))
            show_between_frames(last_surface_);
        if (!paused_ || steps_ > 0) {
            steps_ -= paused_ ? 1 : 0;
            count_frame();
            return 0;
        }
        inner_.delay(PICTURE_MS);
        // The game's clock stands still while it is paused.
        last_real_ = inner_.ticks();
    }
}

bool Viewer::wanted(Cover cover)
{
    if (cover == LABEL)
        return card_lines_[0][0] != '\0' || *label() != '\0';
    return timeline_ && keyed_ && !over_ && inner_.ticks() - key_taken_ < TIMELINE_MS;
}

SDL_Rect Viewer::box(Cover cover) const
{
    if (cover == TIMELINE)
        return timeline_box();
    return card_lines_[0][0] != '\0' ? card_box() : label_box();
}

void Viewer::draw(Cover cover, SDL_Surface* surface)
{
    SDL_Rect at = box(cover);
    if (cover == TIMELINE) {
        draw_timeline(surface, frame(), total_frames_);
    } else if (card_lines_[0][0] != '\0') {
        fill(surface, &at, SDL_MapRGB(surface->format, 160, 160, 160));
        SDL_Rect inside = rect_of(at.x + 2, at.y + 2, at.w - 4, at.h - 4);
        fill(surface, &inside, SDL_MapRGB(surface->format, 0, 0, 0));
        draw_text(-1, at.y + 12, card_lines_[0], true);
        draw_text(-1, at.y + 20 + font_h(), card_lines_[1], false);
    } else {
        fill(surface, &at, SDL_MapRGB(surface->format, 0, 0, 0));
        const char* text = label();
        draw_text(at.x + at.w - 2 - text_w(text), at.y + 2, text, true);
    }
}

// Every copy is as large as the largest cover, the card.
void Viewer::keep(SDL_Surface*& copy, SDL_Surface* surface, const SDL_Rect& at)
{
    if (!copy) {
        SDL_Rect card = card_box();
        copy = SDL_CreateRGBSurface(SDL_SWSURFACE, card.w, card.h, surface->format->BitsPerPixel, surface->format->Rmask,
                                    surface->format->Gmask, surface->format->Bmask, surface->format->Amask);
    }
    SDL_Rect from = at;
    blit(surface, &from, copy, nullptr);
}

void Viewer::put_back(SDL_Surface* copy, SDL_Surface* surface, const SDL_Rect& at)
{
    SDL_Rect from = rect_of(0, 0, at.w, at.h);
    SDL_Rect to = at;
    blit(copy, &from, surface, &to);
}

// Between the game's frames its picture is half erased: a cover goes up over it and the
// surface is put back as it was; the timeline goes with the game's pixels of its last picture.
// The label goes only with the next frame.
void Viewer::show_between_frames(SDL_Surface* surface)
{
    for (Cover cover : {LABEL, TIMELINE}) {
        bool up = wanted(cover);
        if (!up && (cover == LABEL || !shown_[cover] || !under_[cover]))
            continue;
        SDL_Rect at = box(cover);
        keep(between_, surface, at);
        if (up)
            draw(cover, surface);
        else
            put_back(under_[cover], surface, at);
        inner_.update_rects(surface, 1, &at);
        put_back(between_, surface, at);
        shown_[cover] = up;
    }
}

void Viewer::show_times(int total_frames, void (*set_title)(const char* title))
{
    total_frames_ = total_frames;
    set_title_ = set_title;
    titled_second_ = -1;
    count_frame();
}

// The game's own time, whatever the speed; the whole as --check prints it.
void Viewer::count_frame()
{
    int frame = frames_seen_++;
    tell_where(false);
    long long second = play_seconds(frame);
    if (!set_title_ || second == titled_second_)
        return;
    titled_second_ = second;
    std::string title = "Wobbleboom replay " + play_time(frame) + " / " + play_time(total_frames_);
    set_title_(title.c_str());
}

// Each step while paused is told, so the platform's timeline stands where the picture does.
void Viewer::tell_where(bool always)
{
    long long second = play_seconds(frame());
    if (!always && !paused_ && second == told_second_)
        return;
    told_second_ = second;
    replay_at(frame(), total_frames_, paused_, speed_);
}

void Viewer::present(SDL_Surface* surface)
{
    bool up[COVERS];
    for (Cover cover : {LABEL, TIMELINE}) {
        up[cover] = wanted(cover);
        SDL_Rect at = box(cover);
        // A cover's place goes up with the rest, so a cover taken away leaves the game's pixels.
        if (up[cover] || shown_[cover]) {
            if (pending_count_ < MAX_RECTS)
                pending_[pending_count_++] = at;
            else
                pending_whole_ = true;
        }
        if (up[cover] || (cover == TIMELINE && timeline_))
            keep(under_[cover], surface, at);
    }
    for (Cover cover : {LABEL, TIMELINE}) {
        if (up[cover])
            draw(cover, surface);
    }
    if (pending_whole_)
        inner_.flip(surface);
    else
        inner_.update_rects(surface, pending_count_, pending_);
    for (Cover cover : {LABEL, TIMELINE}) {
        if (up[cover])
            put_back(under_[cover], surface, box(cover));
        shown_[cover] = up[cover];
    }
    pending_count_ = 0;
    pending_whole_ = false;
    last_present_ = inner_.ticks();
}

// At 1x with nothing over it, the game's picture goes straight through.
bool Viewer::plain() const { return speed_ == 1 && !timeline_ && !shown_[LABEL] && !shown_[TIMELINE]; }

// With 16 ms frames at 4x, frames come about 4 ms apart, so roughly one in four is shown. The rest
// stay in pending_ for the next picture.
void Viewer::present_due(SDL_Surface* surface)
{
    last_surface_ = surface;
    if (speed_ == 1 || paused_ || inner_.ticks() - last_present_ >= PICTURE_MS)
        present(surface);
}

void Viewer::update_rects(SDL_Surface* surface, int count, SDL_Rect* shown)
{
    if (plain() && !pending_whole_ && pending_count_ == 0) {
        last_surface_ = surface;
        inner_.update_rects(surface, count, shown);
        return;
    }
    for (int i = 0; i < count && !pending_whole_; ++i) {
        if (pending_count_ < MAX_RECTS - 2)
            pending_[pending_count_++] = shown[i];
        else
            pending_whole_ = true;
    }
    present_due(surface);
}

void Viewer::flip(SDL_Surface* surface)
{
    if (plain()) {
        last_surface_ = surface;
        pending_count_ = 0;
        pending_whole_ = false;
        inner_.flip(surface);
        return;
    }
    pending_whole_ = true;
    present_due(surface);
}

void Viewer::hold_last_picture(SDL_Surface* surface, int score, int level)
{
    paused_ = false;
    over_ = true;
    std::snprintf(card_lines_[0], sizeof card_lines_[0], "REPLAY OVER");
    std::snprintf(card_lines_[1], sizeof card_lines_[1], "SCORE %d  LEVEL %d", score, level);
    pending_whole_ = true;
    present(surface);
    // The first key takes the card away, showing the game's last picture whole; the next leaves.
    SDL_Event event;
    for (;;) {
        while (inner_.poll_event(&event)) {
            if (is_leave(event))
                return;
            if (event.type != SDL_KEYDOWN && event.type != SDL_MOUSEBUTTONDOWN)
                continue;
            if (card_lines_[0][0] == '\0')
                return;
            card_lines_[0][0] = '\0';
            pending_whole_ = true;
            present(surface);
        }
        inner_.delay(PICTURE_MS);
    }
}
