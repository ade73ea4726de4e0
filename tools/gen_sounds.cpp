// The game's sound effects and its music loop, synthesised from sines, filtered noise and
// envelopes, written as 16-bit mono WAV files with a README.md listing them. Run by hand;
// outputs committed.
//
//   g++ -std=c++20 -O2 -Wall -Wextra tools/gen_sounds.cpp -o /tmp/gen_sounds
//   /tmp/gen_sounds assets/sounds        (the argument is the output folder)
//
// Effects are 44.1 kHz and short; music.wav is 22.05 kHz (it is soft and low, and stays
// small). The output is the same on every run: noise comes from a fixed-seed generator.
// The music is rendered onto a circular buffer, so note tails, the echo and the filter
// run across the end back into the start and the file loops without a seam.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;

using Buffer = std::vector<float>;

// ---- building blocks -------------------------------------------------------------------

// xorshift32: the same noise on every run.
struct Noise {
  uint32_t s = 0x9E3779B9u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

// Exponential decay with a short linear attack, so no note starts with a click.
double Env(double t, double attack, double tau) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / tau);
}

// Biquad filters from the well-known cookbook formulas.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad Make(const char* kind, double f, double q, int rate) {
    double w = 2 * kPi * f / rate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0, b1, b2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    std::string k(kind);
    if (k == "low") {
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    } else if (k == "high") {
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    } else {  // band: 0 dB at the peak
      b0 = alpha, b1 = 0, b2 = -alpha;
    }
    Biquad q_;
    q_.b0 = b0 / a0, q_.b1 = b1 / a0, q_.b2 = b2 / a0, q_.a1 = a1 / a0, q_.a2 = a2 / a0;
    return q_;
  }
  float Run(float x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return static_cast<float>(y);
  }
};

Buffer Silence(double seconds, int rate) { return Buffer(static_cast<size_t>(seconds * rate), 0.0f); }

