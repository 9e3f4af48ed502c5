#pragma once
#include "base/platform.h"
#include "base/rect_merge.h"

// The replay's window: the viewer's keys (viewer_keys.h: pause, speed, seeks, one frame, leave)
// and the clock at the chosen speed. A seek ends the game as a quit does and leaves the frame
// wanted in seek_wanted(), for the playback to start again (seek.h). Above
// 1x it shows at most one picture per 16 ms, with everything that changed since the last, and
// the speed on the floor at the bottom right; the game still runs every frame. What it draws
// over the game's picture goes from the screen surface as soon as it is shown.
class Viewer final : public Platform {
public:
    explicit Viewer(Platform& inner) : inner_(inner) {}
    ~Viewer() override;
    Uint32 ticks() override;
    void delay(Uint32 ms) override;
    // Gives only SDL_QUIT, when the viewer leaves; the other keys are the viewer's own.
    int poll_event(SDL_Event* event) override;
    void update_rects(SDL_Surface* surface, int count, SDL_Rect* shown) override;
    void flip(SDL_Surface* surface) override;

    // From now on the window's title gives the time played and the whole time, through set_title.
    void show_times(int total_frames, void (*set_title)(const char* title));
    // The desktop's: for a moment after each of the viewer's keys, the timeline over the picture
    // (timeline.h), and REPLAY on the floor at 1x. The page shows both beside the picture.
    void show_timeline() { timeline_ = true; }
    int speed() const { return speed_; }
    // The frame whose picture stands, counted from the first as the playback counts.
    int frame() const { return frames_seen_ - 1; }
    // The frame a seek asked for, or -1.
    int seek_wanted() const { return wanted_frame_; }
    // The playback has reached `frame` again, after a seek or from the start.
    void land(int frame);
    bool paused() const { return paused_; }
    // After the game: the whole last picture under a card that says the replay is over, with its
    // score and level. A key or a button takes the card away, a second one leaves; ESC or a quit
    // leaves at once.
    void hold_last_picture(SDL_Surface* surface, int score, int level);

private:
    // What the viewer draws over the picture: the label on the floor (or the end's card), and
    // the timeline.
    enum Cover { LABEL, TIMELINE, COVERS };

    bool take_key(const SDL_Event& event);
    void seek(int frame);
    void present(SDL_Surface* surface);
    void show_between_frames(SDL_Surface* surface);
    void count_frame();
    bool wanted(Cover cover);
    SDL_Rect box(Cover cover) const;
    void draw(Cover cover, SDL_Surface* surface);
    void keep(SDL_Surface*& copy, SDL_Surface* surface, const SDL_Rect& at);
    void put_back(SDL_Surface* copy, SDL_Surface* surface, const SDL_Rect& at);
    bool plain() const;
    void present_due(SDL_Surface* surface);
    const char* label();

    Platform& inner_;
    int speed_ = 1;
    bool paused_ = false;
    bool over_ = false;
    bool timeline_ = false;
    // RETURNs taken while paused, each a frame still to show.
    int steps_ = 0;
    // When the last of the viewer's keys was taken, for the timeline.
    Uint32 key_taken_ = 0;
    bool keyed_ = false;
    bool shown_[COVERS] = {};
    int wanted_frame_ = -1;
    Uint32 clock_ = 0;
    Uint32 last_real_ = 0;
    bool clock_started_ = false;
    Uint32 last_present_ = 0;
    SDL_Rect pending_[MAX_RECTS];
    int pending_count_ = 0;
    bool pending_whole_ = false;
    // The game's pixels under each cover in its last picture: put back into the surface once the
    // cover has gone up, and shown where the timeline goes between frames.
    SDL_Surface* under_[COVERS] = {};
    // The half-erased surface under a cover shown between frames.
    SDL_Surface* between_ = nullptr;
    SDL_Surface* last_surface_ = nullptr;
    char label_[16] = {};
    int frames_seen_ = 0;
    int total_frames_ = 0;
    long long titled_second_ = -1;
    void (*set_title_)(const char* title) = nullptr;
    // The end's two lines, or nothing while the replay plays.
    char card_lines_[2][32] = {};
};
