// Writes the game's sound clips into <content>/sounds: interface clicks, gunshots, punches, kicks,
// engine and brake, explosion, coin, breathing, shouts, footsteps on ground and water, doors, horn,
// the start video's sting, and music loops (menu, gameplay, race, club, game over, three radio
// tracks). Everything is synthesized from a fixed seed, so every build writes the same files.
// Effects are 22.05 kHz mono WAV; music is 22.05 kHz stereo OGG/Vorbis (WAV where this libsndfile
// cannot encode Vorbis; the clip names in data then need the .wav ending).
//
//   soundgen <content dir>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each effect is a function that returns a Buffer of float samples, and Make fills nearly all of
// them by calling a lambda once per sample, with filters and phases kept in captured variables
// between calls. Music instead adds many short notes into one stereo loop. main hands every
// finished buffer to Write, which levels it and encodes it under g_dir, so g_dir must be set
// first. The effects draw their noise from the one g_rng stream, so the order of calls in main
// shapes the samples: a noisy clip added or lengthened early changes the noise in the clips made
// after it.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;
fs::path g_dir;
std::mt19937 g_rng(20240601);

float Noise() { return std::uniform_real_distribution<float>(-1, 1)(g_rng); }

using Buffer = std::vector<float>;

// Calls f in rising sample order, exactly once per sample. The lambdas depend on that, since their
// filters and phases move on by one sample at each call. A length of 2.0 s gives 44100 samples,
// and a fraction of a sample is cut off.
Buffer Make(float seconds, const std::function<float(float t, int i)>& f) {
    Buffer b(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < b.size(); ++i) b[i] = f(static_cast<float>(i) / kRate, static_cast<int>(i));
    return b;
}