// Adds `voice(t)` for t in [0, length) starting at `start` seconds.
void Add(Buffer& b, int rate, double start, double length, const std::function<double(double)>& voice) {
  size_t from = static_cast<size_t>(std::max(0.0, start) * rate);
  size_t to = std::min(b.size(), static_cast<size_t>((start + length) * rate));
  for (size_t i = from; i < to; ++i) b[i] += static_cast<float>(voice(double(i) / rate - start));
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
struct Glide {
  double f0, f1, glide, phase = 0, last_t = 0;
  double operator()(double t) {
    double k = std::min(1.0, t / glide);
    double f = f0 * std::pow(f1 / f0, k);
    phase += 2 * kPi * f * (t - last_t);
    last_t = t;
    return std::sin(phase);
  }
};

// A bell-like tone: a few partials that die away faster the higher they are.
double Bell(double t, double f, double tau, double metal = 0.0) {
  double v = std::sin(2 * kPi * f * t) * Env(t, 0.002, tau);
  v += 0.30 * std::sin(2 * kPi * 2 * f * t) * Env(t, 0.002, tau * 0.5);
  v += 0.12 * std::sin(2 * kPi * 3 * f * t) * Env(t, 0.002, tau * 0.3);
  if (metal > 0) v += metal * std::sin(2 * kPi * 2.76 * f * t) * Env(t, 0.001, tau * 0.25);
  return v;
}

// Removes any offset, fades the ends so nothing clicks, and scales to `peak`.
void Finish(Buffer& b, int rate, float peak) {
  Biquad dc = Biquad::Make("high", 25, 0.707, rate);
  for (float& s : b) s = dc.Run(s);
  size_t fade_in = static_cast<size_t>(0.002 * rate), fade_out = static_cast<size_t>(0.012 * rate);
  for (size_t i = 0; i < fade_in && i < b.size(); ++i) b[i] *= float(i) / fade_in;
  for (size_t i = 0; i < fade_out && i < b.size(); ++i) b[b.size() - 1 - i] *= float(i) / fade_out;
  float m = 0;
  for (float s : b) m = std::max(m, std::fabs(s));
  if (m > 0)
    for (float& s : b) s *= peak / m;
}

bool WriteWav(const std::filesystem::path& path, const Buffer& b, int rate) {
  std::ofstream f(path, std::ios::binary);
  auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t data = static_cast<uint32_t>(b.size() * 2);
  f.write("RIFF", 4);
  u32(36 + data);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(data);
  for (float s : b) {
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return static_cast<bool>(f);
}

// ---- effects ---------------------------------------------------------------------------

// UI button: a small, dry wooden tick.
Buffer Click() {
  const int r = kEffectRate;
  Buffer b = Silence(0.06, r);
  Add(b, r, 0, 0.06, [](double t) {
    return 0.7 * std::sin(2 * kPi * 1750 * t) * Env(t, 0.0005, 0.006) +
           0.5 * std::sin(2 * kPi * 880 * t) * Env(t, 0.0005, 0.010);
  });
  Noise n;
  Biquad bp = Biquad::Make("band", 4200, 1.2, r);
  Add(b, r, 0, 0.01, [&](double t) { return 0.6 * bp.Run(n.Next()) * Env(t, 0.0003, 0.002); });
  Finish(b, r, 0.5f);
  return b;
}

// Placing a block: a soft, low thunk with a hint of wood.
Buffer AddBlock() {
  const int r = kEffectRate;
  Buffer b = Silence(0.2, r);
  Glide body{210, 105, 0.06};
  Add(b, r, 0, 0.2, [&](double t) { return body(t) * Env(t, 0.002, 0.045); });
  Add(b, r, 0, 0.2, [](double t) { return 0.22 * std::sin(2 * kPi * 430 * t) * Env(t, 0.001, 0.022); });
  Noise n;
  Biquad lp = Biquad::Make("low", 1100, 0.8, r);
  Add(b, r, 0, 0.05, [&](double t) { return 0.45 * lp.Run(n.Next()) * Env(t, 0.0008, 0.010); });
  Finish(b, r, 0.75f);
  return b;
}

// Breaking a block: a short crunch of gritty grains over a dull thump.
Buffer DeleteBlock() {
  const int r = kEffectRate;
  Buffer b = Silence(0.28, r);
  Noise n;
  Biquad lp = Biquad::Make("low", 2600, 0.9, r);
  Biquad hp = Biquad::Make("high", 300, 0.7, r);
  Buffer grit = Silence(0.28, r);
  for (float& s : grit) s = lp.Run(hp.Run(n.Next()));
  // Grains: irregular onsets that thin out, like material giving way.
  Noise when;
  double t0 = 0;
  for (int g = 0; g < 12; ++g) {
    double amp = 0.9 * std::pow(0.82, g) * (0.7 + 0.3 * std::fabs(when.Next()));
    double tau = 0.006 + 0.01 * std::fabs(when.Next());
    size_t from = static_cast<size_t>(t0 * r);
    for (size_t i = from; i < b.size(); ++i) b[i] += float(amp * Env(double(i - from) / r, 0.0005, tau)) * grit[i];
    t0 += 0.011 + 0.012 * std::fabs(when.Next());
  }
  Glide thump{120, 70, 0.05};
  Add(b, r, 0, 0.2, [&](double t) { return 0.55 * thump(t) * Env(t, 0.002, 0.04); });
  Finish(b, r, 0.75f);
  return b;
}

// Turning a block: a three-step ratchet with a light swish under it.
Buffer RotateBlock() {
  const int r = kEffectRate;
  Buffer b = Silence(0.18, r);
  Noise n;
  for (int k = 0; k < 3; ++k) {
    double f = 1250 * std::pow(1.12, k);
    Biquad bp = Biquad::Make("band", 3000 + 400 * k, 1.5, r);
    Add(b, r, 0.045 * k, 0.04, [&, f](double t) {
      return 0.6 * std::sin(2 * kPi * f * t) * Env(t, 0.0005, 0.007) + 0.5 * bp.Run(n.Next()) * Env(t, 0.0003, 0.003);
    });
  }
  Biquad sw = Biquad::Make("band", 1500, 0.9, r);
  Add(b, r, 0, 0.16, [&](double t) {
    double shape = std::sin(kPi * t / 0.16);
    return 0.12 * sw.Run(n.Next()) * shape * shape;
  });
  Finish(b, r, 0.6f);
  return b;
}

// Jumping: a quick, round upward sweep.
Buffer Jump() {
  const int r = kEffectRate;
  Buffer b = Silence(0.22, r);
  Glide up{250, 540, 0.12};
  Add(b, r, 0, 0.22, [&](double t) {
    double s = up(t);
    return (s + 0.2 * s * s * s) * Env(t, 0.006, 0.065);
  });
  Noise n;
  Biquad bp = Biquad::Make("band", 2000, 0.7, r);
  Add(b, r, 0, 0.06, [&](double t) { return 0.12 * bp.Run(n.Next()) * Env(t, 0.004, 0.015); });
  Finish(b, r, 0.55f);
  return b;
}

// Landing: a muffled footfall on soft ground.
Buffer Land() {
  const int r = kEffectRate;
  Buffer b = Silence(0.16, r);
  Glide thud{140, 58, 0.05};
  Add(b, r, 0, 0.16, [&](double t) { return thud(t) * Env(t, 0.0015, 0.035); });
  Noise n;
  Biquad lp = Biquad::Make("low", 800, 0.7, r);
  Add(b, r, 0, 0.08, [&](double t) { return 0.6 * lp.Run(n.Next()) * Env(t, 0.001, 0.018); });
  Finish(b, r, 0.7f);
  return b;
}

// Picking an item: two bright rising bell notes.
Buffer Pickup() {
  const int r = kEffectRate;
  Buffer b = Silence(0.32, r);
  Add(b, r, 0.0, 0.32, [](double t) { return 0.8 * Bell(t, 1318.5, 0.09); });         // E6
  Add(b, r, 0.07, 0.25, [](double t) { return Bell(t, 1975.5, 0.11); });              // B6
  Finish(b, r, 0.55f);
  return b;
}

// A refused action: two soft, low, reedy notes going down.
Buffer Error() {
  const int r = kEffectRate;
  Buffer b = Silence(0.36, r);
  auto reed = [](double t, double f, double len) {
    double v = 0;
    for (int h = 1; h <= 7; h += 2) v += std::sin(2 * kPi * h * f * t) / std::pow(h, 1.6);
    double gate = std::min({1.0, t / 0.006, std::max(0.0, (len - t) / 0.03)});
    return v * gate;
  };
  Add(b, r, 0.00, 0.14, [&](double t) { return reed(t, 311.1, 0.14); });  // E flat 4
  Add(b, r, 0.16, 0.19, [&](double t) { return reed(t, 233.1, 0.19); });  // B flat 3
  Biquad lp = Biquad::Make("low", 1800, 0.7, r);
  for (float& s : b) s = lp.Run(s);
  // Sustained notes sound louder than struck ones at the same peak.
  Finish(b, r, 0.38f);
  return b;
}

// Coins: the classic two-note ding with a metallic edge.
Buffer Coins() {
  const int r = kEffectRate;
  Buffer b = Silence(0.55, r);
  Add(b, r, 0.0, 0.085, [](double t) {
    double gate = std::min(1.0, (0.085 - t) / 0.01);
    return 0.7 * Bell(t, 987.8, 0.2, 0.25) * gate;  // B5
  });
  Add(b, r, 0.08, 0.47, [](double t) { return Bell(t, 1318.5, 0.15, 0.25); });  // E6
  Finish(b, r, 0.6f);
  return b;
}

// A new high score: a rising major arpeggio that rings out.
Buffer HiScore() {
  const int r = kEffectRate;
  Buffer b = Silence(0.95, r);
  const double notes[] = {523.25, 659.25, 783.99, 1046.5};  // C5 E5 G5 C6
  for (int i = 0; i < 4; ++i) {
    double tau = i == 3 ? 0.3 : 0.14;
    Add(b, r, 0.11 * i, 0.95 - 0.11 * i, [&, i, tau](double t) { return Bell(t, notes[i], tau, 0.1); });
  }
  Finish(b, r, 0.6f);
  return b;
}

// ---- music -----------------------------------------------------------------------------

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Adds a voice onto the circular buffer: whatever runs past the end comes in at the start.
void AddLooped(Buffer& b, int rate, double start, double length, const std::function<double(double)>& voice) {
  size_t n = b.size();
  size_t from = static_cast<size_t>(start * rate);
  size_t count = static_cast<size_t>(length * rate);
  for (size_t i = 0; i < count; ++i) b[(from + i) % n] += static_cast<float>(voice(double(i) / rate));
}

// A calm loop: I - V - vi - IV in C, a soft pad, a round bass on each bar and a plucked
// arpeggio in eighth notes with a gentle echo. 80 beats a minute, 32 beats: 24 seconds.
Buffer Music() {
  const int r = kMusicRate;
  const double beat = 60.0 / 80.0;
  const double bar = 4 * beat;
  const int bars_per_chord = 2;
  struct Chord {
    int pad[4];
    int bass;
    int arp[4];
  } chords[] = {
      {{48, 55, 64, 67}, 36, {72, 76, 79, 84}},  // C
      {{47, 55, 62, 67}, 43, {71, 74, 79, 83}},  // G
      {{48, 57, 64, 69}, 45, {69, 72, 76, 81}},  // A minor
      {{48, 57, 65, 69}, 41, {69, 72, 77, 81}},  // F
  };
  const double length = 4 * bars_per_chord * bar;
  Buffer pad = Silence(length, r), bass = Silence(length, r), arp = Silence(length, r);

  for (int c = 0; c < 4; ++c) {
    const Chord& ch = chords[c];
    double t0 = c * bars_per_chord * bar, span = bars_per_chord * bar;
    // Pad: two slightly detuned sines per note that swell in and fade over the next chord.
    for (int note : ch.pad) {
      double f = Midi(note);
      AddLooped(pad, r, t0, span + 1.6, [f, span](double t) {
        double swell = std::min(1.0, t / 1.2) * (t < span ? 1.0 : std::exp(-(t - span) / 0.5));
        double v = std::sin(2 * kPi * f * 0.997 * t) + std::sin(2 * kPi * f * 1.003 * t) +
                   0.25 * std::sin(2 * kPi * 2 * f * t);
        return 0.05 * swell * v;
      });
    }
    // Bass: one round note at the start of each bar.
    for (int k = 0; k < bars_per_chord; ++k) {
      double f = Midi(ch.bass);
      AddLooped(bass, r, t0 + k * bar, 2.8, [f](double t) {
        return 0.16 * (std::sin(2 * kPi * f * t) + 0.15 * std::sin(2 * kPi * 2 * f * t)) * Env(t, 0.02, 0.9) *
               std::min(1.0, (2.8 - t) / 0.2);
      });
    }
    // Arpeggio: a different figure in each bar of the chord; the last eighth rests.
    const int figures[2][8] = {{0, 1, 2, 3, 2, 1, 2, -1}, {0, 2, 1, 3, 2, 3, 1, -1}};
    for (int k = 0; k < bars_per_chord; ++k)
      for (int e = 0; e < 8; ++e) {
        int idx = figures[k][e];
        if (idx < 0) continue;
        double f = Midi(ch.arp[idx]);
        double accent = e == 0 ? 1.0 : (e % 2 == 0 ? 0.8 : 0.65);
        AddLooped(arp, r, t0 + k * bar + e * beat / 2, 1.6, [f, accent](double t) {
          double v = std::sin(2 * kPi * f * t) + 0.22 * std::sin(2 * kPi * 2 * f * t) * std::exp(-t / 0.15) +
                     0.06 * std::sin(2 * kPi * 3 * f * t) * std::exp(-t / 0.08);
          return 0.11 * accent * v * Env(t, 0.004, 0.32) * std::min(1.0, (1.6 - t) / 0.1);
        });
      }
  }

  // Echo on the arpeggio, a dotted eighth behind, solved on the circle: each pass feeds the
  // loop's end into its start until the tail has died away.
  const size_t n = arp.size(), d = static_cast<size_t>(0.75 * beat * r);
  Buffer wet(n, 0.0f);
  for (int pass = 0; pass < 12; ++pass)
    for (size_t i = 0; i < n; ++i) wet[i] = arp[(i + n - d) % n] + 0.38f * wet[(i + n - d) % n];

  Buffer mix(n);
  for (size_t i = 0; i < n; ++i) mix[i] = pad[i] + bass[i] + arp[i] + 0.28f * wet[i];

  // A soft low-pass to round the top; run twice so the filter state at the start is the
  // state it has at the end.
  Biquad lp = Biquad::Make("low", 4200, 0.6, r);
  Buffer out(n);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < n; ++i) out[i] = lp.Run(mix[i]);
  // Centre it without touching the ends (a loop needs no fades).
  double mean = 0;
  for (float s : out) mean += s;
  mean /= double(n);
  float peak = 0;
  for (float& s : out) {
    s -= static_cast<float>(mean);
    peak = std::max(peak, std::fabs(s));
  }
  for (float& s : out) s *= 0.45f / peak;  // background level, well under full scale
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  struct Out {
    const char* name;
    Buffer (*make)();
    int rate;
    const char* use;
  } outs[] = {
      {"click.wav", Click, kEffectRate, "interface button: a small dry wooden tick"},
      {"add_block.wav", AddBlock, kEffectRate, "a block placed: soft low thunk"},
      {"delete_block.wav", DeleteBlock, kEffectRate, "a block broken: short gritty crunch"},
      {"rotate_block.wav", RotateBlock, kEffectRate, "a block turned: three-step ratchet"},
      {"jump.wav", Jump, kEffectRate, "the player jumps: quick round upward sweep"},
      {"land.wav", Land, kEffectRate, "the player lands: muffled footfall"},
      {"pickup.wav", Pickup, kEffectRate, "an item picked: two rising bell notes"},
      {"error.wav", Error, kEffectRate, "a refused action: two soft low notes going down"},
      {"coins.wav", Coins, kEffectRate, "coins added: two-note ding"},
      {"hiscore.wav", HiScore, kEffectRate, "high score passed: rising arpeggio"},
      {"music.wav", Music, kMusicRate, "calm music, loops without a seam (play it looped)"},
  };
  std::ofstream readme(dir / "README.md");
  readme << "# Sounds\n\n16-bit mono WAV, synthesised by `tools/gen_sounds.cpp` (edit it and run it\n"
            "again rather than editing the files). Effects are 44.1 kHz; the music is 22.05 kHz.\n\n"
            "| file | seconds | what it is |\n|---|---|---|\n";
  for (const Out& o : outs) {
    Buffer b = o.make();
    if (!WriteWav(dir / o.name, b, o.rate)) {
      std::fprintf(stderr, "cannot write %s\n", (dir / o.name).c_str());
      return 1;
    }
    char secs[32];
    std::snprintf(secs, sizeof secs, "%.2f", double(b.size()) / o.rate);
    readme << "| " << o.name << " | " << secs << " | " << o.use << " |\n";
    std::printf("%-18s %6s s %8zu bytes\n", o.name, secs, b.size() * 2 + 44);
  }
  if (!readme) {
    std::fprintf(stderr, "cannot write %s\n", (dir / "README.md").c_str());
    return 1;
  }
  return 0;
}