// One-pole filters, for shaping noise.
struct LowPass {
    // a is the share of the gap to the input closed at each sample, and y is the last output, so
    // one filter object must serve one signal only.
    float a, y = 0;
    // For any positive cutoff a stays between 0 and 1, so the filter cannot run away. A cutoff of
    // 400 Hz gives a of about 0.108.
    explicit LowPass(float cutoff) : a(1 - std::exp(-2 * kPi * cutoff / kRate)) {}
    float operator()(float x) { return y += a * (x - y); }
};
struct HighPass {
    LowPass lp;
    explicit HighPass(float cutoff) : lp(cutoff) {}
    // What the low-pass lets through is taken away from the input, leaving the part above the
    // cutoff.
    float operator()(float x) { return x - lp(x); }
};
// A two-pole resonator (band-pass) for vowels and squeals.
struct Resonator {
    // y1 and y2 are the last two outputs, fed back through b1 and b2 to make the filter ring.
    float b1, b2, gain, y1 = 0, y2 = 0;
    Resonator(float freq, float bandwidth) {
        // r is how much of the ringing survives each sample. A positive bandwidth keeps it below
        // 1, so the ringing dies out; 60 Hz gives about 0.9915, and a narrower band rings longer.
        float r = std::exp(-kPi * bandwidth / kRate);
        b1 = 2 * r * std::cos(2 * kPi * freq / kRate);
        b2 = -r * r;
        gain = 1 - r;
    }
    float operator()(float x) {
        float y = gain * x + b1 * y1 + b2 * y2;
        // y1 has to move into y2 before it is overwritten, or both would hold the newest output.
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Rises in a straight line to 1 at attack, then falls to about 0.37 after each further decay
// seconds. With t from 0 up, an attack of 0 skips the division. The tail never quite reaches zero,
// so the clip's length decides where it is cut.
float Env(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Scales the loudest sample to peak, so a buffer peaking at 3 is multiplied by 0.3. Levels inside
// a generator therefore set only the balance between its parts, not the loudness of the file.
// Silence is left as it is, which avoids dividing by zero.
void Normalize(Buffer& b, float peak = 0.9f) {
    float m = 0;
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : b) v *= peak / m;
}

// Takes the buffer by value, so levelling works on its own copy. For stereo, b holds left and
// right samples in turn.
bool Write(const std::string& name, Buffer b, int channels = 1, bool ogg = false) {
    Normalize(b);
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = channels;
    info.format = ogg ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    fs::path file = g_dir / name;
    fs::path tmp = file;
    // This adds to the file name itself, giving click.wav.tmp beside the target, so the rename
    // stays within one directory.
    tmp += ".tmp";
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "soundgen: cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
        return false;
    }
    if (ogg) {
        double quality = 0.4;
        // The quality has to be set before the first samples are written, as the encoder is set up
        // by then.
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    // The count is in frames, not samples: one stereo frame is two floats.
    sf_writef_float(f, b.data(), static_cast<sf_count_t>(b.size() / channels));
    // Closing completes the header and flushes the data, so it must come before the rename.
    sf_close(f);
    fs::rename(tmp, file);
    return true;
}

// ---- effects ------------------------------------------------------------------------------------

Buffer Click(float freq) {
    return Make(0.06f, [=](float t, int) { return std::sin(2 * kPi * freq * t) * Env(t, 0.001f, 0.01f); });
}

// Mixes three layers that die away at different speeds: a bare noise crack, low-passed noise and a
// falling sine. With a decay of 0.12 they fade over 0.03, 0.12 and 0.072 s.
Buffer Gunshot(float body, float decay, float length) {
    LowPass lp(body);
    float phase = 0;
    return Make(length, [&](float t, int) {
        // The phase is summed step by step so the pitch can glide without jumps, from 160 Hz at
        // the start to about 46 Hz after 0.1 s.
        phase += 2 * kPi * (120 * std::exp(-t * 30) + 40) / kRate;
        float crack = Noise() * Env(t, 0.0005f, decay * 0.25f);
        float boom = lp(Noise()) * 4 * Env(t, 0.001f, decay);
        return crack + boom + 0.6f * std::sin(phase) * Env(t, 0.001f, decay * 0.6f);
    });
}

Buffer Hit(float pitch, float decay, float noise) {
    LowPass lp(1200);
    float phase = 0;
    return Make(0.35f, [&](float t, int) {
        // The pitch starts at three times its final value and drops fast: 70 falls from 210 Hz
        // towards 70 Hz.
        phase += 2 * kPi * pitch * (1 + 2 * std::exp(-t * 40)) / kRate;
        return std::sin(phase) * Env(t, 0.002f, decay) + noise * lp(Noise()) * Env(t, 0.001f, decay * 0.5f);
    });
}

Buffer Engine() {
    // Whole cycles of every part so the loop joins without a click: 2 s at 30 and 60 Hz with a 2 Hz wobble.
    return Make(2.0f, [](float t, int) {
        float w = 1 + 0.05f * std::sin(2 * kPi * 2 * t);
        float s = 0;
        // Scaling the wobble by h shifts all harmonics by the same time, so the tone wavers as a
        // whole.
        for (int h = 1; h <= 8; ++h) s += std::sin(2 * kPi * 30 * h * t + h * w) / h;
        // 15 Hz makes 30 whole cycles in 2 s. Any new frequency here must be a multiple of 0.5 Hz,
        // or the loop's ends no longer meet.
        return s * (0.8f + 0.2f * std::sin(2 * kPi * 15 * t));
    });
}

Buffer Brake() {
    Resonator squeal(2400, 60);
    HighPass hp(800);
    return Make(1.2f, [&](float t, int) {
        float vib = std::sin(2 * kPi * (2400 + 60 * std::sin(2 * kPi * 7 * t)) * t);
        float env = std::min(1.0f, t * 20) * std::exp(-t * 1.5f);
        // The high-pass removes rumble before the narrow resonator, whose small input gain is why
        // its output is raised by 3.
        return env * (0.6f * vib + 3 * squeal(hp(Noise())));
    });
}

Buffer Explosion() {
    LowPass lp(400), lp2(90);
    return Make(2.5f, [&](float t, int) {
        // One noise value feeds both filters. The 90 Hz part decays more slowly, so a deep rumble
        // outlasts the rest.
        float n = Noise();
        return lp(n) * Env(t, 0.005f, 0.5f) * 2 + lp2(n) * 6 * Env(t, 0.01f, 0.9f);
    });
}

Buffer Coin() {
    return Make(0.4f, [](float t, int) {
        float f = t < 0.08f ? 988 : 1319;
        float e = t < 0.08f ? 1 : std::exp(-(t - 0.08f) * 10);
        // Multiplying by the octave rather than adding it puts a weak third harmonic over the
        // note.
        return std::sin(2 * kPi * f * t) * e * (std::sin(2 * kPi * f * 2 * t) * 0.3f + 1);
    });
}

Buffer Breathing() {
    LowPass lp(1500);
    HighPass hp(300);
    return Make(2.0f, [&](float t, int) {
        float cycle = std::fmod(t, 1.0f);
        // The squared sine is zero at each whole second, so both breaths start and end in silence.
        float env = std::pow(std::sin(kPi * cycle), 2) * (cycle < 0.5f ? 1.0f : 0.7f);
        return hp(lp(Noise())) * env;
    });
}

// Feeds a sawtooth through three resonators side by side: f1 and f2 give the vowel its colour, and
// the third is fixed at 2600 Hz.
Buffer Shout(float pitch, float length, float f1, float f2) {
    Resonator r1(f1, 90), r2(f2, 120), r3(2600, 200);
    float phase = 0;
    return Make(length, [&](float t, int) {
        float p = pitch * (1 + 0.15f * std::sin(kPi * t / length));
        // This phase counts cycles, not radians, so its fractional part gives the sawtooth
        // directly.
        phase += p / kRate;
        float saw = 2 * (phase - std::floor(phase)) - 1;
        // Fades in over 33 ms and out over the last 125 ms, so the clip does not end abruptly.
        float env = std::min(1.0f, t * 30) * std::min(1.0f, (length - t) * 8);
        return env * (r1(saw) * 3 + r2(saw) * 2 + r3(saw) + 0.05f * Noise());
    });
}

Buffer Footstep(float cutoff, float decay, bool water) {
    LowPass lp(cutoff);
    HighPass hp(water ? 900 : 60);
    Resonator bubble(water ? 700 : 120, 80);
    return Make(water ? 0.35f : 0.18f, [&](float t, int) {
        // The two filters leave a band of noise, from 900 Hz up to cutoff for water and from 60 Hz
        // for ground.
        float n = hp(lp(Noise()));
        float body = bubble(Noise()) * (water ? 1.5f : 3);
        return (n + body) * Env(t, 0.003f, decay);
    });
}

Buffer Door(bool close) {
    LowPass lp(close ? 500 : 2000);
    return Make(close ? 0.4f : 0.6f, [&](float t, int) {
        float latch = close ? Noise() * Env(t, 0.001f, 0.03f) : 0;
        // Because t is also inside the bracket, the heard pitch is 300 + 400t Hz, rising from 300
        // to 540 Hz over the 0.6 s.
        float creak = close ? 0 : std::sin(2 * kPi * (300 + 200 * t) * t) * 0.3f * Env(t, 0.05f, 0.3f);
        return lp(Noise()) * 3 * Env(t, 0.002f, close ? 0.08f : 0.2f) + latch + creak;
    });
}

Buffer Horn() {
    return Make(0.6f, [](float t, int) {
        float s = 0;
        for (float f : {415.0f, 523.0f})
            for (int h = 1; h <= 5; ++h) s += std::sin(2 * kPi * f * h * t) / h;
        return s * std::min(1.0f, t * 40) * std::min(1.0f, (0.6f - t) * 30);
    });
}

// The start video's sting: a chord that swells in over the logo and rings out, each voice a
// little detuned so it shimmers; no noise, so the clips after it in the file stay as they were.
Buffer LogoSting() {
    constexpr float kLength = 3.2f;
    return Make(kLength, [](float t, int) {
        float s = 0;
        const float notes[] = {130.8f, 196.0f, 261.6f, 329.6f, 392.0f};  // C major, spread
        for (int v = 0; v < 5; ++v) {
            // The detuning runs from -0.4% on the lowest voice to +0.4% on the highest, with the
            // middle one exact.
            const float f = notes[v] * (1 + 0.002f * (v - 2));
            const float enter = 0.15f * v;  // the voices come in from the bottom up
            // Without this skip, swell would be negative before the entry and the voice would
            // sound early, inverted.
            if (t < enter) continue;
            const float swell = std::min(1.0f, (t - enter) / 0.9f);
            // The last voice enters at 0.6 s and is full at 1.5 s, just before the common decay
            // starts at 1.6 s.
            s += swell * std::exp(-std::max(0.0f, t - 1.6f) / 0.7f) *
                 (std::sin(2 * kPi * f * t) +
                  0.3f * std::sin(2 * kPi * 2 * f * t + 0.5f * std::sin(2 * kPi * 5 * t)));
        }
        return s * std::min(1.0f, (kLength - t) * 8);
    });
}

Buffer Reload() {
    Buffer b = Make(0.9f, [](float, int) { return 0.0f; });
    for (float at : {0.05f, 0.45f, 0.7f}) {
        auto c = Click(at < 0.5f ? 1800.0f : 2600.0f);
        size_t start = static_cast<size_t>(at * kRate);
        // Mixes each click into the silence with a noise burst that fades over the click's length.
        // The second test stops a late click from running past the end.
        for (size_t i = 0; i < c.size() && start + i < b.size(); ++i)
            b[start + i] += c[i] + 0.3f * Noise() * (1 - float(i) / c.size());
    }
    return b;
}

// ---- music --------------------------------------------------------------------------------------

struct Song {
    float bpm;
    int bars;
    std::vector<int> chords;  // root of each bar, semitones from A (220 Hz)
    bool minor;
    float drums;  // 0 none .. 1 full
    float lead;   // melody level
    // Seeds the melody only; the drum noise is seeded from bar and step.
    int seed;
};

// Twelve semitones double the frequency: 12 gives 440 Hz and -24 gives 55 Hz.
float Note(int semis) { return 220.0f * std::pow(2.0f, semis / 12.0f); }

// A stereo loop of whole bars, so it repeats seamlessly.
Buffer Music(const Song& s) {
    std::mt19937 rng(static_cast<unsigned>(s.seed));
    const float beat = 60.0f / s.bpm;
    const float length = s.bars * 4 * beat;
    const size_t frames = static_cast<size_t>(length * kRate);
    Buffer out(frames * 2, 0.0f);
    // Adds one note to the mix. start and dur are in seconds, and voice gets the time since the
    // note began, in rising order. pan runs from -1 (left) to 1 (right): 0.3 gives gains of 0.7
    // and 1.3.
    auto add = [&](float start, float dur, float pan, const std::function<float(float)>& voice) {
        size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
        for (size_t i = 0; i < n; ++i) {
            size_t k = (a + i) % frames;  // tails wrap into the start: the loop stays seamless
            float v = voice(static_cast<float>(i) / kRate);
            out[k * 2] += v * (1 - pan);
            out[k * 2 + 1] += v * (1 + pan);
        }
    };
    const int third = s.minor ? 3 : 4;
    std::vector<int> scale =
        s.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
    for (int bar = 0; bar < s.bars; ++bar) {
        // Chords repeat when there are more bars than chords: four chords over eight bars play
        // twice.
        int root = s.chords[bar % s.chords.size()];
        float t0 = bar * 4 * beat;
        // Pad chord.
        for (int n : {0, third, 7}) {
            float f = Note(root + n);
            add(t0, 4 * beat, n == third ? 0.3f : -0.3f, [=](float t) {
                // A quarter second of fade at each end keeps chord changes from clicking.
                float e = std::min(1.0f, t * 4) * std::min(1.0f, (4 * beat - t) * 4);
                return 0.08f * e * (std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * f * 2.01f * t));
            });
        }
        // Bass on every beat.
        for (int b = 0; b < 4; ++b) {
            // The bass sits two octaves below the root and moves up a fifth on the third beat:
            // root 0 gives 55, 55, 82.4 and 55 Hz.
            float f = Note(root - 24 + (b == 2 ? 7 : 0));
            add(t0 + b * beat, beat * 0.9f, 0, [=](float t) {
                float ph = f * t;
                return 0.25f * Env(t, 0.005f, beat * 0.5f) * (2 * (ph - std::floor(ph)) - 1);
            });
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
        if (s.drums > 0)
            for (int e = 0; e < 8; ++e) {
                float at = t0 + e * beat / 2;
                // Drums above 0.7 add a kick on step 6, together with the snare. At exactly 0.7
                // there is no extra kick.
                if (e % 4 == 0 || (s.drums > 0.7f && e == 6))
                    add(at, 0.3f, 0, [=](float t) {
                        return s.drums * 0.6f * std::sin(2 * kPi * (50 + 100 * std::exp(-t * 30)) * t) *
                               Env(t, 0.002f, 0.12f);
                    });
                if (e % 4 == 2) {
                    // The generator sits behind a shared pointer because the lambda's captured
                    // copies are const, yet each sample must advance it. A seed from bar and step
                    // makes each hit repeatable without touching g_rng.
                    auto snare = std::make_shared<std::mt19937>(static_cast<unsigned>(bar * 8 + e));
                    add(at, 0.2f, 0.1f, [=](float t) {
                        float n = std::uniform_real_distribution<float>(-1, 1)(*snare);
                        return s.drums * 0.3f * n * Env(t, 0.001f, 0.06f);
                    });
                }
                auto hat = std::make_shared<std::mt19937>(static_cast<unsigned>(bar * 16 + e + 7));
                add(at, 0.05f, -0.4f, [=](float t) {
                    float n = std::uniform_real_distribution<float>(-1, 1)(*hat);
                    return s.drums * 0.08f * n * Env(t, 0.0005f, 0.015f);
                });
            }
        // Lead: a few notes of the scale over the chord.
        if (s.lead > 0)
            for (int b = 0; b < 8; ++b) {
                // About a third of the eighths stay silent. A skipped step draws one number and a
                // played one two, so changing this threshold changes the whole melody after it.
                if (std::uniform_real_distribution<float>(0, 1)(rng) < 0.35f) continue;
                int degree = std::uniform_int_distribution<int>(0, 6)(rng);
                // The scale is counted from the bar's root, so the melody moves with the chord.
                // The degrees 0 to 6 must match the seven entries in scale.
                float f = Note(root + 12 + scale[static_cast<size_t>(degree)]);
                add(t0 + b * beat / 2, beat / 2, 0.2f, [=](float t) {
                    return s.lead * 0.12f * Env(t, 0.01f, beat * 0.4f) *
                           (std::sin(2 * kPi * f * t) + 0.5f * std::sin(2 * kPi * f * 3 * t) / 3);
                });
            }
    }
    return out;
}

}  // namespace

// Returns 2 for wrong usage, 1 if a clip could not be opened for writing, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <content dir>\n");
        return 2;
    }
    g_dir = fs::path(argv[1]) / "sounds";
    fs::create_directories(g_dir);
    bool ok = true;
    // Write stands left of && so that it still runs after an earlier failure, and the other clips
    // are made anyway.
    auto w = [&](const std::string& name, Buffer b) { ok = Write(name, std::move(b)) && ok; };
    w("click.wav", Click(2000));
    w("button_click.wav", Click(1200));
    w("gunshot_pistol.wav", Gunshot(900, 0.12f, 0.5f));
    w("gunshot_rifle.wav", Gunshot(1500, 0.08f, 0.4f));
    w("gunshot_shotgun.wav", Gunshot(500, 0.25f, 0.9f));
    w("gunshot_minigun.wav", Gunshot(1800, 0.04f, 0.15f));
    w("reload.wav", Reload());
    w("punch_1.wav", Hit(110, 0.06f, 0.8f));
    w("punch_2.wav", Hit(140, 0.05f, 1.0f));
    w("punch_3.wav", Hit(95, 0.08f, 0.6f));
    w("kick_1.wav", Hit(70, 0.1f, 0.7f));
    w("kick_2.wav", Hit(85, 0.09f, 0.9f));
    w("hit.wav", Hit(180, 0.05f, 1.2f));
    w("engine_loop.wav", Engine());
    w("brake.wav", Brake());
    w("explosion.wav", Explosion());
    w("coin.wav", Coin());
    w("breathing.wav", Breathing());
    w("shout_1.wav", Shout(170, 0.5f, 700, 1200));   // "hey"
    w("shout_2.wav", Shout(140, 0.7f, 600, 1000));   // "ho"
    w("shout_3.wav", Shout(220, 0.45f, 800, 1800));  // a higher voice
    w("death_1.wav", Shout(130, 0.9f, 500, 900));
    w("death_2.wav", Shout(190, 0.8f, 650, 1100));
    // The four variants grow duller to brighter and longer: ground goes from 1800 Hz and 0.035 s
    // to 2700 Hz and 0.05 s.
    for (int i = 1; i <= 4; ++i) {
        w("footstep_ground_" + std::to_string(i) + ".wav",
          Footstep(1500 + 300 * i, 0.03f + 0.005f * i, false));
        w("footstep_water_" + std::to_string(i) + ".wav", Footstep(3500 + 400 * i, 0.08f + 0.01f * i, true));
    }
    w("swim.wav", Footstep(3000, 0.2f, true));
    w("door_open.wav", Door(false));
    w("door_close.wav", Door(true));
    w("horn.wav", Horn());
    w("logo_sting.wav", LogoSting());

    // Asks once, with the same rate and channels the songs use, so that the file ending and the
    // encoding are chosen together.
    SF_INFO probe{};
    probe.samplerate = kRate;
    probe.channels = 2;
    probe.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    bool ogg = sf_format_check(&probe) != 0;
    const std::pair<const char*, Song> songs[] = {
        {"music_menu", {90, 8, {0, -4, 3, -2}, true, 0.3f, 0.8f, 1}},
        {"music_gameplay", {118, 8, {0, 5, -2, 3}, true, 0.9f, 0.6f, 2}},
        {"music_race", {150, 8, {0, 0, -2, -4}, true, 1.0f, 0.9f, 3}},
        {"music_club", {124, 8, {0, 0, 5, 7}, false, 1.0f, 0.4f, 4}},
        {"music_gameover", {70, 4, {0, -4, -7, -5}, true, 0.0f, 0.7f, 5}},
        {"radio_1", {100, 8, {0, 7, 9, 5}, false, 0.7f, 0.8f, 6}},
        {"radio_2", {84, 8, {0, 3, 5, 3}, true, 0.5f, 1.0f, 7}},
        {"radio_3", {132, 8, {0, 5, 7, 5}, false, 0.9f, 0.7f, 8}},
    };
    for (auto& [name, song] : songs)
        ok = Write(std::string(name) + (ogg ? ".ogg" : ".wav"), Music(song), 2, ogg) && ok;
    return ok ? 0 : 1;
}
